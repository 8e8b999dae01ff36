// The QML engine's network guard: texts and pictures that would fetch from a
// loopback server reach it without the guard and never with it, while
// resources, local files, data URLs and image providers still load.

#include <QBuffer>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "shell/qml_network_guard.h"
#include "shell/tests/test_http_server.h"

namespace {

// The 2x2 image is encoded in memory, so the server's reply, the local file and the data URL all
// carry the same valid PNG and no fixture file is needed.
QByteArray pngBytes() {
  QImage image(2, 2, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Answers every id with the same 4x4 blue image, whatever size is asked for. It draws the picture
// itself, so the provider row needs neither file nor network.
class SolidProvider : public QQuickImageProvider {
public:
  SolidProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
  QImage requestImage(const QString&, QSize* size, const QSize&) override {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    *size = image.size();
    return image;
  }
};

// A shown window holding item; `settled` is the item's own word that its
// fetch ended, true where nothing tells.
std::unique_ptr<QObject> createWindow(QQmlEngine& engine, const QString& item) {
  QQmlComponent component(&engine);
  // The source is compiled from memory; the URL only gives it a local base, and no file has to
  // exist there.
  component.setData(("import QtQuick\nWindow { id: root; visible: true; width: 200; height: 200\n"
                     "property bool settled: true\n" +
                     item + "\n}")
                        .toUtf8(),
                    QUrl(QStringLiteral("file:///guard_test.qml")));
  // create() gives null when the QML does not compile, and the errors are then printed. The caller
  // owns the window and must destroy it before the engine, so both tests declare it after theirs.
  std::unique_ptr<QObject> window(component.create());
  if (!window)
    qWarning() << component.errors();
  return window;
}

}  // namespace

class QmlNetworkGuardTest : public QObject {
  Q_OBJECT

private slots:
  // %1 stands for the server's address.
  void fetchesNothing_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("guarded");
    // The two Text items leave `settled` true, since they report no end of a fetch. The image
    // binds it to its error status, and the request sets it once DONE arrives with status 0,
    // meaning no HTTP answer; a 200 would leave it false and fail the guarded row.
    const QList<std::pair<const char*, QString>> items{
        {"markdown picture", R"qml(Text { textFormat: Text.MarkdownText; text: "![x](%1/x)" })qml"},
        {"rich text picture", R"qml(Text { textFormat: Text.RichText; text: "<img src='%1/y'>" })qml"},
        {"image", R"qml(Image { source: "%1/z"
                        Component.onCompleted: root.settled = Qt.binding(() => status === Image.Error) })qml"},
        {"request", R"qml(Item { Component.onCompleted: {
                          root.settled = false
                          const request = new XMLHttpRequest
                          request.onreadystatechange = () => {
                            if (request.readyState === XMLHttpRequest.DONE)
                              root.settled = request.status === 0
                          }
                          request.open("GET", "%1/w")
                          request.send()
                        } })qml"}};
    for (const auto& [name, item] : items) {
      QTest::addRow("%s, guarded", name) << item << true;
      // Shows that the item fetches at all, so that silence means the guard.
      QTest::addRow("%s, unguarded", name) << item << false;
    }
  }

  void fetchesNothing() {
    QFETCH(QString, item);
    QFETCH(bool, guarded);
    TestHttpServer server;
    QVERIFY(server.isListening());
    server.setReply({"200 OK", {}, pngBytes()});
    // Counts accepted connections, so even one that never sends a request is noticed. It has to be
    // in place before the window is created, as loading may start at once.
    QSignalSpy connections(&server, &QTcpServer::newConnection);
    QmlNetworkGuard guard;  // outlives the engine
    QQmlEngine engine;
    // Set before any QML is loaded, because the engine asks the factory when it first needs a
    // network manager.
    if (guarded)
      engine.setNetworkAccessManagerFactory(&guard);
    const std::unique_ptr<QObject> window = createWindow(engine, item.arg(QString::fromLatin1(server.base())));
    QVERIFY(window);
    if (!guarded) {
      QTRY_VERIFY(connections.count() > 0);
      return;
    }
    // For the image and the request, a blocked fetch must end in an error rather than hang.
    QTRY_VERIFY(window->property("settled").toBool());
    QTest::qWait(500);  // a quiet spell: no connection may come
    QCOMPARE(connections.count(), 0);
    QVERIFY(server.requests().isEmpty());
  }

  void localPicturesLoad_data() {
    QTest::addColumn<QString>("source");
    QTest::newRow("resource") << QStringLiteral("qrc:/qt/qml/Kestrel/resources/logo.png");
    // Only the path is fixed here; the test function writes the file before loading it.
    QTest::newRow("file") << QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("p.png"))).toString();
    QTest::newRow("data") << QStringLiteral("data:image/png;base64,") + QString::fromLatin1(pngBytes().toBase64());
    // "solid" is the name the provider is registered under, and "1" is the id it ignores.
    QTest::newRow("provider") << QStringLiteral("image://solid/1");
  }

  void localPicturesLoad() {
    QFETCH(QString, source);
    QFile file(m_dir.filePath(QStringLiteral("p.png")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(pngBytes());
    file.close();
    QmlNetworkGuard guard;
    QQmlEngine engine;
    engine.setNetworkAccessManagerFactory(&guard);
    // The engine takes ownership of the provider.
    engine.addImageProvider(QStringLiteral("solid"), new SolidProvider);
    const std::unique_ptr<QObject> window =
        createWindow(engine, QStringLiteral("Image { objectName: \"picture\"; source: \"%1\" }").arg(source));
    QVERIFY(window);
    QObject* picture = window->findChild<QObject*>(QStringLiteral("picture"));
    QVERIFY(picture);
    // 1 is Image.Ready, 3 Image.Error.
    QTRY_COMPARE(picture->property("status").toInt(), 1);
    // A decoded picture has a real size: 2 wide from pngBytes(), 4 from the provider.
    QVERIFY(picture->property("sourceSize").toSize().width() > 0);
  }

private:
  // Shared by the data function and the test, so both arrive at the same path for p.png.
  QTemporaryDir m_dir;
};

QTEST_MAIN(QmlNetworkGuardTest)
#include "qml_network_guard_test.moc"
