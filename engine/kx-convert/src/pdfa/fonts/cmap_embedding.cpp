// Type 0 fonts that name a CMap a reader need not have (an Adobe collection's
// own CMap, say) get it written into the file, from the engine's copy of
// the predefined CMaps, so that the copy stands on its own.
#include <algorithm>
#include <string>

#include "kx/convert/pdfa/pdfa_font_embedding.h"
#include "kx/convert/pdfa/pdfa_fonts.h"

namespace kx::conversion {
namespace {

// A CMap program holds at most this many entries in one begin...end block.
constexpr size_t kBlock = 100;

// Writes the lowest `bytes` bytes of the value, highest first, so 0x1F with two bytes becomes
// <001f>. The leading zeros must stay, because the number of digits tells a CMap reader how long
// the code is.
void append_hex(std::string& out, uint32_t value, size_t bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += '<';
  // The test comes before the decrement, so the body sees bytes - 1 down to 0 and the unsigned
  // counter never wraps inside it.
  for (size_t i = bytes; i-- > 0;) {
    const uint32_t byte = (value >> (8 * i)) & 0xFF;
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xF];
  }
  out += '>';
}

// A PostScript string: parentheses and backslashes escaped, other bytes
// outside printable ASCII as octal.
void append_string(std::string& out, std::string_view text) {
  out += '(';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '(' || c == ')' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte > 0x7E) {
      out += '\\';
      // Three octal digits are written even for small values, so that a digit following in the
      // text is not read as part of the escape: byte 0x0A becomes \012 and 0xE9 becomes \351.
      for (const int shift : {6, 3, 0}) out += static_cast<char>('0' + ((byte >> shift) & 7));
    } else {
      out += c;
    }
  }
  out += ')';
}

// A name written with only the characters that need no escape.
std::string plain_name(std::string_view name) {
  // Each other byte turns into one underscore, so "A B" becomes "A_B". The program text and the
  // stream dictionary both take their CMap name from here, which keeps the two equal.
  std::string out;
  for (const char c : name) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.' || c == '+';
    out += plain ? c : '_';
  }
  return out.empty() ? "Embedded" : out;
}

// Splits the table into blocks that each state their own entry count: 250 ranges give blocks of
// 100, 100 and 50. An empty table writes nothing. `kind` completes the operator names, so "cid"
// gives begincidrange and endcidrange, and `bytes` is the code length of the whole table.
void append_ranges(std::string& out, std::span<const CidRange> table, size_t bytes, std::string_view kind) {
  for (size_t start = 0; start < table.size(); start += kBlock) {
    const size_t end = std::min(table.size(), start + kBlock);
    out += std::to_string(end - start) + " begin" + std::string(kind) + "range\n";
    for (size_t i = start; i < end; ++i) {
      append_hex(out, table[i].low, bytes);
      out += ' ';
      append_hex(out, table[i].high, bytes);
      out += ' ' + std::to_string(table[i].cid) + '\n';
    }
    out += "end" + std::string(kind) + "range\n";
  }
}

// The initial values remain only where neither the CMap nor the font supplies one.
struct Collection {
  std::string registry = "Adobe";
  std::string ordering = "Identity";
  int64_t supplement = 0;
};

// The CIDFont's collection, which the embedded CMap must repeat; the CMap's
// own where the font gives none.
Collection collection_of(const Document& doc, const Dict& type0, const CMap& cmap) {
  // Filled in layers: defaults, then the CMap's values, then the font's, entry by entry. Each
  // early return therefore hands back a complete collection.
  Collection c;
  if (cmap.registry()) c.registry = *cmap.registry();
  if (cmap.ordering()) c.ordering = *cmap.ordering();
  const Result<Object> descendants = doc.get_resolved(type0, "DescendantFonts");
  const Array* list = descendants.ok() ? descendants.value().as_array() : nullptr;
  // A Type 0 font has a single descendant, so only the first element is read.
  if (!list || list->empty()) return c;
  const Result<Object> cid_font = doc.resolve(list->front());
  const Dict* font = cid_font.ok() ? cid_font.value().dict_like() : nullptr;
  const std::optional<Dict> info = font ? doc.get_dict(*font, "CIDSystemInfo") : std::nullopt;
  if (!info) return c;
  if (const Result<Object> v = doc.get_resolved(*info, "Registry"); v.ok() && v.value().as_string())
    c.registry = std::string(*v.value().as_string());
  if (const Result<Object> v = doc.get_resolved(*info, "Ordering"); v.ok() && v.value().as_string())
    c.ordering = std::string(*v.value().as_string());
  // The supplement is taken from the font alone; it is 0 when the entry is missing or not a
  // number.
  if (const Result<Object> v = doc.get_resolved(*info, "Supplement"); v.ok())
    c.supplement = v.value().to_integer().value_or(0);
  return c;
}

// The same three values go into the program text, and both places must agree.
Dict system_info(const Collection& c) {
  Dict info;
  info.set("Registry", Object::new_string(c.registry));
  info.set("Ordering", Object::new_string(c.ordering));
  info.set("Supplement", Object::from_int(c.supplement));
  return info;
}

}  // namespace

