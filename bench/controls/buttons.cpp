/*
 * Measures what a large set of buttons of one kind costs to create and draw, in wall time,
 * GUI-thread processor time, resident memory and tool-tip objects. reportButtons starts the given
 * program once per kind and run, then prints medians and their ratios to the plain Button.
 * runButtonSet measures a single set in its own process and prints one line of four numbers. That
 * line is the only link between the two, so its field order and count must change on both sides
 * together.
 */
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <vector>

#include "frames.h"
#include "median.h"
#include "scene.h"
#include "sections.h"

namespace {

constexpr int kButtons = 300;

// The key serves as printed label and as command-line argument, and "Button" must stay, being the
// base of the ratios.
const std::map<QString, QString> kDelegates = {
    {QStringLiteral("IconButton"), QStringLiteral(R"(IconButton { iconName: "zoom-in"; tip: "Zoom in " + index; shortcutText: "Ctrl++" })")},
    {QStringLiteral("ToolButton2"), QStringLiteral(R"(ToolButton2 { iconName: "pen"; text: "Pen " + index; tip: "Draw freehand" })")},
    {QStringLiteral("Button"), QStringLiteral(R"(Button { text: "Zoom " + index })")},
    // Not a floor but context: a Basic Button that also draws a tinted icon.
    {QStringLiteral("Button+icon"), QStringLiteral(R"(Button { text: "Zoom " + index; icon.source: Theme.icon("zoom-in"); icon.color: Theme.textSecondary })")},
};

// The GUI thread's processor time: on a machine shared with builds the wall
// time mostly measures waiting for a processor, this does not.
double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The second field of statm is the resident size in pages, taken here as 4 KiB each: 5000 pages
// give 20000 KiB. Returns -1 if it can't be read.
long residentKiB() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly))
    return -1;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toLong() * 4 : -1;
}

}  // namespace

int runButtonSet(const QString& kind) {
  // The kind comes in as text, and the at() calls below would throw on an unknown one.
  if (!kDelegates.count(kind))
    return 1;
  BenchScene scene;
  if (!nextFrame(scene.window))
    return 1;
  const QString qml = QStringLiteral(
      "import QtQuick\nimport QtQuick.Controls.Basic\nimport Kestrel\n"
      "Flow { width: 1280; Repeater { model: %1; delegate: %2 } }");
  // One button first, drawn, so that what every set pays once (its types
  // compiled, its font weight and icon loaded) stays out of the figures.
  QQuickItem* warmUp = scene.add(qml.arg(1).arg(kDelegates.at(kind)));
  if (!warmUp || !nextFrame(scene.window))
    return 1;
  // Hidden but not destroyed, so the warm-up button takes no part in the measured frame.
  warmUp->setVisible(false);
  // Memory is read before the clocks start and after they are read, so opening statm is not timed.
  const long before = residentKiB();
  const double cpuBefore = threadCpuMs();
  QElapsedTimer timer;
  timer.start();
  QQuickItem* root = scene.add(qml.arg(kButtons).arg(kDelegates.at(kind)));
  if (!root || !nextFrame(scene.window))
    return 1;
  const double ms = double(timer.nsecsElapsed()) / 1e6;
  const double cpuMs = threadCpuMs() - cpuBefore;
  const long added = residentKiB() - before;
  int toolTips = 0;
  for (QObject* object : root->findChildren<QObject*>())
    toolTips += object->inherits("QQuickToolTip");
  std::printf("%.2f %.2f %ld %d\n", ms, cpuMs, added, toolTips);
  return 0;
}

void reportButtons(const QString& program, int runs) {
  std::map<QString, std::vector<double>> times, cpu, memory;
  std::map<QString, int> toolTips;
  // Runs are the outer loop, so the kinds alternate and a slow spell of the machine is spread over
  // them all.
  for (int run = 0; run < runs; ++run)
    for (const auto& [kind, delegate] : kDelegates) {
      QProcess child;
      child.start(program, {QStringLiteral("--one-set"), kind});
      // A child that fails or exceeds a minute loses only its own sample; the medians use the
      // rest.
      if (!child.waitForFinished(60000) || child.exitCode() != 0) {
        std::fprintf(stderr, "%s: run failed\n%s", qPrintable(kind), child.readAllStandardError().constData());
        continue;
      }
      const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
      if (fields.size() != 4)
        continue;
      times[kind].push_back(fields[0].toDouble());
      cpu[kind].push_back(fields[1].toDouble());
      memory[kind].push_back(fields[2].toDouble());
      // The maximum, not the median, so that a tool tip made early in even one run shows up.
      toolTips[kind] = std::max(toolTips[kind], fields[3].toInt());
    }
  const double baseTime = median(times[QStringLiteral("Button")]);
  const double baseCpu = median(cpu[QStringLiteral("Button")]);
  const double baseMemory = median(memory[QStringLiteral("Button")]);
  std::printf("buttons: %d of a kind, median of %d runs each (fresh process per run):\n", kButtons, runs);
  std::printf("  %-12s %10s %8s %10s %8s %10s %8s %10s\n", "control", "ms", "x Button", "GUI CPU ms", "x Button",
              "KiB", "x Button", "tool tips");
  for (const auto& [kind, delegate] : kDelegates) {
    const double t = median(times[kind]), c = median(cpu[kind]), m = median(memory[kind]);
    std::printf("  %-12s %10.1f %8.2f %10.1f %8.2f %10.0f %8.2f %10d\n", qPrintable(kind), t, t / baseTime, c,
                c / baseCpu, m, m / baseMemory, toolTips[kind]);
  }
}
