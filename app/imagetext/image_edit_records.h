#pragma once
// The stored form of image-text edits, apart from the engine: a record is
// one compact JSON object (keys sorted) per edit, kept as a PDF string of
// the page; the edit's drawing is one marked section of the page content
// named by the record's id. Plain functions, so that the hit test and the
// section cut can be tried on their own.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <QVariantMap>
#include <optional>

// One applied edit: the style it was applied with (without "replaceId"),
// "id", "text", "box" and "extent" ([x, y, width, height] in page points),
// "color" and "background" ("#rrggbb").
using ImageEditRecord = QVariantMap;

// The page dictionary's key holding the records.
inline constexpr char kImageEditsKey[] = "KestrelImageEdits";

// The record's compact JSON text, keys in alphabetical order.
QByteArray imageEditJson(const ImageEditRecord& record);
// A stored string read back: nothing unless it is a JSON object with "id".
std::optional<ImageEditRecord> imageEditFromJson(const QByteArray& bytes);

// 12 lower-case hexadecimal digits of a new random UUID.
QString newImageEditId();
// "/KestrelEdit <</Id (id)>> BDC", which opens the edit's section.
QByteArray editSectionOpening(const QString& id);
// Cuts the section of the id, from its opening to the end of the first
// "EMC" operator after it, out of the content; false (content unchanged)
// when either is missing.
bool cutEditSection(QByteArray& content, const QString& id);

// [x, y, width, height] and back; nothing unless the value is a list of
// exactly four numbers.
QVariantList rectList(const QRectF& rect);
std::optional<QRectF> rectFromList(const QVariant& value);

// The index of the newest record the rectangle hits, -1 for none. A
// rectangle under 4 points both ways is a click, which hits an extent grown
// by 2 points holding its centre; a drag hits when it covers more than
// 30 % of the extent. Records without a four-number "extent" and "box" are
// passed over.
qsizetype imageEditHit(const QList<ImageEditRecord>& records, const QRectF& rect);
// The record as the interface takes it: "editId" (the id), "rect" (the
// box), "color" and "background" as colours, "weightValue" (the weight, 40
// when none was stored); every other key as stored.
QVariantMap imageEditAnswer(const ImageEditRecord& record);
