/*
 * Draws random bytes and spells them as lowercase hex, two digits per byte; a failure of the
 * random source is passed on.
 */
#include "kx/writer/text_format.h"

#include "kx/core/random.h"

namespace kx {

Result<std::string> random_hex(size_t bytes) {
  KX_TRY_ASSIGN(std::string random, random_bytes(bytes));
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * bytes);
  for (unsigned char c : random) {
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

}  // namespace kx
