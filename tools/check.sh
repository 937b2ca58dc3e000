#!/usr/bin/env bash
# Builds polyreg and runs the whole test suite: lint, a plain build with its
# tests, then (where emscripten is installed) the browser build with its
# tests, then an address and undefined-behaviour sanitizer build with its
# tests (in the software x87 format), then a fuzz build (clang's libFuzzer)
# whose targets each run for POLYREG_FUZZ_SECONDS (50 by default, all at the
# same time; 0 skips them), then an arm64 cross build run under qemu-user,
# whose polyreg fit must write what the host's does, byte for byte.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh --tests
tools/lint.sh

jobs=${POLYREG_JOBS:-$(nproc)}  # POLYREG_JOBS limits the parallel jobs
cmake -S . -B build -DPOLYREG_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --no-tests=error --output-on-failure -j "$jobs"

# The browser build and its tests, where emscripten is installed
# (tools/install-deps.sh --web): the engine's tests on wasm32, every session
# script through polyreg-cli.js, the fit through polyreg-fit-cli.js, and the
# pages in headless chromium, all against the native program just built. GMP,
# MPFR and zlib for WebAssembly are built once into build-web/deps/.
if command -v emcc >/dev/null; then
  tools/install-deps.sh --web
  POLYREG_JOBS=$jobs tools/build-web.sh build-web
  ctest --test-dir build-web/cmake --no-tests=error --output-on-failure -j "$jobs"
  POLYREG_WEB=build-web POLYREG_PROGRAM=build/polyreg node --test tests/web/
fi

# The sanitizer build evaluates in the software x87 format: every test and
# session script runs with it too, at no build of its own.
cmake -S . -B build-sanitize -DPOLYREG_WERROR=ON -DPOLYREG_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
  -DPOLYREG_BENCHMARKS=OFF -DPOLYREG_SOFT_EXTENDED=ON  # the plain build has built the benchmarks
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --no-tests=error --output-on-failure -j "$jobs"

fuzz_seconds=${POLYREG_FUZZ_SECONDS:-50}
if [ "$fuzz_seconds" -gt 0 ]; then
  cmake -S . -B build-fuzz -DPOLYREG_WERROR=ON -DCMAKE_CXX_COMPILER=clang++ -DPOLYREG_FUZZ=ON \
    -DBUILD_TESTING=OFF -DPOLYREG_BENCHMARKS=OFF -DPOLYREG_WINDOW=OFF
  cmake --build build-fuzz -j "$jobs" --target fuzz
  tools/fuzz.sh build-fuzz "$fuzz_seconds"
fi

# arm64, cross-built (cmake/aarch64-linux-gnu.cmake) and run under qemu-user:
# every unit test and every session script. Left out: the window (SDL2) and
# the end-to-end tests, which need a terminal, tmux, X11 or an installed tree.
cmake -S . -B build-arm64 -DPOLYREG_WERROR=ON -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
  -DPOLYREG_WINDOW=OFF -DPOLYREG_BENCHMARKS=OFF
cmake --build build-arm64 -j "$jobs"
ctest --test-dir build-arm64 --no-tests=error --output-on-failure -j "$jobs" -LE e2e
ctest --test-dir build-arm64 --no-tests=error --output-on-failure -j "$jobs" -R '^session[.]'
# polyreg fit's outputs under arm64 byte for byte those of the host (its
# numbers are the same on every processor): a few seconds.
tools/compare-fit.sh build/polyreg build-arm64/polyreg qemu-aarch64
