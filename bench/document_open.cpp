// Document open harness (not a test): the document object's open of a
// 1,056-page file (freeculture.pdf three times over, joined by qpdf) beside
// the engine's own open + page count and, with --peer, MuPDF's open + page
// count through peerbench in the same run; beside them the open that reads
// every page box at once, and the time until the boxes read after the open
// are adopted. With --frames (under Xvfb with QT_QPA_PLATFORM=xcb) it also
// opens the file while a window animates and reports the longest gap between
// two frames, up to the adoption of the last page boxes.
//
// Usage: document_open [--runs N] [--peer PEERBENCH] [--frames] [--file F.pdf]
//   e.g. xvfb-run -a build/release/bench/document_open --peer /tmp/peerbench --frames

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMutex>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "document/pdf_document.h"

namespace {

double median(QList<double> values) {
  std::sort(values.begin(), values.end());
  return values.isEmpty() ? -1 : values[values.size() / 2];
}

double best(const QList<double>& values) {
  return values.isEmpty() ? -1 : *std::min_element(values.begin(), values.end());
}

double documentOpenMs(const QString& path, int* pages) {
  PdfDocument doc;
  QElapsedTimer timer;
  timer.start();
  const int result = doc.open(path, {});
  const double ms = double(timer.nsecsElapsed()) / 1e6;
  *pages = result == PdfDocument::Opened ? doc.pageCount() : -1;
  return ms;
}

// The open as it was when it read every page box on the GUI thread: the open
// followed by a layout that reads them all.
double openWithEveryBoxMs(const QString& path) {
  PdfDocument doc;
  QElapsedTimer timer;
  timer.start();
  doc.open(path, {});
  doc.computeLayout();
  return double(timer.nsecsElapsed()) / 1e6;
}

// From the open until the pool thread's page boxes are adopted.
double openUntilLayoutCompleteMs(const QString& path) {
  PdfDocument doc;
  QElapsedTimer timer;
  timer.start();
  doc.open(path, {});
  while (!doc.layoutComplete())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  return double(timer.nsecsElapsed()) / 1e6;
}

double engineOpenMs(const QString& path, int* pages) {
  QElapsedTimer timer;
  timer.start();
  KxDocument* doc = nullptr;
  *pages = kx_open(path.toUtf8().constData(), nullptr, &doc) == KX_OK ? kx_doc_page_count(doc) : -1;
  const double ms = double(timer.nsecsElapsed()) / 1e6;
  kx_close(doc);
  return ms;
}

// peerbench's best open + page count per engine, in milliseconds.
QMap<QString, double> peerOpenMs(const QString& peerbench, const QString& path, int runs) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("KX_LIB"), QStringLiteral(KESTREL_ENGINE_LIBRARY));
  process.setProcessEnvironment(env);
  process.start(peerbench, {"--engines", "mupdf,kx", "--reps", QString::number(runs), "--no-header", "open", path});
  process.waitForFinished(-1);
  QMap<QString, double> result;
  for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> cols = line.split('\t');
    if (cols.size() > 4 && cols[0] == "open" && cols[3] == "ok" && !cols[2].startsWith("TOTAL"))
      result.insert(QString::fromUtf8(cols[1]), cols[4].toDouble());
  }
  return result;
}

