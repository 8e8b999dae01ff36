#include <string>

#include "clean_passes_p.h"
#include "value_rebuild_p.h"

namespace kx::conversion::detail {
namespace {

// Whether /Next reaches at least one more dictionary, which the action
// check would count as a further link.
bool leads_on(const Document& doc, const Object* next) {
  if (!next) return false;
  Result<Object> resolved = doc.resolve(*next);
  if (!resolved.ok()) return false;
  if (resolved->dict_like()) return true;
  const Array* items = resolved->as_array();
  if (!items) return false;
  for (const Object& element : *items) {
    Result<Object> target = doc.resolve(element);
    if (target.ok() && target->dict_like()) return true;
  }
  return false;
}

// The context is the position of the link whose /Next holds the value (0:
// none). Any dictionary reached through /Next is a link, as the action
// check counts it; elsewhere a dictionary with /S starts a chain.
class ChainCut final : public RebuildPass {
 public:
  ChainCut(const Document& doc, PdfaChangeSet& changes) : doc_(doc), changes_(changes) {}

  std::optional<Dict> edit(const Dict& dict, bool, uint32_t context, uint32_t& inner) override {
    inner = context > 0 ? context + 1 : (dict.get("S") ? 1 : 0);
    if (inner < kMaxKeptChainLinks || !leads_on(doc_, dict.get("Next"))) return std::nullopt;
    Dict cut = dict;
    cut.remove("Next");
    changes_.insert(std::string(kRemovedForbiddenActions));
    return cut;
  }

  std::optional<uint32_t> entry_context(std::string_view key, uint32_t inner) override {
    if (key == "P" || key == "Parent") return std::nullopt;
    return key == "Next" ? inner : 0;
  }

  // The action check takes the dictionaries of a /Next array as links, not
  // those of arrays nested in it.
  uint32_t element_context(const Object& element, uint32_t context) override {
    return element.dict_like() ? context : 0;
  }

 private:
  const Document& doc_;
  PdfaChangeSet& changes_;
};

}  // namespace

std::optional<Object> cut_long_action_chains(const Document& doc, const Object& root, bool root_is_stream_dict,
                                             PdfaChangeSet& changes) {
  ChainCut pass(doc, changes);
  return rebuild(root, root_is_stream_dict, pass);
}

}  // namespace kx::conversion::detail
