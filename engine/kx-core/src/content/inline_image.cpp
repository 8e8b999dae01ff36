// Inline images: the dictionary between "BI" and "ID", then the raw data up
// to "EI". The data end is found, in order, where the first filter's own
// end of data lies, from a length computed out of the image geometry
// (unfiltered data), from a declared length no shorter than those, or by
// scanning for an "EI" that stands alone and is followed by text. Only the
// scan can be fooled by image bytes that look like "EI" and text.
#include <algorithm>
#include <cstring>
#include <utility>

#include "kx/core/content_parser.h"
#include "kx/core/filter_data_end.h"
#include "kx/core/lexer.h"

namespace kx {
namespace {

// Real inline image dictionaries hold a dozen keys; the cap keeps key
// removals (a null value) cheap on hostile data.
constexpr size_t kMaxImageDictKeys = 256;
// How far past a candidate "EI" the bytes must look like content text.
constexpr uint64_t kTextWindow = 48;
// White-space runs at least this long are remembered once crossed.
constexpr uint64_t kLongWhiteRun = 64;
// Filtered bytes examined per content byte, beyond a fixed allowance.
constexpr uint64_t kEndWorkPerByte = 2;
constexpr uint64_t kEndWorkAllowance = 64u << 10;

bool is_text_byte(uint8_t c) { return c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c <= 0x7E); }

// The value under the abbreviated key, else under the full key.
const Object* lookup(const Dict& dict, std::string_view abbreviated, std::string_view full) {
  const Object* value = dict.get(abbreviated);
  return value ? value : dict.get(full);
}

// An integer, or a finite real truncated toward zero (saturating).
std::optional<int64_t> whole_number(const Object* value) {
  return value ? value->to_integer() : std::nullopt;
}

// Colour components of the image's colour space; nothing when it cannot be
// told without resources (ICC-based, separations, named resources...).
std::optional<uint64_t> colour_components(const Object* space) {
  if (!space) return 1;
  if (std::optional<std::string_view> name = space->as_name()) {
    if (*name == "G" || *name == "I" || *name == "Indexed" || *name == "CalGray" || *name == "DeviceGray") {
      return 1;
    }
    if (*name == "RGB" || *name == "CalRGB" || *name == "DeviceRGB") return 3;
    if (*name == "CMYK" || *name == "DeviceCMYK") return 4;
    return std::nullopt;
  }
  if (const Array* items = space->as_array()) {
    if (!items->empty() && ((*items)[0].is_name("I") || (*items)[0].is_name("Indexed"))) return 1;
  }
  return std::nullopt;
}

// The data length of an unfiltered image from its geometry.
std::optional<uint64_t> computed_length(const Dict& dict) {
  if (const Object* filter = lookup(dict, "F", "Filter")) {
    const Array* filters = filter->as_array();
    if (!filters || !filters->empty()) return std::nullopt;
  }
  const std::optional<int64_t> width = whole_number(lookup(dict, "W", "Width"));
  const std::optional<int64_t> height = whole_number(lookup(dict, "H", "Height"));
  if (!width || *width <= 0 || !height || *height <= 0) return std::nullopt;

  uint64_t bits = 1;
  uint64_t components = 1;
  const Object* mask = lookup(dict, "IM", "ImageMask");
  if (!(mask && mask->as_bool() == std::optional<bool>(true))) {
    const std::optional<int64_t> bpc = whole_number(lookup(dict, "BPC", "BitsPerComponent"));
    const int64_t bits_signed = bpc ? *bpc : 8;
    if (bits_signed < 0) return std::nullopt;  // no meaningful length before the data
    bits = static_cast<uint64_t>(bits_signed);
    const std::optional<uint64_t> count = colour_components(lookup(dict, "CS", "ColorSpace"));
    if (!count) return std::nullopt;
    components = *count;
  }

  uint64_t row_bits = 0;
  if (__builtin_mul_overflow(static_cast<uint64_t>(*width), bits, &row_bits) ||
      __builtin_mul_overflow(row_bits, components, &row_bits)) {
    return std::nullopt;
  }
  const uint64_t row_bytes = row_bits / 8 + (row_bits % 8 != 0 ? 1 : 0);
  uint64_t total = 0;
  if (__builtin_mul_overflow(static_cast<uint64_t>(*height), row_bytes, &total)) return std::nullopt;
  return total;
}

// The first filter's name and parameters, if the image is filtered.
struct FirstFilter {
  std::string_view name;
  const Dict* parms = nullptr;
};
std::optional<FirstFilter> first_filter(const Dict& dict) {
  const Object* filter = lookup(dict, "F", "Filter");
  if (!filter) return std::nullopt;
  FirstFilter first;
  if (const Array* filters = filter->as_array()) {
    if (filters->empty()) return std::nullopt;
    first.name = (*filters)[0].as_name().value_or(std::string_view{});
  } else {
    first.name = filter->as_name().value_or(std::string_view{});
  }
  if (const Object* parms = lookup(dict, "DP", "DecodeParms")) {
    const Array* list = parms->as_array();
    first.parms = list ? (list->empty() ? nullptr : (*list)[0].as_dict()) : parms->as_dict();
  }
  return first;
}

// Stores a key as the image dictionary's rules want: null removes it, a
// repeated key takes the later value in its first position.
void store_key(Dict& dict, Name key, Object value) {
  if (!value.is_null() && dict.size() >= kMaxImageDictKeys && !dict.get(key.view())) return;
  dict.insert_name(std::move(key), std::move(value));
}

}  // namespace

