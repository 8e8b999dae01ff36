// The ToUnicode CMap text for fonts whose codes mix lengths: each code is
// written in its own width under the font's own code space.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>

#include "kx/font/cmap.h"
#include "kx/font/to_unicode.h"

namespace kx {

// As write_tounicode_cmap with one width, but each code is `width_of(code)`
// bytes (1..4; widened when the code does not fit), `codespace` gives the
// code-space ranges written (when empty, one whole range per width in use),
// and a code with an empty text is written with an empty destination (<>):
// it is marked as standing for no text.
std::string write_tounicode_cmap(const std::map<uint32_t, std::string>& map,
                                 std::span<const CodespaceRange> codespace,
                                 const std::function<unsigned(uint32_t)>& width_of);

}  // namespace kx
