/*
 * Builds the run that tours the program: a runner with its output folder claimed and its report
 * open, then a Tour with an empty sample folder, then the steps, and last the start. A refused
 * folder or an unopened report gives null and nothing is started.
 */
#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "qml_error_filter.h"
#include "run_folder.h"
#include "runner.h"
#include "showcase.h"
#include "showcase_tour.h"

namespace SelfTest {

namespace {

constexpr int kFirstStepDelayMs = 2500;
const QString kSamplesFolder = QStringLiteral("samples");

}  // namespace

Runner* showcase(QQmlApplicationEngine* engine, AppController* app, const QString& outDir) {
  installQmlErrorFilter();
  Runner* run = makeRunner();
  run->engine = engine;
  run->app = app;
  run->outDir = QDir::cleanPath(QFileInfo(outDir).absoluteFilePath());
  if (const QString refused = claimRunFolder(run->outDir, QString()); !refused.isEmpty()) {
    std::fprintf(stderr, "Kestrel: %s\n", qUtf8Printable(refused));
    return nullptr;
  }
  if (!run->openReport(QStringLiteral("showcase.txt")))
    return nullptr;
  // The samples live in the guarded folder, where nobody else's link can
  // stand, and where the wrapper reads them afterwards.
  auto* tour = new Showcase::Tour(*run);
  tour->samples = QDir(run->outDir).filePath(kSamplesFolder);
  const bool fresh = removeFromRunFolder(run->outDir, kSamplesFolder) && QDir().mkpath(tour->samples);
  run->check(fresh, QStringLiteral("tour: empty sample folder ") + tour->samples);
  // The steps keep a reference to the tour, so it is allocated to outlive this call.
  Showcase::appendTourSteps(*tour);
  run->start(kFirstStepDelayMs);
  return run;
}

}  // namespace SelfTest
