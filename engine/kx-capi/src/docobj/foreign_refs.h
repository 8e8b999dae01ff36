// References name objects of the document they were read from: a value
// holding references stored into another document would point at
// unrelated objects there. Such stores are refused; copying between
// documents is what kx_graft_object is for.
#pragma once

#include "kx/core/object.h"
#include "kx/result.h"

struct KxObj;

namespace kx {
class Document;
}

namespace kx::capi {

// True when the value holds a reference anywhere inside it.
bool holds_references(const Object& value);

// Refuses `value`, read through `source`, when `source` is bound to
// another document than `target` and the value holds references.
Status refuse_foreign_references(const KxObj& source, const Document& target, const Object& value);

}  // namespace kx::capi
