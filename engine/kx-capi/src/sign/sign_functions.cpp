// Signing through the caller's callback into a new file, which the handle
// then stands for.
#include <optional>
#include <string>
#include <vector>

#include "annot/annot_access.h"
#include "common/frame.h"
#include "common/handle.h"
#include "document/doc_handles.h"
#include "kx/annot/doc_provider.h"
#include "kx/annot/signature_guard.h"
#include "kx/annot/signing.h"
#include "kx/options.h"
#include "kx/core/document.h"
#include "kx/writer/output_sink.h"
#include "kx/writer/replace_file.h"
#include "kxengine.h"
#include "object/obj_handle.h"

namespace kx::capi {
namespace {

Result<std::string> text_argument(const char* text, std::string_view name) {
  KX_TRY_ASSIGN(const std::optional<std::string_view> given, optional_text(text, name));
  return std::string(given.value_or(""));
}

// "certified=sign" or nothing.
Result<bool> signs_certified(const char* options) {
  KX_TRY_ASSIGN(const std::optional<std::string_view> text, optional_text(options, "options"));
  KX_TRY_ASSIGN(const OptionList list, OptionList::parse(text.value_or("")));
  if (const std::vector<std::string> unknown = list.unknown_keys({"certified"}); !unknown.empty()) {
    return Error::invalid_argument("unknown signing option '" + unknown.front() + "'; known keys: certified");
  }
  const std::optional<std::string_view> certified = list.get("certified");
  if (certified && *certified != "sign") {
    return Error::invalid_argument("certified=" + std::string(*certified) + ": expected sign");
  }
  return certified.has_value();
}

}  // namespace
}  // namespace kx::capi

using namespace kx::capi;

extern "C" {

KX_API int kx_doc_sign(KxDocument* doc, int page, int widget, const KxRect* rect, const uint8_t* appearance,
                       size_t appearance_len, KxObj* resources, const char* signer_name, const char* reason,
                       const char* location, const char* contact, size_t contents_size, KxSignFn sign, void* user,
                       const char* out_path) {
  return kx_doc_sign_with_options(doc, page, widget, rect, appearance, appearance_len, resources, signer_name, reason,
                                  location, contact, contents_size, sign, user, nullptr, out_path);
}

KX_API int kx_doc_sign_with_options(KxDocument* doc, int page, int widget, const KxRect* rect,
                                    const uint8_t* appearance, size_t appearance_len, KxObj* resources,
                                    const char* signer_name, const char* reason, const char* location,
                                    const char* contact, size_t contents_size, KxSignFn sign, void* user,
                                    const char* options, const char* out_path) {
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(KxDocument * handle, frame.handle(doc));
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    if (d->op_depth() != 0) {
      return kx::Error::invalid_argument("cannot sign while an operation is open (kx_doc_end_op first)");
    }
    KX_TRY_ASSIGN(const DocPage target, frame.doc_page(doc, page));
    if (sign == nullptr) return kx::Error::invalid_argument("callback must not be NULL");
    KX_TRY_ASSIGN(const std::string_view path, required_text(out_path, "out_path"));
    kx::SignRequest request;
    KX_TRY_ASSIGN(request.sign_certified, signs_certified(options));
    if (widget > 0) {
      KX_TRY_ASSIGN(request.widget, check_annot_id(widget));
    }
    if (rect != nullptr) request.rect = from_c_rect(*rect);
    if (appearance != nullptr) request.appearance.emplace(appearance, appearance + appearance_len);
    if (resources != nullptr) {
      KX_TRY(check_handle(resources));
      KX_TRY_ASSIGN(const kx::Object value, resolved_value(resources));
      if (const kx::Dict* dict = value.as_dict()) request.appearance_resources = *dict;
    }
    KX_TRY_ASSIGN(request.signer_name, text_argument(signer_name, "signer_name"));
    KX_TRY_ASSIGN(request.reason, text_argument(reason, "reason"));
    KX_TRY_ASSIGN(request.location, text_argument(location, "location"));
    KX_TRY_ASSIGN(request.contact, text_argument(contact, "contact"));
    request.page = target.index;
    request.contents_size = signature_capacity(contents_size);

    const std::string output(path);
    const kx::Signer signer = [&](std::span<const uint8_t> data) {
      return sign_with_callback(sign, user, data, request.contents_size);
    };
    std::vector<uint8_t> signed_bytes;
    const kx::SignedFileWriter write = [&](std::vector<uint8_t>& bytes) -> kx::Status {
      // Through a temporary file beside the target, renamed over it: a
      // failure leaves the target, perhaps the opened file, as it was.
      KX_TRY(kx::replace_file(output, [&](kx::OutputSink& sink) { return sink.write(bytes); }));
      signed_bytes.swap(bytes);
      return kx::ok_status();
    };
    {
      const kx::DocumentProvider provider(*d);
      std::lock_guard lock(handle->dictionary_writes());
      KX_TRY(kx::sign_document(provider, request, signer, write));
    }
    // The handle stands for the signed file, with no history: later edits
    // are saved as updates after the signature. The file as written is read
    // back, else the bytes it was written from.
    if (reopen_from_path(*handle, output, handle->password()).ok()) return kx::ok_status();
    return reopen_from_bytes(*handle, kx::SharedBytes::adopt(std::move(signed_bytes)));
  });
}

KX_API int kx_doc_certification(KxDocument* doc) {
  return count_call([&](Frame& frame) -> kx::Result<int64_t> {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    return kx::certification_permission(kx::DocumentProvider(*d)).value_or(0);
  });
}

}  // extern "C"
