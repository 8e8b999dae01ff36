#pragma once
// Collects the QML engine's script heap at moments the frames can afford.
// Qt 6.4's collector stops the GUI thread for 5 to 12 ms with this
// program's heap; left to itself it comes due wherever an allocation
// crosses its limit, often inside a frame that then passes 16.7 ms. Here it
// runs once the window rests after drawing, and during a long burst of
// frames (a scroll, an auto-scroll) right after a frame, every burstMs: the
// next frame then starts late but still within the refresh, and the heap
// never fills to the point where the collector would choose the moment.

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class FrameIncubationController;
class QJSEngine;
class QQuickWindow;

class ScriptCollector : public QObject {
  Q_OBJECT

public:
  // At rest: restMs without a frame, once at least minFrames were drawn
  // since the last collection (a window that drew little allocated little).
  // In a burst: after a frame, burstMs after the last collection.
  explicit ScriptCollector(int restMs = 1000, int minFrames = 30, int burstMs = 2000);

  // A burst's collection goes to `incubation`, when given, as the one-off
  // work of a frame: it then takes that frame's building slice's place
  // rather than adding to it.
  void attach(QQuickWindow* window, QJSEngine* engine, FrameIncubationController* incubation = nullptr);

  int collections() const { return m_collections; }

protected:
  void timerEvent(QTimerEvent* event) override;

private:
  void frameDone();
  void collect();

  const int m_restMs;
  const int m_minFrames;
  const int m_burstMs;
  QPointer<QJSEngine> m_engine;
  QPointer<FrameIncubationController> m_incubation;
  bool m_handedOver = false;
  QBasicTimer m_rest;
  QElapsedTimer m_sinceCollection;
  int m_framesSince = 0;
  int m_collections = 0;
};
