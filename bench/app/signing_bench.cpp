// Signing harness (not a test): a clean 50 MB document (pages of
// incompressible images) signed with a PFX file through App.signDocument on
// the save thread, in a real window (run it under Xvfb) that draws a frame
// after every frame:
// - the time from the call to signingFinished, the document then reading
//   the signed file, beside `mutool sign` of the same file (with an empty
//   signature field for it to fill) and the same PFX (goal: at most twice),
//   and beside mutool with `sync` of its file, as the program's file is
//   flushed before it is renamed into place;
// - every frame's interval while it runs (goal: none over 16 ms) and the
//   GUI thread's processor time per interval.
// Each signed file is checked with pdfsig.
//
// Prints "measure, value, goal" TSV rows to standard output.
//
// Usage: signing_bench [--runs N]
//   e.g. xvfb-run -a -s "-screen 0 1280x800x24" build/release/bench/signing_bench

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

#include "editor/editor_document.h"
#include "document/tests/pdf_fixture.h"
#include "frame_recording.h"
#include "frame_window.h"
#include "harness_figures.h"
#include "scene_window.h"
#include "shell/app_controller.h"
#include "signing/tests/signing_fixture.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

constexpr double kFrameBudgetMs = 16.0;
constexpr int kPages = 10;
constexpr int kImageSide = 1300;  // RGB: about 5 MB a page

void row(const char* measure, double value, const char* goal) {
  harness::row(measure, value, goal, 3);
}

// Pages each drawing one image of random pixels, unfiltered; with
// withField an empty signature field on the first page, for mutool.
QByteArray largeDocument(bool withField) {
  QList<QByteArray> objects{withField ? "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [3 0 R] >> >>"
                                      : "<< /Type /Catalog /Pages 2 0 R >>",
                            {},
                            "<< /Type /Annot /Subtype /Widget /FT /Sig /T (Signature1) /Rect [50 650 250 720] /F 4 >>"};
  const QByteArray draw = "q 500 500 0 0 cm /Im0 Do Q";
  QRandomGenerator random(11);
  QByteArray kids;
  for (int i = 0; i < kPages; ++i) {
    QByteArray pixels(kImageSide * kImageSide * 3, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32*>(pixels.data()), pixels.size() / 4);
    const int image = int(objects.size()) + 1;
    objects.append("<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(kImageSide) + " /Height " +
                   QByteArray::number(kImageSide) + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Length " +
                   QByteArray::number(pixels.size()) + " >>\nstream\n" + pixels + "\nendstream");
    objects.append("<< /Length " + QByteArray::number(draw.size()) + " >>\nstream\n" + draw + "\nendstream");
    const QByteArray annots = withField && i == 0 ? " /Annots [3 0 R]" : "";
    objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /XObject << /Im0 " +
                   QByteArray::number(image) + " 0 R >> >> /Contents " + QByteArray::number(image + 1) + " 0 R" +
                   annots + " >>");
    kids += QByteArray::number(objects.size()) + " 0 R ";
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(kPages) + " >>";
  return pdfFromObjects(objects);
}

bool signatureValid(const QString& path) {
  QProcess process;
  process.start(QStringLiteral("pdfsig"), {path});
  return process.waitForFinished(120000) && process.readAllStandardOutput().contains("Signature is Valid.");
}

