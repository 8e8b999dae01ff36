// The stamps family's birth with its document; its members live in
// stamps_numbers_watermark.cpp, stamps_seal_all.cpp, stamps_header_footer.cpp
// and stamps_grayscale.cpp.

#include "document_stamps.h"

#include <QColor>

#include "document/page_tools.h"

// Registers four whole-document stamps with the document as named page tools. Each entry unpacks
// its argument map, calls the member overload that takes keepGoing, and hands the bool result to
// PageTool::done together with the document. The lambdas capture this, so they rely on the stamps
// object outliving any run.
DocumentStamps::DocumentStamps(PdfDocument* document) : QObject(document), m_document(document) {
  // What the page tool job runs of them on a pool thread.
  using KeepGoing = PdfDocument::KeepGoing;
  const auto offer = [this](const char* kind, PageTool::Run run) {
    m_document->offerPageTool(QLatin1String(kind), {std::move(run)});
  };
  // Unlike the other tools, the settings sit one level down under "options"; without that key the
  // map is empty, every slot is blank and addHeaderFooter refuses before opening a step.
  offer("headerFooter", [this](const QVariantMap& args, const KeepGoing& keepGoing) {
    return PageTool::done(*m_document, addHeaderFooter(args.value(QStringLiteral("options")).toMap(), keepGoing));
  });
  offer("watermark", [this](const QVariantMap& args, const KeepGoing& keepGoing) {
    // Page indexes count from 0. An absent or empty list stays empty, which addWatermark takes as
    // every page.
    QList<int> pages;
    for (const QVariant& page : args.value(QStringLiteral("pages")).toList())
      pages.append(page.toInt());
    return PageTool::done(*m_document,
                          addWatermark(args.value(QStringLiteral("text")).toString(),
                                       args.value(QStringLiteral("fontSize")).toDouble(),
                                       args.value(QStringLiteral("color")).value<QColor>(),
                                       args.value(QStringLiteral("opacity")).toDouble(),
                                       args.value(QStringLiteral("angle")).toDouble(), pages, keepGoing));
  });
  // No defaults are filled in here: a missing startAt reads as 0, so three pages would be numbered
  // 0 to 2.
  offer("pageNumbers", [this](const QVariantMap& args, const KeepGoing& keepGoing) {
    return PageTool::done(*m_document, addPageNumbers(args.value(QStringLiteral("format")).toString(),
                                                      args.value(QStringLiteral("position")).toInt(),
                                                      args.value(QStringLiteral("fontSize")).toDouble(),
                                                      args.value(QStringLiteral("startAt")).toInt(), keepGoing));
  });
  offer("grayscale", [this](const QVariantMap&, const KeepGoing& keepGoing) {
    return PageTool::done(*m_document, convertToGrayscale(keepGoing));
  });
}
