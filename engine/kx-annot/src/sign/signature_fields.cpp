// The signature fields of the form in field-walk order, with what a
// signature panel shows and whether each signature covers the opened file.
#include <limits>

#include "kx/annot/annot_type.h"
#include "kx/annot/form_dictionary.h"
#include "kx/annot/form_tree.h"
#include "kx/annot/page_annots.h"
#include "kx/annot/pdf_values.h"
#include "kx/annot/signatures.h"
#include "signature_gap.h"

namespace kx {
namespace {

struct FoundField {
  Dict dict;
  std::optional<ObjRef> ref;
};

// Exactly four numbers, each finite as a float, else all zeros.
std::array<int64_t, 4> read_byte_range(const DocProvider& provider, const Dict& signature) {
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
  return kept == 4 ? out : std::array<int64_t, 4>{};
}

// The whole file but the gap is signed, and the gap holds the DER blob
// and then nothing but zero padding.
bool covers_whole_file(Bytes file, const SignatureField& field) {
  const auto [start1, length1, start2, length2] = field.byte_range;
  if (!field.gap_is_own_contents || start1 != 0 || length2 < 0) return false;
  if (static_cast<uint64_t>(length2) != file.size() - static_cast<uint64_t>(start2)) return false;
  const std::optional<GapBounds> gap = gap_bounds(field.byte_range, file.size());
  const std::optional<std::vector<uint8_t>> blob = gap ? exact_gap_hex(file, *gap) : std::nullopt;
  if (!blob) return false;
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

std::vector<SignatureField> signature_fields(const DocProvider& provider) {
  std::vector<FoundField> found;
  walk_fields(provider, [&](const FieldNode& node) {
    if (node.terminal && field_kind(provider, node.dict) == FieldKind::Signature) found.push_back({node.dict, node.ref});
    return true;
  });
  if (found.empty()) return {};
  const Result<Bytes> source = provider.source_bytes();
  const Bytes file = source.ok() ? *source : Bytes();

  std::vector<SignatureField> out;
  out.reserve(found.size());
  for (const FoundField& item : found) {
    SignatureField field;
    if (item.ref) {
      const std::vector<ObjRef> widgets = field_widgets(provider, *item.ref);
      if (!widgets.empty()) {
        field.widget = widgets.front().num;
        field.page = find_annot_page(provider, widgets.front());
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
      if (const Object* stored = item.dict.get("V"); stored && stored->as_ref()) {
        home = SignatureHome{*stored->as_ref(), false};
      } else if (item.ref) {
        home = SignatureHome{*item.ref, true};
      }
      const std::optional<GapBounds> gap = gap_bounds(field.byte_range, file.size());
      field.gap_is_own_contents = home && gap && gap_is_stored_contents(provider, file, *home, *gap);
      field.covers_whole_file = covers_whole_file(file, field);
    }
    out.push_back(std::move(field));
  }
  return out;
}

}  // namespace kx
