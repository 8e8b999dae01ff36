#pragma once
// QML's singleton Chrome: the WindowChrome that main made.

#include <QtQml/qqmlregistration.h>

#include "base/program_object.h"
#include "window_chrome.h"

struct ChromeSingleton {
  Q_GADGET
  QML_FOREIGN(WindowChrome)
  QML_NAMED_ELEMENT(Chrome)
  QML_SINGLETON

public:
  static WindowChrome* create(QQmlEngine* qml, QJSEngine* js) { return ProgramObject<WindowChrome>::create(qml, js); }
};
