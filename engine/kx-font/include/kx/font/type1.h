// Type 1 font programs: cleartext, binary PFB and PDF FontFile forms.
//
// Nothing is executed: the keys the engine needs (FontName, FontMatrix,
// Encoding, lenIV, Subrs, CharStrings) are found with the PostScript token
// reader and the usual layout of a Type 1 program is recognised by pattern.
// Charstrings and subroutines are decrypted together on the first request
// for one (text extraction needs only names and encodings) and kept
// decrypted; the charstring interpreter (`Type1Outliner`, kx/font/glyph_outline.h)
// turns them into paths.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kx/core/shared_bytes.h"
#include "kx/font/encoding.h"
#include "kx/font/glyph_outline.h"
#include "kx/font/ps_lexer.h"
#include "kx/geometry.h"
#include "kx/result.h"

namespace kx {

// Keys of the published Type 1 encryption.
inline constexpr uint16_t kEexecKey = 55665;
inline constexpr uint16_t kCharstringKey = 4330;

// The built-in encoding of a Type 1 program: 256 slots, each an optional
// glyph name.
using Type1Encoding = std::array<std::optional<std::string>, 256>;

// Type 1 decryption with start key `key`, dropping the first `drop` plain bytes.
std::vector<uint8_t> type1_decrypt(Bytes cipher, uint16_t key, size_t drop);

// A charstring decrypted with the charstring key, dropping `len_iv` bytes;
// a negative lenIV means the charstring is stored in the clear.
std::vector<uint8_t> decrypt_charstring(Bytes cipher, int64_t len_iv);

// Six numbers in [ ] or { } (the closing bracket may be cut off by the end of
// the data) read from the lexer's position. None unless all six are finite
// and the matrix is invertible (a*d - b*c is not zero).
std::optional<Matrix> read_ps_matrix(PsLexer& lexer);

// Immutable after parsing apart from the once-made decryption of its
// charstrings, so any number of threads may read one program. Move-only:
// the subroutine views point into the program's own byte store.
struct Type1Program {
 public:
  Type1Program() = default;
  Type1Program(Type1Program&&) = default;
  Type1Program& operator=(Type1Program&&) = default;
  Type1Program(const Type1Program&) = delete;
  Type1Program& operator=(const Type1Program&) = delete;

  // Fails only with the font error "Type 1 font has no CharStrings".
  static Result<Type1Program> parse(Bytes data);

  // Glyphs in CharStrings order, ".notdef" always at id 0; at most 65535.
  uint32_t glyph_count() const { return static_cast<uint32_t>(glyph_names_.size()); }
  // The name of glyph `gid`, or none beyond the glyph count.
  std::optional<std::string_view> glyph_name(uint32_t gid) const {
    if (gid >= glyph_names_.size()) return std::nullopt;
    return std::string_view(glyph_names_[gid]);
  }
  // The lowest glyph id of a name, or none.
  std::optional<uint32_t> glyph_for_name(std::string_view name) const;

  // The decrypted charstring of a glyph (empty beyond the glyph count).
  Bytes charstring(uint32_t gid) const;

  // /Subrs entries by index; never-defined ones are empty.
  size_t subr_count() const { return charstrings_ ? charstrings_->subr_spans.size() : 0; }
  Bytes subr(size_t index) const;
  std::span<const Bytes> subrs() const;
  // Whether the charstrings have been decrypted (by a request for one).
  bool charstrings_decrypted() const { return charstrings_ && charstrings_->decrypted.load(std::memory_order_acquire); }

  // The built-in encoding (all slots empty when the font has none).
  const Type1Encoding& encoding() const { return encoding_; }
  // The name in a code's slot of the built-in encoding, or none.
  std::optional<std::string_view> builtin_code_name(uint8_t code) const {
    if (!encoding_[code]) return std::nullopt;
    return std::string_view(*encoding_[code]);
  }
  // The glyph that the built-in encoding gives a code (possibly glyph 0), or none.
  std::optional<uint32_t> glyph_for_code(uint8_t code) const;

  // The glyph's outline in glyph space and its advance (seac glyphs composed
  // from the glyphs that their StandardEncoding codes name); none when the
  // id is beyond the glyph count or the charstring cannot be drawn.
  std::optional<GlyphOutline> glyph_outline(uint32_t gid) const;

  // The /FontName value, or none.
  const std::optional<std::string>& font_name() const { return font_name_; }
  // Glyph space to text space; [0.001 0 0 0.001 0 0] unless the font gives a valid one.
  const Matrix& font_matrix() const { return font_matrix_; }

  // Every slot replaced from a built-in table (slots the table leaves empty are cleared).
  static void set_named_encoding(Type1Encoding& slots, BaseEncoding table);
  // Reads "dup code /name put" entries up to readonly, def or the end of the data.
  static void read_encoding_entries(Type1Encoding& slots, PsLexer& lexer);

 private:
  struct Span {
    uint32_t offset = 0;
    uint32_t length = 0;
    // Bytes the decryption drops; negative for a charstring in the clear.
    int32_t len_iv = -1;
  };
  // The charstrings and subroutines as read (spans into `cipher`), and
  // once decrypted (spans into `store`, views of the subroutines).
  struct Charstrings {
    std::vector<uint8_t> cipher;
    std::vector<Span> glyph_spans;
    std::vector<Span> subr_spans;
    std::once_flag once;
    std::atomic<bool> decrypted{false};
    std::vector<uint8_t> store;
    std::vector<Span> plain_spans;
    std::vector<Bytes> subrs;
  };
  // The decrypted charstrings (decrypting them on the first call); null
  // for a program made empty.
  const Charstrings* decrypted() const;
  void build_name_index();

  friend class Type1Reader;

  std::vector<std::string> glyph_names_;
  std::unique_ptr<Charstrings> charstrings_;
  Type1Encoding encoding_{};
  std::optional<std::string> font_name_;
  Matrix font_matrix_{0.001f, 0, 0, 0.001f, 0, 0};
  // Open-addressing table of glyph ids (+1; 0 is free), hashed by name.
  std::vector<uint32_t> name_slots_;
};

}  // namespace kx
