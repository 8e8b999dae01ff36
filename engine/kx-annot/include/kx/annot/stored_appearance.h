// Appearances stored as Form XObjects: the record a generator returns, the
// form made of it, and the operations that read and replace an annotation's
// normal appearance and its default appearance string.
//
// A stored appearance is always a new stream object: another annotation
// sharing the old /AP, or content the old /N named (a page's content, a
// font file), keeps its bytes.
#pragma once

#include <optional>
#include <string>

#include "kx/annot/annot_page.h"
#include "kx/annot/default_appearance.h"

namespace kx {

struct GeneratedAppearance {
  std::string content;
  Dict resources;  // empty when the content names none
  Rect bbox;
  Matrix matrix;   // the identity for generated content
};

// Draws the image (under /Im0) over the rectangle, or with `fit` scaled
// uniformly into it and centred.
GeneratedAppearance image_appearance(const Rect& rect, const Object& image, float width, float height, bool fit);
// A copy in which every stream held directly is stored as an object of its
// own and replaced by its reference.
Result<Object> make_streams_indirect(const DocProvider& provider, const Object& value);
// A Form XObject of the appearance, stored under `target` or as a new object.
Result<ObjRef> new_form_xobject(const DocProvider& provider, std::optional<ObjRef> target,
                                const GeneratedAppearance& appearance);

// The reference of the normal appearance stream (of a state dictionary, the
// one /AS names); none for a direct stream or anything missing.
std::optional<ObjRef> normal_appearance_ref(const AnnotPage& page, AnnotId id);
// Makes the appearance the annotation's only one: /AP << /N new form >>,
// /AS removed, /M now, and /Rect set to `rect` when one is given, in one
// store of the annotation. Appearance marks are left alone.
Status store_normal_appearance(AnnotPage& page, AnnotId id, const GeneratedAppearance& appearance,
                               const std::optional<Rect>& rect = std::nullopt);
// A caller-supplied appearance: stored, then kept by later refreshes.
Status set_appearance_stream(AnnotPage& page, AnnotId id, std::string_view content, const Rect& bbox,
                             const Matrix& matrix, const std::optional<Dict>& resources);
// The image as the annotation's appearance; an image that is not a
// reference is added as an object first.
Status set_image_appearance(AnnotPage& page, AnnotId id, const Object& image, bool keep_aspect);
// The normal appearance stream, made empty when there is none, with a
// /Resources dictionary a caller can fill.
Result<ObjRef> appearance_resources(AnnotPage& page, AnnotId id);
Result<DefaultAppearance> default_appearance(const AnnotPage& page, AnnotId id);
Status set_default_appearance(AnnotPage& page, AnnotId id, const DefaultAppearance& da);

// Regenerates the annotation's appearance through the dispatcher when it has
// none, when `force` is set, or when the engine changed it and the caller did
// not supply its appearance; true when a new appearance was stored. A file's
// or a caller's appearance is otherwise kept, as is every Widget's (its
// appearances belong to the forms code, which this build does not have).
// Lines, polygons, ink and text markups take the new appearance's box as
// their /Rect.
Result<bool> refresh_appearance(AnnotPage& page, AnnotId id, bool force);

}  // namespace kx
