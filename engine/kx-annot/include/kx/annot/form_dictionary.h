// Small operations on the interactive form's dictionaries that the field,
// value and appearance code share: qualified names, the read-only check,
// a field's widgets, and a complete form dictionary before fields are added.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "kx/annot/doc_provider.h"
#include "kx/annot/form_tree.h"
#include "kx/core/object.h"
#include "kx/error.h"
#include "kx/result.h"

namespace kx {

// Parents past this many are not followed (a /Parent loop ends there).
inline constexpr int kMaxQualifiedNameDepth = 64;
// Qualified names are cut at this many bytes, between characters: the
// partial names of every field may refer to one long string, read again
// for each field of each walk.
inline constexpr size_t kMaxQualifiedNameBytes = 1024;

// The text of a /T (a string or a name), read from no more of its bytes
// than `room` bytes of text need: at least `room` bytes of it when the /T
// holds them; empty for anything else.
std::string partial_name_text(const Object& t, size_t room);

// The partial names (/T) of the dictionary and its parents, outermost
// first, joined with "." and cut at kMaxQualifiedNameBytes; a /T that is no
// text is an empty part, a missing one none. Empty when no dictionary on
// the way has a /T.
std::string qualified_field_name(const DocProvider& provider, const Dict& field);

// Fails with "the field is read-only" when the inherited flags say so.
Status ensure_field_writable(const DocProvider& provider, const Dict& field);

// The field's widgets: the field itself when it has no kids, else its kids
// held as objects that are dictionaries without /T.
std::vector<ObjRef> field_widgets(const DocProvider& provider, ObjRef field);

// The document's form after making sure it has /Fields, the Helv and ZaDb
// fonts in /DR, a /DA and /NeedAppearances (false when it was missing; a
// value it has is kept); stored when anything changed.
Result<AcroForm> ensure_acroform(const DocProvider& provider);

// Writes the form dictionary back: as its object, or as a new object the
// catalog's /AcroForm then names.
Status store_acroform(const DocProvider& provider, const std::optional<ObjRef>& ref, Dict form);

// A copy of the dictionary of a dictionary or a stream.
std::optional<Dict> object_as_dict(const Object& value);

// Not found: "no AcroForm".
Error no_acroform_error();

}  // namespace kx
