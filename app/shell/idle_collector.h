#pragma once
// Collects the QML engine's script heap once the window has rested after
// drawing. Qt 6.4's collector stops the GUI thread for 5 to 9 ms with this
// program's heap; when it comes due in the middle of a scroll or a drag it
// takes a frame past 16.7 ms. Collected at rest, the heap starts each burst
// of frames with its whole headroom, so a short one seldom meets a
// collection.

#include <QBasicTimer>
#include <QObject>
#include <QPointer>

class QJSEngine;
class QQuickWindow;

class IdleCollector : public QObject {
  Q_OBJECT

public:
  // After restMs without a frame, once at least minFrames were drawn since
  // the last collection (a window that drew little allocated little).
  explicit IdleCollector(int restMs = 1000, int minFrames = 30);

  void attach(QQuickWindow* window, QJSEngine* engine);

  int collections() const { return m_collections; }

protected:
  void timerEvent(QTimerEvent* event) override;

private:
  void frameDone();

  const int m_restMs;
  const int m_minFrames;
  QPointer<QJSEngine> m_engine;
  QBasicTimer m_rest;
  int m_framesSince = 0;
  int m_collections = 0;
};
