#include "stroked_text.h"

#include <QPainter>
#include <QPen>
#include <cmath>

namespace {

// Pens this thin or thinner leave no visible trace.
constexpr double kThinnestStroke = 0.01;

}  // namespace

StrokedText::StrokedText(QQuickItem* parent) : QQuickPaintedItem(parent) {
  // Both flags: the painter's (QQuickPaintedItem's own) and the item's,
  // which QML reads as antialiasing and which smooths the texture's edges.
  setAntialiasing(true);
  QQuickItem::setAntialiasing(true);
  connect(this, &StrokedText::changed, this, [this] { update(); });
}

StrokedText::~StrokedText() = default;

void StrokedText::paint(QPainter* painter) {
  // Non-finite widths and positions (a NaN written from QML) would only feed
  // the stroker garbage, so they draw nothing as well.
  if (!(m_strokeWidth > kThinnestStroke) || !std::isfinite(m_strokeWidth) || m_text.isEmpty())
    return;
  if (!std::isfinite(m_inset) || !std::isfinite(m_firstBaseline) || !std::isfinite(m_lineStep))
    return;
  const StrokedTextPlacement placement{width(), m_firstBaseline, m_lineStep, m_alignment, m_inset};
  if (m_outlineText != m_text || m_outlineFont != m_font || !(m_outlinePlacement == placement)) {
    m_outline = strokedTextOutline(m_text, m_font, placement);
    m_outlineText = m_text;
    m_outlineFont = m_font;
    m_outlinePlacement = placement;
  }
  painter->setRenderHint(QPainter::Antialiasing, true);
  painter->strokePath(m_outline, QPen(QBrush(m_color), m_strokeWidth, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
}
