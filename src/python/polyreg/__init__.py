"""polyreg: the exact least-squares polynomial fit.

Every value is taken as the exact number it is: text (``str``), ``int`` and
``decimal.Decimal`` as the decimal they write (read as ``polyreg fit`` reads a
data file), ``float`` and numpy's float64 as their binary values, and
``fractions.Fraction`` as itself. The sums of the points are kept as exact
integers, the fit is solved in rational arithmetic, and every number of the
result is the exact value rounded once. The results are those of the command
``polyreg fit`` for a file holding the same text: the same code makes them and
writes them (``Fit.to_dict()`` is the document of ``--format json``).

    >>> import polyreg
    >>> fit = polyreg.fit(["1", "2", "3", "4"], ["2", "4.5", "5.9", "8.2"], 1)
    >>> fit.coefficients
    [0.15, 1.99]

The sums merge exactly: ``polyreg.moments`` of separate parts of the points,
added with ``+`` or ``sum``, are the sums of them all, and fit as they do
(``polyreg.dask.fit`` fits a Dask DataFrame by its partitions' sums).
"""

import copy as _copy
import fractions as _fractions
import json as _json
import numbers as _numbers
import os as _os

from . import _polyreg

__version__ = _polyreg.__version__
MOMENTS_VERSION = _polyreg.MOMENTS_VERSION

__all__ = ["Fit", "Moments", "choose_order", "dask", "fit", "fit_file", "moments", "__version__"]


def _pandas():
    try:
        import pandas
    except ImportError:
        return None
    return pandas


def _column(values):
    """The values as the compiled module takes them, and their name (a pandas
    Series' name) or None."""
    name = None
    pandas = _pandas()
    if pandas is not None and isinstance(values, pandas.Series):
        name = values.name if isinstance(values.name, str) else None
        values = values.to_numpy()
    try:
        import numpy
    except ImportError:
        numpy = None
    if numpy is not None and isinstance(values, numpy.ndarray):
        if values.dtype.kind == "f" and values.dtype != numpy.float64:
            if values.dtype.itemsize > 8:
                # A long double is wider than a double: its values as Fractions.
                values = [_fractions.Fraction(*v.as_integer_ratio()) for v in values]
            else:
                values = values.astype(numpy.float64)  # exact: a double holds them
        elif values.dtype.kind in "iub" or values.dtype == object:
            values = values.tolist()
    elif isinstance(values, (str, bytes)) or not hasattr(values, "__len__"):
        if isinstance(values, (str, bytes)) or not hasattr(values, "__iter__"):
            raise TypeError("x, y and sigma are sequences of numbers, not "
                            + type(values).__name__)
        values = list(values)
    return values, name


def _options(order, absolute_sigma=False, new_sigma=None, level=0.95,
             no_intercept=False, **more):
    """The command's arguments of the fit's options."""
    arguments = ["--order", str(order)]
    if level != 0.95:
        arguments += ["--level", repr(float(level))]
    if absolute_sigma:
        arguments.append("--absolute-sigma")
    if new_sigma is not None:
        arguments += ["--new-sigma", str(new_sigma)]
    if no_intercept:
        arguments.append("--no-intercept")
    for key, value in more.items():
        arguments += _argument(key, value)
    return arguments


def _argument(key, value):
    """One keyword as the command's option: True a flag, None or False none."""
    flag = "--" + key.replace("_", "-")
    if value is None or value is False:
        return []
    if value is True:
        return [flag]
    return [flag, str(value)]


def _points(x, y, sigma, max_order, threads=None, columns=None):
    x, x_name = _column(x)
    y, y_name = _column(y)
    sigma_name = None
    if sigma is not None:
        sigma, sigma_name = _column(sigma)
    numbers = dict(x_column=1, y_column=2, sigma_column=3)
    if columns:
        numbers.update(columns)
    return _polyreg.Points(x, y, sigma, max_order, threads,
                           x_name=x_name or "", y_name=y_name or "",
                           sigma_name=sigma_name or "", **numbers)


