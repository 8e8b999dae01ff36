// The kx_array_ family: length, items, search, put, insert, delete and the
// appends.
#include <climits>
#include <string>

#include "common/frame.h"
#include "object/obj_edit.h"
#include "object/obj_handle.h"
#include "object/value_args.h"

using kx::Array;
using kx::Object;
using kx::capi::Frame;
using kx::capi::ObjPtr;
using kx::capi::PathStep;

namespace {

// Implements the array calls of the C interface on object handles. Reads check the handle and work
// on the items that array_items returns; changes go through edit_array, which refuses other kinds
// and runs a callback on the mutable array inside edit_handle. The value to store is prepared
// before the edit starts, so a bad value leaves the array alone. Appends share push, and the
// container appends use the index it reports to open a child handle on the new item.
kx::Error out_of_range(uint64_t index, size_t length) {
  return kx::Error::invalid_argument("array index " + std::to_string(index) + " out of range (length " +
                                     std::to_string(length) + ")");
}

kx::Status check_index(int index) {
  if (index >= 0) return kx::ok_status();
  return kx::Error::invalid_argument("array index " + std::to_string(index) + " is negative");
}

// Runs `change` on the array behind the handle; other kinds are refused.
template <class Change>
kx::Status edit_array(KxObj* array, Change change) {
  return kx::capi::edit_handle(array, [&](Object& target) -> kx::Status {
    if (!target.is_array()) return Object::type_error(target, "array");
    return change(*target.array_mut());
  });
}

// Appends and gives the new item's index.
kx::Result<uint64_t> push(KxObj* array, Object value) {
  uint64_t index = 0;
  KX_TRY(edit_array(array, [&](Array& items) -> kx::Status {
    // Taken inside the edit, just before the append, so it is the new item's position: an array of
    // 3 items gives 3.
    index = items.size();
    items.push_back(value);
    return kx::ok_status();
  }));
  return index;
}

kx::Status push_status(KxObj* array, Object value) {
  KX_TRY(push(array, std::move(value)));
  return kx::ok_status();
}

KxObj* push_container(KxObj* array, Object empty) {
  return kx::capi::pointer_call([&](Frame&) -> kx::Result<KxObj*> {
    // The append comes first, since the path step needs the new index; release then hands
    // ownership of the child handle to the caller.
    KX_TRY_ASSIGN(uint64_t index, push(array, std::move(empty)));
    KX_TRY_ASSIGN(ObjPtr child, kx::capi::child_handle(*array, PathStep::index(index)));
    return child.release();
  });
}

}  // namespace

