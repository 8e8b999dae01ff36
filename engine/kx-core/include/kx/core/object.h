// The PDF object model: `Object`, a 16-byte tagged value, and its shared
// payloads `Array`, `Dict` and `Stream` (names and strings are `Name`s).
//
// Copying an Object shares its payload (an atomic reference count); a shared
// payload is never changed: the `*_mut` accessors take a private copy first
// when another holder exists (copy on write). Objects may therefore be handed
// between threads freely.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kx/core/name.h"
#include "kx/core/shared_bytes.h"
#include "kx/error.h"
#include "kx/geometry.h"

namespace kx {

class Object;
class Dict;
struct Stream;

// A shared, ordered vector of objects.
using Array = std::vector<Object>;

// The kind codes are fixed: 0 null .. 9 reference.
enum class ObjKind : uint8_t {
  Null = 0,
  Bool = 1,
  Integer = 2,
  Real = 3,
  String = 4,
  Name = 5,
  Array = 6,
  Dict = 7,
  Stream = 8,
  Ref = 9,
};

// An indirect reference: object number and generation.
struct ObjRef {
  uint32_t num = 0;
  uint16_t gen = 0;

  bool operator==(const ObjRef&) const = default;
  // By number, then generation: references as keys of ordered sets.
  auto operator<=>(const ObjRef&) const = default;
};

namespace detail {
struct ArrayRep;
struct DictRep;
struct StreamRep;
}  // namespace detail

class Object {
 public:
  Object() noexcept : kind_(ObjKind::Null), i_(0) {}
  Object(const Object& other) noexcept { copy_from(other); }
  Object(Object&& other) noexcept { move_from(other); }
  Object& operator=(const Object& other) noexcept;
  Object& operator=(Object&& other) noexcept;
  ~Object() {
    if (has_shared_payload()) destroy();
  }

  // --- Construction -------------------------------------------------------
  static Object null() { return Object(); }
  static Object from_bool(bool v);
  static Object from_int(int64_t v);
  static Object from_real(double v);
  static Object from_ref(ObjRef r);
  static Object from_ref(uint32_t num, uint16_t gen) { return from_ref(ObjRef{num, gen}); }
  static Object from_name(Name name);
  static Object from_string(PdfString bytes);
  // A name holding a fresh copy of the bytes (not interned).
  static Object new_name(std::string_view bytes);
  // A string holding a fresh copy of the bytes.
  static Object new_string(std::string_view bytes);
  static Object from_array(Array items);
  static Object from_dict(Dict dict);
  static Object from_stream(Stream stream);
  // A stream of the unfiltered `data`: deflated (zlib, level 6) with /Filter
  // /FlateDecode when `compress` is set and data is not empty, else stored
  // as is; /DecodeParms is removed and /Length set to the stored size.
  static Object new_stream(Dict dict, Bytes data, bool compress);
  // [x0 y0 x1 y1], each number made by `from_f32`.
  static Object from_rect(const Rect& r);
  // An integer when the float is whole and below 1e9 in magnitude; else the
  // real nearest to the float's shortest round-trip decimal text.
  static Object from_f32(float v);

  // --- Kind -----------------------------------------------------------------
  ObjKind kind() const { return kind_; }
  // "null", "boolean", "integer", "real", "string", "name", "array",
  // "dictionary", "stream", "reference".
  static std::string_view kind_name(ObjKind kind);
  std::string_view kind_name() const { return kind_name(kind_); }

  bool is_null() const { return kind_ == ObjKind::Null; }
  bool is_bool() const { return kind_ == ObjKind::Bool; }
  bool is_int() const { return kind_ == ObjKind::Integer; }
  bool is_real() const { return kind_ == ObjKind::Real; }
  bool is_number() const { return kind_ == ObjKind::Integer || kind_ == ObjKind::Real; }
  bool is_string() const { return kind_ == ObjKind::String; }
  bool is_name() const { return kind_ == ObjKind::Name; }
  bool is_name(std::string_view n) const { return kind_ == ObjKind::Name && bytes_.view() == n; }
  bool is_array() const { return kind_ == ObjKind::Array; }
  bool is_dict() const { return kind_ == ObjKind::Dict; }
  bool is_stream() const { return kind_ == ObjKind::Stream; }
  bool is_ref() const { return kind_ == ObjKind::Ref; }

