#!/usr/bin/env bash
# `polyreg fit --order auto` (orders 0 to 10 from the sums of order 10, the
# table with PRESS from the leverages of every point) against a single fit of
# order 10 of the same file, and the intervals and calibration on top of it:
# the wall time from the process's start to its end, the medians of RUNS runs
# each taking turns (default 9), at 10^4, 10^5 and 10^6 points. Builds polyreg
# for release in build-release/ first. Usage: bench/order_choice.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-9}
build=$PWD/build-release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "${POLYREG_JOBS:-6}" --target polyreg >/dev/null
polyreg=$build/polyreg
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The logger's files of fit_command.sh (bench/logger_file.sh).
. bench/logger_file.sh
for exponent in 4 5 6; do
  logger_file $((10 ** exponent)) "$work/points-$exponent.csv"
done

# microseconds COMMAND...: the wall time of one run.
microseconds() {
  local start end
  start=$(date +%s%N)
  "$@" > /dev/null
  end=$(date +%s%N)
  echo $(( (end - start) / 1000 ))
}

median() {
  sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

printf '| Points | order 10 [ms] | --order auto [ms] | Ratio | auto, --predict, --inverse [ms] | Ratio |\n'
printf '|---:|---:|---:|---:|---:|---:|\n'
for exponent in 4 5 6; do
  file=$work/points-$exponent.csv
  : > "$work/single"; : > "$work/auto"; : > "$work/all"
  for ((i = 0; i < runs; i++)); do
    microseconds "$polyreg" fit --order 10 --format csv "$file" >> "$work/single"
    microseconds "$polyreg" fit --order auto --format csv "$file" >> "$work/auto"
    microseconds "$polyreg" fit --order auto --format csv --predict 1,5,9 --inverse 1,2 \
      "$file" >> "$work/all"
  done
  awk -v n=$((10 ** exponent)) -v s="$(median "$work/single")" -v a="$(median "$work/auto")" \
      -v b="$(median "$work/all")" 'BEGIN {
    printf "| %d | %.1f | %.1f | %.2f | %.1f | %.2f |\n", n, s / 1000, a / 1000, a / s, b / 1000, b / s }'
done
