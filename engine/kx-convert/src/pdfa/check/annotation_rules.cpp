#include <algorithm>
#include <set>

#include "check_rules_p.h"
#include "kx/core/page.h"

namespace kx::conversion::pdfa_rules {
namespace {

// An attachment annotation is allowed: what it attaches is judged as an
// embedded file.
constexpr std::string_view kForbiddenKinds[] = {"3D", "Sound", "Movie", "Screen", "RichMedia"};

// Print on; Invisible, Hidden, NoView and ToggleNoView off.
bool flags_ok(const Object* flags) {
  const std::optional<int64_t> value = flags ? flags->to_integer() : std::nullopt;
  return value && (*value & 0x127) == 4;
}

bool needs_appearance(std::string_view subtype, const Dict& annot) {
  if (subtype == "Link" || subtype == "Popup") return false;
  const Object* rect_entry = annot.get("Rect");
  const std::optional<Rect> rect = rect_entry ? rect_entry->as_rect() : std::nullopt;
  return rect && std::max(rect->x1 - rect->x0, 0.0f) >= 0.001f && std::max(rect->y1 - rect->y0, 0.0f) >= 0.001f;
}

void check_annotation(const Document& doc, const Dict& annot, const std::string& page, Findings& findings) {
  const std::optional<std::string_view> name = annot.get_name("Subtype");
  const std::string_view subtype = name ? *name : std::string_view();
  if (std::find(std::begin(kForbiddenKinds), std::end(kForbiddenKinds), subtype) != std::end(kForbiddenKinds)) {
    findings.push_back("page " + page + ": forbidden annotation " + std::string(subtype));
    return;
  }
  // A widget may not carry an action of its own.
  if (subtype == "Widget" && annot.get("A")) findings.push_back("page " + page + ": widget annotation with an action");
  // A pop-up may leave its flags out; once it gives them, they must print.
  const Object* flags = annot.get("F");
  if ((subtype != "Popup" || flags) && !flags_ok(flags))
    findings.push_back("page " + page + ": annotation flags (print must be on, hidden off)");
  if (!needs_appearance(subtype, annot)) return;
  const std::optional<Dict> appearance = doc.get_dict(annot, "AP");
  if (!appearance || !appearance->get("N")) {
    findings.push_back("page " + page + ": annotation without appearance");
  } else if (appearance->get("R") || appearance->get("D")) {
    findings.push_back("page " + page + ": appearance has more than /N");
  }
}

}  // namespace

// An annotation is judged once, on the first page that lists it: pages
// listed again, pages sharing one /Annots array and annotations shared by
// pages would otherwise cost (and report) pages times annotations.
void check_annotations(const Document& doc, Findings& findings) {
  std::set<uint32_t> pages_seen, arrays_seen, annots_seen;
  const auto first_time = [](std::set<uint32_t>& seen, const Object* obj) {
    const std::optional<ObjRef> ref = obj ? obj->as_ref() : std::nullopt;
    return !ref || seen.insert(ref->num).second;
  };
  const uint64_t pages = doc.page_count();
  for (uint64_t index = 0; index < pages; ++index) {
    const Result<Page> page = doc.page(index);
    if (!page.ok()) continue;
    if (page.value().reference && !pages_seen.insert(page.value().reference->num).second) continue;
    if (!first_time(arrays_seen, page.value().dict.get("Annots"))) continue;
    const std::string number = std::to_string(index + 1);
    for (const Object& entry : page.value().annots) {
      if (!first_time(annots_seen, &entry)) continue;
      const Result<Object> annot = doc.resolve(entry);
      if (!annot.ok() || !annot.value().dict_like()) continue;
      check_annotation(doc, *annot.value().dict_like(), number, findings);
    }
  }
}

}  // namespace kx::conversion::pdfa_rules