void signRun(FrameWindow& window, AppController& app, const QString& clean, const QString& withField,
             const QString& pfx, const QString& password, const QTemporaryDir& folder, int run) {
  const QString peerOut = folder.filePath(QStringLiteral("mutool-signed.pdf"));
  const QString out = folder.filePath(QStringLiteral("signed.pdf"));
  QFile::remove(peerOut);
  QFile::remove(out);
  const double peerMs = harness::toolMs(
      QStringLiteral("mutool"), {"sign", "-s", pfx, "-P", password, "-o", peerOut, withField, "3"});
  // The program's file reaches the disk before it is renamed into place;
  // mutool leaves that to the system.
  const double peerSyncMs = harness::toolMs(QStringLiteral("sync"), {peerOut});
  const bool peerValid = signatureValid(peerOut);
  if (!app.openPath(clean)) {
    std::fprintf(stderr, "signing_bench: cannot open %s\n", qPrintable(clean));
    return;
  }
  EditorDocument* doc = app.current();
  harness::spin([] { return false; }, 500);
  bool finished = false;
  bool signedOk = false;
  const auto connection = QObject::connect(&app, &AppController::signingFinished,
                                           [&](EditorDocument*, bool ok, const QString& message) {
                                             finished = true;
                                             signedOk = ok;
                                             if (!ok)
                                               std::fprintf(stderr, "signing_bench: %s\n", qPrintable(message));
                                           });
  harness::FrameRecording recording(window);
  harness::spin([] { return false; }, 200);
  const qsizetype framesBefore = recording.frameCount();
  const QVariantMap request{{"thumbprint", QString()}, {"pfx", pfx}, {"password", password},
                            {"reason", QStringLiteral("승인")}, {"location", QStringLiteral("서울")}};
  const double begin = window.nowMs();
  const bool started = app.signDocument(doc, 0, QRectF(50, 50, 200, 70), request, QUrl::fromLocalFile(out));
  harness::spin([&] { return !started || finished; }, 600000);
  const double elapsed = window.nowMs() - begin;
  harness::spin([] { return false; }, 100);
  recording.stop();
  QObject::disconnect(connection);

  const harness::FrameFigures frames = recording.figures(framesBefore, begin + elapsed);
  const bool reloaded = signedOk && QFileInfo(doc->filePath()) == QFileInfo(out) && !doc->modified();
  std::printf("# run %d, %.1f MB%s%s\n", run, double(QFileInfo(clean).size()) / 1e6,
              reloaded && signatureValid(out) ? "" : " (NOT signed, reloaded or valid)",
              peerValid ? "" : " (mutool's signature not valid)");
  row("sign: call to reloaded document ms", elapsed, "");
  row("sign: mutool sign ms", peerMs, "");
  row("sign: ratio to mutool sign", peerMs > 0 ? elapsed / peerMs : -1, "<= 2");
  row("sign: sync of mutool's file ms", peerSyncMs, "");
  row("sign: ratio to mutool sign and sync", peerMs > 0 ? elapsed / (peerMs + peerSyncMs) : -1, "");
  harness::printFrameRows("sign", frames, {.budgetMs = kFrameBudgetMs, .decimals = 3});
  while (app.count() > 0)
    app.closeDocument(0, true);
  harness::spin([] { return false; }, 300);
}

}  // namespace

int main(int argc, char** argv) {
  likeTheProgramOnX();
  QGuiApplication application(argc, argv);
  sceneGraphLikeTheProgram();
  ProgramParts program;
  QTemporaryDir folder;
  const QString clean = folder.filePath(QStringLiteral("large.pdf"));
  const QString withField = folder.filePath(QStringLiteral("large-field.pdf"));
  const TestCertificates certificates;
  const TestIdentity kim = certificates.selfSigned(QStringLiteral("kim"), QStringLiteral("/CN=Kim Test"));
  if (!writeFile(QDir(folder.path()), QStringLiteral("large.pdf"), largeDocument(false)).size() ||
      !writeFile(QDir(folder.path()), QStringLiteral("large-field.pdf"), largeDocument(true)).size() ||
      kim.pfx.isEmpty()) {
    std::fprintf(stderr, "signing_bench: could not make the document or the PFX file\n");
    return 1;
  }
  SceneWindow scene;
  const QUrl sceneUrl = QUrl::fromLocalFile(folder.filePath(QStringLiteral("SigningBench.qml")));
  if (!scene.show(harness::turningSquareScene(), sceneUrl)) {
    std::fprintf(stderr, "signing_bench: %s\n", qPrintable(scene.error));
    return 1;
  }
  const int runs = harness::option("--runs", QStringLiteral("3")).toInt();
  std::printf("measure\tvalue\tgoal\n");
  for (int run = 1; run <= runs; ++run)
    signRun(scene.window, *program.app, clean, withField, kim.pfxPath, certificates.password, folder, run);
  return 0;
}
