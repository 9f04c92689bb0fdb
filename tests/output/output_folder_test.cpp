// The tools' output rule, from a table of what stands at OUT: which OUT is
// replaced, how the refusal names what is in the way, and that a refused
// or failed placing leaves both folders as they were.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "output_folder.h"
#include "temporary_directory.h"

namespace fs = std::filesystem;

namespace {
// Writes `text` into the file, creating or emptying it first; the stream is a temporary that
// closes at the end of the statement, so the file is whole before the next step reads it.
void Touch(const fs::path& path, const std::string& text = "x") { std::ofstream(path) << text; }

// One row of the table: what `before` puts at OUT, the kind of folder being placed, whether
// --force is given, the status PlaceFolder must return, and a piece of its reason. An empty `says`
// is found in any string, so the rows that expect success check no text.
struct Case {
  const char* name;
  std::function<void(const fs::path& target)> before;
  OutputKind kind;
  bool force;
  int status;
  const char* says;  // a text the reason holds
};

// Each row's `before` builds its case inside a fresh scratch folder, so no row sees what another
// left behind.
const Case cases[] = {
    {"nothing there", [](const fs::path&) {}, OutputKind::show, false, outputWritten, ""},
    {"a show without --force", [](const fs::path& t) { fs::create_directory(t), Touch(t / "qeb-make.txt"); },
     OutputKind::show, false, outputRefused, "exists; give --force"},
    {"a show", [](const fs::path& t) { fs::create_directory(t), Touch(t / "qeb-make.txt"); }, OutputKind::show, true,
     outputWritten, ""},
    {"a page", [](const fs::path& t) { fs::create_directory(t), Touch(t / ".qeb-web-page"); }, OutputKind::page, true,
     outputWritten, ""},
    {"an empty folder", [](const fs::path& t) { fs::create_directory(t); }, OutputKind::show, true, outputWritten, ""},
    {"someone's folder", [](const fs::path& t) { fs::create_directory(t), Touch(t / "thesis.txt"); }, OutputKind::show,
     true, outputRefused, "holding thesis.txt"},
    {"a page where a show goes", [](const fs::path& t) { fs::create_directory(t), Touch(t / ".qeb-web-page"); },
     OutputKind::show, true, outputRefused, "a page, not a show"},
    {"a show where a page goes", [](const fs::path& t) { fs::create_directory(t), Touch(t / "qeb-make.txt"); },
     OutputKind::page, true, outputRefused, "a show, not a page"},
    {"a marker that is a folder",
     [](const fs::path& t) { fs::create_directories(t / "qeb-make.txt"), Touch(t / "thesis.txt"); }, OutputKind::show,
     true, outputRefused, "not a show"},
    {"a file", [](const fs::path& t) { Touch(t); }, OutputKind::show, true, outputRefused, "a file"},
    {"a link to a show",
     [](const fs::path& t) {
       // The real show goes beside OUT as "out-real", and the link names it relatively, so the
       // link resolves inside the scratch folder wherever that is.
       fs::create_directory(t.string() + "-real"), Touch(t.string() + "-real/qeb-make.txt");
       fs::create_directory_symlink(t.filename().string() + "-real", t);
     },
     OutputKind::show, true, outputRefused, "a link"},
};

class PlaceFolderTest : public ::testing::TestWithParam<Case> {};

// A staged folder holding new.txt is placed at OUT. On success OUT holds new.txt and the staged
// folder is gone; on refusal the staged folder still holds new.txt and whatever stood at OUT is
// still there.
TEST_P(PlaceFolderTest, ReplacesOnlyWhatTheToolMade) {
  const Case& c = GetParam();
  TemporaryDirectory scratch("qeb-output-test");
  const fs::path target = scratch.path() / "out", staged = scratch.path() / ".out.test-new";
  c.before(target);
  fs::create_directory(staged);
  Touch(staged / "new.txt");
  std::string error;
  const int status = PlaceFolder(staged, target, "out", c.kind, c.force, error);
  EXPECT_EQ(status, c.status) << error;
  // A row with an empty `says` matches at position 0, so only refusals are checked for their
  // wording.
  EXPECT_NE(error.find(c.says), std::string::npos) << error;
  std::error_code code;
  if (c.status == outputWritten) {
    EXPECT_TRUE(fs::exists(target / "new.txt"));
    // The error_code overloads keep a missing path a plain false rather than an exception that
    // would end the test.
    EXPECT_FALSE(fs::exists(staged, code)) << "the old folder was not removed";
  } else {
    EXPECT_TRUE(fs::exists(staged / "new.txt"));
    EXPECT_FALSE(fs::exists(target / "new.txt", code));
    // What was there stays, whatever it is.
    EXPECT_TRUE(fs::exists(fs::symlink_status(target, code))) << "the refused OUT went";
    // Only the link row has an "out-real" folder, so only there does this check run: each file in
    // the real show must still be reachable through the link, which must not have been replaced or
    // emptied.
    for (const char* name : {"thesis.txt", "qeb-make.txt", ".qeb-web-page"}) {
      if (fs::exists(target.string() + "-real/" + name)) {
        EXPECT_TRUE(fs::exists(target / name));
      }
    }
  }
}

// Test names may hold only letters, digits and underscores, so every other character becomes '_':
// "someone's folder" gives "someone_s_folder".
INSTANTIATE_TEST_SUITE_P(WhatStandsAtOut, PlaceFolderTest, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c) name += std::isalnum(*c) ? *c : '_';
                           return name;
                         });

