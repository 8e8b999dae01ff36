#pragma once
// The font edited text is written with: the line's own font where the page
// allows it, with code point to glyph pairs learnt from the characters the
// pages already show when the font's own map cannot be trusted, the old
// lines' spacing, and a similar fallback font for what the font lacks.
// Spacings and advances are in em.

#include "document/pdf_document.h"
#include "fonts/glyph_layout.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>

// An edit's notice names at most this many of the characters a fallback
// font drew.
constexpr int kNoticeChars = 8;

struct DocumentFonts::GlyphFont {
  struct Entry {
    KxFont* font = nullptr;
    int glyph = 0;
  };
  KxFont* primary = nullptr;  // owned by the caller
  // The document's font dictionary of primary (object number), written
  // with as it is when it has a code for every character primary draws;
  // 0: primary is embedded anew.
  int primaryObject = 0;
  // The codes the page draws with that dictionary, by code point.
  QHash<uint, uint> primaryCodes;
  bool usesMap = false;       // the map decides, not the primary's own map
  QHash<uint, Entry> map;
  QList<KxFont*> keptFonts;  // one reference each, dropped by release
  KxFont* fallback = nullptr;  // borrowed from the document's font cache
  float fallbackAdvance = 0.25f;  // a space the map lacks
  float charSpacing = 0;          // after every character
  float wordSpacing = 0;          // after every U+0020
  // A space's advance as the old lines draw it (their font may declare
  // another width than its program's); 0, the program's, until calibrated.
  float spaceAdvance = 0;

  // The glyph to draw and its font; -1 for a space that is skipped but
  // advanced by fallbackAdvance.
  int glyph(uint codepoint, KxFont** font) const;
  // The advance of a glyph (what glyph answered for codepoint) in em: the
  // page's own for a space of primary, else its font program's;
  // fallbackAdvance for a skipped space.
  float advance(uint codepoint, int glyph, KxFont* font) const;
  // The drawn width in points.
  float width(const QString& text, float size) const;
  // The characters taken from the fallback font, each once, in order.
  QString substitutedChars(const QString& text) const;
  // Character spacing, the advance of a space, the width of an unmapped
  // space and word spacing from the old lines' character boxes.
  void calibrate(const QList<PageTextLine>& lines);
  void calibrateWordSpacing(const QList<PageTextLine>& lines);
  void release();
};

// What scanPageFonts learns into: the target font's digest and name, the
// target font, the fonts met by digest during one call, and the glyph font.
struct GlyphFontScan {
  QByteArray targetDigest;
  QString targetName;
  KxFont* targetFont = nullptr;
  QHash<QByteArray, KxFont*> byDigest;
  PdfDocument::GlyphFont* glyphFont = nullptr;
};

// Learns the page's characters drawn with the target font program, or with a
// font of the target's name, into the glyph font's map. Pairs of the target
// program itself win over those of fonts that only share its name.
void scanPageFonts(GlyphFontScan& scan, KxTextPage* textPage);

// The paragraph broken at spaces into lines measured with the glyph font:
// firstWidth for the first line, otherWidth after it. With breakBetweenCjk a
// word may break after a CJK character that fits; a word that fits no line
// is broken between code points.
QStringList wrapParagraph(const PdfDocument::GlyphFont& glyphFont, const QString& paragraph, float size,
                          float firstWidth, float otherWidth, bool breakBetweenCjk);
