// `Name`: an immutable, reference-counted byte sequence. It carries PDF names
// and, with the same representation, PDF string payloads (`PdfString`).
// Common names are interned: `Name::intern` hands out shares of one
// process-wide allocation per name.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kx {

namespace detail {

// Header of every shared payload. Interned names are immortal: they live for
// the whole process and skip the (contended) atomic counting.
struct RcHeader {
  mutable std::atomic<uint32_t> refs{1};
  bool immortal = false;
  uint8_t kind = 0;  // the payload's object kind (for containers)

  constexpr RcHeader() = default;
  constexpr explicit RcHeader(bool is_immortal) : immortal(is_immortal) {}
};

inline void rc_retain(const RcHeader* h) {
  if (!h->immortal) h->refs.fetch_add(1, std::memory_order_relaxed);
}
// True when the caller dropped the last reference and must free the payload.
inline bool rc_release(const RcHeader* h) {
  if (h->immortal) return false;
  return h->refs.fetch_sub(1, std::memory_order_acq_rel) == 1;
}
// True when the caller is the only holder (so it may change the payload).
inline bool rc_unique(const RcHeader* h) {
  return !h->immortal && h->refs.load(std::memory_order_acquire) == 1;
}

// The bytes follow the header in the same allocation.
struct NameRep : RcHeader {
  size_t size = 0;

  constexpr NameRep() = default;
  constexpr NameRep(bool is_immortal, size_t n) : RcHeader(is_immortal), size(n) {}
  const char* bytes() const { return reinterpret_cast<const char*>(this + 1); }
  char* bytes() { return reinterpret_cast<char*>(this + 1); }
};

// The empty name, shared by every default-constructed `Name`.
extern NameRep g_empty_name_rep;

// Byte equality of two runs of length n, without a library call for the
// short runs that names and keys nearly always are.
inline bool bytes_equal(const char* a, const char* b, size_t n) {
  if (n >= 8) {
    if (n > 24) return __builtin_memcmp(a, b, n) == 0;
    uint64_t x, y, x2, y2;
    __builtin_memcpy(&x, a, 8);
    __builtin_memcpy(&y, b, 8);
    __builtin_memcpy(&x2, a + n - 8, 8);
    __builtin_memcpy(&y2, b + n - 8, 8);
    if (((x ^ y) | (x2 ^ y2)) != 0) return false;
    if (n <= 16) return true;
    __builtin_memcpy(&x, a + 8, 8);
    __builtin_memcpy(&y, b + 8, 8);
    return x == y;
  }
  if (n >= 4) {
    uint32_t x, y, x2, y2;
    __builtin_memcpy(&x, a, 4);
    __builtin_memcpy(&y, b, 4);
    __builtin_memcpy(&x2, a + n - 4, 4);
    __builtin_memcpy(&y2, b + n - 4, 4);
    return ((x ^ y) | (x2 ^ y2)) == 0;
  }
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace detail

class Name {
 public:
  // The empty name; never allocates.
  Name() noexcept : rep_(&detail::g_empty_name_rep) {}
  Name(const Name& other) noexcept : rep_(other.rep_) { detail::rc_retain(rep_); }
  Name(Name&& other) noexcept : rep_(other.rep_) { other.rep_ = &detail::g_empty_name_rep; }
  Name& operator=(const Name& other) noexcept {
    Name copy(other);
    std::swap(rep_, copy.rep_);
    return *this;
  }
  Name& operator=(Name&& other) noexcept {
    std::swap(rep_, other.rep_);
    return *this;
  }
  ~Name() {
    if (!rep_->immortal) release();
  }

  // A share of the process-wide name when the bytes (at most 20 of them) are
  // one of the common PDF names, else a fresh name.
  static Name intern(std::string_view bytes);
  // A fresh name holding a copy of the bytes; never consults the table.
  static Name copy_of(std::string_view bytes);

  std::string_view view() const { return {rep_->bytes(), rep_->size}; }
  const char* data() const { return rep_->bytes(); }
  size_t size() const { return rep_->size; }
  bool empty() const { return rep_->size == 0; }

  // The bytes as text when they are valid UTF-8.
  std::optional<std::string_view> as_str() const;
  // The bytes as UTF-8 text, each invalid sequence replaced by U+FFFD.
  std::string to_string_lossy() const;

  // True when both share one allocation (which implies equal bytes).
  bool same_payload(const Name& other) const { return rep_ == other.rep_; }
  const void* payload_id() const { return rep_; }

  friend bool operator==(const Name& a, const Name& b) { return a.rep_ == b.rep_ || a.view() == b.view(); }
  friend bool operator==(const Name& a, std::string_view b) { return a.view() == b; }

 private:
  explicit Name(detail::NameRep* rep) : rep_(rep) {}
  void release();

  detail::NameRep* rep_;
};

// A PDF string's payload: raw bytes with no encoding implied.
using PdfString = Name;

}  // namespace kx
