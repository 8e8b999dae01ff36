/*
 * Turns laid-out glyph lines into a PDF text object and gives the document the fonts those lines
 * need. adoptDocumentFont can reuse a dictionary the document already has and must run while the
 * entry list is empty; embedRunFonts then embeds a font program for each font still without an
 * entry, and buildTextObject writes the operators from the same lines and entries. The entry list
 * is the shared state: it ties a font handle to its dictionary, its resource name and, when
 * adopted, its own codes. Widths are cached by object number and code, because positions are
 * written as differences from the declared advances.
 */
#include "font_embedding.h"

#include "base/content_operators.h"
#include "base/engine_handles.h"

#include <QHash>
#include <QSet>
#include <cmath>

namespace {

// Null when the font has no entry yet. The pointer leads into the vector, so it must not be kept
// across a push_back.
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

// Embeds the font as the next entry, its program cut down to the glyphs
// given; false (and remembered) when the engine refuses it.
bool embed(KxDocument* document, KxFont* font, const QList<int>& glyphs, std::vector<FontEntry>& entries,
           QSet<KxFont*>& failed) {
  if (failed.contains(font))
    return false;
  KxObjPtr ref(kx_doc_embed_font_glyphs(document, font, glyphs.constData(), int(glyphs.size())));
  if (!ref) {
    failed.insert(font);
    return false;
  }
  FontEntry entry;
  entry.font = font;
  entry.fontRef = std::move(ref);
  // Names count on from the entries present: after an adopted "F1" the first embedded font is
  // "F2". Entries are therefore only appended, never removed or reordered.
  entry.name = "F" + QByteArray::number(qsizetype(entries.size()) + 1);
  entries.push_back(std::move(entry));
  return true;
}

// Vertical writing: a CMap named "…-V" or with /WMode 1.
bool writesVertically(KxObj* dict) {
  const KxObjPtr encoding(kx_dict_get(dict, "Encoding"));
  if (!encoding)
    return false;
  if (kx_obj_is_name(encoding.get()))
    return takeEngineText(kx_obj_to_name(encoding.get())).endsWith(QLatin1String("-V"));
  return kx_obj_is_stream(encoding.get()) && kx_dict_get_int(encoding.get(), "WMode", 0) == 1;
}

// The length of every code of the font: 1 in a simple font, 2 with
// Identity-H; 0 when codes may differ in length.
int fixedCodeLength(KxObj* font) {
  const KxObjPtr subtype(kx_dict_get(font, "Subtype"));
  if (!subtype || !kx_obj_name_eq(subtype.get(), "Type0"))
    return 1;
  const KxObjPtr encoding(kx_dict_get(font, "Encoding"));
  return encoding && kx_obj_is_name(encoding.get()) && kx_obj_name_eq(encoding.get(), "Identity-H") ? 2 : 0;
}

int codeValue(const QByteArray& bytes) {
  int value = 0;
  // Going through uint8_t keeps bytes from 0x80 up from turning negative where char is signed. The
  // bytes 01 2C give 300; an empty array gives 0.
  for (const char byte : bytes)
    value = (value << 8) | int(uint8_t(byte));
  return value;
}

// The codes' widths a simple font declares in /Widths from /FirstChar, in
// thousandths; codes outside it are left out.
void readSimpleWidths(KxObj* font, const QSet<int>& codes, QHash<int, float>& out) {
  const KxObjPtr widths(kx_dict_get(font, "Widths"));
  if (!widths || !kx_obj_is_array(widths.get()))
    return;
  const int first = int(kx_dict_get_int(font, "FirstChar", 0));
  const int count = kx_array_len(widths.get());
  for (const int code : codes) {
    // With /FirstChar 32, code 65 reads item 33. Codes left out here get their width from the
    // engine in learnWidths.
    if (code < first || code - first >= count)
      continue;
    const KxObjPtr width(kx_array_get(widths.get(), code - first));
    if (width && kx_obj_is_number(width.get()))
      out.insert(code, float(kx_obj_to_real(width.get())));
  }
}

// The codes' widths an Identity-H composite font declares (codes are CIDs
// there): /W, else /DW, else 1000. The array is walked once, ranges
// indexed, never expanded.
void readCompositeWidths(KxObj* font, const QSet<int>& codes, QHash<int, float>& out) {
  const KxObjPtr encoding(kx_dict_get(font, "Encoding"));
  if (!encoding || !kx_obj_is_name(encoding.get()) || !kx_obj_name_eq(encoding.get(), "Identity-H"))
    return;
  const KxObjPtr descendants(kx_dict_get(font, "DescendantFonts"));
  const KxObjPtr descendant(descendants ? kx_array_get(descendants.get(), 0) : nullptr);
  if (!descendant || !kx_obj_is_dict(descendant.get()))
    return;
  const KxObjPtr w(kx_dict_get(descendant.get(), "W"));
  const int length = w && kx_obj_is_array(w.get()) ? kx_array_len(w.get()) : 0;
  // The codes still without a width. A code leaves the set at the first /W item that covers it, so
  // later items cannot override it, and the walk stops early once the set is empty.
  QSet<int> left = codes;
  const auto number = [&](int index, double* value) {
    const KxObjPtr item(kx_array_get(w.get(), index));
    if (!item || !kx_obj_is_number(item.get()))
      return false;
    *value = kx_obj_to_real(item.get());
    return true;
  };
  for (int i = 0; i < length && !left.isEmpty();) {
    double start = 0;
    if (!number(i, &start))
      return;  // malformed: the engine reads these
    const KxObjPtr next(kx_array_get(w.get(), i + 1));
    // /W mixes two forms: a start code with an array of widths, and a first code, last code and
    // single width. In [10 [500 600] 20 29 700], code 11 gets 600, code 25 gets 700, and code 40
    // falls through to /DW.
    if (next && kx_obj_is_array(next.get())) {
      const int count = kx_array_len(next.get());
      for (auto code = left.begin(); code != left.end();) {
        const int offset = *code - int(start);
        // A code outside this array, or whose item is no number, stays in the set for a later item
        // or /DW.
        const KxObjPtr width(offset >= 0 && offset < count ? kx_array_get(next.get(), offset) : nullptr);
        if (width && kx_obj_is_number(width.get())) {
          out.insert(*code, float(kx_obj_to_real(width.get())));
          code = left.erase(code);
        } else {
          ++code;
        }
      }
      i += 2;
      continue;
    }
    double last = 0;
    double width = 0;
    // Returns before the /DW step, so the codes still open are not given a default that the unread
    // rest might contradict.
    if (!number(i + 1, &last) || !number(i + 2, &width))
      return;
    for (auto code = left.begin(); code != left.end();) {
      if (*code >= int(start) && *code <= int(last)) {
        out.insert(*code, float(width));
        code = left.erase(code);
      } else {
        ++code;
      }
    }
    i += 3;
  }
  const float fallback = float(kx_dict_get_real(descendant.get(), "DW", 1000));
  for (const int code : std::as_const(left))
    out.insert(code, fallback);
}

// The bytes that draw the glyph: the dictionary's own code, else the glyph
// id in two bytes.
QByteArray codeBytes(const FontEntry& entry, const PlacedGlyph& glyph) {
  // An adopted font keeps its own encoding, so the glyph id says nothing about its code there. For
  // embedded fonts glyph 300 becomes the bytes 01 2C.
  if (entry.adopted)
    return entry.ownCodes.value(glyph.codepoint);
  const int id = std::clamp(glyph.glyph, 0, 0xFFFF);
  const char bytes[2] = {char(id >> 8), char(id & 0xFF)};
  return QByteArray(bytes, 2);
}

int drawnCode(const FontEntry& entry, const PlacedGlyph& glyph) { return codeValue(codeBytes(entry, glyph)); }

// Reads the widths of the codes the lines draw with the entry that known
// lacks: from the dictionary where it declares them plainly, else from the
// engine.
void learnWidths(KxDocument* document, const FontEntry& entry, const QList<GlyphLine>& lines, DeclaredWidths& known) {
  // The object number identifies the dictionary in the cache, so a caller that passes the same
  // cache again reads each code's width only once.
  const int number = kx_obj_num(entry.fontRef.get());
  QSet<int> wanted;
  for (const GlyphLine& line : lines)
    for (const PlacedGlyph& glyph : line.glyphs)
      if (glyph.font == entry.font) {
        const int code = drawnCode(entry, glyph);
        if (!known.contains(qMakePair(number, code)))
          wanted.insert(code);
      }
  if (wanted.isEmpty())
    return;
  QHash<int, float> declared;
  KxObj* const font = entry.fontRef.get();
  const KxObjPtr subtype(kx_dict_get(font, "Subtype"));
  if (subtype && kx_obj_name_eq(subtype.get(), "Type0"))
    readCompositeWidths(font, wanted, declared);
  else if (subtype && (kx_obj_name_eq(subtype.get(), "TrueType") || kx_obj_name_eq(subtype.get(), "Type1") ||
                       kx_obj_name_eq(subtype.get(), "MMType1")))
    readSimpleWidths(font, wanted, declared);
  // Every wanted code gets a value, declared or not: buildTextObject would take a missing one as 0
  // and misplace its pen. Declared thousandths are stored as a fraction of the type size, 500 as
  // 0.5.
  for (const int code : std::as_const(wanted)) {
    const auto width = declared.constFind(code);
    known.insert(qMakePair(number, code),
                 width != declared.cend() ? *width / 1000.f : kx_doc_font_code_advance(document, font, code));
  }
}

}  // namespace

