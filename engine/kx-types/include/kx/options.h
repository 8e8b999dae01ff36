// Option strings: comma-separated key=value settings as the save,
// conversion and PDF/A functions take them, parsed into an ordered list
// with typed getters. Each caller decides which keys it knows.
//
//   a = 1, title="x, \"y\"", incremental
//
// Keys and plain values are trimmed of Unicode white space; a value that
// starts with a double quote runs to the closing quote, with backslash
// escaping the next character; a bare key means "yes".
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kx/result.h"

namespace kx {

// The text without the white space the option parser trims around keys and
// values: ASCII white space and the other Unicode White_Space characters.
std::string_view trim_spaces(std::string_view text);

class OptionList {
 public:
  struct Entry {
    std::string key;
    std::string value;

    bool operator==(const Entry&) const = default;
  };

  // Every failure is InvalidArgument; nothing of a partial list survives.
  static Result<OptionList> parse(std::string_view text);

  // Keys compare byte for byte (case matters).
  std::optional<std::string_view> get(std::string_view key) const;
  bool has(std::string_view key) const { return find(key) != nullptr; }

  // Keys of this list that are not among `known`, in list order.
  std::vector<std::string> unknown_keys(std::span<const std::string_view> known) const;
  std::vector<std::string> unknown_keys(std::initializer_list<std::string_view> known) const {
    return unknown_keys(std::span<const std::string_view>(known.begin(), known.size()));
  }

  // Typed getters: nothing when the key is absent, an InvalidArgument error
  // naming key and value when the value does not have the expected form.
  // Decimal only, independent of the locale; the float must be finite.
  Result<std::optional<float>> get_f32(std::string_view key) const;
  Result<std::optional<int64_t>> get_i64(std::string_view key) const;
  // 1/yes/on/true and 0/no/off/false, ASCII case ignored.
  Result<std::optional<bool>> get_bool(std::string_view key) const;

  // Entries in the order their keys first appeared.
  const std::vector<Entry>& entries() const { return entries_; }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  bool operator==(const OptionList&) const = default;

 private:
  const Entry* find(std::string_view key) const;

  std::vector<Entry> entries_;
};

}  // namespace kx
