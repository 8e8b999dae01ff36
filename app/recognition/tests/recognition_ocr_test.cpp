// Page recognition on the real engine with the real Tesseract, on scans
// made from corpus pages (a Latin page of freeculture.pdf, a Korean line),
// against `tesseract PNG - -l kor+eng --psm 4` on the same renders: the
// words and lines of a whole page, regions, a page too large for 300 dpi,
// the failures and a cancel; the system recogniser answering no.

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "recognition/tests/recognition_document.h"
#include "base/engine_setup.h"
#include "document/pdf_document.h"
#include "document/tests/pdf_fixture.h"
#include "document/win_ocr.h"
#include "imagetext/document_image_text.h"
#include "recognition/document_recognition.h"
#include "scan_fixture.h"

// A failed recognition said the same way by the image-text analysis.
class AnalysingRecognitionDocument : public RecognitionDocument {
public:
  DocumentImageText* imageText() const { return m_imageText; }

private:
  DocumentImageText* const m_imageText = new DocumentImageText(this);
};

namespace {

// Tesseract's OpenMP is read once, when the engine first loads it: one
// thread, as in the program, for the engine and for the reference.
[[maybe_unused]] const bool kOneOmpThread = qputenv("OMP_THREAD_LIMIT", "1");


// The reference's text of a render.
QString cliText(const QString& picture) {
  return QString::fromUtf8(runTool("tesseract", {picture, "-", "-l", "kor+eng", "--psm", "4"}));
}

int nonEmptyLines(const QString& text) {
  int count = 0;
  for (const QString& line : text.split(QLatin1Char('\n')))
    count += line.trimmed().isEmpty() ? 0 : 1;
  return count;
}

// The reference's lines of a render at dpi, each the union of its words'
// boxes (tsv level 5) in points, top to bottom as the reference lists them.
QList<QRectF> cliLineBoxes(const QString& picture, int dpi) {
  const QByteArray tsv = runTool("tesseract", {picture, "-", "-l", "kor+eng", "--psm", "4", "tsv"});
  QList<QRectF> boxes;
  QByteArray lastLine;
  const double k = 72.0 / dpi;
  for (const QByteArray& row : tsv.split('\n')) {
    const QList<QByteArray> cells = row.split('\t');
    if (cells.size() < 12 || cells[0] != "5" || cells[11].trimmed().isEmpty())
      continue;
    const QRectF word(cells[6].toDouble() * k, cells[7].toDouble() * k, cells[8].toDouble() * k,
                      cells[9].toDouble() * k);
    const QByteArray line = cells[2] + '.' + cells[3] + '.' + cells[4];
    if (boxes.isEmpty() || line != lastLine)
      boxes.append(word);
    else
      boxes.last() = boxes.last().united(word);
    lastLine = line;
  }
  return boxes;
}

// The text without any white space: the reference's text output joins
// Korean words it judged unspaced, where the line builder spaces every gap
// wider than 0.18 x the line's height, so only the characters and their
// order are compared.
QString squeezed(const QString& text) { return QString(text).remove(QRegularExpression("\\s+")); }

// Characters inserted, deleted or replaced to turn a into b.
qsizetype editDistance(const QString& a, const QString& b) {
  QList<qsizetype> row(b.size() + 1);
  for (qsizetype j = 0; j <= b.size(); ++j)
    row[j] = j;
  for (qsizetype i = 1; i <= a.size(); ++i) {
    qsizetype diagonal = row[0];
    row[0] = i;
    for (qsizetype j = 1; j <= b.size(); ++j) {
      const qsizetype above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

bool near(const QRectF& a, const QRectF& b, double tolerance) {
  return std::abs(a.left() - b.left()) <= tolerance && std::abs(a.top() - b.top()) <= tolerance &&
         std::abs(a.right() - b.right()) <= tolerance && std::abs(a.bottom() - b.bottom()) <= tolerance;
}

QString describe(const QRectF& r) {
  return QString("(%1, %2, %3, %4)").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
}

// Sets or clears an environment variable for the scope.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const QByteArray& value) : m_name(name), m_had(qEnvironmentVariableIsSet(name)) {
    m_old = qgetenv(name);
    if (value.isNull())
      qunsetenv(name);
    else
      qputenv(name, value);
  }
  ~ScopedEnv() {
    if (m_had)
      qputenv(m_name, m_old);
    else
      qunsetenv(m_name);
  }
  Q_DISABLE_COPY_MOVE(ScopedEnv)

private:
  const char* m_name;
  bool m_had;
  QByteArray m_old;
};

// Three lines of 100-point Helvetica on a page of 3000 x 3000 points.
QByteArray largePagePdf() {
  const QByteArray ops = "BT /F1 100 Tf 200 2600 Td (KESTREL READS LARGE PAGES) Tj 0 -400 Td (THE SECOND LINE) Tj "
                         "900 -1200 Td (FAR BELOW) Tj ET";
  return pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
                         "<< /Length " + QByteArray::number(ops.size()) + " >>\nstream\n" + ops + "\nendstream",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 3000 3000] /Contents 3 0 R /Resources "
                         "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>"});
}

}  // namespace

class PdfDocumentOcrTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  ScanResult m_latin;
  ScanResult m_korean;
  QString m_latinPdf;
  QString m_koreanPdf;

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY2(!tessdataDir().isEmpty(), "no trained OCR data on this machine");
    m_latinPdf = m_dir.filePath("latin.pdf");
    m_latin = makeScannedPdf({corpusFile("pdfjs/freeculture.pdf"), {12}, 300, true, false, m_latinPdf});
    QVERIFY2(m_latin.ok, qPrintable(m_latin.error));
    m_koreanPdf = m_dir.filePath("korean.pdf");
    m_korean = makeScannedPdf({corpusFile("pdfjs/bug1627427_reduced.pdf"), {1}, 300, true, false, m_koreanPdf});
    QVERIFY2(m_korean.ok, qPrintable(m_korean.error));
    // The scans hold pictures only.
    QCOMPARE(runTool("pdftotext", {m_latinPdf, "-"}).trimmed(), QByteArray());
    QCOMPARE(runTool("pdftotext", {m_koreanPdf, "-"}).trimmed(), QByteArray());
  }

  // The whole page gives the reference's characters in its order (white
  // space aside) and as many lines, with the system recogniser switched
  // off or not, since on this system it answers no either way. The engine
  // recognises runs of lines on their own, not the page at once as the
  // reference does: on the Latin page it reads two uncertain words
  // otherwise (the roman page number, a speck; 3 characters of 940), so up
  // to 1 % of its characters may differ there, less than one line.
  void wholePageGivesTheReferenceText_data() {
    QTest::addColumn<bool>("latin");
    QTest::addColumn<QByteArray>("noSystemOcr");
    QTest::addColumn<int>("permille");  // characters that may differ, per 1000
    QTest::newRow("freeculture page 12") << true << QByteArray() << 10;
    QTest::newRow("Korean line") << false << QByteArray() << 0;
    QTest::newRow("Korean line, system recogniser off") << false << QByteArray("1") << 0;
  }
  void wholePageGivesTheReferenceText() {
    QFETCH(bool, latin);
    QFETCH(QByteArray, noSystemOcr);
    QFETCH(int, permille);
    const ScopedEnv env("KESTREL_NO_WINOCR", noSystemOcr);
    const ScanResult& scan = latin ? m_latin : m_korean;
    const QString cli = cliText(scan.renders[0]);
    const QString reference = squeezed(cli);
    QVERIFY(reference.size() > (latin ? 900 : 20));
    RecognitionDocument doc;
    QCOMPARE(doc.open(latin ? m_latinPdf : m_koreanPdf, {}), PdfDocument::Opened);
    const QList<PageTextBox> lines = doc.textPages().ocrLines(0, QRectF());
    QCOMPARE(doc.lastError(), QString());
    QCOMPARE(lines.size(), nonEmptyLines(cli));
    for (const PageTextBox& line : lines)
      QVERIFY2(doc.pageBox(0).contains(line.box), qPrintable(describe(line.box)));
    const QString text = squeezed(doc.recognition()->ocrRegion(0, QRectF()));
    if (permille == 0)
      QCOMPARE(text, reference);
    else
      QVERIFY2(editDistance(text, reference) * 1000 <= reference.size() * permille,
               qPrintable(QString("%1 of %2 differ").arg(editDistance(text, reference)).arg(reference.size())));
  }

  // A rectangle under 4 points reads the whole page, as does one around
  // the page: it is clipped first (unclipped, its 4e10 square points would
  // be read at under 1 dpi). One past an edge reads only what is inside.
  void regionsOfAPage_data() {
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<bool>("whole");
    QTest::newRow("3 x 3 points") << QRectF(100, 20, 3, 3) << true;
    QTest::newRow("3 points high") << QRectF(0, 20, 450, 3) << true;
    QTest::newRow("around the page") << QRectF(-1e5, -1e5, 2e5, 2e5) << true;
    QTest::newRow("right half, past the edges") << QRectF(225, -30, 1000, 100) << false;
  }
  void regionsOfAPage() {
    QFETCH(QRectF, rect);
    QFETCH(bool, whole);
    RecognitionDocument doc;
    QCOMPARE(doc.open(m_koreanPdf, {}), PdfDocument::Opened);
    const QString page = doc.recognition()->ocrRegion(0, QRectF());
    QVERIFY(!page.isEmpty());
    const QList<PageTextBox> lines = doc.textPages().ocrLines(0, rect);
    QCOMPARE(doc.lastError(), QString());
    QVERIFY(!lines.isEmpty());
    const QString text = doc.recognition()->ocrRegion(0, rect);
    if (whole) {
      QCOMPARE(text, page);
      return;
    }
    QVERIFY2(text.size() < page.size() * 3 / 4, qPrintable(text));
    for (const PageTextBox& line : lines)
      QVERIFY2(line.box.left() >= 224 && line.box.right() <= 450.5, qPrintable(describe(line.box)));
  }

  // 3000 x 3000 points at 300 dpi would be 156 Mpx: the page is read at
  // the scale that keeps 40 Mpx, 152 dpi, and its lines lie where the
  // reference finds them on the 152-dpi render the scan was made of.
  void largePageIsReadAt152Dpi() {
    const QString text = writeFile(QDir(m_dir.path()), "large-text.pdf", largePagePdf());
    const ScanResult scan = makeScannedPdf({text, {1}, 152, true, false, m_dir.filePath("large.pdf")});
    QVERIFY2(scan.ok, qPrintable(scan.error));
    QVERIFY(std::abs(scan.pageSizes.value(0).width() - 3000) < 1 && std::abs(scan.pageSizes.value(0).height() - 3000) < 1);
    const QList<QRectF> reference = cliLineBoxes(scan.renders[0], 152);
    QCOMPARE(reference.size(), 3);
    RecognitionDocument doc;
    QCOMPARE(doc.open(m_dir.filePath("large.pdf"), {}), PdfDocument::Opened);
    const QList<PageTextBox> lines = doc.textPages().ocrLines(0, QRectF());
    QCOMPARE(doc.lastError(), QString());
    QStringList texts;
    for (const PageTextBox& line : lines)
      texts.append(line.text);
    QCOMPARE(texts, QStringList({"KESTREL READS LARGE PAGES", "THE SECOND LINE", "FAR BELOW"}));
    for (qsizetype i = 0; i < lines.size(); ++i) {
      QVERIFY2(near(lines[i].box, reference[i], 2),
               qPrintable(describe(lines[i].box) + " against " + describe(reference[i])));
      // Whole pixels of the 152-dpi raster the engine read (at 300 dpi
      // they would be quarter points).
      const QRectF& box = lines[i].box;
      for (const double edge : {box.left(), box.top(), box.right(), box.bottom()}) {
        const double pixels = edge * 152 / 72;
        QVERIFY2(std::abs(pixels - std::round(pixels)) < 0.01, qPrintable(describe(box)));
      }
    }
  }

  // Nothing, and lastError (or the caller's own slot) says why; a later
  // success clears it.
  void failuresSayWhy_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("data");  // 0 the machine's, 1 none, 2 a folder without models
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("error");
    QTest::newRow("page 99") << 99 << 0 << true << "페이지를 읽을 수 없습니다.";
    QTest::newRow("page -1") << -1 << 0 << true << "페이지를 읽을 수 없습니다.";
    QTest::newRow("no document") << 0 << 0 << false << "페이지를 읽을 수 없습니다.";
    QTest::newRow("no trained data") << 0 << 1 << true << "글자 인식 데이터가 설치되어 있지 않습니다.";
    QTest::newRow("a folder without models") << 0 << 2 << true << "";
  }
  void failuresSayWhy() {
    QFETCH(int, page);
    QFETCH(int, data);
    QFETCH(bool, open);
    QFETCH(QString, error);
    AnalysingRecognitionDocument doc;
    if (open)
      QCOMPARE(doc.open(m_koreanPdf, {}), PdfDocument::Opened);
    const QTemporaryDir empty;
    const QString folder = data == 0 ? tessdataDir() : data == 1 ? QString() : empty.path();
    QVERIFY(doc.textPages().ocrLines(page, QRectF(), nullptr, folder).isEmpty());
    if (error.isEmpty()) {
      // The engine's own words, naming the model it missed.
      QVERIFY2(doc.lastError().contains("eng"), qPrintable(doc.lastError()));
    } else {
      QCOMPARE(doc.lastError(), error);
    }
    if (open) {
      QVERIFY(!doc.recognition()->ocrRegion(0, QRectF()).isEmpty());
      QCOMPARE(doc.lastError(), QString());
    }

    // A job's own slot gets the same reason, and the document's lastError,
    // which the window's edits set meanwhile, is left as it was.
    doc.setLastError(QStringLiteral("an edit's error"));
    QString own = QStringLiteral("stale");
    QVERIFY(doc.textPages().ocrLines(page, QRectF(), nullptr, folder, &own).isEmpty());
    if (error.isEmpty())
      QVERIFY2(own.contains("eng"), qPrintable(own));
    else
      QCOMPARE(own, error);
    QString analysed = QStringLiteral("stale");
    if (data == 0) {
      QVERIFY(doc.imageText()->analyzeImageText(page, QRectF(), nullptr, &analysed).isEmpty());
      QCOMPARE(analysed, error);
    }
    QCOMPARE(doc.lastError(), QStringLiteral("an edit's error"));
  }

  // The cancel record's first place stops the engine's recognition: no
  // lines, and lastError says it was cancelled.
  void cancelStopsRecognition_data() {
    QTest::addColumn<int>("delayMs");  // -1: set before the call
    QTest::newRow("before the call") << -1;
    QTest::newRow("after 0.3 s") << 300;
  }
  void cancelStopsRecognition() {
    QFETCH(int, delayMs);
    RecognitionDocument doc;
    QCOMPARE(doc.open(m_latinPdf, {}), PdfDocument::Opened);
    int cancel[5] = {delayMs < 0 ? 1 : 0, 0, 0, 0, 0};
    QList<PageTextBox> lines{{"not yet", QRectF()}};
    std::atomic<bool> finished{false};
    std::thread worker([&] {
      lines = doc.textPages().ocrLines(0, QRectF(), cancel);
      finished.store(true);
    });
    if (delayMs >= 0) {
      // A slower machine only makes the recognition longer than this.
      QThread::msleep(ulong(delayMs));
      const bool early = finished.load();
      std::atomic_ref<int>(cancel[0]).store(1);
      worker.join();
      QVERIFY2(!early, "the recognition ended before the cancel");
    } else {
      worker.join();
    }
    QVERIFY(lines.isEmpty());
    QCOMPARE(doc.lastError(), QString("취소했습니다."));
    QCOMPARE(doc.recognition()->ocrRegion(0, QRectF(), cancel), QString());
  }

  // This system has no recogniser of its own: every function says so,
  // whatever KESTREL_NO_WINOCR says.
  void systemRecogniserIsNotAvailable_data() {
    QTest::addColumn<QByteArray>("noSystemOcr");
    QTest::newRow("KESTREL_NO_WINOCR unset") << QByteArray();
    QTest::newRow("KESTREL_NO_WINOCR=1") << QByteArray("1");
  }
  void systemRecogniserIsNotAvailable() {
    QFETCH(QByteArray, noSystemOcr);
    const ScopedEnv env("KESTREL_NO_WINOCR", noSystemOcr);
    QVERIFY(!winOcrLanguageSupported(L"ko"));
    QVERIFY(!winOcrLanguageSupported(L"en-US"));
    QCOMPARE(winOcrMaxImageDimension(), 0);
    const std::vector<uint8_t> white(8 * 4 * 4, 0xff);
    std::vector<WinOcrWord> words{{L"stale", 1, 2, 3, 4, 0}};
    std::wstring error;
    QVERIFY(!winOcrRecognize(white.data(), 4, 4, 32, L"ko", &words, &error));
    QVERIFY(words.empty());
    QCOMPARE(QString::fromStdWString(error), QString("not available on this system"));
    QVERIFY(!winOcrRecognize(white.data(), 4, 4, 32, L"ko", &words, nullptr));
  }
};

QTEST_GUILESS_MAIN(PdfDocumentOcrTest)
#include "recognition_ocr_test.moc"
