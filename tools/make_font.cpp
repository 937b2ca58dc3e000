// Build-time tool: converts console fonts (PSF, gzip-compressed) into the
// display's 8x8 and 8x16 glyph tables in code page 437 order, written as C++.
//
//   polyreg_make_font FONT_DIR OUTPUT.cpp
//
// Each code takes its glyph from the first source font that carries one of the
// code's Unicode characters (glyphs.h, then the alternates below). A code that
// no source carries stops the build with its number.
//
// Sources, in order:
//   8x8:  cp865-8x8 (console-data): the VGA 8x8 glyphs in code page 865 order.
//         It has no Unicode table; code page 865 is 437 but for 9B, 9D and AF.
//         Its three code page 437 glyphs it lacks (9B cent, 9D yen, AF right
//         guillemet) come from Uni2-VGA8 (console-setup), the same design, read
//         through its Unicode table. Uni2-VGA8 is no primary: its table shows
//         many code page 437 glyphs by near ones (double box lines as single,
//         the triangles 10 and 11 as arrows).
//   8x16: default8x16 (console-data), through its Unicode table; it carries all
//         of code page 437.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/glyphs.h"

namespace {

using polyreg::GlyphCodePoint;

struct Font {
  std::string name;
  int height = 0;
  std::vector<std::vector<std::uint8_t>> glyphs;
  std::map<char32_t, int> glyphOf;  // Unicode character -> glyph index (first one wins)
};

// Further Unicode characters that name the same code page 437 glyph.
const std::multimap<std::uint8_t, char32_t> kAlternates = {
    {0x04, 0x25C6}, {0x10, 0x25B6}, {0x11, 0x25C0}, {0xE1, 0x00DF},
    {0xE6, 0x03BC}, {0xEA, 0x2126}, {0xFE, 0x25AA},
};

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "polyreg_make_font: %s\n", message.c_str());
  std::exit(1);
}

std::vector<std::uint8_t> ReadGzip(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) {
    Fail("cannot open " + path);
  }
  std::vector<std::uint8_t> data;
  std::array<std::uint8_t, 4096> buffer{};
  int count = 0;
  while ((count = gzread(file, buffer.data(), buffer.size())) > 0) {
    data.insert(data.end(), buffer.begin(), buffer.begin() + count);
  }
  gzclose(file);
  if (count < 0) {
    Fail("cannot read " + path);
  }
  return data;
}

std::uint32_t Le32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

// One UTF-8 character of a PSF2 Unicode table.
char32_t NextUtf8(const std::vector<std::uint8_t>& d, std::size_t& at) {
  const std::uint8_t lead = d.at(at++);
  const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
  char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) {
    cp = cp << 6 | (d.at(at++) & 0x3F);
  }
  return cp;
}

// A PSF1 or PSF2 font, 8 pixels wide, with its Unicode table if it has one.
Font LoadFont(const std::string& dir, const std::string& name) {
  const std::vector<std::uint8_t> d = ReadGzip(dir + "/" + name + ".psf.gz");
  Font font;
  font.name = name;
  std::size_t count = 0;
  std::size_t table = 0;
  bool hasTable = false;
  bool psf2 = false;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    count = (d[2] & 1) != 0 ? 512 : 256;
    hasTable = (d[2] & 6) != 0;
    font.height = d[3];
    for (std::size_t i = 0; i < count; ++i) {
      const auto* first = d.data() + 4 + i * font.height;
      font.glyphs.emplace_back(first, first + font.height);
    }
    table = 4 + count * font.height;
  } else if (d.size() >= 32 && Le32(d, 0) == 0x864AB572) {
    psf2 = true;
    const std::uint32_t header = Le32(d, 8);
    hasTable = (Le32(d, 12) & 1) != 0;
    count = Le32(d, 16);
    const std::uint32_t bytes = Le32(d, 20);
    font.height = static_cast<int>(Le32(d, 24));
    if (Le32(d, 28) != 8 || bytes != static_cast<std::uint32_t>(font.height)) {
      Fail(name + " is not 8 pixels wide");
    }
    for (std::size_t i = 0; i < count; ++i) {
      const auto* first = d.data() + header + i * bytes;
      font.glyphs.emplace_back(first, first + bytes);
    }
    table = header + count * bytes;
  } else {
    Fail(name + " is no PSF font");
  }
  if (d.size() < table) {
    Fail(name + " is cut short");
  }
  for (std::size_t glyph = 0; hasTable && glyph < count; ++glyph) {
    bool sequence = false;  // multi-character sequences name no single character
    for (;;) {
      char32_t cp = 0;
      if (psf2) {
        if (d.at(table) == 0xFF || d.at(table) == 0xFE) {
          cp = d[table++] == 0xFF ? 0xFFFF : 0xFFFE;
        } else {
          cp = NextUtf8(d, table);
        }
      } else {
        cp = d.at(table) | d.at(table + 1) << 8;
        table += 2;
      }
      if (cp == 0xFFFF) {
        break;
      }
      if (cp == 0xFFFE) {
        sequence = true;
      } else if (!sequence) {
        font.glyphOf.emplace(cp, static_cast<int>(glyph));
      }
    }
  }
  return font;
}

