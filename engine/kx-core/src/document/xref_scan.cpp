// Repair by scanning: object headers and trailers found by walking the file.
#include <algorithm>
#include <string>

#include "kx/core/parser.h"
#include "kx/core/xref.h"
#include "kx/core/xref_repair.h"

namespace kx {
namespace {

// The next occurrence of a word at or after a position, searched again only
// when the position has passed the one remembered: linear over the scan.
class NextOccurrence {
 public:
  NextOccurrence(Bytes data, std::string_view word) : data_(data), word_(word) {}
  std::optional<uint64_t> at_or_after(uint64_t pos) {
    if (!valid_ || (hit_ && *hit_ < pos) || pos < from_) {
      hit_ = find_bytes(data_, pos, word_);
      from_ = pos;
      valid_ = true;
    }
    return hit_;
  }

 private:
  Bytes data_;
  std::string_view word_;
  bool valid_ = false;
  uint64_t from_ = 0;
  std::optional<uint64_t> hit_;
};

// "num gen obj" read backwards from the "obj" at `kw`.
struct BackHeader {
  uint64_t num_start;
  uint64_t num;
  uint16_t gen;
};

std::optional<BackHeader> read_header_backwards(Bytes file, uint64_t kw) {
  uint64_t p = kw;
  uint64_t ws_end = p;
  while (p > 0 && is_white_space(file[p - 1])) --p;
  if (p == ws_end) return std::nullopt;
  uint64_t gen_end = p;
  while (p > 0 && is_digit(file[p - 1]) && gen_end - p < 21) --p;
  uint64_t gen_digits = gen_end - p;
  if (gen_digits == 0 || gen_digits > 20) return std::nullopt;
  uint64_t gen_start = p;
  bool negative = false;
  if (p > 0 && file[p - 1] == '-') {
    negative = true;
    --p;
  }
  uint64_t ws2 = p;
  while (p > 0 && is_white_space(file[p - 1])) --p;
  if (p == ws2) return std::nullopt;
  uint64_t num_end = p;
  while (p > 0 && is_digit(file[p - 1]) && num_end - p < 11) --p;
  uint64_t num_digits = num_end - p;
  if (num_digits == 0 || num_digits > 10) return std::nullopt;
  if (p > 0 && !is_white_space(file[p - 1]) && !is_delimiter(file[p - 1])) return std::nullopt;
  uint64_t num = 0;
  for (uint64_t i = p; i < num_end; ++i) num = num * 10 + (file[i] - '0');
  if (num > 0xFFFFFFFFull) return std::nullopt;
  uint64_t gen = 0;
  for (uint64_t i = gen_start; i < gen_end && gen <= 65535; ++i) gen = gen * 10 + (file[i] - '0');
  if (negative || gen > 65535) gen = 0;
  return BackHeader{p, num, static_cast<uint16_t>(gen)};
}

// An "obj" at `kw` that ends a well-formed object header.
std::optional<BackHeader> header_at(Bytes file, uint64_t kw) {
  if (kw + 3 < file.size() && !is_white_space(file[kw + 3]) && !is_delimiter(file[kw + 3])) return std::nullopt;
  return read_header_backwards(file, kw);
}

// Where the next object header after a position starts. The scan asks with
// rising positions, so the file is searched once in all.
class NextHeader {
 public:
  explicit NextHeader(Bytes file) : file_(file), objs_(file, "obj") {}
  uint64_t after(uint64_t pos) {
    while (!known_ || start_ <= pos) {
      auto kw = objs_.at_or_after(std::max(pos, search_from_));
      if (!kw) {
        known_ = true;
        start_ = file_.size();
        search_from_ = file_.size();
        return start_;
      }
      search_from_ = *kw + 3;
      if (auto h = header_at(file_, *kw)) {
        known_ = true;
        start_ = h->num_start;
      }
    }
    return start_;
  }

