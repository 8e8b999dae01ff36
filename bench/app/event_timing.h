#pragma once
// What the GUI thread handled, and when: an application whose every event
// delivered from the event loop is timed on the steady clock, for finding
// what held a frame back (print the events inside a long interval). It
// records with HARNESS_EVENTS=1 in the environment, with HARNESS_EVENTS=2
// also the events handled inside another's handling (indented).

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>

namespace harness {

inline double steadyMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct HandledEvent {
  double startMs;  // steady clock
  double ms;
  int type;
  QString receiver;
  int depth = 0;
};

template <typename Application>
class TimedEventsApplication : public Application {
public:
  using Application::Application;

  bool recording = qEnvironmentVariableIntValue("HARNESS_EVENTS") >= 1;
  // HARNESS_EVENTS=2: also the events handled inside another's handling.
  bool nested = qEnvironmentVariableIntValue("HARNESS_EVENTS") == 2;
  double thresholdMs = 0.2;
  QList<HandledEvent> handled;

  bool notify(QObject* receiver, QEvent* event) override {
    if (!recording || (m_depth > 0 && !nested))
      return Application::notify(receiver, event);
    // The receiver may be gone after its event (a deferred delete).
    const char* className = receiver->metaObject()->className();
    const QString objectName = receiver->objectName();
    const int type = int(event->type());
    const int depth = m_depth;
    ++m_depth;
    const double start = steadyMs();
    const bool done = Application::notify(receiver, event);
    const double ms = steadyMs() - start;
    --m_depth;
    if (ms >= thresholdMs) {
      QString name = QString::fromLatin1(className);
      if (!objectName.isEmpty())
        name += QLatin1Char('/') + objectName;
      handled.append({start, ms, type, name, depth});
    }
    return done;
  }

  // Prints the events that began in [fromMs, toMs) to standard error.
  void printBetween(double fromMs, double toMs) const {
    std::fprintf(stderr, "    from %.3f s on the steady clock\n", fromMs / 1000);
    for (const HandledEvent& e : handled) {
      if (e.startMs >= fromMs - 20 && e.startMs < toMs)
        std::fprintf(stderr, "    %+8.2f ms  %6.2f ms  %*sevent %d  %s\n", e.startMs - fromMs, e.ms, 2 * e.depth, "",
                     e.type, qPrintable(e.receiver));
    }
  }

  // For each interval over budgetMs (intervals[i] ended at endsAtMs[i] on
  // the steady clock), a line naming it after `label`, then its events.
  void printLongIntervals(const QList<double>& intervals, const QList<double>& endsAtMs, double budgetMs,
                          const QString& label) const {
    for (qsizetype i = 0; recording && i < std::min(intervals.size(), endsAtMs.size()); ++i) {
      if (intervals[i] <= budgetMs)
        continue;
      std::fprintf(stderr, "%s: interval %.2f ms\n", qPrintable(label), intervals[i]);
      printBetween(endsAtMs[i] - intervals[i], endsAtMs[i]);
    }
  }

private:
  int m_depth = 0;
};

}  // namespace harness
