// A crash and its recovery end to end, under Xvfb and openbox: the real
// program, autosaving every fifth edit, has pages turned by keys as the
// desktop delivers them and is killed with SIGKILL after its copy; then the
// real main window, on the same folders, offers the copy at start-up, and
// its restore button brings the document back as an unsaved tab of the
// original file, whose save holds the copied turns and not the lost one.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "editor/editor_document.h"
#include "document/tests/pdf_fixture.h"
#include "shell/program_shell.h"
#include "shell/recovery_manager.h"
#include "tests/program_identity.h"
#include "tests/scene_graph.h"
#include "tests/shown_main_window.h"
#include "tests/test_paths.h"
#include "tests/test_time.h"
#include "tests/x11_probe.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

// Fourteen pages of text, all upright.
const QString kPaper = QStringLiteral("pdfjs/tracemonkey.pdf");
constexpr int kPages = 14;
// The program copies a document at every fifth change.
constexpr int kEditsPerCopy = 5;
// main starts its scan this long after the window is up; the dialog must
// show within this long of the window (the part after the scan stretched by
// the machine's factor).
constexpr int kCheckDelayMs = 1200;
constexpr int kDialogWithinMs = 1700;

// Each page's /Rotate as qpdf reads the file (inherited from the page
// tree where the page has none); empty when qpdf cannot read it.
QList<int> pageRotations(const QString& path) {
  const QJsonObject json = QJsonDocument::fromJson(runTool(QStringLiteral("qpdf"), {QStringLiteral("--json=2"), path}))
                               .object();
  const QJsonObject objects = json.value(QStringLiteral("qpdf")).toArray().at(1).toObject();
  const auto value = [&objects](const QString& ref) {
    return objects.value(QStringLiteral("obj:") + ref).toObject().value(QStringLiteral("value")).toObject();
  };
  QList<int> rotations;
  for (const QJsonValue page : json.value(QStringLiteral("pages")).toArray()) {
    QJsonObject node = value(page.toObject().value(QStringLiteral("object")).toString());
    while (!node.isEmpty() && !node.contains(QStringLiteral("/Rotate")))
      node = value(node.value(QStringLiteral("/Parent")).toString());
    rotations.append(node.value(QStringLiteral("/Rotate")).toInt());
  }
  return rotations;
}

// The first five pages turned a quarter clockwise, the rest upright.
QList<int> firstFiveTurned() {
  QList<int> rotations(kPages, 0);
  for (int page = 0; page < kEditsPerCopy; ++page)
    rotations[page] = 90;
  return rotations;
}

// What `qpdf --check` says of a file it finds no fault in, warnings
// included; its output otherwise.
QString qpdfCheck(const QString& path) {
  QProcess qpdf;
  qpdf.setProcessChannelMode(QProcess::MergedChannels);
  qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
  if (!qpdf.waitForFinished(TestTime::ms(60000)))
    return QStringLiteral("qpdf did not finish");
  const QString said = QString::fromLocal8Bit(qpdf.readAll());
  return qpdf.exitStatus() == QProcess::NormalExit && qpdf.exitCode() == 0 ? QStringLiteral("clean") : said;
}

QStringList recordsIn(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("*.json")}, QDir::Files);
}

// The visible X window the process shows, or 0.
qulonglong windowOf(qint64 pid) {
  const QString found = commandOutput(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                                  QStringLiteral("--pid"), QString::number(pid)});
  return found.split(QLatin1Char('\n'), Qt::SkipEmptyParts).value(0).toULongLong();
}

qulonglong activeWindow() {
  return commandOutput(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed().toULongLong();
}

// The item under root with this object name, or null.
QQuickItem* namedItem(QQuickItem* root, const QString& name) {
  if (!root)
    return nullptr;
  if (root->objectName() == name)
    return root;
  for (QQuickItem* child : root->childItems())
    if (QQuickItem* found = namedItem(child, name))
      return found;
  return nullptr;
}

}  // namespace

class RecoveryCrashTest : public QObject {
  Q_OBJECT

  // Presses keys on the focused window, then leaves the program the time
  // it takes to act on them: it is another process, whose view cannot be
  // asked where it is.
  static void press(const QString& keys) {
    xdotool({QStringLiteral("key"), keys});
    QTest::qWait(250);
  }

  // The real program killed after its copy of pages 1-5 turned: the copy
  // and its record left in the recovery folder, named by *id.
  void crashAfterFiveTurns(const QString& path, QString* id) {
    QSettings().setValue(QStringLiteral("autosaveEdits"), kEditsPerCopy);
    QSettings().sync();
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setStandardOutputFile(QProcess::nullDevice());
    program.start(TestPaths::program(), {path});
    QVERIFY(program.waitForStarted(TestTime::ms(30000)));
    const auto end = qScopeGuard([&program] {
      if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished(TestTime::ms(30000));
      }
    });

