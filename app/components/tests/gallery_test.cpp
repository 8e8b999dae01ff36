// Screenshots of the control galleries: every page under qml/tests/gallery is
// drawn in the light and the dark theme with Korean and English labels, under
// Xvfb with the OpenGL scene graph, and compared with its reference PNG in
// qml/tests/gallery/reference. A page states the looks it needs itself;
// through object names it asks this runner for what QML cannot set:
//   "hover"     the item is sent a hover entry (the pointer stays outside);
//   "tabFocus"  the item takes the focus as if reached with Tab;
//   "shadowed"  an item, or a popup's background, must cast a visible shadow.
// A page with a string property `language` receives "ko" or "en".
// KESTREL_GALLERY_UPDATE=1 writes the references instead of comparing.

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QHoverEvent>
#include <QImageWriter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>
#include <memory>

#include "shell/app_controller.h"
#include "shell/interface_font.h"
#include "shell/program_object.h"
#include "tests/scene_graph.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

// Fonts antialias differently from machine to machine: a pixel counts as off
// when it is more than 16 levels from every reference pixel around it, and at
// most 0.2 % may be; where both images are flat, 2 levels at most.
constexpr int kOffLevels = 16;
constexpr double kMaxOffShare = 0.002;
constexpr int kFlatLevels = 2;
// A shadow darkens the ground just under its item by this much at least,
// measured against the ground well beyond the shadow's reach.
constexpr int kShadowLevels = 2;
constexpr int kShadowNear = 4, kShadowFar = 70;

int distance(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

bool flatAround(const QImage& image, int x, int y) {
  const QRgb centre = image.pixel(x, y);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (distance(image.pixel(x + dx, y + dy), centre) > 1)
        return false;
  return true;
}

struct Difference {
  double offShare = 1;
  int flatWorst = 255;
  QImage map;  // red where off, blue where a flat area moved
};

Difference difference(const QImage& shot, const QImage& reference) {
  Difference d;
  if (shot.size() != reference.size())
    return d;
  d.map = QImage(shot.size(), QImage::Format_RGB32);
  d.map.fill(Qt::white);
  qint64 off = 0;
  d.flatWorst = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const QRgb pixel = shot.pixel(x, y);
      int nearest = 255;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int rx = x + dx, ry = y + dy;
          if (rx >= 0 && ry >= 0 && rx < shot.width() && ry < shot.height())
            nearest = std::min(nearest, distance(pixel, reference.pixel(rx, ry)));
        }
      if (nearest > kOffLevels) {
        ++off;
        d.map.setPixel(x, y, qRgb(255, 0, 0));
      }
      const bool inside = x > 0 && y > 0 && x + 1 < shot.width() && y + 1 < shot.height();
      if (inside && flatAround(shot, x, y) && flatAround(reference, x, y)) {
        const int moved = distance(pixel, reference.pixel(x, y));
        d.flatWorst = std::max(d.flatWorst, moved);
        if (moved > kFlatLevels)
          d.map.setPixel(x, y, qRgb(0, 0, 255));
      }
    }
  d.offShare = double(off) / double(shot.width() * shot.height());
  return d;
}

// The scene rectangle of an item, or of a popup's background.
QRectF sceneRect(QObject* object) {
  auto* item = qobject_cast<QQuickItem*>(object);
  if (!item)
    item = object->property("background").value<QQuickItem*>();
  return item ? item->mapRectToScene(item->boundingRect()) : QRectF();
}

}  // namespace

class GalleryTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    keepGlDriverLoaded();
    QGuiApplication::setFont(registerInterfaceFont());
    ProgramObject<AppController>::set(&m_app);
    m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The pointer stays outside every window, so only the hover this runner
    // sends shows.
    QCursor::setPos(QPoint(4000, 4000));
  }

  void pages_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("language");
    const QStringList pages = QDir(QStringLiteral(KESTREL_GALLERY_DIR)).entryList({QStringLiteral("*.qml")}, QDir::Files, QDir::Name);
    QVERIFY2(!pages.isEmpty(), KESTREL_GALLERY_DIR);
    for (const QString& page : pages)
      for (const char* theme : {"light", "dark"})
        for (const char* language : {"ko", "en"})
          QTest::addRow("%s %s %s", qPrintable(page.chopped(4)), theme, language)
              << page << QString::fromLatin1(theme) << QString::fromLatin1(language);
  }

  void pages() {
    QFETCH(QString, page);
    QFETCH(QString, theme);
    QFETCH(QString, language);
    m_app.setThemeMode(theme);

    QQuickWindow window;
    window.setPosition(0, 0);
    QQmlComponent component(&m_engine, QUrl::fromLocalFile(QStringLiteral(KESTREL_GALLERY_DIR "/") + page));
    QObject* object = component.beginCreate(m_engine.rootContext());
    auto* root = qobject_cast<QQuickItem*>(object);
    QVERIFY2(root, qPrintable(component.errorString()));
    std::unique_ptr<QQuickItem> owner(root);
    // In the window before its bindings run, so popups find the window's overlay.
    root->setParentItem(window.contentItem());
    if (root->metaObject()->indexOfProperty("language") >= 0)
      root->setProperty("language", language);
    component.completeCreate();
    window.resize(int(root->width()), int(root->height()));
    window.show();
    window.requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(drawnByExpectedSceneGraph(&window));

    for (QQuickItem* item : root->findChildren<QQuickItem*>(QStringLiteral("hover"))) {
      QHoverEvent enter(QEvent::HoverEnter, QPointF(1, 1), QPointF(1, 1), QPointF(-1, -1));
      QCoreApplication::sendEvent(item, &enter);
    }
    for (QQuickItem* item : root->findChildren<QQuickItem*>(QStringLiteral("tabFocus")))
      item->forceActiveFocus(Qt::TabFocusReason);

    const QImage shot = settled(&window);
    QVERIFY(!shot.isNull());
    checkShadows(root, shot);

    const QString name = QStringLiteral("%1_%2_%3.png").arg(page.chopped(4), theme, language);
    const QString referencePath = QStringLiteral(KESTREL_GALLERY_DIR "/reference/") + name;
    if (qEnvironmentVariableIsSet("KESTREL_GALLERY_UPDATE")) {
      QDir().mkpath(QFileInfo(referencePath).path());
      QImageWriter writer(referencePath);
      writer.setQuality(0);  // for PNG: the strongest deflate
      QVERIFY2(writer.write(shot), qPrintable(writer.errorString()));
      return;
    }
    const QImage reference = QImage(referencePath).convertToFormat(QImage::Format_RGB32);
    QVERIFY2(!reference.isNull(), qPrintable(referencePath + " is missing: see README.md for the command that writes it"));
    const Difference d = difference(shot, reference);
    if (d.offShare > kMaxOffShare || d.flatWorst > kFlatLevels) {
      const QString out = QStringLiteral(KESTREL_GALLERY_OUT "/");
      QDir().mkpath(out);
      shot.save(out + name);
      if (!d.map.isNull())
        d.map.save(out + QStringLiteral("diff_") + name);
      qWarning("shot and difference map written to %s", qPrintable(out));
    }
    QVERIFY2(shot.size() == reference.size(),
             qPrintable(QStringLiteral("size %1x%2, reference %3x%4").arg(shot.width()).arg(shot.height())
                            .arg(reference.width()).arg(reference.height())));
    QVERIFY2(d.offShare <= kMaxOffShare, qPrintable(QStringLiteral("%1 % of pixels off").arg(d.offShare * 100)));
    QVERIFY2(d.flatWorst <= kFlatLevels, qPrintable(QStringLiteral("flat areas %1 levels off").arg(d.flatWorst)));
  }

private:
  // Grabs until two grabs in a row agree: transitions and colour fades have
  // then run out.
  static QImage settled(QQuickWindow* window) {
    QImage previous;
    for (int attempt = 0; attempt < 60; ++attempt) {
      QTest::qWait(100);
      QImage shot = window->grabWindow().convertToFormat(QImage::Format_RGB32);
      if (!previous.isNull() && shot == previous)
        return shot;
      previous = std::move(shot);
    }
    qWarning("the page never settled");
    return {};
  }

  static void checkShadows(QQuickItem* root, const QImage& shot) {
    const QList<QObject*> shadowed = root->findChildren<QObject*>(QStringLiteral("shadowed"));
    for (QObject* object : shadowed) {
      const QRectF rect = sceneRect(object);
      const int x = qRound(rect.center().x()), bottom = qRound(rect.bottom());
      QVERIFY2(!rect.isEmpty() && bottom + kShadowFar < shot.height(), "a shadowed item needs room below it");
      const int near = qGray(shot.pixel(x, bottom + kShadowNear));
      const int far = qGray(shot.pixel(x, bottom + kShadowFar));
      QVERIFY2(far - near >= kShadowLevels,
               qPrintable(QStringLiteral("no shadow under %1: %2 against %3").arg(object->metaObject()->className()).arg(near).arg(far)));
    }
  }

  AppController m_app;
  QQmlEngine m_engine;
};

QTEST_MAIN(GalleryTest)
#include "gallery_test.moc"
