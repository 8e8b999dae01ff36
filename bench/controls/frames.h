#pragma once
// Frame timing shared by the controls harness's sections: the render loop is
// the basic one (set by main), so a frame's work happens inside the timed
// call on the GUI thread.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <vector>

constexpr double kFrameBudgetMs = 1000.0 / 60.0;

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

// Milliseconds from action() to the swap of the frame that follows it; -1
// when no frame comes.
template <class Action>
double timedFrame(QQuickWindow& window, Action action) {
  bool swapped = false;
  const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { swapped = true; });
  QElapsedTimer timer;
  timer.start();
  action();
  window.update();
  const bool ok = waitFor([&] { return swapped; });
  QObject::disconnect(connection);
  return ok ? double(timer.nsecsElapsed()) / 1e6 : -1;
}

inline bool nextFrame(QQuickWindow& window) {
  return timedFrame(window, [] {}) >= 0;
}

// One line: how many frames, their median and largest time, and how many
// went over the 16.7 ms budget.
void reportFrames(const char* what, std::vector<double> ms);
