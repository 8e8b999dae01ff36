// The recognition jobs of App.tools on the real engine with Tesseract: the
// text and the analysis of a page area delivered once each, a second request
// dropped while one runs, cancelRecognition (and not cancel) stopping one,
// documents closed or deleted while a job waits for a pool thread, and
// whether recognition is at hand with and without trained data.

#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include "base/engine_setup.h"
#include "document/document_leases.h"
#include "editor/editor_document.h"
#include "document/tests/picture_text_fixture.h"
#include "tests/test_time.h"
#include "tools/pdf_tools.h"

namespace {

const QString kSystemData = QStringLiteral("/usr/share/tesseract-ocr/5/tessdata");
const QString kCancelled = QStringLiteral("취소했습니다.");
const QString kLine = QStringLiteral("Quickly jumping foxes");
const QRectF kLineArea(50, 90, 420, 80);

enum class Kind { Text, Analysis };

// Occupies the global pool's only thread until released, so that a job
// started meanwhile waits in its queue.
class PoolHold {
public:
  PoolHold() : m_threads(QThreadPool::globalInstance()->maxThreadCount()) {
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QThreadPool::globalInstance()->start([this] {
      m_running.release();
      m_open.tryAcquire(1, TestTime::ms(20000));
    });
    m_running.acquire();
  }
  ~PoolHold() {
    release();
    QThreadPool::globalInstance()->waitForDone();
    QThreadPool::globalInstance()->setMaxThreadCount(m_threads);
  }
  void release() { m_open.release(); }

private:
  int m_threads;
  QSemaphore m_running;
  QSemaphore m_open;
};

void request(PdfTools& tools, Kind kind, EditorDocument* doc, const QRectF& rect = kLineArea) {
  if (kind == Kind::Text)
    tools.recognizeArea(doc, 0, rect);
  else
    tools.analyzeImageArea(doc, 0, rect);
}

}  // namespace

Q_DECLARE_METATYPE(Kind)

class PdfToolsRecognizeTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  QString linePdf() {
    const PictureText text{{kLine}, 24, 36, Qt::black, Qt::white, QRectF(60, 100, 400, 60)};
    return writeFile(QDir(m_dir.path()), QStringLiteral("line.pdf"), pdfWithPictureText(QSizeF(595, 842), text));
  }

  // A full page of lines, which takes Tesseract a while.
  QString pagePdf() {
    QStringList lines;
    for (int i = 0; i < 40; ++i)
      lines << QStringLiteral("Line %1 of quickly jumping foxes and lazy dogs").arg(i);
    const PictureText text{lines, 11, 18, Qt::black, Qt::white, QRectF(0, 0, 595, 842)};
    return writeFile(QDir(m_dir.path()), QStringLiteral("page.pdf"), pdfWithPictureText(QSizeF(595, 842), text));
  }

  // Waits for the running recognition's completion and then a little
  // longer, so that a second delivery would have come.
  static bool settle(PdfTools& tools) {
    const bool done = QTest::qWaitFor([&] { return !tools.recognizing(); }, TestTime::ms(60000));
    QTest::qWait(100);
    return done;
  }

