/*
 * Stores a dictionary as a vector of entries in insertion order and adds a hash index once there
 * are kIndexThreshold of them. Lookups go through find, which scans the vector while index_ is
 * empty and probes the index otherwise. The index holds positions in entries_, neither keys nor
 * pointers, so whatever shifts entries must bring it up to date: insert_name adds to it, remove
 * rebuilds or drops it. To set and insert_name a null value means removal.
 */
#include <chrono>
#include <cstring>
#include <utility>

#include "kx/core/object.h"

namespace kx {

namespace {

uint64_t mix(uint64_t x) {
  x ^= x >> 32;
  x *= 0xD6E8FEB86659FD93ull;
  x ^= x >> 32;
  x *= 0xD6E8FEB86659FD93ull;
  x ^= x >> 32;
  return x;
}

// A per-process random key, so that crafted key sets cannot be chosen to
// collide.
uint64_t hash_seed() {
  static const uint64_t seed = [] {
    static int anchor;
    const auto now = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return mix(now ^ reinterpret_cast<uintptr_t>(&anchor) ^ 0x9E3779B97F4A7C15ull);
  }();
  return seed;
}

// Mixes eight bytes per round, then the last zero to seven as a zero-padded word. Because the
// length is mixed in too, "a" and "a" followed by a zero byte hash differently although their
// padded tails are equal.
uint64_t key_hash(std::string_view key) {
  uint64_t h = hash_seed() ^ (key.size() * 0x9E3779B97F4A7C15ull);
  const char* p = key.data();
  size_t n = key.size();
  while (n >= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    h = mix(h ^ w);
    p += 8;
    n -= 8;
  }
  uint64_t tail = 0;
  std::memcpy(&tail, p, n);
  return mix(h ^ tail ^ (uint64_t{n} << 56));
}

}  // namespace

// Open addressing; a slot holds an entry position + 1 (0 is free). Kept at
// most half full.
struct Dict::Index {
  std::vector<uint64_t> slots;
  uint64_t mask = 0;
  size_t keys = 0;

  explicit Index(size_t capacity) {
    // Sizes are powers of two so that mask can replace a modulo: a capacity of 48 asks for 96
    // slots and gets 128.
    size_t n = 64;
    while (n < capacity * 2) n *= 2;
    slots.assign(n, 0);
    mask = n - 1;
  }

  void insert(const std::vector<DictEntry>& entries, size_t position) {
    // Tested before keys is raised, so half the slots stay free and each probe loop is sure to
    // meet a zero. With 128 slots the 65th key gives 130 > 128 and doubles the table.
    if ((keys + 1) * 2 > slots.size()) grow(entries);
    place(entries[position].key.view(), position);
    ++keys;
  }

  // Does not look for an equal key; the caller must know that the key is new.
  void place(std::string_view key, size_t position) {
    uint64_t i = key_hash(key) & mask;
    while (slots[i] != 0) i = (i + 1) & mask;
    slots[i] = position + 1;
  }

  void grow(const std::vector<DictEntry>& entries) {
    slots.assign(slots.size() * 2, 0);
    mask = slots.size() - 1;
    // keys is also the number of leading entries already indexed, so positions must be inserted in
    // the order 0, 1, 2 and so on. The entry that caused the growth is placed afterwards by
    // insert.
    for (size_t s = 0; s < keys; ++s) place(entries[s].key.view(), s);
  }

  std::optional<size_t> find(const std::vector<DictEntry>& entries, std::string_view key) const {
    uint64_t i = key_hash(key) & mask;
    for (;;) {
      const uint64_t slot = slots[i];
      if (slot == 0) return std::nullopt;
      if (entries[slot - 1].key.view() == key) return slot - 1;
      i = (i + 1) & mask;
    }
  }
};

Dict::Dict() noexcept = default;
// Positions mean the same in the copied vector, so the index is copied without rehashing.
Dict::Dict(const Dict& other)
    : entries_(other.entries_), index_(other.index_ ? std::make_unique<Index>(*other.index_) : nullptr) {}
Dict::Dict(Dict&& other) noexcept = default;
Dict& Dict::operator=(const Dict& other) {
  if (this != &other) {
    // The copy is finished before anything is replaced, so this dictionary is unchanged if copying
    // throws.
    Dict copy(other);
    *this = std::move(copy);
  }
  return *this;
}
Dict& Dict::operator=(Dict&& other) noexcept = default;
Dict::~Dict() = default;

Dict Dict::with_capacity(size_t n) {
  Dict d;
  d.entries_.reserve(n);
  return d;
}

std::optional<size_t> Dict::find(std::string_view key) const {
  if (index_) return index_->find(entries_, key);
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Name& k = entries_[i].key;
    if (k.size() == key.size() && detail::bytes_equal(k.data(), key.data(), key.size())) return i;
  }
  return std::nullopt;
}

