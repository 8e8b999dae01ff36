// The turned page, the capture and paste, the print copy and the extracted
// page. Each waits for what runs beside it (xclip, the export) with a bound
// and never on the GUI thread, which answers xclip's clipboard request.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QUrl>
#include <algorithm>

#include "annotations/document_annotations.h"
#include "clipboard_probe.h"
#include "document/document_text_pages.h"
#include "editor/editor_document.h"
#include "page_probes.h"
#include "pages/document_pages.h"
#include "pixel_meters.h"
#include "redaction/document_redaction.h"
#include "shell/app_controller.h"
#include "steps_rotation_capture.h"
#include "tools/pdf_tools.h"
#include "view/pdf_view.h"

namespace SelfTest {

namespace {

constexpr int kRotatedMs = 300;
constexpr int kCaptureMs = 400;
constexpr int kPasteMs = 100;
// Returned negated by a step that is still waiting, which makes the runner call the same step
// again.
constexpr int kPollMs = 300;
constexpr int kExportDoneMs = 50;
constexpr int kLastMs = 100;
// The probe ends itself at its own bound; this one only catches a probe
// that never reports.
constexpr int kProbeWaitMs = ClipboardProbe::kDefaultTimeoutMs + 2000;
constexpr int kExportWaitMs = 60000;

// Counted from 0, so this is the page the messages call page 2.
constexpr int kTurnedPage = 1;
// Pixels per point. The 200 by 80 point region below becomes 600 by 240 pixels, the size the
// clipboard probe has to report; change one and that text changes too.
constexpr double kScale = 3;
const QRectF kCaptureRegion(100, 150, 200, 80);
const QPointF kPastePoint(300, 450);
constexpr double kSizeSlack = 3;
const QColor kHighlight(255, 214, 10);
constexpr int kMinEdgeSamples = 6;
// Page 1 must hold more characters than this, or finding no text in the print copy would prove
// little.
constexpr int kMinPageText = 50;
// One pixel in four is compared, across and down. The limit in printCopyChecks divides by a
// literal 4 each way, so the two must stay equal.
constexpr int kGrayStep = 4;
constexpr int kGraySlack = 60;
// Fewer than one sample in 50 may differ. A 600 by 800 image has 150 * 200 = 30000 samples, so the
// count must stay below 600.
constexpr int kDifferingShare = 50;

const QStringList kDeferredDialogs{"signatureDialog", "settingsDialog", "aboutDialog",
                                   "replaceDialog",   "aiSettings",     "cleanupDialogs"};

QString outFile(Runner& run, const QString& name) { return QDir(run.outDir).filePath(name); }

// White paper fails on blue and black text on red, while kHighlight (255, 214, 10) passes all
// three tests.
bool highlighted(QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) > 170 && qBlue(pixel) < 150; }

// Pixels near both side edges of the line, at four heights, that show the
// highlight: 0 to 8.
int edgeSamples(const QImage& image) {
  int count = 0;
  // Besides having no pixels to read, a null image would give std::clamp an upper bound of -1
  // below its lower bound 0, which is undefined.
  if (image.isNull())
    return count;
  for (double fy : {0.15, 0.3, 0.7, 0.85})
    for (double fx : {0.92, 0.08}) {
      const int x = std::clamp(int(image.width() * fx), 0, image.width() - 1);
      const int y = std::clamp(int(image.height() * fy), 0, image.height() - 1);
      count += highlighted(image.pixel(x, y)) ? 1 : 0;
    }
  return count;
}

// The first of the page's selection rectangles standing upright: more
// than four times as tall as wide and taller than 60 points.
QRectF verticalLine(const QList<QRectF>& rects) {
  // A rectangle 12 wide and 200 tall is taken (200 > 48). One of 14 by 58 passes the ratio (58 >
  // 56) but is too short. With no match the empty rectangle makes the caller's check fail.
  for (const QRectF& rect : rects)
    if (rect.height() > 4 * rect.width() && rect.height() > 60)
      return rect;
  return {};
}

// Makes two edits, the rotation and the highlight, and takes both back at the end. An edit added
// here needs an undo of its own.
void turnedPageStep(Runner& run, EditorDocument* doc) {
  run.check(doc->pages()->rotatePages({kTurnedPage}, 90), QStringLiteral("rotate page 2 by 90°"));
  // Read after the rotation, so this is the turned page's box; its height is the width the page
  // had before.
  const QRectF box = doc->pageBox(kTurnedPage);
  const QRectF line = verticalLine(doc->textPages().selectionRects(
      kTurnedPage, box.topLeft() + QPointF(20, 20), box.bottomRight() - QPointF(20, 20), 0));
  run.check(!line.isEmpty(), QStringLiteral("rotated page has a vertical text line (%1x%2)")
                                 .arg(line.width(), 0, 'f', 0)
                                 .arg(line.height(), 0, 'f', 0));
  const int highlight = doc->annots()->createMarkup(kTurnedPage, QStringLiteral("highlight"), {line}, kHighlight, 1.0f);
  // Page points become pixels relative to the box's corner, which need not be at 0, 0. Only the
  // line itself is rendered, so the fractions in edgeSamples are fractions of the line.
  const QRect pixels(int((line.left() - box.left()) * kScale), int((line.top() - box.top()) * kScale),
                     int(line.width() * kScale), int(line.height() * kScale));
  const QImage image = doc->render(kTurnedPage, kScale, pixels, false);
  const int samples = edgeSamples(image);
  image.save(outFile(run, QStringLiteral("20_rotated_highlight.png")));
  run.check(highlight >= 0 && samples >= kMinEdgeSamples,
            QStringLiteral("highlight on rotated page fills the line (%1/8 edge samples)").arg(samples));
  // The first undo removes the highlight, the second the rotation.
  doc->undo();
  doc->undo();
  // A 595 by 842 page is 842 by 595 when turned, so after the undo its width must equal the turned
  // height, 595.
  run.check(int(doc->pageBox(kTurnedPage).width()) == int(box.height()), QStringLiteral("rotation undone"));
}

// Page 1's comments as their sorted types, listed by the page's ids.
QStringList commentTypes(EditorDocument* document) {
  QStringList types;
  for (const QVariantMap& info : Runner::annotsOnPage(document, 0))
    types << info.value(QStringLiteral("type")).toString();
  // Sorted so that two documents compare equal whatever order their ids come in. Duplicates stay,
  // so a lost second comment of one type still shows.
  types.sort();
  return types;
}

// Compares just the area both images share; the caller has to check that their sizes match.
int differingSamples(const QImage& a, const QImage& b) {
  int differing = 0;
  for (int y = 0; y < std::min(a.height(), b.height()); y += kGrayStep)
    for (int x = 0; x < std::min(a.width(), b.width()); x += kGrayStep)
      differing += qAbs(grayLevel(a.pixel(x, y)) - grayLevel(b.pixel(x, y))) > kGraySlack ? 1 : 0;
  return differing;
}

// Relies on the export step having ended. That step's predecessor deletes the old file first, so a
// file found here comes from this export.
void printCopyChecks(Runner& run, EditorDocument* doc) {
  const QString path = outFile(run, QStringLiteral("outlined.pdf"));
  EditorDocument copy;
  const bool opened = QFileInfo::exists(path) && copy.open(path, QString()) == PdfDocument::Opened;
  // Summed over all the pages of the copy. It stays 0 when the copy did not open, which is why the
  // check below asks for opened as well.
  qsizetype textLeft = 0;
  for (int page = 0; opened && page < copy.pageCount(); ++page)
    textLeft += copy.pageText(page).trimmed().size();
  const QRectF box = doc->pageBox(0);
  const qsizetype original = doc->textPages().selectionText(0, box.topLeft(), box.bottomRight()).size();
  run.check(opened && copy.pageCount() == doc->pageCount() && textLeft == 0 && original > kMinPageText,
            QStringLiteral("print copy: %1 pages, text left %2 chars (original page 1: %3)")
                .arg(opened ? copy.pageCount() : 0)
                .arg(textLeft)
                .arg(original));
  run.log(QStringLiteral("  print copy size: %1 KB (document %2 KB)")
              .arg(QFileInfo(path).size() / 1024)
              .arg(QFileInfo(doc->filePath()).size() / 1024));
  // The failure is already reported above, and a copy that did not open has no page to compare.
  if (!opened)
    return;
  const QImage a = doc->renderPage(0, 1, false);
  const QImage b = copy.renderPage(0, 1, false);
  const int differing = differingSamples(a, b);
  b.save(outFile(run, QStringLiteral("21_print_copy_page1.png")));
  run.check(a.size() == b.size() && differing < ((a.width() / 4) * (a.height() / 4)) / kDifferingShare,
            QStringLiteral("print copy looks the same (%1 differing samples)").arg(differing));
}

void extractedPageCheck(Runner& run, EditorDocument* doc) {
  const QStringList types = commentTypes(doc);
  const QString path = outFile(run, QStringLiteral("extract-p1.pdf"));
  // A file left from an earlier run could otherwise be opened in place of the new one.
  QFile::remove(path);
  EditorDocument extracted;
  const bool opened =
      doc->pages()->extractPages({0}, path) && extracted.open(path, QString()) == PdfDocument::Opened;
  const QStringList kept = opened ? commentTypes(&extracted) : QStringList();
  // A page without comments fails too, since two empty lists would be equal and prove nothing.
  run.check(!types.isEmpty() && opened && kept == types,
            QStringLiteral("extracted page keeps its comments (%1 of %2)")
                .arg(opened ? int(kept.size()) : -1)
                .arg(types.size()));
}

void deferredDialogsCheck(Runner& run) {
  QObject* root = run.root();
  // Without a root object nothing is found and the check fails with 0 of 6.
  int found = 0;
  for (const QString& name : kDeferredDialogs)
    found += root && root->findChild<QObject*>(name) ? 1 : 0;
  run.check(found == int(kDeferredDialogs.size()),
            QStringLiteral("deferred dialogs built after start-up (%1/%2)").arg(found).arg(kDeferredDialogs.size()));
}

QString viewTool(PdfView* view) { return view ? view->property("tool").toString() : QString(); }

}  // namespace

