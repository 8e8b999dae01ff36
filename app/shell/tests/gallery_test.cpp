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
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QtTest>
#include <memory>

#include "base/program_object.h"
#include "components/tests/item_search.h"
#include "shell/app_controller.h"
#include "shell/interface_font.h"
#include "tests/scene_graph.h"
#include "tests/screenshot_compare.h"
#include "tests/test_paths.h"
#include "tests/test_time.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

// A shadow darkens the ground just under its item by more than 2 levels,
// measured against the ground well beyond the shadow's reach.
constexpr int kShadowLevels = 3;
constexpr int kShadowNear = 4, kShadowFar = 70;
// Around an interaction's item in its shot.
constexpr int kMargin = 12;

// The scene rectangle of an item, or of a popup's background. Its size, not
// its boundingRect(): a text input's is the extent of its text.
QRectF sceneRect(QObject* object) {
  auto* item = qobject_cast<QQuickItem*>(object);
  if (!item)
    item = object->property("background").value<QQuickItem*>();
  return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
}

QUrl pageUrl(const QString& page) {
  return QUrl::fromLocalFile(TestPaths::galleryDir() + QLatin1Char('/') + page);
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
    useProgramsSceneGraph();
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
    const QStringList pages = QDir(TestPaths::galleryDir()).entryList({QStringLiteral("*.qml")}, QDir::Files, QDir::Name);
    QVERIFY2(!pages.isEmpty(), qPrintable(TestPaths::galleryDir()));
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
    QVERIFY(QTest::qWaitForWindowActive(&window, TestTime::ms(5000)));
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
      QVERIFY(!screenshot::settled(&window).isNull());
      const QVariantMap entry = interactionNamed(root, interaction);
      const QRectF bounds = interact(&window, entry);
      QVERIFY2(!bounds.isEmpty(), qPrintable(interaction));
      area = bounds.toAlignedRect().adjusted(-kMargin, -kMargin, kMargin, kMargin) & area;
    }

    const QImage whole = screenshot::settled(&window);
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(0, 0));
    QVERIFY(!whole.isNull());
    if (interaction.isEmpty())
      checkShadows(root, whole);
    const QImage shot = whole.copy(area);

    QStringList nameParts{page.chopped(4), theme, interaction.isEmpty() ? language : interaction};
    nameParts.removeAll(QString());
    screenshot::compareWithReference(shot, TestPaths::galleryDir() + QStringLiteral("/reference"),
                                     TestPaths::galleryOut(),
                                     nameParts.join(QLatin1Char('_')) + QStringLiteral(".png"));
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
