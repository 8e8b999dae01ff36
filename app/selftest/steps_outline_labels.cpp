#include "steps_outline_labels.h"

#include <QPointer>
#include <QQuickItem>
#include <QStringList>

#include "bookmarks/outline_model.h"
#include "document/document_page_labels.h"
#include "editor/editor_document.h"
#include "page_probes.h"
#include "selftest_groups.h"
#include "shared_lookups.h"
#include "steps_short.h"
#include "view/pdf_view.h"

namespace SelfTest {

namespace {

constexpr int kFoldingMs = 400;
constexpr int kStatusBarMs = 400;
constexpr int kLabelUndoMs = 400;
// The folding step's own bound on its undos.
constexpr int kBookmarkUndoLimit = 100;
// The outline after the bookmark edits, folded and unfolded: "A", "B" with
// "C" inside, "여기 (이름 바꿈)".
constexpr int kFoldedRows = 3;
constexpr int kUnfoldedRows = 4;
constexpr int kOwnOutlineRows = 4;
const QString kAppendix = QStringLiteral("부록 ");

QVariantMap range(int start, const QString& style, const QString& prefix = QString()) {
  return {{QStringLiteral("start"), start},
          {QStringLiteral("style"), style},
          {QStringLiteral("first"), 1},
          {QStringLiteral("prefix"), prefix}};
}

// Lower-case Roman numerals, then numbers from 1, the last page an appendix.
QVariantList labelRanges(int pageCount) {
  return {range(0, QStringLiteral("r")), range(2, QStringLiteral("D")),
          range(pageCount - 1, QStringLiteral("A"), kAppendix)};
}

void setAndReadLabels(Runner& run, EditorDocument* document) {
  DocumentPageLabels* labels = document->labels();
  const int n = document->pageCount();
  const bool set = labels->setPageLabelRanges(labelRanges(n));
  run.check(set && labels->hasPageLabels(), QStringLiteral("set page labels %1").arg(document->lastError()));
  const QStringList read{labels->pageLabel(0), labels->pageLabel(1), labels->pageLabel(2), labels->pageLabel(n - 1)};
  run.check(read == QStringList{QStringLiteral("i"), QStringLiteral("ii"), QStringLiteral("1"), kAppendix + 'A'},
            QStringLiteral("page labels: %1, %2, %3 ... %4").arg(read.at(0), read.at(1), read.at(2), read.at(3)));
  const int second = labels->pageForLabel(QStringLiteral("ii"));
  const int third = labels->pageForLabel(QStringLiteral("1"));
  run.check(second == 1 && third == 2 && labels->pageForLabel(kAppendix + 'a') == n - 1,
            QStringLiteral("go to page by label (ii -> %1, 1 -> %2)").arg(second + 1).arg(third + 1));
  const QVariantList ranges = labels->pageLabelRanges();
  run.check(ranges.size() == 3 && ranges.at(2).toMap().value(QStringLiteral("prefix")).toString() == kAppendix &&
                ranges.at(0).toMap().value(QStringLiteral("style")).toString() == QLatin1String("r"),
            QStringLiteral("page label ranges read back (%1)").arg(ranges.size()));
}

struct FoldingRun {
  QPointer<EditorDocument> document;
};

Runner::StepBody statusBarStep(Runner& run) {
  return [&run] {
    QQuickItem* box = run.findItem("objectName", QStringLiteral("pageField"));
    const QString text = box ? box->property("text").toString() : QString();
    run.check(box && text == QLatin1String("ii"), QStringLiteral("status bar shows the page label: %1").arg(text));
    if (box) {
      box->forceActiveFocus();
      box->setProperty("text", QStringLiteral("1"));
      run.key(Qt::Key_Return);
    }
    return kStatusBarMs;
  };
}

Runner::StepBody labelUndoStep(Runner& run) {
  return [&run] {
    run.shot(QStringLiteral("28_page_labels"));
    QObject* root = run.root();
    if (QObject* dialog = root ? root->property("pageLabelsDialog").value<QObject*>() : nullptr)
      QMetaObject::invokeMethod(dialog, "close");
    const QString undone = QStringLiteral("undo page labels -> '%1'");
    const CurrentPage current = currentOrFail(run, undone.arg(QString()));
    if (!current)
      return kLabelUndoMs;
    EditorDocument* document = current.document;
    DocumentPageLabels* labels = document->labels();
    document->undo();
    const QString first = labels->pageLabel(0);
    run.check(!labels->hasPageLabels() || first != QLatin1String("i"), undone.arg(first));
    document->redo();
    const QString second = labels->pageLabel(1);
    run.check(second == QLatin1String("ii"), QStringLiteral("redo page labels -> '%1'").arg(second));
    const bool removed = labels->setPageLabelRanges({});
    run.check(removed && !labels->hasPageLabels() && labels->pageLabel(4) == QLatin1String("5"),
              QStringLiteral("remove page labels"));
    current.view->goToPage(0, -1, false);
    return kLabelUndoMs;
  };
}

}  // namespace

QString expandedShape(OutlineModel* outline) {
  if (!outline)
    return {};
  outline->expandAll(true);
  return outlineShape(outline);
}

StageWait outlineReread(OutlineModel* outline, const std::function<bool()>& action, const QString& label) {
  if (!outline)
    return {};
  const int generation = outline->generation();
  if (!action())
    return {};
  const QPointer<OutlineModel> model = outline;
  return {[model, generation] { return !model || model->generation() != generation; }, label};
}

Runner::StepBody outlineFoldingStep(Runner& run, std::shared_ptr<int> mark, std::shared_ptr<QString> shapeBefore) {
  auto state = std::make_shared<FoldingRun>();
  FoldingRun& s = *state;
  const QString restored = QStringLiteral("undo restores the original bookmarks (%1 rows)");
  QList<Stage> stages{
      [&run, &s, mark, restored] {
        run.shot(QStringLiteral("27_bookmarks_styled"));
        const CurrentPage current = currentOrFail(run, QStringLiteral("collapse all bookmarks"));
        s.document = current.document;
        if (!current)
          return StageWait{{}, {}, false, true};
        EditorDocument* document = current.document;
        OutlineModel* outline = document->outline();
        outline->expandAll(false);
        run.check(outline->count() == kFoldedRows,
                  QStringLiteral("collapse all bookmarks -> %1 rows").arg(outline->count()));
        outline->expandAll(true);
        run.check(outline->count() == kUnfoldedRows,
                  QStringLiteral("expand all bookmarks -> %1 rows").arg(outline->count()));
        // Each undo reads the outline again; with none there is no read to
        // wait for.
        const auto undoToMark = [document, mark] {
          int undos = 0;
          for (; undos < kBookmarkUndoLimit && document->canUndo() && *mark < document->undoPosition(); ++undos)
            document->undo();
          return undos > 0;
        };
        return outlineReread(outline, undoToMark, restored.arg(QString()));
      },
      [&run, &s, shapeBefore, restored] {
        OutlineModel* outline = s.document ? s.document->outline() : nullptr;
        const QString shape = expandedShape(outline);
        const int rows = outline ? outline->count() : 0;
        run.check(rows > kOwnOutlineRows && !shapeBefore->isEmpty() && shape == *shapeBefore, restored.arg(rows));
        if (QObject* root = run.root())
          root->setProperty("leftPanel", QStringLiteral("thumbs"));
        if (!s.document)
          return StageWait{};
        setAndReadLabels(run, s.document);
        if (PdfView* view = run.view())
          view->goToPage(1, -1, false);
        return StageWait{};
      },
  };
  return stagedStep(run, std::move(stages), kFoldingMs, state);
}

void appendPageLabelSteps(Runner& run, SharedRecords&) {
  run.addStep(statusBarStep(run));
  run.addStep(pageLabelBoxStep(run));
  run.addStep(labelUndoStep(run));
}

}  // namespace SelfTest
