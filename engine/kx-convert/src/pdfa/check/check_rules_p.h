// The checker's rules, one group per file; each appends its findings.
#pragma once

#include <string>
#include <vector>

#include "kx/core/document.h"

namespace kx::conversion::pdfa_rules {

using Findings = std::vector<std::string>;

// Header, binary comment, encryption and document ID.
void check_file_structure(const Document& doc, Findings& findings);
// The catalog's metadata stream against the information dictionary.
void check_metadata(const Document& doc, const Dict& catalog, Findings& findings);
// An output intent with a usable ICC profile.
void check_output_intent(const Document& doc, const Dict& catalog, Findings& findings);
// Every dictionary of every live object: actions, additional actions,
// streams, graphics states, images and fonts.
void check_objects(const Document& doc, Findings& findings);
// Every annotation of every page: kinds, flags and appearances.
void check_annotations(const Document& doc, Findings& findings);

}  // namespace kx::conversion::pdfa_rules
