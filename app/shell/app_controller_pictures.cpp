// Pictures and picture archives opened into tabs. Decoding a large picture
// or every page of an archive takes seconds, so the engine document is built
// on a pool thread and the window keeps answering; the tab follows.

#include <QFileInfo>
#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>
#include <memory>

#include "app_controller.h"
#include "base/engine_handles.h"
#include "document/file_identity.h"
#include "document/image_pages.h"
#include "models/recent_files_model.h"

namespace {

struct BuiltPicture {
  // Shared, so that a result nobody takes is still closed with the last
  // copy of it.
  std::shared_ptr<KxDocumentPtr> document;
  QString message;
};

}  // namespace

bool AppController::isOpeningPicture(const QString& path) const {
  return m_openingPictures.contains(fileIdentity(QFileInfo(path).absoluteFilePath()));
}

bool AppController::openPicture(const QString& absolutePath) {
  const QString identity = fileIdentity(absolutePath);
  if (m_openingPictures.contains(identity))
    return true;
  m_openingPictures.insert(identity);

  auto promise = std::make_shared<QPromise<BuiltPicture>>();
  // Owned by this controller: once it is gone nothing is delivered.
  auto* watcher = new QFutureWatcher<BuiltPicture>(this);
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, absolutePath, identity] {
    watcher->deleteLater();
    m_openingPictures.remove(identity);
    const QFuture<BuiltPicture> future = watcher->future();
    const BuiltPicture built = future.resultCount() > 0 ? future.result() : BuiltPicture{};
    if (!built.document || !*built.document) {
      // A comparison waiting for this file waits no longer.
      m_compareBase = nullptr;
      m_recent->refused(identity);
      emit errorMessage(tr("'%1'을(를) 열 수 없습니다.\n%2").arg(QFileInfo(absolutePath).fileName(), built.message));
      return;
    }
    auto* doc = new EditorDocument(this);
    doc->adoptDocument(built.document->release(), false, absolutePath, {});
    showOpened(doc);
  });
  watcher->setFuture(promise->future());
  promise->start();
  QThreadPool::globalInstance()->start([promise, absolutePath] {
    BuiltPicture built;
    built.document = std::make_shared<KxDocumentPtr>(openPictureFile(absolutePath, &built.message));
    promise->addResult(std::move(built));
    promise->finish();
  });
  return true;
}
