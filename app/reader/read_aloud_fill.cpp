// The reading run: where it starts, the look-ahead of sentence pieces, the
// requests to the speech worker and the clips handed to the audio output.

#include <QCoreApplication>
#include <QThreadPool>

#include "audio_out.h"
#include "document/document_leases.h"
#include "read_aloud.h"
#include "speech_worker.h"
#include "voice_pack.h"

namespace {

// Posts to the GUI thread for as long as the program runs; the receiver is
// looked at there, so a controller deleted meanwhile gets nothing.
template <class Function>
void postToGui(Function function) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(function), Qt::QueuedConnection);
}

}  // namespace

void ReadAloud::restartAt(int page, int sentence) { restart({page, sentence}); }

// Ends the last run, resets the flags the look-ahead reads and leaves the search for the first
// sentence to runSeek. No speech is requested here; that begins when seekDone calls fill.
void ReadAloud::restart(const sentence_seek::Request& request) {
  // A jump keeps the stream: the next sentence follows the little of the
  // last one the stream still holds.
  clearRun(false);
  m_idleTimer.stop();
  m_audio->timeScale = timeScale;
  m_active = true;
  m_paused = false;
  m_audio->setPaused(false);
  m_endReached = false;
  m_skippedPages = 0;
  // The document may have been deleted since the last run, and runSeek dereferences m_doc, so the
  // run has to end before it.
  if (!m_doc) {
    stop();
    return;
  }
  m_runStart = request;
  // The run's own page is not reported as skipped: starting on blank page 5 with 6 and 7 blank too
  // and text on 8 gives a count of 2, not 3.
  m_runStart.countFirst = false;
  m_waitingFlag = true;
  runSeek(m_runStart, false);
  emit stateChanged();
}

// Needs a live m_doc. m_seeking holds fill back until seekDone, so a run has one seek at a time.
// What the task uses is copied into locals first, because the members belong to the GUI thread.
void ReadAloud::runSeek(const sentence_seek::Request& request, bool walk) {
  m_seeking = true;
  PdfDocument* const doc = m_doc.data();
  const int docId = doc->docId();
  const int generation = m_generation;
  const std::shared_ptr<std::atomic<int>> current = m_sharedGeneration;
  QPointer<ReadAloud> self(this);
  QThreadPool::globalInstance()->start([=] {
    sentence_seek::Result result;
    {
      const DocumentLease lease(doc, docId);
      if (!lease.document()) {
        result.documentGone = true;
      } else {
        // A long walk ends early for a newer run or a closing document.
        const auto keepGoing = [&] {
          return current->load() == generation && DocumentLease(doc, docId).document() != nullptr;
        };
        result = sentence_seek::seek(*lease.document(), request, keepGoing);
      }
    }
    postToGui([self, generation, result, walk] {
      // seek also answers documentGone when keepGoing turns false for a newer run; without the
      // generation check that late answer would make seekDone stop the new run.
      if (self && self->m_generation == generation) self->seekDone(result, walk);
    });
  });
}

void ReadAloud::seekDone(const sentence_seek::Result& result, bool walk) {
  m_seeking = false;
  if (result.documentGone || !m_doc) {
    stop();
    return;
  }
  // Finding nothing is an error only for the seek that opens a run. For a look-ahead walk it just
  // means the document's text is used up, and the queued chunks still play.
  if (!walk && result.end) {
    emit notice(tr("읽을 글자가 없습니다 (스캔 문서는 먼저 글자 인식을 해 주세요)"));
    stop();
    return;
  }
  m_skippedPages += result.skipped;
  if (result.end) {
    m_endReached = true;
  } else {
    m_fillPage = result.page;
    m_fillSentences = result.sentences;
    m_fillSentence = result.sentence;
  }
  fill();
  feed();
  // With chunks still queued the run goes on; it ends here only if the last walk found nothing
  // after the queue had run dry.
  if (m_active && m_queue.isEmpty() && m_endReached) {
    stop();
    emit ended();
  }
}

// Tops the queue up to kLookAhead chunks from the page at hand. When that page is used up it
// starts a walk and leaves the loop; seekDone then sets the next page and calls this again.
void ReadAloud::fill() {
  if (!m_doc || !m_active || m_previewing || m_seeking) return;
  while (m_queue.size() < kLookAhead && !m_endReached) {
    if (m_fillSentence >= m_fillSentences.size()) {
      if (m_fillPage + 1 >= m_doc->pageCount()) {
        m_endReached = true;
        break;
      }
      sentence_seek::Request request;
      request.page = m_fillPage + 1;
      request.countFirst = true;
      runSeek(request, true);
      break;
    }
    const QString text = m_fillSentences[m_fillSentence].text;
    // Only a chunk that would be heard next is worth splitting. Two pieces are added only to an
    // empty queue, so it grows 0, 2, 3 and never passes kLookAhead. Both pieces carry the same
    // sentence number but different seq values.
    const QStringList pieces = m_queue.isEmpty() ? splitFirst(text) : QStringList{text};
    for (const QString& piece : pieces) {
      Chunk chunk;
      chunk.page = m_fillPage;
      chunk.sentence = m_fillSentence;
      chunk.text = piece;
      chunk.seq = m_nextSeq++;
      chunk.pageSentences = m_fillSentences;
      // Asking before the append is fine: the reply is posted to the GUI thread's event queue, so
      // onSpoken finds the chunk already in m_queue.
      requestSpeech(chunk, false, m_voice);
      m_queue.append(chunk);
    }
    ++m_fillSentence;
  }
  if (m_skippedPages > 0) {
    emit notice(tr("글자가 없는 쪽은 건너뜁니다 (스캔 문서는 먼저 글자 인식을 해 주세요)"));
    m_skippedPages = 0;
  }
}

