# The types of polyreg.dask (docs/python.md).
from typing import Any, Hashable

from . import Fit, Moments, Order

def moments(dataframe: Any, x: Hashable, y: Hashable, max_order: int = ..., *,
            sigma: Hashable | None = ..., split_every: int = ...) -> Moments: ...
def fit(dataframe: Any, x: Hashable, y: Hashable, order: Order = ..., *,
        sigma: Hashable | None = ..., max_order: int | None = ..., split_every: int = ...,
        absolute_sigma: bool = ..., new_sigma: Any = ..., level: float = ...,
        no_intercept: bool = ...) -> Fit: ...