// Opens the file on the GUI thread while a window animates; the longest gap
// between swapped frames from just before the open until the page boxes read
// after it are adopted.
void measureFrames(const QString& path) {
  QQmlEngine engine;
  QQmlComponent component(&engine);
  component.setData("import QtQuick\nRectangle { width: 400; height: 300; color: 'white'\n"
                    "  Rectangle { width: 100; height: 100; color: 'steelblue'; anchors.centerIn: parent\n"
                    "    NumberAnimation on rotation { from: 0; to: 360; duration: 1000; loops: Animation.Infinite } } }",
                    QUrl());
  std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.create()));
  if (!root) {
    std::fprintf(stderr, "document_open: %s\n", qPrintable(component.errorString()));
    return;
  }
  // The render thread records frames until the window is gone, so what it
  // writes to outlives the window.
  QMutex mutex;
  QList<qint64> frames;
  QElapsedTimer clock;
  clock.start();
  QQuickWindow window;
  root->setParentItem(window.contentItem());
  window.resize(400, 300);
  QObject::connect(
      &window, &QQuickWindow::frameSwapped, &window,
      [&] {
        QMutexLocker lock(&mutex);
        frames.append(clock.nsecsElapsed());
      },
      Qt::DirectConnection);
  window.show();
  QEventLoop settle;
  QTimer::singleShot(1000, &settle, &QEventLoop::quit);
  settle.exec();
  const qint64 openStart = clock.nsecsElapsed();
  PdfDocument doc;
  QElapsedTimer timer;
  timer.start();
  doc.open(path, {});
  const double openMs = double(timer.nsecsElapsed()) / 1e6;
  while (!doc.layoutComplete())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  const qint64 openEnd = clock.nsecsElapsed();
  QEventLoop after;
  QTimer::singleShot(300, &after, &QEventLoop::quit);
  after.exec();
  QMutexLocker lock(&mutex);
  // Gaps that overlap the open (a frame before it to the first one after).
  qint64 longest = 0;
  for (qsizetype i = 1; i < frames.size(); ++i)
    if (frames[i] >= openStart && frames[i - 1] <= openEnd)
      longest = std::max(longest, frames[i] - frames[i - 1]);
  std::printf("frames: open %.1f ms on the GUI thread, longest gap between frames %.1f ms (%lld frames, %s, %s)\n",
              openMs, double(longest) / 1e6, qlonglong(frames.size()), qPrintable(QGuiApplication::platformName()),
              window.rendererInterface()->graphicsApi() == QSGRendererInterface::Software ? "software" : "hardware");
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  int runs = 5;
  QString peer;
  QString file;
  bool frames = false;
  for (qsizetype i = 1; i < args.size(); ++i) {
    if (args[i] == "--runs" && i + 1 < args.size())
      runs = std::max(1, args[++i].toInt());
    else if (args[i] == "--peer" && i + 1 < args.size())
      peer = args[++i];
    else if (args[i] == "--file" && i + 1 < args.size())
      file = args[++i];
    else if (args[i] == "--frames")
      frames = true;
  }
  QTemporaryDir dir;
  if (file.isEmpty()) {
    const QString source = QStringLiteral(KESTREL_SHARED_DIR "/corpus/pdfjs/freeculture.pdf");
    file = dir.filePath("joined.pdf");
    if (QProcess::execute("qpdf", {"--empty", "--pages", source, source, source, "--", file}) != 0) {
      std::fprintf(stderr, "document_open: qpdf could not join %s\n", qPrintable(source));
      return 1;
    }
  }
  int pages = 0;
  documentOpenMs(file, &pages);  // warm-up: the file in the page cache, the engine's fonts loaded
  QList<double> document;
  QList<double> engine;
  QList<double> everyBox;
  QList<double> complete;
  for (int i = 0; i < runs; ++i) {
    document.append(documentOpenMs(file, &pages));
    int enginePages = 0;
    engine.append(engineOpenMs(file, &enginePages));
    everyBox.append(openWithEveryBoxMs(file));
    complete.append(openUntilLayoutCompleteMs(file));
  }
  std::printf("file: %s, %d pages\n", qPrintable(file), pages);
  std::printf("PdfDocument::open          best %8.1f ms  median %8.1f ms\n", best(document), median(document));
  std::printf("kx_open + kx_doc_page_count best %8.1f ms  median %8.1f ms\n", best(engine), median(engine));
  std::printf("open reading every page box best %8.1f ms  median %8.1f ms (on the calling thread)\n", best(everyBox),
              median(everyBox));
  std::printf("open until every box adopted best %8.1f ms  median %8.1f ms (boxes read on a pool thread)\n",
              best(complete), median(complete));
  if (!peer.isEmpty()) {
    const QMap<QString, double> peers = peerOpenMs(peer, file, runs);
    const double mupdf = peers.value("mupdf", -1);
    std::printf("peerbench open (best of %d): mupdf %.1f ms, kx %.1f ms\n", runs, mupdf, peers.value("kx", -1));
    if (mupdf > 0)
      std::printf("PdfDocument::open / MuPDF open + page count: %.2fx (goal <= 1.5x)\n", best(document) / mupdf);
  }
  if (frames)
    measureFrames(file);
  return 0;
}
