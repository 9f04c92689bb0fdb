#!/usr/bin/env bash
# Every script in scripts/ answers --help with its usage and does nothing
# else; install-deps.sh installs through sudo when not run as root, saying
# so first, and stops with the list of packages where apt-get is missing;
# make-packages.sh builds the page's program before the packages that hold
# it, and writes only into a folder of packages it made, replacing only the
# packages it put there.
#   scripts_test.sh SOURCE_DIR
set -u
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# Stand-ins for every program a script might start: each records its name
# and arguments in $work/calls.
mkdir -p "$work/stand-ins"
for program in apt-get sudo cmake ctest cpack make ninja Xvfb wine clang-format clang clang++ python3 git nproc \
    dpkg-query id; do
  printf '#!/bin/sh\necho "%s $*" >> "%s/calls"\n' "$program" "$work" > "$work/stand-ins/$program"
  chmod +x "$work/stand-ins/$program"
done

for script in "$source_dir"/scripts/*.sh; do
  name=$(basename "$script")
  rm -f "$work/calls"
  code=0
  PATH=$work/stand-ins:$PATH bash "$script" --help >"$work/out" 2>"$work/err" || code=$?
  [ "$code" = 0 ] || fail "$name --help: exit code $code"
  grep -qi "usage:.*$name" "$work/out" || fail "$name --help prints no usage line naming it"
  [ ! -e "$work/calls" ] || fail "$name --help ran: $(cat "$work/calls")"
done

install_deps=$source_dir/scripts/install-deps.sh

# A user other than root, with every package missing: sudo is announced,
# then runs apt-get.
cat > "$work/stand-ins/id" <<EOF_ID
#!/bin/sh
echo 1000
EOF_ID
cat > "$work/stand-ins/dpkg-query" <<EOF_QUERY
#!/bin/sh
echo "dpkg-query \$*" >> "$work/calls"
exit 1
EOF_QUERY
rm -f "$work/calls"
PATH=$work/stand-ins:$PATH bash "$install_deps" demo >"$work/out" 2>&1 || fail "install-deps.sh as a user: exit code $?"
grep -q "with sudo" "$work/out" || fail "install-deps.sh does not say it uses sudo: $(cat "$work/out")"
grep -q "^sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends .*libsdl2-dev" "$work/calls" ||
  fail "install-deps.sh did not install through sudo: $(cat "$work/calls")"
grep -q "googletest" "$work/calls" && fail "install-deps.sh demo installs the tests' packages"

# No apt-get and no dpkg-query: the packages are listed, nothing is run.
mkdir -p "$work/plain"
for program in bash sed grep id; do ln -s "$(command -v $program)" "$work/plain/$program"; done
code=0
PATH=$work/plain bash "$install_deps" demo >"$work/out" 2>&1 || code=$?
[ "$code" = 1 ] || fail "install-deps.sh without apt-get: exit code $code, expected 1"
grep -q "apt-get was not found" "$work/out" && grep -q "^  libsdl2-dev$" "$work/out" ||
  fail "install-deps.sh without apt-get does not list the packages: $(cat "$work/out")"

# make-packages.sh, from a copy of the project whose builds are stand-ins:
# cpack writes two packages of the version in $work/version.
project=$work/project
mkdir -p "$project/scripts" "$project/build/packages-release" "$work/packaging-stand-ins" "$work/caller"
cp "$source_dir/scripts/make-packages.sh" "$project/scripts/"
for program in emcmake cmake; do
  printf '#!/bin/sh\necho "%s $*" >> "%s/calls"\n' "$program" "$work" >"$work/packaging-stand-ins/$program"
done
cat >"$work/packaging-stand-ins/cpack" <<EOF_CPACK
#!/bin/sh
echo "cpack \$*" >> "$work/calls"
[ ! -e "$work/cpack-fails" ] || exit 1
while [ \$# -gt 0 ]; do [ "\$1" = -B ] && out=\$2; shift; done
mkdir -p "\$out"
for name in qeb qeb-web; do echo "\$name" >"\$out/\${name}_\$(cat "$work/version")_amd64.deb"; done
EOF_CPACK
chmod +x "$work/packaging-stand-ins/"*
# make_packages ARGS...: runs make-packages.sh from $work/caller; sets code.
make_packages() {
  rm -f "$work/calls"
  code=0
  (cd "$work/caller" && PATH=$work/packaging-stand-ins:$PATH \
    bash "$project/scripts/make-packages.sh" --no-install "$@") >"$work/out" 2>&1 || code=$?
}
out=$work/caller/packages
echo 1.0.0 >"$work/version"
make_packages --out packages
[ "$code" = 0 ] || fail "make-packages.sh: exit code $code: $(cat "$work/out")"
[ -f "$out/qeb_1.0.0_amd64.deb" ] && [ -f "$out/qeb-web_1.0.0_amd64.deb" ] ||
  fail "make-packages.sh put no packages into --out: $(ls -A "$out" 2>&1)"
# The page's program is built, then the native build is configured with it, then packed.
steps=($(grep -n 'build/wasm-release --target qeb qeb_page_loaders\|-DQEB_WEB_BUILD=.*/build/wasm-release\|^cpack -G DEB' \
  "$work/calls" | cut -d: -f1))
