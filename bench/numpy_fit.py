#!/usr/bin/python3
# The comparison for bench/fit_command.sh: the same fit with numpy, as a user
# of it would write it. Usage: numpy_fit.py FILE ORDER
import sys

import numpy

data = numpy.loadtxt(sys.argv[1], delimiter=",", skiprows=1)
coefficients = numpy.polyfit(data[:, 0], data[:, 1], int(sys.argv[2]))
print(" ".join(repr(c) for c in coefficients[::-1]))
