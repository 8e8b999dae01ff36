/*
 * Builds a spreadsheet package from sheets of text cells and writes it to a zip part by part. The
 * worksheets go in first, each losing its blank columns, getting its widths and having its cells
 * sorted into numbers, percentages and text; the parts that list them follow. Those parts agree
 * only through shared numbering: sheet i is sheet<i>.xml, sheetId i and rId<i> in each of them, so
 * a change to one has to be made in the others. Style numbers tie the cells to the style sheet in
 * the same way.
 */
#include "xlsx_writer.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#include "office_parts.h"
#include "office_zip.h"
#include "xml_text.h"

namespace {

// Limit in UTF-16 units for a cleaned name before any counter; a counter may take the name on up
// to kMaxSheetNameLength.
constexpr int kSheetNameLength = 28;
// Spreadsheet programs refuse a workbook with a longer sheet name, so a
// counter added to a long name shortens the name instead.
constexpr qsizetype kMaxSheetNameLength = 31;
constexpr double kMinColumnWidth = 8;
constexpr double kMaxColumnWidth = 60;

// Cell styles, indexes into cellXfs of the style sheet below.
constexpr int kStyleText = 0;
// These values are positions, so reordering the xf entries in stylesPart() without changing them
// here would restyle the cells.
constexpr int kStyleHeader = 1;
constexpr int kStyleNumber = 2;
constexpr int kStylePercent = 3;

// Commas must group by threes from the first one on: "1,234" and "1234" match, while "1,23" and
// "3." do not and stay text. The pattern is anchored at both ends, so callers trim first.
const QRegularExpression& numberPattern() {
  static const QRegularExpression pattern(QStringLiteral("^[-+]?(\\d{1,3}(,\\d{3})+|\\d+)(\\.\\d+)?%?$"));
  return pattern;
}

// The first length units of text, less a high surrogate whose low half
// would be cut off.
QString leftWhole(const QString& text, qsizetype length) {
  QString left = text.left(length);
  // The size check limits this to a real cut; text that fits is returned unchanged.
  if (left.size() < text.size() && !left.isEmpty() && left.back().isHighSurrogate())
    left.chop(1);
  return left;
}

QString withoutLoneSurrogates(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text.at(i);
    // A valid pair is copied whole, with the extra ++i stepping over its low half; any surrogate
    // reaching the next branch is unpaired and dropped.
    if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      out.append(ch);
      out.append(text.at(++i));
    } else if (!ch.isSurrogate()) {
      out.append(ch);
    }
  }
  return out;
}

QString cleanSheetName(const QString& name, int number) {
  // The characters a workbook forbids in a name, and the ones XML cannot
  // hold (dropped here so that two names escaping alike count as one).
  static const QRegularExpression forbidden(QStringLiteral("[\\[\\]:*?/\\\\\\x{0}-\\x{1F}\\x{FFFE}\\x{FFFF}]"));
  // Lone surrogates go before the forbidden characters, or removing a character between two halves
  // could join them into a pair. Trimming comes last because the cut may leave a space at the end:
  // 27 letters and " tail" give the 27 letters.
  QString cleaned = leftWhole(withoutLoneSurrogates(name).remove(forbidden), kSheetNameLength).trimmed();
  // The number is the sheet's position from 1, so a second sheet named "/:" becomes "Sheet2".
  // uniqueSheetNames() still checks this name against the earlier ones.
  if (cleaned.isEmpty())
    cleaned = QStringLiteral("Sheet") + QString::number(number);
  return cleaned;
}

// The names in sheet order, each free of the earlier ones ignoring case.
QStringList uniqueSheetNames(const QList<XlsxSheet>& sheets) {
  QStringList names;
  QSet<QString> used;
  for (qsizetype i = 0; i < sheets.size(); ++i) {
    const QString cleaned = cleanSheetName(sheets[i].name, int(i + 1));
    QString name = cleaned;
    // Each try starts again from the cleaned name, so counters don't pile up: "N", "N", "N" gives
    // "N", "N (2)", "N (3)". With 28 letters, " (2)" takes 4 of the 31 units and 27 letters
    // remain.
    for (int counter = 2; used.contains(name.toCaseFolded()); ++counter) {
      const QString suffix = QStringLiteral(" (") + QString::number(counter) + u')';
      name = leftWhole(cleaned, kMaxSheetNameLength - suffix.size()) + suffix;
    }
    used.insert(name.toCaseFolded());
    names.append(name);
  }
  return names;
}

bool isBlank(const QStringList& row, qsizetype column) {
  return column >= row.size() || row[column].trimmed().isEmpty();
}

