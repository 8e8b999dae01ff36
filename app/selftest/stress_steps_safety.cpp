// The stress run's steps on protected and damaged files: an encrypted copy
// through wrong and right passwords and a save, and a corpus of damaged
// files opened, used and closed.

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <memory>

#include "annotations/document_annotations.h"
#include "editor/editor_document.h"
#include "models/search_model.h"
#include "runner.h"
#include "shell/app_controller.h"
#include "stress_run.h"
#include "view/pdf_view.h"

namespace SelfTest {

namespace {

// Contains characters outside ASCII, so writing and opening must encode the password in the same
// way for it to match.
const QString kUserPassword = QStringLiteral("열쇠-plinth7");
const QString kOwnerPassword = QStringLiteral("gable-hoopla");
const QString kWrongPassword = QStringLiteral("crumb-fieldnet");
// The user password less its last character.
const QString kNearPassword = QStringLiteral("열쇠-plinth");
const QString kNoteText = QStringLiteral("암호 문서 메모");

// The damaged files of the corpus's four folders, sorted by full path.
QStringList damagedFiles(const QString& root) {
  QStringList files;
  // A folder that does not exist simply adds no entries, and the caller's check on an empty list
  // covers the case where none does.
  for (const char* folder : {"repro", "repro-r2", "repro-r3", "repro-r4"}) {
    const QDir dir(QDir(root).filePath(QLatin1String(folder)));
    for (const QString& name : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files))
      files.append(dir.filePath(name));
  }
  files.sort();
  return files;
}

}  // namespace

// Writes the encrypted copy with a document outside the App, tries passwords through the App,
// edits and saves there, then reads the result back with another separate document.
void Stress::encryption() {
  const QString plain = copyFixture(docPath, QStringLiteral("plain_for_enc.pdf"));
  const QString encrypted = QDir(workDir).filePath(QStringLiteral("encrypted.pdf"));
  // Removes a copy left by an earlier run, so a failed save cannot be hidden by an old file that
  // still opens.
  QFile::remove(encrypted);
  // Stays -1 when the plain copy cannot be opened, which the final check rejects instead of
  // comparing against a made-up count.
  int plainCount = -1;
  {
    // The block destroys the writer before the App opens the file it wrote.
    EditorDocument writer;
    PdfDocument::SaveSettings settings;
    settings.encrypt = true;
    settings.userPassword = kUserPassword;
    settings.ownerPassword = kOwnerPassword;
    QString error;
    bool saved = false;
    if (writer.open(plain, QString(), &error) == PdfDocument::Opened) {
      plainCount = annotationCount(&writer);
      saved = writer.saveAs(encrypted, settings, &error);
    }
    check(saved, QStringLiteral("encrypted copy written %1").arg(error));
  }

  // The check below wants exactly three prompts, so entries from before must not count.
  passwordPrompts.clear();
  const QMetaObject::Connection prompts =
      app ? connect(app, &AppController::passwordRequired, this,
                    [this](const QString& path, bool retry) {
                      // Stores the file name and the retry flag, such as "encrypted.pdf:1" when
                      // the password is asked for again.
                      passwordPrompts.append(QStringLiteral("%1:%2").arg(QFileInfo(path).fileName()).arg(retry ? 1 : 0));
                    })
          : QMetaObject::Connection();
  const int openBefore = app ? app->count() : 0;
  bool allRefused = true;
  // Tries no password, a wholly different one, and one that lacks only the last character, which
  // would get through if just the beginning were compared. The last prompt must be marked as a
  // retry.
  for (const QString& password : {QString(), kWrongPassword, kNearPassword}) {
    const bool opened = app && app->openPath(encrypted, password);
    // A refusal must also leave the number of open documents as it was; a false result alone is
    // not enough.
    if (opened || !app || app->count() != openBefore)
      allRefused = false;
  }
  check(allRefused && passwordPrompts.size() == 3 && passwordPrompts.last().endsWith(QLatin1String(":1")),
        QStringLiteral("no/wrong passwords refused and the password is asked again (%1)").arg(passwordPrompts.join(' ')));

  EditorDocument* document = open(encrypted, kUserPassword);
  check(document && document->encrypted() && document->pageCount() > 0,
        QStringLiteral("right password opens the encrypted file"));
  if (document) {
    check(waitUntil([this] { return viewRendered(); }, 15000), QStringLiteral("encrypted file renders"));
    document->annots()->createNote(0, {50, 50}, kNoteText, QColor(Qt::yellow));
    // No encryption settings are passed here. The read-back below shows whether the file kept its
    // protection.
    const bool saved = document->save();
    check(saved, QStringLiteral("encrypted file saves (%1)").arg(saved ? QString() : document->lastError()));
    close(document);

    // A fresh document reads what is on disk, independent of the one just closed. It must first
    // report that a password is needed, then open with the right one. With 3 annotations in the
    // plain copy, 4 are expected.
    EditorDocument reader;
    const int first = reader.open(encrypted, QString());
    const int second = reader.open(encrypted, kUserPassword);
    // The note itself, not any annotation: the document had some before.
    check(first == PdfDocument::PasswordNeeded && second == PdfDocument::Opened && plainCount >= 0 &&
              annotationCount(&reader) == plainCount + 1 && Runner::hasAnnotContents(&reader, kNoteText),
          QStringLiteral("saved encrypted file still needs the password and keeps the edit"));
  }
  // Ends the recording with this step. Disconnecting the empty connection, held when there is no
  // App, does nothing.
  disconnect(prompts);
}

