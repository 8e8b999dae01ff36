// The job frame of PdfTools: one busy job at a time, exactly one `finished`
// per job, the cancel flag and which closes set it, the progress line, the
// destructor that waits for a running body, and recognition beside it.
// Jobs of the test's own are held at a gate so every step is in order.
#include <QElapsedTimer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <memory>

#include "document/tests/pdf_fixture.h"
#include "tests/test_time.h"
#include "tools/pdf_tools.h"

namespace {

// Reaches the frame's protected start and progress calls.
class FrameTools : public PdfTools {
public:
  using PdfTools::cancelRequested;
  using PdfTools::postProgress;
  using PdfTools::startJob;
  using PdfTools::startRecognition;
};

// Holds a job body until the test lets it go (or ten seconds, scaled, pass, so
// that a failed check never leaves a body waiting for ever).
class Gate {
public:
  void wait() { m_open.tryAcquire(1, TestTime::ms(10000)); }
  void open() { m_open.release(); }

private:
  QSemaphore m_open;
};

QUrl localUrl(const QString& path) { return QUrl::fromLocalFile(path); }

}  // namespace

class PdfToolsFrameTest : public QObject {
  Q_OBJECT

private slots:
  void secondMergeIsRejected();
  void cancelWhileIdleDoesNotStopTheNextJob();
  void closingDocuments_data();
  void closingDocuments();
  void closingDocumentsNeverStopsAMerge();
  void engineCancelRecord();
  void progressLine();
  void floodOfProgress();
  void destructionWaitsForTheBody();
  void recognitionRunsOneAtATime();

private:
  QString onePagePdf(const QTemporaryDir& dir) {
    return writeFile(QDir(dir.path()), QStringLiteral("one.pdf"), pdfWithPages({"0 0 200 200"}));
  }
};

void PdfToolsFrameTest::secondMergeIsRejected() {
  QTemporaryDir dir;
  const QString input = onePagePdf(dir);
  PdfTools tools;
  QSignalSpy finished(&tools, &PdfTools::finished);
  QSignalSpy rejected(&tools, &PdfTools::busyRejected);
  QSignalSpy busy(&tools, &PdfTools::busyChanged);
  tools.mergeFiles({localUrl(input)}, localUrl(dir.filePath("first.pdf")));
  QVERIFY(tools.busy());
  tools.mergeFiles({localUrl(input)}, localUrl(dir.filePath("second.pdf")));
  QCOMPARE(rejected.size(), 1);
  QCOMPARE(busy.size(), 1);
  QCOMPARE(tools.status(), QStringLiteral("파일 합치는 중"));
  QVERIFY(finished.wait(TestTime::ms(10000)));
  QTest::qWait(50);  // a second finished would show here
  QCOMPARE(finished.size(), 1);
  QCOMPARE(finished[0][0].toBool(), true);
  QCOMPARE(finished[0][2].toString(), dir.filePath("first.pdf"));
  QCOMPARE(busy.size(), 2);
  QVERIFY(!tools.busy());
  QVERIFY(!QFile::exists(dir.filePath("second.pdf")));
}

void PdfToolsFrameTest::cancelWhileIdleDoesNotStopTheNextJob() {
  QTemporaryDir dir;
  const QString input = onePagePdf(dir);
  PdfTools tools;
  QSignalSpy finished(&tools, &PdfTools::finished);
  tools.cancel();
  QVERIFY(!tools.busy());
  tools.mergeFiles({localUrl(input), localUrl(input)}, localUrl(dir.filePath("out.pdf")));
  QVERIFY(finished.wait(TestTime::ms(10000)));
  QCOMPARE(finished[0][0].toBool(), true);
  QCOMPARE(finished[0][1].toString(), QStringLiteral("2개 파일을 합쳤습니다."));
  QCOMPARE(qpdfPageCount(dir.filePath("out.pdf")), 2);
}

