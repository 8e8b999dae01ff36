// What an interpreter made with a content sink reports instead of drawing:
// every character shown (with its text, font and place), the end of every
// text object, and every image placed. Page analysis (has the page any
// text, where are its images) runs the content through it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kx/core/object.h"
#include "kx/font/font_program.h"
#include "kx/geometry.h"

namespace kx {

// One shown character code, in device space.
struct CharReport {
  std::string text;  // UTF-8; U+FFFD when nothing better is known
  // The font's name (kept alive by the report), and its resource's
  // reference when the Font resource was one.
  std::shared_ptr<const std::string> font_name;
  std::optional<ObjRef> font_ref;
  uint32_t code = 0;
  uint32_t cid = 0;
  Point origin;  // the glyph origin
  // The box from (0, descent) to (max(w0, 0), ascent) in text space under
  // the text rendering matrix.
  Rect box;
  Matrix matrix;      // the text rendering matrix
  float size = 0;     // device length of the font size vector
  float advance = 0;  // device length of the code's advance
  std::array<float, 3> colour{};  // R, G, B in 0..1 of the colour it shows in
  uint8_t render_mode = 0;
  bool vertical = false;
  bool type3 = false;
  FontProgramPtr program;  // the font's own program, when it has one
  uint32_t style = 0;      // font_name_style_flags of the name
};

// One image placed on the page: the unit square under `ctm`.
struct ImageReport {
  std::optional<ObjRef> ref;  // none for inline images and direct objects
  Matrix ctm;
  Rect box;  // device bounds of the unit square
};

// The receiver of reports; it belongs to the caller and outlives the
// interpreter. (kx-core's ContentSink, which takes page content bytes, is
// another thing.)
class RenderContentSink {
 public:
  virtual ~RenderContentSink() = default;
  virtual void on_char(const CharReport& report) = 0;
  virtual void on_text_end() {}
  virtual void on_image(const ImageReport&) {}
};

}  // namespace kx
