// Key derivation and password checks of revisions 2 to 4 (MD5 and RC4).
#include <algorithm>

#include "kx/core/crypto.h"
#include "kx/core/security_keys.h"

namespace kx {

const char kPasswordPadding[32] = {
    '\x28', '\xBF', '\x4E', '\x5E', '\x4E', '\x75', '\x8A', '\x41', '\x64', '\x00', '\x4E',
    '\x56', '\xFF', '\xFA', '\x01', '\x08', '\x2E', '\x2E', '\x00', '\xB6', '\xD0', '\x68',
    '\x3E', '\x80', '\x2F', '\x0C', '\xA9', '\xFE', '\x64', '\x53', '\x69', '\x7A'};

namespace {

constexpr size_t kMaxKey = 16;

std::string_view padding_view() { return {kPasswordPadding, sizeof kPasswordPadding}; }

std::string_view digest_view(const Md5Digest& d, size_t n) {
  return {reinterpret_cast<const char*>(d.data()), std::min(n, d.size())};
}

// Repeats MD5 over the first n bytes of the digest, 50 times.
void rehash_50(Hasher& hasher, uint8_t* digest16, size_t n) {
  for (int round = 0; round < 50; ++round) {
    hasher.start(HashKind::Md5);
    hasher.update(digest16, n);
    hasher.finish(digest16);
  }
}

// RC4 under `key`, then 19 more passes under the key XOR-ed with 1..19.
void rc4_twenty_passes_up(std::string_view key, uint8_t* data, size_t size) {
  std::string xored(key);
  for (int pass = 0; pass < 20; ++pass) {
    for (size_t k = 0; k < key.size(); ++k) xored[k] = static_cast<char>(key[k] ^ pass);
    Rc4(xored).apply(data, size);
  }
}

}  // namespace

std::string pad_password(std::string_view password) {
  const size_t take = std::min<size_t>(password.size(), 32);
  std::string out(password.substr(0, take));
  out.append(kPasswordPadding, 32 - take);
  return out;
}

std::string compute_file_key(std::string_view password, std::string_view owner_entry, int32_t permissions,
                             std::string_view id, int64_t revision, size_t n, bool encrypt_metadata) {
  n = std::min(n, kMaxKey);
  Hasher hasher;
  hasher.start(HashKind::Md5);
  hasher.update(pad_password(password));
  hasher.update(owner_entry.substr(0, 32));
  const auto p = static_cast<uint32_t>(permissions);
  const uint8_t p_bytes[4] = {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8),
                              static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 24)};
  hasher.update(p_bytes, 4);
  hasher.update(id);
  if (revision >= 4 && !encrypt_metadata) hasher.update("\xFF\xFF\xFF\xFF", 4);
  Md5Digest d;
  hasher.finish(d.data());
  if (revision >= 3) rehash_50(hasher, d.data(), n);
  return std::string(digest_view(d, n));
}

std::optional<std::string> check_user_password(std::string_view password, std::string_view owner_entry,
                                               int32_t permissions, std::string_view id, int64_t revision,
                                               size_t n, bool encrypt_metadata, std::string_view user_entry) {
  std::string key = compute_file_key(password, owner_entry, permissions, id, revision, n, encrypt_metadata);
  if (revision < 3) {
    if (user_entry.size() < 32) return std::nullopt;
    if (rc4(key, padding_view()) != user_entry.substr(0, 32)) return std::nullopt;
    return key;
  }
  if (user_entry.size() < 16) return std::nullopt;
  if (user_entry_digest(key, id) != user_entry.substr(0, 16)) return std::nullopt;
  return key;
}

std::string user_entry_digest(std::string_view file_key, std::string_view id) {
  Hasher hasher;
  hasher.start(HashKind::Md5);
  hasher.update(padding_view());
  hasher.update(id);
  Md5Digest d;
  hasher.finish(d.data());
  rc4_twenty_passes_up(file_key, d.data(), d.size());
  return std::string(digest_view(d, 16));
}

std::string owner_password_key(std::string_view owner_password, int64_t revision, size_t n) {
  n = std::min(n, kMaxKey);
  Hasher hasher;
  hasher.start(HashKind::Md5);
  hasher.update(pad_password(owner_password));
  Md5Digest d;
  hasher.finish(d.data());
  if (revision >= 3) rehash_50(hasher, d.data(), d.size());
  return std::string(digest_view(d, n));
}

std::string compute_owner_entry(std::string_view owner_password, std::string_view user_password,
                                int64_t revision, size_t n) {
  const std::string key = owner_password_key(owner_password, revision, n);
  std::string entry = pad_password(user_password);
  auto* bytes = reinterpret_cast<uint8_t*>(entry.data());
  if (revision < 3) {
    Rc4(key).apply(bytes, entry.size());
  } else {
    rc4_twenty_passes_up(key, bytes, entry.size());
  }
  return entry;
}

std::string user_password_from_owner(std::string_view owner_password, std::string_view owner_entry,
                                     int64_t revision, size_t n) {
  const std::string key = owner_password_key(owner_password, revision, n);
  std::string data(owner_entry.substr(0, 32));
  auto* bytes = reinterpret_cast<uint8_t*>(data.data());
  if (revision < 3) {
    Rc4(key).apply(bytes, data.size());
    return data;
  }
  std::string xored(key);
  for (int pass = 19; pass >= 0; --pass) {
    for (size_t k = 0; k < key.size(); ++k) xored[k] = static_cast<char>(key[k] ^ pass);
    Rc4(xored).apply(bytes, data.size());
  }
  return data;
}

}  // namespace kx
