// Opening the standard security handler: reading the /Encrypt dictionary
// leniently (wrong or missing /R, /V and /Length are inferred from the rest),
// then trying the password as user and owner password. The password is
// always checked, whatever the crypt methods say: a file whose methods are
// unknown, or all Identity, still needs its password.
#include <algorithm>
#include <limits>

#include "kx/core/crypto.h"
#include "kx/core/security.h"
#include "kx/core/text_string.h"

namespace kx {
namespace {

// Integers as they are; reals truncated toward zero and saturated; NaN,
// infinities and other kinds count as absent.
std::optional<int64_t> number_of(const Object* value) {
  return value != nullptr ? value->to_integer() : std::nullopt;
}

std::optional<int64_t> number_of(const Dict& dict, std::string_view key) { return number_of(dict.get(key)); }

std::string_view string_of(const Dict& dict, std::string_view key) {
  const Object* value = dict.get(key);
  return value != nullptr ? value->as_string().value_or(std::string_view()) : std::string_view();
}

// The method of a crypt filter's /CFM, or nothing when the engine cannot
// decrypt it. A missing /CFM is /None, the standard's default.
std::optional<CryptMethod> method_of_cfm(const Dict& filter) {
  const Object* value = filter.get("CFM");
  if (value == nullptr) return CryptMethod::Identity;
  const std::optional<std::string_view> cfm = value->as_name();
  if (cfm == "None") return CryptMethod::Identity;
  if (cfm == "V2") return CryptMethod::Rc4;
  if (cfm == "AESV2") return CryptMethod::AesV2;
  if (cfm == "AESV3") return CryptMethod::AesV3;
  return std::nullopt;
}

// The detail of the unsupported error for a filter whose /CFM is unknown.
std::string unsupported_method_text(const Dict& filter, std::string_view filter_name) {
  if (const std::optional<std::string_view> cfm = filter.get_name("CFM")) {
    return "crypt filter method " + utf8_lossy(*cfm);
  }
  return "crypt filter method of " + utf8_lossy(filter_name) + " is not a name";
}

const CryptFilter* find_filter(const std::vector<CryptFilter>& filters, std::string_view name) {
  for (const CryptFilter& f : filters) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

// Everything Security::open reads from the dictionary, before any password.
struct Setup {
  std::string_view o;
  std::string_view u;
  int32_t p = -1;
  bool encrypt_metadata = true;
  std::optional<int64_t> v;  // only the known values 0, 1, 2, 4, 5
  std::vector<CryptFilter> filters;
  std::optional<int64_t> filter_bits;  // key length of the last RC4/AESV2 filter with /Length
  int64_t revision = 0;
  bool crypt_filter_mode = false;
  CryptMethod stream_method = CryptMethod::Identity;
  CryptMethod string_method = CryptMethod::Identity;
  std::optional<CryptMethod> file_method;  // set only by an /EFF name
  size_t key_size = 5;
  // Set when a crypt filter's method cannot be decrypted: the detail of the
  // unsupported error reported once the password matched.
  std::optional<std::string> unsupported_method;
};

void read_crypt_filters(const Dict& encrypt, Setup& s) {
  // Crypt filters exist from /V 4 on; a file that declares an older
  // algorithm is RC4 throughout, whatever /CF, /StmF and /StrF say.
  if (s.v && *s.v < 4) return;
  const Object* cf = encrypt.get("CF");
  const Dict* filters = cf != nullptr ? cf->dict_like() : nullptr;
  if (filters == nullptr) return;
  for (const DictEntry& entry : *filters) {
    const Dict* filter = entry.value.dict_like();
    if (filter == nullptr) continue;
    const std::optional<CryptMethod> known = method_of_cfm(*filter);
    if (!known && !s.unsupported_method) s.unsupported_method = unsupported_method_text(*filter, entry.key.view());
    // An unknown method never decrypts anything (the open fails), but its
    // /Length still sizes the key, so that the password check does not
    // depend on the method being known.
    const CryptMethod method = known.value_or(CryptMethod::Identity);
    s.filters.push_back({std::string(entry.key.view()), method});
    if (known && method != CryptMethod::Rc4 && method != CryptMethod::AesV2) continue;
    if (const std::optional<int64_t> length = number_of(*filter, "Length")) {
      // Small values are byte counts, larger ones bit counts.
      constexpr int64_t kFloor = std::numeric_limits<int64_t>::min() / 8;
      s.filter_bits = *length >= 33 ? *length : *length < kFloor ? std::numeric_limits<int64_t>::min() : *length * 8;
    }
  }
}

std::optional<CryptMethod> named_method(const Dict& encrypt, std::string_view key, const Setup& s) {
  const std::optional<std::string_view> name = encrypt.get_name(key);
  if (!name) return std::nullopt;
  if (*name == "Identity") return CryptMethod::Identity;
  if (const CryptFilter* f = find_filter(s.filters, *name)) return f->method;
  return std::nullopt;
}

int64_t choose_revision(const Dict& encrypt, const Setup& s) {
  std::optional<CryptMethod> hint = named_method(encrypt, "StmF", s);
  if (!hint) hint = named_method(encrypt, "StrF", s);
  const bool long_entries = s.o.size() >= 48 && s.u.size() >= 48;

  int64_t candidate = 0;
  const std::optional<int64_t> r = number_of(encrypt, "R");
  if (r && *r >= 2 && *r <= 6) {
    candidate = *r;
  } else if (s.v) {
    candidate = *s.v <= 1 ? 2 : *s.v == 2 ? 3 : *s.v == 4 ? 4 : 6;
  } else if (hint == CryptMethod::AesV2) {
    candidate = 4;
  } else if (hint == CryptMethod::AesV3 || long_entries) {
    candidate = 6;
  } else {
    candidate = number_of(encrypt, "Length").value_or(0) >= 41 ? 3 : 2;
  }

  if (s.o.size() == 32 && s.u.size() == 32 && candidate > 4) return 4;
  if (candidate < 5 && long_entries) return 6;
  return candidate;
}

CryptMethod method_for_entry(const Dict& encrypt, std::string_view key, const Setup& s, CryptMethod fallback) {
  const std::optional<std::string_view> name = encrypt.get_name(key);
  if (!name || *name == "Identity") return CryptMethod::Identity;
  if (const CryptFilter* f = find_filter(s.filters, *name)) return f->method;
  return fallback;
}

Setup read_setup(const Dict& encrypt) {
  Setup s;
  s.o = string_of(encrypt, "O");
  s.u = string_of(encrypt, "U");
  if (const std::optional<int64_t> p = number_of(encrypt, "P")) {
    s.p = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(*p)));
  }
  s.encrypt_metadata = encrypt.get_bool("EncryptMetadata") != false;
  if (const std::optional<int64_t> v = number_of(encrypt, "V")) {
    if (*v == 0 || *v == 1 || *v == 2 || *v == 4 || *v == 5) s.v = *v;
  }
  read_crypt_filters(encrypt, s);
  s.revision = choose_revision(encrypt, s);