 private:
  Bytes file_;
  NextOccurrence objs_;
  bool known_ = false;
  uint64_t start_ = 0;
  uint64_t search_from_ = 0;
};

// The dictionary that starts at `pos` (after white space and comments), read
// from no further than `window_end`; the lexer is left after it. Only
// dictionaries matter to the scan, so nothing else is parsed. The window
// keeps hostile files (a string opened after every header, running to the
// end of the file) from making the scan quadratic: each byte is read by at
// most one object parse and one trailer parse.
std::optional<Dict> dict_at(Bytes file, uint64_t pos, uint64_t window_end, uint32_t nesting_limit, Lexer& lexer) {
  lexer = Lexer(file.first(std::max(pos, std::min<uint64_t>(window_end, file.size()))), pos);
  lexer.skip_whitespace();
  const uint64_t p = lexer.position();
  if (!bytes_at(lexer.data(), p, "<<")) return std::nullopt;
  auto token = lexer.next_token();
  auto obj = Parser::object_from_token(lexer, std::move(*token), nesting_limit);
  if (!obj.ok() || !obj->is_dict()) return std::nullopt;
  return *obj->as_dict();
}

}  // namespace

ScanResult Xref::scan_objects(Bytes file, uint32_t nesting_limit, uint32_t count_limit,
                              EndstreamIndex* endstreams) {
  ScanResult out;
  NextOccurrence objs(file, "obj");
  NextOccurrence trailers(file, "trailer");
  NextHeader headers(file);
  uint64_t pos = 0;
  while (pos < file.size()) {
    auto o = objs.at_or_after(pos);
    auto t = trailers.at_or_after(pos);
    if (!o && !t) break;
    if (t && (!o || *t < *o)) {
      pos = *t + 7;
      const auto next_trailer = trailers.at_or_after(pos);
      const uint64_t window_end = std::min(headers.after(*t), next_trailer.value_or(file.size()));
      Lexer lexer;
      if (auto dict = dict_at(file, pos, window_end, nesting_limit, lexer)) out.trailers.push_back(std::move(*dict));
      continue;
    }
    const uint64_t kw = *o;
    pos = kw + 3;
    auto h = header_at(file, kw);
    if (!h || h->num >= count_limit) continue;
    out.objects.push_back({static_cast<uint32_t>(h->num), h->gen, h->num_start});

    Lexer window_lexer;
    auto found = dict_at(file, kw + 3, headers.after(kw), nesting_limit, window_lexer);
    if (!found) continue;
    const Dict& dict = *found;
    if (auto type = dict.get_type()) {
      if (*type == "XRef") {
        out.trailers.push_back(dict);
      } else if (*type == "ObjStm") {
        out.object_streams.push_back(static_cast<uint32_t>(h->num));
      } else if (*type == "Catalog") {
        out.catalog = ObjRef{static_cast<uint32_t>(h->num), h->gen};
      }
    }
    std::optional<int64_t> length;
    if (const Object* l = dict.get("Length")) length = number_to_i64(*l);
    Lexer lexer(file, window_lexer.position());
    auto range = stream_data_range(lexer, length.has_value(), length.value_or(0), endstreams);
    if (!range) continue;
    // Skip the data only when its end is confirmed, so that headers inside
    // compressed or image data are not taken for real ones.
    if (stream_end_confirmed(file, range->end)) pos = std::max(pos, range->end);
  }
  return out;
}

Result<RebuiltXref> Xref::rebuild_by_scan(Bytes file, uint32_t nesting_limit, uint32_t count_limit,
                                          EndstreamIndex* endstreams) {
  ScanResult scan = scan_objects(file, nesting_limit, count_limit, endstreams);
  RebuiltXref out;
  XrefTable& table = out.table;
  for (const auto& o : scan.objects) table.set(o.num, XrefEntry::in_use(o.offset, o.gen), true);
  if (!table.has_objects()) return Error::syntax("no objects found: not a PDF file");

  Dict& trailer = table.trailer;
  for (auto it = scan.trailers.rbegin(); it != scan.trailers.rend(); ++it) {
    for (const auto& e : *it) {
      if (e.key == "Prev" || e.key == "XRefStm" || trailer.get(e.key.view())) continue;
      trailer.insert_name(e.key, e.value);
    }
  }
  auto root = trailer.get_ref("Root");
  bool root_ok = root && table.get(root->num).kind != XrefEntry::kNone;
  if (!root_ok && scan.catalog) trailer.set("Root", Object::from_ref(*scan.catalog));
  for (std::string_view key : {"Type", "W", "Index", "Length", "Filter", "DecodeParms"}) trailer.remove(key);

  table.newest_kind = 2;
  table.newest_offset = 0;
  out.object_streams = std::move(scan.object_streams);
  return out;
}

std::optional<uint64_t> find_object_near(Bytes file, uint64_t offset, uint32_t num) {
  if (file.empty()) return std::nullopt;
  const uint64_t centre = std::min<uint64_t>(offset, file.size());
  const uint64_t lo = centre > 2048 ? centre - 2048 : 0;
  const uint64_t hi = std::min<uint64_t>(centre + 2048, file.size());
  const std::string needle = std::to_string(num) + " ";
  Bytes window = file.subspan(0, hi);
  std::optional<uint64_t> best;
  uint64_t best_distance = 0;
  uint64_t from = lo;
  while (auto hit = find_bytes(window, from, needle)) {
    uint64_t c = *hit;
    from = c + 1;
    if (c > 0 && !is_white_space(file[c - 1]) && !is_delimiter(file[c - 1])) continue;
    Lexer lexer(file, c);
    auto h = lexer.read_object_header();
    if (!h || h->num != num) continue;
    uint64_t d = c > centre ? c - centre : centre - c;
    if (!best || d < best_distance) {
      best = c;
      best_distance = d;
    }
  }
  return best;
}

}  // namespace kx

