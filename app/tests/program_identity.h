#pragma once
// The names and style the program sets before its window loads, for tests
// that start the real window: the settings file, the title the window
// manager shows and the controls' look follow them.

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickStyle>

inline void takeProgramIdentity() {
  QCoreApplication::setOrganizationName(QStringLiteral("Kestrel"));
  QCoreApplication::setApplicationName(QStringLiteral("Kestrel"));
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Kestrel"));
  QQuickStyle::setStyle(QStringLiteral("Basic"));
}
