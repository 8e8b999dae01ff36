// Opening signers from the store and from PFX files, the messages of each
// refusal, the signatures they make (read back with openssl cms) within the
// room the caller gives, and a document signed through the engine whose
// signature the check accepts.

#include <kxengine.h>

#include <QTranslator>
#include <QtTest>

#include "signing/cert_signer.h"
#include "signing/cert_store.h"
#include "signing/signature_check.h"
#include "signing/tests/signing_fixture.h"

namespace {

// These are the source texts passed to tr, which come back unchanged while no translator is
// installed.
const QString kNoFile = QStringLiteral("PFX 파일을 열 수 없습니다.");
const QString kWrongPassword = QStringLiteral("PFX 암호가 맞지 않거나 파일이 손상되었습니다.");
const QString kNotFound = QStringLiteral("서명할 인증서를 찾지 못했습니다.");

// Signs data into a buffer of cap bytes and returns just the signature, or an empty array when the
// callback reports no length. The const_cast is needed because the callback takes its signer
// through a non-const pointer.
QByteArray signature(const CertSigner* signer, const QByteArray& data, size_t cap = 16384) {
  QByteArray out(qsizetype(cap), '\0');
  const int length = signWithCertificate(const_cast<CertSigner*>(signer),
                                         reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()),
                                         reinterpret_cast<uint8_t*>(out.data()), cap);
  return length > 0 ? out.left(length) : QByteArray();
}

// One empty A4 page, with its cross-reference table.
QByteArray onePagePdf() {
  const QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>"};
  QByteArray pdf = "%PDF-1.7\n";
  QByteArray table = "xref\n0 4\n0000000000 65535 f \n";
  for (qsizetype i = 0; i < objects.size(); ++i) {
    // The offset is taken before the object is appended, so it names the object's first byte. The
    // first object follows the 9-byte header line, which gives 0000000009; each entry is 20 bytes
    // long, as the format demands.
    table += QByteArray::number(pdf.size()).rightJustified(10, '0') + " 00000 n \n";
    pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  // The table is appended right after the objects, so their total size is the offset that
  // startxref must give.
  const qsizetype start = pdf.size();
  return pdf + table + "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(start) + "\n%%EOF\n";
}

// Copies the bytes before the engine's buffer is freed, so the result stays usable and the caller
// has nothing left to free.
QByteArray bufferBytes(KxBuffer& buffer) {
  const QByteArray bytes(reinterpret_cast<const char*>(buffer.data), qsizetype(buffer.len));
  kx_free_buffer(&buffer);
  return bytes;
}

}  // namespace

