// The checker's rules, one group per file; each appends its findings.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kx/core/document.h"

namespace kx::conversion::pdfa_rules {

using Findings = std::vector<std::string>;

// What the pages, their annotations' appearances and everything they draw
// (forms, patterns, Type 3 glyphs) show.
struct ContentFacts {
  std::set<std::string> rules;          // findings met while reading content
  std::set<uint32_t> visible_fonts;     // font objects drawn with visible text
  std::vector<Dict> visible_direct_fonts;  // the same, written in resources
  bool device_colour = false;           // a device colour with no Default space
};
ContentFacts scan_content(const Document& doc);

// A value (or a name's bytes) beyond the implementation limits: the
// finding, or null.
const char* value_limit_broken(const Object& value);
const char* name_limit_broken(std::string_view name);

// The file the attachment dictionary embeds claims PDF/A-1 or PDF/A-2 in
// its own metadata.
bool embedded_file_is_pdfa(const Document& doc, const Dict& filespec);

// Header, binary comment, encryption and document ID.
void check_file_structure(const Document& doc, Findings& findings);
// The cross-reference tables' keywords and subsection headers, and the end
// of line after each stream keyword, as the file's bytes have them.
void check_file_layout(const Document& doc, Findings& findings);
// The catalog's metadata stream against the information dictionary.
void check_metadata(const Document& doc, const Dict& catalog, Findings& findings);
// A usable PDF/A output intent where device colour is drawn; a PDF/A
// intent given must be usable either way.
void check_output_intent(const Document& doc, const Dict& catalog, bool device_colour, Findings& findings);
// Every dictionary of every live object (actions, additional actions,
// streams, graphics states, images, fonts, embedded files, values), with
// the content findings and the drawn fonts.
void check_objects(const Document& doc, const ContentFacts& content, Findings& findings);
// Every annotation of every page: kinds, flags, actions and appearances.
void check_annotations(const Document& doc, Findings& findings);

}  // namespace kx::conversion::pdfa_rules
