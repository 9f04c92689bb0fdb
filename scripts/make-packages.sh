#!/usr/bin/env bash
# usage: scripts/make-packages.sh [--no-install] [--out OUTDIR]
# Makes Qeb's four Debian packages from this checkout and puts them into
# OUTDIR (default build/packages): qeb, qeb-capture, qeb-make and qeb-web,
# which install with
#   sudo apt install ./build/packages/*.deb
# It installs what the builds need (scripts/install-deps.sh packages; with
# sudo when not run as root, saying so first), builds the page's program
# with Emscripten (build/wasm-release, as scripts/make-web.sh does), builds
# the demo and its tools in Release with that program for the package
# qeb-web (build/packages-release) and packs them with CPack. Both builds
# are reused: a second run rebuilds only what changed.
#
# OUTDIR is taken from the folder the script is started in. The script
# writes only into a folder it made (each one holds a .qeb-packages file,
# which lists the packages in it): there it replaces the packages it put
# there before and leaves any other file alone. Any other existing OUTDIR
# is refused.
#   --no-install   do not install missing packages
if [ "${1:-}" = --help ]; then sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0; fi
set -eu -o pipefail
usage_line='usage: scripts/make-packages.sh [--no-install] [--out OUTDIR]'
install=1
out=
while [ $# -gt 0 ]; do
  case $1 in
    --no-install) install=0 ;;
    --out) [ $# -ge 2 ] && [ -n "$2" ] || { echo "make-packages: --out needs a folder" >&2; exit 2; }; out=$2; shift ;;
    *) echo "make-packages: unknown argument '$1' ($usage_line)" >&2; exit 2 ;;
  esac
  shift
done
# The caller's path, taken before the script moves to the project's root;
# a link stays a link (and is refused below).
[ -z "$out" ] || out=$(realpath -m --no-symlinks "$out")
cd "$(dirname "$0")/.."
root=$PWD
[ -n "$out" ] || out=$root/build/packages

# Each folder of packages holds this file, which names the packages the
# script put there: those, and only those, it may replace.
marker=.qeb-packages
# Stops unless OUTDIR is missing or a folder (not a link) with the marker.
check_out() {
  if [ -e "$out" ] || [ -L "$out" ]; then
    if [ -L "$out" ] || [ ! -d "$out" ] || [ ! -f "$out/$marker" ] || [ -L "$out/$marker" ]; then
      echo "make-packages: $out is not a folder made by make-packages.sh (it holds no $marker); not writing into it" >&2
      echo "make-packages: choose another --out, or remove it yourself" >&2
      exit 1
    fi
  fi
}
check_out
[ $install = 0 ] || scripts/install-deps.sh packages
for tool in emcmake cmake cpack python3; do
  command -v $tool >/dev/null || { echo "make-packages: $tool is missing (scripts/install-deps.sh packages)" >&2; exit 1; }
done
# Emscripten's optimising link runs node tools that need Debian's acorn.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
jobs=$(nproc)

echo "== the page's program (Emscripten, build/wasm-release)" >&2
wasm=build/wasm-release
if [ ! -f "$wasm/CMakeCache.txt" ]; then
  nice -n 10 emcmake cmake -S . -B "$wasm" -DCMAKE_BUILD_TYPE=Release -DQEB_BUILD_TESTS=OFF >/dev/null
fi
nice -n 10 cmake --build "$wasm" --target qeb qeb_page_loaders -j "$jobs" | { grep -v '^\[\|^-- ' || true; }

echo "== the demo and its tools (build/packages-release)" >&2
native=build/packages-release
nice -n 10 cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release -DQEB_BUILD_TESTS=OFF -DQEB_BUILD_BENCHMARKS=OFF \
  -DQEB_BUILD_FUZZERS=OFF -DQEB_BUILD_TOOLS=ON -DQEB_WEB_BUILD="$root/$wasm" >/dev/null
nice -n 10 cmake --build "$native" -j "$jobs" | { grep -v '^\[\|^-- ' || true; }

echo "== the packages (CPack)" >&2
# Made beside OUTDIR and moved in at the end, so a failure leaves the
# packages of the last run as they were.
parent=$(dirname "$out")
mkdir -p "$parent"
staging=$(mktemp -d "$parent/.make-packages.XXXXXX")
trap 'rm -rf "$staging"' EXIT
if ! (cd "$native" && cpack -G DEB -B "$staging/cpack") >"$staging/cpack.log" 2>&1; then
  cat "$staging/cpack.log" >&2
  echo "make-packages: CPack could not make the packages" >&2
  exit 1
fi
made=()
for package in "$staging"/cpack/*.deb; do
  [ -f "$package" ] && made+=("$(basename "$package")")
done
[ ${#made[@]} -gt 0 ] || { echo "make-packages: CPack made no package" >&2; exit 1; }

check_out  # again: OUTDIR may have appeared meanwhile
before=()
[ ! -d "$out" ] || mapfile -t before <"$out/$marker"
# ours NAME: whether the last run put NAME into OUTDIR.
ours() {
  local name
  for name in "${before[@]}"; do [ "$name" = "$1" ] && return 0; done
  return 1
}
for name in "${made[@]}"; do
  if { [ -e "$out/$name" ] || [ -L "$out/$name" ]; } && ! ours "$name"; then
    echo "make-packages: $out/$name is not a package this script put there; not replacing it" >&2
    exit 1
  fi
done
if [ ! -d "$out" ]; then
  mkdir "$staging/out"
  : >"$staging/out/$marker"
  mv -T "$staging/out" "$out"
fi
# The packages of the last run go (another version's names differ), then
# the new ones come, then the list that names them.
for name in "${before[@]}"; do
  case $name in
    */* | . | .. | '') ;;  # not a name this script writes
    *) if [ -f "$out/$name" ] && [ ! -L "$out/$name" ]; then rm -f "$out/$name"; fi ;;
  esac
done
for name in "${made[@]}"; do mv "$staging/cpack/$name" "$out/$name"; done
printf '%s\n' "${made[@]}" >"$staging/marker"
mv "$staging/marker" "$out/$marker"
echo "make-packages: $out:"
printf '  %s\n' "${made[@]}"
echo "Install them with: sudo apt install $out/*.deb"
