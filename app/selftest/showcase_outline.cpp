// The tour's last stretch: the contract's bookmarks made from its clause
// headings, nested by code and by a drag in the outline panel and styled;
// page labels; the crash-recovery offer of two planted records; the PDF/A
// export; a damaged copy of the contract inspected and repaired.

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>
#include <functional>
#include <memory>

#include "bookmarks/document_bookmarks.h"
#include "bookmarks/outline_model.h"
#include "document/document_page_labels.h"
#include "early_step_tools.h"
#include "editor/editor_document.h"
#include "shared_lookups.h"
#include "shell/app_controller.h"
#include "shell/recovery_manager.h"
#include "showcase_records.h"
#include "showcase_tour.h"
#include "tools/pdf_tools.h"
#include "view/pdf_view.h"

namespace SelfTest::Showcase {

namespace {

const QString kDamagedFile = QStringLiteral("받은_계약서_손상.pdf");
const QString kPdfAFile = QStringLiteral("소프트웨어_개발_용역_계약서_PDFA.pdf");
const QString kQuoteFile = QStringLiteral("개발_용역_견적서.pdf");
// Used both to create bookmarks and to find them again by title, so these constants must stay the
// single spelling of each.
const QString kBody = QStringLiteral("계약서 본문");
const QString kTerminate = QStringLiteral("제7조 계약 해지");
const QString kAmount = QStringLiteral("제3조 계약 금액 및 지급");
constexpr int kExportPollMs = 200;
constexpr int kEditPollMs = 50;

PdfTools* tools(const Tour& tour) { return tour.run.app ? qobject_cast<PdfTools*>(tour.run.app->tools()) : nullptr; }

OutlineModel* outlineOf(EditorDocument* document) { return document ? document->outline() : nullptr; }

// Does nothing without a document or an outline, so callers need no check of their own.
void expandAll(EditorDocument* document) {
  if (OutlineModel* outline = outlineOf(document))
    outline->expandAll(true);
}

// Searches from the bottom, so of several rows with the same title the lowest is returned. The
// role number is looked up by its name, and a null or empty outline gives -1.
int lastRowTitled(const QAbstractItemModel* outline, const QString& title) {
  const int role = outline ? outline->roleNames().key("title", -1) : -1;
  for (int row = outline ? outline->rowCount() - 1 : -1; row >= 0; --row)
    if (outline->data(outline->index(row, 0), role).toString() == title)
      return row;
  return -1;
}

// A list view creates items only for rows in or near its visible part, so the result can be null
// for a row that exists in the model. A negative row, meaning a title not found, gives null as
// well.
QQuickItem* delegateAt(QQuickItem* list, int row) {
  QQuickItem* item = nullptr;
  if (list && row >= 0)
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, row));
  return item;
}

// Bookmark edits run one at a time on a worker thread, each reading the
// outline as the one before it left it; the step runs again until the
// last has ended.
struct OutlineEdits {
  // Whether the edit began; one that began ends with outlineEdited.
  using Edit = std::function<bool(DocumentBookmarks&, const OutlineModel*)>;
  // Edits not yet started, taken from the front.
  QList<Edit> queue;
  // Set on the first run of the step, so that the preparation is not repeated by the later ones.
  bool prepared = false;
  // True from the start of an edit until outlineEdited reports its end; no other edit starts
  // meanwhile.
  bool running = false;
  // Kept so the handler can be removed once the queue is empty.
  QMetaObject::Connection ended;
};

