// The bookmark editing, outline drag and style menu steps (162–164) and
// the factory of their group, which ends with the folding step.

#include <QColor>
#include <QPointer>
#include <QQuickItem>
#include <cmath>
#include <memory>

#include "bookmarks/document_bookmarks.h"
#include "bookmarks/outline_model.h"
#include "early_step_tools.h"
#include "editor/editor_document.h"
#include "page_probes.h"
#include "runner.h"
#include "selftest_groups.h"
#include "shared_lookups.h"
#include "staged_step.h"
#include "steps_outline_labels.h"
#include "view/pdf_view.h"

namespace SelfTest {

namespace {

const QString kHere = QStringLiteral("여기");
const QString kHereRenamed = QStringLiteral("여기 (이름 바꿈)");
// Zero-based: it is compared with the view's currentPage() as it stands, while the labels add 1
// and print page 4.
constexpr int kHerePage = 3;
constexpr double kHereY = 200;
constexpr double kHereZoom = 1.5;
constexpr double kZoomTolerance = 0.01;
// Bounds the gap between the y the view reported when the bookmark was made and the y the outline
// row holds. The looser bound below is for where the view lands after jumping to that row.
constexpr double kMadeYTolerance = 1.5;
constexpr double kJumpYTolerance = 3;
constexpr int kFitWidth = 1;
const QColor kStyleColour{220, 38, 38};

constexpr int kEditingMs = 600;
constexpr int kDragMs = 500;
constexpr int kMenuMs = 300;
// The editing step makes some twenty edits, each waited for.
constexpr int kEditingDeadlineMs = 120000;

// One bookmark edit's end as its signals tell it.
struct EditEnd {
  // Set by outlineEdited alone, as failed is by bookmarkEditFailed. Waits look at ended, so a
  // failing edit is over for this step only once outlineEdited has come too.
  bool ended = false;
  bool failed = false;
  QMetaObject::Connection edited;
  QMetaObject::Connection failure;
  // The connections have the bookmarks object as context and would otherwise last as long as it
  // does, so they are cut when the last holder lets go of this record.
  ~EditEnd() {
    QObject::disconnect(edited);
    QObject::disconnect(failure);
  }
};

// Call this before the edit starts, so that a signal sent during the call itself is also seen.
std::shared_ptr<EditEnd> watchEdit(DocumentBookmarks* bookmarks) {
  auto end = std::make_shared<EditEnd>();
  // The slots hold the record weakly. A shared pointer in them would keep the record alive through
  // its own connections, and its destructor, which cuts them, would not run while the bookmarks
  // object lives.
  const std::weak_ptr<EditEnd> weak = end;
  end->edited = QObject::connect(bookmarks, &DocumentBookmarks::outlineEdited, bookmarks, [weak](int) {
    if (const auto seen = weak.lock())
      seen->ended = true;
  });
  end->failure = QObject::connect(bookmarks, &DocumentBookmarks::bookmarkEditFailed, bookmarks,
                                  [weak](const QString&) {
                                    if (const auto seen = weak.lock())
                                      seen->failed = true;
                                  });
  return end;
}

// What the stages of one step hand on.
struct BookmarkRun {
  // Guarded pointers: the stages run at different times, and a document or view deleted between
  // them reads as null.
  QPointer<EditorDocument> document;
  QPointer<PdfView> view;
  std::shared_ptr<EditEnd> end;
  // What the edit call returned: false when it was refused at once, and then there is nothing to
  // wait for.
  bool began = false;
  int removalsLeft = 0;
  // The view's own report of page, y and zoom at the moment the bookmark is made; later checks
  // compare with this y rather than with kHereY.
  QVariantMap location;
  // The outline's shape just before the move that must be refused, to show that the refusal
  // changed nothing.
  QString kept;
};

// A step called anew starts from nothing but the document and its view.
void restart(BookmarkRun& s, EditorDocument* document, PdfView* view) {
  // Also drops the record of the last edit, so its result cannot count for the new run.
  s = BookmarkRun();
  s.document = document;
  s.view = view;
}

OutlineModel* outlineOf(const BookmarkRun& s) { return s.document ? s.document->outline() : nullptr; }
// The shape lists the rows in order, each as its depth and the start of its title: "0A 1C 0B 0여"
// is A with C inside it, then B and the renamed bookmark at the top level.
QString shapeOf(const BookmarkRun& s) { return outlineShape(outlineOf(s)); }
int nodeOf(const BookmarkRun& s, const QString& title) { return outlineNodeByTitle(outlineOf(s), title); }

// A missing outline or a row of -1 gives an invalid value, which converts to 0 or false, so the
// checks on it fail instead of reading a row that is not there.
QVariant rowValue(const BookmarkRun& s, int row, int role) {
  OutlineModel* outline = outlineOf(s);
  return outline && row >= 0 ? outline->data(outline->index(row), role) : QVariant();
}

// The fewest digits that still give back the same double, so 1.5 prints as "1.5" in the labels.
QString number(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

// Begins one edit and waits for its end when it began.
StageWait edit(BookmarkRun& s, const QString& label, const std::function<bool(DocumentBookmarks*)>& call) {
  DocumentBookmarks* bookmarks = s.document ? s.document->bookmarks() : nullptr;
  s.began = false;
  // Cleared before anything can return, so that editWorked() never reports the previous edit's
  // success for one that did not begin.
  s.end.reset();
  if (!bookmarks)
    return {};
  s.end = watchEdit(bookmarks);
  s.began = call(bookmarks);
  if (!s.began)
    return {};
  // The wait holds its own share of the record, which therefore stays valid for the condition even
  // when the state is reset or goes on to another edit.
  const std::shared_ptr<EditEnd> end = s.end;
  return {[end] { return end->ended; }, label};
}

// True only for an edit that began, ended and reported no failure. It speaks of the last call made
// through edit(), not of an undo or redo.
bool editWorked(const BookmarkRun& s) { return s.began && s.end && s.end->ended && !s.end->failed; }

// Position is relative to the target: 0 puts the bookmark before it, 1 after it and 2 inside it as
// a child.
StageWait move(BookmarkRun& s, const QString& label, const QString& title, const QString& target, int position) {
  // Nodes are looked up by title for each move, since an earlier edit may have changed their
  // numbers.
  const int node = nodeOf(s, title);
  const int to = nodeOf(s, target);
  return edit(s, label, [=](DocumentBookmarks* b) { return b->moveBookmark(node, to, position); });
}

// The stages of the editing step, in order.
QList<Stage> editingStages(Runner& run, const std::shared_ptr<BookmarkRun>& state, const std::shared_ptr<int>& mark,
                           const std::shared_ptr<QString>& shapeBefore) {
  // The stages capture this reference, not the shared pointer, so the state has to outlive them;
  // editingStep() hands the pointer to stagedStep() along with the list.
  BookmarkRun& s = *state;
  const QString atView = QStringLiteral("bookmark at current view (page %1, y %2, zoom %3) %4");
  const QString intoOther = QStringLiteral("move bookmark into another: %1");
  const QString intoChild = QStringLiteral("a bookmark cannot move into its own child: %1");
  const QString afterOther = QStringLiteral("move bookmark after another: %1");
  const QString undoMove = QStringLiteral("undo a bookmark move: %1");
  const QString redoMove = QStringLiteral("redo a bookmark move: %1");
  const QString beforeOther = QStringLiteral("move bookmark before another: %1");
  const QString style = QStringLiteral("bookmark colour and style %1");
  return {
      // The document, the undo mark and the outline as it was.
      [&run, &s, mark, shapeBefore] {
        const CurrentPage current = currentOrFail(run, QStringLiteral("bookmark at current view"));
        // Done before the test for a document, so that a failed start leaves no pointers from an
        // earlier run.
        restart(s, current.document, current.view);
        if (!current)
          return StageWait{{}, {}, false, true};
        *mark = current.document->undoPosition();
        *shapeBefore = expandedShape(current.document->outline());
        s.removalsLeft = int(current.document->outline()->nodes().size());
        return StageWait{};
      },
      // Every bookmark removed, at most as many calls as there were.
      [&s] {
        // The stage repeats until one of these holds. On the first pass there is no edit record
        // yet, so the last test, which stops after a refused removal, cannot apply.
        OutlineModel* outline = outlineOf(s);
        if (!outline || outline->nodes().isEmpty() || s.removalsLeft <= 0 || (s.end && !s.began))
          return StageWait{};
        --s.removalsLeft;
        StageWait wait = edit(s, QStringLiteral("remove every bookmark"), [](DocumentBookmarks* b) {
          return b->deleteBookmark(0);
        });
        // Asks for this same stage once more after the wait. Each pass deletes node 0, whichever
        // bookmark is first by then.
        wait.again = s.began;
        return wait;
      },
      [&s] {
        if (!s.view)
          return StageWait{};
        s.view->goToPage(kHerePage, kHereY, false);
        s.view->zoomTo(kHereZoom, false);
        // Read after both the page and the zoom are set, because this is the place the bookmark
        // has to remember.
        s.location = s.view->currentLocation();
        const QVariantMap at = s.location;
        // Capturing the local by reference is enough here: edit() makes the call before it
        // returns, and only the wait's condition lives on.
        return edit(s, QStringLiteral("bookmark at current view"), [&at](DocumentBookmarks* b) {
          return b->addBookmarkAt(kHere, at.value("page").toInt(), at.value("y").toDouble(), at.value("zoom").toDouble());
        });
      },
      [&run, &s, atView] {
        const double y = s.location.value("y").toDouble();
        OutlineModel* outline = outlineOf(s);
        // A count of exactly one shows both that the removals emptied the outline and that the new
        // bookmark was added.
        run.check(s.began && outline && outline->count() == 1,
                  atView.arg(s.location.value("page").toInt() + 1)
                      .arg(number(y), number(s.location.value("zoom").toDouble()),
                           s.document ? s.document->lastError() : QString()));
        const double zoom = rowValue(s, 0, OutlineModel::ZoomRole).toDouble();
        const double pointY = rowValue(s, 0, OutlineModel::PointYRole).toDouble();
        run.check(std::abs(zoom - kHereZoom) < kZoomTolerance && std::abs(pointY - y) < kMadeYTolerance &&
                      rowValue(s, 0, OutlineModel::PageRole).toInt() == kHerePage,
                  QStringLiteral("bookmark keeps the destination zoom %1 and y %2").arg(number(zoom), number(pointY)));
        if (s.view) {
          // As a click on the row in the outline panel follows it.
          s.view->setZoomMode(kFitWidth);
          // Moves off to the first page, so that the jump below has to bring the page back itself
          // and cannot pass by standing still.
          s.view->goToPage(0, -1, false);
          s.view->jumpTo(rowValue(s, 0, OutlineModel::PageRole).toInt(), pointY, zoom);
          const double newY = s.view->currentLocation().value("y").toDouble();
          run.check(s.view->currentPage() == kHerePage && std::abs(s.view->zoom() - kHereZoom) < kZoomTolerance &&
                        std::abs(newY - pointY) < kJumpYTolerance,
                    QStringLiteral("bookmark click restores page, position and zoom (page %1, zoom %2, y %3)")
                        .arg(s.view->currentPage() + 1)
                        .arg(number(s.view->zoom()), number(newY)));
        }
        return edit(s, QStringLiteral("rename keeps the destination zoom"),
                    [](DocumentBookmarks* b) { return b->renameBookmark(0, kHereRenamed); });
      },
      [&run, &s] {
        const double zoom = rowValue(s, 0, OutlineModel::ZoomRole).toDouble();
        run.check(editWorked(s) && std::abs(zoom - kHereZoom) < kZoomTolerance,
                  QStringLiteral("rename keeps the destination zoom"));
        if (s.view)
          s.view->setZoomMode(kFitWidth);
        return edit(s, QStringLiteral("add bookmark A"), [](DocumentBookmarks* b) { return b->addBookmark("A", 0); });
      },
      [&s] { return edit(s, QStringLiteral("add bookmark B"), [](DocumentBookmarks* b) { return b->addBookmark("B", 1); }); },
      [&s] { return edit(s, QStringLiteral("add bookmark C"), [](DocumentBookmarks* b) { return b->addBookmark("C", 2); }); },
      [&run, &s, intoOther] {
        run.log(QStringLiteral("bookmarks: ") + shapeOf(s));
        return move(s, intoOther.arg(QString()), QStringLiteral("C"), QStringLiteral("A"), 2);
      },
      [&run, &s, intoOther, intoChild] {
        // Kept for the next stage, which compares the outline with it after the refused move.
        s.kept = shapeOf(s);
        run.check(editWorked(s) && s.kept == QStringLiteral("0A 1C 0B 0여"), intoOther.arg(s.kept));
        return move(s, intoChild.arg(QString()), QStringLiteral("A"), QStringLiteral("C"), 2);
      },
      // The refused move begins and then fails, leaving the outline as it was.
      [&run, &s, intoChild, afterOther] {
        // Both flags are needed: failed tells that the move was refused, ended that the outline
        // has settled and its shape can be compared.
        const bool refused = s.began && s.end && s.end->ended && s.end->failed;
        run.check(refused && shapeOf(s) == s.kept && !s.kept.isEmpty(),
                  intoChild.arg(s.document ? s.document->lastError() : QString()));
        return move(s, afterOther.arg(QString()), QStringLiteral("C"), QStringLiteral("B"), 1);
      },
      [&run, &s, afterOther, undoMove] {
        const QString shape = shapeOf(s);
        run.check(editWorked(s) && shape == QStringLiteral("0A 0B 0C 0여"), afterOther.arg(shape));
        // Undo does not go through edit(), so began and end still describe the move before it. The
        // next stage therefore judges by the shape alone.
        return outlineReread(outlineOf(s), [&s] {
          s.document->undo();
          return true;
        }, undoMove.arg(QString()));
      },
      [&run, &s, undoMove, redoMove] {
        const QString shape = shapeOf(s);
        run.check(shape == QStringLiteral("0A 1C 0B 0여"), undoMove.arg(shape));
        return outlineReread(outlineOf(s), [&s] {
          s.document->redo();
          return true;
        }, redoMove.arg(QString()));
      },
      [&run, &s, redoMove, beforeOther] {
        const QString shape = shapeOf(s);
        run.check(shape == QStringLiteral("0A 0B 0C 0여"), redoMove.arg(shape));
        // Starts from the redone order A, B, C, so putting C before A has to give "0C 0A 0B 0여".
        return move(s, beforeOther.arg(QString()), QStringLiteral("C"), QStringLiteral("A"), 0);
      },
      [&run, &s, beforeOther, style] {
        const QString shape = shapeOf(s);
        run.check(editWorked(s) && shape == QStringLiteral("0C 0A 0B 0여"), beforeOther.arg(shape));
        const int node = nodeOf(s, QStringLiteral("B"));
        return edit(s, style.arg(QString()),
                    [node](DocumentBookmarks* b) { return b->setBookmarkStyle(node, kStyleColour, true, true); });
      },
      [&run, &s, style] {
        run.check(editWorked(s), style.arg(s.document ? s.document->lastError() : QString()));
        OutlineModel* outline = outlineOf(s);
        // Style is set by node but read by row, so the node is translated first; without an
        // outline the row is -1 and the values read as unset.
        const int row = outline ? outline->rowForNode(nodeOf(s, QStringLiteral("B"))) : -1;
        // One level of rounding is allowed: a red of 219 to 221 and a green of 37 to 39 pass for
        // 220 and 38.
        const QColor colour = rowValue(s, row, OutlineModel::ItemColorRole).value<QColor>();
        run.check(rowValue(s, row, OutlineModel::BoldRole).toBool() &&
                      rowValue(s, row, OutlineModel::ItalicRole).toBool() &&
                      std::abs(colour.red() - kStyleColour.red()) <= 1 &&
                      std::abs(colour.green() - kStyleColour.green()) <= 1,
                  QStringLiteral("bookmark shows bold italic %1").arg(colour.name()));
        // Selects the outline panel for the drag step, which works on its rows.
        if (QObject* root = run.root())
          root->setProperty("leftPanel", QStringLiteral("outline"));
        return StageWait{};
      },
  };
}

// The undo mark and the first shape are written into the shared records, where the folding step at
// the end of the group gets them.
Runner::StepBody editingStep(Runner& run, const SharedRecords& records) {
  auto state = std::make_shared<BookmarkRun>();
  return stagedStep(run, editingStages(run, state, records.bookmarkUndoMark, records.bookmarkShapeBefore), kEditingMs,
                    state);
}

// The delegate item of the list's row; null without one.
QQuickItem* rowItem(QQuickItem* list, int row) {
  // Stays null when the call cannot be made; the list also gives null for a row that has no
  // delegate at the moment.
  QQuickItem* item = nullptr;
  if (list)
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, row));
  return item;
}

QQuickItem* outlineList(Runner& run) { return run.findItem("objectName", QStringLiteral("outlineList")); }

Runner::StepBody dragStep(Runner& run) {
  auto state = std::make_shared<BookmarkRun>();
  BookmarkRun& s = *state;
  const QString nests = QStringLiteral("UI: drag a bookmark onto another nests it: %1");
  QList<Stage> stages{
      [&run, &s, nests] {
        restart(s, currentDocument(run), run.view());
        QQuickItem* list = outlineList(run);
        QQuickItem* from = rowItem(list, 0);
        // The editing step left the rows C, A, B and the renamed one, so row 0 is C and row 2 is
        // B. Dropping C on B gives "0A 0B 1C 0여".
        QQuickItem* onto = rowItem(list, 2);
        run.check(from && onto, QStringLiteral("UI: outline rows listed"));
        if (!from || !onto)
          return StageWait{};
        // Left of the middle, clear of the page column.
        const QPointF aside(20, 0);
        const QPointF start = run.sceneCenter(from) - aside;
        const QPointF end = run.sceneCenter(onto) - aside;
        // The drop begins the move; a drag that begins none times out.
        return edit(s, nests.arg(QString()), [&run, start, end](DocumentBookmarks*) {
          run.drag(start, end);
          return true;
        });
      },
      [&run, &s, nests] {
        const QString shape = shapeOf(s);
        run.check(shape == QStringLiteral("0A 0B 1C 0여"), nests.arg(shape));
        // With C now below B, the rows are A, B, C and the renamed one, so row 1 is B. The menu
        // this opens is what the next step looks for.
        if (QQuickItem* b = rowItem(outlineList(run), 1))
          run.rightClick(run.sceneCenter(b));
        return StageWait{};
      },
  };
  return stagedStep(run, std::move(stages), kDragMs, state);
}

Runner::StepBody menuStep(Runner& run) {
  return [&run] {
    // Taken before Escape, while the menu opened by the drag step is still up.
    run.shot(QStringLiteral("27b_bookmark_menu"));
    run.check(run.findItem("text", QStringLiteral("기울임")) != nullptr,
              QStringLiteral("UI: right click shows the bookmark style menu"));
    // Closes the menu, so that it does not take the input of the steps that follow.
    run.key(Qt::Key_Escape);
    return kMenuMs;
  };
}

}  // namespace

void appendBookmarkSteps(Runner& run, SharedRecords& records) {
  // The order matters: the drag counts on the rows the editing step leaves, the menu step on the
  // drag step's right click, and the folding step on the mark and shape recorded at the start.
  run.addStep(editingStep(run, records), kEditingDeadlineMs);
  run.addStep(dragStep(run));
  run.addStep(menuStep(run));
  run.addStep(outlineFoldingStep(run, records.bookmarkUndoMark, records.bookmarkShapeBefore));
}

}  // namespace SelfTest
