// The open documents: opening into tabs, the current tab, moving and closing
// tabs without waiting on background work, and blank PDF files.

#include <QDir>
#include <QFileInfo>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "app_controller.h"
#include "base/engine_handles.h"
#include "base/release_memory.h"
#include "base/startup_trace.h"
#include "document/document_leases.h"
#include "document/file_identity.h"
#include "document/image_pages.h"
#include "documents_model.h"
#include "models/recent_file_pictures.h"
#include "models/recent_files_model.h"
#include "tools/pdf_tools.h"
#include "view/render_queue.h"
#include "view/tile_geometry.h"

namespace {

constexpr int kReleaseAfterLastCloseMs = 1000;
constexpr int kClosePollMs = 15;
constexpr int kMaxBlankPages = 500;
// A4 in points of 1/72 inch: 210 mm / 25.4 * 72 = 595.28, and 297 mm gives 841.89.
constexpr float kA4Width = 595.28f;
constexpr float kA4Height = 841.89f;

// A plain path stored in a QUrl has no scheme and so is not a local file to Qt; its text comes
// back through toString().
QString urlText(const QUrl& url) { return url.isLocalFile() ? url.toLocalFile() : url.toString(); }

}  // namespace

QVariantList AppController::documents() const {
  QVariantList list;
  for (EditorDocument* doc : m_documents)
    list.append(QVariant::fromValue(doc));
  return list;
}

QObject* AppController::tabs() const { return m_tabs; }

// Negative means no current document, and too large means the last: with three open, 7 becomes 2
// and -4 becomes -1. An unchanged index emits nothing, even if another document now stands there,
// so closeDocument and moveTab set the field and emit the signal themselves.
void AppController::setCurrentIndex(int index) {
  const int clamped = m_documents.isEmpty() || index < 0 ? -1 : qMin(index, count() - 1);
  if (clamped == m_currentIndex)
    return;
  m_currentIndex = clamped;
  emit currentChanged();
}

// The saved session counts only when no files were given and restoring is on. One existing file
// among the candidates is enough to set the flag; nothing is opened here.
void AppController::setLaunchFiles(const QStringList& files) {
  QStringList candidates = files;
  if (files.isEmpty() && restoreSession())
    candidates = setting(QStringLiteral("session")).toStringList();
  m_launchingFiles = std::any_of(candidates.cbegin(), candidates.cend(),
                                 [](const QString& path) { return !path.isEmpty() && QFileInfo::exists(path); });
}

EditorDocument* AppController::documentAt(int index) const {
  return index >= 0 && index < count() ? m_documents.at(index) : nullptr;
}

// Compares pointers and never reads through them. Null gives -1, which callers use as "not open".
int AppController::indexOfDocument(EditorDocument* doc) const {
  return doc ? int(m_documents.indexOf(doc)) : -1;
}

// An empty identity matches nothing, so two paths that both lack one are not taken for the same
// file.
bool AppController::isOpenPath(const QString& path, EditorDocument* except) const {
  const QString identity = fileIdentity(path);
  return !identity.isEmpty() && std::any_of(m_documents.cbegin(), m_documents.cend(), [&](EditorDocument* doc) {
    return doc != except && fileIdentity(doc->filePath()) == identity;
  });
}

QUrl AppController::fileUrl(const QString& path) const { return QUrl::fromLocalFile(path); }

QString AppController::localPath(const QUrl& url) const { return urlText(url); }

QString AppController::suggestedName(EditorDocument* doc, const QString& suffix, const QString& ext) const {
  if (!doc || doc->filePath().isEmpty())
    return QString();
  const QFileInfo file(doc->filePath());
  return QUrl::fromLocalFile(file.dir().filePath(file.completeBaseName() + suffix + QLatin1Char('.') + ext)).toString();
}

void AppController::openUrls(const QList<QUrl>& urls) {
  for (const QUrl& url : urls)
    openPath(urlText(url));
}

