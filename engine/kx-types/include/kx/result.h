// Result<T>: a value or an engine Error (a small stand-in for C++23's
// std::expected, which g++ 12 offers only in C++23 mode).
#pragma once

#include <cassert>
#include <type_traits>
#include <utility>
#include <variant>

#include "kx/error.h"

namespace kx {

template <class T>
class [[nodiscard]] Result {
  static_assert(!std::is_same_v<std::remove_cv_t<T>, Error>, "Result<Error> is ambiguous");

 public:
  Result(const T& value) : state_(std::in_place_index<0>, value) {}
  Result(T&& value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}
  // Converting construction from anything T can be built from (e.g. a derived
  // pointer, a string literal).
  template <class U,
            std::enable_if_t<std::is_constructible_v<T, U&&> && !std::is_same_v<std::decay_t<U>, T> &&
                                 !std::is_same_v<std::decay_t<U>, Error> &&
                                 !std::is_same_v<std::decay_t<U>, Result>,
                             int> = 0>
  Result(U&& value) : state_(std::in_place_index<0>, T(std::forward<U>(value))) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return checked_value(); }
  const T& value() const& { return const_cast<Result*>(this)->checked_value(); }
  T&& value() && { return std::move(checked_value()); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  template <class U>
  T value_or(U&& fallback) const& {
    return ok() ? std::get<0>(state_) : static_cast<T>(std::forward<U>(fallback));
  }

  const Error& error() const& {
    assert(!ok());
    return std::get<1>(state_);
  }
  Error&& error() && {
    assert(!ok());
    return std::move(std::get<1>(state_));
  }

 private:
  T& checked_value() {
    assert(ok());
    return std::get<0>(state_);
  }
  std::variant<T, Error> state_;
};

// Success or an Error, with no value.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)) {}

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  const Error& error() const& {
    assert(!ok());
    return *error_;
  }
  Error&& error() && {
    assert(!ok());
    return std::move(*error_);
  }

 private:
  std::optional<Error> error_;
};

using Status = Result<void>;

inline Status ok_status() { return {}; }

}  // namespace kx

#define KX_CONCAT_INNER(a, b) a##b
#define KX_CONCAT(a, b) KX_CONCAT_INNER(a, b)

// Returns the error of a Result or Status expression from the enclosing function.
#define KX_TRY(expr)                                      \
  do {                                                    \
    auto&& kx_try_result_ = (expr);                       \
    if (!kx_try_result_.ok()) return std::move(kx_try_result_).error(); \
  } while (0)

// KX_TRY_ASSIGN(auto x, expr): binds the value of a Result or returns its error.
#define KX_TRY_ASSIGN(decl, expr) KX_TRY_ASSIGN_IMPL(KX_CONCAT(kx_try_tmp_, __LINE__), decl, expr)
#define KX_TRY_ASSIGN_IMPL(tmp, decl, expr)      \
  auto tmp = (expr);                             \
  if (!tmp.ok()) return std::move(tmp).error();  \
  decl = std::move(tmp).value()
