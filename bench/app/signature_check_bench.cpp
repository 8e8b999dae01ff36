// Signature check harness (not a test): a 100 MB document signed twice by
// the engine (a self-signed PFX made with the openssl command), opened anew
// each run in a real window (run it under Xvfb) that draws a frame after
// every frame and asks for the signature rows at every frame, as the
// panel's and the banner's bindings may:
// - "check": the time from the first signatures() to the rows with both
//   verdicts, beside `pdfsig -nocert` of the same file run to its end
//   (goal: at most 1.2 times); every frame's interval (goal: none over
//   16 ms) and the GUI thread's processor time per interval;
// - "edit": a note added to the unchanged file, the time until the rows of
//   the new reading, and the verifications it made (goal: none);
// - "replaced": the same bytes saved over the opened file, so that the
//   covered bytes come from the engine: the time to the verdicts.
//
// Prints "measure, value, goal" TSV rows to standard output.
//
// Usage: signature_check_bench [--runs N]
//   e.g. xvfb-run -a -s "-screen 0 1280x800x24" build/release/bench/signature_check_bench

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMutexLocker>
#include <QProcess>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "document/pdf_document.h"
#include "document/tests/pdf_fixture.h"
#include "frame_window.h"
#include "harness_figures.h"
#include "scene_window.h"
#include "shell/engine_setup.h"
#include "shell/steady_animation_driver.h"
#include "signing/cert_signer.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

constexpr double kFrameBudgetMs = 16.0;
constexpr qsizetype kLargeBytes = 100 * 1000 * 1000;
const QString kPassword = QStringLiteral("bench-7731");

// Something that changes at every frame.
const char* const kScene = R"(
import QtQuick

Item {
    width: 600
    height: 400

    Rectangle {
        x: 250
        y: 150
        width: 100
        height: 100
        color: "steelblue"
        NumberAnimation on rotation { from: 0; to: 360; duration: 2000; loops: Animation.Infinite }
    }
}
)";

void row(const char* measure, double value, const char* goal) {
  std::printf("%s\t%.2f\t%s\n", measure, value, goal);
  std::fflush(stdout);
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool openssl(const QStringList& arguments) {
  QProcess process;
  process.start(QStringLiteral("openssl"), arguments);
  return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A self-signed certificate with its key as a PFX file.
QString makePfx(const QTemporaryDir& folder) {
  const QString key = folder.filePath(QStringLiteral("bench.key"));
  const QString certificate = folder.filePath(QStringLiteral("bench.pem"));
  const QString pfx = folder.filePath(QStringLiteral("bench.p12"));
  if (!openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=Kim Test", "-days", "365", "-keyout",
                key, "-out", certificate}) ||
      !openssl({"pkcs12", "-export", "-inkey", key, "-in", certificate, "-out", pfx, "-passout", "pass:" + kPassword}))
    return {};
  return pfx;
}

// One page and a 100 MB attached file of random bytes, stored as they are.
QString makeLargeFile(const QTemporaryDir& folder) {
  const QString base = folder.filePath(QStringLiteral("page.pdf"));
  PdfDocument doc;
  if (!writeBytes(base, pdfWithPages({"0 0 612 792"})) || doc.open(base, {}) != PdfDocument::Opened)
    return {};
  QByteArray bytes(kLargeBytes, Qt::Uninitialized);
  QRandomGenerator random(11);
  random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
  const QString path = folder.filePath(QStringLiteral("large.pdf"));
  QMutexLocker lock(&doc.engineMutex());
  if (!KxObjPtr(kx_doc_add_embedded_file(doc.handle(), "large.bin", nullptr, bytes.constData(), size_t(bytes.size()),
                                         0)))
    return {};
  return kx_doc_save(doc.handle(), path.toUtf8().constData(), "") == KX_OK ? path : QString();
}

