// The read-aloud controller with the real engine's sentences and real
// espeak-ng, its clips played silently at 25 times their speed (and once
// for real on the null sink): where runs start, jumps, the end of the
// document, pages without text, a closed document, a device that does not
// open, and that nothing of this waits on the GUI thread.

#include "reader/read_aloud.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "../../document/tests/pdf_fixture.h"
#include "document/document_leases.h"
#include "document/pdf_document.h"
#include "pack_fixture.h"
#include "reader/audio_out.h"
#include "reader/voice_pack.h"
#include "tests/test_paths.h"
#include "tests/test_time.h"

namespace {

QString corpus(const char* path) { return TestPaths::corpus(QLatin1String(path)); }

QByteArray stream(const QByteArray& data) {
  return "<< /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data + "endstream";
}

// A composite font whose codes are the UTF-16 units themselves (Latin-1,
// CJK punctuation and ideographs), read back through its ToUnicode map.
QList<QByteArray> unicodeFont() {
  QByteArray ranges;
  int count = 0;
  const auto add = [&](int high) {
    const QByteArray hex = QByteArray::number(high, 16).rightJustified(2, '0');
    ranges += "<" + hex + "00> <" + hex + "ff> <" + hex + "00>\n";
    ++count;
  };
  add(0x00);
  add(0x30);
  for (int high = 0x4E; high <= 0x9F; ++high) add(high);
  const QByteArray map =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def /CMapType 2 def\n"
      "1 begincodespacerange <0000> <ffff> endcodespacerange\n" +
      QByteArray::number(count) + " beginbfrange\n" + ranges +
      "endbfrange\nendcmap CMapName currentdict /CMap defineresource pop end end";
  return {
      "<< /Type /Font /Subtype /Type0 /BaseFont /Song /Encoding /Identity-H /DescendantFonts [5 0 R] "
      "/ToUnicode 6 0 R >>",
      "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Song /CIDSystemInfo << /Registry (Adobe) /Ordering "
      "(Identity) /Supplement 0 >> /FontDescriptor 7 0 R /DW 1000 /CIDToGIDMap /Identity >>",
      stream(map),
      "<< /Type /FontDescriptor /FontName /Song /Flags 6 /FontBBox [0 -150 1000 850] /ItalicAngle 0 "
      "/Ascent 850 /Descent -150 /CapHeight 700 /StemV 80 >>"};
}

// Pages of text, one page per entry (an empty entry: a page without text),
// each line drawn 20 points under the one before: ASCII lines in
// Helvetica, others in the composite font.
QByteArray textPages(const QList<QStringList>& pages) {
  QList<QByteArray> objects{
      "<< /Type /Catalog /Pages 2 0 R >>", {}, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  objects += unicodeFont();
  QByteArray kids;
  for (const QStringList& lines : pages) {
    QByteArray content;
    double y = 700;
    for (const QString& line : lines) {
      const bool ascii = std::all_of(line.begin(), line.end(), [](QChar c) { return c.unicode() < 0x80; });
      QByteArray operand;
      if (ascii) {
        operand = "(" + line.toLatin1() + ")";
      } else {
        operand = "<";
        for (QChar c : line) operand += QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
        operand += ">";
      }
      content += "BT /" + QByteArray(ascii ? "F1" : "F2") + " 12 Tf 72 " + QByteArray::number(y) + " Td " + operand +
                 " Tj ET\n";
      y -= 20;
    }
    if (lines.isEmpty()) content = "0 0 1 rg 50 50 100 100 re f\n";
    const int contentId = int(objects.size()) + 1;
    objects.append(stream(content));
    kids += QByteArray::number(contentId + 1) + " 0 R ";
    objects.append(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R /F2 4 0 R >> "
        ">> /Contents " +
        QByteArray::number(contentId) + " 0 R >>");
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>";
  return pdfFromObjects(objects);
}

// The marks a run sets, in order.
struct Marks {
  explicit Marks(ReadAloud& reader) {
    QObject::connect(&reader, &ReadAloud::mark, [this, &reader](int page, const QVariantList& rects) {
      if (page >= 0) seen.append({page, reader.sentence(), int(rects.size())});
    });
  }
  struct Mark {
    int page, sentence, boxes;
  };
  QList<Mark> seen;
};

const QString kNoText = QStringLiteral("읽을 글자가 없습니다 (스캔 문서는 먼저 글자 인식을 해 주세요)");
const QString kSkipped = QStringLiteral("글자가 없는 쪽은 건너뜁니다 (스캔 문서는 먼저 글자 인식을 해 주세요)");

}  // namespace

class ReadAloudTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  QString write(const QString& name, const QByteArray& bytes) {
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
    return path;
  }

  static bool open(PdfDocument& doc, const QString& path) { return doc.open(path, {}) == PdfDocument::Opened; }

  // A reader fast enough for tests: silent clips at 25 times their speed.
  static void quick(ReadAloud& reader) { reader.timeScale = 25; }

  QString threePages() {
    return write(
        QStringLiteral("three.pdf"),
        textPages({{QStringLiteral("The first page speaks here."), QStringLiteral("It has a second sentence.")},
                   {},
                   {QStringLiteral("The last page ends it.")}}));
  }

 private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    // No voice pack: the natural voice is not installed.
    qputenv("KESTREL_VOICE_DIR", m_dir.filePath(QStringLiteral("voices")).toLocal8Bit());
  }

