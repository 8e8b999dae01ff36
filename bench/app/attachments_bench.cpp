// Attachments harness (not a test), made files opened anew each run:
// - "list": a document of 1,000 attached files (500 in the name tree, 500
//   paper clips on 50 pages): the first attachments() of the document
//   (goal: at most 20 ms) and a second call at the same revision, beside
//   `pdfdetach -list` of the file;
// - "save": a 50 MB attachment written through the AttachmentSaver of a
//   real window (run it under Xvfb) that draws a frame after every frame
//   and asks for the list at every frame, as a panel's binding may: the
//   time from start to `finished` beside `pdfdetach -save` of the same file
//   (goal: at most 1.5 times), every frame's interval (goal: none over
//   16 ms) and the GUI thread's processor time per interval.
//
// Prints "measure, value, goal" TSV rows to standard output.
//
// Usage: attachments_bench [--runs N]
//   e.g. xvfb-run -a -s "-screen 0 1280x800x24" build/release/bench/attachments_bench

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMutexLocker>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <memory>

#include "attachments/attachment_saver.h"
#include "attachments/document_attachments.h"
#include "document/edit_scope.h"
#include "editor/editor_document.h"
#include "document/tests/pdf_fixture.h"
#include "frame_recording.h"
#include "frame_window.h"
#include "large_attachment.h"
#include "scene_window.h"
#include "harness_figures.h"
#include "base/engine_setup.h"
#include "shell/script_collector.h"
#include "shell/steady_animation_driver.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

constexpr double kFrameBudgetMs = 16.0;
constexpr int kTreeFiles = 500;
constexpr int kIcons = 500;
constexpr int kIconPages = 50;
constexpr qsizetype kLargeBytes = 50 * 1000 * 1000;

// The saver as a panel holds it, beside something that changes at every
// frame.
const QByteArray kScene = harness::turningSquareScene("import Kestrel\n", R"(
    AttachmentSaver {
        objectName: "saver"
    }
)");

void row(const char* measure, double value, const char* goal) {
  harness::row(measure, value, goal, 3);
}

