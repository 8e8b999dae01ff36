#pragma once
// The document's pages as a whole: deleting, duplicating, moving, rotating,
// cropping and splitting them, blank pages, pages of another file put in,
// pages written out as a new file, and copies laid on new sheets (N-up,
// booklet, one paper size). Made and owned by its PdfDocument, which QML
// reaches as `doc.pages`; it reaches the engine only through the document's
// public members, each edit one undo step of the document that lays it out
// again. Failures leave their reason in the document's lastError.

#include <QList>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "base/engine_handles.h"
#include "document/pdf_document.h"

class DocumentPages : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Pages belong to their document")
  Q_DISABLE_COPY_MOVE(DocumentPages)

public:
  using KeepGoing = PdfDocument::KeepGoing;

  explicit DocumentPages(PdfDocument* document);

  // ---- Page edits (page_edits.cpp, page_insert.cpp) ----
  // Each one undoable step (extraction writes a new file and leaves the
  // document alone). Page lists come from QML in any order, with repeats
  // and indexes outside the document; false with lastError.
  Q_INVOKABLE bool deletePages(const QList<int>& pages);
  Q_INVOKABLE bool duplicatePages(const QList<int>& pages);
  Q_INVOKABLE bool movePages(const QList<int>& pages, int to);
  Q_INVOKABLE bool rotatePages(const QList<int>& pages, int delta);
  Q_INVOKABLE bool cropPages(const QList<int>& pages, double left, double top, double right, double bottom);
  Q_INVOKABLE bool splitPagesInHalf(const QList<int>& pages, bool sideBySide, bool rightFirst);
  Q_INVOKABLE bool insertBlankPage(int at);
  Q_INVOKABLE bool extractPages(const QList<int>& pages, const QString& outPath);
  // Writes the listed pages of source, in that order, as a new file at
  // outPath; work on another thread passes a snapshot. The caller guards
  // source and checks the target. False with *error set.
  static bool writePages(KxDocument* source, const QList<int>& pages, const QString& outPath, QString* error);
  // Why a target that an open document reads is refused.
  static QString openFileTargetRefused();
  // Inserts the pages of another PDF file, a picture or a picture archive
  // before page `at`: their number, 0 on failure with lastError.
  Q_INVOKABLE int insertFile(const QString& path, int at);

  // ---- Copies on new sheets: N-up, booklet, one paper size
  //      (sheet_copies.cpp; the writer in imposition.cpp) ----
  // Each writes a new file from a snapshot of the document (which stays as
  // it is), with the visible annotations drawn as page content; outPath is
  // replaced only by a complete file. False with lastError on failure;
  // keepGoing is asked before each sheet (a stop writes nothing, lastError
  // empty).
  // 2, 4, 6 or 9 pages framed on each A4 sheet (else "지원하지 않는
  // 배치입니다.").
  Q_INVOKABLE bool saveNUp(int perSheet, const QString& outPath) { return saveNUp(perSheet, outPath, {}); }
  bool saveNUp(int perSheet, const QString& outPath, const KeepGoing& keepGoing);
  // Two pages side by side on landscape A4 sheets in the order that,
  // printed on both sides and folded, reads as a booklet.
  Q_INVOKABLE bool saveBooklet(const QString& outPath) { return saveBooklet(outPath, {}); }
  bool saveBooklet(const QString& outPath, const KeepGoing& keepGoing);
  // Every page fitted inside marginMm on one paper size ("A4", "A3", "A5",
  // "B5", "Letter", "Legal"; any other name A4), landscape paper for pages
  // more than 1.05 times wider than high.
  Q_INVOKABLE bool saveResized(const QString& paper, double marginMm, const QString& outPath) {
    return saveResized(paper, marginMm, outPath, {});
  }
  bool saveResized(const QString& paper, double marginMm, const QString& outPath, const KeepGoing& keepGoing);
  // The booklet's sheet sides, two page indexes each (-1 an empty cell).
  static QList<QList<int>> bookletSides(int pageCount);
  // The portrait size of a paper name in points (A4 for unknown names).
  static QSizeF paperSize(const QString& paper);

private:
  // Inside the caller's edit scope: a copy of page p right after it, sharing
  // its contents and resources, with its comments but not its widgets or
  // pop-ups.
  bool duplicatePage(int page);
  // The file insertFile copies from, opened on its own; null with *error
  // saying why.
  static KxDocumentPtr openInsertSource(const QString& path, QString* error);

  PdfDocument* const m_document;
};
