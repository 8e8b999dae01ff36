// The Qt Quick Test runner: the QML tests under qml/tests run against the real
// module and a real AppController, as the program makes it.

#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QtQuickTest>

#include "shell/app_controller.h"
#include "shell/program_object.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

class Setup : public QObject {
  Q_OBJECT

public slots:
  void qmlEngineAvailable(QQmlEngine* engine) {
    ProgramObject<AppController>::set(&m_app);
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The committed list of icon names, so the tests load every one of them.
    QFile names(QStringLiteral(KESTREL_ICON_NAMES));
    QStringList list;
    if (names.open(QIODevice::ReadOnly | QIODevice::Text))
      list = QString::fromUtf8(names.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    engine->rootContext()->setContextProperty(QStringLiteral("iconNames"), list);
  }

private:
  AppController m_app;
};

QUICK_TEST_MAIN_WITH_SETUP(kestrel_qml, Setup)
#include "quick_test_main.moc"