  void languagesAndFirstPieces() {
    const struct {
      QString text, language;
    } languages[] = {
        {QStringLiteral("abcde안녕"), QStringLiteral("ko")},
        {QStringLiteral("abcdefghij안"), QStringLiteral("en")},
        {QString(), QStringLiteral("ko")},
        {QStringLiteral("12345"), QStringLiteral("ko")},
        {QStringLiteral("こんにちは"), QStringLiteral("ja")},
        {QStringLiteral("中文句子"), QStringLiteral("zh")},
        {QStringLiteral("Привет мир"), QStringLiteral("ru")},
        {QStringLiteral("Quick fox."), QStringLiteral("en")},
    };
    for (const auto& c : languages) QCOMPARE(ReadAloud::detectLanguage(c.text), c.language);

    // 49 units, a comma at 20: the head up to the comma, then the rest.
    const QString commaAt20 =
        QString(20, QLatin1Char('a')) + QLatin1Char(',') + QStringLiteral(" ") + QString(27, QLatin1Char('b'));
    QCOMPARE(commaAt20.size(), 49);
    QCOMPARE(ReadAloud::splitFirst(commaAt20),
             (QStringList{QString(20, QLatin1Char('a')) + QLatin1Char(','), QString(27, QLatin1Char('b'))}));
    const QString exactly48 = QString(20, QLatin1Char('a')) + QLatin1Char(',') + QString(27, QLatin1Char('b'));
    QCOMPARE(ReadAloud::splitFirst(exactly48), QStringList{exactly48});
    // A comma only at 11 and no white space from 24 on.
    const QString late =
        QString(11, QLatin1Char('a')) + QLatin1Char(',') + QStringLiteral("b c") + QString(40, QLatin1Char('d'));
    QCOMPARE(ReadAloud::splitFirst(late), QStringList{late});
  }

  void settersLimitAndStore() {
    ReadAloud reader;
    QSignalSpy changed(&reader, &ReadAloud::settingsChanged);
    reader.setSpeed(3);
    QCOMPARE(reader.speed(), 2.0);
    reader.setSpeed(0.1);
    QCOMPARE(reader.speed(), 0.5);
    changed.clear();
    reader.setSpeed(0.5 + 1e-15);
    QCOMPARE(changed.count(), 0);
    reader.setVoice(12);
    QCOMPARE(reader.voice(), 9);
    reader.setVoice(-3);
    QCOMPARE(reader.voice(), 0);
    reader.setEngine(QStringLiteral("foo"));
    QCOMPARE(reader.engine(), QStringLiteral("system"));
    QSettings settings;
    QCOMPARE(settings.value(QStringLiteral("readSpeed")).toDouble(), 0.5);
    QCOMPARE(settings.value(QStringLiteral("readVoice")).toInt(), 0);
    QCOMPARE(settings.value(QStringLiteral("readEngine")).toString(), QStringLiteral("system"));
    settings.remove(QStringLiteral("readEngine"));
    settings.remove(QStringLiteral("readSpeed"));
    settings.remove(QStringLiteral("readVoice"));
  }

