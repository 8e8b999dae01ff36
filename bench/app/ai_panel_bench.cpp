// Assistant panel harness (not a test): the real main window at 1380 x 900
// under X with the assistant's panel open, its service pointed at the tests'
// loopback chat server (ai_mock_server.py) as a local Ollama server.
// - "service": an answer of 20,000 characters of Markdown with lists and 200
//   page citations (then one of 60,000 with 600), which the server streams
//   in 2,000 writes 5 ms apart, asked through the panel (Ai.ask). The
//   service passes the answer on at most every 50 ms, so the conversation
//   hears about 200 of those writes;
// - "direct": the same answer given to the conversation's updateLast in
//   2,000 steps from a 5 ms timer, as a service without that interval would.
//   Each records every frame from the first update to 300 ms after the end
//   (those before it, while the question's rows are made and the list
//   scrolls to them, go to standard error): the interval between swaps, the GUI thread's part
//   of the frame (its start to the end of the scene graph's sync) and the
//   GUI thread's processor time from one frame's start to the next (the
//   conversation's notice, the bubble's layout and, with the software scene
//   graph, the render), each against 16 ms; the conversation's notices, the
//   shortest time between two (at most one a frame) and the time the panel
//   takes to handle one; the message rows made once the list has settled on
//   the new rows (goal none) and whether the answer's row is the same item
//   at the end.
// - "switch": two documents whose conversations hold 200 messages each, the
//   current tab switched from one to the other: from the switch to the first
//   frame presented after it (goal 100 ms), beside the same switches with
//   the panel closed again.
//
// With HARNESS_EVENTS=1 the events inside every frame interval over 16 ms
// are printed to standard error.
//
// Prints "measure, value, goal" TSV rows to standard output, each run's
// figures to standard error.
//
// Usage: ai_panel_bench [--runs 3] [--sizes 20000,60000] [--chunks 2000] [--delay-ms 5] [--history 20]
//                       [--messages 200] [--switches 10] [--doc F.pdf] [--other F.pdf] [--only service,direct,switch]
//   e.g. xvfb-run -a -s "-screen 0 1920x1080x24" build/rel/bench/ai_panel_bench

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QPointer>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "ai/ai_bubble_text.h"
#include "ai/ai_conversation.h"
#include "ai/tests/ai_mock.h"
#include "document/pdf_document.h"
#include "document_window.h"
#include "event_timing.h"
#include "frame_recording.h"
#include "frame_starts.h"
#include "frame_window.h"
#include "harness_figures.h"
#include "markdown_answers.h"
#include "shell/program_shell.h"
#include "swap_timer.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

harness::TimedEventsApplication<QGuiApplication>* timedApp = nullptr;

constexpr double kFrameBudgetMs = 16;
constexpr double kSwitchBudgetMs = 100;
const QString kModel = QStringLiteral("mock-model");

// The bytes of one Ollama stream line as the server writes it (Python's
// json.dumps with ensure_ascii off), for the offsets of its writes.
qsizetype ollamaLineBytes(const QString& delta) {
  static const QByteArray head = "{\"model\": \"" + kModel.toUtf8() + "\", \"message\": {\"role\": \"assistant\", "
                                                                     "\"content\": \"";
  static const QByteArray tail = "\"}, \"done\": false}\n";
  qsizetype bytes = head.size() + tail.size();
  for (const QChar c : delta) {
    const char16_t u = c.unicode();
    if (u == '"' || u == '\\' || u == '\n' || u == '\r' || u == '\t' || u == '\b' || u == '\f')
      bytes += 2;
    else if (u < 0x20)
      bytes += 6;
    else
      bytes += u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
  }
  return bytes;
}

