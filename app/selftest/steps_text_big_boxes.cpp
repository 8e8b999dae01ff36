// Large text in text boxes and the editor's handles (341–352): a text box
// sized to 36 points must grow for its words and take the "바탕" font; new
// words get a box that hugs them, and a click just beside it writes them
// and starts new words there, which the move handle moves before they go
// in; a text box typed into is sized by its corner. A copy of the page is
// saved last, for other programs to read.

#include <QImage>
#include <QLineF>
#include <QQuickItem>
#include <QRectF>
#include <QVariantMap>
#include <cmath>

#include "early_step_tools.h"
#include "editor/editor_document.h"
#include "page_probes.h"
#include "steps_text_big.h"
#include "text_big_step_tools.h"
#include "text_step_lookups.h"
#include "utility_step_tools.h"
#include "view/pdf_view.h"

namespace SelfTest {

namespace {

constexpr int kAfterBoxMs = 400;
constexpr int kAfterRenderMs = 300;
constexpr int kAfterSetUpMs = 600;
constexpr int kAfterBesideMs = 300;
constexpr int kAfterHandleMs = 400;
constexpr int kAfterTypingMs = 300;
constexpr int kAfterLastMs = 300;
// tb_page.png: the top of page 0 at 2.5 device pixels a point.
constexpr double kPageScale = 2.5;
const QRect kPageRegion(0, 0, 1488, 1050);

const QString kFirstBox = QStringLiteral("상자 안 글");
const QString kNewWords = QStringLiteral("이름");
// Typed beside the new words and moved by the handle.
const QString kName = QStringLiteral("김서연");
const QString kSizedBox = QStringLiteral("크기 조절 상자");
const QString kFontKey = QStringLiteral("batang");
const QString kFontEntry = QStringLiteral("바탕");
const QString kCopyName = QStringLiteral("text-big-after.pdf");
// The handles' drags in scene pixels from their centres.
const QList<QPointF> kMovePath{{0, 0}, {10, 10}, {40, 30}, {60, 45}};
const QList<QPointF> kResizePath{{0, 0}, {20, 10}, {90, 40}, {150, 60}};

struct BoxInfo {
  QString type;
  QString family;
  double fontSize = 0;
  QRectF rect;
};

// The selected annotation as the view describes it; empty fields when
// nothing is selected.
BoxInfo selectedBox(const PdfView& view) {
  const QVariantMap annot = view.selectedAnnot();
  return {annot.value(QStringLiteral("type")).toString(), annot.value(QStringLiteral("fontFamily")).toString(),
          annot.value(QStringLiteral("fontSize")).toDouble(), annot.value(QStringLiteral("rect")).toRectF()};
}

QString sizeOf(const QRectF& rect) {
  return QStringLiteral("%1x%2").arg(QString::number(rect.width(), 'f', 0), QString::number(rect.height(), 'f', 0));
}

// Drags the visible handle of that objectName from its centre along path;
// the check says whether it was there. Ctrl+Return commits the box.
Runner::StepBody handleStep(Runner& run, const QString& objectName, const QList<QPointF>& path, const QString& what) {
  return [&run, objectName, path, what] {
    if (!documentOrFail(run, what))
      return kAfterHandleMs;
    const QQuickItem* handle = run.findItem("objectName", objectName);
    run.check(handle, what);
    if (handle) {
      const QPointF centre = run.sceneCenter(handle);
      QList<QPointF> points;
      for (QPointF step : path)
        points.append(centre + step);
      run.mouseDrag(points);
    }
    run.key(Qt::Key_Return, Qt::ControlModifier);
    return kAfterHandleMs;
  };
}

// A text box dragged from the first page point to the second, text typed
// into it and, when asked, committed with Ctrl+Return.
Runner::StepBody textBoxStep(Runner& run, QLineF drag, const QString& text, bool commit, int delayMs) {
  return quietStep(
      run,
      [&run, drag, text, commit](PdfView& view) {
        run.drag(pageToWindow(&view, drag.p1()), pageToWindow(&view, drag.p2()));
        run.typeText(text);
        if (commit)
          run.key(Qt::Key_Return, Qt::ControlModifier);
      },
      delayMs);
}

QRectF firstHit(const EditorDocument& document, const QString& text) {
  const QList<PageSearchHit> hits = document.textPages().searchPage(0, text);
  QRectF united;
  if (!hits.isEmpty()) {
    for (const QRectF& rect : hits.first().rects)
      united = united.united(rect);
  }
  return united;
}

void appendTextBoxSteps(Runner& run) {
  run.addStep(textBoxStep(run, {QPointF(80, 300), QPointF(260, 330)}, kFirstBox, true, kAfterBoxMs));
  run.addStep([&run] {
    const QString what = QStringLiteral("text big: text box selected");
    if (!documentOrFail(run, what))
      return kAfterBoxMs;
    run.check(selectedBox(*run.view()).type == QLatin1String("freetext"), what);
    clickCentre(run, TextStepLookups(run).findSizeButton(36));
    return kAfterBoxMs;
  });
  run.addStep([&run] {
    const QString what = QStringLiteral("text big: text box at 36 pt grows to show it");
    if (!documentOrFail(run, what))
      return kAfterBoxMs;
    const BoxInfo box = selectedBox(*run.view());
    run.check(std::abs(box.fontSize - 36) < 0.1 && box.rect.height() > 36 && box.rect.width() > 108,
              what + QStringLiteral(" (%1 pt, %2)").arg(sizeText(box.fontSize), sizeOf(box.rect)));
    run.shot(QStringLiteral("tb_box36"));
    clickItem(run, QStringLiteral("freeTextFontBox"));
    return kAfterBoxMs;
  });
  run.addStep(quietStep(
      run, [&run](PdfView&) { clickCentre(run, visibleWithText(run, kFontEntry)); }, kAfterBoxMs));
  run.addStep([&run] {
    const QString what = QStringLiteral("text big: selected text box takes another font");
    EditorDocument* document = documentOrFail(run, what);
    if (!document)
      return kAfterRenderMs;
    PdfView& view = *run.view();
    const BoxInfo box = selectedBox(view);
    run.check(box.family == kFontKey && std::abs(box.fontSize - 36) < 0.1,
              what + QStringLiteral(" (%1, %2 pt)").arg(box.family, sizeText(box.fontSize)));
    run.shot(QStringLiteral("tb_box_font"));
    run.check(box.rect.height() >= 92.6 || box.rect.width() > 180,
              QStringLiteral("text big: text box tall enough for its lines (%1)").arg(sizeOf(box.rect)));
    // Drawn from the document, not the window, for other programs to read.
    const QImage page = document->render(0, kPageScale, kPageRegion, false);
    if (page.isNull() || !page.save(outFile(run, QStringLiteral("tb_page.png"))))
      run.check(false, QStringLiteral("text big: page picture tb_page.png not saved"));
    view.deselectAnnot();
    chooseTextTool(run, QStringLiteral("view"), QStringLiteral("select"));
    return kAfterRenderMs;
  });
}

void appendNewWordsSteps(Runner& run) {
  run.addStep(quietStep(
      run,
      [&run](PdfView& view) {
        view.zoomTo(1.5, false);
        view.goToPage(0, 400, false);
        view.setContentX(0);
        chooseTextTool(run, QStringLiteral("edit"), QStringLiteral("addtext"));
      },
      kAfterSetUpMs));
  run.addStep([&run] {
    const QString what = QStringLiteral("text big: box hugs the words");
    EditorDocument* document = documentOrFail(run, what);
    if (!document)
      return kAfterBesideMs;
    clickPagePoint(run, QPointF(80, 520));
    run.typeText(kNewWords);
    const TextStepLookups look(run);
    const QQuickItem* box = editorBox(run);
    const QQuickItem* area = look.findEditorArea();
    const double words = area ? area->property("contentWidth").toDouble() : 0;
    const double width = box ? box->width() : 0;
    run.check(look.editorOpen() && box && width < words + 30,
              what + QStringLiteral(" (box %1, words %2)").arg(QString::number(width, 'f', 0),
                                                               QString::number(words, 'f', 0)));
    // 14 pixels right of the box, at its middle height: not on any words.
    run.click(box ? box->mapToScene(QPointF(box->width() + 14, box->height() / 2)) : QPointF());
    run.typeText(kName);
    run.check(document->pageText(0).contains(kNewWords) && look.editorOpen() && !run.view()->inputReplaces(),
              QStringLiteral("text big: a click beside the box puts it in and starts new words there"));
    return kAfterBesideMs;
  });
  run.addStep(handleStep(run, QStringLiteral("textEditorMove"), kMovePath, QStringLiteral("text big: move handle")));
  run.addStep([&run] {
    const QString what = QStringLiteral("text big: words moved by the handle before going in");
    EditorDocument* document = documentOrFail(run, what);
    if (!document)
      return kAfterHandleMs;
    const QRectF name = firstHit(*document, kName);
    const QRectF words = firstHit(*document, kNewWords);
    // The handle's 45-pixel drag down, in page units.
    const double want = kMovePath.last().y() / pixelsPerUnit(run);
    const double dy = name.top() - words.top();
    run.check(!name.isEmpty() && !words.isEmpty() && dy > want - 3 && dy < want + 3,
              what + QStringLiteral(" (dy %1 pt, want %2)").arg(oneDecimal(dy), oneDecimal(want)));
    chooseTool(run, QStringLiteral("comment"), QStringLiteral("freetext"));
    return kAfterHandleMs;
  });
}

void appendSizedBoxSteps(Runner& run) {
  // Left open: the corner sizes it while it is typed in.
  run.addStep(textBoxStep(run, {QPointF(300, 520), QPointF(380, 545)}, kSizedBox, false, kAfterTypingMs));
  run.addStep(handleStep(run, QStringLiteral("textEditorResize"), kResizePath,
                         QStringLiteral("text big: text box corner while typing")));
  run.addStep([&run] {
    const QString what = QStringLiteral("text big: text box made the size it was dragged to");
    EditorDocument* document = documentOrFail(run, what);
    if (!document)
      return kAfterLastMs;
    PdfView& view = *run.view();
    const BoxInfo box = selectedBox(view);
    // The drag's 80 units and the corner's 150 pixels in units, less 8.
    const double least = kResizePath.last().x() / pixelsPerUnit(run) + 80 - 8;
    run.check(box.type == QLatin1String("freetext") && box.rect.width() > least,
              what + QStringLiteral(" (%1)").arg(sizeOf(box.rect)));
    run.shot(QStringLiteral("tb_boxes"));
    view.deselectAnnot();
    chooseTool(run, QStringLiteral("view"), QStringLiteral("select"));
    QString error;
    const bool saved = document->saveAs(outFile(run, kCopyName), PdfDocument::SaveSettings{}, &error);
    run.check(saved, saved ? QStringLiteral("text big: saved") : QStringLiteral("text big: saved (%1)").arg(error));
    return kAfterLastMs;
  });
}

}  // namespace

void appendBigBoxSteps(Runner& run) {
  appendTextBoxSteps(run);
  appendNewWordsSteps(run);
  appendSizedBoxSteps(run);
}

}  // namespace SelfTest
