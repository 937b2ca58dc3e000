/*
 * Scales the picture through two lookup tables and encodes it as sixel text. The tables map each
 * output column and row to its source, so encoding needs no further arithmetic on positions. An
 * image defines its four colour registers first, then goes band by band: the bits of each
 * attribute are gathered and counted, and the counts decide which colour is laid down as the base
 * and which are skipped. Strips use the same path with a narrower row range, which must be
 * non-empty and inside the scaled height.
 */
#include "frontends/terminal/sixel_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>

namespace polyreg {
namespace {

constexpr int kBandHeight = 6;
constexpr char kSixelBase = '?';  // the sixel with no pixel set

std::vector<std::uint16_t> NearestTable(int outputSize, int sourceSize) {
  assert(outputSize > 0);
  std::vector<std::uint16_t> table(outputSize);
  for (int i = 0; i < outputSize; ++i) {
    // The centre (i + 0.5) * source / output, doubled to stay in integers. From 320 to 640,
    // outputs 0 and 1 give source 0 (320/1280, 960/1280) and output 2 gives 1 (1600/1280).
    table[i] = static_cast<std::uint16_t>((2 * i + 1) * sourceSize / (2 * outputSize));
  }
  return table;
}

void AppendNumber(std::string& out, int value) {
  out += std::to_string(value);
}

// Appends count copies of one sixel, as a repeat where that is shorter.
void AppendRun(std::string& out, char sixel, int count) {
  // A repeat costs at least three bytes ("!4~"), so it gains nothing for three copies or fewer.
  if (count > 3) {
    out.push_back('!');
    AppendNumber(out, count);
    out.push_back(sixel);
  } else {
    out.append(count, sixel);
  }
}

void AppendRegisters(std::string& out, const PicturePalette& palette) {
  // Sixel RGB registers take 0 to 100; adding 127 rounds to nearest, so 170 becomes 67 and 255
  // becomes 100.
  const auto percent = [](std::uint8_t level) { return (level * 100 + 127) / 255; };
  // Registers are defined in every image, strips included, so none depends on colours sent
  // earlier.
  for (int attribute = 0; attribute < 4; ++attribute) {
    const Rgb colour = AttributeColour(palette, static_cast<std::uint8_t>(attribute));
    out.push_back('#');
    AppendNumber(out, attribute);
    out += ";2;";
    AppendNumber(out, percent(colour.red));
    out.push_back(';');
    AppendNumber(out, percent(colour.green));
    out.push_back(';');
    AppendNumber(out, percent(colour.blue));
  }
}

// One band: for each attribute, the sixel bits of every output column.
struct Band {
  std::array<std::vector<std::uint8_t>, 4> bits;
  std::array<int, 4> count{};
};

void FillBand(Band& band, const PixelPicture& pixels, const SixelScaling& scaling, int top,
              int height) {
  // The bits of each source column first, then spread over the output columns.
  std::array<std::array<std::uint8_t, kPixelWidth>, 4> sourceBits{};
  for (int row = 0; row < height; ++row) {
    const std::uint8_t* line = &pixels[scaling.sourceRow[top + row] * kPixelWidth];
    for (int x = 0; x < kPixelWidth; ++x) {
      // The lowest bit is the band's top row. The mask keeps the attribute within the four arrays.
      sourceBits[line[x] & 3][x] |= static_cast<std::uint8_t>(1 << row);
    }
  }
  // The band is reused for the next one: counts add up and must restart at zero, while the column
  // bits are all overwritten.
  band.count.fill(0);
  for (int attribute = 0; attribute < 4; ++attribute) {
    std::vector<std::uint8_t>& bits = band.bits[attribute];
    bits.resize(scaling.width);
    for (int x = 0; x < scaling.width; ++x) {
      bits[x] = sourceBits[attribute][scaling.sourceColumn[x]];
      band.count[attribute] += std::popcount(bits[x]);
    }
  }
}

// The sixels of one colour, run-length coded, without the empty tail.
void AppendColourRow(std::string& out, const std::vector<std::uint8_t>& bits) {
  int end = static_cast<int>(bits.size());
  while (end > 0 && bits[end - 1] == 0) {
    --end;
  }
  for (int x = 0; x < end;) {
    int next = x + 1;
    while (next < end && bits[next] == bits[x]) {
      ++next;
    }
    // Gaps before the last painted column come out as runs of '?', which move right without
    // painting.
    AppendRun(out, static_cast<char>(kSixelBase + bits[x]), next - x);
    x = next;
  }
}

void AppendBand(std::string& out, const Band& band, int width, int height) {
  // On a tie the lowest attribute wins.
  const int common =
      static_cast<int>(std::max_element(band.count.begin(), band.count.end()) - band.count.begin());
  out.push_back('#');
  AppendNumber(out, common);
  // Sets exactly `height` bits in each column: 6 rows give 63, the sixel '~', and a last band of 2
  // rows gives 3, 'B', so nothing is painted below the image.
  AppendRun(out, static_cast<char>(kSixelBase + (1 << height) - 1), width);
  for (int attribute = 0; attribute < 4; ++attribute) {
    if (attribute != common && band.count[attribute] > 0) {
      // '$' returns to the left edge of the same band, so this colour overprints the base run.
      out += "$#";
      AppendNumber(out, attribute);
      AppendColourRow(out, band.bits[attribute]);
    }
  }
}

}  // namespace

SixelScaling ScaleSixelByFactor(int factorX, int factorY) {
  assert(factorX > 0 && factorY > 0);
  return ScaleSixelToSize(factorX * kPixelWidth, factorY * kPixelHeight);
}

SixelScaling ScaleSixelToSize(int width, int height) {
  return SixelScaling{width, height, NearestTable(width, kPixelWidth),
                      NearestTable(height, kPixelHeight)};
}

SixelRows SixelRowsForTextRows(const SixelScaling& scaling, int firstTextRow, int lastTextRow,
                               int cellHeight) {
  assert(cellHeight > 0 && 0 <= firstTextRow && firstTextRow <= lastTextRow &&
         lastTextRow < kTextRows);
  const int firstSource = firstTextRow * kGlyphSize;
  const int lastSource = (lastTextRow + 1) * kGlyphSize - 1;
  const auto& rows = scaling.sourceRow;
  // The table is non-decreasing, so the rows showing the text rows are one run.
  const int top =
      static_cast<int>(std::lower_bound(rows.begin(), rows.end(), firstSource) - rows.begin());
  const int bottom =
      static_cast<int>(std::upper_bound(rows.begin(), rows.end(), lastSource) - rows.begin());
  // A strongly reduced picture can skip all source rows of a text row; the empty result must not
  // be passed to EncodeSixel, which asserts against it.
  if (top >= bottom) {
    return {};
  }
  // For height 384 and cells of 16, text row 1 shows on output rows 15 to 30; top 15 goes down to
  // 0 and bottom 31 up to 32. The min keeps the end inside a picture that is no multiple of the
  // cell height.
  const int cellTop = top / cellHeight * cellHeight;
  const int cellBottom = (bottom + cellHeight - 1) / cellHeight * cellHeight;
  return {cellTop, std::min(cellBottom, scaling.height)};
}

std::string EncodeSixel(const PixelPicture& pixels, const PicturePalette& palette,
                        const SixelScaling& scaling, SixelRows rows) {
  assert(0 <= rows.top && rows.top < rows.bottom && rows.bottom <= scaling.height);
  // Pixel aspect from the raster attributes; P2 = 1 leaves unpainted pixels
  // alone (there are none).
  std::string out = "\x1bP0;1;0q\"1;1;";
  AppendNumber(out, scaling.width);
  out.push_back(';');
  AppendNumber(out, rows.bottom - rows.top);
  AppendRegisters(out, palette);
  Band band;
  // Bands count from the strip's own top, which need not be a multiple of 6 in the picture.
  for (int top = rows.top; top < rows.bottom; top += kBandHeight) {
    if (top != rows.top) {
      out.push_back('-');
    }
    const int height = std::min(kBandHeight, rows.bottom - top);
    FillBand(band, pixels, scaling, top, height);
    AppendBand(out, band, scaling.width, height);
  }
  out += "\x1b\\";
  return out;
}

std::string EncodeSixel(const PixelPicture& pixels, const PicturePalette& palette,
                        const SixelScaling& scaling) {
  return EncodeSixel(pixels, palette, scaling, SixelRows{0, scaling.height});
}

}  // namespace polyreg