// A font in code page 865 order, which has no Unicode table of its own.
void MapCodePage865(Font& font) {
  for (int code = 0; code < 256; ++code) {
    font.glyphOf.emplace(GlyphCodePoint(static_cast<std::uint8_t>(code)), code);
  }
  font.glyphOf[0x00F8] = 0x9B;
  font.glyphOf[0x00D8] = 0x9D;
  font.glyphOf[0x00A4] = 0xAF;
  for (const char32_t differs : {U'\u00A2', U'\u00A5', U'\u00BB'}) {
    font.glyphOf.erase(differs);
  }
}

std::optional<std::vector<std::uint8_t>> FindGlyph(const Font& font, std::uint8_t code) {
  std::vector<char32_t> names{GlyphCodePoint(code)};
  const auto [first, last] = kAlternates.equal_range(code);
  for (auto it = first; it != last; ++it) {
    names.push_back(it->second);
  }
  for (const char32_t cp : names) {
    const auto found = font.glyphOf.find(cp);
    if (found != font.glyphOf.end()) {
      return font.glyphs.at(found->second);
    }
  }
  return std::nullopt;
}

std::string Table(const std::vector<Font>& sources, int height, const std::string& name) {
  std::string out = "constexpr std::array<std::array<std::uint8_t, " + std::to_string(height) +
                    ">, 256> " + name + " = {{\n";
  std::string missing;
  for (int code = 0; code < 256; ++code) {
    std::optional<std::vector<std::uint8_t>> glyph;
    std::string from;
    for (const Font& font : sources) {
      glyph = FindGlyph(font, static_cast<std::uint8_t>(code));
      if (glyph) {
        from = font.name;
        break;
      }
    }
    if (!glyph || static_cast<int>(glyph->size()) != height) {
      missing += ' ';
      missing += std::to_string(code);
      continue;
    }
    out += "    {{";
    for (int row = 0; row < height; ++row) {
      std::array<char, 8> hex{};
      std::snprintf(hex.data(), hex.size(), "0x%02X", (*glyph)[row]);
      out += (row == 0 ? "" : ", ") + std::string(hex.data());
    }
    std::array<char, 8> label{};
    std::snprintf(label.data(), label.size(), "%02X", code);
    out += "}},  // " + std::string(label.data()) + " " + from + "\n";
  }
  if (!missing.empty()) {
    Fail("no " + std::to_string(height) + "-row glyph for the codes" + missing);
  }
  return out + "}};\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    Fail("usage: polyreg_make_font FONT_DIR OUTPUT.cpp");
  }
  const std::string dir = argv[1];
  Font cp865 = LoadFont(dir, "cp865-8x8");
  MapCodePage865(cp865);
  const std::vector<Font> small{cp865, LoadFont(dir, "Uni2-VGA8")};
  const std::vector<Font> tall{LoadFont(dir, "default8x16")};

  std::string out = "// Generated by tools/make_font.cpp from the console fonts in " + dir +
                    ". Do not edit.\n"
                    "#include \"platform/font.h\"\n\n"
                    "namespace polyreg {\nnamespace {\n\n";
  out += Table(small, 8, "kGlyphs8x8") + "\n" + Table(tall, 16, "kGlyphs8x16");
  out +=
      "\n}  // namespace\n\n"
      "const std::array<std::uint8_t, 8>& Glyph8x8(std::uint8_t code) {\n"
      "  return kGlyphs8x8[code];\n}\n\n"
      "const std::array<std::uint8_t, 16>& Glyph8x16(std::uint8_t code) {\n"
      "  return kGlyphs8x16[code];\n}\n\n"
      "}  // namespace polyreg\n";

  std::FILE* file = std::fopen(argv[2], "w");
  if (file == nullptr || std::fputs(out.c_str(), file) < 0 || std::fclose(file) != 0) {
    Fail(std::string("cannot write ") + argv[2]);
  }
  return 0;
}
