// Screenshots of the context toolbar and the properties panel in the real
// main window, started as the program starts it, on a small annotated
// document: every task mode's row at full width and in a narrow window
// (squeezed), and the panel for a selected annotation, for added text being
// typed and for an active styled tool, in the light and the dark theme, in
// Korean and in English. One window serves every case: a case switches the
// mode, the theme, the language and the width. Compared with reference PNGs
// in qml/tests/gallery/reference as the gallery's shots are:
// Toolbar_<mode>_<width>_<theme>_<language>.png and
// Panel_<case>_<theme>_<language>.png; KESTREL_GALLERY_UPDATE=1 writes them.

#include <QDir>
#include <QFile>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "document/tests/pdf_fixture.h"
#include "tests/screenshot_compare.h"
#include "tests/shot_window.h"
#include "tests/test_paths.h"
#include "view/pdf_view.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

const char* const kPlacement = "0,0,1380,640,0";
constexpr int kFullWidth = 1380;
constexpr int kNarrowWidth = 800;
const char* const kModes[] = {"view", "comment", "edit", "pages", "forms", "sign", "protect", "convert", "tools"};
// A square to select, away from the page's corner mark.
const QByteArray kSquare = "<< /Type /Annot /Subtype /Square /Rect [60 200 180 300] /C [0.86 0.15 0.15] "
                           "/BS << /W 2 >> /T (Kim) >>";

}  // namespace

class ToolbarShotsTest : public QObject {
  Q_OBJECT

  PdfView* view() const { return m_window->property("view").value<PdfView*>(); }

  QQuickItem* toolbar() const {
    auto* flick = m_window->findChild<QQuickItem*>(QStringLiteral("toolbarFlick"));
    return flick ? flick->parentItem() : nullptr;
  }

  // The part of the window an item covers, in window pixels.
  static QRect areaOf(const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
  }

  void setLook(const QString& theme, const QString& language) {
    m_shell->controller.setThemeMode(theme);
    m_shell->controller.setLanguage(language);
  }

  void setWidth(int width) {
    QVERIFY(toolbar());
    m_window->setWidth(width);
    QTRY_COMPARE(int(toolbar()->width()), width);
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    startShotWindow(&m_shell, &m_window, kPlacement);
    if (QTest::currentTestFailed())
      return;

    const QString path = m_dir.filePath(QStringLiteral("notes.pdf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(annotatedPdf({kSquare}, "5 0 R"));
    file.close();
    QVERIFY(m_shell->controller.openPath(path));
    QTRY_VERIFY(view());
    QTRY_VERIFY_WITH_TIMEOUT(view()->renderComplete(), 30000);
  }

  void cleanupTestCase() {
    for (int i = m_shell->controller.count() - 1; i >= 0; --i)
      m_shell->controller.closeDocument(i, true);
    m_shell.reset();
  }

  // Each case leaves the window in view mode with the select tool.
  void cleanup() {
    view()->setZoomMode(1);
    view()->cancelTextInput();
    view()->deselectAnnot();
    QMetaObject::invokeMethod(m_window, "setMode", Q_ARG(QVariant, QStringLiteral("view")));
    m_window->setProperty("tool", QStringLiteral("select"));
  }

  void rows_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("language");
    for (const char* mode : kModes)
      for (const int width : {kFullWidth, kNarrowWidth})
        for (const char* theme : {"light", "dark"})
          for (const char* language : {"ko", "en"})
            QTest::addRow("%s %s %s %s", mode, width == kFullWidth ? "full" : "narrow", theme, language)
                << QString::fromLatin1(mode) << width << QString::fromLatin1(theme) << QString::fromLatin1(language);
  }

  void rows() {
    QFETCH(QString, mode);
    QFETCH(int, width);
    QFETCH(QString, theme);
    QFETCH(QString, language);
    setLook(theme, language);
    setWidth(width);
    QMetaObject::invokeMethod(m_window, "setMode", Q_ARG(QVariant, mode));
    // The new row has faded in and measured itself in this language.
    QObject* row = toolbar()->findChild<QObject*>(QStringLiteral("toolbarRow"))->property("item").value<QObject*>();
    QVERIFY(row);
    QTRY_COMPARE(row->property("opacity").toDouble(), 1.0);
    QTRY_VERIFY(row->property("measureCount").toInt() > 0);
    const QImage shot = screenshot::settled(m_window);
    QVERIFY(!shot.isNull());
    screenshot::compareWithReference(
        shot.copy(areaOf(toolbar())), TestPaths::galleryDir() + QStringLiteral("/reference"),
        TestPaths::galleryOut(),
        QStringLiteral("Toolbar_%1_%2_%3_%4.png")
            .arg(mode, width == kFullWidth ? QStringLiteral("full") : QStringLiteral("narrow"), theme, language));
  }

  void panel_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("language");
    for (const char* state : {"annotation", "typing", "tool"})
      for (const char* theme : {"light", "dark"})
        for (const char* language : {"ko", "en"})
          QTest::addRow("%s %s %s", state, theme, language)
              << QString::fromLatin1(state) << QString::fromLatin1(theme) << QString::fromLatin1(language);
  }

  void panel() {
    QFETCH(QString, state);
    QFETCH(QString, theme);
    QFETCH(QString, language);
    setLook(theme, language);
    setWidth(kFullWidth);
    PdfView* const page = view();
    if (state == QLatin1String("annotation")) {
      // The whole page in view, so that the square is on screen.
      page->setZoomMode(2);
      QTRY_VERIFY_WITH_TIMEOUT(page->renderComplete(), 30000);
      // The square picked with the select tool, as a click on its edge
      // picks it (page points from the top).
      const QRectF square = page->pageRectToView(0, QRectF(60, 100, 120, 100));
      QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier,
                        page->mapToScene(QPointF(square.left() + 1, square.center().y())).toPoint());
      QTRY_VERIFY(!page->selectedAnnot().isEmpty());
    } else if (state == QLatin1String("typing")) {
      QMetaObject::invokeMethod(m_window, "setMode", Q_ARG(QVariant, QStringLiteral("edit")));
      QMetaObject::invokeMethod(m_window, "useTool", Q_ARG(QVariant, QStringLiteral("addtext")));
      page->beginTextAt(0, QRectF(40, 60, 180, 30), QString(), 14, QColor(QStringLiteral("#16181D")));
    } else {
      QMetaObject::invokeMethod(m_window, "setMode", Q_ARG(QVariant, QStringLiteral("comment")));
      QMetaObject::invokeMethod(m_window, "useTool", Q_ARG(QVariant, QStringLiteral("highlight")));
    }
    auto* panelItem = m_window->findChild<QQuickItem*>(QStringLiteral("propertiesPanel"));
    QVERIFY(panelItem);
    const QImage shot = screenshot::settled(m_window);
    QVERIFY(!shot.isNull());
    // Where the panel stands at the right of the document area, shown or
    // not: a panel that should have shown and did not differs from its
    // reference too.
    const QRect below = areaOf(toolbar());
    const int width = int(panelItem->implicitWidth());
    const QRect area(m_window->width() - width, below.bottom() + 1, width, 420);
    screenshot::compareWithReference(shot.copy(area), TestPaths::galleryDir() + QStringLiteral("/reference"),
                                     TestPaths::galleryOut(),
                                     QStringLiteral("Panel_%1_%2_%3.png").arg(state, theme, language));
  }

private:
  QTemporaryDir m_dir;
  std::unique_ptr<ProgramShell> m_shell;
  QQuickWindow* m_window = nullptr;
};

QTEST_MAIN(ToolbarShotsTest)
#include "toolbar_shots_test.moc"
