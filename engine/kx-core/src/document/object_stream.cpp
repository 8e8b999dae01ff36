// Object streams: decoding, the header of (number, offset) pairs, objects
// read from them, and the entries they add to a rebuilt table.
#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>

#include "kx/core/filter_pipeline.h"
#include "kx/core/parser.h"
#include "kx/core/source.h"

namespace kx {
namespace {

constexpr size_t kMaxReservedPairs = 65536;
// Decoded object streams larger than this keep their parsed objects, not their bytes.
constexpr uint64_t kLargeObjectStream = uint64_t{4} << 20;
// The parsing of a large stream's objects may read its data at most this
// many times over (entries that overlap, or that point into a long run of
// white space); past that the data are kept as they are.
constexpr uint64_t kMaxParseRounds = 4;

struct HeaderPairs {
  std::vector<std::pair<uint32_t, uint64_t>> pairs;
  uint64_t end = 0;
};

// A run of digits at `pos` followed by white space or a delimiter (or, when
// `may_end` is set, the end of the data); saturates.
std::optional<uint64_t> header_number(Bytes data, uint64_t& pos, bool may_end) {
  if (pos >= data.size() || !is_digit(data[pos])) return std::nullopt;
  uint64_t v = 0;
  while (pos < data.size() && is_digit(data[pos])) {
    uint64_t d = data[pos] - '0';
    v = v > (UINT64_MAX - d) / 10 ? UINT64_MAX : v * 10 + d;
    ++pos;
  }
  if (pos >= data.size()) return may_end ? std::optional<uint64_t>(v) : std::nullopt;
  if (!is_white_space(data[pos]) && !is_delimiter(data[pos])) return std::nullopt;
  return v;
}

void skip_white_and_comments(Bytes data, uint64_t& pos) {
  while (pos < data.size()) {
    if (is_white_space(data[pos])) {
      ++pos;
    } else if (data[pos] == '%') {
      while (pos < data.size() && data[pos] != '\r' && data[pos] != '\n') ++pos;
    } else {
      break;
    }
  }
}

HeaderPairs read_header_pairs(Bytes data, uint64_t wanted) {
  HeaderPairs out;
  out.pairs.reserve(static_cast<size_t>(std::min<uint64_t>(wanted, kMaxReservedPairs)));
  uint64_t pos = 0;
  while (out.pairs.size() < wanted) {
    uint64_t p = pos;
    skip_white_and_comments(data, p);
    auto num = header_number(data, p, false);
    if (!num || *num > 0xFFFFFFFFull) break;
    skip_white_and_comments(data, p);
    auto off = header_number(data, p, true);
    if (!off) break;
    out.pairs.emplace_back(static_cast<uint32_t>(*num), *off);
    pos = p;
  }
  out.end = pos;
  return out;
}

// /N and /First as stored: numbers only, negative or missing as 0.
uint64_t stored_count(const Dict& dict, std::string_view key) {
  const Object* v = dict.get(key);
  if (!v) return 0;
  auto n = to_integer(*v);
  return n && *n > 0 ? static_cast<uint64_t>(*n) : 0;
}

// The object of one entry, read as a load reads it.
Result<Object> parse_entry(Bytes data, uint64_t first, uint64_t offset, uint32_t nesting, uint64_t& read) {
  const uint64_t pos = first > UINT64_MAX - offset ? UINT64_MAX : first + offset;
  if (pos >= data.size()) return Error::syntax("object stream offset out of range");
  Lexer lexer(data, pos);
  Result<Object> object = Parser::parse_object(lexer, nesting);
  read += object.ok() ? lexer.position() - pos : data.size() - pos;
  return object;
}

// Every entry's object, parsed once (entries at the same offset share it);
// nothing when that would read the data more than kMaxParseRounds times.
// `read` grows by the bytes the parses read.
std::optional<std::vector<Result<Object>>> parse_all_entries(Bytes data, uint64_t first,
                                                             const std::vector<std::pair<uint32_t, uint64_t>>& entries,
                                                             uint32_t nesting, uint64_t& read) {
  std::vector<Result<Object>> objects;
  objects.reserve(entries.size());
  std::unordered_map<uint64_t, size_t> by_offset;
  for (const auto& [num, offset] : entries) {
    auto [it, fresh] = by_offset.emplace(offset, objects.size());
    if (!fresh) {
      Result<Object> same = objects[it->second];
      objects.push_back(std::move(same));
      continue;
    }
    objects.push_back(parse_entry(data, first, offset, nesting, read));
    if (read / kMaxParseRounds > data.size()) return std::nullopt;
  }
  return objects;
}

}  // namespace

Result<std::shared_ptr<const ObjectStream>> Source::object_stream(const XrefTable& table, uint32_t s,
                                                                  uint32_t depth) const {
  {
    std::lock_guard lock(object_stream_lock_);
    auto it = object_stream_cache_.find(s);
    if (it != object_stream_cache_.end()) return it->second;
  }
  const XrefEntry e = table.get(s);
  if (e.kind != XrefEntry::kInUse) return Error::syntax("object stream " + std::to_string(s) + " missing");
  KX_TRY_ASSIGN(ParsedObject parsed, parse_object_at(table, s, e.offset, depth + 1, false));
  const Stream* stream = parsed.object.as_stream();
  if (!stream) return Error::syntax("object " + std::to_string(s) + " is not an object stream");
  if (locked_) return Error::password();

  // The filter chain, every value resolved against the file.
  const Dict& dict = stream->dict;
  KX_TRY_ASSIGN(FilterChain chain, stream_filters(dict));
  KX_TRY_ASSIGN(DecodedStream decoded, apply_filters(*stream, chain));
  if (decoded.image_filter) {
    return Error::syntax("object stream " + std::to_string(s) + " uses an image filter");
  }
  const SharedBytes data = std::move(decoded.data).take_shared();

  const uint64_t n = stored_count(dict, "N");
  const uint64_t f = stored_count(dict, "First");
  const uint64_t wanted = std::min<uint64_t>(n, data.size() / 2 + 1);
  const Bytes all = data.span();
  HeaderPairs header = read_header_pairs(all.subspan(0, std::min<uint64_t>(all.size(), f)), wanted);
  uint64_t first = f;
  if (header.pairs.size() < wanted) {
    // /First too small for the header: read it from the whole data.
    HeaderPairs whole = read_header_pairs(all, wanted);
    if (whole.pairs.size() == wanted && whole.end > f) {
      uint64_t p = std::min<uint64_t>(whole.end, all.size());
      skip_white_and_comments(all, p);
      first = p;
      header = std::move(whole);
    }
  }
  auto made = std::make_shared<ObjectStream>();
  made->entries = std::move(header.pairs);
  made->first = first;
  std::optional<std::vector<Result<Object>>> objects;
  uint64_t work = data.size();
  if (data.size() > kLargeObjectStream) {
    objects = parse_all_entries(all, first, made->entries, limits_.nesting_limit, work);
  }
  object_stream_work_.fetch_add(work, std::memory_order_relaxed);
  if (objects) {
    made->objects = std::move(*objects);
  } else {
    made->data = data;
  }
  std::shared_ptr<const ObjectStream> result = std::move(made);
  std::shared_ptr<const ObjectStream> replaced;
  {
    std::lock_guard lock(object_stream_lock_);
    auto& slot = object_stream_cache_[s];
    replaced = std::move(slot);
    slot = result;
  }
  return result;
}

Result<Object> Source::load_from_object_stream(const XrefTable& table, uint32_t num, const XrefEntry& e,
                                               uint32_t depth) const {
  const uint32_t s = e.stream_number;
  if (s == num) return Error::syntax("object stream contains itself");
  KX_TRY_ASSIGN(std::shared_ptr<const ObjectStream> stream, object_stream(table, s, depth));
  const auto& entries = stream->entries;
  const uint64_t index = e.offset & 0xFFFFFFFFull;
  const std::pair<uint32_t, uint64_t>* hit = nullptr;
  if (index < entries.size() && entries[index].first == num) {
    hit = &entries[index];
  } else {
    auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& p) { return p.first == num; });
    if (it != entries.end()) hit = &*it;
  }
  if (!hit) return Error::syntax("object " + std::to_string(num) + " not in object stream");
  objects_parsed_.fetch_add(1, std::memory_order_relaxed);
  if (!stream->objects.empty()) return stream->objects[static_cast<size_t>(hit - entries.data())];
  uint64_t pos = stream->first > UINT64_MAX - hit->second ? UINT64_MAX : stream->first + hit->second;
  if (pos >= stream->data.size()) return Error::syntax("object stream offset out of range");
  Lexer lexer(stream->data.span(), pos);
  Result<Object> object = Parser::parse_object(lexer, limits_.nesting_limit);
  const uint64_t read = object.ok() ? lexer.position() - pos : stream->data.size() - pos;
  object_stream_work_.fetch_add(read, std::memory_order_relaxed);
  return object;
}

void Source::add_object_stream_entries(const std::vector<uint32_t>& stream_numbers) {
  std::vector<std::pair<uint32_t, XrefEntry>> found;
  for (uint32_t s : stream_numbers) {
    auto stream = object_stream(xref_, s, 0);
    if (!stream.ok()) continue;
    const auto& entries = (*stream)->entries;
    for (size_t i = 0; i < entries.size(); ++i) {
      found.emplace_back(entries[i].first, XrefEntry::in_stream(s, static_cast<uint32_t>(i)));
    }
  }
  for (const auto& [num, entry] : found) {
    if (xref_.get(num).kind == XrefEntry::kNone && num < limits_.count_limit) xref_.set(num, entry, true);
  }
  std::lock_guard lock(object_stream_lock_);
  object_stream_cache_.clear();
}

}  // namespace kx
