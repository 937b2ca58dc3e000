// Points typed ahead from a file against the same lines typed: the screens, the
// transcript and the stored values are the same, and the session goes on with
// the keys of the real source.
#include "import/type_ahead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_machine.h"
#include "workflow/routines.h"

namespace polyreg {
namespace {

using testing::TestMachine;

struct Outcome {
  std::string transcript;
  std::string screen;
  WorkflowState state;
};

// Runs the workflow until the keys run out.
Outcome RunSession(TestMachine& pc) {
  Outcome outcome;
  pc.services.termination.beforeRestore.Add(
      [&outcome](const VirtualDisplay& display) { outcome.screen = DumpRows(display, 1, 25); });
  EXPECT_EQ(pc.Run([&] { RunWorkflow(pc.services, outcome.state); }), 0);
  outcome.transcript = pc.Transcript();
  return outcome;
}

void ExpectSame(const Outcome& typed, const Outcome& ahead) {
  EXPECT_EQ(ahead.transcript, typed.transcript);
  EXPECT_EQ(ahead.screen, typed.screen);
  EXPECT_EQ(ahead.state.PointCount, typed.state.PointCount);
  EXPECT_EQ(ahead.state.PointTable.x, typed.state.PointTable.x);
  EXPECT_EQ(ahead.state.PointTable.y, typed.state.PointTable.y);
  EXPECT_EQ(ahead.state.NormalMatrix, typed.state.NormalMatrix);
}

const std::vector<PointText> kPoints = {
    {"0.5", "1"}, {"2", "4e1"}, {"-3", "1.000000000000000000001"}};

// At a console Enter is CR; each line is its own burst, as typed by hand.
TEST(TypeAhead, AtTheConsoleAsTyped) {
  TestMachine typing;
  for (const char* line : {"0.5, 1\r", "2, 4e1\r", "-3, 1.000000000000000000001\r", "0,0\r"}) {
    typing.Type(line);
  }
  TestMachine ahead;
  TypeAheadPoints(ahead.machine.keyboard, kPoints);
  for (TestMachine* pc : {&typing, &ahead}) {
    pc->Type("2\r");
    pc->Type(" ");
    pc->Type("y");
    pc->Type("1.5\r");
  }
  ExpectSame(RunSession(typing), RunSession(ahead));
}

// A redirected input's first line end still counts after the typed-ahead
// lines, whether it is LF or CR LF: here an empty order line (order 0).
TEST(TypeAhead, RedirectedInputGoesOn) {
  for (const std::string rest : {"\n \ny2\ne", "\r\n \ny2\ne"}) {
    SCOPED_TRACE(rest);
    TestMachine typing({false, false}, true);
    typing.Type("0.5, 1\n2, 4e1\n-3, 1.000000000000000000001\n0,0\n" + rest);
    TestMachine ahead({false, false}, true);
    TypeAheadPoints(ahead.machine.keyboard, kPoints);
    ahead.Type(rest);
    const Outcome typed = RunSession(typing);
    ExpectSame(typed, RunSession(ahead));
    EXPECT_EQ(typed.state.FitOrder, 0);
  }
}

}  // namespace
}  // namespace polyreg