// The certificates are made once for the whole class, while the data home and the stored
// certificate are made anew around each test row. Tests can therefore change the store without
// affecting one another, but must leave the shared identities alone.
class CertSignerTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(m_certs.isValid());
    m_kim = m_certs.selfSigned(QStringLiteral("kim"), QStringLiteral("/CN=Kim Test"));
    QVERIFY(!m_kim.pfx.isEmpty());
    // The authority has to exist before the leaf certificate can be issued from it.
    QVERIFY(m_certs.makeAuthority());
    m_leaf = m_certs.issued(QStringLiteral("leaf"), QStringLiteral("/CN=Lee Leaf/O=Kestrel QA"),
                            QStringLiteral("keyUsage=digitalSignature"));
    QVERIFY(!m_leaf.pfx.isEmpty());
    const QByteArray keyless = m_certs.keyless(m_kim);
    QVERIFY(writeBytes(m_certs.path(QStringLiteral("keyless.p12")), keyless));
    // The first 100 bytes still look like the start of a PFX file but end too early to be parsed,
    // which is the damaged case of the tables below.
    QVERIFY(writeBytes(m_certs.path(QStringLiteral("damaged.p12")), m_kim.pfx.left(100)));
    // Written without a password, for the row that opens a PFX file with an empty one.
    QVERIFY(!m_certs.reexported(m_leaf, QStringLiteral("open.p12"), QString(), {}).isEmpty());
  }

  // QtTest calls this before each data row, not just once for each test function. The home is made
  // first so that the import finds it in place.
  void init() {
    m_home = std::make_unique<FreshDataHome>();
    QString error;
    m_thumbprint = CertStore::import(m_kim.pfx, m_certs.password, error);
    QCOMPARE(error, QString());
  }
  void cleanup() { m_home.reset(); }

  // QtTest fills this table before it calls init for a row, so the thumbprint of the store entry
  // is not known yet. The markers that begin with an asterisk are replaced in the test itself.
  void opensWhatItIsGiven_data() {
    QTest::addColumn<QString>("thumbprint");
    QTest::addColumn<QString>("pfxFile");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("signerName");
    const QString right = m_certs.password;
    // The store's thumbprint stands for itself as "*"; the store entry's
    // upper case, and with colons as openssl prints it.
    QTest::newRow("stored, lower case") << "*" << "" << right << "" << "Kim Test";
    QTest::newRow("stored, upper case") << "*upper" << "" << right << "" << "Kim Test";
    QTest::newRow("stored, with colons") << "*colons" << "" << right << "" << "Kim Test";
    QTest::newRow("stored, wrong password") << "*" << "" << "wrong" << kWrongPassword << "";
    // Forty hex digits are a well-formed thumbprint, so this row fails because nothing is stored
    // under it and not because of its form.
    QTest::newRow("not stored") << QString(40, u'a') << "" << right << kNotFound << "";
    QTest::newRow("thumbprint too short") << "*short" << "" << right << kNotFound << "";
    QTest::newRow("nothing named") << "" << "" << right << kNotFound << "";
    QTest::newRow("PFX file") << "" << "leaf.p12" << right << "" << "Lee Leaf";
    // Both sources are named here; Lee Leaf as the expected signer, rather than the stored Kim
    // Test, shows that the file wins.
    QTest::newRow("PFX file before a thumbprint") << "*" << "leaf.p12" << right << "" << "Lee Leaf";
    QTest::newRow("PFX file without a password") << "" << "open.p12" << "" << "" << "Lee Leaf";
    QTest::newRow("PFX file, wrong password") << "" << "leaf.p12" << "wrong" << kWrongPassword << "";
    QTest::newRow("damaged PFX file") << "" << "damaged.p12" << right << kWrongPassword << "";
    // The file opens with its password and fails only afterwards, so the message is that of a
    // missing certificate and not of a wrong password.
    QTest::newRow("PFX file without a key") << "" << "keyless.p12" << right << kNotFound << "";
    QTest::newRow("missing PFX file") << "" << "missing.p12" << right << kNoFile << "";
  }

  void opensWhatItIsGiven() {
    QFETCH(QString, thumbprint);
    QFETCH(QString, pfxFile);
    QFETCH(QString, password);
    QFETCH(QString, error);
    QFETCH(QString, signerName);
    // The colon form goes through the raw bytes: ab12 becomes AB:12. The short form keeps 38 of
    // the 40 digits, so it is a true prefix of a stored thumbprint and must still not match.
    if (thumbprint == "*")
      thumbprint = m_thumbprint;
    else if (thumbprint == "*upper")
      thumbprint = m_thumbprint.toUpper();
    else if (thumbprint == "*colons")
      thumbprint = QString::fromLatin1(QByteArray::fromHex(m_thumbprint.toLatin1()).toHex(':').toUpper());
    else if (thumbprint == "*short")
      thumbprint = m_thumbprint.left(38);
    const QString path = pfxFile.isEmpty() ? QString() : m_certs.path(pfxFile);
    // Starts with a text that no row expects, so the rows that succeed also prove that open
    // empties the message.
    QString message = QStringLiteral("not set");
    const std::unique_ptr<CertSigner> signer = CertSigner::open(thumbprint, path, password, message);
    QCOMPARE(message, error);
    // A signer is returned exactly when there is no error text.
    QCOMPARE(bool(signer), error.isEmpty());
    if (signer)
      QCOMPARE(signer->signerName(), signerName);
  }

  // Each list holds its texts in the order in which the test provokes them: missing file, wrong
  // password, file without a key.
  void messagesAreTranslated_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("en") << "en"
                        << QStringList{"Cannot open the PFX file.", "The PFX password is wrong or the file is damaged.",
                                       "No certificate to sign with was found."};
    QTest::newRow("ja") << "ja"
                        << QStringList{"PFX ファイルを開けません。",
                                       "PFX のパスワードが正しくないか、"
                                       "ファイルが破損しています。",
                                       "署名に使う証明書が見つかりません。"};
    QTest::newRow("zh_CN") << "zh_CN"
                           << QStringList{"无法打开 PFX 文件。", "PFX 密码不正确或文件已损坏。",
                                          "未找到用于签名的证书。"};
  }

  void messagesAreTranslated() {
    QFETCH(QString, language);
    QFETCH(QStringList, messages);
    QTranslator translator;
    QVERIFY(translator.load(":/i18n/kestrel_" + language + ".qm"));
    QCoreApplication::installTranslator(&translator);
    // One slot for each refusal. The calls below are made only for their messages, so the signers
    // they return are dropped.
    QStringList shown(3);
    CertSigner::open({}, m_certs.path(QStringLiteral("missing.p12")), m_certs.password, shown[0]);
    CertSigner::open({}, m_leaf.pfxPath, QStringLiteral("wrong"), shown[1]);
    CertSigner::open({}, m_certs.path(QStringLiteral("keyless.p12")), m_certs.password, shown[2]);
    // Removed before the comparison, because QCOMPARE leaves the function on a mismatch.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(shown, messages);
  }

  // Measures a signature with ample room first, then repeats it with exactly that room and with
  // one byte less. The exact fit must succeed and the smaller buffer must stay untouched.
  void signatureFitsTheRoomOrNothingIsWritten() {
    QString error;
    const std::unique_ptr<CertSigner> signer = CertSigner::open({}, m_leaf.pfxPath, m_certs.password, error);
    QVERIFY(signer);
    const QByteArray data = "%PDF-1.7 the bytes a signature covers\n\0\x01\xff";
    const QByteArray whole = signature(signer.get(), data);
    QVERIFY(!whole.isEmpty());
    const size_t size = size_t(whole.size());
    QCOMPARE(signature(signer.get(), data, size).size(), whole.size());
    // Filled with a known byte, so that even a partial write would show in the comparison after
    // the call.
    QByteArray tooSmall(whole.size() - 1, '\x5a');
    QCOMPARE(signWithCertificate(signer.get(), reinterpret_cast<const uint8_t*>(data.constData()),
                                 size_t(data.size()), reinterpret_cast<uint8_t*>(tooSmall.data()), size - 1),
             0);
    QCOMPARE(tooSmall, QByteArray(whole.size() - 1, '\x5a'));

    // openssl reads it as a detached SHA-256 signature over the data,
    // carrying the authority's certificate as well as the signer's.
    const QString signaturePath = m_certs.path(QStringLiteral("signature.der"));
    const QString dataPath = m_certs.path(QStringLiteral("signed.bin"));
    QVERIFY(writeBytes(signaturePath, whole) && writeBytes(dataPath, data));
    // With -noverify the signer's certificate is not checked, so this covers the signature over
    // the data alone.
    QVERIFY(!runOpenssl({"cms", "-verify", "-inform", "DER", "-binary", "-noverify", "-content", dataPath, "-in",
                         signaturePath, "-out", "/dev/null"})
                 .isNull());
    // This run also builds the chain up to the test authority, and -purpose any keeps the
    // certificate's purpose from deciding the outcome.
    QVERIFY(!runOpenssl({"cms", "-verify", "-inform", "DER", "-binary", "-CAfile", m_certs.authorityCertificate(),
                         "-purpose", "any", "-content", dataPath, "-in", signaturePath, "-out", "/dev/null"})
                 .isNull());
    const QByteArray printed = runOpenssl({"cms", "-cmsout", "-print", "-inform", "DER", "-in", signaturePath});
    QVERIFY(printed.contains("algorithm: sha256"));
    QVERIFY(printed.contains("eContent: <ABSENT>"));
    // The pkcs7 command lists the certificates carried in the signature. Only the start of each
    // subject is compared, as the leaf's name goes on with its organization.
    const QByteArray certificates = runOpenssl({"pkcs7", "-inform", "DER", "-print_certs", "-in", signaturePath});
    QVERIFY(certificates.contains("subject=CN = Lee Leaf"));
    QVERIFY(certificates.contains("subject=CN = Kestrel Test CA"));
    // Changed bytes do not verify.
    QVERIFY(writeBytes(dataPath, data + "x"));
    // One more byte changes the digest, so here a null result, meaning that the command failed, is
    // the one wanted.
    QVERIFY(runOpenssl({"cms", "-verify", "-inform", "DER", "-binary", "-noverify", "-content", dataPath, "-in",
                        signaturePath, "-out", "/dev/null"},
                       true)
                .isNull());
  }

  void refusesWhatItCannotSign() {
    QString error;
    std::unique_ptr<CertSigner> signer = CertSigner::open(m_thumbprint, {}, m_certs.password, error);
    QVERIFY(signer);
    uint8_t out[8192] = {};
    const uint8_t data[] = {1, 2, 3};
    QCOMPARE(signWithCertificate(nullptr, data, sizeof data, out, sizeof out), 0);
    // A null pointer with a length of 3 promises bytes that are not there and is refused, unlike
    // the null pointer with length 0 below.
    QCOMPARE(signWithCertificate(signer.get(), nullptr, 3, out, sizeof out), 0);
    QCOMPARE(signWithCertificate(signer.get(), data, sizeof data, nullptr, sizeof out), 0);
    // No bytes, given as no pointer, are still something to sign.
    QVERIFY(signWithCertificate(signer.get(), nullptr, 0, out, sizeof out) > 0);
    // This is the signer's own release, not that of unique_ptr: the object stays alive, and the
    // two checks after it show that it has no name and signs nothing any more.
    signer->release();
    QCOMPARE(signer->signerName(), QString());
    QCOMPARE(signWithCertificate(signer.get(), data, sizeof data, out, sizeof out), 0);
  }

  // Takes one signature the whole way: the engine signs a document through the callback, hands
  // back the signature's contents and the bytes it covers, and checkSignatureContents judges the
  // pair.
  void signsADocumentTheCheckAccepts() {
    const QByteArray pdf = onePagePdf();
    KxDocument* opened = nullptr;
    QCOMPARE(kx_open_memory(pdf.constData(), size_t(pdf.size()), nullptr, &opened), 0);
    // Closes the document on each way out, including the early returns hidden in QVERIFY and
    // QCOMPARE.
    const DocPtr doc(opened, &kx_close);
    QString error;
    const std::unique_ptr<CertSigner> signer = CertSigner::open(m_thumbprint, {}, m_certs.password, error);
    QVERIFY(signer);
    const QByteArray name = signer->signerName().toUtf8();
    const QString out = m_certs.path(QStringLiteral("signed.pdf"));
    const KxRect rect{72, 72, 272, 122};
    // The callback and the signer pointer are passed as a pair, and the engine gives the pointer
    // back to the callback. The signer must therefore outlive this call. 16384 is the same room as
    // the default of the signature helper.
    QCOMPARE(kx_doc_sign(doc.get(), 0, 0, &rect, nullptr, 0, nullptr, name.constData(), "Approval", "Seoul", nullptr,
                         16384, signWithCertificate, signer.get(), QFile::encodeName(out).constData()),
             0);
    KxSignature* signatures = nullptr;
    int count = 0;
    QCOMPARE(kx_doc_signatures(doc.get(), &signatures, &count), 0);
    QCOMPARE(count, 1);
    QCOMPARE(signatures[0].is_signed, 1);
    QCOMPARE(signatures[0].covers_file, 1);
    // Compared as a copy, before kx_free_signatures releases the list.
    QCOMPARE(QByteArray(signatures[0].signer), name);
    kx_free_signatures(signatures, count);
    KxBuffer contents{};
    KxBuffer signedBytes{};
    QCOMPARE(kx_doc_signature_contents(doc.get(), 0, &contents), 0);
    QCOMPARE(kx_doc_signature_signed_bytes(doc.get(), 0, &signedBytes), 0);
    const QByteArray covered = bufferBytes(signedBytes);
    const SignatureCheck check = checkSignatureContents(bufferBytes(contents), covered);
    QVERIFY(check.valid);
    QVERIFY(check.certificateFound);
    QCOMPARE(check.signer, QStringLiteral("Kim Test"));
    // Kim's certificate is its own root and is not among the machine's trusted ones. The signature
    // is valid all the same, because validity and trust are judged apart.
    QVERIFY(check.selfSigned);
    QVERIFY(!check.trusted);
    // An incremental update: the signed file begins with the original.
    QVERIFY(readBytes(out).startsWith(pdf));
  }

 private:
  using DocPtr = std::unique_ptr<KxDocument, decltype(&kx_close)>;

  // Set up by initTestCase and shared by all tests: the first identity is self-signed, the second
  // is issued by the test authority.
  TestCertificates m_certs;
  TestIdentity m_kim;
  TestIdentity m_leaf;
  // Replaced by init for each row and dropped by cleanup, together with the store the thumbprint
  // below refers to.
  std::unique_ptr<FreshDataHome> m_home;
  QString m_thumbprint;
};

// The translator test needs an application object but no window system, which this main provides.
// The moc file is included because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(CertSignerTest)
#include "cert_signer_test.moc"
