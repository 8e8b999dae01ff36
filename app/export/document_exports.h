#pragma once
// What the document writes as other files while it stays as it is: its
// comments as a table or a report, its tables as a workbook, and a print
// copy with text as outlines. Made and owned by its PdfDocument, which QML
// reaches as `doc.exports`; it reaches the engine only through the
// document's public members. Failures leave their reason in the
// document's lastError (or in *error where a member takes one).

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

#include "document/pdf_document.h"

class DocumentExports : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Exports belong to their document")
  Q_DISABLE_COPY_MOVE(DocumentExports)

public:
  explicit DocumentExports(PdfDocument* document);

  // ---- Comment export (comment_export.cpp) ----
  // The comments (no links, pop-ups or widgets) with their replies, 32
  // levels deep at most, written to outPath: a CSV table for spreadsheets
  // when the name ends in ".csv" (any case), else a text report by page.
  // The file is replaced only once written whole. The rows written, -1 on
  // failure (lastError). Reads a snapshot taken under the engine lock;
  // writes without it.
  Q_INVOKABLE int exportComments(const QString& outPath);

  // ---- Table export (table_export.cpp; the rows in table_sheets.*) ----
  // The detected tables as a workbook at outPath, a sheet each ("%1쪽 표",
  // "%1쪽 표%2" when a page has several); a page without tables gives one
  // sheet of its text lines ("%1쪽"). Any thread, for the office export
  // job. The sheets written, or -1 with lastError (no text at all: the
  // hint to recognise the text first).
  Q_INVOKABLE int exportTables(const QString& outPath);

  // ---- A print copy with text as outlines (outlined_copy.cpp) ----
  // Writes a copy whose annotations, widgets and text are drawn as page
  // content and glyph paths, so it shows the same without fonts; the
  // document is not changed. progress (may be empty) hears each page before
  // its work and stops the copy by answering false ("취소했습니다."). Any
  // thread: the engine lock is held only while the copy is taken. False
  // with *error (when given) set.
  bool saveOutlinedCopy(const QString& outPath, const std::function<bool(int, int)>& progress, QString* error);

private:
  PdfDocument* const m_document;
};
