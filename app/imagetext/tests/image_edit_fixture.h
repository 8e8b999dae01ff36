#pragma once
// Image-text edits read back from a saved file by the reference tools: the
// page's dictionary and content as qpdf shows them, its stored edit records,
// the words pdftotext finds in an area, the images pdfimages lists. And the
// picture page the edits are made on, its content now, and a save.

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QRectF>
#include <QTemporaryDir>
#include <initializer_list>
#include <utility>

#include "document/edit_scope.h"
#include "document/pdf_document.h"

#include "document/tests/pdf_fixture.h"
#include "document/tests/picture_text_fixture.h"

// An A4 page showing one picture of a line of 24-point black words on white;
// the words' ink lies inside kPictureWords.
inline PictureText pictureLine() {
  return {{QStringLiteral("Quickly jumping foxes")}, 24, 36, Qt::black, Qt::white, QRectF(60, 100, 400, 60)};
}
inline const QRectF kPictureWords(80, 112, 300, 32);

// An edit's style: 20-point helvetica with the values given on top.
inline QVariantMap editStyle(std::initializer_list<std::pair<QString, QVariant>> values = {}) {
  QVariantMap map{{QStringLiteral("fontSize"), 20}, {QStringLiteral("font"), QStringLiteral("helvetica")}};
  for (const auto& [key, value] : values)
    map.insert(key, value);
  return map;
}

// Makes the page's resources an object of their own, as many files store
// them, so that a page duplicated from it shares them by reference. One
// step of its own.
inline bool shareResources(PdfDocument& doc, int page) {
  EditScope scope(&doc, "shared resources");
  const KxObjPtr pageDict(kx_doc_page_obj(doc.handle(), page));
  const KxObjPtr resources(pageDict ? kx_dict_get(pageDict.get(), "Resources") : nullptr);
  const KxObjPtr shared(resources ? kx_doc_add_object(doc.handle(), resources.get()) : nullptr);
  const bool ok = shared && kx_dict_put(pageDict.get(), "Resources", shared.get()) == KX_OK;
  scope.failed = !ok;
  scope.touch(page);
  return ok;
}

// The page's decoded content as the engine holds it now.
inline QByteArray pageContent(PdfDocument& doc, int page) {
  QMutexLocker lock(&doc.engineMutex());
  KxBufferGuard content;
  if (kx_doc_page_contents(doc.handle(), page, &content.buffer) != KX_OK)
    return {};
  return content.bytes();
}

// A folder of a test's own holding the picture page, for its documents and
// saves.
struct PictureFolder {
  QTemporaryDir dir;
  QString source;

  bool prepare() {
    source = writeFile(QDir(dir.path()), QStringLiteral("picture.pdf"),
                       pdfWithPictureText(QSizeF(595, 842), pictureLine()));
    return dir.isValid() && !source.isEmpty();
  }
  QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
  bool open(PdfDocument& doc) const { return doc.open(source, {}) == PdfDocument::Opened; }
  // The document saved whole under name, which it then describes (its
  // history starts anew); the path.
  QString save(PdfDocument& doc, const QString& name) const {
    QString message;
    if (!doc.saveAs(path(name), {}, &message))
      qWarning() << "save failed" << message;
    return path(name);
  }
};

// qpdf's JSON of the file: the page's dictionary, references resolved one
// level.
inline QJsonObject qpdfPageDictionary(const QString& path, int page) {
  const QJsonObject json = QJsonDocument::fromJson(runTool(QStringLiteral("qpdf"),
                                                           {"--json=2", "--json-key=pages", "--json-key=qpdf", path}))
                               .object();
  const QString ref = json.value("pages").toArray().at(page).toObject().value("object").toString();
  return json.value("qpdf").toArray().at(1).toObject().value("obj:" + ref).toObject().value("value").toObject();
}

// The decoded data of the object of a reference ("12 0 R").
inline QByteArray qpdfStream(const QString& path, const QString& ref) {
  return runTool(QStringLiteral("qpdf"), {QStringLiteral("--show-object=") + ref.section(QLatin1Char(' '), 0, 0),
                                          QStringLiteral("--filtered-stream-data"), path});
}

// The page's content streams joined by line feeds, as qpdf decodes them.
inline QByteArray qpdfPageContent(const QString& path, int page) {
  const QJsonValue contents = qpdfPageDictionary(path, page).value("/Contents");
  QStringList refs;
  if (contents.isArray())
    for (const QJsonValue& ref : contents.toArray())
      refs.append(ref.toString());
  else
    refs.append(contents.toString());
  QByteArray out;
  for (const QString& ref : std::as_const(refs))
    out += qpdfStream(path, ref) + '\n';
  return out;
}

// A string as qpdf's JSON writes it ("u:" text or "b:" hexadecimal bytes).
inline QByteArray qpdfStringBytes(const QString& value) {
  if (value.startsWith(QLatin1String("b:")))
    return QByteArray::fromHex(value.mid(2).toLatin1());
  return value.mid(2).toUtf8();
}

// The texts stored under the page's edit records key, as bytes; none when
// the key is absent.
inline QList<QByteArray> qpdfEditRecordTexts(const QString& path, int page) {
  QList<QByteArray> out;
  for (const QJsonValue& item : qpdfPageDictionary(path, page).value("/KestrelImageEdits").toArray())
    out.append(qpdfStringBytes(item.toString()));
  return out;
}

// The words pdftotext reads inside an area of a page (from 0), simplified.
inline QString pdftotextArea(const QString& path, int page, const QRectF& area) {
  const QString n = QString::number(page + 1);
  return QString::fromUtf8(runTool(QStringLiteral("pdftotext"),
                                   {"-f", n, "-l", n, "-x", QString::number(qFloor(area.x())), "-y",
                                    QString::number(qFloor(area.y())), "-W", QString::number(qCeil(area.width())),
                                    "-H", QString::number(qCeil(area.height())), path, "-"}))
      .simplified();
}

// The rows of `pdfimages -list` of one page (from 0) that are images, not
// soft masks.
inline QList<QStringList> pageImageRows(const QString& path, int page) {
  QList<QStringList> out;
  for (const QStringList& row : imageRows(path))
    if (row.size() > 4 && row[0].toInt() == page + 1 && row[2] == QLatin1String("image"))
      out.append(row);
  return out;
}
