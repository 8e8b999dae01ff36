// Operator lines, operand numbers, image boxes and the errors of content
// redaction.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content_rewrite.h"
#include "kx/annot/pdf_values.h"

namespace kx {

// Turns operands back into content text and reads them as floats for tracking text state. Colours
// of the boxes that replace images go through the component formatter, which keeps them within 0
// to 1. The complexity error ends a rewrite that reaches its nesting or copy limits.
Error content_too_long_error() { return Error::limit("content too long to redact"); }
Error content_too_complex_error() { return Error::limit("content too complex to redact"); }

// On failure `out` keeps the operands already written, so callers must pass the error on.
Status write_operator(std::string& out, const std::vector<Object>& operands, std::string_view op) {
  for (const Object& operand : operands) {
    KX_TRY(write_pdf_object(out, operand));
    out.push_back(' ');
  }
  out.append(op);
  out.push_back('\n');
  return ok_status();
}

float number_operand(const std::vector<Object>& operands, size_t index) {
  if (index >= operands.size()) return 0;
  const std::optional<double> n = operands[index].as_number();
  if (!n) return 0;
  // Checked after narrowing: a finite double such as 1e300 does not fit a float.
  const float f = static_cast<float>(*n);
  return std::isfinite(f) ? f : 0;
}

std::string format_color_component(float value) {
  // NaN is caught first because clamp would let it through.
  const float v = std::isnan(value) ? 0 : std::clamp(value, 0.0f, 1.0f);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%.4f", static_cast<double>(v));
  std::string text = buffer;
  while (!text.empty() && text.back() == '0') text.pop_back();
  // 0.5 goes from "0.5000" to "0.5", and 1 from "1.0000" through "1." to "1".
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text.empty() ? "0" : text;
}

// An image fills the unit square under the current matrix, so this square covers its place; q and
// Q keep the colour from later content.
std::string image_box_content(const RedactionContext& context) {
  if (!context.fill) return "q 0 g 0 0 1 1 re f Q\n";
  return "q " + format_color_component(context.fill->r) + " " + format_color_component(context.fill->g) + " " +
         format_color_component(context.fill->b) + " rg 0 0 1 1 re f Q\n";
}

}  // namespace kx
