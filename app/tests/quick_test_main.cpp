// The Qt Quick Test runner: the QML tests under qml/tests run against the real
// module, a real AppController and WindowChrome, as the program makes them.

#include <QDir>
#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QQmlEngineExtensionPlugin>
#include <QtQuickTest>

#include "shell/app_controller.h"
#include "shell/crash_log.h"
#include "shell/program_object.h"
#include "shell/window_chrome.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

// What the tests need of the machine beyond the module.
class Harness : public QObject {
  Q_OBJECT

public:
  // The absolute path of a file of the shared corpus.
  Q_INVOKABLE QString corpusFile(const QString& relative) const {
    return QDir(QStringLiteral(KESTREL_SHARED_DIR "/corpus")).absoluteFilePath(relative);
  }

  Q_INVOKABLE QString readText(const QString& path) const {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  // A small file written into a folder of this run: its path, empty when it
  // could not be written.
  Q_INVOKABLE QString writeFile(const QString& name, const QString& text) {
    QFile file(m_dir.filePath(name));
    const QByteArray bytes = text.toUtf8();
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? file.fileName() : QString();
  }

  // A copy in that folder to edit, so no test can change the corpus.
  Q_INVOKABLE QString copyFile(const QString& path, const QString& name) {
    const QString target = m_dir.filePath(name);
    QFile::remove(target);
    return QFile::copy(path, target) ? target : QString();
  }

  // Leaves a crash log as a run that crashed would, for the next start.
  Q_INVOKABLE bool leaveCrashReport() const {
    QDir().mkpath(CrashLog::defaultFolder());
    QFile log(QDir(CrashLog::defaultFolder()).absoluteFilePath(CrashLog::fileName()));
    return log.open(QIODevice::WriteOnly) && log.write("Kestrel test · SIGSEGV\n") > 0;
  }

private:
  QTemporaryDir m_dir;
};

class Setup : public QObject {
  Q_OBJECT

public slots:
  void qmlEngineAvailable(QQmlEngine* engine) {
    ProgramObject<AppController>::set(&m_app);
    ProgramObject<WindowChrome>::set(&m_chrome);
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The committed list of icon names, so the tests load every one of them.
    QFile names(QStringLiteral(KESTREL_ICON_NAMES));
    QStringList list;
    if (names.open(QIODevice::ReadOnly | QIODevice::Text))
      list = QString::fromUtf8(names.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    engine->rootContext()->setContextProperty(QStringLiteral("iconNames"), list);
    engine->rootContext()->setContextProperty(QStringLiteral("harness"), &m_harness);
  }

private:
  AppController m_app;
  WindowChrome m_chrome;
  Harness m_harness;
};

QUICK_TEST_MAIN_WITH_SETUP(kestrel_qml, Setup)
#include "quick_test_main.moc"
