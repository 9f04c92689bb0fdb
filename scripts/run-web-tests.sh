#!/usr/bin/env bash
# usage: scripts/run-web-tests.sh [--no-install]
# Builds the browser page and tests it, headless:
#   1. the page with the default data (scripts/make-web.sh, into build/web),
#      two pages with broken data sets (no soundtrack, no pictures) and one
#      whose soundtrack is too long to decode in a page (40 minutes at
#      8 kbit/s, encoded by lame);
#   2. a show made by qeb-make from pictures and a song written here, and
#      its page written by "qeb page" from a staged install of the packages
#      qeb and qeb-web (the native build, configured with QEB_WEB_BUILD
#      naming build/wasm-release, installs them), and that page without
#      its soundtrack's file list;
#   3. the WebAssembly unit tests under node (ctest in build/wasm-tests):
#      the shared suites that need no window and the GL layer's own tests;
#   4. the pages in three browser engines (tests/web, node's test runner;
#      puppeteer-core and selenium-webdriver, installed with `npm ci`,
#      download no browser), against frames the Linux build draws for the
#      same ticks: headless Chromium (every test), then Firefox ESR and
#      WebKitGTK's MiniBrowser (the rows docs/browser.md lists) on a private
#      Xvfb display and with a private PulseAudio server, so that their
#      audio contexts run.
# Pictures the browser tests took are left in build/web-tests/artifacts, the
# tests' output in build/web-tests/ENGINE-tests.log.
#   QEB_WEB_ENGINES  the engines to test in (default: chromium firefox webkit)
#   --no-install   do not install missing packages (scripts/install-deps.sh)
usage() { sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; }
if [ "${1:-}" = --help ]; then usage; exit 0; fi
set -eu -o pipefail
cd "$(dirname "$0")/.."
root=$PWD
install=1
while [ $# -gt 0 ]; do
  case $1 in
    --no-install) install=0 ;;
    *) usage >&2; exit 2 ;;
  esac
  shift
done
[ $install = 0 ] || scripts/install-deps.sh
jobs=$(nproc)
# Emscripten's optimiser finds its JavaScript parser there.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
work=build/web-tests
# Nothing goes into the user's home: Mesa keeps its shader cache in the
# home of the passwd entry, whatever HOME says, and npm its cache in HOME.
export MESA_SHADER_CACHE_DIR=$root/$work/mesa-cache
export npm_config_cache=$root/$work/npm-cache
rm -rf "$work/data" "$work/pages" "$work/artifacts" "$work/native"
mkdir -p "$work/data" "$work/pages" "$work/native"

echo "== the page" >&2
scripts/make-web.sh

# The native build writes the data sets and draws the reference frames.
native=build/release
[ -f "$native/CMakeCache.txt" ] || cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$native" --target qeb-datagen qeb-render-frames -j "$jobs" >/dev/null
"$native/tools/datagen/qeb-datagen" "$work/data/full" >/dev/null
cp -r "$work/data/full" "$work/data/no-mp3"
find "$work/data/no-mp3" -iname demo.mp3 -delete
cp -r "$work/data/full" "$work/data/no-pictures"
find "$work/data/no-pictures" -iname '*.bmp' -delete
cp -r "$work/data/full" "$work/data/broken-picture"
head -c 100 "$work/data/full/Data/anim2/anim_50.bmp" >"$work/data/broken-picture/Data/anim2/anim_50.bmp"
cp -r "$work/data/full" "$work/data/long-mp3"
head -c $((8000 * 2 * 2400)) /dev/zero |
  lame --quiet -r -s 8 --bitwidth 16 --signed --little-endian -m m -b 8 - "$work/data/long-mp3/Data/demo.mp3" 2>/dev/null
for broken in no-mp3 no-pictures broken-picture long-mp3; do
  echo "== the page with the data set $broken" >&2
  scripts/make-web.sh --data "$work/data/$broken" --out "$work/pages/$broken"
done

echo "== the reference frames (Linux build, llvmpipe)" >&2
frames=()
for tick in 1 900 2200 3000 8500 17600; do frames+=("$tick:$root/$work/native/tick-$tick.png"); done
frames+=("2200:$root/$work/native/tick-2200-blend.png:blend")
(cd "$work/data/full" && "$root/scripts/with-xvfb.sh" --screen 640x480x24 -- \
  "$root/$native/tools/framegrab/qeb-render-frames" "${frames[@]}")

