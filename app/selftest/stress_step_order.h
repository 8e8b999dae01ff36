#pragma once
// Which of the stress run's steps run, in what order, as
// KESTREL_STRESS_STEPS asks.

#include <QList>
#include <QString>

// Indexes into the step list of stepCount steps. An empty choice (unset,
// "" or only commas) runs them all in order; otherwise step 0, which sets
// the heap baseline, runs first and once, then each listed index from 1
// to stepCount - 1 in the order given, repeats kept; anything else (0, a
// negative number, one past the list, a word) is dropped.
QList<int> stressStepOrder(const QString& choice, int stepCount);
