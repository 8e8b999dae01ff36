// Scanned pages are often colour renders of black-and-white paper. Such a
// page reaches text recognition as one gray channel: a third of the bytes.
#pragma once

#include "kx/pixmap.h"

namespace kx::conversion {

// An RGB pixmap without alpha whose every pixel has equal red, green and
// blue becomes a one-channel gray pixmap of those values (resolution and
// origin kept); any other pixmap comes back as it is. Rows are checked and
// filled on the worker pool.
Pixmap gray_if_neutral(Pixmap pixmap);

}  // namespace kx::conversion
