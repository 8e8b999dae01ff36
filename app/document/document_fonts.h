#pragma once
// The fonts of new text for one document, and the one writer of text into
// page content (GUI thread, inside an edit scope): fonts for font keys and
// text-box families, layout measures, the glyph fonts of edits, and the
// registries of the fonts written text embedded. Fonts handed out are
// borrowed from the document's cache and live until it is closed. The
// document owns it and reaches it as fonts(); every member takes the
// document's engineMutex.

#include <kxengine.h>

#include "fonts/font_handles.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>

class PdfDocument;

class DocumentFonts {
public:
  explicit DocumentFonts(PdfDocument& document) : m_document(document) {}
  DocumentFonts(const DocumentFonts&) = delete;
  DocumentFonts& operator=(const DocumentFonts&) = delete;

  struct GlyphFont;  // glyph_font.h
  struct TextExtras {
    float horizontalScale = 1;  // used when above 0.05
    float letterSpacing = 0;    // points between neighbouring glyphs
    float outlineWidth = 0;     // above 0: the glyphs are outlined too
    QColor outlineColor = Qt::black;
  };
  // One embedded font of text written since the last open, reload or
  // successful incremental save: the glyphs drawn with it, and whether saving
  // cut its program down to them.
  struct EmbeddedFontRecord {
    KxFont* font = nullptr;  // one reference held
    QSet<int> usedGlyphs;
    bool subsetApplied = false;
  };

  KxFont* fontFor(const QString& key, const QString& sampleText, bool bold);
  KxFont* styledFont(const QString& family, const QString& sampleText, bool bold, bool italic, bool* synthBold,
                     bool* synthItalic);
  QList<float> lineWidths(KxFont* font, const QString& text, float size, float charSpacing);
  QRectF textBounds(QPointF origin, const QString& text, float size, const QString& fontKey);
  bool writeText(int page, QPointF origin, const QString& text, float size, const QColor& color, KxFont* font,
                 float opacity, float rotation, float lineHeight, const QList<float>* lineOffsets, float strokeWidth,
                 bool italic, const GlyphFont* glyphFont = nullptr, const TextExtras* extras = nullptr);
  // writeText in an undo step of its own, with the font of fontKey.
  bool insertText(int page, QPointF origin, const QString& text, float size, const QColor& color,
                  const QString& fontKey);
  GlyphFont editGlyphFont(int page, KxFont* lineFont, const QString& newText, bool serif, bool bold);
  // After a writer stored its text: records the glyphs drawn with an
  // embedded font (putting a cut-down program back whole when saving had
  // subset it), then rewrites the font's ToUnicode map with every pair
  // written with that program since the open or reload.
  void registerEmbeddedFont(KxObj* fontRef, KxFont* font, const QList<int>& glyphs);
  void updateToUnicode(KxObj* fontRef, KxFont* font, const QList<int>& glyphs, const QList<uint>& codes);
  // The embedded fonts by font object number, for saving's subset step
  // (engineMutex held): it sets subsetApplied on the fonts whose program it
  // cut down, and clears the records after a successful incremental save.
  QHash<int, EmbeddedFontRecord>& embeddedFonts() { return m_embeddedFonts; }
  // The object numbers of those whose program is TrueType, ascending: the
  // ones a subset can cut down (a CFF program stays whole).
  QList<int> embeddedTrueTypeFonts() const;
  void clearEmbeddedFonts();
  // Cuts every unsubset TrueType program of at least 120 KiB in
  // embeddedFonts down to its used glyphs and glyph 0. The caller holds
  // engineMutex and has opened the engine operation.
  void optimize();
  // optimize in its own operation "글꼴 최적화" when there are fonts to cut,
  // as every save and signature does before it writes.
  void optimizeInStep();

  // The resolved fonts of new text, for the families' writers (engineMutex
  // held); a font handed out lives until the document is closed.
  FontCache& fontCache() { return m_fontCache; }
  // The widths of embedded glyphs the open step has read, which a writer
  // inside it passes on so each font's program is read once; null outside
  // an edit scope (engineMutex held).
  QHash<QPair<int, int>, float>* scopeFontWidths();

private:
  // The document's open, reload, close and edit scopes (engineMutex held).
  friend class PdfDocument;
  friend class EditScope;
  void forgetWrittenFonts();
  void releaseFonts();
  void forgetScope();

  PdfDocument& m_document;
  // The resolved fonts, the embedded ones and the ToUnicode pairs by font
  // digest.
  FontCache m_fontCache;
  QHash<int, EmbeddedFontRecord> m_embeddedFonts;
  QHash<QByteArray, QHash<int, uint>> m_toUnicodeMaps;
  // Kept while the outermost edit scope is open, cleared when it opens and
  // ends: the widths the embedded fonts declare, by font object number and
  // glyph, and the font dictionaries already given their full ToUnicode map.
  // Nothing but the scope's own writes changes those dictionaries meanwhile,
  // so one edit writing many pages reads each font's program once.
  QHash<QPair<int, int>, float> m_scopeFontWidths;
  QSet<int> m_scopeToUnicodeDone;
};
