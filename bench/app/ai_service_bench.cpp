// Assistant harness (not a test), offscreen, against the tests' loopback
// chat server (ai_mock_server.py):
// - a "summary" of freeculture.pdf (352 pages) asked through Ai's ask, from
//   the call until the prepared question is sent, beside `pdftotext` of the
//   file (goal at most 1.5 times), with the GUI thread's longest stall
//   meanwhile (goal under 16 ms);
// - an Ollama answer streamed as about 1 MiB of NDJSON (10,000 lines), and
//   one of about 2 MiB (20,000 lines): the GUI thread's processor time from
//   the request to the end (goals at most 30 ms, and the larger at most 2.2
//   times the smaller), beside `curl` reading the same stream;
// - 1,000 highlights proposed as one set (applyAiActions), beside the same
//   searches and createMarkup calls made one by one (goal at most 1.2 times).
//
// Prints "measure, value, goal" TSV rows, medians of the runs.
// Usage: ai_service_bench [--runs N]

#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>

#include "ai/ai_service.h"
#include "ai/tests/ai_mock.h"
#include "annotations/document_annotations.h"
#include "document/document_leases.h"
#include "editor/editor_document.h"
#include "editor/document_assistant.h"
#include "document/tests/pdf_fixture.h"
#include "frame_recording.h"
#include "harness_figures.h"

