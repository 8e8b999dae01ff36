#include "steps_text_edit.h"

#include <QColor>

#include "editor/editor_document.h"
#include "page_probes.h"
#include "paragraph_audit.h"
#include "runner.h"
#include "selftest_groups.h"
#include "steps_short.h"
#include "textedit/document_text.h"
#include "view/pdf_view.h"

namespace SelfTest {

namespace {

// Where the line to retype is looked for on page 0: from this far below
// the box's top, this far from its left, a probe every few points down.
constexpr double kProbeTop = 60;
constexpr double kProbeX = 120;
constexpr double kProbePitch = 6;
const QString kRetypedLine = QStringLiteral("휘리처럼 빠른 PDF 편집기");
const QString kRetypedWord = QStringLiteral("휘리처럼");
// The line added on page 0, and where.
const QString kAddedLine = QStringLiteral("새로 추가한 글자 ABC 123");
constexpr QPointF kAddedAt{80, 760};
constexpr float kAddedSize = 12;
const QColor kAddedColor{20, 20, 20};

constexpr int kParagraphPage = 7;
// The paragraph the click goes into has at least this many lines.
constexpr int kFewestLines = 3;

// The first line found probing down page 0; not found, with an empty text
// and size 12, when no probe met one.
PageTextLine targetLine(EditorDocument* document) {
  const QRectF box = document->pageBox(0);
  PageTextLine line;
  for (double y = box.top() + kProbeTop; box.bottom() > y && !line.found; y += kProbePitch)
    line = document->textPages().lineAt(0, QPointF(box.left() + kProbeX, y));
  return line;
}

// Step 111.
int editLineOfFirstPage(Runner& run) {
  const QString editLabel = QStringLiteral("edit existing text line");
  const CurrentPage page = currentOrFail(run, editLabel);
  if (!page)
    return 900;
  EditorDocument* document = page.document;
  const PageTextLine target = targetLine(document);
  run.log(QStringLiteral("edit target: '%1' size=%2 font=%3")
              .arg(target.text, QString::number(double(target.fontSize)), target.fontName));
  QString notice;
  const bool edited = target.found &&
                      document->textEdits()->editTextLine(0, target, kRetypedLine, &notice, 0, QColor());
  run.check(edited, QStringLiteral("%1 %2 %3").arg(editLabel, notice, document->lastError()));
  const QString text = document->pageText(0);
  run.check(text.contains(kRetypedWord), QStringLiteral("edited text is extractable"));
  // Without a line found nothing was removed, so nothing passes here.
  run.check(target.found && !target.text.isEmpty() && !text.contains(target.text),
            QStringLiteral("original text removed"));
  const bool inserted = document->insertText(0, kAddedAt, kAddedLine, kAddedSize, kAddedColor, QStringLiteral("auto"));
  run.check(inserted && document->pageText(0).contains(kAddedLine), QStringLiteral("insert new text"));
  return 900;
}

// The first block of the page's lines with more than two lines; else the
// last one probed (an empty block for a page without lines).
DocumentText::TextBlock paragraphOf(EditorDocument* document, int page) {
  DocumentText::TextBlock block;
  for (const PageTextBox& line : document->textPages().pageLines(page)) {
    block = document->textEdits()->blockAt(page, line.box.center());
    if (block.found && block.lines.size() >= kFewestLines)
      break;
  }
  return block;
}

// Step 114: a click into the paragraph's second line, which opens the
// paragraph editor on it.
int clickIntoParagraph(Runner& run) {
  const QString label = QStringLiteral("UI: paragraph under cursor");
  const CurrentPage page = currentOrFail(run, label);
  if (!page)
    return 600;
  const DocumentText::TextBlock block = paragraphOf(page.document, kParagraphPage);
  const qsizetype lines = block.lines.size();
  run.check(lines >= kFewestLines, QStringLiteral("%1 (%2 lines)").arg(label).arg(lines));
  const QPointF target = lines >= 2 ? block.lines[1].box.center() : QRectF().center();
  run.click(page.view->mapToScene(page.view->pageToView(kParagraphPage, target)));
  const QString kind = page.view->inputKind();
  run.check(kind == QLatin1String("editblock"), QStringLiteral("UI: the click opens the paragraph editor (%1)").arg(kind));
  return 600;
}

// Step 118.
int checkRewrittenParagraph(Runner& run) {
  const QString label = QStringLiteral("UI: paragraph rewritten");
  if (const CurrentPage page = currentOrFail(run, label)) {
    const QString text = page.document->pageText(kParagraphPage).simplified();
    run.check(text.contains(QStringLiteral("화면에서 직접 다시 쓴")) && text.contains(QStringLiteral("줄 간격도")), label);
  }
  run.shot(QStringLiteral("05c_paragraph_result"));
  return 50;
}

}  // namespace

void appendTextEditing(Runner& run, SharedRecords&) {
  run.addStep([&run] { return editLineOfFirstPage(run); });    // 111
  run.addStep(textEditShotStep(run));                            // 112
  run.addStep(paragraphPageStep(run));                           // 113
  run.addStep([&run] { return clickIntoParagraph(run); });     // 114
  run.addStep(paragraphEditorShotStep(run));                     // 115
  run.addStep(typeParagraphStep(run));                           // 116
  run.addStep(commitParagraphStep(run));                         // 117
  run.addStep([&run] { return checkRewrittenParagraph(run); });  // 118
}

void appendParagraphAudit(Runner& run, SharedRecords&) {
  run.addStep([&run] {
    auditParagraphs(run, qEnvironmentVariable("KESTREL_TEST_EDIT_PDF"));
    return 10;
  });
}

}  // namespace SelfTest
