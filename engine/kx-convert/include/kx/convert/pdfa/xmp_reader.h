// A small reader of XMP packets: the properties of every rdf:Description,
// written as attributes (either quote) or as elements, with their values.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kx::conversion {

// Property values by qualified name ("pdfaid:part"), under the usual prefix
// of the namespace the packet declares for it (xap:CreateDate reads as
// xmp:CreateDate). A simple
// property has one value; rdf:Alt, rdf:Seq and rdf:Bag give their items
// in order. Entities and character references are decoded.
struct XmpProperties {
  std::map<std::string, std::vector<std::string>, std::less<>> values;

  const std::vector<std::string>* find(std::string_view name) const;
  // The first value, or nothing.
  const std::string* first(std::string_view name) const;
};

// Reads what it can of a packet that is not well-formed; never fails.
XmpProperties read_xmp_properties(std::string_view packet);

}  // namespace kx::conversion