  // The natural voice is chosen but no pack is installed: reading goes on
  // with the system voice, and the setting keeps "ai".
  void aiWithoutPackReadsWithTheSystemVoice() {
    PdfDocument doc;
    QVERIFY(open(doc, corpus("pdfjs/tracemonkey.pdf")));
    ReadAloud reader;
    quick(reader);
    QCOMPARE(reader.engine(), QStringLiteral("ai"));
    QSignalSpy changed(&reader, &ReadAloud::settingsChanged);
    Marks marks(reader);
    reader.start(&doc, 0);
    QCOMPARE(reader.engine(), QStringLiteral("system"));
    QVERIFY(changed.count() >= 1);
    QVERIFY(!QSettings().contains(QStringLiteral("readEngine")));
    QTRY_VERIFY_WITH_TIMEOUT(!marks.seen.isEmpty(), 10000);
    QCOMPARE(marks.seen.first().page, 0);
    QCOMPARE(marks.seen.first().sentence, 0);
    QVERIFY(marks.seen.first().boxes > 0);
  }

  // Where start begins: the first sentence, the sentence under a point, the
  // next page's first for a point below every box, the last page for a page
  // beyond it.
  void startPositions() {
    PdfDocument doc;
    QVERIFY(open(doc, corpus("pdfjs/tracemonkey.pdf")));
    const QList<PageSentence> second = doc.textPages().pageSentences(1);
    QVERIFY(second.size() > 3);
    const QPointF onThird = second[3].boxes.first().center();
    const struct {
      int page;
      QPointF from;
      int wantPage, wantSentence;
    } cases[] = {
        {1, QPointF(-1, -1), 1, 0},
        {1, onThird, 1, sentence_seek::sentenceAt(second, onThird)},
        {0, QPointF(1, 5000), 1, 0},
        {99, QPointF(-1, -1), 13, 0},
    };
    QVERIFY(cases[1].wantSentence <= 3);
    for (const auto& c : cases) {
      ReadAloud reader;
      quick(reader);
      Marks marks(reader);
      reader.start(&doc, c.page, c.from);
      QVERIFY(reader.active());
      QVERIFY(reader.waiting());
      QCOMPARE(reader.document(), &doc);
      QTRY_VERIFY_WITH_TIMEOUT(!marks.seen.isEmpty(), 10000);
      QCOMPARE(marks.seen.first().page, c.wantPage);
      QCOMPARE(marks.seen.first().sentence, c.wantSentence);
      QVERIFY(!reader.waiting());
      QVERIFY(!reader.spokenText.isEmpty());
    }
  }

