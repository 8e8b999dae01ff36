// The main window's keys and drops as the desktop delivers them, under Xvfb
// and openbox: xdotool presses (held keys repeat as the X server repeats
// them), the full-screen state as the window manager records it, files
// dropped as a file manager offers them, and the primary selection as
// another program (xclip) reads it.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QQmlContext>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>
#include <memory>

#include "editor/editor_document.h"
#include "document/tests/pdf_fixture.h"
#include "shell/program_shell.h"
#include "tests/program_identity.h"
#include "tests/scene_graph.h"
#include "tests/shown_main_window.h"
#include "tests/test_time.h"
#include "tests/x11_probe.h"
#include "view/pdf_view.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

const QStringList kFiles = {QStringLiteral("pdf20examples/Simple_PDF_2.0_file.pdf"),
                            QStringLiteral("pdfminer/font-size-test.pdf"), QStringLiteral("qpdf/png-filters.pdf")};
// Fourteen pages of text.
const QString kPaper = QStringLiteral("pdfjs/tracemonkey.pdf");

// The primary selection as another program reads it to paste it: xclip
// asks the X server, which asks its owner, so this program's events are
// handled meanwhile.
QString primarySelection() {
  QProcess reader;
  reader.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("primary")});
  QElapsedTimer waited;
  waited.start();
  while (reader.state() != QProcess::NotRunning && waited.elapsed() < TestTime::ms(10000))
    QTest::qWait(20);
  return QString::fromUtf8(reader.readAllStandardOutput());
}

// Another program takes the primary selection with the text.
void offerPrimaryElsewhere(const QString& text) {
  QProcess writer;
  writer.start(QStringLiteral("xclip"), {QStringLiteral("-i"), QStringLiteral("-selection"), QStringLiteral("primary")});
  writer.write(text.toUtf8());
  writer.closeWriteChannel();
  // xclip serves the selection from a process of its own once it has read
  // it, which may take the selection a moment after the first one ends.
  writer.waitForFinished(TestTime::ms(30000));
  QElapsedTimer waited;
  waited.start();
  while (primarySelection() != text && waited.elapsed() < TestTime::ms(5000))
    QTest::qWait(20);
}

// The first item under root whose QML type is typeName.
QQuickItem* itemOfType(QQuickItem* root, const char* typeName) {
  if (QString::fromLatin1(root->metaObject()->className()).startsWith(QLatin1String(typeName)))
    return root;
  for (QQuickItem* child : root->childItems()) {
    if (QQuickItem* found = itemOfType(child, typeName))
      return found;
  }
  return nullptr;
}

}  // namespace

class WindowKeysTest : public QObject {
  Q_OBJECT

  void start(const QStringList& files) {
    m_shell = std::make_unique<ProgramShell>(QStringLiteral("ko"), nullptr);
    m_window = showMainWindow(*m_shell);
    QVERIFY(m_window);
    // The page the window will take the last one opened to, read before it
    // opens: the view then stores the page it shows first.
    m_restoredPage = files.isEmpty() ? 0
                                     : m_shell->controller.storedPosition(corpusFile(files.last()))
                                           .value(QStringLiteral("page"))
                                           .toInt();
    for (const QString& file : files)
      QVERIFY(m_shell->controller.openPath(corpusFile(file)));
    m_window->requestActivate();
    QTRY_VERIFY(m_window->isActive());
  }

  QObject* named(const char* name) const {
    return qmlContext(m_window)->objectForName(QString::fromLatin1(name));
  }

  PdfView* view() const { return m_window->property("view").value<PdfView*>(); }

  // The current document's view laid out, at the top of the document
  // (not at the page an earlier case left it on, which the window restores
  // once the view has its layout), or null.
  PdfView* viewAtTop() const {
    PdfView* shown = view();
    // Its size comes with the window's layout, and the zoom that fits the
    // width with the layout pass after it.
    if (!shown || !QTest::qWaitFor([shown] { return shown->width() > 0 && shown->height() > 0; }, TestTime::ms(10000)))
      return nullptr;
    shown->ensurePolished();
    if (!QTest::qWaitFor([shown] { return shown->contentHeight() > shown->height(); }, TestTime::ms(10000)))
      return nullptr;
    if (m_restoredPage > 0 && !QTest::qWaitFor([shown] { return shown->contentY() > 0; }, TestTime::ms(5000)))
      return nullptr;
    shown->setContentY(0);
    return shown;
  }

