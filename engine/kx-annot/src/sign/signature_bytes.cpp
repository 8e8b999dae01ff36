// What one signature covers and its blob, from the file as it was opened
// (not the edited document): the bytes the signer signed.
#include <string>

#include "kx/annot/signatures.h"
#include "signature_gap.h"

namespace kx {
namespace {

Result<SignatureField> signed_field(const DocProvider& provider, size_t n) {
  std::vector<SignatureField> fields = signature_fields(provider);
  if (n >= fields.size()) return Error::invalid_argument("signature " + std::to_string(n) + " out of range");
  if (!fields[n].is_signed) return Error::not_found("the field is not signed");
  return std::move(fields[n]);
}

Status append_range(Bytes file, int64_t start, int64_t length, std::vector<uint8_t>& out) {
  if (start < 0 || length < 0) return Error::syntax("negative /ByteRange");
  const auto s = static_cast<uint64_t>(start), l = static_cast<uint64_t>(length);
  if (s > file.size() || l > file.size() - s) return Error::syntax("/ByteRange outside the file");
  out.insert(out.end(), file.begin() + static_cast<ptrdiff_t>(s), file.begin() + static_cast<ptrdiff_t>(s + l));
  return ok_status();
}

}  // namespace

Result<std::vector<uint8_t>> signature_signed_bytes(const DocProvider& provider, size_t n) {
  KX_TRY_ASSIGN(const SignatureField field, signed_field(provider, n));
  KX_TRY_ASSIGN(const Bytes file, provider.source_bytes());
  const auto& r = field.byte_range;
  // Both ranges are checked before any byte is copied.
  std::vector<uint8_t> out;
  KX_TRY(append_range(file, r[0], r[1], out));
  KX_TRY(append_range(file, r[2], r[3], out));
  return out;
}

Result<std::vector<uint8_t>> signature_contents(const DocProvider& provider, size_t n) {
  KX_TRY_ASSIGN(const SignatureField field, signed_field(provider, n));
  KX_TRY_ASSIGN(const Bytes file, provider.source_bytes());
  // The gap when it is this signature's own /Contents string, as the file
  // stores it (never decrypted); else the parsed /Contents: a gap holding
  // other bytes, or another object's string, is not taken apart.
  if (field.gap_is_own_contents) {
    const std::optional<GapBounds> gap = gap_bounds(field.byte_range, file.size());
    if (std::optional<std::vector<uint8_t>> blob = gap ? exact_gap_hex(file, *gap) : std::nullopt) {
      return trim_signature_blob(std::move(*blob));
    }
  }
  const Object* contents = field.signature->get("Contents");
  Result<Object> resolved = contents ? provider.resolve(*contents) : Result<Object>(Object());
  if (!resolved.ok() || !resolved->as_string()) return Error::syntax("/Contents is not a string");
  const std::string_view bytes = *resolved->as_string();
  return trim_signature_blob(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

}  // namespace kx
