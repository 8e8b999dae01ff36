// The OpenDocument text package on the real engine's zip writer, read back
// by python's zipfile and xml.etree and by LibreOffice: its three entries,
// one paragraph per line with a page break before every page, tabs, and
// characters XML forbids left out so that the file still opens.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "document/tests/pdf_fixture.h"
#include "export/odt_writer.h"

namespace {

// The package as python reads it: entry names and compression, the
// mimetype's bytes, and the paragraphs of content.xml (style, text with a
// tab element as a tab, child element names). Fails (empty) when an entry
// is no well-formed XML.
QJsonObject parsedOdt(const QString& path) {
  static const QString script = QStringLiteral(R"(
import json, sys, zipfile, xml.etree.ElementTree as ET
TEXT = '{urn:oasis:names:tc:opendocument:xmlns:text:1.0}'
with zipfile.ZipFile(sys.argv[1]) as z:
    infos = z.infolist()
    ET.fromstring(z.read('META-INF/manifest.xml'))
    root = ET.fromstring(z.read('content.xml'))
    paragraphs = []
    for p in root.iter(TEXT + 'p'):
        text = (p.text or '') + ''.join(('\t' if c.tag == TEXT + 'tab' else '') + (c.tail or '') for c in p)
        paragraphs.append({'style': p.get(TEXT + 'style-name'), 'text': text,
                           'children': [c.tag.replace(TEXT, 'text:') for c in p]})
    print(json.dumps({'names': [i.filename for i in infos], 'compression': [i.compress_type for i in infos],
                      'mimetype': z.read('mimetype').decode('ascii'), 'paragraphs': paragraphs}))
)");
  return QJsonDocument::fromJson(runTool(QStringLiteral("python3"), {"-c", script, path})).object();
}

struct Paragraph {
  QString style;
  QString text;
};

QList<Paragraph> paragraphsOf(const QJsonObject& parsed) {
  QList<Paragraph> paragraphs;
  for (const QJsonValue& value : parsed.value(QLatin1String("paragraphs")).toArray())
    paragraphs.append({value[QLatin1String("style")].toString(), value[QLatin1String("text")].toString()});
  return paragraphs;
}

// The package of the pages' lines, written page by page as the export
// writes it.
bool writeOdt(const QString& path, const QList<QStringList>& pages, QString* error) {
  OdtWriter writer;
  if (!writer.open(path)) {
    if (error)
      *error = writer.error();
    return false;
  }
  for (const QStringList& lines : pages) {
    QList<PageItem> items;
    for (const QString& line : lines)
      items.append({line, {}, {}});
    writer.addPage(items);
  }
  return writer.finish(error);
}

}  // namespace

class OdtWriterTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  QString written(const QString& name, const QList<QStringList>& pages) {
    const QString path = m_dir.filePath(name);
    QString error;
    if (!writeOdt(path, pages, &error)) {
      qWarning() << "writeOdt failed:" << error;
      return {};
    }
    return path;
  }

  // The lines LibreOffice reads from the file, as its UTF-8 text export;
  // empty when it cannot read it.
  QStringList libreOfficeLines(const QString& path) {
    const QString out = m_dir.filePath(QStringLiteral("text"));
    const QString profile = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("office-profile"))).toString();
    runTool(QStringLiteral("soffice"), {"--headless", "--norestore", "-env:UserInstallation=" + profile,
                                        "--convert-to", "txt:Text (encoded):UTF8", "--outdir", out, path});
    QFile text(QDir(out).filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".txt")));
    if (!text.open(QIODevice::ReadOnly))
      return {};
    QString content = QString::fromUtf8(text.readAll());
    if (content.startsWith(QChar(0xFEFF)))
      content.remove(0, 1);
    content.remove(QLatin1Char('\r'));
    QStringList lines = content.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
      lines.removeLast();
    return lines;
  }

  static bool haveLibreOffice() { return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty(); }

  // Three pages, the second without lines.
  static QList<QStringList> threePages() {
    return {{"First line", "a\tb", "x<y & \"z\""}, {}, {"Third page"}};
  }

