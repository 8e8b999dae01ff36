#include "kx/annot/field_scripts.h"

#include <set>
#include <utility>

#include "kx/annot/form_text.h"
#include "kx/core/text_string.h"

namespace kx {

namespace {

// The walk of one trigger's actions: each object once by identity (its
// number, or a direct value's shared payload), a bounded number of them.
class ActionWalk {
 public:
  ActionWalk(const DocProvider& provider, std::string& text) : provider_(provider), text_(text) {}

  void visit(const Object& action, int depth) {
    if (depth > kMaxActionDepth || text_.size() >= kMaxTriggerScriptBytes) return;
    if (const std::optional<ObjRef> ref = action.as_ref()) {
      if (!refs_.insert({ref->num, ref->gen}).second) return;
    }
    Result<Object> resolved = provider_.resolve(action);
    if (!resolved.ok()) return;
    if (const void* id = resolved->payload_id(); id != nullptr && (resolved->is_array() || resolved->is_dict())) {
      if (!payloads_.insert(id).second) return;
      held_.push_back(*resolved);  // keeps the payload, so its address is not reused
    }
    if (const Array* items = resolved->as_array()) {
      for (const Object& item : *items) visit(item, depth + 1);
      return;
    }
    const Dict* dict = resolved->as_dict();
    if (dict == nullptr || ++actions_ > kMaxTriggerActions) return;
    const Object* kind = dict->get("S");
    if (kind != nullptr && kind->as_name() == std::optional<std::string_view>("JavaScript")) append(script_of(*dict));
    if (const Object* next = dict->get("Next")) visit(*next, depth + 1);
  }

 private:
  std::string script_of(const Dict& action) const {
    const Object* js = action.get("JS");
    if (js == nullptr) return {};
    Result<Object> value = provider_.resolve(*js);
    if (!value.ok()) return {};
    if (const std::optional<std::string_view> bytes = value->as_string()) return decode_text_string(*bytes);
    if (const std::optional<std::string_view> name = value->as_name()) return utf8_lossy(*name);
    if (value->is_stream()) {
      // Only what the text has room for is decoded: a script stream that
      // inflates to gigabytes costs its beginning. UTF-16 takes at most two
      // bytes for each byte of UTF-8, after its two-byte mark.
      const size_t room = kMaxTriggerScriptBytes - text_.size();
      Result<std::vector<uint8_t>> data = provider_.stream_data_prefix(*value->as_stream(), 2 * room + 2);
      if (!data.ok()) return {};
      return decode_text_string(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
    }
    return {};
  }

  // The script and a line feed, as much as the text has room for, cut
  // between characters.
  void append(const std::string& script) {
    const size_t room = kMaxTriggerScriptBytes - text_.size();
    size_t take = std::min(script.size(), room);
    if (take < script.size()) {
      while (take > 0 && (static_cast<unsigned char>(script[take]) & 0xC0) == 0x80) --take;
    }
    text_.append(script, 0, take);
    if (text_.size() < kMaxTriggerScriptBytes) text_ += '\n';
  }

  const DocProvider& provider_;
  std::string& text_;
  std::set<std::pair<uint32_t, uint16_t>> refs_;
  std::set<const void*> payloads_;
  std::vector<Object> held_;
  size_t actions_ = 0;
};

}  // namespace

std::vector<Dict> field_action_dicts(const DocProvider& provider, const Dict& object) {
  std::vector<Dict> dicts;
  auto add_actions_of = [&](const Dict& dict) {
    if (std::optional<Dict> aa = provider.get_dict(dict, "AA")) dicts.push_back(std::move(*aa));
  };
  if (object.get("T") != nullptr) {
    add_actions_of(object);
    const Object kids = provider.get_resolved(object, "Kids");
    if (const Array* items = kids.as_array()) {
      for (const Object& kid : *items) {
        Result<Object> resolved = provider.resolve(kid);
        if (!resolved.ok()) continue;
        const Dict* widget = resolved->as_dict();
        if (widget != nullptr && widget->get("T") == nullptr) add_actions_of(*widget);
      }
    }
  } else {
    if (std::optional<Dict> parent = provider.get_dict(object, "Parent")) add_actions_of(*parent);
    add_actions_of(object);
  }
  return dicts;
}

void action_script_text(const DocProvider& provider, const Object& action, std::string& text) {
  ActionWalk(provider, text).visit(action, 0);
}

std::optional<std::string> field_trigger_script(const DocProvider& provider, const std::vector<Dict>& dicts,
                                                std::string_view trigger) {
  for (const Dict& dict : dicts) {
    const Object* action = dict.get(trigger);
    if (action == nullptr) continue;
    std::string text;
    action_script_text(provider, *action, text);
    if (!is_blank(text)) return text;
  }
  return std::nullopt;
}

}  // namespace kx
