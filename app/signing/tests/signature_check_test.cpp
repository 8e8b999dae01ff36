// The check of a signature's contents: how much of the padded contents is
// read, whether it verifies over the covered bytes, whom it names, and the
// signer's trust against roots of the test's own (SSL_CERT_DIR).

#include <QtTest>

#include "signing/cert_signer.h"
#include "signing/der_element.h"
#include "signing/signature_check.h"
#include "signing/tests/made_certificate.h"
#include "signing/tests/signing_fixture.h"

namespace {

// Signs a fixed block of bytes with test certificates and gives the result to
// checkSignatureContents, mostly zero-padded as in a signed file. One signature made in
// initTestCase serves the tests of padding and of changed bytes, while the trust test signs anew
// for each row. Which roots count is controlled through SSL_CERT_DIR: init points it at the test
// authority before each run, and a row may then switch it to an empty folder. derElement is also
// tested alone, on short hand-written DER.
constexpr qsizetype kReserved = 16384;

// Signs with the certificate in a PFX file, leaving the thumbprint empty. An empty result means
// that opening or signing failed, so callers check for it before using the signature.
QByteArray sign(const QString& pfxPath, const QString& password, const QByteArray& data) {
  QString error;
  const std::unique_ptr<CertSigner> signer = CertSigner::open({}, pfxPath, password, error);
  if (!signer)
    return {};
  QByteArray out(kReserved, '\0');
  const int length = signWithCertificate(signer.get(), reinterpret_cast<const uint8_t*>(data.constData()),
                                         size_t(data.size()), reinterpret_cast<uint8_t*>(out.data()),
                                         size_t(kReserved));
  return length > 0 ? out.left(length) : QByteArray();
}

// Zero bytes after the signature up to the room reserved for it, as a
// signed file holds it.
QByteArray padded(const QByteArray& der) {
  // Expects der to be no longer than kReserved, which holds for what sign returns. A signature of
  // 3000 bytes gets 13384 zeros.
  return der + QByteArray(kReserved - der.size(), '\0');
}

}  // namespace

class SignatureCheckTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(m_certs.isValid());
    QVERIFY(m_certs.makeAuthority());
    m_kim = m_certs.selfSigned(QStringLiteral("kim"), QStringLiteral("/CN=Kim Test"));
    QVERIFY(!m_kim.pfx.isEmpty());
    // 23 bytes of text followed by 3000 filler bytes, 3023 in all.
    m_signed = "%PDF-1.7 covered bytes\n" + QByteArray(3000, 'x');
    m_kimSignature = sign(m_kim.pfxPath, m_certs.password, m_signed);
    // A size above 1000 also means that the outer DER length does not fit in one byte, which the
    // row with five length bytes builds on.
    QVERIFY(m_kimSignature.size() > 1000);
    // The machine's own roots stay out: only the test authority is trusted.
    m_noRoots = m_certs.path(QStringLiteral("no-roots"));
    QVERIFY(QDir().mkpath(m_noRoots));
    // This names a file that is not created, so OpenSSL finds no bundle of roots in place of its
    // default one.
    qputenv("SSL_CERT_FILE", QFile::encodeName(m_certs.path(QStringLiteral("no-bundle.pem"))));
  }

  // Qt Test calls this before each data row, so a row that switched to the empty folder does not
  // affect the next one.
  void init() { qputenv("SSL_CERT_DIR", QFile::encodeName(m_certs.rootsFolder())); }

  void derElementIsCutFromItsPadding_data() {
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QByteArray>("element");
    const auto hex = [](const char* text) { return QByteArray::fromHex(text); };
    // Tag 30 and length 03 take two bytes and the content three, so 5 of the 8 bytes are kept.
    QTest::newRow("short length") << hex("3003010203000000") << hex("3003010203");
    QTest::newRow("one length byte") << hex("308103aabbcc00") << hex("308103aabbcc");
    // 84 announces four length bytes, here with the value 2: 6 header bytes and 2 of content make
    // 8 of the 10.
    QTest::newRow("four length bytes") << hex("308400000002aabb0000") << hex("308400000002aabb");
    QTest::newRow("exact, nothing after") << hex("3002aabb") << hex("3002aabb");
    QTest::newRow("empty sequence") << hex("30000000") << hex("3000");
    // The length says 5 but 4 bytes follow. From this row on, input whose element cannot be
    // measured is expected back unchanged, neither shortened nor emptied.
    QTest::newRow("longer than the data") << hex("3005aabb0000") << hex("3005aabb0000");
    // Adding the 6 header bytes to ffffffff in 32 bits would wrap round to 5 and cut the data
    // there, so the sum needs a wider type.
    QTest::newRow("four length bytes announcing 4 GiB") << hex("3084ffffffff00") << hex("3084ffffffff00");
    // The five bytes hold the value 2, which would end the element after 9 of the 10 bytes.
    // Lengths of more than four bytes are not followed, so all 10 come back.
    QTest::newRow("five length bytes") << hex("3085000000000200aa00") << hex("3085000000000200aa00");
    // Length byte 80 gives no size; such an element ends at a marker inside its content, so there
    // is nothing to cut by.
    QTest::newRow("indefinite length") << hex("3080aabb00000000") << hex("3080aabb00000000");
    QTest::newRow("length bytes missing") << hex("3082") << hex("3082");
    QTest::newRow("no SEQUENCE") << hex("3102aabb00") << hex("3102aabb00");
    QTest::newRow("one byte") << hex("30") << hex("30");
    QTest::newRow("empty") << QByteArray() << QByteArray();
  }

  void derElementIsCutFromItsPadding() {
    QFETCH(QByteArray, contents);
    QFETCH(QByteArray, element);
    QCOMPARE(derElement(contents).toHex(), element.toHex());
  }

  void contentsAreReadUpToTheirElement_data() {
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("certificateFound");
    const QByteArray der = m_kimSignature;
    QTest::newRow("padded to the room reserved") << padded(der) << true << true;
    QTest::newRow("exact") << der << true << true;
    // The same signature with its outer length in five bytes (02 00 00 ..):
    // read whole, padding and all, which is no signature.
    QVERIFY(uchar(der[1]) == 0x82);
    // Replaces 30 82 with 30 85 00 00 00 and keeps the two old length bytes, which gives five
    // length bytes with the same value. The signature is otherwise unchanged, so the form of the
    // length is what makes this row fail.
    const QByteArray fiveBytes = QByteArray::fromHex("3085000000") + der.mid(2);
    QTest::newRow("five length bytes, padded") << padded(fiveBytes) << false << false;
    // Changes the first byte from 30 to 31 and leaves the rest as it was.
    QTest::newRow("no SEQUENCE first") << padded("\x31" + der.mid(1)) << false << false;
    // The outer length now announces 10 bytes more than there are.
    QTest::newRow("cut short") << der.left(der.size() - 10) << false << false;
    QTest::newRow("empty") << QByteArray() << false << false;
    QTest::newRow("zeros only") << QByteArray(kReserved, '\0') << false << false;
  }

  void contentsAreReadUpToTheirElement() {
    QFETCH(QByteArray, contents);
    QFETCH(bool, valid);
    QFETCH(bool, certificateFound);
    const SignatureCheck check = checkSignatureContents(contents, m_signed);
    QCOMPARE(check.valid, valid);
    QCOMPARE(check.certificateFound, certificateFound);
    // Without a certificate there must be no name either, so a caller cannot show a signer for
    // unreadable contents.
    QCOMPARE(check.signer, certificateFound ? QStringLiteral("Kim Test") : QString());
  }

  void changedBytesStillNameTheSigner() {
    QByteArray changed = m_signed;
    changed[10] = 'X';
    // The covered bytes with one letter changed, one byte added, one byte removed, and none at
    // all. The signature itself is intact each time, so its certificate can still be read and only
    // the match with the data is lost.
    for (const QByteArray& bytes : {changed, m_signed + '\0', m_signed.chopped(1), QByteArray()}) {
      const SignatureCheck check = checkSignatureContents(padded(m_kimSignature), bytes);
      QVERIFY(!check.valid);
      QVERIFY(check.certificateFound);
      QCOMPARE(check.signer, QStringLiteral("Kim Test"));
      QVERIFY(check.selfSigned);
    }
  }

  void trustFollowsTheChainAndKeyUsage_data() {
    QTest::addColumn<QString>("pfxPath");
    QTest::addColumn<bool>("rootsTrusted");
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<bool>("selfSigned");
    QTest::addColumn<TrustDoubts>("doubts");
    QTest::addColumn<QString>("signer");
    QTest::addColumn<QString>("organization");
    const TrustDoubts none;
    // The name serves both as the name given to the fixture and as the certificate's common name,
    // so each row needs one of its own.
    const auto issued = [&](const char* name, const char* extensions) {
      return m_certs.issued(name, QStringLiteral("/CN=") + name + "/O=Kestrel QA", extensions).pfxPath;
    };
    // Used in two rows, with the authority trusted and not trusted, so that the roots are the one
    // thing that differs between them.
    const QString signing =
        issued("Signing Leaf", "keyUsage=critical,digitalSignature\nextendedKeyUsage=emailProtection");
    QTest::newRow("self-signed") << m_kim.pfxPath << true << false << true << TrustDoubts(TrustDoubt::SelfSigned)
                                 << "Kim Test" << "";
    QTest::newRow("issued by a trusted authority") << signing << true << true << false << none << "Signing Leaf"
                                                   << "Kestrel QA";
    // A certificate without key usage extensions is not restricted in its use, so it counts as fit
    // for signing.
    QTest::newRow("no extensions") << issued("Plain Leaf", "subjectKeyIdentifier=hash") << true << true << false
                                   << none << "Plain Leaf" << "Kestrel QA";
    QTest::newRow("non-repudiation") << issued("Nonrep Leaf", "keyUsage=nonRepudiation") << true << true << false
                                     << none << "Nonrep Leaf" << "Kestrel QA";
    QTest::newRow("document signing") << issued("Document Leaf", "extendedKeyUsage=1.3.6.1.5.5.7.3.36") << true
                                      << true << false << none << "Document Leaf" << "Kestrel QA";
    QTest::newRow("any extended usage") << issued("Any Leaf", "extendedKeyUsage=anyExtendedKeyUsage") << true << true
                                        << false << none << "Any Leaf" << "Kestrel QA";
    QTest::newRow("for servers only") << issued("Server Leaf", "extendedKeyUsage=serverAuth") << true << false
                                      << false << TrustDoubts(TrustDoubt::NotForSigning) << "Server Leaf"
                                      << "Kestrel QA";
    // This key usage includes neither digitalSignature nor nonRepudiation, so the chain is in
    // order but the purpose is not.
    QTest::newRow("key encipherment only") << issued("Cipher Leaf", "keyUsage=keyEncipherment") << true << false
                                           << false << TrustDoubts(TrustDoubt::NotForSigning) << "Cipher Leaf"
                                           << "Kestrel QA";
    // The leaf is not its own issuer here. Its chain ends in the authority's self-signed
    // certificate, which is not among the roots, and that is reported as SelfSigned too.
    QTest::newRow("authority not trusted") << signing << false << false << true << TrustDoubts(TrustDoubt::SelfSigned)
                                           << "Signing Leaf" << "Kestrel QA";
    // Every fault is named, not only the first the chain shows.
    QTest::newRow("not for signing under an untrusted authority")
        << issued("Untrusted Cipher Leaf", "keyUsage=keyEncipherment") << false << false << true
        << (TrustDoubt::SelfSigned | TrustDoubt::NotForSigning) << "Untrusted Cipher Leaf" << "Kestrel QA";
    // Its authority is neither among the roots nor in the signature.
    const QString lone = m_certs
                             .issued("Lone Leaf", "/CN=Lone Leaf/O=Kestrel QA", "keyUsage=digitalSignature",
                                     false)
                             .pfxPath;
    // Compare the row "authority not trusted": there the signature brings the authority along and
    // the doubt is SelfSigned, while here the issuer cannot be found at all and the doubt is
    // UnknownIssuer.
    QTest::newRow("chain stops short of a root") << lone << false << false << false
                                                 << TrustDoubts(TrustDoubt::UnknownIssuer) << "Lone Leaf"
                                                 << "Kestrel QA";
    // The organization is empty because makeCertificate sets a common name and nothing else.
    QTest::newRow("expired under a trusted authority") << expiredLeaf(true) << true << false << false
                                                       << TrustDoubts(TrustDoubt::Expired) << "Expired Leaf" << "";
    QTest::newRow("expired and self-signed") << expiredLeaf(false) << true << false << true
                                             << (TrustDoubt::SelfSigned | TrustDoubt::Expired) << "Expired Leaf"
                                             << "";
  }

  void trustFollowsTheChainAndKeyUsage() {
    QFETCH(QString, pfxPath);
    QFETCH(bool, rootsTrusted);
    QFETCH(bool, trusted);
    QFETCH(bool, selfSigned);
    QFETCH(TrustDoubts, doubts);
    QFETCH(QString, signer);
    QFETCH(QString, organization);
    // Has to come before the check, which looks for the roots. init has already set the folder
    // with the test authority.
    if (!rootsTrusted)
      qputenv("SSL_CERT_DIR", QFile::encodeName(m_noRoots));
    const QByteArray der = sign(pfxPath, m_certs.password, m_signed);
    // Also catches a row whose PFX could not be made, since its path would be empty or unreadable.
    QVERIFY(!der.isEmpty());
    const SignatureCheck check = checkSignatureContents(padded(der), m_signed);
    // valid concerns the covered bytes alone, so it is true in every row, including those with an
    // expired or untrusted signer.
    QVERIFY(check.valid);
    QVERIFY(check.certificateFound);
    QCOMPARE(check.trusted, trusted);
    QCOMPARE(check.selfSigned, selfSigned);
    // Compares the whole set of doubts as a number, so an extra doubt fails as well as a missing
    // one.
    QCOMPARE(check.doubts.toInt(), doubts.toInt());
    QCOMPARE(check.signer, signer);
    QCOMPARE(check.organization, organization);
  }

 private:
  // A certificate whose validity ended yesterday: a leaf of the test
  // authority, or its own issuer.
  QString expiredLeaf(bool issued) {
    // A null authority makes makeCertificate sign the leaf with its own key and name it as its own
    // issuer.
    const X509Ptr authority = issued ? readCertificateFile(m_certs.authorityCertificate()) : nullptr;
    const EvpPkeyPtr authorityKey = issued ? readKeyFile(m_certs.path(QStringLiteral("ca.key"))) : nullptr;
    const EvpPkeyPtr key = newEcKey();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const X509Ptr leaf = makeCertificate(QStringLiteral("Expired Leaf"), now.addDays(-30), now.addDays(-1), key.get(),
                                         authority.get(), authorityKey.get());
    // Both files are made while the rows are set up, before either is used, so they need different
    // names or the second would replace the first.
    const QString path = m_certs.path(issued ? QStringLiteral("expired.p12") : QStringLiteral("expired-self.p12"));
    // With an authority its certificate goes into the file too, and without one the chain is
    // empty. An empty path reports failure and makes the row fail when it tries to sign.
    if (!leaf || !writeBytes(path, pkcs12Bytes(leaf.get(), key.get(), authority.get(), m_certs.password)))
      return {};
    return path;
  }

  TestCertificates m_certs;
  TestIdentity m_kim;
  QByteArray m_signed;
  QByteArray m_kimSignature;
  QString m_noRoots;
};

QTEST_GUILESS_MAIN(SignatureCheckTest)
#include "signature_check_test.moc"
