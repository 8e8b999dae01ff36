// The history serial over every kind of step the program's document takes:
// the core's edits, undo and redo, saves, the pages family's edits and the
// assistant's sets of actions.

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "document/edit_scope.h"
#include "document/tests/pdf_fixture.h"
#include "editor/document_assistant.h"
#include "editor/editor_document.h"
#include "pages/document_pages.h"

// Runs a table of named steps against a freshly opened document and compares its history serial
// before and after the step under test. Each data row names the steps that prepare the document,
// the one step measured, and how far the serial may move. One lambda carries out both kinds, so a
// prepared edit and a measured edit are the same call. Files live in a temporary directory that is
// replaced for each row.
class EditorHistoryTest : public QObject {
  Q_OBJECT

private slots:
  void init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
  }

  // The serial moves with every step that lands, every undo and every redo,
  // and with nothing else; a new object starts at 0.
  void historySerialCountsHistoryChanges_data() {
    QTest::addColumn<QString>("before");  // what is done first
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("moved");
    QTest::newRow("edit") << "" << "edit" << 1;
    QTest::newRow("page edit") << "" << "rotate" << 1;
    QTest::newRow("undo") << "edit" << "undo" << 1;
    // The edit and the undo have already moved the serial when it is read, so only the redo's own
    // step is measured.
    QTest::newRow("redo") << "edit undo" << "redo" << 1;
    QTest::newRow("undo of nothing") << "" << "undo" << 0;
    QTest::newRow("redo of nothing") << "edit" << "redo" << 0;
    QTest::newRow("refused page edit") << "" << "delete all" << 0;
    QTest::newRow("failed scope") << "" << "failed scope" << 0;
    QTest::newRow("scope storing nothing") << "" << "empty scope" << 0;
    QTest::newRow("save") << "edit" << "save" << 0;
    QTest::newRow("AI set") << "" << "ai set" << 1;
    QTest::newRow("AI set of refusals") << "" << "ai refusals" << 0;
  }

  void historySerialCountsHistoryChanges() {
    QFETCH(QString, before);
    QFETCH(QString, step);
    QFETCH(int, moved);
    EditorDocument doc;
    QCOMPARE(doc.historySerial(), 0);
    // Two pages serve all the steps: rotating index 1, refusing to delete both 0 and 1, and notes
    // on pages 1 and 2, which the assistant counts from 1. Page 9 is therefore out of range.
    QCOMPARE(doc.open(fixture({"0 0 595 842", "0 0 595 842"}), {}), PdfDocument::Opened);
    QCOMPARE(doc.historySerial(), 0);
    const auto run = [&doc](const QString& name) {
      if (name == "edit") {
        QVERIFY(doc.setMetadata({{"title", "X"}}));
      } else if (name == "rotate") {
        QVERIFY(doc.pages()->rotatePages({1}, 90));
      } else if (name == "undo") {
        doc.undo();
      } else if (name == "redo") {
        doc.redo();
      } else if (name == "delete all") {
        QVERIFY(!doc.pages()->deletePages({0, 1}));
      } else if (name == "failed scope") {
        // The content is really added before the scope is marked failed. The scope ends with this
        // branch, so its destructor has run before the serial is compared.
        EditScope scope(&doc, "fails");
        QVERIFY(doc.appendContent(0, "0 0 10 10 re f", false));
        scope.failed = true;
      } else if (name == "empty scope") {
        EditScope scope(&doc, "nothing");
        QVERIFY(scope.active);
      } else if (name == "save") {
        QVERIFY(doc.save());
      } else if (name == "ai set") {
        // Two actions are applied, yet the serial may move by 1 only: the set is one step.
        const QVariantMap result = doc.assistant()->applyAiActions({QVariantMap{{"action", "note"}, {"page", 1}, {"text", "a"}},
                                                       QVariantMap{{"action", "note"}, {"page", 2}, {"text", "b"}}});
        QVERIFY(result.value("ok").toBool());
        QCOMPARE(result.value("applied").toInt(), 2);
      } else if (name == "ai refusals") {
        QVERIFY(!doc.assistant()->applyAiActions({QVariantMap{{"action", "note"}, {"page", 9}, {"text", "a"}}}).value("ok").toBool());
      } else {
        QFAIL(qPrintable("no step " + name));
      }
    };
    // Splitting at spaces turns "edit undo" into two steps and an empty string into none, so a
    // step whose name has a space can't be used here.
    for (const QString& name : before.split(' ', Qt::SkipEmptyParts))
      run(name);
    const int serial = doc.historySerial();
    // The spy starts after the preparation, so signals from those steps can't satisfy the check
    // below.
    QSignalSpy history(&doc, &PdfDocument::historyChanged);
    run(step);
    QCOMPARE(doc.historySerial(), serial + moved);
    if (moved)
      QVERIFY(history.count() > 0);
  }

private:
  QString fixture(const QList<QByteArray>& boxes) {
    static int serial = 0;
    return writeFile(QDir(m_dir->path()), QStringLiteral("f%1.pdf").arg(++serial), pdfWithPages(boxes));
  }

  std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(EditorHistoryTest)
#include "editor_history_test.moc"
