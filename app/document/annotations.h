#pragma once
// Annotation helpers shared by the annotations family and every other user
// of a page's annotations: engine lists read whole, the ids of a page, which
// types are comments and which flags hide one, and the default author. The
// annotations family's own helpers are in annotations/annotation_helpers.h.

#include <kxengine.h>

#include <QList>
#include <QString>
#include <algorithm>

// Reads a list from an engine call that copies at most `capacity` elements
// and answers how many there are; asks again when the first guess was too
// small, and cuts the list to what was reported (empty on failure).
template <class T, class Call>
QList<T> fetchEngineList(int firstCapacity, Call call) {
  QList<T> items(std::max(firstCapacity, 1), T{});
  int total = call(items.data(), int(items.size()));
  if (total > items.size()) {
    items = QList<T>(total, T{});
    total = call(items.data(), total);
  }
  items.resize(std::max<qsizetype>(std::min<qsizetype>(items.size(), total), 0));
  return items;
}

// A page's annotation ids in drawing order (later ones on top); empty when
// it has none or the engine fails.
QList<unsigned> pageAnnotIds(KxDocument* document, int page);
// The ids of the page's form widgets, in the same order.
QList<unsigned> pageWidgetIds(KxDocument* document, int page);

// Links, pop-ups and form widgets are no comments; every other code is one,
// an unknown subtype and a failed read included.
inline bool isCommentType(int type) {
  return type != KX_ANNOT_LINK && type != KX_ANNOT_POPUP && type != KX_ANNOT_WIDGET;
}
// The /F bits that keep an annotation off the screen.
constexpr int kAnnotHiddenFlag = 2;
constexpr int kAnnotNoViewFlag = 32;
inline bool hiddenFromView(int flags) { return flags > 0 && (flags & (kAnnotHiddenFlag | kAnnotNoViewFlag)) != 0; }

// The author written into new annotations: the override when one is set,
// else $USER, else the account's name, else "Kestrel".
QString authorName();
// Names the author of the annotations made from now on; empty goes back to
// the account's. Safe beside threads that make annotations, unlike setenv.
void setAuthorOverride(const QString& name);
