// The signature fields of the form in field-walk order, with what a
// signature panel shows and whether each signature covers the opened file.
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "kx/annot/annot_type.h"
#include "kx/annot/form_dictionary.h"
#include "kx/annot/form_tree.h"
#include "kx/annot/pdf_values.h"
#include "kx/annot/signatures.h"
#include "signature_gap.h"

namespace kx {
namespace {

// Fields are copied out during the walk and examined afterwards. The reference is empty for a
// field that is not an object of its own.
struct FoundField {
  Dict dict;
  std::optional<ObjRef> ref;
};

// The generation fills the low 16 bits: object 12 generation 0 gives 786432, generation 1 gives
// 786433.
uint64_t ref_key(ObjRef ref) { return uint64_t{ref.num} << 16 | ref.gen; }

// The page of each widget, every page read at most once: asked widget by
// widget, a page of many fields would be read again for each of them.
class WidgetPages {
 public:
  explicit WidgetPages(const DocProvider& provider) : provider_(provider) {}

  std::optional<uint64_t> page_of(ObjRef widget) {
    // The page its /P names, when that page lists it.
    if (const std::optional<Dict> dict = provider_.object_dict(widget.num, widget.gen)) {
      if (const std::optional<ObjRef> page_ref = dict->get_ref("P")) {
        if (const std::optional<uint64_t> index = provider_.page_index_of(page_ref->num, page_ref->gen)) {
          // /P is only a hint. A page that does not list the widget among its annotations is not
          // accepted, and the search below decides.
          if (listed_on(*index).count(ref_key(widget))) return index;
        }
      }
    }
    // Else the first page that lists it.
    if (!every_page_) {
      every_page_.emplace();
      // Pages are visited from last to first, so the lowest index is written last and wins: a
      // widget listed on pages 5 and 2 ends up with 2.
      for (uint64_t i = provider_.page_count(); i-- > 0;) {
        for (const uint64_t key : listed_on(i)) (*every_page_)[key] = i;
      }
    }
    const auto found = every_page_->find(ref_key(widget));
    if (found == every_page_->end()) return std::nullopt;
    return found->second;
  }

 private:
  // The returned reference survives later insertions, since an unordered_map does not move its
  // elements when it grows.
  const std::unordered_set<uint64_t>& listed_on(uint64_t index) {
    auto [it, added] = listed_.try_emplace(index);
    // A page that cannot be read keeps its empty set, so it is not tried again. Annotations stored
    // directly in the array have no reference to match and are skipped.
    if (added) {
      if (Result<Page> page = provider_.page(index); page.ok()) {
        for (const Object& item : page->annots) {
          if (const std::optional<ObjRef> ref = item.as_ref()) it->second.insert(ref_key(*ref));
        }
      }
    }
    return it->second;
  }

