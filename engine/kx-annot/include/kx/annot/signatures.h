// Signature fields: the values a signature panel shows, the bytes a
// signature covers and its blob, read from the file as it was opened so that
// the caller can verify the detached signature. Nothing here verifies one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kx/annot/doc_provider.h"
#include "kx/core/object.h"
#include "kx/result.h"

namespace kx {

struct SignatureField {
  // The page of the field's first widget; none without a widget or when
  // the field is not held as an object.
  std::optional<uint64_t> page;
  std::string name;  // qualified
  std::string reason, location, date, signer;  // /Reason, /Location, /M as stored, /Name
  // The field's own /V when it is a dictionary (not inherited).
  std::optional<Dict> signature;
  // start1, length1, start2, length2; all 0 unless /ByteRange holds
  // exactly four numbers.
  std::array<int64_t, 4> byte_range{};
  uint32_t widget = 0;  // object number of the first widget
  bool is_signed = false;
  // The bytes between the two ranges are exactly the hex string of this
  // signature dictionary's /Contents as the opened file stores it.
  bool gap_is_own_contents = false;
  // Besides, the ranges cover every other byte of the opened file, and the
  // string holds the DER blob followed by zero padding only.
  bool covers_whole_file = false;
};

// The terminal fields of kind Signature in field-walk order; empty without
// a form. Never fails.
std::vector<SignatureField> signature_fields(const DocProvider& provider);

// The bytes of the opened file that the byte range of signature n covers,
// both ranges joined.
Result<std::vector<uint8_t>> signature_signed_bytes(const DocProvider& provider, size_t n);

// The signature blob of signature n, trimmed to its DER element (or of its
// trailing zero bytes when it is none).
Result<std::vector<uint8_t>> signature_contents(const DocProvider& provider, size_t n);

}  // namespace kx
