// The read-aloud steps on the current document. Clips play silently (no
// sound device here): 25 times faster than real time to get through
// sentences, at real time while one sentence on and back is checked.

#include <QVariantList>
#include <algorithm>
#include <memory>

#include "document/document_text_pages.h"
#include "editor/editor_document.h"
#include "reader/read_aloud.h"
#include "shell/app_controller.h"
#include "steps_ai_voice.h"
#include "steps_read_aloud.h"

namespace SelfTest {

namespace {

constexpr double kFast = 25;
constexpr double kRealTime = 1;
constexpr int kPollMs = 200;
constexpr int kSentencesWaitMs = 20000;
constexpr int kNextPageWaitMs = 25000;
constexpr int kStartedMs = 300;
constexpr int kRestartedMs = 2500;
constexpr int kMovedMs = 1200;
constexpr int kLastSentenceMs = 500;
constexpr int kStoppedMs = 200;
constexpr int kFirstTextChars = 40;
constexpr int kMinSentences = 3;
constexpr int kLinkLines = 2;
// "외부 링크 " and the linked service's name, 12 characters in all.
const QString kLinkText = QStringLiteral("외부 링크 GitHub");
const QString kWrappedSentence = QStringLiteral("선택되고 복사되어야 합니다.");
const QString kFirstWord = QStringLiteral("Kestrel");
const QString kSecondSentenceWord = QStringLiteral("문서는");
const QPointF kFromFirst(-1, -1);

QList<PageSentence> sentencesOf(EditorDocument* document, int page) {
  return document ? document->textPages().pageSentences(page) : QList<PageSentence>();
}

// The boxes of the last sentence holding the link text; 0 for none.
int linkLines(const QList<PageSentence>& sentences) {
  const auto last = std::find_if(sentences.rbegin(), sentences.rend(),
                                 [](const PageSentence& s) { return s.text.contains(kLinkText); });
  return last == sentences.rend() ? 0 : int(last->boxes.size());
}

void checkSentences(Runner& run, EditorDocument* document) {
  const QList<PageSentence> first = sentencesOf(document, 0);
  const QString head = first.isEmpty() ? QString() : first.front().text;
  run.log(QStringLiteral("  page 1 sentences: %1; first: %2").arg(first.size()).arg(head.left(kFirstTextChars)));
  const bool boxed = std::all_of(first.begin(), first.end(), [](const PageSentence& s) { return !s.boxes.isEmpty(); });
  run.check(first.size() >= kMinSentences && boxed && head.contains(kFirstWord),
            QStringLiteral("read-aloud: page split into sentences with positions (%1)").arg(first.size()));
  const int lines = linkLines(first);
  const QList<PageSentence> second = sentencesOf(document, 1);
  const bool joined = std::any_of(second.begin(), second.end(),
                                  [](const PageSentence& s) { return s.text.contains(kWrappedSentence); });
  run.check(lines == kLinkLines && joined && !head.isEmpty() && !head.contains(kSecondSentenceWord),
            QStringLiteral("read-aloud: sentence runs on across line ends (%1 lines), word split by a wrap joined: %2")
                .arg(lines)
                .arg(joined ? QStringLiteral("yes") : QStringLiteral("no")));
}

// Reading from the page's first sentence at the given time scale.
void readFromStart(Runner& run, double timeScale) {
  readerOf(run).timeScale = timeScale;
  readerOf(run).start(run.app->current(), 0, kFromFirst);
}

// The centre of the first character of page 1's last sentence, where
// reading starts at that sentence; the page's start when it has none.
QPointF lastSentenceStart(const QList<PageSentence>& sentences) {
  if (sentences.isEmpty() || sentences.back().boxes.isEmpty())
    return kFromFirst;
  const QRectF& box = sentences.back().boxes.front();
  return {box.left() + std::min(box.width(), box.height()) / 2, box.center().y()};
}

// Waits while the reader, still reading, has not reached what is wanted
// and the run's clock is under the bound.
bool stillWaiting(Runner& run, bool reached, int boundMs) {
  return readerOf(run).active() && !reached && run.runTimer.elapsed() < boundMs;
}

}  // namespace

ReadAloud& readerOf(Runner& run) {
  if (!run.reader)
    run.reader = run.app->reader();
  return *run.reader;
}

void appendReadAloudSteps(Runner& run, SharedRecords&) {
  // The furthest page marked since the reading from page 1's last sentence
  // began: a short document's reading may end before a look at `page`.
  auto furthest = std::make_shared<int>(-1);
  run.addStep([&run, furthest] {
    checkSentences(run, run.app->current());
    ReadAloud& reader = readerOf(run);
    reader.setEngine(QStringLiteral("system"));
    run.sentenceMarks = 0;
    // Stopping marks page -1 with no rectangles, which is no sentence.
    QObject::connect(&reader, &ReadAloud::mark, &run, [&run, furthest](int page, const QVariantList& rects) {
      if (page < 0 || rects.isEmpty())
        return;
      ++run.sentenceMarks;
      *furthest = std::max(*furthest, page);
    });
    readFromStart(run, kFast);
    run.runTimer.restart();
    return kStartedMs;
  });
  run.addStep([&run] {
    ReadAloud& reader = readerOf(run);
    if (stillWaiting(run, reader.sentence() >= 2, kSentencesWaitMs))
      return -kPollMs;
    run.check(reader.active() && reader.page() == 0 && reader.sentence() >= 2 && run.sentenceMarks >= 2,
              QStringLiteral("system voice reads sentence by sentence (sentence %1, %2 marks, %3 ms)")
                  .arg(reader.sentence() + 1)
                  .arg(run.sentenceMarks)
                  .arg(run.runTimer.elapsed()));
    run.shot(QStringLiteral("22_reading"));
    reader.togglePause();
    run.check(reader.paused(), QStringLiteral("pause"));
    reader.togglePause();
    readFromStart(run, kRealTime);
    return kRestartedMs;
  });
  run.addStep([&run] {
    run.sentenceIndex = readerOf(run).sentence();
    readerOf(run).next();
    return kMovedMs;
  });
  run.addStep([&run] {
    ReadAloud& reader = readerOf(run);
    const int sentence = reader.sentence();
    run.check(reader.active() && sentence == run.sentenceIndex + 1,
              QStringLiteral("next sentence (%1 -> %2)").arg(run.sentenceIndex + 1).arg(sentence + 1));
    reader.previous();
    return kMovedMs;
  });
  run.addStep([&run, furthest] {
    ReadAloud& reader = readerOf(run);
    const int sentence = reader.sentence();
    run.check(reader.active() && sentence == run.sentenceIndex,
              QStringLiteral("previous sentence (back to %1)").arg(sentence + 1));
    const QList<PageSentence> sentences = sentencesOf(run.app->current(), 0);
    reader.timeScale = kFast;
    reader.start(run.app->current(), 0, lastSentenceStart(sentences));
    run.log(QStringLiteral("  started at the last sentence of page 1 (of %1)").arg(sentences.size()));
    *furthest = -1;
    run.runTimer.restart();
    return kLastSentenceMs;
  });
  run.addStep([&run, furthest] {
    ReadAloud& reader = readerOf(run);
    const int reached = std::max(reader.page(), *furthest);
    if (stillWaiting(run, reached >= 1, kNextPageWaitMs))
      return -kPollMs;
    run.check(reached > 0, QStringLiteral("continues onto the next page (page %1)").arg(reached + 1));
    reader.stop();
    return kStoppedMs;
  });
  appendAiVoiceSteps(run);
}

}  // namespace SelfTest
