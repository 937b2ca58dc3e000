#!/usr/bin/env bash
# Installs the Debian 12 packages polyreg needs, when they are missing (with
# sudo when not root): what building and running it need; with --tests also
# what the test suite needs (tools/check.sh); with --bench also what the
# benchmark scripts in bench/ run; with --web what the browser build
# (tools/build-web.sh) and its tests need: emscripten, the source lists that
# GMP's and MPFR's source packages come from, chromium, and the tests' npm
# packages (puppeteer-core, pngjs) in tests/web/node_modules.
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
# exports of polyreg fit; pandas, R and mpmath read back its CSV and recompute
# its p-values; pytest, pandas and Dask test the Python module).
test_packages=(
  clang-format clang libclang-rt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libvterm-dev tmux xvfb xterm x11-apps xdotool xclip imagemagick libsixel-bin
  kitty libgl1-mesa-dri libxml2-dev poppler-utils
  locales-all man-db groff-base lintian
  python3 nodejs python3-pandas python3-mpmath r-base-core
  python3-pytest python3-dask python3-distributed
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
# The browser build: emscripten (clang, libc++), dpkg-dev to unpack the
# source packages, the console fonts and GoogleTest's source (googletest) of
# the build itself, chromium for the tests; node and npm where there are none
# (a node from elsewhere, such as node 20, is kept).
web_packages=(emscripten dpkg-dev xz-utils googletest console-setup-linux console-data chromium)
command -v node >/dev/null || web_packages+=(nodejs)
command -v npm >/dev/null || web_packages+=(npm)

packages=("${build_packages[@]}")
web=false
for argument in "$@"; do
  case "$argument" in
    --tests) packages+=("${test_packages[@]}" "${arm64_packages[@]}") ;;
    --bench) packages+=("${bench_packages[@]}") ;;
    --web)
      packages+=("${web_packages[@]}")
      web=true
      ;;
    *)
      echo "usage: $0 [--tests] [--bench] [--web]" >&2
      exit 2
      ;;
  esac
done

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi

# The source lists beside the binary ones (apt-get source gmp mpfr4), once.
web_sources() {
  local list=/etc/apt/sources.list.d/polyreg-web-sources
  if [ -e "$list.sources" ] || [ -e "$list.list" ] ||
    apt-cache showsrc gmp 2>/dev/null | grep -q '^Version:'; then
    return 1
  fi
  if [ -s /etc/apt/sources.list.d/debian.sources ]; then
    sed -n '/^Types:.*\bdeb\b/,/^$/p' /etc/apt/sources.list.d/debian.sources |
      sed 's/^Types:.*/Types: deb-src/' | "${sudo[@]}" tee "$list.sources" >/dev/null
  elif grep -q '^deb ' /etc/apt/sources.list 2>/dev/null; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | "${sudo[@]}" tee "$list.list" >/dev/null
  else
    echo "install-deps: no Debian source list to add deb-src to" >&2
    exit 1
  fi
}

# The tests' npm packages, as package-lock.json has them.
web_npm() {
  if [ ! -d tests/web/node_modules/puppeteer-core ] ||
    [ tests/web/package-lock.json -nt tests/web/node_modules/.package-lock.json ]; then
    npm ci --prefix tests/web --no-audit --no-fund --ignore-scripts
  fi
}

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
update=false
if $web && web_sources; then
  update=true
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [[ " ${missing[*]}" == *:arm64* ]] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
    "${sudo[@]}" dpkg --add-architecture arm64
  fi
  update=true
fi
if $update; then
  "${sudo[@]}" apt-get update -q
fi
if [ ${#missing[@]} -gt 0 ]; then
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends \
    "${missing[@]}"
fi
if $web; then
  cd "$(dirname "$0")/.."
  web_npm
fi
