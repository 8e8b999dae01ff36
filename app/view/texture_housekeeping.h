#pragma once
// Which of a view's textures a frame gives back: after an idle trim every one
// the frame did not draw; otherwise, once the table holds more than 48, those
// not drawn for more than 8 frames. A short scroll back finds its textures
// still there, while a long read does not pile them up.

#include <QList>

namespace housekeeping {

constexpr qsizetype kKeptWithoutAge = 48;
constexpr quint64 kFramesKept = 8;

// Table maps keys to slots with a lastFrame (the frame that last drew it).
template <typename Table>
QList<typename Table::key_type> staleTextureKeys(const Table& table, quint64 frame, bool purge) {
  QList<typename Table::key_type> stale;
  if (!purge && table.size() <= kKeptWithoutAge)
    return stale;
  for (auto it = table.cbegin(); it != table.cend(); ++it) {
    const quint64 last = it.value().lastFrame;
    if (purge ? last != frame : last + kFramesKept < frame)
      stale.append(it.key());
  }
  return stale;
}

}  // namespace housekeeping
