// Screenshots of the floating pieces of the document page in the real main
// window, in the light and the dark theme, in Korean and in English: the bar
// over words selected on a corpus page, the bar beside a highlight made from
// them, and in "pages" mode the page grid with two pages selected and with a
// page being dragged, its drop bar showing. The bars are cut out with the
// page around them; the grid is the document page whole. Compared with
// reference PNGs in qml/tests/gallery/reference as the gallery's shots are:
// <shot>_<theme>_<language>.png; KESTREL_GALLERY_UPDATE=1 writes them.

#include <QFile>
#include <QQmlContext>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "document/tests/pdf_fixture.h"
#include "shell/program_shell.h"
#include "tests/screenshot_compare.h"
#include "tests/shot_window.h"
#include "tests/test_paths.h"
#include "tests/test_time.h"
#include "view/pdf_view.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

const char* const kPlacement = "0,0,1024,640,0";
const char* const kCorpusPage = "pdfjs/tracemonkey.pdf";
// "Dynamic languages such as JavaScript", the abstract's first words, in
// page points.
const QRectF kWords(56, 352, 138, 7);

}  // namespace

class PageShotsTest : public QObject {
  Q_OBJECT

  PdfView* view() const { return m_window->property("view").value<PdfView*>(); }
  QObject* page() const { return m_window->property("docPage").value<QObject*>(); }

  QList<QQuickItem*> itemsOf(QQuickItem* root) const { return itemTree(root); }

  bool thumbnailsReady() const { return ::thumbnailsReady(m_window->contentItem()); }

  QPoint scenePoint(const QPointF& pagePoint) const {
    return view()->mapToScene(view()->pageRectToView(0, QRectF(pagePoint, QSizeF(0, 0))).topLeft()).toPoint();
  }

  // The abstract's first words selected by a drag of the select tool.
  void selectWords() {
    const QPoint from = scenePoint(kWords.topLeft() + QPointF(0, kWords.height() / 2));
    const QPoint to = scenePoint(kWords.topRight() + QPointF(0, kWords.height() / 2));
    QTest::mousePress(m_window, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 8; ++step)
      QTest::mouseMove(m_window, from + (to - from) * step / 8);
    QTest::mouseRelease(m_window, Qt::LeftButton, {}, to);
    QTRY_VERIFY(view()->hasSelection());
  }

  // Where the pointer waits: over the page's corner, on no control, so no
  // tip shows.
  void restPointer() {
    auto* area = qobject_cast<QQuickItem*>(page());
    QTest::mouseMove(m_window, area->mapToScene(QPointF(6, 6)).toPoint());
  }

  // The bar shown and faded in, the pointer off it.
  QQuickItem* shownBar(const char* name) {
    // The page's bars are made after the window's first frame, in the
    // background: their loader says when they are whole.
    auto* parts = page()->findChild<QQuickItem*>(QStringLiteral("pageParts"));
    if (!parts || !QTest::qWaitFor([parts] { return parts->property("status").toInt() == 1; }, TestTime::ms(5000)))
      return nullptr;
    auto* bar = page()->findChild<QQuickItem*>(QString::fromLatin1(name));
    if (!bar)
      return nullptr;
    restPointer();
    if (!QTest::qWaitFor([bar] { return bar->isVisible() && bar->opacity() == 1.0; }, TestTime::ms(5000)))
      return nullptr;
    return bar;
  }

  // The cell of page index in the grid, once made.
  QQuickItem* cell(int index) const {
    const QList<QQuickItem*> items = itemsOf(qobject_cast<QQuickItem*>(page()));
    for (QQuickItem* c : items) {
      if (c->objectName() == QLatin1String("pageCell") && c->property("index").toInt() == index && c->isVisible())
        return c;
    }
    return nullptr;
  }

