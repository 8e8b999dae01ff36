/*
 * Small helpers that reach the open document, its search and the window's items through the
 * Runner, which supplies the app, the item lookup, the clicks and the bounded wait. What is
 * missing comes back as null or an empty string, so a caller can test for it before going on.
 */
#include "early_step_tools.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>

#include "editor/editor_document.h"
#include "models/search_model.h"
#include "run_folder.h"
#include "runner.h"
#include "shell/app_controller.h"

namespace SelfTest {

EditorDocument* currentDocument(const Runner& run) { return run.app ? run.app->current() : nullptr; }

SearchModel* currentSearchOrFail(Runner& run, const QString& check) {
  EditorDocument* document = currentDocument(run);
  SearchModel* search = document ? document->searchModel() : nullptr;
  if (!search)
    run.check(false, check + QStringLiteral(": no current document"));
  return search;
}

QQuickItem* clickItem(Runner& run, const QString& objectName) {
  QQuickItem* item = run.findItem("objectName", objectName);
  if (item)
    run.click(run.sceneCenter(item));
  return item;
}

QString copyOfTestDocument(Runner& run, const QString& name) {
  // The old file has to be gone first, since QFile::copy refuses to overwrite.
  if (!removeFromRunFolder(run.outDir, name))
    return {};
  const QString target = QDir(run.outDir).filePath(name);
  if (!QFile::copy(run.docPath, target))
    return {};
  // A read-only test document must not make copies the steps cannot close
  // unasked.
  QFile::setPermissions(target, QFile::permissions(target) | QFile::ReadOwner | QFile::WriteOwner);
  return target;
}

std::optional<bool> waitForSearch(Runner& run, const SearchModel* search, const QString& label) {
  // The lambda keeps the plain pointer, so a non-null search must outlive the wait.
  return run.boundedWait(label, [search] { return !search || !search->searching(); }, kSearchWaitMs);
}

}  // namespace SelfTest
