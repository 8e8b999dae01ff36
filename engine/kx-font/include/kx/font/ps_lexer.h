// PostScript token reader for the text formats the engine reads without
// executing them: Type 1 font programs, CMap files and ToUnicode streams.
//
// It never fails: every byte sequence splits into tokens, numbers that do
// not parse become keywords, and the end of the data yields `PsToken::End`
// as often as asked. Tokens borrow their text from the input; the reader
// allocates nothing. Callers look ahead and rewind by setting the position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "kx/core/shared_bytes.h"

namespace kx {

struct PsToken {
  // Unscoped inside the struct so that `PsToken::Number` etc. read as kinds.
  enum Kind : uint8_t {
    End,         // no token left
    Number,      // `number`: integers, reals and radix numbers
    Name,        // `text`: the literal name after its slash (may be empty)
    HexString,   // `text`: the raw bytes between < and >, not decoded
    String,      // `text`: the raw bytes between the outer ( and ), escapes kept
    Keyword,     // `text`: any other regular token, and a lone ) or >
    ArrayOpen,   // [
    ArrayClose,  // ]
    ProcOpen,    // {
    ProcClose,   // }
    DictOpen,    // <<
    DictClose,   // >>
  };

  Kind kind = End;
  double number = 0;
  std::string_view text;

  bool is_keyword(std::string_view word) const { return kind == Keyword && text == word; }
  bool is_name(std::string_view name) const { return kind == Name && text == name; }
  Bytes bytes() const { return as_bytes(text); }
};

class PsLexer {
 public:
  PsLexer() = default;
  explicit PsLexer(Bytes data) : data_(data.data()), length_(data.size()) {}
  explicit PsLexer(std::string_view data) : PsLexer(as_bytes(data)) {}

  // The next token; the position moves past it.
  PsToken next_token();

  // The `n` bytes of binary data that follow a Type 1 RD (or -|) token and
  // exactly one separator byte: reads that token (a keyword or a name), steps
  // over one byte, then takes `n` bytes. None when the token is of another
  // kind or fewer than `n` bytes remain (the position then stays after the
  // separator).
  std::optional<Bytes> read_binary(uint64_t n);

  // Index of the next byte to read, 0 to length.
  size_t position() const { return pos_; }
  // Moves to `pos`, clamped to the length.
  void set_position(size_t pos) { pos_ = pos < length_ ? pos : length_; }
  size_t length() const { return length_; }
  Bytes data() const { return {data_, length_}; }
  bool at_end() const { return pos_ >= length_; }

 private:
  const uint8_t* data_ = nullptr;
  size_t length_ = 0;
  size_t pos_ = 0;
};

// The reading of one regular token (no delimiters inside) as a number:
// radix numbers such as 16#FF, 64-bit decimal integers, then decimal reals.
// None when the text is none of these, or its value is infinite or NaN.
std::optional<double> ps_number(std::string_view token);

}  // namespace kx
