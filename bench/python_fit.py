#!/usr/bin/python3
# polyreg.fit against numpy.polynomial.Polynomial.fit on the same float64
# arrays (10^4 to 10^6 points, orders 3 and 10), the module on every core and
# on one, and two Python threads fitting at once against one. Run from the
# root with the package of a release build (bench/README.md):
#   PYTHONPATH=build-release/python bench/python_fit.py [RUNS]
import statistics
import sys
import threading
import time

import numpy

import polyreg

runs = int(sys.argv[1]) if len(sys.argv) > 1 else 5


def median_seconds(work):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        work()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def two_at_once(work):
    threads = [threading.Thread(target=work) for _ in range(2)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()


rng = numpy.random.default_rng(7)
print("| Points | Order | polyreg [ms] | polyreg, 1 thread [ms] | numpy [ms] | Ratio | "
      "two fits at once, 1 thread each [ms] | constant: polyreg | numpy |")
print("|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
for count in (10_000, 100_000, 1_000_000):
    x = rng.uniform(0, 10, count)
    y = 1.5 + 0.8 * x - 0.3 * x ** 2 + 0.02 * x ** 3 + rng.normal(0, 0.5, count)
    for order in (3, 10):
        ours = median_seconds(lambda: polyreg.fit(x, y, order))
        single = median_seconds(lambda: polyreg.fit(x, y, order, threads=1))
        theirs = median_seconds(lambda: numpy.polynomial.Polynomial.fit(x, y, order))
        both = median_seconds(lambda: two_at_once(lambda: polyreg.fit(x, y, order, threads=1)))
        exact = polyreg.fit(x, y, order).coefficients[0]
        fitted = numpy.polynomial.Polynomial.fit(x, y, order).convert().coef[0]
        print(f"| {count} | {order} | {ours * 1e3:.1f} | {single * 1e3:.1f} | "
              f"{theirs * 1e3:.1f} | {ours / theirs:.2f} | {both * 1e3:.1f} | "
              f"{exact!r} | {fitted!r} |", flush=True)
