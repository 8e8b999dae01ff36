// The appearance streams of a page's annotations, converted into new
// objects: shared by the page rewrites.
#pragma once

#include <functional>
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

// Calls `visit` with the reference and a copy of the dictionary of each of
// the page's first kMaxRewrittenAnnotations annotations that is an object of
// its own (a direct dictionary in /Annots cannot be stored back); the first
// error ends the walk.
Status for_each_page_annotation(const Document& doc, const Page& page,
                                const std::function<Status(ObjRef, Dict)>& visit);

}  // namespace kx
