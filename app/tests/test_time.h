// How long a test waits for a condition: the time it names, times one
// factor of the machine's (KESTREL_TEST_TIME_SCALE, 4 when unset), so that
// a loaded two-core machine running the whole suite passes where a quiet
// one does. A bound is only reached when the test fails; a passing wait
// ends as soon as its condition holds.
//
// Every test program of the app is compiled with this header included
// first (app/CMakeLists.txt), so QTRY_VERIFY, QTRY_COMPARE and the rest
// scale their bounds, the default 5 s included. Calls with a timeout of
// their own (QSignalSpy::wait, qWaitFor, qWaitForWindowExposed,
// QProcess::waitForFinished) take TestTime::ms(...).
#pragma once

#include <QtTest/qtestcase.h>

#include <QString>
#include <QtGlobal>
#include <cmath>

namespace TestTime {

inline double scale() {
  static const double factor = [] {
    bool ok = false;
    const double value = qEnvironmentVariable("KESTREL_TEST_TIME_SCALE").toDouble(&ok);
    return ok && value > 0 ? value : 4.0;
  }();
  return factor;
}

// A bound of nominal milliseconds on this machine; -1 (wait forever) stays.
inline int ms(int nominal) {
  return nominal < 0 ? nominal : int(std::ceil(nominal * scale()));
}

}  // namespace TestTime

// Qt's own loop with the scaled bound; the step stays as Qt chooses it for
// the named time.
#undef QTRY_IMPL
#define QTRY_IMPL(expr, timeout)                                  \
  const int qt_test_step = (timeout) < 350 ? (timeout) / 7 + 1 : 50; \
  const int qt_test_timeoutValue = TestTime::ms(timeout);          \
  {QTRY_LOOP_IMPL(expr, qt_test_timeoutValue, qt_test_step)}       \
  QTRY_TIMEOUT_DEBUG_IMPL(expr, qt_test_timeoutValue, qt_test_step)
