/*
 * Checks graphics protocol output by decoding it again and comparing the pixels with the source
 * picture. ParseCommands cuts a write into commands, Reassemble checks how one transmission is
 * chunked and inflates its joined payload, and ExpectedRgb builds the same rectangle straight from
 * the picture and palette. Placing and deleting carry no payload, so their bytes are compared
 * literally.
 */
#include "frontends/terminal/kitty_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/picture_decoders.h"
#include "support/test_pictures.h"

namespace polyreg {
namespace {

using testing::GraphPicture;
using testing::kGraphPalette;
using testing::NoisePicture;

struct Command {
  std::string keys;
  std::string payload;
};

// Splits a write into its graphics commands, ESC _ G keys ; payload ESC \.
std::vector<Command> ParseCommands(const std::string& bytes) {
  std::vector<Command> commands;
  std::size_t at = 0;
  while (at < bytes.size()) {
    EXPECT_EQ(bytes.compare(at, 3, "\x1b_G"), 0) << "no command at " << at;
    const std::size_t end = bytes.find("\x1b\\", at);
    // The expectation above only records a failure. Leaving the loop here keeps npos out of the
    // length arithmetic below and returns the commands parsed so far.
    if (bytes.compare(at, 3, "\x1b_G") != 0 || end == std::string::npos) {
      break;
    }
    const std::string body = bytes.substr(at + 3, end - at - 3);
    const std::size_t semicolon = body.find(';');
    // Without a semicolon the npos count takes the whole body as keys, and the payload stays
    // empty.
    commands.push_back({body.substr(0, semicolon),
                        semicolon == std::string::npos ? "" : body.substr(semicolon + 1)});
    at = end + 2;
  }
  return commands;
}

// Checks the chunking of one transmission and returns its decompressed data.
std::vector<std::uint8_t> Reassemble(const std::vector<Command>& chunks,
                                     const std::string& firstKeys, std::size_t size) {
  std::string base64;
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    const bool last = i + 1 == chunks.size();
    const std::string more = last ? "m=0" : "m=1";
    // Only the first chunk carries the full keys. Three chunks would end in firstKeys,m=1, then
    // q=2,m=1, then q=2,m=0.
    EXPECT_EQ(chunks[i].keys, (i == 0 ? firstKeys : "q=2") + "," + more) << "chunk " << i;
    EXPECT_LE(chunks[i].payload.size(), 4096u);
    // Four base64 characters hold three bytes, so whole groups keep padding out of the middle of
    // the joined text.
    EXPECT_TRUE(last || chunks[i].payload.size() % 4 == 0);
    base64 += chunks[i].payload;
  }
  // One compressed stream runs through all chunks, so they are joined before decoding.
  return testing::Inflate(testing::DecodeBase64(base64), size);
}

std::vector<std::uint8_t> ExpectedRgb(const PixelPicture& picture, int x, int y, int width,
                                      int height) {
  std::vector<std::uint8_t> rgb;
  for (int row = y; row < y + height; ++row) {
    for (int column = x; column < x + width; ++column) {
      const Rgb colour = AttributeColour(kGraphPalette, picture[row * kPixelWidth + column]);
      rgb.insert(rgb.end(), {colour.red, colour.green, colour.blue});
    }
  }
  return rgb;
}

TEST(KittyWriter, TransmitDecodesToThePicture) {
  struct Case {
    const char* name;
    PixelPicture picture;
    std::size_t minChunks;
  };
  // Noise hardly compresses, which forces the transmission over several chunks; the graph may fit
  // in one.
  const Case cases[] = {{"graph", GraphPicture(), 1}, {"noise", NoisePicture(), 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = KittyTransmit(c.picture, kGraphPalette, 7);
    const std::vector<Command> chunks = ParseCommands(bytes);
    EXPECT_GE(chunks.size(), c.minChunks);
    EXPECT_EQ(Reassemble(chunks, "a=t,i=7,f=24,s=320,v=200,o=z,q=2", 320 * 200 * 3),
              ExpectedRgb(c.picture, 0, 0, 320, 200));
  }
  EXPECT_LT(KittyTransmit(GraphPicture(), kGraphPalette, 7).size(), 4096u);
}

TEST(KittyWriter, UpdateRectangleCarriesOnlyThatRectangle) {
  const PixelPicture picture = GraphPicture();
  const std::string bytes = KittyUpdateRectangle(picture, kGraphPalette, 7, 0, 152, 320, 32);
  EXPECT_EQ(Reassemble(ParseCommands(bytes), "a=f,r=1,i=7,x=0,y=152,s=320,v=32,X=1,f=24,o=z,q=2",
                       320 * 32 * 3),
            ExpectedRgb(picture, 0, 152, 320, 32));
  // Narrower than the picture and away from its left edge, this rectangle's rows are not
  // contiguous in memory, unlike the full-width one above.
  const std::string corner = KittyUpdateRectangle(picture, kGraphPalette, 7, 36, 60, 10, 20);
  EXPECT_EQ(Reassemble(ParseCommands(corner), "a=f,r=1,i=7,x=36,y=60,s=10,v=20,X=1,f=24,o=z,q=2",
                       10 * 20 * 3),
            ExpectedRgb(picture, 36, 60, 10, 20));
}

TEST(KittyWriter, PlaceAndDelete) {
  EXPECT_EQ(KittyPlace(7, 80, 24), "\x1b_Ga=p,i=7,p=1,C=1,c=80,r=24,q=2\x1b\\");
  EXPECT_EQ(KittyDelete(7), "\x1b_Ga=d,d=I,i=7,q=2\x1b\\");
}

}  // namespace
}  // namespace polyreg
