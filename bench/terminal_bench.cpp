// The terminal frontend's costs: the bytes it writes for the title screen and
// for one typed character, for the whole graph screen and for a Y dialogue
// under it in each of the graph's forms (kitty graphics, sixel, half blocks),
// the time to build a frame, and the processor time the program uses while it
// waits for a key.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "console/text_screen.h"
#include "frontends/terminal/ansi_writer.h"
#include "frontends/terminal/terminal_painter.h"
#include "harness/headless_pc.h"
#include "harness/pty_session.h"
#include "support/process_cpu.h"
#include "workflow/routines.h"
#include "workflow/workflow_state.h"

namespace polyreg {
namespace {

using namespace std::chrono_literals;

ColourDepth DepthOf(const benchmark::State& state) {
  return state.range(0) == 24 ? ColourDepth::TrueColour : ColourDepth::Ansi16;
}

// A full frame of the title screen (after a clear), built from scratch.
void BM_TitleFrame(benchmark::State& state) {
  harness::HeadlessPc<HeadlessFrontend> pc;
  WorkflowState workflow;
  ShowTitle(pc.services, workflow);
  AnsiWriter writer(DepthOf(state));
  std::size_t bytes = 0;
  for (auto _ : state) {
    writer.Invalidate();
    bytes = writer.Frame(pc.machine.display).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TitleFrame)->Arg(4)->Arg(24);

// The frame for one character echoed at the cursor, the cursor moving on.
void BM_TypedCharacterFrame(benchmark::State& state) {
  harness::HeadlessPc<HeadlessFrontend> pc;
  WorkflowState workflow;
  ShowTitle(pc.services, workflow);
  VirtualDisplay& display = pc.machine.display;
  AnsiWriter writer(DepthOf(state));
  display.cursor = {11, 32, true, CursorShape::Underline};
  writer.Frame(display);
  std::size_t bytes = 0;
  std::uint8_t code = '0';
  for (auto _ : state) {
    code = code == '9' ? '0' : static_cast<std::uint8_t>(code + 1);
    WriteCell(display, 11, 32, code, 0x1F);
    display.cursor.column = 33;
    bytes = writer.Frame(display).size();
    display.cursor.column = 32;
    writer.Frame(display);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TypedCharacterFrame)->Arg(4)->Arg(24);

// The graph's forms, with the cells of the terminals measured: kitty 9x20,
// xterm 9x19, and half blocks on 80x25 cells.
struct GraphForm {
  GraphicsProtocol graphics;
  TerminalGeometry geometry;
};

GraphForm FormOf(const benchmark::State& state) {
  switch (state.range(0)) {
    case 0:
      return {GraphicsProtocol::Kitty, {80, 25, {9, 20}}};
    case 1:
      return {GraphicsProtocol::Sixel, {80, 25, {9, 19}}};
    default:
      return {GraphicsProtocol::Blocks, {80, 25, {}}};
  }
}

const harness::GraphFrames& Frames() {
  static const harness::GraphFrames frames = harness::RecordGraphFrames();
  return frames;
}

// The whole graph screen (with the command prompt), after the text screen.
void BM_GraphScreen(benchmark::State& state) {
  const GraphForm form = FormOf(state);
  std::size_t bytes = 0;
  for (auto _ : state) {
    TerminalPainter painter({ColourDepth::TrueColour, form.graphics, false, false});
    bytes = painter.Frame(Frames().graph, form.geometry).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GraphScreen)->ArgName("kitty0_sixel1_blocks2")->DenseRange(0, 2);

// One Y dialogue under the graph: the X prompt, a typed character, the value
// and the prompt again. The plot is never sent again.
void BM_GraphDialogue(benchmark::State& state) {
  const GraphForm form = FormOf(state);
  std::size_t bytes = 0;
  std::size_t typed = 0;
  for (auto _ : state) {
    TerminalPainter painter({ColourDepth::TrueColour, form.graphics, false, false});
    painter.Frame(Frames().graph, form.geometry);
    bytes = painter.Frame(Frames().askX, form.geometry).size();
    typed = painter.Frame(Frames().typed, form.geometry).size();
    bytes += typed + painter.Frame(Frames().answered, form.geometry).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["dialogue_bytes"] = static_cast<double>(bytes);
  state.counters["typed_char_bytes"] = static_cast<double>(typed);
}
BENCHMARK(BM_GraphDialogue)->ArgName("kitty0_sixel1_blocks2")->DenseRange(0, 2);

// Comparing an unchanged screen: what every Present costs when nothing moved.
void BM_UnchangedFrame(benchmark::State& state) {
  harness::HeadlessPc<HeadlessFrontend> pc;
  WorkflowState workflow;
  ShowTitle(pc.services, workflow);
  AnsiWriter writer(ColourDepth::TrueColour);
  writer.Frame(pc.machine.display);
  for (auto _ : state) {
    benchmark::DoNotOptimize(writer.Frame(pc.machine.display));
  }
}
BENCHMARK(BM_UnchangedFrame);

// The program itself on a pseudo-terminal: everything it writes up to the
// first prompt (setup and title), the bytes for one typed character, and the
// processor time it uses while it waits 3 s for the next key.
void BM_ProgramOnTerminal(benchmark::State& state) {
  for (auto _ : state) {
    harness::PtySession session(POLYREG_PROGRAM, {"TERM=xterm-256color", "COLORTERM=truecolor"});
    if (!session.ReadUntilShown("Data Point", 5s)) {
      state.SkipWithError("the program showed no prompt");
      return;
    }
    session.ReadFor(200ms);
    const std::size_t titleBytes = session.output().size();
    session.Send("7");
    session.ReadFor(200ms);
    const std::size_t typedBytes = session.output().size() - titleBytes;
    const double before = 1000.0 * bench::ProcessCpuSeconds(session.pid());
    session.ReadFor(3s);
    const double idle = 1000.0 * bench::ProcessCpuSeconds(session.pid()) - before;
    state.counters["title_bytes"] = static_cast<double>(titleBytes);
    state.counters["typed_char_bytes"] = static_cast<double>(typedBytes);
    state.counters["idle_3s_cpu_ms"] = idle;
  }
}
BENCHMARK(BM_ProgramOnTerminal)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace polyreg

BENCHMARK_MAIN();
