#include "desktop_file_dialogs.h"

#include <QCoreApplication>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformdialoghelper.h>
#include <QtGui/qpa/qplatformtheme.h>
#include <memory>

bool desktopFileDialogs() {
  if (qEnvironmentVariableIntValue("KESTREL_DRAWN_FILE_CHOOSER") != 0)
    return false;
  if (QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs))
    return false;
  QPlatformTheme* theme = QGuiApplicationPrivate::platformTheme();
  if (!theme || !theme->usePlatformNativeDialog(QPlatformTheme::FileDialog))
    return false;
  // The same helper FileDialog would make; one that cannot be made is
  // where Qt falls back.
  const std::unique_ptr<QPlatformDialogHelper> helper(theme->createPlatformDialogHelper(QPlatformTheme::FileDialog));
  return helper != nullptr;
}
