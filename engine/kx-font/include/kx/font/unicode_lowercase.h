// The one-code-point lower-case mapping of the generated Unicode table, for
// callers that fold text as font-name comparison does.
#pragma once

namespace kx {

// The lower-case mapping of `cp` when that mapping is a single code point
// (U+0130, whose full mapping is two, stays as it is).
char32_t lowercase_single(char32_t cp);

}  // namespace kx
