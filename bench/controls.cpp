// Shared-controls harness (not a test; the figures are reported, not
// asserted). Under Xvfb with the OpenGL scene graph, as the program draws:
//  1. 300 IconButtons, 300 ToolButton2s and 300 plain Basic Buttons, each set
//     made and drawn in a fresh process of its own after one button of its
//     kind, alternating, several runs: the time from creating the set to its
//     first frame, the resident memory it added, and the tool-tip objects
//     that exist before any hover (there should be none);
//  2. an AppDialog and an AppMenu, both with their shadows, opened and
//     closed in turn beside a plain Basic Popup and Basic Menu: what each
//     frame costs while they animate, and the intervals between frames.
//
// Usage: xvfb-run -a -s "-screen 0 1280x800x24" build/release/bench/controls [--runs N]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMutex>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "median.h"
#include "shell/app_controller.h"
#include "shell/interface_font.h"
#include "shell/program_object.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

constexpr int kButtons = 300;
constexpr double kFrameBudgetMs = 1000.0 / 60.0;

const std::map<QString, QString> kDelegates = {
    {QStringLiteral("IconButton"), QStringLiteral(R"(IconButton { iconName: "zoom-in"; tip: "Zoom in " + index; shortcutText: "Ctrl++" })")},
    {QStringLiteral("ToolButton2"), QStringLiteral(R"(ToolButton2 { iconName: "pen"; text: "Pen " + index; tip: "Draw freehand" })")},
    {QStringLiteral("Button"), QStringLiteral(R"(Button { text: "Zoom " + index })")},
    // Not a floor but context: a Basic Button that also draws a tinted icon.
    {QStringLiteral("Button+icon"), QStringLiteral(R"(Button { text: "Zoom " + index; icon.source: Theme.icon("zoom-in"); icon.color: Theme.textSecondary })")},
};

long residentKiB() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly))
    return -1;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toLong() * 4 : -1;
}

// Runs the event loop until done() holds or the limit passes.
template <class Done>
bool waitFor(Done done, int limitMs = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > limitMs)
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// Waits for the next frame the window puts on screen.
bool nextFrame(QQuickWindow* window) {
  bool swapped = false;
  const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, [&] { swapped = true; });
  window->update();
  const bool ok = waitFor([&] { return swapped; });
  QObject::disconnect(connection);
  return ok;
}

struct Setup {
  Setup() {
    QGuiApplication::setFont(registerInterfaceFont());
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    ProgramObject<AppController>::set(&app);
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    window.resize(1280, 800);
    window.setColor(Qt::white);
    window.show();
  }
  AppController app;
  QQmlEngine engine;
  QQuickWindow window;
};

QQuickItem* create(QQmlEngine& engine, QQuickWindow& window, const QString& qml) {
  QQmlComponent component(&engine);
  component.setData(qml.toUtf8(), QUrl(QStringLiteral("qrc:/bench/scene.qml")));
  auto* item = qobject_cast<QQuickItem*>(component.create());
  if (!item) {
    fprintf(stderr, "%s\n", qPrintable(component.errorString()));
    return nullptr;
  }
  item->setParentItem(window.contentItem());
  return item;
}

// One set of buttons in this process: prints "<ms> <KiB> <tool tips>".
int runOneSet(const QString& kind) {
  Setup setup;
  if (!nextFrame(&setup.window))
    return 1;
  const QString qml = QStringLiteral(
      "import QtQuick\nimport QtQuick.Controls.Basic\nimport Kestrel\n"
      "Flow { width: 1280; Repeater { model: %1; delegate: %2 } }");
  // One button first, drawn, so that what every set pays once (its types
  // compiled, its font weight and icon loaded) stays out of the figures.
  QQuickItem* warmUp = create(setup.engine, setup.window, qml.arg(1).arg(kDelegates.at(kind)));
  if (!warmUp || !nextFrame(&setup.window))
    return 1;
  warmUp->setVisible(false);
  const long before = residentKiB();
  QElapsedTimer timer;
  timer.start();
  QQuickItem* root = create(setup.engine, setup.window, qml.arg(kButtons).arg(kDelegates.at(kind)));
  if (!root || !nextFrame(&setup.window))
    return 1;
  const double ms = double(timer.nsecsElapsed()) / 1e6;
  const long added = residentKiB() - before;
  int toolTips = 0;
  for (QObject* object : root->findChildren<QObject*>())
    toolTips += object->inherits("QQuickToolTip");
  printf("%.2f %ld %d\n", ms, added, toolTips);
  return 0;
}

void reportSets(const QString& program, int runs) {
  std::map<QString, std::vector<double>> times, memory;
  std::map<QString, int> toolTips;
  for (int run = 0; run < runs; ++run)
    for (const auto& [kind, delegate] : kDelegates) {
      QProcess child;
      child.start(program, {QStringLiteral("--one-set"), kind});
      if (!child.waitForFinished(60000) || child.exitCode() != 0) {
        fprintf(stderr, "%s: run failed\n%s", qPrintable(kind), child.readAllStandardError().constData());
        continue;
      }
      const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
      if (fields.size() != 3)
        continue;
      times[kind].push_back(fields[0].toDouble());
      memory[kind].push_back(fields[1].toDouble());
      toolTips[kind] = std::max(toolTips[kind], fields[2].toInt());
    }
  const double baseTime = median(times[QStringLiteral("Button")]);
  const double baseMemory = median(memory[QStringLiteral("Button")]);
  printf("%d buttons, median of %d runs each (fresh process per run):\n", kButtons, runs);
  printf("  %-12s %10s %8s %10s %8s %10s\n", "control", "ms", "x Button", "KiB", "x Button", "tool tips");
  for (const auto& [kind, delegate] : kDelegates) {
    const double t = median(times[kind]), m = median(memory[kind]);
    printf("  %-12s %10.1f %8.2f %10.0f %8.2f %10d\n", qPrintable(kind), t, t / baseTime, m, m / baseMemory,
           toolTips[kind]);
  }
}

