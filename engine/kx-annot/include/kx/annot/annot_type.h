// Annotation subtype codes 0..27 in a fixed order (the C interface's codes),
// 255 for a kind outside the table, and the dictionary readers that every
// annotation property builds on.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "kx/annot/doc_provider.h"
#include "kx/core/object.h"

namespace kx {

struct AnnotType {
  enum Code : uint8_t {
    Text, Link, FreeText, Line, Square, Circle, Polygon, PolyLine, Highlight, Underline,
    Squiggly, StrikeOut, Redact, Stamp, Caret, Ink, Popup, FileAttachment, Sound, Movie,
    RichMedia, Widget, Screen, PrinterMark, TrapNet, Watermark, ThreeD, Projection,
    Unknown = 255,
  };

  Code code = Unknown;

  constexpr AnnotType() = default;
  constexpr AnnotType(Code c) : code(c) {}

  // The code when below 28, else Unknown.
  static AnnotType from_code(int64_t code);
  // The code whose /Subtype name is exactly `name`, else Unknown.
  static AnnotType from_name(std::string_view name);
  // The /Subtype name; empty for Unknown.
  std::string_view name() const;

  bool operator==(const AnnotType&) const = default;
};

// The markup kinds: those with an author, a creation date, opacity and a
// pop-up note of their own.
bool is_markup(AnnotType type);

// The code of the dictionary's /Subtype (resolved).
AnnotType annot_subtype(const DocProvider& provider, const Dict& dict);
// The items of the key's array (resolved; the items themselves are not).
std::vector<Object> dict_array(const DocProvider& provider, const Dict& dict, std::string_view key);
// The items of the key's array, each resolved, kept when an integer or a
// real that is finite as a float.
std::vector<float> number_array(const DocProvider& provider, const Dict& dict, std::string_view key);
// The key's resolved value in the dictionary or its nearest /Parent that
// has one not null; at most 32 dictionaries are examined. Null when none has it.
Object inherited_entry(const DocProvider& provider, const Dict& dict, std::string_view key);

}  // namespace kx
