/*
 * Turns a list of stages into one step body that can be called over and over: a negative return
 * asks for another call after that many milliseconds, and doneMs ends the step.
 */
#include "staged_step.h"

namespace SelfTest {

namespace {

struct StagedState {
  QList<Stage> stages;
  int doneMs = 0;
  qsizetype index = 0;
  bool waiting = false;
  StageWait wait;
  QElapsedTimer clock;
  std::shared_ptr<void> shared;
};

}  // namespace

Runner::StepBody stagedStep(Runner& run, QList<Stage> stages, int doneMs, std::shared_ptr<void> shared) {
  // Copies of a std::function copy its target, so the state sits behind a shared pointer and every
  // copy advances the same index.
  auto state = std::make_shared<StagedState>();
  state->shared = std::move(shared);
  state->stages = std::move(stages);
  state->doneMs = doneMs;
  return [&run, state] {
    StagedState& s = *state;
    bool stop = false;
    if (s.waiting) {
      if (!s.wait.done()) {
        if (s.clock.elapsed() < kStageWaitMs)
          return -kStagePollMs;
        // A timed-out wait fails its check but does not end the step; the stages go on as if the
        // condition had held.
        run.check(false, QStringLiteral("%1 (timed out after %2 ms)").arg(s.wait.label).arg(s.clock.elapsed()));
      }
      s.waiting = false;
      stop = s.wait.stop;
      if (!s.wait.again)
        ++s.index;
    }
    while (!stop && s.index < s.stages.size()) {
      StageWait next = s.stages.at(s.index)();
      if (next.done && !next.done()) {
        s.wait = std::move(next);
        s.waiting = true;
        s.clock.start();
        return -kStagePollMs;
      }
      stop = next.stop;
      if (!next.again)
        ++s.index;
    }
    s.index = 0;
    return s.doneMs;
  };
}

}  // namespace SelfTest