// Cases are tried in order: missing file, office file, file already open, picture, document opened
// ahead, fresh parse. True does not always mean a new tab: an office file has only been handed to
// the conversion, and an open file merely becomes current. False follows an error message or a
// password request, except for pictures, where openPicture decides.
bool AppController::openPath(const QString& path, const QString& password) {
  const QFileInfo info(path);
  const QString absolute = info.absoluteFilePath();
  if (path.isEmpty() || !info.exists()) {
    emit errorMessage(tr("파일을 찾을 수 없습니다: %1").arg(QDir::toNativeSeparators(absolute)));
    m_recent->refused(fileIdentity(absolute));
    return false;
  }
  if (isOfficeFile(absolute)) {
    convertToPdf(absolute);
    return true;
  }
  const QString identity = fileIdentity(absolute);
  for (int i = 0; i < count(); ++i)
    if (fileIdentity(m_documents.at(i)->filePath()) == identity) {
      setCurrentIndex(i);
      return true;
    }

  if (isPictureFile(absolute))
    return openPicture(absolute);
  // A password means an earlier attempt was refused, so the document opened ahead without one is
  // not used. The exchange hands it over once; later calls find null.
  if (m_openedAhead && password.isEmpty() && fileIdentity(m_openedAhead->filePath()) == identity) {
    EditorDocument* const ahead = std::exchange(m_openedAhead, nullptr);
    startupTrace("  document parsed");
    showOpened(ahead);
    return true;
  }
  auto* doc = new EditorDocument(this);
  QString reason;
  const int result = doc->open(absolute, password, &reason);
  if (result != PdfDocument::Opened) {
    delete doc;
    // The second argument of the signal tells a wrong password (true) from a first request
    // (false). A file that only needs a password is not reported to the recent list as refused.
    if (result == PdfDocument::PasswordNeeded) {
      emit passwordRequired(absolute, !password.isEmpty());
      return false;
    }
    m_recent->refused(identity);
    emit errorMessage(tr("'%1'을(를) 열 수 없습니다.\n%2").arg(info.fileName(), reason));
    return false;
  }
  startupTrace("  document parsed");
  showOpened(doc);
  return true;
}

// Parses one document before it has a tab and holds it in m_openedAhead until openPath asks for
// the same file. Failures are silent: openPath then parses the file again and reports the reason.
void AppController::openAhead(const QString& path) {
  const QFileInfo info(path);
  const QString absolute = info.absoluteFilePath();
  if (m_openedAhead || !info.isFile() || isOfficeFile(absolute) || isPictureFile(absolute))
    return;
  auto* doc = new EditorDocument(this);
  // A document without pages is dropped here also because the clamp below would get an upper bound
  // of -1, under its lower bound of 0, which std::clamp does not allow.
  if (doc->open(absolute, QString()) != PdfDocument::Opened || doc->pageCount() <= 0) {
    delete doc;
    return;
  }
  m_openedAhead = doc;
  // The page image the view draws first, under its tiles: of the page the
  // view opens at, in the page colours it starts with.
  const int page = std::clamp(storedPosition(absolute).value(QStringLiteral("page")).toInt(), 0, doc->pageCount() - 1);
  const QSizeF size = doc->pageSize(page);
  const double scale = tiles::previewScale(size);
  const bool dark = setting(QStringLiteral("startDarkPages"), false).toBool();
  RenderQueue::instance()->request(doc, tiles::key(doc->docId(), page, doc->pageRevision(page), scale, -1, -1, dark),
                                   scale, tiles::previewRect(size, scale), RenderQueue::VisiblePagePriority, doc);
}

// Shared end of opening, for fresh and opened-ahead documents. The tab comes first, since
// applyDiff discards a result whose documents are not in m_documents.
void AppController::showOpened(EditorDocument* doc) {
  addDocument(doc);
  startupTrace("  tab + view created");
  listAsRecent(doc);
  startupTrace("  recent list updated");
  if (m_compareBase && m_compareBase != doc) {
    EditorDocument* const base = m_compareBase;
    // Cleared before the comparison starts, so the next document opened is not compared with the
    // same base.
    m_compareBase = nullptr;
    startCompare(base, doc);
  }
}

