// Screenshots of the assistant panel at its width beside a small document, in
// the light and the dark theme, in Korean and in English (the translation
// installed as the language setting installs it): the empty conversation,
// an answer still streaming in with a list and page citations, and an
// answer's card of three changes after applying, two landed and one
// refused. The service is a model server on this PC at a loopback port
// where nothing listens, and is never asked: each state is written into the
// document's conversation as the panel writes it. Compared with reference
// PNGs in qml/tests/gallery/reference as the gallery's shots are:
// AiPanel<Empty|Streaming|Applied>_<theme>_<language>.png;
// KESTREL_GALLERY_UPDATE=1 writes them.

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "ai/ai_conversation.h"
#include "editor/editor_document.h"
#include "models/tests/text_fixture.h"
#include "shell/interface_font.h"
#include "shell/program_shell.h"
#include "tests/scene_graph.h"
#include "tests/screenshot_compare.h"
#include "tests/shot_window.h"
#include "tests/test_paths.h"
#include "tests/test_time.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

// The panel in a window of its width, with the members of the main window
// that it reads and calls; no page view, so the current page is the first.
const char* const kWindowQml = R"qml(
import QtQuick
import Kestrel
Window {
  width: 380; height: 640; color: Theme.surface
  Item {
    id: win
    anchors.fill: parent
    readonly property EditorDocument doc: App.current
    readonly property PdfView view: null
    property bool aiOpen: true
    function need(loader) { return loader.item }
    function toast(message, actionText, action) {}
    function later(fn) { Qt.callLater(fn) }
    function askQuestion(title, subtitle, okText, onYes, icon) {}
    function undoAction() { return function() {} }
    AiPanel { objectName: "aiPanel"; anchors.fill: parent }
  }
}
)qml";

const QString kQuestion = QStringLiteral("해지 조건이 뭐야?");
// Cut off mid-sentence, as a chunk leaves it.
const QString kStreamedAnswer = QStringLiteral(
    "해지 조건은 두 가지입니다.\n\n"
    "- **30일 전에 서면으로** 알려야 합니다 [p.1]\n"
    "- 위약금은 남은 기간 월세의 10%입니다 [p.2-3]\n\n"
    "그 밖에 자동 연장 조항이");

const QString kActionQuestion = QStringLiteral("해지 조건에 형광펜 쳐줘");
const QString kActionAnswer = QStringLiteral(
    "해지 조건 문장에 형광펜을 치고, 1쪽에 메모와 책갈피를 붙이겠습니다 [p.1].\n\n"
    "```kestrel-actions\n"
    "[\n"
    "  {\"action\": \"highlight\", \"page\": 1, \"text\": \"30 days written notice\"},\n"
    "  {\"action\": \"note\", \"page\": 1, \"text\": \"해지하려면 30일 전에 서면으로 알려야 함\"},\n"
    "  {\"action\": \"bookmark\", \"page\": 1, \"title\": \"해지 조건\"}\n"
    "]\n"
    "```");

QVariantMap request(const QString& question) {
  return {{QStringLiteral("task"), QStringLiteral("ask")},
          {QStringLiteral("question"), question},
          {QStringLiteral("label"), question},
          {QStringLiteral("language"), QString()}};
}

QVariantMap result(bool ok, const QString& message) {
  return {{QStringLiteral("ok"), ok}, {QStringLiteral("message"), message}};
}

}  // namespace

class AiPanelShotsTest : public QObject {
  Q_OBJECT

  QQuickItem* panel() const { return m_window->findChild<QQuickItem*>(QStringLiteral("aiPanel")); }

  AiConversation* conversation() const {
    QQuickItem* shown = panel();
    return shown ? qobject_cast<AiConversation*>(shown->property("messages").value<QObject*>()) : nullptr;
  }

