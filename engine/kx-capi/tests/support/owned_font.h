// Font handles for the C interface tests, dropped when they go out of scope.
#pragma once

#include <kxengine.h>

#include <memory>

namespace kx::capi_test {

struct FontDropper {
  void operator()(KxFont* font) const { kx_font_drop(font); }
};
using OwnedFont = std::unique_ptr<KxFont, FontDropper>;

}  // namespace kx::capi_test