  // --- Typed access (nothing when the kind differs) ---------------------------
  std::optional<bool> as_bool() const {
    return kind_ == ObjKind::Bool ? std::optional<bool>(b_) : std::nullopt;
  }
  std::optional<int64_t> as_int() const {
    return kind_ == ObjKind::Integer ? std::optional<int64_t>(i_) : std::nullopt;
  }
  // A real only (integers give nothing); see `as_number`.
  std::optional<double> as_real() const {
    return kind_ == ObjKind::Real ? std::optional<double>(r_) : std::nullopt;
  }
  // An integer or a real, as a double.
  std::optional<double> as_number() const {
    if (kind_ == ObjKind::Integer) return static_cast<double>(i_);
    if (kind_ == ObjKind::Real) return r_;
    return std::nullopt;
  }
  // An integer, or a finite real truncated toward zero and saturated to the
  // 64-bit range; nothing for anything else (infinite and NaN reals included).
  std::optional<int64_t> to_integer() const;
  std::optional<std::string_view> as_name() const {
    return kind_ == ObjKind::Name ? std::optional<std::string_view>(bytes_.view()) : std::nullopt;
  }
  std::optional<std::string_view> as_string() const {
    return kind_ == ObjKind::String ? std::optional<std::string_view>(bytes_.view()) : std::nullopt;
  }
  // The shared bytes of a name or a string (to reuse them without copying).
  const Name* bytes_payload() const {
    return (kind_ == ObjKind::Name || kind_ == ObjKind::String) ? &bytes_ : nullptr;
  }
  std::optional<ObjRef> as_ref() const {
    return kind_ == ObjKind::Ref ? std::optional<ObjRef>(ref_) : std::nullopt;
  }
  inline const Array* as_array() const;
  inline const Dict* as_dict() const;
  inline const Stream* as_stream() const;
  // The dictionary of a dictionary or of a stream.
  inline const Dict* dict_like() const;

  // Changeable payloads, copied first when shared; null for another kind.
  Array* array_mut();
  Dict* dict_mut();
  Stream* stream_mut();

  // A rectangle from an array of exactly four numbers (integers, finite
  // reals), normalised so that x0 <= x1 and y0 <= y1.
  std::optional<Rect> as_rect() const;
  // A matrix from an array of exactly six such numbers, in order a..f.
  std::optional<Matrix> as_matrix() const;

  // The syntax error "expected <what>, found <kind name>" (no position).
  static Error type_error(const Object& obj, std::string_view what);

  // Structural equality: kinds must match (1 and 1.0 differ), reals compare
  // as doubles, dictionaries compare entry by entry in order.
  bool equals(const Object& other) const;
  friend bool operator==(const Object& a, const Object& b) { return a.equals(b); }

  // Identity of the shared payload (null for kinds without one), for caches
  // keyed on "this very stream".
  const void* payload_id() const;

 private:
  bool has_shared_payload() const { return kind_ >= ObjKind::String && kind_ <= ObjKind::Stream; }
  // Releases the payload and leaves null.
  void destroy() noexcept;
  // Both expect *this to hold no payload.
  inline void copy_from(const Object& other) noexcept;
  inline void move_from(Object& other) noexcept;

  ObjKind kind_;
  union {
    bool b_;
    int64_t i_;
    double r_;
    ObjRef ref_;
    Name bytes_;              // String, Name
    detail::RcHeader* rc_;    // Array, Dict, Stream
  };
};

static_assert(sizeof(ObjRef) == 8);

// One dictionary entry.
struct DictEntry {
  Name key;
  Object value;
};

// A dictionary: entries in insertion order, each key once. Dictionaries of
// 24 or more entries also carry a hash index; smaller ones are scanned.
class Dict {
 public:
  // Dictionaries of this many entries or more carry an index.
  static constexpr size_t kIndexThreshold = 24;

  Dict() noexcept;
  // Copies the entries (sharing keys and values) and the index.
  Dict(const Dict& other);
  Dict(Dict&& other) noexcept;
  Dict& operator=(const Dict& other);
  Dict& operator=(Dict&& other) noexcept;
  ~Dict();

  // Room for n entries and no index (even for n of 24 or more).
  static Dict with_capacity(size_t n);
  Dict clone() const { return Dict(*this); }

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const std::vector<DictEntry>& entries() const { return entries_; }
  std::vector<DictEntry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<DictEntry>::const_iterator end() const { return entries_.end(); }

  // The value under the key, or null pointer when absent.
  const Object* get(std::string_view key) const;
  Object* get_mut(std::string_view key);
  std::optional<size_t> position(std::string_view key) const;
  // The value of the first key of the list that is present.
  const Object* get_first(std::initializer_list<std::string_view> keys) const;
  // The /Type value when it is a name (unresolved).
  std::optional<std::string_view> get_type() const;