    qulonglong window = 0;
    QTRY_VERIFY_WITH_TIMEOUT((window = windowOf(program.processId())) != 0, 60000);
    const QString title = QFileInfo(path).fileName() + QStringLiteral(" — Kestrel");
    QTRY_COMPARE_WITH_TIMEOUT(
        commandOutput(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), QString::number(window)}).trimmed(),
        title, 60000);
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)});
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), window, 20000);
    // A page a screen: Page Down goes from page to page.
    press(QStringLiteral("ctrl+9"));
    for (int page = 0; page < kEditsPerCopy; ++page) {
      press(QStringLiteral("ctrl+r"));
      press(QStringLiteral("Next"));
    }

    const QString folder = RecoveryManager::directory();
    QTRY_COMPARE_WITH_TIMEOUT(recordsIn(folder).size(), 1, 30000);
    *id = recordsIn(folder).first().chopped(5);
    const QString copy = folder + QLatin1Char('/') + *id + QStringLiteral(".pdf");
    QTRY_COMPARE_WITH_TIMEOUT(pageRotations(copy), firstFiveTurned(), 20000);

    // The sixth turn is what the crash takes with it.
    press(QStringLiteral("ctrl+r"));
    QCOMPARE(program.state(), QProcess::Running);
    program.kill();
    QVERIFY(program.waitForFinished(TestTime::ms(20000)));
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    QCOMPARE(pageRotations(copy), firstFiveTurned());
    QCOMPARE(recordsIn(folder), QStringList{*id + QStringLiteral(".json")});
  }

  // The real main window started on the same folders as main starts it,
  // its scan made when main makes it.
  void startWindow() {
    m_shell = std::make_unique<ProgramShell>(QStringLiteral("ko"), nullptr);
    m_window = showMainWindow(*m_shell);
    QVERIFY(m_window);
    m_sinceShown.start();
    RecoveryManager* recovery = m_shell->controller.recovery();
    QTimer::singleShot(kCheckDelayMs, recovery, [recovery] { recovery->check(); });
  }

  // The dialog once it shows, or null: a window property, else found by
  // the object name its loader gives it.
  QObject* shownRecoveryDialog() const {
    QObject* dialog = m_window->property("recoveryDialog").value<QObject*>();
    if (!dialog)
      dialog = m_window->findChild<QObject*>(QStringLiteral("recoveryDialog"));
    return dialog && dialog->property("visible").toBool() ? dialog : nullptr;
  }

private slots:
  void initTestCase() {
    QVERIFY2(qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("xcb"), "runs on X11 only");
    useProgramsSceneGraph();
    takeProgramIdentity();
    QVERIFY(m_dir.isValid());
  }

  void cleanup() {
    if (m_shell)
      closeAllDocuments(*m_shell);
    m_shell.reset();
    m_window = nullptr;
  }

  void killedProgramRestores() {
    // A copy of the corpus file, writable as a user's own file is.
    const QString path = m_dir.filePath(QFileInfo(kPaper).fileName());
    QVERIFY(QFile::copy(corpusFile(kPaper), path));
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QString id;
    crashAfterFiveTurns(path, &id);
    if (QTest::currentTestFailed())
      return;
    const QString copy = RecoveryManager::directory() + QLatin1Char('/') + id + QStringLiteral(".pdf");

    startWindow();
    if (QTest::currentTestFailed())
      return;
    QObject* dialog = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (dialog = shownRecoveryDialog()) != nullptr; }, TestTime::ms(20000)));
    const qint64 shownAfter = m_sinceShown.elapsed();
    const int within = kCheckDelayMs + TestTime::ms(kDialogWithinMs - kCheckDelayMs);
    QVERIFY2(shownAfter <= within, qPrintable(QStringLiteral("shown after %1 ms").arg(shownAfter)));

    RecoveryManager* recovery = m_shell->controller.recovery();
    QCOMPARE(recovery->pending().size(), 1);
    const QVariantMap entry = recovery->pending().first().toMap();
    QCOMPARE(entry.value(QStringLiteral("id")).toString(), id);
    const qint64 size = QFileInfo(copy).size();
    QCOMPARE(entry.value(QStringLiteral("size")).toLongLong(), size);
    auto* content = dialog->property("contentItem").value<QQuickItem*>();
    QQuickItem* name = namedItem(content, QStringLiteral("recoveryName"));
    QQuickItem* detail = namedItem(content, QStringLiteral("recoveryDetail"));
    QQuickItem* restore = namedItem(content, QStringLiteral("recoveryRestore"));
    QVERIFY(name && detail && restore);
    QCOMPARE(name->property("text").toString(), QStringLiteral("tracemonkey.pdf"));
    const QString when = entry.value(QStringLiteral("time")).toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    QCOMPARE(detail->property("text").toString(), QStringLiteral("%1에 자동 저장 · %2쪽 · %3")
                                                      .arg(when, QString::number(kPages),
                                                           m_shell->controller.formatSize(size)));

    QSignalSpy restored(recovery, &RecoveryManager::restored);
    QTRY_VERIFY(restore->isVisible() && restore->isEnabled() && restore->width() > 0);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier,
                      restore->mapToScene(QPointF(restore->width() / 2, restore->height() / 2)).toPoint());
    QTRY_COMPARE(restored.count(), 1);
    QCOMPARE(m_shell->controller.count(), 1);
    EditorDocument* doc = m_shell->controller.current();
    QCOMPARE(restored.first().at(0).value<EditorDocument*>(), doc);
    QCOMPARE(doc->filePath(), path);
    QVERIFY(doc->modified());
    QCOMPARE(doc->pageCount(), kPages);
    // Nothing more on offer: the dialog goes.
    QTRY_VERIFY(!dialog->property("visible").toBool());

    QSignalSpy finished(&m_shell->controller, &AppController::saveFinished);
    QVERIFY(m_shell->controller.saveCurrent());
    QVERIFY(finished.wait(TestTime::ms(60000)));
    QVERIFY(finished.first().at(1).toBool());
    QVERIFY(!doc->modified());
    QCOMPARE(pageRotations(path), firstFiveTurned());
    QCOMPARE(qpdfCheck(path), QStringLiteral("clean"));
    // Saved: the record is done with.
    QTRY_COMPARE(QDir(RecoveryManager::directory()).entryList(QDir::Files), QStringList());
  }

private:
  QTemporaryDir m_dir;
  std::unique_ptr<ProgramShell> m_shell;
  QQuickWindow* m_window = nullptr;
  QElapsedTimer m_sinceShown;
};

QTEST_MAIN(RecoveryCrashTest)
#include "recovery_crash_test.moc"