  // The search panel's field, given the focus by its key; null if it did
  // not take it.
  QQuickItem* focusSearchField() const {
    press(QStringLiteral("ctrl+f"));
    const auto focused = [this] {
      QQuickItem* item = m_window->activeFocusItem();
      return item && item->objectName() == QLatin1String("searchField") ? item : nullptr;
    };
    return QTest::qWaitFor([&] { return focused() != nullptr; }, TestTime::ms(5000)) ? focused() : nullptr;
  }

  // Presses keys on the focused window, or holds one for some time.
  static void press(const QString& keys) { xdotool({QStringLiteral("key"), keys}); }
  static void hold(const QString& keys, const QString& seconds) {
    xdotool({QStringLiteral("keydown"), keys, QStringLiteral("sleep"), seconds, QStringLiteral("keyup"), keys});
  }

  bool fullScreenForWindowManager() const {
    return xprop(m_window, QStringLiteral("_NET_WM_STATE")).contains(QLatin1String("_NET_WM_STATE_FULLSCREEN"));
  }

  // A drag offering data, entering the window and dropped at its centre.
  bool dropOnto(QMimeData* data) {
    const QPoint centre(m_window->width() / 2, m_window->height() / 2);
    QDragEnterEvent enter(centre, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window, &enter);
    const bool hinted = named("dropHint")->property("visible").toBool();
    QDropEvent drop(QPointF(centre), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window, &drop);
    return hinted;
  }

private slots:
  void initTestCase() {
    QVERIFY2(qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("xcb"), "runs on X11 only");
    useProgramsSceneGraph();
    takeProgramIdentity();
    // Ctrl+Q closes the window; the test program goes on.
    QGuiApplication::setQuitOnLastWindowClosed(false);
  }

  void cleanup() {
    if (m_shell)
      closeAllDocuments(*m_shell);
    m_shell.reset();
    m_window = nullptr;
  }

  // The X server repeats a held key: zooming follows every repeat, while
  // Ctrl+W closes one tab and F5 starts one presentation, whose Escape
  // leaves full screen.
  void heldKeys() {
    start(kFiles);
    QCOMPARE(m_shell->controller.count(), 3);
    auto* view = m_window->property("view").value<QObject*>();
    QVERIFY(view);
    QTRY_VERIFY(view->property("contentHeight").toDouble() > 0);
    view->setProperty("zoomMode", 1);
    QTRY_COMPARE(view->property("zoomMode").toInt(), 1);
    QTRY_VERIFY(!view->property("animating").toBool());
    const double fitted = view->property("zoom").toDouble();
    hold(QStringLiteral("ctrl+minus"), QStringLiteral("1.5"));
    // The repeats queued while xdotool held the key are handled after it.
    QTRY_VERIFY2(!view->property("animating").toBool() && view->property("zoom").toDouble() < fitted * 0.75,
                 "a held zoom key repeats");

    hold(QStringLiteral("ctrl+w"), QStringLiteral("1"));
    QTRY_COMPARE(m_shell->controller.count(), 2);
    QTest::qWait(200);  // a quiet spell: no repeat may close another
    QCOMPARE(m_shell->controller.count(), 2);

    hold(QStringLiteral("F5"), QStringLiteral("1"));
    QTRY_VERIFY(m_window->property("presentation").toBool());
    QTRY_VERIFY(fullScreenForWindowManager());
    press(QStringLiteral("Escape"));
    QTRY_VERIFY(!m_window->property("presentation").toBool());
    QTRY_VERIFY(!fullScreenForWindowManager());
  }

  // A second F5 while presenting keeps the state to return to.
  void f5TwiceThenEscape() {
    start({kFiles.at(1)});
    press(QStringLiteral("F5"));
    QTRY_VERIFY(fullScreenForWindowManager());
    press(QStringLiteral("F5"));
    press(QStringLiteral("Escape"));
    QTRY_VERIFY(!m_window->property("presentation").toBool());
    QTRY_VERIFY(!fullScreenForWindowManager());
    QVERIFY(!m_shell->chrome.fullScreen());
  }

  // Full screen before the presentation stays after it.
  void fullScreenBeforeStays() {
    start({kFiles.at(1)});
    press(QStringLiteral("F11"));
    QTRY_VERIFY(fullScreenForWindowManager());
    press(QStringLiteral("F5"));
    QTRY_VERIFY(m_window->property("presentation").toBool());
    press(QStringLiteral("Escape"));
    QTRY_VERIFY(!m_window->property("presentation").toBool());
    QTest::qWait(300);  // a quiet spell: the window manager's state may not drop
    QVERIFY(fullScreenForWindowManager());
    press(QStringLiteral("F11"));
    QTRY_VERIFY(!fullScreenForWindowManager());
  }

