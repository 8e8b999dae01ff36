// The audit's geometry checks of one open popup and the items inside it.
#include "ui_audit.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QVariant>
#include <algorithm>
#include <cmath>

namespace {

// Text.ElideNone: the elide modes count from ElideLeft, 0.
constexpr int kElideNone = 3;

QString whole(double value) { return QString::number(value, 'f', 0); }

// Mapping the corners through the scene takes scaling and rotation of the ancestors into account,
// and puts each item in the same coordinates as the window rectangle, whose origin is 0,0.
QRectF sceneRect(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

}  // namespace

// A popup is not itself a visual item, so its item is reached as the parent of its background. The
// background is then passed on as the item to skip, and the direct children start the recursive
// walk of checkItem, which collects into found.
void Audit::inspectPopup(QObject* popup, const QString& label) {
  auto* background = popup ? popup->property("background").value<QQuickItem*>() : nullptr;
  QQuickItem* popupItem = background ? background->parentItem() : nullptr;
  if (!popupItem) {
    writeLine(QStringLiteral("  ? %1: no popup item").arg(label));
    return;
  }
  const QRectF popupRect = sceneRect(popupItem);
  const QQuickWindow* shown = window();
  // Without a window the size is invalid, so a popup of ordinary size fails the containment test
  // and is reported as outside.
  const QRectF windowRect(QPointF(0, 0), shown ? QSizeF(shown->size()) : QSizeF());
  QStringList found;
  // A popup may overlap the window's edge by one pixel.
  if (!windowRect.contains(popupRect.adjusted(1, 1, -1, -1)))
    found.append(QStringLiteral("dialog outside the window: %1,%2 %3x%4")
                     .arg(popupRect.x())
                     .arg(popupRect.y())
                     .arg(popupRect.width())
                     .arg(popupRect.height()));
  const QList<QQuickItem*> children = popupItem->childItems();
  for (QQuickItem* child : children)
    checkItem(child, popupRect, background, &found);
  // Two cut labels with the same name, text and widths give equal lines and count as one issue;
  // this must come before the count is added.
  found.removeDuplicates();
  issues += int(found.size());
  writeLine(QStringLiteral("%1 %2 (%3x%4)")
                .arg(found.isEmpty() ? QStringLiteral("[OK]  ") : QStringLiteral("[ISSUE]"), label,
                     whole(popupRect.width()), whole(popupRect.height())));
  for (const QString& issue : std::as_const(found))
    writeLine(QStringLiteral("    - ") + issue);
}

void Audit::checkItem(QQuickItem* item, const QRectF& popupRect, const QQuickItem* skip, QStringList* found) const {
  // Returning here leaves out the item's whole subtree, not just the item.
  if (!item || item == skip || !item->isVisible() || item->opacity() <= 0.01 || item->width() <= 0.5 ||
      item->height() <= 0.5)
    return;
  const QRectF r = sceneRect(item);
  // The largest overhang of the four sides, negative for an item well inside. With the popup's
  // right edge at 400 and the item's at 403.2 it is 3.2, above the 1.5 allowed, and is reported as
  // 3px.
  const double overhang = std::max({r.bottom() - popupRect.bottom(), popupRect.top() - r.top(),
                                    r.right() - popupRect.right(), popupRect.left() - r.left()});
  if (overhang > 1.5)
    found->append(QStringLiteral("sticks out %1px: %2 (%3,%4 %5x%6)")
                      .arg(QString::number(std::lround(overhang)), typeName(item), whole(r.x()), whole(r.y()),
                           whole(r.width()), whole(r.height())));
  const QString kind = QString::fromLatin1(item->metaObject()->className());
  // Text, not its input and edit kin.
  if (kind.startsWith(QLatin1String("QQuickText")) && !kind.contains(QLatin1String("Input")) &&
      !kind.contains(QLatin1String("Edit"))) {
    const double needed = item->property("implicitWidth").toReal();
    // Only text that neither elides, wraps nor clips can run past its width. At width 100, an
    // implicit width of 102 passes and 104 is reported.
    if (needed > item->width() + 2 && item->property("elide").toInt() == kElideNone &&
        item->property("wrapMode").toInt() == 0 && !item->clip() && !item->property("text").toString().isEmpty())
      found->append(QStringLiteral("text cut: %1 needs %2px, has %3px")
                        .arg(typeName(item), QString::number(std::lround(needed)),
                             QString::number(std::lround(item->width()))));
  }
  // The program's own spin box is a type of its own; the bare one is not
  // styled.
  if (kind == QLatin1String("QQuickSpinBox"))
    found->append(QStringLiteral("unstyled SpinBox: %1").arg(typeName(item)));
  // Content past a clipping item's edge is not drawn, as in a scrolled list, so its children are
  // not measured; the item itself already was.
  if (item->clip())
    return;
  const QList<QQuickItem*> children = item->childItems();
  for (QQuickItem* child : children)
    checkItem(child, popupRect, skip, found);
}

QString Audit::typeName(const QObject* object) {
  QString name = QString::fromLatin1(object->metaObject()->className());
  // Cuts the suffix QML adds to generated classes: "Card_QMLTYPE_12" becomes "Card". When the
  // suffix is absent, indexOf gives -1 and left(-1) keeps the whole name.
  name = name.left(name.indexOf(QLatin1String("_QMLTYPE")));
  name = name.left(name.indexOf(QLatin1String("_QML_")));
  if (!object->objectName().isEmpty())
    name += QLatin1Char('#') + object->objectName();
  const QString text = object->property("text").toString();
  if (!text.isEmpty())
    name += QStringLiteral(" \"%1\"").arg(text.left(40));
  return name;
}