// A stream of the answer in pieces of `step` characters, one write each,
// `delayMs` before every write.
QJsonObject streamedAnswer(const QString& answer, int step, int delayMs) {
  QJsonArray split;
  qsizetype offset = 0;
  for (qsizetype i = 0; i < answer.size(); i += step) {
    offset += ollamaLineBytes(answer.mid(i, step));
    split.append(double(offset));
  }
  return {{"path", "/api/chat"}, {"answer", answer}, {"delta_chars", step}, {"delay_ms", delayMs}, {"split", split}};
}

// The message rows of the chat list: those made since reset(), and whether
// one item is still the same.
class RowWatch {
public:
  explicit RowWatch(QQuickItem* list) : m_content(list->property("contentItem").value<QQuickItem*>()) {
    QObject::connect(m_content, &QQuickItem::childrenChanged, m_content, [this] { look(); });
    reset();
  }

  void reset() {
    look();
    m_made = 0;
    m_resetAt = harness::steadyMs();
  }
  int made() const { return m_made; }

  // The row item showing model row `index`, or null.
  QQuickItem* rowItem(int index) const {
    for (QQuickItem* child : m_content->childItems()) {
      if (isRow(child) && child->property("index").toInt() == index)
        return child;
    }
    return nullptr;
  }

private:
  static bool isRow(const QQuickItem* item) {
    return QByteArray(item->metaObject()->className()).startsWith("AiMessageRow");
  }

  void look() {
    m_seen.removeIf([](const QPointer<QQuickItem>& p) { return p.isNull(); });
    for (QQuickItem* child : m_content->childItems()) {
      if (!isRow(child) || std::any_of(m_seen.cbegin(), m_seen.cend(), [&](const auto& p) { return p == child; }))
        continue;
      m_seen.append(child);
      ++m_made;
      if (qEnvironmentVariableIsSet("ROWS"))
        std::fprintf(stderr, "  row %d made at %.1f ms\n", child->property("index").toInt(), harness::steadyMs() - m_resetAt);
    }
  }

  QQuickItem* m_content;
  QList<QPointer<QQuickItem>> m_seen;
  int m_made = 0;
  double m_resetAt = 0;
};

struct StreamRun {
  SwapTimings swaps;
  QList<double> cpuPerFrame;
  double stallMs = 0;
  int updates = 0;  // the service's chunks, or the calls of updateLast
  int notices = 0;  // the conversation's dataChanged
  QList<double> handlingMs;  // each notice's handling by the panel
  double shortestGapMs = -1;
  int rowsBefore = 0;  // made while the list settles on the new rows
  int rowsMade = 0;    // made from then to the end
  bool rowKept = false;
  double askedIntervalMaxMs = -1;  // the frames from the question to the first update
  double askedCpuMaxMs = -1;
  int pieces = 0;        // the bubble's pieces at the end
  int longestPiece = 0;  // in characters
  double streamMs = 0;  // the first update to the end
  QString error;
};

// What one phase and size gathered over its runs.
struct StreamFigures {
  QList<double> intervals, guiPart, cpuPerFrame, stalls, updates, notices, gaps, rowsMade, kept, streamMs, handling;

  void add(const StreamRun& r) {
    intervals << r.swaps.intervals;
    guiPart << r.swaps.guiWork;
    cpuPerFrame << r.cpuPerFrame;
    stalls << r.stallMs;
    updates << r.updates;
    notices << r.notices;
    handling << r.handlingMs;
    gaps << r.shortestGapMs;
    rowsMade << r.rowsMade;
    kept << (r.rowKept ? 1 : 0);
    streamMs << r.streamMs;
  }

