// The window's file choosers driven by keys as the desktop delivers them,
// under Xvfb and openbox, on the real window, back ends and engine: where
// the platform offers no dialog of its own the program draws its chooser.
// A path typed and Enter opens a file, a name typed and Enter saves beside
// the document, the extract chooser suggests the pages' file and writes it,
// Escape cancels, and the list moves by arrows, Enter, Backspace and Alt+Up.

#include <QDir>
#include <QFile>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "document/pdf_document.h"
#include "document/tests/pdf_fixture.h"
#include "shell/program_shell.h"
#include "tests/program_identity.h"
#include "tests/scene_graph.h"
#include "tests/shown_main_window.h"
#include "tests/x11_probe.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

const QString kOnePage = QStringLiteral("pdf20examples/Simple_PDF_2.0_file.pdf");
const QString kTwelvePages = QStringLiteral("qpdf/png-filters.pdf");

}  // namespace

class FileChooserKeysTest : public QObject {
  Q_OBJECT

  void start(const QStringList& paths) {
    m_shell = std::make_unique<ProgramShell>(QStringLiteral("ko"), nullptr);
    m_window = showMainWindow(*m_shell);
    QVERIFY(m_window);
    for (const QString& path : paths)
      QVERIFY(m_shell->controller.openPath(path));
    m_window->requestActivate();
    QTRY_VERIFY(m_window->isActive());
  }

  // A copy of a corpus file in the test's folder, to write beside.
  QString copyOf(const QString& corpus, const QString& name) {
    const QString path = m_dir.filePath(name);
    QFile::remove(path);
    if (!QFile::copy(corpusFile(corpus), path))
      return QString();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
  }

  QObject* chooser(const char* name) const { return m_window->property(name).value<QObject*>(); }
  QObject* drawn() const { return chooser("openDialog")->property("drawn").value<QObject*>(); }
  QObject* part(const char* name) const { return drawn()->property(name).value<QObject*>(); }
  QString nameText() const { return part("nameField")->property("text").toString(); }
  QString folder() const { return drawn()->property("folder").toString(); }
  // The named item that has the keyboard focus or holds the item that has it.
  QString focused() const {
    QQuickItem* item = m_window->activeFocusItem();
    while (item && item->objectName().isEmpty())
      item = item->parentItem();
    return item ? item->objectName() : QString();
  }

  // Where the keys are in the chooser: the focus, the list's row, the name.
  QString listState() const {
    return focused() + QLatin1Char(' ') + part("fileList")->property("currentIndex").toString() + QLatin1Char(' ') +
           nameText();
  }

  // Presses keys, or types text, on the focused window.
  static void press(const QString& keys) { xdotool({QStringLiteral("key"), keys}); }
  static void type(const QString& text) {
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), text});
  }

  // Opens a chooser by its keys; it shows the drawn chooser with the name
  // field focused.
  void openBy(const QString& keys) {
    press(keys);
    QTRY_VERIFY(drawn()->property("opened").toBool());
    QTRY_COMPARE(focused(), QStringLiteral("nameField"));
    QTRY_VERIFY(!drawn()->property("folderModel").value<QObject*>()->property("loading").toBool());
  }

  static int pagesOf(const QString& path) {
    return runTool(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), path}).trimmed().toInt();
  }

