#!/usr/bin/env python3
"""Independent reference values for fit_analysis_test.cpp, run by hand.

The least-squares polynomial of degree 5 through 21 points x = 0..20 with
y = 1 + x + ... + x^5 + 100000 * ((7 j mod 11) - 5): the normal equations
solved in exact fractions, square roots taken to 40 digits.
"""
from decimal import Decimal, getcontext
from fractions import Fraction

getcontext().prec = 40
ORDER = 5
xs = list(range(21))
ys = [sum(x**k for k in range(6)) + 100000 * ((7 * j) % 11 - 5)
      for j, x in enumerate(xs)]
n, size = len(xs), ORDER + 1

a = [[Fraction(sum(x ** (r + c) for x in xs)) for c in range(size)] for r in range(size)]
b = [Fraction(sum(y * x**r for x, y in zip(xs, ys))) for r in range(size)]


def solve(matrix, rhs):
    m = [row[:] + [v] for row, v in zip(matrix, rhs)]
    for p in range(size):
        pivot = next(i for i in range(p, size) if m[i][p] != 0)
        m[p], m[pivot] = m[pivot], m[p]
        for i in range(size):
            if i != p:
                f = m[i][p] / m[p][p]
                m[i] = [u - f * v for u, v in zip(m[i], m[p])]
    return [m[i][size] / m[i][i] for i in range(size)]


coef = solve(a, b)
rss = sum((y - sum(c * x**k for k, c in enumerate(coef))) ** 2 for x, y in zip(xs, ys))
dof = n - size
mean = Fraction(sum(ys), n)
tss = sum((y - mean) ** 2 for y in ys)
inverse_diagonal = [solve(a, [Fraction(int(i == k)) for i in range(size)])[k] for k in range(size)]


def sqrt(q):
    return (Decimal(q.numerator) / Decimal(q.denominator)).sqrt()


def show(name, value):
    print(f"{name} = {float(value)!r}")


print("y =", ys)
for k, c in enumerate(coef):
    show(f"coefficient[{k}]", c)
for k, d in enumerate(inverse_diagonal):
    show(f"standard_error[{k}]", sqrt(rss / dof * d))
show("residual_sum_of_squares", rss)
show("residual_standard_deviation", sqrt(rss / dof))
show("r_squared", 1 - rss / tss)
show("adjusted_r_squared", 1 - (rss / dof) / (tss / (n - 1)))
