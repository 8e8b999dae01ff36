#pragma once
// Annotation tests' files: fixtures in a fresh folder, the document as a
// save writes it, its annotations as qpdf reads them, and number lists
// compared within 0.01.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMutexLocker>
#include <QStringList>
#include <QTemporaryDir>
#include <cmath>
#include <memory>

#include "base/engine_handles.h"
#include "document/pdf_document.h"
#include "pdf_fixture.h"

// A folder of its own for each test function (reset in init).
struct AnnotFiles {
  std::unique_ptr<QTemporaryDir> dir;

  bool reset() {
    dir = std::make_unique<QTemporaryDir>();
    return dir->isValid();
  }

  QString fixture(const QByteArray& bytes) {
    return writeFile(QDir(dir->path()), QStringLiteral("f%1.pdf").arg(++m_fixtures), bytes);
  }

  // The document as a save would write it, checked by qpdf; empty when
  // either fails.
  QString saved(PdfDocument& doc) {
    const QString path = dir->filePath(QStringLiteral("saved%1.pdf").arg(++m_saves));
    QMutexLocker lock(&doc.engineMutex());
    if (kx_doc_save(doc.handle(), path.toUtf8().constData(), "") != KX_OK || !qpdfChecks(path))
      return {};
    return path;
  }

private:
  int m_fixtures = 0;
  int m_saves = 0;
};

// The content of the annotation's normal appearance (page 0).
inline QByteArray appearanceContent(PdfDocument& doc, int id) {
  QMutexLocker lock(&doc.engineMutex());
  const KxObjPtr ap(kx_annot_appearance(doc.handle(), 0, id));
  return streamData(ap.get());
}

// The font resource names of the annotation's normal appearance (page 0).
inline QStringList appearanceFonts(PdfDocument& doc, int id) {
  QMutexLocker lock(&doc.engineMutex());
  const KxObjPtr ap(kx_annot_appearance(doc.handle(), 0, id));
  const KxObjPtr fonts(ap ? kx_dict_getp(ap.get(), "Resources/Font") : nullptr);
  QStringList names;
  for (int i = 0; fonts && i < kx_dict_len(fonts.get()); ++i)
    names.append(takeEngineText(kx_obj_to_name(KxObjPtr(kx_dict_key(fonts.get(), i)).get())));
  return names;
}

inline int historyCount(PdfDocument& doc) {
  QMutexLocker lock(&doc.engineMutex());
  return kx_doc_history_count(doc.handle());
}

// The annotation dictionaries of the first page of a file, in /Annots
// order, as qpdf reads them; empty when qpdf cannot.
inline QList<QJsonObject> qpdfAnnots(const QString& path) {
  const QJsonObject json = QJsonDocument::fromJson(runTool(
                                                       QStringLiteral("qpdf"),
                                                       {"--json=2", "--json-key=pages", "--json-key=qpdf", path}))
                               .object();
  const QJsonObject objects = json.value("qpdf").toArray().at(1).toObject();
  const auto resolve = [&](const QJsonValue& value) {
    if (!value.isString() || !value.toString().endsWith(" R"))
      return value;
    const QJsonObject entry = objects.value("obj:" + value.toString()).toObject();
    return entry.contains("stream") ? entry.value("stream").toObject().value("dict") : entry.value("value");
  };
  const QJsonValue page = resolve(json.value("pages").toArray().at(0).toObject().value("object"));
  QList<QJsonObject> annots;
  for (const QJsonValue& annot : resolve(page.toObject().value("/Annots")).toArray())
    annots.append(resolve(annot).toObject());
  return annots;
}

inline QStringList subtypes(const QList<QJsonObject>& annots) {
  QStringList names;
  for (const QJsonObject& annot : annots)
    names.append(annot.value("/Subtype").toString());
  return names;
}

inline QList<double> numbers(const QJsonValue& array) {
  QList<double> list;
  for (const QJsonValue& n : array.toArray())
    list.append(n.toDouble());
  return list;
}

inline bool near(const QList<double>& a, const QList<double>& b) {
  if (a.size() != b.size())
    return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (std::abs(a[i] - b[i]) > 0.01)
      return false;
  return true;
}


// The dictionary of an object ("12 0 R") of a file as qpdf reads it (a
// stream's dictionary for a stream); empty when qpdf cannot.
inline QJsonObject qpdfObject(const QString& path, const QString& ref) {
  const QJsonObject json =
      QJsonDocument::fromJson(runTool(QStringLiteral("qpdf"), {"--json=2", "--json-key=qpdf", path})).object();
  const QJsonObject entry = json.value("qpdf").toArray().at(1).toObject().value("obj:" + ref).toObject();
  return entry.contains("stream") ? entry.value("stream").toObject().value("dict").toObject()
                                  : entry.value("value").toObject();
}