void removeEmptyColumns(QList<QStringList>& rows) {
  qsizetype widest = 0;
  for (const QStringList& row : rows)
    widest = std::max(widest, row.size());
  // Goes from right to left so that a removal shifts only columns already checked.
  for (qsizetype column = widest - 1; column >= 0; --column) {
    const bool empty =
        std::all_of(rows.cbegin(), rows.cend(), [column](const QStringList& row) { return isBlank(row, column); });
    if (!empty)
      continue;
    for (QStringList& row : rows) {
      // A row too short to reach the column counts as blank there and has nothing to remove.
      if (row.size() > column)
        row.removeAt(column);
    }
  }
}

// Wide (East Asian) characters take about two narrow ones.
double cellWidth(const QString& text) {
  // Starts at 2 as padding: ten Hangul syllables give 2 + 10 * 2.0 = 22. Counting code points
  // makes a surrogate pair one character.
  double width = 2;
  for (const char32_t c : text.toUcs4())
    width += c < 0x2E81 ? 1.1 : 2.0;
  return width;
}

// The cap applies per cell and the floor at the end, so each result lies between 8 and 60: 100
// narrow letters come to 112 and are held at 60. No rows give an empty list.
QList<double> columnWidths(const QList<QStringList>& rows) {
  QList<double> widths;
  for (const QStringList& row : rows) {
    if (widths.size() < row.size())
      widths.resize(row.size(), 0.0);
    for (qsizetype c = 0; c < row.size(); ++c)
      widths[c] = std::max(widths[c], std::min(cellWidth(row[c]), kMaxColumnWidth));
  }
  for (double& width : widths)
    width = std::max(width, kMinColumnWidth);
  return widths;
}

// Appends one cell, with column and row counted from 0. A blank cell writes nothing; the others
// keep their places because each carries its own reference.
void appendCell(QString& xml, const QString& text, qsizetype column, qsizetype row) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty())
    return;
  xml += QLatin1String("<c r=\"");
  xml += xlsxColumnName(int(column));
  xml += QString::number(row + 1);
  const bool header = row == 0;
  if (numberPattern().match(trimmed).hasMatch()) {
    QString value = QString(trimmed).remove(u',');
    // A value is written without a plus sign, the way spreadsheets store one.
    if (value.startsWith(u'+'))
      value.remove(0, 1);
    int style = header ? kStyleHeader : kStyleNumber;
    if (value.endsWith(u'%')) {
      value.chop(1);
      // Twelve significant digits hide binary rounding: "1,250.5%" has become "1250.5" here and is
      // stored as 12.505. The percent style also replaces the header style, so a percentage in the
      // first row is not bold.
      value = QString::number(value.toDouble() / 100, 'g', 12);
      style = kStylePercent;
    }
    xml += QLatin1String("\" s=\"");
    xml += QString::number(style);
    xml += QLatin1String("\"><v>");
    xml += value;
    xml += QLatin1String("</v></c>");
    return;
  }
  // Starts with the quote that closes the r attribute opened above, as the number branch does.
  xml += QLatin1String("\" t=\"inlineStr\" s=\"");
  xml += QString::number(header ? kStyleHeader : kStyleText);
  xml += QLatin1String("\"><is><t xml:space=\"preserve\">");
  xml += xmlEscape(trimmed);
  xml += QLatin1String("</t></is></c>");
}

// Takes the rows by value, since dropping columns must not change the caller's sheet. That step
// precedes the widths and references, which both count the remaining columns.
QByteArray worksheetPart(QList<QStringList> rows) {
  removeEmptyColumns(rows);
  const QList<double> widths = columnWidths(rows);
  QString xml = office::kXmlDeclaration;
  xml += QLatin1String("<worksheet xmlns=\"");
  xml += office::kSpreadsheetNs;
  xml += QLatin1String("\">");
  // The schema wants at least one col inside cols, so a sheet with no columns leaves the element
  // out.
  if (!widths.isEmpty()) {
    xml += QLatin1String("<cols>");
    for (qsizetype c = 0; c < widths.size(); ++c) {
      const QString number = QString::number(c + 1);
      xml += QLatin1String("<col min=\"") + number + QLatin1String("\" max=\"") + number +
             QLatin1String("\" width=\"") + QString::number(widths[c], 'f', 1) +
             QLatin1String("\" customWidth=\"1\"/>");
    }
    xml += QLatin1String("</cols>");
  }
  xml += QLatin1String("<sheetData>");
  for (qsizetype r = 0; r < rows.size(); ++r) {
    xml += QLatin1String("<row r=\"") + QString::number(r + 1) + QLatin1String("\">");
    for (qsizetype c = 0; c < rows[r].size(); ++c)
      appendCell(xml, rows[r][c], c, r);
    xml += QLatin1String("</row>");
  }
  xml += QLatin1String("</sheetData></worksheet>");
  return xml.toUtf8();
}

