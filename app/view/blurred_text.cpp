/*
 * Draws lines of text into an image, blurs them and keeps the result for later repaints. Every
 * property change marks the kept image stale and asks for a repaint, while a change of width or
 * height only marks it. The next paint then calls render, which draws at the render scale, and
 * shrinks or stretches that drawing to the item's size. While nothing is stale, paint just draws
 * the kept image.
 */
#include "blurred_text.h"

#include "document/image_blur.h"
#include "stroked_text_outline.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>
#include <cmath>

namespace {

bool finite(std::initializer_list<double> values) {
  for (double v : values) {
    if (!std::isfinite(v))
      return false;
  }
  return true;
}

}  // namespace

BlurredText::BlurredText(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &BlurredText::changed, this, [this] {
    m_stale = true;
    update();
  });
  connect(this, &QQuickItem::widthChanged, this, [this] { m_stale = true; });
  connect(this, &QQuickItem::heightChanged, this, [this] { m_stale = true; });
}

BlurredText::~BlurredText() = default;

QImage BlurredText::render() const {
  const double scale = m_renderScale;
  // Written as !(x > 0) so that NaN is turned away along with zero and negative values; infinities
  // are left to finite.
  if (m_text.isEmpty() || !(m_hScale > 0) || !(scale > 0) ||
      !finite({m_firstBaseline, m_lineStep, m_layoutWidth, m_hScale, m_sigma, m_inset, scale}))
    return {};
  const int w = int(std::ceil(width() * scale));
  const int h = int(std::ceil(height() * scale));
  if (w <= 0 || h <= 0)
    return {};
  QFont font = m_font;
  if (m_renderPixelSize > 0)
    font.setPixelSize(m_renderPixelSize);
  else if (font.pixelSize() > 0)
    font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * scale))));
  font.setLetterSpacing(QFont::AbsoluteSpacing, m_font.letterSpacing() * scale);
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    // The block ends the painter before blurImage changes the same image's pixels.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(font);
    painter.setPen(m_color);
    const QFontMetricsF metrics(font);
    const double share = lineAlignmentShare(m_alignment);
    const QStringList lines = m_text.split(QLatin1Char('\n'));
    // An empty line is skipped but still counts in i, so a blank line keeps its height.
    for (qsizetype i = 0; i < lines.size(); ++i) {
      const QString& line = lines.at(i);
      if (line.isEmpty())
        continue;
      // Laid out unstretched, then stretched about the text's left edge.
      const double offset = (m_layoutWidth * scale - metrics.horizontalAdvance(line)) * share;
      painter.save();
      // The offset is measured in unstretched pixels, hence the factor m_hScale; the inset is not
      // stretched. With a layout width of 200, scale 2, an advance of 300 and a share of 0.5, the
      // offset is (400 - 300) * 0.5 = 50.
      painter.translate(m_inset * scale + offset * m_hScale,
                        (m_inset + m_firstBaseline + double(i) * m_lineStep) * scale);
      painter.scale(m_hScale, 1);
      painter.drawText(QPointF(0, 0), line);
      painter.restore();
    }
  }
  blurImage(image, m_sigma * scale);
  return image;
}

void BlurredText::paint(QPainter* painter) {
  if (m_stale) {
    // Brought to the item's size once, averaging the pixels as a page
    // renderer does when it draws the written picture smaller.
    const QImage drawn = render();
    const QSize size(int(std::ceil(width())), int(std::ceil(height())));
    m_image = drawn.isNull() || drawn.size() == size
                  ? drawn
                  : drawn.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_stale = false;
  }
  if (!m_image.isNull())
    painter->drawImage(QPointF(0, 0), m_image);
}
