/*
 * Resolves a code point to a glyph and its font; width and substitutedChars go through the same
 * lookup, so they agree with it. The map or the primary font is asked first, then the fallback,
 * then the primary again.
 */
#include "glyph_font.h"


using GlyphFont = PdfDocument::GlyphFont;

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
    // Glyph 0 counts as missing, but a space then gives -1 instead of going on to the fallback.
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
  return primary ? kx_font_glyph(primary, int(codepoint)) : 0;
}

float GlyphFont::width(const QString& text, float size) const {
  float sum = 0;
  for (const uint c : codePoints(text)) {
    KxFont* font = nullptr;
    const int g = glyph(c, &font);
    // Summed in em: a skipped space with fallbackAdvance 0.25, charSpacing 0.01 and wordSpacing
    // 0.1 adds 0.36, or 3.6 points at size 10.
    sum += (g < 0 || !font ? fallbackAdvance : kx_font_advance(font, g)) + charSpacing;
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

void GlyphFont::release() {
  for (KxFont* font : std::as_const(keptFonts))
    kx_font_drop(font);
  keptFonts.clear();
  map.clear();
}
