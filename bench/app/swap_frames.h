#pragma once
// The rows of a window's frames recorded by a SwapTimer while a job ran:
// the intervals between swaps and the GUI thread's share of each against
// the frame budget, then (with HARNESS_EVENTS=1) every interval over it
// with the events that ran in it.

#include <QByteArray>
#include <QString>

#include <cstdio>

#include "document_window.h"
#include "event_timing.h"
#include "frame_recording.h"
#include "swap_timer.h"

namespace harness {

template <typename Application>
void printSwapFrames(const TimedEventsApplication<Application>& app, const QByteArray& prefix,
                     const SwapTimings& timings, const QString& label, double budgetMs = 16.0) {
  printFrameRows(prefix, {timings.intervals, timings.guiWork},
                 {.budgetMs = budgetMs, .p99 = true, .busyWithinBudget = true});
  app.printLongIntervals(timings.intervals, timings.swapAtSteadyMs, budgetMs, label);
}

// The window left alone for a second, asking for a frame after every
// frame, as the rows "idle": what the machine gives without any job.
template <typename Application>
void printIdleFrames(const TimedEventsApplication<Application>& app, QQuickWindow* window, int run,
                     double budgetMs = 16.0) {
  SwapTimer timer(window);
  SwapTimings timings;
  timer.record(&timings);
  keepFraming(window, 1000);
  timer.record(nullptr);
  std::printf("# run %d, idle\n", run);
  printSwapFrames(app, "idle", timings, QStringLiteral("run %1, idle").arg(run), budgetMs);
}

}  // namespace harness
