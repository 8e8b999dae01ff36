/*
 * Helper functions for form fields and annotations: they fill a new field's dictionary, build
 * fixed errors, read numbers and text out of object arrays, search and filter bytes, and compute
 * ellipse points. They share no state. Those that follow references take a DocProvider and turn a
 * failed resolve into an empty or skipped result rather than an error. The two scanners,
 * next_char_outside_class and next_unlisted_item, resume from a position that the caller keeps
 * between calls.
 */
#include "kx/annot/form_support.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kx/annot/pdf_values.h"
#include "kx/core/text_string.h"
#include "kx/text/text_unicode.h"

namespace kx {
namespace {

std::optional<float> finite_float(const Object& value) {
  const std::optional<double> v = value.as_number();
  if (!v || !std::isfinite(*v)) return std::nullopt;
  const auto f = static_cast<float>(*v);
  // A finite double can still be too large for a float: 1e39 passes the first test but lies beyond
  // about 3.4e38, so the narrowed value is tested again.
  if (!std::isfinite(f)) return std::nullopt;
  return f;
}

}  // namespace

std::string_view field_kind_name(int32_t kind) {
  switch (static_cast<FieldKind>(kind)) {
    case FieldKind::Button: return "Button";
    case FieldKind::CheckBox: return "CheckBox";
    case FieldKind::ComboBox: return "ComboBox";
    case FieldKind::ListBox: return "ListBox";
    case FieldKind::RadioGroup: return "RadioGroup";
    case FieldKind::Signature: return "Signature";
    // Unknown, Text and numbers that match no enumerator all leave the switch and are reported as
    // "Text", so the caller always gets a usable name.
    case FieldKind::Unknown:
    case FieldKind::Text: break;
  }
  return "Text";
}

void fill_new_field_dict(Dict& dict, const NewField& field) {
  dict.set("FT", Object::new_name(field.type));
  dict.set("T", encode_text_string(field.partial_name));
  // An absent /Ff already means that no flag is set, so zero is not written.
  if (field.flags != 0) dict.set("Ff", Object::from_int(field.flags));
  if (!field.options.empty()) {
    Array options;
    options.reserve(field.options.size());
    for (const std::string& option : field.options) options.push_back(encode_text_string(option));
    dict.set("Opt", Object::from_array(std::move(options)));
  }
  const auto kind = static_cast<FieldKind>(field.kind);
  // Check boxes and radio groups start unselected, and that state is a name, not a string. Choice
  // fields, buttons and signatures get no /V here.
  if (kind == FieldKind::CheckBox || kind == FieldKind::RadioGroup) dict.set("V", Object::new_name("Off"));
  if (kind == FieldKind::Text) dict.set("V", Object::new_string(""));
  // These kinds show text that a viewer may have to lay out again, which needs a default
  // appearance. The font name /Helv is looked up in the form's resources; it is not added there by
  // this function.
  if (kind == FieldKind::ComboBox || kind == FieldKind::ListBox || kind == FieldKind::Text) {
    // Automatic size, black.
    dict.set("DA", Object::new_string("/Helv 0 Tf 0 g"));
  }
}

Error appearance_not_created_error() { return Error::other("appearance stream not created"); }
Error page_dict_error() { return Error::not_found("page dictionary"); }
Error no_contents_error() { return Error::other("no /Contents"); }
Error bad_contents_error() { return Error::other("bad /Contents"); }
Error signature_field_error() { return Error::not_found("signature field"); }
Error acroform_missing_error() { return Error::other("AcroForm missing"); }

Error field_name_error() { return Error::invalid_argument("a field name must not be empty or contain '.'"); }

// The item may be a direct number or a reference to one. An index past the end, a failed resolve,
// a non-number and a non-finite number all give nullopt, so callers cannot tell these cases apart.
std::optional<float> number_at(const DocProvider& provider, std::span<const Object> items, size_t index) {
  if (index >= items.size()) return std::nullopt;
  Result<Object> value = provider.resolve(items[index]);
  if (!value.ok()) return std::nullopt;
  return finite_float(*value);
}

// Keeps strings and finite numbers in array order, as a text-showing array mixes them. Other items
// are dropped, and references are not followed, so the caller has to resolve them beforehand.
std::vector<TextPiece> text_pieces_of_array(std::span<const Object> items) {
  std::vector<TextPiece> pieces;
  for (const Object& item : items) {
    if (const std::optional<std::string_view> s = item.as_string()) {
      pieces.push_back({TextPiece::Text, std::vector<uint8_t>(s->begin(), s->end()), 0});
    } else if (const std::optional<double> v = item.as_number(); v && std::isfinite(*v)) {
      pieces.push_back({TextPiece::Number, {}, static_cast<float>(*v)});
    }
  }
  return pieces;
}

// Wraps a single string as a one-piece list, the same shape that text_pieces_of_array gives, so
// both can be handled alike.
std::vector<TextPiece> text_piece_list(Bytes bytes) {
  return {TextPiece{TextPiece::Text, std::vector<uint8_t>(bytes.begin(), bytes.end()), 0}};
}

// The first member tells whether the value resolves to a stream, the second is its /N. {true, 0}
// therefore also stands for a stream whose /N is missing or not an integer.
std::pair<bool, int64_t> stream_n_entry(const DocProvider& provider, const Object& value) {
  Result<Object> resolved = provider.resolve(value);
  if (!resolved.ok()) return {false, 0};
  const Stream* stream = resolved->as_stream();
  if (stream == nullptr) return {false, 0};
  return {true, provider.get_resolved(stream->dict, "N").to_integer().value_or(0)};
}

std::optional<size_t> find_bytes(Bytes haystack, size_t start, Bytes needle) {
  // Subtracting after the start check cannot wrap, while start + needle.size() could. With 10
  // bytes, start 8 and a needle of 3, only 2 bytes are left and the search ends here.
  if (start > haystack.size() || needle.size() > haystack.size() - start) return std::nullopt;
  const auto it = std::search(haystack.begin() + static_cast<ptrdiff_t>(start), haystack.end(), needle.begin(),
                              needle.end());
  // An empty needle matches at start, even when start is the end of the haystack, where the search
  // result equals end() without meaning failure.
  if (it == haystack.end() && !needle.empty()) return std::nullopt;
  // The offset counts from the beginning of the haystack, not from start.
  return static_cast<size_t>(it - haystack.begin());
}

bool name_equals(const Name& name, std::string_view bytes) { return utf8_lossy(name.view()) == bytes; }

std::vector<uint8_t> strip_ascii_space(Bytes bytes) {
  std::vector<uint8_t> out;
  out.reserve(bytes.size());
  for (const uint8_t b : bytes) {
    // Spaces are removed everywhere, not just at the ends. NUL and vertical tab are kept.
    if (b != '\t' && b != '\n' && b != '\f' && b != '\r' && b != ' ') out.push_back(b);
  }
  return out;
}

std::optional<char32_t> next_char_outside_class(std::string_view text, size_t& pos, bool white_space) {
  while (pos < text.size()) {
    // Decoding moves pos past the character, so the one returned is already consumed and the next
    // call goes on behind it. For "ab-c" from 0 with white_space false, the result is '-' and pos
    // is 3.
    const char32_t c = next_utf8_scalar(text, pos);
    const bool in_class = white_space ? text::is_unicode_white_space(c)
                                      : text::is_alphabetic(c) || text::is_numeric(c);
    if (!in_class) return c;
  }
  return std::nullopt;
}

// Steps of a 24th of a turn, with `to` excluded: 0 to 24 goes round once without repeating the
// first point. Step 6 is a quarter turn and gives (centre.x, centre.y + ry), up to rounding.
std::vector<Point> ellipse_vertices(Point centre, float rx, float ry, int from, int to) {
  // 2 pi as a 32-bit float, as the drawings this matches were made with.
  constexpr float kTwoPi = 6.2831855f;
  std::vector<Point> points;
  // A negative difference would turn into a huge size_t, so an empty or reversed range reserves
  // nothing and returns no points.
  if (to > from) points.reserve(static_cast<size_t>(to - from));
  for (int j = from; j < to; ++j) {
    const double angle = j / 24.0 * kTwoPi;
    points.push_back({static_cast<float>(std::cos(angle) * rx + centre.x),
                      static_cast<float>(std::sin(angle) * ry + centre.y)});
  }
  return points;
}

std::vector<uint8_t> complement_bytes(Bytes bytes) {
  std::vector<uint8_t> out(bytes.size());
  std::transform(bytes.begin(), bytes.end(), out.begin(), [](uint8_t b) { return static_cast<uint8_t>(255 - b); });
  return out;
}

// Returns the item as it stands in the array, so a reference stays a reference. A kid with /T is a
// field of its own; one without it is merely a widget of its parent. Kids that fail to resolve are
// passed over.
std::optional<Object> first_field_kid(const DocProvider& provider, std::span<const Object> items) {
  for (const Object& item : items) {
    Result<Object> value = provider.resolve(item);
    if (!value.ok()) continue;
    const Dict* dict = value->dict_like();
    if (dict != nullptr && dict->get("T") != nullptr) return item;
  }
  return std::nullopt;
}

std::optional<Object> next_unlisted_item(std::span<const Object> items, size_t& pos, const IdSet& skip) {
  while (pos < items.size()) {
    const Object& item = items[pos++];
    const std::optional<ObjRef> ref = item.as_ref();
    // Only the object number is compared, not the generation. Direct objects have no number to be
    // listed by, so they are always returned.
    if (!ref || !skip.contains(ref->num)) return item;
  }
  return std::nullopt;
}

}  // namespace kx