  // Files dropped as a file manager offers them open in their order; a drag
  // of plain text shows no hint and opens nothing.
  void drops() {
    start({});
    QMimeData text;
    text.setText(QStringLiteral("/tmp/a.pdf"));
    QVERIFY(!dropOnto(&text));
    QCOMPARE(m_shell->controller.count(), 0);

    QMimeData files;
    QList<QUrl> urls;
    for (const QString& file : kFiles)
      urls.append(QUrl::fromLocalFile(corpusFile(file)));
    files.setUrls(urls);
    QVERIFY(dropOnto(&files));
    QVERIFY(!named("dropHint")->property("visible").toBool());
    QTRY_COMPARE(m_shell->controller.count(), 3);
    for (int i = 0; i < 3; ++i)
      QCOMPARE(m_shell->controller.documentAt(i)->filePath(), QFileInfo(corpusFile(kFiles.at(i))).absoluteFilePath());
  }

  // The key card names redo Ctrl+Shift+Z, and that key redoes here; its
  // own keys open the settings and the card.
  void cardKeys() {
    start({kFiles.at(1)});
    EditorDocument* doc = m_shell->controller.current();
    QVERIFY(doc);
    press(QStringLiteral("ctrl+r"));
    QTRY_VERIFY(doc->canUndo());
    press(QStringLiteral("ctrl+z"));
    QTRY_VERIFY(doc->canRedo());
    QVERIFY(!doc->canUndo());
    press(QStringLiteral("ctrl+shift+z"));
    QTRY_VERIFY(doc->canUndo());
    QVERIFY(!doc->canRedo());

    press(QStringLiteral("ctrl+comma"));
    QTRY_VERIFY(m_window->property("settingsDialog").value<QObject*>());
    QObject* settings = m_window->property("settingsDialog").value<QObject*>();
    QTRY_VERIFY(settings->property("opened").toBool());
    press(QStringLiteral("Escape"));
    QTRY_VERIFY(!settings->property("visible").toBool());
    press(QStringLiteral("F1"));
    QTRY_VERIFY(m_window->property("shortcutsDialog").value<QObject*>());
    QObject* card = m_window->property("shortcutsDialog").value<QObject*>();
    QTRY_VERIFY(card->property("opened").toBool());
    press(QStringLiteral("Escape"));
    QTRY_VERIFY(!card->property("visible").toBool());
  }

  // Ctrl+Y redoes beside Ctrl+Shift+Z, but not while a text field has the
  // keys.
  void redoKeys_data() {
    QTest::addColumn<bool>("typing");
    QTest::newRow("Ctrl+Y") << false;
    QTest::newRow("Ctrl+Y in a text field") << true;
  }

  void redoKeys() {
    QFETCH(bool, typing);
    start({kFiles.at(1)});
    EditorDocument* doc = m_shell->controller.current();
    QVERIFY(doc);
    press(QStringLiteral("ctrl+r"));
    QTRY_VERIFY(doc->canUndo());
    press(QStringLiteral("ctrl+z"));
    QTRY_VERIFY(doc->canRedo());
    if (typing)
      QVERIFY(focusSearchField());
    press(QStringLiteral("ctrl+y"));
    if (typing) {
      QTest::qWait(300);  // a quiet spell: the field keeps the key
      QVERIFY(doc->canRedo());
    } else {
      QTRY_VERIFY(doc->canUndo());
      QVERIFY(!doc->canRedo());
    }
  }

  // Ctrl+Q closes the window as its close button does: unsaved edits are
  // asked about and the window stays; without any it closes.
  void quitKey_data() {
    QTest::addColumn<bool>("edited");
    QTest::newRow("unsaved edits") << true;
    QTest::newRow("nothing unsaved") << false;
  }

  void quitKey() {
    QFETCH(bool, edited);
    start({kFiles.at(1)});
    EditorDocument* doc = m_shell->controller.current();
    QVERIFY(doc);
    if (edited) {
      press(QStringLiteral("ctrl+r"));
      QTRY_VERIFY(doc->modified());
    }
    QSignalSpy asked(&m_shell->controller, &AppController::confirmClose);
    press(QStringLiteral("ctrl+q"));
    if (edited) {
      QTRY_COMPARE(asked.count(), 1);
      QObject* question = named("confirmCloseDialog");
      QVERIFY(question);
      QTRY_VERIFY(question->property("opened").toBool());
      QVERIFY(m_window->isVisible());
      QCOMPARE(m_shell->controller.count(), 1);
    } else {
      QTRY_VERIFY(!m_window->isVisible());
      QCOMPARE(asked.count(), 0);
      QCOMPARE(m_shell->controller.count(), 0);
    }
  }

