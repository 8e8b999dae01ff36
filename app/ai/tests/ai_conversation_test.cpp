// The panel's conversations: rows whose roles are a message's fields, a
// streamed answer that touches only its own row at most once per interval,
// retry and clear, the undo of an applied set only where the set left the
// document, an applied set that follows the document's undo and redo,
// conversations by path or document, consents by document and provider.

#include "ai/ai_conversation.h"
#include "ai/ai_conversations.h"
#include "ai/ai_service.h"

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "editor/document_assistant.h"
#include "editor/editor_document.h"
#include "document/tests/pdf_fixture.h"

// Checks the list model behind the AI panel and the collection that hands conversations out. Most
// tests write rows by hand with addUser, addAssistant, updateLast and finishLast, then read them
// back through the model's roles, so no request goes to a chat service. The order matters:
// updateLast and finishLast act on the last row, so an assistant row has to be added first. The
// undo tests add a real document whose position and serial are compared with those recorded by
// setApplied. The plugin imported here is linked statically, and usableFromQml needs it for its
// "import Kestrel".
Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

// Builds the map that addAssistant keeps as the row's "req"; rowsAndRoles reads its task and label
// back from there. Question and language stay empty because these tests do not look at them.
QVariantMap request(const QString& task, const QString& label) {
  return {{"task", task}, {"question", QString()}, {"label", label}, {"language", QString()}};
}

// A panel-like item over the singletons.
const QByteArray kPanelLike =
    "import QtQuick\n"
    "import Kestrel\n"
    "Item {\n"
    "  property var conv: AiConversations.conversationFor('', 9)\n"
    "  property string linked: AiText.linkify('[p.2]')\n"
    "  property string tip: AiText.describe({action: 'highlight', page: 1, text: 'x', all: true}, 0).tip\n"
    "  property bool pending: AiText.splitActions('a ```kestrel-actions\\n[').pending\n"
    "  property alias rows: rep.count\n"
    "  property string lastBody: rep.count ? rep.itemAt(rep.count - 1).body : ''\n"
    "  Repeater {\n"
    "    id: rep\n"
    "    model: conv\n"
    "    delegate: Item { required property string body; required property string role }\n"
    "  }\n"
    "}\n";

// Finds the role number by searching roleNames() for the name, so the tests do not depend on the
// enum. An unknown name yields 0, which is Qt::DisplayRole, instead of an error; rowsAndRoles
// therefore checks the names first.
QVariant role(const AiConversation& c, int row, const QByteArray& name) {
  return c.data(c.index(row), c.roleNames().key(name));
}

