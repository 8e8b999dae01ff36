// The signature box's content: frame, accent bar and the lines of its texts
// as glyph outlines, numbers in fixed notation with three decimals.

#include "signature_appearance.h"

#include <algorithm>
#include <memory>

#include <QStringList>

#include "base/engine_handles.h"
#include "fonts/glyph_layout.h"

namespace {

const QByteArray kAccent = "0.24 0.35 1";
const QByteArray kNameColour = "0.09 0.1 0.12";
const QByteArray kDetailsColour = "0.42 0.44 0.5";
constexpr float kTextInset = 9;    // from the box's left edge
constexpr float kTextMargins = 14;  // left and right together

QByteArray fixed3(double value) { return QByteArray::number(value, 'f', 3); }

// Advances as appendTextOutlines adds them up.
float textWidth(KxFont* font, const QString& text, float size) {
  float width = 0;
  for (const uint c : codePoints(text))
    width += kx_font_advance(font, kx_font_glyph(font, int(c))) * size;
  return width;
}

// The size at most `size` at which text fits on one line of width.
float fittedSize(KxFont* font, const QString& text, float size, float width) {
  const float natural = textWidth(font, text, size);
  return natural > width ? size * width / natural : size;
}

// The text broken at spaces into lines no wider than width; a word wider
// than that is a line of its own, never broken.
QStringList wordLines(KxFont* font, const QString& text, float size, float width) {
  QStringList lines;
  for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QString joined = lines.isEmpty() ? word : lines.last() + QLatin1Char(' ') + word;
    if (!lines.isEmpty() && textWidth(font, joined, size) <= width)
      lines.last() = joined;
    else
      lines.append(word);
  }
  return lines;
}

// Where a line of that size ends below its baseline, and the step between
// the baselines of wrapped lines.
constexpr float kDescent = 0.25f;
constexpr float kLineStep = 1.2f;
// The details grow no smaller than this; still too long, they run past the
// box's lower edge rather than lose a word.
constexpr float kLeastDetailsSize = 3;

using KxPathPtr = std::unique_ptr<KxPath, KxReleaser<kx_path_free>>;

}  // namespace

float signatureTitleSize(float h) { return std::max(std::min(0.12f * h, 8.f), 5.f); }

float signatureNameSize(float h) { return std::max(std::min(0.26f * h, 16.f), 7.f); }

void appendTextOutlines(QByteArray& content, const QRectF& box, KxFont* font, const QString& text, float size,
                        float x, float baseline, float maxWidth, const QByteArray& colour) {
  if (!font)
    return;
  const float h = float(box.height());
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
  content += "q " + colour + " rg\n" + outlines + "Q\n";
}

QList<SignatureTextLine> signatureTextLines(const QRectF& box, const SignatureBoxTexts& texts, KxFont* regular,
                                            KxFont* bold) {
  QList<SignatureTextLine> lines;
  if (!regular || !bold)
    return lines;
  const float h = float(box.height());
  const float small = signatureTitleSize(h);
  const float large = signatureNameSize(h);
  const float maxWidth = float(box.width()) - kTextMargins;
  const float titleSize = fittedSize(regular, texts.title, small, maxWidth);
  const float nameSize = fittedSize(bold, texts.name, large, maxWidth);
  // The lines keep the places of full-size ones, so a shrunk title or name
  // leaves the rest where it was.
  const float titleBaseline = float(box.top()) + small + 5;
  const float nameBaseline = titleBaseline + large + 3;
  lines.append({SignatureTextLine::Title, texts.title, titleSize, titleBaseline});
  lines.append({SignatureTextLine::Name, texts.name, nameSize, nameBaseline});
  if (texts.details.isEmpty())
    return lines;
  float size = small;
  QStringList wrapped;
  for (;;) {
    wrapped = wordLines(regular, texts.details, size, maxWidth);
    const bool wordsFit = std::all_of(wrapped.begin(), wrapped.end(),
                                      [&](const QString& line) { return textWidth(regular, line, size) <= maxWidth; });
    // One line keeps its size: below the edge already, smaller it gains no line.
    const float last = nameBaseline + size + 5 + float(wrapped.size() - 1) * size * kLineStep;
    const bool inside = wrapped.size() <= 1 || last + kDescent * size <= float(box.bottom());
    if ((wordsFit && inside) || size * 0.9f < kLeastDetailsSize)
      break;
    size *= 0.9f;
  }
  float baseline = nameBaseline + size + 5;
  for (const QString& line : wrapped) {
    lines.append({SignatureTextLine::Details, line, size, baseline});
    baseline += size * kLineStep;
  }
  return lines;
}

QByteArray signatureAppearance(const QRectF& box, const SignatureBoxTexts& texts, KxFont* regular, KxFont* bold) {
  const float w = float(box.width());
  const float h = float(box.height());
  QByteArray content;
  content += "q " + kAccent + " RG 0.8 w 0.5 0.5 " + fixed3(w - 1) + ' ' + fixed3(h - 1) + " re S Q\n";
  content += "q " + kAccent + " rg 0.5 0.5 3 " + fixed3(h - 1) + " re f Q\n";
  const float x = float(box.left()) + kTextInset;
  // Fitted already; the margin gets the rounding of the sums.
  const float maxWidth = w - kTextMargins + 0.01f;
  for (const SignatureTextLine& line : signatureTextLines(box, texts, regular, bold)) {
    KxFont* font = line.part == SignatureTextLine::Name ? bold : regular;
    const QByteArray& colour = line.part == SignatureTextLine::Title  ? kAccent
                               : line.part == SignatureTextLine::Name ? kNameColour
                                                                       : kDetailsColour;
    appendTextOutlines(content, box, font, line.text, line.size, x, line.baseline, maxWidth, colour);
  }
  return content;
}
