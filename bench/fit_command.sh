#!/usr/bin/env bash
# `polyreg fit` against numpy (numpy.loadtxt and numpy.polyfit, Debian's
# python3-numpy, bench/numpy_fit.py) on the same files of 10^3 to 10^6 points
# at orders 3 and 10, side by side in one run: the wall time from the process's
# start to its output, and the peak resident memory (GNU time). The two take
# turns, RUNS times each (default 5); the table gives the medians. Builds
# polyreg for release in build-release/ first. Needs the packages of
# tools/install-deps.sh --bench. Usage: bench/fit_command.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
build=$PWD/build-release
numpy_fit=$PWD/bench/numpy_fit.py
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "${POLYREG_JOBS:-6}" --target polyreg >/dev/null
polyreg=$build/polyreg
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The logger's files (bench/logger_file.sh).
. bench/logger_file.sh
points() { echo $((exponent == 1 ? 11 : 10 ** exponent)); }
for exponent in 1 3 4 5 6; do
  logger_file "$(points)" "$work/points-$exponent.csv"
done

# run COMMAND...: "MICROSECONDS KILOBYTES CPU-SECONDS" of one run, its output
# to $work/out.
run() {
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f '%M %U %S' -o "$work/rss" "$@" > "$work/out"
  end=$(date +%s%N)
  read -r kilobytes user system < "$work/rss"
  echo "$(( (end - start) / 1000 )) $kilobytes $(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')"
}

# median FILE: the median of the numbers in FILE.
median() {
  sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# The per-point time after the start: less the time for 11 points.
printf '| Points | Order | polyreg [ms] | numpy [ms] | Ratio | polyreg per point [ns] | after the start [ns] | polyreg CPU [ms] | numpy CPU [ms] | polyreg peak [MB] | numpy peak [MB] |\n'
printf '|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n'
for order in 3 10; do
  for exponent in 1 3 4 5 6; do
    file=$work/points-$exponent.csv
    : > "$work/p-time"; : > "$work/p-rss"; : > "$work/n-time"; : > "$work/n-rss"
    : > "$work/p-cpu"; : > "$work/n-cpu"
    for ((i = 0; i < runs; i++)); do
      read -r t m c < <(run "$polyreg" fit --order "$order" --format csv "$file")
      echo "$t" >> "$work/p-time"; echo "$m" >> "$work/p-rss"; echo "$c" >> "$work/p-cpu"
      polyreg_c0=$(sed -n 2p "$work/out" | cut -d, -f3)  # row,power,coefficient
      read -r t m c < <(run /usr/bin/python3 "$numpy_fit" "$file" "$order")
      echo "$t" >> "$work/n-time"; echo "$m" >> "$work/n-rss"; echo "$c" >> "$work/n-cpu"
      numpy_c0=$(cut -d' ' -f1 "$work/out")
    done
    if [ "$exponent" = 1 ]; then
      start=$(median "$work/p-time")
    fi
    awk -v n="$(points)" -v o="$order" -v pt="$(median "$work/p-time")" -v start="$start" \
        -v nt="$(median "$work/n-time")" -v pm="$(median "$work/p-rss")" \
        -v nm="$(median "$work/n-rss")" -v pc="$(median "$work/p-cpu")" \
        -v nc="$(median "$work/n-cpu")" 'BEGIN {
      printf "| %d | %d | %.1f | %.1f | %.2f | %.0f | %s | %.0f | %.0f | %.1f | %.1f |\n",
             n, o, pt / 1000, nt / 1000, pt / nt, pt * 1000 / n,
             (n > 11 ? sprintf("%.0f", (pt - start) * 1000 / n) : ""), pc * 1000, nc * 1000,
             pm / 1024, nm / 1024 }'
    echo "points $(points) order $order: c0 polyreg $polyreg_c0, numpy $numpy_c0" >> "$work/check"
  done
done
echo
sed 's/^/    /' "$work/check"