  void print(const QByteArray& name) const {
    auto p = [&](const char* measure, double value, const char* goal, int decimals = 2) {
      harness::row((name + ": " + measure).constData(), value, goal, decimals);
    };
    const QByteArray within = "<= " + QByteArray::number(kFrameBudgetMs);
    p("stream s median", harness::percentile(streamMs, 0.5) / 1000, "about 10");
    p("updates median", harness::percentile(updates, 0.5), "", 0);
    p("notices median", harness::percentile(notices, 0.5), "", 0);
    p("shortest gap between notices ms", *std::min_element(gaps.begin(), gaps.end()), ">= 16");
    p("notice handling p50 ms", harness::percentile(handling, 0.5), "");
    p("notice handling p99 ms", harness::percentile(handling, 0.99), "");
    p("notice handling max ms", harness::maximum(handling), "");
    p("frames", double(intervals.size()), "", 0);
    p("frame interval p50 ms", harness::percentile(intervals, 0.5), "");
    p("frame interval p99 ms", harness::percentile(intervals, 0.99), "");
    p("frame interval max ms", harness::maximum(intervals), "");
    p("frame intervals over 16 ms", harness::countOver(intervals, kFrameBudgetMs), "", 0);
    p("GUI part of frame p99 ms", harness::percentile(guiPart, 0.99), within.constData());
    p("GUI part of frame max ms", harness::maximum(guiPart), within.constData());
    p("GUI part of frame over 16 ms", harness::countOver(guiPart, kFrameBudgetMs), "0", 0);
    p("GUI thread per frame p99 ms", harness::percentile(cpuPerFrame, 0.99), within.constData());
    p("GUI thread per frame max ms", harness::maximum(cpuPerFrame), within.constData());
    p("GUI thread per frame over 16 ms", harness::countOver(cpuPerFrame, kFrameBudgetMs), "0", 0);
    p("GUI thread longest stall ms", harness::maximum(stalls), "");
    p("message rows made during the stream max", harness::maximum(rowsMade), "0", 0);
    p("answer row kept in runs", std::count(kept.begin(), kept.end(), 1.0), "all", 0);
  }
};

class Bench {
public:
  Bench(ProgramShell& shell, AiMock& mock) : m_shell(shell), m_mock(mock), m_window(shell.window()) {}

  bool openPanel() {
    evaluate(m_window, QStringLiteral("win.aiOpen = true"));
    if (!harness::spin([&] { return evaluate(m_window, QStringLiteral("win.aiPanel !== null && win.aiPanel.visible"))
                                        .toBool(); },
                       10000))
      return false;
    m_panel = evaluate(m_window, QStringLiteral("win.aiPanel")).value<QObject*>();
    m_list = m_panel ? m_panel->findChild<QQuickItem*>(QStringLiteral("aiChat")) : nullptr;
    if (!m_list)
      return false;
    m_rows = std::make_unique<RowWatch>(m_list);
    harness::spin([] { return false; }, 500);
    return true;
  }

  AiConversation* shown() const { return qobject_cast<AiConversation*>(m_panel->property("messages").value<QObject*>()); }

  // `count` earlier messages of the conversation: questions and finished
  // answers of 300 to 1,500 characters, one in ten proposing highlights.
  static void fill(AiConversation* conversation, int count, unsigned seed) {
    conversation->clear();
    for (int i = 0; i + 1 < count; i += 2) {
      const QString question = QStringLiteral("%1장의 핵심을 정리하고 근거가 된 쪽을 알려줘").arg(i / 2 + 1);
      conversation->addUser(question);
      conversation->addAssistant({{"task", "ask"}, {"question", question}, {"label", question}, {"language", ""}});
      const int chars = 300 + int((seed + unsigned(i) * 7919u) % 1200u);
      QString answer = markdownAnswer(chars, std::max(1, chars / 100), seed + unsigned(i)).text;
      if (i % 20 == 0)
        answer += QStringLiteral("\n\n```kestrel-actions\n[{\"action\": \"highlight\", \"page\": 2, \"text\": "
                                 "\"trace\"}, {\"action\": \"note\", \"page\": 3, \"text\": \"확인할 것\"}]\n```");
      conversation->finishLast(answer, QString(), kModel);
    }
  }

  // Times the conversation's streamed notices as they start: connected
  // before the panel's list, so the list's handling of each comes after.
  void watchNotices(AiConversation* conversation) {
    QObject::connect(conversation, &QAbstractItemModel::dataChanged, conversation,
                     [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
      // The streamed notices name the roles they change; the end's names none.
      if (m_notices && !roles.isEmpty())
        m_notices->append(harness::steadyMs());
    });
  }