// Makes a result list shaped like the one for an applied set: {true, false} gives one entry with
// ok and an empty message, then one with ok false and a reason.
QVariantList results(std::initializer_list<bool> oks) {
  QVariantList list;
  for (bool ok : oks)
    list.append(QVariantMap{{"ok", ok}, {"message", ok ? QString() : QStringLiteral("쪽이 없습니다.")}});
  return list;
}

}  // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Conversations are built inside the tests, so no rows carry over from one
// to the next.
class AiConversationTest : public QObject {
  Q_OBJECT

private slots:
  void rowsAndRoles() {
    AiConversation c;
    // The tester listens to the model's signals and checks the item model contract at each change,
    // turning a breach into a test failure. It is declared after the model, so it is destroyed
    // first.
    QAbstractItemModelTester tester(&c, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy counted(&c, &AiConversation::countChanged);
    // The add calls return the index of the new row, which the later row-based calls take.
    QCOMPARE(c.addUser("요약"), 0);
    QCOMPARE(c.addAssistant(request("summary", "요약")), 1);
    QCOMPARE(c.count(), 2);
    QCOMPARE(counted.count(), 2);
    // Views and delegates bind to these roles by name, so renaming one breaks QML without a
    // compile error.
    for (const char* name : {"role", "text", "streaming", "finished", "error", "failed", "modelName", "actions", "applied",
                             "results", "undoFrom", "undoTo", "undoSerial", "undoDocId", "req", "clean", "pending",
                             "body", "markdown", "notice"})
      QVERIFY2(c.roleNames().values().contains(name), name);

    QCOMPARE(role(c, 0, "role").toString(), "user");
    QCOMPARE(role(c, 0, "body").toString(), "요약");
    QCOMPARE(role(c, 1, "role").toString(), "assistant");
    QCOMPARE(role(c, 1, "streaming").toBool(), true);
    QCOMPARE(role(c, 1, "req").toMap().value("task").toString(), "summary");

    // One answer with both a page citation and an actions block shows the derived fields apart:
    // "text" keeps everything, "clean" drops the block, and "body" also turns [p.2] into a page
    // link.
    const QString answer =
        QStringLiteral("정리 [p.2]\n```kestrel-actions\n[{\"action\":\"note\",\"page\":2,\"text\":\"a\"}]\n```");
    c.finishLast(answer, QString(), "model-x");
    QCOMPARE(role(c, 1, "streaming").toBool(), false);
    QCOMPARE(role(c, 1, "finished").toBool(), true);
    QCOMPARE(role(c, 1, "text").toString(), answer);
    QCOMPARE(role(c, 1, "clean").toString(), "정리 [p.2]");
    QCOMPARE(role(c, 1, "actions").toList().size(), 1);
    QCOMPARE(role(c, 1, "modelName").toString(), "model-x");
    QCOMPARE(role(c, 1, "body").toString(), "정리 [2쪽](page:2)");
    QCOMPARE(role(c, 1, "markdown").toBool(), true);
    // get() must agree with the roles, since callers may read a row either way.
    QCOMPARE(c.get(1).value("actions").toList().size(), 1);
    QCOMPARE(c.get(1).value("req").toMap().value("label").toString(), "요약");

    // A failed answer: no actions, left out of the history; its question stays.
    c.addUser("다음");
    c.addAssistant(request("ask", "다음"));
    // The same text arrives first as a stream and then as the end, as it would when an answer is
    // stopped midway.
    c.updateLast("일부 ```kestrel-actions\n[{\"action\":\"note\"}]\n```");
    c.finishLast("일부 ```kestrel-actions\n[{\"action\":\"note\"}]\n```", "멈췄습니다.", "model-x");
    QCOMPARE(role(c, 3, "failed").toBool(), true);
    // The block is closed and its JSON is valid, yet the error alone keeps its actions from being
    // offered.
    QCOMPARE(role(c, 3, "actions").toList().size(), 0);
    QCOMPARE(role(c, 3, "markdown").toBool(), false);
    const QVariantList history = c.history();
    // Of four rows, the failed one at index 3 is skipped, which leaves question, answer, question.
    // Index 2 is therefore the question that got no answer.
    QCOMPARE(history.size(), 3);
    QCOMPARE(history.at(2).toMap().value("text").toString(), "다음");
    QCOMPARE(history.at(1).toMap().value("role").toString(), "assistant");
  }

  // What the bubble shows, by the state of the answer: its body, and the
  // lines after it (why an answer with text is not whole, and the notice of
  // its reply), where the reader of a long answer ends.
  void body_data() {
    // The "notice" column is what goes into finishLast; "end" is what the role named "notice" must
    // then give, with error and notice merged.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("finished");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("markdown");
    QTest::addColumn<QString>("end");
    // Without text there is no cursor either, so the body stays empty.
    QTest::newRow("nothing yet") << "" << false << "" << "" << "" << false << "";
    QTest::newRow("streaming: cursor") << "가 [p.1]" << false << "" << ""
                                       << "가 [1쪽](page:1) ▍" << true << "";
    // Everything from the open fence on is hidden and the italic line stands in for it, without
    // the cursor that plain streaming text gets.
    QTest::newRow("block open: italic line") << "가\n```kestrel-actions\n[{" << false << "" << ""
                                             << "가\n\n_문서에 적용할 작업을 준비하는 중…_" << true << "";
    // An answer that ends before its fence closes keeps the placeholder, so raw JSON does not show
    // up at the end.
    QTest::newRow("ended inside a block") << "가\n```kestrel-actions\n[{" << true << "" << ""
                                          << "가\n\n_문서에 적용할 작업을 준비하는 중…_" << true << "";
    // Escaping "![" makes Markdown show the characters as text; unescaped, they would be an image
    // that the view tries to load from that address.
    QTest::newRow("finished, images escaped") << "보세요 ![x](http://127.0.0.1:1/x)" << true << "" << ""
                                              << "보세요 \\!\\[x](http://127.0.0.1:1/x)" << true << "";
    // The partial text is passed on unrendered, so its asterisks stay visible, and the reason
    // moves to the lines after it.
    QTest::newRow("failed with partial text: plain, the reason after it")
        << "**일부**" << true << "답이 너무 길어 멈췄습니다." << "" << "**일부**" << false << "⚠ 답이 너무 길어 멈췄습니다.";
    // With no text to show, the reason becomes the body itself, and the end stays empty so that it
    // is not told twice.
    QTest::newRow("failed without text") << "" << true << "연결할 수 없습니다." << ""
                                         << "⚠ 연결할 수 없습니다." << false << "";
    // The notice is split at its line break and each line gets its own warning sign. Markdown
    // stays on, because a notice is not a failure.
    QTest::newRow("whole, with notices") << "답" << true << "" << "서비스가 끊었습니다.\n일부를 읽지 못했습니다."
                                         << "답" << true << "⚠ 서비스가 끊었습니다.\n⚠ 일부를 읽지 못했습니다.";
    // The error comes before the notice, and it alone switches Markdown off.
    QTest::newRow("failed with text and a notice") << "답" << true << "멈췄습니다." << "일부를 읽지 못했습니다."
                                                   << "답" << false << "⚠ 멈췄습니다.\n⚠ 일부를 읽지 못했습니다.";
  }
  void body() {
    QFETCH(QString, text);
    QFETCH(bool, finished);
    QFETCH(QString, error);
    QFETCH(QString, notice);
    QFETCH(QString, body);
    QFETCH(bool, markdown);
    QFETCH(QString, end);
    AiConversation c;
    c.addAssistant(request("ask", "q"));
    // An unfinished row goes through updateLast, which takes neither error nor notice, so those
    // columns are empty in the streaming cases.
    if (finished)
      c.finishLast(text, error, "m", notice);
    else
      c.updateLast(text);
    QCOMPARE(role(c, 0, "body").toString(), body);
    QCOMPARE(role(c, 0, "markdown").toBool(), markdown);
    QCOMPARE(role(c, 0, "notice").toString(), end);
  }

  // 2,000 chunks in one go reach the view as one notice of the last row now
  // and one when the interval ends; no row is inserted and nothing reset.
  void streamTouchesLastRowOncePerInterval() {
    AiConversation c;
    QAbstractItemModelTester tester(&c, QAbstractItemModelTester::FailureReportingMode::QtTest);
    c.addUser("q");
    c.addAssistant(request("ask", "q"));
    // The spies are attached after both rows exist, so they count what the stream causes and not
    // the two insertions.
    QSignalSpy changed(&c, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&c, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&c, &QAbstractItemModel::modelReset);
    QSignalSpy layout(&c, &QAbstractItemModel::layoutChanged);

    QString answer;
    for (int i = 0; i < 2000; ++i) {
      // Each call passes the whole answer so far, not just the new piece; updateLast replaces the
      // text.
      answer += QStringLiteral("단어%1 [p.%2] ").arg(i).arg(i % 9 + 1);
      c.updateLast(answer);
    }
    // The loop above does not return to the event loop, so no timer can fire within it. At most
    // the immediate first notice can have been sent by now.
    QVERIFY(changed.count() <= 1);
    QTRY_COMPARE(changed.count(), 2);
    // Three further intervals give a surplus notice time to appear before the count is checked
    // again.
    QTest::qWait(3 * AiConversation::kDefaultCoalesceMs);
    QCOMPARE(changed.count(), 2);
    // Arguments 0 and 1 are the first and last changed index; both must be row 1, so the question
    // above the answer is not redrawn.
    for (const QList<QVariant>& notice : changed) {
      QCOMPARE(notice.at(0).toModelIndex().row(), 1);
      QCOMPARE(notice.at(1).toModelIndex().row(), 1);
    }
    QCOMPARE(role(c, 1, "text").toString(), answer);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(layout.count(), 0);

    // Paced chunks: notices keep coming while the answer grows, never two
    // within one interval.
    QElapsedTimer clock;
    clock.start();
    QList<qint64> at;
    // Records when each notice arrives, on a monotonic clock, so that the gaps between them can be
    // measured below.
    connect(&c, &QAbstractItemModel::dataChanged, this, [&] { at.append(clock.nsecsElapsed()); });
    for (int i = 0; i < 200; ++i) {
      answer += QStringLiteral("더 ");
      c.updateLast(answer);
      // Waiting runs the event loop, which lets the interval timer fire between chunks, unlike in
      // the burst above.
      QTest::qWait(1);
    }
    QTRY_COMPARE(role(c, 1, "text").toString(), answer);
    QTest::qWait(3 * AiConversation::kDefaultCoalesceMs);
    // With fewer than two notices the loop below would compare nothing and pass without proof.
    QVERIFY(at.size() >= 2);
    // A gap may be one millisecond short to allow for timer rounding: with an interval of 50 ms,
    // 49,000,000 ns would still pass.
    for (qsizetype i = 1; i < at.size(); ++i)
      QVERIFY2(at.at(i) - at.at(i - 1) >= (AiConversation::kDefaultCoalesceMs - 1) * 1000000LL,
               qPrintable(QStringLiteral("notices %1 ns apart").arg(at.at(i) - at.at(i - 1))));
    QCOMPARE(inserted.count(), 0);

    // The end is told at once, with every role.
    const int before = static_cast<int>(changed.count());
    c.finishLast(answer, QString(), "m");
    // The count is read without running the event loop, so the final notice has to be sent from
    // within finishLast and not wait for the interval.
    QCOMPARE(changed.count(), before + 1);
    // In Qt an empty role list in dataChanged means that any role may have changed. That is needed
    // here, since finishing alters the body, the actions and the flags together.
    QVERIFY(changed.last().at(2).value<QList<int>>().isEmpty());
  }

  // The chunks of the service followed reach the last row until its
  // question ends; another service's never do, nor any after the end.
  void streamsFromTheServiceUntilItsEnd() {
    AiService ai;
    AiService other;
    AiConversation c;
    // With no interval each chunk can be checked right after it is emitted, without running the
    // event loop.
    c.setCoalesceInterval(0);
    c.addUser("q");
    c.addAssistant(request("ask", "q"));
    c.streamFrom(&other);
    // Following a second service replaces the first, which is why the chunk from "other" below
    // must have no effect.
    c.streamFrom(&ai);
    emit ai.chunk("첫");
    emit other.chunk("남의 답");
    QCOMPARE(role(c, 1, "text").toString(), "첫");
    emit ai.chunk("첫 답");
    QCOMPARE(role(c, 1, "text").toString(), "첫 답");
    // The end breaks the link to the service, so the late chunk after it leaves the row as it was.
    emit ai.finished("첫 답", QString(), QString());
    emit ai.chunk("늦은 답");
    QCOMPARE(role(c, 1, "text").toString(), "첫 답");
    c.streamFrom(nullptr);
  }

  void retryRemovalAndClear() {
    AiConversation c;
    QAbstractItemModelTester tester(&c, QAbstractItemModelTester::FailureReportingMode::QtTest);
    c.addUser("a");
    c.addAssistant(request("ask", "a"));
    c.finishLast("답", QString(), "m");
    c.addUser("b");
    c.addAssistant(request("ask", "b"));
    c.finishLast(QString(), "실패", "m");
    // removeExchange expects the row of an answer; a question's row or an index out of range
    // returns false and changes nothing.
    QVERIFY(!c.removeExchange(2));  // a user row
    QVERIFY(!c.removeExchange(9));
    // Removing answer 3 takes its question, row 2, along, so four rows become two and the first
    // exchange is left intact.
    QVERIFY(c.removeExchange(3));
    QCOMPARE(c.count(), 2);
    QCOMPARE(role(c, 1, "text").toString(), "답");
    c.clear();
    QCOMPARE(c.count(), 0);
  }

  // The set is one step: its undo is offered only while that document
  // stands exactly where the set left it.
  void undoOnlyWhereTheSetLeftTheDocument_data() {
    // The document id, position and serial describe the document at the moment undo is asked for;
    // the set itself is recorded with 7, 13 and 40.
    QTest::addColumn<QVariantList>("results");
    QTest::addColumn<int>("docId");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("serial");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<bool>("undoable");
    // One failed action among three does not matter: the set counts as applied as soon as one
    // succeeded.
    QTest::newRow("as left") << results({true, false, true}) << 7 << 13 << 40 << true << true;
    QTest::newRow("edited since") << results({true}) << 7 << 14 << 41 << true << false;
    // The position is back at 13, but the serial has moved from 40 to 43. Comparing positions
    // alone would offer to undo a step that may be a different one.
    QTest::newRow("undone and redone elsewhere: same position") << results({true}) << 7 << 13 << 43 << true << false;
    QTest::newRow("another document") << results({true}) << 8 << 13 << 40 << true << false;
    QTest::newRow("every action failed") << results({false, false}) << 7 << 13 << 40 << false << false;
  }
  void undoOnlyWhereTheSetLeftTheDocument() {
    QFETCH(QVariantList, results);
    QFETCH(int, docId);
    QFETCH(int, position);
    QFETCH(int, serial);
    QFETCH(bool, applied);
    QFETCH(bool, undoable);
    AiConversation c;
    c.addUser("a");
    c.addAssistant(request("ask", "a"));
    c.finishLast("답", QString(), "m");
    QSignalSpy changed(&c, &QAbstractItemModel::dataChanged);
    // The arguments are the row, the results, the positions before and after the set (12 and 13),
    // the serial it left and the document's id.
    c.setApplied(1, results, 12, 13, 40, 7);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(role(c, 1, "applied").toBool(), applied);
    QCOMPARE(role(c, 1, "results").toList(), results);
    QCOMPARE(role(c, 1, "undoFrom").toInt(), 12);
    QCOMPARE(c.canUndoSet(1, docId, position, serial), undoable);
    // Marking the set undone clears "applied" and the results but keeps undoFrom. From then on
    // even the exact recorded state, 7, 13 and 40, is refused.
    c.setUndone(1);
    QCOMPARE(role(c, 1, "applied").toBool(), false);
    QCOMPARE(role(c, 1, "results").toList(), QVariantList());
    QCOMPARE(role(c, 1, "undoFrom").toInt(), 12);
    QVERIFY(!c.canUndoSet(1, 7, 13, 40));
  }

  void historyFollowed_data() {
    QTest::addColumn<QString>("steps");  // after the set: undo, redo, edit (another step), reload
    QTest::addColumn<bool>("applied");
    QTest::addColumn<bool>("undoable");
    QTest::newRow("as applied") << "" << true << true;
    QTest::newRow("undone") << "undo" << false << false;
    QTest::newRow("undone and redone: where the set left it") << "undo redo" << true << true;
    // If the set ends at position 1, the edit goes to 2, two undos lead to 0, and the redo carries
    // out the set's own step again. That makes it undoable once more.
    QTest::newRow("redone after two undos") << "edit undo undo redo" << true << true;
    QTest::newRow("redone past it") << "edit undo undo redo redo" << true << false;
    QTest::newRow("a later edit") << "edit" << true << false;
    // The position matches the one the set left, but it was reached by undoing the edit, not by
    // redoing the set, so the card offers no undo.
    QTest::newRow("a later edit undone") << "edit undo" << true << false;
    QTest::newRow("undone, then replaced") << "undo edit" << false << false;
    // The new edit took the set's place in the history, so the redo brings back the edit at the
    // same position, and the set must stay off.
    QTest::newRow("replaced, the other step redone") << "undo edit undo redo" << false << false;
    // Reading the file anew drops the history: the set's changes still count as applied, but there
    // is no step left to undo.
    QTest::newRow("the file read anew while applied") << "reload" << true << false;
    QTest::newRow("the file read anew while undone") << "undo reload" << false << false;
  }

  // A set applied as one step of a real document follows its history, undone
  // and redone by any means: applied with its results only while the step is
  // in effect, undoable from the card only where the set left the document.
  void historyFollowed() {
    QFETCH(QString, steps);
    QFETCH(bool, applied);
    QFETCH(bool, undoable);
    QTemporaryDir dir;
    const QString path = writeFile(QDir(dir.path()), QStringLiteral("two.pdf"), pdfWithPages({"0 0 595 842", "0 0 595 842"}));
    EditorDocument doc;
    QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    AiConversation c;
    c.addUser("a");
    c.addAssistant(request("ask", "a"));
    c.finishLast("답", QString(), "m");
    const int from = doc.undoPosition();
    // The file has two pages, so the note on page 9 fails while the one on page 1 succeeds. The
    // results therefore hold both outcomes, and the count is 1.
    const QVariantMap outcome = doc.assistant()->applyAiActions({QVariantMap{{"action", "note"}, {"page", 1}, {"text", "one"}},
                                                    QVariantMap{{"action", "note"}, {"page", 9}, {"text", "none"}}});
    QCOMPARE(outcome.value("applied").toInt(), 1);
    const QVariantList results = outcome.value("results").toList();
    // Position and serial have to be read before anything else changes the document, because they
    // define the state the set left. Following starts right after, ahead of the steps.
    c.setApplied(1, results, from, doc.undoPosition(), doc.historySerial(), doc.docId());
    c.followHistory(&doc);
    for (const QString& step : steps.split(' ', Qt::SkipEmptyParts)) {
      if (step == "undo") {
        QVERIFY(doc.canUndo());
        doc.undo();
      } else if (step == "redo") {
        QVERIFY(doc.canRedo());
        doc.redo();
      } else if (step == "edit") {
        QVERIFY(doc.setMetadata({{"title", "the user's"}}));
      } else {
        // Another file, which the engine reads anew, dropping the history.
        const QString copy = dir.filePath(QStringLiteral("copy.pdf"));
        QVERIFY(QFile::copy(path, copy));
        QVERIFY(doc.reload(copy));
      }
    }
    QCOMPARE(role(c, 1, "applied").toBool(), applied);
    QCOMPARE(c.get(1).value("applied").toBool(), applied);
    QCOMPARE(role(c, 1, "results").toList(), applied ? results : QVariantList());
    QCOMPARE(c.get(1).value("results").toList(), applied ? results : QVariantList());
    // The document's present values are passed in, so the answer depends on where the steps have
    // left it.
    QCOMPARE(c.canUndoSet(1, doc.docId(), doc.undoPosition(), doc.historySerial()), undoable);
    if (undoable) {
      // One undo has to take back the whole set, return to the position before it, and reach the
      // card through followHistory without a call to setUndone here.
      doc.undo();
      QCOMPARE(doc.undoPosition(), from);
      QVERIFY(!role(c, 1, "applied").toBool());
    }
  }

  void conversationKeys_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("docId");
    QTest::addColumn<QString>("key");
    // A path wins over the id, so the 3 does not appear in the key.
    QTest::newRow("path") << "/tmp/a.pdf" << 3 << "path:/tmp/a.pdf";
    QTest::newRow("no path: the document") << "" << 3 << "doc:3";
    QTest::newRow("no document") << "" << 0 << "";
  }
  void conversationKeys() {
    QFETCH(QString, path);
    QFETCH(int, docId);
    QFETCH(QString, key);
    QCOMPARE(AiConversations::keyFor(path, docId), key);
  }

