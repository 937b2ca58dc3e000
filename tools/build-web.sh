#!/usr/bin/env bash
# Builds the browser faces of polyreg with Debian's emscripten into build-web/
# (or the folder given): polyreg.html (the session on a canvas), fit.html
# (polyreg fit in a page) and polyreg-cli.js (the session's redirected face for
# node), static files that work from any static server or folder.
#
# GMP, MPFR and zlib are built for WebAssembly first, from Debian's source
# packages (apt-get source; tools/install-deps.sh --web adds the source lists), once:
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

# The versions of a Debian source package the source lists have, the newest
# first.
source_versions() {
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ { print $2 }' | sort -urV
}

# fetch PACKAGE: unpacks the Debian source package into deps/src/PACKAGE
# (again when the version kept there is no longer listed); prints the folder.
# A version the mirror does not serve (a security update's sources can be
# missing) gives way to the next one listed.
fetch() {
  local package=$1 folder kept version
  folder=$deps/src/$package
  kept=$(cat "$folder/.version" 2>/dev/null || true)
  if [ -n "$kept" ] && source_versions "$package" | grep -qxF "$kept"; then
    echo "$folder"
    return
  fi
  rm -rf "$folder"
  for version in $(source_versions "$package"); do
    rm -rf "$folder-unpacked"
    mkdir -p "$folder-unpacked"
    if (cd "$folder-unpacked" && apt-get source -q "$package=$version" >&2); then
      mv "$(find "$folder-unpacked" -mindepth 1 -maxdepth 1 -type d | head -n 1)" "$folder"
      rm -rf "$folder-unpacked"
      echo "$version" >"$folder/.version"
      echo "$folder"
      return
    fi
  done
  rm -rf "$folder-unpacked"
  echo "build-web: no source package $package could be fetched: run tools/install-deps.sh --web" >&2
  exit 1
}

# GMP and MPFR in portable C (no assembly for an unknown host), static, with
# GMP's C++ classes; zlib (whose CRC-32 the fit command's reader uses).
# Debian's GMP source lacks the manual's folder, which the configure script
# lists: an empty one stands in.
build_deps() {
  local gmp mpfr zlib stamp
  gmp=$(fetch gmp)
  mpfr=$(fetch mpfr4)
  zlib=$(fetch zlib)
  stamp="gmp $(cat "$gmp/.version"), mpfr $(cat "$mpfr/.version"),"
  stamp+=" zlib $(cat "$zlib/.version"), $(emcc --version | head -n 1)"
  if [ "$(cat "$prefix/.stamp" 2>/dev/null)" = "$stamp" ]; then
    return
  fi
  echo "build-web: building GMP, MPFR and zlib for WebAssembly (a few minutes, once)"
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
  (
    cd "$zlib"
    emconfigure ./configure --static --prefix="$prefix" >"$deps/zlib-configure.log" 2>&1
    emmake make -j "$jobs" libz.a >"$deps/zlib-make.log" 2>&1
    emmake make install >>"$deps/zlib-make.log" 2>&1
  ) || { echo "build-web: zlib failed to build; see $deps/zlib-*.log" >&2; exit 1; }
  echo "$stamp" >"$prefix/.stamp"
}

build_deps
# Built for size (-Oz): the budget is 800 KB of WebAssembly gzipped for both
# pages (bench/web_pages.mjs), and -O3 gives 906 KB.
emcmake cmake -S "$source_dir" -B "$out/cmake" -DCMAKE_BUILD_TYPE=MinSizeRel \
  "-DCMAKE_CXX_FLAGS_MINSIZEREL=-Oz -DNDEBUG" \
  -DPOLYREG_WEB_DEPS="$prefix" -DPOLYREG_WERROR=ON \
  -DPOLYREG_WEB_ROOT="$out" >"$out/cmake-configure.log" ||
  { cat "$out/cmake-configure.log" >&2; exit 1; }
cmake --build "$out/cmake" -j "$jobs"
echo "build-web: the pages are in $out"
