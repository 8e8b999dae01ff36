// The appearance streams of a page's annotations, converted into new
// objects: shared by the page rewrites.
#pragma once

#include <functional>
#include <cstdint>
#include <optional>

#include "kx/core/object.h"
#include "kx/core/page.h"
#include "kx/edit/kept_copies.h"
#include "kx/result.h"

namespace kx {

class Document;

// A converted copy of one appearance stream, or none to keep it.
using AppearanceConverter = std::function<std::optional<Object>(const Stream&)>;

// A copy of the annotation's AP dictionary whose streams given by reference
// (each entry's stream, or each state of an entry's state dictionary) point
// at converted copies stored as new objects; none when nothing converted.
// Streams given directly stay as they are. `done` holds the copies made so
// far (a stream several annotations or pages share is converted once);
// `convert` makes a stream without resources of its own under the page's.
Result<std::optional<Dict>> converted_appearances(const Document& doc, const Dict& annotation,
                                                  const Dict& page_resources, const AppearanceConverter& convert,
                                                  KeptObjectCopies& done);

// What an annotation becomes: its changed dictionary, or none to keep it.
using AnnotationRewrite = std::function<Result<std::optional<Dict>>(Dict)>;

// Calls `rewrite` with a copy of the dictionary of each of the page's first
// kMaxRewrittenAnnotations annotations and stores what it changes: over
// the annotation's object, or, for a dictionary written directly in
// /Annots, into a new /Annots array of the page `index`. The first error
// ends the walk.
Status rewrite_page_annotations(const Document& doc, uint64_t index, const Page& page,
                                const AnnotationRewrite& rewrite);

}  // namespace kx
