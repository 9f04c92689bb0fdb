#!/usr/bin/env bash
# usage: page_test.sh QEB_PAGE
# qeb-page's refusals and what it writes, from a table of cases, each on a
# fresh copy of a small data set and a stand-in page program: the exit code,
# a text its standard error holds, that no run changes the data set or
# leaves a temporary folder, and that a refused or failed run leaves the
# target as it was. The cases that write a page then check it.
set -u
page_tool=$1
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The stand-in program: the files the package qeb-web installs.
program=$work/program
mkdir "$program"
for file in qeb.js qeb.wasm qeb.data.js qeb-soundtrack.data.js LICENSE.txt; do echo "$file" >"$program/$file"; done
printf '%s\n' '<html><head>' '<meta property="og:image" content="preview.png">' \
  '<meta property="og:image:width" content="640">' '<meta property="og:image:height" content="480">' \
  '</head></html>' >"$program/index.html"

# The data set: an opening picture (2x1, 24 bits), a file in an animation
# folder spelled in capitals and a link to it from another, a soundtrack, a
# note beside Data/, files whose names JSON escapes or that are not UTF-8,
# hidden files and a folder the demo does not read.
data_set() {
  local data=$1
  mkdir -p "$data/Data/ANIM1" "$data/Data/anim2" "$data/.git" "$data/Data/notes"
  python3 - "$data/Data/begin.bmp" <<'PY'
import struct, sys
pixels = bytes([255, 0, 0, 0, 255, 0, 0, 0])  # blue, green, row padding
header = struct.pack("<IiiHHIIiiII", 40, 2, 1, 1, 24, 0, len(pixels), 0, 0, 0, 0)
with open(sys.argv[1], "wb") as f:
    f.write(b"BM" + struct.pack("<IHHI", 14 + 40 + len(pixels), 0, 0, 54) + header + pixels)
PY
  echo frame >"$data/Data/ANIM1/anim_1.bmp"
  ln -s ../ANIM1/anim_1.bmp "$data/Data/anim2/anim_1.bmp"
  printf 'odd\n' >"$data/Data/"$'a "quoted\\ name\t.txt'
  echo latin-1 >"$data/Data/"$'caf\xe9.bmp'
  echo song >"$data/Data/demo.mp3"
  echo note >"$data/qeb-make.txt"
  echo hidden >"$data/Data/.hidden.bmp"
  echo git >"$data/.git/config"
  echo notes >"$data/Data/notes/a.txt"
}

