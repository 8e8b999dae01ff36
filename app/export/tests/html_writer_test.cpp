// HTML pages of a document on the real engine, read back by python's
// html.parser: the head, one box per page, spans merged by style, line
// heights, images inlined as PNG and left out when inline in the content,
// and a hostile font name that must stay inside its CSS quotes.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include "document/pdf_document.h"
#include "document/tests/pdf_fixture.h"
#include "export/html_writer.h"

namespace {

QByteArray stream(const QByteArray& dictionary, const QByteArray& data) {
  return "<< " + dictionary + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data +
         "\nendstream";
}

// A font of the given name whose characters are all 500 units wide; its
// descriptor's ascent and descent (units of 1/1000 of the size) set the
// height of its text's line box.
QByteArray fontWithMetrics(const QByteArray& name, int descriptor) {
  QByteArray widths;
  for (int code = 32; code <= 126; ++code)
    widths += "500 ";
  return "<< /Type /Font /Subtype /Type1 /BaseFont /" + name + " /FirstChar 32 /LastChar 126 /Widths [" + widths +
         "] /FontDescriptor " + QByteArray::number(descriptor) + " 0 R >>";
}

QByteArray fontDescriptor(const QByteArray& name, const QByteArray& ascent, const QByteArray& descent) {
  return "<< /Type /FontDescriptor /FontName /" + name + " /Flags 32 /FontBBox [0 " + descent + " 500 " + ascent +
         "] /ItalicAngle 0 /Ascent " + ascent + " /Descent " + descent + " /CapHeight " + ascent + " /StemV 80 >>";
}

// The name a document's font may carry to break out of a CSS string: with
// quotes only removed, html.parser decodes the &#39; entities to
// apostrophes and the family gets a second declaration of its own.
// Written with #xx escapes where a PDF name cannot hold the character.
constexpr char kHostileFontName[] = "X&#2339;;background-image:url#28http:#2F#2F203.0.113.9#2Ft#29;&#2339;";

// Four pages: text (one font, half bold, size 14 in a line box 12.004 high,
// size 10 in one 12 high, size 10.5, monospaced), images (an image object
// and an inline image), the hostile font, and nothing at all.
QByteArray fixturePdf() {
  const QByteArray text = "BT 0.2 0.4 0.6 rg /F1 12 Tf 20 260 Td (a<b) Tj ET\n"
                          "BT /F1 12 Tf 20 230 Td (Plain ) Tj /F2 12 Tf (Bold) Tj ET\n"
                          "BT /F3 14 Tf 20 190 Td (Tall) Tj ET\n"
                          "BT /F6 10 Tf 20 170 Td (Roomy) Tj ET\n"
                          "BT /F1 10.5 Tf 20 150 Td (Small) Tj ET\n"
                          "BT /F4 12 Tf 20 110 Td (Mono) Tj ET";
  const QByteArray images = "q 50 0 0 50 100 100 cm /Im1 Do Q\n"
                            "q 40 0 0 40 200 20 cm BI /W 2 /H 2 /CS /RGB /BPC 8 /F /AHx ID "
                            "FF000000FF000000FFFFFFFF> EI Q";
  const QByteArray hostile = "BT /F5 12 Tf 20 100 Td (Hostile) Tj ET";
  const QByteArray fonts = "/Font << /F1 10 0 R /F2 11 0 R /F3 12 0 R /F4 13 0 R /F5 15 0 R /F6 17 0 R >>";
  return pdfFromObjects({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R] /Count 4 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] /Contents 7 0 R /Resources << " + fonts + " >> >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 8 0 R "
      "/Resources << /XObject << /Im1 14 0 R >> >> >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 9 0 R /Resources << " + fonts + " >> >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] >>",
      stream({}, text),
      stream({}, images),
      stream({}, hostile),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >>",
      fontWithMetrics("Tall", 16),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>",
      stream("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8",
             QByteArray::fromHex("0000FF00FF00FF0000FFFFFF")),
      "<< /Type /Font /Subtype /Type1 /BaseFont /" + QByteArray(kHostileFontName) + " >>",
      fontDescriptor("Tall", "600", "-257.43"),
      fontWithMetrics("Roomy", 18),
      fontDescriptor("Roomy", "900", "-300"),
  });
}