// Builds the list without running it: bookmarks are added first, then nested, then styled, because
// the later edits look their bookmarks up by title. The lookup happens when an edit runs, as a
// node taken now would belong to an outline that the edits before it have changed.
QList<OutlineEdits::Edit> bookmarkEdits(Tour& tour) {
  QList<OutlineEdits::Edit> edits;
  auto add = [&edits](const QString& title, int page, double y) {
    // Title, page and height are captured by value, since the edit runs long after this function
    // has returned.
    edits << [title, page, y](DocumentBookmarks& b, const OutlineModel*) { return b.addBookmarkAt(title, page, y, 0); };
  };
  add(QStringLiteral("계약 요약"), 0, -1);
  add(kBody, 1, -1);
  // Each pair holds the bookmark's title and the text to search for in the contract. A heading
  // that is not found gets no bookmark.
  const std::pair<QString, QString> headings[] = {
      {QStringLiteral("제2조 계약 기간"), QStringLiteral("제2조")},  {kAmount, QStringLiteral("제3조")},
      {QStringLiteral("제5조 지체상금"), QStringLiteral("제5조")},   {kTerminate, QStringLiteral("제7조")},
      {QStringLiteral("서명란"), QStringLiteral("2026년 9월 30일")},
  };
  for (const auto& [title, text] : headings)
    if (const FoundLine line = tour.findLineRect(text); line.found())
      add(title, line.page, line.box.top() - 10);
  // Moves three clauses under the body bookmark. The termination clause is left at its place on
  // purpose, for dragInOutline to move with the mouse.
  for (const QString& title : {QStringLiteral("제2조 계약 기간"), kAmount, QStringLiteral("제5조 지체상금")})
    edits << [title](DocumentBookmarks& b, const OutlineModel* outline) {
      return b.moveBookmark(outlineNodeByTitle(outline, title), outlineNodeByTitle(outline, kBody), 2);
    };
  const struct {
    QString title;
    QColor colour;
    bool bold;
    bool italic;
  } styles[] = {
      {QStringLiteral("계약 요약"), QColor(61, 90, 254), true, false},
      {kAmount, QColor(220, 38, 38), true, false},
      {QStringLiteral("제5조 지체상금"), QColor(217, 119, 6), true, false},
      {QStringLiteral("서명란"), QColor(22, 163, 74), false, true},
  };
  for (const auto& style : styles)
    edits << [style](DocumentBookmarks& b, const OutlineModel* outline) {
      return b.setBookmarkStyle(outlineNodeByTitle(outline, style.title), style.colour, style.bold, style.italic);
    };
  return edits;
}

// One step that is run many times. The first run prepares the queue and falls through to start the
// first edit; later runs either wait or start the next edit; the run that finds the queue empty
// and nothing running sets up the view and returns a positive pause, which ends the step.
int bookmarksByCode(Tour& tour, OutlineEdits& edits) {
  EditorDocument* document = tour.current();
  if (!edits.prepared) {
    edits.prepared = true;
    tour.hideToast();
    tour.shoot(QStringLiteral("29_field_properties"));
    tour.call(QStringLiteral("fieldPropertiesDialog"), "close");
    document = tour.switchToDocument(kContractKey);
    if (!tour.need(QStringLiteral("bookmarks")))
      return 900;
    edits.queue = bookmarkEdits(tour);
    // Connected once, during preparation, with the runner as context, so the connection ends with
    // the runner at the latest. The handler refers to edits, which the step's own closure keeps
    // alive.
    edits.ended =
        QObject::connect(document->bookmarks(), &DocumentBookmarks::outlineEdited, &tour.run, [&edits, document](int) {
          edits.running = false;
          expandAll(document);
        });
  }
  if (!document)
    return 900;
  // A negative result asks for another run after 50 ms without blocking the event loop, through
  // which the worker's signal has to arrive.
  if (edits.running)
    return -kEditPollMs;
  if (!edits.queue.isEmpty()) {
    const OutlineEdits::Edit edit = edits.queue.takeFirst();
    // An edit that did not begin returns false and sends no signal, so the next run simply goes on
    // with the following one. The assignment happens after the call, so outlineEdited must not
    // arrive before the edit has returned.
    edits.running = edit(*document->bookmarks(), outlineOf(document));
    return -kEditPollMs;
  }
  // From here on, changes such as the drag in the next step no longer reach the handler.
  QObject::disconnect(edits.ended);
  expandAll(document);
  tour.setRoot("mode", QStringLiteral("view"));
  tour.setRoot("leftPanelOpen", true);
  tour.setRoot("leftPanel", QStringLiteral("outline"));
  if (PdfView* view = tour.run.view()) {
    view->setZoom(1.25);
    view->goToPage(1, -1, false);
  }
  return 900;
}

// Nests the termination clause under the body bookmark as a user would, by dropping one row on the
// other. Both rows need an existing item, otherwise nothing is dragged. With row centres at (150,
// 400) and (150, 200), the drag runs from (130, 400) to (130, 200).
int dragInOutline(Tour& tour) {
  EditorDocument* document = tour.current();
  const OutlineModel* outline = outlineOf(document);
  QQuickItem* list = tour.run.findItem("objectName", QStringLiteral("outlineList"));
  QQuickItem* a = delegateAt(list, outlineRowByTitle(outline, kTerminate));
  QQuickItem* b = delegateAt(list, outlineRowByTitle(outline, kBody));
  if (a && b)
    tour.run.drag(tour.run.sceneCenter(a) - QPointF(20, 0), tour.run.sceneCenter(b) - QPointF(20, 0));
  expandAll(document);
  return 700;
}