# name | arguments (OUT: the target, DATA: the data set, PROGRAM) | what is there before
# | exit code | a text standard error holds
while IFS='|' read -r name arguments before expected_code expected_text; do
  case_dir=$work/$name
  mkdir "$case_dir"
  data=$case_dir/show
  data_set "$data"
  out=$case_dir/site
  case $before in
    other) mkdir "$out" && echo mine >"$out/keep.txt" ;;
    page) mkdir "$out" && touch "$out/.qeb-web-page" "$out/old.txt" ;;
    file) echo mine >"$out" ;;
    link) mkdir "$case_dir/elsewhere" && touch "$case_dir/elsewhere/.qeb-web-page" && ln -s elsewhere "$out" ;;
    data-link) mv "$data/Data" "$case_dir/data-elsewhere" && ln -s ../data-elsewhere "$data/Data" ;;
    link-out) echo secret >"$case_dir/secret.txt" && ln -s ../../secret.txt "$data/Data/map1.bmp" ;;
    huge) truncate -s 3G "$data/Data/map1.bmp" ;;
    too-much) truncate -s 1500M "$data/Data/map1.bmp" "$data/Data/map2.bmp" ;;
    show) mkdir "$out" && touch "$out/qeb-make.txt" ;;
    empty) mkdir "$out" ;;
    # A link before "..": OUT is where the system finds it, beside the
    # link's target, and ./site, someone's folder, stays as it is.
    dotdot) mkdir -p "$case_dir/elsewhere/sub" "$out" && ln -s elsewhere/sub "$case_dir/link" && echo mine >"$out/keep.txt" ;;
  esac
  before_state=$(cd "$case_dir" && find . -path ./show -prune -o -print0 | sort -z | xargs -0 ls -ld --time-style=+ 2>&1)
  data_sum=$(cd "$data" && find . -type f ! -name 'map?.bmp' -print0 | sort -z | xargs -0 sha1sum)
  arguments=${arguments//OUT/$out}
  arguments=${arguments//DATA/$data}
  arguments=${arguments//PROGRAM/$program}
  code=0
  # shellcheck disable=SC2086
  (cd "$case_dir" && "$page_tool" $arguments) >"$case_dir.out" 2>"$case_dir.err" || code=$?
  [ "$code" = "$expected_code" ] || fail "$name: exit code $code, expected $expected_code ($(cat "$case_dir.err"))"
  [ -z "$expected_text" ] || grep -qF -- "$expected_text" "$case_dir.err" ||
    fail "$name: standard error lacks '$expected_text': $(cat "$case_dir.err")"
  [ "$data_sum" = "$(cd "$data" && find . -type f ! -name 'map?.bmp' -print0 | sort -z | xargs -0 sha1sum)" ] ||
    fail "$name: the data set changed"
  leftovers=$(find "$case_dir" "$data" -name '*.qeb-page-*')
  [ -z "$leftovers" ] || fail "$name: temporary folders left: $leftovers"
  if [ "$expected_code" != 0 ]; then
    after_state=$(cd "$case_dir" && find . -path ./show -prune -o -print0 | sort -z | xargs -0 ls -ld --time-style=+ 2>&1)
    [ "$before_state" = "$after_state" ] || fail "$name: the target changed: $after_state"
  fi
done <<'CASES'
no-data-option|-o OUT --program PROGRAM||2|no data set
no-output-option|--data DATA --program PROGRAM||2|no page folder
unknown-option|--data DATA -o OUT --fast||2|unknown argument '--fast'
missing-data|--data DATA/nowhere -o OUT --program PROGRAM||2|no such folder
folder-without-data|--data DATA/Data -o OUT --program PROGRAM||2|holds no Data folder
output-in-the-data|--data DATA -o DATA/site --program PROGRAM||2|cannot go into the data set
existing-without-force|--data DATA -o OUT --program PROGRAM|page|2|exists; give --force
other-folder-with-force|--data DATA -o OUT --program PROGRAM --force|other|2|is not a page but a folder without .qeb-web-page, holding keep.txt
show-with-force|--data DATA -o OUT --program PROGRAM --force|show|2|is not a page but a show
empty-folder-with-force|--data DATA -o OUT --program PROGRAM --force|empty|0|
link-before-dot-dot|--data DATA -o link/../site --program PROGRAM --force|dotdot|0|
file-with-force|--data DATA -o OUT --program PROGRAM --force|file|2|is not a page
link-to-a-page-with-force|--data DATA -o OUT --program PROGRAM --force|link|2|is not a page
no-program|--data DATA -o OUT --program DATA||1|the page's program is missing
data-folder-a-link|--data DATA -o OUT --program PROGRAM|data-link|0|left out Data/notes/
link-to-outside|--data DATA -o OUT --program PROGRAM|link-out|0|left out Data/map1.bmp: a link leads it outside the data set
huge-file|--data DATA -o OUT --program PROGRAM|huge|0|left out Data/map1.bmp: larger than a page can hold
more-than-a-page-holds|--data DATA -o OUT --program PROGRAM|too-much|2|more than the 2048 MiB a page can hold
unwritable-parent|--data DATA -o OUT/page --program PROGRAM|file|1|cannot make a folder beside
a-page|--data DATA -o OUT --program PROGRAM||0|its name is not UTF-8
a-page-replaced|--data=DATA --output=OUT --program PROGRAM --force|page|0|
CASES

# The page: the program's files, the data packed by name in the loaders'
# form (each file's bytes where its metadata says), the soundtrack apart,
# the preview picture and its size in the link preview, the marker.
site=$work/a-page/site
for file in index.html qeb.js qeb.wasm qeb.data.js qeb-soundtrack.data.js LICENSE.txt preview.png .qeb-web-page \
  qeb.data qeb.data.js.metadata qeb-soundtrack.data qeb-soundtrack.data.js.metadata; do
  [ -f "$site/$file" ] || fail "a-page: no $file"
done
[ "$(stat -c %a "$site")" = "$(printf '%o' $((0777 & ~$(umask))))" ] || fail "a-page: the folder's mode is $(stat -c %a "$site")"
python3 - "$site" "$work/a-page/show" <<'PY' || fail "a-page: the packages"
import json, os, sys
site, data = sys.argv[1], sys.argv[2]
def check(package, expected):
    meta = json.load(open(os.path.join(site, package + ".js.metadata")))
    blob = open(os.path.join(site, package), "rb").read()
    names = [f["filename"] for f in meta["files"]]
    assert names == sorted(expected), (package, names)
    assert meta["remote_package_size"] == len(blob), package
    for f in meta["files"]:
        source = {"/Data/anim1/anim_1.bmp": "Data/ANIM1/anim_1.bmp"}.get(f["filename"], f["filename"][1:])
        assert blob[f["start"]:f["end"]] == open(os.path.join(data, source), "rb").read(), f
    assert meta["files"][-1]["end"] == len(blob), package
check("qeb.data", ["/Data/begin.bmp", "/Data/anim1/anim_1.bmp", "/Data/anim2/anim_1.bmp",
                   '/Data/a "quoted\\ name\t.txt'])
check("qeb-soundtrack.data", ["/Data/demo.mp3"])
PY
[ "$(head -c 24 "$site/preview.png" | tail -c 8 | od -An -tx1 | tr -d ' ')" = 0000000200000001 ] ||
  fail "a-page: preview.png is not the 2x1 opening picture"
grep -qF '<meta property="og:image:width" content="2">' "$site/index.html" &&
  grep -qF '<meta property="og:image:height" content="1">' "$site/index.html" ||
  fail "a-page: the link preview's size: $(grep og: "$site/index.html")"
grep -q "serve it" "$work/a-page.out" || fail "a-page: says nothing of the page: $(cat "$work/a-page.out")"
grep -qF "left out Data/notes/" "$work/a-page.err" || fail "a-page: Data/notes/ not named: $(cat "$work/a-page.err")"
grep -q secret "$work/link-to-outside/site/qeb.data" && fail "link-to-outside: the file outside is in the page"
# qeb-make's note names the maker's files: no page carries it, nor any path
# of the machine that made it.
grep -qF "left out qeb-make.txt" "$work/a-page.err" || fail "a-page: qeb-make.txt not named as left out"
! grep -rlF "$work" "$site" || fail "a-page: the files above name the maker's folders"
[ -f "$work/link-before-dot-dot/elsewhere/site/.qeb-web-page" ] && [ -f "$work/link-before-dot-dot/site/keep.txt" ] &&
  [ ! -e "$work/link-before-dot-dot/site/.qeb-web-page" ] || fail "link-before-dot-dot: the page is not beside the link's target"
grep -qF "Data/ is a link to $work/data-folder-a-link/data-elsewhere" "$work/data-folder-a-link.err" ||
  fail "data-folder-a-link: where Data/ leads is not said: $(cat "$work/data-folder-a-link.err")"
[ ! -e "$work/a-page-replaced/site/old.txt" ] && [ -f "$work/a-page-replaced/site/qeb.data" ] ||
  fail "a-page-replaced: the old page was not replaced"

[ $failures = 0 ] && echo "page: all cases passed"
exit $((failures > 0))