  // Whether the bubble of the last row shows text ending so: the streamed
  // text reaches the view a coalescing interval after it was given.
  bool lastBubbleEndsWith(const QString& end) const {
    const QList<QQuickItem*> items = itemTree(panel());
    for (const QQuickItem* item : items)
      if ((item->objectName() == QLatin1String("aiBubbleText") || item->objectName() == QLatin1String("aiBubblePiece")) &&
          item->isVisible() &&
          item->property("text").toString().endsWith(end))
        return true;
    return false;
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
    m_pdf = writeFile(QDir(m_dir.path()), QStringLiteral("lease.pdf"),
                      pdfWithPageTexts({"Either party may end the lease with 30 days written notice.",
                                        "A fee of 10 percent of the remaining rent applies.", "Page three."}));
    m_qml = writeFile(QDir(m_dir.path()), QStringLiteral("AiPanelWindow.qml"), kWindowQml);
    QVERIFY(!m_pdf.isEmpty() && !m_qml.isEmpty());
    m_shell = std::make_unique<ProgramShell>(QStringLiteral("ko"), nullptr);
    // Configured, on this PC, and nothing listens there.
    m_shell->ai.setBaseUrl(QStringLiteral("ollama"), QStringLiteral("http://127.0.0.1:9"));
    m_shell->ai.setModelFor(QStringLiteral("ollama"), QStringLiteral("mock-model"));
    m_shell->ai.setProvider(QStringLiteral("ollama"));
    QVERIFY(m_shell->ai.configured() && m_shell->ai.sendsLocally(QStringLiteral("ollama")));
    QVERIFY(m_shell->loadInterface(QUrl::fromLocalFile(m_qml)));
    m_window = m_shell->window();
    QVERIFY(m_window);
    m_window->setPosition(0, 0);
    m_window->show();
    m_window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_window, TestTime::ms(5000)));
    QVERIFY(drawnByExpectedSceneGraph(m_window));
    QVERIFY(panel());
  }

  void cleanupTestCase() { m_shell.reset(); }

  void shots_data() {
    QTest::addColumn<QString>("shot");
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("language");
    for (const char* shot : {"Empty", "Streaming", "Applied"})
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
    QVERIFY(m_shell->controller.openPath(m_pdf));
    EditorDocument* doc = m_shell->controller.current();
    QVERIFY(doc);
    QTRY_VERIFY(conversation() != nullptr);
    AiConversation* messages = conversation();
    // The conversation belongs to the path, which every row opens again.
    messages->clear();

    if (shot == QLatin1String("Streaming")) {
      messages->addUser(kQuestion);
      messages->addAssistant(request(kQuestion));
      messages->updateLast(kStreamedAnswer);
      QTRY_VERIFY(lastBubbleEndsWith(QStringLiteral(" \u258D")));
    } else if (shot == QLatin1String("Applied")) {
      messages->addUser(kActionQuestion);
      const int row = messages->addAssistant(request(kActionQuestion));
      messages->finishLast(kActionAnswer, QString(), QStringLiteral("mock-model"));
      QCOMPARE(messages->get(row).value(QStringLiteral("actions")).toList().size(), 3);
      // The bookmark refused, as the document words it.
      const QString refused = QCoreApplication::translate("DocumentAssistant", "책갈피를 만들지 못했습니다.");
      const int at = doc->undoPosition();
      messages->setApplied(row, {result(true, {}), result(true, {}), result(false, refused)}, at, at,
                           doc->historySerial(), doc->docId());
      QVERIFY(messages->canUndoSet(row, doc->docId(), at, doc->historySerial()));
    }

    const QImage image = screenshot::settled(m_window);
    QVERIFY(!image.isNull());
    screenshot::compareWithReference(image, TestPaths::galleryDir() + QStringLiteral("/reference"),
                                     TestPaths::galleryOut(),
                                     QStringLiteral("AiPanel%1_%2_%3.png").arg(shot, theme, language));
  }

  void cleanup() {
    while (m_shell->controller.count() > 0)
      m_shell->controller.closeDocument(0, true);
  }

private:
  QTemporaryDir m_dir;
  QString m_pdf;
  QString m_qml;
  std::unique_ptr<ProgramShell> m_shell;
  QQuickWindow* m_window = nullptr;
};

QTEST_MAIN(AiPanelShotsTest)
#include "ai_panel_shots_test.moc"
