#include "plot/plot_fonts.h"

#include <cairo-ft.h>
#include <ft2build.h>

#include <string>
#include FT_FREETYPE_H

namespace polyreg {
namespace {

constexpr const char* kFamily = "DejaVu Sans";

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

cairo_font_face_t* LoadFace(const char* fileName, cairo_font_slant_t slant) {
  const std::string path = std::string(POLYREG_PLOT_FONTS) + "/" + fileName;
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
  return cairo_toy_font_face_create(kFamily, slant, CAIRO_FONT_WEIGHT_NORMAL);
}

}  // namespace

PlotFonts::PlotFonts()
    : regular_(LoadFace("DejaVuSans.ttf", CAIRO_FONT_SLANT_NORMAL)),
      oblique_(LoadFace("DejaVuSans-Oblique.ttf", CAIRO_FONT_SLANT_OBLIQUE)) {}

PlotFonts::~PlotFonts() {
  cairo_font_face_destroy(regular_);
  cairo_font_face_destroy(oblique_);
}

}  // namespace polyreg
