// Text laid out into appearance content: wrapped to the box, sized
// automatically when no size is given, aligned, and hung from the top or
// centred vertically.
#include <algorithm>
#include <cmath>

#include "kx/annot/default_appearance.h"
#include "kx/annot/pdf_values.h"

namespace kx {
namespace {

// Distance between baselines as a multiple of the size: 13.8 at size 12.
constexpr float kLeading = 1.15f;
constexpr float kMinAutoSize = 4;
constexpr float kMaxAutoSize = 48;
constexpr float kMultilineStartSize = 12;
constexpr float kSingleLineHeightRatio = 1.3f;
constexpr float kShrink = 0.9f;
// Limits the wrap-and-measure passes. From the multiline start of 12, eleven cuts reach the
// smallest size.
constexpr int kSizingRounds = 20;
constexpr float kTopGap = 1;

// Hangul, CJK ideographs, kana and full-width forms: a line may break
// before and after each of them.
bool breaks_anywhere(char32_t c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3000 && c <= 0x31FF) ||
         (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA960 && c <= 0xA97F) ||
         (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x3FFFF);
}

void finish_line(WrapState& s) {
  s.lines.push_back(std::move(s.line));
  // A moved-from string has no specified content, so it is cleared before reuse.
  s.line.clear();
  s.line_width = 0;
}

void wrap_paragraph(WrapState& s, std::string_view paragraph) {
  for (size_t i = 0; i < paragraph.size();) {
    const size_t start = i;
    const char32_t c = next_utf8_scalar(paragraph, i);
    const std::string_view bytes = paragraph.substr(start, i - start);
    const float w = s.font->char_width(c) * s.size;
    if (c == U' ') {
      flush_word(s);
      // A space that does not fit ends the line and is itself dropped; on an empty line it is kept
      // whatever its width.
      if (s.line_width + w <= s.max_width || s.line.empty()) {
        s.line += bytes;
        s.line_width += w;
      } else {
        finish_line(s);
      }
    } else if (breaks_anywhere(c)) {
      flush_word(s);
      // The test for an empty line lets a character wider than the box still take a line, instead
      // of leaving an empty one before it.
      if (s.line_width + w > s.max_width && !s.line.empty()) finish_line(s);
      s.line += bytes;
      s.line_width += w;
    } else {
      s.word += bytes;
      s.word_width += w;
    }
  }
  flush_word(s);
  // Runs for an empty paragraph too, so blank lines in the text keep their height.
  finish_line(s);
}

float widest_line(const AppearanceFont& font, const std::vector<std::string>& lines, float size) {
  float widest = 0;
  for (const std::string& line : lines) {
    const float w = font.text_width(line, size);
    if (!std::isnan(w)) widest = std::max(widest, w);
  }
  return widest;
}

std::string one_line(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), '\r', ' ');
  std::replace(out.begin(), out.end(), '\n', ' ');
  return out;
}

}  // namespace

std::vector<std::string> wrap_text_lines(const AppearanceFont& font, std::string_view text, float size, float width) {
  WrapState s;
  s.font = &font;
  s.size = size;
  s.max_width = width > 0 ? width : 0;
  size_t start = 0;
  // i goes one past the last byte so that the final paragraph, which no break ends, is wrapped as
  // well. Empty text gives one empty line.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
      wrap_paragraph(s, text.substr(start, i - start));
      start = i + 1;
    }
  }
  // Trailing spaces would count towards the width and shift centred and right-aligned lines.
  for (std::string& line : s.lines) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
  }
  return std::move(s.lines);
}

float layout_text(ContentWriter& w, const TextLayout& t) {
  const AppearanceFont& font = *t.font;
  const float width = std::max(t.box.x1 - t.box.x0, 0.0f);
  const float height = std::max(t.box.y1 - t.box.y0, 0.0f);
  float size = t.size;
  // Written as a negation so that NaN is sized automatically too, like zero and negative sizes.
  if (!(size > 0)) {
    size = t.multiline ? kMultilineStartSize
                       : std::min(std::max(height / kSingleLineHeightRatio, kMinAutoSize), kMaxAutoSize);
    for (int round = 0; round < kSizingRounds; ++round) {
      const std::vector<std::string> lines =
          t.multiline ? wrap_text_lines(font, t.text, size, width) : std::vector<std::string>{std::string(t.text)};
      const float widest = widest_line(font, lines, size);
      if (size <= kMinAutoSize) break;
      // Both width and height must fit. Three lines at 12 need 41.4; in a box 30 high the size
      // drops through 10.8, 9.72 and 8.75 to 7.87, which needs 27.2 if the text still wraps to
      // three lines.
      if (widest <= width && height >= static_cast<float>(lines.size()) * size * kLeading) break;
      size = std::max(size * kShrink, kMinAutoSize);
    }
  }
  // Wrapped afresh, because the last pass may have cut the size after its own wrap.
  const std::vector<std::string> lines =
      t.multiline ? wrap_text_lines(font, t.text, size, width) : std::vector<std::string>{one_line(t.text)};
  const float a = font.ascent();
  const float d = font.descent();
  const float n = static_cast<float>(lines.size());
  float y = t.box.y1 - a * size - kTopGap;
  if (t.centre_vertically) {
    // With the descent negative, this centres the span from descent to ascent. For a box from 0 to
    // 40, ascent 0.75, descent -0.25 and size 20, the baseline is 15 and the text spans 10 to 30.
    y = lines.size() == 1 ? (t.box.y0 + t.box.y1) / 2 - (a + d) * size / 2
                          : t.box.y1 - (height - n * kLeading * size) / 2 - a * size;
  }
  w.raw_line("BT");
  w.fill_color(t.color);
  w.name(t.resource_name);
  w.number(size);
  w.raw_line(" Tf");
  for (const std::string& line : lines) {
    const float lw = font.text_width(line, size);
    const float x = t.alignment == 1 ? t.box.x0 + (width - lw) / 2 : t.alignment == 2 ? t.box.x1 - lw : t.box.x0;
    // Tm sets an absolute position, so a line does not depend on where the one before it ended.
    std::string tm = "1 0 0 1 ";
    append_content_number(tm, x);
    tm += ' ';
    append_content_number(tm, y);
    tm += " Tm";
    w.raw_line(tm);
    if (!line.empty()) {
      font.write_text(w, line);
      w.raw_line("Tj");
    }
    y -= kLeading * size;
  }
  w.raw_line("ET");
  return size;
}

}  // namespace kx
