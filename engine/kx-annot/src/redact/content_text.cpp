// Show-text operators under redaction: each glyph is placed as the renderer
// places it (horizontal and vertical fonts alike) and tested against the
// areas; a removed glyph becomes a TJ number moving the text position by
// exactly its advance, so that every other glyph stays where it was.
#include <algorithm>
#include <cmath>
#include <utility>

#include "content_rewrite.h"
#include "kx/annot/form_support.h"
#include "kx/annot/pdf_values.h"

namespace kx {
namespace {

// What a text operator without a font measures with: the record's defaults
// (no widths, missing width 0, default width 1000, ascent 0.8, descent -0.2).
const DocFontMetrics& default_font() {
  static const DocFontMetrics font;
  return font;
}

struct GlyphMetrics {
  float width = 0;  // text space units
  // Vertical fonts: the advance and the position vector, text space units.
  float w1y = 0;
  float vx = 0;
  float vy = 0;
};

GlyphMetrics glyph_metrics(const DocFontMetrics& font, uint32_t code, uint32_t cid, bool composite) {
  GlyphMetrics g;
  if (composite) {
    float w = font.default_width;
    for (const CidWidth& range : font.cid_widths) {
      if (cid >= range.first && cid <= range.last) {
        w = range.width;
        break;
      }
    }
    g.width = w / 1000;
    if (font.vertical) {
      g.w1y = font.default_w1y / 1000;
      g.vx = w / 2000;
      g.vy = font.default_vy / 1000;
      for (const CidVertical& range : font.cid_vertical) {
        if (cid >= range.first && cid <= range.last) {
          g.w1y = range.w1y / 1000;
          g.vx = range.vx / 1000;
          g.vy = range.vy / 1000;
          break;
        }
      }
    }
    return g;
  }
  float w = font.missing_width;
  if (code >= font.first_code && code - font.first_code < font.widths.size()) w = font.widths[code - font.first_code];
  g.width = font.has_font_matrix ? w * font.font_matrix_scale : w / 1000;
  return g;
}

// The glyph's box across the line, text space before the font size: the
// font's descent to its ascent, as text selection measures it, but at most
// one em tall, kept about its middle (so the centre test is unchanged).
// Many fonts declare boxes taller than their line pitch (1.31 em on lines
// 1.14 em apart): measured whole, a mark drawn just over one word would
// cover enough of the lines above and below to take their glyphs too.
// Text selection keeps the whole box, where overlapping lines do no harm.
std::pair<float, float> glyph_extent(const DocFontMetrics& font) {
  float low = font.descent;
  float high = font.ascent;
  const float excess = (high - low) - 1.0f;
  if (excess > 0) {
    low += excess / 2;
    high -= excess / 2;
  }
  return {low, high};
}

class TextRebuild {
 public:
  TextRebuild(RedactionContext& context, const TrackedState& state, Matrix& text_matrix)
      : context_(context), state_(state), tm_(text_matrix),
        font_(state.text.font ? *state.text.font : default_font()),
        composite_(font_.encoding_cmap != nullptr), vertical_(composite_ && font_.vertical),
        extent_(glyph_extent(font_)) {}

  void number(float adjustment) {
    const TextState& t = state_.text;
    if (vertical_) {
      tm_ = Matrix::concat(Matrix::translate(0, -adjustment / 1000 * t.size), tm_);
    } else {
      tm_ = Matrix::concat(Matrix::translate(-adjustment / 1000 * t.size * t.scale, 0), tm_);
    }
    pending_ += adjustment;
  }

  void string(Bytes bytes) {
    size_t pos = 0;
    while (pos < bytes.size()) {
      uint32_t code = bytes[pos];
      uint32_t cid = code;
      size_t length = 1;
      if (composite_) {
        const CodeRead read = font_.encoding_cmap->next_code(bytes.subspan(pos));
        code = read.code;
        cid = read.cid;
        length = std::clamp<size_t>(read.bytes, 1, bytes.size() - pos);
      }
      glyph(bytes.subspan(pos, length), code, cid);
      pos += length;
    }
    flush_string();
  }

  bool changed() const { return changed_; }

  Array finish() {
    flush_pending();
    return std::move(items_);
  }

