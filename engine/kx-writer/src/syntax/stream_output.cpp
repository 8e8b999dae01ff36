/*
 * Prepares streams for writing: packs small objects into an object stream, decides when data gets
 * Flate compression, and keeps the filter entries of a dictionary in step with the data. Results
 * pair dictionary text with data bytes, or return packed bytes next to an updated dictionary. No
 * Length is written here.
 */
#include "kx/writer/stream_output.h"

#include "kx/writer/object_writer.h"
#include "kx/writer/text_format.h"
#include "kx/writer/zlib_compress.h"

namespace kx {
StreamText build_object_stream(std::span<const ObjStmMember> members, bool compress) {
  std::string header;
  size_t body_size = 0;
  for (const ObjStmMember& m : members) body_size += m.text.size() + 1;
  header.reserve(members.size() * 12 + 1);
  // Offsets count from the first member's text, not from the start of the data, and include the
  // newline after each member. Members 5 "42" and 7 "<<>>" give the header "5 0 7 3 " plus a
  // newline, so First is 9.
  size_t offset = 0;
  for (const ObjStmMember& m : members) {
    append_decimal(header, m.num);
    header += ' ';
    append_decimal(header, offset);
    header += ' ';
    offset += m.text.size() + 1;
  }
  header += '\n';
  std::vector<uint8_t> data;
  data.reserve(header.size() + body_size);
  data.insert(data.end(), header.begin(), header.end());
  for (const ObjStmMember& m : members) {
    data.insert(data.end(), m.text.begin(), m.text.end());
    data.push_back('\n');
  }
  StreamText out;
  out.dict = "<</Type/ObjStm/N ";
  append_decimal(out.dict, members.size());
  out.dict += "/First ";
  append_decimal(out.dict, header.size());
  if (compress) {
    out.dict += "/Filter/FlateDecode";
    out.data = zlib_compress(data, 6);
  } else {
    out.data = std::move(data);
  }
  out.dict += ">>";
  return out;
}

std::optional<std::vector<uint8_t>> deferred_deflate(const Stream& stream, Dict& dict) {
  if (!stream.deflate_when_written || stream.data.size() == 0 || stream.dict.get("Filter") != nullptr ||
      stream.dict.get_type() == "Metadata") {
    return std::nullopt;
  }
  std::vector<uint8_t> packed = zlib_compress(stream.data.span(), 6);
  // Data that does not shrink stays as it is; dict has not been touched up to this point.
  if (packed.size() >= stream.data.size()) return std::nullopt;
  dict.set("Filter", Object::from_name(Name::intern("FlateDecode")));
  // Old parameters would otherwise be applied to the new Flate filter.
  dict.remove("DecodeParms");
  return packed;
}

Result<StreamText> stream_for_output(Dict dict, std::vector<uint8_t> data, bool compress) {
  // The size may change below, so an old Length must not be written out.
  dict.remove("Length");
  if (compress && dict.get("Filter") == nullptr && !data.empty()) {
    dict.set("Filter", Object::from_name(Name::intern("FlateDecode")));
    data = zlib_compress(data, 6);
  }
  StreamText out;
  out.dict.reserve(64);
  // Starts at depth 1, the level write_object gives a top-level dictionary.
  if (!write_dict(out.dict, dict, identity_mapper(), 1)) return nesting_error();
  out.data = std::move(data);
  return out;
}

void set_stream_filters(Dict& dict, std::span<const Name> names, std::span<const Object> parms) {
  dict.remove("Filter");
  dict.remove("DecodeParms");
  if (names.empty()) return;
  if (names.size() == 1) {
    dict.set("Filter", Object::from_name(names[0]));
    // A single filter takes a plain name and plain parameters instead of arrays.
    if (!parms.empty() && !parms[0].is_null()) dict.set("DecodeParms", parms[0]);
    return;
  }
  Array filter;
  filter.reserve(names.size());
  for (const Name& n : names) filter.push_back(Object::from_name(n));
  dict.set("Filter", Object::from_array(std::move(filter)));
  bool any = false;
  for (const Object& p : parms) any = any || !p.is_null();
  // Parameters match filters by position, so nulls are kept and parms must line up with names.
  if (any) dict.set("DecodeParms", Object::from_array(Array(parms.begin(), parms.end())));
}

// Bytes needed to hold value, at least 1: 255 gives 1, 256 gives 2, 65536 gives 3. Stopping at 8
// avoids a shift by 64 bits, which is undefined.
uint32_t xref_field_width(uint64_t value) {
  uint32_t n = 1;
  while (n < 8 && value >= (uint64_t{1} << (8 * n))) ++n;
  return n;
}

}  // namespace kx