  void conversationsByPathOrDocument() {
    AiConversations all;
    AiConversation* a = all.conversationFor("/tmp/a.pdf", 1);
    QVERIFY(a);
    // The id differs because the file was opened again; the path alone finds the conversation.
    QCOMPARE(all.conversationFor("/tmp/a.pdf", 2), a);  // same path, reopened
    AiConversation* b = all.conversationFor("/tmp/b.pdf", 3);
    QVERIFY(b != a);
    // Two documents without a path no longer share one conversation.
    AiConversation* new1 = all.conversationFor(QString(), 4);
    AiConversation* new2 = all.conversationFor(QString(), 5);
    QVERIFY(new1 && new2 && new1 != new2);
    QCOMPARE(all.conversationFor(QString(), 4), new1);
    // Neither a path nor an id gives an empty key, and so no conversation.
    QCOMPARE(all.conversationFor(QString(), 0), nullptr);
    // A new document saved under a name keeps its conversation.
    new1->addUser("q");
    // Id 4 had a conversation without a path; asking with a path and the same id must return that
    // object, with its question.
    QCOMPARE(all.conversationFor("/tmp/new.pdf", 4), new1);
    QCOMPARE(all.conversationFor("/tmp/new.pdf", 4)->count(), 1);
    // A path that already had one keeps its own.
    new2->addUser("q");
    // The conversation of the path wins over that of document 5, and the count of 0 shows that the
    // rows of the two are not merged.
    QCOMPARE(all.conversationFor("/tmp/a.pdf", 5), a);
    QCOMPARE(a->count(), 0);
  }

