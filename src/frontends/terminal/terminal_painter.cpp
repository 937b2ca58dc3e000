/*
 * Chooses for each frame between a picture and a grid of cells, and keeps track of which of the
 * two is on the screen. pictureShown_ holds that state: when it changes, the side that takes over
 * forgets what it drew before, because the other has overwritten it. Frame and SizeNotice limit
 * the geometry first and wrap their bytes last.
 */
#include "frontends/terminal/terminal_painter.h"

#include "frontends/terminal/block_grid.h"
#include "frontends/terminal/kitty_presenter.h"
#include "frontends/terminal/shown_rows.h"
#include "frontends/terminal/sixel_presenter.h"
#include "frontends/terminal/size_notice.h"

namespace polyreg {
namespace {

std::unique_ptr<PixelPresenter> MakePixelPresenter(const PainterSettings& settings) {
  switch (settings.graphics) {
    case GraphicsProtocol::Kitty:
      return std::make_unique<KittyPresenter>();
    case GraphicsProtocol::Sixel:
      return std::make_unique<SixelPresenter>(settings.depth);
    case GraphicsProtocol::Blocks:
      break;
  }
  return nullptr;
}

}  // namespace

TerminalPainter::TerminalPainter(PainterSettings settings)
    : settings_(settings), writer_(settings.depth), pictures_(MakePixelPresenter(settings)) {}

std::string TerminalPainter::Frame(const VirtualDisplay& display, const TerminalGeometry& told) {
  const TerminalGeometry geometry = SaneGeometry(told);
  if (display.mode == DisplayMode::Graphics && pictures_) {
    return Synchronized(PictureFrame(display, geometry));
  }
  return Synchronized(CellFrame(display, geometry));
}

std::string TerminalPainter::PictureFrame(const VirtualDisplay& display,
                                          const TerminalGeometry& geometry) {
  std::string out;
  if (!pictureShown_ || repaintPicture_) {
    // Text (and an old picture) cleared away; the cursor belongs to the
    // picture now.
    out = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
    // The clear above wiped whatever both of them believe is on the screen, so neither may send
    // just a difference.
    writer_.Invalidate();
    pictures_->Invalidate();
    pictureShown_ = true;
    repaintPicture_ = false;
  }
  return out + pictures_->Frame({RenderPixels(display), display.palette}, geometry);
}

std::string TerminalPainter::CellFrame(const VirtualDisplay& display,
                                       const TerminalGeometry& geometry) {
  std::string out;
  if (pictureShown_) {
    out = pictures_->Leave();
    pictureShown_ = false;
    writer_.Invalidate();
  }
  if (display.mode == DisplayMode::Graphics) {
    return out + writer_.Frame(HalfBlockGrid(display, geometry.columns, geometry.rows));
  }
  const CellGrid grid = DisplayGrid(display, {settings_.softwareBlink, blinkOn_});
  // With 25 rows or more the whole grid is sent; with 24, GridRows cuts out 24 rows beginning at
  // FirstShownRow.
  if (geometry.rows >= kTextRows || geometry.rows < 1) {
    return out + writer_.Frame(grid);
  }
  return out + writer_.Frame(GridRows(grid, FirstShownRow(display, geometry.rows), geometry.rows));
}

std::string TerminalPainter::SizeNotice(const TerminalGeometry& told) {
  const TerminalGeometry geometry = SaneGeometry(told);
  std::string out;
  if (pictureShown_) {
    out = pictures_->Leave();
    pictureShown_ = false;
  }
  // The notice overwrites the text, so the first text frame after it must be drawn in full.
  writer_.InvalidateCursorHidden();
  return Synchronized(out + SizeNoticeScreen(geometry.columns, geometry.rows));
}

void TerminalPainter::Invalidate() {
  writer_.Invalidate();
  // A picture that is not on the screen needs no mark: PictureFrame clears and repaints anyway
  // when one comes up.
  repaintPicture_ = pictureShown_;
}

bool TerminalPainter::Blinking(const VirtualDisplay& display) const {
  if (!settings_.softwareBlink || display.mode != DisplayMode::Text) {
    return false;
  }
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < display.columns; ++column) {
      // Bit 7 of the attribute is blink: 0x87 counts, 0x07 does not.
      if ((CellAt(display, row, column).attribute & 0x80) != 0) {
        return true;
      }
    }
  }
  return false;
}

std::string TerminalPainter::Synchronized(std::string bytes) const {
  // Nothing stays nothing: the bare wrapper codes would make PresentNow write, and count, a frame
  // for an unchanged display.
  if (!settings_.synchronizedOutput || bytes.empty()) {
    return bytes;
  }
  return "\x1b[?2026h" + bytes + "\x1b[?2026l";
}

}  // namespace polyreg
