// The Qt Quick Test runner: the QML tests under qml/tests run against the real
// module, a real AppController and WindowChrome, as the program makes them.

#include <QClipboard>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <memory>
#include <utility>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QQmlEngineExtensionPlugin>
#include <QtQuickTest>

#include "models/tests/text_fixture.h"
#include "shell/app_controller.h"
#include "shell/crash_log.h"
#include "shell/program_object.h"
#include "shell/tests/test_http_server.h"
#include "shell/update_checker.h"
#include "shell/window_chrome.h"
#include "view/thumbnail_provider.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

// What the tests need of the machine beyond the module.
class Harness : public QObject {
  Q_OBJECT

public:
  // Addresses the program hands to the desktop are caught here instead.
  explicit Harness(UpdateChecker* updater) : m_updater(updater) {
    for (const char* scheme : {"http", "https", "mailto", "tel", "sms", "httpx", "file", "javascript"})
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "catchUrl");
  }
  ~Harness() override {
    if (m_web.state() != QProcess::NotRunning) {
      m_web.kill();
      m_web.waitForFinished();
    }
    for (const char* scheme : {"http", "https", "mailto", "tel", "sms", "httpx", "file", "javascript"})
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  }

  Q_INVOKABLE void catchUrl(const QUrl& url) { m_handedUrls.append(url.toString()); }
  // The addresses handed over since the last call, in order.
  Q_INVOKABLE QStringList takeHandedUrls() { return std::exchange(m_handedUrls, {}); }

  // A PDF of count pages, each holding prefix and its own number (from 1)
  // as text.
  Q_INVOKABLE QString writeNumberedPdf(const QString& name, int count, const QString& prefix = QString()) {
    QList<QByteArray> pages;
    for (int i = 1; i <= count; ++i)
      pages.append(prefix.toLatin1() + QByteArray::number(i));
    QFile file(m_dir.filePath(name));
    const QByteArray bytes = pdfWithPageTexts(pages);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? file.fileName() : QString();
  }

  // A PDF of count empty pages with catalogExtra (page labels, say) in its
  // catalog.
  Q_INVOKABLE QString writePagesPdf(const QString& name, int count, const QString& catalogExtra = QString()) {
    QFile file(m_dir.filePath(name));
    const QByteArray bytes = pdfWithPages(QList<QByteArray>(count, "0 0 595 842"), catalogExtra.toLatin1());
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? file.fileName() : QString();
  }

  // A small opaque picture on the clipboard, as another program copies one.
  Q_INVOKABLE void copyPicture() {
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    QGuiApplication::clipboard()->setImage(picture);
  }

  // What an input method sends while it composes a syllable: text shown at
  // the cursor that is not part of the words yet.
  Q_INVOKABLE void sendPreedit(QObject* target, const QString& text) {
    QInputMethodEvent event(text, {});
    QCoreApplication::sendEvent(target, &event);
  }

  // A path in that folder with nothing there yet.
  Q_INVOKABLE QString freshPath(const QString& name) {
    QFile::remove(m_dir.filePath(name));
    return m_dir.filePath(name);
  }

  Q_INVOKABLE QString sha256(const QString& path) const {
    QFile file(path);
    return file.open(QIODevice::ReadOnly)
               ? QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex())
               : QString();
  }

  // What a tool of the machine (pdfinfo, pdftotext, qpdf) prints.
  Q_INVOKABLE QString runTool(const QString& program, const QStringList& arguments) const {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
  }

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

  // Points the update checker at a loopback server answering json. (Made
  // here: the harness is made before the application's event loop.)
  Q_INVOKABLE void serveUpdate(const QString& json) {
    if (!m_updateServer)
      m_updateServer = std::make_unique<TestHttpServer>();
    TestHttpServer::Reply reply;
    reply.body = json.toUtf8();
    m_updateServer->setReply(reply);
    m_updater->setEndpoint(QUrl(QString::fromLatin1(m_updateServer->base() + "/update")));
  }

  // Starts python's own web server on a free loopback port serving this
  // run's folder: its port, 0 when it did not start.
  Q_INVOKABLE int startWebServer() {
    m_web.setWorkingDirectory(m_dir.path());
    m_web.setProcessChannelMode(QProcess::MergedChannels);
    m_web.start(QStringLiteral("python3"), {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"),
                                            QStringLiteral("0"), QStringLiteral("--bind"), QStringLiteral("127.0.0.1")});
    while (m_web.waitForReadyRead(10000)) {
      m_webLog += QString::fromUtf8(m_web.readAll());
      const qsizetype at = m_webLog.indexOf(QLatin1String(" port "));
      if (at >= 0)
        return m_webLog.mid(at + 6).section(QLatin1Char(' '), 0, 0).toInt();
    }
    return 0;
  }
  // What the web server logged since it started (one line per request).
  Q_INVOKABLE QString webServerLog() {
    m_web.waitForReadyRead(200);
    m_webLog += QString::fromUtf8(m_web.readAll());
    return m_webLog;
  }

private:
  QTemporaryDir m_dir;
  QStringList m_handedUrls;
  UpdateChecker* m_updater;
  std::unique_ptr<TestHttpServer> m_updateServer;
  QProcess m_web;
  QString m_webLog;
};

class Setup : public QObject {
  Q_OBJECT

public slots:
  void qmlEngineAvailable(QQmlEngine* engine) {
    ProgramObject<AppController>::set(&m_app);
    ProgramObject<WindowChrome>::set(&m_chrome);
    ProgramObject<UpdateChecker>::set(&m_updater);
    // The controller was made before the application, when there was no
    // clipboard to follow yet: it follows it from here, as in the program.
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &m_app, &AppController::clipboardChanged,
                     Qt::UniqueConnection);
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The committed list of icon names, so the tests load every one of them.
    QFile names(QStringLiteral(KESTREL_ICON_NAMES));
    QStringList list;
    if (names.open(QIODevice::ReadOnly | QIODevice::Text))
      list = QString::fromUtf8(names.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    engine->rootContext()->setContextProperty(QStringLiteral("iconNames"), list);
    engine->rootContext()->setContextProperty(QStringLiteral("harness"), &m_harness);
    // As the program adds it; the engine owns it.
    engine->addImageProvider(QStringLiteral("thumb"), new ThumbnailProvider);
    // Korean, as the program starts here; a test may switch languages.
    m_app.initLanguage(engine, QStringLiteral("ko"));
  }

private:
  AppController m_app;
  WindowChrome m_chrome;
  UpdateChecker m_updater{QStringLiteral("1.0.0")};
  Harness m_harness{&m_updater};
};

QUICK_TEST_MAIN_WITH_SETUP(kestrel_qml, Setup)
#include "quick_test_main.moc"
