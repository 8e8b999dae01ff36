/*
 * Runs page edits on the open document, saves it, reopens it and writes two copies, judging each
 * operation by what the document holds afterwards as well as by the returned value. The step
 * functions work through the shared Runner and return a wait for it to apply before the next step.
 * The edits are not undone, so the saved file carries them. Order matters: the save step leaves an
 * annotation count in a shared integer, and the reopen step, run after the close, compares the
 * file with it. Without a current document a step fails its check and still returns its wait.
 */
#include "steps_pages_save.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <memory>

#include "annotations/document_annotations.h"
#include "document/document_page_labels.h"
#include "editor/editor_document.h"
#include "page_probes.h"
#include "pages/document_pages.h"
#include "redaction/document_redaction.h"
#include "runner.h"
#include "selftest_groups.h"
#include "shell/app_controller.h"
#include "stamps/document_stamps.h"
#include "steps_short.h"

namespace SelfTest {

namespace {

// The page operations end by switching the window to the pages mode, and the screenshot step
// follows directly, so this wait covers the mode change too.
constexpr int kPageOpsSettleMs = 1200;
constexpr int kAfterSaveMs = 100;
constexpr int kAfterReopenMs = 800;
constexpr int kAfterCopiesMs = 300;

// The line rewritten by the text editing steps, which the save and the
// reopen look for on page 1.
const QString kEditedWord = QStringLiteral("휘리처럼");
const QString kWatermark = QStringLiteral("대외비");
const QString kNumberFormat = QStringLiteral("{n} / {total}");
constexpr int kCompressedDpi = 96;

// Text read back from a page may have spaces or line breaks between the characters of a stamp;
// with all of them removed, the watermark matches either way.
QString withoutSpace(const QString& text) {
  static const QRegularExpression space(QStringLiteral("\\s+"));
  // remove() edits in place, hence the copy of the const argument.
  return QString(text).remove(space);
}

// A null document gives an empty string, so the log after a failed reopen needs no test of its
// own.
QString textHead(EditorDocument* document, int length) {
  return document ? document->pageText(0).simplified().left(length) : QString();
}

// The check, its label followed by why when it fails.
void checkBecause(Runner& run, bool pass, const QString& label, const QString& why) {
  // The caller builds the reason even when the check passes, so its arguments must be valid to
  // evaluate in both cases.
  run.check(pass, pass ? label : label + QStringLiteral(": ") + why);
}

// True when width and height have changed places, as 595x842 becoming 842x595. A square page gives
// false, since its size can't show a quarter turn, and so does an invalid size before.
bool turned(QSizeF before, QSizeF after) {
  return before.isValid() && qFuzzyCompare(after.width(), before.height()) &&
         qFuzzyCompare(after.height(), before.width()) && !qFuzzyCompare(before.width(), before.height());
}

QString sizeText(QSizeF size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); }

// Page arguments count from 0 while the messages count from 1. `count` is the page count before
// any edit, and the insertions and deletions must cancel out: 5 pages go to 6, to 7 with the front
// page, back to 6 and then to 5.
void rotateAndInsert(Runner& run, EditorDocument* document, int count) {
  DocumentPages* pages = document->pages();
  const QSizeF before = document->pageSize(1);
  const bool rotated = pages->rotatePages({1}, 90);
  const QSizeF after = document->pageSize(1);
  const bool isTurned = turned(before, after);
  checkBecause(run, rotated && isTurned, QStringLiteral("rotate page"),
               QStringLiteral("returned %1, page 2 %2 -> %3").arg(rotated).arg(sizeText(before), sizeText(after)));

  const bool inserted = pages->insertBlankPage(2);
  checkBecause(run, inserted && document->pageCount() == count + 1, QStringLiteral("insert blank page"),
               QStringLiteral("returned %1, %2 pages").arg(inserted).arg(document->pageCount()));

  // A front page whose labels run on as plain numbers is taken out again;
  // otherwise it stays and the page counts after it fail.
  DocumentPageLabels* labels = document->labels();
  // Read before the front insertion, for the message only.
  const QString label = labels->pageLabel(1);
  bool removed = false;
  if (pages->insertBlankPage(0) && labels->pageLabel(1) == QLatin1String("2") &&
      labels->pageLabel(2) == QLatin1String("3"))
    removed = pages->deletePages({0});
  run.check(removed, QStringLiteral("page numbers stay plain after inserting at the front (%1)").arg(label));

  // With the front page gone again, index 2 is the blank page inserted above, so this deletion
  // leaves the original pages.
  const bool deleted = pages->deletePages({2});
  checkBecause(run, deleted && document->pageCount() == count, QStringLiteral("delete page"),
               QStringLiteral("returned %1, %2 pages").arg(deleted).arg(document->pageCount()));
}

// Page index 3 moved before index 1 must show there, after the move and
// again once the move is undone and redone.
void moveWithHistory(Runner& run, EditorDocument* document) {
  // Both texts are taken before the move, because the indexes shift with it. `distinct` rejects an
  // empty page or two equal ones, where the text at index 1 would look right without any move.
  const QString moving = document->pageText(3);
  const QString staying = document->pageText(1);
  const bool distinct = !moving.trimmed().isEmpty() && moving != staying;
  const bool moved = document->pages()->movePages({3}, 1);
  const bool landed = document->pageText(1) == moving;
  checkBecause(run, distinct && moved && landed, QStringLiteral("move page"),
               QStringLiteral("returned %1, pages 2 and 4 %2, page 2 %3")
                   .arg(moved)
                   .arg(distinct ? QStringLiteral("differ") : QStringLiteral("read alike"),
                        landed ? QStringLiteral("holds page 4's text") : QStringLiteral("does not")));

  document->undo();
  const bool undone = document->pageText(1) == staying;
  // Has to be asked between the undo and the redo, since the redo uses up the entry it reports on.
  // The redo leaves the page moved for the stamps that follow.
  const bool redoable = document->canRedo();
  document->redo();
  const bool redone = document->pageText(1) == moving;
  checkBecause(run, undone && redoable && redone, QStringLiteral("undo / redo available"),
               QStringLiteral("undone %1, redo %2, redone %3").arg(undone).arg(redoable).arg(redone));
}

void stampPages(Runner& run, EditorDocument* document) {
  DocumentStamps* stamps = document->stamps();
  const bool marked = stamps->addWatermark(kWatermark, 72, QColor(220, 38, 38), 0.2, 45, {0, 1});
  // Page 3 is read as a counterexample: the list must be exactly "1,2", so a watermark that also
  // reached page 3 gives "1,2,3" and fails. The loop stops earlier in a shorter document.
  QStringList holding;
  for (int page = 0; page < std::min(3, document->pageCount()); ++page)
    if (withoutSpace(document->pageText(page)).contains(kWatermark))
      holding << QString::number(page + 1);
  const QString where = holding.join(QLatin1Char(','));
  const bool onFirstTwo = where == QLatin1String("1,2");
  checkBecause(run, marked && onFirstTwo, QStringLiteral("watermark"),
               QStringLiteral("returned %1, on pages [%2] of 1–3").arg(marked).arg(where));

  const int count = document->pageCount();
  const bool numbered = stamps->addPageNumbers(kNumberFormat, 0, 10, 1);
  // With 12 pages the first page must contain "1 / 12" and the last "12 / 12". One arg() call
  // replaces every %1, so `last` needs the count once.
  const QString first = QStringLiteral("1 / %1").arg(count);
  const QString last = QStringLiteral("%1 / %1").arg(count);
  const bool onFirst = document->pageText(0).simplified().contains(first);
  const bool onLast = document->pageText(count - 1).simplified().contains(last);
  const auto found = [](bool yes) { return yes ? QStringLiteral("found") : QStringLiteral("missing"); };
  checkBecause(run, numbered && onFirst && onLast, QStringLiteral("page numbers"),
               QStringLiteral("returned %1, '%2' on page 1 %3, '%4' on page %5 %6")
                   .arg(numbered)
                   .arg(first, found(onFirst), last)
                   .arg(count)
                   .arg(found(onLast)));
}

// A negative id means no mark was made, and applying is then skipped and counted as 0 pages. The
// check also wants no mark left waiting, whichever step made it.
void redact(Runner& run, EditorDocument* document) {
  const int id = document->annots()->createRedaction(0, QRectF(60, 300, 300, 30), {});
  const int applied = id >= 0 ? document->redaction()->applyRedactions() : 0;
  const int waiting = document->redaction()->redactionCount();
  checkBecause(run, id >= 0 && applied > 0 && waiting == 0, QStringLiteral("redaction applied"),
               QStringLiteral("mark %1, %2 pages changed, %3 marks left, %4")
                   .arg(id)
                   .arg(applied)
                   .arg(waiting)
                   .arg(document->lastError()));
}

int pageOperations(Runner& run) {
  const CurrentPage current = currentOrFail(run, QStringLiteral("rotate page"));
  if (current) {
    EditorDocument* document = current.document;
    // The page count is read here, before the first edit, and rotateAndInsert measures its results
    // against it. The later calls use fixed page indexes and so depend on the pages that it
    // leaves.
    rotateAndInsert(run, document, document->pageCount());
    moveWithHistory(run, document);
    stampPages(run, document);
    redact(run, document);
  }
  // Set outside the document test, so the mode still changes for the screenshots when the
  // operations were skipped.
  if (QObject* root = run.root())
    root->setProperty("mode", QStringLiteral("pages"));
  return kPageOpsSettleMs;
}

// The count goes out through the shared pointer because reopenWorkingCopy runs in a later step. On
// the early return it keeps the value it had.
int saveWorkingCopy(Runner& run, const std::shared_ptr<int>& annotsBeforeSave) {
  const CurrentPage current = currentOrFail(run, QStringLiteral("save"));
  if (!current)
    return kAfterSaveMs;
  EditorDocument* document = current.document;
  const QString path = document->filePath();
  // The size must be read before save() writes to the same path, or the log would show the new
  // size twice.
  const qint64 before = QFileInfo(path).size();
  run.log(QStringLiteral("before save, page0 has edit: %1; text head: %2")
              .arg(document->pageText(0).contains(kEditedWord) ? 1 : 0)
              .arg(textHead(document, 120)));
  *annotsBeforeSave = run.countAnnots(0);
  // Restarted right before the save, so the logged time leaves out the text and annotation reads
  // above.
  run.runTimer.restart();
  const bool saved = document->save();
  run.log(QStringLiteral("incremental save: %1 ms, %2 -> %3 bytes")
              .arg(run.runTimer.elapsed())
              .arg(before)
              .arg(QFileInfo(path).size()));
  // A save counts only if it also cleared the modified flag.
  run.check(saved && !document->modified(), QStringLiteral("save %1").arg(document->lastError()));
  return kAfterSaveMs;
}

int reopenWorkingCopy(Runner& run, const QString& path, const std::shared_ptr<const int>& annotsBeforeSave) {
  run.check(run.app && run.app->openPath(path), QStringLiteral("reopen saved file"));
  // Looked up again after openPath, because the document saved earlier was closed in the step
  // between.
  EditorDocument* document = run.app ? run.app->current() : nullptr;
  const int count = document ? run.countAnnots(0) : 0;
  // A negative stored count never passes, even if the count taken now were the same number.
  const bool same = *annotsBeforeSave >= 0 && count == *annotsBeforeSave;
  checkBecause(run, same, QStringLiteral("annotations persisted: %1").arg(count),
               QStringLiteral("page 1 held %1 before the save").arg(*annotsBeforeSave));
  run.log(QStringLiteral("after reopen text head: %1").arg(textHead(document, 160)));
  run.check(document && document->pageText(0).contains(kEditedWord), QStringLiteral("edited text persisted"));
  return kAfterReopenMs;
}

int writeCopies(Runner& run) {
  const CurrentPage current = currentOrFail(run, QStringLiteral("save as compressed"));
  if (!current)
    return kAfterCopiesMs;
  EditorDocument* document = current.document;
  const QDir out(run.outDir);
  const QString compressedPath = out.filePath(QStringLiteral("compressed.pdf"));
  const QString encryptedPath = out.filePath(QStringLiteral("encrypted.pdf"));
  PdfDocument::SaveSettings compressed;
  compressed.imageDpi = kCompressedDpi;
  QString message;
  bool saved = document->saveAs(compressedPath, compressed, &message);
  run.check(saved, QStringLiteral("save as compressed %1").arg(saved ? QString() : message));
  run.log(QStringLiteral("compressed size: %1").arg(QFileInfo(compressedPath).size()));

  // A fresh settings object, so the image resolution of the compressed copy does not carry over to
  // this one.
  PdfDocument::SaveSettings encrypted;
  encrypted.encrypt = true;
  encrypted.userPassword = QString::fromLatin1(kCopyPassword);
  // Without this, a failure here that sets no message would show the one left by the compressed
  // copy.
  message.clear();
  saved = document->saveAs(encryptedPath, encrypted, &message);
  run.check(saved, QStringLiteral("save encrypted %1").arg(saved ? QString() : message));

  // A reader apart from the application's current document, so the copy can be opened without
  // replacing that. It is tried first with no password, which must be refused with PasswordNeeded,
  // and then with the right one.
  const auto reader = std::make_unique<PdfDocument>();
  run.check(reader->open(encryptedPath, QString()) == PdfDocument::PasswordNeeded,
            QStringLiteral("encrypted file asks for password"));
  run.check(reader->open(encryptedPath, QString::fromLatin1(kCopyPassword)) == PdfDocument::Opened,
            QStringLiteral("encrypted file opens with password"));
  return kAfterCopiesMs;
}

}  // namespace

void appendPagesAndCommentMode(Runner& run, SharedRecords&) {
  run.addStep([&run] { return pageOperations(run); });
  run.addStep(pagesModeShotStep(run));
  run.addStep(commentModeShotStep(run));
}

void appendSaves(Runner& run, SharedRecords& records) {
  // The closures copy the shared pointer, so the steps do not need `records` to exist when they
  // run. They do keep a reference to `run`, which must outlive them.
  const std::shared_ptr<int> annotsBeforeSave = records.annotsBeforeSave;
  // Saving goes to the document's own path but reopening to this one, so the current document has
  // to be work.pdf in the output folder for the two to meet.
  const QString workPath = QDir(run.outDir).filePath(QStringLiteral("work.pdf"));
  run.addStep([&run, annotsBeforeSave] { return saveWorkingCopy(run, annotsBeforeSave); });
  run.addStep(closeSavedStep(run));
  run.addStep([&run, workPath, annotsBeforeSave] { return reopenWorkingCopy(run, workPath, annotsBeforeSave); });
  run.addStep([&run] { return writeCopies(run); });
}

}  // namespace SelfTest
