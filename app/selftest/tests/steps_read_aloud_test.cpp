// The self-test's read-aloud steps 100–107 in the program's own main
// window under Xvfb, on two-page documents whose lines the program writes
// itself, read silently with the system voice: the whole chain (sentences
// with their boxes, reading with marks, pause, one on and back, on to
// page 2, the natural voice skipped), a first sentence running into the
// second, pages whose sentences lack what the checks look for, no document, and an empty model folder for the natural
// voice.

#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "document/tests/pdf_fixture.h"
#include "editor/editor_document.h"
#include "reader/read_aloud.h"
#include "selftest/runner.h"
#include "selftest/selftest_groups.h"
#include "selftest/steps_read_aloud.h"
#include "selftest/tests/window_run.h"
#include "shell/program_shell.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

using namespace SelfTest;

namespace {

constexpr int kFirstPosition = 100;
constexpr float kSize = 14;
constexpr double kLeft = 72;
constexpr double kPitch = 19;

// Two empty A4 pages.
QByteArray twoPages() {
  return pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] >>"});
}

// Lines of one page, each a paragraph's line when it follows the one
// before at the pitch.
struct PageLines {
  double top;
  QStringList lines;
};

const QString kHeading = QStringLiteral("Kestrel 읽기 시험 문서입니다. 이 문서는 소리 내어 읽힙니다.");
const QStringList kLinkOverTwoLines{QStringLiteral("자세한 사용법은 외부 링크"),
                                    QStringLiteral("GitHub의 안내에서 볼 수 있습니다.")};
// Enough sentences that the fast reading is still on page 1 when looked at.
const QStringList kMore{QStringLiteral("셋째 문단은 읽기 도중에 멈추는 시험을 돕습니다. 문장은 하나씩 읽힙니다."),
                        QStringLiteral("넷째 문단도 있습니다. 문장이 많을수록 읽기가 길어집니다.")};
const QString kLast = QStringLiteral("이 쪽의 마지막 문장은 여기에 있습니다.");
// Every line but the last as wide as the first, a word cut at each end:
// set by syllables.
const QStringList kWrapped{QStringLiteral("화면의 글자는 선택되고 복사되"), QStringLiteral("어야 합니다. 줄 끝에서 나뉘어"),
                           QStringLiteral("도 이어집니다.")};

}  // namespace

Q_DECLARE_METATYPE(PageLines)

class StepsReadAloudTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<ProgramShell> m_shell;
  QQuickWindow* m_window = nullptr;
  int m_cases = 0;

  // A fresh document of the pages' lines; none when open is false.
  bool openDocument(bool open, const QList<QList<PageLines>>& pages) {
    closeAllDocuments(*m_shell);
    if (!open)
      return true;
    const QString path = writeFile(QDir(m_dir.path()), QStringLiteral("case%1.pdf").arg(m_cases), twoPages());
    if (!m_shell->controller.openPath(path))
      return false;
    EditorDocument* document = m_shell->controller.current();
    for (int page = 0; page < pages.size(); ++page)
      for (const PageLines& paragraph : pages[page])
        for (int line = 0; line < paragraph.lines.size(); ++line)
          if (!document->insertText(page, QPointF(kLeft, paragraph.top + line * kPitch), paragraph.lines[line], kSize,
                                    Qt::black, QString()))
            return false;
    return true;
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    // No model can be had here: the natural voice is skipped.
    qunsetenv("KESTREL_TEST_TTS_SRC");
    m_window = showProgramWindow(m_shell);
    QVERIFY2(m_window, "the program's window on X11");
  }
  void cleanupTestCase() { closeProgramWindow(m_shell); }

  void steps_data() {
    QTest::addColumn<bool>("open");
    QTest::addColumn<QList<QList<PageLines>>>("pages");
    QTest::addColumn<QList<int>>("positions");
    // Whether KESTREL_TEST_TTS_SRC names an empty folder.
    QTest::addColumn<bool>("emptyModel");
    // Each a whole report line, as a pattern; in this order, other lines
    // between them.
    QTest::addColumn<QStringList>("expected");
    const QList<int> all{100, 101, 102, 103, 104, 105, 106, 107};
    const QStringList skipped{R"(\[PASS\] stop clears the reading mark)",
                              R"(  AI voice: skipped \(KESTREL_TEST_TTS_SRC not set: no voice model here\))"};
    QTest::newRow("the whole chain")
        << true
        << QList<QList<PageLines>>{
               {{100, {kHeading}}, {160, kLinkOverTwoLines}, {240, {kMore[0]}}, {300, {kMore[1]}}, {360, {kLast}}},
               {{100, kWrapped}, {200, {kMore[0]}}, {260, {kLast}}}}
        << all << false
        << QStringList{R"(  page 1 sentences: 8; first: Kestrel 읽기 시험 문서입니다\.)",
                       R"(\[PASS\] read-aloud: page split into sentences with positions \(8\))",
                       R"(\[PASS\] read-aloud: sentence runs on across line ends \(2 lines\), word split by a wrap joined: yes)",
                       R"(\[PASS\] system voice reads sentence by sentence \(sentence [3-8], \d+ marks, \d+ ms\))",
                       R"(\[PASS\] pause)", R"(\[PASS\] next sentence \((\d) -> \d\))",
                       R"(\[PASS\] previous sentence \(back to \d\))",
                       R"(  started at the last sentence of page 1 \(of 8\))",
                       R"(\[PASS\] continues onto the next page \(page 2\))"}
               + skipped;
    // All there but the first sentence's end: it runs on over "문서는".
    QTest::newRow("the first sentence running into the second")
        << true
        << QList<QList<PageLines>>{{{100, {QStringLiteral("Kestrel 읽기 시험 문서이며 이 문서는 소리 내어 읽힙니다.")}},
                                    {160, kLinkOverTwoLines},
                                    {240, {kLast}}},
                                   {{100, kWrapped}, {200, {kMore[0]}}}}
        << QList<int>{100, 105} << false
        << QStringList{R"(\[PASS\] read-aloud: page split into sentences with positions \(3\))",
                       R"(\[FAIL\] read-aloud: sentence runs on across line ends \(2 lines\), word split by a wrap joined: yes)",
                       R"(\[PASS\] continues onto the next page \(page 2\))"};
    // The link on one line, page 2 set by words (its second line short),
    // the first sentence swallowing "문서는".
    QTest::newRow("sentences without what the checks look for")
        << true
        << QList<QList<PageLines>>{{{100, {QStringLiteral("Kestrel 읽기 시험 문서이며 이 문서는 소리 내어 읽힙니다.")}},
                                    {160, {kLinkOverTwoLines.join(QLatin1Char(' '))}},
                                    {240, {kLast}}},
                                   {{100, {kWrapped[0], QStringLiteral("어야 합니다."), kWrapped[2]}}}}
        << QList<int>{100, 105, 106} << false
        << QStringList{R"(\[PASS\] read-aloud: page split into sentences with positions \(3\))",
                       R"(\[FAIL\] read-aloud: sentence runs on across line ends \(1 lines\), word split by a wrap joined: no)",
                       R"(\[PASS\] continues onto the next page \(page 2\))"}
               + skipped;
    QTest::newRow("no document")
        << false << QList<QList<PageLines>>{} << all << false
        << QStringList{R"(  page 1 sentences: 0; first: )",
                       R"(\[FAIL\] read-aloud: page split into sentences with positions \(0\))",
                       R"(\[FAIL\] read-aloud: sentence runs on across line ends \(0 lines\), word split by a wrap joined: no)",
                       R"(\[FAIL\] system voice reads sentence by sentence \(sentence 0, 0 marks, \d+ ms\))",
                       R"(\[FAIL\] pause)", R"(\[FAIL\] next sentence \(0 -> 0\))",
                       R"(\[FAIL\] previous sentence \(back to 0\))",
                       R"(  started at the last sentence of page 1 \(of 0\))",
                       R"(\[FAIL\] continues onto the next page \(page 0\))"}
               + skipped;
    // The copies find nothing, the pack is not installed, and the reader
    // falls back to the system voice at once.
    QTest::newRow("an empty model folder")
        << true << QList<QList<PageLines>>{{{100, {kHeading}}, {160, {kLast}}}, {{100, {kLast}}}}
        << QList<int>{100, 105, 106, 107} << true
        << QStringList{R"(\[FAIL\] read-aloud: sentence runs on across line ends \(0 lines\), word split by a wrap joined: no)",
                       R"(\[PASS\] stop clears the reading mark)", R"(\[FAIL\] AI voice folder ready for the test)",
                       R"(\[FAIL\] AI voice reads \(first sound after -?\d+ ms, sentence \d+ after \d+ ms\))",
                       R"(  AI voice spoke: .*)"};
  }
  void steps() {
    QFETCH(bool, open);
    QFETCH(QList<QList<PageLines>>, pages);
    QFETCH(QList<int>, positions);
    QFETCH(bool, emptyModel);
    QFETCH(QStringList, expected);
    QVERIFY(openDocument(open, pages));
    const QString model = m_dir.filePath(QStringLiteral("model%1").arg(m_cases));
    if (emptyModel) {
      QVERIFY(QDir().mkpath(model));
      qputenv("KESTREL_TEST_TTS_SRC", model.toUtf8());
    }
    const QStringList report = runGroupAt(*m_shell, m_dir.filePath(QStringLiteral("out%1").arg(m_cases++)),
                                          appendReadAloudSteps, positions, kFirstPosition, 50000);
    qunsetenv("KESTREL_TEST_TTS_SRC");
    const QString mismatch = reportMismatch(report, expected);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // Reading stopped, with the system voice.
    ReadAloud* reader = m_shell->controller.reader();
    QVERIFY(!reader->active());
    QCOMPARE(reader->engine(), QStringLiteral("system"));
  }
};

QTEST_MAIN(StepsReadAloudTest)
#include "steps_read_aloud_test.moc"
