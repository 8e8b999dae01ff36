// The text-styling group's later steps: the added words reopened by a
// double click with the select tool and left as they were by Esc (301–302),
// a click elsewhere putting words in while a new box dropped by Esc never
// reaches the page (303), emptied words removed (304), a line the back end
// wrote restyled with the edit-text tool (305–306), a text box typed at a
// size from the panel and restyled while selected (307–309), the panel
// closing and coming back with it (310–311), and the copy other programs
// read (312).

#include <QQuickItem>
#include <QVariantMap>

#include "editor/editor_document.h"
#include "page_probes.h"
#include "run_folder.h"
#include "runner.h"
#include "text_style_tools.h"
#include "utility_step_tools.h"
#include "view/pdf_view.h"

namespace SelfTest {

namespace {

// Drives the words, lines and text boxes of the group's page through clicks, keys and panel
// buttons, then reads the page back to compare. The steps lean on each other: each starts from the
// tool, scroll position, selection and page content the one before left, so their order in the
// table at the end matters. They take over the words at s.state.textPoint and the select tool from
// the typing steps. A change is mostly checked twice, once in the open editor or selected box and
// once in what the document then holds.
const QString kFirstLine = QStringLiteral("첫째 줄");
const QString kDropped = QStringLiteral("둘째");
const QString kBackEndLine = QStringLiteral("원래 있던 줄입니다");
const QString kBoxWords = QStringLiteral("상자 글");
const QString kSavedCopy = QStringLiteral("text-style-after.pdf");
constexpr double kWordsSize = 12;

// The map is a snapshot returned by value, so it has to be fetched again after each change from
// the panel.
QVariantMap selected(const StylePage& page) { return page.view->selectedAnnot(); }

// A map without the key reads as 0, so a size check fails when nothing is selected.
double annotSize(const QVariantMap& annot) { return annot.value(QStringLiteral("fontSize")).toDouble(); }

int annotId(const QVariantMap& annot) { return annot.value(QStringLiteral("id")).toInt(); }

// 301
void doubleClickWithSelect(StyleSteps& s, const StylePage& page, const QString& first) {
  Runner& run = s.run;
  // The earlier steps put textPoint 4 points above the baseline and y grows downwards, so this
  // lies 8 points above it: for a baseline at 150 the point is at 146 and the clicks land at 142.
  const QPointF at = s.state.textPoint + QPointF(10, -4);
  clickPagePoint(run, at);
  clickPagePoint(run, at);
  run.check(s.look.editorOpen() && page.view->inputReplaces(), first);
  run.check(panelShown(run), QStringLiteral("text style: panel comes back with them"));
  // Changes the open box before Esc, so that the next step can tell dropped edits from kept ones:
  // the page must still say 12, not 40.
  page.view->setInputFontSize(40);
  run.key(Qt::Key_Escape);
}

// 302
void escapeKeepsThem(StyleSteps& s, const StylePage& page, const QString& first) {
  const PageTextLine line = lineAtPoint(page.document, s.state.textPoint + QPointF(10, 0));
  // 12 pt is the size the last typing step left by its redo. The tolerance of 0.3 is for a size
  // read back from page content; sizes read from the open box are held to 0.01.
  s.run.check(!s.look.editorOpen() && line.found && within(line.fontSize, kWordsSize, 0.3),
              QStringLiteral("%1 (%2 pt)").arg(first, sizeText(line.fontSize)));
  setRootProperty(s.run, "tool", QStringLiteral("addtext"));
}

// 303
void clickElsewhereThenEscape(StyleSteps& s, const StylePage& page, const QString& first) {
  Runner& run = s.run;
  clickPagePoint(run, QPointF(90, 300));
  run.typeText(kFirstLine);
  // The second click has two effects to check: it puts the first words on the page and opens an
  // empty box. inputReplaces must be false, as that box stands over no existing words.
  clickPagePoint(run, QPointF(90, 380));
  run.check(page.document->pageText(0).contains(kFirstLine) && s.look.editorOpen() && !page.view->inputReplaces(),
            first);
  run.typeText(kDropped);
  // Only words that were in the box count as dropped.
  const QQuickItem* area = s.look.findEditorArea();
  // Read before Esc closes the box. Without it, words that were not typed at all would also be
  // absent from the page, and the check below would pass for the wrong reason.
  const bool typed = area && area->property("text").toString() == kDropped;
  run.key(Qt::Key_Escape);
  run.check(typed && !page.document->pageText(0).contains(kDropped),
            QStringLiteral("text style: Esc drops the new box"));
}

// 304
void emptiedWordsRemoved(StyleSteps& s, const StylePage& page, const QString& first) {
  Runner& run = s.run;
  // Ten points right of and four above the click at (90, 300) that placed the first line, so it
  // lands on those words. The add-text tool is still set from two steps earlier.
  clickPagePoint(run, QPointF(100, 296));
  run.check(s.look.editorOpen() && page.view->inputReplaces(), first);
  run.key(Qt::Key_A, Qt::ControlModifier);
  run.key(Qt::Key_Delete);
  run.key(Qt::Key_Return, Qt::ControlModifier);
  // Looks for the first word alone, so a line of which just that part remained would fail too.
  run.check(!page.document->pageText(0).contains(QStringLiteral("첫째")),
            QStringLiteral("text style: emptied words are removed"));
}

// 305
void lineForTheEditTool(StyleSteps& s, const StylePage& page, const QString& first) {
  // Goes straight to the document without an editing box, so the edit tool meets a line that the
  // add-text box did not make.
  page.document->insertText(0, QPointF(90, 500), kBackEndLine, 11, Qt::black, QStringLiteral("malgun"));
  setRootProperty(s.run, "tool", QStringLiteral("edittext"));
  // With the tool chosen but no line open the panel is shown without its size buttons, so finding
  // the 20 button here is a failure.
  s.run.check(panelShown(s.run) && !s.look.findSizeButton(20), first);
  page.view->goToPage(0, 420, false);
}

// 306
void restyleOpenLine(StyleSteps& s, const StylePage& page, const QString& first) {
  Runner& run = s.run;
  // Used for the click and again for reading the line back, so the rewritten line must still be
  // found at this spot.
  const QPointF onLine(120, 496);
  clickPagePoint(run, onLine);
  const QString kind = page.view->inputKind();
  double size = page.view->inputFontSize();
  // The size comes from the existing line, inserted at 11, and not from the tool's own size
  // setting.
  run.check(s.look.editorOpen() && kind == QLatin1String("edittext") && within(size, 11, 0.3),
            QStringLiteral("%1 (%2, %3 pt)").arg(first, kind, sizeText(size)));
  clickSizeButton(s, 20);
  const QColor picked = s.look.pickSwatch(4);
  size = page.view->inputFontSize();
  run.check(s.look.editorOpen() && within(size, 20, 0.01) && picked.isValid() &&
                page.view->inputColor().rgba() == picked.rgba(),
            QStringLiteral("text style: line restyled while open"));
  // Plain Return commits a line opened with the edit-text tool, while the added words and the text
  // box are committed with Ctrl+Return.
  run.key(Qt::Key_Return);
  // The colour is read from the page's content, so all three channels
  // must come back.
  const PageTextLine line = lineAtPoint(page.document, onLine);
  run.check(line.found && line.text.contains(kBackEndLine) && within(line.fontSize, 20, 0.3) &&
                sameColour(line.color, picked, 3),
            QStringLiteral("text style: line rewritten in the new size and colour (%1 pt, %2)")
                .arg(sizeText(line.fontSize), line.color.name()));
  setRootProperty(run, "tool", QStringLiteral("select"));
  // Puts back the size and colour the group set at its start, so that the picks made for this line
  // do not carry over to the text box.
  setRootProperty(run, "textSize", 14);
  setRootProperty(run, "textColor", QStringLiteral("#16181D"));
}

// 307
void textBoxTool(StyleSteps& s, const StylePage& page, const QString&) {
  setRootProperty(s.run, "mode", QStringLiteral("comment"));
  setRootProperty(s.run, "tool", QStringLiteral("freetext"));
  page.view->goToPage(0, 560, false);
}

// 308
void typeTextBox(StyleSteps& s, const StylePage& page, const QString& first) {
  Runner& run = s.run;
  // Draws a box 210 by 40 points. The page points are turned into window points here, after the
  // previous step has scrolled, because the result depends on the scroll position.
  run.drag(pageToWindow(page.view, QPointF(90, 620)), pageToWindow(page.view, QPointF(300, 660)));
  run.typeText(kBoxWords);
  // The size is picked after the words are typed, so it has to reach a box that is already open.
  clickSizeButton(s, 18);
  run.check(s.look.editorOpen() && within(page.view->inputFontSize(), 18, 0.01), first);
  run.key(Qt::Key_Return, Qt::ControlModifier);
}

// 309
void restyleSelectedBox(StyleSteps& s, const StylePage& page, const QString& first) {
  Runner& run = s.run;
  QVariantMap annot = selected(page);
  const QString type = annot.value(QStringLiteral("type")).toString();
  // Committing the box must leave it selected: nothing is clicked between the Ctrl+Return of the
  // previous step and this read.
  run.check(type == QLatin1String("freetext") && within(annotSize(annot), 18, 0.1) &&
                annot.value(QStringLiteral("contents")).toString() == kBoxWords,
            QStringLiteral("%1 (%2, %3)").arg(first, type, sizeText(annotSize(annot))));
  // Kept to show that restyling changes this same annotation. A replacement with a new id, or a
  // lost selection, fails the comparisons below.
  const int id = annotId(annot);
  clickSizeButton(s, 24);
  const QColor picked = s.look.pickSwatch(2);
  annot = selected(page);
  const QString colour = colourOf(annot.value(QStringLiteral("color"))).name();
  run.check(annotId(annot) == id && within(annotSize(annot), 24, 0.1) && colour == picked.name(),
            QStringLiteral("text style: selected text box changed from the panel, still selected (%1 pt, %2)")
                .arg(sizeText(annotSize(annot)), colour));
  typeIntoSizeBox(run, QStringLiteral("13"));
  annot = selected(page);
  run.check(annotId(annot) == id && within(annotSize(annot), 13, 0.1),
            QStringLiteral("text style: any size typed for the text box (%1)").arg(sizeText(annotSize(annot))));
  // With the box deselected here and the select tool set in the next step, the panel has nothing
  // left to style, which is what the step after that checks.
  page.view->deselectAnnot();
}

// 310
void backToSelect(StyleSteps& s, const StylePage&, const QString&) {
  setRootProperty(s.run, "tool", QStringLiteral("select"));
}

// 311
void panelClosesAndReturns(StyleSteps& s, const StylePage& page, const QString& first) {
  Runner& run = s.run;
  // The panel has to exist and not be shown, so one that cannot be found does not pass as closed.
  run.check(run.findItem("objectName", QStringLiteral("propertiesPanel"), true) && !panelShown(run), first);
  // Inside the box drawn from (90, 620) to (300, 660).
  clickPagePoint(run, QPointF(120, 632));
  run.check(panelShown(run) && selected(page).value(QStringLiteral("type")).toString() == QLatin1String("freetext"),
            QStringLiteral("text style: clicking the text box brings the panel back"));
  clickSizeButton(s, 10);
  const double size = annotSize(selected(page));
  run.check(within(size, 10, 0.1), QStringLiteral("text style: and it changes again (%1)").arg(sizeText(size)));
  page.view->deselectAnnot();
}

// 312: the copy is written under its own name, so that other programs
// read what the page holds after the run.
void shotAndSavedCopy(StyleSteps& s, const StylePage& page, const QString& first) {
  Runner& run = s.run;
  run.shot(QStringLiteral("49_text_style_done"));
  setRootProperty(run, "mode", QStringLiteral("view"));
  // A copy left by an earlier run is removed first, so that it cannot be taken for this run's
  // result.
  removeFromRunFolder(run.outDir, kSavedCopy);
  QString message;
  const bool saved = page.document->saveAs(outFile(run, kSavedCopy), PdfDocument::SaveSettings{}, &message);
  // On failure the label carries the message saveAs filled in, so the log gives the reason.
  run.check(saved, saved ? first : QStringLiteral("%1 (%2)").arg(first, message));
}

// Run from top to bottom. An entry with a null name belongs to a function that ignores its label
// and makes no check, and just prepares the next step.
constexpr StyleStep kRestyleSteps[] = {
    {300, "text style: double click (select) opens added words", doubleClickWithSelect},
    {300, "text style: Esc leaves them as they were", escapeKeepsThem},
    {300, "text style: clicking the page puts the words in, new box at the click", clickElsewhereThenEscape},
    {300, "text style: second words open again", emptiedWordsRemoved},
    {500, "text style: edit tool shows the panel, no sizes before a line is picked", lineForTheEditTool},
    {400, "text style: line opened", restyleOpenLine},
    {500, nullptr, textBoxTool},
    {400, "text style: text box typed at 18 from the panel", typeTextBox},
    {300, "text style: text box made at 18 pt and selected", restyleSelectedBox},
    {400, nullptr, backToSelect},
    {300, "text style: panel closes with nothing to style", panelClosesAndReturns},
    {100, "text style: saved", shotAndSavedCopy},
};

}  // namespace

std::span<const StyleStep> restyleSteps() { return kRestyleSteps; }

}  // namespace SelfTest
