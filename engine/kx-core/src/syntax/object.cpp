/*
 * Implements Object, a value whose kind_ tells which payload member is live. Scalars sit in the
 * object itself, strings and names hold a Name, and arrays, dictionaries and streams point to a
 * counted rep on the heap. The from_ functions build values, destroy ends them, and the _mut
 * functions give write access after replacing a shared rep with a copy. Container references are
 * dropped through release_container, which turns nested frees into a loop.
 */
#include <utility>
#include <vector>

#include "kx/core/object.h"

namespace kx {

namespace {

// Containers whose last reference went while another container was being
// freed wait here, so that freeing a deeply nested value is a loop rather than
// a recursion. Both variables are trivially destructible on purpose: objects
// may still be released while the thread's other thread_locals are torn down.
thread_local detail::ContainerRep* t_dead_list = nullptr;
thread_local bool t_freeing = false;

void free_container(detail::ContainerRep* rep) {
  // The rep must be deleted as the type it was allocated as, which the kind stored by new_rep
  // tells. Any kind other than Array and Dict is taken to be a stream.
  switch (static_cast<ObjKind>(rep->kind)) {
    case ObjKind::Array:
      delete static_cast<detail::ArrayRep*>(rep);
      break;
    case ObjKind::Dict:
      delete static_cast<detail::DictRep*>(rep);
      break;
    default:
      delete static_cast<detail::StreamRep*>(rep);
      break;
  }
}

void release_container(detail::RcHeader* header) {
  if (!detail::rc_release(header)) return;
  auto* rep = static_cast<detail::ContainerRep*>(header);
  // Reached when free_container, further up the stack, destroys a child. With three nested arrays,
  // deleting the outer one queues the middle one, and the loop deletes that and queues the
  // innermost, so the stack does not grow with the nesting.
  if (t_freeing) {
    rep->next_dead = t_dead_list;
    t_dead_list = rep;
    return;
  }
  t_freeing = true;
  free_container(rep);
  while (t_dead_list != nullptr) {
    detail::ContainerRep* next = t_dead_list;
    // Unlinked before it is freed, because freeing it can put its own children on the list.
    t_dead_list = next->next_dead;
    free_container(next);
  }
  t_freeing = false;
}

bool is_container(ObjKind k) { return k == ObjKind::Array || k == ObjKind::Dict || k == ObjKind::Stream; }

template <class Rep>
Rep* new_rep(ObjKind kind) {
  auto* rep = new Rep();
  rep->kind = static_cast<uint8_t>(kind);
  return rep;
}

}  // namespace

// --- Lifetime ----------------------------------------------------------------

void Object::destroy() noexcept {
  if (kind_ == ObjKind::String || kind_ == ObjKind::Name) {
    // The destructor has to be called by hand, as kind_ alone knows that a Name lives here.
    bytes_.~Name();
  } else if (is_container(kind_)) {
    release_container(rc_);
  }
  // Null owns nothing, so destroying the object again is harmless.
  kind_ = ObjKind::Null;
  i_ = 0;
}

Object& Object::operator=(const Object& other) noexcept {
  if (this != &other) {
    // Taken before destroy, since other may live inside the payload that destroy lets go.
    Object copy(other);
    destroy();
    move_from(copy);
  }
  return *this;
}

Object& Object::operator=(Object&& other) noexcept {
  if (this != &other) {
    // Keep the old payload alive until the new one is in place: `other` may
    // live inside it.
    Object old(std::move(*this));
    move_from(other);
  }
  return *this;
}

// --- Construction --------------------------------------------------------------

Object Object::from_bool(bool v) {
  Object o;
  o.kind_ = ObjKind::Bool;
  o.b_ = v;
  return o;
}

Object Object::from_int(int64_t v) {
  Object o;
  o.kind_ = ObjKind::Integer;
  o.i_ = v;
  return o;
}

Object Object::from_real(double v) {
  Object o;
  o.kind_ = ObjKind::Real;
  o.r_ = v;
  return o;
}

Object Object::from_ref(ObjRef r) {
  Object o;
  o.kind_ = ObjKind::Ref;
  o.ref_ = r;
  return o;
}

Object Object::from_name(Name name) {
  Object o;
  o.kind_ = ObjKind::Name;
  // No Name exists in o yet, so one is constructed in place; an assignment would treat the Null
  // payload as a live Name.
  new (&o.bytes_) Name(std::move(name));
  return o;
}

Object Object::from_string(PdfString bytes) {
  Object o;
  o.kind_ = ObjKind::String;
  // Strings and names share bytes_, and only kind_ tells them apart.
  new (&o.bytes_) Name(std::move(bytes));
  return o;
}

// Uses copy_of, so even "Type" gets a rep of its own here.
Object Object::new_name(std::string_view bytes) { return from_name(Name::copy_of(bytes)); }
Object Object::new_string(std::string_view bytes) { return from_string(Name::copy_of(bytes)); }

Object Object::from_array(Array items) {
  auto* rep = new_rep<detail::ArrayRep>(ObjKind::Array);
  rep->items = std::move(items);
  Object o;
  o.kind_ = ObjKind::Array;
  // The Object takes over the fresh rep, so no count is raised.
  o.rc_ = rep;
  return o;
}

Object Object::from_dict(Dict dict) {
  auto* rep = new_rep<detail::DictRep>(ObjKind::Dict);
  rep->dict = std::move(dict);
  Object o;
  o.kind_ = ObjKind::Dict;
  o.rc_ = rep;
  return o;
}

Object Object::from_stream(Stream stream) {
  auto* rep = new_rep<detail::StreamRep>(ObjKind::Stream);
  rep->stream = std::move(stream);
  Object o;
  o.kind_ = ObjKind::Stream;
  o.rc_ = rep;
  return o;
}

// --- Kind names and errors -------------------------------------------------------

std::string_view Object::kind_name(ObjKind kind) {
  // Indexed by the value of ObjKind, so the order must follow that enum.
  static constexpr std::string_view kNames[] = {"null",   "boolean", "integer",    "real",   "string",
                                                "name",   "array",   "dictionary", "stream", "reference"};
  const auto i = static_cast<size_t>(kind);
  return i < std::size(kNames) ? kNames[i] : std::string_view("unknown");
}

// Returns the error and leaves raising it to the caller. With "integer" as what and a name as obj,
// the message is "expected integer, found name".
Error Object::type_error(const Object& obj, std::string_view what) {
  std::string message = "expected ";
  message += what;
  message += ", found ";
  message += obj.kind_name();
  return Error::syntax(std::move(message));
}

// Equal non-null ids mean a shared payload, which lets a comparison skip the contents. Scalars
// have no payload of their own and give null.
const void* Object::payload_id() const {
  if (kind_ == ObjKind::String || kind_ == ObjKind::Name) return bytes_.payload_id();
  if (is_container(kind_)) return rc_;
  return nullptr;
}

// --- Copy on write -------------------------------------------------------------

Array* Object::array_mut() {
  if (kind_ != ObjKind::Array) return nullptr;
  // Uniqueness is tested only at this call, so finish writing through the returned pointer before
  // the Object is copied again.
  if (!detail::rc_unique(rc_)) {
    auto* copy = new_rep<detail::ArrayRep>(ObjKind::Array);
    copy->items = static_cast<detail::ArrayRep*>(rc_)->items;
    // Released only after the copy is made: this may be the last reference by now, and if copying
    // throws, the Object still has its old rep.
    release_container(rc_);
    rc_ = copy;
  }
  return &static_cast<detail::ArrayRep*>(rc_)->items;
}

Dict* Object::dict_mut() {
  if (kind_ != ObjKind::Dict) return nullptr;
  if (!detail::rc_unique(rc_)) {
    auto* copy = new_rep<detail::DictRep>(ObjKind::Dict);
    // The copy constructor of Dict brings the hash index along, so the copy is not indexed anew.
    copy->dict = static_cast<detail::DictRep*>(rc_)->dict;
    release_container(rc_);
    rc_ = copy;
  }
  return &static_cast<detail::DictRep*>(rc_)->dict;
}

Stream* Object::stream_mut() {
  if (kind_ != ObjKind::Stream) return nullptr;
  if (!detail::rc_unique(rc_)) {
    auto* copy = new_rep<detail::StreamRep>(ObjKind::Stream);
    copy->stream = static_cast<detail::StreamRep*>(rc_)->stream;
    release_container(rc_);
    rc_ = copy;
  }
  return &static_cast<detail::StreamRep*>(rc_)->stream;
}

}  // namespace kx