bool adoptDocumentFont(KxDocument* document, QList<GlyphLine>& lines, KxFont* font, KxObjPtr dict,
                       const QHash<uint, uint>& knownCodes, std::vector<FontEntry>& entries) {
  // The entry list must be empty because the adopted font takes the name "F1". The dictionary must
  // be an indirect object, since widths are cached by its object number.
  if (!font || !dict || !entries.empty() || kx_obj_num(dict.get()) < 1 || !kx_obj_is_dict(dict.get()) ||
      writesVertically(dict.get()))
    return false;
  const int knownLength = fixedCodeLength(dict.get());
  QHash<uint, QByteArray> codes;
  QSet<uint> encoded;
  QHash<uint, int> shownGlyphs;
  bool any = false;
  // This first pass only reads the lines: one character the font cannot encode rejects the
  // adoption, and the lines must then be unchanged for embedRunFonts.
  for (const GlyphLine& line : std::as_const(lines)) {
    for (const PlacedGlyph& glyph : line.glyphs) {
      if (glyph.font != font)
        continue;
      any = true;
      if (codes.contains(glyph.codepoint))
        continue;
      const auto known = knownCodes.constFind(glyph.codepoint);
      // The page's code is used only if it fits the fixed length: 300 is too large for a simple
      // font and goes to the engine, while Identity-H writes it as 01 2C. Length 0 sends every
      // character to the engine.
      if (known != knownCodes.cend() && knownLength > 0 && *known < (1u << (8 * knownLength))) {
        QByteArray bytes;
        for (int shift = 8 * (knownLength - 1); shift >= 0; shift -= 8)
          bytes += char((*known >> shift) & 0xFF);
        codes.insert(glyph.codepoint, bytes);
        continue;
      }
      // Each call loads the font's program: only for what the page does not
      // show already.
      uint8_t bytes[4] = {};
      int shown = 0;
      const int length = kx_doc_font_encode(document, dict.get(), int(glyph.codepoint), bytes, &shown);
      // A space the font lacks is no reason to refuse. It is stored with empty bytes and its glyph
      // removed below; the next glyph's position still leaves the gap.
      if (length <= 0 && glyph.codepoint != 0x20)
        return false;
      codes.insert(glyph.codepoint,
                   length > 0 ? QByteArray(reinterpret_cast<const char*>(bytes), length) : QByteArray());
      if (length > 0) {
        encoded.insert(glyph.codepoint);
        shownGlyphs.insert(glyph.codepoint, shown);
      }
    }
  }
  if (!any)
    return false;
  for (GlyphLine& line : lines) {
    // Runs backwards so that removing a glyph does not shift the indexes still to be visited.
    for (qsizetype i = line.glyphs.size() - 1; i >= 0; --i) {
      PlacedGlyph& glyph = line.glyphs[i];
      if (glyph.font != font)
        continue;
      if (codes.value(glyph.codepoint).isEmpty())
        line.glyphs.removeAt(i);
      else
        glyph.glyph = shownGlyphs.value(glyph.codepoint, glyph.glyph);
    }
  }
  codes.removeIf([](const auto& code) { return code.value().isEmpty(); });
  FontEntry entry;
  entry.font = font;
  entry.fontRef = std::move(dict);
  entry.name = "F1";
  entry.adopted = true;
  entry.ownCodes = std::move(codes);
  entry.encoded = std::move(encoded);
  entries.push_back(std::move(entry));
  return true;
}

