#include "kx/writer/incremental_check.h"

#include "kx/core/document.h"
#include "kx/core/security.h"

namespace kx {

std::optional<std::string_view> incremental_refusal(const Document& doc) {
  // First, so that this is the reason given whatever else holds: the file's
  // bytes keep what the redactions removed, and an update would copy them.
  if (doc.holds_applied_redactions()) {
    return "the document holds applied redactions, which an appended update would keep";
  }
  // An update appended to a file that changed would copy or chain to bytes
  // the document never read.
  if (doc.source_changed_on_disk()) return "the file changed on disk";
  // Kind 2: the table in use was rebuilt by scanning, so there is no last
  // section for an update's /Prev.
  if (doc.last_xref().kind == 2) return "the cross-reference data was reconstructed: the file must be rewritten";
  if (doc.needs_password()) return "the document is encrypted and was opened without its password";
  if (!doc.is_encrypted()) {
    // The file opened unencrypted because its /Encrypt named nothing usable;
    // an update that wrote an object under that number would lock it.
    const std::optional<ObjRef> encrypt = doc.trailer().get_ref("Encrypt");
    if (encrypt && doc.edited_object(encrypt->num)) return "the trailer's /Encrypt names an edited object";
    return std::nullopt;
  }
  // Objects of an update are encrypted like the file's; without the key that
  // works only when nothing is encrypted by default.
  const Security* security = doc.security();
  if (security == nullptr ||
      (security->key.empty() &&
       (security->stream_method != CryptMethod::Identity || security->string_method != CryptMethod::Identity))) {
    return "the encryption key of the document is not available";
  }
  return std::nullopt;
}

}  // namespace kx
