// Find and replace with the links and page-order features (171) and the
// replace dialog with automatic scrolling (172–174). 171 undoes each of its
// edits; the dialog is closed again and the scrolling stopped.

#include <QFile>

#include "editor/editor_document.h"
#include "export/document_exports.h"
#include "links/document_links.h"
#include "pages/document_pages.h"
#include "shell/app_controller.h"
#include "steps_utilities.h"
#include "textedit/document_text.h"
#include "utility_step_tools.h"
#include "view/pdf_view.h"

namespace SelfTest {

namespace {

constexpr int kAfterReplaceMs = 300;
constexpr int kAfterDialogMs = 700;
// The time the scrolling is given before it is measured; together with kScrollSpeed it must carry
// the view further than kLeastScroll.
constexpr int kAfterScrollStartMs = 1200;
constexpr int kAfterScrollCheckMs = 100;
constexpr int kDialogPollMs = 100;
constexpr int kDialogWaitMs = 2000;
constexpr int kScrollSpeed = 4;
constexpr double kLeastScroll = 50;
// Counted from 0, so this is the second page.
constexpr int kLinkPage = 1;
constexpr float kLineSize = 10;
constexpr int kHeadingChars = 40;

// The replacement does not contain the phrase, so a full replace brings the phrase's count down to
// 0.
const QString kPhrase = QStringLiteral("빠른 문서 처리");
const QString kReplacement = QStringLiteral("고속 문서 처리");
const QString kWebAddress = QStringLiteral("https://www.example.com/guide");
const QString kMailAddress = QStringLiteral("help@example.com");
const QString kDialogName = QStringLiteral("replaceDialog");

void checkReplace(Runner& run, EditorDocument& document) {
  DocumentText& text = *document.textEdits();
  // The undo position before the edit. The checks here that edit the document take such a mark
  // first, so the edit can be taken back however many undo steps it made.
  const int mark = document.undoPosition();
  const int found = text.countText(kPhrase, true, 0);
  const int replaced = text.replaceText(kPhrase, kReplacement, true);
  const int steps = text.lastReplaceSteps();
  const int now = text.countText(kReplacement, true, 0);
  // The replacement may already occur in the document, so its count must reach at least the number
  // found, not equal it. At least one hit is required, or a replace that does nothing would pass.
  run.check(found >= 1 && replaced == found && now >= found && text.countText(kPhrase, true, 0) == 0,
            QStringLiteral("find & replace (found=%1 replaced=%2 now=%3 steps=%4) %5")
                .arg(QString::number(found), QString::number(replaced), QString::number(now), QString::number(steps),
                     document.lastError()));
  undoTo(document, mark);
  const int back = text.countText(kPhrase, true, 0);
  run.check(back == found, QStringLiteral("undo replace (%1)").arg(back));
}

void checkLinks(Runner& run, EditorDocument& document) {
  // One web and one mail address in running text, so that the search for links has to find where
  // each of them ends.
  const QString line = QStringLiteral("자세한 내용: %1 또는 %2").arg(kWebAddress, kMailAddress);
  const int mark = document.undoPosition();
  document.insertText(kLinkPage, QPointF(60, 60), line, kLineSize, Qt::black, QStringLiteral("auto"));
  DocumentText& text = *document.textEdits();
  const int made = text.autoLinkUrls();
  bool web = false;
  bool mail = false;
  for (const DocumentLinks::Link& link : document.links()->onPage(kLinkPage)) {
    // The link's target must equal the address exactly; a neighbouring word taken along would
    // fail. The mail address must have gained the mailto: prefix.
    web = web || link.uri == kWebAddress;
    mail = mail || link.uri == QStringLiteral("mailto:") + kMailAddress;
  }
  run.check(made > 1 && web && mail,
            QStringLiteral("auto links (%1 url=%2 mail=%3)").arg(made).arg(int(web)).arg(int(mail)));
  // Run before the undo, while the links exist: a second pass over the same text must add nothing.
  run.check(text.autoLinkUrls() == 0, QStringLiteral("auto links not duplicated"));
  undoTo(document, mark);
}

void checkBlankPage(Runner& run, EditorDocument& document) {
  const int mark = document.undoPosition();
  // The page lands at index 2, and the search must give exactly that index. The message counts
  // from 1 and so shows 3. A document with a blank page of its own would fail here.
  document.pages()->insertBlankPage(2);
  const QList<int> blank = document.textEdits()->findBlankPages();
  QStringList numbers;
  for (int page : blank)
    numbers << QString::number(page + 1);
  run.check(blank == QList<int>{2}, QStringLiteral("blank pages found: %1").arg(numbers.join(QLatin1Char(','))));
  undoTo(document, mark);
}

void checkReverse(Runner& run, EditorDocument& document) {
  const QString first = document.pageText(0);
  const QString last = document.pageText(document.pageCount() - 1);
  // With equal texts a reversal could not be seen, so the check fails instead of passing without
  // proof. A document of one page always ends here.
  if (first == last) {
    run.check(false, QStringLiteral("reverse pages (first and last pages read the same)"));
    return;
  }
  const int mark = document.undoPosition();
  const bool reversed = document.textEdits()->reversePages();
  // Only the two ends are compared: each must now read as the other did.
  run.check(reversed && document.pageText(0) == last && document.pageText(document.pageCount() - 1) == first,
            QStringLiteral("reverse pages"));
  undoTo(document, mark);
  run.check(document.pageText(0) == first, QStringLiteral("undo reverse"));
}

void checkCommentExport(Runner& run, EditorDocument& document) {
  const QString table = outFile(run, QStringLiteral("comments.csv"));
  // The same comments go out in two formats, and both calls must report the same count, above 0.
  const int rows = document.exports()->exportComments(table);
  const int lines = document.exports()->exportComments(outFile(run, QStringLiteral("comments.txt")));
  QFile file(table);
  const QString head = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).left(kHeadingChars)
                                                      : QString();
  // The heading is looked for anywhere in the first 40 characters, so it need not be the very
  // start of the file.
  run.check(rows > 0 && lines == rows && head.contains(QStringLiteral("쪽,종류")),
            QStringLiteral("export comments (%1, %2)").arg(rows).arg(lines));
}

void checkFourUp(Runner& run, EditorDocument& document) {
  const QString path = outFile(run, QStringLiteral("nup4.pdf"));
  QString error;
  // Opened only if the save succeeded; otherwise copy stays null, sheets is 0 and the check fails.
  std::unique_ptr<EditorDocument> copy =
      document.pages()->saveNUp(4, path) ? openForCheck(path, &error) : nullptr;
  const int sheets = copy ? copy->pageCount() : 0;
  // Rounds up, as the last sheet may be part filled: 8 pages give 11 / 4 = 2 sheets, 9 pages give
  // 12 / 4 = 3.
  const int wanted = (document.pageCount() + 3) / 4;
  run.check(copy && sheets == wanted,
            QStringLiteral("4-up sheets (%1 of %2) %3").arg(sheets).arg(wanted).arg(document.lastError()));
  if (copy)
    copy->renderPage(0, 1.0, false).save(outFile(run, QStringLiteral("15_nup4.png")));
}

Runner::StepBody replaceStep(Runner& run) {
  return [&run] {
    EditorDocument* document = run.app ? run.app->current() : nullptr;
    if (!document) {
      run.check(false, QStringLiteral("find & replace (no current document)"));
      return kAfterReplaceMs;
    }
    // Taken before the first check, so that the undo at the end brings the document back to where
    // the step found it, whatever the single checks left.
    const int start = document->undoPosition();
    checkReplace(run, *document);
    checkLinks(run, *document);
    checkBlankPage(run, *document);
    checkReverse(run, *document);
    checkCommentExport(run, *document);
    checkFourUp(run, *document);
    undoBackTo(run, *document, start, QStringLiteral("find & replace"));
    return kAfterReplaceMs;
  };
}

QObject* replaceDialog(Runner& run) {
  QObject* root = run.root();
  // Looked up anew on each call and null until the window has created the dialog, which is what
  // the next step waits for.
  return root ? root->findChild<QObject*>(kDialogName) : nullptr;
}

Runner::StepBody replaceDialogStep(Runner& run) {
  return [&run] {
    // Empty while the dialog may still appear, which has the step called again. A wait that ran
    // out gives false, and then nothing is invoked on the missing dialog.
    const std::optional<bool> found = run.boundedWait(
        QStringLiteral("%1 exists").arg(kDialogName), [&run] { return replaceDialog(run) != nullptr; },
        kDialogWaitMs);
    if (!found)
      return -kDialogPollMs;
    if (*found)
      QMetaObject::invokeMethod(replaceDialog(run), "openWith", Q_ARG(QVariant, QStringLiteral("제목입니다")));
    return kAfterDialogMs;
  };
}

Runner::StepBody scrollStartStep(Runner& run) {
  return [&run] {
    // The dialog was opened by the step before and has had its settling time, so the picture comes
    // first and the close after it.
    run.shot(QStringLiteral("30_replace_dialog"));
    if (QObject* dialog = replaceDialog(run))
      QMetaObject::invokeMethod(dialog, "close");
    PdfView* view = run.view();
    // Nothing is started without a view and a document; the next step reports the missing one.
    if (!view || !run.app || !run.app->current())
      return kAfterScrollStartMs;
    // Starting from the top leaves the most room to scroll. The position is noted after the jump,
    // so the jump itself does not count as movement.
    view->goToPage(0, -1, false);
    run.autoScrollStart = view->contentY();
    if (QObject* root = run.root())
      root->setProperty("autoScrollSpeed", kScrollSpeed);
    return kAfterScrollStartMs;
  };
}

Runner::StepBody scrollCheckStep(Runner& run) {
  return [&run] {
    run.shot(QStringLiteral("31_autoscroll"));
    PdfView* view = run.view();
    if (!view || !run.app || !run.app->current()) {
      run.check(false, QStringLiteral("auto scroll moved (no current document)"));
      return kAfterScrollCheckMs;
    }
    // From a start at 0, a position of 84 counts as moved, while 50 does not, since the limit must
    // be exceeded.
    const double moved = view->contentY() - run.autoScrollStart;
    run.check(moved > kLeastScroll, QStringLiteral("auto scroll moved %1 px").arg(shortest(moved)));
    // Set back after the measuring whether or not the check passed, so that the view does not go
    // on scrolling under later steps.
    if (QObject* root = run.root())
      root->setProperty("autoScrollSpeed", 0);
    return kAfterScrollCheckMs;
  };
}

}  // namespace

void appendReplaceAndScroll(Runner& run, SharedRecords&) {
  // The last three belong together: one opens the dialog, the next closes it and starts the
  // scrolling, the last measures and stops it.
  run.addStep(replaceStep(run));
  run.addStep(replaceDialogStep(run));
  run.addStep(scrollStartStep(run));
  run.addStep(scrollCheckStep(run));
}

}  // namespace SelfTest