void appendRotationAndCapture(Runner& run, SharedRecords&) {
  // Whether Ctrl+V alone made the view ready to place the picture.
  auto keyPlaced = std::make_shared<bool>(false);
  run.addStep([&run] {
    if (const CurrentPage page = currentOrFail(run, QStringLiteral("rotate page 2 by 90°")))
      turnedPageStep(run, page.document);
    return kRotatedMs;
  });
  run.addStep([&run, keyPlaced] {
    *keyPlaced = false;
    const CurrentPage page = currentOrFail(run, QStringLiteral("area capture copied"));
    if (!page)
      return kCaptureMs;
    // Leaves whatever mode came before, so that the paste has to bring up the placing tool by
    // itself.
    if (QObject* root = run.root())
      root->setProperty("mode", QStringLiteral("view"));
    page.view->goToPage(0, 300, false);
    run.check(page.document->redaction()->copyRegion(0, kCaptureRegion, kScale), QStringLiteral("area capture copied"));
    run.check(run.app && run.app->clipboardHasImage(), QStringLiteral("app sees an image on the clipboard"));
    // Started only once the image is on the clipboard, and not waited for here: the probe's
    // request is answered on this same thread.
    run.captureProcess = new ClipboardProbe(&run);
    run.captureProcess->start();
    run.key(Qt::Key_V, Qt::ControlModifier);
    *keyPlaced = viewTool(page.view) == QLatin1String("place");
    // The paste goes on without the key, so that its size is still checked.
    if (!*keyPlaced && run.root())
      QMetaObject::invokeMethod(run.root(), "pasteImage");
    return kCaptureMs;
  });
  run.addStep([&run, keyPlaced] {
    // Reported here, so a failed shortcut is noted even though the paste went on by the direct
    // call.
    run.check(*keyPlaced, QStringLiteral("Ctrl+V: pasted image ready to place"));
    const CurrentPage page = currentOrFail(run, QStringLiteral("pasted at original size"));
    if (!page)
      return kPasteMs;
    const int before = run.countAnnots(0);
    run.click(pageToWindow(page.view, kPastePoint));
    const QRectF placed = run.selectedAnnotRect();
    // Original size means 200 by 80 points again, not the 600 by 240 of the picture's pixels. One
    // annotation more shows that the click placed it.
    run.check(run.countAnnots(0) == before + 1 && qAbs(placed.width() - kCaptureRegion.width()) < kSizeSlack &&
                  qAbs(placed.height() - kCaptureRegion.height()) < kSizeSlack,
              QStringLiteral("pasted at original size (%1x%2, captured 200x80)")
                  .arg(placed.width(), 0, 'f', 1)
                  .arg(placed.height(), 0, 'f', 1));
    // Takes the picture off page 1 again, before a later step compares that page's comments.
    page.view->deleteSelectedAnnot();
    return kPasteMs;
  });
  run.addStep([&run] {
    ClipboardProbe* probe = run.captureProcess;
    // No value means still waiting, false that the bound has passed, true that the probe ended. A
    // missing probe counts as ended, so the wait cannot hang on it.
    const std::optional<bool> ended =
        run.boundedWait(QStringLiteral("clipboard probe"), [probe] { return !probe || probe->done(); }, kProbeWaitMs);
    if (!ended)
      return -kPollMs;
    // After a time-out the probe is not done, so this gives "no probe" and the check below fails.
    const QString seen = probe && probe->done() ? probe->result() : QStringLiteral("no probe");
    run.check(seen == QLatin1String("600x240"), QStringLiteral("other programs can paste the capture (they see %1)").arg(seen));
    const QString path = outFile(run, QStringLiteral("outlined.pdf"));
    QFile::remove(path);
    EditorDocument* doc = run.app ? run.app->current() : nullptr;
    // The export runs on after this call; the next step waits until busy() is false.
    if (doc && run.app->pdfTools())
      run.app->pdfTools()->exportOutlined(doc, QUrl::fromLocalFile(path));
    return kPollMs;
  });
  run.addStep([&run] {
    PdfTools* tools = run.app ? run.app->pdfTools() : nullptr;
    const std::optional<bool> ended =
        run.boundedWait(QStringLiteral("print copy export"), [tools] { return !tools || !tools->busy(); }, kExportWaitMs);
    // Goes on after a time-out as well; the checks on the file then tell whether there is a copy.
    return ended ? kExportDoneMs : -kPollMs;
  });
  run.addStep([&run] {
    if (const CurrentPage page = currentOrFail(run, QStringLiteral("print copy"))) {
      printCopyChecks(run, page.document);
      extractedPageCheck(run, page.document);
    }
    // Needs no document, so it runs even when the page checks were skipped.
    deferredDialogsCheck(run);
    return kLastMs;
  });
}

}  // namespace SelfTest
