#pragma once
// QML's singleton Updater: the UpdateChecker that main made.

#include <QtQml/qqmlregistration.h>

#include "base/program_object.h"
#include "update_checker.h"

struct UpdaterSingleton {
  Q_GADGET
  QML_FOREIGN(UpdateChecker)
  QML_NAMED_ELEMENT(Updater)
  QML_SINGLETON

public:
  static UpdateChecker* create(QQmlEngine* qml, QJSEngine* js) { return ProgramObject<UpdateChecker>::create(qml, js); }
};
