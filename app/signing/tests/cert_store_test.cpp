// The certificate store: what an import writes and with which modes, the
// entries it lists against what openssl reads from the same certificates,
// imports it refuses, store folders it does not use, expiry as instants,
// and that the PKCS#12 password reaches no file.

#include <sys/stat.h>
#include <unistd.h>

#include <QDirIterator>
#include <QRegularExpression>
#include <QTimeZone>
#include <QtTest>

#include <ctime>

#include "signing/cert_signer.h"
#include "signing/cert_store.h"
#include "signing/tests/made_certificate.h"
#include "signing/tests/signing_fixture.h"

namespace {

// Each test function opens a FreshDataHome, runs CertStore::import there and compares the returned
// thumbprint, the error text, the files under storePath() and the entries of
// listSigningCertificates with what it expects. The two identities made in initTestCase, one
// self-signed and one issued by the test authority, are shared by the tests and by the rows of the
// refusal table, so they have to exist first. Expected entry fields come from running openssl on
// the same certificate, which keeps them independent of the store's own parsing. Functions ending
// in _data supply the rows for the test of the same name.
const QString kWrongPassword = QStringLiteral("PFX 암호가 맞지 않거나 파일이 손상되었습니다.");
const QString kNotFound = QStringLiteral("서명할 인증서를 찾지 못했습니다.");
const QString kUnprotected = QStringLiteral("암호로 보호되지 않은 PFX 파일은 저장할 수 없습니다.");

// The result holds the file type bits as well as the permissions, so a folder with mode 0700
// compares equal to S_IFDIR | 0700. lstat does not follow a symbolic link, so a link put in place
// of the folder shows up as a link. A failed lstat gives mode_t(-1), which equals none of the
// modes expected here.
mode_t modeOf(const QString& path) {
  struct stat info {};
  return lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : mode_t(-1);
}

// Hidden and system entries are included so that a leftover dot file would be seen. Sorting by
// name gives a fixed order to compare with. A folder that does not exist yields an empty list, so
// "nothing written" holds whether or not the import created the folder.
QStringList filesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The fields of the entry for a certificate file as `openssl x509` prints
// them: the common name (the whole name without one), NotAfter's UTC date
// and the SHA-1 fingerprint.
QVariantMap opensslEntry(const QString& certificatePath) {
  // The oneline format puts spaces around the equals sign, as in "CN = Lee Leaf, O = Kestrel QA",
  // which the pattern for the common name relies on. With -esc_msb switched off a Korean name
  // arrives as plain UTF-8 instead of escaped bytes.
  const QString printed = QString::fromUtf8(runOpenssl({"x509", "-in", certificatePath, "-noout", "-subject", "-issuer",
                                                        "-enddate", "-fingerprint", "-sha1", "-nameopt",
                                                        "oneline,-esc_msb"}));
  // The multiline option lets ^ and $ match at each printed line. The key goes into the pattern
  // unescaped, so it must hold no regular expression characters. A line that is absent gives an
  // empty string.
  const auto field = [&](const QString& key) {
    const QRegularExpressionMatch match = QRegularExpression("^" + key + "=(.*)$", QRegularExpression::MultilineOption)
                                              .match(printed);
    return match.captured(1).trimmed();
  };
  // Takes the text after "CN = " up to the next comma: "CN = Lee Leaf, O = Kestrel QA" gives "Lee
  // Leaf". A name such as "O = Only Org, OU = Unit" has no match and is returned whole.
  const auto name = [](const QString& oneLine) {
    const QRegularExpressionMatch common = QRegularExpression(QStringLiteral("(?:^|, )CN = ([^,]+)")).match(oneLine);
    return common.hasMatch() ? common.captured(1) : oneLine;
  };
  // openssl pads a one-digit day with a second space ("Jun  1"), which simplified() reduces to one
  // so that "MMM d" fits. The C locale keeps the month names English. GMT is matched as literal
  // text and nothing is converted, so date() below is still the UTC date as printed.
  const QDateTime notAfter = QLocale::c().toDateTime(field(QStringLiteral("notAfter")).simplified(),
                                                     QStringLiteral("MMM d HH:mm:ss yyyy 'GMT'"));
  // openssl prints the fingerprint as upper-case pairs with colons, so "AB:CD" becomes "abcd", the
  // form the store uses for thumbprints and file names.
  return {{QStringLiteral("name"), name(field(QStringLiteral("subject")))},
          {QStringLiteral("issuer"), name(field(QStringLiteral("issuer")))},
          {QStringLiteral("validTo"), notAfter.date().toString(QStringLiteral("yyyy-MM-dd"))},
          {QStringLiteral("thumbprint"), field(QStringLiteral("sha1 Fingerprint")).remove(u':').toLower()}};
}

}  // namespace

