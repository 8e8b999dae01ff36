// Opening, adopting, reloading and closing the engine document.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSet>
#include <QThread>
#include <utility>

#include "base/engine_handles.h"
#include "file_identity.h"
#include "image_pages.h"
#include "pdf_document.h"


namespace {

// Formats the program no longer reads: refused by name, the file never read.
bool isRetiredSuffix(const QString& suffix) {
  static const QSet<QString> retired{"epub", "xps", "oxps", "fb2", "mobi"};
  return retired.contains(suffix);
}

QByteArray enginePath(const QString& path) { return QDir::toNativeSeparators(path).toUtf8(); }

QByteArray enginePassword(const QString& password) { return password.toUtf8(); }

const char* orNull(const QByteArray& text) { return text.isEmpty() ? nullptr : text.constData(); }

bool hasEntry(KxObj* dict, const char* key) {
  const KxObjPtr value(kx_dict_get(dict, key));
  return value && !kx_obj_is_null(value.get());
}

// Repair makes pages of whatever a damaged file leaves: kids of the page tree
// that cannot be read become empty stand-ins, and a tree root cut off inside
// its dictionary passes for a page itself. A page counts when its object is a
// dictionary that a page would be.
bool isReadablePage(KxDocument* document, int index) {
  const KxObjPtr page(kx_doc_page_obj(document, index));
  if (!page)
    // A page written inside its parent's kids was read with the tree.
    return QByteArray(kx_last_error()).startsWith("not found");
  if (!kx_obj_is_dict(page.get()))
    return false;
  const KxObjPtr type(kx_dict_get(page.get(), "Type"));
  if (type && kx_obj_name_eq(type.get(), "Page"))
    return true;
  for (const char* key : {"Parent", "MediaBox", "Contents", "Resources"})
    if (hasEntry(page.get(), key))
      return true;
  return false;
}

// Stops at the first readable page: the first page of a sound file.
bool hasReadablePage(KxDocument* document) {
  const int count = kx_doc_page_count(document);
  for (int i = 0; i < count; ++i)
    if (isReadablePage(document, i))
      return true;
  return false;
}

}  // namespace

int PdfDocument::open(const QString& path, const QString& password, QString* message) {
  QMutexLocker lock(&m_engineMutex);
  close();
  const QFileInfo info(path);
  const QString suffix = info.suffix().toLower();
  QString reason;
  KxDocument* opened = nullptr;
  int result = OpenFailed;
  bool isPdf = false;
  if (isRetiredSuffix(suffix)) {
    reason = tr("이 형식은 더 이상 지원하지 않습니다 (EPUB·XPS·FB2)");
  } else if (isPictureFile(path)) {
    opened = openPictureFile(path, &reason).release();
  } else {
    result = openPdfFile(path, password, &opened, &reason);
    isPdf = true;
  }
  if (opened) {
    lock.unlock();
    return adoptDocument(opened, isPdf, info.absoluteFilePath(), password);
  }
  if (result == PasswordNeeded)
    return PasswordNeeded;
  if (message)
    *message = reason.isEmpty() ? tr("파일을 열 수 없습니다.") : reason;
  return OpenFailed;
}

int PdfDocument::openPdfFile(const QString& path, const QString& password, KxDocument** out, QString* message) {
  const QFileInfo info(path);
  if (!info.exists()) {
    *message = tr("파일을 찾을 수 없습니다. 옮겨졌거나 지워졌을 수 있습니다.");
    return OpenFailed;
  }
  if (!info.isDir() && info.size() == 0) {
    *message = tr("파일 내용이 비어 있습니다(0바이트). 저장이 끝나지 않았거나 내려받기가 중간에 끊긴 파일입니다. "
                  "원본을 다시 받거나 다시 저장해 주세요.");
    return OpenFailed;
  }
  QFile file(path);
  if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
    *message = tr("파일을 읽을 수 없습니다. 다른 프로그램이 사용 중이거나 읽을 권한이 없습니다.");
    return OpenFailed;
  }
  const QByteArray head = file.read(1024);
  file.close();
  if (!head.contains("%PDF")) {
    const QByteArray lower = head.toLower();
    *message = lower.contains("<html") || lower.contains("<!doctype")
                   ? tr("PDF가 아니라 웹페이지(HTML) 파일입니다. 내려받기가 제대로 되지 않았을 수 있습니다.")
                   : tr("PDF 파일이 아닙니다. 파일 형식을 확인해 주세요.");
    return OpenFailed;
  }
  const QByteArray pw = enginePassword(password);
  const int status = kx_open(enginePath(path).constData(), orNull(pw), out);
  if (status == KX_ERR_PASSWORD)
    return PasswordNeeded;
  if (status != KX_OK || !*out) {
    *message = tr("파일이 심하게 손상되어 열 수 없습니다.") + QStringLiteral("\n(") + engineErrorText() +
               QStringLiteral(")");
    return OpenFailed;
  }
  if (!hasReadablePage(*out)) {
    // An empty tab would show nothing and say nothing.
    const bool sound = kx_doc_was_repaired(*out) == 0 && kx_doc_page_count(*out) == 0;
    kx_close(std::exchange(*out, nullptr));
    *message = sound ? tr("문서에 페이지가 하나도 없습니다.")
                     : tr("파일이 손상되어 읽을 수 있는 페이지가 없습니다. 내려받기나 복사가 끝나지 않은 파일일 수 "
                          "있습니다.");
    return OpenFailed;
  }
  return Opened;
}

