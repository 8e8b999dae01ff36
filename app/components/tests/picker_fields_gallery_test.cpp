// Screenshots of the colour and field galleries (qml/tests/gallery/
// PickerGallery.qml and FieldsGallery.qml) under Xvfb with the OpenGL scene
// graph, light and dark, at rest and after each hover, press or focus a page
// lists, held against the reference images in qml/tests/gallery/reference:
// at most 0.2 % of pixels more than 16 levels from every reference pixel
// within one pixel, and flat areas within 2 levels. Popups must cast their
// shadows. To write the references again (after a deliberate change of look):
//
//   KESTREL_GALLERY_REGENERATE=1 ctest --test-dir build/asan -R kestrel_picker_fields_gallery
//
// A failing shot leaves the image drawn and the reference beside each other
// in $KESTREL_GALLERY_OUT (default: the system's temporary folder).

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStyleHints>
#include <QtTest>
#include <dlfcn.h>
#include <memory>

#include "components/tests/item_search.h"
#include "shell/app_controller.h"
#include "shell/interface_font.h"
#include "shell/program_object.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

constexpr int kMargin = 12;           // around an interaction's item in its shot
constexpr int kSettleMs = 250;        // longer than every animation of the controls
constexpr int kLevels = 16;           // a pixel further than this from the reference is off
constexpr double kMaxOffShare = 0.002;
constexpr int kFlatLevels = 2;

int distance(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

struct Difference {
  double offShare = 1;  // share of pixels off by more than kLevels
  int flatWorst = 255;  // worst difference where both images are flat
};

// Images of different sizes differ everywhere.
Difference difference(const QImage& drawn, const QImage& reference) {
  if (drawn.size() != reference.size())
    return {};
  const int w = drawn.width(), h = drawn.height();
  auto flatAround = [&](const QImage& image, int x, int y) {
    const QRgb centre = image.pixel(x, y);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx, ny = y + dy;
        if (nx >= 0 && ny >= 0 && nx < w && ny < h && distance(image.pixel(nx, ny), centre) != 0)
          return false;
      }
    return true;
  };
  Difference result{0, 0};
  qint64 off = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const QRgb pixel = drawn.pixel(x, y);
      int nearest = 255;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < w && ny < h)
            nearest = std::min(nearest, distance(pixel, reference.pixel(nx, ny)));
        }
      off += nearest > kLevels;
      if (flatAround(drawn, x, y) && flatAround(reference, x, y))
        result.flatWorst = std::max(result.flatWorst, distance(pixel, reference.pixel(x, y)));
    }
  result.offShare = double(off) / double(qint64(w) * h);
  return result;
}

}  // namespace

class PickerFieldsGalleryTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    // Mesa unloads its GL driver before exit, and LeakSanitizer cannot then
    // name (or be told to ignore) the driver's own one-time allocations.
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
    ProgramObject<AppController>::set(&m_app);
    QGuiApplication::setFont(registerInterfaceFont());
    // A steady text cursor: a blinking one would make focus shots depend on time.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The pointer far from the windows (placed at the screen's top left), so
    // nothing starts hovered.
    QCursor::setPos(1270, 790);
    m_window->setFlag(Qt::FramelessWindowHint);
    m_window->setPosition(0, 0);
  }

  void cleanupTestCase() { m_page.reset(); }

  void shots_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("interaction");
    for (const char* page : {"PickerGallery", "FieldsGallery"}) {
      QStringList names{QString()};
      QQmlComponent component(&m_engine, pageUrl(QLatin1String(page)));
      std::unique_ptr<QObject> listing(component.create());
      QVERIFY2(listing, qPrintable(component.errorString()));
      for (const QVariant& entry : listing->property("interactions").toList())
        names << entry.toMap().value(QStringLiteral("name")).toString();
      for (bool dark : {false, true})
        for (const QString& name : names)
          QTest::addRow("%s %s %s", page, dark ? "dark" : "light", name.isEmpty() ? "rest" : qPrintable(name))
              << QString::fromLatin1(page) << dark << name;
    }
  }

  // Each shot is drawn on a fresh page, so no state leaks from one to the next.
  void shots() {
    QFETCH(QString, page);
    QFETCH(bool, dark);
    QFETCH(QString, interaction);
    QQuickItem* shown = show(page, dark);
    QVERIFY(shown);
    QRect area(QPoint(0, 0), m_window->size());
    if (!interaction.isEmpty()) {
      QVariantMap entry;
      for (const QVariant& candidate : shown->property("interactions").toList())
        if (candidate.toMap().value(QStringLiteral("name")).toString() == interaction)
          entry = candidate.toMap();
      const QString itemName = entry.value(QStringLiteral("item")).toString();
      QQuickItem* item = findItemWhere(m_window->contentItem(), [&](QQuickItem* i) { return i->objectName() == itemName; });
      QVERIFY2(item, qPrintable(itemName));
      const QRectF bounds = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
      // At the item's centre, or at the point "at" in its own coordinates.
      const QVariantList at = entry.value(QStringLiteral("at")).toList();
      const QPoint centre = at.size() == 2 ? item->mapToScene(QPointF(at[0].toReal(), at[1].toReal())).toPoint()
                                           : bounds.center().toPoint();
      const QString action = entry.value(QStringLiteral("action")).toString();
      if (action == QLatin1String("hover"))
        QTest::mouseMove(m_window.get(), centre);
      else if (action == QLatin1String("press"))
        QTest::mousePress(m_window.get(), Qt::LeftButton, {}, centre);
      else if (action == QLatin1String("focus"))
        item->forceActiveFocus(Qt::TabFocusReason);
      else
        QFAIL(qPrintable(action));
      QTest::qWait(kSettleMs);
      area = bounds.toAlignedRect().adjusted(-kMargin, -kMargin, kMargin, kMargin) & area;
    }
    const QImage drawn = grab(m_window.get()).copy(area);
    QVERIFY(!drawn.isNull());

    const QString name = page + (dark ? QStringLiteral("-dark") : QStringLiteral("-light")) +
                         (interaction.isEmpty() ? QString() : QLatin1Char('-') + interaction) + QStringLiteral(".png");
    const QString referencePath = QStringLiteral(KESTREL_SOURCE_DIR "/qml/tests/gallery/reference/") + name;
    if (qEnvironmentVariableIsSet("KESTREL_GALLERY_REGENERATE")) {
      QVERIFY(drawn.save(referencePath));
      return;
    }
    const QImage reference = QImage(referencePath).convertToFormat(QImage::Format_RGB32);
    QVERIFY2(!reference.isNull(), qPrintable(referencePath + " is missing: see the command at the top of this file"));
    const Difference d = difference(drawn, reference);
    if (d.offShare > kMaxOffShare || d.flatWorst > kFlatLevels) {
      const QString out = qEnvironmentVariable("KESTREL_GALLERY_OUT", QDir::tempPath());
      drawn.save(out + QStringLiteral("/drawn-") + name);
      reference.save(out + QStringLiteral("/reference-") + name);
    }
    QVERIFY2(d.offShare <= kMaxOffShare, qPrintable(QStringLiteral("%1 % of pixels off").arg(d.offShare * 100)));
    QVERIFY2(d.flatWorst <= kFlatLevels, qPrintable(QStringLiteral("flat areas off by %1").arg(d.flatWorst)));
  }

  // Under each popup a band of pixels darker than the page, fading out
  // before the blur's end.
  void popupsCastShadows_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("dark");
    for (const char* page : {"PickerGallery", "FieldsGallery"})
      for (bool dark : {false, true})
        QTest::addRow("%s %s", page, dark ? "dark" : "light") << QString::fromLatin1(page) << dark;
  }

  void popupsCastShadows() {
    QFETCH(QString, page);
    QFETCH(bool, dark);
    QQuickItem* shown = show(page, dark);
    QVERIFY(shown);
    const QImage image = grab(m_window.get());
    QVERIFY(!image.isNull());
    const QVariantList popups = shown->property("shadowed").toList();
    QVERIFY(!popups.isEmpty());
    for (const QVariant& popup : popups) {
      auto* background = qvariant_cast<QObject*>(popup)->property("background").value<QQuickItem*>();
      QVERIFY(background && background->isVisible());
      const QRectF frame = background->mapRectToScene(QRectF(0, 0, background->width(), background->height()));
      const int x = int(frame.center().x());
      const QRgb near = image.pixel(x, int(frame.bottom()) + 4);
      const QRgb far = image.pixel(x, int(frame.bottom()) + 40);
      QVERIFY2(qGray(near) + 2 < qGray(far), qPrintable(QStringLiteral("below the popup %1, further down %2")
                                                          .arg(QColor(near).name(), QColor(far).name())));
    }
  }

private:
  static QUrl pageUrl(const QString& page) {
    return QUrl::fromLocalFile(QStringLiteral(KESTREL_SOURCE_DIR "/qml/tests/gallery/") + page + ".qml");
  }

  // A fresh page in the one window, resized to it, shown and settled; null
  // with a warning when it does not load or is not drawn by OpenGL.
  QQuickItem* show(const QString& page, bool dark) {
    // The last shot's pointer released and moved onto the page's empty corner.
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, QPoint(0, 0));
    QTest::mouseMove(m_window.get(), QPoint(0, 0));
    m_page.reset();
    m_app.setThemeMode(dark ? QStringLiteral("dark") : QStringLiteral("light"));
    m_component = std::make_unique<QQmlComponent>(&m_engine, pageUrl(page));
    m_page.reset(qobject_cast<QQuickItem*>(m_component->createWithInitialProperties({{QStringLiteral("dark"), dark}})));
    if (!m_page) {
      qWarning() << m_component->errors();
      return nullptr;
    }
    m_page->setParentItem(m_window->contentItem());
    m_window->resize(int(m_page->width()), int(m_page->height()));
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
      return nullptr;
    if (m_window->rendererInterface()->graphicsApi() != QSGRendererInterface::OpenGL) {
      qWarning("drawn by scene graph %d, not OpenGL", int(m_window->rendererInterface()->graphicsApi()));
      return nullptr;
    }
    QTest::qWait(kSettleMs);
    return m_page.get();
  }

  static QImage grab(QQuickWindow* window) { return window->grabWindow().convertToFormat(QImage::Format_RGB32); }

  AppController m_app;
  QQmlEngine m_engine;
  std::unique_ptr<QQuickWindow> m_window = std::make_unique<QQuickWindow>();
  std::unique_ptr<QQmlComponent> m_component;
  std::unique_ptr<QQuickItem> m_page;
};

QTEST_MAIN(PickerFieldsGalleryTest)
#include "picker_fields_gallery_test.moc"
