// Typing as the desktop delivers it, under Xvfb and openbox: `xdotool type`
// of Latin and Hangul text into every text input of the real main window
// over the real engine and a corpus file, with the GUI thread idle and
// with it busy for 30 ms on every key press, at xdotool's pace and with no
// delay between keys. xdotool types a character the layout lacks by binding
// a spare keycode to it just before its press and unbinding it 3 ms later,
// so a key read late reads a later character or none. The same typing into a bare Qt TextField in a process of its own is
// the control: busy, it loses characters. Run under with_ibus.sh, the
// Hangul is composed by ibus's Hangul engine from the keys typed.

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QThread>
#include <QtTest>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

#include "annotations/document_annotations.h"
#include "document/tests/pdf_fixture.h"
#include "shell/input_method_mode.h"
#include "shell/program_shell.h"
#include "tests/program_identity.h"
#include "tests/scene_graph.h"
#include "tests/shown_main_window.h"
#include "tests/test_time.h"
#include "tests/x11_probe.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

const QString kMixed = QStringLiteral("Note one 안녕하세요 두 번째 줄");
// One page with one highlight (object 2), which the comment rows use.
const QString kDocument = QStringLiteral("pdf20examples/PDF_2.0_UTF-8_string_and_annotation.pdf");
const QString kEncrypted = QStringLiteral("pdfminer/encryption/aes-128.pdf");
constexpr int kHighlight = 2;
constexpr int kBusyMs = 30;

// Keeps the GUI thread busy for a while on every key press a window gets,
// as a slow handler of the key would.
class KeyStall : public QObject {
public:
  explicit KeyStall(int ms) : m_ms(ms) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && watched->isWindowType())
      QThread::msleep(m_ms);
    return false;
  }

private:
  const int m_ms;
};

// Runs xdotool while the event loop turns.
bool runXdotool(const QStringList& args) {
  QProcess typing;
  typing.start(QStringLiteral("xdotool"), args);
  if (!typing.waitForStarted(TestTime::ms(30000)))
    return false;
  QElapsedTimer waited;
  waited.start();
  while (typing.state() != QProcess::NotRunning && waited.elapsed() < TestTime::ms(30000))
    QTest::qWait(20);
  return typing.exitStatus() == QProcess::NormalExit && typing.exitCode() == 0;
}

// Under the input method (the run in with_ibus.sh) the Hangul of kMixed is
// typed as the keys of its two-set layout, between the Hangul engine's
// toggles (Shift+Space), the second of which also commits the last
// syllable; every key is then one the layout has.
bool throughInputMethod() { return qEnvironmentVariableIsSet("KESTREL_TYPING_IBUS"); }

// Typed with xdotool's delay between keys (ms; -1 its default of 12). At 0
// keys come at once: several share their keycode, time and the last
// request the window sent.
bool typeText(const QString& text, int delayMs = -1) {
  QStringList type{QStringLiteral("type")};
  if (delayMs >= 0)
    type << QStringLiteral("--delay") << QString::number(delayMs);
  if (!throughInputMethod() || text != kMixed)
    return runXdotool(type << text);
  const QString toggle = QStringLiteral("shift+space");
  return runXdotool(QStringList(type) << QStringLiteral("Note one ")) &&
         runXdotool({QStringLiteral("key"), toggle}) &&
         runXdotool(QStringList(type) << QStringLiteral("dkssudgktpdy en qjsWo wnf")) &&
         runXdotool({QStringLiteral("key"), toggle});
}

// The control: a bare TextField in a window of its own. It says "ready"
// once it has the keyboard, and its text when its input is closed.
int bareTextField(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  KeyStall stall(argc > 2 ? QByteArray(argv[2]).toInt() : 0);
  app.installEventFilter(&stall);
  QQmlApplicationEngine engine;
  engine.loadData("import QtQuick\nimport QtQuick.Controls.Basic\n"
                  "Window { width: 500; height: 120; visible: true\n"
                  "  TextField { objectName: \"field\"; anchors.fill: parent; anchors.margins: 30; focus: true } }");
  auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
  if (!window)
    return 1;
  int frames = 0;
  QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&frames] { ++frames; });
  window->requestActivate();
  // openbox may refuse an application's own request while the test's window
  // has just had keys (a newer user time): it honours xdotool's, made as a
  // pager makes it.
  if (!QTest::qWaitFor([&] { return window->isActive(); }, TestTime::ms(3000)))
    xdotool({QStringLiteral("windowactivate"), QString::number(window->winId())});
  if (!QTest::qWaitFor([&] { return window->isActive(); }, TestTime::ms(10000)))
    return 1;
  // Its first frames drawn before the keys come.
  if (!QTest::qWaitFor([&] { return frames >= 1; }, TestTime::ms(5000)))
    return 1;
  std::puts("ready");
  std::fflush(stdout);
  QSocketNotifier input(0, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    char byte;
    if (read(0, &byte, 1) > 0)
      return;
    input.setEnabled(false);
    const QString text = window->findChild<QObject*>(QStringLiteral("field"))->property("text").toString();
    std::puts(text.toUtf8().constData());
    std::fflush(stdout);
    app.quit();
  });
  return app.exec();
}

}  // namespace

