/*
 * Draws seals and text stamps on transparent canvases, and cuts light paper out of a picture. For
 * a seal, the font is chosen first, sealLayout() measures with it and yields boxes and one pixel
 * size, and sealImage() draws the frame, the text and last the wear. The paper removal is
 * separate: it estimates the paper colour from the picture's border and turns each pixel's
 * distance from that colour into opacity.
 */
#include "stamp_images.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kSealSide = 600;
const QColor kSealInk(208, 32, 38, 235);
// The pen is centred on this frame, so the stroke runs from 13.5 to 586.5 and stays inside the 600
// pixel canvas.
const QRectF kSealFrame(27, 27, 546, 546);
constexpr qreal kSealPen = 27;
constexpr qreal kCompanyCorner = 24;
constexpr qreal kColumnInset = 78;
constexpr qreal kLineInsetX = 96;
constexpr qreal kLineInsetY = 120;
constexpr int kWearSpecks = 900;
constexpr int kLongWord = 7;
constexpr int kSmallestShrunkSize = 21;
constexpr int kShrinkStep = 4;

// The serif faces of Korean seals, then their free stand-ins on Linux, then
// a plain Korean face.
const QStringList kSealFamilies{QStringLiteral("HY견명조"),       QStringLiteral("Batang"),
                                QStringLiteral("바탕"),           QStringLiteral("Gungsuh"),
                                QStringLiteral("궁서"),           QStringLiteral("Noto Serif CJK KR"),
                                QStringLiteral("NanumMyeongjo"), QStringLiteral("Malgun Gothic")};

const QString kSealMark = QStringLiteral("인");

// Whole characters, so a character outside the basic plane is never cut.
QStringList characters(const QString& text) {
  QStringList out;
  for (const uint code : text.toUcs4()) {
    const char32_t character = code;
    out.append(QString::fromUcs4(&character, 1));
  }
  return out;
}

// One Hangul syllable, Hangul compatibility letter or common Chinese character is enough, so mixed
// text is set in columns too.
bool koreanOrChinese(const QString& text) {
  const QList<uint> codes = text.toUcs4();
  return std::any_of(codes.cbegin(), codes.cend(), [](uint c) {
    return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x3130 && c <= 0x318F) || (c >= 0x4E00 && c <= 0x9FFF);
  });
}

// Gives at most two lines. One word of 9 characters splits into 5 and 4; five words split into 2
// and 3, the larger part below. Two words take a line each.
QStringList sealLines(const QString& text) {
  QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (words.size() == 1 && characters(words.first()).size() > kLongWord) {
    const QStringList chars = characters(words.first());
    const qsizetype half = (chars.size() + 1) / 2;
    return {chars.mid(0, half).join(QString()), chars.mid(half).join(QString())};
  }
  if (words.size() > 2) {
    const qsizetype firstCount = words.size() / 2;
    return {words.mid(0, firstCount).join(QLatin1Char(' ')), words.mid(firstCount).join(QLatin1Char(' '))};
  }
  return words;
}

// Fills columns from top to bottom, starting with the rightmost, as in traditional Korean writing.
// Four parts give 2 columns and 2 rows: the inner square is 390 wide, a cell 195, the pixel size
// 179, and part 0 lands at left 300. Needs at least one part, since rows would otherwise be 0;
// sealLayout() sees to that.
void layOutColumns(SealLayout& layout) {
  const int n = int(layout.parts.size());
  layout.columns = n <= 2 ? 1 : n <= 6 ? 2 : 3;
  layout.rows = (n + layout.columns - 1) / layout.columns;
  const QRectF inner = kSealFrame.adjusted(kColumnInset, kColumnInset, -kColumnInset, -kColumnInset);
  const qreal cellWidth = inner.width() / layout.columns;
  const qreal cellHeight = inner.height() / layout.rows;
  layout.pixelSize = int(std::min(cellWidth, cellHeight) * 0.92);
  for (int i = 0; i < n; ++i) {
    const int column = i / layout.rows;
    const int row = i % layout.rows;
    layout.boxes.append(QRectF(inner.left() + (layout.columns - column - 1) * cellWidth,
                               inner.top() + row * cellHeight, cellWidth, cellHeight));
  }
}

// All lines share one pixel size, which only shrinks from line to line, so a line that fitted
// earlier still fits. Two lines start at 110 and go down by 4 while one is wider than 354 pixels.
// The loop stops below 21 even if the text is still too wide. The font is a copy, so the caller's
// keeps its size.
void layOutLines(SealLayout& layout, QFont font) {
  const QRectF inner = kSealFrame.adjusted(kLineInsetX, kLineInsetY, -kLineInsetX, -kLineInsetY);
  const int count = std::max(int(layout.parts.size()), 1);
  layout.rows = count;
  const qreal band = inner.height() / count;
  layout.pixelSize = int(band * 0.72);
  for (int j = 0; j < int(layout.parts.size()); ++j) {
    for (;;) {
      font.setPixelSize(layout.pixelSize);
      if (layout.pixelSize < kSmallestShrunkSize ||
          QFontMetricsF(font).horizontalAdvance(layout.parts[j]) <= inner.width())
        break;
      layout.pixelSize -= kShrinkStep;
    }
    layout.boxes.append(QRectF(inner.left(), inner.top() + j * band, inner.width(), band));
  }
}

