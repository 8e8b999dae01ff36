// The document utilities (169) and the check of the images-to-PDF job they
// start (170). Each part of 169 is a check of its own on the current
// document; what it edits it undoes, so that later groups meet work.pdf as
// it was.

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

#include "editor/editor_document.h"
#include "forms/document_forms.h"
#include "pages/document_pages.h"
#include "reader/tar_bz2.h"
#include "redaction/document_redaction.h"
#include "run_folder.h"
#include "shared_lookups.h"
#include "shell/app_controller.h"
#include "steps_utilities.h"
#include "tools/pdf_tools.h"
#include "utility_step_tools.h"

namespace SelfTest {

namespace {

// Step bodies return their delay in milliseconds: a positive value ends the step and sets the
// pause before the next one, a negative value has the same step run again after that time.
constexpr int kAfterUtilitiesMs = 2500;
constexpr int kAfterImagesCheckMs = 50;
constexpr int kImagesPollMs = 200;
constexpr int kImagesWaitMs = 30000;
constexpr qint64 kSmallestSpeechLibrary = 100000;
constexpr int kEngineLibraries = 2;
constexpr int kShownErrorChars = 30;
constexpr int kFavouritePage = 3;
// Slack in page units for comparing page sizes, so that rounding at the cut does not fail a
// correct half.
constexpr double kHalfTolerance = 1.0;

const QString kUtilitiesLabel = QStringLiteral("open errors explained");
const QString kImagesLabel = QStringLiteral("images to A4 PDF");

// How the images-to-PDF job the utilities start ended.
struct ImagesJob {
  // Set with the first connection, so that a second run of the step does not connect again.
  bool listening = false;
  // True from just before the job is started until the check step has stopped waiting for it. It
  // decides whether a finish message is kept, and it tells the check step whether there is a job
  // to wait for.
  bool started = false;
  QString message;
};

// Counts files directly in the folder, without looking into subfolders; a folder that does not
// exist gives 0, so a failed unpacking shows up as a wrong count.
int plainFiles(const QString& folder) {
  int count = 0;
  for (QDirIterator it(folder, QDir::Files); it.hasNext(); it.next())
    ++count;
  return count;
}

// Called before the step looks for a document, so it must not rely on one. Without the environment
// variable it leaves a log line and no check, so a machine without the archives does not fail
// here.
void checkVoiceArchives(Runner& run) {
  const QString archives = qEnvironmentVariable("KESTREL_TEST_VOICE_ARCHIVES");
  if (archives.isEmpty()) {
    run.log(QStringLiteral("  real voice archives: skipped (KESTREL_TEST_VOICE_ARCHIVES not set: no voice model here)"));
    return;
  }
  const QString folder = QStringLiteral("voice-real");
  // plainFiles counts whatever lies in the folders, so files left by an interrupted run would
  // upset the exact count expected of the engine.
  removeFromRunFolder(run.outDir, folder);
  QElapsedTimer clock;
  clock.start();
  const QString engine = outFile(run, folder + QStringLiteral("/engine"));
  const QString model = outFile(run, folder + QStringLiteral("/model"));
  QString engineError;
  QString modelError;
  // The second archive is unpacked even when the first fails, and each has its own error text, so
  // one failed check can show both causes.
  const bool engineOk = TarBz2::extract(QDir(archives).filePath(QStringLiteral("eng.tar.bz2")), engine,
                                        keepEngineFile, &engineError, {}, nullptr);
  const bool modelOk = TarBz2::extract(QDir(archives).filePath(QStringLiteral("model.tar.bz2")), model,
                                       keepModelFile, &modelError, {}, nullptr);
  const int engineFiles = plainFiles(engine);
  const int modelFiles = plainFiles(model);
  const qint64 ms = clock.elapsed();
  // QFileInfo reports size 0 for a missing file, so the size test below also catches a library
  // that was not unpacked.
  const QFileInfo library(QDir(engine).filePath(QStringLiteral("libsherpa-onnx-c-api.so")));
  run.check(engineOk && modelOk && engineFiles == kEngineLibraries && modelFiles > 2 &&
                library.size() > kSmallestSpeechLibrary,
            QStringLiteral("real voice archives unpack in-process (%1 + %2 files, %3 ms) %4 %5")
                .arg(QString::number(engineFiles), QString::number(modelFiles), QString::number(ms), engineError,
                     modelError));
  removeFromRunFolder(run.outDir, folder);
}

// Gives the engine an empty file, a web page named as a PDF and a path with no file, and judges
// the error text alone; the status returned by open is not looked at. Nothing may create
// no-such-file.pdf in the run folder, or the third case loses its meaning.
void checkOpenErrors(Runner& run) {
  QFile empty(outFile(run, QStringLiteral("empty_ocr.pdf")));
  if (empty.open(QIODevice::WriteOnly | QIODevice::Truncate))
    empty.close();
  QFile page(outFile(run, QStringLiteral("download.pdf")));
  if (page.open(QIODevice::WriteOnly | QIODevice::Truncate))
    page.write("<!DOCTYPE html><html><body>404</body></html>");
  // Closing writes out the buffered bytes; the open below reads the file through its path and
  // would otherwise miss them.
  page.close();
  PdfDocument document;
  QStringList texts;
  // One text is appended per name, even an empty one, so texts[0] to texts[2] exist and a missing
  // explanation fails the check instead of reading past the list.
  for (const char* name : {"empty_ocr.pdf", "download.pdf", "no-such-file.pdf"}) {
    QString error;
    document.open(outFile(run, QString::fromLatin1(name)), QString(), &error);
    texts << error;
  }
  run.check(texts[0].contains(QStringLiteral("0바이트")) && texts[1].contains(QStringLiteral("웹페이지")) &&
                texts[2].contains(QStringLiteral("찾을 수 없습니다")),
            QStringLiteral("open errors explained: %1 | %2 | %3")
                .arg(texts[0].left(kShownErrorChars), texts[1].left(kShownErrorChars),
                     texts[2].left(kShownErrorChars)));
  run.log(QStringLiteral("  default PDF app: %1")
              .arg(run.app && run.app->defaultPdfApp() ? QStringLiteral("Kestrel") : QStringLiteral("other")));
}

// Compares whole sentences, so a change of wording in the translation must be made here too. In
// the first case the field name qty and the bounds 1 and 99 have to be carried over from the
// engine's message; in the second, the field price and the refused value abc.
void checkFormRefusals(Runner& run) {
  const struct {
    QString message;
    QString expected;
  } cases[] = {
      {QStringLiteral("invalid argument: the value of field \"qty\" must be greater than or equal to 1 and less "
                      "than or equal to 99"),
       QStringLiteral("'qty' 칸에는 1 이상 99 이하의 값만 넣을 수 있습니다.")},
      {QStringLiteral("the value \"abc\" does not match the format of field \"price\" (a number is required)"),
       QStringLiteral("'price' 칸에는 숫자를 넣으세요. (입력한 값: abc)")},
  };
  QStringList results;
  bool same = true;
  for (const auto& row : cases) {
    results << DocumentForms::translateFormError(row.message);
    // The loop goes on after a mismatch, because the check's text shows both results.
    same = same && results.last() == row.expected;
  }
  run.check(same, QStringLiteral("form refusals in Korean: %1 | %2").arg(results[0], results[1]));
}

// An index outside the list, such as the negative one for a page that is not a favourite, yields
// an empty name, so the comparisons fail without a separate test.
QString favouriteName(const AppController& app, int index) {
  return app.favorites().value(index).toMap().value(QStringLiteral("name")).toString();
}

// Needs run.app, which the caller has proved by getting the document from it. The page must not be
// a favourite beforehand: the count is expected to grow by exactly one, and the entry is removed
// at the end.
void checkFavourites(Runner& run, const EditorDocument& document) {
  AppController& app = *run.app;
  const QString path = document.filePath();
  const int before = int(app.favorites().size());
  const int added = app.addFavorite(path, kFavouritePage);
  // Page indexes start at 0 while the name shows the number a reader sees, so index 3 has to end
  // in 4.
  const bool named = favouriteName(app, added).endsWith(QStringLiteral("4쪽"));
  app.renameFavorite(app.favoriteIndex(path, kFavouritePage), QStringLiteral("중요한 표"));
  const bool renamed = favouriteName(app, app.favoriteIndex(path, kFavouritePage)) == QStringLiteral("중요한 표");
  // Adding the same page a second time must return the existing entry; the count check below
  // expects one more entry than before, not two.
  const int again = app.addFavorite(path, kFavouritePage);

  QObject* root = run.root();
  const bool wasOpen = root && root->property("leftPanelOpen").toBool();
  bool panel = false;
  if (root) {
    root->setProperty("leftPanel", QStringLiteral("favorites"));
    root->setProperty("leftPanelOpen", true);
    // Lets the window react to the two property changes before the panel is searched for.
    QCoreApplication::processEvents();
    panel = root->findChild<QObject*>(QStringLiteral("favoritesPanel")) != nullptr;
    root->setProperty("leftPanel", QStringLiteral("thumbs"));
    // The panel's open state goes back to what it was; the panel chosen in it is left at the
    // thumbnails.
    root->setProperty("leftPanelOpen", wasOpen);
  }
  if (!panel)
    run.check(false, QStringLiteral("favoritesPanel exists"));
  // Taken before the removal, since the list is one shorter afterwards.
  const bool count =
      app.favorites().size() == before + 1 && app.favoriteIndex(path, kFavouritePage) == again;
  app.removeFavorite(app.favoriteIndex(path, kFavouritePage));
  run.check(added >= 0 && named && renamed && count && panel && app.favoriteIndex(path, kFavouritePage) < 0,
            QStringLiteral("favourite pages: add/rename/no duplicate/panel/remove (named=%1 renamed=%2 count=%3 "
                           "panel=%4)")
                .arg(int(named))
                .arg(int(renamed))
                .arg(int(count))
                .arg(int(panel)));
}

// The preview is a way of viewing, so the modified flag is compared with its earlier value,
// whatever that was. The revision, in contrast, has to change when the preview is switched on.
void checkOverprint(Runner& run, EditorDocument& document) {
  const bool modified = document.modified();
  const int revision = document.revision();
  document.setOverprintPreview(true);
  const QImage image = document.renderPage(0, 0.5, false);
  const bool ok = document.overprintPreview() && document.revision() != revision &&
                  document.modified() == modified && !image.isNull();
  // Switched off before the check, so that the check covers the way back and later steps render
  // normally.
  document.setOverprintPreview(false);
  run.check(ok && !document.overprintPreview() && document.modified() == modified,
            QStringLiteral("overprint preview toggles without modifying"));
}

// With a whole of 595 the half is 297.5: a part of 297 is off by 0.5 and passes, one of 296 is off
// by 1.5 and fails.
bool halfOf(double part, double whole) { return std::abs(part - whole / 2) <= kHalfTolerance; }

QString sizeText(const QRectF& box) { return shortest(box.width()) + QLatin1Char('x') + shortest(box.height()); }

// Works on page indexes 1 and 2, so the document needs at least three pages. Each edit is undone
// to the same mark before the next, which keeps n, text and box valid as the reference throughout.
void checkDuplicateAndHalves(Runner& run, EditorDocument& document) {
  DocumentPages& pages = *document.pages();
  const int n = document.pageCount();
  const QString text = document.pageText(2);
  const QRectF box = document.pageBox(2);
  const int mark = document.undoPosition();

  const bool duplicated = pages.duplicatePages({2});
  // The copy is expected directly behind its source, at index 3.
  run.check(duplicated && document.pageCount() == n + 1 && document.pageText(3) == text,
            QStringLiteral("duplicate page (pages %1 -> %2) %3")
                .arg(QString::number(n), QString::number(document.pageCount()), document.lastError()));
  // Read before the undo, which changes both the label and whether there is something to undo.
  const QString label = document.undoLabel() + QStringLiteral(" canUndo=%1").arg(int(document.canUndo()));
  undoTo(document, mark);
  run.check(document.pageCount() == n,
            QStringLiteral("undo duplicate (pages=%1 label=%2)").arg(QString::number(document.pageCount()), label));

  // With true as the second argument the page is cut into left and right halves, with false into
  // top and bottom ones. The halves of page 2 become pages 2 and 3.
  const bool sideBySide = pages.splitPagesInHalf({2}, true, false);
  const QRectF left = document.pageBox(2);
  const QRectF right = document.pageBox(3);
  run.check(sideBySide && document.pageCount() == n + 1 && halfOf(left.width(), box.width()) &&
                halfOf(right.width(), box.width()) && std::abs(left.height() - box.height()) <= kHalfTolerance,
            QStringLiteral("split page left/right (%1 -> %2 + %3) %4")
                .arg(sizeText(box), sizeText(left), sizeText(right), document.lastError()));
  undoTo(document, mark);

  const bool topBottom = pages.splitPagesInHalf({1, 2}, false, false);
  // Page 1 now fills indexes 1 and 2, and the old page 2 fills 3 and 4, so index 4 is a half of
  // the page that box was measured on.
  const QRectF lower = document.pageBox(4);
  run.check(topBottom && document.pageCount() == n + 2 && halfOf(lower.height(), box.height()) &&
                lower.width() > box.width() - kHalfTolerance,
            QStringLiteral("split pages top/bottom (pages=%1)").arg(document.pageCount()));
  undoTo(document, mark);
  run.check(document.pageCount() == n && std::abs(document.pageBox(2).width() - box.width()) <= kHalfTolerance,
            QStringLiteral("undo split (pages=%1)").arg(document.pageCount()));
}

void checkAreaCapture(Runner& run, EditorDocument& document) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // An image already on the clipboard could otherwise pass for the captured one.
  clipboard->clear();
  // 200 x 100 points at 3 pixels per point make the 600 x 300 image checked below. It stays on the
  // clipboard, where startImagesToPdf takes it as the landscape picture.
  const bool copied = document.redaction()->copyRegion(0, QRectF(50, 50, 200, 100), 3.0);
  const QImage image = clipboard->image();
  run.check(copied && image.size() == QSize(600, 300),
            QStringLiteral("area capture to clipboard (%1x%2)").arg(image.width()).arg(image.height()));
}

void listenForImages(Runner& run, PdfTools* tools, const std::shared_ptr<ImagesJob>& job) {
  if (job->listening)
    return;
  job->listening = true;
  // The signal reports other tool jobs as well, so messages count only while started is set. The
  // lambda shares ownership of the record, which therefore outlives the step that made the
  // connection.
  QObject::connect(tools, &PdfTools::finished, &run, [job](bool, const QString& message, const QString&) {
    if (job->started)
      job->message = message;
  });
}

void startImagesToPdf(Runner& run, const EditorDocument& document, const std::shared_ptr<ImagesJob>& job) {
  const QString portrait = outFile(run, QStringLiteral("img-portrait.png"));
  const QString landscape = outFile(run, QStringLiteral("img-landscape.png"));
  document.renderPage(0, 0.5, false).save(portrait);
  // Relies on checkAreaCapture having run just before: its wider-than-tall capture is what makes
  // the second page landscape.
  QGuiApplication::clipboard()->image().save(landscape);
  // The check step takes an existing images.pdf as this job's result, so an older one has to go
  // first.
  removeFromRunFolder(run.outDir, QStringLiteral("images.pdf"));
  PdfTools* tools = run.app->pdfTools();
  listenForImages(run, tools, job);
  // Set before the call, so that a job that finishes or fails within it still leaves its message.
  job->started = true;
  job->message.clear();
  tools->imagesToPdf({QUrl::fromLocalFile(portrait), QUrl::fromLocalFile(landscape)},
                     QUrl::fromLocalFile(outFile(run, QStringLiteral("images.pdf"))));
}

// Without a document the step fails one check and starts no job; started then stays false, which
// the next step reports in turn.
Runner::StepBody utilitiesStep(Runner& run, std::shared_ptr<ImagesJob> job) {
  return [&run, job] {
    checkVoiceArchives(run);
    EditorDocument* document = run.app ? run.app->current() : nullptr;
    if (!document) {
      run.check(false, kUtilitiesLabel + QStringLiteral(" (no current document)"));
      return kAfterUtilitiesMs;
    }
    const int start = document->undoPosition();
    checkOpenErrors(run);
    checkFormRefusals(run);
    checkFavourites(run, *document);
    checkOverprint(run, *document);
    checkDuplicateAndHalves(run, *document);
    checkAreaCapture(run, *document);
    // Undone before the job starts, so its portrait picture is rendered from the page as the step
    // found it.
    undoBackTo(run, *document, start, QStringLiteral("document utilities"));
    startImagesToPdf(run, *document, job);
    return kAfterUtilitiesMs;
  };
}

QString sizeText(const QSizeF& size) { return shortest(size.width()) + QLatin1Char('x') + shortest(size.height()); }

Runner::StepBody imagesCheckStep(Runner& run, std::shared_ptr<ImagesJob> job) {
  return [&run, job] {
    if (!job->started) {
      run.check(false, kImagesLabel + QStringLiteral(" (no current document)"));
      return kAfterImagesCheckMs;
    }
    PdfTools* tools = run.app->pdfTools();
    // An empty result means the wait goes on, and the step is run again. A wait that ran out has a
    // value too, so the step goes on to the check and reports what is there.
    if (!run.boundedWait(kImagesLabel, [tools] { return !tools->busy(); }, kImagesWaitMs))
      return -kImagesPollMs;
    // From here on, messages of later tool jobs no longer change this record.
    job->started = false;
    const QString path = outFile(run, QStringLiteral("images.pdf"));
    QString error;
    std::unique_ptr<EditorDocument> copy = QFileInfo::exists(path) ? openForCheck(path, &error) : nullptr;
    // Without a copy the sizes are -1 x -1 and the page count 0, so the check fails with readable
    // numbers.
    const QSizeF first = copy ? copy->pageSize(0) : QSizeF(-1, -1);
    const QSizeF second = copy ? copy->pageSize(1) : QSizeF(-1, -1);
    const int pages = copy ? copy->pageCount() : 0;
    // The open error and the job's message are both shown; empty ones are dropped so that no stray
    // separator remains.
    QStringList said{error, job->message};
    said.removeAll(QString());
    // The page must follow its picture's shape: the first taller than wide, the second wider than
    // tall.
    run.check(copy && pages == 2 && first.height() > first.width() && second.width() > second.height(),
              QStringLiteral("%1 (pages=%2 %3 / %4) %5")
                  .arg(kImagesLabel, QString::number(pages), sizeText(first), sizeText(second),
                       said.join(QStringLiteral(" | "))));
    return kAfterImagesCheckMs;
  };
}

}  // namespace

void appendDocumentUtilities(Runner& run, SharedRecords&) {
  // Shared by both steps and the signal connection, since the job runs on between the steps.
  auto job = std::make_shared<ImagesJob>();
  run.addStep(utilitiesStep(run, job));
  run.addStep(imagesCheckStep(run, job));
}

}  // namespace SelfTest