 private:
  void glyph(Bytes code_bytes, uint32_t code, uint32_t cid) {
    const TextState& t = state_.text;
    const GlyphMetrics g = glyph_metrics(font_, code, cid, composite_);
    const float spacing = t.char_spacing + (code == 32 && code_bytes.size() == 1 ? t.word_spacing : 0);
    const float shown = g.width > 0 ? g.width : 0.3f;
    // The glyph box in text space, before the font size.
    Rect box{0, extent_.first, shown, extent_.second};
    float advance = 0;
    Matrix rendering;
    if (vertical_) {
      box = Rect{box.x0 - g.vx, box.y0 - g.vy, box.x1 - g.vx, box.y1 - g.vy};
      advance = g.w1y * t.size + spacing;
      rendering = Matrix::concat(Matrix{t.size, 0, 0, t.size, 0, t.rise}, tm_);
    } else {
      advance = (g.width * t.size + spacing) * t.scale;
      rendering = Matrix::concat(Matrix{t.size * t.scale, 0, 0, t.size, 0, t.rise}, tm_);
    }
    rendering = Matrix::concat(rendering, state_.ctm);
    const bool removed = covered(rendering, box);
    if (removed) {
      ++context_.counts.glyphs_removed;
      changed_ = true;
      if (!current_.empty()) {
        flush_pending();
        items_.push_back(Object::new_string(current_));
        current_.clear();
      }
      const float unit = vertical_ ? t.size : t.size * t.scale;
      if (unit != 0) pending_ += -advance * 1000 / unit;
    } else {
      if (current_.empty()) flush_pending();
      current_.append(reinterpret_cast<const char*>(code_bytes.data()), code_bytes.size());
    }
    if (context_.type3_glyphs != nullptr) context_.type3_glyphs->push_back({code, rendering, removed});
    tm_ = vertical_ ? Matrix::concat(Matrix::translate(0, advance), tm_)
                    : Matrix::concat(Matrix::translate(advance, 0), tm_);
  }

  bool covered(const Matrix& rendering, const Rect& box) const {
    const RedactionAreas& areas = context_.areas;
    const Point centre = rendering.transform_point({(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2});
    if (areas.contains(centre.x, centre.y)) return true;
    if (context_.text_only() || areas.rects.empty()) return false;
    const Rect page_box = rendering.transform_rect(box);
    const float area = (page_box.x1 - page_box.x0) * (page_box.y1 - page_box.y0);
    if (!std::isfinite(area) || !(area > 0)) return false;
    float largest = 0;
    for (const Rect& r : areas.rects) {
      const float w = std::max(0.0f, std::min(page_box.x1, r.x1) - std::max(page_box.x0, r.x0));
      const float h = std::max(0.0f, std::min(page_box.y1, r.y1) - std::max(page_box.y0, r.y0));
      const float ratio = w * h / area;
      if (ratio > largest) largest = ratio;
    }
    return largest >= 0.15f;
  }

  void flush_pending() {
    if (pending_ != 0) items_.push_back(number_object(static_cast<float>(pending_)));
    pending_ = 0;
  }

  void flush_string() {
    if (current_.empty()) return;
    items_.push_back(Object::new_string(current_));
    current_.clear();
  }

  RedactionContext& context_;
  const TrackedState& state_;
  Matrix& tm_;
  const DocFontMetrics& font_;
  const bool composite_;
  const bool vertical_;
  const std::pair<float, float> extent_;
  Array items_;
  std::string current_;
  double pending_ = 0;
  bool changed_ = false;
};

void next_line(const TrackedState& state, Matrix& text_matrix, Matrix& line_matrix) {
  line_matrix = Matrix::concat(Matrix::translate(0, -state.text.leading), line_matrix);
  text_matrix = line_matrix;
}

}  // namespace

Status rewrite_text_operator(RedactionContext& context, TrackedState& state, Matrix& text_matrix,
                             Matrix& line_matrix, std::string_view op, const std::vector<Object>& operands,
                             std::string& out) {
  std::string prefix;
  const Object* shown = nullptr;
  if (op == "'") {
    next_line(state, text_matrix, line_matrix);
    prefix = "T*\n";
    if (!operands.empty()) shown = &operands[0];
  } else if (op == "\"") {
    state.text.word_spacing = number_operand(operands, 0);
    state.text.char_spacing = number_operand(operands, 1);
    next_line(state, text_matrix, line_matrix);
    for (size_t i = 0; i < 2; ++i) {
      std::vector<Object> spacing;
      if (i < operands.size()) spacing.push_back(operands[i]);
      KX_TRY(write_operator(prefix, spacing, i == 0 ? "Tw" : "Tc"));
    }
    prefix += "T*\n";
    if (operands.size() >= 3) shown = &operands[2];
  } else if (!operands.empty()) {
    shown = &operands[0];
  }

  TextRebuild rebuild(context, state, text_matrix);
  if (shown != nullptr) {
    if (op == "TJ") {
      if (const Array* items = shown->as_array()) {
        for (const TextPiece& piece : text_pieces_of_array(*items)) {
          if (piece.kind == TextPiece::Number) {
            rebuild.number(piece.number);
          } else {
            rebuild.string(piece.bytes);
          }
        }
      }
    } else if (const std::optional<std::string_view> bytes = shown->as_string()) {
      rebuild.string(Bytes(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
    }
  }
  if (!rebuild.changed()) return write_operator(out, operands, op);
  out += prefix;
  KX_TRY(write_pdf_object(out, Object::from_array(rebuild.finish())));
  out += " TJ\n";
  return ok_status();
}

}  // namespace kx
