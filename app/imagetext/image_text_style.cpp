/*
 * Turns a loose style map into bounded values and computes an edit's geometry from them, without
 * touching a document. readImageTextStyle comes first, since the other functions rely on its
 * limits, such as an hScale that is never zero. layImageTextLines then gives the widths and
 * offsets that imageTextExtent joins with the cover, and imageTextPixelScale sets how finely an
 * area is rendered.
 */
#include "image_text_style.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDefaultPitch = 1.35;
constexpr double kCoverMargin = 0.12;
constexpr double kFirstBaseline = 0.84;
constexpr double kLineAscent = 0.9;
constexpr double kLineHeight = 1.15;
constexpr int kRegular = 40;
constexpr double kMostPixels = 12'000'000;
constexpr double kMostPixelsPerPoint = 4;

// A missing key, a value that is no number, and an infinity or NaN all give the fallback.
double number(const QVariantMap& style, const char* key, double fallback) {
  const QVariant value = style.value(QLatin1String(key));
  bool ok = false;
  const double n = value.toDouble(&ok);
  return ok && std::isfinite(n) ? n : fallback;
}

QColor colour(const QVariantMap& style, const char* key, const QColor& fallback) {
  const QVariant value = style.value(QLatin1String(key));
  if (!value.isValid())
    return fallback;
  // A caller may pass a QColor, while a stored record holds the colour's name as text.
  const QColor c = value.typeId() == QMetaType::QColor ? value.value<QColor>() : QColor(value.toString());
  return c.isValid() ? c : fallback;
}

// Counts code points, so a letter outside the basic plane, two QChars long, takes letter spacing
// once.
qsizetype codePointCount(const QString& text) { return qsizetype(text.toUcs4().size()); }

}  // namespace

ImageTextStyle readImageTextStyle(const QVariantMap& style) {
  ImageTextStyle s;
  s.size = std::max(number(style, "fontSize", 12), 1.0);
  const double lineHeight = number(style, "lineHeight", 0);
  s.pitch = lineHeight > 0 ? lineHeight : kDefaultPitch * s.size;
  s.ink = colour(style, "color", Qt::black);
  s.paper = colour(style, "background", Qt::white);
  const QString font = style.value(QStringLiteral("font")).toString();
  s.font = font.isEmpty() ? QStringLiteral("malgun") : font;
  s.weight = std::clamp(int(number(style, "weight", kRegular)), 0, 100);
  s.italic = style.value(QStringLiteral("italic")).toBool();
  s.underline = style.value(QStringLiteral("underline")).toBool();
  s.opacity = std::max(std::min(number(style, "opacity", 1), 1.0), 0.05);
  s.blur = std::max(number(style, "blur", 0), 0.0);
  s.letterSpacing = number(style, "letterSpacing", 0);
  s.hScale = std::max(std::min(number(style, "hScale", 1), 3.0), 0.3);
  s.align = std::clamp(int(number(style, "align", 0)), 0, 2);
  s.dx = number(style, "dx", 0);
  s.dy = number(style, "dy", 0);
  s.blend = style.value(QStringLiteral("fill")).toString() == QLatin1String("blend");
  s.replaceId = style.value(QStringLiteral("replaceId")).toString();
  return s;
}

QRectF ImageTextLines::lineRect(qsizetype line, const ImageTextStyle& style) const {
  return QRectF(offsets.value(line) * style.hScale + left, baseline(line, style.pitch) - kLineAscent * style.size,
                widths.value(line), kLineHeight * style.size);
}

ImageTextLines layImageTextLines(const QRectF& box, const QString& text, const ImageTextStyle& style,
                                 const QList<float>& measured) {
  ImageTextLines lines;
  lines.texts = text.split(QLatin1Char('\n'));
  lines.left = box.left() + style.dx;
  lines.firstBaseline = box.top() + kFirstBaseline * style.size + style.dy;
  lines.blank = text.trimmed().isEmpty();
  // 0, 0.5 or 1 of the free width goes before the line: left, centred or right.
  const double share = style.align * 0.5;
  for (qsizetype i = 0; i < measured.size(); ++i) {
    const qsizetype n = codePointCount(lines.texts.value(i));
    // Spacing falls between letters: three letters measured at 30 with hScale 0.5 and spacing 2
    // are 15 + 4 = 19 wide.
    const double width = measured[i] * style.hScale + (n >= 2 ? double(n - 1) * style.letterSpacing : 0.0);
    lines.widths.append(width);
    // Divided by hScale because users of the offsets multiply by it. A line wider than the box
    // gets a negative offset when centred or right-aligned.
    lines.offsets.append(float((box.width() - width) * share / style.hScale));
  }
  return lines;
}

QRectF imageTextCover(const QRectF& box, const ImageTextStyle& style, const QRectF& pageBox) {
  const double m = kCoverMargin * style.size;
  return box.normalized().adjusted(-m, -m, m, m).intersected(pageBox);
}

QRectF imageTextExtent(const QRectF& cover, const ImageTextLines& lines, const ImageTextStyle& style,
                       const QRectF& pageBox) {
  QRectF extent = cover;
  if (!lines.blank)
    for (qsizetype i = 0; i < lines.widths.size(); ++i)
      if (lines.widths[i] > 0)
        extent = extent.united(lines.lineRect(i, style));
  if (!style.raster())
    return extent;
  const double b = 3 * style.blur;
  const double s = style.size;
  // Room for slants, overhangs and the blur's spread: size 10 with blur 2 adds 8 left, 7 above, 10
  // right and 8 below.
  return extent.adjusted(-(0.2 * s + b), -(0.1 * s + b), 0.4 * s + b, 0.2 * s + b).intersected(pageBox);
}

double imageTextPixelScale(const QRectF& area) {
  const double pixels = std::max(area.width() * area.height(), 1.0);
  // 4 pixels a point up to 750,000 square points, less beyond: a 5,000 by 5,000 area gets about
  // 0.69.
  return std::min(kMostPixelsPerPoint, std::sqrt(kMostPixels / pixels));
}
