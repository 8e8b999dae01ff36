/*
 * Wraps UTF-8 text to a width by inserting newlines. wrap_text splits the input at its existing
 * newlines and passes each paragraph, as scalars, to wrap_paragraph, which measures characters
 * with font_char_width and asks break_before where a line may end. Finished lines go through
 * emit_line into one output string.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "kx/font/font.h"
#include "utf8_scalars.h"

namespace kx {

namespace {

using font_text::append_utf8;

// Covers ideographs, kana and Hangul, and also CJK punctuation and fullwidth forms.
bool is_cjk(char32_t c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x3000 && c <= 0x4DBF) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA960 && c <= 0xA97F) || (c >= 0xAC00 && c <= 0xD7FF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x3134F);
}

// Closing punctuation, small kana and the prolonged sound mark.
constexpr char32_t kNoLineStart[] = {
    U'!',    U'"',    U'\'',   U')',    U',',    U'.',    U':',    U';',    U'?',    U']',    U'}',
    0x2019,  0x201D,  0x2026,  0x3001,  0x3002,  0x3005,  0x3009,  0x300B,  0x300D,  0x300F,  0x3011,
    0x3015,  0x3041,  0x3043,  0x3045,  0x3047,  0x3049,  0x3063,  0x3083,  0x3085,  0x3087,  0x30A1,
    0x30A3,  0x30A5,  0x30A7,  0x30A9,  0x30C3,  0x30E3,  0x30E5,  0x30E7,  0x30FC,  0xFF01,  0xFF09,
    0xFF0C,  0xFF0E,  0xFF1A,  0xFF1B,  0xFF1F,  0xFF3D,  0xFF5D};
// Opening brackets and quotes.
constexpr char32_t kNoLineEnd[] = {U'(',   U'[',   U'{',   0x2018, 0x201C, 0x3008, 0x300A,
                                   0x300C, 0x300E, 0x3010, 0x3014, 0xFF08, 0xFF3B, 0xFF5B};

template <size_t N>
bool listed(const char32_t (&list)[N], char32_t c) {
  return std::find(std::begin(list), std::end(list), c) != std::end(list);
}

bool is_hyphen(char32_t c) { return c == U'-' || c == 0x2010 || c == 0x2013; }

// after_space tells the wrapper that the character before the break is a space to leave out.
struct Opportunity {
  bool open = false;
  bool after_space = false;
};

// Whether a line may break before `h`, which follows `p`.
Opportunity break_before(char32_t p, char32_t h, bool cjk_breaks) {
  // A break never comes before a space, so a run of spaces stays with the line it follows.
  if (h == U' ') return {};
  if (p == U' ') return {true, true};
  // No break between a hyphen and a digit, which keeps "-5" and "2020-21" whole.
  if (is_hyphen(p) && !(h >= U'0' && h <= U'9')) return {true, false};
  // One CJK neighbour suffices, unless punctuation rules forbid the spot.
  if (cjk_breaks && (is_cjk(h) || is_cjk(p)) && !listed(kNoLineStart, h) && !listed(kNoLineEnd, p)) {
    return {true, false};
  }
  return {};
}

// A zero, negative, NaN or infinite width means no limit.
float line_limit(float width) {
  return (std::isfinite(width) && width > 0) ? width : std::numeric_limits<float>::infinity();
}

void emit_line(std::string& out, const std::vector<char32_t>& chars, size_t from, size_t to) {
  while (to > from && chars[to - 1] == U' ') --to;
  for (size_t i = from; i < to; ++i) append_utf8(out, chars[i]);
}

// Greedy wrapping that remembers the latest place to break. With widths of 1 and a limit of 4, "ab
// cd" records a break at index 3; at "d" the width would be 5, so "ab" is emitted and the new line
// starts with "c" already counted. first_limit applies to the first line of each paragraph.
void wrap_paragraph(const Font& font, const std::vector<char32_t>& chars, float size, float first_limit,
                    float other_limit, bool cjk_breaks, std::string& out) {
  size_t start = 0;
  float used = 0;
  bool have_break = false;
  size_t break_at = 0;
  bool break_after_space = false;
  size_t lines = 0;
  for (size_t i = 0; i < chars.size(); ++i) {
    const char32_t h = chars[i];
    const float w = font_char_width(font, h, size);
    const float limit = lines == 0 ? first_limit : other_limit;
    // Spaces may run past the limit, as emit_line trims them. Requiring i > start gives each line
    // at least one character, even one wider than the limit.
    if (i > start && h != U' ') {
      const Opportunity here = break_before(chars[i - 1], h, cjk_breaks);
      const bool overflows = used + w > limit;
      size_t line_end = 0;
      size_t next_start = 0;
      bool must_break = false;
      if (here.open) {
        if (!overflows) {
          have_break = true;
          break_at = i;
          break_after_space = here.after_space;
        } else {
          must_break = true;
          line_end = here.after_space ? i - 1 : i;
          next_start = i;
        }
      } else if (overflows) {
        must_break = true;
        if (have_break && break_at > start) {
          line_end = break_after_space ? break_at - 1 : break_at;
          next_start = break_at;
        } else {
          // No earlier opportunity on this line, so the word is split before h.
          line_end = i;
          next_start = i;
        }
      }
      if (must_break) {
        emit_line(out, chars, start, line_end);
        out.push_back('\n');
        ++lines;
        have_break = false;
        start = next_start;
        used = 0;
        // Characters between the break and i move to the new line and must be measured again; h
        // itself is added below.
        for (size_t k = start; k < i; ++k) used += font_char_width(font, chars[k], size);
      }
    }
    used += w;
  }
  emit_line(out, chars, start, chars.size());
}

}  // namespace

std::string Font::wrap_text(std::string_view utf8, float size, float first_width, float other_width,
                            bool cjk_breaks) const {
  const float first_limit = line_limit(first_width);
  const float other_limit = line_limit(other_width);
  std::string out;
  out.reserve(utf8.size() + utf8.size() / 16 + 8);
  size_t from = 0;
  for (;;) {
    const size_t feed = utf8.find('\n', from);
    std::string_view piece = utf8.substr(from, feed == std::string_view::npos ? std::string_view::npos : feed - from);
    // Drops the carriage return of a CRLF ending; the output uses plain newlines.
    if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    // An empty piece emits nothing, so blank lines survive through the newline added below.
    wrap_paragraph(*this, font_text::utf8_scalars(piece), size, first_limit, other_limit, cjk_breaks, out);
    if (feed == std::string_view::npos) break;
    out.push_back('\n');
    from = feed + 1;
  }
  return out;
}

}  // namespace kx
