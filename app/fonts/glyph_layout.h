#pragma once
// The program's own glyph layout for new text: positioned glyphs with a
// per-character fallback font, and simple word wrapping. Advances come from
// the engine in em; positions here are in points.

#include <kxengine.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

struct PlacedGlyph {
  KxFont* font = nullptr;  // borrowed
  int glyph = 0;           // 0 when the font has none for the character
  uint codepoint = 0;
  float x = 0;  // origin along the line, from the text's origin
};

struct GlyphLine {
  float y = 0;
  QList<PlacedGlyph> glyphs;
};

// A font for a code point the primary font lacks, or null.
using FallbackChooser = std::function<KxFont*(uint)>;

// The code points of a text, surrogate pairs joined.
QList<uint> codePoints(const QString& text);
// The text of count code points from `from` on (all the rest when count is
// negative).
QString fromCodePoints(const QList<uint>& points, qsizetype from = 0, qsizetype count = -1);

// One glyph per code point from startX on. Only code points from U+0021 up
// whose glyph the primary lacks go to the chooser.
QList<PlacedGlyph> placeGlyphs(KxFont* primary, const FallbackChooser& chooser, const QString& text, float size,
                               float startX);

// The text broken at spaces into lines no wider than width, measured with the
// font alone; a word wider than the width is broken between code points.
// Empty paragraphs and repeated spaces are kept.
QStringList wrapText(KxFont* font, const QString& text, float size, float width);