// Registers the document before anything is told of it, then appends it inside the model's
// begin/end pair, which must enclose exactly the change to m_documents. It becomes current only
// once it is listed, and documentOpened goes out last, when list and index agree.
void AppController::addDocument(EditorDocument* doc) {
  registerDocument(doc);
  connect(doc, &PdfDocument::errorOccurred, this, &AppController::errorMessage);
  connect(doc, &PdfDocument::modifiedChanged, m_tabs, [this, doc] { m_tabs->refreshDocument(doc); });
  connect(doc, &PdfDocument::fileChanged, m_tabs, [this, doc] { m_tabs->refreshDocument(doc); });
  m_tabs->beginAppend();
  m_documents.append(doc);
  m_tabs->endAppend();
  emit documentsChanged();
  setCurrentIndex(count() - 1);
  emit documentOpened(doc);
}

void AppController::listAsRecent(EditorDocument* doc) {
  m_recent->touch(doc->filePath(), doc->pageCount(), doc->fileSize());
  cacheThumbnail(doc);
}

void AppController::cacheThumbnail(EditorDocument* doc) {
  const QString path = doc->filePath();
  // The version just read: should the file change while the picture is
  // drawn, the picture is not kept (it would show what the file no longer
  // holds).
  const QString version = recentFilePictures::versionOf(path);
  // No version means nothing to file the picture under; an existing file means this version is
  // already drawn.
  if (version.isEmpty() || QFileInfo::exists(recentFilePictures::pathOf(path, version)))
    return;
  const int docId = doc->docId();
  m_thumbnailRenders.start(
      QThreadPool::globalInstance(),
      [docId, path, version](int32_t* cancel) {
        // By id only: a document closed meanwhile is not leased, and gives
        // no picture.
        const DocumentLease lease(nullptr, docId);
        const QImage image = lease.document() ? renderFirstPageThumbnail(*lease.document(), cancel) : QImage();
        // The PNG is written here: encoding it took the GUI thread a frame
        // or more after each open and save.
        return recentFilePictures::store(path, version, image) ? image : QImage();
      },
      [this, path](const QImage& image) {
        // Null stands for a refused lease, a failed rendering and a picture that was not stored
        // alike; in none of these cases is the list told of a thumbnail.
        if (!image.isNull())
          m_recent->thumbnailWritten(path);
      });
}

// An edited document without force is only asked about and stays open. Otherwise background work
// is cut off first, then the tab goes, and finishClose deletes the document later, so the caller
// never waits for a render or a lease.
void AppController::closeDocument(int index, bool force) {
  EditorDocument* doc = documentAt(index);
  if (!doc)
    return;
  if (doc->modified() && !force) {
    emit confirmClose(index, doc->fileName());
    return;
  }
  // A tool job on a closing document, and its queued renders, are wasted
  // work, and no new lease may reach it.
  m_tools->cancelForDocument(doc->docId());
  RenderQueue::instance()->cancelDocument(doc->docId());
  removeDocument(doc->docId());
  if (m_compareBase == doc)
    m_compareBase = nullptr;

  m_tabs->beginRemove(index);
  m_documents.removeAt(index);
  m_tabs->endRemove();

  const int old = m_currentIndex;
  // count() is already the number after removal. From four tabs: current 2, closing 0 gives 1, the
  // same document; current 2, closing 2 stays 2, the right neighbour; current 3, closing 3 gives
  // 2, since nothing is left to the right.
  int next = index < old || old >= count() ? old - 1 : old;
  next = m_documents.isEmpty() ? -1 : qBound(0, next, count() - 1);
  // No current document while the list announces its change.
  m_currentIndex = -1;
  emit documentsChanged();
  m_currentIndex = next;
  emit currentChanged();

  finishClose(doc);
  if (m_documents.isEmpty())
    releaseMemoryWhenIdle();
}

