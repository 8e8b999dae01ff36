// The PDF tokenizer. It reads damaged data without giving up: stray
// delimiters are skipped, unterminated strings end at the end of the data.
// It serves the file structure (headers, cross-reference data, object
// streams) and content streams alike.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "kx/core/name.h"
#include "kx/core/object.h"
#include "kx/core/shared_bytes.h"

namespace kx {

// Byte classes over all 256 values.
namespace char_class {
inline constexpr uint8_t kWhite = 1;      // NUL TAB LF FF CR SPACE
inline constexpr uint8_t kDelimiter = 2;  // % ( ) / < > [ ] { }
inline constexpr uint8_t kDigit = 4;      // 0-9
inline constexpr uint8_t kHex = 8;        // 0-9 A-F a-f
extern const uint8_t kTable[256];
}  // namespace char_class

inline bool is_white_space(uint8_t c) { return char_class::kTable[c] & char_class::kWhite; }
inline bool is_delimiter(uint8_t c) { return char_class::kTable[c] & char_class::kDelimiter; }
// Every byte that is neither white space nor a delimiter (0x80 and up included).
inline bool is_regular(uint8_t c) {
  return !(char_class::kTable[c] & (char_class::kWhite | char_class::kDelimiter));
}
inline bool is_digit(uint8_t c) { return char_class::kTable[c] & char_class::kDigit; }
inline bool is_hex_digit(uint8_t c) { return char_class::kTable[c] & char_class::kHex; }

// True when `word` stands at `pos` (it must fit in the data).
inline bool bytes_at(Bytes data, uint64_t pos, std::string_view word) {
  return pos <= data.size() && data.size() - pos >= word.size() &&
         (word.empty() || std::memcmp(data.data() + pos, word.data(), word.size()) == 0);
}
// True when a token ends before `pos`: the end of the data, white space or a
// delimiter stands there.
inline bool ends_token(Bytes data, uint64_t pos) { return pos >= data.size() || !is_regular(data[pos]); }

// "obj", "endobj", "stream", "endstream", "xref", "trailer", "startxref".
bool is_structure_keyword(std::string_view bytes);

// Position of the first occurrence of `needle` at or after `start`; nothing
// for an empty needle, a start at or past the end, or a needle that does not fit.
std::optional<uint64_t> find_bytes(Bytes haystack, uint64_t start, std::string_view needle);
// Start of the last occurrence that ends at or before min(end, haystack size).
std::optional<uint64_t> rfind_bytes(Bytes haystack, uint64_t end, std::string_view needle);

enum class TokenKind : uint8_t {
  Integer,
  Real,
  String,  // literal or hexadecimal, not distinguished
  Name,
  ArrayOpen,
  ArrayClose,
  DictOpen,
  DictClose,
  ProcOpen,
  ProcClose,
  Keyword,
};

struct Token {
  TokenKind kind = TokenKind::Keyword;
  int64_t integer = 0;        // Integer
  double real = 0;            // Real
  Name bytes;                 // String (its own fresh bytes) and Name (interned)
  std::string_view keyword;   // Keyword: a view into the lexer's input

  bool is_keyword(std::string_view k) const { return kind == TokenKind::Keyword && keyword == k; }
  bool is_structure_keyword() const {
    return kind == TokenKind::Keyword && kx::is_structure_keyword(keyword);
  }
};

class Lexer {
 public:
  Lexer() = default;
  // The input is borrowed for the lexer's lifetime; `start` is clamped to its size.
  explicit Lexer(Bytes data, uint64_t start = 0)
      : data_(data.data()), size_(data.size()), pos_(start < data.size() ? start : data.size()) {}
  explicit Lexer(std::string_view data, uint64_t start = 0) : Lexer(as_bytes(data), start) {}

  Bytes data() const { return {data_, size_}; }
  uint64_t size() const { return size_; }
  uint64_t position() const { return pos_; }
  // Moves to `pos`, clamped to the size.
  void set_position(uint64_t pos) { pos_ = pos < size_ ? pos : size_; }
  bool at_end() const { return pos_ >= size_; }
  // Where the last token returned by `next_token` began (after white space).
  uint64_t token_start() const { return token_start_; }

  // The next token, or nothing at the end of the data.
  std::optional<Token> next_token();

  // Advances over white space and comments.
  void skip_whitespace();
  // After white space and comments: consumes `keyword` when it is followed by
  // the end, white space or a delimiter; else restores the position.
  bool eat_keyword(std::string_view keyword);
  // "num gen obj": the object number (below 2^32) and generation (65536 and
  // more read as 0); nothing, with the position restored, when it does not read.
  std::optional<ObjRef> read_object_header();
  // Byte-level skip to the end of a container whose opening bytes were
  // consumed. A structure keyword ends the skip before it.
  void skip_container();

 private:
  friend class Parser;

  void skip_comment();
  uint64_t regular_run_end(uint64_t from) const;
  void read_literal_string(Token& tok);
  void read_hex_string(Token& tok);
  void read_name(Token& tok);
  // Reads a number at the position; false when the bytes are no number.
  bool read_number(Token& tok);
  // Digits ending at the end, white space or a delimiter; the value saturates.
  std::optional<uint64_t> read_plain_digits();

  const uint8_t* data_ = nullptr;
  uint64_t size_ = 0;
  uint64_t pos_ = 0;
  uint64_t token_start_ = 0;
  std::string scratch_;  // reused for string and escaped-name bytes
};

}  // namespace kx
