#include "app_controller.h"

AppController::AppController(QObject* parent) : QObject(parent) {}

AppController::~AppController() = default;

void AppController::setThemeMode(const QString& mode) {
  if (mode == m_themeMode)
    return;
  m_themeMode = mode;
  emit themeChanged();
}

bool AppController::dark() const {
  // The system colour scheme joins in with the settings store; until then
  // anything but "dark" is light.
  return m_themeMode == QLatin1String("dark");
}