def _highest_order(order):
    if order == "auto":
        return 10
    if isinstance(order, bool) or not isinstance(order, _numbers.Integral):
        raise TypeError("order is a whole number or 'auto', not " + repr(order))
    return max(0, min(int(order), _polyreg.MOST_ORDER))


def _sequence(values):
    """A number or a sequence of them as a list, and whether it was one number."""
    if isinstance(values, (str, bytes)) or not hasattr(values, "__iter__"):
        return [values], True
    return list(values), False


class Fit:
    """The exact least-squares fit: its attributes are the keys of the JSON
    document ``polyreg fit --format json`` writes (``coefficients``,
    ``standard_errors``, ``covariance``, ``residual_sum_of_squares``,
    ``residual_standard_deviation``, ``r_squared``, ``adjusted_r_squared``,
    ``degrees_of_freedom``, ``t_values``, ``p_values``, ...), each number the
    exact value rounded once, ``None`` where it does not exist."""

    def __init__(self, native, refit):
        self._native = native
        self._refit = refit  # (predict, inverse, options) -> the native fit
        self._document = _json.loads(native.json())

    def __getattr__(self, name):
        document = self.__dict__.get("_document", {})
        if name in document:
            return _copy.deepcopy(document[name])
        raise AttributeError(f"'Fit' object has no attribute {name!r}")

    def __dir__(self):
        return sorted(set(super().__dir__()) | set(self._document))

    def to_dict(self):
        """The document ``polyreg fit --format json`` writes for the same
        points ("file" null: the points come from no file)."""
        return _copy.deepcopy(self._document)

    def exact_coefficients(self):
        """The coefficients of x^0 .. x^order as exact ``Fraction`` values."""
        return [_fractions.Fraction(int(n), int(d))
                for n, d in self._native.exact_coefficients()]

    def predict(self, x):
        """The fitted value at x (a float), or at each x of a sequence or array
        (a numpy array): the exact value of the exact polynomial, rounded once."""
        values, one = _sequence(x)
        fitted = self._native.predict(_column(values)[0])
        return float(fitted[0]) if one else fitted

    def intervals(self, x, level=None):
        """The value at each x with its standard error, confidence and
        prediction intervals: a list of dicts as the JSON's ``predictions``."""
        values, _ = _sequence(x)
        options = {} if level is None else {"level": level}
        return _json.loads(self._refit(values, None, options).json()).get("predictions", [])

    def inverse(self, y, level=None):
        """Every x in the data's range where the fit equals each y, with its
        inverse-prediction interval: the JSON's ``inverse_predictions``."""
        values, _ = _sequence(y)
        options = {} if level is None else {"level": level}
        document = _json.loads(self._refit(None, values, options).json())
        return document.get("inverse_predictions", {"x_range": None, "readings": []})

    def residuals(self):
        """The table ``polyreg fit --residuals`` writes, a row per point in
        order: x, y, fitted, residual, leverage, standardized_residual,
        studentized_residual, cooks_distance (and sigma, normalized_residual
        of a weighted fit), each from the exact fit, rounded once; NaN where a
        value does not exist. A pandas DataFrame when pandas is importable,
        else a dict of numpy arrays. Fits of moments have no points."""
        text = self._native.residuals()
        pandas = _pandas()
        if pandas is not None:
            import io
            return pandas.read_csv(io.StringIO(text), dtype=float)
        import numpy
        lines = text.splitlines()
        names = lines[0].split(",")
        rows = [[float(cell) if cell else numpy.nan for cell in line.split(",")]
                for line in lines[1:]]
        columns = numpy.array(rows, dtype=float).reshape(len(rows), len(names))
        return {name: columns[:, k].copy() for k, name in enumerate(names)}

    def export(self, language):
        """The polynomial as code, as ``polyreg fit --export LANGUAGE`` prints
        it: c, python, js, spreadsheet, latex or json."""
        return self._native.export(language)

    def plot(self, path, *, xlabel=None, ylabel=None, title=None, bands=True):
        """The plot ``polyreg fit --plot`` draws, into ``path`` (.svg, .pdf or
        .png): the points, the curve, the residuals and, with ``bands``, the
        confidence and prediction bands; through the program's plot module
        (cairo) where it is installed. Fits of moments have no points."""
        self._native.plot(_os.fspath(path), xlabel, ylabel, title, bands)

    def polynomial(self):
        """The coefficients as a ``numpy.polynomial.Polynomial``."""
        import numpy.polynomial
        return numpy.polynomial.Polynomial(self._document["coefficients"])

    def __repr__(self):
        return self._native.text()

    def _repr_html_(self):
        from html import escape
        rows = []
        columns = [("coefficient", "coefficients"), ("standard error", "standard_errors"),
                   ("t value", "t_values"), ("p-value", "p_values")]
        columns = [(title, key) for title, key in columns if key in self._document]
        for k in range(len(self._document["coefficients"])):
            cells = "".join(
                f"<td>{escape(_number(self._document[key][k]))}</td>" for _, key in columns)
            rows.append(f"<tr><td>{k}</td>{cells}</tr>")
        head = "".join(f"<th>{escape(title)}</th>" for title, _ in columns)
        summary = []
        for title, key in [("R²", "r_squared"), ("residual SD", "residual_standard_deviation"),
                           ("points", "point_count"), ("degrees of freedom", "degrees_of_freedom")]:
            if key in self._document:
                summary.append(f"{escape(title)} {escape(_number(self._document[key]))}")
        return (f"<table><caption>Fit of order {self._document['order']}</caption>"
                f"<tr><th>power</th>{head}</tr>{''.join(rows)}</table>"
                f"<p>{'; '.join(summary)}</p>")


