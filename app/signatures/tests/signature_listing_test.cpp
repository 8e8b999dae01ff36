// The signature listing on the real engine and OpenSSL, beside pdfsig: rows
// and verdicts of corpus files, the reading on a worker (nothing at first,
// "checking" rows, then the verdicts), verdicts kept across edits of an
// unchanged file and made again after a save, the signing day, the
// certificate's trust and its note, what the page's banner says of the
// signatures, signatures whose bytes were damaged or cannot be read, and a
// file replaced on disk after it was opened.

#include <QDateTime>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

#include "annotations/tests/with_annots.h"
#include "signatures/tests/signatures_document.h"
#include "document/document_leases.h"
#include "document/pdf_document.h"
#include "document/tests/pdf_fixture.h"
#include "signatures/document_signing.h"
#include "signing/tests/made_certificate.h"
#include "signing/tests/signed_file.h"
#include "signing/tests/signing_fixture.h"
#include "tests/test_time.h"

namespace {

// What pdfsig -nocert says of one signature.
struct PdfsigEntry {
  QString commonName;
  bool whole = false;
  bool valid = false;
};

QList<PdfsigEntry> pdfsigEntries(const QString& path) {
  QProcess process;
  process.start(QStringLiteral("pdfsig"), {QStringLiteral("-nocert"), path});
  process.waitForFinished(TestTime::ms(60000));
  QStringList parts = QString::fromUtf8(process.readAllStandardOutput()).split(QStringLiteral("Signature #"));
  parts.removeFirst();
  QList<PdfsigEntry> entries;
  static const QRegularExpression name(QStringLiteral("Signer Certificate Common Name: (.*)\n"));
  for (const QString& part : parts) {
    PdfsigEntry entry;
    entry.commonName = name.match(part).captured(1).trimmed();
    entry.whole = part.contains(QLatin1String("- Total document signed"));
    entry.valid = part.contains(QLatin1String("Signature is Valid."));
    entries.append(entry);
  }
  return entries;
}

bool hasChecking(const QVariantList& rows) {
  return std::any_of(rows.cbegin(), rows.cend(), [](const QVariant& row) { return row.toMap().contains("checking"); });
}

// The rows of the reading the call starts, once its verdicts are in.
QVariantList rowsOfNewReading(WithAnnots<SigningDocument>& doc) {
  QSignalSpy changed(doc.signing(), &DocumentSigning::signaturesChanged);
  QVariantList rows = doc.signing()->signatures();
  for (const QDeadlineTimer bound(TestTime::ms(30000)); !bound.hasExpired();) {
    if (!changed.isEmpty() && !hasChecking(rows))
      return rows;
    changed.wait(100);  // a step of the bounded loop
    rows = doc.signing()->signatures();
  }
  return {{QStringLiteral("timed out")}};
}

QString copyOf(const QString& source, const QString& target) {
  QFile::remove(target);
  return QFile::copy(source, target) ? target : QString();
}

}  // namespace

class SignatureListingTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY(m_certs.makeAuthority());
    QVERIFY(m_strangers.makeAuthority());
    // Only the test's own authority is trusted; no system roots.
    qputenv("SSL_CERT_DIR", QFile::encodeName(m_certs.rootsFolder()));
    qputenv("SSL_CERT_FILE", QFile::encodeName(m_dir.filePath("no-roots.pem")));
    m_blank = writeFile(m_dir.path(), "blank.pdf", pdfWithContent("0 0 300 300", "BT 72 150 Td (Hello) Tj ET"));
    QVERIFY(!m_blank.isEmpty());

    const TestIdentity self = m_certs.selfSigned("self", "/CN=Kim Test");
    const TestIdentity signing = m_certs.issued("signing", "/CN=Park Signer/O=Kestrel QA",
                                                "keyUsage=critical,digitalSignature,nonRepudiation");
    const TestIdentity enciphering = m_certs.issued("enciphering", "/CN=Lee Cipher", "keyUsage=keyEncipherment");
    const TestIdentity orphan = m_strangers.issued("orphan", "/CN=Choi Orphan", "keyUsage=digitalSignature", false);
    QVERIFY(!self.pfx.isEmpty() && !signing.pfx.isEmpty() && !enciphering.pfx.isEmpty() && !orphan.pfx.isEmpty());
    // Past its NotAfter, from the trusted authority.
    const EvpPkeyPtr key = newEcKey();
    const X509Ptr authority = readCertificateFile(m_certs.authorityCertificate());
    const EvpPkeyPtr authorityKey = readKeyFile(m_certs.path("ca.key"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const X509Ptr expired = makeCertificate("Jung Expired", now.addDays(-60), now.addDays(-1), key.get(),
                                            authority.get(), authorityKey.get());
    QVERIFY(expired);
    const QString expiredPfx = m_dir.filePath("expired.p12");
    QVERIFY(writeBytes(expiredPfx, pkcs12Bytes(expired.get(), key.get(), authority.get(), m_certs.password)));
    // Past its NotAfter and its own issuer.
    const X509Ptr expiredSelf =
        makeCertificate("Han Lapsed", now.addDays(-60), now.addDays(-1), key.get(), nullptr, nullptr);
    QVERIFY(expiredSelf);
    const QString expiredSelfPfx = m_dir.filePath("expired-self.p12");
    QVERIFY(writeBytes(expiredSelfPfx, pkcs12Bytes(expiredSelf.get(), key.get(), nullptr, m_certs.password)));

    const QList<std::pair<QString, QString>> signers{{"self", self.pfxPath},
                                                     {"trusted", signing.pfxPath},
                                                     {"enciphering", enciphering.pfxPath},
                                                     {"orphan", orphan.pfxPath},
                                                     {"expired", expiredPfx},
                                                     {"expired self", expiredSelfPfx}};
    for (const auto& [name, pfx] : signers)
      QVERIFY2(signFile(m_blank, pfx, m_certs.password, signedFixture(name)), qPrintable(name));

    // Signed by the program's own signing, as the signing dialog does it;
    // then a note saved after the signature.
    WithAnnots<SigningDocument> doc;
    QCOMPARE(doc.open(m_blank, {}), PdfDocument::Opened);
    QVERIFY2(doc.signing()->signDocument(0, QRectF(72, 72, 200, 50), {}, self.pfxPath, m_certs.password, "승인",
                                         "서울", signedFixture("program")),
             qPrintable(doc.lastError()));
    WithAnnots<SigningDocument> later;
    QCOMPARE(later.open(copyOf(signedFixture("program"), signedFixture("changed")), {}), PdfDocument::Opened);
    QVERIFY(later.annots()->createNote(0, QPointF(40, 40), QStringLiteral("memo"), Qt::yellow) > 0);
    QVERIFY2(later.save(), qPrintable(later.lastError()));
  }

  // Rows and verdicts of signed corpus files, beside what pdfsig says.
  void listsCorpusSignaturesAsPdfsigDoes_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("date");
    QTest::newRow("whole") << "qpdf/digitally-signed.pdf" << 1 << "2019-09-27";
    QTest::newRow("tail uncovered") << "pyhanko/coverage-anomalies/tail-uncovered.pdf" << 1 << "2021-11-27";
    QTest::newRow("gap too big") << "pyhanko/coverage-anomalies/signature-gap-too-big.pdf" << 1 << "2021-11-27";
    QTest::newRow("signed twice") << "pyhanko/minimal-signed-twice-both-created.pdf" << 2 << "2021-01-11";
  }
  void listsCorpusSignaturesAsPdfsigDoes() {
    QFETCH(QString, file);
    QFETCH(int, count);
    QFETCH(QString, date);
    const QList<PdfsigEntry> expected = pdfsigEntries(corpusFile(file));
    QCOMPARE(expected.size(), count);
    WithAnnots<SigningDocument> doc;
    QCOMPARE(doc.open(corpusFile(file), {}), PdfDocument::Opened);
    const QVariantList rows = rowsOfNewReading(doc);
    QCOMPARE(rows.size(), count);
    for (int i = 0; i < count; ++i) {
      const QVariantMap row = rows[i].toMap();
      QVERIFY(row.value("signed").toBool());
      QCOMPARE(row.value("signer").toString(), expected[i].commonName);
      QCOMPARE(row.value("intact").toBool(), expected[i].valid);
      QCOMPARE(row.value("changedAfter").toBool(), !expected[i].whole);
      QCOMPARE(row.value("page").toInt(), 0);
      // Corpus certificates chain to no root the test trusts.
      QCOMPARE(row.value("trusted").toBool(), false);
      QVERIFY(!row.value("trustNote").toString().isEmpty());
    }
    QCOMPARE(rows.constLast().toMap().value("date").toString(), date);
    QCOMPARE(doc.signing()->signatureVerifications(), count);
  }

  void unsignedFieldHasOnlyItsPlace() {
    WithAnnots<SigningDocument> doc;
    QCOMPARE(doc.open(corpusFile("pdf-lib/with_signature.pdf"), {}), PdfDocument::Opened);
    const QVariantList rows = rowsOfNewReading(doc);
    QCOMPARE(rows.size(), 1);
    const QVariantMap row = rows[0].toMap();
    QCOMPARE(row.keys(), (QStringList{"name", "page", "signed"}));
    QCOMPARE(row.value("name").toString(), QStringLiteral("Signature1"));
    QCOMPARE(row.value("signed").toBool(), false);
    QCOMPARE(doc.signing()->signatureSummary(rows).value("state").toString(), QStringLiteral("none"));
    QCOMPARE(doc.signing()->signatureVerifications(), 0);
  }

  // The GUI thread's first answer holds nothing; the worker's rows come
  // "checking" first, then with the verdicts, each with signaturesChanged
  // and a new epoch.
  void answersAtOnceAndVerifiesOnAWorker() {
    WithAnnots<SigningDocument> doc;
    QCOMPARE(doc.open(signedFixture("self"), {}), PdfDocument::Opened);
    QList<QVariantList> delivered;
    connect(doc.signing(), &DocumentSigning::signaturesChanged, &doc,
            [&] { delivered.append(doc.signing()->signatures()); });
    const int epoch = doc.signing()->signatureEpoch();
    QCOMPARE(doc.signing()->signatures(), QVariantList());
    QTRY_COMPARE(delivered.size(), 2);
    QCOMPARE(doc.signing()->signatureEpoch(), epoch + 2);
    const QVariantMap checking = delivered[0].value(0).toMap();
    QCOMPARE(checking.value("checking").toBool(), true);
    QVERIFY(!checking.contains("intact") && !checking.contains("signer"));
    QCOMPARE(doc.signing()->signatureSummary(delivered[0]).value("state").toString(), QStringLiteral("checking"));
    QCOMPARE(doc.signing()->signatureSummary(delivered[0]).value("text").toString(),
             QStringLiteral("서명을 확인하는 중…"));
    QCOMPARE(checking.value("reason").toString(), QStringLiteral("Approval"));
    const QVariantMap verdict = delivered[1].value(0).toMap();
    QVERIFY(!verdict.contains("checking"));
    QCOMPARE(verdict.value("intact").toBool(), true);
    QCOMPARE(verdict.value("signer").toString(), QStringLiteral("Kim Test"));
    QCOMPARE(verdict.value("location").toString(), QStringLiteral("Seoul"));
    QCOMPARE(verdict.value("changedAfter").toBool(), false);
    QVERIFY(QRegularExpression("^\\d{4}-\\d{2}-\\d{2}$").match(verdict.value("date").toString()).hasMatch());
    // Asked again with nothing changed: the same rows, no new reading.
    QCOMPARE(doc.signing()->signatures(), delivered[1]);
    QTest::qWait(50);  // a new reading would show here
    QCOMPARE(delivered.size(), 2);
    QCOMPARE(doc.signing()->signatureVerifications(), 1);
  }

  // An edit reads the rows again but verifies nothing; a save changes the
  // file, and its signature is verified again.
  void verifiesAgainOnlyWhenTheFileChanges() {
    const QString path = copyOf(signedFixture("self"), m_dir.filePath("edited.pdf"));
    WithAnnots<SigningDocument> doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    const QVariantList before = rowsOfNewReading(doc);
    QCOMPARE(doc.signing()->signatureVerifications(), 1);
    QVERIFY(doc.annots()->createNote(0, QPointF(40, 40), QStringLiteral("memo"), Qt::yellow) > 0);
    const QVariantList edited = rowsOfNewReading(doc);
    QCOMPARE(edited, before);
    QCOMPARE(doc.signing()->signatureVerifications(), 1);
    QVERIFY2(doc.save(), qPrintable(doc.lastError()));
    // Until the new reading lands the row says it is being checked, not
    // what the file before the save said.
    const QVariantMap meanwhile = doc.signing()->signatures().value(0).toMap();
    QVERIFY(meanwhile.value("checking").toBool());
    QVERIFY(!meanwhile.contains("intact") && !meanwhile.contains("trusted") && !meanwhile.contains("signer"));
    const QVariantList saved = rowsOfNewReading(doc);
    QCOMPARE(doc.signing()->signatureVerifications(), 2);
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved[0].toMap().value("intact").toBool(), true);
    QCOMPARE(saved[0].toMap().value("changedAfter").toBool(), true);
    QCOMPARE(pdfsigEntries(path).value(0).whole, false);
  }

  // Green only for a chain to a trusted root that allows signing; every
  // other signer says why not.
  void trustsOnlyAChainToATrustedRootForSigning_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("signer");
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<bool>("selfSigned");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QStringList>("doubts");
    QTest::newRow("trusted") << "trusted" << "Park Signer" << true << false << "" << QStringList();
    QTest::newRow("self-signed") << "self" << "Kim Test" << false << true << "자체 서명 인증서"
                                 << QStringList{"selfSigned"};
    QTest::newRow("unknown issuer") << "orphan" << "Choi Orphan" << false << false << "발급자를 신뢰할 수 없는 인증서"
                                    << QStringList{"unknownIssuer"};
    QTest::newRow("expired") << "expired" << "Jung Expired" << false << false << "기간이 지난 인증서"
                             << QStringList{"expired"};
    QTest::newRow("not for signing") << "enciphering" << "Lee Cipher" << false << false << "서명용이 아닌 인증서"
                                     << QStringList{"notForSigning"};
    // Each doubt is named, not only the first the chain shows.
    QTest::newRow("expired and self-signed") << "expired self" << "Han Lapsed" << false << true
                                             << "자체 서명 인증서 · 기간이 지난 인증서"
                                             << QStringList{"selfSigned", "expired"};
  }
  void trustsOnlyAChainToATrustedRootForSigning() {
    QFETCH(QString, fixture);
    QFETCH(QString, signer);
    QFETCH(bool, trusted);
    QFETCH(bool, selfSigned);
    QFETCH(QString, note);
    QFETCH(QStringList, doubts);
    WithAnnots<SigningDocument> doc;
    QCOMPARE(doc.open(signedFixture(fixture), {}), PdfDocument::Opened);
    const QVariantMap row = rowsOfNewReading(doc).value(0).toMap();
    QCOMPARE(row.value("intact").toBool(), true);
    QCOMPARE(row.value("signer").toString(), signer);
    QCOMPARE(row.value("trusted").toBool(), trusted);
    QCOMPARE(row.value("selfSigned").toBool(), selfSigned);
    QCOMPARE(row.value("trustNote").toString(), note);
    QCOMPARE(row.value("doubts").toStringList(), doubts);
    if (fixture == QLatin1String("trusted"))
      QCOMPARE(row.value("org").toString(), QStringLiteral("Kestrel QA"));
  }

  // The banner says what pdfsig says of the same file: whether the
  // signatures are valid, whether they cover the whole file, and every
  // doubt of their signers; green only for intact, whole and trusted.
  void bannerSaysWhatTheSignaturesAre_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("text");
    const QString valid = QStringLiteral("디지털 서명 1개 · 서명 유효 · ");
    QTest::newRow("signed by the program, self-signed")
        << signedFixture("program") << "doubt" << valid + "문서 전체에 서명됨 · 자체 서명 인증서";
    QTest::newRow("expired and self-signed")
        << signedFixture("expired self") << "doubt"
        << valid + "문서 전체에 서명됨 · 자체 서명 인증서 · 기간이 지난 인증서";
    QTest::newRow("changed after signing")
        << signedFixture("changed") << "doubt" << valid + "서명 후 바뀐 내용 있음 · 자체 서명 인증서";
    QTest::newRow("trusted") << signedFixture("trusted") << "good" << "디지털 서명 1개 · 서명 후 바뀐 내용 없음";
    QTest::newRow("tail not covered")
        << corpusFile("pyhanko/coverage-anomalies/tail-uncovered.pdf") << "doubt"
        << valid + "서명 후 바뀐 내용 있음 · 자체 서명 인증서";
    QTest::newRow("signed twice")
        << corpusFile("pyhanko/minimal-signed-twice-both-created.pdf") << "doubt"
        << "디지털 서명 2개 · 서명 유효 · 서명 후 바뀐 내용 있음 · 자체 서명 인증서";
  }
  void bannerSaysWhatTheSignaturesAre() {
    QFETCH(QString, file);
    QFETCH(QString, state);
    QFETCH(QString, text);
    WithAnnots<SigningDocument> doc;
    QCOMPARE(doc.open(file, {}), PdfDocument::Opened);
    const QVariantList rows = rowsOfNewReading(doc);
    const QList<PdfsigEntry> pdfsig = pdfsigEntries(file);
    QCOMPARE(pdfsig.size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
      QCOMPARE(rows[i].toMap().value("intact").toBool(), pdfsig[i].valid);
      QCOMPARE(rows[i].toMap().value("changedAfter").toBool(), !pdfsig[i].whole);
    }
    const QVariantMap summary = doc.signing()->signatureSummary(rows);
    QCOMPARE(summary.value("state").toString(), state);
    QCOMPARE(summary.value("text").toString(), text);
  }

  // /M in the PDF date form or beginning with an ISO date gives the day;
  // anything else gives no date.
  void readsTheSigningDay_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("date");
    QTest::newRow("PDF date") << QByteArray("D:20190927115452") << "2019-09-27";
    QTest::newRow("ISO date") << QByteArray("2021-05-06 10:00") << "2021-05-06";
    QTest::newRow("too short") << QByteArray("D:2019092") << "";
    QTest::newRow("PDF date form with hyphens") << QByteArray("D:2019-09-27") << "";
    QTest::newRow("empty") << QByteArray() << "";
    QTest::newRow("words") << QByteArray("yesterday") << "";
  }
  void readsTheSigningDay() {
    QFETCH(QByteArray, stored);
    QFETCH(QString, date);
    QByteArray bytes = readBytes(signedFixture("self"));
    static const QRegularExpression written(R"(/M\s*\((D:[^)]*)\))");
    const QRegularExpressionMatch m = written.match(QString::fromLatin1(bytes));
    QVERIFY(m.hasMatch());
    QVERIFY2(stored.size() <= m.capturedLength(1), qPrintable(m.captured(1)));
    // The same length: the offsets of the file stay right.
    bytes.replace(m.capturedStart(0), m.capturedLength(0),
                  ("/M (" + stored + ")").leftJustified(m.capturedLength(0), ' '));
    WithAnnots<SigningDocument> doc;
    QCOMPARE(doc.open(writeFile(m_dir.path(), "dated.pdf", bytes), {}), PdfDocument::Opened);
    const QVariantMap row = rowsOfNewReading(doc).value(0).toMap();
    QVERIFY(row.value("signed").toBool());
    QCOMPARE(row.contains("date"), !date.isEmpty());
    QCOMPARE(row.value("date").toString(), date);
  }

  // A byte changed inside the covered range breaks the signature, as pdfsig
  // finds; ranges reaching past the file's end leave nothing vouched for.
  void damagedOrUnreadableBytesAreNotIntact() {
    QByteArray bytes = readBytes(signedFixture("trusted"));
    const qsizetype hello = bytes.indexOf("(Hello)");
    QVERIFY(hello > 0);
    QByteArray damaged = bytes;
    damaged[hello + 1] = 'J';
    const QString damagedPath = writeFile(m_dir.path(), "damaged.pdf", damaged);
    QCOMPARE(pdfsigEntries(damagedPath).value(0).valid, false);
    {
      WithAnnots<SigningDocument> doc;
      QCOMPARE(doc.open(damagedPath, {}), PdfDocument::Opened);
      const QVariantList rows = rowsOfNewReading(doc);
      const QVariantMap row = rows.value(0).toMap();
      QCOMPARE(row.value("intact").toBool(), false);
      QCOMPARE(row.value("signer").toString(), QStringLiteral("Park Signer"));
      // Not green, though its signer is trusted.
      QCOMPARE(doc.signing()->signatureSummary(rows).value("state").toString(), QStringLiteral("doubt"));
      QCOMPARE(doc.signing()->signatureSummary(rows).value("text").toString(),
               QStringLiteral("디지털 서명 1개 · 손상된 서명 있음 · 문서 전체에 서명됨"));
    }
    // The last length grown past the end, its digits as many as before.
    static const QRegularExpression rangePattern(R"(/ByteRange\s*\[\s*(\d+)\s+(\d+)\s+(\d+)\s+(\d+))");
    const QRegularExpressionMatch range = rangePattern.match(QString::fromLatin1(bytes));
    QVERIFY(range.hasMatch());
    QByteArray beyond = bytes;
    beyond.replace(range.capturedStart(4), range.capturedLength(4), QByteArray(range.capturedLength(4), '9'));
    QVERIFY(beyond.size() == bytes.size());
    WithAnnots<SigningDocument> doc;
    QCOMPARE(doc.open(writeFile(m_dir.path(), "beyond.pdf", beyond), {}), PdfDocument::Opened);
    const QVariantMap row = rowsOfNewReading(doc).value(0).toMap();
    QCOMPARE(row.value("signed").toBool(), true);
    QCOMPARE(row.value("intact").toBool(), false);
    QCOMPARE(row.value("trusted").toBool(), false);
    QCOMPARE(row.value("selfSigned").toBool(), false);
    QVERIFY(!row.contains("signer"));
  }

  // A file replaced on disk after opening is not read in its stead: the
  // verdict is of the bytes the document opened.
  void readsTheOpenedBytesWhenTheFileWasReplaced() {
    const QString path = copyOf(signedFixture("self"), m_dir.filePath("replaced.pdf"));
    WithAnnots<SigningDocument> doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    QByteArray other = readBytes(path);
    other[other.indexOf("(Hello)") + 1] = 'J';
    QFile::remove(path);
    QVERIFY(writeBytes(path, other));
    const QVariantMap row = rowsOfNewReading(doc).value(0).toMap();
    QCOMPARE(row.value("intact").toBool(), true);
  }

  // A reading of a document closed meanwhile touches nothing.
  void closedDocumentsAreSafe() {
    auto* doc = new WithAnnots<SigningDocument>;
    QCOMPARE(doc->open(signedFixture("self"), {}), PdfDocument::Opened);
    (void)doc->signing()->signatures();
    delete doc;
    WithAnnots<SigningDocument> closed;
    QCOMPARE(closed.open(signedFixture("self"), {}), PdfDocument::Opened);
    registerDocument(&closed);
    removeDocument(closed.docId());
    QSignalSpy changed(closed.signing(), &DocumentSigning::signaturesChanged);
    QCOMPARE(closed.signing()->signatures(), QVariantList());
    QVERIFY(!changed.wait(300));
    QCOMPARE(closed.signing()->signatureVerifications(), 0);
  }

 private:
  QString signedFixture(const QString& name) const { return m_dir.filePath(name + "-signed.pdf"); }

  QTemporaryDir m_dir;
  TestCertificates m_certs;
  TestCertificates m_strangers;
  QString m_blank;
};

QTEST_GUILESS_MAIN(SignatureListingTest)
#include "signature_listing_test.moc"
