// The document's tables as a workbook, on the real engine: a ruled table
// becomes a sheet LibreOffice reads cell for cell, several tables on a page
// are numbered, a page without tables gives its lines split at wide gaps,
// a document without text answers with the hint to recognise it first.
// The grid and the line splitting also on exact numbers.

#include <QTemporaryDir>
#include <QtTest>

#include "export/tests/export_document.h"
#include "document/pdf_document.h"
#include "export/document_exports.h"
#include "export/table_sheets.h"
#include "document/tests/pdf_fixture.h"
#include "writers/tests/office_readback.h"

namespace {

constexpr char kOcrHint[] = "내보낼 글자가 없습니다. 스캔 문서라면 먼저 글자 인식(OCR)을 하세요.";

// A ruled table with its top left corner at (left, top) in PDF space
// (y up): every cell 100 x 24 points framed by lines, its text in
// Helvetica 10 near the cell's lower left corner.
QByteArray ruledTable(double left, double top, const QList<QStringList>& cells) {
  const qsizetype rows = cells.size();
  const qsizetype cols = cells.value(0).size();
  const double width = 100 * double(cols);
  const double height = 24 * double(rows);
  QByteArray ops = "0.8 w\n";
  for (qsizetype r = 0; r <= rows; ++r) {
    const QByteArray y = QByteArray::number(top - 24 * double(r));
    ops += QByteArray::number(left) + ' ' + y + " m " + QByteArray::number(left + width) + ' ' + y + " l S\n";
  }
  for (qsizetype c = 0; c <= cols; ++c) {
    const QByteArray x = QByteArray::number(left + 100 * double(c));
    ops += x + ' ' + QByteArray::number(top) + " m " + x + ' ' + QByteArray::number(top - height) + " l S\n";
  }
  for (qsizetype r = 0; r < rows; ++r) {
    for (qsizetype c = 0; c < cols; ++c) {
      if (cells[r][c].isEmpty())
        continue;
      ops += "BT /F1 10 Tf " + QByteArray::number(left + 100 * double(c) + 5) + ' ' +
             QByteArray::number(top - 24 * double(r) - 17) + " Td (" + cells[r][c].toLatin1() + ") Tj ET\n";
    }
  }
  return ops;
}

// A line of Helvetica 10 at (x, y) in PDF space.
QByteArray textAt(double x, double y, const QByteArray& text) {
  return "BT /F1 10 Tf " + QByteArray::number(x) + ' ' + QByteArray::number(y) + " Td (" + text + ") Tj ET\n";
}

// A4 pages drawn by the given operators, with Helvetica as F1.
QByteArray pagesPdf(const QList<QByteArray>& pages) {
  QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>", {},
                            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  QByteArray kids;
  for (const QByteArray& ops : pages) {
    objects.append("<< /Length " + QByteArray::number(ops.size()) + " >>\nstream\n" + ops + "\nendstream");
    objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents " +
                   QByteArray::number(objects.size()) + " 0 R /Resources << /Font << /F1 3 0 R >> >> >>");
    kids += QByteArray::number(objects.size()) + " 0 R ";
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>";
  return pdfFromObjects(objects);
}

const QList<QStringList> kPrices{
    {"Item", "Count", "Price", "Share"}, {"Apple", "1,234", "3.5", "12%"}, {"Pear", "-5", "", "ok"}};

// A line of characters each 5 wide, at the given left edges, on a line
// centred at centreY.
CharLine charLine(const QString& text, const QList<double>& lefts, double centreY = 100, float size = 5) {
  CharLine line;
  line.text = text;
  for (qsizetype i = 0; i < text.size(); ++i) {
    line.charIndex.append(int(i));
    line.charBoxes.append(QRectF(lefts.value(i), centreY - 2.5, 5, 5));
  }
  line.lineRect = QRectF(lefts.value(0), centreY - 2.5, lefts.value(text.size() - 1) + 5 - lefts.value(0), 5);
  line.averageSize = size;
  return line;
}

QStringList sheetNames(const QString& path) {
  QStringList names;
  for (const PartElement& sheet : readPackage(path).elements("xl/workbook.xml", "sheet"))
    names.append(sheet.attribute("name"));
  return names;
}

}  // namespace

class TableExportTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  int m_files = 0;

  QString fixture(const QList<QByteArray>& pages) {
    return writeFile(QDir(m_dir.path()), QStringLiteral("doc%1.pdf").arg(++m_files), pagesPdf(pages));
  }
  QString out(const QString& name) const { return m_dir.filePath(name); }

private slots:
  void initTestCase() { QVERIFY(m_dir.isValid()); }

  // Page 1's ruled table is the sheet "1쪽 표" with its twelve cells (the
  // words beside it left out); page 2 has no table and gives "2쪽", its
  // lines as rows split at the wide gap. LibreOffice reads both.
  void tableAndTextPages() {
    ExportsDocument doc;
    QCOMPARE(doc.open(fixture({ruledTable(50, 700, kPrices) + textAt(50, 760, "Caption outside"),
                               textAt(72, 720, "Name") + textAt(250, 720, "Total") + textAt(72, 700, "Kim") +
                                   textAt(250, 700.5, "42")}),
                      {}),
             PdfDocument::Opened);
    TextPageRef first = doc.textPages().textPage(0);
    QVERIFY(first);
    QCOMPARE(kx_textpage_table_count(first.get()), 1);
    const QString path = out("prices.xlsx");
    QCOMPARE(doc.exports()->exportTables(path), 2);
    QVERIFY(unzipChecks(path));
    QCOMPARE(sheetNames(path), QStringList({"1쪽 표", "2쪽"}));

    if (!haveSoffice())
      QSKIP("soffice is not installed");
    QTemporaryDir work;
    sofficeSheetsToCsv(path, work.path());
    const QDir csv(work.filePath(QStringLiteral("out")));
    QFile table(csv.filePath(QStringLiteral("prices-1쪽 표.csv")));
    QVERIFY(table.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(table.readAll()),
             QStringLiteral("Item,Count,Price,Share\nApple,1234,3.5,12%\nPear,-5,,ok\n"));
    QFile text(csv.filePath(QStringLiteral("prices-2쪽.csv")));
    QVERIFY(text.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(text.readAll()), QStringLiteral("Name,Total\nKim,42\n"));
  }

  // Two tables on page 1 are numbered from 1; the one table of page 2 is
  // not.
  void tablesNumberedOnTheirPage() {
    ExportsDocument doc;
    const QList<QStringList> small{{"a", "b"}, {"c", "d"}};
    QCOMPARE(doc.open(fixture({ruledTable(50, 780, small) + ruledTable(50, 500, kPrices), ruledTable(50, 700, small)}),
                      {}),
             PdfDocument::Opened);
    QCOMPARE(kx_textpage_table_count(doc.textPages().textPage(0).get()), 2);
    const QString path = out("numbered.xlsx");
    QCOMPARE(doc.exports()->exportTables(path), 3);
    QCOMPARE(sheetNames(path), QStringList({"1쪽 표1", "1쪽 표2", "2쪽 표"}));
  }

  // No text anywhere (a picture and a blank page): nothing written, and
  // the hint to recognise the text first.
  void scanOnlyDocument() {
    ExportsDocument doc;
    QCOMPARE(doc.open(fixture({"q 400 0 0 400 100 200 cm BI /W 2 /H 2 /CS /G /BPC 8 ID \x20\x80\x40\xC0 EI Q", " "}),
                      {}),
             PdfDocument::Opened);
    const QString path = out("scan.xlsx");
    QCOMPARE(doc.exports()->exportTables(path), -1);
    QCOMPARE(doc.lastError(), QString::fromUtf8(kOcrHint));
    QVERIFY(!QFileInfo::exists(path));
  }

  // The workbook cannot be written: -1 with the engine's reason.
  void unwritableTarget() {
    ExportsDocument doc;
    QCOMPARE(doc.open(fixture({textAt(72, 720, "words")}), {}), PdfDocument::Opened);
    QCOMPARE(doc.exports()->exportTables(out("missing/book.xlsx")), -1);
    QVERIFY(!doc.lastError().isEmpty());
    QVERIFY(doc.lastError() != QString::fromUtf8(kOcrHint));
  }

  // The grid of a table: each cell at its row and column, spans ignored,
  // a cell outside the grid dropped, trailing empty cells removed and an
  // empty row kept.
  void tableGrid_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QList<QList<int>>>("cells");  // row, column, span
    QTest::addColumn<QList<QStringList>>("expected");
    QTest::newRow("full") << 2 << 2 << QList<QList<int>>{{0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 1}}
                          << QList<QStringList>{{"0:0", "0:1"}, {"1:0", "1:1"}};
    QTest::newRow("outside the grid dropped")
        << 2 << 2 << QList<QList<int>>{{0, 0, 1}, {2, 0, 1}, {0, 2, 1}, {-1, 1, 1}, {1, -1, 1}}
        << QList<QStringList>{{"0:0"}, {}};
    QTest::newRow("span ignored, trailing empties removed")
        << 3 << 3 << QList<QList<int>>{{0, 1, 2}, {2, 0, 1}} << QList<QStringList>{{"", "0:1"}, {}, {"2:0"}};
  }
  void tableGrid() {
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QList<QList<int>>, cells);
    std::vector<QByteArray> texts;
    std::vector<KxTableCell> records;
    for (const QList<int>& cell : cells)
      texts.push_back(QByteArray::number(cell[0]) + ':' + QByteArray::number(cell[1]));
    for (size_t i = 0; i < texts.size(); ++i) {
      const QList<int>& cell = cells[qsizetype(i)];
      records.push_back(KxTableCell{cell[0], cell[1], 1, cell[2], {}, texts[i].data()});
    }
    QTEST(tableGridRows(rows, columns, records.data(), int(records.size())), "expected");
  }

  // A cell ends where a character lies more than max(8, 1.6 x size) right
  // of the last ink: with size 5 a gap of 8 joins and 8.1 splits; with
  // size 10 the limit is 16. Spaces do not move the last ink.
  void lineCells_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<double>>("lefts");
    QTest::addColumn<double>("size");
    QTest::addColumn<QStringList>("cells");
    QTest::newRow("8 apart") << "ab" << QList<double>{0, 13} << 5.0 << QStringList{"ab"};
    QTest::newRow("8.1 apart") << "ab" << QList<double>{0, 13.1} << 5.0 << QStringList{"a", "b"};
    QTest::newRow("large type joins at 16") << "ab" << QList<double>{0, 21} << 10.0 << QStringList{"ab"};
    QTest::newRow("large type splits past 16") << "ab" << QList<double>{0, 21.1} << 10.0 << QStringList{"a", "b"};
    QTest::newRow("spaces between") << "a  b" << QList<double>{0, 5, 10, 13.1} << 5.0 << QStringList{"a", "b"};
    QTest::newRow("leading spaces never split") << "  a" << QList<double>{0, 50, 100} << 5.0 << QStringList{"a"};
  }
  void lineCells() {
    QFETCH(QString, text);
    QFETCH(QList<double>, lefts);
    QFETCH(double, size);
    QTEST(::lineCells(charLine(text, lefts, 100, float(size))), "cells");
  }

  // Lines whose centres lie within 2 points form one row, left to right;
  // 2.1 apart they are two rows, the higher first.
  void textRowsByCentre_data() {
    QTest::addColumn<double>("secondCentre");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::newRow("2 apart") << 102.0 << QList<QStringList>{{"left", "right"}};
    QTest::newRow("2.1 apart") << 102.1 << QList<QStringList>{{"left"}, {"right"}};
    QTest::newRow("2.1 above") << 97.9 << QList<QStringList>{{"right"}, {"left"}};
  }
  void textRowsByCentre() {
    QFETCH(double, secondCentre);
    const QList<double> rightLefts{200, 205, 210, 215, 220};
    QList<CharLine> lines{charLine("right", rightLefts, secondCentre), charLine("left", {0, 5, 10, 15}, 100)};
    QTEST(textRows(lines), "rows");
  }
};

QTEST_GUILESS_MAIN(TableExportTest)
#include "table_export_test.moc"