def _number(value):
    return "none" if value is None else repr(value) if isinstance(value, float) else str(value)


class Moments:
    """The exact sums of a set of points (``polyreg.moments``): ``a + b`` and
    ``sum(...)`` merge them exactly, in any order and grouping; they pickle;
    ``fit`` gives the fit of all their points."""

    def __init__(self, native):
        self._native = native

    @property
    def point_count(self):
        """The points summed."""
        return self._native.point_count

    @property
    def max_order(self):
        """The highest order of the fits the sums serve."""
        return self._native.max_order

    @property
    def weighted(self):
        """Whether the sums are weighted by 1/sigma²."""
        return self._native.weighted

    def __add__(self, other):
        if isinstance(other, Moments):
            return Moments(_polyreg.Moments.merged([self._native, other._native]))
        return NotImplemented

    def __radd__(self, other):
        if isinstance(other, int) and other == 0:  # sum()'s start
            return self
        return self.__add__(other)

    def __eq__(self, other):
        return isinstance(other, Moments) and self._native.same(other._native)

    def __hash__(self):
        return hash(self.to_json())

    @staticmethod
    def merge(parts):
        """The exact merge of any number of Moments at once."""
        parts = list(parts)
        return Moments(_polyreg.Moments.merged([p._native for p in parts]))

    def fit(self, order=1, *, absolute_sigma=False, new_sigma=None, level=0.95,
            no_intercept=False):
        """The fit of all the points summed: the same as fitting them at once.
        The order is at most ``max_order``; choosing the order needs the points."""
        options = dict(absolute_sigma=absolute_sigma, new_sigma=new_sigma, level=level,
                       no_intercept=no_intercept)
        native = self._native

        def refit(predict, inverse, more):
            return native.fit(_options(order, **{**options, **more}), predict, inverse)

        return Fit(refit(None, None, {}), refit)

    def to_json(self):
        """The moments document: the moments file ``polyreg fit --save-moments``
        writes, which ``polyreg fit --merge`` merges."""
        return self._native.to_json()

    @classmethod
    def from_json(cls, text):
        """The sums of a moments document (a moments file's text)."""
        return cls(_polyreg.Moments.from_json(text))

    def __getstate__(self):
        return {"moments": self.to_json()}

    def __setstate__(self, state):
        self._native = _polyreg.Moments.from_json(state["moments"])

    def __repr__(self):
        return (f"<polyreg.Moments of {self.point_count} points, up to order "
                f"{self.max_order}{', weighted' if self.weighted else ''}>")


