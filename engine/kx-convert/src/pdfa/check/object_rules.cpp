#include <set>

#include "check_rules_p.h"
#include "kx/convert/pdfa/pdfa_actions.h"
#include "kx/convert/pdfa/pdfa_check.h"
#include "kx/convert/pdfa/pdfa_fonts.h"

namespace kx::conversion::pdfa_rules {
namespace {

// Dictionaries written directly inside others (a font in a page's
// resources, an action in a link) break the rules as objects of their own
// do; nesting deeper than this is not looked into.
constexpr int kMaxNesting = 32;
// Action dictionaries and /Next array elements all chain walks of one
// check may look at together (each walk spreads a shared array again); a
// file needing more counts as holding a forbidden action.
constexpr uint64_t kChainVisitBudget = 10 * uint64_t{kMaxActionNodes};

struct Walk {
  const Document& doc;
  std::set<std::string> rules;
  std::set<std::string> fonts;
  uint64_t chain_visits = 0;

  // Outline items chain by /Next too; only actions start a chain walk.
  static bool is_action(const Dict& dict) {
    const std::optional<std::string_view> type = dict.get_name("Type");
    return dict.get_name("S") && (!type || *type == "Action");
  }

  void action_chain(const Object& action) {
    if (chain_visits > kChainVisitBudget) return;
    ActionWalkCounts counts;
    const bool forbidden = action_chain_forbidden(doc, action, &counts);
    chain_visits += counts.visits + counts.entries;
    if (forbidden || chain_visits > kChainVisitBudget) rules.insert("forbidden action present");
  }

  // The rules every dictionary answers; `self` is the object to start an
  // action chain from (the reference for a live object).
  void dictionary(const Dict& dict, const Object& self) {
    if (is_forbidden_action(dict)) rules.insert("forbidden action present");
    else if (dict.get("Next") && is_action(dict)) action_chain(self);
    if (dict.get("AA")) rules.insert("/AA additional actions present");
    if (const std::optional<std::string_view> type = dict.get_name("Type"); type && *type == "ExtGState") {
      const Object* tr2 = dict.get("TR2");
      if (dict.get("TR") || (tr2 && !tr2->is_name("Default"))) rules.insert("transfer function in a graphics state");
    }
    if (font_needs_embedding(dict) && !font_is_embedded(doc, dict)) {
      const Object* base = dict.get("BaseFont");
      fonts.insert(base && base->is_name() ? base->bytes_payload()->to_string_lossy() : std::string());
    }
  }

  void stream(const Dict& dict) {
    if (stream_uses_lzw(dict)) rules.insert("LZW-compressed stream present");
    if (dict.get("F") || dict.get("FFilter")) rules.insert("external stream data present");
    if (const std::optional<std::string_view> subtype = dict.get_name("Subtype"); subtype && *subtype == "Image") {
      if (dict.get_bool("Interpolate") == true) rules.insert("image with Interpolate true");
      if (dict.get("Alternates") || dict.get("OPI")) rules.insert("image with Alternates/OPI");
    }
  }

  void nested(const Object& value, int depth) {
    if (depth > kMaxNesting) return;
    if (const Array* items = value.as_array()) {
      for (const Object& item : *items) nested(item, depth + 1);
    } else if (const Dict* dict = value.as_dict()) {
      dictionary(*dict, value);
      children(*dict, depth);
    }
  }

  void children(const Dict& dict, int depth) {
    for (const DictEntry& entry : dict) nested(entry.value, depth + 1);
  }
};

}  // namespace

void check_objects(const Document& doc, Findings& findings) {
  Walk walk{doc, {}, {}, 0};
  for (const ObjRef& ref : doc.live_object_numbers()) {
    const Result<Object> loaded = doc.object(ref.num);
    if (!loaded.ok()) continue;
    const Dict* dict = loaded.value().dict_like();
    if (!dict) continue;
    walk.dictionary(*dict, Object::from_ref(ref));
    if (loaded.value().is_stream()) walk.stream(*dict);
    walk.children(*dict, 0);
  }
  findings.insert(findings.end(), walk.rules.begin(), walk.rules.end());
  if (walk.fonts.empty()) return;
  std::string names;
  bool first = true;
  for (const std::string& name : walk.fonts) {
    names += (first ? "" : ", ") + name;
    first = false;
  }
  findings.push_back("fonts not embedded: " + names);
}

}  // namespace kx::conversion::pdfa_rules
