// The window a user without a GPU gets against the one OpenGL draws. The real
// main window, started as the program starts it, shows three corpus files at
// fit width beside their thumbnails and one of them in the page grid, once
// with the scene graph the program picks under Xvfb (the software one) and
// once with OpenGL asked for; a process draws with one scene graph only, so
// each run is a process of its own (this program, told where to write its
// shots). The screen's pixels of the two runs must agree as shots across
// scene graphs do: flat areas within 2 levels, letter edges by lightness.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "document/tests/pdf_fixture.h"
#include "shell/program_shell.h"
#include "tests/scene_graph.h"
#include "tests/screenshot_compare.h"
#include "tests/shot_window.h"
#include "tests/test_paths.h"
#include "tests/test_time.h"
#include "view/pdf_view.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

const char* const kPlacement = "0,0,1200,760,0";
// Text and figures; pictures (JPEG, JPEG 2000, CMYK); forms and annotations.
const char* const kFiles[] = {"pdfjs/tracemonkey.pdf", "pdfcpu/testdata/testImage.pdf", "pdf-lib/with_annots.pdf"};
const char* const kShotsFolder = "KESTREL_SCENE_GRAPH_SHOTS";

// What the screen shows of the window, once two looks in a row agree.
QImage settledOnScreen(QQuickWindow* window) {
  QImage previous;
  const int attempts = TestTime::ms(80 * 120) / 120;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    QTest::qWait(120);
    QImage shot = window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    if (!previous.isNull() && shot == previous)
      return shot;
    previous = std::move(shot);
  }
  return {};
}

QString shotName(int file, bool grid) {
  return QStringLiteral("%1%2.png").arg(file).arg(grid ? QStringLiteral("-grid") : QString());
}

}  // namespace

// One run: the window's shots written to the folder the parent names, with
// the scene graph that drew them.
class SceneGraphRun : public QObject {
  Q_OBJECT

  PdfView* view() const { return m_window->property("view").value<PdfView*>(); }

  void save(const QString& name) {
    const QImage shot = settledOnScreen(m_window);
    QVERIFY2(!shot.isNull(), "the window never settled");
    QVERIFY(shot.save(m_out.filePath(name)));
  }

private slots:
  void initTestCase() {
    m_out = QDir(qEnvironmentVariable(kShotsFolder));
    QVERIFY(m_dir.isValid());
    startShotWindow(&m_shell, &m_window, kPlacement);
    if (QTest::currentTestFailed())
      return;
    QFile api(m_out.filePath(QStringLiteral("scene-graph.txt")));
    QVERIFY(api.open(QIODevice::WriteOnly));
    api.write(m_window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software ? "software" : "opengl");
  }

  void cleanupTestCase() { m_shell.reset(); }

  void shots_data() {
    QTest::addColumn<int>("file");
    for (int file = 0; file < int(std::size(kFiles)); ++file)
      QTest::addRow("%s", kFiles[file]) << file;
  }

  void shots() {
    QFETCH(int, file);
    const QString path = m_dir.filePath(QFileInfo(QString::fromLatin1(kFiles[file])).fileName());
    QVERIFY(QFile::copy(corpusFile(QString::fromLatin1(kFiles[file])), path));
    QVERIFY(m_shell->controller.openPath(path));
    QTRY_VERIFY(view());
    QTRY_VERIFY_WITH_TIMEOUT(view()->width() > 0 && !view()->animating() && view()->renderComplete() &&
                                 thumbnailsReady(m_window->contentItem()),
                             60000);
    // The page bubble of the opening has faded.
    QObject* bubble = view()->parentItem()->findChild<QObject*>(QStringLiteral("pageBubble"));
    QTRY_VERIFY(bubble && !bubble->property("visible").toBool());
    save(shotName(file, false));
    if (file == 0) {
      QMetaObject::invokeMethod(m_window, "setMode", Q_ARG(QVariant, QStringLiteral("pages")));
      QTRY_VERIFY_WITH_TIMEOUT(thumbnailsReady(m_window->contentItem()), 60000);
      save(shotName(file, true));
      QMetaObject::invokeMethod(m_window, "setMode", Q_ARG(QVariant, QStringLiteral("view")));
    }
    m_shell->controller.closeDocument(0, true);
  }

private:
  QTemporaryDir m_dir;
  QDir m_out;
  std::unique_ptr<ProgramShell> m_shell;
  QQuickWindow* m_window = nullptr;
};

