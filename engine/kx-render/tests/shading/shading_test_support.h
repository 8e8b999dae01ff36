// Shadings parsed from small documents, and mesh data written bit by bit.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kx/render/shading.h"
#include "kx/testing/object_document.h"

namespace kx::shading_test {

inline std::string plain_object(uint32_t num, std::string_view body) {
  return "{{object " + std::to_string(num) + " 0}} " + std::string(body) + " endobj\n";
}

// The fixture's ShadingType 2 function: gray ramp from 0 to 1.
inline constexpr std::string_view kRamp = "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>";
inline constexpr std::string_view kRgbRamp = "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>";

// Object 3 of a document holding `objects`, parsed as a shading.
inline Result<Shading> parse3(const std::string& objects) {
  DocPtr doc = testing::object_document(objects);
  if (!doc) return Error::other("fixture did not open");
  return Shading::from_object(*doc, std::nullopt, Object::from_ref(3, 0));
}

// A shading dictionary as object 3.
inline Result<Shading> parse_dict(std::string_view body) { return parse3(plain_object(3, body)); }

// A mesh shading stream as object 3 over `data`.
inline Result<Shading> parse_mesh(std::string_view dict_entries, const std::string& data) {
  return parse3(testing::hex_stream_object(3, data, dict_entries));
}

// Big-endian bit fields; align() pads the byte being written with zeros.
class BitWriter {
 public:
  void put(uint64_t value, uint32_t bits) {
    for (uint32_t i = bits; i-- > 0;) {
      acc_ = static_cast<uint8_t>((acc_ << 1) | ((value >> i) & 1));
      if (++used_ == 8) flush();
    }
  }
  void align() {
    while (used_ != 0) put(0, 1);
  }
  std::string bytes() {
    std::string out(data_.begin(), data_.end());
    if (used_ != 0) out += static_cast<char>(acc_ << (8 - used_));
    return out;
  }

 private:
  void flush() {
    data_.push_back(static_cast<char>(acc_));
    acc_ = 0;
    used_ = 0;
  }
  std::vector<char> data_;
  uint8_t acc_ = 0;
  uint32_t used_ = 0;
};

inline ShadingMesh mesh_of(const Shading& s) { return read_whole_mesh(*std::get<Shading::Mesh>(s.geometry).data); }

}  // namespace kx::shading_test
