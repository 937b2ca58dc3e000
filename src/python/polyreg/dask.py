"""polyreg on Dask: a DataFrame fitted exactly by the sums of its partitions.

Each partition's exact sums are made where the partition is, the sums are
merged on the cluster (a tree of merges), and the merged sums are fitted: the
result is the one a single fit of all the rows gives, bit for bit, whatever
the partitioning, and the one ``polyreg fit`` gives for the same CSV. Columns
of strings (``dtype=str``) are read as exact decimal text, as the command
reads a file; float columns as their binary values.
"""

import re as _re

import polyreg as _polyreg

__all__ = ["fit", "moments"]

# "x[3] is not a number: ...", "y[0]: NoneType cannot be a number": a place in
# the partition, which the user does not see.
_PLACE = _re.compile(r"^(x|y|sigma)\[(\d+)\]")


def _located(message, index):
    """The message with the partition's place of the value made the row's
    label in the DataFrame's index."""
    match = _PLACE.match(message)
    if match is None:
        return message
    return f"{match.group(1)} at index {index[int(match.group(2))]!r}" + message[match.end():]


def _partition_moments(frame, x, y, sigma, max_order, columns):
    try:
        points = _polyreg._points(frame[x], frame[y], None if sigma is None else frame[sigma],
                                  max_order, threads=1, columns=columns)
    except (ValueError, TypeError) as error:
        raise type(error)(_located(str(error), frame.index)) from None
    return _polyreg.Moments(points.moments())


def _merged(parts):
    return _polyreg.Moments.merge(parts)


def moments(dataframe, x, y, max_order=10, *, sigma=None, split_every=8):
    """The exact sums of the columns x and y (and sigma) of a Dask DataFrame:
    a ``polyreg.Moments``, computed on the cluster."""
    import dask

    names = [x, y] + ([] if sigma is None else [sigma])
    labels = list(dataframe.columns)
    # The columns' places, from 1, as the command numbers those of a CSV.
    columns = {"x_column": labels.index(x) + 1, "y_column": labels.index(y) + 1}
    if sigma is not None:
        columns["sigma_column"] = labels.index(sigma) + 1
    parts = [dask.delayed(_partition_moments)(part, x, y, sigma, max_order, columns)
             for part in dataframe[names].to_delayed()]
    if not parts:
        raise ValueError("the DataFrame has no partitions")
    split_every = max(2, int(split_every))
    while len(parts) > 1:
        parts = [dask.delayed(_merged)(parts[i:i + split_every])
                 for i in range(0, len(parts), split_every)]
    return parts[0].compute()


def fit(dataframe, x, y, order=1, *, sigma=None, max_order=None, split_every=8,
        absolute_sigma=False, new_sigma=None, level=0.95, no_intercept=False):
    """The exact fit of the columns x and y (and sigma: a weighted fit) of a
    Dask DataFrame by the merged sums of its partitions: a ``polyreg.Fit``, the
    same whatever the partitioning. The sums serve the orders up to
    ``max_order`` (default: ``order``). The order cannot be chosen ("auto"):
    that needs the points themselves."""
    if order == "auto":
        raise ValueError("choosing the order needs the points themselves for its PRESS: "
                         "the partitions' sums hold none")
    total = moments(dataframe, x, y, order if max_order is None else max_order, sigma=sigma,
                    split_every=split_every)
    return total.fit(order, absolute_sigma=absolute_sigma, new_sigma=new_sigma, level=level,
                     no_intercept=no_intercept)