int jumpToAmount(Tour& tour) {
  QQuickItem* list = tour.run.findItem("objectName", QStringLiteral("outlineList"));
  if (QQuickItem* row = delegateAt(list, lastRowTitled(outlineOf(tour.current()), kAmount)))
    tour.run.click(tour.run.sceneCenter(row));
  // The pointer leaves the list, so no row shows as hovered.
  if (QQuickWindow* window = tour.run.window()) {
    const QPointF at(900, 990);
    // The event carries the position both in the window and on the screen, and no button, so it
    // counts as plain movement. sendEvent delivers it before returning, which is why a local
    // object will do.
    QMouseEvent move(QEvent::MouseMove, at, at, window->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     tour.run.mouseModifiers, QPointingDevice::primaryPointingDevice());
    QCoreApplication::sendEvent(window, &move);
  }
  return 900;
}

int pageLabels(Tour& tour) {
  tour.hideToast();
  tour.shoot(QStringLiteral("30_bookmarks"));
  if (EditorDocument* document = tour.need(QStringLiteral("page labels")))
    document->labels()->setPageLabelRanges({QVariantMap{{QStringLiteral("start"), 0},
                                                        {QStringLiteral("style"), QString()},
                                                        {QStringLiteral("first"), 1},
                                                        {QStringLiteral("prefix"), QStringLiteral("요약")}},
                                            QVariantMap{{QStringLiteral("start"), 1},
                                                        {QStringLiteral("style"), QStringLiteral("D")},
                                                        {QStringLiteral("first"), 1},
                                                        {QStringLiteral("prefix"), QString()}}});
  tour.setRoot("leftPanel", QStringLiteral("thumbs"));
  tour.callOn(tour.rootValue("pageLabelsDialog").value<QObject*>(), "openFor");
  return 900;
}

int recoveryRecords(Tour& tour) {
  tour.hideToast();
  tour.shoot(QStringLiteral("31_page_labels"));
  tour.callOn(tour.rootValue("pageLabelsDialog").value<QObject*>(), "close");
  RecoveryManager* recovery = tour.run.app ? tour.run.app->recovery() : nullptr;
  if (!recovery)
    return 1200;
  // Existing records are discarded first, so the offer lists only the two planted next.
  for (const QVariant& record : recovery->scan())
    recovery->discard(record.toMap().value(QStringLiteral("id")).toString());
  tour.recordIds = plantTourRecords(tour.out(kContractFile), tour.sample(kQuoteFile), QDateTime::currentDateTimeUtc());
  // An empty id stands for a record that could not be planted, so a single one fails the check.
  tour.stepCheck(!tour.recordIds.contains(QString()), QStringLiteral("two recovery records planted"));
  // The wrapper looks for them again after the run.
  for (const QString& id : std::as_const(tour.recordIds))
    tour.run.log(QStringLiteral("  recovery record: ") + QDir(RecoveryManager::directory()).filePath(id));
  // Must follow the planting, because this is the call that brings up the offer.
  recovery->check();
  return 1200;
}

int exportPdfA(Tour& tour) {
  tour.hideToast();
  tour.shoot(QStringLiteral("32_crash_recovery"));
  // The planted records are removed as soon as their picture is taken, so they are not offered as
  // real work later.
  if (RecoveryManager* recovery = tour.run.app ? tour.run.app->recovery() : nullptr)
    for (const QString& id : std::as_const(tour.recordIds))
      recovery->discard(id);
  tour.call(QStringLiteral("recoveryDialog"), "close");
  tour.setRoot("mode", QStringLiteral("convert"));
  if (PdfView* view = tour.run.view()) {
    view->setZoom(1.0);
    view->goToPage(1, -1, false);
  }
  PdfTools* pdfTools = tools(tour);
  EditorDocument* document = tour.need(QStringLiteral("PDF/A export"));
  if (!pdfTools || !document)
    return 300;
  const QString output = tour.sample(kPdfAFile);
  // Connected before the export starts, so its end cannot be missed. The connection stays for the
  // rest of the run, hence the comparison of paths: a job finishing with another file leaves the
  // export's result alone. QFileInfo compares the files meant, not the spelling of their paths.
  QObject::connect(pdfTools, &PdfTools::finished, &tour.run,
                   [&tour, output](bool ok, const QString&, const QString& path) {
                     if (QFileInfo(path) == QFileInfo(output)) {
                       tour.exportFinished = true;
                       tour.exportOk = ok;
                     }
                   });
  pdfTools->exportPdfA(document, QUrl::fromLocalFile(output));
  return 300;
}

