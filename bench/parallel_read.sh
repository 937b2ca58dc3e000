#!/usr/bin/env bash
# `polyreg fit` reading on 1, 2, 4, 8 and all the cores it may run on
# (--jobs), from the file and from standard input, against the floor of
# reading the same file at all (`wc -l`, `cat` to /dev/null) and against numpy
# (bench/numpy_fit.py: numpy.loadtxt and numpy.polyfit), on the logger's files
# (bench/logger_file.sh) of 10^5, 10^6 and 10^7 points at orders 3 and 10: the
# median wall time of RUNS runs each (default 5, taking turns), the peak
# resident memory (GNU time), the speed-up over --jobs 1 and the parallel
# efficiency. Builds polyreg for release in build-release/ first (POLYREG_JOBS
# build jobs, default 4). The load average of the machine before and after is
# printed: the machine may be shared. Usage: bench/parallel_read.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
build=$PWD/build-release
numpy_fit=$PWD/bench/numpy_fit.py
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "${POLYREG_JOBS:-4}" --target polyreg polyreg_fit_module >/dev/null
polyreg=$build/polyreg
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
all=$(nproc)

. bench/logger_file.sh
for exponent in 5 6 7; do
  logger_file $((10 ** exponent)) "$work/points-$exponent.csv"
done

# run COMMAND...: "MICROSECONDS KILOBYTES" of one run (standard input from
# $work/in when it is set).
run() {
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f '%M' -o "$work/rss" "$@" < "${input:-/dev/null}" > /dev/null
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000 )) $(cat "$work/rss")"
}

median() {
  sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg) ($all cores)"
echo
printf '| Points | Order | What | Wall [ms] | Peak [MB] | Speed-up | Efficiency |\n'
printf '|---:|---:|---|---:|---:|---:|---:|\n'
for exponent in 5 6 7; do
  file=$work/points-$exponent.csv
  for order in 3 10; do
    # name|command...: each measured in turn, RUNS times.
    cases=("wc -l|wc -l $file" "cat|cat $file")
    for jobs in 1 2 4 8 "$all"; do
      cases+=("polyreg --jobs $jobs|$polyreg fit --order $order --format csv --jobs $jobs $file")
    done
    cases+=("polyreg --jobs $all, standard input|STDIN $polyreg fit --order $order --format csv --jobs $all -")
    cases+=("numpy|/usr/bin/python3 $numpy_fit $file $order")
    for ((c = 0; c < ${#cases[@]}; c++)); do : > "$work/t$c"; : > "$work/m$c"; done
    for ((i = 0; i < runs; i++)); do
      for ((c = 0; c < ${#cases[@]}; c++)); do
        command=${cases[$c]#*|}
        input=
        if [[ $command == STDIN* ]]; then
          input=$file
          command=${command#STDIN }
        fi
        # shellcheck disable=SC2086
        read -r t m < <(run $command)
        echo "$t" >> "$work/t$c"; echo "$m" >> "$work/m$c"
      done
    done
    single=
    for ((c = 0; c < ${#cases[@]}; c++)); do
      name=${cases[$c]%%|*}
      t=$(median "$work/t$c")
      jobs=
      if [[ $name =~ ^polyreg\ --jobs\ ([0-9]+)$ ]]; then
        jobs=${BASH_REMATCH[1]}
        [ "$jobs" = 1 ] && single=$t
      fi
      awk -v n=$((10 ** exponent)) -v o="$order" -v what="$name" -v t="$t" \
          -v m="$(median "$work/m$c")" -v single="$single" -v jobs="$jobs" 'BEGIN {
        up = (jobs != "" && single != "") ? sprintf("%.2f", single / t) : ""
        eff = (jobs != "" && single != "") ? sprintf("%.0f %%", 100 * single / t / jobs) : ""
        printf "| %d | %d | %s | %.1f | %.1f | %s | %s |\n", n, o, what, t / 1000, m / 1024, up, eff }'
    done
  done
done
echo
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
