/*
 * Encodes test pictures as sixel, decodes the result and compares it with the picture pixel by
 * pixel, so the encoder is judged by what a terminal would show and not by its exact bytes. The
 * scaling tables link the two sides: they map an output pixel back to its source pixel. Whole
 * pictures and strips share one comparison, a whole picture being the strip from row 0 to the full
 * height. Separate limits on the encoded size catch output that is right but wasteful.
 */
#include "frontends/terminal/sixel_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/picture_decoders.h"
#include "support/test_pictures.h"

namespace polyreg {
namespace {

using testing::DecodeSixel;
using testing::GraphPicture;
using testing::kGraphPalette;
using testing::NoisePicture;
using testing::RgbImage;

// Compares the decoded strip with output rows rows.top.. of the scaled picture,
// allowing for the rounding of colours through percentages.
void ExpectShowsRows(const RgbImage& image, const PixelPicture& picture,
                     const SixelScaling& scaling, SixelRows rows) {
  // Sizes are checked first because the loops index the scaling tables by the image's own width
  // and height.
  ASSERT_EQ(image.width, scaling.width);
  ASSERT_EQ(image.height, rows.bottom - rows.top);
  int wrong = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Row 0 of a strip is output row rows.top: in the strip 360..460, y = 5 looks up
      // sourceRow[365], picture row 152.
      const std::uint8_t attribute =
          picture[scaling.sourceRow[rows.top + y] * kPixelWidth + scaling.sourceColumn[x]];
      const Rgb want = AttributeColour(kGraphPalette, attribute);
      const std::uint8_t* got = &image.rgb[(y * image.width + x) * 3];
      // One percent is 2.55 levels, so 85 is sent as 33 percent and comes back as 84.
      if (std::abs(got[0] - want.red) > 2 || std::abs(got[1] - want.green) > 2 ||
          std::abs(got[2] - want.blue) > 2) {
        // Only the first five wrong pixels are printed, but all are counted for the check at the
        // end.
        if (++wrong <= 5) {
          ADD_FAILURE() << "pixel " << x << "," << rows.top + y << " shows " << int{got[0]} << ","
                        << int{got[1]} << "," << int{got[2]} << " for attribute " << int{attribute};
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

struct RoundTripCase {
  const char* name;
  PixelPicture (*picture)();
  SixelScaling scaling;
};

TEST(SixelWriter, DecodesToThePicturePixelForPixel) {
  // 720x375 scales by 2.25 and 1.875, so source pixels cannot all come out equally large there.
  const RoundTripCase cases[] = {
      {"graph_1x", GraphPicture, ScaleSixelByFactor(1, 1)},
      {"graph_2x", GraphPicture, ScaleSixelByFactor(2, 2)},
      {"graph_720x375", GraphPicture, ScaleSixelToSize(720, 375)},
      {"noise_1x", NoisePicture, ScaleSixelByFactor(1, 1)},
      {"noise_3x2", NoisePicture, ScaleSixelByFactor(3, 2)},
  };
  for (const RoundTripCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PixelPicture picture = c.picture();
    const std::string sixel = EncodeSixel(picture, kGraphPalette, c.scaling);
    EXPECT_EQ(sixel.substr(0, 10), "\x1bP0;1;0q\"1");
    ASSERT_TRUE(sixel.ends_with("\x1b\\"));
    // The terminator is two bytes long, so the third byte from the end is the last one of picture
    // data.
    EXPECT_NE(sixel[sixel.size() - 3], '-') << "a band break at the end can scroll";
    if (const auto image = DecodeSixel(sixel, c.name)) {
      ExpectShowsRows(*image, picture, c.scaling, {0, c.scaling.height});
    }
  }
}

TEST(SixelWriter, StripHoldsOnlyItsTextRowsInWholeCells) {
  const PixelPicture picture = GraphPicture();
  struct StripCase {
    const char* name;
    SixelScaling scaling;
    int cellHeight;
    int firstTextRow;
    int lastTextRow;
    SixelRows rows;
  };
  const StripCase cases[] = {
      // 32 rows: the last band is 2 rows high.
      {"strip_1x", ScaleSixelByFactor(1, 1), 8, 19, 22, {152, 184}},
      // 200 rows on 480: text rows 19..22 (pixel rows 152..183) show on output
      // rows 365..441, widened to the 20-pixel cells 360..459.
      {"strip_720x480", ScaleSixelToSize(720, 480), 20, 19, 22, {360, 460}},
      // The last cell is cut at the picture's bottom.
      {"strip_bottom", ScaleSixelToSize(720, 480), 20, 24, 24, {460, 480}},
  };
  for (const StripCase& c : cases) {
    SCOPED_TRACE(c.name);
    const SixelRows rows =
        SixelRowsForTextRows(c.scaling, c.firstTextRow, c.lastTextRow, c.cellHeight);
    // The bottom row is exclusive: at 1x, text rows 19..22 give 19 * 8 = 152 up to 23 * 8 = 184.
    EXPECT_EQ(rows, c.rows);
    const std::string strip = EncodeSixel(picture, kGraphPalette, c.scaling, rows);
    EXPECT_LT(strip.size(), EncodeSixel(picture, kGraphPalette, c.scaling).size());
    if (const auto image = DecodeSixel(strip, c.name)) {
      ExpectShowsRows(*image, picture, c.scaling, rows);
    }
  }
}

TEST(SixelWriter, GraphFrameTakesAFewKilobytes) {
  const PixelPicture picture = GraphPicture();
  EXPECT_LT(EncodeSixel(picture, kGraphPalette, ScaleSixelByFactor(1, 1)).size(), 4000u);
  EXPECT_LT(EncodeSixel(picture, kGraphPalette, ScaleSixelByFactor(2, 2)).size(), 8000u);
  // A blank band is one run: register setup plus 34 bands of "#0!320~".
  const PixelPicture blank{};
  // With a break between bands that is about 34 * 8 = 272 bytes, leaving some 128 for the setup.
  EXPECT_LT(EncodeSixel(blank, kGraphPalette, ScaleSixelByFactor(1, 1)).size(), 400u);
}

}  // namespace
}  // namespace polyreg
