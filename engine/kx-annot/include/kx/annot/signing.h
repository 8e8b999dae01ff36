// Signing a document: the signature field and dictionary stored as edits,
// the incremental update serialised once, its /ByteRange filled in, the
// covered bytes signed by the caller's signer and the signature written
// into the /Contents placeholder, all as one undo step "Sign".
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "kx/annot/doc_provider.h"
#include "kx/core/object.h"
#include "kx/geometry.h"
#include "kx/result.h"

namespace kx {

inline constexpr size_t kMinSignatureSize = 256;
inline constexpr size_t kMaxSignatureSize = 1048576;

struct SignRequest {
  std::string signer_name, reason, location, contact;  // empty: not written
  // The widget's normal appearance, when given, and its resources.
  std::optional<std::vector<uint8_t>> appearance;
  std::optional<Dict> appearance_resources;
  uint64_t page = 0;
  Rect rect;                 // display space at scale 1; for a new field only
  size_t contents_size = 0;  // bytes reserved for the signature, clamped to 256..1 MiB
  uint32_t widget = 0;       // an unsigned signature widget, or 0 for a new field
  // Signs a document whose certification allows no change (DocMDP P=1),
  // breaking that certification; refused otherwise.
  bool sign_certified = false;
};

// Signs the bytes it is given; its error is passed on as it came.
using Signer = std::function<Result<std::vector<uint8_t>>(std::span<const uint8_t>)>;
// Writes the complete signed file; it may take the bytes.
using SignedFileWriter = std::function<Status(std::vector<uint8_t>&)>;

// The signed file (the opened bytes, then one update holding every unsaved
// edit and the signature) handed to `write`. The step "Sign" stays open
// through serialising, signing and writing: on success it is closed, on any
// failure abandoned, leaving the document and its history as they were.
// Needs the engine document behind the provider. A document certified to
// allow no change is refused with a certification error unless the request
// says to sign it anyway.
Status sign_document(const DocProvider& provider, const SignRequest& request, const Signer& signer,
                     const SignedFileWriter& write);

}  // namespace kx
