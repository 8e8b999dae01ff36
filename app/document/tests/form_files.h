#pragma once
// Form tests' files: corpus forms opened from a copy in a fresh folder, and
// the form of a saved file as qpdf reads it.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include "annot_files.h"

// The fields of a file as `qpdf --json --json-key=acroform` lists them, each
// with "fullname", "fieldtype", "value", "annotation" and the rest of qpdf's
// keys; empty when qpdf cannot read the file.
inline QJsonArray qpdfFields(const QString& path) {
  const QJsonObject json =
      QJsonDocument::fromJson(runTool(QStringLiteral("qpdf"), {"--json=2", "--json-key=acroform", path})).object();
  return json.value("acroform").toObject().value("fields").toArray();
}

// The first field of qpdfFields named fullName, or an empty object.
inline QJsonObject qpdfField(const QString& path, const QString& fullName) {
  for (const QJsonValue& field : qpdfFields(path))
    if (field.toObject().value("fullname").toString() == fullName)
      return field.toObject();
  return {};
}

// Opens a copy of a corpus file kept in files' folder, so saves and edits
// never touch the corpus; false when the copy or the open fails.
inline bool openCorpusCopy(AnnotFiles& files, PdfDocument& doc, const QString& relative) {
  QFile source(corpusFile(relative));
  if (!source.open(QIODevice::ReadOnly))
    return false;
  const QString path = files.fixture(source.readAll());
  return doc.open(path, QString()) == PdfDocument::Opened;
}