class SceneGraphsTest : public QObject {
  Q_OBJECT

  // Runs this program once for the shots, with the scene graph the
  // environment leaves it to choose or asks of it; the run's own settings
  // and caches, so neither run sees what the other left.
  void shoot(const QString& name, const QStringList& environment) {
    QDir(m_shots.path()).mkpath(name);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QSG_RHI_BACKEND"));
    for (const char* folder : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
      env.insert(QString::fromLatin1(folder), m_shots.filePath(name + QLatin1Char('/') + QLatin1String(folder)));
    env.insert(QString::fromLatin1(kShotsFolder), m_shots.filePath(name));
    for (const QString& assignment : environment)
      env.insert(assignment.section(QLatin1Char('='), 0, 0), assignment.section(QLatin1Char('='), 1));
    QProcess run;
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(run.waitForFinished(TestTime::ms(600000)));
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0,
             qPrintable(name + QStringLiteral(" run failed: ") + QString::fromUtf8(run.readAllStandardOutput())));
  }

  QString drawnBy(const QString& name) const {
    QFile file(m_shots.filePath(name + QStringLiteral("/scene-graph.txt")));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
  }

private slots:
  void initTestCase() {
    QVERIFY(m_shots.isValid());
    shoot(QStringLiteral("default"), {QStringLiteral("KESTREL_SCENE_GRAPH=software")});
    shoot(QStringLiteral("opengl"), {QStringLiteral("KESTREL_SCENE_GRAPH=opengl"), QStringLiteral("QSG_RHI_BACKEND=opengl")});
  }

  // Xvfb has no direct rendering: the program chooses the software scene
  // graph there by itself.
  void eachRunDrewWithItsSceneGraph() {
    QCOMPARE(drawnBy(QStringLiteral("default")), QStringLiteral("software"));
    QCOMPARE(drawnBy(QStringLiteral("opengl")), QStringLiteral("opengl"));
  }

  void sameWindow_data() {
    QTest::addColumn<QString>("shot");
    for (int file = 0; file < int(std::size(kFiles)); ++file)
      QTest::addRow("%s", kFiles[file]) << shotName(file, false);
    QTest::addRow("%s in the page grid", kFiles[0]) << shotName(0, true);
  }

  void sameWindow() {
    QFETCH(QString, shot);
    const QImage software(m_shots.filePath(QStringLiteral("default/") + shot));
    const QImage opengl(m_shots.filePath(QStringLiteral("opengl/") + shot));
    QVERIFY(!software.isNull() && !opengl.isNull());
    QCOMPARE(software.size(), opengl.size());
    const screenshot::Difference d = screenshot::difference(software.convertToFormat(QImage::Format_RGB32),
                                                            opengl.convertToFormat(QImage::Format_RGB32), true);
    if (d.offShare > screenshot::kMaxOffShareAcrossSceneGraphs || d.flatWorst > screenshot::kFlatLevels) {
      const QString out = TestPaths::galleryOut() + QStringLiteral("/scene-graphs");
      QDir().mkpath(out);
      software.save(out + QStringLiteral("/software-") + shot);
      opengl.save(out + QStringLiteral("/opengl-") + shot);
      d.map.save(out + QStringLiteral("/diff-") + shot);
      qWarning("the two shots and their difference map are in %s", qPrintable(out));
    }
    QVERIFY2(d.flatWorst <= screenshot::kFlatLevels,
             qPrintable(QStringLiteral("flat areas %1 levels apart").arg(d.flatWorst)));
    QVERIFY2(d.offShare <= screenshot::kMaxOffShareAcrossSceneGraphs,
             qPrintable(QStringLiteral("%1 % of pixels apart").arg(d.offShare * 100)));
  }

private:
  QTemporaryDir m_shots;
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (qEnvironmentVariableIsSet(kShotsFolder)) {
    SceneGraphRun run;
    return QTest::qExec(&run, argc, argv);
  }
  SceneGraphsTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "scene_graphs_test.moc"
