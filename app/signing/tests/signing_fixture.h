#pragma once
// Certificates and PKCS#12 files for the signing tests, made with the
// openssl command in a folder of the test's own, and a certificate store in
// a fresh XDG data folder.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include "tests/test_time.h"

// openssl's standard output, or a null array when it fails (with its
// complaint as a warning unless the failure is what the test expects).
inline QByteArray runOpenssl(const QStringList& arguments, bool failureExpected = false) {
  QProcess process;
  process.start(QStringLiteral("openssl"), arguments);
  if (!process.waitForFinished(TestTime::ms(60000)) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    if (!failureExpected)
      qWarning("openssl %s failed: %s", qPrintable(arguments.join(u' ')), process.readAllStandardError().constData());
    return {};
  }
  QByteArray out = process.readAllStandardOutput();
  return out.isNull() ? QByteArray("") : out;
}

inline QByteArray readBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// One certificate with its key in <folder>/<name>.{pem,key,p12}.
struct TestIdentity {
  QString certificatePath;
  QString keyPath;
  QString pfxPath;
  QByteArray pfx;
};

class TestCertificates {
 public:
  const QString password = QStringLiteral("Kestrel-Pfx-7731");

  bool isValid() const { return m_folder.isValid(); }
  QString path(const QString& name) const { return m_folder.filePath(name); }

  // A self-signed certificate, as `openssl req -x509` makes it.
  TestIdentity selfSigned(const QString& name, const QString& subject) const {
    TestIdentity id = paths(name);
    if (runOpenssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", subject, "-days", "365", "-keyout",
                    id.keyPath, "-out", id.certificatePath})
            .isNull())
      return {};
    return exported(id, {});
  }

  // A certificate authority for issued(); its certificate alone, hashed as
  // OpenSSL looks it up, in rootsFolder().
  bool makeAuthority() {
    const TestIdentity ca = paths(QStringLiteral("ca"));
    m_ca = ca;
    const QString roots = path(QStringLiteral("roots"));
    return !runOpenssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=Kestrel Test CA/O=Kestrel QA",
                        "-days", "3650", "-keyout", ca.keyPath, "-out", ca.certificatePath})
                .isNull() &&
           QDir().mkpath(roots) && QFile::copy(ca.certificatePath, roots + QStringLiteral("/ca.pem")) &&
           !runOpenssl({"rehash", roots}).isNull();
  }
  QString rootsFolder() const { return path(QStringLiteral("roots")); }
  QString authorityCertificate() const { return m_ca.certificatePath; }

  // A certificate the authority issued with the given extension lines
  // ("extendedKeyUsage=serverAuth"); its PKCS#12 holds the authority too
  // unless withAuthority is false.
  TestIdentity issued(const QString& name, const QString& subject, const QString& extensions,
                      bool withAuthority = true) {
    TestIdentity id = paths(name);
    const QString request = path(name + QStringLiteral(".csr"));
    const QString extensionFile = path(name + QStringLiteral(".ext"));
    if (runOpenssl({"req", "-newkey", "rsa:2048", "-nodes", "-subj", subject, "-keyout", id.keyPath, "-out", request})
            .isNull() ||
        !writeBytes(extensionFile, extensions.toUtf8() + '\n') ||
        runOpenssl({"x509", "-req", "-in", request, "-CA", m_ca.certificatePath, "-CAkey", m_ca.keyPath,
                    "-set_serial", QString::number(++m_serial), "-days", "365", "-extfile", extensionFile, "-out",
                    id.certificatePath})
            .isNull())
      return {};
    return exported(id, withAuthority ? QStringList{"-certfile", m_ca.certificatePath} : QStringList());
  }

  // The identity exported again with another password and openssl options.
  QByteArray reexported(const TestIdentity& id, const QString& name, const QString& otherPassword,
                        const QStringList& options) const {
    const QString out = path(name);
    QStringList arguments{"pkcs12", "-export", "-inkey", id.keyPath, "-in", id.certificatePath, "-out", out};
    arguments << options << QStringList{"-passout", "pass:" + otherPassword};
    return runOpenssl(arguments).isNull() ? QByteArray() : readBytes(out);
  }

  // The certificate of an identity exported without its key.
  QByteArray keyless(const TestIdentity& id) const {
    const QString out = path(QFileInfo(id.certificatePath).completeBaseName() + QStringLiteral("-nokeys.p12"));
    if (runOpenssl({"pkcs12", "-export", "-nokeys", "-in", id.certificatePath, "-out", out, "-passout",
                    "pass:" + password})
            .isNull())
      return {};
    return readBytes(out);
  }

 private:
  TestIdentity paths(const QString& name) const {
    return {path(name + QStringLiteral(".pem")), path(name + QStringLiteral(".key")),
            path(name + QStringLiteral(".p12")), {}};
  }

  TestIdentity exported(TestIdentity id, const QStringList& extra) const {
    QStringList arguments{"pkcs12", "-export", "-inkey", id.keyPath, "-in", id.certificatePath};
    arguments << extra << QStringList{"-out", id.pfxPath, "-passout", "pass:" + password};
    if (runOpenssl(arguments).isNull())
      return {};
    id.pfx = readBytes(id.pfxPath);
    return id;
  }

  QTemporaryDir m_folder;
  TestIdentity m_ca;
  int m_serial = 1;
};

// The self-signed "Kim Test" signer of the document-signing tests, made
// once for the test program, and a fresh folder for each test's files.
class SelfSignedFixture {
 public:
  TestCertificates certificates;
  TestIdentity kim;

  // In initTestCase: the certificates' folder, then the certificate and
  // its PFX file in it.
  bool makeSigner() {
    if (!certificates.isValid())
      return false;
    kim = certificates.selfSigned(QStringLiteral("kim"), QStringLiteral("/CN=Kim Test"));
    return !kim.pfx.isEmpty();
  }
  // In init: a new, empty folder.
  bool freshFolder() {
    m_folder = std::make_unique<QTemporaryDir>();
    return m_folder->isValid();
  }
  QDir folder() const { return QDir(m_folder->path()); }

 private:
  std::unique_ptr<QTemporaryDir> m_folder;
};

// Points XDG_DATA_HOME at a fresh folder for one test, so each test starts
// with an empty store.
class FreshDataHome {
 public:
  FreshDataHome() : m_wasSet(qEnvironmentVariableIsSet("XDG_DATA_HOME")), m_previous(qgetenv("XDG_DATA_HOME")) {
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_folder.path()));
  }
  ~FreshDataHome() {
    if (m_wasSet)
      qputenv("XDG_DATA_HOME", m_previous);
    else
      qunsetenv("XDG_DATA_HOME");
  }
  QString path() const { return m_folder.path(); }
  QString storePath() const { return m_folder.path() + QStringLiteral("/Kestrel/certificates"); }

 private:
  QTemporaryDir m_folder;
  bool m_wasSet = false;
  QByteArray m_previous;
};