class CertStoreTest : public QObject {
  Q_OBJECT

 private slots:
  // A failed check here makes Qt Test skip the test functions, so they can rely on both identities
  // being present.
  void initTestCase() {
    // Seoul's date runs ahead of UTC's, where an expiry read as a date
    // against the local date goes wrong.
    qputenv("TZ", "Asia/Seoul");
    // Makes the C library take up the zone just put into TZ.
    tzset();
    // Remembers the other XDG folders this process was started with, since a file could be written
    // there instead of below the test's data folder. passwordReachesNoFile searches them too.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
      if (qEnvironmentVariableIsSet(name))
        m_otherXdgFolders.append(qEnvironmentVariable(name));
    }
    QVERIFY(m_certs.isValid());
    m_kim = m_certs.selfSigned(QStringLiteral("kim"), QStringLiteral("/CN=Kim Test"));
    QVERIFY(!m_kim.pfx.isEmpty());
    // The authority comes before the leaf, which is signed with it.
    QVERIFY(m_certs.makeAuthority());
    m_leaf = m_certs.issued(QStringLiteral("leaf"), QStringLiteral("/CN=Lee Leaf/O=Kestrel QA"),
                            QStringLiteral("keyUsage=digitalSignature"));
    QVERIFY(!m_leaf.pfx.isEmpty());
  }

  void importWritesTheFilesForTheUserAlone() {
    FreshDataHome home;
    QString error;
    const QString thumbprint = CertStore::import(m_leaf.pfx, m_certs.password, error);
    QCOMPARE(error, QString());
    // The thumbprint import returns is the SHA-1 fingerprint of the leaf, not of the authority
    // that travels in the same PFX. It is also the base name of both stored files.
    QCOMPARE(thumbprint, opensslEntry(m_leaf.certificatePath).value("thumbprint").toString());
    QCOMPARE(modeOf(home.storePath()), mode_t(S_IFDIR | 0700));
    // Whole files only: no temporary file is left beside them.
    QCOMPARE(filesIn(home.storePath()), QStringList({thumbprint + ".p12", thumbprint + ".pem"}));
    for (const QString& name : filesIn(home.storePath()))
      QCOMPARE(modeOf(home.storePath() + "/" + name), mode_t(S_IFREG | 0600));
    // The PFX is kept byte for byte, so it is still encrypted under the password the user gave.
    QCOMPARE(readBytes(home.storePath() + "/" + thumbprint + ".p12"), m_leaf.pfx);
    // The public certificates go with it: the leaf, then its authority.
    const QByteArray pem = readBytes(home.storePath() + "/" + thumbprint + ".pem");
    QCOMPARE(pem.count("BEGIN CERTIFICATE"), 2);
    // The comparison covers the whole PEM text of the leaf, so the order matters: the authority
    // coming first would fail here although the count above would still be 2.
    QVERIFY(pem.startsWith(readBytes(m_leaf.certificatePath)));
  }

  void listedEntriesMatchOpenssl_data() {
    QTest::addColumn<QString>("subject");
    QTest::newRow("common name") << "/CN=Kim Test/O=Kestrel QA";
    QTest::newRow("Korean common name") << "/CN=김 시험";
    QTest::newRow("no common name: the whole subject") << "/O=Only Org/OU=Unit";
  }

  void listedEntriesMatchOpenssl() {
    QFETCH(QString, subject);
    FreshDataHome home;
    // Each row makes its own certificate, since the subject is what varies.
    const TestIdentity id = m_certs.selfSigned(QStringLiteral("listed"), subject);
    QString error;
    QVERIFY(!CertStore::import(id.pfx, m_certs.password, error).isEmpty());
    // An issued certificate names another issuer than itself.
    QVERIFY(!CertStore::import(m_leaf.pfx, m_certs.password, error).isEmpty());
    // openssl prints no "expired" value, so it is added by hand. The maps are compared whole,
    // which means that a key added to or dropped from the listed entries fails this test.
    QVariantMap expected = opensslEntry(id.certificatePath);
    expected.insert(QStringLiteral("expired"), false);
    QVariantMap leaf = opensslEntry(m_leaf.certificatePath);
    leaf.insert(QStringLiteral("expired"), false);
    QCOMPARE(leaf.value("issuer").toString(), QStringLiteral("Kestrel Test CA"));
    QVariantList entries = listSigningCertificates();
    QCOMPARE(entries.size(), 2);
    // The order of the list is not part of what is tested, so the two entries are swapped if the
    // first is not the expected one. Should neither match, the comparison below fails and shows
    // the difference. The size check above makes both indexes valid.
    if (entries[0].toMap() != expected)
      std::swap(entries[0], entries[1]);
    QCOMPARE(entries[0].toMap(), expected);
    QCOMPARE(entries[1].toMap(), leaf);
  }

  void entryIsListedOnlyWithItsKeyFile() {
    FreshDataHome home;
    QString error;
    const QString thumbprint = CertStore::import(m_kim.pfx, m_certs.password, error);
    QCOMPARE(listSigningCertificates().size(), 1);
    // The .pem file stays behind, so this shows that the public certificates alone do not make an
    // entry.
    QVERIFY(QFile::remove(home.storePath() + "/" + thumbprint + ".p12"));
    QCOMPARE(listSigningCertificates(), QVariantList());
  }

  void refusedImportsWriteNothing_data() {
    QTest::addColumn<QByteArray>("pfx");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong password") << m_kim.pfx << QStringLiteral("not-the-password") << kWrongPassword;
    QTest::newRow("no password") << m_kim.pfx << QString() << kWrongPassword;
    // Half of the file is a DER structure that ends before its announced length. It gives the same
    // message as a wrong password, whose text names both causes.
    QTest::newRow("damaged") << m_kim.pfx.left(m_kim.pfx.size() / 2) << m_certs.password << kWrongPassword;
    QTest::newRow("not PKCS#12") << readBytes(m_kim.certificatePath) << m_certs.password << kWrongPassword;
    QTest::newRow("certificate without its key") << m_certs.keyless(m_kim) << m_certs.password << kNotFound;
    // Kept as given, such a file would leave the key readable on disk.
    QTest::newRow("empty password") << m_certs.reexported(m_kim, "empty.p12", "", {}) << QString() << kUnprotected;
    // Here the password is correct and not empty, but the key and certificates inside are in
    // clear. A check that looked at the password alone would let this file through.
    QTest::newRow("key without encryption")
        << m_certs.reexported(m_kim, "plain.p12", m_certs.password, {"-keypbe", "NONE", "-certpbe", "NONE"})
        << m_certs.password << kUnprotected;
  }

  void refusedImportsWriteNothing() {
    QFETCH(QByteArray, pfx);
    QFETCH(QString, password);
    QFETCH(QString, message);
    // An empty array would mean the fixture failed to make the file, and import would then refuse
    // it for a reason the row does not test.
    QVERIFY(!pfx.isEmpty());
    FreshDataHome home;
    QString error;
    QCOMPARE(CertStore::import(pfx, password, error), QString());
    QCOMPARE(error, message);
    QCOMPARE(filesIn(home.storePath()), QStringList());
  }

  // The mode rows each grant something beyond the owner's 0700: 0750 to the group, 0704 to others,
  // 0777 to both.
  void unsafeFoldersAreNotUsed_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("open to everyone") << "chmod 0777";
    QTest::newRow("open to the group") << "chmod 0750";
    QTest::newRow("readable by others") << "chmod 0704";
    QTest::newRow("symbolic link to a private folder") << "symlink";
    QTest::newRow("owned by another user") << "chown";
  }

  void unsafeFoldersAreNotUsed() {
    QFETCH(QString, change);
    FreshDataHome home;
    QString error;
    // The import runs while the folder is still private, so there is an entry that could be listed
    // and opened. Without it the empty results below would prove nothing.
    const QString thumbprint = CertStore::import(m_kim.pfx, m_certs.password, error);
    QVERIFY(!thumbprint.isEmpty());
    const QByteArray store = QFile::encodeName(home.storePath());
    // The folder that holds the files after the change. It differs from storePath() in the
    // symbolic link case, where the files are moved elsewhere.
    QString real = home.storePath();
    if (change.startsWith("chmod")) {
      // mid(6) skips "chmod " and the rest is read as octal, so "chmod 0750" gives mode 0750.
      QCOMPARE(chmod(store.constData(), mode_t(change.mid(6).toUInt(nullptr, 8))), 0);
    } else if (change == "symlink") {
      real = home.path() + "/elsewhere";
      QVERIFY(QDir().rename(home.storePath(), real));
      QVERIFY(QFile::link(real, home.storePath()));
      // The link's target is still a private folder, so the refusal below can come from nothing
      // but the link itself.
      QCOMPARE(modeOf(real), mode_t(S_IFDIR | 0700));
    } else {
      if (geteuid() != 0)
        QSKIP("giving the folder to another user needs root");
      // The test runs as root here and can still read the folder, so permission errors do not
      // explain a refusal; the owner has to be looked at.
      QCOMPARE(chown(store.constData(), 65534, 65534), 0);
    }
    // Taken after the change, so it is the state that the three calls below must leave as it is.
    const QStringList before = filesIn(real);
    QCOMPARE(listSigningCertificates(), QVariantList());
    QVERIFY(!CertSigner::open(thumbprint, {}, m_certs.password, error));
    QCOMPARE(error, kNotFound);
    // Imports a different certificate from the first, whose files would have new names. Importing
    // the same one again could overwrite files without changing the list of names.
    QCOMPARE(CertStore::import(m_leaf.pfx, m_certs.password, error), QString());
    QVERIFY(!error.isEmpty());
    QCOMPARE(filesIn(real), before);
  }

  void expiryComparesInstants_data() {
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<qint64>("secondsLeft");
    QTest::addColumn<QString>("validTo");
    QTest::addColumn<bool>("expired");
    // 01:00 on 2 June in Seoul is 16:00 on 1 June in UTC.
    const QDateTime seoulNight(QDate(2030, 6, 2), QTime(1, 0), QTimeZone("Asia/Seoul"));
    // The end falls at 19:00 UTC on 1 June, which is 04:00 on 2 June in Seoul. Comparing the date
    // 2030-06-01 with Seoul's 2 June would call it expired three hours early.
    QTest::newRow("ends in 3 h, on an earlier UTC date than Seoul's") << seoulNight << 3 * 3600LL << "2030-06-01"
                                                                       << false;
    QTest::newRow("ended a minute ago") << seoulNight << -60LL << "2030-06-01" << true;
    QTest::newRow("ends a second from now") << seoulNight << 1LL << "2030-06-01" << false;
    QTest::newRow("ends next year") << seoulNight << 365 * 86400LL << "2031-06-01" << false;
  }

  void expiryComparesInstants() {
    QFETCH(QDateTime, now);
    QFETCH(qint64, secondsLeft);
    QFETCH(QString, validTo);
    QFETCH(bool, expired);
    FreshDataHome home;
    const EvpPkeyPtr key = newEcKey();
    // The certificate is built around the row's own clock, and the same instant is passed to
    // listSigningCertificates, so the result does not depend on the day the test runs.
    const QDateTime notAfter = now.addSecs(secondsLeft);
    const X509Ptr certificate = makeCertificate(QStringLiteral("Expiry Test"), notAfter.addDays(-30), notAfter,
                                                key.get(), nullptr, nullptr);
    QVERIFY(certificate);
    QString error;
    QVERIFY(!CertStore::import(pkcs12Bytes(certificate.get(), key.get(), nullptr, m_certs.password), m_certs.password,
                               error)
                 .isEmpty());
    const QVariantList entries = listSigningCertificates(now);
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0].toMap().value("validTo").toString(), validTo);
    QCOMPARE(entries[0].toMap().value("expired").toBool(), expired);
  }

  void passwordReachesNoFile() {
    FreshDataHome home;
    QString error;
    const QString thumbprint = CertStore::import(m_leaf.pfx, m_certs.password, error);
    QVERIFY(!thumbprint.isEmpty());
    QCOMPARE(listSigningCertificates().size(), 1);
    // The thumbprint is given in upper case although the files are named in lower case, so open
    // has to accept either.
    const std::unique_ptr<CertSigner> signer = CertSigner::open(thumbprint.toUpper(), {}, m_certs.password, error);
    QVERIFY(signer);
    QByteArray signature(16384, '\0');
    QVERIFY(signWithCertificate(signer.get(), reinterpret_cast<const uint8_t*>("text"), 4,
                                reinterpret_cast<uint8_t*>(signature.data()), size_t(signature.size())) > 0);
    // The password is searched for as UTF-8 and as the two-byte units QString holds in memory,
    // since a dump of the string itself would not contain the UTF-8 form. The size is doubled
    // because each unit takes two bytes.
    const QList<QByteArray> forms{m_certs.password.toUtf8(),
                                  QByteArray(reinterpret_cast<const char*>(m_certs.password.utf16()),
                                             m_certs.password.size() * 2)};
    int searched = 0;
    QStringList folders = m_otherXdgFolders;
    folders.append(home.path());
    for (const QString& folder : folders) {
      QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                         QDirIterator::Subdirectories);
      while (files.hasNext()) {
        const QString path = files.next();
        const QByteArray bytes = readBytes(path);
        for (const QByteArray& form : forms)
          QVERIFY2(!bytes.contains(form), qPrintable(path));
        ++searched;
      }
    }
    // At least the .p12 and the .pem of the import must have been read; otherwise the search could
    // pass by finding no files.
    QVERIFY(searched >= 2);
  }

 private:
  TestCertificates m_certs;
  TestIdentity m_kim;
  TestIdentity m_leaf;
  QStringList m_otherXdgFolders;
};

QTEST_GUILESS_MAIN(CertStoreTest)
#include "cert_store_test.moc"
