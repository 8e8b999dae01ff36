// Screenshots of the control galleries: every page under qml/tests/gallery is
// drawn in the light and the dark theme, with Korean and English labels when
// it has any, under Xvfb with the OpenGL scene graph, and compared with its
// reference PNGs in qml/tests/gallery/reference. A page sets the looks QML can
// set itself (checked, disabled, danger, down) and asks this runner for the
// rest:
//   property string language  receives "ko" or "en"; a page without it has no
//                             words of its own and is drawn once per theme;
//   objectName "hover"        the item is sent a hover entry (the pointer
//                             stays outside), in every shot of the page;
//   objectName "tabFocus"     the item takes the focus as if reached with Tab;
//   objectName "shadowed"     an item, or a popup's background, must cast a
//                             visible shadow;
//   property var interactions optional list of further shots, each on a fresh
//                             page: { name, item, action[, at] }, action
//                             "hover", "press" (real pointer input at the
//                             item's centre, or at the point `at` in its own
//                             coordinates) or "focus" (as by Tab) on the item
//                             of that objectName anywhere in the window, popups
//                             included; the shot is the item with a margin,
//                             drawn with the page's Korean labels only.
// References: <page>_<theme>_<language>.png for the whole page (without the
// language when it has no labels) and <page>_<theme>_<interaction>.png for
// each further shot.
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
#include <QStyleHints>
#include <QtTest>
#include <memory>

#include "components/tests/item_search.h"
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
// A shadow darkens the ground just under its item by more than 2 levels,
// measured against the ground well beyond the shadow's reach.
constexpr int kShadowLevels = 3;
constexpr int kShadowNear = 4, kShadowFar = 70;
// Around an interaction's item in its shot.
constexpr int kMargin = 12;

int distance(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// Every neighbour (within the image) within one level of the pixel.
bool flatAround(const QImage& image, int x, int y) {
  const QRgb centre = image.pixel(x, y);
  for (int ny = std::max(0, y - 1); ny <= std::min(image.height() - 1, y + 1); ++ny)
    for (int nx = std::max(0, x - 1); nx <= std::min(image.width() - 1, x + 1); ++nx)
      if (distance(image.pixel(nx, ny), centre) > 1)
        return false;
  return true;
}

struct Difference {
  double offShare = 1;
  int flatWorst = 255;
  QImage map;  // red where off, blue where a flat area moved
};

// Images of different sizes differ everywhere.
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
      for (int ry = std::max(0, y - 1); ry <= std::min(shot.height() - 1, y + 1); ++ry)
        for (int rx = std::max(0, x - 1); rx <= std::min(shot.width() - 1, x + 1); ++rx)
          nearest = std::min(nearest, distance(pixel, reference.pixel(rx, ry)));
      if (nearest > kOffLevels) {
        ++off;
        d.map.setPixel(x, y, qRgb(255, 0, 0));
      }
      if (flatAround(shot, x, y) && flatAround(reference, x, y)) {
        const int moved = distance(pixel, reference.pixel(x, y));
        d.flatWorst = std::max(d.flatWorst, moved);
        if (moved > kFlatLevels)
          d.map.setPixel(x, y, qRgb(0, 0, 255));
      }
    }
  d.offShare = double(off) / double(qint64(shot.width()) * shot.height());
  return d;
}

// The scene rectangle of an item, or of a popup's background. Its size, not
// its boundingRect(): a text input's is the extent of its text.
QRectF sceneRect(QObject* object) {
  auto* item = qobject_cast<QQuickItem*>(object);
  if (!item)
    item = object->property("background").value<QQuickItem*>();
  return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
}

QUrl pageUrl(const QString& page) {
  return QUrl::fromLocalFile(QStringLiteral(KESTREL_GALLERY_DIR "/") + page);
}

// The page's interaction of that name, or an empty map.
QVariantMap interactionNamed(QObject* page, const QString& name) {
  for (const QVariant& entry : page->property("interactions").toList())
    if (entry.toMap().value(QStringLiteral("name")).toString() == name)
      return entry.toMap();
  return {};
}

}  // namespace

class GalleryTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    keepGlDriverLoaded();
    QGuiApplication::setFont(registerInterfaceFont());
    // A steady text cursor: a blinking one would make focus shots depend on time.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    ProgramObject<AppController>::set(&m_app);
    m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The pointer stays outside every window, so only the hover this runner
    // sends shows.
    QCursor::setPos(QPoint(4000, 4000));
  }

  void shots_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("interaction");
    const QStringList pages = QDir(QStringLiteral(KESTREL_GALLERY_DIR)).entryList({QStringLiteral("*.qml")}, QDir::Files, QDir::Name);
    QVERIFY2(!pages.isEmpty(), KESTREL_GALLERY_DIR);
    for (const QString& page : pages) {
      QStringList interactions{QString()};
      QQmlComponent component(&m_engine, pageUrl(page));
      std::unique_ptr<QObject> listing(component.create());
      QVERIFY2(listing, qPrintable(component.errorString()));
      for (const QVariant& entry : listing->property("interactions").toList())
        interactions << entry.toMap().value(QStringLiteral("name")).toString();
      const QStringList languages = listing->metaObject()->indexOfProperty("language") >= 0
                                        ? QStringList{QStringLiteral("ko"), QStringLiteral("en")}
                                        : QStringList{QString()};
      // A further shot shows one control's state, the same in either
      // language: it is drawn with the page's Korean labels only.
      for (const char* theme : {"light", "dark"})
        for (const QString& interaction : interactions)
          for (const QString& language : interaction.isEmpty() ? languages : languages.mid(0, 1))
            QTest::addRow("%s %s %s %s", qPrintable(page.chopped(4)), theme, qPrintable(language),
                          interaction.isEmpty() ? "page" : qPrintable(interaction))
                << page << QString::fromLatin1(theme) << language << interaction;
    }
  }

  void shots() {
    QFETCH(QString, page);
    QFETCH(QString, theme);
    QFETCH(QString, language);
    QFETCH(QString, interaction);
    m_app.setThemeMode(theme);

    QQuickWindow window;
    window.setPosition(0, 0);
    QQmlComponent component(&m_engine, pageUrl(page));
    QObject* object = component.beginCreate(m_engine.rootContext());
    auto* root = qobject_cast<QQuickItem*>(object);
    QVERIFY2(root, qPrintable(component.errorString()));
    std::unique_ptr<QQuickItem> owner(root);
    // In the window before its bindings run, so popups find the window's overlay.
    root->setParentItem(window.contentItem());
    if (!language.isEmpty())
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

    QRect area(QPoint(0, 0), window.size());
    if (!interaction.isEmpty()) {
      // Popups open once the page is in its window: the interaction waits
      // until they stand still.
      QVERIFY(!settled(&window).isNull());
      const QVariantMap entry = interactionNamed(root, interaction);
      const QRectF bounds = interact(&window, entry);
      QVERIFY2(!bounds.isEmpty(), qPrintable(interaction));
      area = bounds.toAlignedRect().adjusted(-kMargin, -kMargin, kMargin, kMargin) & area;
    }

    const QImage whole = settled(&window);
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(0, 0));
    QVERIFY(!whole.isNull());
    if (interaction.isEmpty())
      checkShadows(root, whole);
    const QImage shot = whole.copy(area);

    QStringList nameParts{page.chopped(4), theme, interaction.isEmpty() ? language : interaction};
    nameParts.removeAll(QString());
    const QString name = nameParts.join(QLatin1Char('_')) + QStringLiteral(".png");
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
  // Carries out one interaction of a page; returns the scene rectangle of its
  // item, empty when the item or the action is unknown.
  static QRectF interact(QQuickWindow* window, const QVariantMap& entry) {
    const QString itemName = entry.value(QStringLiteral("item")).toString();
    QQuickItem* item = findItemWhere(window->contentItem(), [&](QQuickItem* i) { return i->objectName() == itemName; });
    if (!item) {
      qWarning("no item named %s", qPrintable(itemName));
      return {};
    }
    const QRectF bounds = sceneRect(item);
    const QVariantList at = entry.value(QStringLiteral("at")).toList();
    const QPoint point = at.size() == 2 ? item->mapToScene(QPointF(at[0].toReal(), at[1].toReal())).toPoint()
                                        : bounds.center().toPoint();
    const QString action = entry.value(QStringLiteral("action")).toString();
    if (action == QLatin1String("hover"))
      QTest::mouseMove(window, point);
    else if (action == QLatin1String("press"))
      QTest::mousePress(window, Qt::LeftButton, {}, point);
    else if (action == QLatin1String("focus"))
      item->forceActiveFocus(Qt::TabFocusReason);
    else {
      qWarning("unknown action %s", qPrintable(action));
      return {};
    }
    return bounds;
  }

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
      QVERIFY2(object->property("visible").toBool(), object->metaObject()->className());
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
