#include <span>
#include <string>

#include "clean_passes_p.h"
#include "kx/convert/pdfa/pdfa_actions.h"
#include "value_rebuild_p.h"

namespace kx::conversion::detail {
namespace {

// A dictionary read as it is and copied on its first removal.
class Removals {
 public:
  explicit Removals(const Dict& original) : original_(original) {}

  const Dict& current() const { return copy_ ? *copy_ : original_; }
  const Object* get(std::string_view key) const { return current().get(key); }

  // Whether the key was there.
  bool remove(std::string_view key) {
    if (!get(key)) return false;
    if (!copy_) copy_ = original_;
    copy_->remove(key);
    return true;
  }

  void set(std::string_view key, Object value) {
    if (!copy_) copy_ = original_;
    copy_->set(key, std::move(value));
  }

  std::optional<Dict> take() { return std::move(copy_); }

 private:
  const Dict& original_;
  std::optional<Dict> copy_;
};

class ForbiddenEntries final : public RebuildPass {
 public:
  ForbiddenEntries(const Document& doc, PdfaChangeSet& changes) : doc_(doc), changes_(changes) {}

  std::optional<Dict> edit(const Dict& dict, bool is_stream, uint32_t, uint32_t& inner) override {
    inner = 0;
    Removals r(dict);
    if (r.remove("AA")) note(kRemovedAdditionalActions);
    // Read from the original, which outlives every removal below.
    const std::optional<std::string_view> type = dict.get_name("Type");
    const std::optional<std::string_view> subtype = dict.get_name("Subtype");
    // A widget may carry no action at all, however harmless: its field's
    // behaviour is the reader's, not the archive's.
    if (subtype == "Widget" && r.remove("A")) note(kRemovedWidgetActions);
    for (const std::string_view key : {"A", "OpenAction"}) {
      const Object* action = r.get(key);
      if (action && action_chain_forbidden(doc_, *action)) {
        r.remove(key);
        note(kRemovedForbiddenActions);
      }
    }
    if (r.get("S")) filter_next(r);

    const bool graphics_state =
        type == "ExtGState" || (!type && !is_stream && (dict.get("TR") || dict.get("TR2") || dict.get("OPM")));
    if (graphics_state) {
      if (r.remove("TR")) note(kRemovedTransferFunctions);
      const Object* tr2 = r.get("TR2");
      if (tr2 && !tr2->is_name("Default")) {
        r.remove("TR2");
        note(kRemovedTransferFunctions);
      }
      r.remove("HTP");
      // Every CMYK of the copy is ICC-based (DeviceCMYK gets a DefaultCMYK),
      // and with those the non-zero overprint mode is not allowed.
      if (const Object* opm = r.get("OPM"); opm && opm->to_integer().value_or(0) != 0) {
        r.set("OPM", Object::from_int(0));
        note(kOverprintModeZero);
      }
    }
    if (is_stream) {
      for (const std::string_view key : {"F", "FFilter", "FDecodeParms"}) {
        if (r.remove(key)) note(kRemovedExternalStreamData);
      }
      if (subtype == "Form") {
        r.remove("OPI");
        r.remove("Ref");
      } else if (subtype == "Image") {
        const Object* interpolate = r.get("Interpolate");
        if (interpolate && interpolate->as_bool() != std::optional<bool>(false)) r.remove("Interpolate");
        r.remove("Alternates");
        r.remove("OPI");
      }
    }
    return r.take();
  }

  // /P and /Parent lead back up the structure.
  std::optional<uint32_t> entry_context(std::string_view key, uint32_t) override {
    if (key == "P" || key == "Parent") return std::nullopt;
    return 0;
  }

  uint32_t element_context(const Object&, uint32_t) override { return 0; }

 private:
  void note(std::string_view line) { changes_.insert(std::string(line)); }

  // An action's /Next loses the forbidden chains it starts; the action
  // itself stays, so no line is added.
  void filter_next(Removals& r) {
    const Object* entry = r.get("Next");
    if (!entry) return;
    const Object next = *entry;
    Result<Object> resolved = doc_.resolve(next);
    if (!resolved.ok()) return;
    if (resolved->dict_like()) {
      if (action_chain_forbidden(doc_, next)) r.remove("Next");
      return;
    }
    const Array* items = resolved->as_array();
    if (!items) return;
    Array kept;
    std::span<const Object> rest(*items);
    while (std::optional<Object> action = next_allowed_action(doc_, rest)) kept.push_back(std::move(*action));
    if (kept.size() < items->size()) r.set("Next", Object::from_array(std::move(kept)));
  }

  const Document& doc_;
  PdfaChangeSet& changes_;
};

}  // namespace

std::optional<Object> remove_forbidden_entries(const Document& doc, const Object& root, bool root_is_stream_dict,
                                               PdfaChangeSet& changes) {
  ForbiddenEntries pass(doc, changes);
  return rebuild(root, root_is_stream_dict, pass);
}

}  // namespace kx::conversion::detail
