#pragma once
// Collects the QML engine's script heap at moments the frames can afford.
// Qt 6.4's collector stops the GUI thread for 5 to 40 ms with this
// program's heap; left to itself it comes due wherever an allocation
// crosses its limit, often inside a frame that then passes 16.7 ms. Here it
// runs once the window rests after drawing, and during a long burst of
// frames (a scroll, an auto-scroll) right after a frame, every burstMs: the
// next frame then starts late but still within the refresh, and the heap
// never fills to the point where the collector would choose the moment.
// A heap whose last collection took longer than burstCostMs (many open
// documents) is left to the collector's own schedule while frames come:
// collecting it then would itself take a frame past the refresh.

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
  // At rest: restMs after the last frame. In a burst: after a frame, once
  // burstFrames were drawn and burstMs passed since the last collection,
  // while that one took at most burstCostMs.
  explicit ScriptCollector(int restMs = 1000, int burstFrames = 30, int burstMs = 2000, double burstCostMs = 12);

  // With the window's building controller, the first collection (which
  // tells what one costs) is one-off work of the first frames, and a
  // burst's collections take a frame's building slice's place rather than
  // adding to it.
  void attach(QQuickWindow* window, QJSEngine* engine, FrameIncubationController* incubation = nullptr);

  int collections() const { return m_collections; }

protected:
  void timerEvent(QTimerEvent* event) override;

private:
  void frameDone();
  // The collection as one-off work of the building controller's next frame.
  void handOver();
  void collect();

  const int m_restMs;
  const int m_burstFrames;
  const int m_burstMs;
  const double m_burstCostMs;
  QPointer<QJSEngine> m_engine;
  QPointer<FrameIncubationController> m_incubation;
  QBasicTimer m_rest;
  QElapsedTimer m_sinceCollection;
  double m_lastCostMs = -1;  // none yet
  bool m_handedOver = false;
  int m_framesSince = 0;
  int m_collections = 0;
};
