// Cross-reference streams: the object at the section offset, its filters
// and its binary rows.
#include <algorithm>
#include <cstring>
#include <exception>

#include "kx/core/filter_reader.h"
#include "kx/core/parser.h"
#include "kx/core/predictor.h"
#include "kx/core/xref.h"
#include "kx/wrapping.h"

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

// The field widths and the (first number, count) pairs of a stream's dictionary.
struct StreamLayout {
  int w1 = 0, w2 = 0, w3 = 0;
  size_t row = 0;
  std::vector<std::pair<int64_t, int64_t>> pairs;
};

Result<StreamLayout> stream_layout(const Dict& dict) {
  const Array* w = dict.get_array("W");
  if (!w || w->size() < 3) return Error::syntax("xref stream /W invalid");
  StreamLayout layout;
  layout.w1 = clamp_width((*w)[0]);
  layout.w2 = clamp_width((*w)[1]);
  layout.w3 = clamp_width((*w)[2]);
  layout.row = static_cast<size_t>(layout.w1 + layout.w2 + layout.w3);
  if (layout.row == 0) return Error::syntax("xref stream /W all zero");

  const Object* index = dict.get("Index");
  if (index && index->is_array()) {
    const Array& a = *index->as_array();
    for (size_t i = 0; i + 1 < a.size(); i += 2) {
      auto first = number_to_i64(a[i]);
      auto count = number_to_i64(a[i + 1]);
      if (!first || !count || *first < 0 || *count < 0) continue;
      layout.pairs.emplace_back(*first, *count);
    }
  } else {
    int64_t size = dict.get("Size") ? number_to_i64(*dict.get("Size")).value_or(0) : 0;
    layout.pairs.emplace_back(0, std::max<int64_t>(size, 0));
  }
  return layout;
}

// The rows the entries can use: the counts of the pairs up to the first
// one above the count limit, and no row past the largest object number.
uint64_t rows_wanted(const StreamLayout& layout, uint32_t count_limit) {
  uint64_t rows = 0;
  for (const auto& [first, count] : layout.pairs) {
    if (static_cast<uint64_t>(count) > count_limit) break;
    const uint64_t numbers_left = static_cast<uint64_t>(first) > kMaxObjectNumber
                                      ? 0
                                      : kMaxObjectNumber - static_cast<uint64_t>(first) + 1;
    rows += std::min(static_cast<uint64_t>(count), numbers_left);
  }
  return rows;
}

