// Text that is only a picture, read and measured for the image-text dialog:
// the recognised lines of a region, then the look of their ink from one
// render of the region under a pixel budget.
#include "document_image_text.h"

#include <QColor>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <cmath>

#include "image_text_measure.h"

namespace {

// A drag smaller than this either way stands for the lines recognised
// around it, grown by kLinesMargin.
constexpr double kSmallestDrag = 4;
constexpr double kLinesMargin = 8;
// How far past the region glyphs it cuts are followed, at most; the paper
// kept around them for the measurement.
constexpr double kMostReach = 48;
constexpr double kReachPad = 2;
// A single line's pitch over its font size.
constexpr double kSingleLinePitch = 1.35;

bool cancelled(int* cancel) { return cancel && std::atomic_ref<int>(cancel[0]).load() != 0; }

}  // namespace

QVariantMap DocumentImageText::analyzeImageText(int page, QRectF rect, int* cancel, QString* error) {
  const auto report = [this, error](const QString& text) {
    if (error)
      *error = text;
    else
      m_document->setLastError(text);
  };
  QString reason;
  const QList<PageTextBox> lines = m_document->textPages().ocrLines(page, rect, cancel, &reason);
  if (lines.isEmpty()) {
    report(reason.isEmpty() ? tr("이 영역에서 글자를 찾지 못했습니다") : reason);
    return {};
  }
  report({});

  const QRectF pageArea = m_document->pageBox(page);
  QRectF region = rect.normalized().intersected(pageArea);
  if (region.width() < kSmallestDrag || region.height() < kSmallestDrag) {
    QRectF around = region.isNull() ? QRectF() : region;
    for (const PageTextBox& line : lines)
      around = around.united(line.box);
    region = around.adjusted(-kLinesMargin, -kLinesMargin, kLinesMargin, kLinesMargin).intersected(pageArea);
  }

  // The render takes a margin around the region, and the ink reaching into
  // the region is measured whole: a drag through the descenders or an
  // overhang measured only its inside, and the cover left the rest.
  const double margin = std::clamp(region.height() / 2, kLinesMargin, kMostReach);
  const QRectF around = region.adjusted(-margin, -margin, margin, margin).intersected(pageArea);
  const double scale = imageTextScale(around.size());
  const QRect rendered = imageTextPixels(around, pageArea, scale);
  const QImage wide = m_document->render(page, scale, rendered, false, cancel).convertToFormat(QImage::Format_RGB32);
  const QRect seed = imageTextPixels(region, pageArea, scale).translated(-rendered.topLeft());
  const QRect part = wide.isNull() ? QRect() : inkReach(wide, seed, int(std::ceil(kReachPad * scale)));
  const QImage image = part.isEmpty() ? QImage() : wide.copy(part);
  const QRect pixels = part.translated(rendered.topLeft());
  const std::optional<ImageTextLook> look = image.isNull() ? std::nullopt : measureImageText(image, scale);
  if (cancelled(cancel)) {
    report(tr("취소했습니다."));
    return {};
  }
  if (!look) {
    report(tr("이 영역에서 글자를 찾지 못했습니다"));
    return {};
  }

  QStringList texts;
  texts.reserve(lines.size());
  for (const PageTextBox& line : lines)
    texts.append(line.text);
  // The measurements are in points from the render's first pixel.
  const QPointF origin(pageArea.left() + pixels.x() / scale, pageArea.top() + pixels.y() / scale);
  QVariantMap result{
      {QStringLiteral("text"), texts.join(QLatin1Char('\n'))},
      {QStringLiteral("rect"), look->box.translated(origin)},
      {QStringLiteral("fontSize"), look->fontSize},
      {QStringLiteral("lineHeight"), look->linePitch > 0 ? look->linePitch : kSingleLinePitch * look->fontSize},
      {QStringLiteral("color"), QColor(look->ink)},
      {QStringLiteral("background"), QColor(look->paper)},
  };
  // The weight to write with depends on the face chosen: the dialog asks
  // weightForPictureStroke with its font, at the size measured.
  if (look->stroke) {
    result.insert(QStringLiteral("stroke"), *look->stroke);
    result.insert(QStringLiteral("strokePixels"), look->fontSize * scale);
  }
  return result;
}
