#include "font_embedding.h"

#include "document/content_operators.h"

#include <QHash>
#include <QSet>
#include <cmath>

namespace {

FontEntry* entryFor(std::vector<FontEntry>& entries, KxFont* font) {
  for (FontEntry& entry : entries)
    if (entry.font == font)
      return &entry;
  return nullptr;
}

const FontEntry* entryFor(const std::vector<FontEntry>& entries, KxFont* font) {
  for (const FontEntry& entry : entries)
    if (entry.font == font)
      return &entry;
  return nullptr;
}

// Embeds the font as the next entry; false (and remembered) when the engine
// refuses it.
bool embed(KxDocument* document, KxFont* font, std::vector<FontEntry>& entries, QSet<KxFont*>& failed) {
  if (failed.contains(font))
    return false;
  KxObjPtr ref(kx_doc_embed_font(document, font, 0));
  if (!ref) {
    failed.insert(font);
    return false;
  }
  FontEntry entry;
  entry.font = font;
  entry.fontRef = std::move(ref);
  entry.name = "F" + QByteArray::number(qsizetype(entries.size()) + 1);
  entries.push_back(std::move(entry));
  return true;
}

}  // namespace

bool embedRunFonts(KxDocument* document, QList<GlyphLine>& lines, KxFont* fallback, std::vector<FontEntry>& entries) {
  QSet<KxFont*> failed;
  for (GlyphLine& line : lines) {
    for (PlacedGlyph& glyph : line.glyphs) {
      if (entryFor(entries, glyph.font) || embed(document, glyph.font, entries, failed))
        continue;
      if (!fallback || glyph.font == fallback)
        return false;
      if (!entryFor(entries, fallback) && !embed(document, fallback, entries, failed))
        return false;
      glyph.font = fallback;
      glyph.glyph = kx_font_glyph(fallback, int(glyph.codepoint));
    }
  }
  for (const GlyphLine& line : std::as_const(lines)) {
    for (const PlacedGlyph& glyph : line.glyphs) {
      FontEntry* entry = entryFor(entries, glyph.font);
      entry->glyphs.append(glyph.glyph);
      entry->codes.append(glyph.codepoint);
    }
  }
  return true;
}

QByteArray buildTextObject(KxDocument* document, const QList<GlyphLine>& lines, const std::vector<FontEntry>& entries,
                           float size, float skew, int renderMode) {
  QByteArray out = "BT\n";
  if (renderMode != 0)
    out += QByteArray::number(renderMode) + " Tr\n";
  QHash<QPair<const FontEntry*, int>, float> widths;
  const FontEntry* selected = nullptr;
  bool arrayOpen = false;
  for (const GlyphLine& line : lines) {
    if (line.glyphs.isEmpty())
      continue;
    out += matrixOp(KxMatrix{size, 0, skew, -size, line.glyphs.first().x, line.y}, "Tm");
    float pen = line.glyphs.first().x;
    for (const PlacedGlyph& glyph : line.glyphs) {
      const FontEntry* entry = entryFor(entries, glyph.font);
      if (!entry)
        continue;
      if (entry != selected) {
        if (arrayOpen)
          out += "] TJ\n";
        arrayOpen = false;
        out += "/" + entry->name + " 1 Tf\n";
        selected = entry;
      }
      if (!arrayOpen)
        out += '[';
      arrayOpen = true;
      const float gap = (glyph.x - pen) / size;
      if (std::fabs(gap) > 0.0001f)
        out += pdfNumber(-1000.0 * gap) + ' ';
      const int id = std::clamp(glyph.glyph, 0, 0xFFFF);
      out += '<' + QByteArray::number(id, 16).toUpper().rightJustified(4, '0') + '>';
      const auto key = qMakePair(entry, id);
      auto width = widths.constFind(key);
      if (width == widths.cend())
        width = widths.insert(key, kx_doc_font_code_advance(document, entry->fontRef.get(), id));
      pen = glyph.x + size * *width;
    }
    if (arrayOpen)
      out += "] TJ\n";
    arrayOpen = false;
  }
  return out + "ET\n";
}
