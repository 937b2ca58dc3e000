// The fitted polynomial at exact x: each value exact, rounded once to the
// nearest double. Doubles take an integer Horner scheme (x = M 2^-s), other
// values rational arithmetic.
#pragma once

#include <vector>

#include "exact/ratio.h"
#include "python/exact_columns.h"

namespace polyreg::python {

std::vector<double> ValuesAt(const std::vector<Ratio>& coefficients, const ExactColumn& x);

}  // namespace polyreg::python
