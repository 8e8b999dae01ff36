// Tables, form-field candidates and the DOCX page body on layouts built
// from the input: characters, lines, ruled grids, columns of short words,
// thin rectangles and non-finite boxes, as a hostile page would give them.
// Crashes, undefined behaviour, leaks and hangs are faults; so are tables
// whose cells leave their grid, more than 500 candidates or candidates of
// an unknown kind, and page markup whose elements do not pair up.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "kx/text/docx_page.h"
#include "kx/text/form_candidates.h"
#include "kx/text/text_layout.h"

namespace {

using kx::Point;
using kx::Rect;
using kx::text::TextBlock;
using kx::text::TextChar;
using kx::text::TextLayout;
using kx::text::TextLine;

// Bounds that keep one input quick while still reaching every limit the
// detections have (slots, passes, candidates, rulings).
constexpr size_t kMaxChars = 200'000;
constexpr size_t kMaxRulings = 50'000;

// Characters that steer the detections: separators, list markers, box
// glyphs, underscores, East Asian text, markup that must be escaped, and
// code points the body drops.
constexpr char32_t kAlphabet[] = {U' ',    U'a',    U'B',    U'7',    U'.',    U')',    U'_',
                                  U'-',    0x25A1,  0x2610,  0x274F,  0x4E2D,  0xD55C,  U'<',
                                  U'&',    0x0007,  0xFFFE,  0x00A0,  0x3000,  0x1F600, U'\t'};

const char* const kFontNames[] = {"Arial-BoldMT", "TimesNewRomanPS-ItalicMT", "ABCDEF+Batang", "",
                                  "Helvetica,Oblique", "Gulim", " - ", "CourierNewPSMT"};

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool done() const { return at_ >= size_; }
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint16_t u16() { return static_cast<uint16_t>(byte() | (byte() << 8)); }
  // A page coordinate in eighths of a point, rarely not finite.
  float coord() {
    const uint16_t v = u16();
    if (v == 0xFFFF) return std::numeric_limits<float>::quiet_NaN();
    if (v == 0xFFFE) return std::numeric_limits<float>::infinity();
    return static_cast<float>(v) / 8.0f;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

struct Builder {
  TextLayout layout;
  std::shared_ptr<const std::string> names[std::size(kFontNames)];
  size_t chars = 0;

  Builder() {
    for (size_t i = 0; i < std::size(kFontNames); ++i) {
      names[i] = std::make_shared<const std::string>(kFontNames[i]);
      kx::text::TextFont font;
      font.name = names[i];
      font.style = static_cast<uint8_t>(i & 3);
      layout.fonts.push_back(font);
    }
  }

  TextLine& line() {
    if (layout.blocks.empty()) layout.blocks.emplace_back();
    if (layout.blocks.back().lines.empty()) layout.blocks.back().lines.emplace_back();
    return layout.blocks.back().lines.back();
  }

  void add_char(char32_t c, const Rect& box, float size, uint32_t font) {
    if (chars >= kMaxChars) return;
    ++chars;
    TextLine& l = line();
    TextChar ch;
    ch.c = c;
    ch.size = size;
    ch.font = font;  // may lie past the font list
    ch.font_name = names[font % std::size(names)];
    ch.quad = kx::text::frame_box_quad(box, l.dir);
    ch.bbox = box;
    ch.origin = {box.x0, box.y1};
    l.bbox = kx::text::rect_union(l.bbox, box);
    l.chars.push_back(ch);
  }

  // n characters from x on baseline y, `advance` apart.
  void add_text(Reader& in, float x, float y, size_t n, float advance, float size) {
    const uint32_t font = in.byte() % 10;
    for (size_t i = 0; i < n && chars < kMaxChars; ++i) {
      const char32_t c = kAlphabet[in.byte() % std::size(kAlphabet)];
      add_char(c, {x, y - 0.8f * size, x + advance, y + 0.2f * size}, size, font);
      x += advance;
    }
  }

  void ruling(const Rect& r) {
    if (layout.rulings.lines().size() < kMaxRulings) layout.rulings.add(r);
  }
};

void build(Reader& in, Builder& b) {
  b.layout.page_width = static_cast<float>(in.byte()) * 4;
  b.layout.page_height = static_cast<float>(in.byte()) * 4;
  while (!in.done()) {
    switch (in.byte() % 9) {
      case 0:  // new block
        b.layout.blocks.emplace_back();
        break;
      case 1: {  // new line, any writing mode and direction
        const uint8_t how = in.byte();
        if (b.layout.blocks.empty()) b.layout.blocks.emplace_back();
        TextLine& l = b.layout.blocks.back().lines.emplace_back();
        l.wmode = how & 1;
        static constexpr Point kDirs[] = {{1, 0}, {0, 1}, {-1, 0}, {0.97f, 0.2f}};
        l.dir = kDirs[(how >> 1) % 4];
        break;
      }
      case 2: {  // characters along the current line
        const float x = in.coord(), y = in.coord();
        const size_t n = in.byte() % 64 + 1;
        const float advance = static_cast<float>(in.byte()) / 16.0f;
        const float size = static_cast<float>(in.byte()) / 8.0f;
        b.add_text(in, x, y, n, advance, size);
        break;
      }
      case 3: {  // a ruling rectangle: thin lines, boxes and odd shapes
        const float x0 = in.coord(), y0 = in.coord();
        const float w = static_cast<float>(in.u16()) / 8.0f - 8.0f;
        const float h = static_cast<float>(in.byte()) / 16.0f;
        b.ruling(in.byte() & 1 ? Rect{x0, y0, x0 + w, y0 + h} : Rect{x0, y0, x0 + h, y0 + w});
        break;
      }
      case 4: {  // a ruled grid, some lines left out
        const float x0 = in.coord(), y0 = in.coord();
        const size_t cols = in.byte() % 40 + 1, rows = in.byte() % 40 + 1;
        const float cw = static_cast<float>(in.byte() % 64 + 2), rh = static_cast<float>(in.byte() % 32 + 2);
        const uint8_t gaps = in.byte();
        for (size_t r = 0; r <= rows; ++r) {
          if ((r + gaps) % 7 == 0 && (gaps & 0x80)) continue;
          const float y = y0 + rh * static_cast<float>(r);
          b.ruling({x0, y - 0.5f, x0 + cw * static_cast<float>(cols), y + 0.5f});
        }
        for (size_t c = 0; c <= cols; ++c) {
          if ((c + gaps) % 5 == 0 && (gaps & 0x40)) continue;
          const float x = x0 + cw * static_cast<float>(c);
          b.ruling({x - 0.5f, y0, x + 0.5f, y0 + rh * static_cast<float>(rows)});
        }
        break;
      }
      case 5: {  // rows of short words aligned in columns, one line each
        const float x0 = in.coord(), y0 = in.coord();
        const size_t rows = in.byte() % 24 + 1, cols = in.byte() % 6 + 1;
        const float gap = static_cast<float>(in.byte() % 96 + 1);
        const size_t len = in.byte() % 12 + 1;
        for (size_t r = 0; r < rows; ++r) {
          b.layout.blocks.emplace_back();
          for (size_t c = 0; c < cols; ++c) {
            b.add_text(in, x0 + gap * static_cast<float>(c), y0 + 14.0f * static_cast<float>(r), len, 5, 10);
          }
        }
        break;
      }
      case 6: {  // one character with any box
        const float x0 = in.coord(), y0 = in.coord(), x1 = in.coord(), y1 = in.coord();
        b.add_char(kAlphabet[in.byte() % std::size(kAlphabet)], {x0, y0, x1, y1},
                   static_cast<float>(in.byte()) - 8.0f, in.byte() % 10);
        break;
      }
      case 7: {  // many box glyphs or underscores in a row (the quadratic cases)
        const float x = in.coord(), y = in.coord();
        const size_t n = size_t{in.byte()} * 32 + 1;
        const char32_t c = in.byte() & 1 ? U'_' : char32_t{0x2610};
        for (size_t i = 0; i < n; ++i) {
          const float cx = x + 12.0f * static_cast<float>(i % 48);
          const float cy = y + 14.0f * static_cast<float>(i / 48);
          b.add_char(c, {cx, cy - 8, cx + 10, cy + 2}, 10, 0);
        }
        break;
      }
      case 8: {  // write-on lines under labels
        const float x = in.coord(), y = in.coord();
        const size_t n = in.byte() % 32 + 1;
        for (size_t i = 0; i < n; ++i) {
          const float yy = y + 20.0f * static_cast<float>(i);
          b.layout.blocks.emplace_back();
          b.add_text(in, x, yy, 6, 6, 10);
          b.ruling({x + 40, yy + 1.5f, x + 200, yy + 2.0f});
        }
        break;
      }
    }
  }
}

size_t count(std::string_view text, std::string_view what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  Reader in(data, size);
  Builder b;
  build(in, b);
  const TextLayout& layout = b.layout;

  for (const kx::text::Table& t : layout.tables()) {
    for (const kx::text::TableCell& cell : t.cells) {
      if (cell.row_span == 0 || cell.col_span == 0 || cell.row + cell.row_span > t.rows ||
          cell.col + cell.col_span > t.cols) {
        std::abort();  // a cell outside its grid
      }
    }
  }

  const auto candidates = kx::text::detect_form_candidates(layout);
  if (candidates.size() > kx::text::kMaxFormCandidates) std::abort();
  for (const auto& c : candidates) {
    if (c.kind > 1) std::abort();
  }

  const kx::text::DocxPage page = kx::text::docx_page_body(layout);
  const std::string_view body = page.body;
  if (count(body, "<w:p>") != count(body, "</w:p>") || count(body, "<w:tbl>") != count(body, "</w:tbl>") ||
      count(body, "<w:tr>") != count(body, "</w:tr>") || count(body, "<w:tc>") != count(body, "</w:tc>") ||
      count(body, "<w:r>") != count(body, "</w:r>")) {
    std::abort();  // markup whose elements do not pair up
  }
  if (page.has_content == body.empty()) std::abort();
  return 0;
}