echo "== a show made by qeb-make, on a page written by qeb page from the installed packages" >&2
cmake --build build/wasm-release --target qeb_page_loaders -j "$jobs" >/dev/null
cmake -S . -B "$native" -DQEB_WEB_BUILD="$root/build/wasm-release" >/dev/null
cmake --build "$native" --target qeb qeb-message-box qeb_default_data qeb_app_icons qeb_manual_page qeb_changelog \
  qeb-make qeb-page -j "$jobs" >/dev/null
made=$work/made
rm -rf "$made"
mkdir -p "$made/pictures"
for component in qeb web; do
  cmake --install "$native" --component $component --prefix "$root/$made/installed" >/dev/null
done
# Two solid pictures of colours the default data never shows, and a
# six-second tone as the song.
python3 - "$made" <<'PY'
import math, struct, sys, wave
made = sys.argv[1]
def bmp(path, width, height, rgb):
    row = bytes((rgb[2], rgb[1], rgb[0])) * width
    pixels = row * height  # 320 pixels of 3 bytes: no padding
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54))
        f.write(struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0))
        f.write(pixels)
bmp(made + "/pictures/1-magenta.bmp", 320, 240, (230, 20, 200))
bmp(made + "/pictures/2-green.bmp", 320, 240, (20, 230, 60))
with wave.open(made + "/song.wav", "wb") as song:
    song.setnchannels(1)
    song.setsampwidth(2)
    song.setframerate(44100)
    song.writeframes(b"".join(struct.pack("<h", int(12000 * math.sin(2 * math.pi * 440 * i / 44100)))
                              for i in range(44100 * 6)))
PY
"$native/tools/make/qeb-make" "$made/pictures" --music "$made/song.wav" --title "Page Test" -o "$made/show" >/dev/null
"$made/installed/games/qeb" page --data "$made/show" -o "$work/pages/made"
cp -r "$work/pages/made" "$work/pages/made-no-list"
rm "$work/pages/made-no-list/qeb-soundtrack.data.js.metadata"
(cd "$made/show" && "$root/scripts/with-xvfb.sh" --screen 640x480x24 -- \
  "$root/$native/tools/framegrab/qeb-render-frames" "1:$root/$work/native/made-tick-1.png")

echo "== the WebAssembly unit tests under node" >&2
wasm=build/wasm-tests
emcmake cmake -S . -B "$wasm" -DCMAKE_BUILD_TYPE=Release -DQEB_BUILD_TESTS=ON -DQEB_BUILD_BENCHMARKS=OFF \
  -DQEB_BUILD_TOOLS=OFF >/dev/null
cmake --build "$wasm" -j "$jobs"
(cd "$wasm" && ctest --output-on-failure -j "$jobs") | tee "$work/wasm-ctest.log"

echo "== the browser tests' drivers" >&2
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
export QEB_WEB_PAGE=build/web
export QEB_WEB_PAGE_NO_MP3=$work/pages/no-mp3
export QEB_WEB_PAGE_NO_PICTURES=$work/pages/no-pictures
export QEB_WEB_PAGE_LONG_MP3=$work/pages/long-mp3
export QEB_WEB_PAGE_BROKEN_PICTURE=$work/pages/broken-picture
export QEB_WEB_PAGE_MADE=$work/pages/made
export QEB_WEB_PAGE_MADE_NO_LIST=$work/pages/made-no-list
export QEB_NATIVE_FRAMES=$work/native
export QEB_WEB_ARTIFACTS=$work/artifacts
# The browsers keep their profiles and caches here, not in the user's home.
rm -rf "$work/home"
mkdir -p "$work/home"
status=0
logs=()
for engine in ${QEB_WEB_ENGINES:-chromium firefox webkit}; do
  echo "== the page in $engine" >&2
  log=$work/$engine-tests.log
  logs+=("$log")
  : >"$log"
  started=$SECONDS
  # One file at a time: each drives a browser of its own, and the machine
  # may have two cores. Firefox has no WebGL headless here, so all but
  # headless Chromium show on the display (llvmpipe draws their WebGL).
  for file in tests/web/*.test.js; do
    HOME=$root/$work/home XDG_CACHE_HOME=$root/$work/home/.cache XDG_CONFIG_HOME=$root/$work/home/.config \
      XDG_DATA_HOME=$root/$work/home/.local/share QEB_WEB_ENGINE=$engine \
      scripts/with-sound-server.sh scripts/with-xvfb.sh --screen 1920x1080x24 -- \
      node --test "$file" | tee -a "$log" || status=1
  done
  echo "== $engine: $((SECONDS - started)) s" >&2
done
[ $status = 0 ] || exit 1
passed=$(cat "${logs[@]}" | awk '/^# pass / {sum += $3} END {print sum + 0}')
echo "browser tests: $passed passed, 0 failed"
