// A forgiving, linear scanner of XML markup for the XMP reader: start and
// end tags with their attributes, and character data with entities and
// character references decoded. Comments, processing instructions and
// declarations are skipped; CDATA sections are character data. A construct
// cut off by the end of the input ends the scan.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kx::conversion {

struct XmlToken {
  enum class Kind { Start, End, Text, Finished };
  Kind kind = Kind::Finished;
  std::string name;  // qualified name as written (tags)
  std::vector<std::pair<std::string, std::string>> attributes;  // start tags, values decoded
  bool self_closing = false;  // start tags: <a/>
  std::string text;           // character data, decoded
};

class XmlScanner {
 public:
  explicit XmlScanner(std::string_view input) : in_(input) {}
  // The next token; Finished at the end of the input (and from then on).
  // Every call that gives another kind consumes at least one byte.
  XmlToken next();

 private:
  bool skip_past(std::string_view terminator);
  XmlToken tag();

  std::string_view in_;
  size_t pos_ = 0;
};

// Appends `raw` with the five predefined entities and decimal and
// hexadecimal character references decoded; anything else is copied.
void append_xml_decoded(std::string& out, std::string_view raw);

}  // namespace kx::conversion
