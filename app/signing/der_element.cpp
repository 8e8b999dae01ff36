/*
 * Reads the tag and length bytes at the front of a buffer to cut out one DER element, and hands
 * the whole buffer back whenever that header cannot be used.
 */
#include "signing/der_element.h"

#include <cstdint>

namespace {

constexpr unsigned char kSequence = 0x30;
constexpr unsigned kLongForm = 0x80;
constexpr unsigned kMaxLengthBytes = 4;

}  // namespace

QByteArray derElement(const QByteArray& contents) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(contents.constData());
  const uint64_t size = uint64_t(contents.size());
  if (size < 2 || bytes[0] != kSequence)
    return contents;
  uint64_t header = 2;
  uint64_t length = bytes[1];
  if (length & kLongForm) {
    const uint64_t lengthBytes = length & ~uint64_t(kLongForm);
    if (lengthBytes < 1 || lengthBytes > kMaxLengthBytes || 2 + lengthBytes > size)
      return contents;
    length = 0;
    // The length bytes are big-endian: 30 82 01 0A gives length 0x010A = 266 and header 4, so 270
    // bytes are kept.
    for (uint64_t i = 0; i < lengthBytes; ++i)
      length = (length << 8) | bytes[2 + i];
    header += lengthBytes;
  }
  if (header + length > size)
    return contents;
  return contents.left(qsizetype(header + length));
}
