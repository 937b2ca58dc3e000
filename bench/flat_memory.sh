#!/usr/bin/env bash
# The peak memory of `polyreg fit` with the outputs that read the points again
# (--order auto's PRESS, --plot, --residuals), from a file and from a pipe (spooled), at
# 10^6 and 10^7 points (and 10^8 with BIG=1: a file of 1.6 GB and its spool):
# GNU time's maximum resident set and the wall time, one run each. Builds
# polyreg for release in build-release/ first. Usage: bench/flat_memory.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=$PWD/build-release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "${POLYREG_JOBS:-4}" --target polyreg polyreg_fit_module \
  polyreg_plot_module >/dev/null
polyreg=$build/polyreg
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

. bench/logger_file.sh
exponents="6 7"
if [ "${BIG:-0}" = 1 ]; then
  exponents="6 7 8"
fi

# peak LABEL COMMAND...: "| LABEL | seconds | MB |" of one run.
peak() {
  local label=$1
  shift
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" > /dev/null
  awk -v label="$label" '{ printf "| %s | %.1f | %.1f |\n", label, $1, $2 / 1024 }' "$work/time"
}

printf '| Points, options, input | Wall [s] | Peak [MB] |\n|---|---:|---:|\n'
for exponent in $exponents; do
  file=$work/points.csv
  logger_file $((10 ** exponent)) "$file"
  for options in "--order 3" "--order auto" "--order 3 --plot $work/p.png" \
                 "--order auto --plot $work/p.svg" "--order 3 --residuals $work/r.csv"; do
    shown=${options//$work\//}
    # shellcheck disable=SC2086
    peak "10^$exponent, $shown, file" "$polyreg" fit $options --format csv "$file"
    # shellcheck disable=SC2086
    peak "10^$exponent, $shown, pipe" sh -c 'cat "$1" | "$2" fit $3 --format csv' sh "$file" \
      "$polyreg" "$options"
  done
done