// The HTML file as python's html.parser reads it: the text before <body>'s
// content, the style sheet, and per page box its lines (with their spans)
// and images (the PNG behind each data address checked and its IHDR read);
// every attribute value as decoded.
QJsonObject parsedHtml(const QString& path) {
  static const QString script = QStringLiteral(R"(
import base64, html.parser, json, struct, sys
raw = open(sys.argv[1], encoding='utf-8').read()
class Reader(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.doctype, self.css, self.in_style = '', '', False
        self.pages, self.span, self.attributes = [], None, []
    def handle_decl(self, decl):
        self.doctype = decl
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        self.attributes += [value or '' for _, value in attrs]
        if tag == 'style':
            self.in_style = True
        elif tag == 'div':
            self.pages.append({'id': a.get('id'), 'style': a.get('style'), 'lines': [], 'images': []})
        elif tag == 'p':
            self.pages[-1]['lines'].append({'style': a.get('style'), 'spans': []})
        elif tag == 'span':
            self.span = {'style': a.get('style'), 'text': ''}
            self.pages[-1]['lines'][-1]['spans'].append(self.span)
        elif tag == 'img':
            prefix = 'data:image/png;base64,'
            src = a.get('src', '')
            image = {'style': a.get('style'), 'png': False}
            if src.startswith(prefix):
                data = base64.b64decode(src[len(prefix):], validate=True)
                if data[:8] == b'\x89PNG\r\n\x1a\n' and data[12:16] == b'IHDR':
                    image['png'] = True
                    image['width'], image['height'] = struct.unpack('>II', data[16:24])
            self.pages[-1]['images'].append(image)
    def handle_endtag(self, tag):
        if tag == 'style':
            self.in_style = False
        elif tag == 'span':
            self.span = None
    def handle_data(self, data):
        if self.in_style:
            self.css += data
        elif self.span is not None:
            self.span['text'] += data
reader = Reader()
reader.feed(raw)
reader.close()
print(json.dumps({'head': raw[:raw.find('<body>\n') + 7], 'doctype': reader.doctype, 'css': reader.css,
                  'pages': reader.pages, 'attributes': reader.attributes}))
)");
  return QJsonDocument::fromJson(runTool(QStringLiteral("python3"), {"-c", script, path})).object();
}

// A style attribute's declarations, property to value.
QMap<QString, QString> declarations(const QJsonValue& style) {
  QMap<QString, QString> result;
  for (const QString& declaration : style.toString().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const qsizetype colon = declaration.indexOf(QLatin1Char(':'));
    result.insert(declaration.left(colon), colon < 0 ? QString() : declaration.mid(colon + 1));
  }
  return result;
}

QString lineText(const QJsonObject& line) {
  QString text;
  for (const QJsonValue& span : line.value(QLatin1String("spans")).toArray())
    text += span.toObject().value(QLatin1String("text")).toString();
  return text;
}

QJsonObject lineWithText(const QJsonObject& page, const QString& text) {
  for (const QJsonValue& line : page.value(QLatin1String("lines")).toArray())
    if (lineText(line.toObject()) == text)
      return line.toObject();
  return {};
}

// The height of the engine's box of the page's line reading text; -1 when
// there is no such line.
double lineBoxHeight(const PdfDocument& doc, int page, const QString& text) {
  const TextPageRef textPage = doc.textPages().textPage(page);
  double height = -1;
  forEachTextLine(textPage.get(), [&](int block, int line) {
    KxRect box{};
    if (takeEngineText(kx_textpage_line_text(textPage.get(), block, line)) != text ||
        kx_textpage_line_bbox(textPage.get(), block, line, &box) != KX_OK)
      return true;
    height = box.y1 - box.y0;
    return false;
  });
  return height;
}

}  // namespace

class HtmlWriterTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  PdfDocument m_doc;
  QString m_html;
  QJsonObject m_parsed;

  QJsonObject page(int index) const {
    return m_parsed.value(QLatin1String("pages")).toArray().at(index).toObject();
  }