bool signInto(const QString& source, const QString& pfx, const KxRect& rect, const QString& out) {
  KxDocument* opened = nullptr;
  if (kx_open(QFile::encodeName(source).constData(), nullptr, &opened) != KX_OK)
    return false;
  const std::unique_ptr<KxDocument, decltype(&kx_close)> doc(opened, &kx_close);
  QString error;
  const std::unique_ptr<CertSigner> signer = CertSigner::open({}, pfx, kPassword, error);
  if (!signer) {
    std::fprintf(stderr, "signature_check_bench: %s\n", qPrintable(error));
    return false;
  }
  const QByteArray name = signer->signerName().toUtf8();
  return kx_doc_sign(doc.get(), 0, 0, &rect, nullptr, 0, nullptr, name.constData(), "Bench", "Seoul", nullptr, 16384,
                     signWithCertificate, signer.get(), QFile::encodeName(out).constData()) == KX_OK;
}

// The 100 MB file signed, and the signed file signed once more.
QString makeTwiceSigned(const QTemporaryDir& folder) {
  const QString pfx = makePfx(folder);
  const QString large = makeLargeFile(folder);
  const QString once = folder.filePath(QStringLiteral("once.pdf"));
  const QString twice = folder.filePath(QStringLiteral("twice.pdf"));
  if (pfx.isEmpty() || large.isEmpty() || !signInto(large, pfx, KxRect{72, 72, 272, 122}, once) ||
      !signInto(once, pfx, KxRect{72, 200, 272, 250}, twice))
    return {};
  QFile::remove(large);
  QFile::remove(once);
  return twice;
}

bool verdictsIn(const QVariantList& rows) {
  return rows.size() == 2 && std::all_of(rows.cbegin(), rows.cend(), [](const QVariant& row) {
           return row.toMap().contains(QStringLiteral("intact"));
         });
}

int intactCount(const QVariantList& rows) {
  return int(std::count_if(rows.cbegin(), rows.cend(),
                           [](const QVariant& row) { return row.toMap().value(QStringLiteral("intact")).toBool(); }));
}

void checkRun(FrameWindow& window, const QString& path, double peerMs, int run) {
  PdfDocument doc;
  if (doc.open(path, {}) != PdfDocument::Opened) {
    std::fprintf(stderr, "signature_check_bench: cannot open %s\n", qPrintable(path));
    return;
  }
  QVariantList rows;
  QList<double> cpuAtFrame;
  // The frames ask once the run began: the first call starts the reading.
  bool asking = false;
  window.beforeFrame = [&](double) {
    cpuAtFrame << harness::threadCpuMs();
    if (asking)
      rows = doc.signatures();
  };
  window.afterFrame = [&](double) { window.requestUpdate(); };
  window.frames.clear();
  window.recording = true;
  window.requestUpdate();
  harness::spin([] { return false; }, 200);
  const qsizetype framesBefore = window.frames.size();
  const double begin = window.nowMs();
  const double firstCallMs = harness::timedMs([&] { rows = doc.signatures(); });
  asking = true;
  const bool finished = harness::spin([&] { return verdictsIn(rows = doc.signatures()); }, 600000);
  const double elapsed = window.nowMs() - begin;
  harness::spin([] { return false; }, 100);

  QList<double> intervals;
  QList<double> busy;
  for (qsizetype i = std::max<qsizetype>(framesBefore, 1); i < window.frames.size(); ++i) {
    if (window.frames[i - 1].startMs > begin + elapsed)
      break;
    intervals << window.frames[i].startMs - window.frames[i - 1].startMs;
    busy << cpuAtFrame.value(i) - cpuAtFrame.value(i - 1);
  }
  std::printf("# run %d, check%s\n", run, finished ? "" : " (timed out)");
  row("check: file MB", double(QFileInfo(path).size()) / 1e6, "");
  row("check: intact signatures", intactCount(rows), "2");
  row("check: verifications", doc.signatureVerifications(), "2");
  row("check: first signatures() call ms", firstCallMs, "");
  row("check: signatures() to verdicts ms", elapsed, "");
  row("check: pdfsig -nocert ms", peerMs, "");
  row("check: ratio to pdfsig", peerMs > 0 ? elapsed / peerMs : -1, "<= 1.2");
  row("check: frames", double(intervals.size()), "");
  row("check: frame interval p50 ms", harness::percentile(intervals, 0.5), "");
  row("check: frame interval max ms", harness::maximum(intervals), "<= 16");
  row("check: frames over 16 ms", double(harness::countOver(intervals, kFrameBudgetMs)), "0");
  row("check: GUI thread busy per interval max ms", harness::maximum(busy), "");

  // An edit of the unchanged file: a new reading, no verification.
  const int verifiedBefore = doc.signatureVerifications();
  const int epochBefore = doc.signatureEpoch();
  const double editBegin = window.nowMs();
  doc.createNote(0, QPointF(300, 300), QStringLiteral("memo"), Qt::yellow);
  const bool read = harness::spin(
      [&] { return verdictsIn(rows = doc.signatures()) && doc.signatureEpoch() > epochBefore; }, 60000);
  row("edit: edit to new rows ms", read ? window.nowMs() - editBegin : -1, "");
  row("edit: verifications", doc.signatureVerifications() - verifiedBefore, "0");
  window.recording = false;
  window.beforeFrame = nullptr;
  window.afterFrame = nullptr;
}

