#include "metadata/metadata_read.h"

#include "kx/core/security.h"
#include "kx/core/text_string.h"

namespace kx::capi {

namespace {

// A direct integer, or a finite real truncated; 0 otherwise (a reference
// counts as absent).
int64_t direct_integer(const Dict& d, std::string_view key) {
  const Object* v = d.get(key);
  if (!v) return 0;
  return v->to_integer().value_or(0);
}

// The cipher the document's data is really read with: the default stream
// method, else the string method, else that of the first crypt filter that
// encrypts (files that encrypt only their attachments).
CryptMethod main_method(const Security& security) {
  if (security.stream_method != CryptMethod::Identity) return security.stream_method;
  if (security.string_method != CryptMethod::Identity) return security.string_method;
  for (const CryptFilter& filter : security.crypt_filters) {
    if (filter.method != CryptMethod::Identity) return filter.method;
  }
  return CryptMethod::Identity;
}

// That cipher and the size of the key it uses: RC4's is the file key,
// AESV2's the per-object key.
std::string method_text(const Security& security) {
  const CryptMethod method = main_method(security);
  const auto bits = [](size_t bytes) { return std::to_string(bytes * 8) + "-bit"; };
  switch (method) {
    case CryptMethod::Identity: return "Identity";
    case CryptMethod::Rc4: return "RC4 " + bits(security.key.size());
    case CryptMethod::AesV2: return "AES " + bits(security.object_key(0, 0, true).size());
    case CryptMethod::AesV3: return "AES " + bits(security.key.size());
  }
  return "Unknown";
}

}  // namespace

std::string format_description(const Document& doc) {
  const PdfVersion v = doc.version();
  return "PDF " + std::to_string(v.major) + "." + std::to_string(v.minor);
}

Result<std::string> encryption_description(const Document& doc) {
  if (!doc.is_encrypted()) return std::string("None");
  const Dict trailer = doc.trailer();
  const Object* entry = trailer.get("Encrypt");
  if (!entry) return std::string("Unknown");
  auto resolved = doc.resolve(*entry);
  if (!resolved && resolved.error().kind() == ErrorKind::Io) return std::move(resolved).error();
  if (!resolved) return std::string("Unknown");
  const Dict* encrypt = resolved->as_dict();
  if (!encrypt) return std::string("Unknown");

  // Without a key (opened locked) nothing says how the data is encrypted.
  const Security* security = doc.security();
  if (!security) return std::string("Unknown");
  const int64_t v = direct_integer(*encrypt, "V");
  const int64_t r = direct_integer(*encrypt, "R");
  return "Standard V" + std::to_string(v) + " R" + std::to_string(r) + " " + method_text(*security);
}

Result<std::string> info_entry_text(const Document& doc, std::string_view key) {
  KX_TRY_ASSIGN(const std::optional<Dict> info, doc.info_dict());
  if (!info) return std::string();
  const Object* entry = info->get(key);
  if (!entry) return std::string();
  auto resolved = doc.resolve(*entry);
  if (!resolved && resolved.error().kind() == ErrorKind::Io) return std::move(resolved).error();
  if (!resolved) return std::string();
  if (auto bytes = resolved->as_string()) return decode_text_string(*bytes);
  return std::string();
}

}  // namespace kx::capi