void PdfToolsFrameTest::closingDocuments_data() {
  QTest::addColumn<int>("jobDocument");
  QTest::addColumn<QList<int>>("closed");
  QTest::addColumn<bool>("stops");
  QTest::newRow("another document") << 7 << QList<int>{8} << false;
  QTest::newRow("id 0") << 7 << QList<int>{0} << false;
  QTest::newRow("its own document") << 7 << QList<int>{8, 7} << true;
  QTest::newRow("a job without a document") << 0 << QList<int>{0, 1, 7} << false;
}

void PdfToolsFrameTest::closingDocuments() {
  QFETCH(int, jobDocument);
  QFETCH(QList<int>, closed);
  QFETCH(bool, stops);
  FrameTools tools;
  QSignalSpy finished(&tools, &PdfTools::finished);
  Gate gate;
  tools.startJob(jobDocument, QStringLiteral("작업"), [&](QString&, QString&) {
    gate.wait();
    return !tools.cancelRequested();
  });
  for (int id : closed)
    tools.cancelForDocument(id);
  gate.open();
  QVERIFY(finished.wait(TestTime::ms(10000)));
  QCOMPARE(finished[0][0].toBool(), !stops);
}

void PdfToolsFrameTest::closingDocumentsNeverStopsAMerge() {
  QTemporaryDir dir;
  const QString input = onePagePdf(dir);
  PdfTools tools;
  QSignalSpy finished(&tools, &PdfTools::finished);
  // Every close while the merge runs, as the window's close of its tabs
  // would call it.
  connect(&tools, &PdfTools::progressChanged, &tools, [&] {
    for (int id = 0; id < 4; ++id)
      tools.cancelForDocument(id);
  });
  tools.mergeFiles(QList<QUrl>(12, localUrl(input)), localUrl(dir.filePath("out.pdf")));
  QVERIFY(finished.wait(TestTime::ms(20000)));
  QCOMPARE(finished[0][1].toString(), QStringLiteral("12개 파일을 합쳤습니다."));
  QCOMPARE(qpdfPageCount(dir.filePath("out.pdf")), 12);
}

// A job's engine record is set by cancel and by the close of its own
// document; a start turned away leaves the running job's record in place,
// and a finished job's record is no longer touched.
void PdfToolsFrameTest::engineCancelRecord() {
  using Record = std::shared_ptr<std::array<int, 5>>;
  FrameTools tools;
  QSignalSpy finished(&tools, &PdfTools::finished);
  const auto heldJob = [&](Gate& gate) {
    return [&gate](QString&, QString&) {
      gate.wait();
      return true;
    };
  };
  Gate first;
  const Record running = std::make_shared<std::array<int, 5>>();
  const Record refused = std::make_shared<std::array<int, 5>>();
  tools.startJob(7, QStringLiteral("작업"), heldJob(first), running);
  tools.startJob(7, QStringLiteral("작업"), heldJob(first), refused);
  tools.cancelForDocument(8);
  QCOMPARE((*running)[0], 0);
  tools.cancel();
  QCOMPARE((*running)[0], 1);
  QCOMPARE((*refused)[0], 0);
  first.open();
  QVERIFY(finished.wait(TestTime::ms(10000)));

  Gate second;
  const Record next = std::make_shared<std::array<int, 5>>();
  tools.startJob(9, QStringLiteral("작업"), heldJob(second), next);
  QCOMPARE((*next)[0], 0);
  tools.cancelForDocument(9);
  QCOMPARE((*next)[0], 1);
  second.open();
  QVERIFY(finished.wait(TestTime::ms(10000)));
  (*running)[0] = 0;
  tools.cancel();
  QCOMPARE((*running)[0], 0);
}

