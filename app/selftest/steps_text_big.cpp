// Large sizes while typing (316–340): a blank page of its own gets words
// typed at (80, 120), sized 24 to 48 points in the open box, each size
// compared with the box's font pixels at the view's zoom; the "바탕" font
// picked from the panel's list while typing; size 20 for the selected
// words, written; at 200% zoom a double click opens them again for 28 to
// 48 points (the box's font limited to 160 pixels), written at 48.

#include "steps_text_big.h"

#include <QFileInfo>
#include <QFont>
#include <QQuickItem>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "early_step_tools.h"
#include "editor/editor_document.h"
#include "fonts/installed_font_files.h"
#include "page_probes.h"
#include "run_folder.h"
#include "shell/app_controller.h"
#include "text_big_step_tools.h"
#include "text_step_lookups.h"
#include "utility_step_tools.h"
#include "view/pdf_view.h"

namespace SelfTest {

namespace {

// Returned by the step bodies as the pause after each step. A step without a document returns the
// same number as one that ran, so a failure does not change the pace of the group.
constexpr int kAfterBlankMs = 1200;
constexpr int kAfterSetUpMs = 600;
constexpr int kAfterTypingMs = 300;
constexpr int kAfterSizeMs = 300;
constexpr int kAfterSizeCheckMs = 100;
constexpr int kAfterListMs = 400;
constexpr int kAfterFontMs = 200;
constexpr int kAfterCommitMs = 400;
constexpr int kAfterZoomMs = 600;
constexpr int kAfterDoubleClickMs = 300;
constexpr int kAfterWrittenMs = 500;
constexpr int kFitPage = 2;
// The editor shows no font bigger than this many pixels.
constexpr double kEditorPxLimit = 160;
// Each size adds two steps, one clicking its button and one checking the result: 8 steps here and
// 6 for the zoomed sizes. Changing either list changes the counts given in the header.
constexpr int kShownSizes[] = {24, 28, 36, 48};
constexpr int kZoomedSizes[] = {28, 36, 48};

const QString kFileName = QStringLiteral("text-big.pdf");
// Compared whole with the open editor's text, but on the written page only the part "Big" is
// looked for.
const QString kWords = QStringLiteral("큰 글자 Big");
const QString kFontKey = QStringLiteral("batang");
const QString kFontEntry = QStringLiteral("바탕");

// The bound is exclusive: with within 2, a wanted 36 accepts 34.1 and refuses 34.
bool near(double a, double b, double within) { return std::abs(a - b) < within; }

QString noDecimals(double value) { return QString::number(value, 'f', 0); }

// The button is looked up when the step runs, not when it is added, because the panel holding it
// need not exist yet. The size is captured by value, since the caller's loop variable is gone by
// then.
Runner::StepBody sizeStep(Runner& run, int size) {
  return quietStep(
      run, [&run, size](PdfView&) { clickCentre(run, TextStepLookups(run).findSizeButton(size)); }, kAfterSizeMs);
}

// The box's font pixels against the size at the zoom now, its text taller.
Runner::StepBody shownSizeStep(Runner& run, int size) {
  return [&run, size] {
    const QString what = QStringLiteral("text big: %1 pt shown while typing").arg(size);
    if (!documentOrFail(run, what))
      return kAfterSizeCheckMs;
    const TextStepLookups look(run);
    const QQuickItem* area = look.findEditorArea();
    const double px = look.editorFontPx();
    // Without an editor area this stays 0, so the comparison with the wanted pixels fails instead
    // of reading through null.
    const double line = area ? area->property("contentHeight").toDouble() : 0;
    // Points times pixels per unit: at 1.5 pixels a unit, 24 points want 36 pixels, so a font
    // between 34 and 38 passes if the text is taller than 36.
    const double want = size * pixelsPerUnit(run);
    // The size kept by the view and the pixels the editor really uses are checked apart, so a
    // stored size that never reached the box fails.
    const bool pass = look.editorOpen() && near(run.view()->inputFontSize(), size, 0.01) && near(px, want, 2) &&
                      want < line;
    run.check(pass, what + QStringLiteral(" (px %1, want %2, line %3, zoom %4)")
                               .arg(sizeText(px), oneDecimal(want), oneDecimal(line),
                                    QString::number(run.view()->zoom(), 'f', 2)));
    run.shot(QStringLiteral("tb_%1pt").arg(size));
    return kAfterSizeCheckMs;
  };
}

// At 200% the wanted pixels pass the editor's limit from 60 points on.
Runner::StepBody zoomedSizeStep(Runner& run, int size) {
  return [&run, size] {
    const QString what = QStringLiteral("text big: %1 pt at 200% zoom").arg(size);
    if (!documentOrFail(run, what))
      return kAfterSizeCheckMs;
    const TextStepLookups look(run);
    const QQuickItem* box = editorBox(run);
    const double px = look.editorFontPx();
    const double want = size * pixelsPerUnit(run);
    // At 160 / 60, about 2.67 pixels a unit, 48 points want 128 pixels and the limit does not
    // apply; a 72-point entry would want 192 and be compared with 160.
    const double shown = std::min(want, kEditorPxLimit);
    // The height is held against the limited size, as that is what the box has to show.
    const bool pass = look.editorOpen() && near(px, shown, 2) && box && shown < box->height();
    run.check(pass, what + QStringLiteral(" (px %1, want %2, box %3x%4)")
                               .arg(sizeText(px), oneDecimal(want), noDecimals(box ? box->width() : 0),
                                    noDecimals(box ? box->height() : 0)));
    run.shot(QStringLiteral("tb_zoom_%1pt").arg(size));
    return kAfterSizeCheckMs;
  };
}

void appendBlankStep(Runner& run) {
  run.addStep([&run] {
    // Removed before the new document is made, so the path is not taken by a file from an earlier
    // run.
    removeFromRunFolder(run.outDir, kFileName);
    const QString path = outFile(run, kFileName);
    const bool made = run.app->createBlankPdf(QUrl::fromLocalFile(path), 1, false);
    const EditorDocument* current = run.app->current();
    // QFileInfo compares the files rather than the path strings, so another spelling of the same
    // path still matches.
    run.check(made && current && QFileInfo(current->filePath()) == QFileInfo(path),
              QStringLiteral("text big: blank document"));
    return kAfterBlankMs;
  });
}

void appendTypingSteps(Runner& run) {
  run.addStep(quietStep(
      run,
      [&run](PdfView& view) {
        view.setZoomMode(kFitPage);
        view.goToPage(0, 40, false);
        chooseTextTool(run, QStringLiteral("edit"), QStringLiteral("addtext"));
      },
      kAfterSetUpMs));
  run.addStep(quietStep(
      run,
      [&run](PdfView&) {
        // The click has to come first, since it opens the box that receives the typing. Nothing
        // commits the words here: the size and font steps all work on this same open box.
        clickPagePoint(run, QPointF(80, 120));
        run.typeText(kWords);
      },
      kAfterTypingMs));
  for (int size : kShownSizes) {
    run.addStep(sizeStep(run, size));
    run.addStep(shownSizeStep(run, size));
  }
}

void appendFontSteps(Runner& run) {
  run.addStep(quietStep(
      run, [&run](PdfView&) { clickItem(run, QStringLiteral("addTextFontBox")); }, kAfterListMs));
  run.addStep([&run] {
    const QString what = QStringLiteral("text big: font list open");
    if (!documentOrFail(run, what))
      return kAfterListMs;
    QQuickItem* entry = visibleWithText(run, kFontEntry);
    run.check(entry, what);
    clickCentre(run, entry);
    return kAfterListMs;
  });
  run.addStep([&run] {
    const QString what = QStringLiteral("text big: font picked while typing");
    if (!documentOrFail(run, what))
      return kAfterFontMs;
    const TextStepLookups look(run);
    const QQuickItem* area = look.findEditorArea();
    const QString family = area ? area->property("font").value<QFont>().family() : QString();
    // Picking from the list must leave the keyboard with the editor, because the Ctrl+A below and
    // the later Ctrl+Return are plain key presses.
    const bool focus = area && area->hasActiveFocus();
    // The family the engine writes the key with here; none installed shows
    // the interface's font, which must not pass.
    const QString wanted = keyFontFamily(kFontKey);
    const QString key = run.view()->inputFont();
    // The view must hold the font's key while the editor shows the family that key stands for;
    // either one alone does not pass.
    run.check(look.editorOpen() && key == kFontKey && area && !wanted.isEmpty() && family == wanted && focus,
              what + QStringLiteral(" (%1, %2, focus %3)").arg(key, family, QString::number(int(focus))));
    run.shot(QStringLiteral("tb_font"));
    // Selects all the words for the next step, which sizes a selection rather than the bare
    // cursor.
    run.key(Qt::Key_A, Qt::ControlModifier);
    return kAfterFontMs;
  });
  run.addStep([&run] {
    const QString what = QStringLiteral("text big: size with the words selected");
    if (!documentOrFail(run, what))
      return kAfterCommitMs;
    const TextStepLookups look(run);
    clickCentre(run, look.findSizeButton(20));
    const QQuickItem* area = look.findEditorArea();
    const double size = run.view()->inputFontSize();
    // Read straight after the click, with no pause between, so the size has to apply at once. The
    // unchanged text shows that the selected words were not replaced.
    run.check(look.editorOpen() && near(size, 20, 0.01) && area && area->property("text").toString() == kWords,
              what + QStringLiteral(" (%1)").arg(sizeText(size)));
    run.key(Qt::Key_Return, Qt::ControlModifier);
    return kAfterCommitMs;
  });
}

void appendZoomedSteps(Runner& run) {
  run.addStep([&run] {
    const QString what = QStringLiteral("text big: written at 20 pt");
    EditorDocument* document = documentOrFail(run, what);
    if (!document)
      return kAfterZoomMs;
    // The probe lies 20 units right of the point clicked for typing and 2 above it, within the
    // written words.
    const PageTextLine line = document->textPages().lineAt(0, QPointF(100, 118));
    run.check(line.found && near(line.fontSize, 20, 0.3) && line.text.contains(QStringLiteral("Big")),
              what + QStringLiteral(" (%1, %2)").arg(sizeText(line.fontSize), line.text));
    // Leaves the text-adding tool, with which a click on the page starts new words, before the
    // double click.
    chooseTool(run, QString(), QStringLiteral("select"));
    PdfView& view = *run.view();
    view.zoomTo(2, false);
    view.goToPage(0, 80, false);
    view.setContentX(0);
    return kAfterZoomMs;
  });
  run.addStep([&run] {
    const QString what = QStringLiteral("text big: double click opens the words (zoom 200%)");
    EditorDocument* document = documentOrFail(run, what);
    if (!document)
      return kAfterDoubleClickMs;
    PdfView& view = *run.view();
    const QPointF at(100, 114);
    const QPointF scene = pageToWindow(&view, at);
    // Two clicks on one point with nothing between them make the double click, so the point is
    // worked out once beforehand.
    run.click(scene);
    run.click(scene);
    const PageTextLine line = document->textPages().lineAt(0, at);
    // The clicked point mapped back to the page, for the message only: near (100, 114) means the
    // mapping held and the fault lies elsewhere.
    const QPointF clicked = view.viewToPage(0, view.mapFromScene(scene));
    const TextStepLookups look(run);
    // An open editor is not enough, as a click may also start new words; inputReplaces tells that
    // the existing line was opened.
    run.check(look.editorOpen() && view.inputReplaces(),
              what + QStringLiteral(" [line %1 %2,%3 %4x%5; click %6,%7; kind %8]")
                         .arg(line.text, oneDecimal(line.box.x()), oneDecimal(line.box.y()),
                              oneDecimal(line.box.width()), oneDecimal(line.box.height()), oneDecimal(clicked.x()),
                              oneDecimal(clicked.y()), view.inputKind()));
    return kAfterDoubleClickMs;
  });
  for (int size : kZoomedSizes) {
    run.addStep(sizeStep(run, size));
    run.addStep(zoomedSizeStep(run, size));
  }
  run.addStep(quietStep(
      run, [&run](PdfView&) { run.key(Qt::Key_Return, Qt::ControlModifier); }, kAfterCommitMs));
  run.addStep([&run] {
    const QString what = QStringLiteral("text big: written at 48 pt");
    EditorDocument* document = documentOrFail(run, what);
    if (!document)
      return kAfterWrittenMs;
    const PageTextLine line = document->textPages().lineAt(0, QPointF(100, 112));
    run.check(line.found && near(line.fontSize, 48, 0.3), what + QStringLiteral(" (%1)").arg(sizeText(line.fontSize)));
    // Sets up the text box steps, whose first one drags on the page at once without choosing a
    // zoom or a tool.
    run.view()->setZoomMode(kFitPage);
    chooseTool(run, QStringLiteral("comment"), QStringLiteral("freetext"));
    return kAfterWrittenMs;
  });
}

}  // namespace

// The order is fixed: each part starts from the open box, selection, zoom or tool the one before
// it left.
void appendBigTypingSteps(Runner& run) {
  appendBlankStep(run);
  appendTypingSteps(run);
  appendFontSteps(run);
  appendZoomedSteps(run);
}

// The box steps go on in the document made by the typing steps, so they must come second.
void appendTextBigSteps(Runner& run, SharedRecords&) {
  appendBigTypingSteps(run);
  appendBigBoxSteps(run);
}

}  // namespace SelfTest
