/*
 * Takes one document through autosave, a faked crash, the restore dialog and two saves, checking
 * the files on disk at each stage. The steps hand on their state in run: the copy's path and hash,
 * the id of the autosaved record and the id of the faked one. The autosaved record is cloned under
 * a fixed id before its document is closed, because closing removes the record. The clone is then
 * offered, restored with a click and saved over the test copy. The steps depend on each other and
 * must run in the order they are added; waits are polled, with SaveWait holding a save's state
 * between calls.
 */
#include "steps_recovery.h"

#include <QColor>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQuickItem>
#include <QSaveFile>
#include <algorithm>
#include <memory>

#include "annotations/document_annotations.h"
#include "early_step_tools.h"
#include "editor/editor_document.h"
#include "runner.h"
#include "selftest_groups.h"
#include "shell/app_controller.h"
#include "shell/recovery_manager.h"

namespace SelfTest {

namespace {

// The note text that is searched for in the autosaved copy, in the restored document and in the
// saved file. The other two notes only make the document modified again.
const QString kMemo = QStringLiteral("복구 테스트 메모");
const QString kSecondNote = QStringLiteral("두 번째");
const QString kThirdNote = QStringLiteral("세 번째");
const QColor kNoteColour{255, 176, 32};
const QString kDialogTitle = QStringLiteral("복구할 수 있는 문서가 있습니다");
// The faked discard record: no "id" (the scan takes it from the file name)
// and an original that cannot exist.
const QByteArray kDiscardRecord =
    R"({"version":1,"original":"/nowhere/x.pdf","name":"x.pdf","pid":0,"page":0,"zoom":1})";

// Used negated while a wait goes on, which has the same step called again, and as a plain value
// when a step is done.
constexpr int kPollMs = 50;
constexpr int kAfterCopyMs = 400;
constexpr int kDialogSettleMs = 900;
// The restored document's step waits for two saves in turn.
constexpr int kRestoredStepDeadlineMs = 2 * kRecoveryWaitMs + 10000;

// A record is a pair of files with the id as base name: the document copy in .pdf and its
// description in .json.
QString recordFile(const QString& id, const char* suffix) {
  return RecoveryManager::directory() + QLatin1Char('/') + id + QLatin1String(suffix);
}

bool recordGone(const QString& id) {
  // Both files must be gone. An empty id gives false, so a document that was never tracked does
  // not pass as one whose record was removed.
  return !id.isEmpty() && !QFile::exists(recordFile(id, ".pdf")) && !QFile::exists(recordFile(id, ".json"));
}

// Empty when the file cannot be read.
QByteArray sha256Of(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  // The file is read through the device, not loaded whole. Two unreadable files would give equal,
  // empty results, so callers must also check that the digest is not empty.
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(&file);
  return hash.result();
}

// An empty object when the file cannot be read or parsed.
QJsonObject readObject(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

// Whole or not at all, as the recovery manager writes its records.
bool writeWhole(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  // The bytes go to a temporary file that takes the target's place only at commit. After a failed
  // open or a short write commit is not reached, and an existing target stays as it was.
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

bool listsId(const QVariantList& entries, const QString& id) {
  // An entry without an id reads as an empty string, so id must not be empty here or such an entry
  // would match.
  return std::any_of(entries.cbegin(), entries.cend(),
                     [&id](const QVariant& entry) { return entry.toMap().value(QStringLiteral("id")).toString() == id; });
}

// The file read into a document of the step's own: the open's error text
// (empty when it opened) and whether page 0 has a note saying kMemo.
std::pair<QString, bool> memoInFile(const Runner& run, const QString& path) {
  // A separate document, so that the answer comes from the file on disk and not from the edits
  // held in memory by the open tab.
  EditorDocument own;
  QString error;
  const bool opened = own.open(path, {}, &error) == PdfDocument::Opened;
  return {error, opened && run.hasAnnotContents(&own, kMemo)};
}

// One save of the current document through the controller, whose outcome
// comes later with saveFinished.
struct SaveWait {
  // Becomes null by itself when the document is destroyed, which lets saveOutcome report a closed
  // document instead of using a dead pointer.
  QPointer<EditorDocument> document;
  bool started = false;
  // Three states: empty until the signal comes, then true or false as the save ended.
  std::optional<bool> saved;
  QElapsedTimer clock;
  QMetaObject::Connection connection;
};

void startSave(Runner& run, const std::shared_ptr<SaveWait>& wait, EditorDocument* document) {
  // The same SaveWait serves both saves, so the first connection has to go before a new one is
  // made, and the old result is cleared below.
  QObject::disconnect(wait->connection);
  wait->document = document;
  wait->saved.reset();
  // Connected before saveCurrent, so that a save finishing within the call is not missed. The
  // document passed in must be the current one, since that is what gets saved.
  wait->connection = QObject::connect(run.app, &AppController::saveFinished, &run,
                                      [wait](EditorDocument* doc, bool saved) {
                                        // The signal comes for other documents too; their outcome
                                        // must not count as this one's.
                                        if (doc == wait->document)
                                          wait->saved = saved;
                                      });
  wait->clock.start();
  wait->started = run.app->saveCurrent();
}

// Empty while the save runs (at most kRecoveryWaitMs); else whether it
// saved, and in why what went wrong: the document's last error, or that it
// did not start, timed out or lost its document.
std::optional<bool> saveOutcome(const SaveWait& wait, QString* why) {
  // Still running only while all four hold: started, no result, document alive and time left. As
  // soon as one fails the wait is over, so a save that did not start is reported at once and not
  // after 30000 ms.
  if (wait.started && !wait.saved && wait.document && wait.clock.elapsed() < kRecoveryWaitMs)
    return std::nullopt;
  QObject::disconnect(wait.connection);
  // The closed document is tested first because the last branch calls into it. After a good save
  // that branch passes on whatever lastError holds.
  if (!wait.document)
    *why = QStringLiteral("(the document was closed)");
  else if (!wait.started)
    *why = QStringLiteral("(the save did not start)");
  else if (!wait.saved)
    *why = QStringLiteral("(timed out after %1 ms)").arg(wait.clock.elapsed());
  else
    *why = wait.document->lastError();
  // Without a signal, as after a time-out, the save counts as failed.
  return wait.saved.value_or(false);
}

void closeCurrent(Runner& run) { run.app->closeDocument(run.app->currentIndex(), true); }

// Position 127.
int openAndAutosave(Runner& run) {
  run.recoveryCopyPath = copyOfTestDocument(run, QStringLiteral("recovery-test.pdf"));
  // Hashed before the document is opened and edited; the next step hashes the file again to show
  // that the autosave left it alone.
  run.recoveryCopyHash = sha256Of(run.recoveryCopyPath);
  const bool opened = !run.recoveryCopyPath.isEmpty() && run.app->openPath(run.recoveryCopyPath);
  EditorDocument* document = currentDocument(run);
  const bool copyIsCurrent =
      opened && document && document->filePath() == QFileInfo(run.recoveryCopyPath).absoluteFilePath();
  run.check(copyIsCurrent, QStringLiteral("recovery: test copy opened"));
  // Another document must not be edited in its place.
  if (!copyIsCurrent)
    return kPollMs;
  RecoveryManager* recovery = run.app->recovery();
  // Needed before autosaveNow, which refuses to run while recovery is switched off, as
  // checkSwitchAndDiscard tests.
  recovery->setEnabled(true);
  run.recoveryNoteId = document->annots()->createNote(0, {300, 300}, kMemo, kNoteColour);
  run.check(run.recoveryNoteId > 0 && document->modified() && document->canUndo(),
            QStringLiteral("recovery: document edited (note %1)").arg(run.recoveryNoteId));
  const QString id = recovery->idOf(document);
  run.check(!id.isEmpty(), QStringLiteral("recovery: document tracked (%1)").arg(id));
  // Read twice: just below for the time the call itself holds up the GUI thread, and in the next
  // step for the time until the copy was written.
  run.runTimer.restart();
  run.check(recovery->autosaveNow(document), QStringLiteral("recovery: autosave started"));
  run.log(QStringLiteral("  autosave start (GUI thread): %1 ms").arg(run.runTimer.elapsed()));
  return kPollMs;
}

// The metadata check's first condition that fails, empty when none does.
QString recordMismatch(const QJsonObject& record, const QString& filePath) {
  // Separators are made alike first, so that on Windows a path recorded with backslashes equals
  // the document's path with slashes.
  if (QDir::fromNativeSeparators(record.value(QStringLiteral("original")).toString()) != filePath)
    return QStringLiteral("original");
  // A missing pid reads as 0 and so differs from the running program's.
  if (record.value(QStringLiteral("pid")).toInteger() != QCoreApplication::applicationPid())
    return QStringLiteral("pid");
  if (!record.contains(QStringLiteral("page")) || !record.contains(QStringLiteral("zoom")))
    return QStringLiteral("page or zoom");
  if (record.value(QStringLiteral("time")).toString().isEmpty())
    return QStringLiteral("time");
  return {};
}

// A crashed run's leftovers: the copy and the record, which no running
// program holds, taken over by the chain's fixed id.
void fakeCrashedRun(Runner& run, const QString& copy, QJsonObject record) {
  run.crashRecordId = recordIdOf(QStringLiteral("selftest-crash"));
  const QString crashCopy = recordFile(run.crashRecordId, ".pdf");
  // QFile::copy does not overwrite, and the fixed id means an earlier run may have left a file of
  // this name.
  QFile::remove(crashCopy);
  QFile::copy(copy, crashCopy);
  record.insert(QStringLiteral("id"), run.crashRecordId);
  // This program's own pid would mark the record as in use by the running session; 0 marks it as
  // left behind. record was passed by value, so the caller's object keeps its pid.
  record.insert(QStringLiteral("pid"), 0);
  writeWhole(recordFile(run.crashRecordId, ".json"), QJsonDocument(record).toJson(QJsonDocument::Indented));
}

// Position 128.
int checkAutosavedCopy(Runner& run) {
  EditorDocument* document = currentDocument(run);
  if (!document) {
    run.check(false, QStringLiteral("recovery: copy written: no current document"));
    return kAfterCopyMs;
  }
  RecoveryManager* recovery = run.app->recovery();
  // The copy is written in the background, so its files are looked at only once writing is over.
  const std::optional<bool> written = run.boundedWait(
      QStringLiteral("recovery: autosave written"), [&] { return !recovery->writing(document); }, kRecoveryWaitMs);
  if (!written)
    return -kPollMs;
  run.log(QStringLiteral("  autosave written in %1 ms").arg(run.runTimer.elapsed()));
  // Stored because the next step must check that this record is gone when the document that had
  // the id no longer exists.
  run.recoveryId = recovery->idOf(document);
  const QString copy = recordFile(run.recoveryId, ".pdf");
  const QJsonObject record = readObject(recordFile(run.recoveryId, ".json"));
  const QFileInfo copyInfo(copy);
  // The size limit rules out an empty or barely begun file; whether the content is right is tested
  // by opening the copy below.
  run.check(copyInfo.isFile() && copyInfo.size() > 1000,
            QStringLiteral("recovery: copy written (%1 bytes)").arg(copyInfo.size()));
  const QString mismatch = recordMismatch(record, document->filePath());
  run.check(mismatch.isEmpty(),
            QStringLiteral("recovery: metadata (original, time, page, zoom, pid)%1")
                .arg(mismatch.isEmpty() ? QString() : QStringLiteral(": ") + mismatch + QStringLiteral(" differs")));
  const QByteArray digest = sha256Of(run.recoveryCopyPath);
  run.check(!digest.isEmpty() && digest == run.recoveryCopyHash, QStringLiteral("recovery: original file untouched"));
  const QString label = document->undoLabel();
  // An autosave is not a save: the document must stay modified and its edit must still be
  // undoable.
  run.check(document->modified() && document->canUndo() && !label.isEmpty(),
            QStringLiteral("recovery: undo history kept (%1)").arg(label));
  const auto [error, hasMemo] = memoInFile(run, copy);
  run.check(hasMemo, QStringLiteral("recovery: copy holds the edit %1").arg(error));
  // The document is still open here, so its record belongs to a running session and must not be
  // listed. The count shown is of records from other runs.
  const QVariantList offered = recovery->scan();
  run.check(!listsId(offered, run.recoveryId),
            QStringLiteral("recovery: own copies not offered (%1 stale from other runs)").arg(offered.size()));
  // Must come before the close, which removes the files being copied.
  fakeCrashedRun(run, copy, record);
  closeCurrent(run);
  return kAfterCopyMs;
}

// Position 129.
int offerCrashedRun(Runner& run) {
  // Asks for the autosaved record's id, not the faked one, whose files must survive the close.
  run.check(recordGone(run.recoveryId), QStringLiteral("recovery: copy removed when the document is closed"));
  RecoveryManager* recovery = run.app->recovery();
  // The rescan tells the window, which opens the recovery dialog.
  recovery->check();
  // A list of its own, so the discards in the loop do not disturb the iteration, and the check
  // after it still sees what was offered before them.
  const QVariantList offered = recovery->pending();
  // Records other runs left behind go, so that the dialog offers the one.
  for (const QVariant& entry : offered)
    if (const QString id = entry.toMap().value(QStringLiteral("id")).toString(); id != run.crashRecordId)
      recovery->discard(id);
  run.check(listsId(offered, run.crashRecordId),
            QStringLiteral("recovery: crashed session's copy offered (%1)").arg(offered.size()));
  return kDialogSettleMs;
}

QObject* recoveryDialog(const Runner& run) {
  QObject* root = run.root();
  return root ? root->findChild<QObject*>(QStringLiteral("recoveryDialog")) : nullptr;
}

// Position 130.
int restoreThroughDialog(Runner& run) {
  // The dialog was opened by the window after the rescan in the step before, not by a call from
  // here, so this also tests that connection.
  const QObject* dialog = recoveryDialog(run);
  run.check(dialog && dialog->property("opened").toBool(), QStringLiteral("UI: recovery dialog shown"));
  run.check(run.findItem("text", kDialogTitle) != nullptr, QStringLiteral("UI: recovery dialog title"));
  run.shot(QStringLiteral("40_recovery_dialog"));
  QQuickItem* restore = run.findItem("objectName", QStringLiteral("recoveryRestore"));
  run.check(restore != nullptr, QStringLiteral("UI: restore button"));
  // A real click at the button's centre, so the restore runs through the dialog; its result is
  // checked in the next step, after the settling time.
  if (restore)
    run.click(run.sceneCenter(restore));
  return kDialogSettleMs;
}

// Position 131, items before the first save.
void checkRestored(Runner& run, EditorDocument* document) {
  // The document must carry the original's path, not that of the recovery copy, so that Save later
  // writes to the right file.
  run.check(document->restoredFromRecovery() && document->modified() &&
                document->filePath() == QFileInfo(run.recoveryCopyPath).absoluteFilePath(),
            QStringLiteral("recovery: restored as a modified document of the original path"));
  run.check(run.hasAnnotContents(document, kMemo), QStringLiteral("recovery: restored document has the edit"));
  const QObject* dialog = recoveryDialog(run);
  // The faked record was the only one left, so restoring it must empty the list and close the
  // dialog. A dialog that is not found fails the check.
  run.check(dialog && !dialog->property("opened").toBool() && run.app->recovery()->pending().isEmpty(),
            QStringLiteral("UI: dialog closed after the last restore"));
  const QJsonObject record = readObject(recordFile(run.crashRecordId, ".json"));
  // fakeCrashedRun wrote 0 here; the running pid shows that the restore claimed the record, which
  // keeps it from being offered again as left behind.
  run.check(record.value(QStringLiteral("pid")).toInteger() == QCoreApplication::applicationPid(),
            QStringLiteral("recovery: restored copy belongs to this session now"));
  run.shot(QStringLiteral("41_recovered_document"));
}

// After the first save: the file written and the record gone.
void checkFirstSave(Runner& run, EditorDocument* document, bool saved, const QString& why) {
  // Besides the modified flag, the save must clear the restored mark, since from here on the
  // document is an ordinary one.
  run.check(saved && !document->modified() && !document->restoredFromRecovery(),
            QStringLiteral("recovery: Save writes the original %1").arg(why));
  run.check(recordGone(run.crashRecordId), QStringLiteral("recovery: copy removed after a clean save"));
  // Read from disk again, so the check does not rest on the flags of the document in memory.
  const auto [error, hasMemo] = memoInFile(run, run.recoveryCopyPath);
  run.check(hasMemo, QStringLiteral("recovery: original file has the recovered edit %1").arg(error));
}

// After the second save: the off switch, a record discarded, the tab closed.
void checkSwitchAndDiscard(Runner& run, EditorDocument* document) {
  RecoveryManager* recovery = run.app->recovery();
  recovery->setEnabled(false);
  // Added after switching off, so that there is an unsaved change and a refusal can only be put
  // down to the switch.
  document->annots()->createNote(0, {320, 380}, kThirdNote, kNoteColour);
  const QString id = recovery->idOf(document);
  const bool refused = !recovery->autosaveNow(document);
  // The id must be filled, otherwise the file test would look at a name that belongs to no record.
  run.check(refused && !id.isEmpty() && !QFile::exists(recordFile(id, ".pdf")),
            QStringLiteral("recovery: off switch respected"));
  // Switched on again before the discard test, which also leaves recovery on for what follows.
  recovery->setEnabled(true);

  const QString discardId = recordIdOf(QStringLiteral("selftest-discard"));
  QFile::copy(run.recoveryCopyPath, recordFile(discardId, ".pdf"));
  // The record carries no id, so finding discardId in the scan also shows that the id is taken
  // from the file name.
  writeWhole(recordFile(discardId, ".json"), kDiscardRecord);
  const bool listed = listsId(recovery->scan(), discardId);
  recovery->discard(discardId);
  run.check(listed && !listsId(recovery->pending(), discardId) && !QFile::exists(recordFile(discardId, ".pdf")),
            QStringLiteral("recovery: discard removes the copy"));
  closeCurrent(run);
}

// Position 131: the checks, then two saves each waited for, then the rest.
Runner::StepBody restoredDocumentStep(Runner& run) {
  // The body is called again and again until both saves are through, so its state lives outside
  // the call. Phase 0 checks and starts the first save, phase 1 waits for it and starts the
  // second, phase 2 waits for that one. Each way of ending the step sets the phase back to 0.
  auto wait = std::make_shared<SaveWait>();
  auto phase = std::make_shared<int>(0);
  return [&run, wait, phase]() -> int {
    QString why;
    if (*phase == 0) {
      EditorDocument* document = currentDocument(run);
      if (!document) {
        run.check(false, QStringLiteral("recovery: restored as a modified document of the original path: no "
                                        "current document"));
        return kPollMs;
      }
      checkRestored(run, document);
      startSave(run, wait, document);
      *phase = 1;
      return -kPollMs;
    }
    // For a running save this returns empty and the phase stays, so the next call comes back to
    // the same place.
    const std::optional<bool> saved = saveOutcome(*wait, &why);
    if (!saved)
      return -kPollMs;
    EditorDocument* document = wait->document;
    const bool first = *phase == 1;
    // The checks below use the document, so a closed one ends the step here, reported under the
    // save that was being waited for.
    if (!document) {
      *phase = 0;
      run.check(false, first ? QStringLiteral("recovery: Save writes the original %1").arg(why)
                             : QStringLiteral("recovery: second save %1").arg(why));
      return kAfterCopyMs;
    }
    if (first) {
      checkFirstSave(run, document, *saved, why);
      // A new note makes the document modified again, so that the second save has something to
      // write, this time without the restored mark.
      document->annots()->createNote(0, {320, 340}, kSecondNote, kNoteColour);
      startSave(run, wait, document);
      *phase = 2;
      return -kPollMs;
    }
    *phase = 0;
    run.check(*saved && !document->modified(), QStringLiteral("recovery: second save %1").arg(why));
    checkSwitchAndDiscard(run, document);
    return kAfterCopyMs;
  };
}

}  // namespace

QString recordIdOf(const QString& name) {
  // The same name gives the same id in every run, so a later run finds and replaces its own
  // leftovers instead of adding more.
  return QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5).toHex());
}

void appendRecoverySteps(Runner& run, SharedRecords&) {
  run.addStep([&run] { return openAndAutosave(run); });
  run.addStep([&run] { return checkAutosavedCopy(run); });
  run.addStep([&run] { return offerCrashedRun(run); });
  run.addStep([&run] { return restoreThroughDialog(run); });
  // The two waits may take 30000 ms each; the deadline of 70000 ms leaves 10000 ms for the checks
  // around them, so a slow save is reported by saveOutcome first.
  run.addStep(restoredDocumentStep(run), kRestoredStepDeadlineMs);
}

}  // namespace SelfTest