void Stress::robustness() {
  const QString root = qEnvironmentVariable("KESTREL_ROBUSTNESS_DIR");
  if (root.isEmpty() || !QFileInfo(root).isDir()) {
    line(QStringLiteral("[SKIP] engine/tests/robustness not found (set KESTREL_ROBUSTNESS_DIR)"));
    return;
  }
  const QStringList files = damagedFiles(root);
  int opened = 0;
  int refused = 0;
  int left = 0;
  int slow = 0;
  qint64 worstMs = 0;
  QString worstName;
  QElapsedTimer took;
  took.start();
  for (const QString& path : files) {
    const QString name = QFileInfo(path).fileName();
    // Logged before the file is opened, so its name precedes whatever the file causes.
    line(QStringLiteral("  damaged: %1").arg(name));
    const int openBefore = app ? app->count() : 0;
    EditorDocument* document = open(path);
    // A document returned without the count rising was not newly opened, so it is counted as
    // refused.
    if (!document || app->count() == openBefore) {
      ++refused;
      continue;
    }
    ++opened;
    // Not checked, since a damaged page may never render; the bound keeps such files from holding
    // up the run.
    waitUntil([this] { return viewRendered(); }, 1500);
    (void)document->pageText(0);
    (void)document->annots()->annotInfo(0, 1);
    document->searchModel()->start(QStringLiteral("a"), 0);
    if (document->pageCount() > 1) {
      if (PdfView* shown = view())
        shown->goToPage(document->pageCount() - 1, -1, false);
    }
    pauseMs(30);
    // Becomes null when the document is destroyed, so the wait below can detect the deletion
    // without touching the object.
    const QPointer<EditorDocument> guard(document);
    QElapsedTimer closing;
    closing.start();
    close(document);
    // Only the time close() itself took. The same clock runs on, so the log line below can also
    // give the time until the document was deleted.
    const qint64 closeMs = closing.elapsed();
    // Flushes on every poll, because work that holds the document may end late and schedule its
    // deletion only then.
    waitUntil(
        [&guard] {
          flushDeletions();
          return guard.isNull();
        },
        60000);
    if (closeMs > 500)
      line(QStringLiteral("    close returned in %1 ms, document deleted after %2 ms").arg(closeMs).arg(closing.elapsed()));
    if (!guard.isNull()) {
      ++left;
      line(QStringLiteral("    not deleted 60 s after closing: %1").arg(name));
    }
    if (closeMs > worstMs) {
      worstMs = closeMs;
      worstName = name;
    }
    // Exactly 3,000 ms still passes. A close between 501 and 3,000 ms is logged above but does not
    // fail the step.
    if (closeMs > 3000)
      ++slow;
  }
  // An empty or mistyped corpus folder is a failure, not a pass.
  check(!files.isEmpty() && opened + refused == files.size(),
        QStringLiteral("%1 damaged files: %2 opened, %3 refused, in %4 s")
            .arg(files.size())
            .arg(opened)
            .arg(refused)
            .arg(took.elapsed() / 1000.0, 0, 'f', 1));
  // If no file was opened, the worst time is 0 with no name and this holds; the check before it
  // already needs a non-empty list.
  check(slow == 0, QStringLiteral("closing a damaged file never blocks (worst %1 ms: %2)").arg(worstMs).arg(worstName));
  check(left == 0, QStringLiteral("every closed damaged file was deleted (%1 left)").arg(left));
}

}  // namespace SelfTest