  // End goes to the bottom of the last page and Home to the top of the
  // first, with the focus on the view or on anything else but a text field,
  // whose cursor they move.
  void endAndHome_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("moves");
    QTest::newRow("the view") << "view" << true;
    QTest::newRow("the page thumbnails") << "thumbnails" << true;
    QTest::newRow("a text field") << "field" << false;
  }

  void endAndHome() {
    QFETCH(QString, focus);
    QFETCH(bool, moves);
    start({kPaper});
    PdfView* shown = viewAtTop();
    QVERIFY(shown);
    if (focus == QLatin1String("view")) {
      shown->forceActiveFocus();
    } else if (focus == QLatin1String("thumbnails")) {
      QQuickItem* thumbnails = itemOfType(m_window->contentItem(), "ThumbnailPanel");
      QVERIFY(thumbnails);
      thumbnails->forceActiveFocus();
    } else {
      QVERIFY(focusSearchField());
    }
    QTRY_VERIFY(m_window->activeFocusItem());
    press(QStringLiteral("End"));
    if (!moves) {
      QTest::qWait(300);  // a quiet spell: the field keeps the key
      QCOMPARE(shown->contentY(), 0.0);
      return;
    }
    const double bottom = shown->contentHeight() - shown->height();
    QTRY_VERIFY2(qAbs(shown->contentY() - bottom) < 0.5, qPrintable(QString::number(shown->contentY())));
    QCOMPARE(shown->currentPage(), 13);
    press(QStringLiteral("Home"));
    QTRY_COMPARE(shown->contentY(), 0.0);
    QCOMPARE(shown->currentPage(), 0);
  }

  // What the page view selects, by a drag, a double click or Ctrl+A, is the
  // primary selection another program pastes with a middle click.
  void pageViewSelectionIsPrimary() {
    start({kPaper});
    PdfView* shown = viewAtTop();
    QVERIFY(shown);
    const QList<PageSearchHit> hits = shown->document()->textPages().searchPage(0, QStringLiteral("Just-in-Time"));
    QVERIFY(!hits.isEmpty());
    const QRectF words = shown->mapRectToScene(shown->pageRectToView(0, hits.constFirst().rects.constFirst()));

    offerPrimaryElsewhere(QStringLiteral("before"));
    QCOMPARE(primarySelection(), QStringLiteral("before"));
    const QPoint from(qRound(words.left() + 1), qRound(words.center().y()));
    drag(onScreen(m_window, from), QPoint(qRound(words.width() - 2), 0));
    QTRY_VERIFY(shown->hasSelection());
    // The drag's steps may still be coming in: the selection grows with them.
    QTRY_VERIFY2(shown->selectedText().contains(QLatin1String("in-Tim")), qPrintable(shown->selectedText()));
    QTRY_COMPARE(primarySelection(), shown->selectedText());

    offerPrimaryElsewhere(QStringLiteral("before"));
    click(m_window, from + QPoint(qRound(words.width() / 8), 0), 2);
    QTRY_VERIFY(shown->selectedText().startsWith(QLatin1String("Just")));
    QTRY_COMPARE(primarySelection(), shown->selectedText());

    offerPrimaryElsewhere(QStringLiteral("before"));
    press(QStringLiteral("ctrl+a"));
    QTRY_VERIFY(shown->selectedText().contains(QLatin1String("Trace-based")));
    QTRY_COMPARE(primarySelection(), shown->selectedText());
  }

  // Qt offers a field's selection only when the mouse made it; one made
  // with Shift and the arrows is offered too.
  void textFieldKeySelectionIsPrimary() {
    start({kFiles.at(1)});
    QQuickItem* field = focusSearchField();
    QVERIFY(field);
    xdotool({QStringLiteral("type"), QStringLiteral("hello world")});
    QTRY_COMPARE(field->property("text").toString(), QStringLiteral("hello world"));
    offerPrimaryElsewhere(QStringLiteral("before"));
    press(QStringLiteral("shift+Home"));
    QTRY_COMPARE(field->property("selectedText").toString(), QStringLiteral("hello world"));
    QTRY_COMPARE(primarySelection(), QStringLiteral("hello world"));
  }

private:
  std::unique_ptr<ProgramShell> m_shell;
  QQuickWindow* m_window = nullptr;
  int m_restoredPage = 0;  // where the last file opened is taken back to
};

QTEST_MAIN(WindowKeysTest)
#include "window_keys_test.moc"
