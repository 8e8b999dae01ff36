// Structural equality, walked with an explicit stack: values nested as deep
// as the parser allows must not deepen the native stack.
#include <utility>
#include <vector>

#include "kx/core/object.h"

namespace kx {

namespace {

using Pending = std::vector<std::pair<const Object*, const Object*>>;

// Compares the two dictionaries' keys and queues their values.
bool queue_dicts(const Dict& a, const Dict& b, Pending& pending) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!(a.entries()[i].key == b.entries()[i].key)) return false;
    pending.emplace_back(&a.entries()[i].value, &b.entries()[i].value);
  }
  return true;
}

// One pair: scalars are decided here, containers queue their children.
bool compare_step(const Object& a, const Object& b, Pending& pending) {
  if (a.kind() != b.kind()) return false;
  if (a.payload_id() != nullptr && a.payload_id() == b.payload_id()) return true;
  switch (a.kind()) {
    case ObjKind::Null:
      return true;
    case ObjKind::Bool:
      return *a.as_bool() == *b.as_bool();
    case ObjKind::Integer:
      return *a.as_int() == *b.as_int();
    case ObjKind::Real:
      return *a.as_real() == *b.as_real();  // NaN differs from itself, 0.0 equals -0.0
    case ObjKind::String:
    case ObjKind::Name:
      return *a.bytes_payload() == *b.bytes_payload();
    case ObjKind::Ref:
      return *a.as_ref() == *b.as_ref();
    case ObjKind::Array: {
      const Array& x = *a.as_array();
      const Array& y = *b.as_array();
      if (x.size() != y.size()) return false;
      for (size_t i = 0; i < x.size(); ++i) pending.emplace_back(&x[i], &y[i]);
      return true;
    }
    case ObjKind::Dict:
      return queue_dicts(*a.as_dict(), *b.as_dict(), pending);
    case ObjKind::Stream:
      return a.as_stream()->data == b.as_stream()->data &&
             queue_dicts(a.as_stream()->dict, b.as_stream()->dict, pending);
  }
  return false;
}

bool drain(Pending& pending) {
  while (!pending.empty()) {
    auto [x, y] = pending.back();
    pending.pop_back();
    if (!compare_step(*x, *y, pending)) return false;
  }
  return true;
}

}  // namespace

bool Object::equals(const Object& other) const {
  Pending pending;
  if (!compare_step(*this, other, pending)) return false;
  return drain(pending);
}

bool Dict::eq(const Dict& other) const {
  Pending pending;
  if (!queue_dicts(*this, other, pending)) return false;
  return drain(pending);
}

}  // namespace kx
