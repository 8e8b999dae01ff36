#include <string>

#include "kx/codecs/dct.h"

namespace kx {

// Here, below the entry, because the own decoder raises these errors too.
Error dct_error(std::string_view text) { return Error::codec(std::string(text)); }

}  // namespace kx
