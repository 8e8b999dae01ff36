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
#include "document_signing.h"
#include "signature_appearance.h"
#include "signing/cert_signer.h"

namespace {

// Room for the DER signature with its chain in /Contents.
constexpr size_t kContentsSize = 16384;

}  // namespace

int DocumentSigning::certification() const {
  QMutexLocker lock(&m_document->engineMutex());
  return m_document->isPdf() ? std::max(kx_doc_certification(m_document->handle()), 0) : 0;
}

bool DocumentSigning::signDocument(int page, const QRectF& rect, const QString& thumbprint, const QString& pfxPath,
                                   QString pfxPassword, const QString& reason, const QString& location,
                                   const QString& outPath, bool breakCertification) {
  const auto wipePassword = qScopeGuard([&pfxPassword] { pfxPassword.fill(QChar(0)); });
  {
    QMutexLocker lock(&m_document->engineMutex());
    if (!m_document->isPdf()) {
      m_document->setLastError({});
      return false;
    }
    // Refused before a document that must be written whole first is
    // written: the target would then hold it unsigned.
    if (page < 0 || page >= m_document->pageCount()) {
      m_document->setLastError(tr("%1쪽은 이 문서에 없습니다.").arg(page + 1));
      return false;
    }
  }
  // Before anything is written: a wrong password or a missing file must leave
  // every file as it was, the document's and the target's.
  QString error;
  std::unique_ptr<CertSigner> signer = CertSigner::open(thumbprint, pfxPath, pfxPassword, error);
  pfxPassword.fill(QChar(0));
  if (!signer) {
    m_document->setLastError(error);
    return false;
  }
  const auto releaseSigner = qScopeGuard([&signer] { signer->release(); });
  const QString target = QFileInfo(outPath).absoluteFilePath();

  QMutexLocker lock(&m_document->engineMutex());
  if (!m_document->isPdf())
    return false;
  // The engine signs by appending to the file a document was read from.
  // When this one's file cannot take an update (or its edits must not
  // survive in one), the document is written whole to a file of its own
  // beside the target, and that copy is signed into the target: the tab and
  // any file at the target stay as they were until the signature is there.
  KxDocumentPtr rewritten;
  QTemporaryFile whole;
  if (m_document->canAppendUpdate()) {
    // The unsaved edits go into the signed update; fonts written since the
    // last save are cut down first, as a save would.
    m_document->fonts().optimizeInStep();
  } else {
    // A rewrite would break the earlier signatures; a signature field no
    // one has signed yet (which sets the form's SigFlags too) loses nothing.
    if (m_document->isSigned()) {
      m_document->setLastError(signedRewriteRefusal());
      return false;
    }
    whole.setFileTemplate(QFileInfo(target).dir().filePath(QStringLiteral(".kestrel-unsigned-XXXXXX.pdf")));
    if (!whole.open()) {
      m_document->setLastError(tr("파일을 저장할 수 없습니다. 다른 프로그램이 사용 중인지 확인하세요."));
      return false;
    }
    whole.close();
    m_document->fonts().optimizeInStep();
    rewritten = m_document->wholeCopy(whole.fileName());
    if (!rewritten)
      return false;
  }
  KxDocument* const signing = rewritten ? rewritten.get() : m_document->handle();

  const QString name = signer->signerName().isEmpty() ? tr("서명자") : signer->signerName();
  QStringList details{QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd HH:mm"))};
  if (!reason.isEmpty())
    details << reason;
  if (!location.isEmpty())
    details << location;
  const SignatureBoxTexts texts{tr("디지털 서명"), name, details.join(QStringLiteral(" · "))};
  KxFont* regular = m_document->fonts().fontFor(QStringLiteral("pretendard"), name + texts.details, false);
  KxFont* bold = m_document->fonts().fontFor(QStringLiteral("pretendard"), name, true);
  if (!regular || !bold) {
    m_document->setLastError(engineErrorText());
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
    m_document->setLastError(status == KX_ERR_CERTIFIED
                                 ? tr("이 문서는 변경할 수 없도록 인증되어 있어 서명하면 인증이 깨집니다.")
                                 : engineErrorText());
    return false;
  }
  // The tab's handle still reads the unsigned file when a copy was signed:
  // the signed file is read anew, the target being the document's own file
  // too.
  if (rewritten)
    m_document->markFileReplaced();
  rewritten.reset();
  lock.unlock();
  QString message;
  if (!m_document->reload(target, &message)) {
    m_document->setLastError(tr("'%1'에 서명해 저장했지만 그 파일을 다시 읽지 못했습니다.\n%2")
                                 .arg(QDir::toNativeSeparators(target), message));
    return false;
  }
  return true;
}
