#pragma once
// Draws a window's frame as soon as something changed, but starts frames
// no closer together than minIntervalMs, where no vsync wait paces them
// (the program turns it off). Qt's own pacing for such windows delays
// every frame a fixed 5 ms after its request: after any pause of the GUI
// thread (a collection of the script heap, a key that rebuilds a list)
// the frame then came 5 ms later still, past the refresh. Here a frame
// waits only when the previous one began less than minIntervalMs ago, so
// changes that come faster than that still share a frame.

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QQuickWindow;
class QWindow;

class FramePacer : public QObject {
  Q_OBJECT

public:
  // Half a 60 Hz refresh: twice as many frames as a display shows at most.
  static constexpr int kMinIntervalMs = 8;

  explicit FramePacer(int minIntervalMs = kMinIntervalMs);
  ~FramePacer() override;

  // Frame requests of every window are delivered at once rather than after
  // Qt's idle time, unless QT_QPA_UPDATE_IDLE_TIME names one; call before
  // any window asks for its first frame (Qt reads the setting once, and the
  // pacer takes it out of the environment again after its window's first
  // request).
  static void deliverRequestsAtOnce();

  void attach(QQuickWindow* window);

  // Frame requests held back so far for coming too soon.
  int heldRequests() const { return m_held; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

private:
  const int m_minIntervalMs;
  // As a QWindow: events still reach the filter while the Quick window's
  // own part is already destroyed.
  QPointer<QWindow> m_window;
  QElapsedTimer m_sinceFrame;  // from the latest frame's start
  QMetaObject::Connection m_frameStarts;
  QBasicTimer m_due;
  int m_held = 0;
};
