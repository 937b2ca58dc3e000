#!/usr/bin/env bash
# The worst cases of polyreg fit's exact work: small files whose numbers
# spread over hundreds of decades, long numbers, many values read back, many
# distinct sigmas. Each is answered or refused; the table gives the exit
# status, the wall time (the slowest of RUNS runs, default 3), the peak
# resident memory and the start of the message, if any. Builds polyreg for
# release in build-release/ first. Usage: bench/exact_work.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
build=$PWD/build-release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "${POLYREG_JOBS:-4}" --target polyreg >/dev/null
polyreg=$build/polyreg
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$work" <<'EOF'
import random, sys
work = sys.argv[1]
random.seed(26)
def write(name, lines):
    with open(f"{work}/{name}", "w") as f:
        f.write("".join(lines))
def spread(count, low, high):
    return [f"{random.randint(1, 9)}e{random.randint(low, high)},{random.randint(1, 9)}e"
            f"{random.randint(-308, 307)}\n" for _ in range(count)]
digits = lambda n: "".join(random.choice("123456789") for _ in range(n))
write("spread.csv", spread(21, -308, 307))                      # about 200 bytes
write("long.csv", [f"{digits(300)},{digits(3)}\n" for _ in range(21)])    # 6.5 KB
write("longer.csv", [f"{digits(2000)},{digits(3)}\n" for _ in range(21)])  # 42 KB
with open(f"{work}/one.csv", "w") as f:  # 10 MB: 1 and 10^7 zeros e-10000000, exactly 1
    f.write("1" + "0" * 10_000_000 + "e-10000000,1\n2,3\n3,5\n")
write("small.csv", [f"{i * 0.7:.3f},{(i * 0.7) ** 3 - 5 * i + random.random():.3f}\n"
                    for i in range(12)])                          # 170 bytes
write("twenty.csv", [f"{i},{(i - 10) ** 2 * 0.1 + random.random():.1f}\n"
                     for i in range(22)])                         # 150 bytes
write("five.csv", ["1e-300,1\n", "1e-100,2\n", "1,3\n", "1e100,4\n", "1e300,5\n"])
write("wide.csv", spread(120_000, -308, 307))                    # 1 MB
write("sigma.csv", [f"{i},{random.random() * 10:.3f},{random.randint(1, 9)}.{digits(9)}\n"
                    for i in range(40_000)])                      # 1 MB
with open(f"{work}/inverse", "w") as f:
    f.write(",".join(f"{i * 0.05 - 20:.3f}" for i in range(2000)))
with open(f"{work}/predict", "w") as f:
    f.write(",".join(f"{i % 9 + 1}e{i % 600 - 300}" for i in range(3000)))
EOF

# case TITLE ARGUMENTS...: one row of the table.
row() {
  local title=$1
  shift
  local slowest=0 status=0 memory=0
  for ((i = 0; i < runs; i++)); do
    status=0
    /usr/bin/time -f '%e %M' -o "$work/time" timeout 120 "$polyreg" fit "$@" \
      > /dev/null 2> "$work/error" || status=$?
    read -r seconds kilobytes < <(tail -n 1 "$work/time")
    slowest=$(awk -v a="$slowest" -v b="$seconds" 'BEGIN { print (b > a) ? b : a }')
    memory=$kilobytes
  done
  local message
  message=$({ grep -v '^Command' "$work/error" || true; } | head -n 1 | cut -c 14-90 | sed 's/|/\\|/g')
  printf '| %s | %s | %s | %.1f | %s |\n' "$title" "$status" "$slowest" \
    "$(awk -v k="$memory" 'BEGIN { print k / 1024 }')" "$message"
}

printf '| Case | Status | Time [s] | Peak [MB] | Message |\n|---|---:|---:|---:|---|\n'
row "21 points over ±308 decades, order 10" --order 10 "$work/spread.csv"
row "the same, order 13" --order 13 "$work/spread.csv"
row "the same, order 20" --order 20 "$work/spread.csv"
row "the same, --orders 0-20" --orders 0-20 "$work/spread.csv"
row "the same, order 10, --plot" --order 10 --plot "$work/plot.svg" "$work/spread.csv"
row "the same, order 8, 3,000 --predict" --order 8 --predict "$(cat "$work/predict")" \
  "$work/spread.csv"
row "21 numbers of 300 digits, order 20" --order 20 "$work/long.csv"
row "21 numbers of 2,000 digits, order 20" --order 20 "$work/longer.csv"
row "10 MB: 1, 10^7 zeros, e-10000000" --order 2 "$work/one.csv"
row "12 points (170 bytes), 2,000 --inverse, order 3" --order 3 --inverse "$(cat "$work/inverse")" \
  "$work/small.csv"
row "the same, order 10" --order 10 --inverse "$(cat "$work/inverse")" "$work/small.csv"
row "22 points (150 bytes), 2,000 --inverse, order 20" --order 20 \
  --inverse "$(cat "$work/inverse")" "$work/twenty.csv"
row "5 points from 1e-300 to 1e300, 2,000 --inverse, order 4" --order 4 \
  --inverse "$(cat "$work/inverse")" "$work/five.csv"
row "1 MB over ±308 decades, order 3" --order 3 "$work/wide.csv"
row "the same, order 10" --order 10 "$work/wide.csv"
row "the same, order 20" --order 20 "$work/wide.csv"
row "1 MB, 40,000 distinct σ of 10 digits" --order 1 --sigma 3 "$work/sigma.csv"
