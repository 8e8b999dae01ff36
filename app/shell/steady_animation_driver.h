#pragma once
// Advances Qt Quick's animations on a precise timer where no display paces
// the frames (the program turns the vsync wait off). Qt's own timer ticks
// every 16 ms, 0.7 ms inside a 60 Hz refresh: a wake-up that late (a busy
// desktop, an event handled just then) leaves a refresh without a new frame
// and a glide stutters. Ticking a little more often keeps a margin for it.

#include <QAnimationDriver>
#include <QBasicTimer>

class SteadyAnimationDriver : public QAnimationDriver {
public:
  // A 60 Hz refresh less about 2.7 ms for a late wake-up.
  static constexpr int kIntervalMs = 14;

  explicit SteadyAnimationDriver(int intervalMs, QObject* parent = nullptr);

protected:
  void start() override;
  void stop() override;
  void timerEvent(QTimerEvent* event) override;

private:
  int m_intervalMs;
  QBasicTimer m_timer;
};
