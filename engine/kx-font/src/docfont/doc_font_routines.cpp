// The building blocks of the document-font analysis that the renderer's
// font loader shares: descriptor style, simple-font and CID widths, the
// embedded program, the default encoding of a simple font.
#include "kx/font/doc_font.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "doc_values.h"
#include "kx/core/filter_pipeline.h"

namespace kx {

using docfont::integer_of;
using docfont::number_of;
using docfont::resolved;

namespace docfont {

// Strips a subset tag, six capitals and a plus sign: "ABCDEF+Serif" becomes "Serif". The minimum
// of 8 characters means that a name is never reduced to nothing, so "ABCDEF+" stays whole. An
// object that is not a name gives an empty string.
std::string base_font_name(const Object& base_font) {
  if (!base_font.is_name()) return {};
  std::string name = base_font.bytes_payload()->to_string_lossy();
  if (name.size() >= 8 && name[6] == '+' &&
      std::all_of(name.begin(), name.begin() + 6, [](char c) { return c >= 'A' && c <= 'Z'; })) {
    name.erase(0, 7);
  }
  return name;
}

}  // namespace docfont

FontStyle descriptor_style(const Document& doc, const Dict* descriptor) {
  FontStyle style;
  if (!descriptor) return style;
  const uint32_t flags = static_cast<uint32_t>(integer_of(resolved(doc, *descriptor, "Flags")).value_or(0));
  style.flags = flags;
  const std::optional<double> weight = number_of(resolved(doc, *descriptor, "FontWeight"));
  // Either sign is enough: a FontWeight of 700 without the flag, or the flag with a weight of 400.
  style.bold = (weight && *weight >= 600) || (flags & 0x40000) ? 1 : 0;
  if (flags & 0x40) {
    style.italic = 1;
  } else {
    // The angle is asked only when the italic flag is clear; a slant either way counts, so -12 and
    // 12 both give italic.
    const std::optional<double> angle = number_of(resolved(doc, *descriptor, "ItalicAngle"));
    style.italic = angle && *angle != 0 ? 1 : 0;
  }
  style.serif = (flags & 0x2) ? 1 : 0;
  style.fixed_pitch = (flags & 0x1) ? 1 : 0;
  return style;
}

// Without a Widths array the table is absent and only the missing width is set. In a table, NaN
// means that no element reached the slot, and the reader has to put the missing width there, as
// the Type 3 branch of from_dict does.
SimpleWidths simple_font_widths(const Document& doc, const Dict& font_dict) {
  SimpleWidths out;
  const int64_t first = integer_of(resolved(doc, font_dict, "FirstChar")).value_or(0);
  if (std::optional<Dict> descriptor = doc.get_dict(font_dict, "FontDescriptor")) {
    out.missing_width = docfont::narrow(number_of(resolved(doc, *descriptor, "MissingWidth")).value_or(0));
  }
  const Object widths = resolved(doc, font_dict, "Widths");
  const Array* items = widths.as_array();
  if (!items) return out;
  std::array<float, 256> table;
  table.fill(std::numeric_limits<float>::quiet_NaN());
  // Only slots 0..255 can be filled, so elements past that reach nothing.
  const size_t usable = first >= 0 ? std::min<size_t>(items->size(), 256) : items->size();
  for (size_t i = 0; i < usable; ++i) {
    // Saturates so that an extreme FirstChar cannot overflow and wrap into the valid slots.
    const int64_t slot = docfont::saturating_add(first, static_cast<int64_t>(i));
    // A negative FirstChar loses its leading elements: with -2 the third element lands in slot 0.
    // This is why the array is not cut to 256 elements in that case.
    if (slot < 0) continue;
    if (slot > 255) break;
    const std::optional<double> w = number_of(resolved(doc, (*items)[i]));
    // An element that is not a number takes the missing width at once, so MissingWidth has to be
    // read before this loop.
    table[static_cast<size_t>(slot)] = w ? docfont::narrow(*w) : out.missing_width;
  }
  out.table = table;
  return out;
}

// Tries the three keys in a fixed order and returns the first program that loads. A stream that
// fails to decode or load does not end the search, and null tells the caller to find a substitute.
FontProgramPtr load_embedded_program(const Document& doc, const Dict& descriptor) {
  struct Key {
    std::string_view name;
    FontFormat hint;
  };
  const Key keys[] = {{"FontFile2", FontFormat::Sfnt}, {"FontFile3", FontFormat::Cff}, {"FontFile", FontFormat::Type1}};
  for (const Key& key : keys) {
    if (!descriptor.get(key.name)) continue;
    const Object value = resolved(doc, descriptor, key.name);
    const Stream* stream = value.as_stream();
    if (!stream) continue;
    FontFormat hint = key.hint;
    if (key.hint == FontFormat::Cff && resolved(doc, stream->dict, "Subtype").is_name("OpenType")) {
      hint = FontFormat::OpenTypeCff;
    }
    Result<DecodedStream> decoded = doc.decode_stream_shared(*stream);
    // Data still tied to an image filter is not a font program, so the next key is tried.
    if (!decoded || decoded->image_filter) continue;
    SharedBytes bytes = std::move(decoded->data).take_shared();
    Result<FontProgramPtr> program = FontProgram::load(FontData(bytes), hint, 0);
    // The key is only a hint to the format. If loading by it fails, the same bytes are tried again
    // without one.
    if (!program) program = FontProgram::from_data(bytes);
    if (program && *program) return std::move(program).value();
  }
  return nullptr;
}

namespace {

// A width element of /W: an integer or a finite real; 0 otherwise.
float cid_width_value(const Object& object) {
  const std::optional<double> w = number_of(object);
  return w ? docfont::narrow(*w) : 0.0f;
}

}  // namespace

// Reads the two forms of W, a start with a list of widths and a first and last CID with one width.
// [10 [500 600] 20 22 700] gives 10 to 10 at 500, 11 to 11 at 600 and 20 to 22 at 700. The number
// of ranges is capped at kMaxCidWidthRanges in both forms.
std::vector<CidWidthRange> parse_cid_widths(const Document& doc, const Dict& cid_font) {
  std::vector<CidWidthRange> ranges;
  const Object w = resolved(doc, cid_font, "W");
  const Array* raw = w.as_array();
  if (!raw) return ranges;
  std::vector<Object> items;
  items.reserve(raw->size());
  // References are resolved up front, since the loop tells the two forms apart by the type of the
  // next element.
  for (const Object& item : *raw) items.push_back(resolved(doc, item));

  size_t p = 0;
  while (p < items.size() && ranges.size() < kMaxCidWidthRanges) {
    const std::optional<int64_t> c = integer_of(items[p]);
    if (!c) {
      // Skips a single element, so reading picks up again at the next integer.
      ++p;
      continue;
    }
    if (p + 1 >= items.size()) break;
    const Object& next = items[p + 1];
    if (const Array* inner = next.as_array()) {
      const size_t count = std::min(inner->size(), kMaxCidWidthRanges - ranges.size());
      for (size_t j = 0; j < count; ++j) {
        const uint32_t cid = docfont::clamp_u32(docfont::saturating_add(*c, static_cast<int64_t>(j)));
        ranges.push_back({cid, cid, cid_width_value(resolved(doc, (*inner)[j]))});
      }
      p += 2;
    } else if (const std::optional<int64_t> d = integer_of(next)) {
      const float width = p + 2 < items.size() ? cid_width_value(items[p + 2]) : 0.0f;
      // A range that runs backwards is dropped, but its three elements are still consumed, which
      // keeps the following entries aligned.
      if (*d >= *c) ranges.push_back({docfont::clamp_u32(*c), docfont::clamp_u32(*d), width});
      p += 3;
    } else {
      // Neither form fits, so reading stops; the ranges found so far are kept.
      break;
    }
  }
  // Stable, so ranges that start at the same CID keep the order they had in the file.
  std::stable_sort(ranges.begin(), ranges.end(),
                   [](const CidWidthRange& a, const CidWidthRange& b) { return a.first < b.first; });
  return ranges;
}

// A named encoding wins, then the embedded program's own one, then Standard or an empty one. A
// TrueType-like font that is not symbolic skips the program's encoding and gets Standard.
Encoding default_simple_encoding(std::optional<BaseEncoding> name_encoding, bool embedded, bool symbolic,
                                 bool truetype_like, const FontProgram* program) {
  if (name_encoding) return Encoding::builtin(*name_encoding);
  if (embedded && program && (symbolic || !truetype_like)) {
    Encoding own = Encoding::empty();
    bool any = false;
    for (uint32_t code = 0; code < 256; ++code) {
      if (std::optional<std::string_view> name = program->builtin_code_name(code)) {
        // ".notdef" marks a code the program leaves unencoded.
        if (name->empty() || *name == ".notdef") continue;
        own.set(static_cast<uint8_t>(code), Name::intern(*name));
        any = true;
      }
    }
    if (any) return own;
    // The program names no code. Standard names would be a wrong guess for a symbolic font, so its
    // encoding stays empty.
    if (symbolic) return Encoding::empty();
  }
  // A symbolic font gets here only without a usable embedded program; one that is not
  // TrueType-like still ends with Standard.
  if (truetype_like && symbolic) return Encoding::empty();
  return Encoding::builtin(BaseEncoding::Standard);
}

std::optional<std::string> cid_ordering(std::optional<std::string> ordering, const CMap* encoding) {
  if (ordering) return ordering;
  if (encoding && encoding->ordering()) return *encoding->ordering();
  return std::nullopt;
}

// Entry n is the glyph for CID n, stored high byte first: the bytes 0x01 0x02 give 258. An odd
// last byte is ignored, so 5 bytes make 2 entries.
std::vector<uint16_t> cid_to_gid_table(Bytes decoded) {
  std::vector<uint16_t> table(decoded.size() / 2);
  for (size_t i = 0; i < table.size(); ++i) {
    table[i] = static_cast<uint16_t>(decoded[2 * i] << 8 | decoded[2 * i + 1]);
  }
  return table;
}

std::optional<std::vector<uint16_t>> read_cid_to_gid_map(const Document& doc, const Dict& descendant,
                                                         const FontProgram& program) {
  const bool truetype = resolved(doc, descendant, "Subtype").is_name("CIDFontType2");
  // A CID-keyed program maps CIDs to glyphs itself, so the entry is read only for CIDFontType2 or
  // for a program that is not CID-keyed.
  if (!truetype && program.cid_keyed()) return std::nullopt;
  const Object map = resolved(doc, descendant, "CIDToGIDMap");
  const Stream* stream = map.as_stream();
  // A name such as Identity ends here too and gives the same result as a missing entry.
  if (!stream) return std::nullopt;
  Result<std::vector<uint8_t>> data = doc.stream_data(*stream);
  if (!data) return std::nullopt;
  return cid_to_gid_table(*data);
}

}  // namespace kx