  // One answer streamed into the panel's conversation, through the service
  // (direct false) or by updateLast from a timer.
  StreamRun stream(bool direct, const QString& answer, int chunks, int delayMs, int history, unsigned seed) {
    StreamRun run;
    AiConversation* conversation = shown();
    fill(conversation, history, seed);
    evaluate(m_window, QStringLiteral("aiPanel.scrollToEnd()"));
    harness::spin([] { return false; }, 500);
    const int step = int((answer.size() + chunks - 1) / chunks);
    const QString question = QStringLiteral("이 문서의 주장과 근거를 쪽마다 자세히 정리해줘");
    if (!direct)
      m_mock.script(streamedAnswer(answer, step, delayMs));

    bool ended = false;
    double firstUpdate = -1, endedAt = -1;
    QList<double> notices;
    QObject context;
    // The frames from the question to the first update (its rows made, the
    // list scrolled to them), then the stream's.
    SwapTimer swaps(m_window);
    FrameStarts starts(m_window);
    harness::StallMeter stall;
    SwapTimings asked;
    const auto updated = [&] {
      if (firstUpdate >= 0)
        return;
      firstUpdate = harness::steadyMs();
      m_notices = &notices;
      swaps.record(&run.swaps);
      run.askedIntervalMaxMs = harness::maximum(asked.intervals);
      run.askedCpuMaxMs = harness::maximum(starts.perFrame());
      starts.cpuMs.clear();
      stall.start();
    };
    const auto end = [&] {
      ended = true;
      endedAt = harness::steadyMs();
    };
    QObject::connect(&m_shell.ai, &AiService::chunk, &context, [&] {
      updated();
      ++run.updates;
    });
    QObject::connect(&m_shell.ai, &AiService::finished, &context, [&](const QString&, const QString& error) {
      run.error = error;
      end();
    });

    swaps.record(&asked);
    starts.recording = true;
    if (direct) {
      evaluate(m_window, QStringLiteral("aiPanel.push('user', '%1'); aiPanel.push('assistant', '', { req: { task: "
                                        "'ask', question: '%1', label: '%1', language: '' } })")
                             .arg(question));
    } else {
      evaluate(m_window, QStringLiteral("aiPanel.run('ask', '%1', '%1')").arg(question));
    }
    const int streamRow = conversation->count() - 1;
    m_rows->reset();
    harness::spin([&] { return m_rows->rowItem(streamRow) != nullptr; }, 5000);
    const QPointer<QQuickItem> rowItem = m_rows->rowItem(streamRow);
    // The list scrolls to the new rows and makes the question's row and the
    // one before it a few frames later, with a stream or without; the rows
    // made after are the stream's.
    harness::spin([&] { return m_rows->rowItem(streamRow - 1) && (streamRow < 2 || m_rows->rowItem(streamRow - 2)); },
                  2000);
    run.rowsBefore = m_rows->made();
    m_rows->reset();
    // Connected after the list and the row's own parts: the end of the
    // panel's handling.
    QObject::connect(conversation, &QAbstractItemModel::dataChanged, &context,
                     [&](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
      if (m_notices && !roles.isEmpty() && !notices.isEmpty())
        run.handlingMs << harness::steadyMs() - notices.last();
    });
    QTimer steps;
    steps.setTimerType(Qt::PreciseTimer);
    steps.setInterval(delayMs);
    int given = 0;
    if (direct) {
      QObject::connect(&steps, &QTimer::timeout, &context, [&] {
        updated();
        ++given;
        if (qsizetype(given) * step < answer.size()) {
          conversation->updateLast(answer.left(qsizetype(given) * step));
          ++run.updates;
          return;
        }
        steps.stop();
        conversation->finishLast(answer, QString(), kModel);
        end();
      });
      steps.start();
    }
    // The window keeps drawing meanwhile, as the input's cursor makes it.
    const bool done = harness::spin([&] {
      m_window->update();
      return ended;
    }, 900000);
    const double until = harness::steadyMs() + 300;
    harness::spin([&] {
      m_window->update();
      return harness::steadyMs() > until;
    }, 1000);
    m_notices = nullptr;
    stall.stop();
    starts.recording = false;
    swaps.record(nullptr);
    steps.stop();
    if (!done)
      run.error = QStringLiteral("no end within 15 minutes");
    run.cpuPerFrame = starts.perFrame();
    run.stallMs = stall.longest();
    run.rowsMade = m_rows->made();
    run.rowKept = !rowItem.isNull() && m_rows->rowItem(streamRow) == rowItem.data();
    if (const auto* bubble = rowItem ? rowItem->findChild<AiBubbleText*>() : nullptr) {
      run.pieces = bubble->rowCount();
      for (int i = 0; i < bubble->rowCount(); ++i)
        run.longestPiece = std::max(run.longestPiece,
                                    int(bubble->data(bubble->index(i), AiBubbleText::TextRole).toString().size()));
    }
    run.streamMs = endedAt - firstUpdate;
    run.notices = int(notices.size());
    for (qsizetype i = 1; i < notices.size(); ++i) {
      const double gap = notices[i] - notices[i - 1];
      if (run.shortestGapMs < 0 || gap < run.shortestGapMs)
        run.shortestGapMs = gap;
    }
    const QString shownText = conversation->get(streamRow).value(QStringLiteral("text")).toString();
    if (run.error.isEmpty() && shownText != answer)
      run.error = QStringLiteral("the row holds %1 of %2 characters").arg(shownText.size()).arg(answer.size());
    return run;
  }

