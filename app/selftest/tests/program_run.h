#pragma once
// The program itself run to its end from a test: its exit code (-1 when it
// crashed or outlived its bound, then killed) and what it wrote to stderr.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "tests/test_paths.h"
#include "tests/test_time.h"

struct ProgramEnded {
  int exitCode = -1;
  QByteArray stderrText;
};

inline ProgramEnded runProgramIn(const QString& folder, const QStringList& arguments,
                                 const QProcessEnvironment& environment, int boundMs) {
  QProcess program;
  program.setProcessEnvironment(environment);
  program.setWorkingDirectory(folder);
  program.start(TestPaths::program(), arguments);
  ProgramEnded ended;
  if (!program.waitForFinished(TestTime::ms(boundMs))) {
    program.kill();
    program.waitForFinished();
    return ended;
  }
  ended.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
  ended.stderrText = program.readAllStandardError();
  return ended;
}