  const CryptMethod fallback = s.revision >= 5 ? CryptMethod::AesV3 : CryptMethod::Rc4;
  s.crypt_filter_mode = !s.filters.empty() || (s.v && *s.v >= 4 && s.revision >= 4);
  if (s.crypt_filter_mode) {
    s.stream_method = method_for_entry(encrypt, "StmF", s, fallback);
    s.string_method = method_for_entry(encrypt, "StrF", s, fallback);
    // Without /EFF embedded files follow /StmF.
    if (encrypt.get_name("EFF")) s.file_method = method_for_entry(encrypt, "EFF", s, fallback);
  } else {
    s.stream_method = fallback;
    s.string_method = fallback;
  }

  int64_t bits = 40;
  if (s.crypt_filter_mode && s.filter_bits) {
    bits = *s.filter_bits;
  } else if (const std::optional<int64_t> length = number_of(encrypt, "Length")) {
    bits = *length;
  }
  if (s.stream_method == CryptMethod::AesV2 || s.string_method == CryptMethod::AesV2 ||
      s.file_method == CryptMethod::AesV2) {
    s.key_size = 16;
  } else {
    s.key_size = static_cast<size_t>(std::clamp<int64_t>(bits / 8, 5, 16));
  }
  return s;
}

Security make_security(const Setup& s, std::string key, int64_t revision) {
  Security sec;
  sec.key = std::move(key);
  sec.crypt_filters = s.filters;
  sec.revision = revision;
  sec.encrypt_metadata = s.encrypt_metadata;
  sec.stream_method = s.stream_method;
  sec.string_method = s.string_method;
  sec.file_method = s.file_method;
  return sec;
}

Result<std::string> authenticate_aes256(int64_t revision, const Setup& s, const Dict& encrypt,
                                        std::string_view password) {
  if (s.o.size() < 48 || s.u.size() < 48) return Error::syntax("invalid /O or /U for AES-256");
  password = password.substr(0, 127);
  std::string intermediate;
  std::string_view wrapped;
  if (aes256_password_hash(revision, password, s.u.substr(32, 8), {}) == s.u.substr(0, 32)) {
    intermediate = aes256_password_hash(revision, password, s.u.substr(40, 8), {});
    wrapped = string_of(encrypt, "UE");
  } else {
    const std::string_view user_data = s.u.substr(0, 48);
    if (aes256_password_hash(revision, password, s.o.substr(32, 8), user_data) != s.o.substr(0, 32)) {
      return Error::password();
    }
    intermediate = aes256_password_hash(revision, password, s.o.substr(40, 8), user_data);
    wrapped = string_of(encrypt, "OE");
  }
  if (wrapped.size() < 32) return Error::syntax("invalid /OE or /UE");
  // CBC with a zero IV over exactly two blocks, no padding.
  return aes_cbc_decrypt(intermediate, std::string(16, '\0').append(wrapped.substr(0, 32)));
}

Result<Security> open_aes256(const Setup& s, const Dict& encrypt, std::string_view password) {
  Result<std::string> key = authenticate_aes256(s.revision, s, encrypt, password);
  if (!key) key = authenticate_aes256(s.revision == 5 ? 6 : 5, s, encrypt, password);
  if (key) return make_security(s, std::move(*key), s.revision);
  return std::move(key).error();
}

Result<Security> open_legacy(const Setup& s, std::string_view id, std::string_view password) {
  int64_t revisions[3] = {s.revision, 0, 0};
  size_t count = 1;
  for (int64_t r : {2, 3, 4}) {
    if (r != s.revision) revisions[count++] = r;
  }
  const std::optional<std::string> pdfdoc = password_to_pdfdoc(password);
  std::string_view forms[2] = {password, {}};
  const size_t form_count = pdfdoc ? 2 : 1;
  if (pdfdoc) forms[1] = *pdfdoc;

  for (size_t ri = 0; ri < count; ++ri) {
    const int64_t revision = revisions[ri];
    const size_t n = revision == 2 ? 5 : s.key_size;
    for (size_t fi = 0; fi < form_count; ++fi) {
      if (auto key = check_user_password(forms[fi], s.o, s.p, id, revision, n, s.encrypt_metadata, s.u)) {
        return make_security(s, std::move(*key), revision);
      }
      const std::string user = user_password_from_owner(forms[fi], s.o, revision, n);
      if (auto key = check_user_password(user, s.o, s.p, id, revision, n, s.encrypt_metadata, s.u)) {
        return make_security(s, std::move(*key), revision);
      }
    }
  }
  if (!id.empty()) return Error::password();
  return Error::syntax("encrypted document has no trailer /ID: cannot compute the decryption key");
}

}  // namespace

Result<Security> Security::open(const Dict& encrypt, std::string_view id, std::string_view password) {
  if (const std::optional<std::string_view> filter = encrypt.get_name("Filter")) {
    if (*filter != "Standard") return Error::unsupported("security handler " + utf8_lossy(*filter));
  }
  const Setup s = read_setup(encrypt);
  Result<Security> sec = s.revision >= 5 ? open_aes256(s, encrypt, password) : open_legacy(s, id, password);
  // Only a matching password learns that the file cannot be read: the
  // password error comes first, and nothing is ever passed through undecrypted.
  if (sec.ok() && s.unsupported_method) return Error::unsupported(*s.unsupported_method);
  return sec;
}

}  // namespace kx
