// A content stream read and written entry by entry: an operator with its
// operands, or an inline image. Content is never held as a list of entries:
// a stream of millions of operators is rewritten with the memory of one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kx/core/content_parser.h"
#include "kx/core/object.h"
#include "kx/core/shared_bytes.h"
#include "kx/result.h"

namespace kx {

// Entries one content stream may hold; past them reading is refused, not cut.
inline constexpr uint64_t kMaxContentEntries = 20'000'000;

struct ContentEntry {
  bool inline_image = false;
  // An operator: its bytes and operands.
  std::string_view op;
  const std::vector<Object>* operands = nullptr;
  // An inline image: its dictionary, keys as written, and its data.
  const InlineImage* image = nullptr;
};

// Calls `visit` for each entry in order; its first error ends the walk and
// is returned. Operands left without an operator at the end are dropped.
// Past `max_entries` the limit error "content has more than N operations".
Status for_each_content_entry(Bytes content, const std::function<Status(const ContentEntry&)>& visit,
                              uint64_t max_entries = kMaxContentEntries);

// Appends the entry: each operand followed by a space, the operator and a
// line feed; an inline image as "BI", its entries, " ID ", the data, a line
// feed, "EI" and a line feed (entries and data as
// `ContentParser::for_writing` gives them, so the image reads back the same).
Status write_content_entry(std::string& out, const ContentEntry& entry);

// Every entry read and written again.
Result<std::string> rewrite_content(Bytes content, uint64_t max_entries = kMaxContentEntries);

}  // namespace kx
