// Workbooks read back by others: unzip's check, python's zipfile and
// xml.etree (every part parses, the parts in order), LibreOffice's CSV of
// the cell values; numbers and percentages as values, header styles, sheet
// names cleaned and made unique, empty columns dropped, widths, references
// past Z, escaping, and a target that cannot be written.

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "office_readback.h"
#include "writers/xlsx_writer.h"

namespace {

// A cell as the worksheet stores it.
struct StoredCell {
  QString type;   // "inlineStr" or empty for a number
  QString style;  // the s attribute
  QString value;  // the number or the inline text
};

QHash<QString, StoredCell> storedCells(const Package& package, const QString& part) {
  QHash<QString, StoredCell> cells;
  const PackageEntry* entry = package.entry(part);
  if (!entry)
    return cells;
  QString current;
  for (const PartElement& element : entry->elements) {
    if (element.tag.endsWith(QLatin1String("}c"))) {
      current = element.attribute(QStringLiteral("r"));
      cells.insert(current, StoredCell{element.attribute("t"), element.attribute("s"), {}});
    } else if (element.tag.endsWith(QLatin1String("}v")) || element.tag.endsWith(QLatin1String("}t"))) {
      cells[current].value = element.text;
    }
  }
  return cells;
}

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class XlsxWriterTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  int m_files = 0;

  // The workbook of the sheets written and read back; unread when writing fails
  // or unzip or xml.etree refuses any of it.
  Package written(const QList<XlsxSheet>& sheets, QString* path = nullptr) {
    const QString file = m_dir.filePath(QStringLiteral("book%1.xlsx").arg(++m_files));
    if (path)
      *path = file;
    return writtenPackage(file,
                          [&](const QString& target, QString* error) { return writeXlsx(target, sheets, error); });
  }

private slots:
  void initTestCase() { QVERIFY(m_dir.isValid()); }

