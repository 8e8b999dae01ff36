/*
 * Builds errors from system codes or text and renders them as a message and a numeric code, both
 * chosen by kind.
 */
#include "kx/error.h"

#include <cstring>

namespace kx {

Error Error::io(int errnum) {
  // strerror_r's GNU form may return a static string instead of filling the buffer.
  char buf[256];
  // Only the returned pointer is used, since buf may still be uninitialised after the call.
  const char* text = strerror_r(errnum, buf, sizeof buf);
  return {ErrorKind::Io, text};
}

Error Error::io(std::string description) { return {ErrorKind::Io, std::move(description)}; }

Error Error::syntax(std::string message, std::optional<uint64_t> offset) {
  return {ErrorKind::Syntax, std::move(message), offset};
}

// Password leaves message_ out altogether, and Other gives it without a prefix.
std::string Error::to_string() const {
  switch (kind_) {
    case ErrorKind::Io: return "I/O error: " + message_;
    case ErrorKind::Syntax: {
      std::string text = "syntax error";
      // Tests presence, not value, so offset 0 is printed too; offset 12 with message "bad token"
      // gives "syntax error at offset 12: bad token".
      if (offset_) text += " at offset " + std::to_string(*offset_);
      return text + ": " + message_;
    }
    case ErrorKind::Unsupported: return "unsupported: " + message_;
    case ErrorKind::Password: return "password required or incorrect";
    case ErrorKind::LimitExceeded: return "limit exceeded: " + message_;
    case ErrorKind::Codec: return "codec error: " + message_;
    case ErrorKind::Font: return "font error: " + message_;
    case ErrorKind::Render: return "render error: " + message_;
    case ErrorKind::Ocr: return "OCR error: " + message_;
    case ErrorKind::InvalidArgument: return "invalid argument: " + message_;
    case ErrorKind::NotFound: return "not found: " + message_;
    case ErrorKind::Internal: return "internal error (panic): " + message_;
    case ErrorKind::Certification: return "certified: " + message_;
    case ErrorKind::Signatures: return "signed: " + message_;
    case ErrorKind::Other: return message_;
  }
  return message_;
}

// The enumerator's number is the code, so renumbering ErrorKind changes the result; Other gives 99
// whatever its own number.
int Error::code() const { return kind_ == ErrorKind::Other ? 99 : static_cast<int>(kind_); }

}  // namespace kx