struct FrameStats {
  std::vector<double> costs;      // synchronising, rendering and swapping one frame
  std::vector<double> intervals;  // from one frame on screen to the next
  double firstOpen = -1;          // from the first open() to its first frame
};

// Opens and closes a popup `cycles` times, recording every frame from each
// open() or close() until its transition has run out. The render loop may
// draw on a thread of its own: frames are timed where they are drawn.
FrameStats cyclePopup(QQuickWindow& window, QObject* popup, int cycles) {
  FrameStats stats;
  QMutex mutex;
  QElapsedTimer clock;
  clock.start();
  double frameStart = -1, lastSwap = -1, openedAt = -1;
  bool recording = false;
  const auto now = [&] { return double(clock.nsecsElapsed()) / 1e6; };
  const auto begin = QObject::connect(&window, &QQuickWindow::beforeSynchronizing, &window, [&] {
    QMutexLocker lock(&mutex);
    frameStart = now();
  }, Qt::DirectConnection);
  const auto end = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
    QMutexLocker lock(&mutex);
    const double t = now();
    if (!recording)
      return;
    if (openedAt >= 0 && stats.firstOpen < 0)
      stats.firstOpen = t - openedAt;
    if (frameStart >= 0)
      stats.costs.push_back(t - frameStart);
    if (lastSwap >= 0)
      stats.intervals.push_back(t - lastSwap);
    lastSwap = t;
  }, Qt::DirectConnection);
  auto run = [&](const char* method) {
    {
      QMutexLocker lock(&mutex);
      recording = true;
      lastSwap = -1;
      if (openedAt < 0 && qstrcmp(method, "open") == 0)
        openedAt = now();
    }
    QMetaObject::invokeMethod(popup, method);
    // Transitions last at most Theme.normal (180 ms); wait past them.
    QElapsedTimer wait;
    wait.start();
    waitFor([&] { return wait.elapsed() > 300; });
    QMutexLocker lock(&mutex);
    recording = false;
  };
  for (int i = 0; i < cycles; ++i) {
    run("open");
    run("close");
  }
  QObject::disconnect(begin);
  QObject::disconnect(end);
  return stats;
}

void reportPopups(int cycles) {
  Setup setup;
  if (!nextFrame(&setup.window))
    return;
  // Beside them, as a floor, a Basic Popup with the same fade and dimming
  // but no shadow, and a Basic Menu with the same entries.
  QQuickItem* root = create(setup.engine, setup.window, QStringLiteral(R"(
    import QtQuick
    import QtQuick.Controls.Basic
    import QtQuick.Layouts
    import Kestrel
    Rectangle {
      property alias dialog: dialog
      property alias menu: menu
      property alias basicPopup: basicPopup
      property alias basicMenu: basicMenu
      width: 1280; height: 800; color: Theme.bg
      AppDialog {
        id: dialog
        title: "Save as"; subtitle: "Choose where the copy goes"; iconName: "save"
        footer: [ SecondaryButton { text: "Cancel" }, PrimaryButton { text: "Save" } ]
        Repeater { model: 6; delegate: Text { text: "Option " + index; Layout.fillWidth: true } }
      }
      Popup {
        id: basicPopup
        modal: true; anchors.centerIn: parent; width: 440; height: 300
        enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 180 } }
        exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 110 } }
        Column { Repeater { model: 6; delegate: Text { text: "Option " + index } } }
      }
      AppMenu {
        id: menu
        x: 300; y: 200
        Repeater { model: 8; delegate: AppMenuItem { text: "Entry " + index; iconName: "copy"; shortcutText: "Ctrl+" + index } }
      }
      Menu {
        id: basicMenu
        x: 300; y: 200
        Repeater { model: 8; delegate: MenuItem { text: "Entry " + index } }
      }
    })"));
  if (!root)
    return;
  printf("popups opened and closed %d times each, frames while they animate (ms):\n", cycles);
  printf("  %-10s %11s %12s %9s %14s %14s %8s\n", "popup", "first open", "median cost", "max cost",
         "cost over 16.7", "max interval", "frames");
  for (const char* name : {"dialog", "basicPopup", "menu", "basicMenu"}) {
    auto* popup = root->property(name).value<QObject*>();
    const FrameStats stats = cyclePopup(setup.window, popup, cycles);
    const auto largest = [](const std::vector<double>& v) { return v.empty() ? -1 : *std::max_element(v.begin(), v.end()); };
    const long over = std::count_if(stats.costs.begin(), stats.costs.end(), [](double ms) { return ms > kFrameBudgetMs; });
    printf("  %-10s %11.1f %12.2f %9.2f %14ld %14.2f %8zu\n", name, stats.firstOpen, median(stats.costs),
           largest(stats.costs), over, largest(stats.intervals), stats.costs.size());
  }
}

}  // namespace

int main(int argc, char** argv) {
  // As the program runs: frames are not held to the display's refresh.
  if (qEnvironmentVariableIsEmpty("KESTREL_VSYNC"))
    qputenv("QSG_NO_VSYNC", "1");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication application(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() == 3 && args[1] == QLatin1String("--one-set"))
    return runOneSet(args[2]);
  int runs = 7;
  if (const int at = args.indexOf(QStringLiteral("--runs")); at > 0 && at + 1 < args.size())
    runs = std::max(1, args[at + 1].toInt());
  reportSets(QCoreApplication::applicationFilePath(), runs);
  reportPopups(20);
  return 0;
}