  // The conversation of the document at tab `index`.
  AiConversation* conversationOf(int index) const {
    return qobject_cast<AiConversation*>(
        evaluate(m_window, QStringLiteral("AiConversations.conversationFor(App.documents[%1].filePath, "
                                          "App.documents[%1].docId)")
                               .arg(index))
            .value<QObject*>());
  }

  struct Switch {
    double presentedMs = -1;  // the switch to the first frame presented after it
    double callMs = -1;       // the switch's own call
    double firstGuiMs = -1;   // that frame's GUI part
    int rowsMade = 0;
    int rowsShown = -1;
  };

  Switch switchTo(int index) {
    Switch s;
    QElapsedTimer clock;
    QMutex lock;
    bool switched = false, began = false;
    QObject context;
    // A frame that began before the switch does not show it.
    QObject::connect(m_window, &QQuickWindow::beforeFrameBegin, &context, [&] {
      QMutexLocker locked(&lock);
      began = began || switched;
    }, Qt::DirectConnection);
    QObject::connect(m_window, &QQuickWindow::frameSwapped, &context, [&] {
      QMutexLocker locked(&lock);
      if (began && s.presentedMs < 0)
        s.presentedMs = double(clock.nsecsElapsed()) / 1e6;
    }, Qt::DirectConnection);
    SwapTimer swaps(m_window);
    SwapTimings timings;
    m_rows->reset();
    {
      QMutexLocker locked(&lock);
      switched = true;
      swaps.record(&timings);
      clock.start();
    }
    m_shell.controller.setCurrentIndex(index);
    s.callMs = double(clock.nsecsElapsed()) / 1e6;
    harness::spin([&] {
      QMutexLocker locked(&lock);
      return s.presentedMs >= 0;
    }, 5000);
    swaps.record(nullptr);
    harness::spin([] { return false; }, 300);
    s.firstGuiMs = timings.guiWork.value(0, -1);
    s.rowsMade = m_rows->made();
    s.rowsShown = m_list->property("count").toInt();
    return s;
  }

private:
  ProgramShell& m_shell;
  AiMock& m_mock;
  QQuickWindow* m_window;
  QObject* m_panel = nullptr;
  QQuickItem* m_list = nullptr;
  std::unique_ptr<RowWatch> m_rows;
  QList<double>* m_notices = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  likeTheProgramOnX();
  // Fresh settings: the service's addresses and models are this harness's own.
  QTemporaryDir home;
  for (const char* sub : {"config", "data", "cache", "state"}) {
    QDir(home.path()).mkpath(QString::fromLatin1(sub));
    qputenv((QByteArray("XDG_") + QByteArray(sub).toUpper() + "_HOME").constData(),
            QDir(home.path()).filePath(QString::fromLatin1(sub)).toLocal8Bit());
  }
  harness::TimedEventsApplication<QGuiApplication> app(argc, argv);
  timedApp = &app;
  sceneGraphLikeTheProgram();
  useProgramSettings();
  const int runs = std::max(1, harness::option("--runs", QStringLiteral("3")).toInt());
  const int chunks = std::max(1, harness::option("--chunks", QStringLiteral("2000")).toInt());
  const int delayMs = std::max(1, harness::option("--delay-ms", QStringLiteral("5")).toInt());
  const int history = harness::option("--history", QStringLiteral("20")).toInt();
  const int messages = harness::option("--messages", QStringLiteral("200")).toInt();
  const int switches = harness::option("--switches", QStringLiteral("10")).toInt();
  const QStringList only =
      harness::option("--only", QStringLiteral("service,direct,switch")).split(QLatin1Char(','), Qt::SkipEmptyParts);
  QList<int> sizes;
  for (const QString& size : harness::option("--sizes", QStringLiteral("20000,60000")).split(QLatin1Char(',')))
    sizes << size.toInt();
  const QString doc = harness::option("--doc", QStringLiteral(KESTREL_SHARED_DIR "/corpus/pdfjs/tracemonkey.pdf"));
  const QString other =
      harness::option("--other", QStringLiteral(KESTREL_SHARED_DIR "/corpus/pdfjs/freeculture.pdf"));

