// The page tools as pool work: the tool the document's family offers for
// the kind, or the page-label ranges the core reads itself, and how its
// answer is told. Copies and the comment list write files, so a document
// edited meanwhile does not run them again; only the readings do.

#include "page_tool_job.h"

#include "document_page_labels.h"
#include "page_tools.h"

namespace {

// A file may hold a hundred thousand ranges: past maxRows only their count
// travels to the dialog.
QVariant labelRanges(PdfDocument &doc, const QVariantMap &args) {
  const QVariantList ranges = doc.labels()->pageLabelRanges();
  const int most = args.value(QStringLiteral("maxRows"), 500).toInt();
  QVariantMap read = PageTool::answer(true, int(ranges.size()), QString());
  read.insert(QStringLiteral("ranges"), ranges.size() <= most ? ranges : QVariantList());
  return read;
}

} // namespace

void PageToolJob::start(const QString &kind, const QVariantMap &args) {
  const bool labels = kind == QLatin1String("labelRanges");
  PdfDocument *doc = document();
  const std::shared_ptr<const PageTool> tool = doc && !labels ? doc->pageTool(kind) : nullptr;
  if (doc && !labels && !tool) {
    cancel();
    qWarning("PageToolJob: no tool \"%s\"", qPrintable(kind));
    return;
  }
  disconnect(m_finishWait);
  runOnPool(
      [tool, args](PdfDocument &doc, const PdfDocument::KeepGoing &keepGoing) {
        return tool ? tool->run(args, keepGoing) : labelRanges(doc, args);
      },
      [this, tool, kind, args](const QVariant &result) {
        if (!tool || !tool->finish)
          emit finished(kind, result.toMap());
        else if (!document())
          emit finished(kind, PageTool::answer(false, 0, QString()));
        else
          m_finishWait = tool->finish(this, result, args, [this, kind](const QVariantMap &answer) {
            disconnect(m_finishWait);
            emit finished(kind, answer);
          });
      },
      PageTool::answer(false, 0, QString()), labels || (tool && tool->reading));
}