// Decodes the entries, taking each row from `next_row` (null when no whole
// row is left). `rows_hint` sizes the list up front.
template <class NextRow>
Result<std::vector<std::pair<uint32_t, XrefEntry>>> read_entries(const StreamLayout& layout, uint32_t count_limit,
                                                                 uint64_t rows_hint, NextRow&& next_row) {
  std::vector<std::pair<uint32_t, XrefEntry>> out;
  out.reserve(static_cast<size_t>(std::min<uint64_t>(rows_hint, kMaxReservedRows)));
  const int w1 = layout.w1, w2 = layout.w2, w3 = layout.w3;
  for (const auto& [first, count] : layout.pairs) {
    if (static_cast<uint64_t>(count) > count_limit) return Error::limit("xref stream subsection too large");
    for (int64_t k = 0; k < count; ++k) {
      uint64_t num = static_cast<uint64_t>(first) + static_cast<uint64_t>(k);
      if (num > kMaxObjectNumber) return out;
      KX_TRY_ASSIGN(const uint8_t* p, next_row());
      if (!p) return out;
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

// Whole rows read from the decoded stream as they are needed, never more
// bytes than the wanted rows take.
class StreamRows {
 public:
  StreamRows(FilterReader& reader, size_t row, uint64_t rows)
      : reader_(reader), row_(row), bytes_left_(saturating_mul(rows, row)) {}

  Status start() {
    try {
      buffer_.resize(std::max(row_, kRowBuffer / row_ * row_));
    } catch (const std::exception&) {
      return Error::limit("out of memory while decoding");
    }
    return {};
  }

  Result<const uint8_t*> next() {
    if (end_ - pos_ < row_) {
      std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
      end_ -= pos_;
      pos_ = 0;
      while (end_ < row_ && bytes_left_ > 0) {
        const size_t ask = static_cast<size_t>(std::min<uint64_t>(buffer_.size() - end_, bytes_left_));
        KX_TRY_ASSIGN(size_t n, reader_.read(std::span<uint8_t>(buffer_).subspan(end_, ask)));
        if (n == 0) break;
        end_ += n;
        bytes_left_ -= n;
      }
      if (end_ < row_) return static_cast<const uint8_t*>(nullptr);
    }
    const uint8_t* p = buffer_.data() + pos_;
    pos_ += row_;
    return p;
  }

 private:
  static constexpr size_t kRowBuffer = size_t{64} << 10;

  FilterReader& reader_;
  size_t row_;
  uint64_t bytes_left_;
  std::vector<uint8_t> buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
};

// The filters of a cross-reference stream, each cut at the byte limit. The
// last one with a predictor is also cut where its rows give `wanted` bytes,
// so that a hostile /Columns cannot make a row longer than the entries need.
Result<FilterReader> open_xref_filters(const Dict& dict, Bytes raw, const Limits& limits, uint64_t wanted) {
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
  FilterReader reader(raw);
  for (size_t i = 0; i < chain.size(); ++i) {
    const auto& [name, p] = chain[i];
    uint64_t cap = limits.byte_limit;
    if (i + 1 == chain.size() && p) {
      const PredictorParams predictor = PredictorParams::from_dict(*p);
      const uint64_t row = std::max<uint64_t>(predictor.row_length(), 1);
      // PNG rows carry a type byte each, and the last may be short.
      if (predictor.predictor >= 10) cap = std::min(cap, saturating_add(wanted, wanted / row + 2));
      if (predictor.predictor == 2) cap = std::min(cap, wanted);
    }
    KX_TRY(reader.add(name, p, limits, cap));
  }
  return reader;
}

}  // namespace

Result<std::vector<std::pair<uint32_t, XrefEntry>>> Xref::parse_stream_entries(const Dict& dict, Bytes data,
                                                                                uint32_t count_limit) {
  KX_TRY_ASSIGN(StreamLayout layout, stream_layout(dict));
  size_t next = 0;
  return read_entries(layout, count_limit, data.size() / layout.row, [&]() -> Result<const uint8_t*> {
    if (data.size() - next < layout.row) return static_cast<const uint8_t*>(nullptr);
    const uint8_t* p = data.data() + next;
    next += layout.row;
    return p;
  });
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

  // The rows are decoded as they are read, and no further than the entries
  // need: data past them (a bomb behind a few entries) is never inflated.
  KX_TRY_ASSIGN(StreamLayout layout, stream_layout(*dict));
  const uint64_t rows = rows_wanted(layout, limits.count_limit);
  KX_TRY_ASSIGN(FilterReader reader,
                open_xref_filters(*dict, file.subspan(range->start, range->end - range->start), limits,
                                  saturating_mul(rows, layout.row)));
  StreamRows stream_rows(reader, layout.row, rows);
  KX_TRY(stream_rows.start());
  XrefSection section;
  bool short_of_rows = false;
  KX_TRY_ASSIGN(section.entries, read_entries(layout, limits.count_limit, rows, [&]() -> Result<const uint8_t*> {
                  KX_TRY_ASSIGN(const uint8_t* p, stream_rows.next());
                  if (!p) short_of_rows = true;
                  return p;
                }));
  // Rows missing because a filter reached the byte limit: the data went on.
  if (short_of_rows && reader.truncated()) return Error::limit("decoded stream too large");
  section.decoded_bytes = reader.decoded_bytes();
  section.trailer = *dict;
  return section;
}

}  // namespace kx