// The same bytes put in place of the opened file (a new inode, as a copy
// saved over it leaves): the verdicts then come from the engine's bytes.
void fallbackRun(const QString& path, const QTemporaryDir& folder, int run) {
  const QString opened = folder.filePath(QStringLiteral("opened.pdf"));
  const QString replacement = folder.filePath(QStringLiteral("replacement.pdf"));
  QFile::remove(opened);
  QFile::remove(replacement);
  PdfDocument doc;
  if (!QFile::copy(path, opened) || doc.open(opened, {}) != PdfDocument::Opened || !QFile::copy(path, replacement) ||
      std::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(opened).constData()) != 0) {
    std::fprintf(stderr, "signature_check_bench: cannot replace the opened file\n");
    return;
  }
  QVariantList rows;
  const double elapsed = harness::timedMs([&] {
    rows = doc.signatures();
    harness::spin([&] { return verdictsIn(rows = doc.signatures()); }, 600000);
  });
  std::printf("# run %d, replaced file\n", run);
  row("replaced: intact signatures", intactCount(rows), "2");
  row("replaced: signatures() to verdicts ms", elapsed, "");
}

}  // namespace

int main(int argc, char** argv) {
  likeTheProgramOnX();
  QGuiApplication application(argc, argv);
  sceneGraphLikeTheProgram();
  SteadyAnimationDriver animations(SteadyAnimationDriver::kIntervalMs);
  animations.install();
  initEngineOnce();
  QTemporaryDir folder;
  const QString path = makeTwiceSigned(folder);
  if (path.isEmpty()) {
    std::fprintf(stderr, "signature_check_bench: could not make the signed document\n");
    return 1;
  }
  SceneWindow scene;
  if (!scene.show(kScene, QUrl::fromLocalFile(folder.filePath(QStringLiteral("SignatureCheckBench.qml"))))) {
    std::fprintf(stderr, "signature_check_bench: %s\n", qPrintable(scene.error));
    return 1;
  }
  FrameWindow& window = scene.window;
  const int runs = harness::option("--runs", QStringLiteral("3")).toInt();
  std::printf("measure\tvalue\tgoal\n");
  for (int run = 1; run <= runs; ++run) {
    // The file in the page cache for both, as after opening it.
    QList<double> peer;
    for (int i = 0; i < 3; ++i)
      peer << harness::toolMs(QStringLiteral("pdfsig"), {QStringLiteral("-nocert"), path});
    checkRun(window, path, harness::percentile(peer, 0.5), run);
    fallbackRun(path, folder, run);
  }
  return 0;
}