  // The parts come in their order, all deflated and well formed, and each
  // opens with the one declaration line; the relationships tie the sheets
  // and the styles to the workbook.
  void packageParts() {
    const Package package =
        written({{QStringLiteral("A"), {{"x"}}}, {QStringLiteral("B"), {{"y"}}}, {QStringLiteral("C"), {}}});
    QVERIFY(package.read);
    const QStringList expected{"xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml", "xl/worksheets/sheet3.xml",
                               "[Content_Types].xml",      "_rels/.rels",              "xl/workbook.xml",
                               "xl/_rels/workbook.xml.rels", "xl/styles.xml"};
    QCOMPARE(package.names(), expected);
    for (const PackageEntry& entry : package.entries)
      QCOMPARE(entry.compressType, 8);
    QVERIFY(partsOpenWithTheDeclaration(package));

    QCOMPARE(attributeValues(package.elements("[Content_Types].xml", "Override"), "PartName"),
             QStringList({"/xl/workbook.xml", "/xl/styles.xml", "/xl/worksheets/sheet1.xml",
                          "/xl/worksheets/sheet2.xml", "/xl/worksheets/sheet3.xml"}));
    const QList<PartElement> rels = package.elements("xl/_rels/workbook.xml.rels", "Relationship");
    QCOMPARE(attributeValues(rels, "Id"), QStringList({"rId1", "rId2", "rId3", "rId4"}));
    QCOMPARE(attributeValues(rels, "Target"),
             QStringList({"worksheets/sheet1.xml", "worksheets/sheet2.xml", "worksheets/sheet3.xml", "styles.xml"}));
    QCOMPARE(rels.last().attribute("Type"),
             QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles"));
    const QList<PartElement> sheets = package.elements("xl/workbook.xml", "sheet");
    QCOMPARE(attributeValues(sheets, "sheetId"), QStringList({"1", "2", "3"}));
    QCOMPARE(attributeValues(sheets, "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id"),
             QStringList({"rId1", "rId2", "rId3"}));
    QCOMPARE(package.elements("xl/styles.xml", "xf").size(), 5);
    // A sheet without rows is still a worksheet, with no columns.
    QVERIFY(package.elements("xl/worksheets/sheet3.xml", "cols").isEmpty());
    QCOMPARE(package.elements("xl/worksheets/sheet3.xml", "sheetData").size(), 1);
  }

  // What LibreOffice reads: each sheet under its name with its values (the
  // numbers as numbers, not as shown), the escaped and cleaned texts.
  void libreOfficeReadsTheValues() {
    if (!haveSoffice())
      QSKIP("soffice is not installed");
    QString path;
    const Package package = written({{QStringLiteral("값"),
                                      {{"이름", "1,234", "", "12%"},
                                       {"Kim", "-5", " ", "3.5"},
                                       {QStringLiteral("a<b\f"), "1,23", "", "3."}}},
                                     {QStringLiteral("둘째"), {{"x", "y"}}}},
                                    &path);
    QVERIFY(package.read);
    QTemporaryDir work;
    sofficeSheetsToCsv(path, work.path());
    const QDir out(work.filePath(QStringLiteral("out")));
    const QString base = QFileInfo(path).completeBaseName();
    const QByteArray first = fileBytes(out.filePath(base + QStringLiteral("-값.csv")));
    const QByteArray second = fileBytes(out.filePath(base + QStringLiteral("-둘째.csv")));
    // "1,234" lost its comma as a number does; a percentage keeps its
    // format even unformatted.
    QCOMPARE(QString::fromUtf8(first), QStringLiteral("이름,1234,12%\nKim,-5,3.5\na<b,\"1,23\",3.\n"));
    QCOMPARE(QString::fromUtf8(second), QStringLiteral("x,y\n"));
  }

  // A cell is a number when it reads as one (thousands grouped by commas, a
  // fraction after a point, a trailing percent); a percentage is stored
  // divided by 100 in the percent style, any other number bold in the
  // first row and grouped below it; the rest is text.
  void numberCells_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("headerStyle");
    QTest::addColumn<QString>("bodyStyle");
    QTest::newRow("grouped thousands") << "1,234" << "" << "1234" << "1" << "2";
    QTest::newRow("negative") << "-5" << "" << "-5" << "1" << "2";
    QTest::newRow("plus sign") << "+7" << "" << "7" << "1" << "2";
    QTest::newRow("fraction") << "3.5" << "" << "3.5" << "1" << "2";
    QTest::newRow("percent") << "12%" << "" << "0.12" << "3" << "3";
    QTest::newRow("grouped percent") << " 1,250.5% " << "" << "12.505" << "3" << "3";
    QTest::newRow("bad grouping") << "1,23" << "inlineStr" << "1,23" << "1" << "0";
    QTest::newRow("point without digits") << "3." << "inlineStr" << "3." << "1" << "0";
    QTest::newRow("words") << " two words " << "inlineStr" << "two words" << "1" << "0";
  }
  void numberCells() {
    QFETCH(QString, text);
    const Package package = written({{QStringLiteral("S"), {{text}, {text}}}});
    QVERIFY(package.read);
    const QHash<QString, StoredCell> cells = storedCells(package, "xl/worksheets/sheet1.xml");
    QFETCH(QString, type);
    QFETCH(QString, value);
    QFETCH(QString, headerStyle);
    QFETCH(QString, bodyStyle);
    QCOMPARE(cells.value("A1").type, type);
    QCOMPARE(cells.value("A1").value, value);
    QCOMPARE(cells.value("A1").style, headerStyle);
    QCOMPARE(cells.value("A2").type, type);
    QCOMPARE(cells.value("A2").value, value);
    QCOMPARE(cells.value("A2").style, bodyStyle);
  }

