#pragma once
// The one `finished` a PdfTools job ends with, caught for a harness until
// the watch goes out of scope.

#include <QMetaObject>
#include <QObject>
#include <QString>

#include "tools/pdf_tools.h"

class FinishedWatch {
public:
  explicit FinishedWatch(PdfTools* tools)
      : m_connection(QObject::connect(tools, &PdfTools::finished,
                                      [this](bool done, const QString& text, const QString&) {
                                        answered = true;
                                        ok = done;
                                        message = text;
                                      })) {}
  ~FinishedWatch() { QObject::disconnect(m_connection); }
  FinishedWatch(const FinishedWatch&) = delete;
  FinishedWatch& operator=(const FinishedWatch&) = delete;

  // "ok", "failed", or "timed out" before any answer.
  const char* outcome() const { return answered ? (ok ? "ok" : "failed") : "timed out"; }

  bool answered = false;
  bool ok = false;
  QString message;

private:
  QMetaObject::Connection m_connection;
};