private slots:
  void initTestCase() {
    QVERIFY2(qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("xcb"), "runs on X11 only");
    useProgramsSceneGraph();
    takeProgramIdentity();
    QVERIFY(m_dir.isValid());
  }

  void cleanup() {
    if (m_shell)
      closeAllDocuments(*m_shell);
    m_shell.reset();
    m_window = nullptr;
  }

  // Without a document the open chooser starts in the home folder, never
  // the working folder; the typed path and Enter open the file.
  void openByTypingAPath() {
    QVERIFY(QDir::setCurrent(m_dir.path()));
    start({});
    openBy(QStringLiteral("ctrl+o"));
    QCOMPARE(folder(), QDir::homePath());
    const QString path = corpusFile(kOnePage);
    type(path);
    press(QStringLiteral("Return"));
    QTRY_COMPARE(m_shell->controller.count(), 1);
    QCOMPARE(m_shell->controller.current()->filePath(), QFileInfo(path).absoluteFilePath());
    QTRY_VERIFY(!drawn()->property("visible").toBool());
    QVERIFY(!chooser("openDialog")->property("visible").toBool());
  }

  // Save As starts beside the document with its name, its button says
  // "저장"; a name typed over the suggestion and Enter writes the file
  // there, with the suffix.
  void saveAsByTypingAName() {
    const QString source = copyOf(kTwelvePages, QStringLiteral("report.pdf"));
    start({source});
    openBy(QStringLiteral("ctrl+shift+s"));
    QCOMPARE(folder(), m_dir.path());
    QCOMPARE(nameText(), QStringLiteral("report.pdf"));
    QCOMPARE(drawn()->property("title").toString(), QStringLiteral("다른 이름으로 저장"));
    QObject* accept = drawn()->findChild<QObject*>(QStringLiteral("acceptButton"));
    QVERIFY(accept);
    QCOMPARE(accept->property("text").toString(), QStringLiteral("저장"));
    type(QStringLiteral("copy"));
    press(QStringLiteral("Return"));
    const QString written = m_dir.filePath(QStringLiteral("copy.pdf"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(written) && !m_shell->controller.saving(), 20000);
    QVERIFY(qpdfChecks(written));
    QCOMPARE(pagesOf(written), 12);
    QTRY_VERIFY(!drawn()->property("visible").toBool());
  }

  // Pages 3 to 5 chosen, the palette's "Extract pages": the chooser
  // suggests "report - pages 3-5.pdf" beside the document, and Enter writes
  // those pages there.
  void extractSuggestsThePagesFile() {
    const QString source = copyOf(kTwelvePages, QStringLiteral("manual.pdf"));
    start({source});
    m_shell->controller.setLanguage(QStringLiteral("en"));
    m_window->setProperty("pageSelection", QVariantList{2, 3, 4});
    press(QStringLiteral("ctrl+k"));
    QTRY_COMPARE(focused(), QStringLiteral("paletteField"));
    type(QStringLiteral("Extract pages"));
    press(QStringLiteral("Return"));
    QTRY_VERIFY(drawn()->property("opened").toBool());
    QTRY_COMPARE(focused(), QStringLiteral("nameField"));
    QCOMPARE(nameText(), QStringLiteral("manual - pages 3-5.pdf"));
    QCOMPARE(folder(), m_dir.path());
    QCOMPARE(drawn()->findChild<QObject*>(QStringLiteral("acceptButton"))->property("text").toString(),
             QStringLiteral("Save"));
    press(QStringLiteral("Return"));
    const QString written = m_dir.filePath(QStringLiteral("manual - pages 3-5.pdf"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(written), 20000);
    QTRY_COMPARE(pagesOf(written), 3);
    QCOMPARE(runTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                   QStringLiteral("1"), written, QStringLiteral("-")}),
             runTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("3"), QStringLiteral("-l"),
                                                   QStringLiteral("3"), source, QStringLiteral("-")}));
  }

  // Escape closes each chooser with nothing written or opened.
  void escapeCancels_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("chooserName");
    QTest::newRow("open") << "ctrl+o" << "openDialog";
    QTest::newRow("new document") << "ctrl+n" << "newDocDialog";
    QTest::newRow("save as") << "ctrl+shift+s" << "saveAsDialog";
  }
  void escapeCancels() {
    QFETCH(QString, keys);
    QFETCH(QString, chooserName);
    const QString source = copyOf(kOnePage, QStringLiteral("escape.pdf"));
    const QStringList before = QDir(m_dir.path()).entryList(QDir::Files);
    start({source});
    openBy(keys);
    QVERIFY(chooser(chooserName.toLatin1().constData())->property("visible").toBool());
    type(QStringLiteral("left"));
    press(QStringLiteral("Escape"));
    QTRY_VERIFY(!drawn()->property("visible").toBool());
    QVERIFY(!chooser(chooserName.toLatin1().constData())->property("visible").toBool());
    QTest::qWait(300);  // a quiet spell: nothing may be written or opened
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), before);
    QCOMPARE(m_shell->controller.count(), 1);
  }

  // Down leaves the name field for the list, arrows move, Enter goes into
  // a folder, a file chosen names itself in the field, Backspace and
  // Alt+Up go up with the folder left marked; Tab goes round the fields
  // and buttons.
  void listKeys() {
    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    QVERIFY(QDir(tree.path()).mkpath(QStringLiteral("docs/inner")));
    const QString docs = tree.filePath(QStringLiteral("docs"));
    QVERIFY(QFile::copy(corpusFile(kOnePage), docs + QStringLiteral("/a.pdf")));
    QVERIFY(QFile::copy(corpusFile(kOnePage), docs + QStringLiteral("/inner/b.pdf")));
    start({docs + QStringLiteral("/a.pdf")});
    openBy(QStringLiteral("ctrl+o"));
    QCOMPARE(folder(), docs);
    press(QStringLiteral("Down"));
    QTRY_COMPARE(focused(), QStringLiteral("fileList"));
    QCOMPARE(part("fileList")->property("currentIndex").toInt(), 0);
    press(QStringLiteral("Down"));
    QTRY_COMPARE(nameText(), QStringLiteral("a.pdf"));
    press(QStringLiteral("Up"));
    press(QStringLiteral("Return"));
    QTRY_COMPARE(folder(), docs + QStringLiteral("/inner"));
    press(QStringLiteral("Down"));
    QTRY_COMPARE(nameText(), QStringLiteral("b.pdf"));
    press(QStringLiteral("BackSpace"));
    QTRY_COMPARE(folder(), docs);
    QTRY_COMPARE(part("fileList")->property("currentIndex").toInt(), 0);
    press(QStringLiteral("alt+Up"));
    QTRY_COMPARE(folder(), tree.path());

    // From the list: the name field, the filter, the buttons, the location,
    // the places, the list again.
    QStringList order;
    for (int i = 0; i < 12 && (order.isEmpty() || order.last() != QLatin1String("fileList")); ++i) {
      const QQuickItem* before = m_window->activeFocusItem();
      press(QStringLiteral("Tab"));
      QTRY_VERIFY(m_window->activeFocusItem() != before);
      order << focused();
    }
    QCOMPARE(order.mid(0, 5),
             (QStringList{"nameField", "filterBox", "cancelButton", "acceptButton", "locationField"}));
    QCOMPARE(order.last(), QStringLiteral("fileList"));
    QCOMPARE(order.mid(5, order.size() - 6), QStringList(order.size() - 6, QStringLiteral("place")));
    press(QStringLiteral("Escape"));
    QTRY_VERIFY(!drawn()->property("visible").toBool());
    QCOMPARE(m_shell->controller.count(), 1);
  }

  // A file chosen in the list opens whatever its name holds: blanks at its
  // ends and quotes are not read as typed text would be.
  void listedNameOpensAsItIs() {
    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    const QString odd = tree.filePath(QStringLiteral(" \"draft\" b .pdf"));
    QVERIFY(QFile::copy(corpusFile(kOnePage), tree.filePath(QStringLiteral("a.pdf"))));
    QVERIFY(QFile::copy(corpusFile(kOnePage), odd));
    start({tree.filePath(QStringLiteral("a.pdf"))});
    openBy(QStringLiteral("ctrl+o"));
    for (int i = 0; i < 4 && nameText() != QFileInfo(odd).fileName(); ++i) {
      const QString before = listState();
      press(QStringLiteral("Down"));
      QTRY_VERIFY(listState() != before);
    }
    QCOMPARE(nameText(), QFileInfo(odd).fileName());
    press(QStringLiteral("Return"));
    QTRY_COMPARE(m_shell->controller.count(), 2);
    QCOMPARE(m_shell->controller.current()->filePath(), odd);
    QTRY_VERIFY(!drawn()->property("visible").toBool());
  }

private:
  QTemporaryDir m_dir;
  std::unique_ptr<ProgramShell> m_shell;
  QQuickWindow* m_window = nullptr;
};

QTEST_MAIN(FileChooserKeysTest)
#include "file_chooser_keys_test.moc"
