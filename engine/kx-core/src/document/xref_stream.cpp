// Cross-reference streams: the object at the section offset, its filters
// and its binary rows.
#include <algorithm>

#include "kx/core/filters.h"
#include "kx/core/parser.h"
#include "kx/core/xref.h"

namespace kx {
namespace {

constexpr uint64_t kMaxObjectNumber = 0xFFFFFFFFull;
constexpr size_t kMaxReservedRows = size_t{1} << 20;

uint64_t read_field(const uint8_t* p, int width) {
  uint64_t v = 0;
  for (int i = 0; i < width; ++i) v = (v << 8) | p[i];
  return v;
}

int clamp_width(const Object& obj) {
  int64_t w = number_to_i64(obj).value_or(0);
  if (w < 1) return 0;
  if (w > 7) return 8;
  return static_cast<int>(w);
}

// Runs the stream's filters in order over the raw data.
Result<std::vector<uint8_t>> decode_xref_stream(const Dict& dict, Bytes raw, const Limits& limits) {
  const Object* filter = dict.get("Filter");
  const Object* parms = dict.get("DecodeParms");
  std::vector<std::pair<std::string_view, const Dict*>> chain;
  auto parms_dict = [](const Object* p) -> const Dict* {
    return p && (p->is_dict() || p->is_stream()) ? p->dict_like() : nullptr;
  };
  if (filter && filter->is_name()) {
    chain.emplace_back(*filter->as_name(), parms_dict(parms));
  } else if (filter && filter->is_array()) {
    const Array& names = *filter->as_array();
    const Array* parm_list = parms ? parms->as_array() : nullptr;
    for (size_t i = 0; i < names.size(); ++i) {
      if (!names[i].is_name()) continue;
      const Dict* p = parm_list && i < parm_list->size() ? parms_dict(&(*parm_list)[i]) : nullptr;
      chain.emplace_back(*names[i].as_name(), p);
    }
  }
  std::vector<uint8_t> data(raw.begin(), raw.end());
  for (const auto& [name, p] : chain) {
    KX_TRY_ASSIGN(data, decode_filter(name, p, data, limits));
  }
  return data;
}

}  // namespace

Result<std::vector<std::pair<uint32_t, XrefEntry>>> Xref::parse_stream_entries(const Dict& dict, Bytes data,
                                                                                uint32_t count_limit) {
  const Array* w = dict.get_array("W");
  if (!w || w->size() < 3) return Error::syntax("xref stream /W invalid");
  const int w1 = clamp_width((*w)[0]), w2 = clamp_width((*w)[1]), w3 = clamp_width((*w)[2]);
  const size_t row = static_cast<size_t>(w1 + w2 + w3);
  if (row == 0) return Error::syntax("xref stream /W all zero");

  std::vector<std::pair<int64_t, int64_t>> pairs;
  const Object* index = dict.get("Index");
  if (index && index->is_array()) {
    const Array& a = *index->as_array();
    for (size_t i = 0; i + 1 < a.size(); i += 2) {
      auto first = number_to_i64(a[i]);
      auto count = number_to_i64(a[i + 1]);
      if (!first || !count || *first < 0 || *count < 0) continue;
      pairs.emplace_back(*first, *count);
    }
  } else {
    int64_t size = dict.get("Size") ? number_to_i64(*dict.get("Size")).value_or(0) : 0;
    pairs.emplace_back(0, std::max<int64_t>(size, 0));
  }

  const size_t rows_available = data.size() / row;
  std::vector<std::pair<uint32_t, XrefEntry>> out;
  out.reserve(std::min(rows_available, kMaxReservedRows));
  size_t next_row = 0;
  for (const auto& [first, count] : pairs) {
    if (static_cast<uint64_t>(count) > count_limit) return Error::limit("xref stream subsection too large");
    for (int64_t k = 0; k < count; ++k) {
      uint64_t num = static_cast<uint64_t>(first) + static_cast<uint64_t>(k);
      if (next_row >= rows_available || num > kMaxObjectNumber) return out;
      const uint8_t* p = data.data() + next_row * row;
      ++next_row;
      uint64_t type = w1 == 0 ? 1 : read_field(p, w1);
      uint64_t f2 = read_field(p + w1, w2);
      uint64_t f3 = read_field(p + w1 + w2, w3);
      auto n = static_cast<uint32_t>(num);
      switch (type) {
        case 0:
          out.emplace_back(n, XrefEntry::free_entry());
          break;
        case 1:
          if (f2 == 0) {
            out.emplace_back(n, XrefEntry::free_entry());
          } else {
            out.emplace_back(n, XrefEntry::in_use(f2, static_cast<uint16_t>(std::min<uint64_t>(f3, 65535))));
          }
          break;
        case 2:
          if (f2 > kMaxObjectNumber) {
            out.emplace_back(n, XrefEntry::free_entry());
          } else {
            out.emplace_back(n, XrefEntry::in_stream(static_cast<uint32_t>(f2),
                                                     static_cast<uint32_t>(std::min(f3, kMaxObjectNumber))));
          }
          break;
        default:
          break;
      }
    }
  }
  return out;
}

Result<XrefSection> Xref::read_stream_section(Bytes file, uint64_t offset, const Limits& limits,
                                              EndstreamIndex* endstreams) {
  offset = std::min<uint64_t>(offset, file.size());
  Lexer lexer(file, offset);
  if (!lexer.read_object_header()) return Error::syntax("expected xref stream object", offset);
  uint64_t after_header = lexer.position();
  auto token = lexer.next_token();
  if (!token) return Error::syntax("unexpected end of data", after_header);
  KX_TRY_ASSIGN(Object obj, Parser::object_from_token(lexer, std::move(*token), limits.nesting_limit));
  const Dict* dict = obj.as_dict();
  if (!dict) return Error::syntax("xref stream without dictionary", offset);

  std::optional<int64_t> length;
  if (const Object* l = dict->get("Length")) length = number_to_i64(*l);
  auto range = stream_data_range(lexer, length.has_value(), length.value_or(0), endstreams);
  if (!range) return Error::syntax("xref stream without data", offset);

  KX_TRY_ASSIGN(std::vector<uint8_t> data,
                decode_xref_stream(*dict, file.subspan(range->start, range->end - range->start), limits));
  XrefSection section;
  KX_TRY_ASSIGN(section.entries, parse_stream_entries(*dict, data, limits.count_limit));
  section.trailer = *dict;
  return section;
}

}  // namespace kx
