// Signing a document with a certificate on the real engine and OpenSSL,
// judged by pdfsig, openssl cms, qpdf, pdftoppm and pdffonts: the signed
// file, unsaved edits in it, countersigning, the refusals that leave every
// file as it was, and the visible box.

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

#include "document/edit_scope.h"
#include "signatures/tests/signatures_document.h"
#include "document/pdf_document.h"
#include "document/tests/pdf_fixture.h"
#include "fonts/glyph_layout.h"
#include "signatures/document_signing.h"
#include "signatures/signature_appearance.h"
#include "signing/tests/signing_fixture.h"
#include "tests/test_time.h"

namespace {

const QByteArray kBlankPage = "0 0 300 300";
const QRectF kBox(40, 50, 200, 70);

// pdfsig's report whatever its exit code (it fails for unknown issuers on
// some versions), one entry per signature.
QStringList pdfsigReports(const QString& path) {
  QProcess process;
  process.start(QStringLiteral("pdfsig"), {path});
  if (!process.waitForFinished(TestTime::ms(60000)))
    return {};
  QStringList parts = QString::fromUtf8(process.readAllStandardOutput()).split(QStringLiteral("Signature #"));
  parts.removeFirst();
  return parts;
}

QString pdfinfoTitle(const QString& path) {
  for (const QByteArray& line : runTool("pdfinfo", {"-enc", "UTF-8", path}).split('\n'))
    if (line.startsWith("Title:"))
      return QString::fromUtf8(line.mid(6)).trimmed();
  return {};
}

// The file with its last cross-reference offset pointing nowhere: the
// engine repairs it and cannot append an update to it.
QByteArray withBrokenXref(QByteArray bytes) {
  const qsizetype at = bytes.lastIndexOf("startxref\n") + 10;
  return bytes.replace(at, bytes.indexOf('\n', at) - at, "999");
}

// The DER element at the start of bytes (its header's length), else all.
QByteArray derElement(const QByteArray& bytes) {
  if (bytes.size() < 4 || uchar(bytes[0]) != 0x30 || uchar(bytes[1]) != 0x82)
    return bytes;
  return bytes.left(4 + (uchar(bytes[2]) << 8 | uchar(bytes[3])));
}

// For every /ByteRange of the file: whether openssl verifies the signature
// in its gap over the bytes of its two ranges.
QList<bool> cmsVerdicts(const QString& path, const QDir& scratch) {
  const QByteArray bytes = readBytes(path);
  QList<bool> verdicts;
  static const QRegularExpression range(QStringLiteral(R"(/ByteRange\s*\[\s*(\d+)\s+(\d+)\s+(\d+)\s+(\d+)\s*\])"));
  auto it = range.globalMatch(QString::fromLatin1(bytes));
  for (int n = 0; it.hasNext(); ++n) {
    const auto m = it.next();
    const qsizetype a = m.captured(1).toLongLong(), b = m.captured(2).toLongLong();
    const qsizetype c = m.captured(3).toLongLong(), d = m.captured(4).toLongLong();
    const QByteArray hex = bytes.mid(a + b, c - a - b).trimmed();
    const QByteArray der = derElement(QByteArray::fromHex(hex.mid(1, hex.size() - 2)));
    const QString content = scratch.filePath(QStringLiteral("covered%1.bin").arg(n));
    const QString signature = scratch.filePath(QStringLiteral("signature%1.der").arg(n));
    writeBytes(content, bytes.mid(a, b) + bytes.mid(c, d));
    writeBytes(signature, der);
    verdicts << !runOpenssl({"cms", "-verify", "-inform", "DER", "-in", signature, "-binary", "-noverify",
                             "-content", content, "-out", scratch.filePath("verified.bin")})
                     .isNull();
  }
  return verdicts;
}

// The filled outlines of one line of an appearance, found by its colour.
struct OutlineBlock {
  int glyphs = 0;
  QRectF bounds;
};

OutlineBlock outlineBlock(const QByteArray& content, const QByteArray& colour) {
  OutlineBlock block;
  const QList<QByteArray> lines = content.split('\n');
  const qsizetype start = lines.indexOf("q " + colour + " rg");
  if (start < 0)
    return block;
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (qsizetype i = start + 1; i < lines.size() && lines[i] != "Q"; ++i) {
    const QList<QByteArray> words = lines[i].split(' ');
    if (words.last() == "f")
      ++block.glyphs;
    if (words.last() != "m" && words.last() != "l" && words.last() != "c")
      continue;
    for (qsizetype k = 0; k + 1 < words.size() - 1; k += 2) {
      const double x = words[k].toDouble(), y = words[k + 1].toDouble();
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  block.bounds = QRectF(QPointF(x0, y0), QPointF(x1, y1));
  return block;
}

// The glyphs drawn in colour, over every block of it.
int drawnGlyphs(const QByteArray& content, const QByteArray& colour) {
  int glyphs = 0;
  bool inBlock = false;
  for (const QByteArray& line : content.split('\n')) {
    if (line == "q " + colour + " rg")
      inBlock = true;
    else if (line == "Q")
      inBlock = false;
    else if (inBlock && line == "f")
      ++glyphs;
  }
  return glyphs;
}

// The height the text's glyph outlines span at size, by their own bounds.
double inkHeight(KxFont* font, const QString& text, float size) {
  float low = 1e9f, high = -1e9f;
  for (const uint c : codePoints(text)) {
    KxPath* path = kx_font_glyph_path(font, kx_font_glyph(font, int(c)));
    KxRect r{};
    if (path && kx_path_segment_count(path) > 0 && kx_path_bounds(path, &r) == KX_OK)
      low = std::min(low, r.y0), high = std::max(high, r.y1);
    kx_path_free(path);
  }
  return double(high - low) * size / 1000;
}

}  // namespace

class SignDocumentTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    QVERIFY(m_signing.makeSigner());
    // A certificate too big for the room kept for the signature: the
    // signing fails only once the document has been written out.
    TestCertificates& made = m_signing.certificates;
    QStringList names;
    for (int i = 0; i < 700; ++i)
      names << QStringLiteral("DNS:host-%1.signing.example.org").arg(i);
    m_oversized = TestIdentity{made.path("big.pem"), made.path("big.key"), made.path("big.p12"), {}};
    QVERIFY(!runOpenssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=Big Test", "-days", "365",
                         "-addext", "subjectAltName=" + names.join(','), "-keyout", m_oversized.keyPath, "-out",
                         m_oversized.certificatePath})
                 .isNull());
    QVERIFY(!made.reexported(m_oversized, QStringLiteral("big.p12"), made.password, {}).isEmpty());
  }
  void init() { QVERIFY(m_signing.freshFolder()); }

  // Into a new file: the source's bytes and one update that pdfsig and
  // openssl find whole and valid; the document then describes that file,
  // and an edit saved afterwards leaves the signature covering less.
  void signsIntoANewFile() {
    const QString source = write("source.pdf", pdfWithPages({"0 0 595 842", "0 0 595 842"}));
    const QByteArray before = readBytes(source);
    SigningDocument doc;
    QCOMPARE(doc.open(source, {}), PdfDocument::Opened);
    const QString out = path("signed.pdf");
    QVERIFY2(sign(doc, out, 1), qPrintable(doc.lastError()));

    QCOMPARE(readBytes(source), before);
    const QByteArray signedBytes = readBytes(out);
    QVERIFY(signedBytes.size() > before.size());
    QVERIFY(signedBytes.startsWith(before));
    const QStringList reports = pdfsigReports(out);
    QCOMPARE(reports.size(), 1);
    for (const char* line : {"Signature Validation: Signature is Valid.", "- Total document signed",
                             "Signer Certificate Common Name: Kim Test"})
      QVERIFY2(reports[0].contains(QString::fromUtf8(line)), qPrintable(reports[0]));
    QCOMPARE(cmsVerdicts(out, m_signing.folder()), QList<bool>{true});
    QVERIFY(qpdfChecks(out));
    QCOMPARE(doc.filePath(), QFileInfo(out).absoluteFilePath());
    QVERIFY(!doc.modified());
    QVERIFY(!doc.canUndo());
    QCOMPARE(doc.pageCount(), 2);
    {
      KxSignature* rows = nullptr;
      int count = 0;
      QCOMPARE(kx_doc_signatures(doc.handle(), &rows, &count), KX_OK);
      QCOMPARE(count, 1);
      QCOMPARE(rows[0].page, 1);
      QVERIFY(rows[0].is_signed && rows[0].covers_file);
      QCOMPARE(QString::fromUtf8(rows[0].signer), QStringLiteral("Kim Test"));
      QCOMPARE(QString::fromUtf8(rows[0].reason), QStringLiteral("검토 후 승인"));
      QCOMPARE(QString::fromUtf8(rows[0].location), QStringLiteral("서울"));
      kx_free_signatures(rows, count);
    }

    QVERIFY(doc.setMetadata({{"title", "Changed after signing"}}));
    QVERIFY2(doc.save(), qPrintable(doc.lastError()));
    const QStringList after = pdfsigReports(out);
    QCOMPARE(after.size(), 1);
    QVERIFY2(after[0].contains("Not total document signed"), qPrintable(after[0]));
    QVERIFY(after[0].contains("Signature is Valid."));
  }

  // Unsaved edits are signed with the document, into its own file or a new
  // one; a file the engine cannot append to is written whole first.
  // A signature field no one has signed sets the form's SigFlags as a
  // signature does, yet a rewrite breaks nothing of it.
  void signsUnsavedEdits_data() {
    QTest::addColumn<bool>("brokenXref");
    QTest::addColumn<bool>("intoItself");
    QTest::addColumn<bool>("emptyField");
    QTest::newRow("appendable, into its own file") << false << true << false;
    QTest::newRow("appendable, into a new file") << false << false << false;
    QTest::newRow("rewritten first, into a new file") << true << false << false;
    QTest::newRow("rewritten first, into its own file") << true << true << false;
    QTest::newRow("rewritten first, an unsigned signature field") << true << false << true;
  }
  void signsUnsavedEdits() {
    QFETCH(bool, brokenXref);
    QFETCH(bool, intoItself);
    QFETCH(bool, emptyField);
    const QByteArray plain =
        emptyField ? pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R] /SigFlags 1 >> >>",
                                     "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                     "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Annots [4 0 R] >>",
                                     "<< /Type /Annot /Subtype /Widget /FT /Sig /T (Approval) /Rect [0 0 0 0] "
                                     "/P 3 0 R /F 132 >>"})
                   : pdfWithPages({"0 0 595 842"});
    const QByteArray bytes = brokenXref ? withBrokenXref(plain) : plain;
    const QString source = write("edited.pdf", bytes);
    SigningDocument doc;
    QCOMPARE(doc.open(source, {}), PdfDocument::Opened);
    QCOMPARE(kx_doc_can_save_incrementally(doc.handle()) > 0, !brokenXref);
    QVERIFY(doc.setMetadata({{"title", "Signed with the edit"}}));
    QVERIFY(doc.modified());
    const QString out = intoItself ? source : path("signed.pdf");
    QVERIFY(doc.hasSignatures() == emptyField && !doc.isSigned());
    QVERIFY2(sign(doc, out), qPrintable(doc.lastError()));

    // The field left unsigned is listed first, as it stays.
    const QStringList reports = pdfsigReports(out);
    QCOMPARE(reports.size(), emptyField ? 2 : 1);
    if (emptyField)
      QVERIFY2(reports.first().contains("is not signed"), qPrintable(reports.first()));
    QVERIFY2(reports.last().contains("Signature is Valid.") && reports.last().contains("- Total document signed"),
             qPrintable(reports.last()));
    QCOMPARE(pdfinfoTitle(out), QStringLiteral("Signed with the edit"));
    QVERIFY(qpdfChecks(out));
    if (!intoItself)
      QCOMPARE(readBytes(source), bytes);
    if (!brokenXref)
      QVERIFY(readBytes(out).startsWith(bytes));
    QCOMPARE(doc.filePath(), QFileInfo(out).absoluteFilePath());
    QVERIFY(!doc.modified());
    QVERIFY(!doc.canUndo());
  }

  // A large font that text writing embedded whole goes into the signed
  // update cut down to its glyphs, as a save cuts it.
  void signedUpdateCutsLargeWrittenFonts() {
    const QString source = write("source.pdf", pdfWithPages({"0 0 595 842"}));
    SigningDocument doc;
    QCOMPARE(doc.open(source, {}), PdfDocument::Opened);
    const QByteArray program = readBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    QVERIFY(program.size() > 300 * 1024);
    int number = 0;
    {
      const EditScope scope(&doc, "Embed");
      KxFont* loaded =
          kx_font_load_memory(reinterpret_cast<const uint8_t*>(program.constData()), size_t(program.size()), 0);
      QVERIFY(loaded);
      const KxObjPtr dict(kx_doc_embed_font(doc.handle(), loaded, 0));
      QVERIFY(dict);
      number = kx_obj_num(dict.get());
      doc.fonts().embeddedFonts().insert(number, {loaded, {36, 37, 38}, false});
    }
    const QString out = path("signed.pdf");
    QVERIFY2(sign(doc, out), qPrintable(doc.lastError()));
    QVERIFY(doc.fonts().embeddedFonts().isEmpty());
    QVERIFY(pdfsigReports(out).value(0).contains("Signature is Valid."));
    SigningDocument back;
    QCOMPARE(back.open(out, {}), PdfDocument::Opened);
    const KxObjPtr dict(kx_doc_object(back.handle(), number, 0));
    const KxObjPtr stored(kx_dict_getp(dict.get(), "DescendantFonts/0/FontDescriptor/FontFile2"));
    QVERIFY(stored);
    const qint64 length = kx_dict_get_int(stored.get(), "Length1", -1);
    QVERIFY2(length > 0 && length < program.size() / 10, qPrintable(QString::number(length)));
  }

  // A signed contract filled in and signed again into a new file keeps
  // the first signature valid: it is appended to, never rewritten.
  void countersignsKeepingTheFirstSignature() {
    const QString source = write("contract.pdf", pdfWithPages({"0 0 595 842"}));
    SigningDocument doc;
    QCOMPARE(doc.open(source, {}), PdfDocument::Opened);
    const QString first = path("first.pdf");
    QVERIFY2(sign(doc, first), qPrintable(doc.lastError()));
    const QByteArray firstBytes = readBytes(first);
    QVERIFY(doc.setMetadata({{"title", "Filled in by the second signer"}}));
    const QString second = path("second.pdf");
    QVERIFY2(sign(doc, second, 0, QRectF(300, 600, 200, 70)), qPrintable(doc.lastError()));

    QCOMPARE(readBytes(first), firstBytes);
    QVERIFY(readBytes(second).startsWith(firstBytes));
    const QStringList reports = pdfsigReports(second);
    QCOMPARE(reports.size(), 2);
    for (const QString& report : reports)
      QVERIFY2(report.contains("Signature is Valid."), qPrintable(report));
    QVERIFY(reports[0].contains("Not total document signed"));
    QVERIFY(reports[1].contains("- Total document signed"));
    QCOMPARE(cmsVerdicts(second, m_signing.folder()), (QList<bool>{true, true}));
    QCOMPARE(pdfinfoTitle(second), QStringLiteral("Filled in by the second signer"));
  }

  // Every refusal leaves the document, its file and any file at the target
  // as they were, and says why.
  void refusesLeavingFilesAlone_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("needsRewrite");  // the file takes no update
    QTest::addColumn<bool>("existingTarget");
    QTest::addColumn<QString>("message");  // its start
    const QString badPassword = QStringLiteral("PFX 암호가 맞지 않거나 파일이 손상되었습니다.");
    for (const bool existing : {false, true}) {
      const char* where = existing ? ", over an existing file" : ", into a new file";
      QTest::addRow("wrong password%s", where) << "password" << false << existing << badPassword;
      QTest::addRow("wrong password, needs a rewrite%s", where) << "password" << true << existing << badPassword;
      QTest::addRow("missing PFX%s", where) << "missing" << false << existing << "PFX 파일을 열 수 없습니다.";
      QTest::addRow("signed, needs a rewrite%s", where) << "signed" << true << existing << "이 문서는 통째로 다시 써야";
      for (const bool rewrite : {false, true}) {
        QTest::addRow("no such page%s%s", rewrite ? ", needs a rewrite" : "", where)
            << "page" << rewrite << existing << "2쪽은 이 문서에 없습니다.";
        QTest::addRow("signature too big%s%s", rewrite ? ", needs a rewrite" : "", where)
            << "big" << rewrite << existing << "the signature callback failed";
      }
    }
  }
  void refusesLeavingFilesAlone() {
    QFETCH(QString, failure);
    QFETCH(bool, needsRewrite);
    QFETCH(bool, existingTarget);
    QFETCH(QString, message);
    const QByteArray bytes = failure == "signed" ? signedCorpusFileWithBrokenXref()
                             : needsRewrite     ? withBrokenXref(pdfWithPages({"0 0 595 842"}))
                                                : pdfWithPages({"0 0 595 842"});
    QVERIFY(!bytes.isEmpty());
    const QString source = write("source.pdf", bytes);
    const QString out = path("target.pdf");
    if (existingTarget)
      QVERIFY(!write("target.pdf", pdfWithPages({"0 0 100 100"})).isEmpty());
    const QByteArray targetDigest = fileDigest(out);
    SigningDocument doc;
    QCOMPARE(doc.open(source, {}), PdfDocument::Opened);
    QCOMPARE(kx_doc_can_save_incrementally(doc.handle()) > 0, !needsRewrite);
    QVERIFY(doc.setMetadata({{"title", "not signed"}}));
    const QString pfx = failure == "missing" ? path("nowhere.p12")
                        : failure == "big"   ? m_oversized.pfxPath
                                             : m_signing.kim.pfxPath;
    const QString password = failure == "password" ? QStringLiteral("wrong") : m_signing.certificates.password;
    QVERIFY(!doc.signing()->signDocument(failure == "page" ? 1 : 0, kBox, {}, pfx, password, {}, {}, out));

    QVERIFY2(doc.lastError().contains(message), qPrintable(doc.lastError()));
    QCOMPARE(readBytes(source), bytes);
    QCOMPARE(fileDigest(out), targetDigest);
    QCOMPARE(QFileInfo::exists(out), existingTarget);
    QCOMPARE(m_signing.folder().entryList(QDir::Files).size(), existingTarget ? 2 : 1);
    QCOMPARE(doc.filePath(), QFileInfo(source).absoluteFilePath());
    QVERIFY(doc.modified());
    QVERIFY(doc.canUndo());
  }

  // The title and details, and the name, take sizes from the box's height
  // within their bounds; the outlines drawn have exactly that size.
  void appearanceSizesFollowTheBoxHeight_data() {
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("titleSize");
    QTest::addColumn<double>("nameSize");
    QTest::newRow("20 pt: both at their least") << 20.0 << 5.0 << 7.0;
    QTest::newRow("50 pt: in between") << 50.0 << 6.0 << 13.0;
    QTest::newRow("200 pt: both at their most") << 200.0 << 8.0 << 16.0;
  }
  void appearanceSizesFollowTheBoxHeight() {
    QFETCH(double, height);
    QFETCH(double, titleSize);
    QFETCH(double, nameSize);
    QCOMPARE(signatureTitleSize(float(height)), float(titleSize));
    QCOMPARE(signatureNameSize(float(height)), float(nameSize));
    SigningDocument doc;
    QCOMPARE(doc.open(write("a.pdf", pdfWithContent(kBlankPage, {})), {}), PdfDocument::Opened);
    KxFont* regular = doc.fonts().fontFor(QStringLiteral("pretendard"), QStringLiteral("Kim"), false);
    KxFont* bold = doc.fonts().fontFor(QStringLiteral("pretendard"), QStringLiteral("Kim"), true);
    QVERIFY(regular && bold);
    const SignatureBoxTexts texts{QStringLiteral("디지털 서명"), QStringLiteral("Kim"), QStringLiteral("2026.01.02")};
    const QRectF box(10, 30, 240, height);
    const QByteArray content = signatureAppearance(box, texts, regular, bold);

    const OutlineBlock title = outlineBlock(content, "0.24 0.35 1");
    const OutlineBlock name = outlineBlock(content, "0.09 0.1 0.12");
    const OutlineBlock details = outlineBlock(content, "0.42 0.44 0.5");
    QCOMPARE(title.glyphs, 5);
    QCOMPARE(name.glyphs, 3);
    QCOMPARE(details.glyphs, 10);
    QVERIFY(qAbs(title.bounds.height() - inkHeight(regular, texts.title, float(titleSize))) < 0.01);
    QVERIFY(qAbs(name.bounds.height() - inkHeight(bold, texts.name, float(nameSize))) < 0.01);
    QVERIFY(qAbs(details.bounds.height() - inkHeight(regular, texts.details, float(titleSize))) < 0.01);
    // Lines from the top down, all starting at the inset.
    QVERIFY(title.bounds.bottom() > name.bounds.bottom() && name.bounds.bottom() > details.bounds.bottom());
    for (const OutlineBlock& line : {title, name, details})
      QVERIFY2(line.bounds.left() >= 9 && line.bounds.left() < 11, qPrintable(QString::number(line.bounds.left())));
  }

  // A name wider than the box is cut at the glyph that would cross the
  // right margin, at its own size: nothing is squeezed or wrapped.
  void longNameIsCutAtTheMargin_data() {
    QTest::addColumn<double>("width");
    QTest::newRow("narrow box") << 80.0;
    QTest::newRow("wide box") << 200.0;
  }
  void longNameIsCutAtTheMargin() {
    QFETCH(double, width);
    SigningDocument doc;
    QCOMPARE(doc.open(write("a.pdf", pdfWithContent(kBlankPage, {})), {}), PdfDocument::Opened);
    const QString name = QStringLiteral("Maximiliana-Konstantinopolitanische-Unterschriftsberechtigte");
    KxFont* bold = doc.fonts().fontFor(QStringLiteral("pretendard"), name, true);
    QVERIFY(bold);
    const QRectF box(100, 100, width, 70);
    const float size = signatureNameSize(70);
    QByteArray content;
    appendTextOutlines(content, box, bold, name, size, float(box.left()) + 9, 150, float(width) - 14,
                       "0.09 0.1 0.12");
    const OutlineBlock line = outlineBlock(content, "0.09 0.1 0.12");
    QVERIFY(line.glyphs > 0);
    QVERIFY(line.glyphs < name.size());
    QVERIFY2(line.bounds.right() <= 9 + width - 14, qPrintable(QString::number(line.bounds.right())));
    // One more glyph would have crossed the margin.
    const float drawn = kx_font_text_width(bold, name.left(line.glyphs).toUtf8().constData()) * size;
    const float more = kx_font_text_width(bold, name.left(line.glyphs + 1).toUtf8().constData()) * size;
    QVERIFY(drawn <= float(width) - 14);
    QVERIFY(more > float(width) - 14);
    QVERIFY(qAbs(line.bounds.height() - inkHeight(bold, name.left(line.glyphs), size)) < 0.01);
  }

  // A long name and long details are drawn whole, every glyph of every
  // word: the name made smaller to fit its line, the details wrapped at
  // spaces (and made smaller when the lines would run out of the box), each
  // line within the margins and above the box's lower edge.
  void longTextsAreKeptWhole_data() {
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("details");
    QTest::addColumn<int>("detailLines");
    const QString reason = QStringLiteral("2026.01.02 10:30 · approved after review by the legal department · Seoul");
    QTest::newRow("usual box, long reason") << QSizeF(200, 70) << QStringLiteral("Kim") << reason << 2;
    QTest::newRow("usual box, long name")
        << QSizeF(200, 70) << QStringLiteral("Maximiliana Konstantinopolitanische-Unterschriftsberechtigte")
        << QStringLiteral("2026.01.02 10:30 · approved") << 1;
    QTest::newRow("Korean reason") << QSizeF(200, 70) << QStringLiteral("김서명")
                                   << QStringLiteral("2026.01.02 10:30 · 계약 내용을 검토하고 최종 승인했습니다 · 서울특별시 강남구")
                                   << 2;
    QTest::newRow("small box") << QSizeF(120, 40) << QStringLiteral("Kim") << reason << 2;
  }
  void longTextsAreKeptWhole() {
    QFETCH(QSizeF, size);
    QFETCH(QString, name);
    QFETCH(QString, details);
    QFETCH(int, detailLines);
    SigningDocument doc;
    QCOMPARE(doc.open(write("a.pdf", pdfWithContent(kBlankPage, {})), {}), PdfDocument::Opened);
    KxFont* regular = doc.fonts().fontFor(QStringLiteral("pretendard"), name + details, false);
    KxFont* bold = doc.fonts().fontFor(QStringLiteral("pretendard"), name, true);
    QVERIFY(regular && bold);
    const SignatureBoxTexts texts{QStringLiteral("Digital signature"), name, details};
    const QRectF box(QPointF(40, 50), size);
    const float maxWidth = float(size.width()) - 14;

    const QList<SignatureTextLine> lines = signatureTextLines(box, texts, regular, bold);
    QStringList detailTexts;
    for (const SignatureTextLine& line : lines) {
      KxFont* font = line.part == SignatureTextLine::Name ? bold : regular;
      const float width = kx_font_text_width(font, line.text.toUtf8().constData()) * line.size;
      QVERIFY2(width <= maxWidth + 0.01f, qPrintable(line.text + QStringLiteral(": ") + QString::number(width)));
      QVERIFY2(line.baseline + 0.25f * line.size <= float(box.bottom()), qPrintable(line.text));
      if (line.part == SignatureTextLine::Details)
        detailTexts << line.text;
    }
    QCOMPARE(detailTexts.join(QLatin1Char(' ')), details);
    QCOMPARE(detailTexts.size(), detailLines);

    // What is drawn holds a glyph for every character with ink.
    const QByteArray content = signatureAppearance(box, texts, regular, bold);
    const auto inked = [](const QString& text) { return int(text.size() - text.count(QLatin1Char(' '))); };
    QCOMPARE(drawnGlyphs(content, "0.09 0.1 0.12"), inked(name));
    QCOMPARE(drawnGlyphs(content, "0.42 0.44 0.5"), inked(details));
  }

  // The signed page shows the box where it was drawn, in the accent colour
  // with dark text, and no font joins the file.
  void signedPageShowsTheBoxWithoutAFont_data() {
    QTest::addColumn<QRectF>("drawn");
    QTest::newRow("dragged down and right") << kBox;
    QTest::newRow("dragged up and left") << QRectF(kBox.bottomRight(), kBox.topLeft());
  }
  void signedPageShowsTheBoxWithoutAFont() {
    QFETCH(QRectF, drawn);
    SigningDocument doc;
    QCOMPARE(doc.open(write("blank.pdf", pdfWithContent(kBlankPage, {})), {}), PdfDocument::Opened);
    const QString out = path("signed.pdf");
    QVERIFY2(sign(doc, out, 0, drawn), qPrintable(doc.lastError()));
    const QByteArray fonts = runTool("pdffonts", {out});
    QCOMPARE(fonts.trimmed().split('\n').size(), 2);  // the header alone

    QVERIFY(!runTool("pdftoppm", {"-r", "72", "-png", "-singlefile", out, path("page")}).isNull());
    const QImage page(path("page.png"));
    QCOMPARE(page.size(), QSize(300, 300));
    QRect ink;
    int dark = 0;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) {
        const QColor c = page.pixelColor(x, y);
        if (c.red() < 245 || c.green() < 245 || c.blue() < 245)
          ink |= QRect(x, y, 1, 1);
        if (c.red() < 90 && c.green() < 90 && c.blue() < 90)
          ++dark;
      }
    QVERIFY2(qAbs(ink.left() - kBox.left()) <= 1 && qAbs(ink.top() - kBox.top()) <= 1 &&
                 qAbs(ink.right() + 1 - kBox.right()) <= 1 && qAbs(ink.bottom() + 1 - kBox.bottom()) <= 1,
             qPrintable(QStringLiteral("ink %1,%2 %3x%4").arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
    QVERIFY2(dark > 30, "the name is drawn");
    const QColor bar = page.pixelColor(int(kBox.left()) + 2, int(kBox.center().y()));
    QVERIFY2(qAbs(bar.red() - 61) <= 3 && qAbs(bar.green() - 89) <= 3 && bar.blue() >= 250,
             qPrintable(bar.name()));
  }

private:
  bool sign(SigningDocument& doc, const QString& out, int page = 0, const QRectF& box = kBox) {
    return doc.signing()->signDocument(page, box, {}, m_signing.kim.pfxPath, m_signing.certificates.password,
                                       QStringLiteral("검토 후 승인"), QStringLiteral("서울"), out);
  }
  QString path(const QString& name) const { return m_signing.folder().filePath(name); }
  QString write(const QString& name, const QByteArray& bytes) const {
    return writeFile(m_signing.folder(), name, bytes);
  }

  SelfSignedFixture m_signing;
  TestIdentity m_oversized;
};

QTEST_GUILESS_MAIN(SignDocumentTest)
#include "sign_document_test.moc"