  void consent_data() {
    QTest::addColumn<int>("docId");
    QTest::addColumn<QString>("provider");
    QTest::addColumn<bool>("local");
    QTest::addColumn<bool>("needs");
    // Given: document 1 agreed for "openai".
    QTest::newRow("agreed") << 1 << "openai" << false << false;
    QTest::newRow("another provider") << 1 << "anthropic" << false << true;
    QTest::newRow("another document") << 2 << "openai" << false << true;
    // The flag, not the provider's name, decides: "ollama" needs no consent while it sends
    // locally, but the next row asks for it with the flag off.
    QTest::newRow("sends locally, never asked") << 2 << "ollama" << true << false;
    QTest::newRow("local row at another host counts as cloud") << 2 << "ollama" << false << true;
  }
  void consent() {
    QFETCH(int, docId);
    QFETCH(QString, provider);
    QFETCH(bool, local);
    QFETCH(bool, needs);
    AiConversations all;
    QVERIFY(all.needsConsent(1, "openai", false));
    all.consent(1, "openai");
    QCOMPARE(all.needsConsent(docId, provider, local), needs);
  }

  // What the panel binds to: the singletons by name, a conversation as a
  // view's model with the fields as roles, kept by C++ through a collection.
  void usableFromQml() {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(kPanelLike, QUrl());
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    QCOMPARE(root->property("linked").toString(), "[2쪽](page:2)");
    QCOMPARE(root->property("tip").toString(), "1쪽 형광펜: x (모든 곳)");
    QCOMPARE(root->property("pending").toBool(), true);
    // The QPointer turns null if the object is deleted, which is how the last check notices a
    // collected conversation.
    QPointer<AiConversation> conv = root->property("conv").value<AiConversation*>();
    QVERIFY(conv);
    conv->addUser("q");
    conv->addAssistant(request("ask", "q"));
    conv->finishLast("답 [p.4]", QString(), "m");
    // The count comes through the Repeater, so it shows that the rows added from C++ reached a QML
    // view.
    QCOMPARE(root->property("rows").toInt(), 2);
    QCOMPARE(root->property("lastBody").toString(), "답 [4쪽](page:4)");
    // Drops the item's reference first; while it was held, the garbage collector would have kept
    // the object whoever owned it.
    root->setProperty("conv", QVariant());
    engine.collectGarbage();
    // Objects the collector gives up may be deleted later through a posted event, so those events
    // are delivered here before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(conv);
  }
};

QTEST_MAIN(AiConversationTest)
#include "ai_conversation_test.moc"
