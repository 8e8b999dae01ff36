#pragma once
// A page tool an editing family offers its document, for the page tool job
// to run by name: the work on a pool thread under a lease of the document,
// and, for a tool whose answer needs the GUI thread (the headings' outline
// is written by a bookmark edit there), a finish that gives the answer when
// it is ready.

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

#include "document/pdf_document.h"

struct PageTool {
  // The answer of every tool: "ok", "count" and "error" (empty when ok).
  static QVariantMap answer(bool ok, int count, const QString& error) {
    return {{QStringLiteral("ok"), ok}, {QStringLiteral("count"), count},
            {QStringLiteral("error"), ok ? QString() : error}};
  }
  // The answer of a tool that either did its one job or left the reason in
  // the document's lastError.
  static QVariantMap done(const PdfDocument& doc, bool ok) { return answer(ok, ok ? 1 : 0, doc.lastError()); }

  using Run = std::function<QVariant(const QVariantMap& args, const PdfDocument::KeepGoing& keepGoing)>;
  using Answer = std::function<void(const QVariantMap& answer)>;
  // On the GUI thread with what run gave: calls answer now or later, from a
  // connection made with context (so that it ends with the job); the
  // connection it returns is dropped when the job starts again.
  using Finish = std::function<QMetaObject::Connection(QObject* context, const QVariant& found,
                                                       const QVariantMap& args, const Answer& answer)>;

  Run run;
  // Absent: run's answer is the map given.
  Finish finish;
  // A reading runs again when the document changes before it answers.
  bool reading = false;
};