void AppController::finishClose(EditorDocument* doc) {
  // A running render job holds a plain pointer to the document: it must end
  // before the document goes, and its image may reach the cache until then,
  // so the tiles are dropped only afterwards. Leases are waited out next.
  if (RenderQueue::instance()->documentBusy(doc->docId())) {
    // Looks again after the interval instead of blocking the GUI thread. With this object as
    // context, the timer does nothing once the controller is gone.
    QTimer::singleShot(kClosePollMs, this, [this, doc] { finishClose(doc); });
    return;
  }
  RenderQueue::instance()->evictDocument(doc->docId());
  deleteWhenUnleased(doc);
}

void AppController::releaseMemoryWhenIdle() {
  // The list is checked again when the timer fires, because a document opened within that second
  // still needs the caches.
  QTimer::singleShot(kReleaseAfterLastCloseMs, this, [this] {
    if (!m_documents.isEmpty())
      return;
    // Trimming to 0 would keep half the glyph cache; with no document
    // open nothing cached is worth keeping.
    kx_empty_caches();
    releaseFreedMemory();
  });
}

// The index must be valid, as at() does not check it in release builds. Callers set m_pendingClose
// first, so a slot that answers during the signal already finds it.
void AppController::askToClose(int index) {
  setCurrentIndex(index);
  emit confirmClose(index, m_documents.at(index)->fileName());
}

bool AppController::closeAll() {
  return closeEvery(false);
}

bool AppController::quit() {
  return closeEvery(true);
}

// Closes nothing until no document is modified. With A, B and C open and B and C edited, C is
// asked about first; the resumed call scans again and asks about B, and only then do the rest
// close. A cancelled question therefore leaves the unedited tabs open.
bool AppController::closeEvery(bool quitting) {
  for (int i = count() - 1; i >= 0; --i)
    if (m_documents.at(i)->modified()) {
      m_pendingClose = [this, quitting] { return closeEvery(quitting); };
      m_pendingQuit = quitting;
      askToClose(i);
      return false;
    }
  // Must come before the loop, which empties the list of documents.
  saveSession();
  while (!m_documents.isEmpty())
    closeDocument(0, true);
  return true;
}

// Goes on with the close that was waiting for an answer. Both fields are emptied first because the
// resumed call may store a new question in them; emptying them afterwards would lose it. A refusal
// drops the whole pending close.
void AppController::closeAnswered(bool closed) {
  const std::function<bool()> resume = std::exchange(m_pendingClose, {});
  const bool quitting = std::exchange(m_pendingQuit, false);
  if (!closed || !resume)
    return;
  // False means another question is now open, so quitting is approved only by the call that closes
  // the last document.
  if (resume() && quitting)
    emit quitApproved();
}

// Unlike closeEvery, it closes unmodified documents at once and then asks about the first modified
// one. Each answer runs it again over those left, until none is modified, and the kept tab becomes
// current at the end.
bool AppController::closeList(const QList<EditorDocument*>& documents, EditorDocument* kept) {
  EditorDocument* firstModified = nullptr;
  for (EditorDocument* doc : documents) {
    // Looked up anew for each document, since every close shifts the indexes behind it. One no
    // longer listed gives -1 and is passed over.
    const int index = indexOfDocument(doc);
    if (index < 0)
      continue;
    if (!doc->modified())
      closeDocument(index, true);
    else if (!firstModified)
      firstModified = doc;
  }
  if (firstModified) {
    // Those closed meanwhile are passed over when it runs again.
    QList<QPointer<EditorDocument>> listed(documents.begin(), documents.end());
    // Guarded because the kept document may be closed and deleted before the answer comes;
    // closeList then receives null and leaves the current tab as it is.
    QPointer<EditorDocument> keptDoc(kept);
    m_pendingClose = [this, listed, keptDoc] {
      QList<EditorDocument*> left;
      for (const QPointer<EditorDocument>& doc : listed)
        if (doc)
          left.append(doc.data());
      return closeList(left, keptDoc.data());
    };
    m_pendingQuit = false;
    askToClose(indexOfDocument(firstModified));
    return false;
  }
  if (const int keptIndex = indexOfDocument(kept); keptIndex >= 0)
    setCurrentIndex(keptIndex);
  return true;
}

