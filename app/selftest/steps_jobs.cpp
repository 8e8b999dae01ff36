#include "steps_jobs.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <kxengine.h>
#include <memory>

#include "editor/editor_document.h"
#include "selftest_groups.h"
#include "shell/app_controller.h"
#include "steps_short.h"
#include "tools/pdf_tools.h"

namespace SelfTest {

namespace {

constexpr int kJobWaitMs = 120000;
constexpr int kPollMs = 500;
constexpr int kNextJobMs = 500;
constexpr int kDialogMs = 900;
constexpr double kPartLimitMB = 0.06;
// A part of a split by size may pass its limit only when it holds one
// page, which cannot be split further.
constexpr qint64 kPartLimitBytes = 62914;
const QString kBatchSuffix = QStringLiteral("_일괄");

QString outPath(const Runner& run, const QString& name) { return QDir(run.outDir).filePath(name); }
QUrl outUrl(const Runner& run, const QString& name) { return QUrl::fromLocalFile(outPath(run, name)); }

// A job refused while another ran, since the step that started it.
struct Jobs {
  bool refused = false;
  QMetaObject::Connection connection;
};

// Starts a job on the tools, noting a refusal.
void startJob(Runner& run, Jobs& jobs, const std::function<void(PdfTools*, EditorDocument*)>& start) {
  PdfTools* tools = run.app ? run.app->pdfTools() : nullptr;
  jobs.refused = false;
  if (!tools)
    return;
  if (!jobs.connection)
    jobs.connection = QObject::connect(tools, &PdfTools::busyRejected, &run, [&jobs] { jobs.refused = true; });
  start(tools, run.app->current());
}

// Empty while the tools run a job; then whether the step may read.
std::optional<bool> jobEnded(Runner& run, const QString& job) {
  PdfTools* tools = run.app ? run.app->pdfTools() : nullptr;
  return run.boundedWait(job + QStringLiteral(" ends"), [tools] { return !tools || !tools->busy(); }, kJobWaitMs);
}

QString refusal(const Jobs& jobs) { return jobs.refused ? QStringLiteral(" (refused: another job ran)") : QString(); }

// A document's page count, the run's copy password tried after none; -1
// when it does not open.
int pagesOf(const QString& path) {
  for (const QString& password : {QString(), QString::fromLatin1(kCopyPassword)}) {
    EditorDocument doc;
    if (doc.open(path, password) == PdfDocument::Opened)
      return doc.pageCount();
  }
  return -1;
}

QFileInfoList pdfsIn(const QString& folder, const QString& pattern = QStringLiteral("*.pdf")) {
  return QDir(folder).entryInfoList({pattern}, QDir::Files, QDir::Name);
}

// The slides of the deck: its ppt/slides/slideN.xml members; -1 when it
// does not open.
int slidesOf(const QString& path) {
  KxZipReader* zip = kx_zip_open(QFile::encodeName(path).constData());
  if (!zip)
    return -1;
  static const QRegularExpression slide(QStringLiteral("^ppt/slides/slide\\d+\\.xml$"));
  int slides = 0;
  const int count = kx_zip_entry_count(zip);
  for (int i = 0; i < count; ++i) {
    char* name = kx_zip_entry_name(zip, i);
    if (name && slide.match(QString::fromUtf8(name)).hasMatch())
      ++slides;
    kx_free_text(name);
  }
  kx_zip_reader_free(zip);
  return slides;
}

int currentPages(Runner& run) {
  EditorDocument* doc = run.app ? run.app->current() : nullptr;
  return doc ? doc->pageCount() : 0;
}

int deckStep(Runner& run, Jobs& jobs) {
  const QString deck = outPath(run, QStringLiteral("slides.pptx"));
  const int slides = slidesOf(deck);
  const int pages = currentPages(run);
  run.check(slides > 0 && slides == pages, QStringLiteral("PowerPoint file %1 KB (%2 slides, %3 pages)")
                                               .arg(QFileInfo(deck).size() / 1024)
                                               .arg(slides)
                                               .arg(pages));
  QDir().mkpath(outPath(run, QStringLiteral("split-size")));
  startJob(run, jobs, [&run](PdfTools* tools, EditorDocument* doc) {
    tools->splitBySize(doc, kPartLimitMB, outUrl(run, QStringLiteral("split-size")));
  });
  return kNextJobMs;
}

int splitBySizeStep(Runner& run, Jobs& jobs) {
  const std::optional<bool> ended = jobEnded(run, QStringLiteral("split by size"));
  if (!ended)
    return -kPollMs;
  const QFileInfoList parts = pdfsIn(outPath(run, QStringLiteral("split-size")));
  int pages = 0;
  bool sized = true;
  for (const QFileInfo& part : parts) {
    const int count = pagesOf(part.filePath());
    pages += std::max(count, 0);
    sized = sized && count > 0 && (count == 1 || part.size() <= kPartLimitBytes);
  }
  run.check(*ended && !jobs.refused && parts.size() > 1 && sized && pages == currentPages(run),
            QStringLiteral("split by size -> %1 files (%2 pages)%3").arg(parts.size()).arg(pages).arg(refusal(jobs)));
  QDir().mkpath(outPath(run, QStringLiteral("split-bm")));
  startJob(run, jobs, [&run](PdfTools* tools, EditorDocument* doc) {
    tools->splitByBookmarks(doc, outUrl(run, QStringLiteral("split-bm")));
  });
  return kNextJobMs;
}

int splitByBookmarksStep(Runner& run, Jobs& jobs) {
  const std::optional<bool> ended = jobEnded(run, QStringLiteral("split by bookmarks"));
  if (!ended)
    return -kPollMs;
  const int files = int(pdfsIn(outPath(run, QStringLiteral("split-bm"))).size());
  run.check(*ended && !jobs.refused && files > 1,
            QStringLiteral("split by bookmarks -> %1 files%2").arg(files).arg(refusal(jobs)));
  QDir().mkpath(outPath(run, QStringLiteral("batch")));
  const QVariantMap options{{QStringLiteral("grayscale"), true},
                            {QStringLiteral("watermark"), QStringLiteral("사본")},
                            {QStringLiteral("pageNumbers"), true},
                            {QStringLiteral("compress"), true},
                            {QStringLiteral("suffix"), kBatchSuffix}};
  startJob(run, jobs, [&run, options](PdfTools* tools, EditorDocument*) {
    tools->batchProcess({outUrl(run, QStringLiteral("compressed.pdf")), outUrl(run, QStringLiteral("merged.pdf"))},
                        options, outUrl(run, QStringLiteral("batch")));
  });
  return kNextJobMs;
}

// Whether the batch's copy has its source's pages and the watermark and
// page number on its first page.
bool batchCopyHolds(const Runner& run, const QFileInfo& copy) {
  const QString source = copy.fileName().chopped(kBatchSuffix.size() + 4) + QStringLiteral(".pdf");
  EditorDocument doc;
  if (doc.open(copy.filePath(), QString()) != PdfDocument::Opened)
    return false;
  const QString text = doc.pageText(0);
  return doc.pageCount() == pagesOf(outPath(run, source)) && text.contains(QStringLiteral("사본")) &&
         text.contains(QStringLiteral("1 / "));
}

int batchStep(Runner& run, Jobs& jobs) {
  const std::optional<bool> ended = jobEnded(run, QStringLiteral("batch"));
  if (!ended)
    return -kPollMs;
  const QFileInfoList copies = pdfsIn(outPath(run, QStringLiteral("batch")), QStringLiteral("*") + kBatchSuffix +
                                                                                QStringLiteral(".pdf"));
  bool sound = copies.size() == 2;
  for (const QFileInfo& copy : copies)
    sound = sound && batchCopyHolds(run, copy);
  run.check(*ended && !jobs.refused && sound,
            QStringLiteral("batch processed %1 files%2").arg(copies.size()).arg(refusal(jobs)));
  QObject::disconnect(jobs.connection);
  QObject* root = run.root();
  QObject* privacy = root ? root->findChild<QObject*>(QStringLiteral("privacyDialog")) : nullptr;
  if (privacy)
    QMetaObject::invokeMethod(privacy, "open");
  else
    run.check(false, QStringLiteral("dialog privacyDialog exists"));
  return kDialogMs;
}

int privacyDialogStep(Runner& run) {
  run.shot(QStringLiteral("32_privacy_dialog"));
  QObject* root = run.root();
  if (QObject* privacy = root ? root->findChild<QObject*>(QStringLiteral("privacyDialog")) : nullptr)
    QMetaObject::invokeMethod(privacy, "close");
  QObject* seal = root ? root->findChild<QObject*>(QStringLiteral("sealAllDialog")) : nullptr;
  if (seal)
    QMetaObject::invokeMethod(seal, "open");
  else
    run.check(false, QStringLiteral("dialog sealAllDialog exists"));
  return kDialogMs;
}

}  // namespace

void appendJobSteps(Runner& run, SharedRecords&) {
  auto jobs = std::make_shared<Jobs>();
  const int deadline = kJobWaitMs + 10000;
  run.addStep([&run, jobs] { return deckStep(run, *jobs); });
  run.addStep([&run, jobs] { return splitBySizeStep(run, *jobs); }, deadline);
  run.addStep([&run, jobs] { return splitByBookmarksStep(run, *jobs); }, deadline);
  run.addStep([&run, jobs] { return batchStep(run, *jobs); }, deadline);
  run.addStep([&run] { return privacyDialogStep(run); });
  run.addStep(sealDialogShotStep(run));
}

}  // namespace SelfTest
