// Fonts written directly in resource dictionaries become objects of their
// own, so that the embedding, which rewrites fonts by object number, and
// the usage walk, which records fonts by reference, both reach them.
#include <set>

#include "font_embedding_p.h"
#include "kx/convert/pdfa/pdfa_fonts.h"

namespace kx::conversion {
namespace {

// Deep enough for any real nesting of direct dictionaries.
constexpr uint32_t kMaxDepth = 64;

// What a dictionary is by where it stands.
enum class Role { Plain, Resources, FontMap };

// Interactive forms keep their default resources under DR; pages, form XObjects and the like use
// Resources.
bool is_resources_key(std::string_view key) { return key == "Resources" || key == "DR"; }

// Works in two passes, because an object read by itself does not show whether it is a resource
// dictionary or a font map; only the reference to it does. The first pass collects those object
// numbers, and the second rewrites each object with its role known.
class DirectFontStore {
 public:
  explicit DirectFontStore(const Document& doc) : doc_(doc) {}

  Status run() {
    // The list is taken once, before anything is added, so the font objects that rewrite creates
    // are not visited themselves.
    const std::vector<ObjRef> live = doc_.live_object_numbers();
    for (ObjRef ref : live) {
      if (Result<Object> value = doc_.object(ref.num)) note_references(*value, Role::Plain, 0);
    }
    // The loop above reads every object as Plain, so it misses a /Font reference at the top of an
    // indirect resource dictionary. If page 5 has /Resources 7 0 R and object 7 has /Font 9 0 R,
    // that loop notes 7 and this one notes 9.
    for (uint32_t num : resources_objects_) {
      Result<Object> value = doc_.object(num);
      const Dict* dict = value ? value->dict_like() : nullptr;
      const Object* fonts = dict ? dict->get("Font") : nullptr;
      if (fonts && fonts->as_ref()) font_map_objects_.insert(fonts->as_ref()->num);
    }
    for (ObjRef ref : live) {
      Result<Object> value = doc_.object(ref.num);
      if (!value) continue;
      // An object noted in both sets is treated as a font map.
      const Role role = font_map_objects_.count(ref.num)    ? Role::FontMap
                        : resources_objects_.count(ref.num) ? Role::Resources
                                                            : Role::Plain;
      KX_TRY_ASSIGN(std::optional<Object> rewritten, rewrite(*value, role, 0));
      // Objects without a direct font to move come back as none and are not written again.
      if (rewritten) KX_TRY(doc_.set_object(ref.num, ref.gen, std::move(*rewritten)));
    }
    return {};
  }

 private:
  // Resource dictionaries and font maps that other objects refer to.
  void note_references(const Object& value, Role role, uint32_t depth) {
    // Depth counts nested direct containers. References are noted but not followed, so a cycle
    // between objects cannot cause endless recursion.
    if (depth > kMaxDepth) return;
    if (const Array* items = value.as_array()) {
      for (const Object& item : *items) note_references(item, Role::Plain, depth + 1);
      return;
    }
    const Dict* dict = value.dict_like();
    if (!dict) return;
    for (const DictEntry& entry : *dict) {
      const std::string_view key = entry.key.view();
      // The role moves one step per level: Plain to Resources to FontMap, then back to Plain. A
      // "Font" key thus counts only directly inside a resource dictionary, and a font inside a
      // font map may again hold /Resources of its own. rewrite must choose roles by the same rule,
      // or the two passes would disagree.
      const Role inner = role == Role::Plain && is_resources_key(key) ? Role::Resources
                         : role == Role::Resources && key == "Font"   ? Role::FontMap
                                                                      : Role::Plain;
      if (std::optional<ObjRef> ref = entry.value.as_ref()) {
        if (inner == Role::Resources) resources_objects_.insert(ref->num);
        if (inner == Role::FontMap) font_map_objects_.insert(ref->num);
      } else {
        note_references(entry.value, inner, depth + 1);
      }
    }
  }

  // An entry that is already a reference is not a dictionary and gives false, as does a font that
  // carries its program. Only direct fonts the embedding step would take are moved.
  bool stored_apart(const Object& value) const {
    const Dict* font = value.as_dict();
    return font && font_needs_embedding(*font) && !font_is_embedded(doc_, *font);
  }

  // The value with its direct fonts stored apart, or none when it holds none.
  Result<std::optional<Object>> rewrite(const Object& value, Role role, uint32_t depth) {
    if (depth > kMaxDepth) return std::optional<Object>();
    if (const Array* items = value.as_array()) {
      std::optional<Array> changed;
      for (size_t i = 0; i < items->size(); ++i) {
        KX_TRY_ASSIGN(std::optional<Object> item, rewrite((*items)[i], Role::Plain, depth + 1));
        if (!item) continue;
        // The array is copied at the first change only, so an unset copy at the end means nothing
        // was replaced.
        if (!changed) changed = *items;
        (*changed)[i] = std::move(*item);
      }
      if (!changed) return std::optional<Object>();
      return std::optional<Object>(Object::from_array(std::move(*changed)));
    }
    const Dict* dict = value.dict_like();
    if (!dict) return std::optional<Object>();
    std::optional<Dict> changed;
    for (const DictEntry& entry : *dict) {
      const std::string_view key = entry.key.view();
      std::optional<Object> replacement;
      if (role == Role::FontMap && stored_apart(entry.value)) {
        // The font is stored just as it stands, without a walk through its own contents, and the
        // map entry becomes a reference to it.
        KX_TRY_ASSIGN(ObjRef ref, doc_.add_object(entry.value));
        replacement = Object::from_ref(ref);
      } else {
        const Role inner = role == Role::Plain && is_resources_key(key) ? Role::Resources
                           : role == Role::Resources && key == "Font"   ? Role::FontMap
                                                                        : Role::Plain;
        KX_TRY_ASSIGN(replacement, rewrite(entry.value, inner, depth + 1));
      }
      if (!replacement) continue;
      // Changes go to a copy, so the loop over the original dictionary is not disturbed by them.
      if (!changed) changed = *dict;
      changed->set(key, std::move(*replacement));
    }
    if (!changed) return std::optional<Object>();
    // A stream, such as a form XObject with its own /Resources, keeps its data and gets only the
    // new dictionary.
    if (const Stream* stream = value.as_stream()) {
      return std::optional<Object>(Object::from_stream(stream->with_dict(std::move(*changed))));
    }
    return std::optional<Object>(Object::from_dict(std::move(*changed)));
  }

  const Document& doc_;
  // Both sets hold object numbers without generations and must be complete before the first call
  // to rewrite.
  std::set<uint32_t> resources_objects_;
  std::set<uint32_t> font_map_objects_;
};

}  // namespace

// A second run finds nothing more to do for fonts already moved, since their entries are
// references by then.
Status store_direct_fonts(const Document& doc) { return DirectFontStore(doc).run(); }

}  // namespace kx::conversion
