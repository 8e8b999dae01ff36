// The engine's one error type: a kind, its message and (for syntax errors)
// an optional byte offset. Errors are plain values; nothing throws across
// the C interface.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kx {

// The order is fixed: a kind's C interface code is its value (1..12, then
// 14 and 15: 13 is the C interface's cancel), Other is 99.
enum class ErrorKind : uint8_t {
  Io = 1,
  Syntax,
  Unsupported,
  Password,
  LimitExceeded,
  Codec,
  Font,
  Render,
  Ocr,
  InvalidArgument,
  NotFound,
  Internal,
  // The change would break the document's certification, which allows none.
  Certification = 14,
  // The save would leave the document's signatures invalid.
  Signatures,
  Other,
};

class Error {
 public:
  // The platform's I/O error: `errnum` is an errno value described by strerror.
  static Error io(int errnum);
  static Error io(std::string description);
  static Error syntax(std::string message, std::optional<uint64_t> offset = std::nullopt);
  static Error unsupported(std::string message) { return {ErrorKind::Unsupported, std::move(message)}; }
  static Error password() { return {ErrorKind::Password, {}}; }
  static Error limit(std::string message) { return {ErrorKind::LimitExceeded, std::move(message)}; }
  static Error codec(std::string message) { return {ErrorKind::Codec, std::move(message)}; }
  static Error font(std::string message) { return {ErrorKind::Font, std::move(message)}; }
  static Error render(std::string message) { return {ErrorKind::Render, std::move(message)}; }
  static Error ocr(std::string message) { return {ErrorKind::Ocr, std::move(message)}; }
  static Error invalid_argument(std::string message) { return {ErrorKind::InvalidArgument, std::move(message)}; }
  static Error not_found(std::string message) { return {ErrorKind::NotFound, std::move(message)}; }
  static Error internal(std::string message) { return {ErrorKind::Internal, std::move(message)}; }
  static Error certification(std::string message) { return {ErrorKind::Certification, std::move(message)}; }
  static Error signatures(std::string message) { return {ErrorKind::Signatures, std::move(message)}; }
  static Error other(std::string message) { return {ErrorKind::Other, std::move(message)}; }

  ErrorKind kind() const { return kind_; }
  // The particulars without the kind's prefix (for Io: the platform's description).
  const std::string& message() const { return message_; }
  // Byte offset of a syntax error, when known.
  std::optional<uint64_t> offset() const { return offset_; }

  // The full text: the kind's prefix followed by the message.
  std::string to_string() const;
  // The C interface code of the kind: 1..12, 14, 15, or 99 for Other.
  int code() const;
  // True for an exceeded limit and for bytes that cannot be read (the file
  // changed on disk): no other reading of the file mends these, so readers
  // that take a damaged object as null pass them on instead.
  bool ends_reading() const { return kind_ == ErrorKind::LimitExceeded || kind_ == ErrorKind::Io; }

  bool operator==(const Error&) const = default;

 private:
  Error(ErrorKind kind, std::string message, std::optional<uint64_t> offset = std::nullopt)
      : kind_(kind), offset_(offset), message_(std::move(message)) {}

  ErrorKind kind_;
  std::optional<uint64_t> offset_;
  std::string message_;
};

}  // namespace kx