private slots:
  void areaText() {
    EditorDocument doc;
    QCOMPARE(doc.open(linePdf(), {}), PdfDocument::Opened);
    PdfTools tools;
    QSignalSpy recognized(&tools, &PdfTools::areaRecognized);
    QSignalSpy recognizing(&tools, &PdfTools::recognizingChanged);
    tools.recognizeArea(&doc, 0, kLineArea);
    QVERIFY(tools.recognizing());
    QVERIFY(recognized.wait(TestTime::ms(60000)));
    QCOMPARE(recognized.first(), (QVariantList{kLine, QString()}));
    QVERIFY(!tools.recognizing());
    QCOMPARE(recognizing.size(), 2);
  }

  void areaAnalysis() {
    EditorDocument doc;
    QCOMPARE(doc.open(linePdf(), {}), PdfDocument::Opened);
    PdfTools tools;
    QSignalSpy analyzed(&tools, &PdfTools::imageTextAnalyzed);
    QSignalSpy finished(&tools, &PdfTools::finished);
    tools.analyzeImageArea(&doc, 0, kLineArea);
    QVERIFY(analyzed.wait(TestTime::ms(60000)));
    QCOMPARE(analyzed.first().at(0).value<EditorDocument*>(), &doc);
    QCOMPARE(analyzed.first().at(1).toInt(), 0);
    const QVariantMap result = analyzed.first().at(2).toMap();
    QCOMPARE(result.value("text").toString().simplified(), kLine);
    QVERIFY(result.contains("fontSize") && result.contains("rect") && result.contains("color"));
    QCOMPARE(analyzed.first().at(3).toString(), QString());
    QCOMPARE(finished.size(), 0);
  }

  // At most one recognition runs; requests meanwhile, of either kind, and
  // requests without a document give nothing.
  void secondRequestIsDropped_data() {
    QTest::addColumn<Kind>("first");
    QTest::addColumn<Kind>("second");
    QTest::newRow("text, then text") << Kind::Text << Kind::Text;
    QTest::newRow("text, then analysis") << Kind::Text << Kind::Analysis;
    QTest::newRow("analysis, then text") << Kind::Analysis << Kind::Text;
    QTest::newRow("analysis, then analysis") << Kind::Analysis << Kind::Analysis;
  }

  void secondRequestIsDropped() {
    QFETCH(Kind, first);
    QFETCH(Kind, second);
    EditorDocument doc;
    QCOMPARE(doc.open(linePdf(), {}), PdfDocument::Opened);
    PdfTools tools;
    QSignalSpy recognized(&tools, &PdfTools::areaRecognized);
    QSignalSpy analyzed(&tools, &PdfTools::imageTextAnalyzed);
    QSignalSpy recognizing(&tools, &PdfTools::recognizingChanged);
    request(tools, first, &doc);
    request(tools, second, &doc);
    QVERIFY(settle(tools));
    QCOMPARE(recognized.size(), first == Kind::Text ? 1 : 0);
    QCOMPARE(analyzed.size(), first == Kind::Analysis ? 1 : 0);
    QCOMPARE(recognizing.size(), 2);
  }

  void noDocumentIsIgnored() {
    PdfTools tools;
    QSignalSpy recognizing(&tools, &PdfTools::recognizingChanged);
    tools.recognizeArea(nullptr, 0, kLineArea);
    tools.analyzeImageArea(nullptr, 0, kLineArea);
    QVERIFY(!tools.recognizing());
    QCOMPARE(recognizing.size(), 0);
  }

  // Before the job reaches the engine, or while Tesseract reads a full
  // page: nothing, with the message.
  void cancelRecognition_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("afterMs");
    QTest::newRow("text at once") << Kind::Text << 0;
    QTest::newRow("text while reading") << Kind::Text << 300;
    QTest::newRow("analysis at once") << Kind::Analysis << 0;
    QTest::newRow("analysis while reading") << Kind::Analysis << 300;
  }

  void cancelRecognition() {
    QFETCH(Kind, kind);
    QFETCH(int, afterMs);
    EditorDocument doc;
    QCOMPARE(doc.open(pagePdf(), {}), PdfDocument::Opened);
    PdfTools tools;
    QSignalSpy recognized(&tools, &PdfTools::areaRecognized);
    QSignalSpy analyzed(&tools, &PdfTools::imageTextAnalyzed);
    request(tools, kind, &doc, QRectF(0, 0, 595, 842));
    QTest::qWait(afterMs);  // a slower machine only makes the reading longer than this
    QVERIFY(tools.recognizing());
    tools.cancelRecognition();
    QVERIFY(settle(tools));
    if (kind == Kind::Text) {
      QCOMPARE(recognized.size(), 1);
      QCOMPARE(recognized.first(), (QVariantList{QString(), kCancelled}));
    } else {
      QCOMPARE(analyzed.size(), 1);
      QCOMPARE(analyzed.first().at(2).toMap(), QVariantMap());
      QCOMPARE(analyzed.first().at(3).toString(), kCancelled);
    }
    // The next request starts afresh.
    tools.recognizeArea(&doc, 0, QRectF(0, 0, 595, 60));
    QVERIFY(settle(tools));
    QCOMPARE(recognized.last().at(1).toString(), QString());
    QVERIFY(recognized.last().at(0).toString().contains(QStringLiteral("jumping")));
  }

  // The busy jobs' cancel, and a cancel while nothing is recognised, leave
  // recognitions alone.
  void otherCancelsLeaveRecognition() {
    EditorDocument doc;
    QCOMPARE(doc.open(linePdf(), {}), PdfDocument::Opened);
    PdfTools tools;
    QSignalSpy recognized(&tools, &PdfTools::areaRecognized);
    tools.cancelRecognition();
    tools.recognizeArea(&doc, 0, kLineArea);
    tools.cancel();
    QVERIFY(settle(tools));
    QCOMPARE(recognized.size(), 1);
    QCOMPARE(recognized.first(), (QVariantList{kLine, QString()}));
  }

  // The job waits for a pool thread while its document is closed, or
  // closed and deleted: empty results, and no analysis for a document that
  // is gone.
  void documentClosedWhileWaiting_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<int>("texts");
    QTest::addColumn<int>("analyses");
    QTest::newRow("text, closed") << Kind::Text << false << 1 << 0;
    QTest::newRow("text, deleted") << Kind::Text << true << 1 << 0;
    QTest::newRow("analysis, closed") << Kind::Analysis << false << 0 << 1;
    QTest::newRow("analysis, deleted") << Kind::Analysis << true << 0 << 0;
  }

  void documentClosedWhileWaiting() {
    QFETCH(Kind, kind);
    QFETCH(bool, deleted);
    QFETCH(int, texts);
    QFETCH(int, analyses);
    auto doc = std::make_unique<EditorDocument>();
    QCOMPARE(doc->open(linePdf(), {}), PdfDocument::Opened);
    registerDocument(doc.get());
    PdfTools tools;
    QSignalSpy recognized(&tools, &PdfTools::areaRecognized);
    QSignalSpy analyzed(&tools, &PdfTools::imageTextAnalyzed);
    {
      PoolHold hold;
      request(tools, kind, doc.get());
      removeDocument(doc->docId());
      if (deleted)
        doc.reset();
      hold.release();
      QVERIFY(settle(tools));
    }
    QCOMPARE(recognized.size(), texts);
    QCOMPARE(analyzed.size(), analyses);
    if (texts)
      QCOMPARE(recognized.first(), (QVariantList{QString(), QString()}));
    if (analyses) {
      QCOMPARE(analyzed.first().at(0).value<EditorDocument*>(), doc.get());
      QCOMPARE(analyzed.first().at(2).toMap(), QVariantMap());
      QCOMPARE(analyzed.first().at(3).toString(), QString());
    }
  }

  // What the availability asks for: kor or eng trained data in the folder
  // the engine is given (the program's, else the system's), else the
  // system's Korean recogniser, which this platform does not have.
  void ocrAvailability_data() {
    QTest::addColumn<QStringList>("programData");
    QTest::addColumn<bool>("systemData");
    QTest::addColumn<bool>("available");
    QTest::newRow("the system's data alone") << QStringList() << true << true;
    QTest::newRow("no data") << QStringList() << false << false;
    QTest::newRow("the program's English data") << QStringList{"eng"} << false << true;
    QTest::newRow("the program's Korean data") << QStringList{"kor"} << false << true;
    // The engine reads the program's folder then, and finds neither.
    QTest::newRow("the program's German data") << QStringList{"deu"} << true << false;
  }

  void ocrAvailability() {
    QFETCH(QStringList, programData);
    QFETCH(bool, systemData);
    QFETCH(bool, available);
    QTemporaryDir program;
    QTemporaryDir emptySystem;
    if (!programData.isEmpty())
      QVERIFY(QDir(program.path()).mkdir(QStringLiteral("tessdata")));
    for (const QString& language : programData) {
      QFile data(program.filePath(QStringLiteral("tessdata/%1.traineddata").arg(language)));
      QVERIFY(data.open(QIODevice::WriteOnly));
    }
    if (systemData)
      QVERIFY(QFile::exists(kSystemData + QStringLiteral("/eng.traineddata")));
    const QString folder = tessdataDirFrom(program.path(), systemData ? kSystemData : emptySystem.path());
    QCOMPARE(PdfTools::ocrAvailableIn(folder), available);
  }

  // This machine has Debian's data and nothing beside the program.
  void ocrAvailableHere() {
    PdfTools tools;
    QVERIFY(tools.ocrAvailable());
  }
};

QTEST_MAIN(PdfToolsRecognizeTest)
#include "pdf_tools_recognize_test.moc"
