"""The Python face: exact for every kind of value, the command's own document,
sums that merge and pickle, and errors as exceptions."""

import decimal
import io
import json
import pickle
import random
import re
import subprocess
from fractions import Fraction

import numpy as np
import pandas as pd
import pytest

import polyreg
from conftest import PROGRAM


def exact_fit(x, y, order, w=None):
    """The weighted least-squares coefficients and RSS in Fractions: the normal
    equations solved by Gauss-Jordan elimination."""
    w = w or [Fraction(1)] * len(x)
    n = order + 1
    a = [[sum(wi * xi ** (r + c) for xi, wi in zip(x, w)) for c in range(n)]
         + [sum(wi * yi * xi ** r for xi, yi, wi in zip(x, y, w))] for r in range(n)]
    for k in range(n):
        pivot = next(i for i in range(k, n) if a[i][k] != 0)
        a[k], a[pivot] = a[pivot], a[k]
        a[k] = [v / a[k][k] for v in a[k]]
        for i in range(n):
            if i != k:
                a[i] = [vi - a[i][k] * vk for vi, vk in zip(a[i], a[k])]
    c = [row[n] for row in a]
    rss = sum(wi * (yi - sum(ck * xi ** k for k, ck in enumerate(c))) ** 2
              for xi, yi, wi in zip(x, y, w))
    return c, rss


X = ["0", "0.5", "1.25", "2", "3.5", "4", "6.75"]
Y = ["1.5", "2.1", "3.4", "4.4", "7.9", "9.1", "16.2"]


def kinds():
    """The same points (or their nearest values) as every kind of input."""
    xf = [float(v) for v in X]
    yf = [float(v) + 0.1 for v in Y]  # binary values that are no short decimals
    return {
        "str": (X, Y, [Fraction(v) for v in X], [Fraction(v) for v in Y]),
        "Decimal": ([decimal.Decimal(v) for v in X], [decimal.Decimal(v) for v in Y],
                    [Fraction(v) for v in X], [Fraction(v) for v in Y]),
        "int": ([0, 1, 2, 3, 5, 8, 13], [1, 4, 9, 16, 26, 70, 170],
                [Fraction(v) for v in (0, 1, 2, 3, 5, 8, 13)],
                [Fraction(v) for v in (1, 4, 9, 16, 26, 70, 170)]),
        "float": (xf, yf, [Fraction(v) for v in xf], [Fraction(v) for v in yf]),
        "float64": (np.array(xf), np.array(yf), [Fraction(v) for v in xf],
                    [Fraction(v) for v in yf]),
        "float32": (np.array(xf, dtype=np.float32), np.array(yf, dtype=np.float32),
                    [Fraction(float(v)) for v in np.array(xf, dtype=np.float32)],
                    [Fraction(float(v)) for v in np.array(yf, dtype=np.float32)]),
        "int64": (np.arange(7), np.arange(7) ** 3 - 2, [Fraction(v) for v in range(7)],
                  [Fraction(v ** 3 - 2) for v in range(7)]),
        "Fraction": ([Fraction(i, 3) for i in range(7)], [Fraction(i * i, 7) for i in range(7)],
                     [Fraction(i, 3) for i in range(7)], [Fraction(i * i, 7) for i in range(7)]),
        "Series": (pd.Series(xf, name="t"), pd.Series(Y, name="v"),
                   [Fraction(v) for v in xf], [Fraction(v) for v in Y]),
        "mixed": (["0", 0.5, Fraction(5, 4), 2, decimal.Decimal("3.5"), np.float64(4), "6.75"],
                  Y, [Fraction(v) for v in X], [Fraction(v) for v in Y]),
    }


@pytest.mark.parametrize("kind", list(kinds()))
@pytest.mark.parametrize("order", [1, 3])
def test_each_kind_of_value_is_fitted_exactly(kind, order):
    x, y, ex, ey = kinds()[kind]
    coefficients, rss = exact_fit(ex, ey, order)
    fit = polyreg.fit(x, y, order)
    assert fit.exact_coefficients() == coefficients
    # Rounded once: Python's float of a Fraction is the nearest double.
    assert fit.coefficients == [float(c) for c in coefficients]
    assert fit.residual_sum_of_squares == float(rss)
    assert fit.degrees_of_freedom == len(ex) - order - 1
    assert list(fit.predict(x[:3])) == [
        float(sum(c * v ** k for k, c in enumerate(coefficients))) for v in ex[:3]]


