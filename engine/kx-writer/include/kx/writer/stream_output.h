// Streams as the writer emits them: object streams packing plain objects,
// stream dictionaries made ready for framing, the rewriting of a filter
// chain, and the field widths of cross-reference streams.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "kx/core/name.h"
#include "kx/core/object.h"
#include "kx/result.h"

namespace kx {

// One plain object packed into an object stream: its number and its text.
struct ObjStmMember {
  uint32_t num = 0;
  std::string text;
};

// A stream's dictionary text (starting "<<", without /Length: the framing
// writer puts /Length first) and its data.
struct StreamText {
  std::string dict;
  std::vector<uint8_t> data;
};

// An object stream of the members, in order: the header of "number offset "
// pairs and a line feed, then each member's text and a line feed;
// /Type/ObjStm, /N, /First, and with `compress` /Filter/FlateDecode over the
// zlib data at level 6.
StreamText build_object_stream(std::span<const ObjStmMember> members, bool compress);

// Removes /Length; with `compress`, a dictionary without /Filter and
// non-empty data get /Filter/FlateDecode and the data deflated at level 6.
// The dictionary is written with identity_mapper at depth 1. Fails with the
// nesting error.
Result<StreamText> stream_for_output(Dict dict, std::vector<uint8_t> data, bool compress);

// The data of a stream marked deflate_when_written, deflated at level 6,
// when it is no /Metadata stream, has no /Filter, holds bytes and comes out
// smaller, with `dict` (the dictionary being written) given
// /Filter/FlateDecode and no /DecodeParms; else nothing, `dict` untouched.
std::optional<std::vector<uint8_t>> deferred_deflate(const Stream& stream, Dict& dict);

// Sets /Filter and /DecodeParms from a chain: none removes both; one name
// gives a name and its parameters unless null; several give arrays, with
// /DecodeParms only when some parameter is not null.
void set_stream_filters(Dict& dict, std::span<const Name> names, std::span<const Object> parms);

// The bytes needed to hold `value` big-endian, at least 1.
uint32_t xref_field_width(uint64_t value);

}  // namespace kx