  // Sets the part of the window to compare; fails the test when the page
  // does not come up as the shot needs it.
  void prepare(const QString& shot) {
    const QString path = m_dir.filePath(QStringLiteral("tracemonkey.pdf"));
    QFile::remove(path);
    QVERIFY(QFile::copy(corpusFile(QString::fromLatin1(kCorpusPage)), path));
    QVERIFY(m_shell->controller.openPath(path));
    QTRY_VERIFY(view() && page());
    QTRY_VERIFY_WITH_TIMEOUT(view()->width() > 0 && view()->renderComplete(), 30000);
    if (shot.startsWith(QLatin1String("PageOrganizer"))) {
      m_window->setProperty("pageSelection", QVariantList{1, 2});
      QMetaObject::invokeMethod(m_window, "setMode", Q_ARG(QVariant, QStringLiteral("pages")));
      QTRY_VERIFY_WITH_TIMEOUT(cell(3) && thumbnailsReady(), 30000);
      if (shot.endsWith(QLatin1String("Drag"))) {
        // Page 4 picked up and held over the gap before page 2.
        QQuickItem* picked = cell(3);
        QQuickItem* over = cell(1);
        const QPoint from = picked->mapToScene(QPointF(95, 120)).toPoint();
        const QPoint to = over->mapToScene(QPointF(20, 120)).toPoint();
        QTest::mousePress(m_window, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 10; ++step)
          QTest::mouseMove(m_window, from + (to - from) * step / 10);
        m_dragging = true;
      } else {
        restPointer();
      }
      // The page area, measured once the window has settled: the panels
      // beside it may still be moving when the grid is ready.
      m_partItem = qobject_cast<QQuickItem*>(page());
      return;
    }
    selectWords();
    QQuickItem* bar = nullptr;
    if (shot == QLatin1String("AnnotationBar")) {
      QMetaObject::invokeMethod(view(), "markSelection", Q_ARG(QString, QStringLiteral("highlight")));
      QTRY_VERIFY_WITH_TIMEOUT(view()->renderComplete(), 30000);
      // A click on the highlight selects it.
      QTest::mouseClick(m_window, Qt::LeftButton, {}, scenePoint(kWords.center()));
      bar = shownBar("annotationBar");
    } else {
      bar = shownBar("selectionBar");
    }
    QVERIFY(bar);
    QTRY_VERIFY_WITH_TIMEOUT(view()->renderComplete(), 30000);
    // Measured once the window has settled, as the grid is.
    m_partBar = bar;
  }

  // The bar with the words below it and the page around both.
  QRect aroundBar(QQuickItem* bar) const {
    const QRectF words = view()->mapRectToScene(view()->pageRectToView(0, kWords));
    const QRectF around = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height())).united(words);
    return around.adjusted(-40, -30, 40, 30).toAlignedRect();
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    startShotWindow(&m_shell, &m_window, kPlacement);
  }

  void cleanupTestCase() {
    for (int i = m_shell->controller.count() - 1; i >= 0; --i)
      m_shell->controller.closeDocument(i, true);
    m_shell.reset();
  }

  void cleanup() {
    if (m_dragging) {
      QTest::mouseRelease(m_window, Qt::LeftButton, {}, QPoint(1000, 620));
      m_dragging = false;
    }
    m_window->setProperty("mode", QStringLiteral("view"));
    m_window->setProperty("pageSelection", QVariantList{});
    for (int i = m_shell->controller.count() - 1; i >= 0; --i)
      m_shell->controller.closeDocument(i, true);
  }

  void shots_data() {
    QTest::addColumn<QString>("shot");
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("language");
    for (const char* shot : {"SelectionBar", "AnnotationBar", "PageOrganizer", "PageOrganizerDrag"})
      for (const char* theme : {"light", "dark"})
        for (const char* language : {"ko", "en"})
          QTest::addRow("%s %s %s", shot, theme, language)
              << QString::fromLatin1(shot) << QString::fromLatin1(theme) << QString::fromLatin1(language);
  }

  void shots() {
    QFETCH(QString, shot);
    QFETCH(QString, theme);
    QFETCH(QString, language);
    m_shell->controller.setThemeMode(theme);
    m_shell->controller.setLanguage(language);
    prepare(shot);
    if (QTest::currentTestFailed())
      return;
    const QImage whole = screenshot::settled(m_window);
    QVERIFY(!whole.isNull());
    if (m_partItem) {
      m_part = m_partItem->mapRectToScene(QRectF(0, 0, m_partItem->width(), m_partItem->height())).toAlignedRect();
      m_partItem = nullptr;
    }
    if (m_partBar) {
      m_part = aroundBar(m_partBar);
      m_partBar = nullptr;
    }
    screenshot::compareWithReference(whole.copy(m_part), TestPaths::galleryDir() + QStringLiteral("/reference"),
                                     TestPaths::galleryOut(),
                                     QStringLiteral("%1_%2_%3.png").arg(shot, theme, language));
  }

private:
  QTemporaryDir m_dir;
  std::unique_ptr<ProgramShell> m_shell;
  QQuickWindow* m_window = nullptr;
  bool m_dragging = false;
  QRect m_part;
  QQuickItem* m_partItem = nullptr;
  QQuickItem* m_partBar = nullptr;
};

QTEST_MAIN(PageShotsTest)
#include "page_shots_test.moc"
