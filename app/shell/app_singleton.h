#pragma once
// QML's singleton App: the AppController that main made.

#include <QtQml/qqmlregistration.h>

#include "app_controller.h"
#include "base/program_object.h"

struct AppSingleton {
  Q_GADGET
  QML_FOREIGN(AppController)
  QML_NAMED_ELEMENT(App)
  QML_SINGLETON

public:
  static AppController* create(QQmlEngine* qml, QJSEngine* js) { return ProgramObject<AppController>::create(qml, js); }
};
