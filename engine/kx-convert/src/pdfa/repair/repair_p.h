// What the annotation and DefaultCMYK repairs share.
#pragma once

#include "kx/core/document.h"

namespace kx::conversion::detail {

// Stores the dictionary under the reference; a stream (`current`) keeps its
// data and takes the dictionary.
Status store_dict(const Document& doc, ObjRef ref, const Object& current, Dict dict);

// Leaves only a normal appearance in the stored annotation's /AP: /R and /D
// go, and a set of states (kept for buttons) becomes the state /AS names or
// the first one that is a stream. A failed read of the annotation ends it.
Status reduce_to_normal_appearance(const Document& doc, ObjRef annot);

}  // namespace kx::conversion::detail
