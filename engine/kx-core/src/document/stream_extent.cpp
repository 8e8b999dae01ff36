#include <algorithm>

#include "kx/core/xref.h"

namespace kx {
namespace {

constexpr std::string_view kEndstream = "endstream";
// How far past the end of a stream's data `stream_end_confirmed` may read.
constexpr uint64_t kEndCheck = 64 + kEndstream.size();

// Spaces, then CR LF, CR or LF end the keyword's line; without them the
// data start right after the keyword.
uint64_t stream_data_start(Bytes data, uint64_t after_keyword) {
  const uint64_t size = data.size();
  uint64_t pos = after_keyword;
  while (pos < size && data[pos] == ' ') ++pos;
  uint64_t start = after_keyword;
  if (pos < size && data[pos] == '\r') {
    start = pos + 1;
    if (start < size && data[start] == '\n') ++start;
  } else if (pos < size && data[pos] == '\n') {
    start = pos + 1;
  }
  return start;
}

}  // namespace

bool stream_end_confirmed(Bytes data, uint64_t end) {
  uint64_t p = end;
  const uint64_t limit = std::min<uint64_t>(data.size(), end + 64);
  while (p < limit && is_white_space(data[p])) ++p;
  return bytes_at(data, p, "endstream") || bytes_at(data, p, "endobj");
}

void EndstreamIndex::build() {
  auto data = file_.all();
  if (!data.ok()) return;
  uint64_t pos = 0;
  while (auto hit = find_bytes(*data, pos, kEndstream)) {
    positions_.push_back(*hit);
    pos = *hit + kEndstream.size();
  }
  searched_.fetch_add(data->size(), std::memory_order_relaxed);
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
  const uint64_t start = stream_data_start(data, lexer.position());

  if (has_length && length >= 0 && static_cast<uint64_t>(length) <= size - start) {
    uint64_t end = start + static_cast<uint64_t>(length);
    if (stream_end_confirmed(data, end)) return StreamRange{start, end};
  }

  std::optional<uint64_t> found =
      endstreams ? endstreams->next(start) : find_bytes(data, start, kEndstream);
  // The index covers the whole file; the lexer's input may be a view that ends sooner.
  if (found && *found > size) found.reset();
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

Result<Bytes> stream_extent_view(const FileData& file, Bytes head, uint64_t dict_end, std::optional<int64_t> length,
                                 uint64_t load_from) {
  Lexer lexer(head, dict_end);
  if (!lexer.eat_keyword("stream")) return head;
  const uint64_t start = stream_data_start(head, lexer.position());
  const uint64_t size = file.size();
  if (length && *length >= 0 && start <= size && static_cast<uint64_t>(*length) <= size - start) {
    const uint64_t end = start + static_cast<uint64_t>(*length);
    KX_TRY_ASSIGN(Bytes view, file.view(std::min(load_from, end), end + std::min(kEndCheck, size - end)));
    if (stream_end_confirmed(view, end)) return view;
  }
  // The end is wherever "endstream" stands: the index loads the whole file.
  return file.all();
}

}  // namespace kx