  // A document whose second page is empty: one notice of the skip, both
  // pages with text heard, stop and then ended at the end; the jumps across
  // the empty page and at the document's ends.
  void pagesWithoutTextAndJumps() {
    PdfDocument doc;
    QVERIFY(open(doc, threePages()));
    {
      ReadAloud reader;
      quick(reader);
      Marks marks(reader);
      QSignalSpy notices(&reader, &ReadAloud::notice);
      QStringList order;
      connect(&reader, &ReadAloud::stateChanged, &reader, [&] { order << (reader.active() ? "active" : "idle"); });
      connect(&reader, &ReadAloud::ended, &reader, [&] { order << "ended"; });
      reader.start(&doc, 0);
      QTRY_VERIFY_WITH_TIMEOUT(order.contains("ended"), 15000);
      QCOMPARE(order.last(), QStringLiteral("ended"));
      QCOMPARE(order[order.size() - 2], QStringLiteral("idle"));
      QCOMPARE(notices.count(), 1);
      QCOMPARE(notices.first().first().toString(), kSkipped);
      QList<int> pages;
      for (const auto& m : marks.seen) pages << m.page;
      QCOMPARE(pages, (QList<int>{0, 0, 2}));
      QCOMPARE(reader.page(), -1);
      QCOMPARE(reader.sentence(), -1);
      QCOMPARE(reader.document(), nullptr);
    }
    const struct {
      const char* name;
      int startPage;
      bool forward;
      int wantPage, wantSentence;  // -1: reading stops with "no text"
    } jumps[] = {
        {"previous over the empty page", 2, false, 0, 1},
        {"previous at the first sentence", 0, false, 0, 0},
        {"next after the last sentence", 2, true, -1, -1},
    };
    for (const auto& j : jumps) {
      ReadAloud reader;
      // Slow enough that the first sentence is still heard when jumping.
      reader.timeScale = 0.5;
      Marks marks(reader);
      QSignalSpy notices(&reader, &ReadAloud::notice);
      QSignalSpy ended(&reader, &ReadAloud::ended);
      reader.start(&doc, j.startPage);
      QTRY_VERIFY_WITH_TIMEOUT(marks.seen.size() == 1, 10000);
      reader.spokenText.clear();
      QElapsedTimer call;
      call.start();
      j.forward ? reader.next() : reader.previous();
      QVERIFY2(call.elapsed() < TestTime::ms(100), j.name);
      if (j.wantPage < 0) {
        QTRY_VERIFY_WITH_TIMEOUT(!reader.active(), 10000);
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.first().first().toString(), kNoText);
        QCOMPARE(ended.count(), 0);
        continue;
      }
      // The sentence heard again moves no mark: the clip's start tells.
      QTRY_VERIFY_WITH_TIMEOUT(!reader.spokenText.isEmpty(), 10000);
      QVERIFY2(reader.page() == j.wantPage, j.name);
      QVERIFY2(reader.sentence() == j.wantSentence, j.name);
      QCOMPARE(reader.spokenText, doc.textPages().pageSentences(j.wantPage)[j.wantSentence].text);
    }
  }

  // No text anywhere in 2000 pages: the notice, no ended, and the window
  // never waits for the extraction, which runs on the pool.
  void scannedDocumentGivesTheNoticeWithoutBlocking() {
    PdfDocument doc;
    QVERIFY(open(doc, write(QStringLiteral("scan.pdf"), textPages(QList<QStringList>(2000)))));
    ReadAloud reader;
    quick(reader);
    QSignalSpy notices(&reader, &ReadAloud::notice);
    QSignalSpy ended(&reader, &ReadAloud::ended);
    qint64 longestGap = 0;
    QElapsedTimer gap;
    QTimer ticker;
    ticker.setInterval(5);
    connect(&ticker, &QTimer::timeout, &ticker, [&] { longestGap = qMax(longestGap, gap.restart()); });
    QElapsedTimer call;
    call.start();
    reader.start(&doc, 0);
    const qint64 startMs = call.elapsed();
    gap.start();
    ticker.start();
    QTRY_VERIFY_WITH_TIMEOUT(!reader.active(), 30000);
    const qint64 noticeMs = call.elapsed();
    ticker.stop();
    QCOMPARE(notices.count(), 1);
    QCOMPARE(notices.first().first().toString(), kNoText);
    QCOMPARE(ended.count(), 0);
    QCOMPARE(doc.textPages().extractions(), 2000);
    qInfo("start %lld ms, notice after %lld ms, longest event-loop gap %lld ms", startMs, noticeMs, longestGap);
    QVERIFY(startMs < TestTime::ms(100));
    QVERIFY(longestGap < TestTime::ms(200));
  }

  // A speed change before the run's first sentence is heard keeps the run's
  // start (page 120), not the document's beginning.
  void speedChangeWhilePreparingKeepsTheStart() {
    QList<QStringList> pages;
    for (int i = 0; i < 130; ++i) pages.append({QStringLiteral("Page %1 is read aloud.").arg(i + 1)});
    PdfDocument doc;
    QVERIFY(open(doc, write(QStringLiteral("long.pdf"), textPages(pages))));
    ReadAloud reader;
    quick(reader);
    Marks marks(reader);
    reader.start(&doc, 120);
    QCOMPARE(reader.page(), -1);
    reader.setSpeed(1.5);
    QTRY_VERIFY_WITH_TIMEOUT(!marks.seen.isEmpty(), 10000);
    QCOMPARE(marks.seen.first().page, 120);
    QCOMPARE(reader.speed(), 1.5);
    QSettings().remove(QStringLiteral("readSpeed"));
  }

  // Korean text read with the Korean system voice; paused, nothing waits.
  void koreanAndPause() {
    PdfDocument doc;
    QVERIFY(open(doc, corpus("pdfcpu/samples/form/demo/korean.pdf")));
    ReadAloud reader;
    reader.timeScale = 0.5;
    Marks marks(reader);
    reader.start(&doc, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!marks.seen.isEmpty(), 10000);
    QCOMPARE(ReadAloud::detectLanguage(reader.spokenText), QStringLiteral("ko"));
    QVERIFY(reader.sentenceCount() > 1);
    reader.togglePause();
    QVERIFY(reader.paused());
    QVERIFY(!reader.waiting());
    QSignalSpy marked(&reader, &ReadAloud::mark);
    reader.stop();
    QVERIFY(!reader.active());
    QCOMPARE(reader.page(), -1);
    QCOMPARE(reader.sentence(), -1);
    QCOMPARE(marked.count(), 1);
    QCOMPARE(marked.first().at(0).toInt(), -1);
    QVERIFY(marked.first().at(1).toList().isEmpty());
  }

  // Marks belong to the document read; closing it ends the reading.
  void closedDocumentStopsTheReading() {
    auto* first = new PdfDocument;
    auto* second = new PdfDocument;
    QVERIFY(open(*first, corpus("pdfjs/tracemonkey.pdf")));
    QVERIFY(open(*second, threePages()));
    registerDocument(first);
    registerDocument(second);
    ReadAloud reader;
    reader.timeScale = 0.5;
    Marks marks(reader);
    reader.start(first, 0);
    QCOMPARE(reader.document(), first);
    QTRY_VERIFY_WITH_TIMEOUT(!marks.seen.isEmpty(), 10000);
    // The other document's first sentence is marked, from its own
    // sentences, though the page and sentence numbers are those just heard.
    const qsizetype before = marks.seen.size();
    reader.start(second, 0);
    QCOMPARE(reader.document(), second);
    QTRY_VERIFY_WITH_TIMEOUT(marks.seen.size() > before, 10000);
    QCOMPARE(marks.seen[before].page, 0);
    QCOMPARE(marks.seen[before].sentence, 0);
    QCOMPARE(reader.sentenceCount(), 2);
    QSignalSpy state(&reader, &ReadAloud::stateChanged);
    removeDocument(second->docId());
    deleteWhenUnleased(second);
    QTRY_VERIFY_WITH_TIMEOUT(!reader.active(), 5000);
    QCOMPARE(reader.document(), nullptr);
    QCOMPARE(reader.page(), -1);
    removeDocument(first->docId());
    deleteWhenUnleased(first);
    QTRY_VERIFY_WITH_TIMEOUT(state.count() > 0, 1000);
  }

  // With the natural voice chosen, a sentence of ideographs alone is spoken
  // by the system voice; the sentences around it keep the natural voice.
  void ideographsTakeTheSystemVoice() {
    const QString pack = m_dir.filePath(QStringLiteral("cjk pack"));
    QVERIFY(pack_fixture::make(
        pack, {{QStringLiteral("libsherpa-onnx-c-api.so"), TestPaths::sineVoiceLibrary()}},
        pack_fixture::smallModel()));
    const QString log = m_dir.filePath(QStringLiteral("voice_calls.log"));
    qputenv("KESTREL_SINE_VOICE_LOG", QFile::encodeName(log));
    PdfDocument doc;
    QVERIFY(open(doc, write(QStringLiteral("cjk.pdf"),
                            textPages({{QStringLiteral("The natural voice reads this."),
                                        QStringLiteral("中文句子在这里。"), QStringLiteral("And this one again.")}}))));
    const QList<PageSentence> sentences = doc.textPages().pageSentences(0);
    QCOMPARE(sentences.size(), 3);
    QCOMPARE(ReadAloud::detectLanguage(sentences[1].text), QStringLiteral("zh"));
    ReadAloud reader;
    quick(reader);
    reader.voicePack()->setDir(pack);
    QVERIFY(pack_fixture::lookedInstalled(*reader.voicePack()));
    QSignalSpy notices(&reader, &ReadAloud::notice);
    QSignalSpy ended(&reader, &ReadAloud::ended);
    reader.start(&doc, 0);
    QTRY_VERIFY_WITH_TIMEOUT(ended.count() == 1, 15000);
    QCOMPARE(notices.count(), 0);
    QCOMPARE(reader.engine(), QStringLiteral("ai"));
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString spoken = QString::fromUtf8(file.readAll());
    QVERIFY(spoken.contains(QStringLiteral("text=") + sentences[0].text));
    QVERIFY(spoken.contains(QStringLiteral("text=") + sentences[2].text));
    QVERIFY(!spoken.contains(QStringLiteral("中文")));
    qunsetenv("KESTREL_SINE_VOICE_LOG");
  }

  // A natural voice (our sine voice library) that fails on one sentence: the
  // worker's message with the switch to the system voice, which then reads
  // that sentence; the setting keeps "ai".
  void failedNaturalVoiceGoesOnWithTheSystemVoice() {
    const QString pack = m_dir.filePath(QStringLiteral("sine pack"));
    QVERIFY(pack_fixture::make(
        pack, {{QStringLiteral("libsherpa-onnx-c-api.so"), TestPaths::sineVoiceLibrary()}},
        pack_fixture::smallModel()));
    PdfDocument doc;
    // The sine voice gives no samples for the text "nothing".
    QVERIFY(open(doc, write(QStringLiteral("fails.pdf"),
                            textPages({{QStringLiteral("The natural voice reads this."),
                                        QStringLiteral("Then nothing."), QStringLiteral("nothing")}}))));
    const QList<PageSentence> sentences = doc.textPages().pageSentences(0);
    const auto failing = std::find_if(sentences.begin(), sentences.end(), [](const PageSentence& s) {
      return s.text == QLatin1String("nothing");
    });
    QVERIFY(failing != sentences.end());
    const int failingIndex = int(failing - sentences.begin());

    ReadAloud reader;
    quick(reader);
    reader.voicePack()->setDir(pack);
    QVERIFY(pack_fixture::lookedInstalled(*reader.voicePack()));
    reader.setEngine(QStringLiteral("ai"));
    QSignalSpy notices(&reader, &ReadAloud::notice);
    QStringList heard;
    connect(&reader, &ReadAloud::positionChanged, &reader, [&] {
      if (reader.page() >= 0) heard << reader.engine() + QLatin1Char(':') + QString::number(reader.sentence());
    });
    QSignalSpy ended(&reader, &ReadAloud::ended);
    reader.start(&doc, 0);
    QCOMPARE(reader.engine(), QStringLiteral("ai"));
    QTRY_VERIFY_WITH_TIMEOUT(ended.count() == 1, 15000);
    QCOMPARE(notices.count(), 1);
    QVERIFY(notices.first().first().toString().endsWith(QStringLiteral(" 시스템 음성으로 이어서 읽습니다.")));
    QVERIFY(notices.first().first().toString().size() > QStringLiteral(" 시스템 음성으로 이어서 읽습니다.").size());
    QCOMPARE(reader.engine(), QStringLiteral("system"));
    QCOMPARE(QSettings().value(QStringLiteral("readEngine"), QStringLiteral("ai")).toString(), QStringLiteral("ai"));
    QVERIFY(heard.first().startsWith(QStringLiteral("ai:0")));
    QCOMPARE(heard.last(), QStringLiteral("system:%1").arg(failingIndex));

    // The greeting with an installed pack plays, then previewing ends; the
    // removal unloads the library before the folder goes.
    QSignalSpy state(&reader, &ReadAloud::stateChanged);
    reader.preview(3);
    QVERIFY(reader.active());
    QTRY_VERIFY_WITH_TIMEOUT(!reader.active(), 10000);
    QCOMPARE(reader.page(), -1);
    QVERIFY(pack_fixture::mapped(pack + QStringLiteral("/engine/libsherpa-onnx-c-api.so")));
    reader.removeAi();
    QVERIFY(!reader.voicePack()->installed());
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(pack), 10000);
    QVERIFY(!pack_fixture::mapped(pack + QStringLiteral("/engine/libsherpa-onnx-c-api.so")));
    // Without a pack a preview does nothing.
    reader.preview(3);
    QVERIFY(!reader.active());
    QSettings().remove(QStringLiteral("readEngine"));
  }

  // Removing the pack while the worker is in a long synthesis: the call
  // returns at once, the pack reads as not installed from then on, and the
  // folder goes only once the worker has let the library go.
  void removalWaitsForTheWorker() {
    const QString pack = m_dir.filePath(QStringLiteral("held pack"));
    QVERIFY(pack_fixture::make(
        pack, {{QStringLiteral("libsherpa-onnx-c-api.so"), TestPaths::sineVoiceLibrary()}},
        pack_fixture::smallModel()));
    const QString library = pack + QStringLiteral("/engine/libsherpa-onnx-c-api.so");
    const QString hold = m_dir.filePath(QStringLiteral("hold"));
    QVERIFY(pack_fixture::writeFile(hold, {}));
    qputenv("KESTREL_SINE_VOICE_HOLD", QFile::encodeName(hold));
    ReadAloud reader;
    quick(reader);
    reader.voicePack()->setDir(pack);
    QVERIFY(pack_fixture::lookedInstalled(*reader.voicePack()));
    reader.preview(0);
    QTRY_VERIFY_WITH_TIMEOUT(pack_fixture::mapped(library), 10000);
    QElapsedTimer clock;
    clock.start();
    reader.removeAi();
    QVERIFY2(clock.elapsed() < TestTime::ms(500), qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!reader.voicePack()->installed());
    QCOMPARE(reader.engine(), QStringLiteral("system"));
    QTest::qWait(100);  // a removal would show here
    QVERIFY(QFileInfo::exists(pack));
    QVERIFY(QFile::remove(hold));
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(pack), 10000);
    QVERIFY(!pack_fixture::mapped(library));
    QVERIFY(!pack_fixture::lookedInstalled(*reader.voicePack()));
    qunsetenv("KESTREL_SINE_VOICE_HOLD");
    QSettings().remove(QStringLiteral("readEngine"));
  }

  // Real output on the null sink: the first sentence starts playing.
  void playsOnTheSoundServer() {
    if (qEnvironmentVariable("KESTREL_AUDIO_SCENARIO") == QLatin1String("no-server"))
      QSKIP("no sound server in this run");
    PdfDocument doc;
    QVERIFY(open(doc, corpus("pdfjs/tracemonkey.pdf")));
    ReadAloud reader;
    Marks marks(reader);
    QSignalSpy notices(&reader, &ReadAloud::notice);
    reader.start(&doc, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!marks.seen.isEmpty(), 10000);
    QVERIFY(reader.active());
    QCOMPARE(notices.count(), 0);
  }

  // No device opens: the notice, and reading stops instead of waiting.
  void deviceThatWillNotOpenStops() {
    if (qEnvironmentVariable("KESTREL_AUDIO_SCENARIO") != QLatin1String("no-server"))
      QSKIP("needs the run without a sound server");
    PdfDocument doc;
    QVERIFY(open(doc, corpus("pdfjs/tracemonkey.pdf")));
    ReadAloud reader;
    QSignalSpy notices(&reader, &ReadAloud::notice);
    reader.start(&doc, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!reader.active(), 10000);
    QCOMPARE(notices.count(), 1);
    QCOMPARE(notices.first().first().toString(), AudioOut::deviceFailureText());
    QCOMPARE(notices.first().first().toString(), QStringLiteral("소리를 낼 장치를 열 수 없습니다"));
    QVERIFY(!reader.waiting());
  }
};

QTEST_MAIN(ReadAloudTest)
#include "read_aloud_test.moc"
