// Exporting an open document on the real engine and PdfTools: text, HTML,
// ODT and Word read back by pdftotext, python, unzip and LibreOffice; page
// images against pdftoppm with their stored resolution; the searchable scan
// copy against tesseract and pdfimages; cancels and failures that leave no
// file of their own and never touch another.

#include <QHash>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include "annotations/document_annotations.h"
#include "base/engine_setup.h"
#include "editor/editor_document.h"
#include "textedit/document_text.h"
#include "document/tests/pdf_fixture.h"
#include "recognition/tests/scan_fixture.h"
#include "pages/document_pages.h"
#include "tests/reference_pixels.h"
#include "tests/test_time.h"
#include "tools/pdf_tools.h"
#include "tools/tests/finished_job.h"
#include "writers/tests/office_readback.h"

namespace {

// Pages of Helvetica lines, each page its own media box.
QByteArray linesPdf(const QList<QByteArrayList>& pages, const QList<QByteArray>& boxes) {
  QByteArray kids;
  for (qsizetype i = 0; i < pages.size(); ++i)
    kids += QByteArray::number(4 + 2 * i) + " 0 R ";
  QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>",
                            "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>",
                            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  for (qsizetype i = 0; i < pages.size(); ++i) {
    QByteArray ops = "BT /F1 18 Tf 60 " + QByteArray::number(boxes[i].split(' ').last().toInt() - 80) + " Td ";
    for (const QByteArray& line : pages[i])
      ops += "(" + line + ") Tj 0 -30 Td ";
    ops += "ET";
    objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [" + boxes[i] + "] /Contents " +
                   QByteArray::number(5 + 2 * i) + " 0 R /Resources << /Font << /F1 3 0 R >> >> >>");
    objects.append("<< /Length " + QByteArray::number(ops.size()) + " >>\nstream\n" + ops + "\nendstream");
  }
  return pdfFromObjects(objects);
}

QByteArray wordsPdf() {
  return linesPdf({{"Kestrel exports quiet harbour pages", "alpha beta gamma 2027"},
                   {"second page holds lantern words", "delta epsilon"},
                   {"third page closes with meadow"}},
                  {"0 0 595 842", "0 0 842 595", "0 0 400 300"});
}

// One A4 page, top to bottom: an opening line, a red picture, a paragraph
// of two lines, a line naming a harbour and a closing line.
QByteArray editablePagePdf() {
  const auto line = [](int size, int baseline, const QByteArray& text) {
    return "BT /F1 " + QByteArray::number(size) + " Tf 1 0 0 1 72 " + QByteArray::number(842 - baseline) + " Tm (" +
           text + ") Tj ET\n";
  };
  const QByteArray ops = line(14, 100, "Opening line of the page") + "q 200 0 0 100 72 612 cm /Im1 Do Q\n" +
                         line(11, 260, "Paragraph words to be rewritten run along") +
                         line(11, 274, "the column and end on this second line") +
                         line(11, 320, "Middle line names the harbour here") +
                         line(11, 400, "Closing line of the page");
  QByteArray red;
  for (int i = 0; i < 4; ++i)
    red += QByteArray("\xC8\x28\x28", 3);
  return pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Font "
                         "<< /F1 5 0 R >> /XObject << /Im1 6 0 R >> >> >>",
                         "<< /Length " + QByteArray::number(ops.size()) + " >>\nstream\n" + ops + "endstream",
                         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
                         "<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB "
                         "/BitsPerComponent 8 /Length 12 >>\nstream\n" + red + "\nendstream"});
}

// "red" or "blue" for a picture mostly of that colour, else its name.
QString pictureColour(const QByteArray& bytes) {
  const QImage image = QImage::fromData(bytes);
  if (image.isNull())
    return QStringLiteral("unreadable");
  const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
  if (c.red() > 150 && c.green() < 100 && c.blue() < 100)
    return QStringLiteral("red");
  if (c.blue() > 150 && c.red() < 100 && c.green() < 100)
    return QStringLiteral("blue");
  return c.name();
}