def test_weights_are_exact_one_over_sigma_squared():
    sigma = ["0.1", "0.2", "0.1", "0.3", "0.25", "0.1", "1"]
    coefficients, chi2 = exact_fit([Fraction(v) for v in X], [Fraction(v) for v in Y], 2,
                                   [1 / Fraction(s) ** 2 for s in sigma])
    for s in (sigma, np.array([float(v) for v in sigma])):
        fit = polyreg.fit(X, Y, 2, sigma=s)
        exact = [1 / Fraction(float(v)) ** 2 for v in s] if isinstance(s, np.ndarray) else None
        expected = (exact_fit([Fraction(v) for v in X], [Fraction(v) for v in Y], 2, exact)[0]
                    if exact else coefficients)
        assert fit.exact_coefficients() == expected
    assert polyreg.fit(X, Y, 2, sigma=sigma).chi_square == float(chi2)


def run_command(arguments, text):
    return subprocess.run([PROGRAM, "fit", *arguments], input=text.encode(), capture_output=True,
                          check=True).stdout.decode()


OPTIONS = [
    ({"order": 2}, ["--order", "2"]),
    ({"order": 3, "level": 0.9}, ["--order", "3", "--level", "0.9"]),
    ({"order": 2, "no_intercept": True}, ["--order", "2", "--no-intercept"]),
    ({"order": "auto"}, ["--order", "auto"]),
]


@pytest.mark.parametrize("options,arguments", OPTIONS)
def test_to_dict_is_the_commands_document(options, arguments, tmp_path):
    text = "x,y\n" + "".join(f"{a},{b}\n" for a, b in zip(X, Y))
    command = json.loads(run_command(arguments + ["--format", "json"], text))
    fit = polyreg.fit(pd.Series(X, name="x"), pd.Series(Y, name="y"), **options)
    assert fit.to_dict() == command  # standard input: "file" null as for the values
    path = tmp_path / "data.csv"
    path.write_text(text)
    from_file = polyreg.fit_file(path, **options).to_dict()
    assert from_file == {**command, "file": str(path)}


def test_weighted_intervals_and_readings_are_the_commands(tmp_path):
    sigma = ["0.1", "0.2", "0.1", "0.3", "0.25", "0.1", "1"]
    text = "".join(f"{a} {b} {s}\n" for a, b, s in zip(X, Y, sigma))
    command = json.loads(run_command(
        ["--order", "2", "--sigma", "3", "--absolute-sigma", "--predict", "1,2.5",
         "--inverse", "5", "--format", "json"], text))
    fit = polyreg.fit(X, Y, 2, sigma=sigma, absolute_sigma=True)
    assert fit.intervals(["1", "2.5"]) == command["predictions"]
    assert fit.inverse("5") == command["inverse_predictions"]
    path = tmp_path / "w.txt"
    path.write_text(text)
    assert polyreg.fit_file(path, order=2, sigma=3, absolute_sigma=True, predict=["1", "2.5"],
                            inverse=["5"]).to_dict() == {**command, "file": str(path)}
    assert fit.export("c") == run_command(["--order", "2", "--sigma", "3", "--export", "c"], text)
    # The sigma of a new observation, for the prediction intervals.
    command = json.loads(run_command(["--order", "2", "--sigma", "3", "--new-sigma", "0.4",
                                      "--predict", "3", "--format", "json"], text))
    assert polyreg.fit(X, Y, 2, sigma=sigma, new_sigma="0.4").intervals("3") == \
        command["predictions"]
    assert polyreg.moments(X, Y, 2, sigma=sigma).fit(2, new_sigma="0.4").intervals("3") == \
        command["predictions"]


def test_the_order_table_is_the_commands():
    table, chosen = polyreg.choose_order(X, Y, orders=range(0, 5), criterion="bic")
    text = "".join(f"{a},{b}\n" for a, b in zip(X, Y))
    command = json.loads(run_command(["--orders", "0-4", "--criterion", "bic", "--format", "json"],
                                     text))
    assert chosen.to_dict() == command
    assert table.equals(pd.DataFrame(command["order_selection"]["orders"]))
    with pytest.raises(ValueError, match="consecutive"):
        polyreg.choose_order(X, Y, orders=[1, 3])


def random_points(rng, count):
    x = [f"{rng.randint(-500, 500) / 10 ** rng.randint(0, 3)}" for _ in range(count)]
    y = [f"{rng.uniform(-100, 100):.{rng.randint(0, 6)}f}" for _ in range(count)]
    return x, y