  AiMock mock;
  if (!mock.ok()) {
    std::fprintf(stderr, "ai_panel_bench: the mock server did not start\n");
    return 1;
  }
  ProgramShell shell(QStringLiteral("ko"), nullptr);
  shell.ai.setBaseUrl(QStringLiteral("ollama"), mock.base());
  shell.ai.setModelFor(QStringLiteral("ollama"), kModel);
  shell.ai.setProvider(QStringLiteral("ollama"));
  if (!showDocumentWindow(shell, QSize(1380, 900), doc)) {
    std::fprintf(stderr, "ai_panel_bench: the window or %s did not come\n", qPrintable(doc));
    return 1;
  }
  // The deferred dialogs build in slices between frames for a few seconds
  // after the start; the figures are the panel's alone.
  if (!harness::spin([&] { return shell.incubation.incubatingObjectCount() == 0; }, 60000))
    std::fprintf(stderr, "ai_panel_bench: the deferred parts are still building\n");
  Bench bench(shell, mock);
  if (AiConversation* first = bench.conversationOf(0))
    bench.watchNotices(first);
  if (!bench.openPanel()) {
    std::fprintf(stderr, "ai_panel_bench: the assistant's panel did not open\n");
    return 1;
  }
  std::printf("measure\tvalue\tgoal\n");

