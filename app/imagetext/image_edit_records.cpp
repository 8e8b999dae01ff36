#include "image_edit_records.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace {

// Below this either way a rectangle is a click.
constexpr double kClickSize = 4;
// A click this close outside an edit still takes it.
constexpr double kClickSlack = 2;
// The part of an edit a drag must cover.
constexpr double kDragCover = 0.3;
constexpr int kRegularWeight = 40;

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }

// Whether the three bytes at `at` are the operator EMC, not part of a
// longer token.
bool emcAt(const QByteArray& content, qsizetype at) {
  if (content.mid(at, 3) != "EMC")
    return false;
  const bool before = at == 0 || isSpace(content[at - 1]);
  const bool after = at + 3 >= content.size() || isSpace(content[at + 3]);
  return before && after;
}

double area(const QRectF& rect) { return rect.isEmpty() ? 0 : rect.width() * rect.height(); }

}  // namespace

QByteArray imageEditJson(const ImageEditRecord& record) {
  return QJsonDocument(QJsonObject::fromVariantMap(record)).toJson(QJsonDocument::Compact);
}

std::optional<ImageEditRecord> imageEditFromJson(const QByteArray& bytes) {
  const QJsonDocument document = QJsonDocument::fromJson(bytes);
  if (!document.isObject())
    return std::nullopt;
  ImageEditRecord record = document.object().toVariantMap();
  if (!record.contains(QStringLiteral("id")))
    return std::nullopt;
  return record;
}

QString newImageEditId() { return QUuid::createUuid().toString(QUuid::Id128).left(12); }

QByteArray editSectionOpening(const QString& id) { return "/KestrelEdit <</Id (" + id.toLatin1() + ")>> BDC"; }

bool cutEditSection(QByteArray& content, const QString& id) {
  const qsizetype start = content.indexOf(editSectionOpening(id));
  if (start < 0)
    return false;
  qsizetype end = content.indexOf("EMC", start);
  while (end >= 0 && !emcAt(content, end))
    end = content.indexOf("EMC", end + 1);
  if (end < 0)
    return false;
  content.remove(start, end + 3 - start);
  return true;
}

QVariantList rectList(const QRectF& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }

std::optional<QRectF> rectFromList(const QVariant& value) {
  if (value.typeId() != QMetaType::QVariantList)
    return std::nullopt;
  const QVariantList list = value.toList();
  if (list.size() != 4)
    return std::nullopt;
  double n[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    n[i] = list[i].toDouble(&ok);
    const int type = list[i].typeId();
    if (!ok || type == QMetaType::QString || type == QMetaType::Bool)
      return std::nullopt;
  }
  return QRectF(n[0], n[1], n[2], n[3]);
}

qsizetype imageEditHit(const QList<ImageEditRecord>& records, const QRectF& rect) {
  const QRectF r = rect.normalized();
  const bool click = r.width() < kClickSize && r.height() < kClickSize;
  for (qsizetype i = records.size() - 1; i >= 0; --i) {
    const std::optional<QRectF> extent = rectFromList(records[i].value(QStringLiteral("extent")));
    if (!extent || !rectFromList(records[i].value(QStringLiteral("box"))))
      continue;
    const QRectF e = extent->normalized();
    const bool hit = click ? e.adjusted(-kClickSlack, -kClickSlack, kClickSlack, kClickSlack).contains(r.center())
                           : area(e.intersected(r)) > kDragCover * area(e);
    if (hit)
      return i;
  }
  return -1;
}

QVariantMap imageEditAnswer(const ImageEditRecord& record) {
  QVariantMap answer = record;
  answer.insert(QStringLiteral("editId"), record.value(QStringLiteral("id")));
  answer.insert(QStringLiteral("rect"), rectFromList(record.value(QStringLiteral("box"))).value_or(QRectF()));
  answer.insert(QStringLiteral("color"), QColor(record.value(QStringLiteral("color")).toString()));
  answer.insert(QStringLiteral("background"), QColor(record.value(QStringLiteral("background")).toString()));
  const QVariant weight = record.value(QStringLiteral("weight"));
  answer.insert(QStringLiteral("weightValue"), weight.isValid() ? weight.toInt() : kRegularWeight);
  return answer;
}
