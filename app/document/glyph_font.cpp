/*
 * Learns how a page's old text was drawn and measures new text the same way. scanPageFonts fills
 * the glyph map from the characters on a page; calibrate then reads that map and the old lines'
 * boxes to set the spacings, so it has to run after the scan. From there glyph picks a font for a
 * code point, advance gives its step, and width adds the steps up, which is what wrapParagraph
 * breaks lines by. The map's fonts stay valid until release drops them.
 */
#include "glyph_font.h"

#include "base/engine_handles.h"

#include <algorithm>
#include <cmath>

using GlyphFont = PdfDocument::GlyphFont;

// In map mode a character the map lacks goes straight to the fallback, without asking primary's
// own map. A space is different: it never moves to the fallback, but stays with primary and is
// skipped with -1 when no glyph is known for it.
int GlyphFont::glyph(uint codepoint, KxFont** font) const {
  if (usesMap) {
    const auto entry = map.constFind(codepoint);
    if (entry != map.cend()) {
      *font = entry->font;
      return entry->glyph;
    }
    if (codepoint == 0x20) {
      *font = primary;
      return -1;
    }
  } else if (primary) {
    const int g = kx_font_glyph(primary, int(codepoint));
    if (g > 0 || codepoint == 0x20) {
      *font = primary;
      return g > 0 ? g : -1;
    }
  }
  if (fallback) {
    *font = fallback;
    return kx_font_glyph(fallback, int(codepoint));
  }
  *font = primary;
  // Reached only without a fallback. Here primary's own map is asked even in map mode, and 0 is
  // the answer when there is no font at all.
  return primary ? kx_font_glyph(primary, int(codepoint)) : 0;
}

float GlyphFont::advance(uint codepoint, int glyph, KxFont* font) const {
  if (glyph < 0 || !font)
    return fallbackAdvance;
  if (codepoint == 0x20 && font == primary && spaceAdvance > 0)
    return spaceAdvance;
  return kx_font_advance(font, glyph);
}

// The spacing after the last character is counted too. For "a b" at size 10 with advances 0.5,
// 0.25 and 0.5, charSpacing 0.1 and wordSpacing 0.2, the sum is 1.25 + 0.3 + 0.2 = 1.75 em, so
// 17.5 points.
float GlyphFont::width(const QString& text, float size) const {
  float sum = 0;
  for (const uint c : codePoints(text)) {
    KxFont* font = nullptr;
    const int g = glyph(c, &font);
    sum += advance(c, g, font) + charSpacing;
    if (c == 0x20)
      sum += wordSpacing;
  }
  return sum * size;
}

QString GlyphFont::substitutedChars(const QString& text) const {
  QString out;
  for (const uint c : codePoints(text)) {
    if (c <= 0x20)
      continue;
    KxFont* font = nullptr;
    glyph(c, &font);
    const char32_t unit = char32_t(c);
    const QString character = QString::fromUcs4(&unit, 1);
    if (font == fallback && fallback != primary && !out.contains(character))
      out += character;
  }
  return out;
}

