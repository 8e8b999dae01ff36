// The text tools as pool work: which member each kind runs, the answer it
// hands on by `finished`, and which kinds only read.

#include "text_tool_job.h"

#include "document_text.h"

namespace {

// Has to list the same kinds as runTool, whose last branch takes whatever is left as "autolink": a
// name let through here without a branch there would add links to the document.
bool knownKind(const QString &kind) {
  return kind == QLatin1String("count") || kind == QLatin1String("replace") ||
         kind == QLatin1String("blank") || kind == QLatin1String("autolink");
}

// Edits change the revision themselves; only reading tools run again.
bool readsOnly(const QString &kind) {
  return kind == QLatin1String("count") || kind == QLatin1String("blank");
}

QVariantMap replaceResult(int count, int steps, const QString &error) {
  return {{QStringLiteral("count"), count},
          {QStringLiteral("steps"), steps},
          {QStringLiteral("error"), error}};
}

// Keeps the type each kind answers with, so a receiver of `finished` reads a map, a list or a
// number even when no tool ran.
QVariant emptyResult(const QString &kind) {
  if (kind == QLatin1String("replace"))
    return replaceResult(0, 0, {});
  if (kind == QLatin1String("blank"))
    return QVariantList();
  return 0;
}

QVariant runTool(PdfDocument &document, DocumentText &doc, const QString &kind, const QVariantMap &args,
                 const PdfDocument::KeepGoing &keepGoing) {
  const QString find = args.value(QStringLiteral("find")).toString();
  const bool matchCase = args.value(QStringLiteral("matchCase")).toBool();
  // Without "maxPages" the value is 0, which countText takes as no limit.
  if (kind == QLatin1String("count"))
    return doc.countText(find, matchCase,
                         args.value(QStringLiteral("maxPages")).toInt(),
                         keepGoing);
  if (kind == QLatin1String("replace")) {
    const int count = doc.replaceText(
        find, args.value(QStringLiteral("replacement")).toString(), matchCase,
        keepGoing);
    // Read only after replaceText has returned, since it sets both: three occurrences rewritten in
    // two lines give count 3, steps 1.
    return replaceResult(count, doc.lastReplaceSteps(), document.lastError());
  }
  if (kind == QLatin1String("blank")) {
    QVariantList pages;
    for (int page : doc.findBlankPages(keepGoing))
      pages.append(page);
    return pages;
  }
  return doc.autoLinkUrls(keepGoing);
}

} // namespace

void TextToolJob::start(const QString &kind, const QVariantMap &args) {
  if (!knownKind(kind)) {
    // An unknown kind still ends the run before it, as a known one does.
    cancel();
    qWarning("TextToolJob: no tool \"%s\"", qPrintable(kind));
    return;
  }
  // The family lives as long as its document, which the run leases.
  DocumentText *const family = document() ? document()->family<DocumentText>() : nullptr;
  // The lambdas hold kind and args by value because they run after this call has returned; family
  // is looked up here, before the worker starts.
  runOnPool(
      [family, kind, args](PdfDocument &doc, const PdfDocument::KeepGoing &keepGoing) {
        return family ? runTool(doc, *family, kind, args, keepGoing) : emptyResult(kind);
      },
      [this, kind](const QVariant &result) { emit finished(kind, result); },
      emptyResult(kind), readsOnly(kind));
}
