#pragma once
// A window's frames recorded while a piece of work runs, for the harnesses
// that watch the GUI thread meanwhile: every frame asks for the next, the
// GUI thread's processor time is taken at each frame's start, and the
// intervals' figures are printed as "measure, value, goal" TSV rows.

#include <QByteArray>
#include <QList>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <utility>

#include "frame_window.h"
#include "harness_figures.h"

namespace harness {

// A row to standard output, the value with `decimals` places.
inline void row(const char* measure, double value, const char* goal, int decimals = 2) {
  std::printf("%s\t%.*f\t%s\n", measure, decimals, value, goal);
  std::fflush(stdout);
}

// The rows "<measure> min", "median" (with the goal) and "max" of the runs' values.
inline void printSpread(const QByteArray& measure, const QList<double>& values, const char* goal, int decimals = 2) {
  if (values.isEmpty())
    return;
  row((measure + " min").constData(), *std::min_element(values.begin(), values.end()), "", decimals);
  row((measure + " median").constData(), percentile(values, 0.5), goal, decimals);
  row((measure + " max").constData(), maximum(values), "", decimals);
}

// A 600 x 400 scene whose square turns at every frame, with more items
// (and the imports they need) beside it.
inline QByteArray turningSquareScene(const QByteArray& imports = {}, const QByteArray& items = {}) {
  return "import QtQuick\n" + imports + R"(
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
)" + items + "}\n";
}

// The intervals between frames, and the GUI thread's processor time in each.
struct FrameFigures {
  QList<double> intervals;
  QList<double> busy;
};

class FrameRecording {
 public:
  // Records from now on; atFrame, when given, runs at each frame's start,
  // after its processor time is taken (a binding's read, say).
  explicit FrameRecording(FrameWindow& window, std::function<void()> atFrame = {}) : m_window(window) {
    m_window.beforeFrame = [this, atFrame = std::move(atFrame)](double) {
      m_cpuAtFrame << threadCpuMs();
      if (atFrame)
        atFrame();
    };
    m_window.afterFrame = [this](double) { m_window.requestUpdate(); };
    m_window.frames.clear();
    m_window.recording = true;
    m_window.requestUpdate();
  }
  FrameRecording(const FrameRecording&) = delete;
  FrameRecording& operator=(const FrameRecording&) = delete;
  ~FrameRecording() { stop(); }

  void stop() {
    m_window.recording = false;
    m_window.beforeFrame = nullptr;
    m_window.afterFrame = nullptr;
  }

  qsizetype frameCount() const { return m_window.frames.size(); }

  // The intervals ending at frame `first` and after, up to the one that
  // starts with the last frame before untilMs.
  FrameFigures figures(qsizetype first = 1, double untilMs = std::numeric_limits<double>::infinity()) const {
    FrameFigures figures;
    const QList<FrameWindow::Frame>& frames = m_window.frames;
    for (qsizetype i = std::max<qsizetype>(first, 1); i < frames.size(); ++i) {
      if (frames[i - 1].startMs > untilMs)
        break;
      figures.intervals << frames[i].startMs - frames[i - 1].startMs;
      figures.busy << m_cpuAtFrame.value(i) - m_cpuAtFrame.value(i - 1);
    }
    return figures;
  }

 private:
  FrameWindow& m_window;
  QList<double> m_cpuAtFrame;
};

// Which rows printFrameRows gives, and their goals.
struct FrameRowStyle {
  double budgetMs = 16;
  int decimals = 2;
  // A 99th percentile row after the median.
  bool p99 = false;
  // The budget as the goal of the busy row too.
  bool busyWithinBudget = false;
};

// The rows "<prefix>: frames", the intervals' median and maximum, how many
// exceed the budget, and the GUI thread's longest busy time in one.
inline void printFrameRows(const QByteArray& prefix, const FrameFigures& figures, const FrameRowStyle& style) {
  const QByteArray budget = QByteArray::number(style.budgetMs);
  const QByteArray withinBudget = "<= " + budget;
  auto print = [&](const QByteArray& measure, double value, const QByteArray& goal) {
    row((prefix + ": " + measure).constData(), value, goal.constData(), style.decimals);
  };
  print("frames", double(figures.intervals.size()), "");
  print("frame interval p50 ms", percentile(figures.intervals, 0.5), "");
  if (style.p99)
    print("frame interval p99 ms", percentile(figures.intervals, 0.99), "");
  print("frame interval max ms", maximum(figures.intervals), withinBudget);
  print("frames over " + budget + " ms", double(countOver(figures.intervals, style.budgetMs)), "0");
  print("GUI thread busy per interval max ms", maximum(figures.busy), style.busyWithinBudget ? withinBudget : QByteArray());
}

}  // namespace harness
