// The edge of a render: what its code throws becomes an error value.
// Running out of memory anywhere inside (a vector of a band, a clip mask,
// a decode) is the memory-limit error the caller can act on, never a panic.
#pragma once

#include <exception>
#include <new>
#include <stdexcept>

#include "kx/result.h"

namespace kx {

// The limit error of an allocation that failed (its text needs no memory).
inline Error out_of_memory_error() { return Error::limit("out of memory"); }
// Whether `error` is that error (a call that failed so may have stopped
// anywhere, as after a panic).
inline bool is_out_of_memory(const Error& error) {
  return error.kind() == ErrorKind::LimitExceeded && error.message() == "out of memory";
}

// Runs `body`; std::bad_alloc and std::length_error (a size past what a
// container can hold) give out_of_memory_error(), anything else thrown an
// Internal error with its text ("unknown panic" without one).
template <class T, class Body>
Result<T> contain_render(Body&& body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return out_of_memory_error();
  } catch (const std::length_error&) {
    return out_of_memory_error();
  } catch (const std::exception& e) {
    return Error::internal(e.what());
  } catch (...) {
    return Error::internal("unknown panic");
  }
}

}  // namespace kx
