#include <set>

#include "check_rules_p.h"
#include "kx/convert/pdfa/pdfa_actions.h"
#include "kx/convert/pdfa/pdfa_check.h"
#include "kx/convert/pdfa/pdfa_fonts.h"
#include "kx/font/glyph_names.h"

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
constexpr int64_t kNonsymbolicFlag = 32;

std::string font_name(const Dict& font) {
  const Object* base = font.get("BaseFont");
  return base && base->is_name() ? base->bytes_payload()->to_string_lossy() : std::string();
}

// A font may have no name: it still takes its place in the list.
std::string joined(const std::set<std::string>& names) {
  std::string out;
  bool first = true;
  for (const std::string& name : names) {
    out += (first ? "" : ", ") + name;
    first = false;
  }
  return out;
}

struct Walk {
  const Document& doc;
  std::set<std::string> rules;
  std::set<std::string> cmaps;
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
    if (dict.get_name("Type") == "Font" && dict.get_name("Subtype") == "Type0") {
      if (const Object* encoding = dict.get("Encoding"); encoding && encoding->is_name() &&
                                                         !cmap_name_is_predefined(*encoding->as_name()))
        cmaps.insert(std::string(*encoding->as_name()));
    }
    if (dict.get_name("Type") == "Font" && dict.get_name("Subtype") == "TrueType" && !true_type_names_ok(dict))
      rules.insert("TrueType font with glyph names outside the glyph list");
    if (dict.get("EF")) embedded_file(dict);
    for (const DictEntry& entry : dict) {
      if (const char* broken = name_limit_broken(entry.key.view())) rules.insert(broken);
    }
  }

  // A non-symbolic TrueType font's /Differences name glyphs a reader finds
  // through their Unicode values, so only names of the glyph list will do.
  bool true_type_names_ok(const Dict& font) const {
    const std::optional<Dict> descriptor = doc.get_dict(font, "FontDescriptor");
    const std::optional<int64_t> flags = descriptor ? descriptor->get_int("Flags") : std::nullopt;
    if (!flags || !(*flags & kNonsymbolicFlag)) return true;
    const std::optional<Dict> encoding = doc.get_dict(font, "Encoding");
    const Result<Object> differences =
        encoding ? doc.get_resolved(*encoding, "Differences") : Result<Object>(Object());
    const Array* items = differences.ok() ? differences.value().as_array() : nullptr;
    if (!items) return true;
    for (const Object& item : *items) {
      if (const std::optional<std::string_view> name = item.as_name(); name && !glyph_list_lookup(*name)) return false;
    }
    return true;
  }

  void embedded_file(const Dict& filespec) {
    if (!filespec.get("F") || !filespec.get("UF")) rules.insert("attachment dictionary without /F and /UF");
    if (!embedded_file_is_pdfa(doc, filespec)) rules.insert("embedded file that is not PDF/A-1 or PDF/A-2");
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
    if (const char* broken = value_limit_broken(value)) rules.insert(broken);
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

void check_objects(const Document& doc, const ContentFacts& content, Findings& findings) {
  Walk walk{doc, content.rules, {}, 0};
  for (const ObjRef& ref : doc.live_object_numbers()) {
    const Result<Object> loaded = doc.object(ref.num);
    if (!loaded.ok()) continue;
    const Dict* dict = loaded.value().dict_like();
    if (!dict) {
      walk.nested(loaded.value(), 0);
      continue;
    }
    walk.dictionary(*dict, Object::from_ref(ref));
    if (loaded.value().is_stream()) walk.stream(*dict);
    walk.children(*dict, 0);
  }
  findings.insert(findings.end(), walk.rules.begin(), walk.rules.end());
  // Only fonts that draw visible text need their programs.
  std::set<std::string> fonts;
  const auto needs_program = [&](const Dict& font) {
    if (font_needs_embedding(font) && !font_is_embedded(doc, font)) fonts.insert(font_name(font));
  };
  for (const uint32_t num : content.visible_fonts) {
    const Result<Object> font = doc.object(num);
    if (font.ok() && font.value().dict_like()) needs_program(*font.value().dict_like());
  }
  for (const Dict& font : content.visible_direct_fonts) needs_program(font);
  if (!fonts.empty()) findings.push_back("fonts not embedded: " + joined(fonts));
  if (!walk.cmaps.empty()) findings.push_back("CMaps neither embedded nor predefined: " + joined(walk.cmaps));
}

}  // namespace kx::conversion::pdfa_rules
