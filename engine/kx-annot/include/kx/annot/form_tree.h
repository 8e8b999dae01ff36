// The interactive form as a tree of field dictionaries: the form
// dictionary, the one bounded walk over its fields that every caller
// shares, the kind and flags of a field or widget, the field a widget
// belongs to, and unlinking a field when its widget goes. Nothing is kept
// between calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kx/annot/doc_provider.h"
#include "kx/annot/form_support.h"
#include "kx/core/object.h"
#include "kx/result.h"

namespace kx {

// The catalog's /AcroForm: its reference when it is an indirect object, and
// the dictionary (a stream's dictionary for a stream).
struct AcroForm {
  std::optional<ObjRef> ref;
  Dict dict;
};

// Field flag bits the form code reads or writes; others pass through.
inline constexpr int32_t kFieldReadOnly = 0x1;
inline constexpr int32_t kFieldMultiline = 0x1000;
inline constexpr int32_t kFieldNoToggleToOff = 0x4000;
inline constexpr int32_t kFieldRadio = 0x8000;
inline constexpr int32_t kFieldPushButton = 0x10000;
inline constexpr int32_t kFieldCombo = 0x20000;
// A combo box that takes text of the user's besides its options.
inline constexpr int32_t kFieldEdit = 0x40000;
inline constexpr int32_t kFieldRadiosInUnison = 0x2000000;

// Fields nested deeper than this below /Fields are not visited.
inline constexpr uint32_t kMaxFieldDepth = 64;
// No walk visits more field dictionaries than this.
inline constexpr size_t kMaxFieldNodes = 1'000'000;

// None when the catalog cannot be read or its /AcroForm is missing or
// neither a dictionary nor a stream.
std::optional<AcroForm> acroform_dict(const DocProvider& provider);

// One field dictionary the walk reached: its reference when it was reached
// through one, and whether it is terminal (no field among its kids).
struct FieldNode {
  Dict dict;
  std::optional<ObjRef> ref;
  bool terminal = false;
};

// Every field dictionary of the form, depth first in document order, each
// once: an object by its number, a direct dictionary by its shared payload
// (so kids that share one /Kids array are not walked again and again).
// The walk stops after `max_nodes`. A walk that met a direct dictionary
// twice or stopped at the bound leaves one document warning; a repeated
// object number or a field past kMaxFieldDepth is passed over silently.
// The visitor may end the walk by returning false.
void walk_fields(const DocProvider& provider, const std::function<bool(const FieldNode&)>& visit,
                 size_t max_nodes = kMaxFieldNodes);

// The number of terminal fields; 0 without a form.
size_t field_count(const DocProvider& provider);
// The qualified names of the terminal fields in walk order, repeats kept.
std::vector<std::string> field_names(const DocProvider& provider);
// The first terminal field held as an object whose qualified name has
// exactly these bytes.
std::optional<ObjRef> find_field_by_name(const DocProvider& provider, std::string_view name);

// The kind by the inherited /FT and the flags.
FieldKind field_kind(const DocProvider& provider, const Dict& field);
// The inherited /Ff as a signed 32-bit value: an integer saturated, a
// finite real truncated toward zero and saturated; anything else 0.
int32_t field_flags(const DocProvider& provider, const Dict& field);

// The widget's field: its /Parent reference when it has no /T, else the
// widget itself (a field and widget in one dictionary).
ObjRef field_of_widget(const DocProvider& provider, ObjRef widget);

// Takes the widget or field out of its parent's /Kids, and a parent left
// without kids out of its own parent, up to /Fields (and /CO); only items
// that are references are taken out. The first failed write is returned.
Status remove_form_field(const DocProvider& provider, ObjRef node);

}  // namespace kx
