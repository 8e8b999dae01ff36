#pragma once
// Steps of the self-test run in a test's main window: the program's window
// shown and closed, a runner on the program shell's engine and controller
// with its report in a folder of the test's, cut to some of its steps, and
// its sequencer run to the summary under a guard.

#include <QCoreApplication>
#include <QFile>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "selftest/runner.h"
#include "selftest/selftest_groups.h"
#include "shell/program_shell.h"
#include "tests/program_identity.h"
#include "tests/scene_graph.h"
#include "tests/shown_main_window.h"
#include "tests/test_time.h"

// The program's main window as the program shows it (X11, the scene graph
// it picks, its identity, in Korean) in shell; null off X11 or when it did
// not show.
inline QQuickWindow* showProgramWindow(std::unique_ptr<ProgramShell>& shell) {
  if (qEnvironmentVariable("QT_QPA_PLATFORM") != QLatin1String("xcb"))
    return nullptr;
  useProgramsSceneGraph();
  takeProgramIdentity();
  shell = std::make_unique<ProgramShell>(QStringLiteral("ko"), nullptr);
  return showMainWindow(*shell);
}

// Closes every document of the shell, then the shell.
inline void closeProgramWindow(std::unique_ptr<ProgramShell>& shell) {
  if (shell)
    closeAllDocuments(*shell);
  shell.reset();
}

// The runner's report opened in outDir; false when it cannot be written.
inline bool prepareWindowRun(Runner& run, ProgramShell& shell, const QString& outDir) {
  run.engine = &shell.engine;
  run.app = &shell.controller;
  run.outDir = outDir;
  return run.openReport(QStringLiteral("report.txt"));
}

// Keeps only the steps at the positions, in that order, of a run whose
// steps start at position first.
inline void keepPositions(Runner& run, const QList<int>& positions, int first) {
  QList<Runner::Step> chosen;
  for (int position : positions)
    chosen.append(run.steps.at(position - first));
  run.steps = chosen;
}

// The run's steps through the sequencer to its summary; the report's lines,
// "the run did not end" last when the guard (guardMs, scaled to the build)
// stopped it first.
inline QStringList runToSummary(Runner& run, int guardMs) {
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
  guard.start(TestTime::ms(guardMs));
  run.start(0);
  const int code = QCoreApplication::exec();
  QStringList lines;
  QFile file(run.reportFile.fileName());
  if (file.open(QIODevice::ReadOnly | QIODevice::Text))
    lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  if (code == -1)
    lines << QStringLiteral("the run did not end");
  return lines;
}

// One group's steps at the positions (its first at first), in that order,
// run in the shell's window to the summary under the guard, the report in
// outDir; its lines, none when the report could not be opened.
inline QStringList runGroupAt(ProgramShell& shell, const QString& outDir, SelfTest::GroupFactory append,
                              const QList<int>& positions, int first, int guardMs) {
  Runner run;
  if (!prepareWindowRun(run, shell, outDir))
    return {};
  SelfTest::SharedRecords records;
  append(run, records);
  keepPositions(run, positions, first);
  return runToSummary(run, guardMs);
}

// Empty when each pattern matches a whole line of the report, in this
// order (other lines between them), and no check fails but those the
// patterns expect to ("\[FAIL\] ..."); else what went wrong, with the
// report.
inline QString reportMismatch(const QStringList& report, const QStringList& expected) {
  qsizetype at = 0;
  for (const QString& pattern : expected) {
    const QRegularExpression line(QRegularExpression::anchoredPattern(pattern));
    while (at < report.size() && !line.match(report.at(at)).hasMatch())
      ++at;
    if (at == report.size())
      return pattern + QStringLiteral(" not in:\n") + report.join(QLatin1Char('\n'));
    ++at;
  }
  const auto failed = [](const QString& l) { return l.startsWith(QLatin1String("[FAIL]")); };
  const auto failing = [](const QString& p) { return p.startsWith(QLatin1String(R"(\[FAIL\])")); };
  if (std::count_if(report.begin(), report.end(), failed) != std::count_if(expected.begin(), expected.end(), failing))
    return QStringLiteral("other checks fail:\n") + report.join(QLatin1Char('\n'));
  return {};
}
