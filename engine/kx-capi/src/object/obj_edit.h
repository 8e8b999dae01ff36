// The one write path of object handles: reach the target along the
// handle's path in a changeable copy of its root, apply one edit operation,
// and store the root back. An indirect object is read, changed and stored
// under the document's edit lock as one undoable edit; the trailer likewise;
// a free-standing value is changed in place under its cell's lock.
#pragma once

#include <functional>
#include <vector>

#include "kx/core/object.h"
#include "kx/result.h"
#include "object/obj_handle.h"

namespace kx::capi {

// Changes the value at the end of the path; its errors store nothing. It
// may run under the document's edit lock: it must not call into a document.
using EditOp = std::function<Status(Object& target)>;

// The value at the end of the path, made changeable (shared containers on
// the way are copied). References are not followed.
Result<Object*> walk_path_mut(Object& root, const std::vector<PathStep>& path);
// "object handle must not be NULL", then the write by the handle's root.
Status edit_handle(KxObj* handle, const EditOp& op);

}  // namespace kx::capi