// The path checked is the path replaced: a link before ".." is resolved as
// the system resolves it, not by dropping the name before "..".
TEST(ResolveOutputTest, ALinkBeforeDotDotIsFollowed) {
  // The working folder is changed to `here` so that the relative paths below resolve from it.
  TemporaryDirectory scratch("qeb-output-test");
  const fs::path here = scratch.path() / "here", real = scratch.path() / "real";
  fs::create_directories(here / "pics");
  fs::create_directories(real / "sub");
  fs::create_directory_symlink("../real/sub", here / "link");
  ASSERT_EQ(chdir(here.c_str()), 0);
  fs::path resolved;
  std::string error;
  // "link" leads to real/sub, so "link/../pics" is real/pics as the system resolves it; dropping
  // "link/.." by text would give here/pics instead.
  ASSERT_TRUE(ResolveOutput("link/../pics", resolved, error)) << error;
  EXPECT_EQ(resolved, fs::canonical(real) / "pics");
  ASSERT_TRUE(ResolveOutput("pics/", resolved, error)) << error;
  EXPECT_EQ(resolved, fs::canonical(here) / "pics");
  ASSERT_TRUE(ResolveOutput(".", resolved, error)) << error;
  EXPECT_EQ(resolved, fs::canonical(here));
  // "nowhere" does not exist, so no folder can be made beside OUT there and the resolution fails
  // with that reason.
  EXPECT_FALSE(ResolveOutput("nowhere/out", resolved, error));
  EXPECT_NE(error.find("cannot make a folder beside nowhere/out"), std::string::npos) << error;
  // Leaves the scratch folder before `scratch` goes out of scope, and restores a working folder
  // that later tests do not depend on.
  ASSERT_EQ(chdir("/"), 0);
}

// Where OUT did not exist, a folder that appears there meanwhile (another
// run's) is never replaced without --force.
TEST(PlaceFolderTest, AnOutThatAppearedIsNotSwappedAway) {
  TemporaryDirectory scratch("qeb-output-test");
  const fs::path target = scratch.path() / "out";
  // OUT is missing when the folder is created without --force; another run's folder then appears
  // at OUT before Commit, which must refuse it and leave that run's qeb-make.txt as it was.
  OutputFolder folder(OutputKind::show, "test");
  std::string error;
  ASSERT_EQ(folder.Create(target.string(), false, error), outputWritten) << error;
  Touch(fs::path(folder.Path()) / "qeb-make.txt", "mine");
  fs::create_directory(target);
  Touch(target / "qeb-make.txt", "the other run's");
  EXPECT_EQ(folder.Commit(error), outputRefused);
  std::ifstream kept(target / "qeb-make.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the other run's");
}
}  // namespace
