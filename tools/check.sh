#!/usr/bin/env bash
# Builds polyreg and runs the whole test suite: lint, a plain build with its
# tests, then an address and undefined-behaviour sanitizer build with its tests.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh --tests
tools/lint.sh

jobs=${POLYREG_JOBS:-$(nproc)}  # POLYREG_JOBS limits the parallel jobs
cmake -S . -B build -DPOLYREG_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --no-tests=error --output-on-failure -j "$jobs"

cmake -S . -B build-sanitize -DPOLYREG_WERROR=ON -DPOLYREG_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --no-tests=error --output-on-failure -j "$jobs"
