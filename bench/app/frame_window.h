#pragma once
// A window that times its frames on the GUI thread. Every frame starts with
// an update request; its handling is the GUI thread's share of the frame:
// the frame-synchronous events, the animation tick, polishing and the wait
// while the render thread synchronises the scene graph (with the basic
// render loop, the render itself too). A hook runs first, so a driver can
// move content by the frame's own time, and another after.

#include <QElapsedTimer>
#include <QEvent>
#include <QList>
#include <QQuickWindow>
#include <functional>

#include "base/scene_graph_choice.h"

// As the program runs: no vsync wait, a real window on X (before the
// application object exists).
inline void likeTheProgramOnX() {
  if (!qEnvironmentVariableIsSet("QSG_NO_VSYNC"))
    qputenv("QSG_NO_VSYNC", "1");
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "xcb");
}

// The scene graph the program picks (after the application object exists):
// its software renderer where OpenGL would be emulated, as under Xvfb. A
// back end named in the environment (QSG_RHI_BACKEND=opengl) still wins.
inline void sceneGraphLikeTheProgram() { applySceneGraphChoice(); }

class FrameWindow : public QQuickWindow {
public:
  struct Frame {
    double startMs;  // on clock
    double workMs;   // the update request's handling
  };

  FrameWindow() { clock.start(); }

  double nowMs() const { return double(clock.nsecsElapsed()) / 1e6; }

  QElapsedTimer clock;
  std::function<void(double nowMs)> beforeFrame;
  std::function<void(double nowMs)> afterFrame;
  bool recording = false;
  QList<Frame> frames;

protected:
  bool event(QEvent* event) override {
    if (event->type() != QEvent::UpdateRequest)
      return QQuickWindow::event(event);
    const double start = nowMs();
    if (beforeFrame)
      beforeFrame(start);
    const bool handled = QQuickWindow::event(event);
    const double end = nowMs();
    if (recording)
      frames.append({start, end - start});
    if (afterFrame)
      afterFrame(end);
    return handled;
  }
};
