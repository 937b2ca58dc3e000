#!/usr/bin/env bash
# Builds the browser faces of polyreg with Debian's emscripten into build-web/
# (or the folder given): polyreg.html (the session on a canvas), fit.html
# (polyreg fit in a page) and polyreg-cli.js (the session's redirected face for
# node), static files that work from any static server or folder.
#
# GMP and MPFR are built for WebAssembly first, from Debian's source packages
# (apt-get source; tools/install-deps.sh --web adds the source lists), once:
# build-web/deps/ keeps them, and a later run builds only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
out=${1:-build-web}
mkdir -p "$out"
out=$(cd "$out" && pwd)
jobs=${POLYREG_JOBS:-$(nproc)}  # POLYREG_JOBS limits the parallel jobs

for tool in emcc emcmake emconfigure node apt-get; do
  if ! command -v "$tool" >/dev/null; then
    echo "build-web: no $tool: run tools/install-deps.sh --web" >&2
    exit 1
  fi
done
# Debian's emscripten runs its JavaScript tools with Debian's node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

deps=$out/deps
prefix=$deps/prefix
mkdir -p "$deps/src"

# The version of a Debian source package as the source lists have it.
source_version() {
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ { print $2; exit }'
}

# fetch PACKAGE: unpacks the Debian source package into deps/src/PACKAGE
# (again when its version changes); prints the folder.
fetch() {
  local package=$1 version folder
  version=$(source_version "$package")
  if [ -z "$version" ]; then
    echo "build-web: no source package $package: run tools/install-deps.sh --web" >&2
    exit 1
  fi
  folder=$deps/src/$package
  if [ "$(cat "$folder/.version" 2>/dev/null)" != "$version" ]; then
    rm -rf "$folder" "$deps/src/$package-unpacked"
    mkdir -p "$deps/src/$package-unpacked"
    (cd "$deps/src/$package-unpacked" && apt-get source -q "$package=$version" >&2)
    mv "$(find "$deps/src/$package-unpacked" -mindepth 1 -maxdepth 1 -type d | head -n 1)" "$folder"
    rm -rf "$deps/src/$package-unpacked"
    echo "$version" >"$folder/.version"
  fi
  echo "$folder"
}

# GMP and MPFR in portable C (no assembly for an unknown host), static, with
# GMP's C++ classes. Debian's GMP source lacks the manual's folder, which the
# configure script lists: an empty one stands in.
build_deps() {
  local gmp mpfr stamp
  gmp=$(fetch gmp)
  mpfr=$(fetch mpfr4)
  stamp="gmp $(cat "$gmp/.version"), mpfr $(cat "$mpfr/.version"), $(emcc --version | head -n 1)"
  if [ "$(cat "$prefix/.stamp" 2>/dev/null)" = "$stamp" ]; then
    return
  fi
  echo "build-web: building GMP and MPFR for WebAssembly (a few minutes, once)"
  rm -rf "$prefix"
  mkdir -p "$gmp/doc"
  [ -f "$gmp/doc/Makefile.in" ] || printf '.DEFAULT:\n\t@:\nall:\n' >"$gmp/doc/Makefile.in"
  (
    cd "$gmp"
    emconfigure ./configure --host=none --disable-assembly --enable-cxx --disable-shared \
      --prefix="$prefix" CFLAGS=-O2 CXXFLAGS="-O2 -fexceptions" >"$deps/gmp-configure.log" 2>&1
    emmake make -j "$jobs" >"$deps/gmp-make.log" 2>&1
    emmake make install >>"$deps/gmp-make.log" 2>&1
  ) || { echo "build-web: GMP failed to build; see $deps/gmp-*.log" >&2; exit 1; }
  (
    cd "$mpfr"
    emconfigure ./configure --host=none --disable-shared --with-gmp="$prefix" --prefix="$prefix" \
      CFLAGS=-O2 >"$deps/mpfr-configure.log" 2>&1
    emmake make -j "$jobs" -C src >"$deps/mpfr-make.log" 2>&1
    emmake make -C src install >>"$deps/mpfr-make.log" 2>&1
  ) || { echo "build-web: MPFR failed to build; see $deps/mpfr-*.log" >&2; exit 1; }
  echo "$stamp" >"$prefix/.stamp"
}

build_deps
emcmake cmake -S "$source_dir" -B "$out/cmake" -DCMAKE_BUILD_TYPE=Release \
  -DPOLYREG_WEB_DEPS="$prefix" -DPOLYREG_WERROR=ON \
  -DPOLYREG_WEB_ROOT="$out" >"$out/cmake-configure.log" ||
  { cat "$out/cmake-configure.log" >&2; exit 1; }
cmake --build "$out/cmake" -j "$jobs"
echo "build-web: the pages are in $out"
