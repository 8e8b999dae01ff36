// Decryption of the strings and stream data of objects read from an
// encrypted file. Nothing here fails: undecryptable data comes back in a
// defined form (empty, or whole when the padding is bad).
#include <algorithm>
#include <cstring>

#include "kx/core/crypto.h"
#include "kx/core/security.h"

namespace kx {
namespace {

// Decrypts `data` into a fresh buffer of type Out (std::string or a byte
// vector), allocating once.
template <class Out>
Out decrypt_to(const Security& sec, CryptMethod method, uint32_t num, uint16_t gen, std::string_view data) {
  Out out;
  switch (method) {
    case CryptMethod::Identity:
      out.assign(data.begin(), data.end());
      return out;
    case CryptMethod::Rc4: {
      out.assign(data.begin(), data.end());
      Rc4(sec.object_key(num, gen, false)).apply(reinterpret_cast<uint8_t*>(out.data()), out.size());
      return out;
    }
    case CryptMethod::AesV2:
    case CryptMethod::AesV3: {
      const std::string key = method == CryptMethod::AesV2 ? sec.object_key(num, gen, true) : sec.key;
      out.resize(aes_cbc_plain_size(data.size()));
      auto* bytes = reinterpret_cast<uint8_t*>(out.data());
      const size_t written = out.empty() ? 0 : aes_cbc_decrypt_into(key, data, bytes);
      out.resize(aes_unpadded_size(bytes, written));
      return out;
    }
  }
  return out;
}

bool stream_data_stays_stored(const Security& sec, const Dict& dict) {
  const std::optional<std::string_view> type = dict.get_type();
  return type == "XRef" || (type == "Metadata" && !sec.encrypt_metadata);
}

}  // namespace

std::string Security::object_key(uint32_t num, uint16_t gen, bool aes) const {
  if (revision >= 5) return key;
  uint8_t suffix[9] = {static_cast<uint8_t>(num), static_cast<uint8_t>(num >> 8), static_cast<uint8_t>(num >> 16),
                       static_cast<uint8_t>(gen), static_cast<uint8_t>(gen >> 8),
                       's', 'A', 'l', 'T'};
  thread_local Hasher hasher;
  hasher.start(HashKind::Md5);
  hasher.update(key);
  hasher.update(suffix, aes ? 9 : 5);
  Md5Digest d;
  hasher.finish(d.data());
  return std::string(reinterpret_cast<const char*>(d.data()), std::min<size_t>(key.size() + 5, 16));
}

std::string Security::decrypt_bytes(CryptMethod method, uint32_t num, uint16_t gen, std::string_view data) const {
  return decrypt_to<std::string>(*this, method, num, gen, data);
}

CryptMethod Security::stream_method_for(std::optional<std::string_view> crypt_filter_name, bool embedded_file) const {
  const CryptMethod fallback = embedded_file && file_method ? *file_method : stream_method;
  if (!crypt_filter_name) return fallback;
  if (*crypt_filter_name == "Identity") return CryptMethod::Identity;
  for (const CryptFilter& f : crypt_filters) {
    if (f.name == *crypt_filter_name) return f.method;
  }
  return fallback;
}

std::vector<uint8_t> Security::decrypt_stream(uint32_t num, uint16_t gen, Bytes data,
                                              std::optional<std::string_view> crypt_filter_name,
                                              bool embedded_file) const {
  return decrypt_to<std::vector<uint8_t>>(*this, stream_method_for(crypt_filter_name, embedded_file), num, gen,
                                          as_chars(data));
}

void Security::decrypt_object(uint32_t num, uint16_t gen, Object& object, uint32_t depth) const {
  // Recursion is bounded by kMaxDecryptDepth, not by the input.
  if (depth > kMaxDecryptDepth) return;
  switch (object.kind()) {
    case ObjKind::String:
      object = Object::new_string(decrypt_bytes(string_method, num, gen, *object.as_string()));
      return;
    case ObjKind::Array:
      for (Object& item : *object.array_mut()) decrypt_object(num, gen, item, depth + 1);
      return;
    case ObjKind::Dict: {
      Dict& dict = *object.dict_mut();
      for (size_t k = 0; k < dict.size(); ++k) {
        const Name key = dict.entries()[k].key;
        if (Object* value = dict.get_mut(key.view())) decrypt_object(num, gen, *value, depth + 1);
      }
      return;
    }
    default:
      return;
  }
}

void Security::decrypt_loaded(uint32_t num, uint16_t gen, Object& object) const {
  if (!object.is_stream()) {
    if (string_method != CryptMethod::Identity) decrypt_object(num, gen, object, 0);
    return;
  }
  Stream& stream = *object.stream_mut();
  // A cross-reference stream is stored in the clear, dictionary strings
  // (its /ID) included.
  if (stream.dict.get_type() == "XRef") return;
  if (string_method != CryptMethod::Identity) {
    for (size_t k = 0; k < stream.dict.size(); ++k) {
      const Name key = stream.dict.entries()[k].key;
      if (Object* value = stream.dict.get_mut(key.view())) decrypt_object(num, gen, *value, 0);
    }
  }
  if (stream_data_stays_stored(*this, stream.dict)) return;
  const std::optional<std::string> filter_name = stream_crypt_filter_name(stream.dict);
  std::optional<std::string_view> name;
  if (filter_name) name = *filter_name;
  const bool embedded_file = stream.dict.get_type() == "EmbeddedFile";
  if (stream_method_for(name, embedded_file) == CryptMethod::Identity) return;
  stream.data = SharedBytes::adopt(decrypt_stream(num, gen, stream.data.span(), name, embedded_file));
}

std::optional<std::string> stream_crypt_filter_name(const Dict& stream_dict) {
  const Object* filter = stream_dict.get("Filter");
  if (filter == nullptr) return std::nullopt;
  bool crypt_first = filter->is_name("Crypt");
  if (const Array* filters = filter->as_array()) crypt_first = !filters->empty() && filters->front().is_name("Crypt");
  if (!crypt_first) return std::nullopt;

  const Dict* parms = nullptr;
  if (const Object* p = stream_dict.get("DecodeParms")) {
    parms = p->as_dict();
    if (const Array* list = p->as_array(); list != nullptr && !list->empty()) parms = list->front().as_dict();
  }
  if (parms != nullptr) {
    if (const std::optional<std::string_view> name = parms->get_name("Name")) return std::string(*name);
  }
  return std::string("Identity");
}

}  // namespace kx
