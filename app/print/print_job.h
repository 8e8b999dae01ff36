#pragma once
// One print job: pages of an open document drawn as pictures onto a
// printer (or a print-to-file target), on a thread of its own so the
// interface keeps running. Each page is rendered at its printed size, at
// no more than 300 pixels per inch of paper, under a lease on the document
// and with the engine's cancel record, which stop() sets.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <memory>

class PdfDocument;
class QPrinter;
class QThread;

class PrintJob : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(PrintJob)

public:
  // Prints the zero-based pages first .. last (within the document) on the
  // printer, which the job keeps. The document is reached through a lease
  // by its id while it is open; one never registered is used as given.
  PrintJob(std::unique_ptr<QPrinter> printer, PdfDocument* document, int first, int last,
           QObject* parent = nullptr);
  // Stops a job still running and waits for its thread, which ends after
  // the page it is on.
  ~PrintJob() override;

  QPrinter* printer() const { return m_printer.get(); }
  int pageTotal() const { return m_last - m_first + 1; }

  // Starts printing. A print-to-file target that is one of openFiles (the
  // files open documents read) is refused, the file left as it is.
  void start(const QStringList& openFiles);
  // The page being rendered is abandoned; pages already printed stay.
  void stop();
  // The same, for a document whose tab closed: the job says why it ended.
  void documentClosed();

signals:
  // done pages of pageTotal are printed (0 when the first one starts).
  void progressed(int done);
  // Once, on the job's owner thread: empty when every page asked for was
  // printed or the user stopped the job, else what went wrong.
  void finished(const QString& message);

private:
  void run();
  void finish(const QString& message);

  std::unique_ptr<QPrinter> m_printer;
  PdfDocument* const m_document;
  const int m_docId;
  const int m_first;
  const int m_last;
  int32_t m_cancel[5] = {0, 0, 0, 0, 0};
  std::atomic<bool> m_documentClosed{false};
  QThread* m_thread = nullptr;
};
