#pragma once
// The entry of the --showcase run: the screenshot tour in the output folder,
// its report "showcase.txt", a check of every scene and every screenshot.

#include <QString>

class AppController;
class QQmlApplicationEngine;
class Runner;

namespace SelfTest {

// Prepares the tour and returns at once: takes the output folder, opens its
// report, makes its "samples" folder empty, appends the steps and schedules
// the first 2500 ms later. The run ends the event loop itself, with 2 when
// a check failed, else 0. Null, with the reason on stderr, when the folder
// is refused or the report cannot be written (exit code 3, no step run).
Runner* showcase(QQmlApplicationEngine* engine, AppController* app, const QString& outDir);

}  // namespace SelfTest
