// The predefined data of the Compact Font Format: the 391 standard strings,
// the Standard and Expert encodings (code to string id) and the Expert and
// ExpertSubset charsets (glyph to string id).
#pragma once

#include <cstddef>
#include <cstdint>

namespace kx {

inline constexpr uint32_t kCffStandardStringCount = 391;

extern const char* const kCffStandardStrings[kCffStandardStringCount];
extern const uint16_t kCffStandardEncoding[256];
extern const uint16_t kCffExpertEncoding[256];
extern const uint16_t kCffExpertCharset[166];
extern const uint16_t kCffExpertSubsetCharset[87];

}  // namespace kx
