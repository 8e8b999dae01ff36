// The certificates for the signing dialog, and signing a document with one
// on the save thread, so that the window keeps drawing while the signed file
// is written.

#include <QDir>
#include <QFileInfo>

#include "app_controller.h"
#include "signatures/document_signing.h"
#include "signing/cert_store.h"
#include "view/render_queue.h"

QVariantList AppController::certificates() const { return listSigningCertificates(); }

bool AppController::signDocument(EditorDocument* doc, int page, const QRectF& rect, const QVariantMap& request,
                                 const QUrl& outUrl) {
  if (!doc)
    return false;
  const auto refuse = [this](const QString& why) {
    emit errorMessage(tr("서명하지 못했습니다: ") + why);
    return false;
  };
  if (m_saveRunning)
    return refuse(tr("저장이 진행 중입니다. 끝난 뒤 다시 시도하세요."));
  const QString target = QFileInfo(outUrl.isLocalFile() ? outUrl.toLocalFile() : outUrl.toString()).absoluteFilePath();
  // That tab would rebuild the file from the bytes it read, signature lost.
  if (readByOtherDocument(target, doc))
    return refuse(tr("'%1'은(는) 다른 탭에 열려 있는 파일이라 덮어쓸 수 없습니다. 그 탭을 닫거나 다른 이름을 고르세요.")
                      .arg(QDir::toNativeSeparators(target)));
  const QString thumbprint = request.value(QStringLiteral("thumbprint")).toString();
  const QString pfx = request.value(QStringLiteral("pfx")).toString();
  const QString reason = request.value(QStringLiteral("reason")).toString();
  const QString location = request.value(QStringLiteral("location")).toString();
  const bool breakCertification = request.value(QStringLiteral("breakCertification")).toBool();
  // A buffer of its own, the only one to travel to the save thread, where
  // signDocument wipes it; the request itself is kept nowhere.
  const QString asked = request.value(QStringLiteral("password")).toString();
  QString password(asked.constData(), asked.size());
  // The document reads the signed file afterwards: no render may be running
  // on the old one.
  RenderQueue::instance()->forgetDocument(doc->docId());
  startSave(
      doc,
      [page, rect, thumbprint, pfx, password = std::move(password), reason, location, target, breakCertification](
          EditorDocument* document, const PdfDocument::SaveProgress&, QString* message) mutable {
        const bool done = document->signing()->signDocument(page, rect, thumbprint, pfx, std::move(password), reason,
                                                            location, target, breakCertification);
        if (!done)
          *message = document->lastError();
        return done;
      },
      [this](EditorDocument* signedDoc, bool ok, const QString& message) {
        if (ok)
          listAsRecent(signedDoc);
        emit signingFinished(signedDoc, ok, message);
      });
  return true;
}