extern "C" {

KX_API int kx_array_len(KxObj* array) {
  return kx::capi::count_call([&](Frame&) -> kx::Result<uint64_t> {
    KX_TRY_ASSIGN(KxObj * handle, kx::capi::check_handle(array));
    KX_TRY_ASSIGN(Array items, kx::capi::array_items(*handle));
    return uint64_t{items.size()};
  });
}

KX_API KxObj* kx_array_get(KxObj* array, int index) {
  return kx::capi::pointer_call([&](Frame&) -> kx::Result<KxObj*> {
    KX_TRY_ASSIGN(KxObj * handle, kx::capi::check_handle(array));
    // An index outside the array gives a handle holding null instead of an error, so with 3 items
    // both -1 and 3 do. The handle takes the array's binding, which is why check_handle has to run
    // first.
    auto null_handle = [&] { return kx::capi::make_value_handle(handle->binding, Object::null()).release(); };
    if (index < 0) return null_handle();
    KX_TRY_ASSIGN(Array items, kx::capi::array_items(*handle));
    if (static_cast<size_t>(index) >= items.size()) return null_handle();
    KX_TRY_ASSIGN(ObjPtr child, kx::capi::child_handle(*handle, PathStep::index(static_cast<uint64_t>(index))));
    return child.release();
  });
}

KX_API int kx_array_find(KxObj* array, KxObj* item) {
  return kx::capi::query_call<int>(-1, [&](Frame&) -> kx::Result<int> {
    KX_TRY_ASSIGN(KxObj * handle, kx::capi::check_handle(array));
    KX_TRY_ASSIGN(KxObj * wanted, kx::capi::check_handle(item));
    KX_TRY_ASSIGN(Object stored, kx::capi::storable_value(wanted));
    KX_TRY_ASSIGN(Object resolved, kx::capi::resolved_value(wanted));
    KX_TRY_ASSIGN(Array items, kx::capi::array_items(*handle));
    // The INT_MAX bound keeps the returned position within int. The first match wins, so later
    // duplicates are not reported.
    for (size_t i = 0; i < items.size() && i <= static_cast<size_t>(INT_MAX); ++i) {
      // A reference in the array matches only an equal stored value and is not followed; a direct
      // item may also match the value that the wanted item resolves to. If stored is a reference
      // to an object holding 12, the array [12, that reference] gives 0, because the direct 12
      // comes first.
      if (items[i].equals(stored) || (!items[i].is_ref() && items[i].equals(resolved))) return static_cast<int>(i);
    }
    return -1;
  });
}

KX_API int kx_array_put(KxObj* array, int index, KxObj* value) {
  return kx::capi::status_call([&](Frame&) -> kx::Status {
    KX_TRY_ASSIGN(Object stored, kx::capi::storable_value_in(value, array));
    KX_TRY(check_index(index));
    const auto at = static_cast<size_t>(index);
    return edit_array(array, [&](Array& items) -> kx::Status {
      // An index equal to the length appends: with 3 items, 2 replaces the last, 3 adds a fourth
      // and 4 is refused. Gaps are not filled with nulls.
      if (at > items.size()) return out_of_range(at, items.size());
      if (at == items.size()) {
        items.push_back(stored);
      } else {
        items[at] = stored;
      }
      return kx::ok_status();
    });
  });
}

KX_API int kx_array_insert(KxObj* array, int index, KxObj* value) {
  return kx::capi::status_call([&](Frame&) -> kx::Status {
    KX_TRY_ASSIGN(Object stored, kx::capi::storable_value_in(value, array));
    KX_TRY(check_index(index));
    const auto at = static_cast<size_t>(index);
    return edit_array(array, [&](Array& items) -> kx::Status {
      // The length itself is a valid position, which inserts at the end; otherwise the item at the
      // index and those after it move up by one.
      if (at > items.size()) return out_of_range(at, items.size());
      items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), stored);
      return kx::ok_status();
    });
  });
}

KX_API int kx_array_delete(KxObj* array, int index) {
  return kx::capi::status_call([&](Frame&) -> kx::Status {
    KX_TRY(check_index(index));
    const auto at = static_cast<size_t>(index);
    return edit_array(array, [&](Array& items) -> kx::Status {
      // Stricter than put and insert: the length is refused too, since erase needs an existing
      // item.
      if (at >= items.size()) return out_of_range(at, items.size());
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(at));
      return kx::ok_status();
    });
  });
}

KX_API int kx_array_push(KxObj* array, KxObj* value) {
  return kx::capi::status_call([&](Frame&) -> kx::Status {
    KX_TRY_ASSIGN(Object stored, kx::capi::storable_value_in(value, array));
    return push_status(array, std::move(stored));
  });
}

KX_API int kx_array_push_int(KxObj* array, int64_t value) {
  return kx::capi::status_call([&](Frame&) -> kx::Status { return push_status(array, Object::from_int(value)); });
}

KX_API int kx_array_push_real(KxObj* array, double value) {
  return kx::capi::status_call(
      [&](Frame&) -> kx::Status { return push_status(array, kx::capi::real_value(value)); });
}

KX_API int kx_array_push_name(KxObj* array, const char* name) {
  return kx::capi::status_call([&](Frame&) -> kx::Status {
    KX_TRY_ASSIGN(kx::Name value, kx::capi::name_arg(name));
    return push_status(array, Object::from_name(std::move(value)));
  });
}

KX_API int kx_array_push_text_string(KxObj* array, const char* text) {
  return kx::capi::status_call([&](Frame&) -> kx::Status {
    KX_TRY_ASSIGN(Object value, kx::capi::text_string_arg(text));
    return push_status(array, std::move(value));
  });
}

KX_API KxObj* kx_array_push_array(KxObj* array) { return push_container(array, Object::from_array(Array())); }

KX_API KxObj* kx_array_push_dict(KxObj* array) { return push_container(array, Object::from_dict(kx::Dict())); }

}  // extern "C"
