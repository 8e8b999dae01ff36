// Decks read back by others: unzip's check, python's zipfile and xml.etree
// (every part parses, the parts in order), LibreOffice converting the deck
// to PDF and pdfinfo counting its pages; slide ids and relationships, the
// slide size in EMU, the picture descriptions, and an empty deck.

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "office_readback.h"
#include "tests/test_time.h"
#include "writers/pptx_writer.h"

namespace {

constexpr char kRelNs[] = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}";

QByteArray jpeg(QColor colour) {
  QImage image(60, 80, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG");
  return bytes;
}

const QStringList kFixedParts{"[Content_Types].xml",
                              "_rels/.rels",
                              "ppt/presentation.xml",
                              "ppt/_rels/presentation.xml.rels",
                              "ppt/slideMasters/slideMaster1.xml",
                              "ppt/slideMasters/_rels/slideMaster1.xml.rels",
                              "ppt/slideLayouts/slideLayout1.xml",
                              "ppt/slideLayouts/_rels/slideLayout1.xml.rels",
                              "ppt/theme/theme1.xml"};

}  // namespace

class PptxWriterTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  int m_files = 0;

  // The deck of the slides written and read back; unread when writing fails
  // or unzip or xml.etree refuses any of it.
  Package written(QSizeF size, const QList<SlideImage>& slides, QString* path = nullptr) {
    const QString file = m_dir.filePath(QStringLiteral("deck%1.pptx").arg(++m_files));
    if (path)
      *path = file;
    return writtenPackage(
        file, [&](const QString& target, QString* error) { return writePptx(target, size, slides, error); });
  }

