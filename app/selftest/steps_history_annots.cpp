#include "steps_history_annots.h"

#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QStringList>

#include "annotations/document_annotations.h"
#include "editor/editor_document.h"
#include "page_probes.h"
#include "runner.h"
#include "selftest_groups.h"
#include "view/pdf_view.h"

namespace SelfTest {

namespace {

// The square moves by this much, in page points, and must land within the
// tolerance of it.
constexpr QPointF kSquareMove{10, 10};
constexpr double kMoveTolerance = 0.5;
const QColor kSquareRecolour{61, 90, 254};

// The line typed over the one holding "계약", ending with a contact's name
// that the test document does not hold.
const QString kTypedName = QStringLiteral("홍길동");
const QString kTypedLine = QStringLiteral("계약 금액: 99,000,000원 · 담당자: ") + kTypedName;

// The six annotations made in code, each with the type the document then
// reports for it (an arrow is a line with an arrowhead).
struct MadeInCode {
  const char* name;
  const char* type;
  int id = -1;
};

void makeAnnotations(EditorDocument* document, QList<MadeInCode>& made) {
  DocumentAnnotations* annots = document->annots();
  const QRectF box = document->pageBox(0);
  const QList<QRectF> band = document->textPages().selectionRects(
      0, box.topLeft() + QPointF(40, 150), QPointF(box.right() - 40, box.top() + 200), 0);
  const QList<QPointF> stroke{{100, 500}, {150, 520}, {200, 480}, {260, 530}};
  made[0].id = annots->createMarkup(0, QStringLiteral("highlight"), band, QColor(255, 214, 10), 1.0f);
  made[1].id = annots->createInk(0, {stroke}, QColor(61, 90, 254), 2.5f, 1.0f);
  made[2].id = annots->createShape(0, QStringLiteral("square"), {320, 460}, {480, 560}, QColor(220, 38, 38),
                                   Qt::transparent, 2.0f, 1.0f);
  made[3].id = annots->createShape(0, QStringLiteral("arrow"), {320, 600}, {480, 650}, QColor(22, 163, 74),
                                   Qt::transparent, 2.0f, 1.0f);
  made[4].id = annots->createFreeText(0, QRectF(100, 600, 200, 40), QStringLiteral("한글 텍스트 상자"), 14.0f,
                                      QColor(20, 20, 20));
  made[5].id = annots->createNote(0, {520, 100}, QStringLiteral("메모 내용입니다"), QColor(255, 176, 32));
}

// Step 29: the six annotations read back by type, the square moved and
// recoloured as the document then describes it.
void checkAnnotationsInCode(Runner& run, EditorDocument* document, QHash<QString, int>& annotIds) {
  QList<MadeInCode> made{{"hl", "highlight"}, {"ink", "ink"},       {"sq", "square"},
                         {"arrow", "line"},   {"text", "freetext"}, {"note", "note"}};
  makeAnnotations(document, made);
  DocumentAnnotations* annots = document->annots();
  QStringList ids;
  QStringList wrongTypes;
  for (const MadeInCode& one : std::as_const(made)) {
    ids << QStringLiteral("%1=%2").arg(QLatin1String(one.name)).arg(one.id);
    const QString type = annots->annotInfo(0, one.id).value(QStringLiteral("type")).toString();
    if (type != QLatin1String(one.type))
      wrongTypes << QStringLiteral("%1 is '%2'").arg(QLatin1String(one.name), type);
  }
  const QString mismatch =
      wrongTypes.isEmpty() ? QString() : QStringLiteral(": ") + wrongTypes.join(QStringLiteral(", "));
  run.check(wrongTypes.isEmpty(), QStringLiteral("create annotations (%1) %2%3")
                                      .arg(ids.join(QLatin1Char(' ')), document->lastError(), mismatch));

  const int square = made[2].id;
  annotIds[QStringLiteral("moved square")] = square;
  const QRectF before = annots->annotInfo(0, square).value(QStringLiteral("rect")).toRectF();
  const bool moved = annots->moveAnnot(0, square, kSquareMove);
  const QRectF after = annots->annotInfo(0, square).value(QStringLiteral("rect")).toRectF();
  const QPointF shift = after.topLeft() - before.topLeft();
  const bool byTheMove = !before.isNull() && qAbs(shift.x() - kSquareMove.x()) <= kMoveTolerance &&
                         qAbs(shift.y() - kSquareMove.y()) <= kMoveTolerance &&
                         qAbs(after.width() - before.width()) <= kMoveTolerance;
  run.check(moved && byTheMove, QStringLiteral("move annotation (by %1, %2)")
                                    .arg(QString::number(shift.x()), QString::number(shift.y())));

  const bool recoloured = annots->setAnnotProperty(0, square, QStringLiteral("color"), kSquareRecolour);
  const QString colour = annots->annotInfo(0, square).value(QStringLiteral("color")).value<QColor>().name();
  run.check(recoloured && colour == kSquareRecolour.name(),
            QStringLiteral("change annotation colour (%1)").arg(colour));
}

}  // namespace

void appendSelectionAndAnnotations(Runner& run, SharedRecords& records) {
  // 28: the whole first page selected and copied as the user's copy does.
  run.addStep([&run] {
    const QString label = QStringLiteral("text selection + copy");
    const CurrentPage page = currentOrFail(run, label);
    if (!page)
      return 50;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // An earlier copy's text must not pass for this one's.
    clipboard->clear(QClipboard::Clipboard);
    page.view->selectAllOnPage(0);
    const bool selected = !page.view->selectionRects().value(0).isEmpty();
    const QString text = page.view->selectedText();
    const bool copied = page.view->copySelection();
    const QString held = clipboard->text(QClipboard::Clipboard);
    // Left selected, the page's text would go into the markups the
    // comment tools make later.
    page.view->clearSelection();
    run.check(selected && copied && held == text && held.contains(QStringLiteral("테스트")),
              QStringLiteral("%1: %2 chars").arg(label).arg(held.size()));
    return 50;
  });
  // 29
  run.addStep([&run, annotIds = records.annotIds] {
    const CurrentPage page = currentOrFail(run, QStringLiteral("create annotations"));
    if (!page)
      return 900;
    checkAnnotationsInCode(run, page.document, *annotIds);
    page.view->goToPage(0, -1, false);
    return 900;
  });
  // 30
  run.addStep([&run] {
    run.shot(QStringLiteral("04_annotations"));
    return 50;
  });
}

void appendLineTyping(Runner& run, SharedRecords&) {
  // 31
  run.addStep([&run] {
    chooseTool(run, QStringLiteral("edit"), QStringLiteral("edittext"));
    if (PdfView* view = run.view())
      view->goToPage(0, -1, false);
    return 700;
  });
  // 32: a click on the one-line paragraph opens the line editor, whose
  // Return commits (a paragraph of several lines opens another).
  run.addStep([&run] {
    const CurrentPage page = currentOrFail(run, QStringLiteral("UI: found line to edit"));
    if (!page)
      return 500;
    const PageTextLine line = lineWith(page.document, QStringLiteral("계약"));
    run.check(line.found, QStringLiteral("UI: found line to edit: '%1'").arg(line.text));
    run.click(pageToWindow(page.view, line.box.center()));
    const QString kind = page.view->inputKind();
    run.check(kind == QLatin1String("edittext"), QStringLiteral("UI: the click opens the line editor (%1)").arg(kind));
    return 500;
  });
  // 33
  run.addStep([&run] {
    run.shot(QStringLiteral("09_edittext_editor"));
    return 50;
  });
  // 34
  run.addStep([&run] {
    run.key(Qt::Key_A, Qt::ControlModifier);
    run.typeText(kTypedLine);
    return 200;
  });
  // 35
  run.addStep([&run] {
    run.shot(QStringLiteral("10_edittext_typed"));
    run.key(Qt::Key_Return);
    return 900;
  });
  // 36
  run.addStep([&run] {
    const QString label = QStringLiteral("UI: text edited by typing");
    const CurrentPage page = currentOrFail(run, label);
    if (page) {
      const QString text = page.document->pageText(0);
      run.check(text.contains(QStringLiteral("99,000,000")) && text.contains(kTypedName), label);
    }
    run.shot(QStringLiteral("11_edittext_result"));
    return 50;
  });
}

}  // namespace SelfTest