  // Typed shortcuts over `get` (unresolved values; nothing on another kind).
  std::optional<int64_t> get_int(std::string_view key) const;
  std::optional<double> get_number(std::string_view key) const;
  std::optional<bool> get_bool(std::string_view key) const;
  std::optional<std::string_view> get_name(std::string_view key) const;
  const Array* get_array(std::string_view key) const;
  const Dict* get_dict(std::string_view key) const;
  std::optional<ObjRef> get_ref(std::string_view key) const;

  // Stores the value under the key: a null value removes the key; a present
  // key keeps its position; a new key is appended.
  void set(std::string_view key, Object value);
  // The same with a ready-made key, stored unchanged when appended.
  void insert_name(Name key, Object value);
  // Removes the entry, keeping the others in order; its value, or nothing.
  std::optional<Object> remove(std::string_view key);

  // Same entries in the same order with equal values; the index plays no part.
  bool eq(const Dict& other) const;
  friend bool operator==(const Dict& a, const Dict& b) { return a.eq(b); }

  bool has_index() const { return index_ != nullptr; }

 private:
  struct Index;
  std::optional<size_t> find(std::string_view key) const;
  void build_index(size_t capacity);

  std::vector<DictEntry> entries_;
  std::unique_ptr<Index> index_;
};

// A stream: its dictionary and its stored (still encoded) data.
struct Stream {
  Dict dict;
  SharedBytes data;
  // Made plain so that it is cheap to make and read again; a save deflates
  // it, whatever its compression option, unless that option is "none".
  bool deflate_when_written = false;

  // The same data under another dictionary, still marked as this one is.
  Stream with_dict(Dict other) const { return Stream{std::move(other), data, deflate_when_written}; }
};

namespace detail {

// Containers are freed through a per-thread list rather than recursively,
// so that releasing a deeply nested value never deepens the native stack.
struct ContainerRep : RcHeader {
  ContainerRep* next_dead = nullptr;
};
struct ArrayRep : ContainerRep {
  Array items;
};
struct DictRep : ContainerRep {
  Dict dict;
};
struct StreamRep : ContainerRep {
  Stream stream;
};

}  // namespace detail

inline void Object::copy_from(const Object& other) noexcept {
  kind_ = other.kind_;
  switch (kind_) {
    case ObjKind::String:
    case ObjKind::Name:
      new (&bytes_) Name(other.bytes_);
      break;
    case ObjKind::Array:
    case ObjKind::Dict:
    case ObjKind::Stream:
      rc_ = other.rc_;
      detail::rc_retain(rc_);
      break;
    case ObjKind::Ref:
      ref_ = other.ref_;
      break;
    case ObjKind::Real:
      r_ = other.r_;
      break;
    case ObjKind::Bool:
      i_ = 0;
      b_ = other.b_;
      break;
    default:
      i_ = other.i_;
      break;
  }
}

inline void Object::move_from(Object& other) noexcept {
  kind_ = other.kind_;
  switch (kind_) {
    case ObjKind::String:
    case ObjKind::Name:
      // The moved-from name is the immortal empty name: it needs no release.
      new (&bytes_) Name(std::move(other.bytes_));
      break;
    case ObjKind::Array:
    case ObjKind::Dict:
    case ObjKind::Stream:
      rc_ = other.rc_;
      break;
    case ObjKind::Ref:
      ref_ = other.ref_;
      break;
    case ObjKind::Real:
      r_ = other.r_;
      break;
    case ObjKind::Bool:
      i_ = 0;
      b_ = other.b_;
      break;
    default:
      i_ = other.i_;
      break;
  }
  other.kind_ = ObjKind::Null;
  other.i_ = 0;
}

inline const Array* Object::as_array() const {
  return kind_ == ObjKind::Array ? &static_cast<const detail::ArrayRep*>(rc_)->items : nullptr;
}
inline const Dict* Object::as_dict() const {
  return kind_ == ObjKind::Dict ? &static_cast<const detail::DictRep*>(rc_)->dict : nullptr;
}
inline const Stream* Object::as_stream() const {
  return kind_ == ObjKind::Stream ? &static_cast<const detail::StreamRep*>(rc_)->stream : nullptr;
}
inline const Dict* Object::dict_like() const {
  if (kind_ == ObjKind::Dict) return &static_cast<const detail::DictRep*>(rc_)->dict;
  if (kind_ == ObjKind::Stream) return &static_cast<const detail::StreamRep*>(rc_)->stream.dict;
  return nullptr;
}

}  // namespace kx
