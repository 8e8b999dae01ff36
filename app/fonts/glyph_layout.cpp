/*
 * Turns text into glyphs with x positions and breaks text into lines by measured width. Both go by
 * code points, not UTF-16 units, so a surrogate pair is never split. placeGlyphs may use a
 * chooser's font while wrapText measures with one font alone, so their widths can differ for
 * characters that font lacks.
 */
#include "glyph_layout.h"

#include <algorithm>

#include <QStringView>

QList<uint> codePoints(const QString& text) {
  QList<uint> out;
  out.reserve(text.size());
  for (const char32_t c : QStringView(text).toUcs4())
    out.append(uint(c));
  return out;
}

QString fromCodePoints(const QList<uint>& points, qsizetype from, qsizetype count) {
  // A count reaching past the end is cut: 5 points, from 3, count 4 gives min(5, 7) = 5, so two
  // are returned.
  const qsizetype end = count < 0 ? points.size() : std::min(points.size(), from + count);
  QString out;
  for (qsizetype i = from; i < end; ++i) {
    const char32_t unit = char32_t(points[i]);
    out += QString::fromUcs4(&unit, 1);
  }
  return out;
}

QList<PlacedGlyph> placeGlyphs(KxFont* primary, const FallbackChooser& chooser, const QString& text, float size,
                               float startX) {
  QList<PlacedGlyph> out;
  float x = startX;
  for (const uint c : codePoints(text)) {
    KxFont* font = primary;
    int glyph = kx_font_glyph(primary, int(c));
    if (glyph <= 0 && c >= 0x21 && chooser) {
      if (KxFont* other = chooser(c)) {
        font = other;
        glyph = kx_font_glyph(other, int(c));
      }
    }
    // A character without a glyph still gets an entry and an advance, as glyph 0, which keeps one
    // glyph per code point.
    glyph = std::max(glyph, 0);
    out.append({font, glyph, c, x});
    x += kx_font_advance(font, glyph) * size;
  }
  return out;
}

namespace {

float advanceOf(KxFont* font, uint c, float size) {
  return kx_font_advance(font, std::max(kx_font_glyph(font, int(c)), 0)) * size;
}

float measure(KxFont* font, const QString& text, float size) {
  float sum = 0;
  for (const uint c : codePoints(text))
    sum += advanceOf(font, c, size);
  return sum;
}

}  // namespace

QStringList wrapText(KxFont* font, const QString& text, float size, float width) {
  QStringList lines;
  for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
    QString current;
    float used = 0;
    // Appends piece code point by code point, starting a new line before one
    // that would overflow a line that already holds something.
    const auto placeBroken = [&](const QString& piece) {
      for (const uint c : codePoints(piece)) {
        const float advance = advanceOf(font, c, size);
        if (!current.isEmpty() && used + advance > width) {
          lines.append(current);
          current.clear();
          used = 0;
        }
        const char32_t unit = char32_t(c);
        current += QString::fromUcs4(&unit, 1);
        used += advance;
      }
    };
    const QStringList words = paragraph.split(QLatin1Char(' '));
    for (qsizetype i = 0; i < words.size(); ++i) {
      // The space travels with the word after it, so the empty words split returns for repeated
      // spaces keep their width.
      const QString piece = i == 0 ? words[i] : QLatin1Char(' ') + words[i];
      const float total = measure(font, piece, size) + used;
      if (total <= width) {
        current += piece;
        used = total;
      } else if (current.isEmpty()) {
        placeBroken(piece);
      } else {
        // With width 50, used 30 and a piece of 25 the total is 55, so the line ends here and the
        // word starts the next one without its space.
        lines.append(current);
        current.clear();
        used = 0;
        // A word wider than a whole line is broken too, wherever it falls:
        // kept whole, a text box would clip it.
        const float alone = measure(font, words[i], size);
        if (alone <= width) {
          current = words[i];
          used = alone;
        } else {
          // The last part stays in current and used, so the next word can continue on that line.
          placeBroken(words[i]);
        }
      }
    }
    // An empty paragraph gets here with current empty and becomes an empty line.
    lines.append(current);
  }
  return lines;
}