void PdfToolsFrameTest::progressLine() {
  FrameTools tools;
  QSignalSpy finished(&tools, &PdfTools::finished);
  tools.startJob(0, QStringLiteral("처음"), [&](QString&, QString&) {
    tools.postProgress(0.25, QStringLiteral("1 / 4"));
    tools.postProgress(0.75, QString());
    return true;
  });
  QVERIFY(finished.wait(TestTime::ms(10000)));
  // The empty text moved the bar and kept the line; both outlast the job.
  QCOMPARE(tools.progress(), 0.75);
  QCOMPARE(tools.status(), QStringLiteral("1 / 4"));

  Gate gate;
  QSignalSpy progress(&tools, &PdfTools::progressChanged);
  tools.startJob(0, QStringLiteral("다음"), [&](QString&, QString&) {
    gate.wait();
    return true;
  });
  QCOMPARE(progress.size(), 1);
  QCOMPARE(tools.progress(), 0.0);
  QCOMPARE(tools.status(), QStringLiteral("다음"));
  gate.open();
  QVERIFY(finished.wait(TestTime::ms(10000)));
  QCOMPARE(finished.size(), 2);
}

// A body posting as fast as it can: the window hears of it a few times a
// second, the last post before the end included.
void PdfToolsFrameTest::floodOfProgress() {
  FrameTools tools;
  QSignalSpy finished(&tools, &PdfTools::finished);
  QSignalSpy progress(&tools, &PdfTools::progressChanged);
  QElapsedTimer clock;
  clock.start();
  constexpr int kPosts = 200000;
  tools.startJob(0, QStringLiteral("처음"), [&](QString&, QString&) {
    for (int i = 1; i <= kPosts; ++i)
      tools.postProgress(double(i) / kPosts, i % 1000 == 0 ? QStringLiteral("%1").arg(i) : QString());
    return true;
  });
  QVERIFY(finished.wait(TestTime::ms(20000)));
  // startJob's own, one per 50 ms at most, and the last before the end.
  QVERIFY2(progress.size() <= 3 + clock.elapsed() / 50, qPrintable(QString::number(progress.size())));
  QCOMPARE(tools.progress(), 1.0);
  QCOMPARE(tools.status(), QString::number(kPosts));
}

void PdfToolsFrameTest::destructionWaitsForTheBody() {
  auto tools = std::make_unique<FrameTools>();
  int finishedCount = 0;
  connect(tools.get(), &PdfTools::finished, this, [&] { ++finishedCount; });
  std::atomic<bool> started{false};
  std::atomic<bool> ended{false};
  FrameTools* raw = tools.get();
  raw->startJob(0, QStringLiteral("작업"), [raw, &started, &ended](QString&, QString&) {
    started = true;
    // Stops at its next step once the owner goes, and that step takes a
    // while: the destructor must not return before it.
    while (!raw->cancelRequested())
      QThread::msleep(1);
    QThread::msleep(100);
    ended = true;
    return false;
  });
  QTRY_VERIFY(started.load());
  tools.reset();
  QVERIFY(ended.load());
  QTest::qWait(20);  // a finished would show here
  QCOMPARE(finishedCount, 0);
}

void PdfToolsFrameTest::recognitionRunsOneAtATime() {
  FrameTools tools;
  QSignalSpy recognizing(&tools, &PdfTools::recognizingChanged);
  QSignalSpy finished(&tools, &PdfTools::finished);
  Gate gate;
  int delivered = 0;
  std::atomic<bool> secondRan{false};
  tools.startRecognition([&] {
    gate.wait();
    return std::function<void()>([&] { ++delivered; });
  });
  tools.startRecognition([&] {
    secondRan = true;
    return std::function<void()>();
  });
  QCOMPARE(recognizing.size(), 1);
  QVERIFY(tools.recognizing());
  // A busy job runs beside it, and the busy job's cancel leaves it alone.
  QVERIFY(!tools.busy());
  tools.startJob(0, QStringLiteral("작업"), [](QString&, QString&) { return true; });
  QVERIFY(finished.wait(TestTime::ms(10000)));
  tools.cancel();
  QVERIFY(tools.recognizing());
  gate.open();
  QTRY_VERIFY(!tools.recognizing());
  QCOMPARE(recognizing.size(), 2);
  QCOMPARE(delivered, 1);
  QVERIFY(!secondRan.load());
}

QTEST_GUILESS_MAIN(PdfToolsFrameTest)
#include "pdf_tools_frame_test.moc"
