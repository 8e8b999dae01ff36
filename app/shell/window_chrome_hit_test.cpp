// What a point of the window is: a resize border, the caption, the
// maximise button or the interface's own area.

#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>

#include "window_chrome.h"

namespace {

// An item that never declared the property yields an invalid variant, which reads false, so
// unmarked items need no declaration.
bool marked(const QQuickItem* item, const char* name) { return item->property(name).toBool(); }

// A MouseArea's own `enabled` stands beside the item's.
bool enabled(const QQuickItem* item) {
  if (!item->isEnabled())
    return false;
  const QVariant own = item->property("enabled");
  return !own.isValid() || own.toBool();
}

}  // namespace

Qt::Edges WindowChrome::resizeEdgesAt(QPointF point) const {
  // The borders are switched off here first, so a maximised window gives its outermost pixels to
  // whatever lies there.
  if (!m_window || m_fullScreen || maximized())
    return {};
  const qreal right = m_window->width();
  const qreal bottom = m_window->height();
  // In a window 1000 wide the left zone is x below 8 and the right one starts at 992.
  const bool left = point.x() < kBorder;
  const bool rightEdge = point.x() >= right - kBorder;
  const bool top = point.y() < kBorder;
  const bool bottomEdge = point.y() >= bottom - kBorder;
  Qt::Edges edges;
  // One vertical and one horizontal edge can combine into a corner; in a window too small for both
  // zones, top and left win.
  if (top)
    edges |= Qt::TopEdge;
  else if (bottomEdge)
    edges |= Qt::BottomEdge;
  if (left)
    edges |= Qt::LeftEdge;
  else if (rightEdge)
    edges |= Qt::RightEdge;
  // A control laid along a side edge (the page's scroll bar) would lose most
  // of its width to the border; it keeps the side, the corners still resize.
  if ((edges == Qt::LeftEdge || edges == Qt::RightEdge) && keepsEdge(point))
    return {};
  return edges;
}

bool WindowChrome::keepsEdge(QPointF point) const {
  const auto* window = qobject_cast<const QQuickWindow*>(m_window.data());
  if (!window)
    return false;
  // The mark may sit on an ancestor of the item hit, so a control marked once keeps the edge for
  // its inner parts too.
  for (const QQuickItem* item = itemAt(window->contentItem(), point); item; item = item->parentItem()) {
    if (marked(item, "chromeKeepsEdge"))
      return true;
  }
  return false;
}

WindowChrome::NcHit WindowChrome::hitTestAt(QPointF point) const {
  const auto* window = qobject_cast<const QQuickWindow*>(m_window.data());
  if (!window)
    return Client;
  QQuickItem* hit = itemAt(window->contentItem(), point);
  if (qEnvironmentVariableIsSet("KESTREL_DEBUG")) {
    QString chain;
    for (const QQuickItem* item = hit; item; item = item->parentItem())
      chain += QString::fromLatin1(item->metaObject()->className()) + QLatin1Char('<');
    qWarning("hit (%.0f,%.0f): %s", point.x(), point.y(), qPrintable(chain));
  }
  // The button's mark counts on any ancestor, so an icon inside it still hits the button. The
  // caption's counts only on the hit item itself; otherwise a control placed in the title bar
  // would drag the window.
  for (const QQuickItem* item = hit; item; item = item->parentItem()) {
    if (marked(item, "chromeMaxButton"))
      return MaxButton;
    if (item == hit && marked(item, "chromeCaption"))
      return Caption;
  }
  return Client;
}

QQuickItem* WindowChrome::itemAt(QQuickItem* item, QPointF point) {
  if (!item || !item->isVisible() || !enabled(item) || item->opacity() <= 0.01)
    return nullptr;
  const QPointF local = item->mapFromScene(point);
  // Only a clipping item rules out its children here, since others may have children drawn outside
  // their own bounds.
  if (item->clip() && !item->contains(local))
    return nullptr;
  QList<QQuickItem*> children = item->childItems();
  // The stable sort keeps siblings of equal z in child order, and the walk from the back then
  // tries the one painted last first.
  std::stable_sort(children.begin(), children.end(),
                   [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
  for (auto child = children.crbegin(); child != children.crend(); ++child) {
    if (QQuickItem* found = itemAt(*child, point))
      return found;
  }
  const bool caption = marked(item, "chromeCaption");
  // These tests come after the children, so a passed-over item can still hold one that is hit.
  if (item->inherits("QQuickOverlay") || (item->inherits("QQuickText") && !caption) || !item->contains(local))
    return nullptr;
  if (item->acceptedMouseButtons() == Qt::NoButton && !caption && !marked(item, "chromeMaxButton"))
    return nullptr;
  return item;
}
