// Turns the virtual display into the bytes for the terminal, frame by frame,
// sending only what changed: the text screen through the diff renderer
// (AnsiWriter), the graphics screen as a picture (sixel or kitty graphics) or
// as half blocks through the same diff renderer. A pure object: no file, no
// clock; the frontend writes what it returns.
//
// A switch between the text and the graphics screen repaints in full: a
// picture is deleted (kitty) or cleared away with the screen (sixel) before
// text is drawn. Every frame is wrapped in synchronized output where the
// terminal has it, so that it never shows half drawn.
#pragma once

#include <memory>
#include <string>

#include "frontends/terminal/ansi_writer.h"
#include "frontends/terminal/pixel_presenter.h"
#include "frontends/terminal/terminal_features.h"
#include "frontends/terminal/terminal_geometry.h"

namespace polyreg {

struct PainterSettings {
  ColourDepth depth = ColourDepth::Ansi16;
  GraphicsProtocol graphics = GraphicsProtocol::Blocks;
  bool synchronizedOutput = false;
  bool softwareBlink = false;
};

class TerminalPainter {
 public:
  explicit TerminalPainter(PainterSettings settings);

  // The bytes that bring the terminal to the display; empty when nothing
  // changed. The geometry is taken within its limits (SaneGeometry).
  std::string Frame(const VirtualDisplay& display, const TerminalGeometry& geometry);
  // The notice shown instead of the display while the terminal is too small.
  std::string SizeNotice(const TerminalGeometry& geometry);
  // Forgets what the terminal shows (after a resize or a resume): the next
  // frame repaints everything.
  void Invalidate();

  // Software blink: true while the display shows cells that the program
  // blinks itself; SetBlinkOn() shows them (true) or hides them from the next
  // frame on.
  bool Blinking(const VirtualDisplay& display) const;
  bool BlinkOn() const {
    return blinkOn_;
  }
  void SetBlinkOn(bool on) {
    blinkOn_ = on;
  }

 private:
  std::string PictureFrame(const VirtualDisplay& display, const TerminalGeometry& geometry);
  std::string CellFrame(const VirtualDisplay& display, const TerminalGeometry& geometry);
  std::string Synchronized(std::string bytes) const;

  PainterSettings settings_;
  AnsiWriter writer_;
  std::unique_ptr<PixelPresenter> pictures_;  // none for half blocks
  bool pictureShown_ = false;                 // the last frame was a picture
  bool repaintPicture_ = false;
  bool blinkOn_ = true;
};

}  // namespace polyreg
