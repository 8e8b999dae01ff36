// Signatures: the exports over the engine's signature fields, the bytes a
// signature covers and its blob.
#include <climits>
#include <cstdlib>
#include <new>
#include <vector>

#include "common/frame.h"
#include "common/handle.h"
#include "kx/annot/doc_provider.h"
#include "kx/annot/signatures.h"
#include "kxengine.h"

namespace kx::capi {
namespace {

void free_signatures(KxSignature* sigs, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    for (char* text : {sigs[i].name, sigs[i].reason, sigs[i].location, sigs[i].date, sigs[i].signer}) std::free(text);
  }
  std::free(sigs);
}

// An array of exactly `fields.size()` records for kx_free_signatures.
KxSignature* to_c_signatures(const std::vector<SignatureField>& fields) {
  auto* out = static_cast<KxSignature*>(std::calloc(fields.size(), sizeof(KxSignature)));
  if (!out) throw std::bad_alloc();
  try {
    for (size_t i = 0; i < fields.size(); ++i) {
      const SignatureField& field = fields[i];
      KxSignature& sig = out[i];
      sig.page = field.page && *field.page <= static_cast<uint64_t>(INT_MAX) ? static_cast<int>(*field.page) : -1;
      sig.widget = field.widget <= static_cast<uint32_t>(INT_MAX) ? static_cast<int>(field.widget) : 0;
      sig.is_signed = field.is_signed ? 1 : 0;
      for (size_t k = 0; k < 4; ++k) sig.byte_range[k] = field.byte_range[k];
      sig.covers_file = field.covers_whole_file ? 1 : 0;
      sig.name = to_c_text(field.name);
      sig.reason = to_c_text(field.reason);
      sig.location = to_c_text(field.location);
      sig.date = to_c_text(field.date);
      sig.signer = to_c_text(field.signer);
    }
  } catch (...) {
    free_signatures(out, fields.size());
    throw;
  }
  return out;
}

// The two buffer exports: doc, out and index checked in that order.
template <class Read>
int signature_bytes_export(KxDocument* doc, int index, KxBuffer* out, Read read) {
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    KX_TRY(check_out(out));
    if (index < 0) return kx::Error::invalid_argument("negative index");
    const kx::DocumentProvider provider(*d);
    KX_TRY_ASSIGN(const std::vector<uint8_t> bytes, read(provider, static_cast<size_t>(index)));
    hand_out(out, bytes);
    return kx::ok_status();
  });
}

}  // namespace
}  // namespace kx::capi

using namespace kx::capi;

extern "C" {

KX_API int kx_doc_signatures(KxDocument* doc, KxSignature** out_sigs, int* out_count) {
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    if (!out_sigs || !out_count) return kx::Error::invalid_argument("sigs and count must not be NULL");
    const kx::DocumentProvider provider(*d);
    const std::vector<kx::SignatureField> fields = kx::signature_fields(provider);
    if (fields.size() > static_cast<size_t>(INT_MAX)) return kx::Error::limit("too many signature fields");
    *out_sigs = fields.empty() ? nullptr : to_c_signatures(fields);
    *out_count = static_cast<int>(fields.size());
    return kx::ok_status();
  });
}

KX_API int kx_doc_signature_signed_bytes(KxDocument* doc, int index, KxBuffer* out) {
  return signature_bytes_export(doc, index, out, kx::signature_signed_bytes);
}

KX_API int kx_doc_signature_contents(KxDocument* doc, int index, KxBuffer* out) {
  return signature_bytes_export(doc, index, out, kx::signature_contents);
}

KX_API void kx_free_signatures(KxSignature* sigs, int count) {
  // As every list release: a count <= 0 releases nothing.
  if (!sigs || count <= 0) return;
  free_signatures(sigs, static_cast<size_t>(count));
}

}  // extern "C"
