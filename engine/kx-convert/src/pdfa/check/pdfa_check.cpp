/*
 * Gathers the reasons a document fails the PDF/A checks, one text line each; an empty list means
 * that no check found anything. check_pdfa passes one findings list through every check, so the
 * order of the calls is the order of the report. The page content is scanned before the output
 * intent and the objects are checked, because both take its result. The LZW tests stand apart:
 * they answer yes or no and add no finding.
 */
#include "kx/convert/pdfa/pdfa_check.h"

#include "check_rules_p.h"

namespace kx::conversion {
namespace {

bool is_lzw(const Object& filter) { return filter.is_name("LZWDecode") || filter.is_name("LZW"); }

// A filter entry may be one name or an array of names applied in turn, so LZW anywhere in the
// chain counts. No entry means no filter.
bool filter_uses_lzw(const Object* filter) {
  if (!filter) return false;
  if (const Array* chain = filter->as_array()) {
    for (const Object& f : *chain)
      if (is_lzw(f)) return true;
    return false;
  }
  return is_lzw(*filter);
}

// A signature's permissions may name the usage rights and the certifying
// signature, nothing else.
bool permissions_ok(const Document& doc, const Dict& catalog) {
  const std::optional<Dict> perms = doc.get_dict(catalog, "Perms");
  if (!perms) return true;
  for (const DictEntry& entry : *perms)
    if (entry.key != "UR3" && entry.key != "DocMDP") return false;
  return true;
}

void check_catalog_entries(const Document& doc, const Dict& catalog, std::vector<std::string>& findings) {
  if (catalog.get("AA")) findings.emplace_back("catalog has /AA");
  if (const std::optional<Dict> names = doc.get_dict(catalog, "Names")) {
    if (names->get("JavaScript")) findings.emplace_back("document scripts present");
  }
  if (const std::optional<Dict> form = doc.get_dict(catalog, "AcroForm")) {
    if (form->get("XFA")) findings.emplace_back("XFA forms present");
    if (form->get_bool("NeedAppearances") == true) findings.emplace_back("NeedAppearances is true");
  }
  if (!permissions_ok(doc, catalog)) findings.emplace_back("/Perms holds keys other than UR3 and DocMDP");
}

}  // namespace

bool stream_uses_lzw(const Dict& stream_dict) { return filter_uses_lzw(stream_dict.get("Filter")); }

bool inline_image_uses_lzw(const Dict& image_dict) {
  // Inline images may shorten /Filter to /F. In a stream dictionary /F names an external file
  // instead, so stream_uses_lzw must not read it.
  return filter_uses_lzw(image_dict.get("Filter")) || filter_uses_lzw(image_dict.get("F"));
}

std::vector<std::string> check_pdfa(const Document& doc) {
  std::vector<std::string> findings;
  pdfa_rules::check_file_structure(doc, findings);
  pdfa_rules::check_file_layout(doc, findings);
  const Result<Dict> catalog = doc.catalog();
  // The remaining checks all start from the catalog or the content, so the list ends here but
  // keeps the file-level findings.
  if (!catalog.ok()) {
    findings.emplace_back("no catalog");
    return findings;
  }
  // What the pages draw decides which fonts need programs and whether an
  // output intent is needed.
  const pdfa_rules::ContentFacts content = pdfa_rules::scan_content(doc);
  pdfa_rules::check_metadata(doc, catalog.value(), findings);
  pdfa_rules::check_output_intent(doc, catalog.value(), content.device_colour, findings);
  check_catalog_entries(doc, catalog.value(), findings);
  pdfa_rules::check_objects(doc, content, findings);
  pdfa_rules::check_annotations(doc, findings);
  return findings;
}

}  // namespace kx::conversion