bool AppController::closeOthers(int keep) {
  EditorDocument* kept = documentAt(keep);
  if (!kept)
    return true;
  // A copy, so closeDocument can change m_documents while closeList walks through this list.
  QList<EditorDocument*> others = m_documents;
  others.removeAt(keep);
  return closeList(others, kept);
}

bool AppController::closeToRight(int index) {
  EditorDocument* kept = documentAt(index);
  if (!kept)
    return true;
  // For the last tab mid() is empty: nothing closes, and that tab becomes current.
  return closeList(m_documents.mid(index + 1), kept);
}

void AppController::moveTab(int from, int to) {
  if (!documentAt(from) || !documentAt(to) || from == to)
    return;
  // Remembered by pointer because the move shifts indexes: with tab 0 current, moving 0 to 2 makes
  // the current index 2, while moving 1 to 0 makes it 1.
  EditorDocument* current = this->current();
  m_tabs->beginMove(from, to);
  m_documents.move(from, to);
  m_tabs->endMove();
  emit documentsChanged();
  m_currentIndex = indexOfDocument(current);
  emit currentChanged();
}

// Builds the pages in memory, saves them and opens the result in a tab. True needs all three to
// succeed. The page count is held to 1 through 500, so 0 gives one page.
bool AppController::createBlankPdf(const QUrl& output, int pages, bool landscape) {
  const QByteArray target = QDir::toNativeSeparators(urlText(output)).toUtf8();
  KxDocument* created = nullptr;
  if (target.isEmpty() || kx_doc_new(&created) != KX_OK)
    return false;
  // Owns the new document from here on, so each later return releases it.
  const KxDocumentPtr blank(created);
  const float width = landscape ? kA4Height : kA4Width;
  const float height = landscape ? kA4Width : kA4Height;
  bool built = kx_doc_begin_op(blank.get(), tr("새 문서").toUtf8().constData()) == KX_OK;
  // Remembers that the operation was begun, as built turns false at the first page that fails;
  // without it there would be no telling whether an operation has to be abandoned.
  bool opened = built;
  for (int i = 0; built && i < qBound(1, pages, kMaxBlankPages); ++i) {
    const KxObjPtr resources(kx_obj_new_dict());
    const KxObjPtr page(resources ? kx_doc_new_page(blank.get(), width, height, resources.get(), nullptr, 0) : nullptr);
    built = page && kx_doc_insert_page(blank.get(), -1, page.get()) == KX_OK;
  }
  bool saved = false;
  if (built && kx_doc_end_op(blank.get()) == KX_OK)
    saved = kx_doc_save(blank.get(), target.constData(), "compress=yes") == KX_OK;
  else if (opened)
    kx_doc_abandon_op(blank.get());
  return saved && openPath(QString::fromUtf8(target));
}

// Waits for background work, unlike closeDocument. Going through the children also reaches a
// document opened ahead that never got a tab. For each one the render queue lets go first, then
// the leases are waited out, and only then is it deleted.
void AppController::destroyDocuments() {
  // Open documents and those still closing are all children.
  const QList<EditorDocument*> all = findChildren<EditorDocument*>(QString(), Qt::FindDirectChildrenOnly);
  // Emptied first, so the list never holds a pointer to a deleted document.
  m_documents.clear();
  for (EditorDocument* doc : all) {
    RenderQueue::instance()->forgetDocument(doc->docId());
    removeDocumentAndWait(doc->docId());
    delete doc;
  }
}
