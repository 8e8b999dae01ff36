// Reads back the big-endian numbers and the tag table of a profile the
// tests made, bounds-checked so a short profile fails instead of crashing.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace kx::conversion::icc_test {

using Bytes = std::vector<uint8_t>;

inline uint32_t u16_at(const Bytes& bytes, size_t at) {
  if (at + 2 > bytes.size()) {
    ADD_FAILURE() << "reading 2 bytes at " << at << " of " << bytes.size();
    return 0xFFFFFFFF;
  }
  return uint32_t{bytes[at]} << 8 | bytes[at + 1];
}

inline uint32_t u32_at(const Bytes& bytes, size_t at) {
  if (at + 4 > bytes.size()) {
    ADD_FAILURE() << "reading 4 bytes at " << at << " of " << bytes.size();
    return 0xFFFFFFFF;
  }
  return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

inline std::string text_at(const Bytes& bytes, size_t at, size_t length) {
  if (at + length > bytes.size()) return "<past the end>";
  return std::string(bytes.begin() + at, bytes.begin() + at + length);
}

struct TagEntry {
  std::string signature;
  uint32_t offset;
  uint32_t size;
  bool operator==(const TagEntry&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const TagEntry& e) {
  return os << e.signature << " " << e.offset << "/" << e.size;
}

inline std::vector<TagEntry> tag_table(const Bytes& profile) {
  std::vector<TagEntry> entries;
  const uint32_t count = u32_at(profile, 128);
  if (count > profile.size() / 12) return entries;
  for (size_t i = 0; i < count; ++i) {
    const size_t at = 132 + 12 * i;
    entries.push_back({text_at(profile, at, 4), u32_at(profile, at + 4), u32_at(profile, at + 8)});
  }
  return entries;
}

// The data of the table entry named `signature`, empty when there is none.
inline Bytes tag_data(const Bytes& profile, const std::string& signature) {
  for (const TagEntry& e : tag_table(profile)) {
    if (e.signature == signature && size_t{e.offset} + e.size <= profile.size()) {
      return Bytes(profile.begin() + e.offset, profile.begin() + e.offset + e.size);
    }
  }
  return {};
}

}  // namespace kx::conversion::icc_test