// Blank pages of 612 x 792.
QByteArray blankPages(int count) {
  QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>", {}};
  QByteArray kids;
  for (int i = 0; i < count; ++i) {
    objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
    kids += QByteArray::number(objects.size()) + " 0 R ";
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(count) + " >>";
  return pdfFromObjects(objects);
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool saveDocument(EditorDocument& doc, const QString& path) {
  QMutexLocker lock(&doc.engineMutex());
  return kx_doc_save(doc.handle(), path.toUtf8().constData(), "") == KX_OK;
}

// The document of 1,000 attached files.
QString makeThousandFiles(const QTemporaryDir& folder) {
  const QString base = folder.filePath(QStringLiteral("pages.pdf"));
  EditorDocument doc;
  if (!writeBytes(base, blankPages(kIconPages)) || doc.open(base, {}) != PdfDocument::Opened)
    return {};
  {
    EditScope scope(&doc, "attach");
    for (int i = 0; i < kTreeFiles; ++i) {
      const QByteArray name = "tree-" + QByteArray::number(i) + ".txt";
      const KxObjPtr file(kx_doc_add_embedded_file(doc.handle(), name.constData(), nullptr, name.constData(),
                                                   size_t(name.size()), 1));
      if (!file)
        return {};
    }
    for (int i = 0; i < kIcons; ++i) {
      const QString source = folder.filePath(QStringLiteral("icon-%1.txt").arg(i));
      if (!writeBytes(source, source.toUtf8()) ||
          !doc.attachments()->addAttachment(i % kIconPages, QPointF(20 + 20 * (i / kIconPages), 40), source))
        return {};
    }
  }
  const QString path = folder.filePath(QStringLiteral("thousand.pdf"));
  return saveDocument(doc, path) ? path : QString();
}

QByteArray digest(const QString& path) {
  QFile file(path);
  QCryptographicHash hash(QCryptographicHash::Sha256);
  return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
}

void listRun(const QString& path, int run) {
  EditorDocument doc;
  if (doc.open(path, {}) != PdfDocument::Opened) {
    std::fprintf(stderr, "attachments_bench: cannot open %s\n", qPrintable(path));
    return;
  }
  qsizetype listed = 0;
  const double first = harness::timedMs([&] { listed = doc.attachments()->attachments().size(); });
  const double again = harness::timedMs([&] { listed = std::min(listed, doc.attachments()->attachments().size()); });
  std::printf("# run %d, list\n", run);
  row("list: rows", double(listed), "1000");
  row("list: first read ms", first, "<= 20");
  row("list: same revision us", again * 1000, "");
  row("list: pdfdetach -list ms", harness::toolMs(QStringLiteral("pdfdetach"), {QStringLiteral("-list"), path}), "");
}

void saveRun(FrameWindow& window, AttachmentSaver& saver, const QString& path, const QTemporaryDir& folder,
             int run) {
  const QString reference = folder.filePath(QStringLiteral("reference.bin"));
  const QString target = folder.filePath(QStringLiteral("saved.bin"));
  QFile::remove(reference);
  QFile::remove(target);
  const double peerMs =
      harness::toolMs(QStringLiteral("pdfdetach"), {QStringLiteral("-save"), QStringLiteral("1"), QStringLiteral("-o"),
                                           reference, path});
  EditorDocument doc;
  if (doc.open(path, {}) != PdfDocument::Opened) {
    std::fprintf(stderr, "attachments_bench: cannot open %s\n", qPrintable(path));
    return;
  }
  doc.attachments()->attachments();
  saver.setDocument(&doc);
  bool finished = false;
  bool saved = false;
  const auto connection =
      QObject::connect(&saver, &AttachmentSaver::finished, [&](bool ok, const QString& message, const QString&) {
        finished = true;
        saved = ok;
        if (!ok)
          std::fprintf(stderr, "attachments_bench: %s\n", qPrintable(message));
      });
  harness::FrameRecording recording(window, [&] { doc.attachments()->attachments(); });
  harness::spin([] { return false; }, 200);
  const qsizetype framesBefore = recording.frameCount();
  const double begin = window.nowMs();
  saver.start(doc.attachments()->attachmentKey(0), 0, target);
  harness::spin([&] { return finished; }, 600000);
  const double elapsed = window.nowMs() - begin;
  harness::spin([] { return false; }, 100);
  recording.stop();
  QObject::disconnect(connection);
  saver.setDocument(nullptr);

  // The frames from the last one before the start to the first after the end.
  const harness::FrameFigures frames = recording.figures(framesBefore, begin + elapsed);
  std::printf("# run %d, save%s\n", run, saved && digest(target) == digest(reference) ? "" : " (FAILED or differs)");
  row("save: start to finished ms", elapsed, "");
  row("save: pdfdetach -save ms", peerMs, "");
  row("save: ratio to pdfdetach", peerMs > 0 ? elapsed / peerMs : -1, "<= 1.5");
  harness::printFrameRows("save", frames, {.budgetMs = kFrameBudgetMs, .decimals = 3});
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
  const QString thousand = makeThousandFiles(folder);
  const QString large = makeLargeAttachmentFile(folder.path(), kLargeBytes, 7, true);
  if (thousand.isEmpty() || large.isEmpty()) {
    std::fprintf(stderr, "attachments_bench: could not make the documents\n");
    return 1;
  }
  SceneWindow scene;
  const bool shown = scene.show(kScene, QUrl::fromLocalFile(folder.filePath(QStringLiteral("AttachmentsBench.qml"))));
  auto* saver = shown ? scene.root->findChild<AttachmentSaver*>(QStringLiteral("saver")) : nullptr;
  if (!saver) {
    std::fprintf(stderr, "attachments_bench: %s\n", qPrintable(scene.error));
    return 1;
  }
  FrameWindow& window = scene.window;
  const int runs = harness::option("--runs", QStringLiteral("3")).toInt();
  std::printf("measure\tvalue\tgoal\n");
  for (int run = 1; run <= runs; ++run) {
    listRun(thousand, run);
    saveRun(window, *saver, large, folder, run);
  }
  return 0;
}
