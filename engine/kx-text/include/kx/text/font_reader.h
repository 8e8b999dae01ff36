// The document access of one font load. Every reference the loader follows
// is noted, so that the cache can tell later whether any object the font
// was made from (its dictionary, descriptor, ToUnicode stream, widths...)
// has been edited since.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "kx/core/object.h"

namespace kx {
class Document;
}

namespace kx::text {

class WidthTableCache;

class FontReader {
 public:
  explicit FontReader(const Document& doc, WidthTableCache* widths = nullptr) : doc_(doc), widths_(widths) {}

  const Document& doc() const { return doc_; }
  WidthTableCache* width_tables() const { return widths_; }

  // Document::resolve, noting the reference; errors read as nothing.
  std::optional<Object> resolve(const Object& obj);
  // The key's value resolved (nothing when missing or unreadable).
  std::optional<Object> get(const Dict& dict, std::string_view key);
  // The key's value as a dictionary (a stream gives its dictionary).
  std::optional<Dict> get_dict(const Dict& dict, std::string_view key);
  void note(ObjRef r);

  // The references followed, each with its edit stamp when read.
  struct Read {
    ObjRef ref;
    uint64_t stamp = 0;
  };
  const std::vector<Read>& reads() const { return reads_; }

 private:
  const Document& doc_;
  WidthTableCache* widths_;
  std::vector<Read> reads_;
};

// True when none of the objects read has been edited since.
bool reads_unchanged(const Document& doc, const std::vector<FontReader::Read>& reads);

}  // namespace kx::text
