/*
 * Reads a page's content streams as one byte string and stores new content as a single compressed
 * stream. strict_page_content fails on a stream it cannot decode to the end instead of returning
 * what it has so far. set_page_content builds the stream with deflated_stream and links it from
 * the page dictionary within one edit operation.
 */
#include "kx/edit/page_content.h"

#include <algorithm>
#include <string>

#include "kx/core/document.h"
#include "kx/core/page.h"
#include "kx/core/page_ops.h"
#include "kx/writer/zlib_compress.h"

namespace kx {
namespace {

// Indexes start at 0, the page numbers in messages at 1.
std::string page_name(uint64_t index) { return "page " + std::to_string(index + 1); }

}  // namespace

// The dictionary comes back by value with its reference: changes to it take effect once the caller
// stores it under that reference.
Result<PageDict> page_dict_at(const Document& doc, uint64_t index) {
  KX_TRY_ASSIGN(const ObjRef ref, doc.page_ref(index));
  KX_TRY_ASSIGN(std::optional<Dict> dict, doc.object_dict(ref.num));
  if (!dict) return Error::syntax("page object is not a dictionary");
  return PageDict{ref, std::move(*dict)};
}

Object stream_with_length(Dict dict, std::vector<uint8_t> bytes) {
  // The size is taken before `bytes` is moved into the stream.
  dict.insert_name(Name::intern("Length"), Object::from_int(static_cast<int64_t>(bytes.size())));
  return Object::from_stream(Stream{std::move(dict), SharedBytes::adopt(std::move(bytes))});
}

Object deflated_stream(Dict dict, Bytes data) {
  // Old parameters describe the filter being replaced and would make readers misdecode the new
  // data.
  dict.remove("DecodeParms");
  // Empty data is stored unfiltered with Length 0, so a Filter left in the dictionary has to go as
  // well.
  if (data.empty()) {
    dict.remove("Filter");
    return stream_with_length(std::move(dict), {});
  }
  dict.set("Filter", Object::from_name(Name::intern("FlateDecode")));
  return stream_with_length(std::move(dict), zlib_compress(data, 6));
}

Status set_page_content(const Document& doc, uint64_t index, Bytes content, std::optional<Dict> resources,
                        std::string_view label) {
  KX_TRY_ASSIGN(PageDict page, page_dict_at(doc, index));
  // Opened after the page is known to be usable. A failure below returns without commit, so the
  // added stream does not stay behind.
  EditOpScope op(doc, label);
  KX_TRY_ASSIGN(const ObjRef stream, doc.add_object(deflated_stream(Dict(), content)));
  // One reference replaces a whole array of streams. The old stream objects are not modified,
  // since other pages may share them.
  page.dict.set("Contents", Object::from_ref(stream));
  if (resources) page.dict.set("Resources", Object::from_dict(std::move(*resources)));
  KX_TRY(doc.set_object(page.ref.num, page.ref.gen, Object::from_dict(std::move(page.dict))));
  op.commit();
  return ok_status();
}

Result<std::vector<uint8_t>> strict_page_content(const Document& doc, uint64_t index) {
  KX_TRY_ASSIGN(const Page page, doc.page(index));
  const std::string where = page_name(index);
  std::vector<uint8_t> out;
  const Object* contents = page.dict.get("Contents");
  // A page without Contents is valid and simply empty, not an error.
  if (contents == nullptr) return out;
  Result<Object> resolved = doc.resolve(*contents);
  if (!resolved.ok()) return Error::syntax(where + ": /Contents cannot be read: " + resolved.error().to_string());
  std::vector<Object> items;
  if (resolved->is_stream()) {
    items.push_back(*resolved);
  } else if (const Array* list = resolved->as_array()) {
    items = *list;
  } else if (!resolved->is_null()) {
    return Error::syntax(where + ": /Contents is neither a stream nor an array");
  }
  const uint64_t budget = std::min(doc.limits().byte_limit, kPageContentBudget);
  uint64_t number = 0;
  for (const Object& item : items) {
    // Null items are counted too, so the number in a message is the item's position in the array.
    ++number;
    const std::string stream_name = where + ": content stream " + std::to_string(number);
    Result<Object> stream = doc.resolve(item);
    if (!stream.ok()) return Error::syntax(stream_name + " cannot be read: " + stream.error().to_string());
    if (stream->is_null()) continue;  // a reference to nothing draws nothing
    if (!stream->is_stream()) return Error::syntax(stream_name + " is not a stream");
    // Decoded to its end: the renderer keeps what a damaged stream gave
    // before the damage without a word.
    Result<std::vector<uint8_t>> data = doc.stream_data_whole(*stream->as_stream());
    // A limit keeps its own error kind, so callers can tell it from damaged data, which becomes a
    // syntax error.
    if (!data.ok() && data.error().kind() == ErrorKind::LimitExceeded) {
      return Error::limit(stream_name + ": " + data.error().message());
    }
    if (!data.ok()) return Error::syntax(stream_name + " cannot be read: " + data.error().to_string());
    // Streams may be split between tokens: `1 0` followed by `0 rg` would otherwise join into `1
    // 00 rg`.
    if (!out.empty()) out.push_back('\n');
    out.insert(out.end(), data->begin(), data->end());
    // Checked after each append, so `out` can pass the budget by one decoded stream before the
    // call fails.
    if (out.size() > budget) return Error::limit(where + ": content larger than " + std::to_string(budget) + " bytes");
  }
  return out;
}

}  // namespace kx