QFont sealFont(const QString& family) {
  QFont font = QGuiApplication::font();
  // When no candidate is installed, the application font's own family stays.
  if (const QString chosen = sealFontFamily(family); !chosen.isEmpty())
    font.setFamily(chosen);
  font.setWeight(QFont::Bold);
  return font;
}

QImage transparentCanvas(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels, so it has to be filled before painting.
  image.fill(Qt::transparent);
  return image;
}

// The element at the index of a partial sort.
int nthValue(std::vector<int>& values, size_t index) {
  // Reorders the vector in place; the index must be below its size.
  std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(index), values.end());
  return values[index];
}

// The largest difference in a single channel, alpha ignored: (250, 240, 200) against (245, 245,
// 235) gives 35.
int distance(QRgb pixel, int r, int g, int b) {
  return std::max({std::abs(qRed(pixel) - r), std::abs(qGreen(pixel) - g), std::abs(qBlue(pixel) - b)});
}

}  // namespace

QString sealFontFamily(const QString& family) {
  const QStringList installed = QFontDatabase::families();
  QStringList candidates = kSealFamilies;
  if (!family.isEmpty())
    candidates.prepend(family);
  for (const QString& candidate : std::as_const(candidates))
    if (installed.contains(candidate))
      return candidate;
  return {};
}

SealLayout sealLayout(const QString& name, int style, const QFont& font) {
  SealLayout layout;
  QString text = name.trimmed();
  if (text.isEmpty())
    text = kSealMark;
  layout.vertical = koreanOrChinese(text);
  if (layout.vertical) {
    layout.parts = characters(text);
    // A three-character name gets the mark as its fourth part and so fills a 2 by 2 grid.
    if (style == 0 && layout.parts.size() <= 3)
      layout.parts.append(kSealMark);
    layOutColumns(layout);
  } else {
    layout.parts = sealLines(text);
    layOutLines(layout, font);
  }
  return layout;
}

