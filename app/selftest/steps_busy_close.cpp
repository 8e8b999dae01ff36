// The close of a document whose search and export still run (267) and the
// wait for its deletion and the export's end (268). The copy is the
// 2,000-page big.pdf, so that both jobs outlast the close; the small test
// document's jobs end before anything can be closed on them.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <memory>

#include "editor/editor_document.h"
#include "models/search_model.h"
#include "run_folder.h"
#include "selftest_groups.h"
#include "shell/app_controller.h"
#include "steps_busy_close.h"
#include "tools/pdf_tools.h"
#include "utility_step_tools.h"

namespace SelfTest {

namespace {

constexpr int kCloseLimitMs = 500;
constexpr int kIdleWaitMs = 60000;
constexpr int kDeletionWaitMs = 20000;
constexpr int kDeletionPollMs = 50;
constexpr int kAfterCloseMs = 20;
constexpr int kAfterDeletionMs = 50;
// Past the waits of their own, so that the runner's deadline never cuts them.
constexpr int kIdleStepDeadlineMs = kIdleWaitMs + 5000;
constexpr int kDeletionStepDeadlineMs = kDeletionWaitMs + 5000;

const QString kCopyName = QStringLiteral("busyclose.pdf");
const QString kExportName = QStringLiteral("busyclose.txt");
const QString kAbsentText = QStringLiteral("zzq-not-there");
const QString kCloseLabel = QStringLiteral("closing a document with a search and an export running returns at once (%1 ms)");
const QString kDeletionLabel = QStringLiteral("the closed document is deleted and its export stopped (%1 ms)");

// What the two steps hand on: the document (null once deleted), how the
// export ended, and why the close could not be tried.
struct BusyClose {
  QPointer<EditorDocument> document;
  QElapsedTimer sinceClose;
  bool exportFinished = false;
  bool exportOk = false;
  QString error;
};

// The copy of big.pdf in the output folder, opened and made current; empty
// when it is, else why not.
QString openCopy(Runner& run, BusyClose& state) {
  const QString big = QFileInfo(run.docPath).dir().filePath(QStringLiteral("big.pdf"));
  if (!QFileInfo::exists(big))
    return QStringLiteral("big.pdf not found");
  const QString copy = outFile(run, kCopyName);
  if (!removeFromRunFolder(run.outDir, kCopyName) || !removeFromRunFolder(run.outDir, kExportName) ||
      !QFile::copy(big, copy))
    return QStringLiteral("big.pdf not copied to ") + kCopyName;
  // A read-only source still gives a copy the close may leave and a later
  // run may replace.
  QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  if (!run.app->openPath(copy, QString()))
    return kCopyName + QStringLiteral(" did not open");
  EditorDocument* document = run.app->current();
  if (!document || QFileInfo(document->filePath()) != QFileInfo(copy))
    return kCopyName + QStringLiteral(" is not the current document");
  state.document = document;
  return QString();
}

int closeWhileBusy(Runner& run, BusyClose& state) {
  PdfTools* tools = run.app->pdfTools();
  const std::optional<bool> idle =
      run.boundedWait(QStringLiteral("busy close: tools idle"), [tools] { return !tools->busy(); }, kIdleWaitMs);
  if (!idle)
    return -kDeletionPollMs;
  state.error = *idle ? openCopy(run, state) : QStringLiteral("the tools stayed busy");
  if (!state.error.isEmpty()) {
    run.check(false, QStringLiteral("busy close: ") + state.error);
    run.check(false, kCloseLabel.arg(0) + QStringLiteral(" (") + state.error + QLatin1Char(')'));
    return kAfterCloseMs;
  }
  EditorDocument* document = state.document;
  document->searchModel()->start(kAbsentText, 0);
  // Only the export started here counts: the tools were idle just now.
  QObject::connect(tools, &PdfTools::finished, &run, [&state](bool ok) {
    if (state.exportFinished)
      return;
    state.exportFinished = true;
    state.exportOk = ok;
  }, Qt::SingleShotConnection);
  tools->exportDocument(document, QStringLiteral("txt"), QUrl::fromLocalFile(outFile(run, kExportName)), 150);
  const bool busyAtClose = tools->busy();
  QElapsedTimer clock;
  clock.start();
  run.app->closeDocument(run.app->indexOfDocument(document), true);
  const qint64 ms = clock.elapsed();
  const bool gone = run.app->indexOfDocument(document) < 0;
  const bool quick = clock.elapsed() < kCloseLimitMs;
  QString label = kCloseLabel.arg(ms);
  if (!busyAtClose)
    label += QStringLiteral(" (the export was not running at the close)");
  if (!gone)
    label += QStringLiteral(" (still open)");
  run.check(quick && gone && busyAtClose, label);
  state.sinceClose.start();
  return kAfterCloseMs;
}

int waitForDeletion(Runner& run, BusyClose& state) {
  if (!state.error.isEmpty()) {
    run.check(false, kDeletionLabel.arg(0) + QStringLiteral(" (") + state.error + QLatin1Char(')'));
    return kAfterDeletionMs;
  }
  const bool busy = run.app->pdfTools()->busy();
  const qint64 ms = state.sinceClose.elapsed();
  if ((state.document || busy || !state.exportFinished) && ms < kDeletionWaitMs)
    return -kDeletionPollMs;
  QString label = kDeletionLabel.arg(ms);
  if (state.exportOk)
    label += QStringLiteral(" (the export ended whole)");
  const bool leftFile = QFileInfo::exists(outFile(run, kExportName));
  if (leftFile)
    label += QStringLiteral(" (") + kExportName + QStringLiteral(" left behind)");
  run.check(!state.document && !busy && state.exportFinished && !state.exportOk && !leftFile, label);
  return kAfterDeletionMs;
}

}  // namespace

void appendBusyCloseSteps(Runner& run, SharedRecords&) {
  auto state = std::make_shared<BusyClose>();
  run.addStep([&run, state] { return closeWhileBusy(run, *state); }, kIdleStepDeadlineMs);
  run.addStep([&run, state] { return waitForDeletion(run, *state); }, kDeletionStepDeadlineMs);
}

}  // namespace SelfTest
