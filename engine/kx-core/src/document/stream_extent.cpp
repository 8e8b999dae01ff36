#include <algorithm>

#include "kx/core/xref.h"

namespace kx {
namespace {

constexpr std::string_view kEndstream = "endstream";

}  // namespace

bool stream_end_confirmed(Bytes data, uint64_t end) {
  uint64_t p = end;
  const uint64_t limit = std::min<uint64_t>(data.size(), end + 64);
  while (p < limit && is_white_space(data[p])) ++p;
  return bytes_at(data, p, "endstream") || bytes_at(data, p, "endobj");
}

void EndstreamIndex::build() {
  uint64_t pos = 0;
  while (auto hit = find_bytes(data_, pos, kEndstream)) {
    positions_.push_back(*hit);
    pos = *hit + kEndstream.size();
  }
  searched_.fetch_add(data_.size(), std::memory_order_relaxed);
}

std::optional<uint64_t> EndstreamIndex::next(uint64_t start) {
  std::call_once(once_, [this] { build(); });
  auto it = std::lower_bound(positions_.begin(), positions_.end(), start);
  if (it == positions_.end()) return std::nullopt;
  return *it;
}

std::optional<StreamRange> stream_data_range(Lexer& lexer, bool has_length, int64_t length,
                                             EndstreamIndex* endstreams) {
  if (!lexer.eat_keyword("stream")) return std::nullopt;
  Bytes data = lexer.data();
  const uint64_t size = data.size();
  uint64_t after_keyword = lexer.position();
  uint64_t pos = after_keyword;
  while (pos < size && data[pos] == ' ') ++pos;
  uint64_t start = after_keyword;
  if (pos < size && data[pos] == '\r') {
    start = pos + 1;
    if (start < size && data[start] == '\n') ++start;
  } else if (pos < size && data[pos] == '\n') {
    start = pos + 1;
  }

  if (has_length && length >= 0 && static_cast<uint64_t>(length) <= size - start) {
    uint64_t end = start + static_cast<uint64_t>(length);
    if (stream_end_confirmed(data, end)) return StreamRange{start, end};
  }

  std::optional<uint64_t> found =
      endstreams ? endstreams->next(start) : find_bytes(data, start, kEndstream);
  uint64_t end = found ? *found : size;
  if (found) {
    if (end > start && data[end - 1] == '\n') {
      --end;
      if (end > start && data[end - 1] == '\r') --end;
    } else if (end > start && data[end - 1] == '\r') {
      --end;
    }
  }
  return StreamRange{start, end};
}

}  // namespace kx
