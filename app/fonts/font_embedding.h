#pragma once
// The fonts of one write embedded into the document as composite fonts whose
// two-byte codes are glyph ids, and the text object that draws the laid-out
// glyphs with them.

#include "document/engine_handles.h"
#include "glyph_layout.h"

#include <QByteArray>
#include <vector>

struct FontEntry {
  KxFont* font = nullptr;  // borrowed
  KxObjPtr fontRef;        // the embedded font dictionary
  QByteArray name;         // "F1", "F2", ... in order of first use
  QList<int> glyphs;       // drawn with this font, in order, repeats kept
  QList<uint> codes;       // the code points of those glyphs
};

// Embeds every font the lines use, in order of first use. Glyphs whose font
// cannot be embedded move to the fallback font (with its glyph for the same
// code point); false when that is impossible too.
bool embedRunFonts(KxDocument* document, QList<GlyphLine>& lines, KxFont* fallback, std::vector<FontEntry>& entries);

// One text object ("BT" .. "ET") drawing every glyph at its laid-out x, with
// position corrections against the widths the embedded fonts declare. The
// size lives in the text matrix, whose negative d turns glyphs upright in a
// y-downward space; skew slants them.
QByteArray buildTextObject(KxDocument* document, const QList<GlyphLine>& lines, const std::vector<FontEntry>& entries,
                           float size, float skew, int renderMode);
