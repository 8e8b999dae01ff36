// The page tools as pool work: what each kind runs and how its answer is
// told. Copies and the comment list write files, so a document edited
// meanwhile does not run them again; only the heading search does.

#include "page_tool_job.h"

#include "bookmarks/document_bookmarks.h"

#include <QColor>
#include <QMetaObject>
#include <QPointer>
#include <memory>

#include "export/document_exports.h"
#include "pages/document_pages.h"
#include "stamps/document_stamps.h"

namespace {

bool knownKind(const QString &kind) {
  static const QStringList kinds = {
      QStringLiteral("headerFooter"), QStringLiteral("grayscale"),
      QStringLiteral("nup"),          QStringLiteral("booklet"),
      QStringLiteral("resize"),       QStringLiteral("comments"),
      QStringLiteral("bookmarks"),    QStringLiteral("watermark"),
      QStringLiteral("pageNumbers"),  QStringLiteral("labelRanges")};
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
    return done(doc, doc.stamps()->addHeaderFooter(
                         args.value(QStringLiteral("options")).toMap(),
                         keepGoing));
  if (kind == QLatin1String("watermark")) {
    QList<int> pages;
    for (const QVariant& page : args.value(QStringLiteral("pages")).toList())
      pages.append(page.toInt());
    return done(doc, doc.stamps()->addWatermark(args.value(QStringLiteral("text")).toString(),
                                                args.value(QStringLiteral("fontSize")).toDouble(),
                                                args.value(QStringLiteral("color")).value<QColor>(),
                                                args.value(QStringLiteral("opacity")).toDouble(),
                                                args.value(QStringLiteral("angle")).toDouble(), pages, keepGoing));
  }
  if (kind == QLatin1String("pageNumbers"))
    return done(doc, doc.stamps()->addPageNumbers(args.value(QStringLiteral("format")).toString(),
                                                  args.value(QStringLiteral("position")).toInt(),
                                                  args.value(QStringLiteral("fontSize")).toDouble(),
                                                  args.value(QStringLiteral("startAt")).toInt(), keepGoing));
  if (kind == QLatin1String("labelRanges")) {
    // A file may hold a hundred thousand ranges: past maxRows only their
    // count travels to the dialog.
    const QVariantList ranges = doc.pageLabelRanges();
    const int most = args.value(QStringLiteral("maxRows"), 500).toInt();
    QVariantMap read = answer(true, int(ranges.size()), QString());
    read.insert(QStringLiteral("ranges"), ranges.size() <= most ? ranges : QVariantList());
    return read;
  }
  if (kind == QLatin1String("grayscale"))
    return done(doc, doc.stamps()->convertToGrayscale(keepGoing));
  if (kind == QLatin1String("nup"))
    return done(doc,
                doc.pages()->saveNUp(args.value(QStringLiteral("perSheet")).toInt(),
                            path, keepGoing));
  if (kind == QLatin1String("booklet"))
    return done(doc, doc.pages()->saveBooklet(path, keepGoing));
  if (kind == QLatin1String("resize"))
    return done(doc, doc.pages()->saveResized(
                         args.value(QStringLiteral("paper")).toString(),
                         args.value(QStringLiteral("marginMm")).toDouble(),
                         path, keepGoing));
  if (kind == QLatin1String("comments")) {
    const int rows = doc.exports()->exportComments(path);
    return answer(rows >= 0, rows, doc.lastError());
  }
  // The headings travel to the GUI thread, where their outline is written.
  return QVariant::fromValue(
      std::make_shared<QList<DocumentBookmarks::Heading>>(doc.bookmarks()->findHeadings(keepGoing)));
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
  // Readings run again when the document changes before they answer.
  const bool reading = headings || kind == QLatin1String("labelRanges");
  const bool replace = args.value(QStringLiteral("replace")).toBool();
  runOnPool(
      [kind, args](PdfDocument &doc, const PdfDocument::KeepGoing &keepGoing) {
        return runTool(doc, kind, args, keepGoing);
      },
      [this, kind, headings, replace](const QVariant &result) {
        if (headings && result.canConvert<std::shared_ptr<QList<DocumentBookmarks::Heading>>>())
          writeHeadings(kind, result, replace);
        else
          emit finished(kind, result.toMap());
      },
      answer(false, 0, QString()), reading);
}

void PageToolJob::writeHeadings(const QString &kind, const QVariant &found,
                                bool replace) {
  PdfDocument *doc = document();
  const auto list = found.value<std::shared_ptr<QList<DocumentBookmarks::Heading>>>();
  if (!doc || !list) {
    emit finished(kind, answer(false, 0, QString()));
    return;
  }
  const int count = int(list->size());
  if (!doc->bookmarks()->writeHeadingOutline(*list, replace)) {
    emit finished(kind, answer(false, 0, doc->lastError()));
    return;
  }
  // The outline is written on the bookmark thread: the answer waits until
  // the outline shows the new rows (or the failure that bookmarkEditFailed
  // tells the window).
  QPointer<PdfDocument> target(doc);
  m_outlineWait = connect(doc->bookmarks(), &DocumentBookmarks::outlineEdited, this,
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
