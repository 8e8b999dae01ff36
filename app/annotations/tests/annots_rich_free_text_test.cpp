// Styled text boxes drawn by the program on the real engine: the inset and
// usable width, wrapping by code points, growth, alignment, faked and real
// faces, underlines and the Pretendard fallback, read back from saves by
// pdffonts, pdftotext and qpdf --qdf.

#include <QRegularExpression>
#include <QtTest>

#include "annotations/tests/annotations_document.h"
#include "annotations/document_annotations.h"
#include "base/engine_handles.h"
#include "document/edit_scope.h"
#include "document/pdf_document.h"
#include "document/tests/annot_files.h"
#include "document/tests/pdf_fixture.h"
#include "document/tests/word_boxes.h"
#include "fonts/font_handles.h"

namespace {

using Style = DocumentAnnotations::FreeTextStyle;

// One page 300 x 400 with the given annotations as objects 5 on.
QByteArray pagePdf(const QList<QByteArray>& annots = {}) {
  QByteArray refs;
  for (qsizetype i = 0; i < annots.size(); ++i)
    refs += QByteArray::number(i + 5) + " 0 R ";
  const QByteArray content = "0 0 1 rg 10 10 20 20 re f";
  const QList<QByteArray> objects{
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
      "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Contents 3 0 R /Annots [" + refs + "] >>"};
  return pdfFromObjects(objects + annots);
}

// The numbers before each operator op ("Tm", "re f", "re S") in the content.
QList<QList<double>> operands(const QByteArray& content, const QString& op, int count) {
  QList<QList<double>> rows;
  for (const QString& line : QString::fromLatin1(content).split(QLatin1Char('\n'))) {
    if (!line.endsWith(QLatin1Char(' ') + op))
      continue;
    const QStringList pieces = line.left(line.size() - op.size() - 1).split(QLatin1Char(' '));
    if (pieces.size() != count)
      continue;
    QList<double> row;
    for (const QString& piece : pieces)
      row.append(piece.toDouble());
    rows.append(row);
  }
  return rows;
}

// The glyphs of each text line of the content: the hexadecimal codes of
// the TJ arrays between one Tm and the next.
QList<int> glyphCounts(const QByteArray& content) {
  QList<int> counts;
  for (const QByteArray& line : content.split('\n')) {
    if (line.endsWith(" Tm"))
      counts.append(0);
    else if (line.endsWith("TJ") && !counts.isEmpty())
      counts.last() += int(line.count('<'));
  }
  return counts;
}

// pdftotext's lines of the saved page, without the trailing form feed.
QStringList textLines(const QString& path) {
  QString text = QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}));
  text.remove(QLatin1Char('\f'));
  while (text.endsWith(QLatin1Char('\n')))
    text.chop(1);
  return text.split(QLatin1Char('\n'));
}

// pdffonts' font names and their "emb" column.
QList<QPair<QString, bool>> savedFonts(const QString& path) {
  QList<QPair<QString, bool>> fonts;
  const QStringList rows =
      QString::fromUtf8(runTool(QStringLiteral("pdffonts"), {path})).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  for (const QString& row : rows.mid(2)) {
    const QStringList columns = row.simplified().split(QLatin1Char(' '));
    // name type [encoding words] emb sub uni object generation
    if (columns.size() >= 6)
      fonts.append({columns.first(), columns.at(columns.size() - 5) == QLatin1String("yes")});
  }
  return fonts;
}

// The name of the installed font standing in for a standard font, as
// pdffonts shows it embedded.
QString standInName(const char* standard) {
  const KxFontPtr font(kx_font_base14(standard));
  return font ? takeEngineText(kx_font_name(font.get())) : QString();
}

float advanceOf(KxFont* font, const QString& text, float size) {
  float sum = 0;
  for (const char32_t c : QStringView(text).toUcs4())
    sum += kx_font_advance(font, std::max(kx_font_glyph(font, int(c)), 0)) * size;
  return sum;
}

}  // namespace

class AnnotsRichFreeTextTest : public QObject {
  Q_OBJECT

  AnnotFiles m_files;

  // A text box made as the user makes one, then given the style and its
  // appearance in one scope, as a change in the properties panel does.
  int styledBox(AnnotationsDocument& doc, const QRectF& rect, const QString& text, const Style& style, bool* drawn) {
    const int id = doc.annots()->createFreeText(0, rect, text, style.size, style.color);
    if (id <= 0)
      return id;
    EditScope scope(&doc, "style");
    *drawn = doc.annots()->applyFreeTextStyle(0, id, style) && doc.annots()->applyRichFreeText(0, id);
    return id;
  }

private slots:
  void init() { QVERIFY(m_files.reset()); }

