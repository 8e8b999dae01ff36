// Immutable, reference-counted byte arrays: stream data, decoded data and
// other buffers that several holders (and threads) read without copying.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace kx {

// A borrowed run of bytes.
using Bytes = std::span<const uint8_t>;

inline Bytes as_bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}
inline std::string_view as_chars(Bytes bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

class SharedBytes {
 public:
  // Where the bytes lie. A holder of bytes that are not a vector of its own
  // (a mapped file) derives from it and releases them in its destructor.
  struct Run {
    const uint8_t* data = nullptr;
    size_t size = 0;
  };

  SharedBytes() = default;

  static SharedBytes copy_of(Bytes bytes) { return adopt(std::vector<uint8_t>(bytes.begin(), bytes.end())); }
  static SharedBytes copy_of(std::string_view bytes) { return copy_of(as_bytes(bytes)); }
  // Takes the buffer over without copying it.
  static SharedBytes adopt(std::vector<uint8_t>&& buffer) {
    return SharedBytes(std::make_shared<const VectorRun>(std::move(buffer)));
  }
  // Bytes that `run` keeps alive for as long as a copy of the result lives.
  static SharedBytes over(std::shared_ptr<const Run> run) { return SharedBytes(std::move(run)); }

  const uint8_t* data() const { return p_ ? p_->data : nullptr; }
  size_t size() const { return p_ ? p_->size : 0; }
  bool empty() const { return size() == 0; }
  Bytes span() const { return {data(), size()}; }
  std::string_view view() const { return as_chars(span()); }

  // True when both hold the very same array (not merely equal bytes).
  bool same_payload(const SharedBytes& other) const { return p_ == other.p_; }
  // Identity of the array, for caches keyed on it; null when empty-constructed.
  const void* payload_id() const { return p_.get(); }

  friend bool operator==(const SharedBytes& a, const SharedBytes& b) {
    return a.p_ == b.p_ || a.view() == b.view();
  }

 private:
  // A vector's bytes, pointed at once: the run is made in place and never
  // moved, so the pointer stays on the vector's buffer.
  struct VectorRun : Run {
    explicit VectorRun(std::vector<uint8_t>&& bytes) : buffer(std::move(bytes)) {
      data = buffer.data();
      size = buffer.size();
    }
    VectorRun(const VectorRun&) = delete;
    VectorRun& operator=(const VectorRun&) = delete;
    std::vector<uint8_t> buffer;
  };

  explicit SharedBytes(std::shared_ptr<const Run> p) : p_(std::move(p)) {}
  std::shared_ptr<const Run> p_;
};

}  // namespace kx
