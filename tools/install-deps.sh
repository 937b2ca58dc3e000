#!/usr/bin/env bash
# Installs the Debian 12 packages polyreg needs, when they are missing (with
# sudo when not root): what building and running it need; with --tests also
# what the test suite needs (tools/check.sh); with --bench also what the
# benchmark scripts in bench/ run.
set -euo pipefail

# Building and running (pybind11 and Python's headers for the Python module,
# numpy for running it).
build_packages=(
  build-essential cmake pkg-config
  libpng-dev zlib1g-dev libsdl2-dev
  libcairo2-dev libfreetype-dev fonts-dejavu-core
  libgmp-dev libmpfr-dev nlohmann-json3-dev libboost-math-dev
  console-setup-linux console-data
  pybind11-dev python3-dev python3-numpy
)
# The tests, the lint and the benchmark programs (python3 and nodejs run the
# exports of polyreg fit; pytest, pandas and Dask test the Python module).
test_packages=(
  clang-format clang libclang-rt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libvterm-dev tmux xvfb xterm x11-apps xdotool xclip imagemagick libsixel-bin
  kitty libgl1-mesa-dri libxml2-dev poppler-utils
  locales-all man-db groff-base lintian
  python3 nodejs
  python3-pytest python3-pandas python3-dask python3-distributed
)
# The arm64 cross build of tools/check.sh: Debian's cross compiler, qemu-user
# to run what it builds, and the :arm64 libraries it links (multiarch).
arm64_packages=(
  g++-aarch64-linux-gnu qemu-user
  zlib1g-dev:arm64 libpng-dev:arm64 libgmp-dev:arm64 libmpfr-dev:arm64 libcairo2-dev:arm64
  libfreetype-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64 libvterm-dev:arm64
  libxml2-dev:arm64
)
# The whole-program benchmarks (bench/startup.sh, bench/fit_command.sh).
bench_packages=(gnuplot-nox python3-numpy time)

packages=("${build_packages[@]}")
for argument in "$@"; do
  case "$argument" in
    --tests) packages+=("${test_packages[@]}" "${arm64_packages[@]}") ;;
    --bench) packages+=("${bench_packages[@]}") ;;
    *)
      echo "usage: $0 [--tests] [--bench]" >&2
      exit 2
      ;;
  esac
done

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
if [[ " ${missing[*]}" == *:arm64* ]] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  "${sudo[@]}" dpkg --add-architecture arm64
fi
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
