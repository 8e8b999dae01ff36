// The security handler over hostile /Encrypt dictionaries and passwords,
// then decryption of a small buffer with whatever it accepted.
//
// Input: [password length][id length % 33][password][id][dictionary text]
//        NUL [data]
// Errors are fine; crashes, undefined behaviour and leaks are not.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "kx/core/parser.h"
#include "kx/core/security.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The revision 6 hash and the object walk stay cheap below this size.
  if (size < 2 || size > (64u << 10)) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t password_size = data[0];
  const size_t id_size = data[1] % 33;
  if (2 + password_size + id_size > size) return 0;
  const std::string_view password = input.substr(2, password_size);
  const std::string_view id = input.substr(2 + password_size, id_size);
  std::string_view rest = input.substr(2 + password_size + id_size);
  const size_t nul = rest.find('\0');
  const std::string_view dict_text = rest.substr(0, nul);
  const std::string_view payload = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);

  kx::Parser parser(dict_text, 0);
  kx::Result<kx::Object> parsed = parser.parse_object();
  if (!parsed.ok() || !parsed->is_dict()) return 0;
  const kx::Dict& encrypt = *parsed->as_dict();

  const kx::Result<kx::Security> sec = kx::Security::open(encrypt, id, password);
  if (!sec.ok()) return 0;

  uint32_t num = 1;
  uint16_t gen = 0;
  if (payload.size() >= 6) {
    std::memcpy(&num, payload.data(), 4);
    std::memcpy(&gen, payload.data() + 4, 2);
  }
  for (kx::CryptMethod method : {kx::CryptMethod::Identity, kx::CryptMethod::Rc4, kx::CryptMethod::AesV2,
                                 kx::CryptMethod::AesV3}) {
    const std::string plain = sec->decrypt_bytes(method, num, gen, payload);
    if (method == kx::CryptMethod::Identity && plain != payload) __builtin_trap();
    if (method == kx::CryptMethod::Rc4 && plain.size() != payload.size()) __builtin_trap();
    if (method >= kx::CryptMethod::AesV2 && plain.size() > payload.size()) __builtin_trap();
  }
  for (const kx::CryptFilter& filter : sec->crypt_filters) {
    (void)sec->decrypt_stream(num, gen, kx::as_bytes(payload), filter.name);
  }
  (void)sec->decrypt_stream(num, gen, kx::as_bytes(payload), std::nullopt);

  // The dictionary itself as a loaded object and as a stream of the payload.
  kx::Object as_object = *parsed;
  sec->decrypt_loaded(num, gen, as_object);
  (void)kx::stream_crypt_filter_name(encrypt);
  kx::Object as_stream = kx::Object::from_stream(kx::Stream{encrypt, kx::SharedBytes::copy_of(payload)});
  sec->decrypt_loaded(num, gen, as_stream);
  return 0;
}