private slots:
  void initTestCase() { QVERIFY(m_dir.isValid()); }

  void thePackageHoldsThreeEntriesMimetypeFirstAndStored() {
    const QString path = written(QStringLiteral("three.odt"), threePages());
    QVERIFY(!path.isEmpty());
    const QJsonObject parsed = parsedOdt(path);
    QVERIFY2(!parsed.isEmpty(), "python3 could not read the package");
    QCOMPARE(parsed.value(QLatin1String("names")).toVariant().toStringList(),
             (QStringList{"mimetype", "META-INF/manifest.xml", "content.xml"}));
    const QJsonArray compression = parsed.value(QLatin1String("compression")).toArray();
    QCOMPARE(compression.at(0).toInt(), 0);  // ZIP_STORED
    QCOMPARE(compression.at(2).toInt(), 8);  // ZIP_DEFLATED
    QCOMPARE(parsed.value(QLatin1String("mimetype")).toString(),
             QStringLiteral("application/vnd.oasis.opendocument.text"));
  }

  // Each line a paragraph; every page but the first opens with a page break,
  // an empty page as one empty paragraph; a tab is the tab element.
  void paragraphsFollowThePages() {
    const QJsonObject parsed = parsedOdt(written(QStringLiteral("paragraphs.odt"), threePages()));
    const QList<Paragraph> paragraphs = paragraphsOf(parsed);
    const QList<Paragraph> expected{{"Standard", "First line"}, {"Standard", "a\tb"}, {"Standard", "x<y & \"z\""},
                                    {"PageStart", ""},          {"PageStart", "Third page"}};
    QCOMPARE(paragraphs.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
      QCOMPARE(paragraphs[i].style, expected[i].style);
      QCOMPARE(paragraphs[i].text, expected[i].text);
    }
    const QJsonArray all = parsed.value(QLatin1String("paragraphs")).toArray();
    QCOMPARE(all.at(1)[QLatin1String("children")].toArray(), (QJsonArray{"text:tab"}));
    QCOMPARE(all.at(3)[QLatin1String("children")].toArray(), QJsonArray());
  }

  void libreOfficeReadsTheLines() {
    if (!haveLibreOffice())
      QSKIP("LibreOffice is not installed");
    const QString path = written(QStringLiteral("lines.odt"), threePages());
    QCOMPARE(libreOfficeLines(path), (QStringList{"First line", "a\tb", "x<y & \"z\"", "", "Third page"}));
  }

  // Page text may hold characters no XML file may: each is left out, the
  // rest of its line kept, and the file stays readable.
  void charactersXmlForbidsAreLeftOut() {
    const QString pair = QStringLiteral("pair ") + QString::fromUcs4(U"\U0001F600") + QStringLiteral(" kept");
    const QList<QStringList> pages{{QStringLiteral("non") + QChar(0xFFFE) + QStringLiteral("character"),
                                    QStringLiteral("lone") + QChar(0xD800) + QStringLiteral("surrogate"),
                                    QStringLiteral("con") + QChar(0x01) + QStringLiteral("trol"), pair}};
    const QString path = written(QStringLiteral("forbidden.odt"), pages);
    const QStringList readable{"noncharacter", "lonesurrogate", "control", pair};
    QStringList texts;
    for (const Paragraph& paragraph : paragraphsOf(parsedOdt(path)))
      texts.append(paragraph.text);
    QCOMPARE(texts, readable);
    if (!haveLibreOffice())
      QSKIP("LibreOffice is not installed");
    QCOMPARE(libreOfficeLines(path), readable);
  }

  // A folder that does not exist: the engine's reason, and no file.
  void aTargetThatCannotBeWrittenFails() {
    const QString path = m_dir.filePath(QStringLiteral("missing/out.odt"));
    QString error;
    QVERIFY(!writeOdt(path, threePages(), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(!writeOdt(path, threePages(), nullptr));
  }
};

QTEST_GUILESS_MAIN(OdtWriterTest)
#include "odt_writer_test.moc"
