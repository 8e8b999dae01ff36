// The bytes between a signature's two byte ranges, which must be exactly
// the signature dictionary's /Contents string as the file stores it: any
// looser reading lets a file hide changed bytes inside the unsigned gap.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "kx/annot/doc_provider.h"
#include "kx/core/object.h"
#include "kx/core/shared_bytes.h"

namespace kx {

// The gap [start1 + length1, start2) when both ranges are sane and it lies
// inside the file.
struct GapBounds {
  uint64_t begin = 0;  // the '<'
  uint64_t end = 0;    // just after the '>'
};
std::optional<GapBounds> gap_bounds(const std::array<int64_t, 4>& range, uint64_t file_size);

// The decoded bytes when the gap is '<', hexadecimal digits (an even
// number) and '>', nothing else.
std::optional<std::vector<uint8_t>> exact_gap_hex(Bytes file, const GapBounds& gap);

// The length of the DER element the blob starts with (tag, length bytes
// and content), when its tag is not 0 and its length form is definite and
// at most four bytes long; it may exceed the blob.
std::optional<uint64_t> der_element_length(const std::vector<uint8_t>& blob);

// The blob cut to its DER element when it holds it whole, else without its
// trailing zero bytes.
std::vector<uint8_t> trim_signature_blob(std::vector<uint8_t> blob);

// Where the signature dictionary is stored: the object /V refers to, or
// the field's own object when /V is direct in it.
struct SignatureHome {
  ObjRef object;
  bool direct_in_field = false;
};

// True when the object stored at its cross-reference offset in the opened
// file holds the signature dictionary with its /ByteRange, and the value of
// its /Contents is the string spanning exactly the gap.
bool gap_is_stored_contents(const DocProvider& provider, Bytes file, const SignatureHome& home,
                            const GapBounds& gap);

}  // namespace kx
