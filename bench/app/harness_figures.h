// Small helpers the program's harnesses share: their command-line options,
// the time of a step, the percentiles, maxima and over-budget counts of
// their timings, waiting with the event loop turning, and a worker job
// timed to its answer.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <type_traits>
#include <cmath>
#include <ctime>

namespace harness {

// How long a reference tool takes to run to its end, in milliseconds; -1
// when it fails or runs past timeoutMs (then it is killed). What it printed
// goes to *output when given.
inline double toolMs(const QString& program, const QStringList& arguments, QByteArray* output,
                     int timeoutMs = 600000) {
  QProcess process;
  QElapsedTimer clock;
  clock.start();
  process.start(program, arguments);
  if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    process.waitForFinished();
    return -1;
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return -1;
  const double ms = double(clock.nsecsElapsed()) / 1e6;
  if (output)
    *output = process.readAllStandardOutput();
  return ms;
}

inline double toolMs(const QString& program, const QStringList& arguments, int timeoutMs = 600000) {
  return toolMs(program, arguments, nullptr, timeoutMs);
}

// The calling thread's processor time so far, in milliseconds.
inline double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The value after `name` on the command line, else `fallback`.
inline QString option(const char* name, const QString& fallback) {
  const QStringList args = QCoreApplication::arguments();
  const qsizetype at = args.indexOf(QString::fromLatin1(name));
  return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : fallback;
}

// The nearest-rank percentile (share 0.5 is the median), -1 for no values.
inline double percentile(QList<double> values, double share) {
  if (values.isEmpty())
    return -1;
  std::sort(values.begin(), values.end());
  return values[std::min(qsizetype(std::ceil(share * double(values.size()))) - 1, values.size() - 1)];
}

// The largest value, -1 for no values.
inline double maximum(const QList<double>& values) {
  return values.isEmpty() ? -1 : *std::max_element(values.begin(), values.end());
}

// How many values exceed `budget`.
inline int countOver(const QList<double>& values, double budget) {
  return int(std::count_if(values.begin(), values.end(), [budget](double v) { return v > budget; }));
}

// The milliseconds a step took, or -1 when it failed.
inline double timedMs(const std::function<bool()>& step) {
  QElapsedTimer timer;
  timer.start();
  const bool ok = step();
  return ok ? double(timer.nsecsElapsed()) / 1e6 : -1;
}

// The milliseconds a step that cannot fail took.
template <typename Step>
  requires std::is_void_v<std::invoke_result_t<Step&>>
double timedMs(Step&& step) {
  QElapsedTimer timer;
  timer.start();
  step();
  return double(timer.nsecsElapsed()) / 1e6;
}

// Keeps the event loop turning until done() or the time-out; false on time-out.
// Objects given to deleteLater go too, as in the program's running loop:
// processEvents alone never deletes them, and a harness then kept every
// closed document with its page and their script objects, whose collection
// grew from 6 to 14 ms over a run.
template <typename Done>
bool spin(Done done, int timeoutMs) {
  QElapsedTimer waited;
  waited.start();
  while (!done()) {
    if (waited.elapsed() > timeoutMs)
      return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

// The GUI thread's longest stall: the longest gap between ticks of a 1 ms
// timer from start() to stop(), in milliseconds.
class StallMeter {
 public:
  StallMeter() {
    m_timer.setInterval(1);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      m_longest = std::max(m_longest, double(m_ticks.nsecsElapsed()) / 1e6);
      m_ticks.restart();
    });
  }
  void start() {
    m_longest = 0;
    m_ticks.start();
    m_timer.start();
  }
  void stop() { m_timer.stop(); }
  double longest() const { return m_longest; }

 private:
  QTimer m_timer;
  QElapsedTimer m_ticks;
  double m_longest = 0;
};

// A worker job's run from its start to its answer, the GUI thread's longest
// stall meanwhile, and the answer; ms is -1 when none came in time.
template <typename Answer>
struct JobRun {
  double ms = -1;
  double stallMs = -1;
  Answer answer{};
};

// Starts `kind` on a job (a PageToolJob, a TextToolJob) whose `finished`
// signal gives its kind and answer, and waits for the answer.
template <typename Job, typename Answer>
JobRun<Answer> timedJob(Job& job, void (Job::*finished)(const QString&, const Answer&), const QString& kind,
                        const QVariantMap& args, int timeoutMs) {
  JobRun<Answer> run;
  bool answered = false;
  const QMetaObject::Connection connection =
      QObject::connect(&job, finished, [&](const QString&, const Answer& result) {
        run.answer = result;
        answered = true;
      });
  StallMeter stall;
  stall.start();
  const double ms = timedMs([&] {
    job.start(kind, args);
    return spin([&answered] { return answered; }, timeoutMs);
  });
  stall.stop();
  QObject::disconnect(connection);
  run.ms = ms;
  run.stallMs = stall.longest();
  return run;
}

}  // namespace harness