std::optional<InlineImage> ContentParser::read_inline_image() {
  Lexer& lexer = parser_.lexer();
  Dict dict;
  for (;;) {
    std::optional<Token> tok = lexer.next_token();
    if (!tok) return std::nullopt;
    if (tok->kind == TokenKind::Name) {
      Name key = std::move(tok->bytes);
      std::optional<Token> value_tok = lexer.next_token();
      if (!value_tok) return std::nullopt;
      if (value_tok->is_keyword("ID")) break;  // the key has no value: it is dropped
      if (value_tok->kind == TokenKind::Integer) {
        store_key(dict, std::move(key), Object::from_int(value_tok->integer));
        continue;
      }
      Result<Object> value = Parser::object_from_token(lexer, std::move(*value_tok), parser_.budget());
      if (!value) return std::nullopt;
      store_key(dict, std::move(key), std::move(*value));
      continue;
    }
    if (tok->is_keyword("ID")) break;
    if (tok->is_keyword("EI")) return std::nullopt;
    // Anything else in key position is dropped.
  }

  const Bytes data = lexer.data();
  uint64_t start = lexer.position();
  if (start < data.size() && is_white_space(data[start])) ++start;
  const uint64_t end = find_image_data_end(dict, start);

  // Stand after the data, the white space behind it and its "EI".
  uint64_t resume = skip_white(end);
  if (data.size() - resume >= 2 && data[resume] == 'E' && data[resume + 1] == 'I') resume += 2;
  lexer.set_position(resume);

  return InlineImage{std::move(dict), data.subspan(start, end - start)};
}