QByteArray contentTypesPart(qsizetype sheetCount) {
  QString xml = office::contentTypesOpen();
  office::appendOverride(xml, QStringLiteral("/xl/workbook.xml"),
                         QLatin1String("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"));
  office::appendOverride(xml, QStringLiteral("/xl/styles.xml"),
                         QLatin1String("application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"));
  // These names must match the ones writeXlsx() gives the worksheet parts.
  for (qsizetype i = 1; i <= sheetCount; ++i)
    office::appendOverride(
        xml, QStringLiteral("/xl/worksheets/sheet") + QString::number(i) + QStringLiteral(".xml"),
        QLatin1String("application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"));
  xml += office::kContentTypesClose;
  return xml.toUtf8();
}

QByteArray workbookPart(const QStringList& names) {
  QString xml = office::kXmlDeclaration;
  xml += QLatin1String("<workbook xmlns=\"");
  xml += office::kSpreadsheetNs;
  xml += QLatin1String("\" xmlns:r=\"");
  xml += office::kOfficeRelsNs;
  xml += QLatin1String("\"><sheets>");
  for (qsizetype i = 0; i < names.size(); ++i) {
    const QString number = QString::number(i + 1);
    xml += QLatin1String("<sheet name=\"") + xmlEscape(names[i]) + QLatin1String("\" sheetId=\"") + number +
           QLatin1String("\" r:id=\"rId") + number + QLatin1String("\"/>");
  }
  xml += QLatin1String("</sheets></workbook>");
  return xml.toUtf8();
}

QByteArray workbookRelsPart(qsizetype sheetCount) {
  QString xml = office::relationshipsOpen();
  for (qsizetype i = 1; i <= sheetCount; ++i) {
    const QString number = QString::number(i);
    office::appendRelationship(xml, QStringLiteral("rId") + number, QLatin1String("worksheet"),
                               QStringLiteral("worksheets/sheet") + number + QStringLiteral(".xml"));
  }
  // Styles takes the id after the last sheet, rId4 for three sheets, leaving rId1 to rId3 for
  // workbookPart() to refer to.
  office::appendRelationship(xml, QStringLiteral("rId") + QString::number(sheetCount + 1), QLatin1String("styles"),
                             QStringLiteral("styles.xml"));
  xml += office::kRelationshipsClose;
  return xml.toUtf8();
}

// The cellXfs entries stand in the order of the kStyle constants: plain, bold font 1, built-in
// format 3 ("#,##0") and built-in format 9 ("0%"). A new style goes at the end, with its count
// raised.
QByteArray stylesPart() {
  QString xml = office::kXmlDeclaration;
  xml += QLatin1String("<styleSheet xmlns=\"");
  xml += office::kSpreadsheetNs;
  xml += QLatin1String("\">");
  xml += QStringLiteral(
      "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"맑은 고딕\"/></font>"
      "<font><b/><sz val=\"11\"/><name val=\"맑은 고딕\"/></font></fonts>"
      "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
      "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
      "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
      "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
      "<cellXfs count=\"4\">"
      "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
      "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
      "<xf numFmtId=\"3\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
      "<xf numFmtId=\"9\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
      "</cellXfs>"
      "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
      "</styleSheet>");
  return xml.toUtf8();
}

}  // namespace

QString xlsxColumnName(int column) {
  QString letters;
  // Letters run from 1 to 26 with no zero digit, hence the n - 1: column 27 starts as n = 28,
  // gives "B", then n = 1 gives "A", making "AB".
  for (int n = column + 1; n > 0; n = (n - 1) / 26)
    letters.prepend(QChar(u'A' + (n - 1) % 26));
  return letters;
}

// The results of the single adds are not looked at; success or failure comes from finish(), also
// when open() fails.
bool writeXlsx(const QString& path, const QList<XlsxSheet>& sheets, QString* error) {
  OfficeZip zip;
  if (!zip.open(path))
    return zip.finish(error);
  // Each worksheet goes into the archive as soon as it is built, so only
  // one is held as text at a time; none is built after a failed write.
  for (qsizetype i = 0; i < sheets.size() && zip.error().isEmpty(); ++i)
    zip.add(QStringLiteral("xl/worksheets/sheet") + QString::number(i + 1) + QStringLiteral(".xml"),
            worksheetPart(sheets[i].rows));
  zip.add(QStringLiteral("[Content_Types].xml"), contentTypesPart(sheets.size()));
  zip.add(QStringLiteral("_rels/.rels"), office::packageRelationships(QStringLiteral("xl/workbook.xml")));
  zip.add(QStringLiteral("xl/workbook.xml"), workbookPart(uniqueSheetNames(sheets)));
  zip.add(QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRelsPart(sheets.size()));
  zip.add(QStringLiteral("xl/styles.xml"), stylesPart());
  return zip.finish(error);
}
