#!/usr/bin/env bash
# usage: scripts/make-web.sh [--data DIR] [--out OUTDIR] [--source URL]
# Builds the demo as a web page into OUTDIR (default build/web): index.html,
# preview.png (the picture for shared links), qeb.js and qeb.wasm (the demo
# compiled with Emscripten, build/wasm-release), the data packed beside them
# (qeb.data and its loader qeb.data.js; the soundtrack apart in
# qeb-soundtrack.data, its file list .data.js.metadata and the page's own
# loader of it, .data.js), and a zip of the folder beside it
# (build/qeb-web.zip for build/web). Any static file host serves the folder;
# file:// cannot load the .wasm (scripts/serve-web.sh serves it on 127.0.0.1).
#
# The data is the default data set, written by the native data tool and
# packed by Emscripten's file packager. With --data DIR it is the data set
# DIR (the folder that holds Data/), published exactly as qeb-page publishes
# it, by qeb-page itself (built natively into build/web-tools), with the data
# set's own opening picture as the preview. The program is rebuilt only when
# its sources changed, so pages for other data sets are cheap to make.
#
# The page names its licence (LICENSE.txt beside it) and, with --source,
# where its source lives.
#
# DIR and OUTDIR are taken from the folder the script is started in. The
# page is put in place by qeb-place, under the rule qeb-make and qeb-page
# keep: an existing OUTDIR is replaced only if it is a page (each holds a
# .qeb-web-page file) or an empty folder, and never through a link; an
# OUTDIR inside DIR, or holding it, is refused. The zip beside OUTDIR
# replaces only a zip this script made (its comment says so).
if [ "${1:-}" = --help ]; then sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0; fi
set -eu -o pipefail
data=
out=
source=
while [ $# -gt 0 ]; do
  case $1 in
    --data) [ $# -ge 2 ] && [ -n "$2" ] || { echo "make-web: --data needs a folder" >&2; exit 2; }; data=$2; shift ;;
    --out) [ $# -ge 2 ] && [ -n "$2" ] || { echo "make-web: --out needs a folder" >&2; exit 2; }; out=$2; shift ;;
    --source)
      [ $# -ge 2 ] && [[ "$2" =~ ^https?://[^[:space:]\"\'\<\>\&|]+$ ]] ||
        { echo "make-web: --source needs a web address (http:// or https://)" >&2; exit 2; }
      source=$2
      shift
      ;;
    *) echo "make-web: unknown argument '$1' (usage: scripts/make-web.sh [--data DIR] [--out OUTDIR] [--source URL])" >&2; exit 2 ;;
  esac
  shift
done
# The caller's paths, taken before the script moves to the project's root.
# OUTDIR as the system finds it: its folder resolved, its own name kept, so
# a link named as OUTDIR is refused rather than followed.
if [ -n "$data" ]; then
  [ -d "$data" ] || { echo "make-web: $data is not a folder" >&2; exit 2; }
  data=$(realpath "$data")
fi
if [ -n "$out" ]; then
  case $(basename -- "$out") in
    . | .. | /) out=$(realpath -m -- "$out") ;;
    *) out=$(realpath -m -- "$(dirname -- "$out")")/$(basename -- "$out") ;;
  esac
fi
cd "$(dirname "$0")/.."
root=$PWD
[ -n "$out" ] || out=$root/build/web
zip_path=$(dirname "$out")/qeb-$(basename "$out").zip

# Each page holds this file; an existing OUTDIR without it is left alone.
marker=.qeb-web-page
zip_comment="A page made by Qeb's scripts/make-web.sh"
# Stops unless OUTDIR is missing, a page (a folder, not a link, with the
# marker in it) or an empty folder, and unless the zip's place is free or
# holds a zip this script made. qeb-place checks OUTDIR again as the page
# takes its place.
check_out() {
  if [ -e "$out" ] || [ -L "$out" ]; then
    if [ -L "$out" ] || [ ! -d "$out" ] || { [ ! -f "$out/$marker" ] && [ -n "$(ls -A "$out")" ]; }; then
      echo "make-web: $out is not a page made by make-web.sh or qeb-page (it holds no $marker); not replacing it" >&2
      echo "make-web: choose another --out, or remove it yourself" >&2
      exit 1
    fi
  fi
  if [ -n "$data" ] && { [[ "$out/" == "$data/"* ]] || [[ "$data/" == "$out/"* ]]; }; then
    echo "make-web: the page cannot go into the data set or hold it: choose an --out outside $data" >&2
    exit 2
  fi
  if [ -e "$zip_path" ] || [ -L "$zip_path" ]; then
    if [ -L "$zip_path" ] || ! python3 -c 'import sys, zipfile; sys.exit(zipfile.ZipFile(sys.argv[1]).comment.decode() != sys.argv[2])' \
      "$zip_path" "$zip_comment" 2>/dev/null; then
      echo "make-web: $zip_path is not a zip made by make-web.sh; not replacing it" >&2
      exit 1
    fi
  fi
}
check_out
for tool in emcmake em++ python3; do
  command -v $tool >/dev/null || { echo "make-web: $tool is missing (scripts/install-deps.sh web)" >&2; exit 1; }
done
# Emscripten's optimising link runs node tools that need Debian's acorn.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# The program: qeb.js and qeb.wasm.
wasm=build/wasm-release
if [ ! -f "$wasm/CMakeCache.txt" ]; then
  nice -n 10 emcmake cmake -S . -B "$wasm" -DCMAKE_BUILD_TYPE=Release -DQEB_BUILD_TESTS=OFF >/dev/null
fi
nice -n 10 cmake --build "$wasm" --target qeb -j2 | { grep -v '^\[\|^-- ' || true; }