def test_moments_merge_exactly_over_random_splits():
    rng = random.Random(5)
    for trial in range(12):
        x, y = random_points(rng, rng.randint(1, 60))
        floats = trial % 2 == 1
        if floats:
            x, y = np.array([float(v) for v in x]) * 1.1, np.array([float(v) for v in y]) / 3
        whole = polyreg.moments(x, y, max_order=4)
        cuts = sorted(rng.randint(0, len(x)) for _ in range(rng.randint(0, 5)))
        bounds = [0, *cuts, len(x)]
        parts = [polyreg.moments(x[a:b], y[a:b], max_order=4) for a, b in zip(bounds, bounds[1:])]
        rng.shuffle(parts)
        assert sum(parts) == whole
        assert polyreg.Moments.merge(reversed(parts)) == whole
        if len(parts) >= 3:
            a, b, c = parts[:3]
            assert (a + b) + c == a + (b + c) == (c + a) + b
        try:
            expected = polyreg.fit(x, y, 2).to_dict()
        except ValueError:  # fewer than 3 distinct x: refused alike
            with pytest.raises(ValueError, match="cannot carry the fit"):
                sum(parts).fit(2)
        else:
            assert sum(parts).fit(2).to_dict() == expected


def test_moments_pickle_and_are_the_commands_moments_file():
    x, y = random_points(random.Random(9), 40)
    m = polyreg.moments(x, y, max_order=3)
    again = pickle.loads(pickle.dumps(m))
    assert again == m and again.fit(3).to_dict() == m.fit(3).to_dict()
    text = "".join(f"{a},{b}\n" for a, b in zip(x, y))
    assert m.to_json() == run_command(["--order", "3", "--save-moments", "-"], text)
    assert polyreg.Moments.from_json(m.to_json()) == m


def test_threads_give_the_same_sums():
    rng = np.random.default_rng(3)
    x = rng.uniform(-5, 5, 300_000)
    y = 2 - x + 0.5 * x ** 2 + rng.normal(0, 1, x.size)
    one = polyreg.moments(x, y, max_order=3, threads=1)
    assert polyreg.moments(x, y, max_order=3, threads=6) == one
    assert polyreg.fit(x, y, 3, threads=6).to_dict() == one.fit(3).to_dict()


ERRORS = [
    (([1, 2, float("nan")], [1, 2, 3]), {}, ValueError, r"x\[2\] is not finite: nan"),
    ((np.array([1.0, np.inf]), np.array([1.0, 2.0])), {}, ValueError, r"x\[1\] is not finite"),
    (([1, 2, 3], ["1", "abc", "3"]), {}, ValueError, r"y\[1\] is not a number: 'abc'"),
    (([1, 2, 3], ["1", "2,5", "3"]), {}, ValueError, r"y\[1\] is not a number"),
    (([1, 2, 3], ["1", "9e999", "3"]), {}, ValueError, r"y\[1\] '9e999' is beyond the magnitudes"),
    (([1, decimal.Decimal("NaN")], [1, 2]), {}, ValueError, r"x\[1\] is not finite"),
    (([1, 2, 3], [1, 2]), {}, ValueError, "x and y differ in length: 3 and 2"),
    (([1, 1, 1], [1, 2, 3]), {"order": 1}, ValueError,
     "the points of the values given cannot carry the fit: order 1 needs at least 2 distinct x"),
    (([1, 2, 3], [1, object(), 3]), {}, TypeError, r"y\[1\]: object cannot be a number"),
    (([1, 2, 3], [1, 2, 3]), {"sigma": [1, 0, 1]}, ValueError, r"sigma\[1\] must be above 0"),
    (([1, 2, 3], [1, 2, 3]), {"level": 2}, ValueError, "level takes a probability"),
    (([1, 2, 3], [1, 2, 3]), {"absolute_sigma": True}, ValueError, "absolute_sigma needs"),
    (([1, 2, 3], [1, 2, 3]), {"new_sigma": 1}, ValueError, "a weighted fit: it needs sigma$"),
    ((5, [1]), {}, TypeError, "sequences of numbers"),
]


@pytest.mark.parametrize("arguments,options,error,message", ERRORS)
def test_bad_values_are_exceptions(arguments, options, error, message):
    with pytest.raises(error, match=message):
        polyreg.fit(*arguments, **options)


