// A virtual PC with the headless frontend and the services over it, for tests:
// the program's Session on the headless frontend (harness/headless_pc.h).
#pragma once

#include "harness/headless_pc.h"

namespace polyreg::testing {

struct TestMachine : harness::HeadlessPc<HeadlessFrontend> {
  using HeadlessPc::HeadlessPc;
};

}  // namespace polyreg::testing