  // The text starts at the inset (the border, 0 for a transparent colour,
  // plus 2) and wraps at the usable width, at least 8 points.
  void insetAndUsableWidth_data() {
    QTest::addColumn<float>("width");
    QTest::addColumn<QColor>("borderColor");
    QTest::addColumn<float>("borderWidth");
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("inset");
    QTest::addColumn<int>("lines");
    // Helvetica's "i" is 2.664 points at 12: three fill 8 points.
    QTest::newRow("transparent border of 2: no border") << 100.f << QColor(Qt::transparent) << 2.f << "iiiiii" << 2.f
                                                         << 1;
    QTest::newRow("blue border of 2") << 100.f << QColor(Qt::blue) << 2.f << "iiiiii" << 4.f << 1;
    QTest::newRow("10 points wide: 8 usable") << 10.f << QColor(Qt::blue) << 2.f << "iiiiii" << 4.f << 2;
  }

  void insetAndUsableWidth() {
    QFETCH(float, width);
    QFETCH(QColor, borderColor);
    QFETCH(float, borderWidth);
    QFETCH(QString, text);
    QFETCH(float, inset);
    QFETCH(int, lines);
    AnnotationsDocument doc;
    QCOMPARE(doc.open(m_files.fixture(pagePdf()), {}), PdfDocument::Opened);
    Style style;
    style.family = "helvetica";
    style.borderColor = borderColor;
    style.borderWidth = borderWidth;
    bool drawn = false;
    const int id = styledBox(doc, QRectF(20, 30, width, 40), text, style, &drawn);
    QVERIFY(id > 0 && drawn);
    const QByteArray content = appearanceContent(doc, id);
    const QList<QList<double>> starts = operands(content, "Tm", 6);
    QCOMPARE(starts.size(), lines);
    for (qsizetype i = 0; i < starts.size(); ++i) {
      QCOMPARE(starts[i][4], 20.0 + inset);
      QVERIFY(qAbs(starts[i][5] - (30 + inset + 0.95 * 12 + double(i) * 1.35 * 12)) < 0.001);
    }
    const QList<QList<double>> strokes = operands(content, "re S", 4);
    if (inset > 2) {
      QCOMPARE(strokes.size(), 1);
      QVERIFY(near(strokes[0], {21, 31, width - 2.0, 38}));
    } else {
      QVERIFY(strokes.isEmpty());
      QVERIFY(!content.contains(" RG\n"));
    }
    // The clip is the inside of the border.
    const QList<QList<double>> clips = operands(content, "re W n", 4);
    QCOMPARE(clips.size(), 1);
    const double border = inset - 2;
    QVERIFY(near(clips[0], {20 + border, 30 + border, width - 2 * border, 40 - 2 * border}));
  }

