#include "console/termination.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "console/arithmetic.h"
#include "console/print.h"
#include "console/text_screen.h"
#include "services/screen.h"
#include "support/test_machine.h"

namespace polyreg {
namespace {

using enum PrintSeparator;
using testing::TestMachine;

// The location prints as two four-digit hexadecimal numbers in capitals: {0x0105, 0x0042} is step
// 4.2 of FitPolynomial, as 4 x 16 + 2 is 0x42. Numbers without a message of their own, here 7 and
// -1, fall back to "Unprintable error".
TEST(ErrorReport, LineForEveryMessage) {
  struct Case {
    std::int16_t number;
    const char* line;
  };
  const Case cases[] = {
      {5, "Illegal function call in module KESTORAN at address 0105:0042"},
      {6, "Overflow in module KESTORAN at address 0105:0042"},
      {11, "Division by zero in module KESTORAN at address 0105:0042"},
      {13, "Type mismatch in module KESTORAN at address 0105:0042"},
      {62, "Input past end of file in module KESTORAN at address 0105:0042"},
      {7, "Unprintable error in module KESTORAN at address 0105:0042"},
      {-1, "Unprintable error in module KESTORAN at address 0105:0042"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorReportLine(c.number, {0x0105, 0x0042}), c.line);
  }
  EXPECT_EQ(ErrorReportLine(6, {0xABCD, 0x00EF}),
            "Overflow in module KESTORAN at address ABCD:00EF");
}

// On the console: the report, an empty line, "Hit any key ...", a key wait; the
// keys typed before the wait do not count.
TEST(ErrorReport, OnTheConsoleWaitsForAKey) {
  TestMachine tm;
  Services& sv = tm.services;
  SetTextColor(sv, 15, 1);
  ClearScreen(sv);
  PrintItem(sv, "before", LineEnd);
  tm.machine.keyboard.buffer.push_back(CharacterKey('a'));  // typed ahead: discarded
  tm.frontend.Type("k");
  sv.termination.location = {0x0105, 0x0042};
  EXPECT_EQ(tm.Run([&] { ReportRuntimeError(sv, kOverflow); }), 0);
  // Row 2 is empty because the report begins with a line break even though the cursor already
  // stands in column 1.
  EXPECT_EQ(tm.Rows(1, 5),
            "01|before\n  |1F*80\n"
            "02|\n  |1F*80\n"
            "03|Overflow in module KESTORAN at address 0105:0042\n  |1F*80\n"
            "04|\n  |1F*80\n"
            "05|Hit any key to return to system\n  |1F*80\n");
  // A burst stays pending until a key is awaited, so 0 shows that the wait took "k" and was not
  // satisfied by the "a" in the buffer.
  EXPECT_EQ(tm.frontend.PendingBursts(), 0u);
  EXPECT_EQ(sv.termination.pendingError, kOverflow);
  // Text mode as at the start: the display keeps its contents, the cursor shows.
  EXPECT_EQ(tm.Cursor(), "cursor 6,1 visible underline\n");
}

TEST(ErrorReport, RedirectedOutputGetsTheLineAndNoWait) {
  // Either flag being off is enough to drop the prompt and the wait.
  for (const ConsoleFlags flags : {ConsoleFlags{true, false}, ConsoleFlags{false, true}}) {
    TestMachine tm(flags);
    tm.frontend.Type("k");
    PrintItem(tm.services, "x", Semicolon);
    EXPECT_EQ(tm.Run([&] { ReportRuntimeError(tm.services, kDivisionByZero); }), 0);
    // No step was marked, so the location is still zero.
    EXPECT_EQ(tm.Transcript(), "x\nDivision by zero in module KESTORAN at address 0000:0000\n");
    EXPECT_EQ(tm.frontend.PendingBursts(), 1u) << "no key may be awaited";
  }
}

TEST(ErrorReport, ReportOnTheGraphicsScreenRestoresTheStartupMode) {
  TestMachine tm;
  Services& sv = tm.services;
  SetScreenMode(sv, 1);
  SetTextViewport(sv, 20, 23);
  tm.frontend.Type(" ");
  // Unlike a report in text mode, this one leaves an empty screen: going back from graphics clears
  // the display and drops the viewport 20 to 23.
  EXPECT_EQ(tm.Run([&] { ReportRuntimeError(sv, kIllegalFunctionCall); }), 0);
  const VirtualDisplay& display = tm.machine.display;
  EXPECT_EQ(display.mode, DisplayMode::Text);
  EXPECT_EQ(display.columns, 80);
  EXPECT_EQ(tm.Rows(1, 1), "01|\n  |07*80\n");
  EXPECT_EQ(tm.Cursor(), "cursor 1,1 visible underline\n");
}

TEST(Break, PrintsBreakBehindTheTextAndDiscardsTypeAhead) {
  TestMachine tm;
  Services& sv = tm.services;
  // The semicolon keeps the cursor behind the text, and a break, unlike an error report, starts no
  // new line.
  PrintItem(sv, "? 12", Semicolon);
  tm.machine.keyboard.buffer.push_back(CharacterKey('9'));
  tm.frontend.Type("k");
  EXPECT_EQ(tm.Run([&] { ReportBreak(sv); }), 0);
  EXPECT_EQ(tm.Rows(1, 3),
            "01|? 12*Break*\n  |07*80\n"
            "02|Hit any key to return to system\n  |07*80\n"
            "03|\n  |07*80\n");
  // A break sets an error number too; the test only requires that it is not zero and has no
  // message of its own.
  EXPECT_NE(sv.termination.pendingError, 0);
  EXPECT_EQ(ErrorMessage(sv.termination.pendingError), "Unprintable error");
}

TEST(EndProgram, NoTextNoWaitAndTheStartupModeBack) {
  TestMachine tm;
  Services& sv = tm.services;
  SetScreenMode(sv, 1);
  PrintItem(sv, "graph", LineEnd);
  tm.frontend.Type("k");
  std::string screenAtExit;
  // The listener runs while the graphics screen is still up; after the restore the printed row
  // would be gone.
  sv.termination.beforeRestore.Add(
      [&](const VirtualDisplay& display) { screenAtExit = DumpRows(display, 1, 1); });
  EXPECT_EQ(tm.Run([&] { EndProgram(sv); }), 0);
  EXPECT_EQ(tm.Transcript(), "graph\n");
  EXPECT_EQ(tm.frontend.PendingBursts(), 1u);
  // Five cells in attribute 3 and 35 blank ones in 0 make up the 40 columns of mode 1.
  EXPECT_EQ(screenAtExit, "01|graph\n  |03*5 00*35\n");
  EXPECT_EQ(tm.machine.display.mode, DisplayMode::Text);
  EXPECT_EQ(tm.Cursor(), "cursor 1,1 visible underline\n");
  EXPECT_TRUE(tm.frontend.ended());
}

TEST(Arithmetic, StoresAndQuotients) {
  struct Case {
    const char* name;
    void (*call)(Services&);
    const char* message;  // nullptr: no error
  };
  const Case cases[] = {
      // From doubles, not long double literals: 1.8e308L overflows where
      // long double is a double-double (ppc64el), and Extended is the x87
      // format everywhere.
      {"double max", [](Services& sv) { StoreDouble(sv, Extended(DBL_MAX)); }, nullptr},
      {"double overflow",
       [](Services& sv) { StoreDouble(sv, Extended(DBL_MAX) * Extended(1.0013)); }, "Overflow"},
      {"single overflow", [](Services& sv) { StoreSingle(sv, 3.5e38L); }, "Overflow"},
      {"single underflow", [](Services& sv) { StoreSingle(sv, 1e-50L); }, nullptr},
      {"0/0", [](Services& sv) { Quotient(sv, 0, 0); }, "Overflow"},
      {"1/0", [](Services& sv) { Quotient(sv, 1, 0); }, "Division by zero"},
      {"-1/-0", [](Services& sv) { Quotient(sv, -1, -0.0L); }, "Division by zero"},
  };
  for (const Case& c : cases) {
    TestMachine tm({false, false});
    const auto status = tm.Run([&] { c.call(tm.services); });
    if (c.message == nullptr) {
      EXPECT_FALSE(status.has_value()) << c.name;
    } else {
      EXPECT_EQ(tm.Transcript(),
                std::string("\n") + c.message + " in module KESTORAN at address 0000:0000\n")
          << c.name;
    }
  }
}

// Rounding happens once, from the extended intermediate: 1 + 2^-60 is 1 in
// double, but (1 + 2^-60) - 1 kept in extended is 2^-60.
TEST(Arithmetic, ExtendedIntermediates) {
  TestMachine tm;
  const Extended tiny = 0x1p-60L;
  const Extended sum = Extended{1} + tiny;
  EXPECT_EQ(StoreDouble(tm.services, sum - 1), 0x1p-60);
  // Doubles just above 1 are 2^-52 apart, so 2^-60 is far below half a step and is lost.
  EXPECT_EQ(StoreDouble(tm.services, sum), 1.0);
  // This is 1 + 2^-24, halfway between 1 and the next single, 1 + 2^-23.
  EXPECT_EQ(StoreSingle(tm.services, 0x1.000001p0L), 1.0f);  // ties to even
}

}  // namespace
}  // namespace polyreg