int PdfDocument::adoptDocument(KxDocument* document, bool isPdf, const QString& path, const QString& password) {
  {
    QMutexLocker lock(&m_engineMutex);
    const QFileInfo info(path);
    m_handle.reset(document);
    m_stepSerials.clear();
    m_isPdf = isPdf;
    m_pictureSource = !isPdf;
    m_needsFullRewrite = false;
    m_encrypted = isPdf && kx_doc_is_encrypted(document) > 0;
    m_password = password;
    m_filePath = info.absoluteFilePath();
    m_fileSize = info.size();
    markSavedHere();
    m_modified = false;
    computeLayoutForOpen();
  }
  publishFileDescribed();
  return Opened;
}

int PdfDocument::openRecovered(const QString& copyPath, const QString& documentPath, const QString& password,
                               QString* message) {
  const QFileInfo copy(copyPath);
  if (!copy.isFile() || !copy.isReadable()) {
    if (message)
      *message = tr("복구 파일을 읽을 수 없습니다.");
    return OpenFailed;
  }
  KxDocument* opened = nullptr;
  {
    QMutexLocker lock(&m_engineMutex);
    close();
    const QByteArray pw = enginePassword(password);
    // Read as any file is, in blocks as pages ask for them, so a large copy
    // shows its first page as soon as its file would. The engine keeps the
    // copy open: a later autosave that replaces it, or the record's removal,
    // leaves what it reads as it was.
    const int status = kx_open(enginePath(copyPath).constData(), orNull(pw), &opened);
    if (status == KX_ERR_PASSWORD)
      return PasswordNeeded;
    if (status != KX_OK || !opened) {
      if (message)
        *message = status == KX_ERR_IO ? tr("복구 파일을 읽을 수 없습니다.") : engineErrorText();
      return OpenFailed;
    }
  }
  const QFileInfo document(documentPath);
  const QString suffix = document.suffix().toLower();
  adoptDocument(opened, suffix.isEmpty() || suffix == QLatin1String("pdf"), document.absoluteFilePath(), password);
  {
    // The engine document is not the file's: saving must rewrite it whole.
    // A picture's edits came back as a PDF, and stay one until saved anew.
    QMutexLocker lock(&m_engineMutex);
    m_isPdf = true;
    m_needsFullRewrite = true;
    m_restoredFromRecovery = true;
    m_savedPosition = -1;
    m_modified = true;
    m_fileSize = document.exists() ? document.size() : copy.size();
  }
  emit modifiedChanged();
  emit fileChanged();
  return Opened;
}

bool PdfDocument::reload(const QString& path, QString* message) {
  {
    QMutexLocker lock(&m_engineMutex);
    if (!m_handle)
      return false;
    const QFileInfo info(path);
    const QString newPath = info.absoluteFilePath();
    // Saving over the file it came from has already re-read it in the engine.
    const bool same = m_isPdf && !m_needsFullRewrite && sameFile(newPath, m_filePath);
    if (!same) {
      // Always the password this object knows, an empty one too: left out,
      // the engine would try the one the old file was opened with.
      const QByteArray pw = enginePassword(m_password);
      // An outline read must not run while the engine reads the file anew.
      emit readersMustStop();
      ++m_outlineEpoch;
      if (kx_doc_reload(m_handle.get(), enginePath(newPath).constData(), pw.constData()) != KX_OK) {
        // The engine keeps the document as it was; the caller reports why.
        if (message)
          *message = engineErrorText();
        return false;
      }
      // The document's objects were read anew; the resolved fonts stay.
      m_fonts.forgetWrittenFonts();
      m_stepSerials.clear();
    }
    m_filePath = newPath;
    m_isPdf = true;
    m_pictureSource = false;
    m_needsFullRewrite = false;
    m_restoredFromRecovery = false;
    m_fonts.clearEmbeddedFonts();
    m_fileSize = info.size();
    markSavedHere();
    m_modified = false;
    m_encrypted = kx_doc_is_encrypted(m_handle.get()) > 0;
    computeLayoutForOpen();
  }
  publishFileDescribed();
  return true;
}

void PdfDocument::publishFileDescribed() {
  // A save on a worker thread reloads there; receivers live on ours.
  if (QThread::currentThread() != thread()) {
    QMetaObject::invokeMethod(this, [this] { publishFileDescribed(); }, Qt::QueuedConnection);
    return;
  }
  emit fileChanged();
  emit layoutChanged();
  emit modifiedChanged();
  emit historyChanged();
  emit pagesChanged({});
  emit listsStale(true);
}

void PdfDocument::close() {
  QMutexLocker lock(&m_engineMutex);
  ++m_outlineEpoch;
  // The fill reads the engine document without a lock of ours.
  stopPageBoxFill();
  emit readersMustStop();
  if (m_handle) {
    // Waits for display lists being built from the document.
    QWriteLocker building(&m_displayListLock);
    m_handle.reset();
  }
  m_stepSerials.clear();
  m_isPdf = false;
  m_pictureSource = false;
  m_needsFullRewrite = false;
  m_restoredFromRecovery = false;
  m_fonts.releaseFonts();
  m_textPages.discard();
  adoptPageLists({}, {}, true);
}
