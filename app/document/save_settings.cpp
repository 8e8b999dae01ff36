// The save dialogs' settings and the engine's option string they make.

#include "save_settings.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QRandomGenerator>

namespace {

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
QString freshOwnerPassword() {
  QByteArray bytes(kRandomOwnerPasswordBytes, Qt::Uninitialized);
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
  return QString::fromLatin1(bytes.toHex());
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

QByteArray DocumentSaveSettings::engineOptions() const {
  const DocumentSaveSettings& settings = *this;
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
    QString owner = settings.randomOwnerPassword ? freshOwnerPassword() : settings.ownerPassword;
    if (owner.isEmpty())
      owner = settings.userPassword.isEmpty() ? freshOwnerPassword() : settings.userPassword;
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

QString signedRewriteRefusal() {
  return QCoreApplication::translate(
      "PdfDocument",
      "이 문서는 통째로 다시 써야 저장할 수 있는데, 그러면 서명이 무효가 됩니다. '용량 줄이기'나 "
      "'암호로 보호'로 서명을 지운 사본을 만드세요.");
}