def test_what_moments_cannot_give_is_refused():
    m = polyreg.moments(["1", "2", "3"], ["1", "4", "9"], max_order=2)
    weighted = polyreg.moments(["4"], ["16"], max_order=2, sigma=["1"])
    with pytest.raises(ValueError, match="its sums are weighted, those of the files before it"):
        m + weighted
    with pytest.raises(ValueError, match="serve fits up to order 2, not 3"):
        m.fit(3)
    with pytest.raises(ValueError, match="needs the points themselves"):
        m.fit("auto")
    with pytest.raises(ValueError, match="residuals need the points themselves"):
        m.fit(2).residuals()
    with pytest.raises(ValueError, match="x_power_sums"):
        polyreg.Moments.from_json(m.to_json().replace('"x_power_sums": ["3"', '"x_power_sums": [3'))


def test_residuals_are_the_commands_table(tmp_path):
    text = "".join(f"{a},{b}\n" for a, b in zip(X, Y))
    command = pd.read_csv(io.StringIO(run_command(["--order", "1", "--residuals", "-"], text)),
                          dtype=float)
    assert polyreg.fit(X, Y, 1).residuals().equals(command)
    path = tmp_path / "data.csv"
    path.write_text(text)
    assert polyreg.fit_file(path, order=1).residuals().equals(command)
    # Doubles as their binary values, read again by the table's pass: the same
    # table as of those values as Fractions.
    xf, yf = [float(v) / 3 for v in X], [float(v) + 0.1 for v in Y]
    binary = polyreg.fit(np.array(xf), np.array(yf), 1, sigma=np.full(7, 0.3)).residuals()
    exact = polyreg.fit([Fraction(v) for v in xf], [Fraction(v) for v in yf], 1,
                        sigma=[Fraction(0.3)] * 7).residuals()
    assert binary.equals(exact) and "normalized_residual" in binary


def test_residuals_of_fractions_are_exact():
    # Thirds on a line with noise orthogonal to it: the fit is the line, the
    # residuals the noise, exactly 0 at the middle (not the 80 digits of the
    # thirds' decimals); leverages 0.6, 0.3, 0.2 and r, t, D in closed form.
    x = [Fraction(k, 3) for k in range(1, 6)]
    noise = [1, -2, 0, 2, -1]
    y = [Fraction(7, 3) * xi + Fraction(1, 7) + Fraction(n, 1000) for xi, n in zip(x, noise)]
    table = polyreg.fit(x, y, 1).residuals()
    assert table["fitted"].tolist() == [float(Fraction(7, 3) * xi + Fraction(1, 7)) for xi in x]
    assert table["residual"].tolist() == [float(Fraction(n, 1000)) for n in noise]
    assert table["leverage"].tolist() == [0.6, 0.3, 0.2, 0.3, 0.6]
    middle = table.iloc[2]
    assert (middle["residual"], middle["standardized_residual"],
            middle["studentized_residual"], middle["cooks_distance"]) == (0, 0, 0, 0)
    assert table["x"].tolist() == [float(xi) for xi in x]


def test_the_readable_forms():
    fit = polyreg.fit(X, Y, 1)
    assert repr(fit).startswith("Fit of order 1 to 7 points of the values given\n")
    assert "<table>" in fit._repr_html_()
    assert fit.polynomial().coef.tolist() == fit.coefficients
    assert polyreg.fit_file.__doc__ and "exact" in polyreg.fit.__doc__


def test_the_plot_is_the_commands(tmp_path):
    text = "".join(f"{a},{b}\n" for a, b in zip(X, Y))
    data = tmp_path / "data.csv"
    data.write_text(text)
    subprocess.run([PROGRAM, "fit", "--order", "2", "--plot", str(tmp_path / "command.svg"),
                    str(data)], check=True, capture_output=True)
    polyreg.fit_file(data, order=2).plot(tmp_path / "file.svg")
    polyreg.fit(X, Y, 2).plot(tmp_path / "values.svg")
    # cairo numbers its surfaces in a process: the second plot's is another.
    def svg(name):
        return re.sub(rb'id="surface[0-9]+"', b'id="surface"', (tmp_path / name).read_bytes())

    command = svg("command.svg")
    assert command.startswith(b"<?xml")
    assert svg("file.svg") == command
    assert svg("values.svg") == command
    with pytest.raises(ValueError, match="ending in .svg, .pdf or .png"):
        polyreg.fit(X, Y, 2).plot(tmp_path / "plot.gif")