def moments(x, y, max_order=10, sigma=None, *, threads=None):
    """The exact sums of the points (x, y), weighted by 1/sigma² with
    ``sigma``, serving the fits up to ``max_order``: a ``Moments``."""
    return Moments(_points(x, y, sigma, max_order, threads).moments())


def _fit_points(points, order, options):
    def refit(predict, inverse, more):
        return points.fit(_options(order, **{**options, **more}), predict, inverse)

    return Fit(refit(None, None, {}), refit)


def fit(x, y, order=1, *, sigma=None, absolute_sigma=False, new_sigma=None, level=0.95,
        no_intercept=False, threads=None):
    """The exact least-squares polynomial of ``order`` through the points
    (x, y): a ``Fit``.

    x, y and sigma are sequences (lists, tuples, numpy arrays, pandas Series)
    of str (decimal text, exact as written), int, decimal.Decimal,
    fractions.Fraction and float (the binary value, exactly), mixed as you
    like. ``sigma``: each y's standard uncertainty, a fit weighted by 1/sigma²
    (errors scaled by the reduced chi², or not with ``absolute_sigma``).
    ``level``: of the intervals. ``no_intercept``: through the origin.
    Large arrays are summed on ``threads`` threads (default: every core the
    process may run on), the GIL released.

    ValueError for a value that is not finite, text that is not a number,
    lengths that differ, an order the points cannot carry; TypeError for what
    cannot be a number."""
    points = _points(x, y, sigma, _highest_order(order), threads)
    options = dict(absolute_sigma=absolute_sigma, new_sigma=new_sigma, level=level,
                   no_intercept=no_intercept)
    return _fit_points(points, order, options)


def choose_order(x, y, orders=range(0, 11), criterion="aicc", *, sigma=None, threads=None,
                 **options):
    """Every order of ``orders`` (a range of consecutive orders) fitted and
    judged, as ``polyreg fit --orders A-B --criterion C``: the order table (a
    pandas DataFrame when pandas is importable, else a list of dicts) and the
    chosen order's ``Fit``."""
    orders = list(orders)
    if not orders or orders != list(range(orders[0], orders[0] + len(orders))):
        raise ValueError("orders is a range of consecutive orders, not " + repr(orders))
    points = _points(x, y, sigma, max(orders), threads)
    arguments = ["--orders", f"{orders[0]}-{orders[-1]}", "--criterion", str(criterion)]
    more = dict(options)

    def refit(predict, inverse, extra):
        all_options = {**more, **extra}
        level = all_options.pop("level", 0.95)
        return points.fit(_options("auto", level=level, **all_options)[2:] + arguments,
                          predict, inverse)

    chosen = Fit(refit(None, None, {}), refit)
    table = chosen.to_dict()["order_selection"]["orders"]
    pandas = _pandas()
    return (pandas.DataFrame(table) if pandas is not None else table), chosen


def fit_file(path, **options):
    """The points of a data file read and fitted as ``polyreg fit`` reads and
    fits them: the keywords are its options (``order=3``, ``x="time"``,
    ``y=2``, ``delimiter=";"``, ``decimal_comma=True``, ``sigma="sd"``,
    ``level=0.9``, ...; a flag is True), and the results are its results
    (``to_dict()`` is its JSON document, "file" included)."""
    path = _os.fspath(path)
    if path != "-":
        with open(path, "rb"):
            pass  # FileNotFoundError, PermissionError, IsADirectoryError as Python has them
    predict = options.pop("predict", None)
    inverse = options.pop("inverse", None)

    def refit(more_predict, more_inverse, extra):
        arguments = []
        for key, value in {**options, **extra}.items():
            arguments += _argument(key, value)
        return _polyreg.fit_file(arguments + ["--", path],
                                 predict if more_predict is None else more_predict,
                                 inverse if more_inverse is None else more_inverse)

    return Fit(refit(None, None, {}), refit)


# polyreg.dask imports Dask only when it is called.
from . import dask  # noqa: E402
