// The main window as the program shows it, under Xvfb and openbox: its title
// and smallest size as the window manager has them, which start-up builds the
// start page, a file that does not open, closing with unsaved edits (the
// window stays, the panel state and the placement are stored as the settings
// file holds them), and the title bar as the window's caption.

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngineExtensionPlugin>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <xcb/xcb.h>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "editor/editor_document.h"
#include "document/tests/pdf_fixture.h"
#include "models/recent_files_model.h"
#include "shell/program_shell.h"
#include "tests/program_identity.h"
#include "tests/scene_graph.h"
#include "tests/test_time.h"
#include "tests/x11_probe.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

const char* const kCorpusA = "pdfjs/tracemonkey.pdf";
const char* const kCorpusB = "pdf20examples/pdf20-utf8-test.pdf";
const char* const kCorpusC = "pdf-lib/normal.pdf";

// One value of the settings file as Python's configparser reads it, the way
// another program would see what the window stored. The settings store puts
// a text with commas between double quotes; those are taken off.
QString storedSetting(const QString& key) {
  QSettings().sync();
  const QString file = QSettings().fileName();
  const QString script = QStringLiteral(
      "import configparser,sys\n"
      "c=configparser.ConfigParser(interpolation=None)\n"
      "c.optionxform=str\n"
      "c.read(sys.argv[1])\n"
      "v=c.get('General',sys.argv[2],fallback='<none>')\n"
      "print(v[1:-1] if len(v)>1 and v[0]==v[-1]=='\"' else v,end='')\n");
  return commandOutput(QStringLiteral("python3"), {QStringLiteral("-c"), script, file, key});
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

  // Starts the program's root objects as main does, with these files given
  // on the command line; the window is shown at the stored placement.
  void start(const QStringList& files) {
    m_shell = std::make_unique<ProgramShell>(QStringLiteral("ko"), nullptr);
    m_shell->controller.setLaunchFiles(files);
    QVERIFY(m_shell->loadInterface(QUrl(QStringLiteral("qrc:/qt/qml/Kestrel/qml/Main.qml"))));
    m_window = m_shell->window();
    QVERIFY(m_window);
    m_startPage = qmlContext(m_window)->objectForName(QStringLiteral("startPageLoader"));
    QVERIFY(m_startPage);
    m_startPageBuiltBeforeShow = m_startPage->property("active").toBool();
    m_startPageSpy = std::make_unique<QSignalSpy>(m_startPage, SIGNAL(activeChanged()));
    m_shell->chrome.attach(m_window);
    m_shell->chrome.restorePlacement(m_shell->controller.setting(QStringLiteral("windowPlacement")).toString());
    m_shell->openPaths(files);
    QVERIFY(QTest::qWaitForWindowExposed(m_window, TestTime::ms(5000)));
    QTRY_VERIFY(m_window->property("lazyReady").toBool());
  }

  QString copyOf(const char* corpus) {
    const QString target = m_dir.filePath(QFileInfo(QString::fromLatin1(corpus)).fileName());
    QFile::remove(target);
    if (!QFile::copy(corpusFile(QString::fromLatin1(corpus)), target))
      return {};
    return target;
  }

  void modify(int index) {
    EditorDocument* doc = m_shell->controller.documentAt(index);
    QVERIFY(doc);
    QVERIFY(doc->setMetadata({{QStringLiteral("title"), QStringLiteral("changed")}}));
    QVERIFY(doc->modified());
  }

  // The centre of a dialog's shown control of that name, in the window.
  static QPoint centreIn(const QObject* dialog, const char* name) {
    for (const QQuickItem* item : dialog->findChildren<QQuickItem*>(QLatin1String(name)))
      if (item->isVisible())
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    return {-1, -1};
  }

  // The window's close request through the window manager: the
  // _NET_CLOSE_WINDOW message a task bar or a close key ends in, after which
  // openbox sends the window WM_DELETE_WINDOW. Alt+F4 through the X server's
  // test extension was lost now and then under load (openbox acts on the
  // window it holds active, which may not yet be this one).
  void closeFromWindowManager() {
    m_window->requestActivate();
    QTRY_VERIFY(m_window->isActive());
    QTRY_VERIFY(xActive(m_window));
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    QVERIFY(x11);
    xcb_connection_t* connection = x11->connection();
    const char name[] = "_NET_CLOSE_WINDOW";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    QVERIFY(atom);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(m_window->winId());
    message.type = atom->atom;
    free(atom);
    message.data.data32[0] = XCB_CURRENT_TIME;
    message.data.data32[1] = 2;  // from a pager or task bar: the user's own request
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
  }

private slots:
  void initTestCase() {
    QVERIFY2(qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("xcb"), "runs on X11 only");
    useProgramsSceneGraph();
    QVERIFY(m_dir.isValid());
    takeProgramIdentity();
  }

  void cleanup() {
    m_startPageSpy.reset();
    if (m_shell)
      m_shell->controller.closeAll();
    for (int i = m_shell ? m_shell->controller.count() - 1 : -1; i >= 0; --i)
      m_shell->controller.closeDocument(i, true);
    m_shell.reset();
    m_window = nullptr;
  }

  // The title the window manager shows follows the current document.
  void titleFollowsTheDocument() {
    start({});
    if (QTest::currentTestFailed())
      return;
    QVERIFY(drawnByExpectedSceneGraph(m_window));
    QTRY_COMPARE(xTitle(m_window), QStringLiteral("Kestrel"));
    const QString path = copyOf(kCorpusA);
    QVERIFY(m_shell->controller.openPath(path));
    QTRY_COMPARE(xTitle(m_window), QStringLiteral("tracemonkey.pdf — Kestrel"));
    m_shell->controller.closeDocument(0, true);
    QTRY_COMPARE(xTitle(m_window), QStringLiteral("Kestrel"));
  }

  // The window manager keeps the window at its smallest size.
  void smallestSize() {
    start({});
    if (QTest::currentTestFailed())
      return;
    xdotool({QStringLiteral("windowsize"), QString::number(m_window->winId()), QStringLiteral("100"),
             QStringLiteral("100")});
    QTRY_COMPARE(xGeometry(m_window).size(), QSize(780, 520));
  }

  void startPage_data() {
    QTest::addColumn<QString>("file");  // corpus path, "unreadable", or none
    QTest::addColumn<bool>("builtBeforeFirstFrame");
    QTest::addColumn<bool>("builtAfterFirstFrame");
    QTest::newRow("no files") << QString() << true << true;
    QTest::newRow("a file that opens") << QString::fromLatin1(kCorpusA) << false << false;
    QTest::newRow("a file that cannot be opened") << QStringLiteral("unreadable") << false << true;
  }

  // Started with a file, the start page waits for the first frame and is
  // never built when the file opens.
  void startPage() {
    QFETCH(QString, file);
    QFETCH(bool, builtBeforeFirstFrame);
    QFETCH(bool, builtAfterFirstFrame);
    QStringList files;
    if (file == QLatin1String("unreadable")) {
      const QString path = m_dir.filePath(QStringLiteral("a.txt"));
      QFile text(path);
      QVERIFY(text.open(QIODevice::WriteOnly));
      text.write("plain text, not a PDF file\n");
      files << path;
    } else if (!file.isEmpty()) {
      files << copyOf(file.toLatin1().constData());
    }
    start(files);
    QCOMPARE(m_startPageBuiltBeforeShow, builtBeforeFirstFrame);
    QTRY_COMPARE(m_startPage->property("active").toBool(), builtAfterFirstFrame);
    if (!builtBeforeFirstFrame && !builtAfterFirstFrame)
      QCOMPARE(m_startPageSpy->count(), 0);
  }

  void failedOpen_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("on the command line") << "command line";
    QTest::newRow("restored with the session") << "session";
    QTest::newRow("handed over by a second start") << "second start";
  }

  // A listed file cut off since it was last read opens no tab: the window
  // says which file and why, and the start page shows no card of it.
  void failedOpen() {
    QFETCH(QString, way);
    // Not under the test's own name: a session skips the scratch folders of
    // scripted runs, "/tmp/kestrel_*".
    const QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/cut-XXXXXX"));
    const QString path = writeFile(QDir(folder.path()), QStringLiteral("Quarterly report.pdf"), truncatedPdf());
    QVERIFY(!path.isEmpty());
    {
      QSettings settings;
      settings.beginWriteArray(QStringLiteral("recent"));
      settings.setArrayIndex(0);
      settings.setValue(QStringLiteral("path"), path);
      settings.setValue(QStringLiteral("pages"), 3);
      settings.setValue(QStringLiteral("opened"), QDateTime::currentDateTime());
      settings.endArray();
      settings.setValue(QStringLiteral("session"), QStringList{path});
    }
    start(way == QLatin1String("command line") ? QStringList{path} : QStringList{});
    if (QTest::currentTestFailed())
      return;
    QCOMPARE(m_shell->controller.recentFiles()->count(), way == QLatin1String("command line") ? 0 : 1);
    if (way == QLatin1String("session"))
      m_shell->controller.restoreLastSession();
    else if (way == QLatin1String("second start"))
      m_shell->openPaths({path});

    QObject* dialog = qmlContext(m_window)->objectForName(QStringLiteral("errorDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->property("opened").toBool());
    auto* text = dialog->findChild<QQuickItem*>(QStringLiteral("messageText"));
    QVERIFY(text);
    QVERIFY(text->isVisible());
    QCOMPARE(text->property("text").toString(),
             QStringLiteral("'Quarterly report.pdf'을(를) 열 수 없습니다.\n파일이 손상되어 읽을 수 있는 페이지가 "
                            "없습니다. 내려받기나 복사가 끝나지 않은 파일일 수 있습니다."));
    QCOMPARE(m_shell->controller.count(), 0);
    QTRY_VERIFY(m_startPage->property("active").toBool());
    auto* page = m_startPage->property("item").value<QQuickItem*>();
    QVERIFY(page);
    QTRY_VERIFY(page->findChild<QQuickItem*>(QStringLiteral("recentEmpty"))->isVisible());
    QCOMPARE(m_shell->controller.recentFiles()->count(), 0);
    m_shell->controller.recentFiles()->waitForSaved();
    QCOMPARE(QSettings().value(QStringLiteral("recent/size")).toInt(), 0);
    QVERIFY(xViewable(m_window));
  }

  // Closing with unsaved edits keeps the window open with the rightmost
  // modified tab current and asks; the panel closed only for "pages" mode and
  // the placement are stored all the same.
  void closingWithUnsavedEdits() {
    start({copyOf(kCorpusA), copyOf(kCorpusB), copyOf(kCorpusC)});
    QCOMPARE(m_shell->controller.count(), 3);
    modify(0);
    modify(1);
    m_shell->controller.setCurrentIndex(2);
    m_window->setProperty("leftPanel", QStringLiteral("thumbs"));
    m_window->setProperty("leftPanelOpen", true);
    m_window->setProperty("mode", QStringLiteral("pages"));
    QCOMPARE(m_window->property("leftPanelOpen").toBool(), false);
    QSignalSpy asked(&m_shell->controller, &AppController::confirmClose);

    closeFromWindowManager();
    // The request goes through openbox and back; a loaded machine takes seconds.
    QTRY_COMPARE_WITH_TIMEOUT(asked.count(), 1, 15000);
    QCOMPARE(asked.constFirst().at(0).toInt(), 1);
    QCOMPARE(m_shell->controller.currentIndex(), 1);
    QCOMPARE(m_shell->controller.count(), 3);
    QObject* question = qmlContext(m_window)->objectForName(QStringLiteral("confirmCloseDialog"));
    QVERIFY(question);
    QTRY_VERIFY(question->property("opened").toBool());
    QCOMPARE(question->property("index").toInt(), 1);
    QVERIFY(m_window->isVisible());
    QVERIFY(xViewable(m_window));
    QCOMPARE(storedSetting(QStringLiteral("leftPanelOpen")), QStringLiteral("true"));
    QVERIFY2(QRegularExpression(QStringLiteral("^-?\\d+,-?\\d+,-?\\d+,-?\\d+,[01]$"))
                 .match(storedSetting(QStringLiteral("windowPlacement")))
                 .hasMatch(),
             qPrintable(storedSetting(QStringLiteral("windowPlacement"))));

    // "취소" keeps every tab and the window; the next close asks again.
    click(m_window, centreIn(question, "cancelButton"));
    QTRY_VERIFY(!question->property("visible").toBool());
    QCOMPARE(m_shell->controller.count(), 3);
    QVERIFY(m_window->isVisible());
    closeFromWindowManager();
    QTRY_COMPARE_WITH_TIMEOUT(asked.count(), 2, 15000);
    QCOMPARE(asked.at(1).at(0).toInt(), 1);
    // "저장 안 함" closes that tab and asks about the other; "저장" saves it,
    // and with every question answered the window closes.
    QTRY_VERIFY(question->property("opened").toBool());
    click(m_window, centreIn(question, "discardButton"));
    QTRY_COMPARE(asked.count(), 3);
    QCOMPARE(asked.at(2).at(0).toInt(), 0);
    QCOMPARE(m_shell->controller.count(), 2);
    QVERIFY(m_window->isVisible());
    const QString saved = m_shell->controller.documentAt(0)->filePath();
    QTRY_VERIFY(question->property("opened").toBool());
    click(m_window, centreIn(question, "saveButton"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->isVisible(), 15000);
    QCOMPARE(m_shell->controller.count(), 0);
    const QString info = commandOutput(QStringLiteral("pdfinfo"), {saved});
    QVERIFY2(QRegularExpression(QStringLiteral("^Title:\\s+changed$"), QRegularExpression::MultilineOption)
                 .match(info)
                 .hasMatch(),
             qPrintable(info));
  }


  // The title bar is the window's caption: its logo drags the window, a
  // double click on it maximises and restores, the right edge resizes, and
  // the maximise button works without taking the keyboard focus.
  // A first start on a 1280 x 800 screen opens within it (the default
  // size is larger), and the size the user gave it comes back at the next.
  void placementFitsTheScreenAndIsKept() {
    QSettings().remove(QStringLiteral("windowPlacement"));
    start({});
    QTRY_COMPARE(xGeometry(m_window), QRect(0, 0, 1280, 800));
    const QRect given(120, 80, 1000, 640);
    m_window->setGeometry(given);
    QTRY_COMPARE(xGeometry(m_window), given);
    closeFromWindowManager();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->isVisible(), 15000);
    cleanup();
    start({});
    QTRY_COMPARE(xGeometry(m_window), given);
  }

  void titleBarMovesAndSizesTheWindow() {
    QSettings().setValue(QStringLiteral("windowPlacement"), QStringLiteral("100,100,1100,750,0"));
    start({copyOf(kCorpusA)});
    if (QTest::currentTestFailed())
      return;
    const QRect placed(100, 100, 1000, 650);
    QTRY_COMPARE(xGeometry(m_window), placed);
    const QPoint logo = centreOf(m_window, "logo");
    QVERIFY(logo.x() > 0 && logo.y() < 42);
    // A caption drag follows from its first step on: half the way here.
    drag(onScreen(m_window, logo), QPoint(140, 100));
    const QRect moved = placed.translated(70, 50);
    QTRY_COMPARE(xGeometry(m_window), moved);

    click(m_window, centreOf(m_window, "logo"), 2);
    QTRY_VERIFY(xMaximized(m_window));
    QTRY_VERIFY(m_shell->chrome.maximized());
    click(m_window, centreOf(m_window, "logo"), 2);
    QTRY_VERIFY(!xMaximized(m_window));
    QTRY_COMPARE(xGeometry(m_window), moved);

    // Beside the status bar: along the page the scroll bar keeps the edge.
    QCOMPARE(m_shell->chrome.resizeEdgesAt(QPoint(moved.width() - 3, 300)), Qt::Edges());
    drag(onScreen(m_window, QPoint(moved.width() - 3, moved.height() - 16)), QPoint(60, 0));
    QTRY_COMPARE(xGeometry(m_window), moved.adjusted(0, 0, 60, 0));

    QQuickItem* focused = m_window->activeFocusItem();
    click(m_window, centreOf(m_window, "maxButton"));
    QTRY_VERIFY(xMaximized(m_window));
    click(m_window, centreOf(m_window, "maxButton"));
    QTRY_VERIFY(!xMaximized(m_window));
    QCOMPARE(m_window->activeFocusItem(), focused);
  }

  // The tabs as the window shows them at 1280 pixels, 660 of them the
  // strip's: Latin and Korean titles whole while they fit; past that, tabs of
  // the least width and only whole ones in view, the first right of the logo.
  void tabTitles() {
    QSettings().setValue(QStringLiteral("windowPlacement"), QStringLiteral("0,0,1280,800,0"));
    const QTemporaryDir folder;
    const QDir dir(folder.path());
    QStringList files;
    for (const QString& name : {QStringLiteral("Quarterly financial report 2024.pdf"),
                                QStringLiteral("계약서_최종본_2024년_수정.pdf")})
      files << writeFile(dir, name, pdfWithPages({"0 0 595 842"}));
    start(files);
    if (QTest::currentTestFailed())
      return;
    QTRY_COMPARE(m_window->width(), 1280);
    auto* strip = const_cast<QQuickItem*>(findItem(m_window->contentItem(), QStringLiteral("tabStrip")));
    QVERIFY(strip);
    const QQuickItem* logo = findItem(m_window->contentItem(), QStringLiteral("logo"));
    const qreal logoRight = logo->mapToScene(QPointF(logo->width(), 0)).x();
    const auto tabAt = [strip](int index) {
      QQuickItem* tab = nullptr;
      QMetaObject::invokeMethod(strip, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, tab), Q_ARG(int, index));
      return tab;
    };
    const auto title = [](QQuickItem* tab) { return tab->findChild<QQuickItem*>(QStringLiteral("tabTitle")); };
    QTRY_VERIFY(tabAt(1) && qFuzzyCompare(strip->width(), tabAt(0)->width() + tabAt(1)->width() + 2));
    for (int i = 0; i < 2; ++i) {
      const QQuickItem* shown = title(tabAt(i));
      QVERIFY(shown);
      QVERIFY2(!shown->property("truncated").toBool(), qPrintable(shown->property("text").toString()));
    }
    QVERIFY(tabAt(0)->width() > 220);  // wider than the old fixed widest
    QVERIFY(strip->width() < 660);

    for (int i = 0; i < 6; ++i)
      QVERIFY(m_shell->controller.openPath(writeFile(dir, QStringLiteral("more %1.pdf").arg(i), pdfWithPages({"0 0 595 842"}))));
    QTRY_COMPARE(strip->width(), qreal(5 * 112 - 2));
    for (const int current : {7, 0, 4}) {
      m_shell->controller.setCurrentIndex(current);
      QTRY_VERIFY(tabAt(current) && tabAt(current)->mapToScene({0, 0}).x() >= strip->mapToScene({0, 0}).x() - 0.5 &&
                  tabAt(current)->mapToScene({tabAt(current)->width(), 0}).x() <=
                      strip->mapToScene({strip->width(), 0}).x() + 0.5);
      const qreal scrolled = strip->property("contentX").toReal() - strip->property("originX").toReal();
      QCOMPARE(std::fmod(scrolled, 112.0), 0.0);
      QQuickItem* first = tabAt(int(scrolled / 112));
      QVERIFY(first);
      QCOMPARE(first->width(), qreal(110));
      QCOMPARE(first->mapToScene({0, 0}).x(), strip->mapToScene({0, 0}).x());
      const QQuickItem* icon = first->findChild<QQuickItem*>(QStringLiteral("tabIcon"));
      QVERIFY(icon);
      QVERIFY(icon->mapToScene({0, 0}).x() >= logoRight + 10);
    }
  }

  // In full screen the placement stored before stays.
  void closingInFullScreenKeepsThePlacement() {
    QSettings().setValue(QStringLiteral("windowPlacement"), QStringLiteral("40,30,1020,730,0"));
    start({copyOf(kCorpusA)});
    modify(0);
    m_shell->chrome.setFullScreen(true);
    QTRY_VERIFY(m_shell->chrome.fullScreen());
    QSignalSpy asked(&m_shell->controller, &AppController::confirmClose);
    closeFromWindowManager();
    QTRY_COMPARE(asked.count(), 1);
    QVERIFY(m_window->isVisible());
    QCOMPARE(storedSetting(QStringLiteral("windowPlacement")), QStringLiteral("40,30,1020,730,0"));
    m_shell->chrome.setFullScreen(false);
  }

private:
  QTemporaryDir m_dir;
  std::unique_ptr<ProgramShell> m_shell;
  QQuickWindow* m_window = nullptr;
  QObject* m_startPage = nullptr;
  bool m_startPageBuiltBeforeShow = false;
  std::unique_ptr<QSignalSpy> m_startPageSpy;
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