  // Courier at 10 is 6 points a character: 33 usable points hold five.
  void wrapping_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("long word broken between characters") << "abcdefghijkl" << QStringList{"abcde", "fghij", "kl"};
    QTest::newRow("broken at the last space, which goes") << "abc defgh" << QStringList{"abc", "defgh"};
    QTest::newRow("a space at the break starts nothing") << "abcde fgh" << QStringList{"abcde", "fgh"};
    QTest::newRow("empty paragraph kept") << "ab\n\ncd" << QStringList{"ab", "", "cd"};
  }

  void wrapping() {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    AnnotationsDocument doc;
    QCOMPARE(doc.open(m_files.fixture(pagePdf()), {}), PdfDocument::Opened);
    Style style;
    style.family = "courier";
    style.size = 10;
    bool drawn = false;
    const int id = styledBox(doc, QRectF(20, 30, 37, 20), text, style, &drawn);
    QVERIFY(id > 0 && drawn);
    const QList<QList<double>> starts = operands(appearanceContent(doc, id), "Tm", 6);
    // An empty line draws nothing but keeps its place.
    QCOMPARE(starts.size(), lines.size() - lines.count(QString()));
    const QString path = m_files.saved(doc);
    QVERIFY(!path.isEmpty());
    QStringList read = textLines(path);
    read.removeAll(QString());
    QStringList expected = lines;
    expected.removeAll(QString());
    QCOMPARE(read, expected);
  }

  // A character past U+FFFF is measured and kept whole at the wrap width:
  // the line breaks before it, or holds it when it fits.
  void surrogatePairsStayWhole_data() {
    QTest::addColumn<float>("spare");
    QTest::addColumn<QStringList>("lines");
    const QString math = QString::fromUcs4(U"\U0001D400");
    QTest::newRow("half a point short") << -0.5f << QStringList{"xxxx", math};
    QTest::newRow("half a point to spare") << 0.5f << QStringList{"xxxx" + math};
  }

  void surrogatePairsStayWhole() {
    QFETCH(float, spare);
    QFETCH(QStringList, lines);
    const QString family = QStringLiteral("DejaVu Math TeX Gyre");
    const KxFontPtr font(kx_font_system(family.toUtf8().constData(), 0, 0));
    const QString math = QString::fromUcs4(U"\U0001D400");
    if (!font || kx_font_glyph(font.get(), 0x1D400) <= 0)
      QSKIP("DejaVu Math TeX Gyre with U+1D400 is not installed");
    AnnotationsDocument doc;
    QCOMPARE(doc.open(m_files.fixture(pagePdf()), {}), PdfDocument::Opened);
    Style style;
    style.family = family;
    const float width = advanceOf(font.get(), "xxxx" + math, 12) + spare + 4;
    bool drawn = false;
    const int id = styledBox(doc, QRectF(20, 30, width, 20), "xxxx" + math, style, &drawn);
    QVERIFY(id > 0 && drawn);
    QList<int> expected;
    for (const QString& line : lines)
      expected.append(int(QStringView(line).toUcs4().size()));
    QCOMPARE(glyphCounts(appearanceContent(doc, id)), expected);
    const QString path = m_files.saved(doc);
    QVERIFY(!path.isEmpty());
    QCOMPARE(textLines(path), lines);
  }

  // Three lines at 12 with spacing 1.35 need 2 x 16.2 + 15 + 2 x inset;
  // a shorter box grows to that from its top, a taller one stays.
  void boxGrows_data() {
    QTest::addColumn<float>("borderWidth");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("grown");
    QTest::newRow("no border") << 0.f << 30.0 << 2 * 16.2 + 15 + 4;
    QTest::newRow("border of 3") << 3.f << 30.0 << 2 * 16.2 + 15 + 10;
    QTest::newRow("0.4 short: unchanged") << 0.f << 2 * 16.2 + 15 + 3.6 << 2 * 16.2 + 15 + 3.6;
    QTest::newRow("taller: unchanged") << 0.f << 80.0 << 80.0;
  }

  void boxGrows() {
    QFETCH(float, borderWidth);
    QFETCH(double, height);
    QFETCH(double, grown);
    AnnotationsDocument doc;
    QCOMPARE(doc.open(m_files.fixture(pagePdf()), {}), PdfDocument::Opened);
    Style style;
    style.family = "helvetica";
    style.borderColor = Qt::red;
    style.borderWidth = borderWidth;
    bool drawn = false;
    const int id = styledBox(doc, QRectF(20, 30, 150, height), "one\ntwo\nthree", style, &drawn);
    QVERIFY(id > 0 && drawn);
    const QRectF bounds = doc.annots()->annotBounds(0, id);
    QVERIFY2(near({bounds.x(), bounds.y(), bounds.width(), bounds.height()}, {20, 30, 150, grown}),
             qPrintable(QString::number(bounds.height())));
    QCOMPARE(operands(appearanceContent(doc, id), "Tm", 6).size(), 3);
  }

  // Right alignment ends every line at the inner right edge, centre splits
  // the slack evenly, left starts at the inset; as pdftotext measures the
  // saved words.
  void alignment_data() {
    QTest::addColumn<int>("align");
    QTest::newRow("left") << 0;
    QTest::newRow("centre") << 1;
    QTest::newRow("right") << 2;
  }

  void alignment() {
    QFETCH(int, align);
    AnnotationsDocument doc;
    QCOMPARE(doc.open(m_files.fixture(pagePdf()), {}), PdfDocument::Opened);
    Style style;
    style.family = "helvetica";
    style.align = align;
    style.borderColor = Qt::black;
    style.borderWidth = 1;
    bool drawn = false;
    const int id = styledBox(doc, QRectF(40, 50, 160, 60), "Hello\nab\nwide words", style, &drawn);
    QVERIFY(id > 0 && drawn);
    const QString path = m_files.saved(doc);
    QVERIFY(!path.isEmpty());
    const QList<WordBox> found = pdftotextWords(path);
    QCOMPARE(found.size(), 4);
    const double left = 40 + 3, right = 200 - 3;
    // Each line's extent: its first word's start and its last word's end.
    const QList<QPair<double, double>> lines{{found[0].xMin, found[0].xMax},
                                             {found[1].xMin, found[1].xMax},
                                             {found[2].xMin, found[3].xMax}};
    for (const auto& [start, end] : lines) {
      if (align == 0)
        QVERIFY2(qAbs(start - left) < 0.3, qPrintable(QString::number(start)));
      else if (align == 2)
        QVERIFY2(qAbs(end - right) < 0.3, qPrintable(QString::number(end)));
      else
        QVERIFY2(qAbs((start - left) - (right - end)) < 0.3, qPrintable(QString::number(start)));
    }
  }

  // A font with the face asked for is used as it is; one without it is
  // slanted by 0.21 x size or stroked.
  void faces_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    // The standard font's name, or another font's.
    QTest::addColumn<QString>("fontName");
    QTest::addColumn<QByteArray>("matrix");
    QTest::addColumn<bool>("stroked");
    QTest::newRow("helvetica italic: the oblique font")
        << "helvetica" << false << true << standInName("Helvetica-Oblique") << QByteArray("12 0 0 -12 ") << false;
    QTest::newRow("helvetica bold: the bold font")
        << "helvetica" << true << false << standInName("Helvetica-Bold") << QByteArray("12 0 0 -12 ") << false;
    QTest::newRow("pretendard italic: slanted")
        << "pretendard" << false << true << QStringLiteral("Pretendard") << QByteArray("12 0 2.52 -12 ") << false;
    QTest::newRow("a family without bold: stroked")
        << "DejaVu Math TeX Gyre" << true << false << QStringLiteral("DejaVuMathTeXGyre") << QByteArray("12 0 0 -12 ")
        << true;
  }

  void faces() {
    QFETCH(QString, family);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(QString, fontName);
    QFETCH(QByteArray, matrix);
    QFETCH(bool, stroked);
    AnnotationsDocument doc;
    QCOMPARE(doc.open(m_files.fixture(pagePdf()), {}), PdfDocument::Opened);
    Style style;
    style.family = family;
    style.bold = bold;
    style.italic = italic;
    bool drawn = false;
    const int id = styledBox(doc, QRectF(20, 30, 150, 30), "Styled", style, &drawn);
    QVERIFY(id > 0 && drawn);
    const QString path = m_files.saved(doc);
    QVERIFY(!path.isEmpty());
    const QList<QPair<QString, bool>> fonts = savedFonts(path);
    QCOMPARE(fonts.size(), 1);
    QVERIFY(!fontName.isEmpty());
    QVERIFY2(fonts[0].first.contains(fontName), qPrintable(fonts[0].first));
    const QByteArray qdf = runTool(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), path, QStringLiteral("-")});
    QVERIFY(qdf.contains(matrix));
    QCOMPARE(qdf.contains("\n2 Tr\n"), stroked);
    QCOMPARE(qdf.contains("\n0.42 w 1 j\n"), stroked);
    QCOMPARE(textLines(path), QStringList{"Styled"});
  }

  // Underlines run under each line's text, 0.12 x size below the baseline
  // and 0.06 x size thick, never under 0.5 points.
  void underline_data() {
    QTest::addColumn<float>("size");
    QTest::addColumn<double>("thickness");
    QTest::newRow("size 6: the 0.5 floor") << 6.f << 0.5;
    QTest::newRow("size 20") << 20.f << 1.2;
  }

  void underline() {
    QFETCH(float, size);
    QFETCH(double, thickness);
    AnnotationsDocument doc;
    QCOMPARE(doc.open(m_files.fixture(pagePdf()), {}), PdfDocument::Opened);
    Style style;
    style.family = "helvetica";
    style.size = size;
    style.underline = true;
    style.background = Qt::yellow;
    bool drawn = false;
    const int id = styledBox(doc, QRectF(20, 30, 200, 30), "under\nline", style, &drawn);
    QVERIFY(id > 0 && drawn);
    const QByteArray content = appearanceContent(doc, id);
    const QList<QList<double>> starts = operands(content, "Tm", 6);
    QList<QList<double>> fills = operands(content, "re f", 4);
    // The background comes first and covers the box.
    QVERIFY(!fills.isEmpty() && near(fills.takeFirst(), {20, 30, 200, doc.annots()->annotBounds(0, id).height()}));
    QCOMPARE(fills.size(), 2);
    for (qsizetype i = 0; i < fills.size(); ++i) {
      QCOMPARE(fills[i][0], starts[i][4]);
      QVERIFY(qAbs(fills[i][1] - (starts[i][5] + 0.12 * size)) < 0.001);
      QVERIFY(fills[i][2] > size);
      QVERIFY(qAbs(fills[i][3] - thickness) < 0.001);
    }
  }

  // Hangul in a standard font's box is drawn with the Pretendard fallback,
  // embedded beside it, and the saved box reads back as its text.
  void fallbackFont() {
    AnnotationsDocument doc;
    QCOMPARE(doc.open(m_files.fixture(pagePdf()), {}), PdfDocument::Opened);
    Style style;
    style.family = "times";
    bool drawn = false;
    const QString text = QStringLiteral("Times 한글 상자");
    const int id = styledBox(doc, QRectF(20, 30, 200, 30), text, style, &drawn);
    QVERIFY(id > 0 && drawn);
    QCOMPARE(appearanceFonts(doc, id).size(), 2);
    const QString path = m_files.saved(doc);
    QVERIFY(!path.isEmpty());
    const QList<QPair<QString, bool>> fonts = savedFonts(path);
    QCOMPARE(fonts.size(), 2);
    QVERIFY2(fonts[0].first.endsWith(standInName("Times-Roman")), qPrintable(fonts[0].first));
    QVERIFY2(fonts[1].first.contains("Pretendard") && fonts[1].second, qPrintable(fonts[1].first));
    QCOMPARE(textLines(path), QStringList{text});
  }

  // Bold from the properties panel: /DS says so, the appearance is redrawn
  // from the style in the same single undo step, and undo takes it back.
  void boldThroughTheStyle() {
    AnnotationsDocument doc;
    QCOMPARE(doc.open(m_files.fixture(pagePdf()), {}), PdfDocument::Opened);
    const int id = doc.annots()->createFreeText(0, QRectF(20, 30, 150, 30), QStringLiteral("Bold box"), 12, Qt::black);
    QVERIFY(id > 0);
    QVERIFY(doc.annots()->setAnnotProperty(0, id, "fontFamily", QStringLiteral("helvetica")));
    const int before = doc.undoPosition();
    QVERIFY(doc.annots()->setAnnotProperty(0, id, "bold", true));
    QCOMPARE(doc.undoPosition(), before + 1);
    QCOMPARE(appearanceFonts(doc, id), QStringList{"F1"});
    const QString path = m_files.saved(doc);
    QVERIFY(!path.isEmpty());
    const QJsonObject annot = qpdfAnnots(path).value(0);
    QVERIFY2(annot.value("/DS").toString().contains("font-weight:bold"), qPrintable(annot.value("/DS").toString()));
    const QList<QPair<QString, bool>> fonts = savedFonts(path);
    QCOMPARE(fonts.size(), 1);
    QVERIFY2(fonts[0].first.endsWith(standInName("Helvetica-Bold")), qPrintable(fonts[0].first));
    const QByteArray qdf = runTool(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), path, QStringLiteral("-")});
    QVERIFY(qdf.contains("font-weight:bold"));
    QCOMPARE(textLines(path), QStringList{"Bold box"});
    doc.undo();
    QCOMPARE(doc.undoPosition(), before);
    QVERIFY(doc.annots()->freeTextStyle(0, id).family == QLatin1String("helvetica") &&
            !doc.annots()->freeTextStyle(0, id).bold);
  }

  // A box under a point wide draws nothing and says nothing; the caller
  // keeps the engine's appearance.
  void tinyBoxRefused() {
    AnnotationsDocument doc;
    QCOMPARE(doc.open(m_files.fixture(pagePdf({"<< /Type /Annot /Subtype /FreeText /Rect [10 10 10.5 30] "
                                               "/DA (/Helv 12 Tf 0 g) /DS (font-size:12pt) /Contents (x) >>"})),
                      {}),
             PdfDocument::Opened);
    EditScope scope(&doc, "style");
    QVERIFY(!doc.annots()->applyRichFreeText(0, 5));
    QCOMPARE(doc.lastError(), QString());
    QVERIFY(appearanceContent(doc, 5).isEmpty());
  }
};

QTEST_GUILESS_MAIN(AnnotsRichFreeTextTest)
#include "annots_rich_free_text_test.moc"