// Only codes the engine chose are added, as those taken from the page were known already. A font
// without a /ToUnicode map is left without one.
void addOwnCodesToUnicode(KxDocument* document, const FontEntry& entry) {
  if (!entry.adopted || entry.encoded.isEmpty())
    return;
  const KxObjPtr toUnicode(kx_dict_get(entry.fontRef.get(), "ToUnicode"));
  if (!toUnicode || kx_obj_is_null(toUnicode.get()))
    return;
  QList<int> codes;
  QList<int> unicodes;
  for (const uint codepoint : entry.encoded) {
    codes.append(codeValue(entry.ownCodes.value(codepoint)));
    unicodes.append(int(codepoint));
  }
  kx_doc_font_add_tounicode(document, entry.fontRef.get(), codes.constData(), unicodes.constData(), int(codes.size()));
}

// A composite font keeps its descriptor in the descendant, so that is tried second. Null when
// there is no /FontFile2 stream, as with a Type 1 program.
KxObjPtr embeddedTrueTypeProgram(KxObj* font) {
  KxObjPtr descriptor(kx_dict_get(font, "FontDescriptor"));
  if (!descriptor || kx_obj_is_null(descriptor.get())) {
    const KxObjPtr descendants(kx_dict_get(font, "DescendantFonts"));
    const KxObjPtr first(descendants ? kx_array_get(descendants.get(), 0) : nullptr);
    descriptor.reset(first ? kx_dict_get(first.get(), "FontDescriptor") : nullptr);
  }
  KxObjPtr stream(descriptor ? kx_dict_get(descriptor.get(), "FontFile2") : nullptr);
  return stream && kx_obj_is_stream(stream.get()) ? std::move(stream) : nullptr;
}

