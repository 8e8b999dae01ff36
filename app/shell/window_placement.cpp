/*
 * Turns the window's place into text and back, and works out rectangles that suit the screens.
 * Parsing rejects text whose size or title strip fails its checks, but does not move the
 * rectangle; fitting is a separate step that shrinks and shifts it. The functions keep no state
 * and take the screen lists from the caller.
 */
#include "window_placement.h"

#include <QStringList>
#include <algorithm>

namespace {

constexpr int kMinWidth = 300;
constexpr int kMinHeight = 200;
// The stretch of the saved title strip that must stay reachable: the strip's
// top 40 pixels without 40 at either end.
constexpr int kStripInset = 40;
constexpr int kStripHeight = 40;

}  // namespace

QString formatPlacement(const WindowPlacement& placement) {
  const QRect& r = placement.normal;
  return QStringLiteral("%1,%2,%3,%4,%5")
      .arg(r.left())
      .arg(r.top())
      .arg(r.left() + r.width())
      .arg(r.top() + r.height())
      .arg(placement.maximized ? 1 : 0);
}

std::optional<WindowPlacement> parsePlacement(const QString& text, const QList<QRect>& screens) {
  const QStringList fields = text.split(QLatin1Char(','));
  if (fields.size() != 5)
    return std::nullopt;
  const int left = fields[0].trimmed().toInt();
  const int top = fields[1].trimmed().toInt();
  const int right = fields[2].trimmed().toInt();
  const int bottom = fields[3].trimmed().toInt();
  // Widened to 64 bits so that extreme saved numbers cannot overflow the subtraction.
  if (qint64(right) - left < kMinWidth || qint64(bottom) - top < kMinHeight)
    return std::nullopt;
  if (!screens.isEmpty()) {
    // QRect's corner points are inclusive, hence the -1: left 100 and right 900 give a strip from
    // x 140 to 859.
    const QRect strip(QPoint(left + kStripInset, top), QPoint(right - kStripInset - 1, top + kStripHeight - 1));
    bool onScreen = false;
    for (const QRect& screen : screens)
      onScreen = onScreen || screen.intersects(strip);
    if (!onScreen)
      return std::nullopt;
  }
  WindowPlacement placement;
  placement.normal = QRect(left, top, right - left, bottom - top);
  placement.maximized = fields[4] == QLatin1String("1");
  return placement;
}

QRect fitToScreens(const QRect& wanted, const QList<QRect>& available) {
  if (available.isEmpty())
    return wanted;
  QRect area = available.first();
  qint64 most = 0;
  for (const QRect& candidate : available) {
    const QRect shared = candidate & wanted;
    const qint64 size = shared.isEmpty() ? 0 : qint64(shared.width()) * shared.height();
    // On equal overlap the earlier area stays.
    if (size > most) {
      most = size;
      area = candidate;
    }
  }
  // Shrinking comes first because std::clamp needs its lower bound not above its upper. In an area
  // from x 0 to 1919, a window 800 wide at 1500 moves to 1120.
  QRect fitted(wanted.topLeft(), wanted.size().boundedTo(area.size()));
  fitted.moveLeft(std::clamp(fitted.left(), area.left(), area.right() - fitted.width() + 1));
  fitted.moveTop(std::clamp(fitted.top(), area.top(), area.bottom() - fitted.height() + 1));
  return fitted;
}

QRect centredOn(const QSize& size, const QList<QRect>& available) {
  QRect rect(QPoint(0, 0), size);
  if (!available.isEmpty())
    rect.moveCenter(available.first().center());
  return rect;
}