private slots:
  void initTestCase() { QVERIFY(m_dir.isValid()); }

  // Three pages: each slide's three parts in turn, then the fixed parts,
  // each XML part one declaration line and its root;
  // slides 256 to 258 behind rId3 to rId5, each showing its own picture
  // over the whole A4 slide; LibreOffice makes a PDF of three A4 pages.
  void threeSlideDeck() {
    const QList<QByteArray> pictures{jpeg(Qt::red), jpeg(Qt::green), jpeg(Qt::blue)};
    QList<SlideImage> slides;
    for (int i = 0; i < 3; ++i)
      slides.append({pictures[i], QStringLiteral("page %1").arg(i + 1)});
    QString path;
    const Package package = written(QSizeF(595, 842), slides, &path);
    QVERIFY(package.read);
    QStringList expected;
    for (int k = 1; k <= 3; ++k)
      expected << QStringLiteral("ppt/slides/slide%1.xml").arg(k)
               << QStringLiteral("ppt/slides/_rels/slide%1.xml.rels").arg(k)
               << QStringLiteral("ppt/media/image%1.jpeg").arg(k);
    QCOMPARE(package.names(), expected + kFixedParts);
    QVERIFY(partsOpenWithTheDeclaration(package));
    for (int k = 1; k <= 3; ++k)
      QCOMPARE(package.entry(QStringLiteral("ppt/media/image%1.jpeg").arg(k))->bytes, pictures[k - 1]);

    const QList<PartElement> ids = package.elements("ppt/presentation.xml", "sldId");
    QCOMPARE(attributeValues(ids, "id"), QStringList({"256", "257", "258"}));
    QCOMPARE(attributeValues(ids, QString(kRelNs) + "id"), QStringList({"rId3", "rId4", "rId5"}));
    const QList<PartElement> rels = package.elements("ppt/_rels/presentation.xml.rels", "Relationship");
    QCOMPARE(attributeValues(rels, "Id"), QStringList({"rId1", "rId2", "rId3", "rId4", "rId5"}));
    QCOMPARE(attributeValues(rels, "Target"),
             QStringList({"slideMasters/slideMaster1.xml", "theme/theme1.xml", "slides/slide1.xml",
                          "slides/slide2.xml", "slides/slide3.xml"}));
    const QList<PartElement> size = package.elements("ppt/presentation.xml", "sldSz");
    QCOMPARE(size.value(0).attribute("cx"), QStringLiteral("7556500"));
    QCOMPARE(size.value(0).attribute("cy"), QStringLiteral("10693400"));
    QCOMPARE(attributeValues(package.elements("[Content_Types].xml", "Override"), "PartName").mid(4),
             QStringList({"/ppt/slides/slide1.xml", "/ppt/slides/slide2.xml", "/ppt/slides/slide3.xml"}));
    const QList<PartElement> imageRel = package.elements("ppt/slides/_rels/slide2.xml.rels", "Relationship");
    QCOMPARE(attributeValues(imageRel, "Target"),
             QStringList({"../slideLayouts/slideLayout1.xml", "../media/image2.jpeg"}));
    QCOMPARE(package.elements("ppt/slides/slide2.xml", "cNvPr").value(1).attribute("name"), QStringLiteral("Page 2"));
    const QList<PartElement> extents = package.elements("ppt/slides/slide2.xml", "ext");
    QCOMPARE(extents.last().attribute("cx"), QStringLiteral("7556500"));
    QCOMPARE(extents.last().attribute("cy"), QStringLiteral("10693400"));

    if (!haveSoffice())
      QSKIP("soffice is not installed");
    QTemporaryDir work;
    const QString pdf = sofficeConvert(path, QStringLiteral("pdf"), work.path());
    QVERIFY(!pdf.isEmpty());
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(pdfinfo.waitForFinished(TestTime::ms(30000)));
    const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:.* pts \\(A4\\)"))),
             qPrintable(info));
  }

  // The description is the page text's first 900 characters on one line,
  // escaped; a "%1" in it is text like any other and leaves the numbers of
  // the part alone.
  void descriptions_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("descr");
    QTest::newRow("long text") << QString(1999, u'x') + u'&' << QString(900, u'x');
    QTest::newRow("ampersand") << "R&D\nplan" << "R&D plan";
    QTest::newRow("placeholders") << "%1 %2 50% %L1" << "%1 %2 50% %L1";
    QTest::newRow("forbidden characters") << QStringLiteral("a\uFFFF\fb<c>") << "ab<c>";
    QTest::newRow("wide character at the cut")
        << QString(899, u'x') + QString::fromUcs4(U"\U0001F600") + u'y'
        << QString(899, u'x') + QString::fromUcs4(U"\U0001F600");
  }
  void descriptions() {
    QFETCH(QString, text);
    QString path;
    const Package package = written(QSizeF(595, 842), {{jpeg(Qt::white), text}}, &path);
    QVERIFY(package.read);
    const QList<PartElement> names = package.elements("ppt/slides/slide1.xml", "cNvPr");
    QFETCH(QString, descr);
    QCOMPARE(names.value(1).attribute("descr"), descr);
    const QList<PartElement> extents = package.elements("ppt/slides/slide1.xml", "ext");
    QCOMPARE(extents.last().attribute("cx"), QStringLiteral("7556500"));
    QCOMPARE(extents.last().attribute("cy"), QStringLiteral("10693400"));
    if (descr.contains(u'&'))
      QVERIFY(rawEntry(path, "ppt/slides/slide1.xml").contains("&amp;"));
  }

  // Points times 12700, truncated; a decimal size whose binary product
  // falls a hair short of a whole EMU keeps that EMU.
  void slideSizes_data() {
    QTest::addColumn<QSizeF>("points");
    QTest::addColumn<QString>("cx");
    QTest::addColumn<QString>("cy");
    QTest::newRow("A4") << QSizeF(595, 842) << "7556500" << "10693400";
    QTest::newRow("fraction truncated") << QSizeF(100.00005, 0.5000787) << "1270000" << "6350";
    QTest::newRow("decimal points") << QSizeF(2.3, 595.276) << "29210" << "7560005";
  }
  void slideSizes() {
    QFETCH(QSizeF, points);
    const Package package = written(points, {{jpeg(Qt::white), {}}});
    QVERIFY(package.read);
    const QList<PartElement> size = package.elements("ppt/presentation.xml", "sldSz");
    QTEST(size.value(0).attribute("cx"), "cx");
    QTEST(size.value(0).attribute("cy"), "cy");
  }

  // No slides: still every fixed part, with an empty slide list.
  void emptyDeck() {
    PptxWriter writer;
    const QString path = m_dir.filePath(QStringLiteral("empty.pptx"));
    QVERIFY(writer.open(path, QSizeF(612, 792)));
    QString error;
    QVERIFY(writer.finish(&error));
    QCOMPARE(writer.slideCount(), 0);
    QVERIFY(unzipChecks(path));
    const Package package = readPackage(path);
    QCOMPARE(package.names(), kFixedParts);
    for (const PackageEntry& entry : package.entries)
      QVERIFY2(entry.parseError.isEmpty(), qPrintable(entry.name));
    QCOMPARE(package.elements("ppt/presentation.xml", "sldIdLst").size(), 1);
    QVERIFY(package.elements("ppt/presentation.xml", "sldId").isEmpty());
    QCOMPARE(package.elements("ppt/_rels/presentation.xml.rels", "Relationship").size(), 2);
  }

  // A target that cannot be created: open and finish say so, slides are
  // not taken, and no file appears.
  void unwritableTarget() {
    PptxWriter writer;
    const QString path = m_dir.filePath(QStringLiteral("missing/deck.pptx"));
    QVERIFY(!writer.open(path, QSizeF(595, 842)));
    writer.addSlide({jpeg(Qt::white), QStringLiteral("text")});
    QCOMPARE(writer.slideCount(), 0);
    QString error;
    QVERIFY(!writer.finish(&error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFileInfo::exists(path));
  }
};

QTEST_GUILESS_MAIN(PptxWriterTest)
#include "pptx_writer_test.moc"
