#pragma once
// Depth-first search of the item tree: tests reach items inside popups and
// delegates, which hang below the window's content item, not below the
// item that declared them.

#include <QQuickItem>

// The first item from item down (item itself first) for which match(item)
// is true, or null.
template <class Match>
QQuickItem* findItemWhere(QQuickItem* item, const Match& match) {
  if (match(item))
    return item;
  for (QQuickItem* child : item->childItems())
    if (QQuickItem* found = findItemWhere(child, match))
      return found;
  return nullptr;
}
