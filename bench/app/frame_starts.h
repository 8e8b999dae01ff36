#pragma once
// The GUI thread's processor time at the start of every frame of a window
// (its update request, which the render loop handles on the GUI thread
// whichever loop runs), for the harnesses that hold the GUI thread's own
// time per frame against a budget: the span from one frame's start to the
// next holds the frame, the events between frames and, with the software
// scene graph, the render, but not the time the thread waited for the next
// frame's request.

#include <QEvent>
#include <QList>
#include <QObject>
#include <QQuickWindow>

#include "harness_figures.h"

class FrameStarts : public QObject {
public:
  explicit FrameStarts(QQuickWindow* window) : m_window(window) { window->installEventFilter(this); }
  ~FrameStarts() override { m_window->removeEventFilter(this); }

  bool recording = false;
  QList<double> cpuMs;

  // The processor time from each frame's start to the next.
  QList<double> perFrame() const {
    QList<double> spans;
    for (qsizetype i = 1; i < cpuMs.size(); ++i)
      spans << cpuMs[i] - cpuMs[i - 1];
    return spans;
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (recording && watched == m_window && event->type() == QEvent::UpdateRequest)
      cpuMs << harness::threadCpuMs();
    return false;
  }

private:
  QQuickWindow* m_window;
};