ContentParser::DefiniteEnd ContentParser::definite_data_end(const Dict& dict, uint64_t p) {
  const Bytes data = content();
  const uint64_t room = data.size() - p;
  DefiniteEnd result;
  // What the image needs at least, by its filter or geometry.
  uint64_t least = 0;

  if (const std::optional<FirstFilter> filter = first_filter(dict)) {
    if (end_work_ <= kEndWorkAllowance + kEndWorkPerByte * data.size()) {
      const FilterDataEnd found = filter_data_end(filter->name, filter->parms, data.subspan(p), end_decode_left_);
      end_work_ += found.work;
      scan_work_ += found.work;
      end_decode_left_ -= std::min(found.decoded, end_decode_left_);
      if (found.kind == FilterDataEnd::Kind::Found) {
        if (ei_follows(p + found.end)) {
          result.end = p + found.end;
          return result;
        }
        least = found.end;
      }
      result.ran_out = found.kind == FilterDataEnd::Kind::RanOut;
    }
  } else if (const std::optional<uint64_t> computed = computed_length(dict); computed && *computed <= room) {
    if (ei_follows(p + *computed)) {
      result.end = p + *computed;
      return result;
    }
    least = *computed;
  }

  // A declared length shorter than what the data needs is stale.
  const std::optional<int64_t> declared = whole_number(lookup(dict, "L", "Length"));
  if (declared && *declared >= 0 && static_cast<uint64_t>(*declared) >= least &&
      static_cast<uint64_t>(*declared) <= room && ei_follows(p + static_cast<uint64_t>(*declared))) {
    result.end = p + static_cast<uint64_t>(*declared);
  }
  return result;
}

uint64_t ContentParser::find_image_data_end(const Dict& dict, uint64_t p) {
  const DefiniteEnd definite = definite_data_end(dict, p);
  if (definite.end) return *definite.end;
  // The filter's end may lie past the window: let the caller grow it before
  // an "EI" inside the data is taken.
  if (definite.ran_out && more_may_follow_) return content().size();

  if (const std::optional<uint64_t> ei = scan_for_ei(p)) {
    // The white-space byte in front of "EI" is not data.
    return *ei > p ? *ei - 1 : *ei;
  }
  return content().size();
}

bool ContentParser::ei_follows(uint64_t e) {
  const Bytes data = content();
  const uint64_t at = skip_white(e);
  if (data.size() - at < 2 || data[at] != 'E' || data[at + 1] != 'I') return false;
  return at + 2 == data.size() || is_white_space(data[at + 2]) || is_delimiter(data[at + 2]);
}

uint64_t ContentParser::skip_white(uint64_t from) {
  const Bytes data = content();
  // A run remembered earlier that holds `from`, or the next one after it.
  auto known = long_white_runs_.upper_bound(from);
  uint64_t limit = data.size();
  if (known != long_white_runs_.end()) {
    if (known->second <= from) return known->first;
    limit = known->second;
  }
  uint64_t at = from;
  while (at < limit && is_white_space(data[at])) ++at;
  scan_work_ += at - from;
  if (known != long_white_runs_.end() && at == limit) {
    // Ran into the remembered run: it is the same run, now known from `from`.
    known->second = from;
    return known->first;
  }
  if (at - from >= kLongWhiteRun) long_white_runs_.emplace(at, from);
  return at;
}

std::optional<uint64_t> ContentParser::scan_for_ei(uint64_t p) {
  const Bytes data = content();
  const uint8_t* bytes = data.data();
  const uint64_t size = data.size();
  uint64_t q = p;
  while (size - q >= 2) {
    const void* hit = std::memchr(bytes + q, 'E', size - q - 1);
    if (!hit) {
      scan_work_ += size - q;
      return std::nullopt;
    }
    const uint64_t at = static_cast<uint64_t>(static_cast<const uint8_t*>(hit) - bytes);
    scan_work_ += at - q + 1;
    q = at;
    const bool alone = bytes[q + 1] == 'I' && (q == p || is_white_space(bytes[q - 1])) &&
                       (q + 2 == size || is_white_space(bytes[q + 2]));
    if (!alone) {
      ++q;
      continue;
    }
    const uint64_t window_end = size - (q + 2) > kTextWindow ? q + 2 + kTextWindow : size;
    uint64_t x = q + 2;
    while (x < window_end && is_text_byte(bytes[x])) ++x;
    scan_work_ += x - (q + 2);
    if (x == window_end) return q;
    // Every candidate before x - 1 would see the same non-text byte at x.
    q = x - 1;
  }
  return std::nullopt;
}

}  // namespace kx