  void sheetNames_data() {
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("written");
    QTest::newRow("repeated") << QStringList{"N", "N", "N"} << QStringList{"N", "N (2)", "N (3)"};
    QTest::newRow("case ignored") << QStringList{"Tab", "TAB", "tab"} << QStringList{"Tab", "TAB (2)", "tab (3)"};
    QTest::newRow("counter skips a taken name")
        << QStringList{"N (2)", "N", "N"} << QStringList{"N (2)", "N", "N (3)"};
    QTest::newRow("forbidden only") << QStringList{"a", "/:"} << QStringList{"a", "Sheet2"};
    QTest::newRow("forbidden removed") << QStringList{" [x]*?/\\y: "} << QStringList{"xy"};
    QTest::newRow("28 characters then trimmed")
        << QStringList{QString(27, u'가') + QStringLiteral(" tail")} << QStringList{QString(27, u'가')};
    QTest::newRow("escaped") << QStringList{"R&D <1>"} << QStringList{"R&D <1>"};
    // A name that escapes to an earlier one's text is that name: a pair cut
    // at the 28th character, or a lone surrogate, is no character in XML.
    QTest::newRow("pair cut at 28 characters")
        << QStringList{QString(27, u'a') + QString::fromUcs4(U"\U0001F600"),
                       QString(27, u'a') + QString::fromUcs4(U"\U00020000")}
        << QStringList{QString(27, u'a'), QString(27, u'a') + " (2)"};
    QTest::newRow("lone surrogate removed before comparing")
        << QStringList{QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y"), "xy"}
        << QStringList{"xy", "xy (2)"};
    QTest::newRow("controls removed before comparing")
        << QStringList{"a\fb", "ab", "\t"} << QStringList{"ab", "ab (2)", "Sheet3"};
    // At most 31 characters with the counter, which spreadsheet programs
    // require.
    QTest::newRow("counter within 31 characters")
        << QStringList{QString(28, u'x'), QString(28, u'X')}
        << QStringList{QString(28, u'x'), QString(27, u'X') + " (2)"};
  }
  void sheetNames() {
    QFETCH(QStringList, given);
    QList<XlsxSheet> sheets;
    for (const QString& name : given)
      sheets.append({name, {{"x"}}});
    const Package package = written(sheets);
    QVERIFY(package.read);
    QTEST(attributeValues(package.elements("xl/workbook.xml", "sheet"), "name"), "written");
  }

  // Columns empty in every row go (a shorter row simply lacks them); the
  // widths follow the longest cell, wide characters counting double,
  // between 8 and 60; references go on past Z.
  void columnsAndWidths() {
    QStringList wide;
    for (int c = 0; c < 28; ++c)
      wide.append(QStringLiteral("c") + QString::number(c + 1));
    const Package package =
        written({{QStringLiteral("W"),
                  {{QString(10, u'한'), "", "x", " ", QString(100, u'a')}, {"", "\t", "", "", "", "", "last"}}},
                 {QStringLiteral("Wide"), {wide}}});
    QVERIFY(package.read);
    const QList<PartElement> cols = package.elements("xl/worksheets/sheet1.xml", "col");
    QCOMPARE(attributeValues(cols, "width"), QStringList({"22.0", "8.0", "60.0", "8.0"}));
    QCOMPARE(attributeValues(cols, "min"), QStringList({"1", "2", "3", "4"}));
    QCOMPARE(attributeValues(cols, "customWidth"), QStringList({"1", "1", "1", "1"}));
    const QHash<QString, StoredCell> cells = storedCells(package, "xl/worksheets/sheet1.xml");
    QCOMPARE(cells.value("B1").value, QStringLiteral("x"));
    QCOMPARE(cells.value("C1").value.size(), 100);
    QCOMPARE(cells.value("D2").value, QStringLiteral("last"));
    QCOMPARE(cells.size(), 4);
    // Two rows, the second holding only its last cell.
    QCOMPARE(attributeValues(package.elements("xl/worksheets/sheet1.xml", "row"), "r"), QStringList({"1", "2"}));

    const QHash<QString, StoredCell> wideCells = storedCells(package, "xl/worksheets/sheet2.xml");
    QCOMPARE(wideCells.value("Z1").value, QStringLiteral("c26"));
    QCOMPARE(wideCells.value("AA1").value, QStringLiteral("c27"));
    QCOMPARE(wideCells.value("AB1").value, QStringLiteral("c28"));
    QCOMPARE(xlsxColumnName(701), QStringLiteral("ZZ"));
    QCOMPARE(xlsxColumnName(702), QStringLiteral("AAA"));
  }

  // Markup is escaped and characters XML forbids are dropped, so the part
  // still parses; white space inside the text is kept.
  void textIsEscaped() {
    QString path;
    const Package package =
        written({{QStringLiteral("T"), {{QStringLiteral("a<b&c\f"), QStringLiteral("x\uFFFEy  z")}}}}, &path);
    QVERIFY(package.read);
    const QHash<QString, StoredCell> cells = storedCells(package, "xl/worksheets/sheet1.xml");
    QCOMPARE(cells.value("A1").value, QStringLiteral("a<b&c"));
    QCOMPARE(cells.value("B1").value, QStringLiteral("xy  z"));
    QVERIFY(rawEntry(path, "xl/worksheets/sheet1.xml").contains("a&lt;b&amp;c</t>"));
  }

  // A target that cannot be created: false with the engine's reason, and
  // no file.
  void unwritableTarget() {
    const QString path = m_dir.filePath(QStringLiteral("missing/folder/book.xlsx"));
    QString error;
    QVERIFY(!writeXlsx(path, {{QStringLiteral("S"), {{"x"}}}}, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFileInfo::exists(path));
  }
};

QTEST_GUILESS_MAIN(XlsxWriterTest)
#include "xlsx_writer_test.moc"
