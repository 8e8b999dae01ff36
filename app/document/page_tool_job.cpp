// The page tools as pool work: what each kind runs and how its answer is
// told. Copies and the comment list write files, so a document edited
// meanwhile does not run them again; only the heading search does.

#include "page_tool_job.h"

#include <QMetaObject>
#include <QPointer>
#include <memory>

namespace {

bool knownKind(const QString &kind) {
  static const QStringList kinds = {
      QStringLiteral("headerFooter"), QStringLiteral("grayscale"),
      QStringLiteral("nup"),          QStringLiteral("booklet"),
      QStringLiteral("resize"),       QStringLiteral("comments"),
      QStringLiteral("bookmarks")};
  return kinds.contains(kind);
}

QVariantMap answer(bool ok, int count, const QString &error) {
  return {{QStringLiteral("ok"), ok},
          {QStringLiteral("count"), count},
          {QStringLiteral("error"), ok ? QString() : error}};
}

QVariantMap done(PdfDocument &doc, bool ok) {
  return answer(ok, ok ? 1 : 0, doc.lastError());
}

QVariant runTool(PdfDocument &doc, const QString &kind, const QVariantMap &args,
                 const PdfDocument::KeepGoing &keepGoing) {
  const QString path = args.value(QStringLiteral("path")).toString();
  if (kind == QLatin1String("headerFooter"))
    return done(doc, doc.addHeaderFooter(
                         args.value(QStringLiteral("options")).toMap(),
                         keepGoing));
  if (kind == QLatin1String("grayscale"))
    return done(doc, doc.convertToGrayscale(keepGoing));
  if (kind == QLatin1String("nup"))
    return done(doc,
                doc.saveNUp(args.value(QStringLiteral("perSheet")).toInt(),
                            path, keepGoing));
  if (kind == QLatin1String("booklet"))
    return done(doc, doc.saveBooklet(path, keepGoing));
  if (kind == QLatin1String("resize"))
    return done(doc, doc.saveResized(
                         args.value(QStringLiteral("paper")).toString(),
                         args.value(QStringLiteral("marginMm")).toDouble(),
                         path, keepGoing));
  if (kind == QLatin1String("comments")) {
    const int rows = doc.exportComments(path);
    return answer(rows >= 0, rows, doc.lastError());
  }
  // The headings travel to the GUI thread, where their outline is written.
  return QVariant::fromValue(
      std::make_shared<QList<PdfDocument::Heading>>(doc.findHeadings(keepGoing)));
}

} // namespace

void PageToolJob::start(const QString &kind, const QVariantMap &args) {
  if (!knownKind(kind)) {
    cancel();
    qWarning("PageToolJob: no tool \"%s\"", qPrintable(kind));
    return;
  }
  disconnect(m_outlineWait);
  const bool headings = kind == QLatin1String("bookmarks");
  const bool replace = args.value(QStringLiteral("replace")).toBool();
  runOnPool(
      [kind, args](PdfDocument &doc, const PdfDocument::KeepGoing &keepGoing) {
        return runTool(doc, kind, args, keepGoing);
      },
      [this, kind, headings, replace](const QVariant &result) {
        if (headings && result.canConvert<std::shared_ptr<QList<PdfDocument::Heading>>>())
          writeHeadings(kind, result, replace);
        else
          emit finished(kind, result.toMap());
      },
      answer(false, 0, QString()), headings);
}

void PageToolJob::writeHeadings(const QString &kind, const QVariant &found,
                                bool replace) {
  PdfDocument *doc = document();
  const auto list = found.value<std::shared_ptr<QList<PdfDocument::Heading>>>();
  if (!doc || !list) {
    emit finished(kind, answer(false, 0, QString()));
    return;
  }
  const int count = int(list->size());
  if (!doc->writeHeadingOutline(*list, replace)) {
    emit finished(kind, answer(false, 0, doc->lastError()));
    return;
  }
  // The outline is written on the bookmark thread: the answer waits until
  // the outline shows the new rows (or the failure that bookmarkEditFailed
  // tells the window).
  QPointer<PdfDocument> target(doc);
  m_outlineWait = connect(doc, &PdfDocument::outlineEdited, this,
                          [this, target, kind, count](int reveal) {
                            disconnect(m_outlineWait);
                            if (!target)
                              return;
                            // A written outline reveals its first row.
                            const bool ok = reveal >= 0;
                            emit finished(kind, answer(ok, ok ? count : 0,
                                                       target->lastError()));
                          });
}
