"""polyreg.dask on a LocalCluster of worker processes: the fit of a DataFrame
by its partitions' sums, the same whatever the partitioning and the
command's for the same CSV."""

import json
import subprocess

import pandas as pd
import pytest

import polyreg
from conftest import PROGRAM

dask = pytest.importorskip("dask")
dd = pytest.importorskip("dask.dataframe")
distributed = pytest.importorskip("distributed")


@pytest.fixture(scope="module")
def client():
    cluster = distributed.LocalCluster(n_workers=3, threads_per_worker=1, processes=True,
                                       dashboard_address=None)
    with distributed.Client(cluster) as connected:
        yield connected
    cluster.close()


def readings(count=500):
    rows = []
    for i in range(count):
        t = f"{i * 0.37:.2f}"
        rows.append((t, f"{1.5 + 0.8 * i * 0.37 - 0.003 * (i * 0.37) ** 2 + (i * 7 % 13 - 6) / 40:.4f}",
                     "0.05" if i % 3 else "0.2"))
    return rows


def test_partitions_merge_to_the_fit_of_the_whole_csv(client, tmp_path):
    rows = readings()
    path = tmp_path / "logger.csv"
    path.write_text("time,level,sd\n" + "".join(",".join(r) + "\n" for r in rows))
    frame = pd.DataFrame(rows, columns=["time", "level", "sd"])  # columns of decimal text
    for sigma, extra in ((None, []), ("sd", ["--sigma", "sd"])):
        command = json.loads(subprocess.run(
            [PROGRAM, "fit", "--x", "time", "--y", "level", "--order", "3", "--format", "json",
             *extra, str(path)], capture_output=True, check=True).stdout)
        command["file"] = None
        for partitions in (1, 4, 9):
            data = dd.from_pandas(frame, npartitions=partitions)
            fit = polyreg.dask.fit(data, x="time", y="level", order=3, sigma=sigma, max_order=5)
            assert fit.to_dict() == command, (sigma, partitions)


def test_float_columns_give_the_same_bits_whatever_the_partitioning(client):
    frame = pd.DataFrame({"x": [i / 7 for i in range(300)],
                          "y": [(i / 7) ** 2 / 3 + (i % 5) / 11 for i in range(300)]})
    once = polyreg.fit(frame["x"], frame["y"], 2).to_dict()
    for partitions in (2, 7):
        fit = polyreg.dask.fit(dd.from_pandas(frame, npartitions=partitions), "x", "y", order=2)
        assert fit.to_dict() == once
    moments = polyreg.dask.moments(dd.from_pandas(frame, npartitions=5), "x", "y", max_order=2)
    assert moments == polyreg.moments(frame["x"], frame["y"], max_order=2)
    with pytest.raises(ValueError, match="needs the points themselves"):
        polyreg.dask.fit(dd.from_pandas(frame, npartitions=2), "x", "y", order="auto")


def test_a_bad_value_is_named_by_its_row_of_the_dataframe(client):
    # The partitions begin at the labels 10, 12 and 14: "bad" is the second
    # value of the second, the row labelled 13.
    frame = pd.DataFrame({"x": ["1", "2", "3", "bad", "5", "6"], "y": ["1", "2", "3", "4", "5", "6"]},
                         index=range(10, 16))
    data = dd.from_pandas(frame, npartitions=3)
    with pytest.raises(ValueError, match=r"^x at index 13 is not a number: 'bad'$"):
        polyreg.dask.fit(data, x="x", y="y")
    frame["y"] = [1.0, 2.0, 3.0, 4.0, float("nan"), 6.0]
    frame["x"] = [str(i) for i in range(6)]
    with pytest.raises(ValueError, match=r"^y at index 14 is not finite: nan$"):
        polyreg.dask.fit(dd.from_pandas(frame, npartitions=3), x="x", y="y")