namespace {

// The list must not be empty. For an even count this is the upper of the two middle values: 3 for
// 1, 2, 3, 4.
float medianOf(QList<float> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

void GlyphFont::calibrate(const QList<PageTextLine>& lines) {
  QList<float> gaps;
  for (const PageTextLine& line : lines) {
    const QList<QRectF>& boxes = line.charBoxes;
    // Boxes are matched to the text by index, so a line with differing counts cannot be used.
    if (line.fontSize <= 0 || boxes.size() != line.text.size() || line.text.size() < 2)
      continue;
    for (qsizetype i = 0; i + 1 < boxes.size(); ++i)
      if (!line.text[i].isSpace() && !line.text[i + 1].isSpace())
        gaps.append(float((boxes[i + 1].left() - boxes[i].right()) / line.fontSize));
  }
  if (gaps.size() >= 2) {
    const float m = medianOf(gaps);
    // A median gap under 0.03 em counts as no spacing: 0.02 gives 0, while 0.08 is kept and 2.0 is
    // cut to 1.5.
    charSpacing = std::fabs(m) < 0.03f ? 0.f : std::clamp(m, -0.1f, 1.5f);
  }

  // A line's spaces step from their left to the next character's; the
  // tightest line's median is the font's space there, which a justified
  // line only widens.
  for (const PageTextLine& line : lines) {
    const QList<QRectF>& boxes = line.charBoxes;
    if (line.fontSize <= 0 || boxes.size() != line.text.size())
      continue;
    // charSpacing is taken off each step because width adds it again after the space. At font size
    // 12, a step of 4.2 points with charSpacing 0.05 gives 0.35 - 0.05 = 0.30 em.
    QList<float> steps;
    for (qsizetype i = 0; i + 1 < boxes.size(); ++i)
      if (line.text[i] == u' ' && !line.text[i + 1].isSpace())
        steps.append(float((boxes[i + 1].left() - boxes[i].left()) / line.fontSize) - charSpacing);
    if (steps.isEmpty())
      continue;
    const float median = medianOf(steps);
    if (median > 0 && (spaceAdvance <= 0 || median < spaceAdvance))
      spaceAdvance = median;
  }

  // No space glyph was learnt, so its width is solved from whole lines: the extent less the known
  // advances and the gaps between characters, shared among the spaces. Five letters and one space
  // spanning 6 em, with advances of 5 em and charSpacing 0.1, leave 6 - 5 - 0.5 = 0.5 em.
  if (usesMap && !map.contains(0x20)) {
    QList<float> spaces;
    for (const PageTextLine& line : lines) {
      if (line.fontSize <= 0 || line.charBoxes.isEmpty() || !line.text.contains(QLatin1Char(' ')))
        continue;
      const QList<uint> points = codePoints(line.text);
      float sum = 0;
      int spaceCount = 0;
      bool known = true;
      for (const uint c : points) {
        if (c == 0x20) {
          ++spaceCount;
          continue;
        }
        const auto entry = map.constFind(c);
        // One character of unknown advance would be counted as space width, so the whole line is
        // dropped.
        if (entry == map.cend()) {
          known = false;
          break;
        }
        sum += kx_font_advance(entry->font, entry->glyph);
      }
      if (!known)
        continue;
      const double extent = (line.charBoxes.last().right() - line.charBoxes.first().left()) / line.fontSize;
      spaces.append(float((extent - sum - (points.size() - 1) * charSpacing) / spaceCount));
    }
    if (!spaces.isEmpty()) {
      const float m = std::min(medianOf(spaces), 2.f);
      fallbackAdvance = m > 0.12f ? m : 0.12f;
    }
  }
  // Last, because it compares the old lines with width, which depends on the values set above.
  calibrateWordSpacing(lines);
}

// Finds what each space is short of when width measures the old line again. wordSpacing must still
// be 0 here, since width already includes it.
void GlyphFont::calibrateWordSpacing(const QList<PageTextLine>& lines) {
  QList<float> values;
  for (const PageTextLine& line : lines) {
    const QString trimmed = line.text.trimmed();
    const qsizetype spaceCount = trimmed.count(QLatin1Char(' '));
    // Characters from the fallback font have other widths than the old line's, so such a line
    // would distort the result.
    if (line.charBoxes.isEmpty() || line.fontSize <= 0 || spaceCount == 0 || !substitutedChars(line.text).isEmpty())
      continue;
    const double extent = (line.charBoxes.last().right() - line.charBoxes.first().left()) / line.fontSize;
    values.append(float((extent - width(trimmed, 1)) / double(spaceCount)));
  }
  if (values.isEmpty())
    return;
  const float m = medianOf(values);
  if (std::fabs(m) >= 0.05f)
    wordSpacing = std::clamp(m, -0.2f, 4.f);
}

void GlyphFont::release() {
  for (KxFont* font : std::as_const(keptFonts))
    kx_font_drop(font);
  // The map is cleared along with the references, as its entries point to these fonts. A second
  // call finds nothing to drop.
  keptFonts.clear();
  map.clear();
}

void scanPageFonts(GlyphFontScan& scan, KxTextPage* textPage) {
  const int count = std::max(kx_textpage_font_count(textPage), 0);
  std::vector<KxFontPtr> fonts(static_cast<size_t>(count));
  // 0 means the font is ignored, 1 that it is the target program by digest, 2 that it only shares
  // the target's name.
  QList<int> status(count, 0);
  QList<QByteArray> digests(count);
  QList<KxFont*> recorded(count, nullptr);
  for (int i = 0; i < count; ++i) {
    fonts[size_t(i)].reset(kx_textpage_font(textPage, i));
    digests[i] = fontDigest(fonts[size_t(i)].get());
  }
  for (int i = 0; i < count; ++i) {
    if (!fonts[size_t(i)] || scan.targetDigest.isEmpty() || scan.targetDigest != digests[i])
      continue;
    status[i] = 1;
    // Equal digests mean the same font program, so glyph numbers read from the page's font also
    // hold for the target font.
    recorded[i] = scan.targetFont;
    if (scan.targetName.isEmpty())
      scan.targetName = takeEngineText(kx_textpage_font_name(textPage, i));
  }
  if (scan.targetName.isEmpty())
    scan.targetName = takeEngineText(kx_font_name(scan.targetFont));
  // Needs the name settled above; with an empty name no font matches here.
  for (int i = 0; i < count; ++i) {
    if (status[i] == 1 || !fonts[size_t(i)] || digests[i].isEmpty() || scan.targetName.isEmpty() ||
        takeEngineText(kx_textpage_font_name(textPage, i)) != scan.targetName)
      continue;
    status[i] = 2;
    // byDigest lasts as long as the scan, so a font met again on a later page reuses the one
    // already held, and a single reference is kept for it.
    KxFont*& held = scan.byDigest[digests[i]];
    if (!held) {
      held = fonts[size_t(i)].get();
      scan.glyphFont->keptFonts.append(kx_font_keep(held));
    }
    recorded[i] = held;
  }

  QHash<uint, PdfDocument::GlyphFont::Entry>& map = scan.glyphFont->map;
  const int blocks = kx_textpage_block_count(textPage);
  for (int b = 0; b < blocks; ++b) {
    if (kx_textpage_block_type(textPage, b) != 0)
      continue;
    const int lines = kx_textpage_line_count(textPage, b);
    for (int l = 0; l < lines; ++l) {
      const int chars = kx_textpage_char_count(textPage, b, l);
      for (int c = 0; c < chars; ++c) {
        KxChar ch;
        if (kx_textpage_char(textPage, b, l, c, &ch) != KX_OK)
          break;
        // The range test on the font index has to come before status is indexed with it.
        if (ch.synthetic || ch.font < 0 || ch.font >= count || status[ch.font] == 0 || ch.codepoint == 0 ||
            ch.glyph == 0)
          continue;
        // Among equals the first pair seen stays. If "A" was learnt from a namesake font and a
        // later "A" uses the target program, the entry is replaced; after that nothing replaces
        // it.
        const auto existing = map.find(ch.codepoint);
        if (existing == map.end())
          map.insert(ch.codepoint, {recorded[ch.font], int(ch.glyph)});
        else if (existing->font != scan.targetFont && status[ch.font] == 1)
          *existing = {recorded[ch.font], int(ch.glyph)};
      }
    }
  }
}

namespace {

// Hangul syllables, kana and the main block of ideographs. CJK punctuation such as U+3001 lies
// outside, which the line breaking relies on.
bool isCjk(uint c) {
  return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x3040 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF);
}

}  // namespace

QStringList wrapParagraph(const PdfDocument::GlyphFont& glyphFont, const QString& paragraph, float size,
                          float firstWidth, float otherWidth, bool breakBetweenCjk) {
  QStringList lines;
  // Depends on lines, so the limit changes by itself once the first line is stored.
  const auto limit = [&] { return lines.isEmpty() ? firstWidth : otherWidth; };
  const auto fits = [&](const QString& text) { return glyphFont.width(text, size) <= limit(); };
  QString current;
  for (const QString& word : paragraph.split(QLatin1Char(' '))) {
    const QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
    if (fits(candidate)) {
      current = candidate;
      continue;
    }
    QList<uint> rest = codePoints(word);
    if (!current.isEmpty()) {
      // k counts the word's leading code points that still go on the current line. For "가나," where
      // only the comma does not fit, k reaches 2 and steps back to 1, so the next line starts with
      // "나,".
      qsizetype k = 0;
      if (breakBetweenCjk) {
        const QString lead = current + QLatin1Char(' ');
        while (k < rest.size() && isCjk(rest[k]) && fits(lead + fromCodePoints(rest, 0, k + 1)))
          ++k;
        // The next line starts with a CJK character, never with the
        // punctuation that followed the last one that fit.
        while (k > 0 && k < rest.size() && !isCjk(rest[k]))
          --k;
      }
      lines.append(k > 0 ? current + QLatin1Char(' ') + fromCodePoints(rest, 0, k) : current);
      current.clear();
      rest = rest.mid(k);
    }
    // Code point by code point: a surrogate pair is never split.
    for (qsizetype i = 0; i < rest.size(); ++i) {
      const QString character = fromCodePoints(rest, i, 1);
      // A character wider than the line is still placed when the line is empty; otherwise the loop
      // would store empty lines.
      if (!current.isEmpty() && !fits(current + character)) {
        lines.append(current);
        current.clear();
      }
      current += character;
    }
  }
  // Runs for an empty paragraph too, so the result has at least one line.
  lines.append(current);
  return lines;
}