std::optional<size_t> Dict::position(std::string_view key) const { return find(key); }

// The pointer leads into entries_, so adding or removing an entry can leave it dangling. An
// indirect reference is returned as stored, not followed.
const Object* Dict::get(std::string_view key) const {
  auto i = find(key);
  return i ? &entries_[*i].value : nullptr;
}

Object* Dict::get_mut(std::string_view key) {
  auto i = find(key);
  return i ? &entries_[*i].value : nullptr;
}

const Object* Dict::get_first(std::initializer_list<std::string_view> keys) const {
  for (std::string_view key : keys) {
    if (const Object* v = get(key)) return v;
  }
  return nullptr;
}

std::optional<std::string_view> Dict::get_type() const { return get_name("Type"); }

std::optional<int64_t> Dict::get_int(std::string_view key) const {
  const Object* v = get(key);
  return v ? v->as_int() : std::nullopt;
}
std::optional<double> Dict::get_number(std::string_view key) const {
  const Object* v = get(key);
  return v ? v->as_number() : std::nullopt;
}
std::optional<bool> Dict::get_bool(std::string_view key) const {
  const Object* v = get(key);
  return v ? v->as_bool() : std::nullopt;
}
std::optional<std::string_view> Dict::get_name(std::string_view key) const {
  const Object* v = get(key);
  return v ? v->as_name() : std::nullopt;
}
const Array* Dict::get_array(std::string_view key) const {
  const Object* v = get(key);
  return v ? v->as_array() : nullptr;
}
const Dict* Dict::get_dict(std::string_view key) const {
  const Object* v = get(key);
  return v ? v->as_dict() : nullptr;
}
std::optional<ObjRef> Dict::get_ref(std::string_view key) const {
  const Object* v = get(key);
  return v ? v->as_ref() : std::nullopt;
}

void Dict::build_index(size_t capacity) {
  index_ = std::make_unique<Index>(capacity);
  for (size_t i = 0; i < entries_.size(); ++i) index_->insert(entries_, i);
}

void Dict::set(std::string_view key, Object value) {
  if (value.is_null()) {
    remove(key);
    return;
  }
  if (auto i = find(key)) {
    entries_[*i].value = std::move(value);
    return;
  }
  // Key bytes are copied only for a new key; replacing a value keeps the entry's key and position.
  insert_name(Name::copy_of(key), std::move(value));
}

void Dict::insert_name(Name key, Object value) {
  if (value.is_null()) {
    remove(key.view());
    return;
  }
  if (auto i = find(key.view())) {
    entries_[*i].value = std::move(value);
    return;
  }
  const size_t count = entries_.size();
  entries_.push_back(DictEntry{std::move(key), std::move(value)});
  if (index_) {
    index_->insert(entries_, count);
  } else if (count + 1 >= kIndexThreshold) {
    // The new entry is already in entries_, so the build covers it.
    build_index(std::max<size_t>(48, count + 1));
  }
}

std::optional<Object> Dict::remove(std::string_view key) {
  auto i = find(key);
  if (!i) return std::nullopt;
  const size_t before = entries_.size();
  Object value = std::move(entries_[*i].value);
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(*i));
  // True when fewer than kIndexThreshold entries remain; find then goes back to scanning.
  if (before < kIndexThreshold + 1) {
    index_.reset();
  } else if (index_) {
    // Every later entry moved down one position: rebuild at the same size.
    const size_t capacity = index_->slots.size() / 2;
    build_index(capacity);
  }
  return value;
}

}  // namespace kx
