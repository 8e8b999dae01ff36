#pragma once
// The fonts of one write: embedded into the document as composite fonts
// whose two-byte codes are glyph ids (TrueType programs only as far as
// used), or a font dictionary the document has already, and the text
// object that draws the laid-out glyphs with them.

#include "base/engine_handles.h"
#include "glyph_layout.h"

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QSet>
#include <vector>

struct FontEntry {
  KxFont* font = nullptr;  // borrowed
  KxObjPtr fontRef;        // the embedded font dictionary
  QByteArray name;         // "F1", "F2", ... in order of first use
  QList<int> glyphs;       // drawn with this font, in order, repeats kept
  QList<uint> codes;       // the code points of those glyphs
  // A dictionary the document had already: its own codes, by code point,
  // are drawn instead of glyph ids.
  bool adopted = false;
  QHash<uint, QByteArray> ownCodes;
  QSet<uint> encoded;  // of those, the ones the font's encoding gave
};

// Takes the document's font dictionary dict for every glyph of font when
// dict has a code for each code point they show (a space it has none for is
// left to the advance, as it draws nothing): dict becomes the first entry,
// and the glyphs its glyphs. knownCodes, the codes the pages already draw
// with dict by code point, are used as they are where codes have one length;
// the others come from the font's encoding. False, with nothing changed,
// when a code is missing, the font is written vertically, or no glyph is
// font's.
bool adoptDocumentFont(KxDocument* document, QList<GlyphLine>& lines, KxFont* font, KxObjPtr dict,
                       const QHash<uint, uint>& knownCodes, std::vector<FontEntry>& entries);

// Puts the codes an adopted entry took from the font's encoding into its
// dictionary's ToUnicode map when it has one: such a code may be one the map
// never listed (a glyph the old text did not show), which text extraction
// would then miss. A font without a map is read by its encoding.
void addOwnCodesToUnicode(KxDocument* document, const FontEntry& entry);

// The FontFile2 stream of a simple or composite font dictionary, or null.
KxObjPtr embeddedTrueTypeProgram(KxObj* font);

// Embeds every font the lines use that has no entry yet, in order of first
// use, each program cut down to the glyphs drawn with it (a later write
// grows it). Glyphs whose font cannot be embedded move to the fallback font (with
// its glyph for the same code point); false when that is impossible too.
bool embedRunFonts(KxDocument* document, QList<GlyphLine>& lines, KxFont* fallback, std::vector<FontEntry>& entries);

// The widths font dictionaries declare, by font object number and code (the
// glyph id of fonts embedded here), for a size of 1: read from /Widths or
// an Identity-H font's /W where the dictionary has them, else from the
// engine (each such read loads the font's program).
using DeclaredWidths = QHash<QPair<int, int>, float>;

// One text object ("BT" .. "ET") drawing every glyph at its laid-out x, with
// position corrections against the widths the embedded fonts declare, read
// into known (or a table of this call's own when null). The size lives in the
// text matrix, whose negative d turns glyphs upright in a y-downward space;
// skew slants them.
QByteArray buildTextObject(KxDocument* document, const QList<GlyphLine>& lines, const std::vector<FontEntry>& entries,
                           float size, float skew, int renderMode, DeclaredWidths* known = nullptr);
