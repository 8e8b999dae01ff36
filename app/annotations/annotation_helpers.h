#pragma once
// The annotations family's own helpers: type names and labels, the fit of a
// turned picture, review states, dates and reply counts, the pen's line
// simplification and a note's bubble.

#include <kxengine.h>

#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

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
// The points a polyline needs within the tolerance (Ramer-Douglas-Peucker):
// the ends always, a point exactly at the tolerance dropped.
QList<QPointF> simplifyPolyline(const QList<QPointF>& points, double tolerance);
// A note's speech bubble as its appearance (engineMutex held); false when
// the engine refused it.
bool buildNoteAppearance(KxDocument* document, int page, int id);