std::string cmap_program_text(const CMap& cmap, std::string_view registry, std::string_view ordering,
                              int64_t supplement) {
  // The collection comes in as arguments because the font's values take precedence over those of
  // the CMap.
  const std::string name = plain_name(cmap.name());
  std::string out = "%!PS-Adobe-3.0 Resource-CMap\n%%DocumentNeededResources: ProcSet (CIDInit)\n"
                    "%%IncludeResource: ProcSet (CIDInit)\n%%BeginResource: CMap (" +
                    name + ")\n%%EndComments\n/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n";
  out += "/CIDSystemInfo 3 dict dup begin\n/Registry ";
  append_string(out, registry);
  out += " def\n/Ordering ";
  append_string(out, ordering);
  out += " def\n/Supplement " + std::to_string(supplement) + " def\nend def\n";
  out += "/CMapName /" + name + " def\n/CMapType 1 def\n/WMode " + (cmap.vertical() ? "1" : "0") + " def\n";
  const std::span<const CodespaceRange> spaces = cmap.codespace_ranges();
  for (size_t start = 0; start < spaces.size(); start += kBlock) {
    const size_t end = std::min(spaces.size(), start + kBlock);
    out += std::to_string(end - start) + " begincodespacerange\n";
    for (size_t i = start; i < end; ++i) {
      const CodespaceRange& r = spaces[i];
      uint32_t low = 0, high = 0;
      // Joins the bytes of each bound into one number, first byte highest: 0x81 and 0x40 give
      // 0x8140, written as <8140>. Up to four bytes fit.
      for (size_t b = 0; b < r.byte_count; ++b) {
        low = (low << 8) | r.low[b];
        high = (high << 8) | r.high[b];
      }
      append_hex(out, low, r.byte_count);
      out += ' ';
      append_hex(out, high, r.byte_count);
      out += '\n';
    }
    out += "endcodespacerange\n";
  }
  // The mappings are kept in one table per code length, and each length must be written with its
  // own digit count.
  for (size_t bytes = 1; bytes <= 4; ++bytes) {
    append_ranges(out, cmap.cid_table(bytes), bytes, "cid");
    append_ranges(out, cmap.notdef_table(bytes), bytes, "notdef");
  }
  out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n%%EndResource\n%%EOF\n";
  return out;
}

// Returns how many fonts were given an embedded CMap. Fonts are rewritten one at a time as the
// loop meets them.
Result<uint64_t> embed_named_cmaps(const Document& doc) {
  uint64_t embedded = 0;
  std::string unknown;
  for (const ObjRef& ref : doc.live_object_numbers()) {
    // Object 0 heads the list of free objects and never holds a font.
    if (ref.num == 0) continue;
    const Result<Object> loaded = doc.object(ref.num);
    const Dict* font = loaded.ok() ? loaded.value().as_dict() : nullptr;
    if (!font || font->get_name("Type") != "Font" || font->get_name("Subtype") != "Type0") continue;
    const Result<Object> encoding = doc.get_resolved(*font, "Encoding");
    const std::optional<std::string_view> name = encoding.ok() ? encoding.value().as_name() : std::nullopt;
    // An encoding that is already a stream has no name and is left alone, as is a name that needs
    // no embedding.
    if (!name || cmap_name_is_predefined(*name)) continue;
    const CMapRef cmap = CMap::predefined(*name);
    if (!cmap) {
      // The loop goes on after an unknown name, so that the error can list all of them. A name
      // used by two fonts is listed twice.
      if (!unknown.empty()) unknown += ", ";
      unknown += std::string(*name);
      continue;
    }
    const Collection c = collection_of(doc, *font, *cmap);
    const std::string text = cmap_program_text(*cmap, c.registry, c.ordering, c.supplement);
    // Each font gets a stream of its own, even when two name the same CMap, since their
    // collections may differ.
    Dict stream;
    stream.set("Type", Object::new_name("CMap"));
    stream.set("CMapName", Object::new_name(plain_name(cmap->name())));
    stream.set("CIDSystemInfo", Object::from_dict(system_info(c)));
    // Has to match the /WMode in the program text; both come from cmap->vertical().
    stream.set("WMode", Object::from_int(cmap->vertical() ? 1 : 0));
    KX_TRY_ASSIGN(const ObjRef stored, doc.add_stream(std::move(stream), as_bytes(text), true));
    Dict updated = *font;
    updated.set("Encoding", Object::from_ref(stored));
    // The font keeps its object number and generation, so existing references to it still lead to
    // the updated dictionary.
    KX_TRY(doc.set_object(ref.num, ref.gen, Object::from_dict(std::move(updated))));
    ++embedded;
  }
  // By now the fonts whose CMaps were known have been updated, so an error here does not mean that
  // the document is unchanged.
  if (!unknown.empty()) return Error::font("these CMaps are neither embedded nor known, so cannot be embedded: " + unknown);
  return embedded;
}

}  // namespace kx::conversion
