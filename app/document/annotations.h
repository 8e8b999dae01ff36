#pragma once
// Annotation helpers shared by the document's annotation members and their
// users: engine lists read whole, the ids of a page, type names and labels,
// and the fit of a turned picture.

#include <kxengine.h>

#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QSizeF>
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

// "note", "highlight", ... for an engine type code; "other" for any code
// without a name, failures included.
QString annotTypeName(int type);
// The translated label of a type name; "주석" for a name without one.
QString annotTypeLabel(const QString& typeName);

// The largest upright size of the aspect (width / height) whose bounding
// box, turned by the angle, fits the box.
QSizeF fitRotatedSize(const QSizeF& box, double aspect, double degrees);
// The angle as stored: in (-180, 180], and 0 below 0.05 degrees.
double normalizedStampAngle(double degrees);

// "accepted", "rejected", "cancelled", "completed" for review state codes 1
// to 4; "none" for any other, failures included.
QString reviewStateName(int code);
// The first of two engine dates (seconds since 1970) above 0, in local
// time; an invalid date-time when neither is.
QDateTime annotDate(qint64 preferred, qint64 fallback);
// The number of direct replies, 0 when the engine fails.
int annotReplyCount(KxDocument* document, int page, int id);
// The author written into new annotations: $USER, else the account's name,
// else "Kestrel".
QString authorName();
// The points a polyline needs within the tolerance (Ramer-Douglas-Peucker):
// the ends always, a point exactly at the tolerance dropped.
QList<QPointF> simplifyPolyline(const QList<QPointF>& points, double tolerance);
// A note's speech bubble as its appearance (engineMutex held); false when
// the engine refused it.
bool buildNoteAppearance(KxDocument* document, int page, int id);
