#include "kx/convert/pdfa/pdfa_check.h"

#include "check_rules_p.h"

namespace kx::conversion {
namespace {

bool is_lzw(const Object& filter) { return filter.is_name("LZWDecode") || filter.is_name("LZW"); }

void check_catalog_entries(const Document& doc, const Dict& catalog, std::vector<std::string>& findings) {
  if (catalog.get("AA")) findings.emplace_back("catalog has /AA");
  if (const std::optional<Dict> names = doc.get_dict(catalog, "Names")) {
    if (names->get("JavaScript")) findings.emplace_back("document scripts present");
    if (names->get("EmbeddedFiles")) findings.emplace_back("embedded files present");
  }
  if (const std::optional<Dict> form = doc.get_dict(catalog, "AcroForm")) {
    if (form->get("XFA")) findings.emplace_back("XFA forms present");
    if (form->get_bool("NeedAppearances") == true) findings.emplace_back("NeedAppearances is true");
  }
}

}  // namespace

bool stream_uses_lzw(const Dict& stream_dict) {
  const Object* filter = stream_dict.get("Filter");
  if (!filter) return false;
  if (const Array* chain = filter->as_array()) {
    for (const Object& f : *chain)
      if (is_lzw(f)) return true;
    return false;
  }
  return is_lzw(*filter);
}

std::vector<std::string> check_pdfa(const Document& doc) {
  std::vector<std::string> findings;
  pdfa_rules::check_file_structure(doc, findings);
  const Result<Dict> catalog = doc.catalog();
  if (!catalog.ok()) {
    findings.emplace_back("no catalog");
    return findings;
  }
  pdfa_rules::check_metadata(doc, catalog.value(), findings);
  pdfa_rules::check_output_intent(doc, catalog.value(), findings);
  check_catalog_entries(doc, catalog.value(), findings);
  pdfa_rules::check_objects(doc, findings);
  pdfa_rules::check_annotations(doc, findings);
  return findings;
}

}  // namespace kx::conversion