  for (const bool direct : {false, true}) {
    const QString phase = direct ? QStringLiteral("direct") : QStringLiteral("service");
    if (!only.contains(phase))
      continue;
    for (const int size : sizes) {
      const MarkdownAnswer answer = markdownAnswer(size, size / 100, 7);
      StreamFigures figures;
      for (int r = 0; r < runs; ++r) {
        const StreamRun run = bench.stream(direct, answer.text, chunks, delayMs, history, 100 + unsigned(r));
        if (!run.error.isEmpty()) {
          std::fprintf(stderr, "ai_panel_bench: %s %d, run %d: %s\n", qPrintable(phase), size, r + 1,
                       qPrintable(run.error));
          return 1;
        }
        std::fprintf(stderr,
                     "%s %d chars (%d citations, %d ranges), run %d: %.1f s, %d updates, %d notices (gap >= %.1f "
                     "ms, handled in %.1f ms median, %.1f ms max), %lld frames, interval max %.1f ms, GUI part max %.1f ms (%d over), GUI thread per frame "
                     "max %.1f ms (%d over), stall %.1f ms, rows made %d (%d as the list settled), row kept %s, %d pieces (longest %d characters); before the first "
                     "update: interval max %.1f ms, GUI thread per frame max %.1f ms\n",
                     qPrintable(phase), size, answer.citations, answer.ranges, r + 1, run.streamMs / 1000, run.updates,
                     run.notices, run.shortestGapMs, harness::percentile(run.handlingMs, 0.5),
                     harness::maximum(run.handlingMs), qlonglong(run.swaps.intervals.size()),
                     harness::maximum(run.swaps.intervals), harness::maximum(run.swaps.guiWork),
                     harness::countOver(run.swaps.guiWork, kFrameBudgetMs), harness::maximum(run.cpuPerFrame),
                     harness::countOver(run.cpuPerFrame, kFrameBudgetMs), run.stallMs, run.rowsMade,
                     run.rowsBefore, run.rowKept ? "yes" : "no", run.pieces, run.longestPiece, run.askedIntervalMaxMs,
                     run.askedCpuMaxMs);
        timedApp->printLongIntervals(run.swaps.intervals, run.swaps.swapAtSteadyMs, kFrameBudgetMs,
                                     QStringLiteral("%1 %2, run %3").arg(phase).arg(size).arg(r + 1));
        figures.add(run);
      }
      figures.print(QStringLiteral("%1 %2 chars").arg(phase).arg(size).toUtf8());
    }
  }

  if (only.contains(QStringLiteral("switch"))) {
    if (!shell.controller.openPath(other)) {
      std::fprintf(stderr, "ai_panel_bench: %s did not open\n", qPrintable(other));
      return 1;
    }
    harness::spin([] { return false; }, 2000);
    for (int index = 0; index < 2; ++index)
      Bench::fill(bench.conversationOf(index), messages, 1000 + unsigned(index) * 500);
    harness::spin([] { return false; }, 1000);
    for (const bool open : {true, false}) {
      evaluate(shell.window(), open ? QStringLiteral("win.aiOpen = true") : QStringLiteral("win.aiOpen = false"));
      harness::spin([] { return false; }, 1000);
      const QByteArray name = open ? "switch, panel open" : "switch, panel closed";
      QList<double> presented;
      int over = 0;
      for (int s = 0; s < switches; ++s) {
        const int to = 1 - shell.controller.currentIndex();
        const Bench::Switch result = bench.switchTo(to);
        presented << result.presentedMs;
        over += result.presentedMs > kSwitchBudgetMs ? 1 : 0;
        std::fprintf(stderr, "%s %d to tab %d: first frame %.1f ms (call %.1f ms, its GUI part %.1f ms), %d rows "
                     "made, %d listed\n",
                     name.constData(), s + 1, to, result.presentedMs, result.callMs, result.firstGuiMs, result.rowsMade,
                     result.rowsShown);
        harness::row((name + ": switch " + QByteArray::number(s + 1) + " to first frame ms").constData(),
                     result.presentedMs, open ? "<= 100" : "");
        harness::spin([] { return false; }, 1000);
      }
      harness::row((name + ": to first frame median ms").constData(), harness::percentile(presented, 0.5), "");
      harness::row((name + ": to first frame max ms").constData(), harness::maximum(presented),
                   open ? "<= 100" : "");
      harness::row((name + ": switches over 100 ms").constData(), over, open ? "0" : "", 0);
    }
  }
  for (int i = shell.controller.count() - 1; i >= 0; --i)
    shell.controller.closeDocument(i, true);
  return 0;
}
