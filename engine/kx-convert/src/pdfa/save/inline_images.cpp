// Inline images compressed with LZW, which PDF/A does not allow: their data
// decoded and deflated again in place, an image codec at the end of the
// chain kept behind Flate. Only content that names LZW at all is rewritten.
#include <algorithm>
#include <cstring>

#include "catalog_stage_p.h"
#include "kx/core/filters.h"
#include "kx/edit/content_entries.h"
#include "kx/writer/zlib_compress.h"

namespace kx::conversion::pdfa_pass {
namespace {

// These letters stand in both spellings of the filter, LZW and LZWDecode, so one search finds
// either.
constexpr std::string_view kLzw = "LZW";

// A lone filter and an array of filters read alike: /F /LZW and /F [/LZW] both give one item, and
// a missing key gives an empty list.
std::vector<Object> as_list(const Object* value) {
  if (!value) return {};
  if (const Array* items = value->as_array()) return *items;
  return {*value};
}

// The value under a wins when the dictionary holds both keys; the callers pass the short inline
// spelling as a.
const Object* first_of(const Dict& dict, std::string_view a, std::string_view b) {
  const Object* value = dict.get(a);
  return value ? value : dict.get(b);
}

// An entry that is not a name is read as an empty one, so a malformed filter list is no error
// here.
bool names_lzw(const Dict& dict) {
  for (const Object& filter : as_list(first_of(dict, "F", "Filter"))) {
    const std::string_view name = expand_filter_abbreviation(filter.as_name().value_or(""));
    if (name == "LZWDecode") return true;
  }
  return false;
}

// The image with every filter before an image codec undone and the data
// deflated; the codec, if any, stays after Flate with its parameters.
Result<std::string> reencoded_image(const Document& doc, const InlineImage& image, std::string_view where) {
  const std::vector<Object> filters = as_list(first_of(image.dict, "F", "Filter"));
  const std::vector<Object> parms = as_list(first_of(image.dict, "DP", "DecodeParms"));
  std::vector<uint8_t> data(image.data.begin(), image.data.end());
  std::optional<size_t> codec;
  for (size_t i = 0; i < filters.size(); ++i) {
    const std::string_view name = filters[i].as_name().value_or("");
    // The loop ends at the first image codec, so data then holds that codec's own bytes, ready to
    // be deflated as they are.
    if (is_image_filter(name)) {
      codec = i;
      break;
    }
    // Parameters pair with filters by index. A list that is too short, or a null in it, means the
    // filter runs with none.
    const Dict* parm = i < parms.size() ? parms[i].as_dict() : nullptr;
    Result<std::vector<uint8_t>> decoded = decode_filter(expand_filter_abbreviation(name), parm, data, doc.limits());
    if (!decoded.ok()) {
      return Error::unsupported("an LZW inline image (" + std::string(where) +
                                ") cannot be decoded: " + decoded.error().to_string());
    }
    // The output of one filter is the input of the next, so the filters must be undone in list
    // order.
    data = std::move(decoded).value();
  }
  Dict dict;
  // Filters, parameters and length describe the old bytes, so they are left out under both
  // spellings; size, colour space and the rest are copied.
  for (const DictEntry& e : image.dict) {
    const std::string_view key = e.key.view();
    if (key != "F" && key != "Filter" && key != "DP" && key != "DecodeParms" && key != "L" && key != "Length")
      dict.set(key, e.value);
  }
  if (codec) {
    // For [/A85 /LZW /DCTDecode] the loop stops with codec at 2, so the result is [/Fl /DCTDecode]
    // with DP [null, third parameters]. The leading null keeps the codec's parameters at the
    // codec's index.
    dict.set("F", Object::from_array({Object::new_name("Fl"), filters[*codec]}));
    dict.set("DP", Object::from_array({Object(), *codec < parms.size() ? parms[*codec] : Object()}));
  } else {
    dict.set("F", Object::new_name("Fl"));
  }
  const std::vector<uint8_t> deflated = zlib_compress(Bytes(data.data(), data.size()), 6);
  std::string out;
  // rebuilt looks into deflated, and entry points at rebuilt, so both must live until the entry is
  // written.
  const InlineImage rebuilt{std::move(dict), Bytes(deflated.data(), deflated.size())};
  ContentEntry entry;
  entry.inline_image = true;
  entry.image = &rebuilt;
  KX_TRY(write_content_entry(out, entry));
  return out;
}

// A plain byte search, far cheaper than parsing. It may also hit the letters inside a shown
// string, which the caller settles by parsing.
bool mentions_lzw(Bytes content) {
  const auto* begin = reinterpret_cast<const char*>(content.data());
  return std::search(begin, begin + content.size(), kLzw.begin(), kLzw.end()) != begin + content.size();
}

}  // namespace

// The order of the tests matters: forms and patterns may carry Type or Subtype, so they must be
// settled before those keys rule a stream out.
bool may_hold_content(const Dict& dict) {
  const std::optional<std::string_view> subtype = dict.get_name("Subtype");
  if (subtype == "Form") return true;
  // A tiling pattern, type 1, is drawn by a content stream; other pattern types are not.
  if (dict.get("PatternType")) return dict.get("PatternType")->to_integer() == 1;
  // Page contents and glyph procedures carry no marks of their own; streams
  // of other kinds all do.
  if (subtype || dict.get("Type")) return false;
  // These keys mark untyped streams of other kinds, such as font programs, colour profiles and
  // functions.
  for (std::string_view key : {"Length1", "Length2", "Length3", "N", "FunctionType", "ShadingType", "Width"})
    if (dict.get(key)) return false;
  return true;
}

// An empty result means the stream stays as it is. An error comes back when an LZW image cannot be
// decoded or the content cannot be walked or written.
Result<std::optional<Object>> without_lzw_inline_images(const Document& doc, uint32_t num, const Stream& stream) {
  Result<DecodedStream> decoded = doc.decode_stream(stream);
  // A stream that does not decode, or that ends in an image codec, has no content to read and is
  // passed over without an error.
  if (!decoded.ok() || decoded.value().image_filter) return std::optional<Object>();
  const Bytes content = decoded.value().data.span();
  if (!mentions_lzw(content)) return std::optional<Object>();
  const std::string where = "object " + std::to_string(num);
  std::string out;
  bool changed = false;
  // Entries without LZW are written out too, because out becomes the whole new content and not a
  // patch to the old.
  KX_TRY(for_each_content_entry(content, [&](const ContentEntry& entry) -> Status {
    if (!entry.inline_image || !names_lzw(entry.image->dict)) return write_content_entry(out, entry);
    KX_TRY_ASSIGN(const std::string image, reencoded_image(doc, *entry.image, where));
    out += image;
    changed = true;
    return ok_status();
  }));
  // Reached with no change when LZW stood only in text or other operands; the rewritten copy is
  // dropped and the original bytes stay.
  if (!changed) return std::optional<Object>();
  Dict dict = stream.dict;
  // out is decoded content, so the old filter keys would no longer describe it.
  for (std::string_view key : {"Filter", "DecodeParms", "DP"}) dict.remove(key);
  return std::optional<Object>(Object::new_stream(std::move(dict), as_bytes(out), true));
}

}  // namespace kx::conversion::pdfa_pass
