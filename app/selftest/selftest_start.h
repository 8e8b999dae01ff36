#pragma once
// The entry of the --selftest run: one long scripted run through the real
// interface and back end on a copy of the given document, a "[PASS]" or
// "[FAIL]" line a check in the output folder's report.txt.

#include <QString>
#include <span>

#include "selftest_groups.h"

class AppController;
class QQmlApplicationEngine;
class Runner;

namespace SelfTest {

// Prepares the run and returns at once: takes the output folder (made with
// its parents), opens its report, copies the document to work.pdf there,
// appends the step list (cut to one group by KESTREL_TEST_ONLY) and
// schedules the first step 800 ms later. The run then ends the event loop
// itself, with 2 when a check failed, else 0. Null, with the reason on
// stderr, when the folder is refused or the report cannot be written: the
// program then ends with exit code 3 and runs no step. engine and app may be
// null (a run without the interface).
Runner* start(QQmlApplicationEngine* engine, AppController* app, const QString& docPath, const QString& outDir);
// The same on another table of groups than the run's own (tests).
Runner* start(QQmlApplicationEngine* engine, AppController* app, const QString& docPath, const QString& outDir,
              std::span<const StepGroup> groups);

// The exit code of a run that start refused.
inline constexpr int kRefusedExitCode = 3;

}  // namespace SelfTest
