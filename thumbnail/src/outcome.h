// Success or the one-line reason of a failure, and a value or that reason:
// the program reports a failure as one line on standard error and the main
// program shows it, so a reason is always a short English sentence.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace kestrel::thumbnail {

class [[nodiscard]] Outcome {
 public:
  static Outcome success() { return Outcome(); }
  static Outcome failure(std::string reason) { return Outcome(std::move(reason)); }

  bool ok() const { return !reason_; }
  explicit operator bool() const { return ok(); }
  // Empty on success.
  const std::string& reason() const {
    static const std::string none;
    return reason_ ? *reason_ : none;
  }

 private:
  Outcome() = default;
  explicit Outcome(std::string reason) : reason_(std::move(reason)) {}
  std::optional<std::string> reason_;
};

template <class T>
class [[nodiscard]] Valued {
 public:
  Valued(T value) : value_(std::move(value)) {}  // NOLINT: implicit by design, like a result type
  Valued(Outcome failure) : failure_(std::move(failure)) {}

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  T& value() { return *value_; }
  const T& value() const { return *value_; }
  const std::string& reason() const { return failure_.reason(); }
  Outcome outcome() const { return ok() ? Outcome::success() : failure_; }

 private:
  std::optional<T> value_;
  Outcome failure_ = Outcome::success();
};

}  // namespace kestrel::thumbnail
