#include "steps_structure.h"

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QVariantMap>
#include <charconv>

#include "annotations/document_annotations.h"
#include "attachments/document_attachments.h"
#include "bookmarks/document_bookmarks.h"
#include "bookmarks/outline_model.h"
#include "early_step_tools.h"
#include "editor/editor_document.h"
#include "forms/document_forms.h"
#include "links/document_links.h"
#include "page_probes.h"
#include "runner.h"
#include "selftest_groups.h"
#include "stamps/document_stamps.h"
#include "textedit/document_text.h"
#include "view/pdf_view.h"

namespace SelfTest {

namespace {

constexpr int kParagraphPage = 1;
constexpr int kStructureMs = 600;
// How long one bookmark edit may take to end on its worker, and how often
// the step looks again meanwhile.
constexpr int kBookmarkWaitMs = 5000;
constexpr int kBookmarkPollMs = 50;

const QString kParagraph = QStringLiteral(
    "문단 전체를 새로 쓴 내용입니다. 줄이 바뀌어도 원래 문단 폭 안에서 자연스럽게 다시 흘러가야 합니다. "
    "휘리처럼 빠른 편집기의 문단 편집 기능을 확인합니다.");
const QString kTypedName = QStringLiteral("김하늘");
const QString kBookmark = QStringLiteral("테스트 책갈피");
const QString kRenamed = QStringLiteral("바뀐 책갈피");
const QByteArray kAttached = "Kestrel attachment test";
const QString kAttachedName = QStringLiteral("attach-me.txt");

// The page's numbers are the engine's floats: written in their shortest
// exact form as floats (595.28, not 595.280029296875).
QString shortest(double value) {
  char digits[32];
  const auto written = std::to_chars(digits, digits + sizeof digits, float(value));
  return QString::fromLatin1(digits, written.ptr - digits);
}

// The paragraph: the block of two or more lines down the page from 80 points
// below its top, else under the centre of one of its lines; the log line
// of the page's lines between.
DocumentText::TextBlock findParagraph(Runner& run, EditorDocument* document) {
  const QRectF box = document->pageBox(kParagraphPage);
  DocumentText::TextBlock block;
  for (double y = box.top() + 80; box.bottom() > y && block.lines.size() < 2; y += 10)
    block = document->textEdits()->blockAt(kParagraphPage, QPointF(box.left() + 100, y));
  const QList<PageTextBox> lines = document->textPages().pageLines(kParagraphPage);
  const PageTextBox first = lines.isEmpty() ? PageTextBox{} : lines.first();
  run.log(QStringLiteral("page 2 lines=%1 bounds=%2,%3 %4x%5 first=%6 @ %7,%8")
              .arg(QString::number(lines.size()), shortest(box.x()), shortest(box.y()), shortest(box.width()),
                   shortest(box.height()), first.text.left(20), shortest(first.box.x()), shortest(first.box.y())));
  for (qsizetype i = 0; i < lines.size() && block.lines.size() < 2; ++i)
    block = document->textEdits()->blockAt(kParagraphPage, lines[i].box.center());
  return block;
}

void checkParagraph(Runner& run, EditorDocument* document) {
  const DocumentText::TextBlock block = findParagraph(run, document);
  const bool found = block.found && block.lines.size() >= 2;
  run.check(found, QStringLiteral("paragraph found: %1 lines").arg(block.lines.size()));
  const QString error = document->lastError();
  QString notice;
  const bool edited = document->textEdits()->editBlock(kParagraphPage, block, kParagraph, &notice);
  run.check(edited && found, QStringLiteral("edit paragraph %1").arg(error));
  const QString text = document->pageText(kParagraphPage).simplified();
  run.check(text.contains(QStringLiteral("문단 전체를 새로 쓴")) && text.contains(QStringLiteral("문단 편집 기능")),
            QStringLiteral("paragraph text reflowed and extractable"));
}

// Four fields, the text one typed into and the check box
// ticked, each read back from the page's widgets; a link to page 3.
void checkFieldsAndLink(Runner& run, EditorDocument* document) {
  DocumentForms* forms = document->forms();
  const int before = forms->fieldCount();
  const int text = forms->createField(kParagraphPage, QStringLiteral("text"), QRectF(70, 700, 180, 22),
                                      QStringLiteral("이름"), {});
  const int box = forms->createField(kParagraphPage, QStringLiteral("checkbox"), QRectF(270, 704, 14, 14), {}, {});
  const int combo = forms->createField(kParagraphPage, QStringLiteral("combo"), QRectF(300, 700, 120, 22), {},
                                       {QStringLiteral("예"), QStringLiteral("아니오")});
  const int signature =
      forms->createField(kParagraphPage, QStringLiteral("signature"), QRectF(440, 690, 120, 40), {}, {});
  const int after = forms->fieldCount();
  run.check(std::min({text, box, combo, signature}) >= 0 && after >= before + 4,
            QStringLiteral("create form fields (%1 -> %2) %3").arg(before).arg(after).arg(document->lastError()));

  const bool typed = forms->setWidgetText(kParagraphPage, text, kTypedName);
  const bool toggled = forms->toggleWidget(kParagraphPage, box);
  QString value;
  bool checked = false;
  for (const DocumentForms::Widget& widget : forms->widgets(kParagraphPage)) {
    if (widget.id == text)
      value = widget.value;
    if (widget.id == box)
      checked = widget.checked;
  }
  run.check(typed && value == kTypedName, QStringLiteral("type into created field"));
  run.check(toggled, QStringLiteral("toggle created checkbox"));
  run.check(checked, QStringLiteral("checkbox is checked"));

  run.check(forms->createLink(kParagraphPage, QRectF(70, 740, 100, 16), QStringLiteral("3")),
            QStringLiteral("create page link"));
  bool toPage3 = false;
  for (const PageLink& link : document->links()->onPage(kParagraphPage))
    toPage3 = toPage3 || (!link.isUri && link.page == 2);
  run.check(toPage3, QStringLiteral("link resolves to page 3"));
}

// The "node" of the last row titled title, every row unfolded first; -1
// when none.
int lastNodeTitled(OutlineModel* outline, const QString& title) {
  outline->expandAll(true);
  const QHash<int, QByteArray> names = outline->roleNames();
  const int titleRole = names.key("title", -1);
  const int nodeRole = names.key("node", -1);
  int node = -1;
  for (int row = 0; row < outline->rowCount(); ++row) {
    const QModelIndex index = outline->index(row, 0);
    if (outline->data(index, titleRole).toString() == title)
      node = outline->data(index, nodeRole).toInt();
  }
  return node;
}

// One bookmark edit at a time: begun, then waited for until the outline
// shows what it wrote (outlineEdited), failed (bookmarkEditFailed) or the
// wait ran out.
struct BookmarkEdit {
  bool began = false;
  bool ended = false;
  bool failed = false;
  bool timedOut = false;
  QElapsedTimer clock;
};

// Where the step is between its calls: the three bookmark edits each end
// on the document's worker, so the step runs again until each has.
struct StructureState {
  enum Phase { Start, Added, Renamed, Deleted };
  Phase phase = Start;
  int rowsBefore = 0;
  int node = -1;
  QString errorBefore;
  BookmarkEdit edit;
  QMetaObject::Connection ended;
  QMetaObject::Connection failed;
};

void beginEdit(StructureState& state, EditorDocument* document, const std::function<bool()>& call) {
  state.edit = BookmarkEdit{};
  QObject::disconnect(state.ended);
  QObject::disconnect(state.failed);
  DocumentBookmarks* bookmarks = document->bookmarks();
  BookmarkEdit* edit = &state.edit;
  state.ended = QObject::connect(bookmarks, &DocumentBookmarks::outlineEdited, bookmarks, [edit] { edit->ended = true; });
  state.failed =
      QObject::connect(bookmarks, &DocumentBookmarks::bookmarkEditFailed, bookmarks, [edit] { edit->failed = true; });
  state.edit.clock.start();
  state.edit.began = call();
}

// Empty while the edit that began has not ended within its bound; else
// whether it ended well. A time-out fails label with its time.
std::optional<bool> editEnded(Runner& run, StructureState& state, const QString& label) {
  BookmarkEdit& edit = state.edit;
  if (!edit.began)
    return false;
  if (edit.ended)
    return !edit.failed;
  const qint64 waited = edit.clock.elapsed();
  if (waited < kBookmarkWaitMs)
    return std::nullopt;
  run.check(false, QStringLiteral("%1 (timed out after %2 ms)").arg(label, QString::number(waited)));
  edit.timedOut = true;
  return false;
}

// Begins the edit of the bookmark at state.node, or without one none (its
// check then fails with no call made), and moves on to next; the step's
// delay.
int editNode(StructureState& state, EditorDocument* document, StructureState::Phase next,
             const std::function<bool(DocumentBookmarks*, int)>& call) {
  const int node = state.node;
  DocumentBookmarks* bookmarks = document->bookmarks();
  if (node >= 0)
    beginEdit(state, document, [&call, bookmarks, node] { return call(bookmarks, node); });
  else
    state.edit = BookmarkEdit{};
  state.phase = next;
  return node >= 0 ? -kBookmarkPollMs : -1;
}

// The attached file saved back and compared, header and
// footer with Bates numbers, the measured line and the view's label.
void checkAttachmentAndMarks(Runner& run, EditorDocument* document, PdfView* view) {
  const QString attachPath = QDir(run.outDir).filePath(kAttachedName);
  QFile attach(attachPath);
  if (attach.open(QIODevice::WriteOnly | QIODevice::Truncate))
    attach.write(kAttached);
  attach.close();
  DocumentAttachments* attachments = document->attachments();
  const qsizetype before = attachments->attachments().size();
  const QString error = document->lastError();
  run.check(attachments->addAttachment(0, QPointF(40, 40), attachPath), QStringLiteral("add attachment %1").arg(error));
  const QVariantList listed = attachments->attachments();
  int index = -1;
  for (const QVariant& entry : listed)
    if (entry.toMap().value(QStringLiteral("name")).toString() == kAttachedName)
      index = entry.toMap().value(QStringLiteral("index")).toInt();
  run.check(listed.size() == before + 1 && index >= 0, QStringLiteral("attachment listed: %1").arg(listed.size()));
  const QString backPath = QDir(run.outDir).filePath(QStringLiteral("attach-back.txt"));
  QFile::remove(backPath);
  bool sameBytes = false;
  if (index >= 0 && attachments->saveAttachment(index, backPath)) {
    QFile back(backPath);
    sameBytes = back.open(QIODevice::ReadOnly) && back.readAll() == kAttached;
  }
  run.check(sameBytes, QStringLiteral("save attachment"));

  const QVariantMap options{{QStringLiteral("footerRight"), QStringLiteral("{bates}")},
                            {QStringLiteral("headerCenter"), QStringLiteral("기밀 문서 · {date}")},
                            {QStringLiteral("batesPrefix"), QStringLiteral("KESTREL")},
                            {QStringLiteral("batesDigits"), 6}};
  const QString footerError = document->lastError();
  run.check(document->stamps()->addHeaderFooter(options), QStringLiteral("header/footer %1").arg(footerError));
  run.check(document->pageText(2).contains(QStringLiteral("KESTREL000003")), QStringLiteral("Bates number on page 3"));

  DocumentAnnotations* annots = document->annots();
  const int line = annots->createMeasureLine(0, QPointF(100, 780), QPointF(383.46, 780), QStringLiteral("100.0 mm"),
                                             QColor(220, 38, 38), {}, {}, 0);
  run.check(line >= 0 && annots->annotInfo(0, line).value(QStringLiteral("contents")).toString() ==
                             QLatin1String("100.0 mm"),
            QStringLiteral("measure annotation"));
  const QString label = view->measureLengthLabel(300);
  run.check(label == QLatin1String("10.6 cm"), QStringLiteral("measure label: %1").arg(label));
}

// Step 143. Its first call runs up to the added bookmark; later calls go
// on once each bookmark edit has ended.
Runner::StepBody structureStep(Runner& run) {
  auto state = std::make_shared<StructureState>();
  return [&run, state]() -> int {
    const CurrentPage current = state->phase == StructureState::Start
                                    ? currentOrFail(run, QStringLiteral("paragraph found"))
                                    : CurrentPage{currentDocument(run), run.view()};
    if (!current) {
      *state = StructureState{};
      return kStructureMs;
    }
    EditorDocument* document = current.document;
    DocumentBookmarks* bookmarks = document->bookmarks();
    switch (state->phase) {
    case StructureState::Start: {
      checkParagraph(run, document);
      checkFieldsAndLink(run, document);
      state->rowsBefore = document->outline()->rowCount();
      state->errorBefore = document->lastError();
      beginEdit(*state, document, [bookmarks] { return bookmarks->addBookmark(kBookmark, 4); });
      state->phase = StructureState::Added;
      return -kBookmarkPollMs;
    }
    case StructureState::Added: {
      const QString label = QStringLiteral("add bookmark %1").arg(state->errorBefore);
      const std::optional<bool> added = editEnded(run, *state, label);
      if (!added)
        return -kBookmarkPollMs;
      if (!state->edit.timedOut)
        run.check(*added, label);
      state->node = lastNodeTitled(document->outline(), kBookmark);
      run.check(state->node >= 0, QStringLiteral("bookmark listed (%1 -> %2 rows)")
                                      .arg(state->rowsBefore)
                                      .arg(document->outline()->rowCount()));
      return editNode(*state, document, StructureState::Renamed,
                      [](DocumentBookmarks* edits, int node) { return edits->renameBookmark(node, kRenamed); });
    }
    case StructureState::Renamed: {
      const QString label = QStringLiteral("rename bookmark");
      const std::optional<bool> renamed = editEnded(run, *state, label);
      if (!renamed)
        return -kBookmarkPollMs;
      // Read back from the outline, not taken from the edit's answer.
      state->node = lastNodeTitled(document->outline(), kRenamed);
      if (!state->edit.timedOut)
        run.check(*renamed && state->node >= 0, label);
      return editNode(*state, document, StructureState::Deleted,
                      [](DocumentBookmarks* edits, int node) { return edits->deleteBookmark(node); });
    }
    case StructureState::Deleted: {
      const QString label = QStringLiteral("delete bookmark");
      const std::optional<bool> deleted = editEnded(run, *state, label);
      if (!deleted)
        return -kBookmarkPollMs;
      if (!state->edit.timedOut)
        run.check(*deleted && lastNodeTitled(document->outline(), kRenamed) < 0, label);
      QObject::disconnect(state->ended);
      QObject::disconnect(state->failed);
      *state = StructureState{};
      checkAttachmentAndMarks(run, document, current.view);
      return kStructureMs;
    }
    }
    return kStructureMs;
  };
}

}  // namespace

void appendDocumentStructure(Runner& run, SharedRecords&) { run.addStep(structureStep(run)); }

}  // namespace SelfTest
