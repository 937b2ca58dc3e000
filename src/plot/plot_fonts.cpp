#include "plot/plot_fonts.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <unistd.h>

#include <string>
#include FT_FREETYPE_H

namespace polyreg {
namespace {

constexpr const char* kFamily = "DejaVu Sans";
constexpr const char* kRegularFile = "DejaVuSans.ttf";
constexpr const char* kObliqueFile = "DejaVuSans-Oblique.ttf";

// Each face has a FreeType library of its own, released with the face when
// cairo lets go of it (cairo may keep a face cached after the plot is done).
struct FaceFile {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

cairo_user_data_key_t faceFileKey;

void ReleaseFaceFile(void* data) {
  FaceFile* file = static_cast<FaceFile*>(data);
  FT_Done_Face(file->face);
  FT_Done_FreeType(file->library);
  delete file;
}

// The face of the font file at `path`; nullptr when FreeType cannot read it.
cairo_font_face_t* LoadFace(const std::string& path) {
  FaceFile* file = new FaceFile;
  if (FT_Init_FreeType(&file->library) == 0 &&
      FT_New_Face(file->library, path.c_str(), 0, &file->face) == 0) {
    cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(file->face, 0);
    if (cairo_font_face_set_user_data(face, &faceFileKey, file, ReleaseFaceFile) ==
        CAIRO_STATUS_SUCCESS) {
      return face;
    }
    cairo_font_face_destroy(face);
  }
  if (file->face != nullptr) {
    FT_Done_Face(file->face);
  }
  if (file->library != nullptr) {
    FT_Done_FreeType(file->library);
  }
  delete file;
  return nullptr;
}

// The file of the installed font nearest to the family in that slant, by the
// system's font search; empty when there is none.
std::string NearestFontFile(bool oblique) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFamily));
  FcPatternAddInteger(pattern, FC_SLANT, oblique ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string path;
  FcChar8* file = nullptr;
  if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    path = reinterpret_cast<const char*>(file);
  }
  if (match != nullptr) {
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return path;
}

// DejaVu Sans from its file in `folder`; else the nearest font installed;
// else whatever cairo's own font search gives.
cairo_font_face_t* PlotFace(const std::string& folder, const char* fileName, bool oblique) {
  if (cairo_font_face_t* face = LoadFace(folder + "/" + fileName)) {
    return face;
  }
  const std::string nearest = NearestFontFile(oblique);
  if (cairo_font_face_t* face = nearest.empty() ? nullptr : LoadFace(nearest)) {
    return face;
  }
  return cairo_toy_font_face_create(kFamily,
                                    oblique ? CAIRO_FONT_SLANT_OBLIQUE : CAIRO_FONT_SLANT_NORMAL,
                                    CAIRO_FONT_WEIGHT_NORMAL);
}

}  // namespace

const char* DefaultPlotFontFolder() {
  return POLYREG_PLOT_FONTS;
}

PlotFonts::PlotFonts(const std::string& folder)
    : regular_(PlotFace(folder, kRegularFile, false)),
      oblique_(PlotFace(folder, kObliqueFile, true)) {}

PlotFonts::~PlotFonts() {
  cairo_font_face_destroy(regular_);
  cairo_font_face_destroy(oblique_);
}

std::string MissingFontProblem(const std::string& folder) {
  for (const char* file : {kRegularFile, kObliqueFile}) {
    const std::string path = folder + "/" + file;
    if (access(path.c_str(), R_OK) != 0) {
      return std::string("the plots' font ") + path +
             " is missing (Debian package fonts-dejavu-core); the nearest font installed is used";
    }
  }
  return "";
}

}  // namespace polyreg