# The native tools: the data tool, and qeb-page and qeb-place, which
# publish a data set and put the page in place.
tools=build/web-tools
nice -n 10 cmake -S . -B "$tools" -DCMAKE_BUILD_TYPE=Release \
  -DQEB_BUILD_TESTS=OFF -DQEB_BUILD_BENCHMARKS=OFF -DQEB_BUILD_TOOLS=ON >/dev/null
if [ -n "$data" ]; then
  nice -n 10 cmake --build "$tools" --target qeb-page qeb-place -j2 | { grep -v '^\[\|^-- ' || true; }
  nice -n 10 cmake --build "$wasm" --target qeb_page_loaders -j2 | { grep -v '^\[\|^-- ' || true; }
else
  nice -n 10 cmake --build "$tools" --target qeb-datagen qeb-place -j2 | { grep -v '^\[\|^-- ' || true; }
  # The default data set, written again when the data tool changed.
  datagen=$tools/tools/datagen/qeb-datagen
  default_data=build/web-data
  if [ ! -f "$default_data/.written" ] || [ "$datagen" -nt "$default_data/.written" ]; then
    rm -rf "$default_data"
    "$datagen" "$default_data"
    touch "$default_data/.written"
  fi
fi

# The page, put together beside OUTDIR and moved into place at the end, so
# a failure leaves no half-written page.
parent=$(dirname "$out")
mkdir -p "$parent"
staging=$(mktemp -d "$parent/.make-web.XXXXXX")
trap 'rm -rf "$staging"' EXIT
page=$staging/page
program=$staging/program
mkdir "$program"
cp src/platform/web/index.html "$wasm/src/shell/qeb.js" "$wasm/src/shell/qeb.wasm" "$program/"
cp LICENSE "$program/LICENSE.txt"
if [ -n "$source" ]; then
  sed -i "s|<!--source-->| \&middot; source: <a href=\"$source\">$source</a>|" "$program/index.html"
fi

if [ -n "$data" ]; then
  # What qeb-page publishes and nothing else: the files the demo reads,
  # links only into the data set, the data set's own preview.
  cp "$wasm/src/shell/page/qeb.data.js" src/platform/web/qeb-soundtrack.data.js "$program/"
  "$tools/tools/page/qeb-page" --data "$data" -o "$page" --program "$program" >/dev/null
else
  mkdir "$page"
  cp "$program"/* "$page/"
  # The picture a shared link shows (og:image): the opening frame, as
  # scripts/render-frames.sh draws it for the README.
  cp docs/images/opening.png "$page/preview.png"
  # Packs into NAME and NAME.js in the page with Emscripten's file packager,
  # which takes ARGS (what to preload, how).
  pack() {  # NAME ARGS...
    local name=$1
    shift
    if ! (cd "$page" && python3 "$(em-config EMSCRIPTEN_ROOT)/tools/file_packager.py" "$name" "$@" \
      --js-output="$name.js" --no-force >"$staging/pack.log" 2>&1); then
      cat "$staging/pack.log" >&2
      echo "make-web: packing the default data into $name failed" >&2
      exit 1
    fi
  }
  # The data folder, which the data tool wrote, becomes the program's
  # working directory (/); the stamp above stays out. The program starts
  # once qeb.data has arrived: everything but the soundtrack (demo.mp3),
  # which goes into qeb-soundtrack.data, fetched once the first frame is on
  # the screen. The files go in by name, so the same data makes the same
  # packages.
  default_data=$(realpath "$default_data")
  data_files=()
  sound_files=()
  shopt -s lastpipe  # the loop below fills the lists in this shell
  (cd "$default_data" && find . -type f ! -path '*/.*' -printf '%P\0') | sort -z |
    while IFS= read -r -d '' file; do
      entry=$default_data/$file@/$file
      case $file in
        *.[mM][pP]3) sound_files+=(--preload "$entry") ;;
        *) data_files+=(--preload "$entry") ;;
      esac
    done
  # LZ4 halves the pictures; the program unpacks them as it reads them.
  pack qeb.data --lz4 "${data_files[@]}"
  # The soundtrack is read by the page's own loader, which replaces the
  # packager's: the files as they are (MP3 does not compress), their list
  # apart.
  if [ ${#sound_files[@]} -gt 0 ]; then
    pack qeb-soundtrack.data --separate-metadata "${sound_files[@]}"
    cp src/platform/web/qeb-soundtrack.data.js "$page/"
  fi
  echo "A page made by Qeb's scripts/make-web.sh, which replaces this folder when asked to make it again." >"$page/$marker"
fi

# The zip holds the page but its marker, and says in its comment who made
# it: the next run replaces it, and nothing else of that name.
python3 - "$page" "$staging/page.zip" "$marker" "$zip_comment" <<'PY'
import os, sys, zipfile
page, target, marker, comment = sys.argv[1:5]
with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as archive:
    for name in sorted(os.listdir(page)):
        if name != marker:
            archive.write(os.path.join(page, name), "qeb-web/" + name)
    archive.comment = comment.encode()
PY
check_out  # again: OUTDIR or the zip may have appeared while the page was made
# A web server reads the page as another user.
chmod "$(printf '%o' $((0777 & ~$(umask))))" "$page"
"$tools/tools/output/qeb-place" "$page" "$out"
# The zip: put in place only where none is (a hard link fails on an existing
# name), or over the zip of an earlier run, checked just above.
if ! ln "$staging/page.zip" "$zip_path" 2>/dev/null; then
  mv -f "$staging/page.zip" "$zip_path"
fi
echo "make-web: $out ($(du -sh "$out" | cut -f1)), $zip_path"
