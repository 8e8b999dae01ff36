#pragma once
// The --perftest run: the program timed on one large document, one line a
// figure in the output folder's perf.txt, last line "DONE". It judges
// nothing; CI's wrapper and the benchmark read the figures.

#include <QString>

class AppController;
class QQmlApplicationEngine;
class Runner;

namespace SelfTest {

// Prepares the run and returns at once: takes the output folder (made with
// its parents), opens perf.txt, watches for the window's first frame and
// starts the first stage 600 ms later. The run then ends the event loop
// itself: 0 after its last stage, 2 when the document does not open (the
// reason, then "DONE"). Null, with the reason on stderr, when the folder is
// refused or the report cannot be written: the program then ends with exit
// code 3.
Runner* perf(QQmlApplicationEngine* engine, AppController* app, const QString& docPath, const QString& outDir);

}  // namespace SelfTest
