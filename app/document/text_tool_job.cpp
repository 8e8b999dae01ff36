// A text tool run on a pool thread: the run holds the document by a lease
// and is asked before each page whether to go on; its result reaches this
// object on the GUI thread only while the run is still the current one.

#include "text_tool_job.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>
#include <atomic>

#include "view/document_leases.h"

namespace {

// A document edited while every attempt ran gets the last attempt's
// result: only a background edit can do that.
constexpr int kAttempts = 3;

bool knownKind(const QString& kind) {
  return kind == QLatin1String("count") || kind == QLatin1String("replace") || kind == QLatin1String("blank") ||
         kind == QLatin1String("autolink");
}

// Edits change the revision themselves; only reading tools run again.
bool readsOnly(const QString& kind) { return kind == QLatin1String("count") || kind == QLatin1String("blank"); }

QVariantMap replaceResult(int count, int steps, const QString& error) {
  return {{QStringLiteral("count"), count}, {QStringLiteral("steps"), steps}, {QStringLiteral("error"), error}};
}

QVariant emptyResult(const QString& kind) {
  if (kind == QLatin1String("replace"))
    return replaceResult(0, 0, {});
  if (kind == QLatin1String("blank"))
    return QVariantList();
  return 0;
}

QVariant runTool(PdfDocument& doc, const QString& kind, const QVariantMap& args,
                 const PdfDocument::KeepGoing& keepGoing) {
  const QString find = args.value(QStringLiteral("find")).toString();
  const bool matchCase = args.value(QStringLiteral("matchCase")).toBool();
  if (kind == QLatin1String("count"))
    return doc.countText(find, matchCase, args.value(QStringLiteral("maxPages")).toInt(), keepGoing);
  if (kind == QLatin1String("replace")) {
    const int count = doc.replaceText(find, args.value(QStringLiteral("replacement")).toString(), matchCase, keepGoing);
    return replaceResult(count, doc.lastReplaceSteps(), doc.lastError());
  }
  if (kind == QLatin1String("blank")) {
    QVariantList pages;
    for (int page : doc.findBlankPages(keepGoing))
      pages.append(page);
    return pages;
  }
  return doc.autoLinkUrls(keepGoing);
}

}  // namespace

struct TextToolJob::Run {
  std::atomic<bool> stop{false};
};

TextToolJob::TextToolJob(QObject* parent) : QObject(parent) {}

TextToolJob::~TextToolJob() { cancel(); }

void TextToolJob::setDocument(PdfDocument* document) {
  if (m_document == document)
    return;
  cancel();
  m_document = document;
  emit documentChanged();
}

void TextToolJob::start(const QString& kind, const QVariantMap& args) {
  cancel();
  if (!knownKind(kind)) {
    qWarning("TextToolJob: no tool \"%s\"", qPrintable(kind));
    return;
  }
  if (!m_document) {
    // Always after the call, as a real run's end is.
    auto run = std::make_shared<Run>();
    m_run = run;
    setRunning(true);
    QMetaObject::invokeMethod(
        this, [this, run, kind] { deliver(run, kind, emptyResult(kind)); }, Qt::QueuedConnection);
    return;
  }
  launch(kind, args, 1);
}

void TextToolJob::launch(const QString& kind, const QVariantMap& args, int attempt) {
  auto run = std::make_shared<Run>();
  m_run = run;
  setProgress(0);
  setRunning(true);
  PdfDocument* const doc = m_document;
  const int docId = doc->docId();
  const int revision = doc->revision();
  QPointer<TextToolJob> self(this);
  QThreadPool::globalInstance()->start([self, run, doc, docId, revision, kind, args, attempt] {
    // A document closed before the run began is not touched; the run just
    // ends.
    const DocumentLease lease(doc, docId);
    if (!lease.document() || run->stop.load()) {
      QMetaObject::invokeMethod(
          QCoreApplication::instance(), [self, run] {
            if (self && self->m_run == run) {
              self->m_run.reset();
              self->setRunning(false);
            }
          },
          Qt::QueuedConnection);
      return;
    }
    int shown = -1;
    const QVariant result = runTool(*lease.document(), kind, args, [&](int done, int total) {
      const int percent = total > 0 ? done * 100 / total : 0;
      if (percent != shown) {
        shown = percent;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [self, run, percent] {
              if (self && self->m_run == run)
                self->setProgress(percent / 100.0);
            },
            Qt::QueuedConnection);
      }
      return !run->stop.load();
    });
    if (run->stop.load())
      return;
    // Posted to the application, not to this object: it may be gone by then.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [self, run, kind, args, result, revision, attempt] {
          if (!self || self->m_run != run)
            return;
          const bool changed = self->m_document && self->m_document->revision() != revision;
          if (changed && readsOnly(kind) && attempt < kAttempts)
            self->launch(kind, args, attempt + 1);
          else
            self->deliver(run, kind, result);
        },
        Qt::QueuedConnection);
  });
}

void TextToolJob::deliver(const std::shared_ptr<Run>& run, const QString& kind, const QVariant& result) {
  if (m_run != run)
    return;
  m_run.reset();
  setProgress(1);
  setRunning(false);
  emit finished(kind, result);
}

void TextToolJob::cancel() {
  if (m_run) {
    m_run->stop = true;
    m_run.reset();
  }
  setRunning(false);
}

void TextToolJob::setRunning(bool running) {
  if (m_running == running)
    return;
  m_running = running;
  emit runningChanged();
}

void TextToolJob::setProgress(double progress) {
  if (qFuzzyCompare(m_progress, progress))
    return;
  m_progress = progress;
  emit progressChanged();
}
