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
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "annotations/document_annotations.h"
#include "base/engine_setup.h"
#include "editor/editor_document.h"
#include "document/tests/pdf_fixture.h"
#include "frame_recording.h"
#include "frame_window.h"
#include "harness_figures.h"
#include "large_attachment.h"
#include "scene_window.h"
#include "shell/steady_animation_driver.h"
#include "signatures/document_signing.h"
#include "signing/tests/signed_file.h"
#include "signing/tests/signing_fixture.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

constexpr double kFrameBudgetMs = 16.0;
constexpr qsizetype kLargeBytes = 100 * 1000 * 1000;

using harness::row;

bool signInto(const QString& source, const QString& pfx, const QString& password, const KxRect& rect,
              const QString& out) {
  QString error;
  const bool signedOk = signFile(source, pfx, password, out, rect, "Bench", &error);
  if (!error.isEmpty())
    std::fprintf(stderr, "signature_check_bench: %s\n", qPrintable(error));
  return signedOk;
}

// The 100 MB file signed, and the signed file signed once more.
QString makeTwiceSigned(const QTemporaryDir& folder) {
  const TestCertificates certificates;
  const TestIdentity kim = certificates.selfSigned(QStringLiteral("kim"), QStringLiteral("/CN=Kim Test"));
  const QString large = makeLargeAttachmentFile(folder.path(), kLargeBytes, 11, false);
  const QString once = folder.filePath(QStringLiteral("once.pdf"));
  const QString twice = folder.filePath(QStringLiteral("twice.pdf"));
  if (kim.pfx.isEmpty() || large.isEmpty() ||
      !signInto(large, kim.pfxPath, certificates.password, KxRect{72, 72, 272, 122}, once) ||
      !signInto(once, kim.pfxPath, certificates.password, KxRect{72, 200, 272, 250}, twice))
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
  EditorDocument doc;
  if (doc.open(path, {}) != PdfDocument::Opened) {
    std::fprintf(stderr, "signature_check_bench: cannot open %s\n", qPrintable(path));
    return;
  }
  QVariantList rows;
  // The frames ask once the run began: the first call starts the reading.
  bool asking = false;
  harness::FrameRecording recording(window, [&] {
    if (asking)
      rows = doc.signing()->signatures();
  });
  harness::spin([] { return false; }, 200);
  const qsizetype framesBefore = recording.frameCount();
  const double begin = window.nowMs();
  const double firstCallMs = harness::timedMs([&] { rows = doc.signing()->signatures(); });
  asking = true;
  const bool finished = harness::spin([&] { return verdictsIn(rows = doc.signing()->signatures()); }, 600000);
  const double elapsed = window.nowMs() - begin;
  harness::spin([] { return false; }, 100);

  const harness::FrameFigures frames = recording.figures(framesBefore, begin + elapsed);
  std::printf("# run %d, check%s\n", run, finished ? "" : " (timed out)");
  row("check: file MB", double(QFileInfo(path).size()) / 1e6, "");
  row("check: intact signatures", intactCount(rows), "2");
  row("check: verifications", doc.signing()->signatureVerifications(), "2");
  row("check: first signatures() call ms", firstCallMs, "");
  row("check: signatures() to verdicts ms", elapsed, "");
  row("check: pdfsig -nocert ms", peerMs, "");
  row("check: ratio to pdfsig", peerMs > 0 ? elapsed / peerMs : -1, "<= 1.2");
  harness::printFrameRows("check", frames, {.budgetMs = kFrameBudgetMs});

  // An edit of the unchanged file: a new reading, no verification.
  const int verifiedBefore = doc.signing()->signatureVerifications();
  const int epochBefore = doc.signing()->signatureEpoch();
  const double editBegin = window.nowMs();
  doc.annots()->createNote(0, QPointF(300, 300), QStringLiteral("memo"), Qt::yellow);
  const bool read = harness::spin(
      [&] {
        return verdictsIn(rows = doc.signing()->signatures()) && doc.signing()->signatureEpoch() > epochBefore;
      },
      60000);
  row("edit: edit to new rows ms", read ? window.nowMs() - editBegin : -1, "");
  row("edit: verifications", doc.signing()->signatureVerifications() - verifiedBefore, "0");
}

// The same bytes put in place of the opened file (a new inode, as a copy
// saved over it leaves): the verdicts then come from the engine's bytes.
void fallbackRun(const QString& path, const QTemporaryDir& folder, int run) {
  const QString opened = folder.filePath(QStringLiteral("opened.pdf"));
  const QString replacement = folder.filePath(QStringLiteral("replacement.pdf"));
  QFile::remove(opened);
  QFile::remove(replacement);
  EditorDocument doc;
  if (!QFile::copy(path, opened) || doc.open(opened, {}) != PdfDocument::Opened || !QFile::copy(path, replacement) ||
      std::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(opened).constData()) != 0) {
    std::fprintf(stderr, "signature_check_bench: cannot replace the opened file\n");
    return;
  }
  QVariantList rows;
  const double elapsed = harness::timedMs([&] {
    rows = doc.signing()->signatures();
    harness::spin([&] { return verdictsIn(rows = doc.signing()->signatures()); }, 600000);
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
  const QUrl sceneUrl = QUrl::fromLocalFile(folder.filePath(QStringLiteral("SignatureCheckBench.qml")));
  if (!scene.show(harness::turningSquareScene(), sceneUrl)) {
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
