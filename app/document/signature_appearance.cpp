// The signature box's content: frame, accent bar and three lines of glyph
// outlines, numbers in fixed notation with three decimals.

#include "signature_appearance.h"

#include <algorithm>
#include <memory>

#include "engine_handles.h"
#include "fonts/glyph_layout.h"

namespace {

const QByteArray kAccent = "0.24 0.35 1";
const QByteArray kNameColour = "0.09 0.1 0.12";
const QByteArray kDetailsColour = "0.42 0.44 0.5";
constexpr float kTextInset = 9;    // from the box's left edge
// With 9 of these on the left, text ends at least 5 before the right edge.
constexpr float kTextMargins = 14;  // left and right together

// PDF numbers have no exponent form, which the 'g' format could produce.
QByteArray fixed3(double value) { return QByteArray::number(value, 'f', 3); }

using KxPathPtr = std::unique_ptr<KxPath, KxReleaser<kx_path_free>>;

}  // namespace

float signatureTitleSize(float h) { return std::max(std::min(0.12f * h, 8.f), 5.f); }

float signatureNameSize(float h) { return std::max(std::min(0.26f * h, 16.f), 7.f); }

// Draws text as filled glyph outlines, so the content needs no font resource. x and baseline are
// in the box's surrounding coordinates, y downwards; the output is relative to the box's lower
// left corner, y upwards. A null font adds nothing.
void appendTextOutlines(QByteArray& content, const QRectF& box, KxFont* font, const QString& text, float size,
                        float x, float baseline, float maxWidth, const QByteArray& colour) {
  if (!font)
    return;
  const float h = float(box.height());
  // With a box top of 100, a height of 50 and a baseline of 138, y is 50 - 38 = 12.
  const float y = h - (baseline - float(box.top()));
  const KxMatrix scale = kx_matrix_scale(size / 1000.f, size / 1000.f);
  QByteArray outlines;
  float pen = x;
  for (const uint c : codePoints(text)) {
    const int glyph = kx_font_glyph(font, int(c));
    const float next = pen + kx_font_advance(font, glyph) * size;
    // Cut, never squeezed or wrapped: the box keeps its size.
    if (next > x + maxWidth)
      break;
    const KxMatrix move = kx_matrix_translate(pen - float(box.left()), y);
    const KxMatrix m = kx_matrix_concat(&scale, &move);
    const KxPathPtr path(kx_font_glyph_path(font, glyph));
    // A glyph without segments, such as a space, writes nothing but still moves the pen.
    if (path && kx_path_segment_count(path.get()) > 0) {
      const KxTextPtr ops(kx_path_to_pdf(path.get(), &m));
      if (ops && *ops.get()) {
        outlines += ops.get();
        if (!outlines.endsWith('\n'))
          outlines += '\n';
        outlines += "f\n";
      }
    }
    pen = next;
  }
  if (outlines.isEmpty())
    return;
  // The q and Q pair confines the fill colour to this text.
  content += "q " + colour + " rg\n" + outlines + "Q\n";
}

// For a box 50 high the sizes are 6 and 13, which puts the baselines 11, 27 and 38 below its top.
QByteArray signatureAppearance(const QRectF& box, const SignatureBoxTexts& texts, KxFont* regular, KxFont* bold) {
  const float w = float(box.width());
  const float h = float(box.height());
  const float small = signatureTitleSize(h);
  const float large = signatureNameSize(h);
  QByteArray content;
  // The stroke reaches 0.4 to each side of its path, so the inset of 0.5 keeps the frame inside
  // the box.
  content += "q " + kAccent + " RG 0.8 w 0.5 0.5 " + fixed3(w - 1) + ' ' + fixed3(h - 1) + " re S Q\n";
  // The bar is filled, so it sets its colour with rg, where the stroked frame uses RG.
  content += "q " + kAccent + " rg 0.5 0.5 3 " + fixed3(h - 1) + " re f Q\n";
  const float x = float(box.left()) + kTextInset;
  const float maxWidth = w - kTextMargins;
  const float titleBaseline = float(box.top()) + small + 5;
  const float nameBaseline = titleBaseline + large + 3;
  const float detailsBaseline = nameBaseline + small + 5;
  appendTextOutlines(content, box, regular, texts.title, small, x, titleBaseline, maxWidth, kAccent);
  appendTextOutlines(content, box, bold, texts.name, large, x, nameBaseline, maxWidth, kNameColour);
  appendTextOutlines(content, box, regular, texts.details, small, x, detailsBaseline, maxWidth, kDetailsColour);
  return content;
}
