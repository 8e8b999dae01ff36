// Unicode facts the layout phase needs: the whitespace class, the Arabic
// presentation forms with their positional decompositions, and the
// code-point rewriting of shown text (ligatures, space variants, controls).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace kx::text {

namespace unicode_data {
struct PresentationForm {
  char32_t code;
  uint16_t start;  // into kPresentationPool
  uint16_t count;
};
struct CodeRange {
  char32_t first;
  char32_t last;
};
extern const char kUnicodeVersion[];
extern const CodeRange kAlphabetic[];
extern const size_t kAlphabeticCount;
extern const CodeRange kNumeric[];
extern const size_t kNumericCount;
extern const char32_t kPresentationPool[];
extern const PresentationForm kPresentationForms[731];
}  // namespace unicode_data

// The Unicode White_Space characters together with U+FEFF.
constexpr bool is_layout_space(uint32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 ||
         c == 0xFEFF;
}

// The Unicode White_Space characters alone (tables, forms and DOCX).
constexpr bool is_unicode_white_space(uint32_t c) { return c != 0xFEFF && is_layout_space(c); }

// The Unicode Alphabetic property; the general categories Nd, Nl and No.
bool is_alphabetic(uint32_t c);
bool is_numeric(uint32_t c);

// The decomposition of an Arabic presentation form (one level, spaces
// removed); empty for any other code point.
std::span<const char32_t> presentation_form_replacement(uint32_t c);

// Appends what the code point `c` of shown text becomes: presentation forms
// replaced (in reverse order), tab and space variants as U+0020, ligatures
// expanded unless kept, controls, format characters and noncharacters
// dropped. Returns the number of code points written (at most 15); `out`
// must hold 15.
size_t rewrite_code_point(uint32_t c, bool keep_ligatures, char32_t* out);

}  // namespace kx::text