namespace {

using harness::percentile;
using harness::row;

// One question asked of the document until its chat request is sent; the
// GUI thread's longest stall meanwhile goes to *stallMs.
double summaryMs(AiService& ai, EditorDocument& doc, double* stallMs) {
  harness::StallMeter stall;
  bool sent = false;
  bool ended = false;
  QObject context;
  QObject::connect(&ai, &AiService::statusChanged, &context, [&] {
    if (ai.status().endsWith(QStringLiteral("에 묻는 중…")) || ai.status().contains(QStringLiteral("보내는 중")))
      sent = true;
  });
  QObject::connect(&ai, &AiService::finished, &context, [&] { ended = true; });
  stall.start();
  const double ms = harness::timedMs([&] {
    ai.ask(&doc, QStringLiteral("summary"), QString(), 0, {});
    return QTest::qWaitFor([&] { return sent || ended; }, 60000) && sent;
  });
  stall.stop();
  *stallMs = stall.longest();
  // The answer is waited for so that the next run starts alone; one that
  // never ends shows in that run's figures.
  if (!QTest::qWaitFor([&] { return ended; }, 10000))
    std::fprintf(stderr, "ai_service_bench: the answer did not end within 10 s\n");
  return ms;
}

// The GUI thread's processor time for one streamed answer, asked of a fresh
// service.
double streamCpuMs(AiMock& mock, int lines, int charsPerLine) {
  AiService ai;
  mock.script(QJsonObject{{"answer", QString(lines * charsPerLine, QLatin1Char('a'))}, {"delta_chars", charsPerLine}});
  bool ended = false;
  QString error;
  QObject context;
  QObject::connect(&ai, &AiService::finished, &context, [&](const QString&, const QString& e) {
    ended = true;
    error = e;
  });
  const double start = harness::threadCpuMs();
  ai.sendChat(QStringLiteral("S"), {}, QStringLiteral("Q"));
  while (!ended)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  const double ms = harness::threadCpuMs() - start;
  if (!error.isEmpty())
    std::fprintf(stderr, "stream: %s\n", qPrintable(error));
  return ms;
}

// The stream queued last read by curl: its time and its size in bytes.
double curlMs(const QString& base, qint64* bytes) {
  const QByteArray body = QJsonDocument(QJsonObject{{"model", "m"}, {"stream", true}}).toJson(QJsonDocument::Compact);
  QByteArray out;
  const double ms = harness::toolMs(QStringLiteral("curl"),
                                    {QStringLiteral("-s"), QStringLiteral("-X"), QStringLiteral("POST"),
                                     QStringLiteral("--data-binary"), QString::fromUtf8(body),
                                     base + QStringLiteral("/api/chat")},
                                    &out);
  *bytes = out.size();
  return ms;
}

// A document of 100 pages, each holding ten words of its own ("w0012").
QByteArray wordsPdf() {
  QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>", {},
                            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  QByteArray kids;
  for (int page = 0; page < 100; ++page) {
    QByteArray ops = "BT /F1 12 Tf 72 760 Td 16 TL";
    for (int word = 0; word < 10; ++word)
      ops += " (w" + QByteArray::number(page * 10 + word).rightJustified(4, '0') + ") '";
    ops += " ET";
    objects.append("<< /Length " + QByteArray::number(ops.size()) + " >>\nstream\n" + ops + "\nendstream");
    kids += QByteArray::number(objects.size() + 1) + " 0 R ";
    objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> "
                   "/Contents " +
                   QByteArray::number(objects.size()) + " 0 R >>");
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count 100 >>";
  return pdfFromObjects(objects);
}

QString word(int index) { return QStringLiteral("w%1").arg(index, 4, 10, QLatin1Char('0')); }

double setMs(const QString& path) {
  EditorDocument doc;
  if (doc.open(path, {}) != PdfDocument::Opened)
    return -1;
  QVariantList actions;
  for (int i = 0; i < 1000; ++i)
    actions.append(QVariantMap{{"action", "highlight"}, {"page", i / 10 + 1}, {"text", word(i)}});
  QVariantMap result;
  const double ms = harness::timedMs([&] {
    result = doc.assistant()->applyAiActions(actions);
    return result.value("applied").toInt() == 1000;
  });
  if (result.value("applied").toInt() != 1000)
    std::fprintf(stderr, "set: %s\n", qPrintable(result.value("message").toString()));
  return ms;
}

double callsMs(const QString& path) {
  EditorDocument doc;
  if (doc.open(path, {}) != PdfDocument::Opened)
    return -1;
  int made = 0;
  const double ms = harness::timedMs([&] {
    for (int i = 0; i < 1000; ++i) {
      const int page = i / 10;
      const QList<PageSearchHit> hits = doc.textPages().searchPage(page, word(i));
      if (!hits.isEmpty() &&
          doc.annots()->createMarkup(page, QStringLiteral("highlight"), hits[0].rects, QColor(255, 226, 64), 1) >= 0)
        ++made;
    }
    return made == 1000;
  });
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
  qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
  useProgramSettings();
  const int runs = harness::option("--runs", QStringLiteral("3")).toInt();
  AiMock mock;
  if (!mock.ok()) {
    std::fprintf(stderr, "the mock server did not start\n");
    return 1;
  }
  AiService ai;
  ai.setProvider(QStringLiteral("ollama"));
  ai.setBaseUrl(QStringLiteral("ollama"), mock.base());
  ai.setModelFor(QStringLiteral("ollama"), QStringLiteral("mock-model"));

  const QString paper = corpusFile(QStringLiteral("pdfjs/freeculture.pdf"));
  QList<double> summary, pdftotext, stalls;
  for (int run = 0; run < runs; ++run) {
    EditorDocument doc;
    if (doc.open(paper, {}) != PdfDocument::Opened) {
      std::fprintf(stderr, "cannot open %s\n", qPrintable(paper));
      return 1;
    }
    registerDocument(&doc);
    double stall = 0;
    summary << summaryMs(ai, doc, &stall);
    stalls << stall;
    removeDocument(doc.docId());
    pdftotext << harness::toolMs(QStringLiteral("pdftotext"), {paper, QStringLiteral("-")});
  }
  row("summary of freeculture.pdf prepared ms", percentile(summary, 0.5), "");
  row("pdftotext ms", percentile(pdftotext, 0.5), "");
  row("summary ratio to pdftotext", percentile(summary, 0.5) / percentile(pdftotext, 0.5), "<= 1.5");
  row("summary GUI thread longest stall ms", harness::maximum(stalls), "< 16");

  struct Stream {
    const char* name;
    int lines;
    int chars;
  };
  QList<double> streamMs[2], curlTimes[2];
  qint64 sizes[2] = {0, 0};
  const Stream streams[2] = {{"1 MiB", 10000, 26}, {"2 MiB", 20000, 13}};
  for (int run = 0; run < runs; ++run)
    for (int s = 0; s < 2; ++s) {
      streamMs[s] << streamCpuMs(mock, streams[s].lines, streams[s].chars);
      mock.script(QJsonObject{{"answer", QString(streams[s].lines * streams[s].chars, QLatin1Char('a'))},
                              {"delta_chars", streams[s].chars}});
      curlTimes[s] << curlMs(mock.base(), &sizes[s]);
    }
  for (int s = 0; s < 2; ++s) {
    const QByteArray name = QByteArray("NDJSON ") + streams[s].name;
    row((name + " bytes").constData(), double(sizes[s]), "", 0);
    row((name + " lines").constData(), streams[s].lines, "", 0);
    row((name + " GUI thread ms").constData(), percentile(streamMs[s], 0.5), s == 0 ? "<= 30" : "");
    row((name + " curl ms").constData(), percentile(curlTimes[s], 0.5), "");
  }
  row("NDJSON 2 MiB to 1 MiB GUI time", percentile(streamMs[1], 0.5) / percentile(streamMs[0], 0.5), "<= 2.2");

  const QString words = writeFile(QDir(home.path()), QStringLiteral("words.pdf"), wordsPdf());
  QList<double> sets, calls;
  for (int run = 0; run < runs; ++run) {
    sets << setMs(words);
    calls << callsMs(words);
  }
  row("1000 highlights as one set ms", percentile(sets, 0.5), "");
  row("1000 highlights by createMarkup ms", percentile(calls, 0.5), "");
  row("highlight set ratio to the calls", percentile(sets, 0.5) / percentile(calls, 0.5), "<= 1.2");
  return 0;
}
