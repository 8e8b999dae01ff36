// The Qt Quick Test runner: the QML tests under qml/tests run against the real
// module, a real AppController and WindowChrome, as the program makes them.

#include <QClipboard>
#include <QColor>
#include <QCursor>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <cstdlib>
#include <sys/stat.h>
#include <memory>
#include <optional>
#include <utility>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPalette>
#include <QPointingDevice>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QUuid>
#include <QQmlEngineExtensionPlugin>
#include <QtQuickTest>

#include "ai/ai_service.h"
#include "ai/tests/ai_mock.h"
#include "base/program_object.h"
#include "editor/editor_document.h"
#include "document/tests/pdf_fixture.h"
#include "kestrel_version.h"
#include "bookmarks/tests/outline_fixture.h"
#include "models/tests/text_fixture.h"
#include "reader/read_aloud.h"
#include "reader/tests/pack_fixture.h"
#include "reader/tests/served_pack.h"
#include "shell/app_controller.h"
#include "shell/crash_log.h"
#include "shell/qml_network_guard.h"
#include "shell/recovery_manager.h"
#include "shell/tests/test_http_server.h"
#include "shell/update_checker.h"
#include "shell/window_chrome.h"
#include "tests/scan_pages_fixture.h"
#include "tests/test_paths.h"
#include "tests/test_time.h"
#include "view/thumbnail_provider.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

