#pragma once
// The font edited text is written with: the line's own font where the page
// allows it, with code point to glyph pairs learnt from the characters the
// pages already show when the font's own map cannot be trusted, the old
// lines' spacing, and a similar fallback font for what the font lacks.
// Spacings and advances are in em.

#include "document/pdf_document.h"
#include "glyph_layout.h"

#include <QHash>
#include <QList>

struct PdfDocument::GlyphFont {
  struct Entry {
    KxFont* font = nullptr;
    int glyph = 0;
  };
  KxFont* primary = nullptr;  // owned by the caller
  bool usesMap = false;       // the map decides, not the primary's own map
  QHash<uint, Entry> map;
  QList<KxFont*> keptFonts;  // one reference each, dropped by release
  KxFont* fallback = nullptr;  // borrowed from the document's font cache
  float fallbackAdvance = 0.25f;  // a space the map lacks
  float charSpacing = 0;          // after every character
  float wordSpacing = 0;          // after every U+0020

  // The glyph to draw and its font; -1 for a space that is skipped but
  // advanced by fallbackAdvance.
  int glyph(uint codepoint, KxFont** font) const;
  // The drawn width in points.
  float width(const QString& text, float size) const;
  // The characters taken from the fallback font, each once, in order.
  QString substitutedChars(const QString& text) const;
  void release();
};
