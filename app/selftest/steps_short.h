#pragma once
// The self-test's short steps between the longer groups: for now the
// dialog screenshots, one step a row of a table (an object of the window
// opened by one of its functions, photographed and closed), and the dark
// theme at 200 % zoom with its screenshot.

#include <QByteArray>
#include <QString>
#include <QVariant>

#include "runner.h"

namespace SelfTest {

struct SharedRecords;

// One dialog screenshot: the objectName looked for among the root's
// descendants (hidden ones too), the function invoked on it with the
// argument (none when the argument is invalid), the screenshot's name.
struct DialogShot {
  QString objectName;
  QByteArray function;
  QVariant argument;
  QString screenshot;
};

// The step of one row. It waits (bounded at 30 s) for the object, which a
// deferred loader may still be building: "[FAIL] dialog X exists (timed
// out ...)" when it never comes. It then invokes the function and, 450 ms
// later, takes the screenshot, checks "dialog X opens" (the function ran
// and the object's `opened` holds) and closes the object; 800 ms.
Runner::StepBody dialogShotStep(Runner& run, const DialogShot& row);

// The signature, save-option, watermark, page-number, metadata, settings
// and palette shots: 9 steps.
void appendDialogShots(Runner& run, SharedRecords& records);
// The dark theme, mode "edit" and zoom 2.0, then their check and
// screenshot: 2 steps. The theme stays dark.
void appendDarkZoom(Runner& run, SharedRecords& records);

}  // namespace SelfTest
