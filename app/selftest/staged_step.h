#pragma once
// A step whose work runs in stages, for work that ends after the call that
// began it (a bookmark edit on its worker, an outline read on the pool): a
// stage may leave a condition to wait for, and the step then runs again
// every poll until it holds or its own bound passed ("[FAIL] <label> (timed
// out after N ms)"), and goes on with the next stage. Each wait has a bound
// of its own, unlike the runner's, which counts from a step's first wait.

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "runner.h"

namespace SelfTest {

// What a stage leaves behind: a condition to wait for (none: go on at
// once), the label its time-out fails under, whether the same stage runs
// again afterwards (a loop) and whether the step ends after it.
struct StageWait {
  std::function<bool()> done;
  QString label;
  bool again = false;
  bool stop = false;
};
using Stage = std::function<StageWait()>;

// How long one wait of a stage may take, and how often it is asked.
inline constexpr int kStageWaitMs = 5000;
inline constexpr int kStagePollMs = 20;

// The step running stages in order; it returns doneMs after the last (or
// a stopping) stage and starts from the first again when called anew. It
// keeps shared, what its stages hand each other by reference, as long as
// it lives.
Runner::StepBody stagedStep(Runner& run, QList<Stage> stages, int doneMs, std::shared_ptr<void> shared = {});

}  // namespace SelfTest