class TypingTest : public QObject {
  Q_OBJECT

  QQuickItem* item(const QString& name, QQuickItem* under = nullptr) const {
    return const_cast<QQuickItem*>(findItem(under ? under : m_window->contentItem(), name));
  }

  // The item of that name once it shows (or has the keyboard), else null.
  QQuickItem* shown(const QString& name, QQuickItem* under = nullptr, bool focused = false) const {
    QQuickItem* found = nullptr;
    const bool came = QTest::qWaitFor(
        [&] {
          found = item(name, under);
          return found && (focused ? found->hasActiveFocus() : found->isVisible());
        },
        TestTime::ms(10000));
    return came ? found : nullptr;
  }

  // The first item whose QML type has that name.
  static QQuickItem* ofType(QQuickItem* under, const char* type) {
    if (QString::fromLatin1(under->metaObject()->className()).startsWith(QLatin1String(type)))
      return under;
    for (QQuickItem* child : under->childItems()) {
      if (QQuickItem* found = ofType(child, type))
        return found;
    }
    return nullptr;
  }

  QObject* view() const { return m_window->property("view").value<QObject*>(); }

  void call(QObject* target, const char* method, QVariantList args = {}) {
    QVERIFY(target);
    QGenericArgument a[3];
    for (qsizetype i = 0; i < args.size(); ++i)
      a[i] = Q_ARG(QVariant, args[i]);
    QVERIFY2(QMetaObject::invokeMethod(target, method, a[0], a[1], a[2]), method);
  }

  void activate() {
    m_window->requestActivate();
    QTRY_VERIFY(m_window->isActive());
  }

  // Opens a tool's box with a click on the page, each box at a place of
  // its own (a note stays where it was put).
  QQuickItem* toolBox(const QString& tool) {
    // Above the page's drawing and its highlight, then below them.
    const QPointF pagePoint(200 + 40 * (m_boxes % 8), m_boxes < 8 ? 60 : 260 + 60 * (m_boxes / 8 - 1));
    ++m_boxes;
    call(m_window, "useTool", {tool});
    if (!QTest::qWaitFor([&] { return view()->property("tool").toString() == tool; }, TestTime::ms(5000)))
      return nullptr;
    const auto where = [this, pagePoint] {
      QRectF onView;
      QMetaObject::invokeMethod(view(), "pageRectToView", Q_RETURN_ARG(QRectF, onView), Q_ARG(int, 0),
                                Q_ARG(QRectF, QRectF(pagePoint, QSizeF(1, 1))));
      return qobject_cast<QQuickItem*>(view())->mapToScene(onView.topLeft()).toPoint();
    };
    // The toolbar of the tool's mode is laid out in a later frame and may
    // move the view: the point is taken once two frames left it in place.
    int frames = 0;
    const QMetaObject::Connection counting =
        connect(m_window, &QQuickWindow::frameSwapped, this, [&frames] { ++frames; });
    QPoint point = where();
    const bool settled = QTest::qWaitFor(
        [&] {
          if (frames < 2) {
            m_window->update();  // frames come also where nothing moves
            return false;
          }
          const QPoint now = where();
          frames = now == point ? frames : 0;
          point = now;
          return frames >= 2;
        },
        TestTime::ms(5000));
    disconnect(counting);
    if (!settled)
      return nullptr;
    click(m_window, point);
    // The editor is made when the click is handled, which a loaded machine
    // does later.
    if (!shown(QStringLiteral("textEditor")))
      return nullptr;
    return item(QStringLiteral("textEditorArea"));
  }

