// Saving: the plain save back to the document's file, Save As with its
// options, the engine's option string, the shrinking of fonts that text
// writing embedded, and snapshots for background savers.

#include <algorithm>
#include <cstring>

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QThread>

#include "base/engine_handles.h"
#include "pdf_document.h"
#include "fonts/font_embedding.h"

namespace {

// Font programs below this stay whole: cutting them saves little.
constexpr size_t kSubsetFontMinBytes = 120 * 1024;
constexpr int kRandomOwnerPasswordBytes = 32;

// A password as the option string quotes it. The whole text: the engine
// cuts both the written and the typed password at the same 127 bytes, so a
// cut here could only break a character in two.
QByteArray quotedPassword(const QString& password) {
  QByteArray quoted = "\"";
  for (const char c : password.toUtf8()) {
    if (c == '\\' || c == '"')
      quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

// Fresh for every save and never stored: a fixed one would open every file
// that was encrypted without a password chosen.
QString randomOwnerPassword() {
  QByteArray bytes(kRandomOwnerPasswordBytes, Qt::Uninitialized);
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
  return QString::fromLatin1(bytes.toHex());
}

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

DocumentSaveSettings DocumentSaveSettings::fromOptions(const QVariantMap& options) {
  DocumentSaveSettings s;
  const auto flag = [&](const char* key, bool& field) { field = options.value(QLatin1String(key), field).toBool(); };
  flag("garbage", s.garbage);
  flag("compress", s.compress);
  flag("subsetFonts", s.subsetFonts);
  s.imageDpi = options.value(QStringLiteral("imageDpi"), s.imageDpi).toInt();
  s.jpegQuality = options.value(QStringLiteral("jpegQuality"), s.jpegQuality).toInt();
  flag("encrypt", s.encrypt);
  flag("removeEncryption", s.removeEncryption);
  s.userPassword = options.value(QStringLiteral("userPassword")).toString();
  s.ownerPassword = options.value(QStringLiteral("ownerPassword")).toString();
  flag("allowPrint", s.allowPrint);
  flag("allowCopy", s.allowCopy);
  flag("allowEdit", s.allowEdit);
  flag("randomOwnerPassword", s.randomOwnerPassword);
  flag("dropSignatures", s.dropSignatures);
  return s;
}

QByteArray PdfDocument::saveOptionsString(const SaveSettings& settings) {
  QByteArrayList items;
  if (settings.garbage || settings.sanitize)
    items << "garbage=yes";
  if (settings.compress)
    items << "compress=yes" << "object-streams=yes";
  if (settings.subsetFonts)
    items << "subset-fonts=yes";
  if (settings.sanitize)
    items << "sanitize=yes";
  if (settings.imageDpi >= 1)
    items << "image-dpi=" + QByteArray::number(settings.imageDpi)
          << "jpeg-quality=" + QByteArray::number(settings.jpegQuality);
  if (settings.encrypt) {
    // An empty owner password takes the user's where one is given (batch
    // runs rely on that); asked for, it is fresh for this save instead.
    QString owner = settings.randomOwnerPassword ? randomOwnerPassword() : settings.ownerPassword;
    if (owner.isEmpty())
      owner = settings.userPassword.isEmpty() ? randomOwnerPassword() : settings.userPassword;
    QByteArrayList permissions{"accessibility"};
    if (settings.allowPrint)
      permissions << "print" << "print-hq";
    if (settings.allowCopy)
      permissions << "copy";
    if (settings.allowEdit)
      permissions << "edit" << "annotate" << "form" << "assemble";
    items << "encrypt=aes-256" << "user-password=" + quotedPassword(settings.userPassword)
          << "owner-password=" + quotedPassword(owner) << "permissions=" + permissions.join(';');
  } else if (settings.removeEncryption) {
    items << "encrypt=none";
  }
  if (settings.dropSignatures)
    items << "signatures=drop";
  return items.join(',');
}

QString PdfDocument::signedRewriteRefusal() {
  return tr("이 문서는 통째로 다시 써야 저장할 수 있는데, 그러면 서명이 무효가 됩니다. '용량 줄이기'나 "
            "'암호로 보호'로 서명을 지운 사본을 만드세요.");
}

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
  if (kx_doc_save(m_handle.get(), native.constData(), saveOptionsString(SaveSettings()).constData()) != KX_OK ||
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
  optimizeFontsStep();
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
    const QByteArray options = keepSignatures ? QByteArray() : saveOptionsString(effective);
    optimizeFontsStep();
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

void PdfDocument::optimizeFontsStep() {
  // A rewrite after a failed update finds its fonts done already.
  const QHash<int, EmbeddedFontRecord>& embedded = m_fonts.embeddedFonts();
  const bool pending = std::any_of(embedded.cbegin(), embedded.cend(),
                                   [](const EmbeddedFontRecord& record) { return record.font && !record.subsetApplied; });
  if (!pending || kx_doc_begin_op(m_handle.get(), QT_TRANSLATE_NOOP("Undo", "글꼴 최적화")) != KX_OK)
    return;
  const int before = kx_doc_history_position(m_handle.get());
  optimizeFonts();
  kx_doc_end_op(m_handle.get());
  // The subsets land as a step of their own, so the history has moved.
  if (kx_doc_history_position(m_handle.get()) != before)
    noteStepLanded(before);
}

void PdfDocument::optimizeFonts() {
  QHash<int, EmbeddedFontRecord>& embedded = m_fonts.embeddedFonts();
  for (auto it = embedded.begin(); it != embedded.end(); ++it) {
    EmbeddedFontRecord& record = it.value();
    if (record.subsetApplied || !record.font)
      continue;
    const KxObjPtr font(kx_doc_object(m_handle.get(), it.key(), 0));
    if (!font || kx_obj_is_null(font.get()) > 0 || kx_obj_is_dict(font.get()) <= 0)
      continue;
    // Text writes embed only the glyphs they draw: the TrueType program in
    // the file (a CFF one is no FontFile2), not the font's, says whether
    // cutting pays.
    const KxObjPtr stream(embeddedTrueTypeProgram(font.get()));
    if (!stream || kx_dict_get_int(stream.get(), "Length1", 0) < int64_t(kSubsetFontMinBytes))
      continue;
    QList<int> glyphs(record.usedGlyphs.cbegin(), record.usedGlyphs.cend());
    glyphs.append(0);
    std::sort(glyphs.begin(), glyphs.end());
    glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
    if (kx_doc_subset_font(m_handle.get(), font.get(), glyphs.constData(), int(glyphs.size()), 0) == KX_OK)
      record.subsetApplied = true;
  }
}

KxDocument* PdfDocument::snapshot() const {
  QMutexLocker lock(&m_engineMutex);
  return m_handle ? kx_doc_snapshot(m_handle.get()) : nullptr;
}
