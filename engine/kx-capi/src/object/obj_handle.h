// The body of a KxObj handle and the ways to read through it: a root (an
// indirect object, the trailer, or a value of its own in a shared cell) and
// a path of keys and array positions from it. Every read walks the path
// again against the document's current state, so a handle always sees the
// latest edits. Writes are in obj_edit.h.
//
// Other families make and read handles only through the functions here.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

#include "common/handle.h"
#include "kx/core/document.h"
#include "kx/core/object.h"
#include "kx/result.h"

namespace kx::capi {

// One step of a path: a key of a dictionary (or of a stream's dictionary)
// or a position in an array.
struct PathStep {
  static PathStep key(Name name) { return PathStep{std::move(name), 0, true}; }
  static PathStep index(uint64_t position) { return PathStep{Name(), position, false}; }

  Name key_name;
  uint64_t position = 0;
  bool is_key = true;
};

// A value of its own, shared by a handle and every handle derived from it,
// so that a change through one is seen through all.
struct ValueCell {
  explicit ValueCell(Object v) : value(std::move(v)) {}
  std::mutex lock;
  Object value;
};

struct TrailerRoot {};
using CellPtr = std::shared_ptr<ValueCell>;
// An indirect object (number and generation), the trailer, or a cell.
using HandleRoot = std::variant<ObjRef, TrailerRoot, CellPtr>;

using BindingPtr = std::shared_ptr<DocBinding>;

}  // namespace kx::capi

// The handle body. Its fields never change after it is made.
struct KxObj {
  std::vector<kx::capi::PathStep> path;
  kx::capi::HandleRoot root;
  // The document it is bound to, or none; a share keeps the document alive.
  kx::capi::BindingPtr binding;
  // The dictionary handle of a stream: only the kind queries report a
  // dictionary; reads and writes act as on the stream's own handle.
  bool dict_view = false;
};

namespace kx::capi {

using ObjPtr = std::unique_ptr<KxObj>;

// ===== Making handles ===========================================================
// The binding of a document handle (which must not be NULL).
inline BindingPtr binding_of(KxDocument* doc) { return doc->binding; }
// A handle on an indirect object (a "bare indirect handle").
ObjPtr make_indirect_handle(BindingPtr binding, ObjRef ref);
// A handle on the document's trailer, optionally with a path from it.
ObjPtr make_trailer_handle(BindingPtr binding, std::vector<PathStep> path = {});
// A handle on a new cell holding the value; binding may be null (unbound).
ObjPtr make_value_handle(BindingPtr binding, Object value);
// The same place, path and binding (kx_stream_dict sets dict_view on it).
ObjPtr copy_handle(const KxObj& handle);

// ===== Documents behind handles ================================================
// "object handle must not be NULL"; a handle bound to a closed document fails
// with "the document of this object handle was closed".
Result<KxObj*> check_handle(KxObj* handle);
// The engine document a bound handle reads through; null for an unbound
// handle whose root is a cell. An unbound indirect or trailer root fails
// with "the object is not bound to a document".
Result<const Document*> handle_document(const KxObj& handle);

// ===== Reads ======================================================================
// The value one step further: an item, a key's value (of a dictionary or a
// stream's dictionary); null for anything else. Never fails.
Object step_value(const Object& value, const PathStep& step);
// The value at the end of the way, not resolved when it is a reference.
Result<Object> handle_value(const KxObj& handle);
// The value, resolved once when it is a reference and the handle is bound.
Result<Object> resolved_value(const KxObj* handle);
// Kind code 0..9 of the resolved value; 7 for a dictionary view, unread.
Result<ObjKind> resolved_kind(const KxObj& handle);
// A copy of the dictionary behind the handle (a stream's dictionary); none
// for other kinds.
Result<std::optional<Dict>> dict_entries(const KxObj& handle);
// A copy of the items of the array behind the handle; empty for other kinds.
Result<Array> array_items(const KxObj& handle);
// The stream behind the handle, else "expected stream, found {kind}".
Result<Stream> handle_stream(const KxObj& handle);
// The object a handle stands for: a bare indirect handle's own number (not
// read), else the reference its value holds, else none.
Result<std::optional<ObjRef>> handle_reference(const KxObj* handle);
// A handle one step further. Through a bound handle, a step onto a
// reference starts afresh at the referenced object.
Result<ObjPtr> child_handle(const KxObj& parent, PathStep step);
// The resolved value of the child at a key given as a C argument.
Result<Object> resolved_at_key(const KxObj& handle, const char* key);
// A handle on the value at a key path from an indirect object; keys that
// cannot be followed stay on the path (the handle then reads null).
ObjPtr resolve_key_path(BindingPtr binding, ObjRef ref, const std::vector<std::string_view>& keys);
// Resolves a value against a document; a missing object reads as null.
Result<Object> resolve_in(const Document& doc, const Object& value);

// For copying pages (kx_doc_graft_page): takes a page dictionary over and
// gives a copy of its /Annots value, none when it has none.
std::optional<Object> take_annots(Dict page);
// Resolves the value against the document, releasing the value given.
Result<Object> resolve_owned(const Document& doc, Object value);

}  // namespace kx::capi