QStringList ReadAloud::splitFirst(const QString& s) {
  const qsizetype n = s.size();
  if (n <= 48) return {s};
  qsizetype cut = -1;
  // Looks for the first comma from index 12 on, stopping early enough to leave at least 12
  // characters for the tail. With 100 characters and a comma at 30, the cut is 31 and the comma
  // stays with the head.
  for (qsizetype i = 12; i < qMin<qsizetype>(n - 12, 60); ++i)
    if (s[i] == QLatin1Char(',') || s[i] == QChar(0x3001)) {
      cut = i + 1;
      break;
    }
  // Without a comma, the first space from index 24 to 47 serves; without that either, the sentence
  // stays whole.
  if (cut < 0)
    for (qsizetype i = 24; i < qMin<qsizetype>(n - 12, 48); ++i)
      if (s[i].isSpace()) {
        cut = i;
        break;
      }
  if (cut < 0) return {s};
  return {s.left(cut).trimmed(), s.mid(cut).trimmed()};
}

void ReadAloud::requestSpeech(const Chunk& chunk, bool preview, int voice) {
  const QString language = detectLanguage(chunk.text);
  // The preview speaks with the natural voice whatever is chosen; that voice
  // has no Chinese, whose sentences take the system voice.
  QString engine = m_engine;
  if (preview)
    engine = QStringLiteral("ai");
  else if (engine == QLatin1String("ai") && language == QLatin1String("zh"))
    engine = QStringLiteral("system");
  QPointer<ReadAloud> self(this);
  const SpeechWorker::Reply reply = [self](int seq, int generation, QByteArray pcm, int sampleRate, QString message) {
    postToGui([self, seq, generation, pcm, sampleRate, message] {
      if (self) self->onSpoken(seq, generation, pcm, sampleRate, message);
    });
  };
  // Settings and paths are read here and passed by value, so the worker's thread never touches
  // this object's members.
  SpeechWorker* worker = m_worker;
  const int seq = chunk.seq;
  const int generation = m_generation;
  const QString text = chunk.text;
  const double speed = m_speed;
  const QString libraryPath = m_pack->enginePath();
  const QString modelDir = m_pack->modelDir();
  QMetaObject::invokeMethod(
      worker,
      [=] { worker->speak(seq, generation, text, language, engine, voice, speed, libraryPath, modelDir, reply); },
      Qt::QueuedConnection);
}

void ReadAloud::onSpoken(int seq, int generation, const QByteArray& pcm, int sampleRate, const QString& message) {
  // Clips of an earlier run may still arrive after a restart and must not reach the new queue.
  if (generation != m_generation) return;
  Chunk* chunk = chunkOf(seq);
  if (!chunk) {
    feed();
    return;
  }
  if (pcm.isEmpty()) {
    // An empty clip means that synthesis failed. The run begins again at the whole sentence, even
    // if only its second piece failed, and chunk is not used after the restart.
    if (m_engine == QLatin1String("ai") && !m_previewing) {
      emit notice(message + QLatin1Char(' ') + tr("시스템 음성으로 이어서 읽습니다."));
      useSystemVoice();
      restartAt(chunk->page, chunk->sentence);
      return;
    }
    emit notice(message);
    // One silent 16-bit sample stands in for the failed clip, so the chunk becomes ready and the
    // ones behind it are not held up.
    chunk->pcm = QByteArray(2, '\0');
    chunk->sampleRate = 22050;
  } else {
    chunk->pcm = pcm;
    chunk->sampleRate = sampleRate;
  }
  chunk->ready = true;
  feed();
}

// Hands ready chunks over strictly in queue order. The front of m_queue matches the clips the
// output holds, so clipCount is the index of the next chunk: with 1 clip held, m_queue[1] follows.
// A chunk that is ready early waits for those before it.
void ReadAloud::feed() {
  for (;;) {
    const int index = m_audio->clipCount();
    if (index >= m_queue.size() || !m_queue[index].ready) break;
    const int generation = m_generation;
    const int seq = m_queue[index].seq;
    m_audio->enqueue(seq, m_queue[index].pcm, m_queue[index].sampleRate);
    // A failing device stops the reading from inside enqueue.
    if (generation != m_generation) return;
    // The output did not take the clip; going round again would offer the same chunk without end.
    if (m_audio->clipCount() <= index) break;
    // The samples are dropped once handed over, while the chunk stays for its page and sentence.
    // It is looked up again because enqueue can call back into this object.
    if (Chunk* taken = chunkOf(seq)) taken->pcm.clear();
  }
  setWaiting(m_audio->clipCount() == 0 && m_active);
}