// Returning false can leave entries already added and glyphs already moved to the fallback, so
// neither list is then as it was before the call.
bool embedRunFonts(KxDocument* document, QList<GlyphLine>& lines, KxFont* fallback, std::vector<FontEntry>& entries) {
  // Each font goes in with every glyph the lines draw with it: a program
  // is embedded only as far as it is used.
  QList<KxFont*> order;
  QHash<KxFont*, QList<int>> used;
  for (const GlyphLine& line : std::as_const(lines))
    for (const PlacedGlyph& glyph : line.glyphs) {
      if (!used.contains(glyph.font))
        order.append(glyph.font);
      used[glyph.font].append(glyph.glyph);
    }
  QSet<KxFont*> failed;
  for (KxFont* const font : std::as_const(order))
    if (!entryFor(entries, font))
      embed(document, font, used.value(font), entries, failed);
  if (!failed.isEmpty()) {
    if (!fallback || failed.contains(fallback))
      return false;
    QList<int> moved = used.value(fallback);
    for (GlyphLine& line : lines)
      for (PlacedGlyph& glyph : line.glyphs)
        if (failed.contains(glyph.font)) {
          glyph.font = fallback;
          // Glyph ids belong to one font, so the id is looked up again from the character. The x
          // position stays, and buildTextObject makes up for the different advance.
          glyph.glyph = kx_font_glyph(fallback, int(glyph.codepoint));
          moved.append(glyph.glyph);
        }
    if (const FontEntry* const present = entryFor(entries, fallback)) {
      // Grows the program already embedded by the glyphs moved to it.
      if (!present->adopted) {
        const KxObjPtr grown(kx_doc_embed_font_glyphs(document, fallback, moved.constData(), int(moved.size())));
        // The engine has to grow the same object: the entry keeps its reference and name, and a
        // new object would leave the moved glyphs out of the font the text selects.
        if (!grown || kx_obj_num(grown.get()) != kx_obj_num(present->fontRef.get()))
          return false;
      }
    } else if (!embed(document, fallback, moved, entries, failed)) {
      return false;
    }
  }
  // Glyphs and characters are appended in pairs, so equal indexes belong together and repeats
  // stay. The vector no longer grows here, so the entry pointers hold.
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
                           float size, float skew, int renderMode, DeclaredWidths* known) {
  QByteArray out = "BT\n";
  if (renderMode != 0)
    out += QByteArray::number(renderMode) + " Tr\n";
  DeclaredWidths own;
  DeclaredWidths& widths = known ? *known : own;
  for (const FontEntry& entry : entries)
    learnWidths(document, entry, lines, widths);
  const FontEntry* selected = nullptr;
  bool arrayOpen = false;
  for (const GlyphLine& line : lines) {
    if (line.glyphs.isEmpty())
      continue;
    // The matrix carries the type size, so fonts are selected at size 1 and gaps are divided by
    // the size. The negative vertical scale keeps glyphs upright where y grows downwards.
    out += matrixOp(KxMatrix{size, 0, skew, -size, line.glyphs.first().x, line.y}, "Tm");
    float pen = line.glyphs.first().x;
    for (const PlacedGlyph& glyph : line.glyphs) {
      const FontEntry* entry = entryFor(entries, glyph.font);
      if (!entry)
        continue;
      // A font operator cannot stand inside a TJ array, so the open array is closed first. The
      // selected font lasts across lines until the text object ends.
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
      // TJ numbers are thousandths subtracted from the position. At size 10, with the pen at 105
      // and the glyph at 107, the gap is 0.2 and -200 is written; an advance of 0.5 then moves the
      // pen to 112. Differences up to 0.0001 are dropped as rounding noise.
      const float gap = (glyph.x - pen) / size;
      if (std::fabs(gap) > 0.0001f)
        out += pdfNumber(-1000.0 * gap) + ' ';
      const int code = drawnCode(*entry, glyph);
      out += '<' + codeBytes(*entry, glyph).toHex().toUpper() + '>';
      // Restarts from the glyph's intended x, not from the summed advances, so small skipped gaps
      // do not add up in the pen.
      pen = glyph.x + size * widths.value(qMakePair(kx_obj_num(entry->fontRef.get()), code));
    }
    if (arrayOpen)
      out += "] TJ\n";
    arrayOpen = false;
  }
  return out + "ET\n";
}
