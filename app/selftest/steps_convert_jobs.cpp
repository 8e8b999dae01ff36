// The Word export, the PNG export and the merge (positions 139–142). The
// tools run one job at a time and refuse a second, so each step waits for
// the job before it to end, checks what it wrote and only then starts the
// next one.

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QUrl>
#include <functional>

#include "early_step_tools.h"
#include "editor/editor_document.h"
#include "shell/app_controller.h"
#include "steps_convert.h"
#include "tools/pdf_tools.h"

namespace SelfTest {

namespace {

constexpr int kJobPollMs = 100;
constexpr int kAfterStartMs = 50;
constexpr int kAfterMergeCheckMs = 100;
constexpr int kWordDpi = 150;
constexpr int kPngDpi = 72;
constexpr qint64 kSmallestWordFile = 1000;

// The job a step started last and how it ended.
struct ToolJob {
  bool started = false;
  bool done = false;
  bool ok = false;
  QString message;
  QElapsedTimer clock;
  qint64 ms = 0;
};

struct JobChain {
  ToolJob job;
  // While a step's own start call runs: a refusal then is its job's.
  bool starting = false;
  bool listening = false;
};

void listenOnce(Runner& run, PdfTools* tools, const std::shared_ptr<JobChain>& chain) {
  if (chain->listening)
    return;
  chain->listening = true;
  QObject::connect(tools, &PdfTools::finished, &run, [chain](bool ok, const QString& message, const QString&) {
    ToolJob& job = chain->job;
    if (!job.started || job.done)
      return;
    job.done = true;
    job.ok = ok;
    job.message = message;
    job.ms = job.clock.elapsed();
  });
  QObject::connect(tools, &PdfTools::busyRejected, &run, [chain] {
    if (!chain->starting)
      return;
    chain->job.done = true;
    chain->job.message = QStringLiteral("refused: another job runs");
  });
}

using StartJob = std::function<void(PdfTools& tools, EditorDocument& document)>;

// Starts the next job on the current document; not started without one.
void startJob(Runner& run, const std::shared_ptr<JobChain>& chain, const StartJob& start) {
  chain->job = ToolJob{};
  EditorDocument* document = currentDocument(run);
  PdfTools* tools = run.app ? run.app->pdfTools() : nullptr;
  if (!document || !tools)
    return;
  listenOnce(run, tools, chain);
  chain->job.started = true;
  chain->job.clock.start();
  chain->starting = true;
  start(*tools, *document);
  chain->starting = false;
}

// Why the job did not end well, as ": ..."; empty when it did.
QString jobFault(const ToolJob& job) {
  if (!job.started)
    return QStringLiteral(": not started (no current document)");
  if (!job.done)
    return QStringLiteral(": still running");
  if (!job.ok)
    return QStringLiteral(": ") + job.message;
  return {};
}

QString outPath(const Runner& run, const QString& name) { return QDir(run.outDir).filePath(name); }
QUrl outUrl(const Runner& run, const QString& name) { return QUrl::fromLocalFile(outPath(run, name)); }

// One step of the chain: waits (bounded) for the job started before, logs
// its time and checks it, then starts the next job. Without a job before,
// it waits for the tools to be free, so that its own start is not refused.
Runner::StepBody chainStep(Runner& run, std::shared_ptr<JobChain> chain, QString jobName,
                           std::function<void(const ToolJob&)> check, StartJob next, int delayMs) {
  return [&run, chain, jobName, check, next, delayMs] {
    const bool previous = bool(check);
    PdfTools* tools = run.app ? run.app->pdfTools() : nullptr;
    const std::optional<bool> ended = run.boundedWait(
        jobName,
        [&] { return previous ? !chain->job.started || chain->job.done : !tools || !tools->busy(); },
        kJobWaitMs);
    if (!ended)
      return -kJobPollMs;
    if (previous) {
      if (chain->job.done)
        run.log(QStringLiteral("  %1: %2 ms").arg(jobName, QString::number(chain->job.ms)));
      check(chain->job);
    }
    if (next)
      startJob(run, chain, next);
    return delayMs;
  };
}

}  // namespace

void appendExportSteps(Runner& run, SharedRecords&) {
  auto chain = std::make_shared<JobChain>();
  const StartJob word = [&run](PdfTools& tools, EditorDocument& document) {
    tools.exportDocument(&document, QStringLiteral("docx"), outUrl(run, QStringLiteral("export.docx")), kWordDpi);
  };
  const StartJob png = [&run](PdfTools& tools, EditorDocument& document) {
    tools.exportDocument(&document, QStringLiteral("png"), outUrl(run, QStringLiteral("page.png")), kPngDpi);
  };
  const StartJob merge = [&run](PdfTools& tools, EditorDocument&) {
    tools.mergeFiles({outUrl(run, QStringLiteral("work.pdf")), outUrl(run, QStringLiteral("page-1.png"))},
                     outUrl(run, QStringLiteral("merged.pdf")));
  };
  const auto wordWritten = [&run](const ToolJob& job) {
    const qint64 size = QFileInfo(outPath(run, QStringLiteral("export.docx"))).size();
    const QString fault = jobFault(job);
    run.check(fault.isEmpty() && size > kSmallestWordFile,
              QStringLiteral("export to Word: %1 bytes%2").arg(QString::number(size), fault));
  };
  const auto pngWritten = [&run](const ToolJob& job) {
    const QString fault = jobFault(job);
    run.check(fault.isEmpty() && QFileInfo::exists(outPath(run, QStringLiteral("page-1.png"))),
              QStringLiteral("export to PNG%1").arg(fault));
  };
  const auto merged = [&run](const ToolJob& job) {
    PdfDocument result;
    const bool opened = result.open(outPath(run, QStringLiteral("merged.pdf")), QString()) == PdfDocument::Opened;
    const int pages = opened ? result.pageCount() : 0;
    const EditorDocument* document = currentDocument(run);
    const QString fault = jobFault(job);
    run.check(fault.isEmpty() && document && pages == document->pageCount() + 1,
              QStringLiteral("merge PDF + image: %1 pages%2").arg(QString::number(pages), fault));
  };
  run.addStep(chainStep(run, chain, QStringLiteral("tools free for the Word export"), {}, word, kAfterStartMs),
              kJobStepDeadlineMs);
  run.addStep(chainStep(run, chain, QStringLiteral("export to Word"), wordWritten, png, kAfterStartMs),
              kJobStepDeadlineMs);
  run.addStep(chainStep(run, chain, QStringLiteral("export to PNG"), pngWritten, merge, kAfterStartMs),
              kJobStepDeadlineMs);
  run.addStep(chainStep(run, chain, QStringLiteral("merge"), merged, {}, kAfterMergeCheckMs), kJobStepDeadlineMs);
}

}  // namespace SelfTest
