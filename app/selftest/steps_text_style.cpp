// The first words of the text-styling group: a blank page of its own
// (290), the add-text tool at 150% (291), a box typed into while the
// properties panel changes its size (button, typed value, + and −) and
// colour without closing it (292–296), the words read back from the page
// (297), reopened with their style (298), changed in place (299) and the
// change undone and redone (300).

#include <QQuickItem>
#include <QUrl>
#include <memory>

#include "editor/editor_document.h"
#include "pixel_meters.h"
#include "run_folder.h"
#include "shell/app_controller.h"
#include "steps_text_style.h"
#include "text_style_tools.h"
#include "utility_step_tools.h"
#include "view/pdf_view.h"

namespace SelfTest {

namespace {

// Types words into an add-text box on a blank page, styles them from the panel while the box is
// open, and compares the box, the panel and the page after each change. The steps share one
// StyleSteps object: its state carries the point where the words stand and the colour picked,
// which later steps and the restyling steps read. Each step relies on the box, focus or page
// content left by the one before. appendTextStyleSteps queues the blank document first, then the
// two tables of steps in order.
const QString kFileName = QStringLiteral("text-style.pdf");
const QString kFirstWords = QStringLiteral("가나다 ABC");
const QString kWithBang = QStringLiteral("가나다 ABC!");
constexpr double kToolSize = 14;
// The same number is typed as the text "30" into the size box, so the two must be changed
// together. The checks on the page, on reopening and after undo all expect it.
constexpr double kTypedSize = 30;
// The words' first character lies this far under the point the later
// clicks take, which then land on the words.
constexpr double kAboveBaseline = 4;
// The darkest quarter of the lightness scale, where the first swatch lies.
constexpr int kDarkLightness = 60;

// Offsets are in page points, with y growing downwards. The result follows textPoint, which
// wordsOnThePage moves once the real baseline is known.
QPointF textPointPlus(const StyleSteps& s, double dx, double dy) { return s.state.textPoint + QPointF(dx, dy); }

// 290
int makeBlankDocument(StyleSteps& s) {
  Runner& run = s.run;
  // Clears away the file of an earlier run, so that the document starts without old words.
  removeFromRunFolder(run.outDir, kFileName);
  const bool made = run.app->createBlankPdf(QUrl::fromLocalFile(outFile(run, kFileName)), 1, false);
  run.check(made, QStringLiteral("text style: blank document"));
  // The wait before the next step, longer than those in the tables, as a new document has just
  // been made.
  return 1200;
}

// 291
void setUpTool(StyleSteps& s, const StylePage& page, const QString&) {
  page.view->zoomTo(1.5, false);
  page.view->goToPage(0, 60, false);
  setRootProperty(s.run, "mode", QStringLiteral("edit"));
  setRootProperty(s.run, "tool", QStringLiteral("addtext"));
  // Sets a known size and colour before the box opens, because the next step expects the box to
  // start at exactly this size.
  setRootProperty(s.run, "textSize", kToolSize);
  setRootProperty(s.run, "textColor", QStringLiteral("#16181D"));
}

// 292
void openBoxAndType(StyleSteps& s, const StylePage& page, const QString& first) {
  Runner& run = s.run;
  clickPagePoint(run, s.state.textPoint);
  // The keys are sent with no further click, so the box must have taken the focus by itself when
  // it opened.
  run.typeText(kFirstWords);
  run.check(s.look.editorOpen() && panelShown(run), first);
  const QString tag = s.look.panelTagText();
  run.check(tag == QStringLiteral("입력 중"), QStringLiteral("text style: panel says it styles the box (%1)").arg(tag));
  const double size = page.view->inputFontSize();
  run.check(within(size, kToolSize, 0.01),
            QStringLiteral("text style: box starts at the tool size (%1)").arg(sizeText(size)));
}

// 293
void sizeButtonWhileTyping(StyleSteps& s, const StylePage& page, const QString& first) {
  Runner& run = s.run;
  // Taken before the click to compare with the pixel size afterwards. Going from 14 to 24 pt
  // should scale the text by about 1.71, so the check below asks for more than 1.5 times: from 28
  // px it would need over 42.
  const double before = s.look.editorFontPx();
  QQuickItem* button = s.look.findSizeButton(24);
  run.check(button, first);
  clickCentre(run, button);
  const QQuickItem* area = s.look.findEditorArea();
  // Compares the whole text, so a box that was closed and opened again empty fails even though an
  // editor is open.
  run.check(s.look.editorOpen() && area && area->property("text").toString() == kFirstWords,
            QStringLiteral("text style: picking a size keeps the box and its words"));
  const double size = page.view->inputFontSize();
  const double now = s.look.editorFontPx();
  run.check(within(size, 24, 0.01) && now > 1.5 * before,
            QStringLiteral("text style: box shows the new size (%1 pt, %2 -> %3 px)")
                .arg(sizeText(size), sizeText(before), sizeText(now)));
  run.check(s.look.editorFocused(), QStringLiteral("text style: typing still goes into the box"));
  run.check(within(rootNumber(run, "textSize"), 24, 0.01), QStringLiteral("text style: size kept for the next words"));
  // Typed without clicking the box again. The words on the page must later include this mark,
  // which shows that the keys really went there after the button click.
  run.typeText(QStringLiteral("!"));
}

// 294
void swatchWhileTyping(StyleSteps& s, const StylePage& page, const QString& first) {
  // Kept in the shared state, since the steps that read the page and reopen the words compare
  // their colour with this one.
  s.state.pickedColor = s.look.pickSwatch(3);
  const QColor picked = s.state.pickedColor;
  const QColor input = page.view->inputColor();
  // isValid is needed besides the comparison, as an invalid QColor still yields an rgba value that
  // could match.
  s.run.check(picked.isValid() && s.look.editorOpen() && input.rgba() == picked.rgba() && s.look.editorFocused(),
              QStringLiteral("%1 (%2 / %3)").arg(first, picked.name(), input.name()));
}

// 295: Return hands the keys back to the box being typed in.
void typeIntoSizeField(StyleSteps& s, const StylePage&, const QString& first) {
  s.run.check(typeIntoSizeBox(s.run, QStringLiteral("30")), first);
}

// 296
void typedSizePlusMinus(StyleSteps& s, const StylePage& page, const QString& first) {
  Runner& run = s.run;
  double size = page.view->inputFontSize();
  run.check(s.look.editorOpen() && within(size, kTypedSize, 0.01) && s.look.editorFocused(),
            QStringLiteral("%1 (%2)").arg(first, sizeText(size)));
  clickCentre(run, shownItem(run, "fontSizeUp"));
  size = page.view->inputFontSize();
  run.check(within(size, kTypedSize + 1, 0.01),
            QStringLiteral("text style: + makes it a point bigger (%1)").arg(sizeText(size)));
  // Takes 31 back to 30 with no check here; the next step's 30 pt on the page shows that it
  // worked, because 31 would be outside its tolerance of 0.3.
  clickCentre(run, shownItem(run, "fontSizeDown"));
  run.shot(QStringLiteral("48_text_style_typing"));
  // Commits the words. The screenshot comes before it because the box is gone afterwards.
  run.key(Qt::Key_Return, Qt::ControlModifier);
}

// 297
void wordsOnThePage(StyleSteps& s, const StylePage& page, const QString& first) {
  Runner& run = s.run;
  const PageTextLine line = lineAtPoint(page.document, textPointPlus(s, 20, 0));
  run.check(!s.look.editorOpen() && line.found && line.text.contains(kWithBang),
            QStringLiteral("%1 (%2)").arg(first, line.text));
  run.check(within(line.fontSize, kTypedSize, 0.3),
            QStringLiteral("text style: written at the size picked (%1)").arg(sizeText(line.fontSize)));
  // Up to 3 of difference is allowed, as the colour has been written to the page and read back.
  run.check(sameColour(line.color, s.state.pickedColor, 3),
            QStringLiteral("text style: written in the colour picked (%1 vs %2)")
                .arg(line.color.name(), s.state.pickedColor.name()));
  // Moves the point to just above the baseline found, so that clicks still land on the words once
  // they shrink to 12 pt: a baseline at 150 gives 146. If no line was found the old point stays.
  if (line.found)
    s.state.textPoint.setY(line.originY - kAboveBaseline);
}

// 298
void clickOpensWordsAgain(StyleSteps& s, const StylePage& page, const QString& first) {
  Runner& run = s.run;
  clickPagePoint(run, textPointPlus(s, 30, 0));
  const QQuickItem* area = s.look.findEditorArea();
  const QString text = area ? area->property("text").toString() : QString();
  // The add-text tool is still set, so a click could also open a new box. inputReplaces and the
  // old text together show that the existing words were opened.
  run.check(s.look.editorOpen() && page.view->inputReplaces() && area && text == kWithBang,
            QStringLiteral("%1 (%2)").arg(first, text));
  const double size = page.view->inputFontSize();
  const QString colour = page.view->inputColor().name();
  run.check(within(size, kTypedSize, 0.01) && colour == s.state.pickedColor.name(),
            QStringLiteral("text style: with their size and colour (%1, %2)").arg(sizeText(size), colour));
  const QString tag = s.look.panelTagText();
  run.check(tag == QStringLiteral("고치는 중"),
            QStringLiteral("text style: panel says it is changing them (%1)").arg(tag));
}

// 299
void changeInPlace(StyleSteps& s, const StylePage&, const QString&) {
  clickSizeButton(s, 12);
  s.look.pickSwatch(0);
  // Moves the cursor behind the last character, so that the added mark gives "ABC!?" wherever the
  // cursor stood on reopening.
  s.run.key(Qt::Key_End);
  s.run.typeText(QStringLiteral("?"));
  s.run.key(Qt::Key_Return, Qt::ControlModifier);
}

// 300
void changedThenUndone(StyleSteps& s, const StylePage& page, const QString& first) {
  Runner& run = s.run;
  EditorDocument* doc = page.document;
  const QString text = doc->pageText(0);
  // Exactly one occurrence: if the old words stayed on the page beside the new ones, the count
  // would be 2.
  run.check(text.count(QStringLiteral("가나다")) == 1 && text.contains(QStringLiteral("ABC!?")),
            QStringLiteral("%1 (%2)").arg(first, text.simplified().left(60)));
  const PageTextLine line = lineAtPoint(doc, textPointPlus(s, 10, 0));
  run.check(line.found && within(line.fontSize, 12, 0.3) && hslLightness(line.color) < kDarkLightness &&
                within(line.originX, s.state.textPoint.x(), 1.5),
            QStringLiteral("text style: new size and colour on the same spot (%1 pt, %2, x %3)")
                .arg(sizeText(line.fontSize), line.color.name(), QString::number(line.originX, 'f', 1)));
  // A single undo has to take back size and text together: 30 pt again and no question mark left
  // on the page.
  doc->undo();
  const PageTextLine earlier = lineAtPoint(doc, textPointPlus(s, 20, 0));
  run.check(earlier.found && within(earlier.fontSize, kTypedSize, 0.3) &&
                earlier.text.contains(QStringLiteral("ABC!")) && !doc->pageText(0).contains(QLatin1Char('?')),
            QStringLiteral("text style: undo brings the earlier words back (%1 pt)").arg(sizeText(earlier.fontSize)));
  // Brings back the 12 pt words, which the restyling steps that follow expect, and the select tool
  // set next is the one their double click uses.
  doc->redo();
  setRootProperty(run, "tool", QStringLiteral("select"));
}

// The order is part of the test, as each step continues from the box or page the previous one
// left. Entries with a null name make no check of their own.
constexpr StyleStep kTypingSteps[] = {
    {500, nullptr, setUpTool},
    {300, "text style: box open, panel shown", openBoxAndType},
    {200, "text style: size 24 button", sizeButtonWhileTyping},
    {200, "text style: colour picked, box still open", swatchWhileTyping},
    {300, "text style: size box", typeIntoSizeField},
    {400, "text style: typed size 30 used, box open and focused", typedSizePlusMinus},
    {200, "text style: words on the page", wordsOnThePage},
    {200, "text style: click opens the words again", clickOpensWordsAgain},
    {400, nullptr, changeInPlace},
    {400, "text style: changed in place, old words gone", changedThenUndone},
};

}  // namespace

std::span<const StyleStep> typingStyleSteps() { return kTypingSteps; }

// Each queued step holds a shared pointer to the StyleSteps object, so that the object outlives
// this call for as long as a step still needs it.
void appendTextStyleSteps(Runner& run, SharedRecords&) {
  // The group's own lookups and state, made anew for each list, so that
  // the group run alone starts from the same point.
  auto steps = std::make_shared<StyleSteps>(run);
  // Queued outside the tables because it takes no page and returns its own wait.
  run.addStep([steps] { return makeBlankDocument(*steps); });
  for (const std::span<const StyleStep> chain : {typingStyleSteps(), restyleSteps()}) {
    // The lambda keeps a reference to the table entry. That is valid because the spans view
    // constexpr arrays at namespace scope, which last as long as the program.
    for (const StyleStep& step : chain)
      run.addStep([steps, &step] { return runStyleStep(*steps, step); });
  }
}

}  // namespace SelfTest