// What a package's body says in document order: the text of its paragraphs
// a line each, and for each picture it draws "[picture red]" (its colour,
// read from the part the body refers to).
QString packageBody(const QString& path, bool docx) {
  const Package package = checkedPackage(path);
  if (!package.read)
    return {};
  QHash<QString, QString> targets;  // a Word relationship's id: its part
  for (const PartElement& r : package.elements(QStringLiteral("word/_rels/document.xml.rels"), "Relationship"))
    targets.insert(r.attribute("Id"), QStringLiteral("word/") + r.attribute("Target"));
  const QString body = docx ? QStringLiteral("word/document.xml") : QStringLiteral("content.xml");
  const PackageEntry* entry = package.entry(body);
  if (!entry)
    return {};
  QString out;
  for (const PartElement& element : entry->elements) {
    const QString name = element.tag.section(u'}', -1);
    QString part;
    if (docx && name == QLatin1String("blip"))
      part = targets.value(element.attribute(QStringLiteral(
          "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}embed")));
    else if (!docx && name == QLatin1String("image"))
      part = element.attribute(QStringLiteral("{http://www.w3.org/1999/xlink}href"));
    if (!part.isEmpty()) {
      const PackageEntry* picture = package.entry(part);
      out += QStringLiteral("\n[picture %1]\n").arg(picture ? pictureColour(picture->bytes) : "missing " + part);
    } else if (name == QLatin1String("p")) {
      out += u'\n' + element.text;
    } else if (name == QLatin1String("t") || name == QLatin1String("span")) {
      out += element.text;
    }
  }
  return out;
}

// Whether text holds the pieces one after another; the first one missing
// or out of place is logged.
bool holdsInOrder(const QString& text, const QStringList& pieces) {
  qsizetype at = 0;
  for (const QString& piece : pieces) {
    const qsizetype found = text.indexOf(piece, at);
    if (found < 0) {
      qWarning("\"%s\" not found after %lld in:\n%s", qPrintable(piece), qlonglong(at), qPrintable(text));
      return false;
    }
    at = found + piece.size();
  }
  return true;
}

QStringList wordsOf(const QString& text) {
  return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// The share of the reference's words (counted with repeats) found in ours.
double shareFound(const QStringList& reference, const QStringList& ours) {
  QHash<QString, int> left;
  for (const QString& word : ours)
    ++left[word];
  int found = 0;
  for (const QString& word : reference)
    if (left.value(word) > 0) {
      --left[word];
      ++found;
    }
  return reference.isEmpty() ? 0.0 : double(found) / double(reference.size());
}

QString pdftotextOf(const QString& pdf) { return QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {pdf, "-"})); }

// The text python's html.parser reads between the tags.
QString htmlText(const QString& path) {
  return QString::fromUtf8(
      runTool(QStringLiteral("python3"),
              {QStringLiteral("-c"),
               QStringLiteral("import sys, html.parser\n"
                              "class P(html.parser.HTMLParser):\n"
                              "    out = []\n"
                              "    def handle_data(self, d): self.out.append(d)\n"
                              "p = P(); p.feed(open(sys.argv[1], encoding='utf-8').read()); p.close()\n"
                              "print(' '.join(p.out))\n"),
               path}));
}

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The resolution a PNG file records (pHYs, per metre), -1 without one.
int pngDotsPerMetre(const QString& path) {
  const QByteArray bytes = fileBytes(path);
  const qsizetype at = bytes.indexOf("pHYs");
  if (at < 0 || at + 13 > bytes.size() || bytes[at + 12] != 1)
    return -1;
  const quint32 x = qFromBigEndian<quint32>(bytes.constData() + at + 4);
  const quint32 y = qFromBigEndian<quint32>(bytes.constData() + at + 8);
  return x == y ? int(x) : -2;
}

// The density a JPEG file's JFIF header records in dots per inch, -1 without.
int jpegDotsPerInch(const QString& path) {
  const QByteArray bytes = fileBytes(path);
  const qsizetype at = bytes.indexOf("JFIF");
  if (at < 0 || at + 12 > bytes.size() || bytes[at + 7] != 1)
    return -1;
  return qFromBigEndian<quint16>(bytes.constData() + at + 8);
}

}  // namespace

class PdfToolsExportTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  QString m_words;  // three pages of known words in three shapes

  QString path(const QString& name) const { return m_dir.filePath(name); }

  static Finished exportNow(EditorDocument& doc, const QString& format, const QString& target, int dpi = 150) {
    PdfTools tools;
    QSignalSpy finished(&tools, &PdfTools::finished);
    tools.exportDocument(&doc, format, QUrl::fromLocalFile(target), dpi);
    return waitFinished(tools, finished);
  }

  // The words an exported file holds, as read by tools of others.
  QStringList exportedWords(const QString& format, const QString& file) {
    if (format == QLatin1String("txt"))
      return wordsOf(QString::fromUtf8(fileBytes(file)));
    if (format == QLatin1String("html"))
      return wordsOf(htmlText(file));
    QTemporaryDir work(m_dir.filePath(QStringLiteral("lo-XXXXXX")));
    const QString text = sofficeConvert(file, QStringLiteral("txt:Text (encoded):UTF8"), work.path());
    return wordsOf(QString::fromUtf8(fileBytes(text)));
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    initEngineOnce();
    m_words = writeFile(QDir(m_dir.path()), QStringLiteral("words.pdf"), wordsPdf());
    QVERIFY(!m_words.isEmpty());
  }

  void textFormatsHoldTheWords_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("minimumShare");  // of pdftotext's words
    const QString paper = corpusFile(QStringLiteral("pdfjs/tracemonkey.pdf"));
    QTest::newRow("txt, fixture") << QString() << "txt" << 1.0;
    QTest::newRow("txt, paper") << paper << "txt" << 0.97;
    QTest::newRow("html, fixture") << QString() << "html" << 1.0;
    QTest::newRow("odt, fixture") << QString() << "odt" << 1.0;
    QTest::newRow("docx, fixture") << QString() << "docx" << 1.0;
    QTest::newRow("docx, paper") << paper << "docx" << 0.95;
  }

  void textFormatsHoldTheWords() {
    QFETCH(QString, source);
    QFETCH(QString, format);
    QFETCH(double, minimumShare);
    if (source.isEmpty())
      source = m_words;
    if ((format == QLatin1String("odt") || format == QLatin1String("docx")) && !haveSoffice())
      QSKIP("LibreOffice is not installed");
    EditorDocument doc;
    QCOMPARE(doc.open(source, {}), PdfDocument::Opened);
    PdfTools tools;
    QSignalSpy finished(&tools, &PdfTools::finished);
    const QString target = path(QStringLiteral("%1.%2").arg(QTest::currentDataTag(), format).replace(' ', '_'));
    tools.exportDocument(&doc, format, QUrl::fromLocalFile(target));
    QCOMPARE(tools.status(), QStringLiteral("변환 중"));
    const Finished result = waitFinished(tools, finished);
    QVERIFY2(result.ok, qPrintable(result.message));
    QCOMPARE(result.message, QStringLiteral("변환을 마쳤습니다."));
    QCOMPARE(result.outputPath, target);
    if (format != QLatin1String("txt") && format != QLatin1String("html"))
      QVERIFY(unzipChecks(target));
    const QStringList reference = wordsOf(pdftotextOf(source));
    QVERIFY(reference.size() > 10);
    const double share = shareFound(reference, exportedWords(format, target));
    QVERIFY2(share >= minimumShare, qPrintable(QString::number(share)));
  }

  // Edits write their text at the end of the page's content and a text
  // box's comes after all of it; the exports still read the page top to
  // bottom as pdftotext reads the saved file, and ODT and Word carry the
  // page's picture and the image stamp where they stand, as LibreOffice
  // shows them too.
  void editedPageReadsTopToBottom_data() {
    QTest::addColumn<QString>("format");
    for (const char* format : {"txt", "odt", "docx"})
      QTest::newRow(format) << format;
  }

  void editedPageReadsTopToBottom() {
    QFETCH(QString, format);
    const bool office = format != QLatin1String("txt");
    if (office && !haveSoffice())
      QSKIP("LibreOffice is not installed");
    const QString source =
        writeFile(QDir(m_dir.path()), QStringLiteral("editable-%1.pdf").arg(format), editablePagePdf());
    EditorDocument doc;
    QCOMPARE(doc.open(source, {}), PdfDocument::Opened);
    const DocumentText::TextBlock paragraph = doc.textEdits()->blockAt(0, QPointF(100, 257));
    QCOMPARE(paragraph.lines.size(), 2);
    QVERIFY2(doc.textEdits()->editBlock(0, paragraph, QStringLiteral("Rewritten paragraph words")),
             qPrintable(doc.lastError()));
    QCOMPARE(doc.textEdits()->replaceText(QStringLiteral("harbour"), QStringLiteral("meadow"), true), 1);
    QVERIFY(doc.annots()->createFreeText(0, QRectF(72, 40, 300, 24), QStringLiteral("Boxed note above it all"), 12,
                                         Qt::black) > 0);
    QImage stamp(8, 4, QImage::Format_RGB32);
    stamp.fill(QColor(30, 40, 210));
    QVERIFY(doc.annots()->createImage(0, QRectF(72, 440, 80, 40), stamp, {}) > 0);
    const QString saved = path(QStringLiteral("editable-%1-saved.pdf").arg(format));
    {
      QMutexLocker lock(&doc.engineMutex());
      QCOMPARE(kx_doc_save(doc.handle(), saved.toUtf8().constData(), ""), KX_OK);
    }
    const QStringList lines{"Boxed note above it all", "Opening line of the page", "Rewritten paragraph words",
                            "Middle line names the meadow here", "Closing line of the page"};
    QVERIFY(holdsInOrder(pdftotextOf(saved), lines));

    const QString target = path(QStringLiteral("edited.%1").arg(format));
    const Finished result = exportNow(doc, format, target);
    QVERIFY2(result.ok, qPrintable(result.message));
    if (!office) {
      QVERIFY(holdsInOrder(QString::fromUtf8(fileBytes(target)), lines));
      return;
    }
    QStringList withPictures = lines;
    withPictures.insert(2, QStringLiteral("[picture red]"));
    withPictures.append(QStringLiteral("[picture blue]"));
    QVERIFY(holdsInOrder(packageBody(target, format == QLatin1String("docx")), withPictures));
    QTemporaryDir work(m_dir.filePath(QStringLiteral("lo-XXXXXX")));
    const QString printed = sofficeConvert(target, QStringLiteral("pdf"), work.path());
    QVERIFY(!printed.isEmpty());
    QVERIFY(holdsInOrder(pdftotextOf(printed), lines));
    QCOMPARE(imageRows(printed).size(), 2);
  }

  // A cancel stops the job with its message: a file the job began is gone,
  // one that was there before is as it was.
  void cancelLeavesNoFileOfItsOwn_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("existing");
    for (const char* format : {"txt", "html", "odt", "docx"}) {
      QTest::addRow("%s, new file", format) << format << false;
      QTest::addRow("%s, existing file", format) << format << true;
    }
  }

  void cancelLeavesNoFileOfItsOwn() {
    QFETCH(QString, format);
    QFETCH(bool, existing);
    EditorDocument doc;
    QCOMPARE(doc.open(corpusFile(QStringLiteral("pdfjs/tracemonkey.pdf")), {}), PdfDocument::Opened);
    const QString target = path(QStringLiteral("cancel-%1.%2").arg(existing).arg(format));
    QFile::remove(target);
    const QByteArray before = "the user's own file\n";
    if (existing)
      QVERIFY(!writeFile(QDir(m_dir.path()), QFileInfo(target).fileName(), before).isEmpty());
    PdfTools tools;
    QSignalSpy finished(&tools, &PdfTools::finished);
    {
      // The body waits for the document while the cancel is asked for.
      QMutexLocker lock(&doc.engineMutex());
      tools.exportDocument(&doc, format, QUrl::fromLocalFile(target));
      tools.cancel();
    }
    const Finished result = waitFinished(tools, finished);
    QVERIFY(!result.ok);
    QCOMPARE(result.message, QStringLiteral("취소했습니다."));
    QCOMPARE(result.outputPath, QString());
    if (existing)
      QCOMPARE(fileBytes(target), before);
    else
      QVERIFY(!QFileInfo::exists(target));
    // Nothing of the job is left beside the target either.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("cancel-%1.%2*").arg(existing).arg(format)}, QDir::Files),
             existing ? QStringList{QFileInfo(target).fileName()} : QStringList());
  }

  void failuresSayWhyAndWriteNothing_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("name");     // below the test folder
    QTest::addColumn<QString>("message");  // %1: the target in native separators
    QTest::newRow("capital PNG") << "PNG"
                                 << "f.png" << QStringLiteral("지원하지 않는 형식입니다: PNG");
    QTest::newRow("pdf") << "pdf"
                         << "f.pdf" << QStringLiteral("지원하지 않는 형식입니다: pdf");
    QTest::newRow("no format") << ""
                               << "f" << QStringLiteral("지원하지 않는 형식입니다: ");
    QTest::newRow("txt into a missing folder") << "txt"
                                               << "missing/f.txt" << QStringLiteral("파일을 저장할 수 없습니다: %1");
    QTest::newRow("html into a missing folder") << "html"
                                                << "missing/f.html" << QStringLiteral("파일을 저장할 수 없습니다: %1");
  }

  void failuresSayWhyAndWriteNothing() {
    QFETCH(QString, format);
    QFETCH(QString, name);
    QFETCH(QString, message);
    EditorDocument doc;
    QCOMPARE(doc.open(m_words, {}), PdfDocument::Opened);
    const QString target = path(name);
    const Finished result = exportNow(doc, format, target);
    QVERIFY(!result.ok);
    QCOMPARE(result.message,
             message.contains(QLatin1String("%1")) ? message.arg(QDir::toNativeSeparators(target)) : message);
    QVERIFY(!QFileInfo::exists(target));
  }

  // A file that was empty before the job is the user's like any other: a
  // failed or cancelled export that never wrote it leaves it there.
  void failuresKeepTheUsersEmptyFile_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("cancel");
    QTest::newRow("unsupported format") << "PNG" << false;
    QTest::newRow("cancelled txt") << "txt" << true;
    QTest::newRow("cancelled docx") << "docx" << true;
  }
  void failuresKeepTheUsersEmptyFile() {
    QFETCH(QString, format);
    QFETCH(bool, cancel);
    EditorDocument doc;
    // Fourteen pages of text: the text is read without the engine lock the
    // test holds, so a three-page file could be read and written before the
    // cancel that follows the start.
    QCOMPARE(doc.open(corpusFile(QStringLiteral("pdfjs/tracemonkey.pdf")), {}), PdfDocument::Opened);
    const QString target = path(QStringLiteral("empty-%1.%2").arg(QTest::currentDataTag()).arg(format));
    QVERIFY(!writeFile(QDir(m_dir.path()), QFileInfo(target).fileName(), QByteArray()).isEmpty());
    QVERIFY(QFileInfo::exists(target));
    PdfTools tools;
    QSignalSpy finished(&tools, &PdfTools::finished);
    {
      QMutexLocker lock(&doc.engineMutex());
      tools.exportDocument(&doc, format, QUrl::fromLocalFile(target));
      if (cancel)
        tools.cancel();
    }
    const Finished result = waitFinished(tools, finished);
    QVERIFY(!result.ok);
    QVERIFY2(QFileInfo::exists(target), qPrintable(result.message));
    QCOMPARE(QFileInfo(target).size(), 0);
  }

  void pageImagesMatchPdftoppm_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("stored");  // PNG: per metre; JPEG: per inch
    QTest::newRow("png at 150") << "png" << 150 << 5906;
    QTest::newRow("jpg at 150") << "jpg" << 150 << 150;
    QTest::newRow("png at 0 dpi") << "png" << 0 << 39;
  }

  void pageImagesMatchPdftoppm() {
    QFETCH(QString, format);
    QFETCH(int, dpi);
    QFETCH(int, stored);
    EditorDocument doc;
    QCOMPARE(doc.open(m_words, {}), PdfDocument::Opened);
    const QString folder = path(QStringLiteral("images-%1-%2").arg(format).arg(dpi));
    QVERIFY(QDir().mkpath(folder));
    const Finished result = exportNow(doc, format, QDir(folder).filePath(QStringLiteral("report.") + format), dpi);
    QVERIFY2(result.ok, qPrintable(result.message));
    QCOMPARE(result.outputPath, QDir(folder).filePath(QStringLiteral("report-%d.") + format));
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
             (QStringList{"report-1." + format, "report-2." + format, "report-3." + format}));
    const QString reference = QDir(folder).filePath(QStringLiteral("ref"));
    QVERIFY(!runTool(QStringLiteral("pdftoppm"), {"-r", QString::number(std::max(dpi, 1)), "-png", m_words, reference})
                 .isNull());
    for (int page = 1; page <= 3; ++page) {
      const QString file = QDir(folder).filePath(QStringLiteral("report-%1.").arg(page) + format);
      const QImage ours(file);
      const QImage theirs(QStringLiteral("%1-%2.png").arg(reference).arg(page));
      QVERIFY2(!ours.isNull() && !theirs.isNull(), qPrintable(file));
      QVERIFY2(std::abs(ours.width() - theirs.width()) <= 1 && std::abs(ours.height() - theirs.height()) <= 1,
               qPrintable(QStringLiteral("%1: %2x%3, pdftoppm %4x%5")
                              .arg(file)
                              .arg(ours.width())
                              .arg(ours.height())
                              .arg(theirs.width())
                              .arg(theirs.height())));
      QCOMPARE(format == QLatin1String("png") ? pngDotsPerMetre(file) : jpegDotsPerInch(file), stored);
      if (dpi == 150 && format == QLatin1String("png")) {
        const Difference difference = compareToReference(ours.convertToFormat(QImage::Format_RGB32),
                                                         theirs.convertToFormat(QImage::Format_RGB32));
        QVERIFY2(difference.shareOver16 < 0.01 && difference.flatMax <= 2, qPrintable(file));
      }
    }
  }

  // A page that cannot be saved stops the job; the pages before it stay.
  void pageImagesWrittenBeforeAFailureStay() {
    EditorDocument doc;
    QCOMPARE(doc.open(m_words, {}), PdfDocument::Opened);
    const QString folder = path(QStringLiteral("images-blocked"));
    QVERIFY(QDir().mkpath(QDir(folder).filePath(QStringLiteral("report-2.png"))));  // a folder in the way
    const Finished result = exportNow(doc, QStringLiteral("png"), QDir(folder).filePath(QStringLiteral("report.png")));
    QVERIFY(!result.ok);
    QCOMPARE(result.message, QStringLiteral("파일을 저장할 수 없습니다: %1")
                                 .arg(QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("report-2.png")))));
    QVERIFY(!QImage(QDir(folder).filePath(QStringLiteral("report-1.png"))).isNull());
    QVERIFY(!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("report-3.png"))));
  }

  // The chosen name is taken as it is: a "%1" or "%2" in it is no place for
  // the page number, and the files are the ones the reported pattern names.
  void pageImagesKeepPercentSignsOfTheName() {
    EditorDocument doc;
    QCOMPARE(doc.open(m_words, {}), PdfDocument::Opened);
    const QString folder = path(QStringLiteral("images-percent"));
    QVERIFY(QDir().mkpath(folder));
    const Finished result =
        exportNow(doc, QStringLiteral("png"), QDir(folder).filePath(QStringLiteral("q%1 %2 %3.png")), 10);
    QVERIFY2(result.ok, qPrintable(result.message));
    QCOMPARE(result.outputPath, QDir(folder).filePath(QStringLiteral("q%1 %2 %3-%d.png")));
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
             (QStringList{"q%1 %2 %3-1.png", "q%1 %2 %3-2.png", "q%1 %2 %3-3.png"}));
  }

  // The page number goes before the extension of the chosen name, which
  // loses only that extension.
  void pageImagesAreNumberedBeforeTheExtension_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("base");  // of the page files
    QTest::newRow("big.png") << "png" << "big.png" << "big";
    QTest::newRow("capital extension") << "png" << "big.PNG" << "big";
    QTest::newRow("no extension") << "png" << "big" << "big";
    QTest::newRow("dots in the name") << "png" << "big.v2.png" << "big.v2";
    QTest::newRow("big.jpg") << "jpg" << "big.jpg" << "big";
  }

  void pageImagesAreNumberedBeforeTheExtension() {
    QFETCH(QString, format);
    QFETCH(QString, chosen);
    QFETCH(QString, base);
    EditorDocument doc;
    QCOMPARE(doc.open(m_words, {}), PdfDocument::Opened);
    const QDir folder(path(QStringLiteral("named-%1").arg(QTest::currentDataTag()).replace(' ', '_')));
    QVERIFY(QDir().mkpath(folder.path()));
    const Finished result = exportNow(doc, format, folder.filePath(chosen), 10);
    QVERIFY2(result.ok, qPrintable(result.message));
    QCOMPARE(result.outputPath, folder.filePath(base + QStringLiteral("-%d.") + format));
    QCOMPARE(folder.entryList(QDir::Files, QDir::Name),
             (QStringList{base + "-1." + format, base + "-2." + format, base + "-3." + format}));
  }

  // A cancel part way through a long set removes the pictures the run
  // created and says how many; the user's files beside them stay, one the
  // run wrote over among them (its old content is gone either way).
  void cancelledPageImagesLeaveNoPartialSet_data() {
    QTest::addColumn<QStringList>("before");  // files in the folder before the export
    QTest::newRow("an empty folder") << QStringList();
    QTest::newRow("beside the user's files") << QStringList{"big.png", "big-1.png", "big-x.png", "other-2.png"};
  }

  void cancelledPageImagesLeaveNoPartialSet() {
    QFETCH(QStringList, before);
    constexpr int kPages = 60;
    QList<QByteArrayList> lines;
    for (int page = 1; page <= kPages; ++page)
      lines.append({"Page " + QByteArray::number(page)});
    const QDir folder(path(QStringLiteral("cancelled-%1").arg(before.size())));
    QVERIFY(QDir().mkpath(folder.path()));
    const QString source =
        writeFile(folder, QStringLiteral("long.pdf"), linesPdf(lines, QList<QByteArray>(kPages, "0 0 595 842")));
    QVERIFY(!source.isEmpty());
    for (const QString& name : before)
      QVERIFY(!writeFile(folder, name, "the user's " + name.toUtf8()).isEmpty());
    EditorDocument doc;
    QCOMPARE(doc.open(source, {}), PdfDocument::Opened);
    PdfTools tools;
    QSignalSpy finished(&tools, &PdfTools::finished);
    // Page 3 about to be drawn: pages 1 and 2 are written.
    connect(&tools, &PdfTools::progressChanged, &tools, [&tools] {
      if (tools.status().endsWith(QStringLiteral("쪽")) && tools.status().section(QLatin1Char(' '), 0, 0).toInt() >= 3)
        tools.cancel();
    });
    tools.exportDocument(&doc, QStringLiteral("png"), QUrl::fromLocalFile(folder.filePath(QStringLiteral("big.png"))));
    const Finished result = waitFinished(tools, finished);
    QVERIFY(!result.ok);
    QStringList left = before;
    left << QStringLiteral("long.pdf");
    left.sort();
    QCOMPARE(folder.entryList(QDir::Files, QDir::Name), left);
    const QRegularExpressionMatch said =
        QRegularExpression(QStringLiteral("^취소했습니다\\. 이미 만든 이미지 파일 (\\d+)개를 지웠습니다\\.$"))
            .match(result.message);
    QVERIFY2(said.hasMatch(), qPrintable(result.message));
    const int removed = said.captured(1).toInt();
    QVERIFY2(removed >= (before.contains(QStringLiteral("big-1.png")) ? 1 : 2) && removed < kPages,
             qPrintable(result.message));
    QCOMPARE(result.outputPath, QString());
    for (const QString& name : before)
      if (name != QLatin1String("big-1.png"))
        QCOMPARE(fileBytes(folder.filePath(name)), "the user's " + name.toUtf8());
  }

  // Word is made from a copy of the document: while an operation is open no
  // copy can be taken, and the job says to wait rather than read the
  // document as it changes.
  void docxWaitsForAnOpenEdit() {
    EditorDocument doc;
    QCOMPARE(doc.open(m_words, {}), PdfDocument::Opened);
    QCOMPARE(kx_doc_begin_op(doc.handle(), "edit"), KX_OK);
    const QString target = path(QStringLiteral("mid-edit.docx"));
    const Finished result = exportNow(doc, QStringLiteral("docx"), target);
    kx_doc_end_op(doc.handle());
    QVERIFY(!result.ok);
    QCOMPARE(result.message, QStringLiteral("편집이 끝난 뒤 다시 시도하세요."));
    QVERIFY(!QFileInfo::exists(target));
  }

  // Pages deleted while the conversion runs do not reach the Word file: it
  // is made from the document as it was when the job began.
  void docxIsNotReachedByLaterEdits() {
    if (!haveSoffice())
      QSKIP("LibreOffice is not installed");
    const QString paper = corpusFile(QStringLiteral("pdfjs/tracemonkey.pdf"));
    EditorDocument doc;
    QCOMPARE(doc.open(paper, {}), PdfDocument::Opened);
    PdfTools tools;
    QSignalSpy finished(&tools, &PdfTools::finished);
    QSignalSpy progress(&tools, &PdfTools::progressChanged);
    const QString target = path(QStringLiteral("edited-meanwhile.docx"));
    tools.exportDocument(&doc, QStringLiteral("docx"), QUrl::fromLocalFile(target));
    progress.clear();
    QVERIFY(progress.wait(TestTime::ms(30000)));
    QList<int> rest;
    for (int page = 1; page < doc.pageCount(); ++page)
      rest.append(page);
    QVERIFY(doc.pages()->deletePages(rest));
    QCOMPARE(doc.pageCount(), 1);
    const Finished result = waitFinished(tools, finished);
    QVERIFY2(result.ok, qPrintable(result.message));
    const double share = shareFound(wordsOf(pdftotextOf(paper)), exportedWords(QStringLiteral("docx"), target));
    QVERIFY2(share >= 0.95, qPrintable(QString::number(share)));
  }

  // A page that is only a picture gets the words tesseract reads there as
  // searchable text, and keeps its picture: the scan's own JPEG, not a new
  // drawing of the page, so the file stays near its size.
  void ocrMakesTheScanSearchable() {
    if (tessdataDir().isEmpty())
      QSKIP("no trained OCR data on this machine");
    const QString scanned = path(QStringLiteral("scanned.pdf"));
    const ScanResult scan =
        makeScannedPdf({corpusFile(QStringLiteral("pdfjs/freeculture.pdf")), {12}, 300, true, true, scanned});
    QVERIFY2(scan.ok, qPrintable(scan.error));
    QCOMPARE(pdftotextOf(scanned).trimmed(), QString());
    EditorDocument doc;
    QCOMPARE(doc.open(scanned, {}), PdfDocument::Opened);
    PdfTools tools;
    QSignalSpy finished(&tools, &PdfTools::finished);
    const QString target = path(QStringLiteral("searchable.pdf"));
    tools.exportDocument(&doc, QStringLiteral("ocr"), QUrl::fromLocalFile(target));
    QCOMPARE(tools.status(), QStringLiteral("글자 인식(OCR) 중"));
    const Finished result = waitFinished(tools, finished, 300000);
    QVERIFY2(result.ok, qPrintable(result.message));
    QCOMPARE(result.outputPath, target);
    QCOMPARE(tools.status(), QStringLiteral("저장 중"));

    const QStringList reference = wordsOf(
        QString::fromUtf8(runTool(QStringLiteral("tesseract"), {scan.renders[0], "-", "-l", tessdataLanguages()})));
    QVERIFY(reference.size() > 100);
    const double share = shareFound(reference, wordsOf(pdftotextOf(target)));
    QVERIFY2(share >= 0.9, qPrintable(QString::number(share)));
    const QList<QStringList> images = imageRows(target);
    QCOMPARE(images.size(), 1);
    QCOMPARE(images[0].value(8), QStringLiteral("jpeg"));
    // width, height, colour, components, bits, encoding; x and y ppi
    for (const int column : {3, 4, 5, 6, 7, 8, 12, 13})
      QCOMPARE(images[0].value(column), imageRows(scanned).value(0).value(column));
    const qint64 before = QFileInfo(scanned).size();
    const qint64 after = QFileInfo(target).size();
    QVERIFY2(after < before + before / 5, qPrintable(QStringLiteral("%1 -> %2 bytes").arg(before).arg(after)));
  }

  // A page with text of its own is left as it is: a recognised layer over it
  // would give every word twice.
  void ocrLeavesTextPagesAlone() {
    if (tessdataDir().isEmpty())
      QSKIP("no trained OCR data on this machine");
    EditorDocument doc;
    QCOMPARE(doc.open(m_words, {}), PdfDocument::Opened);
    const QString target = path(QStringLiteral("words-searchable.pdf"));
    const Finished result = exportNow(doc, QStringLiteral("ocr"), target);
    QVERIFY2(result.ok, qPrintable(result.message));
    QCOMPARE(pdftotextOf(target), pdftotextOf(m_words));
  }

  void ocrWithoutRecognitionTouchesNothing() {
    qputenv("KESTREL_NO_WINOCR", "1");
    EditorDocument doc;
    QCOMPARE(doc.open(m_words, {}), PdfDocument::Opened);
    const QString existing = writeFile(QDir(m_dir.path()), QStringLiteral("kept.pdf"), "older");
    const QString fresh = path(QStringLiteral("never.pdf"));
    // Neither the program's folder nor the system's holds trained data.
    const QTemporaryDir empty;
    const QString dataDir = tessdataDirFrom(empty.path(), empty.path());
    QCOMPARE(dataDir, QString());
    for (const QString& target : {existing, fresh}) {
      PdfTools tools;
      QSignalSpy finished(&tools, &PdfTools::finished);
      tools.exportDocument(&doc, QStringLiteral("ocr"), QUrl::fromLocalFile(target), 150, dataDir);
      const Finished result = waitFinished(tools, finished);
      QVERIFY(!result.ok);
      QCOMPARE(result.message, QStringLiteral("글자 인식 데이터가 설치되어 있지 않습니다."));
    }
    QCOMPARE(fileBytes(existing), QByteArray("older"));
    QVERIFY(!QFileInfo::exists(fresh));
    qunsetenv("KESTREL_NO_WINOCR");
  }
};

QTEST_MAIN(PdfToolsExportTest)
#include "pdf_tools_export_test.moc"
