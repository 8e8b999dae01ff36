// Small operations the form code and the annotation code share: the
// dictionary of a new form field, the names of the field kinds, the
// component's fixed error values, and readers of array elements and bytes.
// None of the readers fails: unusable input gives the stated fallback.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kx/annot/doc_provider.h"
#include "kx/annot/page_annots.h"
#include "kx/core/name.h"
#include "kx/core/object.h"
#include "kx/core/shared_bytes.h"
#include "kx/error.h"
#include "kx/geometry.h"

namespace kx {

// The field kinds of the C interface's widget family; Unknown for a field
// whose type is missing or not one of the four.
enum class FieldKind : int32_t { Unknown = 0, Button, CheckBox, ComboBox, ListBox, RadioGroup, Signature, Text };

// The kind's name; "Text" for a code outside 1..7 (such a code is no kind).
std::string_view field_kind_name(int32_t kind);

// What a form field is made with: its type, name, flags, choices and kind.
struct NewField {
  std::string type;  // the /FT name: Btn, Tx, Ch or Sig
  std::string partial_name;
  uint32_t flags = 0;
  std::vector<std::string> options;  // choice fields only
  int32_t kind = 0;
};

// Sets /FT, /T, /Ff (when not 0), /Opt (when there are options), /V and
// /DA as the kind needs them, in that order.
void fill_new_field_dict(Dict& dict, const NewField& field);

// The component's fixed errors.
Error appearance_not_created_error();  // "appearance stream not created"
Error page_dict_error();               // not found: "page dictionary"
Error no_contents_error();             // "no /Contents"
Error bad_contents_error();            // "bad /Contents"
Error signature_field_error();         // not found: "signature field"
Error acroform_missing_error();        // "AcroForm missing"
// invalid argument: "a field name must not be empty or contain '.'" (a "."
// in /T would make two fields answer to one qualified name)
Error field_name_error();

// The element resolved to an integer or a finite real, as a finite float.
std::optional<float> number_at(const DocProvider& provider, std::span<const Object> items, size_t index);

// A shown-text operand: string bytes, or a number (a TJ adjustment).
struct TextPiece {
  enum Kind : uint8_t { Text, Number };
  Kind kind = Text;
  std::vector<uint8_t> bytes;
  float number = 0;

  bool operator==(const TextPiece&) const = default;
};

// Strings and numbers of a TJ array in order; other elements are skipped
// and references are not followed.
std::vector<TextPiece> text_pieces_of_array(std::span<const Object> items);
// One text piece holding the bytes (a Tj operand).
std::vector<TextPiece> text_piece_list(Bytes bytes);

// For a stream: true and its /N as an integer (0 when unusable); else false.
std::pair<bool, int64_t> stream_n_entry(const DocProvider& provider, const Object& value);

// The first position at or after `start` where `needle` occurs.
std::optional<size_t> find_bytes(Bytes haystack, size_t start, Bytes needle);

// The name's text (invalid UTF-8 replaced) equals the bytes.
bool name_equals(const Name& name, std::string_view bytes);

// The bytes without TAB, LF, FF, CR and space.
std::vector<uint8_t> strip_ascii_space(Bytes bytes);

// Moves `pos` through UTF-8 text past the characters of a class and past
// the next one, which it returns: with `white_space` the class is Unicode
// white space, otherwise letters and digits (ASCII and Unicode alphabetic
// or numeric). None at the end.
std::optional<char32_t> next_char_outside_class(std::string_view text, size_t& pos, bool white_space);

// The points j / 24 of the way round the ellipse, for j in [from, to).
std::vector<Point> ellipse_vertices(Point centre, float rx, float ry, int from, int to);

// Every byte replaced by 255 - b.
std::vector<uint8_t> complement_bytes(Bytes bytes);

// The first element resolving to a dictionary (or stream) with /T, as stored.
std::optional<Object> first_field_kid(const DocProvider& provider, std::span<const Object> items);

// The next element from `pos` on that is not a reference to a number in
// `skip`, as stored; `pos` moves past it.
std::optional<Object> next_unlisted_item(std::span<const Object> items, size_t& pos, const IdSet& skip);

}  // namespace kx
