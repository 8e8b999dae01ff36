// A table row of an argument-check test: a call, the result it must give
// and the last error it must leave.
#pragma once

#include <kxengine.h>

#include <functional>

namespace kx::capi_test {

struct CheckCase {
  const char* what;
  std::function<int(KxDocument*)> call;  // the status, count or pointer as an int
  int result;
  const char* message;
};

// A text result as an int for CheckCase: -1 for NULL, else 0 (the text freed).
inline int text_result(char* text) {
  const int result = text == nullptr ? -1 : 0;
  kx_free_text(text);
  return result;
}

}  // namespace kx::capi_test