  QQuickItem* selectedHighlight() {
    QMetaObject::invokeMethod(view(), "selectAnnot", Q_ARG(int, 0), Q_ARG(int, kHighlight), Q_ARG(bool, false));
    return shown(QStringLiteral("contentsField"));
  }

  QQuickItem* commentCard() {
    m_window->setProperty("leftPanelOpen", true);
    m_window->setProperty("leftPanel", QStringLiteral("comments"));
    QQuickItem* card = nullptr;
    const bool came = QTest::qWaitFor([&] { return (card = ofType(m_window->contentItem(), "CommentCard")); },
                                      TestTime::ms(10000));
    return came ? card : nullptr;
  }

  // Each input: how it is opened and focused, and how it is left.
  struct Input {
    QString name;
    std::function<QQuickItem*()> open;
    QString close = QStringLiteral("Escape");
    QString text = kMixed;
  };

  // Every text input of the window, in the order the rows type into them.
  QList<Input> inputs() {
    auto afterKeys = [this](const char* keys, const char* name) {
      return [this, keys, name] {
        xdotool({QStringLiteral("key"), QString::fromLatin1(keys)});
        return shown(QString::fromLatin1(name), nullptr, true);
      };
    };
    auto afterCall = [this](const char* method, const char* name) {
      return [this, method, name] {
        call(m_window, method);
        return shown(QString::fromLatin1(name));
      };
    };
    return {
        {QStringLiteral("find field"), afterKeys("ctrl+f", "searchField")},
        {QStringLiteral("command palette"), afterKeys("ctrl+k", "paletteField")},
        {QStringLiteral("note"), [this] { return toolBox(QStringLiteral("note")); }},
        {QStringLiteral("text box"), [this] { return toolBox(QStringLiteral("freetext")); }},
        {QStringLiteral("new words"), [this] { return toolBox(QStringLiteral("addtext")); }},
        {QStringLiteral("comment contents"), [this] { return selectedHighlight(); }, QStringLiteral("Tab")},
        {QStringLiteral("bookmark name"), afterCall("addBookmarkHere", "inputField")},
        {QStringLiteral("password"),
         [this] {
           m_shell->controller.openPath(corpusFile(kEncrypted));
           return shown(QStringLiteral("passwordField"));
         }},
        {QStringLiteral("signer name"), afterCall("showSettings", "signNameField")},
        {QStringLiteral("reply"),
         [this] {
           QQuickItem* card = commentCard();
           if (!card)
             return static_cast<QQuickItem*>(nullptr);
           QMetaObject::invokeMethod(card, "startReply");
           return item(QStringLiteral("replyField"), card);
         }},
        {QStringLiteral("reply edit"),
         [this] {
           EditorDocument* doc = m_shell->controller.current();
           if (!m_replyAdded && doc->annots()->addReply(0, kHighlight, QStringLiteral("first")) > 0)
             m_replyAdded = true;
           QQuickItem* card = commentCard();
           QQuickItem* row = card ? shown(QStringLiteral("threadRow"), card) : nullptr;
           if (!row)
             return static_cast<QQuickItem*>(nullptr);
           QMetaObject::invokeMethod(row, "startEdit");
           return item(QStringLiteral("replyEditField"), row);
         }},
        {QStringLiteral("page number"), [this] { return shown(QStringLiteral("pageField")); }, QStringLiteral("Tab")},
        // Only a number fits.
        {QStringLiteral("text size"),
         [this] {
           call(m_window, "useTool", {QStringLiteral("freetext")});
           return shown(QStringLiteral("fontSizeField"));
         },
         QStringLiteral("Tab"), QStringLiteral("12.5")},
    };
  }

private slots:
  void initTestCase() {
    QVERIFY2(qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("xcb"), "runs on X11 only");
    useProgramsSceneGraph();
    takeProgramIdentity();
    m_shell = std::make_unique<ProgramShell>(QStringLiteral("ko"), nullptr);
    QVERIFY(m_shell->remappedKeys);
    m_window = showMainWindow(*m_shell);
    QVERIFY(m_window);
    m_window->resize(1280, 760);
    QVERIFY(m_shell->controller.openPath(corpusFile(kDocument)));
    QTRY_VERIFY(view() && view()->property("contentHeight").toDouble() > 0);
    activate();
  }

  void cleanupTestCase() {
    if (m_shell)
      closeAllDocuments(*m_shell);
    m_shell.reset();
  }

