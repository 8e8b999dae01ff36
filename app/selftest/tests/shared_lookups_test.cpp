// The lookups steps share, offscreen: the outline functions over a real
// document's outline model, the voice-archive step's filters beside what an
// installation of the pack unpacks, and the palette lookup without a
// palette (the main window's palette: shared_lookups_window_test.cpp).
#include <QObject>
#include <QTemporaryDir>
#include <QtTest>

#include "bookmarks/outline_model.h"
#include "bookmarks/tests/bookmarks_document.h"
#include "bookmarks/tests/outline_fixture.h"
#include "reader/pack_members.h"
#include "reader/voice_pack.h"
#include "selftest/shared_lookups.h"
#include "tests/test_time.h"

class SharedLookupsTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  // Opens a document of the outline and waits for the read its opening
  // started.
  bool open(BookmarksDocument& doc, const QList<FixtureBookmark>& items) {
    static int made = 0;
    const QString path = writeFile(QDir(m_dir.path()), QStringLiteral("outline%1.pdf").arg(++made),
                                   pdfWithOutline(2, items));
    if (doc.open(path, QString()) != PdfDocument::Opened)
      return false;
    OutlineModel* model = doc.outline();
    const int before = model->generation();
    return QTest::qWaitFor([&] { return model->generation() > before; }, TestTime::ms(30000));
  }

private slots:
  void initTestCase() { QVERIFY(m_dir.isValid()); }

  // The shape follows the visible rows: a collapsed item's children leave
  // it. A title's first character is whole even outside the BMP.
  void shapeOfTheRows() {
    BookmarksDocument doc;
    QVERIFY(open(doc, {{0, "Alpha", 0}, {1, "Beta", 1}, {0, "Gamma", 1}}));
    OutlineModel* outline = doc.outline();
    QCOMPARE(outlineShape(outline), QStringLiteral("0A 1B 0G"));
    outline->toggle(0);
    QCOMPARE(outline->count(), 2);
    QCOMPARE(outlineShape(outline), QStringLiteral("0A 0G"));

    BookmarksDocument other;
    // U+1F600 as UTF-16BE with its byte order mark, then a title of no text.
    QVERIFY(open(other, {{0, "\\376\\377\\330\\075\\336\\000\\000x", 0}, {1, "", 0}, {0, "C", 1}}));
    QCOMPARE(outlineShape(other.outline()), QStringLiteral("0\U0001F600 1 0C"));
  }

  void noRowsNoShape() {
    BookmarksDocument doc;
    QVERIFY(open(doc, {}));
    QCOMPARE(doc.outline()->count(), 0);
    QCOMPARE(outlineShape(doc.outline()), QString());
    QCOMPARE(outlineShape(nullptr), QString());
    QCOMPARE(outlineRowByTitle(doc.outline(), QString()), -1);
    QCOMPARE(outlineNodeByTitle(doc.outline(), QString()), -1);
    QCOMPARE(outlineNodeByTitle(nullptr, QStringLiteral("A")), -1);
  }

  // The first visible row of the title, by row and by node: once the first
  // item is collapsed the two differ, and a hidden row is not found.
  void findByTitle_data() {
    QTest::addColumn<bool>("collapseFirst");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("node");
    QTest::newRow("first of two") << false << "Same" << 2 << 2;
    QTest::newRow("first of two, collapsed before") << true << "Same" << 1 << 2;
    QTest::newRow("child") << false << "Inner" << 1 << 1;
    QTest::newRow("hidden child") << true << "Inner" << -1 << -1;
    QTest::newRow("other case") << false << "same" << -1 << -1;
    QTest::newRow("part of a title") << false << "Sam" << -1 << -1;
  }

  void findByTitle() {
    QFETCH(bool, collapseFirst);
    QFETCH(QString, title);
    QFETCH(int, row);
    QFETCH(int, node);
    BookmarksDocument doc;
    QVERIFY(open(doc, {{0, "Top", 0}, {1, "Inner", 0}, {0, "Same", 1}, {1, "Below", 1}, {0, "Same", 0}}));
    OutlineModel* outline = doc.outline();
    QCOMPARE(outline->count(), 5);
    if (collapseFirst)
      outline->toggle(0);
    QCOMPARE(outlineRowByTitle(outline, title), row);
    QCOMPARE(outlineNodeByTitle(outline, title), node);
  }

  // Each member as the step counts it and as an installation of the
  // built-in pack unpacks it: the same matcher over the two lists.
  void archiveMembers_data() {
    QTest::addColumn<QString>("archive");
    QTest::addColumn<QString>("member");
    QTest::addColumn<bool>("counted");
    QTest::addColumn<bool>("installed");
    const auto row = [](const char* archive, const char* member, bool counted, bool installed) {
      QTest::addRow("%s %s", archive, member) << archive << member << counted << installed;
    };
    row("model", "voice.bin", true, true);
    row("model", "a/voice.bin", false, false);
    row("model", "x.y.onnx", true, true);
    row("model", "X.ONNX", false, false);
    row("model", "a/x.onnx", false, false);
    row("model", "x.onnx.part", false, false);
    row("model", "tts.json", true, true);
    row("model", "Voice.bin", false, false);
    row("model", "unicode_indexer.bin", false, true);
    row("model", "LICENSE", false, true);
    row("model", "README.md", false, true);
    row("engine", "lib/libonnxruntime.so", true, true);
    row("engine", "lib/libsherpa-onnx-c-api.so", true, true);
    row("engine", "LIB/libonnxruntime.so", false, false);
    row("engine", "libonnxruntime.so", false, false);
    row("engine", "x/lib/libonnxruntime.so", false, false);
    row("engine", "lib/libonnxruntime.so.1", false, false);
    row("engine", "lib/libsherpa-onnx-cxx-api.so", false, false);
    row("engine", "lib/onnxruntime.dll", false, false);
    row("engine", "LICENSE", false, true);
    row("engine", "bin/sherpa-onnx", false, false);
  }

  void archiveMembers() {
    QFETCH(QString, archive);
    QFETCH(QString, member);
    QFETCH(bool, counted);
    QFETCH(bool, installed);
    const bool engine = archive == QLatin1String("engine");
    QCOMPARE(engine ? keepEngineFile(member) : keepModelFile(member), counted);
    const QList<VoicePack::Source> sources = VoicePack::defaultSources();
    QCOMPARE(sources.size(), 2);
    const VoicePack::Source& source = sources.at(engine ? 0 : 1);
    QCOMPARE(source.subdir, archive);
    QCOMPARE(pack_members::filter(source.keep)(member), installed);
  }

  void noPaletteNoHit() {
    QObject root;
    QObject child(&root);
    child.setObjectName(QStringLiteral("toast"));
    QCOMPARE(paletteTopHit(&root, QStringLiteral("ㅎㅊ")), QString());
    QCOMPARE(paletteTopHit(static_cast<QObject*>(nullptr), QStringLiteral("ㅎㅊ")), QString());
  }
};

QTEST_MAIN(SharedLookupsTest)
#include "shared_lookups_test.moc"
