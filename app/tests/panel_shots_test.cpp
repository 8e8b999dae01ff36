// Screenshots of the search and compare panels at the side panel's starting
// width, on the real App with small documents written for the shot, in the
// light and the dark theme, in Korean and in English (the translation
// installed as the language setting installs it): the search panel listing
// the hits of a word, the compare panel listing the differences of two
// versions. Compared with reference PNGs in qml/tests/gallery/reference as
// the gallery's shots are: <Panel>_<theme>_<language>.png;
// KESTREL_GALLERY_UPDATE=1 writes them.

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "base/program_object.h"
#include "models/search_model.h"
#include "models/tests/text_fixture.h"
#include "shell/app_controller.h"
#include "shell/interface_font.h"
#include "tests/scene_graph.h"
#include "tests/screenshot_compare.h"
#include "tests/test_paths.h"
#include "tests/test_time.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

// The panel on the side panel's surface, with what it reads of the main
// window: the current document, a page view that goes nowhere, the compare
// file chooser.
const char* const kScene = R"(
import QtQuick
import Kestrel

Rectangle {
    property string panel

    width: 263
    height: 520
    color: Theme.surface

    QtObject {
        id: win

        readonly property var doc: App.current
        readonly property var view: null
        readonly property QtObject compareDialog: QtObject {
            function open() {}
        }
    }

    Component {
        id: search

        SearchPanel {}
    }

    Component {
        id: compare

        ComparePanel {}
    }

    Loader {
        objectName: "panel"
        anchors.fill: parent
        anchors.topMargin: 12
        sourceComponent: parent.panel === "search" ? search : compare
    }
}
)";

}  // namespace

class PanelShotsTest : public QObject {
  Q_OBJECT

  QString write(const QString& name, const QList<QByteArray>& pages) {
    return writeFile(QDir(m_dir.path()), name, pdfWithPageTexts(pages));
  }

private slots:
  void initTestCase() {
    QVERIFY2(qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("xcb"), "runs on X11 only");
    useProgramsSceneGraph();
    QVERIFY(m_dir.isValid());
    QGuiApplication::setFont(registerInterfaceFont());
    // A steady text cursor, and the pointer outside the window.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    QCursor::setPos(QPoint(4000, 4000));
    ProgramObject<AppController>::set(&m_app);
    m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    m_app.initLanguage(&m_engine, QStringLiteral("ko"));
  }

  void cleanup() {
    m_app.clearCompare();
    while (m_app.count() > 0)
      m_app.closeDocument(0, true);
  }

  void shots_data() {
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("language");
    for (const char* panel : {"search", "compare"})
      for (const char* theme : {"light", "dark"})
        for (const char* language : {"ko", "en"})
          QTest::addRow("%s %s %s", panel, theme, language)
              << QString::fromLatin1(panel) << QString::fromLatin1(theme) << QString::fromLatin1(language);
  }

  void shots() {
    QFETCH(QString, panel);
    QFETCH(QString, theme);
    QFETCH(QString, language);
    m_app.setThemeMode(theme);
    m_app.setLanguage(language);
    const bool search = panel == QLatin1String("search");
    if (search) {
      QVERIFY(m_app.openPath(write(QStringLiteral("notes.pdf"),
                                   {"The search panel lists every hit of a word.\nA <b>tag</b> & an ampersand stay text.",
                                    "Search again: one more hit.",
                                    "A long line that holds the word search far from its start, so that the "
                                    "row shows its last part only and wraps onto a second line of the list."})));
    } else {
      // A changed line, an added one and a removed one.
      const QString original = write(QStringLiteral("report-v1.pdf"),
                                     {"Summary\nThe budget was approved.\nStaff", "Plans\nHire two people.\nOpen an office."});
      QVERIFY(m_app.openPath(original));
      m_app.compareWith(QUrl::fromLocalFile(
          write(QStringLiteral("report-v2.pdf"),
                {"Summary\nThe budget was approved in March.\nStaff\nA new team lead.", "Plans\nHire two people."})));
      QTRY_VERIFY_WITH_TIMEOUT(!m_app.comparing(), 30000);
      QCOMPARE(m_app.compareResults().size(), 3);
    }

    QQuickWindow window;
    window.setPosition(0, 0);
    QQmlComponent component(&m_engine);
    component.setData(kScene, QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("PanelShot.qml"))));
    QObject* object = component.beginCreate(m_engine.rootContext());
    auto* root = qobject_cast<QQuickItem*>(object);
    QVERIFY2(root, qPrintable(component.errorString()));
    std::unique_ptr<QQuickItem> owner(root);
    root->setParentItem(window.contentItem());
    root->setProperty("panel", panel);
    component.completeCreate();
    window.resize(int(root->width()), int(root->height()));
    window.show();
    window.requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(&window, TestTime::ms(5000)));
    QVERIFY(drawnByExpectedSceneGraph(&window));
    if (search) {
      QObject* shown = root->findChild<QObject*>(QStringLiteral("panel"))->property("item").value<QObject*>();
      QVERIFY(shown);
      QMetaObject::invokeMethod(shown, "run", Q_ARG(QVariant, QStringLiteral("search")));
      SearchModel* model = m_app.current()->searchModel();
      QTRY_VERIFY_WITH_TIMEOUT(!model->searching(), 30000);
      QCOMPARE(model->count(), 3);
    }

    const QImage shot = screenshot::settled(&window);
    QVERIFY(!shot.isNull());
    const QString name = search ? QStringLiteral("SearchPanel") : QStringLiteral("ComparePanel");
    screenshot::compareWithReference(shot, TestPaths::galleryDir() + QStringLiteral("/reference"),
                                     TestPaths::galleryOut(),
                                     QStringLiteral("%1_%2_%3.png").arg(name, theme, language));
  }

private:
  QTemporaryDir m_dir;
  AppController m_app;
  QQmlEngine m_engine;
};

QTEST_MAIN(PanelShotsTest)
#include "panel_shots_test.moc"