  void everyInput_data() {
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("busyMs");
    QTest::addColumn<int>("delayMs");
    const QList<Input> all = inputs();
    for (int i = 0; i < all.size(); ++i) {
      QTest::newRow(qPrintable(all[i].name + QStringLiteral(", idle"))) << i << 0 << -1;
      QTest::newRow(qPrintable(all[i].name + QStringLiteral(", busy"))) << i << kBusyMs << -1;
      QTest::newRow(qPrintable(all[i].name + QStringLiteral(", at once"))) << i << 0 << 0;
    }
  }

  // Everything typed arrives, in order, however long each key takes and
  // however fast the keys come.
  void everyInput() {
    QFETCH(int, input);
    QFETCH(int, busyMs);
    QFETCH(int, delayMs);
    const Input how = inputs().at(input);
    if (throughInputMethod() && how.name == QLatin1String("password"))
      QSKIP("a password field takes no input method");
    activate();
    QQuickItem* field = how.open();
    QVERIFY2(field, qPrintable(how.name));
    QMetaObject::invokeMethod(field, "forceActiveFocus");
    QTRY_VERIFY(field->hasActiveFocus());
    field->setProperty("text", QString());
    m_close = how.close;
    if (busyMs > 0) {
      m_stall = std::make_unique<KeyStall>(busyMs);
      QCoreApplication::instance()->installEventFilter(m_stall.get());
    }
    QVERIFY(typeText(how.text, delayMs));
    // Busy, the window handles the last keys after xdotool has ended.
    QTRY_COMPARE_WITH_TIMEOUT(field->property("text").toString(), how.text, 5000);
    QTest::qWait(200);  // a quiet spell: no key may come twice
    QCOMPARE(field->property("text").toString(), how.text);
  }

  // Leaves the input (also after a failure) and goes back to selecting.
  void cleanup() {
    m_stall.reset();
    if (!m_close.isEmpty())
      xdotool({QStringLiteral("key"), m_close});
    m_close.clear();
    call(m_window, "useTool", {QStringLiteral("select")});
  }

  // The control: the same typing into a bare TextField, idle (its text is
  // reported) and busy, which makes Qt read the keys after xdotool bound
  // the keycode to later characters.
  void bareTextField_data() {
    QTest::addColumn<int>("busyMs");
    QTest::newRow("idle") << 0;
    QTest::newRow("busy") << kBusyMs;
  }

  void bareTextField() {
    QFETCH(int, busyMs);
    if (throughInputMethod())
      QSKIP("through the input method every key is one the layout has: nothing is bound late");
    QProcess bare;
    bare.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--bare-field"), QString::number(busyMs)});
    QVERIFY(bare.waitForStarted(TestTime::ms(30000)));
    // A second program starting under a loaded machine takes its time.
    QTRY_VERIFY_WITH_TIMEOUT(bare.canReadLine(), 60000);
    QCOMPARE(bare.readLine().trimmed(), QByteArray("ready"));
    QVERIFY(typeText(kMixed));
    // The other program's keys, handled meanwhile: it cannot be asked when
    // it is done, and nothing checked waits on it (idle, the text is only
    // told; busy, any key missing counts as lost).
    QTest::qWait(2000);
    bare.closeWriteChannel();
    QVERIFY(bare.waitForFinished(TestTime::ms(10000)));
    const QString text = QString::fromUtf8(bare.readAllStandardOutput()).trimmed();
    qInfo("bare TextField, GUI thread %s: \"%s\"", busyMs > 0 ? "busy" : "idle", qPrintable(text));
    if (busyMs > 0)
      QVERIFY2(text != kMixed, "busy, Qt's own reading loses keys");
  }

private:
  std::unique_ptr<ProgramShell> m_shell;
  QQuickWindow* m_window = nullptr;
  bool m_replyAdded = false;
  int m_boxes = 0;
  std::unique_ptr<KeyStall> m_stall;
  QString m_close;
};

int main(int argc, char** argv) {
  if (argc > 1 && qstrcmp(argv[1], "--bare-field") == 0)
    return bareTextField(argc, argv);
  // As the program starts: no vsync wait.
  if (!qEnvironmentVariableIsSet("QSG_NO_VSYNC"))
    qputenv("QSG_NO_VSYNC", "1");
  keepInputMethodKeysInOrder();
  QApplication app(argc, argv);
  TypingTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "typing_test.moc"
