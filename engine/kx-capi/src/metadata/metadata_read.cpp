#include "metadata/metadata_read.h"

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

bool uses_aes_128(const Dict& encrypt) {
  const Object* cf = encrypt.get("CF");
  const Dict* filters = cf ? cf->dict_like() : nullptr;
  const Object* std_cf = filters ? filters->get("StdCF") : nullptr;
  const Dict* filter = std_cf ? std_cf->dict_like() : nullptr;
  if (!filter) return false;
  const auto cfm = filter->get_name("CFM");
  return cfm && *cfm == "AESV2";
}

}  // namespace

std::string format_description(const Document& doc) {
  const PdfVersion v = doc.version();
  return "PDF " + std::to_string(v.major) + "." + std::to_string(v.minor);
}

std::string encryption_description(const Document& doc) {
  if (!doc.is_encrypted()) return "None";
  const Dict trailer = doc.trailer();
  const Object* entry = trailer.get("Encrypt");
  if (!entry) return "Unknown";
  auto resolved = doc.resolve(*entry);
  if (!resolved) return "Unknown";
  const Dict* encrypt = resolved->as_dict();
  if (!encrypt) return "Unknown";

  const int64_t v = direct_integer(*encrypt, "V");
  const int64_t r = direct_integer(*encrypt, "R");
  const int64_t length = direct_integer(*encrypt, "Length");
  std::string method;
  if (v == 5 || r == 5 || r == 6) {
    method = "AES 256-bit";
  } else if (v == 4) {
    method = uses_aes_128(*encrypt) ? "AES 128-bit" : "RC4 128-bit";
  } else {
    method = "RC4 " + std::to_string(length < 1 ? 40 : length) + "-bit";
  }
  return "Standard V" + std::to_string(v) + " R" + std::to_string(r) + " " + method;
}

std::string info_entry_text(const Document& doc, std::string_view key) {
  const std::optional<Dict> info = doc.info_dict();
  if (!info) return {};
  const Object* entry = info->get(key);
  if (!entry) return {};
  auto resolved = doc.resolve(*entry);
  if (!resolved) return {};
  if (auto bytes = resolved->as_string()) return decode_text_string(*bytes);
  return {};
}

}  // namespace kx::capi
