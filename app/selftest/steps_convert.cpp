/*
 * Tests two file conversions by reading their results back from the run folder. The PDF/A steps
 * export a copy, wait for the tool, then compare the copy with the open document, which must
 * itself stay unchanged. The damaged-file steps open a deliberately broken copy, wait for its
 * inspection report, save it again through the application and let the engine judge the result.
 * Steps of a group share a record held by shared pointer, while the inspection report travels
 * through the runner. Each group has to run in the order in which it is appended.
 */
#include "steps_convert.h"

#include <kxengine.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QQuickItem>
#include <QSaveFile>
#include <QUrl>

#include "early_step_tools.h"
#include "editor/editor_document.h"
#include "pixel_meters.h"
#include "run_folder.h"
#include "shell/app_controller.h"
#include "steps_short.h"
#include "tools/pdf_tools.h"

namespace SelfTest {

namespace {

constexpr int kPdfAPollMs = 300;
constexpr int kAfterPdfACheckMs = 50;
constexpr int kAfterDamagedOpenMs = 700;
constexpr int kReportPollMs = 200;
constexpr int kReportWaitMs = 30000;
constexpr int kAfterRepairMs = 500;
constexpr int kSavePollMs = 100;
constexpr int kSaveWaitMs = 30000;
// The grid the PDF/A copy's look is compared on, the grey difference a
// sample may have and the share of samples (1 in 50) that may differ.
constexpr int kSampleStep = 4;
// Leaves room for small differences in smoothing and colour conversion; a missing or moved glyph
// differs by far more.
constexpr int kGrayTolerance = 60;
constexpr int kDifferingShare = 50;
// Cuts the joined warnings in the log line, in characters; the count in front of them is not
// affected.
constexpr int kWarningsShown = 300;

QString outPath(const Runner& run, const QString& name) { return QDir(run.outDir).filePath(name); }

// The engine takes paths as UTF-8 bytes. Callers pass constData() of the returned temporary, which
// lives until the end of that call expression and must not be kept longer.
QByteArray nativeUtf8(const QString& path) { return QDir::toNativeSeparators(path).toUtf8(); }

// The engine's archive findings for the file, one a line; empty when it
// passes. A file the engine cannot read is a finding of its own.
QString pdfaFindings(const QString& path) {
  // The text belongs to the caller and goes back through kx_free_text, so it is copied into a
  // QString first. A null result is turned into a non-empty text, because an empty one would mean
  // that the file passed.
  char* text = kx_pdfa_check_file(nativeUtf8(path).constData());
  if (!text)
    return QStringLiteral("check failed: ") + QString::fromUtf8(kx_last_error());
  const QString findings = QString::fromUtf8(text);
  kx_free_text(text);
  return findings;
}

// Selects from one corner of the page box to the other, which takes in the text of the whole page.
// The document must be open and have a first page.
QString firstPageText(const PdfDocument& document) {
  const QRectF box = document.pageBox(0);
  return document.textPages().selectionText(0, box.topLeft(), box.bottomRight());
}

// The samples of a kSampleStep grid over both images whose grey levels
// differ by more than kGrayTolerance.
int differingSamples(const QImage& a, const QImage& b) {
  // Limits the grid to the area both images share, so no pixel is read outside either. Differing
  // sizes are not counted here; compareLook tests them itself.
  const int width = std::min(a.width(), b.width());
  const int height = std::min(a.height(), b.height());
  int count = 0;
  for (int y = 0; y < height; y += kSampleStep)
    for (int x = 0; x < width; x += kSampleStep)
      if (std::abs(grayLevel(a.pixel(x, y)) - grayLevel(b.pixel(x, y))) > kGrayTolerance)
        ++count;
  return count;
}

// The copy's first page against the document's, the copy's saved as
// 42_pdfa_page1.png.
void compareLook(Runner& run, const PdfDocument& document, const PdfDocument& copy) {
  const QImage mine = document.renderPage(0, 1.0, false);
  const QImage theirs = copy.renderPage(0, 1.0, false);
  const int differing = differingSamples(mine, theirs);
  // Saved before the check, so the picture is there to look at when the check fails.
  theirs.save(outPath(run, QStringLiteral("42_pdfa_page1.png")));
  // A page of 595 by 842 pixels has 148 * 210 = 31080 samples, so fewer than 621 may differ. Two
  // empty images give a limit of 0, which the strict comparison fails even though their sizes
  // match.
  const int allowed = (mine.width() / kSampleStep) * (mine.height() / kSampleStep) / kDifferingShare;
  run.check(mine.size() == theirs.size() && differing < allowed,
            QStringLiteral("PDF/A: looks the same (%1 differing samples)").arg(differing));
}

// The test document with its last cross-reference offset pointing far past
// the end, so that opening it has to rebuild the table; unchanged without
// a "startxref" after its first byte.
QByteArray damagedCopy(const QString& documentPath) {
  QFile file(documentPath);
  QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  // The last entry is the one a reader starts from; a file with appended updates holds earlier
  // ones too. Everything in front of it is kept, so the objects are still there to be found when
  // the table is rebuilt.
  const qsizetype at = bytes.lastIndexOf("startxref");
  if (at > 0)
    bytes = bytes.left(at) + QByteArrayLiteral("startxref\n999999999\n%%EOF\n");
  return bytes;
}

bool writeWhole(const QString& path, const QByteArray& bytes) {
  // QSaveFile writes to a temporary file and puts it in place on commit. After a failed or short
  // write commit is not reached, and no partial file appears under the path.
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// What the damaged-file steps hand on: the damaged tab, whose inspection
// report alone is kept, and the resave of the repaired copy.
struct RepairRecord {
  // 0 while the damaged file has not been opened.
  int damagedDocId = 0;
  bool listening = false;
  // Tells the first call of the summary step, which starts the save, from the later ones that wait
  // for it.
  bool saving = false;
  // Separate from saved, since a save can finish without success and the waiting must end then
  // too.
  bool saveDone = false;
  bool saved = false;
  // Taken from the repaired document before the save, as the number the saved copy has to match.
  int pages = 0;
  QMetaObject::Connection saveConnection;
};

// Keeps the inspection reports of the damaged tab in the runner; made once,
// however often the step runs.
void keepDamagedReports(Runner& run, const std::shared_ptr<RepairRecord>& record) {
  // A second connection would handle each report twice. Without an application nothing is marked,
  // so a later call can still connect.
  if (record->listening || !run.app)
    return;
  record->listening = true;
  // The lambda reads the tab's id when a report arrives, not when the connection is made, so it
  // follows later changes to the record. With run as context object the connection ends together
  // with the runner.
  QObject::connect(run.app->pdfTools(), &PdfTools::inspected, &run,
                   [&run, record](EditorDocument* doc, const QVariantMap& report) {
                     if (!doc || doc->docId() != record->damagedDocId)
                       return;
                     run.inspection = report;
                     run.inspectionDone = true;
                   });
}

void setMode(Runner& run, const QString& mode) {
  if (QObject* root = run.root())
    root->setProperty("mode", mode);
}

Runner::StepBody damagedFileStep(Runner& run, std::shared_ptr<RepairRecord> record) {
  return [&run, record] {
    const QString path = outPath(run, QStringLiteral("damaged.pdf"));
    // A leftover from an earlier run is removed first. If that fails nothing is written, and the
    // opening check fails instead of passing on an old file.
    const bool written = removeFromRunFolder(run.outDir, QStringLiteral("damaged.pdf")) &&
                         writeWhole(path, damagedCopy(run.docPath));
    const bool opened = written && run.app && run.app->openPath(path);
    EditorDocument* document = currentDocument(run);
    record->damagedDocId = opened && document ? document->docId() : 0;
    run.check(opened, QStringLiteral("inspect: damaged file opens (repaired)"));
    // Cleared so that repairReportStep can't mistake a report of an earlier inspection for that of
    // the damaged file.
    run.inspectionDone = false;
    keepDamagedReports(run, record);
    setMode(run, QStringLiteral("tools"));
    return kAfterDamagedOpenMs;
  };
}

Runner::StepBody repairReportStep(Runner& run) {
  return [&run] {
    // Looks again until the report is in or the time is up. The timer is only read here, so the
    // limit counts from its last start and not from this step's first call. After a timeout the
    // empty warnings fail the check.
    if (!run.inspectionDone && run.runTimer.elapsed() < kReportWaitMs)
      return -kReportPollMs;
    const QStringList warnings = run.inspectionDone ? run.inspection.value(QStringLiteral("warnings")).toStringList()
                                                    : QStringList();
    const bool repaired = run.inspectionDone && run.inspection.value(QStringLiteral("repaired")).toBool();
    run.check(repaired && !warnings.isEmpty(),
              QStringLiteral("inspect: repair reported, %1 warnings: %2")
                  .arg(QString::number(warnings.size()), warnings.join(QStringLiteral(" | ")).left(kWarningsShown)));
    return kAfterRepairMs;
  };
}

// The repaired copy read by the engine itself: whole, not repaired again,
// with every page.
void checkCleanCopy(Runner& run, const RepairRecord& record, const QString& path) {
  KxDocument* handle = nullptr;
  // The file is read only after a save reported as successful. It is opened through the engine
  // directly, so the verdict concerns the bytes on disk and not the state of the open tab.
  const bool opened = record.saved && kx_open(nativeUtf8(path).constData(), nullptr, &handle) == KX_OK && handle;
  // -1 can't equal a real page count, so a copy that was not opened fails on this as well.
  const int pages = opened ? kx_doc_page_count(handle) : -1;
  const bool clean = opened && kx_doc_was_repaired(handle) == 0;
  run.check(clean && pages == record.pages, QStringLiteral("inspect: repaired copy is clean (%1 pages)").arg(pages));
  kx_close(handle);
}

// The dialog and the tab of the damaged copy closed; back to the view.
void closeRepair(Runner& run) {
  if (QObject* root = run.root())
    if (QObject* dialog = root->findChild<QObject*>(QStringLiteral("repairDialog")))
      QMetaObject::invokeMethod(dialog, "close");
  // Closes whichever tab is current, so the damaged copy must still be in front when this runs.
  if (run.app)
    run.app->closeDocument(run.app->currentIndex(), true);
  setMode(run, QStringLiteral("view"));
}

// Checks the summary and starts the save of the repaired copy; false when
// nothing was started.
bool startRepairedSave(Runner& run, const std::shared_ptr<RepairRecord>& shared, const QString& path) {
  RepairRecord& record = *shared;
  const QQuickItem* summary = run.findItem("objectName", QStringLiteral("repairSummary"));
  const QString text = summary ? summary->property("text").toString() : QString();
  run.check(summary && text.contains(QStringLiteral("복구")), QStringLiteral("UI: inspection summary: %1").arg(text));
  run.shot(QStringLiteral("43_repair_dialog"));
  // Removed so that the result of an earlier run can't be taken for this save.
  removeFromRunFolder(run.outDir, QStringLiteral("repaired.pdf"));
  EditorDocument* document = currentDocument(run);
  if (!document)
    return false;
  // Pages, flags and connection are all set before the save starts. A finish signal sent from
  // within saveCurrentAs itself is then neither missed nor wiped out by a late reset.
  record.pages = document->pageCount();
  record.saveDone = false;
  record.saved = false;
  QObject::disconnect(record.saveConnection);
  record.saveConnection =
      QObject::connect(run.app, &AppController::saveFinished, &run,
                       [shared, document](EditorDocument* doc, bool saved) {
                         // Saves of other documents are ignored, and the first result for this one
                         // stands. The captured pointer is compared but not followed.
                         if (doc != document || shared->saveDone)
                           return;
                         shared->saveDone = true;
                         shared->saved = saved;
                       });
  const QVariantMap options{{QStringLiteral("garbage"), true},
                            {QStringLiteral("compress"), true},
                            {QStringLiteral("subsetFonts"), false}};
  return run.app->saveCurrentAs(QUrl::fromLocalFile(path), options);
}

Runner::StepBody repairSummaryStep(Runner& run, std::shared_ptr<RepairRecord> record) {
  return [&run, record] {
    const QString path = outPath(run, QStringLiteral("repaired.pdf"));
    // The step is entered several times. The first call checks the dialog and starts the save, and
    // the following ones wait for the signal. If the save can't be started, the code falls
    // through: saved is still false, so the copy's check fails, and the dialog and tab are closed
    // all the same.
    if (!record->saving) {
      record->saving = startRepairedSave(run, record, path);
      if (record->saving)
        return -kSavePollMs;
    } else {
      const std::optional<bool> done = run.boundedWait(
          QStringLiteral("inspect: repaired copy saved"), [&] { return record->saveDone; }, kSaveWaitMs);
      if (!done)
        return -kSavePollMs;
    }
    // Reset and disconnected before the checks, so a signal arriving late can't change the record
    // any more.
    record->saving = false;
    QObject::disconnect(record->saveConnection);
    checkCleanCopy(run, *record, path);
    closeRepair(run);
    return kAfterRepairMs;
  };
}

}  // namespace

Runner::StepBody pdfaCheckStep(Runner& run, std::shared_ptr<const NotedDocument> noted) {
  return [&run, noted] {
    const QString path = outPath(run, QStringLiteral("pdfa.pdf"));
    const QFileInfo info(path);
    run.log(QStringLiteral("  PDF/A copy: %1 ms, %2 KB")
                .arg(QString::number(run.runTimer.elapsed()), QString::number(info.exists() ? info.size() / 1024 : 0)));
    EditorDocument* document = currentDocument(run);
    // Nothing below can be compared without the open document, so one failed check stands for the
    // whole step.
    if (!document) {
      run.check(false, QStringLiteral("PDF/A: copy written and passes the checks: no current document"));
      return kAfterPdfACheckMs;
    }
    // Both a missing file and one the check can't read give a non-empty text, which the message
    // then shows.
    const QString findings = info.exists() ? pdfaFindings(path) : QStringLiteral("missing");
    run.check(info.exists() && findings.isEmpty(),
              QStringLiteral("PDF/A: copy written and passes the checks %1").arg(findings));

    QFile file(path);
    const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(4096) : QByteArray();
    run.check(head.startsWith("%PDF-1.7"), QStringLiteral("PDF/A: PDF 1.7 header"));

    // Opened as a separate object and not as a tab, so the current document stays current. The
    // empty password goes with the demand below that the copy is not encrypted.
    PdfDocument copy;
    QString error;
    const bool opened = copy.open(path, QString(), &error) == PdfDocument::Opened;
    const QString text = firstPageText(*document);
    const QString copyText = opened ? firstPageText(copy) : QString();
    // The size and text tests alone would accept two empty texts from a failed open; opened comes
    // first to rule that out.
    run.check(opened && copy.pageCount() == document->pageCount() && copyText == text && !copy.encrypted(),
              QStringLiteral("PDF/A: same pages and text (%1 pages, %2/%3 chars) %4")
                  .arg(QString::number(opened ? copy.pageCount() : 0), QString::number(copyText.size()),
                       QString::number(text.size()), error));
    // Stays empty when the copy didn't open, so the format check below fails too.
    QVariantMap information;
    if (opened) {
      compareLook(run, *document, copy);
      information = copy.metadata();
    }
    const QString format = information.value(QStringLiteral("format")).toString();
    run.check(format.contains(QStringLiteral("1.7")), QStringLiteral("PDF/A: format %1").arg(format));
    // The document may carry unsaved edits of earlier steps; the copy must
    // leave them, and everything else, as they were.
    run.check(noted->docId == document->docId() && noted->revision == document->revision() &&
                  noted->modified == document->modified(),
              QStringLiteral("PDF/A: the open document is not changed"));
    return kAfterPdfACheckMs;
  };
}

// The export step and the check share noted, which holds the document's id, revision and modified
// state for the final comparison. The wait between them has its own deadline, as the export runs
// on after its step has returned.
void appendPdfASteps(Runner& run, SharedRecords&) {
  auto noted = std::make_shared<NotedDocument>();
  run.addStep(pdfaExportStep(run, noted));
  run.addStep(toolWaitStep(run, kPdfAPollMs), kToolWaitDeadlineMs);
  run.addStep(pdfaCheckStep(run, noted));
}

// The first and last steps share the record. The two in between need nothing from it: the report
// reaches them through run.inspection, filled by the listener that the first step installs.
void appendDamagedFileSteps(Runner& run, SharedRecords&) {
  auto record = std::make_shared<RepairRecord>();
  run.addStep(damagedFileStep(run, record));
  run.addStep(repairButtonStep(run));
  run.addStep(repairReportStep(run));
  run.addStep(repairSummaryStep(run, record));
}

}  // namespace SelfTest
