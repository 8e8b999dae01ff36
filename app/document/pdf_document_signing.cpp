// Signing the document with a certificate: the certificate opened before
// anything is written, the visible box drawn as outlines, one update with
// the signature appended by the engine, and the document moved over to the
// signed file.

#include <algorithm>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QScopeGuard>
#include <QTemporaryFile>

#include "base/engine_handles.h"
#include "pdf_document.h"
#include "signature_appearance.h"
#include "signing/cert_signer.h"

namespace {

// Room for the DER signature with its chain in /Contents.
constexpr size_t kContentsSize = 16384;

}  // namespace

int PdfDocument::certification() const {
  QMutexLocker lock(&m_engineMutex);
  return m_handle && m_isPdf ? std::max(kx_doc_certification(m_handle.get()), 0) : 0;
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

bool PdfDocument::signDocument(int page, const QRectF& rect, const QString& thumbprint, const QString& pfxPath,
                               QString pfxPassword, const QString& reason, const QString& location,
                               const QString& outPath, bool breakCertification) {
  const auto wipePassword = qScopeGuard([&pfxPassword] { pfxPassword.fill(QChar(0)); });
  {
    QMutexLocker lock(&m_engineMutex);
    if (!m_handle || !m_isPdf) {
      m_lastError.clear();
      return false;
    }
    // Refused before a document that must be written whole first is
    // written: the target would then hold it unsigned.
    if (page < 0 || page >= pageCount()) {
      m_lastError = tr("%1쪽은 이 문서에 없습니다.").arg(page + 1);
      return false;
    }
  }
  // Before anything is written: a wrong password or a missing file must leave
  // every file as it was, the document's and the target's.
  QString error;
  std::unique_ptr<CertSigner> signer = CertSigner::open(thumbprint, pfxPath, pfxPassword, error);
  pfxPassword.fill(QChar(0));
  if (!signer) {
    QMutexLocker lock(&m_engineMutex);
    m_lastError = error;
    return false;
  }
  const auto releaseSigner = qScopeGuard([&signer] { signer->release(); });
  const QString target = QFileInfo(outPath).absoluteFilePath();

  QMutexLocker lock(&m_engineMutex);
  if (!m_handle || !m_isPdf)
    return false;
  // The engine signs by appending to the file a document was read from.
  // When this one's file cannot take an update (or its edits must not
  // survive in one), the document is written whole to a file of its own
  // beside the target, and that copy is signed into the target: the tab and
  // any file at the target stay as they were until the signature is there.
  KxDocumentPtr rewritten;
  QTemporaryFile whole;
  if (!m_needsFullRewrite && kx_doc_can_save_incrementally(m_handle.get()) > 0) {
    // The unsaved edits go into the signed update; fonts written since the
    // last save are cut down first, as a save would.
    optimizeFontsStep();
  } else {
    // A rewrite would break the earlier signatures.
    if (hasSignatures()) {
      m_lastError = signedRewriteRefusal();
      return false;
    }
    whole.setFileTemplate(QFileInfo(target).dir().filePath(QStringLiteral(".kestrel-unsigned-XXXXXX.pdf")));
    if (!whole.open()) {
      m_lastError = tr("파일을 저장할 수 없습니다. 다른 프로그램이 사용 중인지 확인하세요.");
      return false;
    }
    whole.close();
    SaveSettings settings;
    settings.garbage = true;
    optimizeFontsStep();
    KxDocument* copy = nullptr;
    if (kx_doc_save(m_handle.get(), QDir::toNativeSeparators(whole.fileName()).toUtf8().constData(),
                    saveOptionsString(settings).constData()) != KX_OK ||
        kx_open(QDir::toNativeSeparators(whole.fileName()).toUtf8().constData(), m_password.toUtf8().constData(),
                &copy) != KX_OK) {
      m_lastError = engineErrorText();
      return false;
    }
    rewritten.reset(copy);
  }
  KxDocument* const signing = rewritten ? rewritten.get() : m_handle.get();

  const QString name = signer->signerName().isEmpty() ? tr("서명자") : signer->signerName();
  QStringList details{QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd HH:mm"))};
  if (!reason.isEmpty())
    details << reason;
  if (!location.isEmpty())
    details << location;
  const SignatureBoxTexts texts{tr("디지털 서명"), name, details.join(QStringLiteral(" · "))};
  KxFont* regular = fontFor(QStringLiteral("pretendard"), name + texts.details, false);
  KxFont* bold = fontFor(QStringLiteral("pretendard"), name, true);
  if (!regular || !bold) {
    m_lastError = engineErrorText();
    return false;
  }
  const QRectF box = rect.normalized();
  const QByteArray appearance = signatureAppearance(box, texts, regular, bold);
  const KxRect where{float(box.left()), float(box.top()), float(box.right()), float(box.bottom())};
  const int status =
      kx_doc_sign_with_options(signing, page, 0, &where, reinterpret_cast<const uint8_t*>(appearance.constData()),
                               size_t(appearance.size()), nullptr, name.toUtf8().constData(),
                               reason.toUtf8().constData(), location.toUtf8().constData(), nullptr, kContentsSize,
                               signWithCertificate, signer.get(), breakCertification ? "certified=sign" : nullptr,
                               QDir::toNativeSeparators(target).toUtf8().constData());
  if (status != KX_OK) {
    // The engine wrote nothing: there is nothing to take away.
    m_lastError = status == KX_ERR_CERTIFIED
                      ? tr("이 문서는 변경할 수 없도록 인증되어 있어 서명하면 인증이 깨집니다.")
                      : engineErrorText();
    return false;
  }
  // The tab's handle still reads the unsigned file when a copy was signed:
  // the signed file is read anew, the target being the document's own file
  // too.
  if (rewritten)
    m_needsFullRewrite = true;
  rewritten.reset();
  lock.unlock();
  QString message;
  if (!reload(target, &message)) {
    lock.relock();
    m_lastError = tr("'%1'에 서명해 저장했지만 그 파일을 다시 읽지 못했습니다.\n%2")
                      .arg(QDir::toNativeSeparators(target), message);
    return false;
  }
  return true;
}
