#pragma once
// Builds asynchronous QML objects (the window's deferred dialogs) one slice
// of a few milliseconds per frame of the window. Qt Quick's own controller
// runs a slice on a timer every few milliseconds whatever the frames do, so
// under a slow frame several slices piled up in it; here a frame waits for
// at most one. While the window draws no frames, a slice runs every
// idleIntervalMs instead. After a heavy frame the slice is shorter: the
// frame, the slice and a collection of the JavaScript heap that may land
// in it (Qt 6.4's collector stops the thread, about 8 ms with this
// program's heap) then still fit one 60 Hz refresh.

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QQmlIncubationController>
#include <deque>
#include <functional>

class QQuickWindow;

class FrameIncubationController : public QObject, public QQmlIncubationController {
  Q_OBJECT

public:
  explicit FrameIncubationController(int sliceMs = 6, int idleIntervalMs = 16);

  // The window whose frames the slices follow; until one is attached, the
  // idle interval alone paces them.
  void attach(QQuickWindow* window);

  int slices() const { return m_slices; }
  // The time the latest slice was given, in milliseconds.
  int lastSliceBudgetMs() const { return m_lastBudgetMs; }

  // Work to run once, after a frame of the attached window, in place of
  // that frame's slice: a one-off cost (the interface font's first use)
  // then shares no frame with building. Each piece added takes a frame of
  // its own, in the order added, from the first frame on.
  void addOneOffWork(std::function<void()> work) { m_oneOffs.push_back(std::move(work)); }

  // Builds everything still waiting, at once, before a change that remakes
  // parts of what is being built (a retranslation rebuilds the repeaters
  // over translated texts). In a half-built tree, Qt 6.4's layouts keep the
  // items that a finished inner layout lost until the layout around it
  // completes, and then read them freed. Does nothing from inside a slice,
  // where Qt's building may not be entered again.
  void finishAll();

protected:
  void incubatingObjectCountChanged(int count) override;
  void timerEvent(QTimerEvent* event) override;

private:
  void frameStarted();
  void frameDone();
  void maybeSlice();
  int sliceBudgetMs() const;

  const int m_sliceMs;
  const int m_idleIntervalMs;
  QPointer<QQuickWindow> m_window;
  QBasicTimer m_timer;
  QElapsedTimer m_sinceSlice;
  bool m_slicedThisFrame = false;
  bool m_frameInFlight = false;
  QElapsedTimer m_sinceFrameStart;
  QElapsedTimer m_sinceFrameEnd;
  double m_lastFrameMs = 0;
  int m_lastBudgetMs = 0;
  std::deque<std::function<void()>> m_oneOffs;
  int m_slices = 0;
  bool m_building = false;
};