[ ${#steps[@]} = 3 ] && [ "${steps[0]}" -lt "${steps[1]}" ] && [ "${steps[1]}" -lt "${steps[2]}" ] ||
  fail "make-packages.sh did not build the page's program, the native build with it and the packages in turn: $(cat "$work/calls")"
[ "$(ls -A "$work/caller")" = packages ] || fail "make-packages.sh left files beside --out: $(ls -A "$work/caller")"

# Again, a newer version: its own packages replaced, the viewer's file kept.
echo 'kept' >"$out/notes.txt"
echo 1.0.1 >"$work/version"
make_packages --out packages
[ "$code" = 0 ] || fail "make-packages.sh into its own folder: exit code $code: $(cat "$work/out")"
[ "$(ls "$out")" = "$(printf '%s\n' notes.txt qeb-web_1.0.1_amd64.deb qeb_1.0.1_amd64.deb)" ] ||
  fail "make-packages.sh's second run left: $(ls "$out")"
# A failed CPack leaves the last packages as they were.
touch "$work/cpack-fails"
make_packages --out packages
[ "$code" = 1 ] && [ -f "$out/qeb_1.0.1_amd64.deb" ] || fail "a failed CPack: exit code $code, left $(ls "$out")"
rm "$work/cpack-fails"
# A file of a package's name that the script did not put there stays.
echo 1.0.2 >"$work/version"
echo 'mine' >"$out/qeb_1.0.2_amd64.deb"
make_packages --out packages
[ "$code" = 1 ] && [ "$(cat "$out/qeb_1.0.2_amd64.deb")" = mine ] && [ -f "$out/qeb_1.0.1_amd64.deb" ] ||
  fail "make-packages.sh replaced a file it did not make (exit code $code): $(ls "$out")"

# Folders it did not make, a file and a link are refused before any build.
mkdir "$work/caller/mine"
echo 'kept' >"$work/caller/mine/notes.txt"
echo 'kept' >"$work/caller/a-file"
ln -s packages "$work/caller/link"
for target in mine a-file link; do
  make_packages --out "$target"
  [ "$code" = 1 ] && [ ! -e "$work/calls" ] && grep -q "not a folder made by make-packages.sh" "$work/out" ||
    fail "make-packages.sh --out $target: exit code $code, ran $(cat "$work/calls" 2>/dev/null): $(cat "$work/out")"
done
[ "$(ls -A "$work/caller/mine")" = notes.txt ] && [ "$(cat "$work/caller/a-file")" = kept ] ||
  fail "make-packages.sh changed what it did not make"
make_packages --unknown
[ "$code" = 2 ] || fail "make-packages.sh --unknown: exit code $code"

exit $((failures > 0))
