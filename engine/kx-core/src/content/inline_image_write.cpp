// An inline image as a content writer should write it, so that a reader
// finds the data's end where the writer put it.
#include <algorithm>
#include <string>

#include "kx/core/content_parser.h"
#include "kx/core/lexer.h"

namespace kx {

InlineImage ContentParser::for_writing(const InlineImage& image) {
  InlineImage out{image.dict.clone(), image.data};
  Dict bare = image.dict.clone();
  const bool declared = bare.remove("L").has_value() | bare.remove("Length").has_value();

  // The data as a writer puts it, white space and "EI" behind; whatever
  // follows "EI" is unknown, so only ends that do not look past it count.
  std::string probe(reinterpret_cast<const char*>(image.data.data()), image.data.size());
  probe += "\nEI\n";
  ContentParser parser{std::string_view(probe)};
  const std::optional<uint64_t> end = parser.definite_data_end(bare, 0).end;
  // White space after the filter's end of data (read up to a missing "EI")
  // is no data: it would be read back as the space in front of "EI".
  if (end && *end < out.data.size() &&
      std::all_of(out.data.begin() + static_cast<std::ptrdiff_t>(*end), out.data.end(),
                  [](uint8_t c) { return is_white_space(c); })) {
    out.data = out.data.first(*end);
  }
  const uint64_t size = out.data.size();
  if (end == size && !declared) return out;

  // A declared length is kept true; where nothing else tells the end, one
  // is added.
  const Object length = Object::from_int(static_cast<int64_t>(size));
  bool written = false;
  for (std::string_view key : {"L", "Length"}) {
    if (out.dict.get(key)) {
      out.dict.set(key, length);
      written = true;
    }
  }
  if (!written) out.dict.set("L", length);
  return out;
}

}  // namespace kx