QImage sealImage(const QString& name, int style, const QString& family) {
  QImage image = transparentCanvas(kSealSide, kSealSide);
  QPainter painter(&image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  QFont font = sealFont(family);

  painter.setPen(QPen(kSealInk, kSealPen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  if (style == 1)
    painter.drawRoundedRect(kSealFrame, kCompanyCorner, kCompanyCorner, Qt::AbsoluteSize);
  else
    painter.drawEllipse(kSealFrame);

  // The layout measures with this font, so family and weight must be set before; only the size
  // follows from the result.
  const SealLayout layout = sealLayout(name, style, font);
  // Very long text can bring the computed size down to 0, which QFont does not accept.
  font.setPixelSize(std::max(layout.pixelSize, 1));
  painter.setFont(font);
  painter.setPen(kSealInk);
  for (qsizetype i = 0; i < layout.parts.size(); ++i)
    painter.drawText(layout.boxes[i], Qt::AlignCenter, layout.parts[i]);

  // Specks that take away part of the ink, so it looks pressed by hand.
  painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
  painter.setPen(Qt::NoPen);
  QRandomGenerator* random = QRandomGenerator::global();
  for (int i = 0; i < kWearSpecks; ++i) {
    const QPointF centre(random->bounded(kSealSide), random->bounded(kSealSide));
    const qreal radius = random->bounded(3.2);
    // With DestinationOut only the alpha of the brush counts: 60 to 179 removes about 24 to 70
    // percent of the ink beneath. The frame and text must therefore be drawn already. The random
    // source makes each seal differ.
    painter.setBrush(QColor(0, 0, 0, random->bounded(60, 180)));
    painter.drawEllipse(centre, radius, radius);
  }
  return image;
}

QImage textStampImage(const QString& text, const QColor& colour, bool boxed) {
  QFont font(QStringLiteral("Kestrel Sans"));
  font.setPixelSize(boxed ? 92 : 56);
  font.setWeight(boxed ? QFont::Bold : QFont::DemiBold);
  const qreal padding = boxed ? 60 : 15;
  const qreal minimumWidth = boxed ? 300 : 120;
  const int height = boxed ? 200 : 110;
  // Padding goes on both sides: a boxed text 400.3 wide needs 520.3 and gets 521 pixels. Short
  // text gets the minimum width.
  const int width =
      int(std::ceil(std::max(QFontMetricsF(font).horizontalAdvance(text) + 2 * padding, minimumWidth)));

  QImage image = transparentCanvas(width, height);
  QPainter painter(&image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  if (boxed) {
    painter.setPen(QPen(colour, 10, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(10, 30, width - 20, 140), 26, 26, Qt::AbsoluteSize);
  }
  painter.setFont(font);
  painter.setPen(colour);
  painter.drawText(boxed ? QRectF(0, 30, width, 140) : QRectF(0, 0, width, 110), Qt::AlignCenter, text);
  return image;
}

QImage removeImageBackground(const QImage& image) {
  if (image.isNull())
    return image;
  constexpr int kLargest = 1000;
  // From here on the work is done on this image, scaled to fit 1000 by 1000 when larger, so 3000
  // by 1500 comes back as 1000 by 500. The early returns below hand back the caller's image at
  // full size.
  QImage work = image.convertToFormat(QImage::Format_ARGB32);
  if (work.width() > kLargest || work.height() > kLargest)
    work = work.scaled(kLargest, kLargest, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  const int w = work.width();
  const int h = work.height();
  // Three percent of the shorter side, at least 2: 500 gives 15 rows.
  const int band = std::max(2, std::min(w, h) * 3 / 100);

  // The border: whole rows at the top and bottom, the two edge pixels of
  // the rows between.
  std::vector<int> reds, greens, blues;
  std::vector<QRgb> opaque;
  qint64 total = 0;
  qint64 transparent = 0;
  const auto sample = [&](QRgb pixel) {
    ++total;
    if (qAlpha(pixel) < 250) {
      ++transparent;
      return;
    }
    opaque.push_back(pixel);
    reds.push_back(qRed(pixel));
    greens.push_back(qGreen(pixel));
    blues.push_back(qBlue(pixel));
  };
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(work.constScanLine(y));
    if (y < band || y >= h - band) {
      for (int x = 0; x < w; ++x)
        sample(row[x]);
    } else {
      sample(row[0]);
      sample(row[w - 1]);
    }
  }
  // A border more than a quarter see-through suggests a picture already cut out, and fewer than 8
  // opaque samples say too little about the paper.
  if (total == 0 || 4 * transparent > total || opaque.size() < 8)
    return image;

  // Medians, so a few pen strokes crossing the border hardly move the estimate. Sorting the
  // channels separately leaves opaque untouched for the spread below.
  const int mR = nthValue(reds, reds.size() / 2);
  const int mG = nthValue(greens, greens.size() / 2);
  const int mB = nthValue(blues, blues.size() / 2);
  // A luma of about 140 of 255: only light paper goes.
  if (11 * mR + 16 * mG + 5 * mB < 4480)
    return image;

  std::vector<int> spread;
  spread.reserve(opaque.size());
  for (QRgb pixel : opaque)
    spread.push_back(distance(pixel, mR, mG, mB));
  // The tolerance follows how uneven the paper is, ignoring the farthest tenth of the samples. A
  // p90 of 20 gives 38; 4 gives 14, raised to 18; 50 gives 83, cut to 70.
  const int p90 = nthValue(spread, spread.size() * 9 / 10);
  const double threshold = std::max(std::min(p90 * 1.5 + 8.0, 70.0), 18.0);

  // Solves value = ink * alpha + paper * (1 - alpha) for the ink, so edges keep no paper tint.
  // Value 140 on paper 240 at alpha 0.5 gives 40. A small alpha can overshoot, hence the clamp.
  const auto unblend = [](int value, int paper, double alpha) {
    return std::clamp(int(std::lround((value - paper * (1.0 - alpha)) / alpha)), 0, 255);
  };
  for (int y = 0; y < h; ++y) {
    // scanLine() detaches shared pixel data, so the caller's image is not changed.
    auto* row = reinterpret_cast<QRgb*>(work.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const QRgb pixel = row[x];
      // Opacity rises from 0 at the threshold to full 60 steps beyond it, times the pixel's own
      // alpha: with threshold 38, an opaque pixel at distance 68 gets 0.5. Paper-coloured areas
      // inside the picture vanish too.
      const double alpha =
          std::clamp((distance(pixel, mR, mG, mB) - threshold) / 60.0, 0.0, 1.0) * qAlpha(pixel) / 255.0;
      // Must come before unblend(), which divides by alpha.
      if (alpha <= 0) {
        row[x] = qRgba(0, 0, 0, 0);
        continue;
      }
      row[x] = qRgba(unblend(qRed(pixel), mR, alpha), unblend(qGreen(pixel), mG, alpha),
                     unblend(qBlue(pixel), mB, alpha), int(std::lround(alpha * 255.0)));
    }
  }
  return work;
}
