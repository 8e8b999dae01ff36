// The WordprocessingML of one page.
#include <algorithm>
#include <cmath>
#include <limits>

#include "kx/core/text_string.h"
#include "kx/text/docx_page.h"
#include "kx/text/text_unicode.h"
#include "../tables/table_math_p.h"

namespace kx::text {

namespace {

// Hangul is left out on purpose of this test: RunBuilder::line uses it to join lines without a
// space, while lines of Hangul still get one.
bool is_cjk(uint32_t c) {
  return (c >= 0x3000 && c <= 0x303F) || (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}
bool is_hangul(uint32_t c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xA960 && c <= 0xA97F) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xD7B0 && c <= 0xD7FF);
}

// Halves away from zero.
// Rounded and saturated: a width from the file times 20 can pass int64,
// where the cast itself would be undefined.
int64_t nearest(double x) {
  // std::clamp passes NaN through, and casting NaN to an integer is undefined, so it is handled
  // first. Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
  if (std::isnan(x))
    return 0;
  return static_cast<int64_t>(std::round(std::clamp(x, -1e15, 1e15)));
}

// The limits are 1 and 22 inches, at 1440 twips to the inch.
uint32_t clamp_twips(double v) { return static_cast<uint32_t>(std::clamp<double>(v, 1440, 31680)); }

// A point is 20 twips, so a width of 595 gives 11900, which is also the fallback for a width that
// is not finite or not above 1.
uint32_t page_width_twips(float w) {
  return clamp_twips(std::isfinite(w) && w > 1 ? static_cast<double>(nearest(static_cast<double>(w) * 20)) : 11900);
}

constexpr uint32_t kUsualMargin = 1134;
constexpr uint32_t kUsualHeaderDistance = 567;

// Limiting a margin to a quarter of the side leaves at least half of it for the body: a side of
// 1440 gets 360, one of 11900 gets the usual 1134. write_docx_table relies on this when it
// subtracts two margins from the page width.
uint32_t margin_for_side(uint32_t side) { return std::min(kUsualMargin, side / 4); }

void append_number(std::string& out, uint64_t v) {
  char buf[24];
  // Digits are produced lowest first, so they are written backwards from the end of the buffer.
  // The do-while makes 0 come out as one digit, and 24 bytes exceed the 20 digits of the largest
  // uint64_t.
  char* p = buf + sizeof buf;
  do {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  out.append(p, static_cast<size_t>(buf + sizeof buf - p));
}

struct Code {
  uint32_t c;
  const TextChar* ch;
};

// A key is compared with the whole lower-case family name, so it must be lower case itself, and
// each spelling variant needs its own row.
struct FontAlias {
  std::string_view key;
  std::string_view word;
};
constexpr FontAlias kFontAliases[] = {
    {"arial", "Arial"},       {"arialmt", "Arial"},
    {"helvetica", "Arial"},   {"unknown", "Arial"},
    {"glyphlessfont", "Arial"},
    {"times", "Times New Roman"}, {"timesnewroman", "Times New Roman"},
    {"timesnewromanps", "Times New Roman"}, {"timesnewromanpsmt", "Times New Roman"},
    {"courier", "Courier New"}, {"couriernew", "Courier New"},
    {"couriernewpsmt", "Courier New"},
    {"gulim", "Gulim"},       {"gulimche", "Gulim"},
    {"dotum", "Dotum"},       {"dotumche", "Dotum"},
    {"batang", "Batang"},     {"batangche", "Batang"},
    {"gungsuh", "Gungsuh"},   {"malgungothic", "Malgun Gothic"},
    {"symbol", "Symbol"},     {"zapfdingbats", "Wingdings"},
};

// Changes only ASCII letters and ignores the locale, so the bytes of multi-byte UTF-8 characters
// pass through intact.
std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Unicode White_Space trimmed from a UTF-8 string.
std::string_view trim_white(std::string_view s) {
  size_t lo = 0;
  while (lo < s.size()) {
    // decode_utf8 moves its position argument past the character, so a copy is passed and lo
    // advances only once the character proves to be white space.
    size_t at = lo;
    if (!is_unicode_white_space(detail::decode_utf8(s, at))) break;
    lo = at;
  }
  size_t hi = s.size();
  while (hi > lo) {
    // Steps back over continuation bytes to the lead byte, so that a whole character is decoded
    // and removed, never half of one.
    size_t start = hi - 1;
    while (start > lo && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    size_t at = start;
    if (!is_unicode_white_space(detail::decode_utf8(s, at))) break;
    hi = start;
  }
  return s.substr(lo, hi - lo);
}

// Decodes by hand: EA B0 80 becomes 0xAC00. ASCII is skipped without calling the test, so a test
// that should match ASCII will not work here. A sequence cut off by the end of the text is taken
// as single bytes, which keeps reads within the string.
bool text_has(std::string_view utf8, bool (*test)(uint32_t)) {
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char b0 = static_cast<unsigned char>(utf8[i]);
    if (b0 < 0x80) {
      ++i;
      continue;
    }
    size_t n = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 1;
    if (i + n > utf8.size()) n = 1;
    uint32_t c = n == 1 ? b0 : n == 2 ? (b0 & 0x1Fu) : n == 3 ? (b0 & 0x0Fu) : (b0 & 0x07u);
    for (size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    if (test(c)) return true;
    i += n;
  }
  return false;
}
bool is_east_asian(uint32_t c) { return is_cjk(c) || is_hangul(c); }

// A character whose font index is outside the layout's list counts as having no style bits.
uint8_t style_of(const TextLayout& layout, const TextChar& ch) {
  return ch.font < layout.fonts.size() ? layout.fonts[ch.font].style : 0;
}

// A table without ruling lines needs three columns and 60 percent of its cells filled: of 12
// cells, 7 fail (70 < 72) and 8 pass. A table that fails is not lost; its characters stay in the
// ordinary paragraphs.
bool qualifies(const Table& t) {
  if (t.ruled) return true;
  const size_t filled = static_cast<size_t>(
      std::count_if(t.cells.begin(), t.cells.end(), [](const TableCell& c) { return !c.text.empty(); }));
  return t.cols >= 3 && 10 * filled >= 6 * t.cells.size();
}

// Widened by 1 on each side so that characters centred on the border still belong to the table.
// write_docx_table and write_docx_page share this test, so they agree on which characters a table
// owns.
bool in_widened(const Rect& b, float cx, float cy) {
  return b.x0 - 1 <= cx && cx < b.x1 + 1 && b.y0 - 1 <= cy && cy < b.y1 + 1;
}

// The runs of one paragraph.
class RunBuilder {
 public:
  // Call line for each line in order, then finish once; without finish the last run is never
  // written. The layout and the output string must outlive the builder.
  RunBuilder(const TextLayout& layout, std::string& out) : layout_(layout), out_(out) {}

  // Joins the line to the previous one with a space, added to the run still open. No space follows
  // a hyphen or falls between two CJK characters. The hyphen itself is kept. An empty line clears
  // the memory of the last character, so the line after it is joined without a space.
  void line(const std::vector<const TextChar*>& chars) {
    if (!chars.empty() && prev_last_ && *prev_last_ != '-' && !(is_cjk(*prev_last_) && is_cjk(chars.front()->c)) &&
        has_run_) {
      text_ += ' ';
    }
    for (const TextChar* ch : chars) add(*ch);
    prev_last_ = chars.empty() ? std::nullopt : std::optional<uint32_t>(chars.back()->c);
  }
  void finish() {
    if (has_run_) write_docx_run(out_, props_, text_);
    has_run_ = false;
  }

 private:
  // Characters are collected until the formatting changes. The first test is a shortcut: the same
  // font, size and name object as last time must give the same properties, so they need not be
  // worked out again.
  void add(const TextChar& ch) {
    if (has_run_ && ch.font == font_ && ch.size == size_ && ch.font_name.get() == name_) {
      append_utf8(text_, static_cast<char32_t>(ch.c));
      return;
    }
    RunProps props = run_props_for_char(ch, style_of(layout_, ch));
    if (!has_run_) {
      start(std::move(props), ch);
    } else if (props == props_) {
      // A different font or size can still give equal properties, as sizes 11 and 11.1 both round
      // to 22 half-points. Remembering the new one keeps the shortcut working for the characters
      // that follow.
      append_utf8(text_, static_cast<char32_t>(ch.c));
      remember(ch);
    } else if (ch.c == ' ') {
      // A space in another format joins the open run, so it does not split the text into extra
      // runs. It is not remembered, because the run keeps the properties it started with.
      text_ += ' ';
    } else {
      write_docx_run(out_, props_, text_);
      start(std::move(props), ch);
    }
  }
  void start(RunProps props, const TextChar& ch) {
    props_ = std::move(props);
    text_.clear();
    append_utf8(text_, static_cast<char32_t>(ch.c));
    has_run_ = true;
    remember(ch);
  }
  void remember(const TextChar& ch) {
    font_ = ch.font;
    size_ = ch.size;
    name_ = ch.font_name.get();
  }

  const TextLayout& layout_;
  std::string& out_;
  // True while text_ holds a run that has not been written yet.
  bool has_run_ = false;
  RunProps props_;
  std::string text_;
  uint32_t font_ = 0;
  float size_ = 0;
  // Compared by address only, never read through.
  const std::string* name_ = nullptr;
  std::optional<uint32_t> prev_last_;
};

}  // namespace

// If either side is unusable both are replaced, giving A4 portrait rather than a mix of a real and
// a default side.
std::pair<uint32_t, uint32_t> page_twips(float w, float h) {
  if (std::isfinite(w) && std::isfinite(h) && w > 1 && h > 1) {
    return {clamp_twips(static_cast<double>(nearest(static_cast<double>(w) * 20))),
            clamp_twips(static_cast<double>(nearest(static_cast<double>(h) * 20)))};
  }
  return {11900, 16840};
}

PageMargins page_margins(uint32_t width_twips, uint32_t height_twips) {
  PageMargins m;
  m.top_bottom = margin_for_side(height_twips);
  m.left_right = margin_for_side(width_twips);
  // Keeps header and footer inside the margin: a margin of 1134 gives 567, one of 360 gives 180.
  m.header_footer = std::min(kUsualHeaderDistance, m.top_bottom / 2);
  return m;
}

RunProps run_props_for_char(const TextChar& ch, uint8_t font_style) {
  static const std::string kEmpty;
  const std::string& name = ch.font_name ? *ch.font_name : kEmpty;
  const std::string lower = ascii_lower(name);
  const auto has = [&](std::string_view w) { return lower.find(w) != std::string::npos; };
  RunProps p;
  // The style words are searched in the full name, before the family is cut out, since they often
  // stand in the part that is cut. The font's style bits can add bold or italic but not take them
  // away.
  p.bold = has("bold") || has("black") || has("heavy") || has("semibold") || has("demi") || (font_style & 1);
  p.italic = has("italic") || has("oblique") || (font_style & 2);
  // Keeps what precedes the first separator, so "Arial-BoldMT" gives "Arial", which is then looked
  // up in the alias table. A family without an alias keeps its own spelling and case.
  const std::string_view family = trim_white(std::string_view(name).substr(0, name.find_first_of("+,-")));
  if (family.empty()) {
    p.font = "Arial";
  } else {
    const std::string key = ascii_lower(family);
    p.font = std::string(family);
    for (const FontAlias& a : kFontAliases) {
      if (a.key == key) {
        p.font = std::string(a.word);
        break;
      }
    }
  }
  // Word processing sizes are in half-points: 10.5 becomes 21. A size that is not finite becomes
  // 22, which is 11 points.
  const float twice = ch.size * 2;
  if (std::isfinite(twice)) {
    p.size = static_cast<uint32_t>(std::clamp<double>(std::round(static_cast<double>(twice)), 2, 3276));
  } else {
    p.size = 22;
  }
  return p;
}

// Appends to out. Tabs and line breaks become spaces and other control characters below 0x20 are
// dropped. Quotes are escaped as well, because font names pass through here on their way into
// attributes.
void xml_escape_text(std::string_view text, std::string& out) {
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b >= 0x80) {
      // U+FFFE and U+FFFF (EF BF BE, EF BF BF) are not allowed in XML.
      if (b == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
          (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE) {
        // Together with the loop's own increment this skips all three bytes.
        i += 2;
        continue;
      }
      out += static_cast<char>(b);
      continue;
    }
    switch (b) {
      case '\t':
      case '\n':
      case '\r': out += ' '; break;
      case '"': out += "&quot;"; break;
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default:
        if (b >= 0x20) out += static_cast<char>(b);
    }
  }
}

// The children of w:rPr stand in the order the schema prescribes, so a new property must be
// inserted at its proper place and not appended. Empty text writes no run, which leaves a blank
// line of a cell as an empty paragraph.
void write_docx_run(std::string& out, const RunProps& props, std::string_view text) {
  if (text.empty()) return;
  std::string font;
  xml_escape_text(props.font, font);
  const bool east_asian = text_has(text, is_east_asian);
  const bool korean_font = props.font == "Gulim" || props.font == "Dotum" || props.font == "Batang" ||
                           props.font == "Gungsuh" || props.font == "Malgun Gothic";
  // The w:eastAsia font differs from the others only when the text needs it and the font is not
  // one of the Korean ones: Arial with Hangul keeps Arial for Latin letters and takes Malgun
  // Gothic for the rest.
  const std::string_view ea = !east_asian || korean_font ? std::string_view(font) : std::string_view("Malgun Gothic");
  out += "<w:r><w:rPr><w:rFonts w:ascii=\"";
  out += font;
  out += "\" w:hAnsi=\"";
  out += font;
  out += "\" w:cs=\"";
  out += font;
  out += "\" w:eastAsia=\"";
  out += ea;
  out += '"';
  // The hint settles characters that could be shown in either font, such as shared punctuation, in
  // favour of the East Asian one.
  if (east_asian) out += " w:hint=\"eastAsia\"";
  out += "/>";
  if (props.bold) out += "<w:b/><w:bCs/>";
  if (props.italic) out += "<w:i/><w:iCs/>";
  out += "<w:sz w:val=\"";
  append_number(out, props.size);
  out += "\"/><w:szCs w:val=\"";
  append_number(out, props.size);
  out += "\"/>";
  // Only Hangul identifies the language; Han characters or kana alone do not mark the run as
  // Korean.
  if (text_has(text, is_hangul)) out += "<w:lang w:eastAsia=\"ko-KR\"/>";
  // Without preserve, leading and trailing spaces would be lost, among them the ones RunBuilder
  // adds between lines.
  out += "</w:rPr><w:t xml:space=\"preserve\">";
  xml_escape_text(text, out);
  out += "</w:t></w:r>";
}

// Works in four steps: column widths, the slot maps, the formatting of each cell, then the markup.
// A table with no rows or columns, or with too many slots, writes nothing.
void write_docx_table(const TextLayout& layout, const Table& table, MarkupOut& mo) {
  const uint64_t rows = table.rows, cols = table.cols;
  if (rows == 0 || cols == 0) return;
  uint64_t slots = 0;
  // Two 8-byte entries are kept for each slot, so this limit caps the maps at 1 GiB.
  if (__builtin_mul_overflow(rows, cols, &slots) || slots > (uint64_t{1} << 26)) return;
  std::string& out = mo.text();

  // Column widths in points, then the grid in twips.
  std::vector<float> widths(cols, 0.0f);
  for (const TableCell& c : table.cells) {
    // Only cells one column wide say how wide a column is; the widest of them wins.
    if (c.col_span != 1 || c.col >= cols) continue;
    const float w = c.bbox.x1 - c.bbox.x0;
    if (w > widths[c.col]) widths[c.col] = w;
  }
  double positive_sum = 0;
  size_t positive = 0;
  for (float w : widths) {
    if (w > 0) positive_sum += w, ++positive;
  }
  // Columns that no cell measured get the mean of the measured ones: 50, 0, 100 makes the middle
  // one 75. If none was measured, the table's width is shared equally.
  double fallback = positive > 0 ? positive_sum / static_cast<double>(positive)
                                 : static_cast<double>(table.bbox.x1 - table.bbox.x0) / static_cast<double>(cols);
  // Written as a negation so that NaN also ends up as 1.
  if (!(fallback > 1)) fallback = 1;
  double total = 0;
  std::vector<double> w(cols);
  for (size_t i = 0; i < cols; ++i) {
    w[i] = std::isfinite(widths[i]) && widths[i] > 0 ? widths[i] : fallback;
    total += w[i];
  }
  const uint32_t page_width = page_width_twips(layout.page_width);
  const uint32_t margins = 2 * margin_for_side(page_width);
  // The body keeps at least half the page (page_margins).
  const auto available = static_cast<double>(page_width - margins);
  const double t = total * 20;
  // Tables are shrunk to the body width but never enlarged. On a page of 11900 twips 9632 are
  // available, so a table of 12000 is scaled by about 0.80.
  const double scale = t > 0 && available < t ? available / t : 1;
  std::vector<uint64_t> grid(cols);
  for (size_t i = 0; i < cols; ++i) {
    grid[i] = static_cast<uint64_t>(std::clamp<double>(static_cast<double>(nearest(w[i] * 20 * scale)), 120, 31680));
  }

  // Occupancy (a later cell overwrites) and the first cell over each slot.
  constexpr uint64_t kNone = ~uint64_t{0};
  // occupancy decides which cell is written at a slot. first serves cell_at, where the lowest
  // index must win so that the fast lookup agrees with the linear scan.
  std::vector<uint64_t> occupancy(slots, kNone), first(slots, kNone);
  for (uint64_t i = 0; i < table.cells.size(); ++i) {
    const TableCell& c = table.cells[i];
    for (uint64_t r = c.row; r < std::min(c.row + c.row_span, rows); ++r) {
      for (uint64_t k = c.col; k < std::min(c.col + c.col_span, cols); ++k) {
        occupancy[r * cols + k] = i;
        if (first[r * cols + k] == kNone) first[r * cols + k] = i;
      }
    }
  }
  // Cell formatting from the first character of each cell: its slot found
  // by bisection over the boundaries the cells give.
  std::vector<float> xb(cols + 1, NAN), yb(rows + 1, NAN);
  for (const TableCell& c : table.cells) {
    if (c.col < cols && c.row < rows) {
      xb[c.col] = c.bbox.x0, yb[c.row] = c.bbox.y0;
      if (c.col + c.col_span <= cols) xb[c.col + c.col_span] = c.bbox.x1;
      if (c.row + c.row_span <= rows) yb[c.row + c.row_span] = c.bbox.y1;
    }
  }
  // A boundary no cell supplied is still NaN. One such gap, or boundaries out of order, rules out
  // bisection and leaves cell_at with the scan over all cells.
  const bool bounds_ok = std::all_of(xb.begin(), xb.end(), [](float v) { return !std::isnan(v); }) &&
                         std::all_of(yb.begin(), yb.end(), [](float v) { return !std::isnan(v); }) &&
                         std::is_sorted(xb.begin(), xb.end()) && std::is_sorted(yb.begin(), yb.end());
  const auto cell_at = [&](float cx, float cy) -> uint64_t {
    if (bounds_ok) {
      // Finds the last boundary not above the point: with 0, 50, 100, a centre at 50 falls into
      // column 1.
      const auto ix = std::upper_bound(xb.begin(), xb.end(), cx) - xb.begin() - 1;
      const auto iy = std::upper_bound(yb.begin(), yb.end(), cy) - yb.begin() - 1;
      if (ix < 0 || iy < 0 || static_cast<uint64_t>(ix) >= cols || static_cast<uint64_t>(iy) >= rows) return kNone;
      const uint64_t i = first[static_cast<uint64_t>(iy) * cols + static_cast<uint64_t>(ix)];
      if (i == kNone) return kNone;
      const Rect& b = table.cells[i].bbox;
      // The boundaries hold the values of the last cell that wrote them, so the cell's own box is
      // checked again, and a miss falls through to the scan.
      if (b.x0 <= cx && cx < b.x1 && b.y0 <= cy && cy < b.y1) return i;
    }
    for (uint64_t i = 0; i < table.cells.size(); ++i) {
      const Rect& b = table.cells[i].bbox;
      if (b.x0 <= cx && cx < b.x1 && b.y0 <= cy && cy < b.y1) return i;
    }
    return kNone;
  };
  std::vector<std::optional<RunProps>> props(table.cells.size());
  for (const TextBlock& block : layout.blocks) {
    for (const TextLine& line : block.lines) {
      for (const TextChar& ch : line.chars) {
        if (is_unicode_white_space(ch.c)) continue;
        const float cx = (ch.bbox.x0 + ch.bbox.x1) / 2, cy = (ch.bbox.y0 + ch.bbox.y1) / 2;
        if (!in_widened(table.bbox, cx, cy)) continue;
        const uint64_t i = cell_at(cx, cy);
        // The first visible character in layout order sets the format of the whole cell.
        if (i != kNone && !props[i]) props[i] = run_props_for_char(ch, style_of(layout, ch));
      }
    }
  }
  // Cells whose text matched no character borrow the format of the first cell that has one, or
  // else use 10-point Arial.
  RunProps defaults{"Arial", 20, false, false};
  for (const auto& p : props) {
    if (p) {
      defaults = *p;
      break;
    }
  }

  out += "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders>";
  for (const char* name : {"top", "left", "bottom", "right", "insideH", "insideV"}) {
    out += "<w:";
    out += name;
    out += " w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>";
  }
  out += "</w:tblBorders><w:tblLayout w:type=\"fixed\"/><w:tblCellMar><w:left w:w=\"57\" w:type=\"dxa\"/>"
         "<w:right w:w=\"57\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr><w:tblGrid>";
  for (uint64_t g : grid) {
    out += "<w:gridCol w:w=\"";
    append_number(out, g);
    out += "\"/>";
  }
  out += "</w:tblGrid>";
  constexpr std::string_view kEmptyPara = "<w:p><w:pPr><w:spacing w:after=\"0\"/></w:pPr></w:p>";
  for (uint64_t r = 0; r < rows; ++r) {
    out += "<w:tr>";
    for (uint64_t p = 0; p < cols;) {
      const uint64_t ci = occupancy[r * cols + p];
      // A slot no cell covers still gets an empty cell, so the cells after it stay in their grid
      // columns.
      if (ci == kNone) {
        out += "<w:tc><w:tcPr><w:tcW w:w=\"";
        append_number(out, grid[p]);
        out += "\" w:type=\"dxa\"/></w:tcPr><w:p/></w:tc>";
        ++p;
        continue;
      }
      const TableCell& c = table.cells[ci];
      // A span of 0 counts as 1, which also keeps the loop moving, and a span past the right edge
      // is cut off there.
      const uint64_t span = c.col_span == 0 ? 1 : std::min(c.col_span, cols - p);
      uint64_t width = 0;
      for (uint64_t k = p; k < p + span; ++k) width += grid[k];
      out += "<w:tc><w:tcPr><w:tcW w:w=\"";
      append_number(out, width);
      out += "\" w:type=\"dxa\"/>";
      if (span > 1) {
        out += "<w:gridSpan w:val=\"";
        append_number(out, span);
        out += "\"/>";
      }
      // A cell spanning rows is written again in each of them: the first carries restart and the
      // text, the later ones only continue the merge.
      if (c.row_span > 1) out += c.row == r ? "<w:vMerge w:val=\"restart\"/>" : "<w:vMerge/>";
      out += "</w:tcPr>";
      if (c.row == r && !c.text.empty()) {
        const RunProps& rp = props[ci] ? *props[ci] : defaults;
        size_t at = 0;
        // Each line of the cell becomes its own paragraph. A trailing line break gives one more,
        // empty, paragraph.
        while (true) {
          const size_t nl = c.text.find('\n', at);
          const std::string_view piece = std::string_view(c.text).substr(at, nl == std::string::npos ? std::string::npos : nl - at);
          out += "<w:p><w:pPr><w:spacing w:after=\"0\"/></w:pPr>";
          write_docx_run(out, rp, piece);
          out += "</w:p>";
          if (nl == std::string::npos) break;
          at = nl + 1;
        }
      } else {
        // A table cell must contain at least one paragraph, even when it has no text.
        out += kEmptyPara;
      }
      out += "</w:tc>";
      p += span;
      mo.poll();
    }
    out += "</w:tr>";
    mo.poll();
  }
  out += "</w:tbl>";
  // The paragraph after the table keeps two tables in a row from being joined into one.
  out += kEmptyPara;
  mo.poll();
}

// Walks the blocks in reading order and writes each as one paragraph, except for characters owned
// by a qualifying table. The first such character causes the whole table to be written. The return
// value covers text and tables only; pictures are left to the caller.
bool write_docx_page(const TextLayout& layout, MarkupOut& mo, const std::function<void(size_t index)>& image) {
  struct Qualifying {
    const Table* table;
    bool written = false;
  };
  std::vector<Qualifying> tables;
  for (const Table& t : layout.tables()) {
    if (qualifies(t)) tables.push_back({&t});
  }
  bool wrote = false;
  std::vector<std::vector<const TextChar*>> kept;
  for (const BlockRef& ref : reading_order(layout)) {
    if (ref.kind == BlockRef::Kind::Image) {
      if (image) image(ref.index);
      continue;
    }
    const TextBlock& block = layout.blocks[ref.index];
    kept.clear();
    for (const TextLine& line : block.lines) {
      std::vector<const TextChar*> chars;
      chars.reserve(line.chars.size());
      if (tables.empty()) {
        for (const TextChar& ch : line.chars) chars.push_back(&ch);
        kept.push_back(std::move(chars));
        continue;
      }
      bool visible = false;
      for (const TextChar& ch : line.chars) {
        const float cx = (ch.bbox.x0 + ch.bbox.x1) / 2, cy = (ch.bbox.y0 + ch.bbox.y1) / 2;
        Qualifying* owner = nullptr;
        for (Qualifying& q : tables) {
          if (in_widened(q.table->bbox, cx, cy)) {
            owner = &q;
            break;
          }
        }
        // The table goes out at once, before the paragraph of the current block, since that is
        // written only after all its lines are sorted. The character is then left out of the
        // paragraph, and so are later ones in the same table, because the cells already hold the
        // text.
        if (owner) {
          if (!owner->written) {
            owner->written = true;
            write_docx_table(layout, *owner->table, mo);
            wrote = true;
          }
          continue;
        }
        chars.push_back(&ch);
        visible |= !is_unicode_white_space(ch.c);
      }
      // Lines left with nothing but spaces are dropped, and a block with no lines left writes no
      // empty paragraph.
      if (visible) kept.push_back(std::move(chars));
    }
    if (kept.empty()) continue;
    std::string& out = mo.text();
    out += "<w:p>";
    RunBuilder runs(layout, out);
    for (const auto& line : kept) {
      runs.line(line);
      mo.poll();
    }
    runs.finish();
    out += "</w:p>";
    wrote = true;
    mo.poll();
  }
  // Tables that no character led to, such as a ruled grid without text, follow at the end of the
  // page.
  for (Qualifying& q : tables) {
    if (!q.written) {
      q.written = true;
      write_docx_table(layout, *q.table, mo);
      wrote = true;
    }
  }
  return wrote;
}

DocxPage docx_page_body(const TextLayout& layout, const DocxPictureSource& pictures) {
  MarkupOut out;
  DocxPage page;
  const auto place = [&](size_t index) {
    if (std::optional<DocxPicture> picture = pictures(index)) {
      // Records the length of the body so far as the picture's place. write_docx_page reports
      // images only between blocks, so the offset never falls inside a paragraph or table, and the
      // offsets come in ascending order.
      page.pictures.push_back({out.text().size(), std::move(*picture)});
    }
  };
  page.has_content = write_docx_page(layout, out, pictures ? std::function<void(size_t)>(place) : nullptr);
  // A page holding only pictures counts as having content too.
  page.has_content = page.has_content || !page.pictures.empty();
  page.body = std::move(out.text());
  page.page_width = layout.page_width;
  page.page_height = layout.page_height;
  return page;
}

// Also closes the body and the document, so it must be the last thing written. Without a page size
// it uses A4 portrait.
void write_section_properties(std::optional<std::pair<float, float>> page_size, std::string& out) {
  const auto [w, h] = page_size ? page_twips(page_size->first, page_size->second) : std::pair<uint32_t, uint32_t>{11900, 16840};
  out += "<w:sectPr><w:pgSz w:w=\"";
  append_number(out, w);
  out += "\" w:h=\"";
  append_number(out, h);
  out += '"';
  // The sides already have their final order; the attribute only states it. A square page stays
  // portrait.
  if (w > h) out += " w:orient=\"landscape\"";
  const PageMargins m = page_margins(w, h);
  const auto attribute = [&](std::string_view name, uint32_t value) {
    out += name;
    out += "=\"";
    append_number(out, value);
    out += "\" ";
  };
  out += "/><w:pgMar ";
  attribute("w:top", m.top_bottom);
  attribute("w:right", m.left_right);
  attribute("w:bottom", m.top_bottom);
  attribute("w:left", m.left_right);
  attribute("w:header", m.header_footer);
  attribute("w:footer", m.header_footer);
  out += "w:gutter=\"0\"/></w:sectPr></w:body></w:document>";
}

}  // namespace kx::text
