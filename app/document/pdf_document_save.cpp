// Saving: the plain save back to the document's file, Save As with its
// options, and snapshots for background savers.

#include <algorithm>
#include <cstring>

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QThread>

#include "base/engine_handles.h"
#include "pdf_document.h"

namespace {


int reportProgress(void* user, int done, int total) {
  return (*static_cast<const PdfDocument::SaveProgress*>(user))(done, total) ? 1 : 0;
}

int engineSave(KxDocument* document, const QByteArray& target, const QByteArray& options,
               const PdfDocument::SaveProgress& progress) {
  if (!progress)
    return kx_doc_save(document, target.constData(), options.constData());
  return kx_doc_save_progress(document, target.constData(), options.constData(), reportProgress,
                              const_cast<PdfDocument::SaveProgress*>(&progress));
}

}  // namespace

bool PdfDocument::hasSignatures() const {
  if (!m_handle)
    return false;
  const KxObjPtr catalog(kx_doc_catalog(m_handle.get()));
  const KxObjPtr form(catalog ? kx_dict_get(catalog.get(), "AcroForm") : nullptr);
  // Bit 1 of /SigFlags: SignaturesExist.
  return form && kx_obj_is_dict(form.get()) > 0 && (kx_dict_get_int(form.get(), "SigFlags", 0) & 1) != 0;
}

bool PdfDocument::isSigned() const {
  QMutexLocker lock(&m_engineMutex);
  if (!m_handle || !m_isPdf)
    return false;
  KxSignature* rows = nullptr;
  int count = 0;
  if (kx_doc_signatures(m_handle.get(), &rows, &count) != KX_OK)
    return false;
  const bool found = std::any_of(rows, rows + count, [](const KxSignature& row) { return row.is_signed != 0; });
  kx_free_signatures(rows, count);
  return found;
}

bool PdfDocument::canAppendUpdate() const {
  return !m_needsFullRewrite && kx_doc_can_save_incrementally(m_handle.get()) > 0;
}

KxDocumentPtr PdfDocument::wholeCopy(const QString& path) {
  const QByteArray native = QDir::toNativeSeparators(path).toUtf8();
  KxDocument* copy = nullptr;
  if (kx_doc_save(m_handle.get(), native.constData(), SaveSettings().engineOptions().constData()) != KX_OK ||
      kx_open(native.constData(), m_password.toUtf8().constData(), &copy) != KX_OK) {
    m_lastError = engineErrorText();
    return nullptr;
  }
  return KxDocumentPtr(copy);
}

bool PdfDocument::save(const SaveProgress& progress) {
  QMutexLocker lock(&m_engineMutex);
  if (!m_handle || !m_isPdf || m_pictureSource) {
    m_lastError = tr("PDF 문서만 저장할 수 있습니다. '다른 이름으로 저장'을 사용하세요.");
    return false;
  }
  m_fonts.optimizeInStep();
  QString incrementalFailure;
  // A document read from a recovery copy, or one whose edits must leave no
  // trace in an appended update, is always rewritten whole.
  if (!m_needsFullRewrite && kx_doc_can_save_incrementally(m_handle.get()) > 0) {
    const QByteArray target = QDir::toNativeSeparators(m_filePath).toUtf8();
    if (engineSave(m_handle.get(), target, "incremental=yes", progress) == KX_OK) {
      markSavedHere();
      m_modified = false;
      m_fileSize = QFileInfo(m_filePath).size();
      m_fonts.clearEmbeddedFonts();
      lock.unlock();
      publishSaved();
      return true;
    }
    incrementalFailure = QStringLiteral("incremental: ") + engineErrorText();
    m_lastError = incrementalFailure;
  }
  if (hasSignatures()) {
    // A rewrite would break every signature without a word; a copy without
    // them is the user's choice, which the copying dialogs offer.
    m_lastError = signedRewriteRefusal();
    if (!incrementalFailure.isEmpty())
      m_lastError += QLatin1Char('\n') + incrementalFailure;
    return false;
  }
  SaveSettings rewrite;
  rewrite.subsetFonts = false;
  const QString path = m_filePath;
  lock.unlock();
  QString message;
  const bool saved = saveAs(path, rewrite, &message, progress);
  if (!saved) {
    QMutexLocker relock(&m_engineMutex);
    m_lastError = message;
  }
  return saved;
}

bool PdfDocument::saveAs(const QString& path, const SaveSettings& settings, QString* message,
                         const SaveProgress& progress) {
  QMutexLocker lock(&m_engineMutex);
  QString reason;
  if (!m_handle) {
    reason = tr("열린 문서가 없습니다.");
  } else {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QByteArray target = QDir::toNativeSeparators(absolute).toUtf8();
    // Without a rewrite option the engine appends an update, which would
    // keep what a document that must be rewritten whole has to drop.
    SaveSettings effective = settings;
    effective.garbage = effective.garbage || m_needsFullRewrite;
    // A signed document's copy keeps its signatures valid where it can: a
    // Save As asking for no more than the usual clean-up is then its file
    // with one update appended.
    const bool onlyCleanUp = !settings.encrypt && !settings.removeEncryption && !settings.sanitize &&
                             settings.imageDpi < 1 && !settings.dropSignatures;
    const bool keepSignatures = onlyCleanUp && !m_needsFullRewrite &&
                                kx_doc_can_save_incrementally(m_handle.get()) > 0 && isSigned();
    const QByteArray options = keepSignatures ? QByteArray() : effective.engineOptions();
    m_fonts.optimizeInStep();
    if (const int status = engineSave(m_handle.get(), target, options, progress); status != KX_OK) {
      reason = status == KX_ERR_SIGNED ? signedRewriteRefusal() : engineErrorText();
      if (reason.isEmpty())
        reason = tr("파일을 저장할 수 없습니다. 다른 프로그램이 사용 중인지 확인하세요.");
    } else {
      const QString previousPassword = m_password;
      if (settings.encrypt)
        m_password = settings.userPassword;
      else if (settings.removeEncryption)
        m_password.clear();
      lock.unlock();
      if (reload(absolute, &reason))
        return true;
      // The file is written, but this object still describes the old one,
      // edits and all: the user keeps them and learns why.
      lock.relock();
      m_password = previousPassword;
      reason = tr("'%1'에 저장했지만 그 파일을 다시 읽지 못했습니다.\n%2")
                   .arg(QDir::toNativeSeparators(absolute), reason);
    }
  }
  if (message)
    *message = reason;
  return false;
}

void PdfDocument::publishSaved() {
  // Saves run on worker threads too; receivers live on the document's.
  if (QThread::currentThread() != thread()) {
    QMetaObject::invokeMethod(this, [this] { publishSaved(); }, Qt::QueuedConnection);
    return;
  }
  emit modifiedChanged();
  emit fileChanged();
  emit historyChanged();
}

KxDocument* PdfDocument::snapshot() const {
  QMutexLocker lock(&m_engineMutex);
  return m_handle ? kx_doc_snapshot(m_handle.get()) : nullptr;
}