  const DocProvider& provider_;
  std::unordered_map<uint64_t, std::unordered_set<uint64_t>> listed_;
  std::optional<std::unordered_map<uint64_t, uint64_t>> every_page_;
};

// Exactly four numbers, each finite as a float, else all zeros.
std::array<int64_t, 4> read_byte_range(const DocProvider& provider, const Dict& signature) {
  // This checks the count and that the entries are numbers. The values are read again below as
  // integers, because a float is exact only up to 16777216 and offsets can be larger.
  if (number_array(provider, signature, "ByteRange").size() != 4) return {};
  std::array<int64_t, 4> out{};
  size_t kept = 0;
  for (const Object& item : dict_array(provider, signature, "ByteRange")) {
    Result<Object> resolved = provider.resolve(item);
    if (!resolved.ok()) continue;
    const std::optional<int64_t> value = whole_number(*resolved);
    if (!value) continue;
    if (kept == 4) return {};
    out[kept++] = *value;
  }
  // All zeros stands for an unusable range: gap_bounds finds no gap in it, so such a signature
  // never counts as covering the file.
  return kept == 4 ? out : std::array<int64_t, 4>{};
}

// The whole file but the gap is signed, and the gap holds the DER blob
// and then nothing but zero padding.
bool covers_whole_file(Bytes file, const SignatureField& field) {
  const auto [start1, length1, start2, length2] = field.byte_range;
  if (!field.gap_is_own_contents || start1 != 0 || length2 < 0) return false;
  // The subtraction cannot wrap: gap_is_own_contents implies that gap_bounds accepted the range,
  // so the second start lies within the file. For 1000 bytes, [0 300 500 500] passes, while [0 300
  // 500 400] leaves 100 bytes unsigned and fails.
  if (static_cast<uint64_t>(length2) != file.size() - static_cast<uint64_t>(start2)) return false;
  const std::optional<GapBounds> gap = gap_bounds(field.byte_range, file.size());
  const std::optional<std::vector<uint8_t>> blob = gap ? exact_gap_hex(file, *gap) : std::nullopt;
  if (!blob) return false;
  // For a blob 30 03 02 01 05 00 00 the element is 5 bytes long and the two zeros after it are
  // padding. Anything else after the element makes the result false.
  const std::optional<uint64_t> der = der_element_length(*blob);
  if (!der || *der > blob->size()) return false;
  for (uint64_t i = *der; i < blob->size(); ++i) {
    if ((*blob)[i] != 0) return false;
  }
  return true;
}

std::string text_of(const DocProvider& provider, const Dict& dict, std::string_view key) {
  return object_text(provider.get_resolved(dict, key));
}

}  // namespace

// Unsigned fields are listed too, with is_signed false, so an index into this list counts them;
// signature_signed_bytes and signature_contents take such an index.
std::vector<SignatureField> signature_fields(const DocProvider& provider) {
  std::vector<FoundField> found;
  walk_fields(provider, [&](const FieldNode& node) {
    if (node.terminal && field_kind(provider, node.dict) == FieldKind::Signature) found.push_back({node.dict, node.ref});
    return true;
  });
  if (found.empty()) return {};
  const Result<Bytes> source = provider.source_bytes();
  // If the opened bytes cannot be had, the list is still built, but no gap fits in an empty file
  // and no signature counts as covering it.
  const Bytes file = source.ok() ? *source : Bytes();

  std::vector<SignatureField> out;
  out.reserve(found.size());
  WidgetPages pages(provider);
  for (const FoundField& item : found) {
    SignatureField field;
    if (item.ref) {
      const std::vector<ObjRef> widgets = field_widgets(provider, *item.ref);
      // The first widget alone decides the page; a field without widgets keeps both members unset.
      if (!widgets.empty()) {
        field.widget = widgets.front().num;
        field.page = pages.page_of(widgets.front());
      }
    }
    field.name = qualified_field_name(provider, item.dict);
    field.signature = provider.get_dict(item.dict, "V");
    if (field.signature) {
      const Dict& v = *field.signature;
      field.is_signed = true;
      field.byte_range = read_byte_range(provider, v);
      field.reason = text_of(provider, v, "Reason");
      field.location = text_of(provider, v, "Location");
      field.date = text_of(provider, v, "M");
      field.signer = text_of(provider, v, "Name");
      std::optional<SignatureHome> home;
      // The raw entry is examined, not the resolved one: a reference names the object to read in
      // the file, while a direct /V is found inside the field's own object. A direct field with a
      // direct /V has no home, and its gap is not accepted.
      if (const Object* stored = item.dict.get("V"); stored && stored->as_ref()) {
        home = SignatureHome{*stored->as_ref(), false};
      } else if (item.ref) {
        home = SignatureHome{*item.ref, true};
      }
      const std::optional<GapBounds> gap = gap_bounds(field.byte_range, file.size());
      // Must be set before the next call, which reads it together with byte_range.
      field.gap_is_own_contents = home && gap && gap_is_stored_contents(provider, file, *home, *gap);
      field.covers_whole_file = covers_whole_file(file, field);
    }
    out.push_back(std::move(field));
  }
  return out;
}

}  // namespace kx