// Waits only for the tools to stop being busy; whether the export succeeded is recorded by the
// handler connected in exportPdfA.
int awaitExport(Tour& tour) {
  PdfTools* pdfTools = tools(tour);
  const std::optional<bool> done =
      tour.waitUntil(QStringLiteral("PDF/A export"), [pdfTools] { return !pdfTools || !pdfTools->busy(); });
  return done ? 900 : -kExportPollMs;
}

// The contract as a whole uncompressed file whose cross-reference offset
// points far past its end.
QByteArray damagedContract(Tour& tour) {
  // A separate document object, so the contract open in the tab is neither changed nor saved under
  // another name.
  EditorDocument own;
  const QString whole = tour.sample(QStringLiteral("whole.pdf"));
  if (own.open(tour.out(kContractFile), QString()) == PdfDocument::Opened) {
    PdfDocument::SaveSettings settings;
    settings.garbage = true;
    settings.compress = false;
    settings.subsetFonts = false;
    own.saveAs(whole, settings);
  }
  QFile file(whole);
  // If the contract could not be opened or saved, there is no file to read and the result is
  // empty, which openDamaged reports.
  QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  file.close();
  QFile::remove(whole);
  // A PDF that was saved incrementally holds several startxref entries and readers use the last,
  // so that is the one replaced. The bytes before it stay as they are: with the entry at 50,000,
  // the result is those 50,000 bytes plus a new ending of 26. Without an entry the bytes are
  // returned unchanged.
  if (const qsizetype at = bytes.lastIndexOf("startxref"); at > 0)
    bytes = bytes.left(at) + "startxref\n999999999\n%%EOF\n";
  return bytes;
}

int openDamaged(Tour& tour) {
  tour.shoot(QStringLiteral("33_pdfa_export"));
  const QByteArray bytes = damagedContract(tour);
  const QString path = tour.sample(kDamagedFile);
  QFile file(path);
  const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
  // Closing writes out what is still buffered, so openPath reads the complete file.
  file.close();
  // The test for emptiness is needed because writing zero bytes also matches the expected size.
  tour.stepCheck(written && !bytes.isEmpty(), QStringLiteral("damaged copy written (%1 bytes)").arg(bytes.size()));
  if (tour.run.app)
    tour.run.app->openPath(path, QString());
  tour.setRoot("mode", QStringLiteral("tools"));
  return 1000;
}

// Gives an empty string both when the item does not exist and when it has no text yet;
// awaitRepairReport takes either as not ready.
QString repairSummary(const Tour& tour) {
  const QQuickItem* summary = tour.run.findItem("objectName", QStringLiteral("repairSummary"));
  return summary ? summary->property("text").toString() : QString();
}

int awaitRepairReport(Tour& tour) {
  const std::optional<bool> done = tour.waitUntil(
      QStringLiteral("repair report"), [&tour] { return !repairSummary(tour).isEmpty(); }, kRepairWaitMs);
  if (!done)
    return -kExportPollMs;
  tour.hideToast();
  return 600;
}

}  // namespace

// Queues the steps in running order. They build on each other: the drag and the jump need the
// bookmarks, and the repair needs the damaged copy opened before it.
void appendOutlineSteps(Tour& tour) {
  Runner& run = tour.run;
  auto add = [&run, &tour](int (*body)(Tour&), int deadlineMs = Runner::kDefaultStepDeadlineMs) {
    run.addStep([&tour, body] { return body(tour); }, deadlineMs);
  };
  // Shared so that the state outlives this function and is the same on each run of the step. That
  // step goes to addStep directly, because add accepts only functions that capture nothing.
  auto edits = std::make_shared<OutlineEdits>();
  run.addStep([&tour, edits] { return bookmarksByCode(tour, *edits); });
  add(dragInOutline);
  add(jumpToAmount);
  add(pageLabels);
  add(recoveryRecords);
  add(exportPdfA);
  add(awaitExport, kWaitStepDeadlineMs);
  add(openDamaged);
  add([](Tour& t) {
    t.hideToast();
    if (PdfView* view = t.run.view())
      view->setZoom(1.0);
    clickItem(t.run, QStringLiteral("repairButton"));
    // Restarted right after the click, so the time measured covers the repair and not the steps
    // before it.
    t.run.runTimer.restart();
    return 600;
  });
  add(awaitRepairReport, kWaitStepDeadlineMs);
  add([](Tour& t) {
    t.shoot(QStringLiteral("34_pdf_repair"));
    t.call(QStringLiteral("repairDialog"), "close");
    t.setRoot("mode", QStringLiteral("view"));
    return 300;
  });
}

}  // namespace SelfTest::Showcase