private slots:
  // The whole document as the export job puts it together, parsed once.
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    const QString pdf = writeFile(QDir(m_dir.path()), QStringLiteral("fixture.pdf"), fixturePdf());
    QCOMPARE(m_doc.open(pdf, {}), PdfDocument::Opened);
    m_html = htmlDocumentHead();
    for (int page = 0; page < m_doc.pageCount(); ++page)
      m_html += pageHtml(m_doc, page);
    m_html += htmlDocumentEnd();
    QFile file(m_dir.filePath(QStringLiteral("fixture.html")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(m_html.toUtf8());
    file.close();
    m_parsed = parsedHtml(file.fileName());
    QVERIFY2(!m_parsed.isEmpty(), "python3 could not read the HTML");
  }

  void theHeadAndOneBoxPerPage() {
    const QString head = m_parsed.value(QLatin1String("head")).toString();
    QCOMPARE(head.size(), 260);
    QVERIFY(head.startsWith(QLatin1String("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"UTF-8\">\n")));
    QCOMPARE(m_parsed.value(QLatin1String("doctype")).toString(), QStringLiteral("DOCTYPE html"));
    QCOMPARE(m_parsed.value(QLatin1String("css")).toString(),
             QStringLiteral("\nbody{background-color:slategray}\n"
                            "div{position:relative;background-color:white;margin:1em auto;"
                            "box-shadow:1px 1px 8px -2px black}\n"
                            "p{position:absolute;white-space:pre;margin:0}\n"));
    QVERIFY(m_html.endsWith(QLatin1String("</div>\n</body>\n</html>\n")));

    const QStringList boxes{"width:400pt;height:300pt", "width:300pt;height:200pt", "width:300pt;height:200pt",
                            "width:200pt;height:100pt"};
    const QJsonArray pages = m_parsed.value(QLatin1String("pages")).toArray();
    QCOMPARE(pages.size(), boxes.size());
    for (qsizetype i = 0; i < boxes.size(); ++i) {
      QCOMPARE(page(int(i)).value(QLatin1String("id")).toString(), QStringLiteral("page%1").arg(i + 1));
      QCOMPARE(page(int(i)).value(QLatin1String("style")).toString(), boxes[i]);
    }
    // A page with nothing on it is its box's two lines.
    QCOMPARE(pageHtml(m_doc, 3), QStringLiteral("<div id=\"page4\" style=\"width:200pt;height:100pt\">\n</div>\n"));
  }

  void linesKeepTheirLook_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("spans");
    QTest::addColumn<QString>("lineHeight");
    QTest::addColumn<QStringList>("lastSpan");  // property, value, ...
    QTest::newRow("one font, escaped") << "a<b" << 1 << "12pt"
                                       << QStringList{"font-family", "'Helvetica',sans-serif", "font-size", "12pt",
                                                      "color", "#336699"};
    QTest::newRow("second half bold") << "Plain Bold" << 2 << "12pt"
                                      << QStringList{"font-family", "'Helvetica-Bold',sans-serif", "font-weight",
                                                     "bold"};
    QTest::newRow("size above the line box") << "Tall" << 1 << "14pt" << QStringList{"font-size", "14pt"};
    QTest::newRow("line box above the size") << "Roomy" << 1 << "12pt" << QStringList{"font-size", "10pt"};
    QTest::newRow("fractional size") << "Small" << 1 << "10.5pt" << QStringList{"font-size", "10.5pt"};
    QTest::newRow("monospaced") << "Mono" << 1 << "12pt" << QStringList{"font-family", "'Courier',monospace"};
  }
  void linesKeepTheirLook() {
    QFETCH(QString, text);
    QFETCH(int, spans);
    QFETCH(QString, lineHeight);
    QFETCH(QStringList, lastSpan);
    const QJsonObject line = lineWithText(page(0), text);
    QVERIFY2(!line.isEmpty(), qPrintable(text));
    const QJsonArray lineSpans = line.value(QLatin1String("spans")).toArray();
    QCOMPARE(lineSpans.size(), spans);
    QCOMPARE(declarations(line.value(QLatin1String("style"))).value(QStringLiteral("line-height")), lineHeight);
    const QMap<QString, QString> style = declarations(lineSpans.last().toObject().value(QLatin1String("style")));
    for (qsizetype i = 0; i + 1 < lastSpan.size(); i += 2)
      QCOMPARE(style.value(lastSpan[i]), lastSpan[i + 1]);
    if (spans > 1) {
      const QMap<QString, QString> first = declarations(lineSpans.first().toObject().value(QLatin1String("style")));
      QVERIFY(!first.contains(QStringLiteral("font-weight")));
    }
  }

  // The fixture's premise for the line height rows, and the escaped text as
  // it stands in the file.
  void theFixtureLinesAreAsMeant() {
    QVERIFY(qAbs(lineBoxHeight(m_doc, 0, QStringLiteral("Tall")) - 12.004) < 0.001);
    QVERIFY(qAbs(lineBoxHeight(m_doc, 0, QStringLiteral("Roomy")) - 12) < 0.001);
    QVERIFY(m_html.contains(QLatin1String(">a&lt;b</span>")));
  }

  // The image object becomes a PNG over its box (top left of the page box:
  // drawn at 100, 100 on a page 200 high); the inline image is left out.
  void imageObjectsAreInlinedAsPng() {
    const QJsonArray images = page(1).value(QLatin1String("images")).toArray();
    QCOMPARE(images.size(), 1);
    const QJsonObject image = images.first().toObject();
    QVERIFY(image.value(QLatin1String("png")).toBool());
    QCOMPARE(image.value(QLatin1String("width")).toInt(), 2);
    QCOMPARE(image.value(QLatin1String("height")).toInt(), 2);
    QCOMPARE(image.value(QLatin1String("style")).toString(),
             QStringLiteral("position:absolute;top:50pt;left:100pt;width:50pt;height:50pt"));
  }

  // The hostile name keeps only its harmless characters inside the family's
  // quotes: no declaration of its own, no address anywhere.
  void aHostileFontNameStaysInsideItsFamily() {
    const QJsonObject line = lineWithText(page(2), QStringLiteral("Hostile"));
    QVERIFY(!line.isEmpty());
    const QMap<QString, QString> style =
        declarations(line.value(QLatin1String("spans")).toArray().first().toObject().value(QLatin1String("style")));
    QCOMPARE(style.keys(), (QStringList{"color", "font-family", "font-size"}));
    QCOMPARE(style.value(QStringLiteral("font-family")),
             QStringLiteral("'X39background-imageurlhttp203.0.113.9t39',sans-serif"));
    for (const QJsonValue& value : m_parsed.value(QLatin1String("attributes")).toArray())
      QVERIFY2(!value.toString().contains(QLatin1String("url(")), qPrintable(value.toString()));
  }
};

QTEST_GUILESS_MAIN(HtmlWriterTest)
#include "html_writer_test.moc"
