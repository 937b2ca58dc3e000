# The package from the build (PYTHONPATH=build/python) and the program beside
# it, as tests/CMakeLists.txt runs pytest; run by hand, from the build folder
# given as POLYREG_BUILD (default: build).
import os
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ.get("POLYREG_BUILD", ROOT / "build"))
if str(BUILD / "python") not in sys.path:
    sys.path.insert(0, str(BUILD / "python"))
PROGRAM = os.environ.get("POLYREG_PROGRAM", str(BUILD / "polyreg"))