// What the tests need of the machine beyond the module.
class Harness : public QObject {
  Q_OBJECT
  // The factor KestrelTestCase scales its waits by.
  Q_PROPERTY(double timeScale READ timeScale CONSTANT)

public:
  // Addresses the program hands to the desktop are caught here instead.
  // So are the links App.openLink hands over; no program takes them while
  // refuseLinks is set.
  Harness(AppController* app, UpdateChecker* updater)
      : m_app(app),
        m_updater(updater),
        m_voice(app->reader()->voicePack(), m_dir.filePath(QStringLiteral("voice-server")),
                TestPaths::sineVoiceLibrary()) {
    for (const char* scheme : {"http", "https", "mailto", "tel", "sms", "httpx", "file", "javascript"})
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "catchUrl");
    app->setLinkOpener([this](const QUrl& url, const std::function<void(bool)>& done) {
      catchUrl(url);
      done(!m_refuseLinks);
    });
  }
  ~Harness() override {
    if (m_web.state() != QProcess::NotRunning) {
      m_web.kill();
      m_web.waitForFinished();
    }
    for (const char* scheme : {"http", "https", "mailto", "tel", "sms", "httpx", "file", "javascript"})
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    m_app->setLinkOpener({});
  }

  double timeScale() const { return TestTime::scale(); }

  Q_INVOKABLE void catchUrl(const QUrl& url) { m_handedUrls.append(url.toString()); }
  // The addresses handed over since the last call, in order.
  Q_INVOKABLE QStringList takeHandedUrls() { return std::exchange(m_handedUrls, {}); }
  Q_INVOKABLE void refuseLinks(bool refuse) { m_refuseLinks = refuse; }

  // A PDF of count pages, each holding prefix and its own number (from 1)
  // as text.
  Q_INVOKABLE QString writeNumberedPdf(const QString& name, int count, const QString& prefix = QString()) {
    QList<QByteArray> pages;
    for (int i = 1; i <= count; ++i)
      pages.append(prefix.toLatin1() + QByteArray::number(i));
    return ::writeFile(QDir(m_dir.path()), name, pdfWithPageTexts(pages));
  }

  // A PDF of one page per entry, its lines (split at '\n') as text.
  Q_INVOKABLE QString writeTextPdf(const QString& name, const QStringList& pages) {
    QList<QByteArray> texts;
    for (const QString& page : pages)
      texts.append(page.toLatin1());
    return ::writeFile(QDir(m_dir.path()), name, pdfWithPageTexts(texts));
  }

  // A PDF of one page per entry: {scan: lines} a scan showing the lines (a
  // picture, no text), {text: lines} the lines as text, both a scan with
  // those lines as its hidden text layer; lines split at '\n'.
  Q_INVOKABLE QString writeScanPdf(const QString& name, const QVariantList& pages) {
    QList<ScanPage> list;
    for (const QVariant& entry : pages) {
      const QVariantMap map = entry.toMap();
      list.append({map.contains(QStringLiteral("scan")), map.value(QStringLiteral("scan")).toString(),
                   map.value(QStringLiteral("text")).toString()});
    }
    return ::writeFile(QDir(m_dir.path()), name, pdfWithScans(list));
  }

  // A PDF written from its objects, numbered from 1 in list order (object 1
  // the catalog).
  Q_INVOKABLE QString writeObjectsPdf(const QString& name, const QStringList& objects) {
    QList<QByteArray> bytes;
    for (const QString& object : objects)
      bytes.append(object.toUtf8());
    return ::writeFile(QDir(m_dir.path()), name, pdfFromObjects(bytes));
  }

  // One page whose signature field holds a signature (a stand-in blob that
  // nothing verifies); when certified, that signature also certifies the
  // document with the DocMDP permission given ("/P 1", or "" for none).
  Q_INVOKABLE QString writeSignedPdf(const QString& name, bool certified = false,
                                     const QString& permission = QString()) {
    const QString perms = certified ? QStringLiteral(" /Perms << /DocMDP 5 0 R >>") : QString();
    const QString reference =
        certified ? QStringLiteral(" /Reference [<< /Type /SigRef /TransformMethod /DocMDP /TransformParams"
                                   " << /Type /TransformParams %1 /V /1.2 >> >>]")
                        .arg(permission)
                  : QString();
    return writeObjectsPdf(
        name, {QStringLiteral("<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R] /SigFlags 3 >>%1 >>")
                   .arg(perms),
               QStringLiteral("<< /Type /Pages /Kids [3 0 R] /Count 1 >>"),
               QStringLiteral("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Annots [4 0 R] >>"),
               QStringLiteral("<< /FT /Sig /T (Approval) /Type /Annot /Subtype /Widget /Rect [10 10 60 30] /P 3 0 R"
                              " /V 5 0 R >>"),
               QStringLiteral("<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached"
                              " /ByteRange [0 10 20 30] /Contents <3003020100>%1 >>")
                   .arg(reference)});
  }

  // A PDF of count empty pages with catalogExtra (page labels, say) in its
  // catalog.
  Q_INVOKABLE QString writePagesPdf(const QString& name, int count, const QString& catalogExtra = QString()) {
    return ::writeFile(QDir(m_dir.path()), name,
                       pdfWithPages(QList<QByteArray>(count, "0 0 595 842"), catalogExtra.toLatin1()));
  }

  // A PDF cut off before its first page object: no page can be read.
  Q_INVOKABLE QString writeTruncatedPdf(const QString& name) {
    return ::writeFile(QDir(m_dir.path()), name, truncatedPdf());
  }

  // A one-page PDF whose information dictionary stays unread on disk after
  // opening, so that rewriting the file makes changing it fail.
  Q_INVOKABLE QString writeDistantInfoPdf(const QString& name) {
    return ::writeFile(QDir(m_dir.path()), name, pdfWithDistantInfo());
  }

  // A PDF of pageCount pages with an outline: one map per bookmark in
  // document order with "level", "title" (Latin-1), "page" (-1 or absent
  // for none), "y" from the page's top, "zoom", "open", "color" and "flags".
  Q_INVOKABLE QString writeOutlinePdf(const QString& name, int pageCount, const QVariantList& bookmarks) {
    QList<FixtureBookmark> items;
    for (const QVariant& entry : bookmarks) {
      const QVariantMap map = entry.toMap();
      FixtureBookmark item;
      item.level = map.value(QStringLiteral("level")).toInt();
      item.title = map.value(QStringLiteral("title")).toString().toLatin1();
      item.page = map.value(QStringLiteral("page"), -1).toInt();
      item.y = map.value(QStringLiteral("y"), NAN).toDouble();
      item.zoom = map.value(QStringLiteral("zoom")).toDouble();
      item.open = map.value(QStringLiteral("open")).toBool();
      if (map.contains(QStringLiteral("color"))) {
        const QColor color = map.value(QStringLiteral("color")).value<QColor>();
        item.r = color.redF();
        item.g = color.greenF();
        item.b = color.blueF();
      }
      item.flags = map.value(QStringLiteral("flags")).toInt();
      items.append(item);
    }
    return ::writeFile(QDir(m_dir.path()), name, pdfWithOutline(pageCount, items));
  }

  // A touchpad pinch as X11 (XInput 2.4) and Wayland deliver it: one native
  // zoom gesture of value (the scale's change, 0.5 for half as large again)
  // at the item's point, between its begin and end.
  Q_INVOKABLE void touchpadZoom(QQuickItem* item, double x, double y, double value) {
    if (!m_touchpad)
      m_touchpad = new QPointingDevice(QStringLiteral("test touchpad"), 4242, QInputDevice::DeviceType::TouchPad,
                                       QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 2, 0,
                                       QString(), QPointingDeviceUniqueId(), this);
    QQuickWindow* window = item->window();
    const QPointF scene = item->mapToScene(QPointF(x, y));
    const QPointF global = window->mapToGlobal(scene);
    for (const auto& [type, v] : {std::pair{Qt::BeginNativeGesture, 0.0}, std::pair{Qt::ZoomNativeGesture, value},
                                  std::pair{Qt::EndNativeGesture, 0.0}}) {
      QNativeGestureEvent event(type, m_touchpad, 2, scene, scene, global, v, QPointF());
      QCoreApplication::sendEvent(window, &event);
    }
  }

  // A small opaque picture on the clipboard, as another program copies one.
  Q_INVOKABLE void copyPicture() {
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    QGuiApplication::clipboard()->setImage(picture);
  }

  // A move of the pointer with keys held, in item's coordinates: Qt 6.4's
  // TestCase sends its moves without modifiers.
  Q_INVOKABLE void moveWithKeys(QQuickItem* item, double x, double y, int buttons, int modifiers) {
    QQuickWindow* window = item->window();
    const QPointF local(x, y);
    const QPointF scene = item->mapToScene(local);
    QMouseEvent event(QEvent::MouseMove, scene, scene, item->mapToGlobal(local), Qt::NoButton,
                      Qt::MouseButtons(buttons), Qt::KeyboardModifiers(modifiers));
    QCoreApplication::sendEvent(window, &event);
  }

  // What an input method sends while it composes a syllable: text shown at
  // the cursor that is not part of the words yet.
  Q_INVOKABLE void sendPreedit(QObject* target, const QString& text) {
    QInputMethodEvent event(text, {});
    QCoreApplication::sendEvent(target, &event);
  }

  // A key held down as the keyboard repeats it: the press, then `repeats`
  // pairs of repeated release and press, then the release, all to the
  // window of item (its focus item takes them).
  Q_INVOKABLE void holdKey(QQuickItem* item, int key, int repeats) {
    QQuickWindow* window = item->window();
    QKeyEvent first(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &first);
    for (int i = 0; i < repeats; ++i) {
      QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString(), true);
      QCoreApplication::sendEvent(window, &up);
      QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
      QCoreApplication::sendEvent(window, &down);
    }
    QKeyEvent last(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &last);
  }

  // A document of pages 300 x 400 (objects 4 on, so page i is object 4 + i)
  // whose first page holds one link per action dictionary, each over
  // (20, 20 + 30 i)-(220, 40 + 30 i) in the page as shown.
  Q_INVOKABLE QString writeLinkPdf(const QString& name, const QStringList& actions, int pageCount = 1) {
    const QByteArray content = "0 0 1 rg 10 10 20 20 re f";
    QByteArray kids;
    for (int i = 0; i < pageCount; ++i)
      kids += QByteArray::number(4 + i) + " 0 R ";
    QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>",
                              "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pageCount) + " >>",
                              "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
                                  "\nendstream"};
    QByteArray annots;
    for (qsizetype i = 0; i < actions.size(); ++i)
      annots += QByteArray::number(4 + pageCount + i) + " 0 R ";
    for (int i = 0; i < pageCount; ++i)
      objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Contents 3 0 R" +
                     (i == 0 ? " /Annots [" + annots + "]" : QByteArray()) + " >>");
    for (qsizetype i = 0; i < actions.size(); ++i)
      objects.append("<< /Type /Annot /Subtype /Link /Rect [20 " + QByteArray::number(360 - 30 * i) + " 220 " +
                     QByteArray::number(380 - 30 * i) + "] /A " + actions[i].toLatin1() + " >>");
    return ::writeFile(QDir(m_dir.path()), name, pdfFromObjects(objects));
  }

  // The document's file opened again as the document of a picture of that
  // name: the engine document the same, but not a PDF the program may edit
  // or save over, as a picture opened is.
  Q_INVOKABLE bool reopenAsPicture(EditorDocument* document, const QString& name) {
    KxDocument* opened = nullptr;
    if (!document || kx_open(QFile::encodeName(document->filePath()).constData(), nullptr, &opened) != KX_OK)
      return false;
    document->close();
    return document->adoptDocument(opened, false, m_dir.filePath(name), {}) == PdfDocument::Opened;
  }

  // The document as a recovered copy of its file gives it, the copy written
  // from these objects (object 1 the catalog): a way to a document that no
  // file opens to, one without pages.
  Q_INVOKABLE bool recoverFromObjects(EditorDocument* document, const QStringList& objects) {
    if (!document)
      return false;
    const QString copy = writeObjectsPdf(QStringLiteral("recovered-copy.pdf"), objects);
    return document->openRecovered(copy, document->filePath(), {}) == PdfDocument::Opened;
  }

  // The item's cursor, which QML does not read (a Qt::CursorShape).
  Q_INVOKABLE int cursorShape(QQuickItem* item) const { return item ? int(item->cursor().shape()) : -1; }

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

  // How many pixels of a picture file are within 8 of color in every
  // channel, alpha left out; -1 when the file is no picture.
  Q_INVOKABLE int pixelsNear(const QString& path, const QColor& color) const {
    const QImage image(path);
    if (image.isNull())
      return -1;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y) {
      const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
      for (int x = 0; x < rgb.width(); ++x)
        count += std::abs(qRed(line[x]) - color.red()) <= 8 && std::abs(qGreen(line[x]) - color.green()) <= 8 &&
                 std::abs(qBlue(line[x]) - color.blue()) <= 8;
    }
    return count;
  }

  // The absolute path of a file of the shared corpus.
  Q_INVOKABLE QString corpusFile(const QString& relative) const {
    return QDir(TestPaths::sharedDir() + QStringLiteral("/corpus")).absoluteFilePath(relative);
  }

  // One value of the settings store as Python's configparser reads it, as
  // another program would see it ("<none>" when it is not stored). The
  // store's pending changes are written out first.
  Q_INVOKABLE QString storedSetting(const QString& key) const {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    const QString script = QStringLiteral(
        "import configparser,sys\n"
        "c=configparser.ConfigParser(interpolation=None)\n"
        "c.optionxform=str\n"
        "c.read(sys.argv[1])\n"
        "print(c.get('General',sys.argv[2],fallback='<none>'),end='')\n");
    return runTool(QStringLiteral("python3"), {QStringLiteral("-c"), script, m_app->settingsFileName(), key});
  }

  // The absolute path of a file of this source tree.
  Q_INVOKABLE QString sourceFile(const QString& relative) const {
    return QDir(TestPaths::sourceDir()).absoluteFilePath(relative);
  }

  Q_INVOKABLE QString readText(const QString& path) const {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  // A small file written into a folder of this run: its path, empty when it
  // could not be written.
  Q_INVOKABLE QString writeFile(const QString& name, const QString& text) {
    return ::writeFile(QDir(m_dir.path()), name, text.toUtf8());
  }

  // A picture of one colour at 96 dpi in that folder, in the format its
  // suffix names: its path, empty when it could not be written.
  Q_INVOKABLE QString writePicture(const QString& name, int width, int height, const QColor& color) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(color);
    picture.setDotsPerMeterX(3780);
    picture.setDotsPerMeterY(3780);
    const QString path = m_dir.filePath(name);
    return picture.save(path) ? path : QString();
  }

  // A copy in that folder to edit, so no test can change the corpus.
  Q_INVOKABLE QString copyFile(const QString& path, const QString& name) {
    const QString target = m_dir.filePath(name);
    QFile::remove(target);
    return QFile::copy(path, target) ? target : QString();
  }

  // Leaves an autosave record as a run that ended without saving would: a
  // copy of the file and its facts ("time" in local time, written as UTC as
  // the program writes it). Returns the record's id, empty on failure.
  Q_INVOKABLE QString leaveRecoveryRecord(const QString& copyOf, const QVariantMap& facts) const {
    const QString dir = RecoveryManager::directory();
    if (!QDir().mkpath(dir))
      return {};
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString id = QUuid::createUuid().toString(QUuid::Id128);
    QJsonObject record = QJsonObject::fromVariantMap(facts);
    record[QStringLiteral("version")] = 1;
    record[QStringLiteral("id")] = id;
    // A process that has ended.
    record[QStringLiteral("pid")] = 999999;
    const QDateTime time = QDateTime::fromString(facts.value(QStringLiteral("time")).toString(), Qt::ISODate);
    if (time.isValid())
      record[QStringLiteral("time")] = time.toUTC().toString(Qt::ISODate);
    QFile json(dir + "/" + id + ".json");
    if (!QFile::copy(copyOf, dir + "/" + id + ".pdf") || !json.open(QIODevice::WriteOnly))
      return {};
    json.write(QJsonDocument(record).toJson());
    return id;
  }

  Q_INVOKABLE QString recoveryFolder() const { return RecoveryManager::directory(); }
  // The check the program makes shortly after it starts.
  Q_INVOKABLE void checkRecovery() const { m_app->recovery()->check(); }
  Q_INVOKABLE bool exists(const QString& path) const { return QFileInfo::exists(path); }
  // Clips play silently, this many times faster: no sound server is needed.
  Q_INVOKABLE void setReadingTimeScale(double scale) const { m_app->reader()->timeScale = scale; }
  Q_INVOKABLE QString spokenText() const { return m_app->reader()->spokenText; }
  // A voice pack whose library is the tests' sine voice, in the reader's
  // folder, or none.
  Q_INVOKABLE bool installVoicePack() const {
    return pack_fixture::make(m_app->reader()->voicePack()->dir(),
                              {{QStringLiteral("libsherpa-onnx-c-api.so"), TestPaths::sineVoiceLibrary()}},
                              pack_fixture::smallModel());
  }
  Q_INVOKABLE void removeVoicePack() const { m_app->reader()->voicePack()->remove(); }
  // The pack's archives served from loopback in a mode of ServedPack's.
  Q_INVOKABLE bool serveVoicePack(const QString& mode) { return m_voice.serve(mode); }
  Q_INVOKABLE QStringList voiceServerLog() const { return m_voice.log(); }
  Q_INVOKABLE int voiceServerAborted() const { return m_voice.aborted(); }
  Q_INVOKABLE void forgetVoiceServer() { m_voice.forget(); }
  // The tests' chat services on loopback (ai_mock_server.py): its base
  // address, or "" when it did not start; one server per run.
  Q_INVOKABLE QString startAiMock() {
    if (!m_aiMock)
      m_aiMock = std::make_unique<AiMock>();
    m_aiMock->reset();
    return m_aiMock->ok() ? m_aiMock->base() : QString();
  }
  // Behaviours for the next requests, as the script's header describes them.
  Q_INVOKABLE void scriptAiMock(const QVariantList& behaviours) {
    if (m_aiMock)
      m_aiMock->script(QJsonArray::fromVariantList(behaviours));
  }
  // The requests it served, oldest first.
  Q_INVOKABLE QJsonArray aiMockLog() { return m_aiMock ? m_aiMock->log() : QJsonArray(); }
  Q_INVOKABLE QString closedLoopbackAddress() const { return QStringLiteral("http://127.0.0.1:%1").arg(closedPort()); }
  Q_INVOKABLE QString secretKeyPath() const { return SecretStore().keyPath(); }
  Q_INVOKABLE bool setFileMode(const QString& path, int mode) const {
    return ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
  }
  Q_INVOKABLE QString sineVoiceLog() const {
    QFile log(qEnvironmentVariable("KESTREL_SINE_VOICE_LOG"));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
  }
  // Each sentence of a page as its text and the union of its boxes.
  Q_INVOKABLE QVariantList sentences(EditorDocument* document, int page) const {
    QVariantList found;
    if (!document)
      return found;
    for (const PageSentence& sentence : document->textPages().pageSentences(page)) {
      QRectF box;
      for (const QRectF& part : sentence.boxes)
        box |= part;
      found.append(QVariantMap{{"text", sentence.text}, {"box", box}});
    }
    return found;
  }
  // Spaces after the end of a file, up to a size: readers skip them.
  Q_INVOKABLE bool padFile(const QString& path, qint64 size) const {
    QFile file(path);
    if (!file.open(QIODevice::Append) || file.size() > size)
      return false;
    file.write(QByteArray(size - file.size(), ' '));
    return file.flush() && file.size() == size;
  }

  // Leaves a crash log as a run that crashed would, for the next start.
  Q_INVOKABLE bool leaveCrashReport() const {
    QDir().mkpath(CrashLog::defaultFolder());
    QFile log(QDir(CrashLog::defaultFolder()).absoluteFilePath(CrashLog::fileName()));
    return log.open(QIODevice::WriteOnly) && log.write("Kestrel test · SIGSEGV\n") > 0;
  }

  // Points the update checker at a loopback server answering json. (Made
  // here: the harness is made before the application's event loop.)
  // The answer may come delayMs late, so a test sees the check running.
  Q_INVOKABLE void serveUpdate(const QString& json, int delayMs = 0) {
    if (!m_updateServer)
      m_updateServer = std::make_unique<TestHttpServer>();
    TestHttpServer::Reply reply;
    reply.body = json.toUtf8();
    reply.delayMs = delayMs;
    m_updateServer->setReply(reply);
    m_updater->setEndpoint(QUrl(QString::fromLatin1(m_updateServer->base() + "/update")));
  }

  // From now on that server closes every connection without an answer, as
  // one that is down does. It keeps its port: closed, the port could be taken
  // by another test's server while the checker still asks there.
  Q_INVOKABLE void closeUpdateServer() {
    if (!m_updateServer)
      return;
    TestHttpServer::Reply reply;
    reply.hangUp = true;
    m_updateServer->setReply(reply);
  }
  // No update server at all, as the program starts by default.
  Q_INVOKABLE void forgetUpdateServer() {
    m_updateServer.reset();
    m_updater->setEndpoint(QUrl());
    m_updater->setSite(QUrl());
  }
  // The product site the download page lies on.
  Q_INVOKABLE void setUpdateSite(const QString& site) { m_updater->setSite(QUrl(site)); }

  // The desktop's palette turned dark or back to the one the run started
  // with, as a desktop without a colour-scheme portal announces its theme.
  Q_INVOKABLE void setDesktopDark(bool dark) {
    if (!m_startPalette)
      m_startPalette = QGuiApplication::palette();
    if (!dark) {
      QGuiApplication::setPalette(*m_startPalette);
      return;
    }
    QPalette palette = *m_startPalette;
    palette.setColor(QPalette::Window, QColor(0x20, 0x21, 0x24));
    palette.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    palette.setColor(QPalette::Base, QColor(0x18, 0x19, 0x1C));
    palette.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
    QGuiApplication::setPalette(palette);
  }

  // A key taken out of the settings store, as a fresh start has it.
  Q_INVOKABLE void removeSetting(const QString& key) const { m_app->removeSetting(key); }

  // A file written or removed at a path of the test's choosing (the run's
  // XDG folders); false when it could not be.
  Q_INVOKABLE bool writeFileAt(const QString& path, const QString& text) const {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    const QByteArray bytes = text.toUtf8();
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
  }
  Q_INVOKABLE bool removeFile(const QString& path) const { return QFile::remove(path); }

  // This run's XDG_DATA_HOME (app/tests/run_isolated.sh makes it).
  Q_INVOKABLE QString dataHome() const { return qEnvironmentVariable("XDG_DATA_HOME"); }

  // The settings store's file, written out now.
  Q_INVOKABLE QString settingsFile() const { return m_app->settingsFileName(); }

  // Starts python's own web server on a free loopback port serving this
  // run's folder: its port, 0 when it did not start. Once started, it
  // serves the rest of the run.
  Q_INVOKABLE int startWebServer() {
    if (m_web.state() != QProcess::NotRunning)
      return m_webPort;
    m_web.setWorkingDirectory(m_dir.path());
    m_web.setProcessChannelMode(QProcess::MergedChannels);
    m_web.start(QStringLiteral("python3"), {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"),
                                            QStringLiteral("0"), QStringLiteral("--bind"), QStringLiteral("127.0.0.1")});
    while (m_web.waitForReadyRead(10000)) {
      m_webLog += QString::fromUtf8(m_web.readAll());
      const qsizetype at = m_webLog.indexOf(QLatin1String(" port "));
      if (at >= 0)
        return m_webPort = m_webLog.mid(at + 6).section(QLatin1Char(' '), 0, 0).toInt();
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
  bool m_refuseLinks = false;
  QPointingDevice* m_touchpad = nullptr;
  std::optional<QPalette> m_startPalette;
  AppController* m_app;
  UpdateChecker* m_updater;
  ServedPack m_voice;
  std::unique_ptr<AiMock> m_aiMock;
  std::unique_ptr<TestHttpServer> m_updateServer;
  QProcess m_web;
  int m_webPort = 0;
  QString m_webLog;
};

// The objects the program makes, in its order.
// Variables added before the controller starts the speech worker, whose
// voice library reads the environment at once: a variable added while
// another thread reads it can leave that thread reading freed memory. The
// sine voice writes down what it is handed where the first says; the
// second is the one Qt's test library adds as each test file starts,
// which then only changes its value.
struct TestEnvironment {
  QTemporaryDir dir;
  TestEnvironment() {
    qputenv("KESTREL_SINE_VOICE_LOG", QFile::encodeName(dir.filePath(QStringLiteral("sine_voice.log"))));
    if (!qEnvironmentVariableIsSet("QT_QTESTLIB_RUNNING"))
      qputenv("QT_QTESTLIB_RUNNING", "1");
  }
};

struct Program {
  TestEnvironment environment;
  AppController app;
  WindowChrome chrome;
  // Scripted: KESTREL_AI_BASE may point it at a test's mock server.
  AiService ai{true};
  UpdateChecker updater{QStringLiteral(KESTREL_VERSION)};
  Harness harness{&app, &updater};
};

class Setup : public QObject {
  Q_OBJECT

public slots:
  // Made once the application exists, as the program makes them: the
  // controller then reads the desktop's colour scheme and follows its
  // changes, the clipboard and the session bus from the start.
  void applicationAvailable() {
    m_program.emplace();
    ProgramObject<AppController>::set(&m_program->app);
    ProgramObject<WindowChrome>::set(&m_program->chrome);
    ProgramObject<AiService>::set(&m_program->ai);
    ProgramObject<UpdateChecker>::set(&m_program->updater);
  }

  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // As the program sets it, before the test file loads.
    engine->setNetworkAccessManagerFactory(&m_networkGuard);
    // The committed list of icon names, so the tests load every one of them.
    QFile names(TestPaths::source(QStringLiteral("resources/icons/names.txt")));
    QStringList list;
    if (names.open(QIODevice::ReadOnly | QIODevice::Text))
      list = QString::fromUtf8(names.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    engine->rootContext()->setContextProperty(QStringLiteral("iconNames"), list);
    engine->rootContext()->setContextProperty(QStringLiteral("harness"), &m_program->harness);
    // As the program adds it; the engine owns it.
    engine->addImageProvider(QStringLiteral("thumb"), new ThumbnailProvider);
    // Korean, as the program starts here; a test may switch languages.
    m_program->app.initLanguage(engine, QStringLiteral("ko"));
  }

  // Gone before the application, as in the program.
  void cleanupTestCase() { m_program.reset(); }

private:
  // Outlives every test file's engine.
  QmlNetworkGuard m_networkGuard;
  std::optional<Program> m_program;
};

QUICK_TEST_MAIN_WITH_SETUP(kestrel_qml, Setup)
#include "quick_test_main.moc"
