// Encryption set-up at open and the decryption of loaded objects.
#include "kx/core/security.h"
#include "kx/core/source.h"

namespace kx {

Status Source::setup_encryption(std::string_view password, bool allow_locked) {
  const Dict& trailer = xref_.trailer;
  const Object* value = trailer.get("Encrypt");
  if (!value) return {};
  auto ref = value->as_ref();
  encrypt_is_ref_ = ref ? 1 : 0;
  encrypt_object_ = ref ? ref->num : 0;
  KX_TRY_ASSIGN(Object resolved, resolve(*value));
  const Dict* dict = resolved.dict_like();
  if (!dict) return {};

  std::string id;
  if (const Array* ids = trailer.get_array("ID"); ids && !ids->empty()) {
    if (auto s = (*ids)[0].as_string()) id = std::string(*s);
  }
  Dict copy = *dict;
  for (const auto& e : dict->entries()) {
    if (auto r = e.value.as_ref()) {
      auto loaded = load_object(r->num);
      copy.set(e.key.view(), loaded.ok() ? std::move(loaded).value() : Object());
    }
  }
  auto security = Security::open(copy, id, password);
  if (!security.ok()) {
    if (!allow_locked) return std::move(security).error();
    locked_ = true;
    return {};
  }
  security_ = std::make_shared<const Security>(std::move(security).value());
  drop_caches();
  return {};
}

void Source::decrypt_loaded(uint32_t num, uint16_t gen, Object& obj) const {
  if (!security_ || is_encrypt_object(num)) return;
  security_->decrypt_loaded(num, gen, obj);
}

}  // namespace kx
