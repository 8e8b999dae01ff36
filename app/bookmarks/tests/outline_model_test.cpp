// A document's outline model on the real engine: the rows and their roles,
// first builds and rebuilds keeping the expansion, the page answers and
// reveal, rebuilds after open, page edits and undo, and corpus outlines
// against mutool's reading.
#include <QAbstractItemModelTester>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "pages/document_pages.h"
#include "bookmarks/tests/bookmarks_document.h"
#include "document/pdf_document.h"
#include "bookmarks/tests/bookmark_edits.h"
#include "bookmarks/outline_model.h"
#include "outline_fixture.h"
#include "tests/test_time.h"

// The outline read again after page edits of the pages family.
class PagedBookmarksDocument : public BookmarksDocument {
public:
  DocumentPages* pages() const { return m_pages; }

private:
  DocumentPages* const m_pages = new DocumentPages(this);
};

namespace {

constexpr int kReadTimeoutMs = 30000;

// One line of `mutool show FILE outline`: an open marker, a tab per level
// and one more, the quoted title, then "#page=N" (one-based) when it leads
// to a page.
struct MutoolItem {
  int depth = 0;
  QString title;
  int page = -1;
};

// mutool writes control characters, quotes and backslashes escaped.
QString unescaped(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != QLatin1Char('\\') || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    const QChar next = text[++i];
    if (next == QLatin1Char('n'))
      out += QLatin1Char('\n');
    else if (next == QLatin1Char('r'))
      out += QLatin1Char('\r');
    else if (next == QLatin1Char('t'))
      out += QLatin1Char('\t');
    else if (next == QLatin1Char('x') && i + 2 < text.size()) {
      out += QChar(text.mid(i + 1, 2).toUShort(nullptr, 16));
      i += 2;
    } else
      out += next;
  }
  return out;
}

QList<MutoolItem> mutoolOutline(const QString& path) {
  QList<MutoolItem> items;
  const QByteArray out = runTool(QStringLiteral("mutool"), {QStringLiteral("show"), path, QStringLiteral("outline")});
  static const QRegularExpression line(QStringLiteral("^[-+|](\\t+)\"(.*)\"\\t(?:#page=(\\d+))?"));
  for (const QString& text : QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QRegularExpressionMatch match = line.match(text);
    if (!match.hasMatch())
      continue;
    items.append({int(match.capturedLength(1)) - 1, unescaped(match.captured(2)).simplified(),
                  match.captured(3).isEmpty() ? -1 : match.captured(3).toInt() - 1});
  }
  return items;
}

// Every field a read sets, the expansion left out: the colour to 8 bits, the
// point and zoom to the writer's four decimals.
QStringList nodeTexts(const QList<OutlineModel::Node>& nodes) {
  QStringList out;
  for (const OutlineModel::Node& node : nodes)
    out << QStringLiteral("%1 [%2] page %3 parent %4 kids %5 y %6 zoom %7 %8 bold %9 italic %10 open %11")
               .arg(node.depth)
               .arg(node.title)
               .arg(node.page)
               .arg(node.parent)
               .arg(node.hasChildren)
               .arg(node.pointY, 0, 'f', 3)
               .arg(node.zoom, 0, 'f', 3)
               .arg(node.itemColor.isValid() ? node.itemColor.name() : QStringLiteral("none"))
               .arg(node.bold)
               .arg(node.italic)
               .arg(node.open);
  return out;
}

QStringList rowTitles(const OutlineModel& model) {
  QStringList titles;
  for (int row = 0; row < model.count(); ++row)
    titles << model.data(model.index(row), OutlineModel::TitleRole).toString();
  return titles;
}

}  // namespace

class OutlineModelTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;

  QString fileOf(const QString& name, int pages, const QList<FixtureBookmark>& items) {
    return writeFile(QDir(dir.path()), name, pdfWithOutline(pages, items));
  }

  // Opens path and waits for the outline read the open started.
  static bool openRead(BookmarksDocument& doc, const QString& path, const QString& password = {}) {
    if (doc.open(path, password) != PdfDocument::Opened)
      return false;
    OutlineModel* model = doc.outline();
    const int before = model->generation();
    return QTest::qWaitFor([&] { return model->generation() > before; }, TestTime::ms(kReadTimeoutMs));
  }

private slots:
  void noOutline() {
    BookmarksDocument doc;
    QVERIFY(openRead(doc, writeFile(QDir(dir.path()), QStringLiteral("plain.pdf"), pdfWithPages({"0 0 612 792"}))));
    OutlineModel* model = doc.outline();
    QCOMPARE(model->count(), 0);
    QVERIFY(model->empty());
    QCOMPARE(model->rowForPage(0), -1);
    QCOMPARE(model->rowForNode(0), -1);
    QVERIFY(!model->data(model->index(0), OutlineModel::TitleRole).isValid());
  }

  // Which top-level items a first build expands.
  void firstBuild_data() {
    QTest::addColumn<QList<FixtureBookmark>>("items");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("expandedTop");
    QTest::newRow("3x2, closed: all top expanded") << threeByTwoOutline() << 9 << 3;
    // 30 top-level items with one child each: 60 nodes, only the open ones.
    QList<FixtureBookmark> sixty;
    for (int i = 0; i < 30; ++i) {
      sixty.append({0, "Top " + QByteArray::number(i), 0, NAN, 0, i % 3 == 0});
      sixty.append({1, "Child " + QByteArray::number(i), 0});
    }
    QTest::newRow("60 nodes: open flags") << sixty << 40 << 10;
    QList<FixtureBookmark> fiftyNine = sixty.mid(0, 59);
    QTest::newRow("59 nodes: all top expanded") << fiftyNine << 59 << 30;
  }

  void firstBuild() {
    QFETCH(QList<FixtureBookmark>, items);
    QFETCH(int, rows);
    QFETCH(int, expandedTop);
    BookmarksDocument doc;
    QVERIFY(openRead(doc, fileOf(QStringLiteral("first.pdf"), 6, items)));
    OutlineModel* model = doc.outline();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(!model->empty());
    QCOMPARE(model->count(), rows);
    QCOMPARE(model->rowCount(), rows);
    QCOMPARE(model->rowCount(model->index(0)), 0);
    const auto& nodes = model->nodes();
    QCOMPARE(std::count_if(nodes.begin(), nodes.end(), [](const auto& n) { return n.depth == 0 && n.expanded; }),
             expandedTop);
    // Children never start expanded on a first build.
    QVERIFY(std::none_of(nodes.begin(), nodes.end(), [](const auto& n) { return n.depth > 0 && n.expanded; }));
  }

  // Levels 0, 3, 1: the second becomes a child of the first, and so does
  // the third. Also what a title without text and a NaN y give.
  void levelsAreClampedToOneStep() {
    QByteArray a("A"), b("B");
    const KxOutlineItem items[] = {
        {0, a.data(), 0, 0, 10, nullptr, 0, 0, 0, 0, 0},
        {3, b.data(), 1, 0, NAN, nullptr, 0, 0, 0, 0, 0},
        {1, nullptr, 4, 0, 5, nullptr, 0, 0, 0, 0, 0},
    };
    const float zooms[] = {NAN, -2, 1.5f};
    const QList<OutlineModel::Node> nodes = OutlineModel::nodesFromItems(items, zooms, 3, 4);
    QCOMPARE(nodes.size(), 3);
    QCOMPARE((QList<int>{nodes[0].depth, nodes[1].depth, nodes[2].depth}), (QList<int>{0, 1, 1}));
    QCOMPARE((QList<int>{nodes[0].parent, nodes[1].parent, nodes[2].parent}), (QList<int>{-1, 0, 0}));
    QVERIFY(nodes[0].hasChildren);
    QVERIFY(!nodes[1].hasChildren);
    QCOMPARE(nodes[1].pointY, -1.0);
    QCOMPARE(nodes[2].title, QString());
    // Page 4 of a four-page document is past the end.
    QCOMPARE(nodes[2].page, -1);
    QCOMPARE(nodes[2].pointY, -1.0);
    QCOMPARE((QList<double>{nodes[0].zoom, nodes[1].zoom, nodes[2].zoom}), (QList<double>{0, 0, 1.5}));
  }

  void roles() {
    BookmarksDocument doc;
    QList<FixtureBookmark> items{
        {0, "  Spaced \t  title  ", 1, 100, 2, false, 1, 0, 0, 3},
        {0, "Black", 0, NAN, 0, false, 0, 0, 0, 1},
        {0, "No target", -1},
        {0, "Over bright", 1, 0, 0, false, 2, 0.5, -1, 2},
    };
    QVERIFY(openRead(doc, fileOf(QStringLiteral("roles.pdf"), 2, items)));
    OutlineModel* model = doc.outline();
    const QHash<int, QByteArray> names = model->roleNames();
    QCOMPARE(names.value(257), "title");
    QCOMPARE(names.value(267), "italic");
    QCOMPARE(names.size(), 11);
    auto at = [&](int row, int role) { return model->data(model->index(row), role); };
    QCOMPARE(at(0, OutlineModel::TitleRole).toString(), QStringLiteral("Spaced title"));
    QCOMPARE(at(0, OutlineModel::PageRole).toInt(), 1);
    QCOMPARE(at(0, OutlineModel::NodeRole).toInt(), 0);
    QVERIFY(qAbs(at(0, OutlineModel::PointYRole).toDouble() - 100) < 0.01);
    QCOMPARE(at(0, OutlineModel::ZoomRole).toDouble(), 2.0);
    QCOMPARE(at(0, OutlineModel::ItemColorRole).value<QColor>(), QColor(255, 0, 0));
    QVERIFY(at(0, OutlineModel::ItalicRole).toBool());
    QVERIFY(at(0, OutlineModel::BoldRole).toBool());
    // A stored black is no colour; an unset y is -1, an unset zoom 0.
    QCOMPARE(at(1, OutlineModel::ItemColorRole).value<QColor>().alpha(), 0);
    QCOMPARE(at(1, OutlineModel::PointYRole).toDouble(), -1.0);
    QCOMPARE(at(1, OutlineModel::ZoomRole).toDouble(), 0.0);
    QVERIFY(at(1, OutlineModel::ItalicRole).toBool());
    QVERIFY(!at(1, OutlineModel::BoldRole).toBool());
    QCOMPARE(at(2, OutlineModel::PageRole).toInt(), -1);
    QCOMPARE(at(2, OutlineModel::PointYRole).toDouble(), -1.0);
    // Components are clamped to 0..1.
    QCOMPARE(at(3, OutlineModel::ItemColorRole).value<QColor>(), QColor::fromRgbF(1, 0.5f, 0));
    QVERIFY(!at(0, Qt::DisplayRole).isValid());
    QVERIFY(!at(9, OutlineModel::TitleRole).isValid());
  }

  void targetsPastTheLastPageLeadNowhere() {
    BookmarksDocument doc;
    QVERIFY(openRead(doc, fileOf(QStringLiteral("pages.pdf"), 6, {{0, "P0", 0, 10}, {0, "P5", 5, 10}, {0, "P2", 2}})));
    OutlineModel* model = doc.outline();
    QCOMPARE(model->rowForPage(3), 2);
    QCOMPARE(model->rowForPage(4), 2);
    QCOMPARE(model->rowForPage(5), 2);
    QCOMPARE(model->rowForPage(7), 2);
    QCOMPARE(model->rowForPage(1), 0);
    QCOMPARE(model->rowForPage(-1), -1);
    // Read against a layout of five pages, the sixth page is past the end.
    QList<OutlineModel::Node> nodes = OutlineModel::readNodes(doc.handle(), 5);
    QCOMPARE(nodes[1].page, -1);
    QCOMPARE(nodes[1].pointY, -1.0);
    model->adopt(nodes);
    QCOMPARE(model->rowForPage(5), 2);
    QCOMPARE(model->rowForPage(1), 0);
    QCOMPARE(model->data(model->index(1), OutlineModel::PageRole).toInt(), -1);
  }

  void activeRowSkipsHiddenNodes() {
    BookmarksDocument doc;
    QVERIFY(openRead(doc, fileOf(QStringLiteral("hidden.pdf"), 6,
                                 {{0, "A", 0}, {1, "A1", 3}, {0, "B", 4}, {1, "B1", 5}})));
    OutlineModel* model = doc.outline();
    QCOMPARE(model->count(), 4);
    QCOMPARE(model->rowForPage(3), 1);
    model->toggle(0);
    QCOMPARE(model->count(), 3);
    // A1 is hidden: its collapsed parent is the answer.
    QCOMPARE(model->rowForPage(3), 0);
    QCOMPARE(model->rowForNode(1), -1);
    QCOMPARE(model->rowForNode(2), 1);
  }

  void toggleAndExpandAll() {
    BookmarksDocument doc;
    QList<FixtureBookmark> deep{{0, "A", 0}, {1, "A1", 0}, {2, "A1a", 0}, {3, "A1a-i", 0}, {0, "B", 0}, {1, "B1", 0}};
    QVERIFY(openRead(doc, fileOf(QStringLiteral("deep.pdf"), 1, deep)));
    OutlineModel* model = doc.outline();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(rowTitles(*model), (QStringList{"A", "A1", "B", "B1"}));
    QSignalSpy counted(model, &OutlineModel::countChanged);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    model->toggle(-1);
    model->toggle(4);
    QCOMPARE(counted.size(), 0);
    model->toggle(1);
    QCOMPARE(rowTitles(*model), (QStringList{"A", "A1", "A1a", "B", "B1"}));
    // A leaf flips too, showing nothing more.
    model->toggle(2);
    QCOMPARE(model->count(), 6);
    model->toggle(2);
    QCOMPARE(counted.size(), 3);
    QCOMPARE(reset.size(), 3);
    model->expandAll(true);
    QCOMPARE(model->count(), 6);
    QVERIFY(!model->nodes()[3].expanded);  // no children: not expanded
    model->expandAll(false);
    QCOMPARE(rowTitles(*model), (QStringList{"A", "B"}));
    QCOMPARE(counted.size(), 5);
  }

  void revealExpandsAncestors() {
    BookmarksDocument doc;
    QList<FixtureBookmark> deep{{0, "A", 0}, {1, "A1", 0}, {2, "A1a", 0}, {0, "B", 0}};
    QVERIFY(openRead(doc, fileOf(QStringLiteral("reveal.pdf"), 1, deep)));
    OutlineModel* model = doc.outline();
    model->expandAll(false);
    QSignalSpy counted(model, &OutlineModel::countChanged);
    QSignalSpy revealed(model, &OutlineModel::revealed);
    model->reveal(2);
    QCOMPARE(counted.size(), 1);
    QCOMPARE(revealed.size(), 1);
    QCOMPARE(revealed.at(0).at(0).toInt(), 2);
    QCOMPARE(model->count(), 4);
    // Already shown: no reset, the row all the same.
    model->reveal(3);
    QCOMPARE(counted.size(), 1);
    QCOMPARE(revealed.last().at(0).toInt(), 3);
    model->reveal(4);
    model->reveal(-1);
    QCOMPARE(revealed.size(), 2);
  }

  // An edited title: that node starts from its open flag, the others keep
  // their state; the generation moves on with every rebuild.
  void rebuildKeepsExpansion() {
    BookmarksDocument doc;
    QList<FixtureBookmark> items{{0, "A", 0, NAN, 0, true}, {1, "A1", 0}, {2, "A1a", 0},
                                 {0, "B", 0, NAN, 0, true}, {1, "B1", 0}, {0, "C", 0},
                                 {1, "C1", 0}};
    QVERIFY(openRead(doc, fileOf(QStringLiteral("keep.pdf"), 1, items)));
    OutlineModel* model = doc.outline();
    model->toggle(1);  // A1 expanded
    model->toggle(3);  // B collapsed
    QCOMPARE(rowTitles(*model), (QStringList{"A", "A1", "A1a", "B", "C", "C1"}));
    QList<OutlineModel::Node> nodes = OutlineModel::readNodes(doc.handle(), doc.pageCount());
    // B renamed (open in the file, so expanded), C renamed (closed).
    nodes[3].title = QStringLiteral("B renamed");
    nodes[5].title = QStringLiteral("C renamed");
    const int generation = model->generation();
    QSignalSpy changed(model, &OutlineModel::generationChanged);
    model->adopt(nodes);
    QCOMPARE(model->generation(), generation + 1);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(rowTitles(*model), (QStringList{"A", "A1", "A1a", "B renamed", "B1", "C renamed"}));
  }

  // A bookmark edit reads the rows again at once and reveals the bookmark
  // it placed; an undo of it reads them again on the pool.
  void bookmarkEditsRebuildAndReveal() {
    BookmarksDocument doc;
    QVERIFY(openRead(doc, fileOf(QStringLiteral("move.pdf"), 2,
                                 {{0, "A", 0}, {1, "A1", 0}, {2, "A1a", 1}, {0, "B", 1}, {1, "B1", 1}})));
    OutlineModel* model = doc.outline();
    model->expandAll(false);
    QCOMPARE(rowTitles(*model), (QStringList{"A", "B"}));
    const int generation = model->generation();
    QSignalSpy revealed(model, &OutlineModel::revealed);
    // A1a becomes B's last child: B opens to show it.
    QVERIFY(awaitEdit(doc, [&] { return doc.bookmarks()->moveBookmark(2, 3, 2); }));
    QCOMPARE(model->generation(), generation + 1);
    QCOMPARE(rowTitles(*model), (QStringList{"A", "B", "B1", "A1a"}));
    QCOMPARE(revealed.size(), 1);
    QCOMPARE(revealed.at(0).at(0).toInt(), 3);
    // A rename: the renamed node is new, the others keep their state.
    QVERIFY(awaitEdit(doc, [&] { return doc.bookmarks()->renameBookmark(0, QStringLiteral("A renamed")); }));
    QCOMPARE(model->generation(), generation + 2);
    QCOMPARE(rowTitles(*model), (QStringList{"A renamed", "B", "B1", "A1a"}));
    QCOMPARE(revealed.size(), 1);
    doc.undo();
    QTRY_COMPARE(model->generation(), generation + 3);
    QCOMPARE(rowTitles(*model).first(), QStringLiteral("A"));
  }

  // The rows an edit shows without reading the outline again are the rows a
  // read of what it wrote gives; a failed edit shows the outline as it is.
  void editShowsWhatAReadGives_data() {
    QTest::addColumn<QString>("op");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<bool>("done");
    QTest::newRow("add") << "add" << QVariantList{"New", 1} << true;
    QTest::newRow("add past the last page") << "add" << QVariantList{"Far", 9} << true;
    QTest::newRow("add at a spot") << "addAt" << QVariantList{"Here", 1, 123.456789, 1.75} << true;
    QTest::newRow("rename") << "rename" << QVariantList{1, "  Re   named "} << true;
    QTest::newRow("style") << "style" << QVariantList{3, QColor(220, 38, 38), true, false} << true;
    QTest::newRow("no colour") << "style" << QVariantList{0, QColor(Qt::transparent), false, true} << true;
    QTest::newRow("delete the only child") << "delete" << QVariantList{4} << true;
    QTest::newRow("delete a branch") << "delete" << QVariantList{0} << true;
    QTest::newRow("move before") << "move" << QVariantList{3, 0, 0} << true;
    QTest::newRow("move after a branch") << "move" << QVariantList{0, 3, 1} << true;
    QTest::newRow("move into a leaf") << "move" << QVariantList{5, 2, 2} << true;
    QTest::newRow("move into itself") << "move" << QVariantList{0, 2, 2} << false;
  }

  void editShowsWhatAReadGives() {
    QFETCH(QString, op);
    QFETCH(QVariantList, args);
    QFETCH(bool, done);
    BookmarksDocument doc;
    // A open with A1 (A1a under it), B open with its one child, C black.
    QVERIFY(openRead(doc, fileOf(QStringLiteral("edits.pdf"), 3,
                                 {{0, "A", 0, 100, 2, true},
                                  {1, "A1", 1, NAN, 0, true, 0.2, 0.4, 0.6, 1},
                                  {2, "A1a", 2, 50},
                                  {0, "B", 1, NAN, 0, true, -1, 0, 0, 3},
                                  {1, "B1", 2},
                                  {0, "C", 2, 10, 0, false, 0, 0, 0}})));
    OutlineModel* model = doc.outline();
    const QStringList before = nodeTexts(model->nodes());
    const int generation = model->generation();
    const bool ok = runEdit(doc, op, args);
    QCOMPARE(ok, done);
    QCOMPARE(model->generation(), generation + 1);
    const QStringList shown = nodeTexts(model->nodes());
    QCOMPARE(shown, nodeTexts(OutlineModel::readNodes(doc.handle(), doc.pageCount())));
    QCOMPARE(shown != before, done);
  }

  // An edit right after an undo: the undo's read on the pool, begun before
  // the edit, does not bring back the rows from before it.
  void editDropsAnEarlierRead() {
    BookmarksDocument doc;
    QVERIFY(openRead(doc, fileOf(QStringLiteral("drop.pdf"), 1, {{0, "A", 0}, {0, "B", 0}})));
    OutlineModel* model = doc.outline();
    QVERIFY(awaitEdit(doc, [&] { return doc.bookmarks()->renameBookmark(0, QStringLiteral("A2")); }));
    doc.undo();
    QVERIFY(awaitEdit(doc, [&] { return doc.bookmarks()->renameBookmark(1, QStringLiteral("B2")); }));
    QCOMPARE(rowTitles(*model), (QStringList{"A", "B2"}));
    QTest::qWait(200);  // the dropped read's rows would show here
    QCOMPARE(rowTitles(*model), (QStringList{"A", "B2"}));
  }

  // A page deletion and its undo read the outline again (on the pool).
  void pageEditsAndUndoRebuild() {
    PagedBookmarksDocument doc;
    QVERIFY(openRead(doc, fileOf(QStringLiteral("edit.pdf"), 4, {{0, "First", 0}, {0, "Last", 3, 50}})));
    OutlineModel* model = doc.outline();
    const int generation = model->generation();
    QVERIFY(doc.pages()->deletePages({3}));
    QTRY_COMPARE(model->generation(), generation + 1);
    QCOMPARE(model->data(model->index(1), OutlineModel::PageRole).toInt(), -1);
    doc.undo();
    QTRY_COMPARE(model->generation(), generation + 2);
    QCOMPARE(model->data(model->index(1), OutlineModel::PageRole).toInt(), 3);
    // Two changes in a row: the first read's rows are dropped, the second's
    // shown.
    doc.redo();
    doc.undo();
    QTRY_COMPARE(model->generation(), generation + 3);
    QTest::qWait(50);  // a further read would show here
    QCOMPARE(model->generation(), generation + 3);
    QCOMPARE(model->data(model->index(1), OutlineModel::PageRole).toInt(), 3);
  }

  // Asked from another thread, the rebuild happens on the model's.
  void rebuildFromAnotherThreadIsQueued() {
    BookmarksDocument doc;
    QVERIFY(openRead(doc, fileOf(QStringLiteral("thread.pdf"), 1, {{0, "Only", 0}})));
    OutlineModel* model = doc.outline();
    const int generation = model->generation();
    std::unique_ptr<QThread> thread(QThread::create([&] { model->rebuild(&doc); }));
    thread->start();
    QVERIFY(thread->wait(TestTime::ms(kReadTimeoutMs)));
    QCOMPARE(model->generation(), generation);
    QTRY_COMPARE(model->generation(), generation + 1);
    QCOMPARE(model->count(), 1);
  }

  // A reload reads the new file's outline; closing the document while a
  // read runs waits for it.
  void reloadReadsAnew() {
    BookmarksDocument doc;
    const QString path = fileOf(QStringLiteral("reload.pdf"), 2, {{0, "Old", 0}});
    QVERIFY(openRead(doc, path));
    QCOMPARE(rowTitles(*doc.outline()), QStringList{"Old"});
    const QString other = fileOf(QStringLiteral("reload2.pdf"), 2, {{0, "New", 1}, {0, "Newer", 0}});
    const int generation = doc.outline()->generation();
    QVERIFY(doc.reload(other));
    QTRY_COMPARE(doc.outline()->generation(), generation + 1);
    QCOMPARE(rowTitles(*doc.outline()), (QStringList{"New", "Newer"}));
    doc.outline()->rebuildLater(&doc);
    doc.close();
  }

  void corpusAgainstMutool_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("password");
    for (const char* path : {"qpdf/hybrid-xref.pdf", "pdfcpu/testdata/T4.pdf", "pdfcpu/testdata/5116.DCT_Filter.pdf",
                             "py-pdf-samples/009-pdflatex-geotopo/GeoTopo-komprimiert.pdf",
                             "py-pdf-samples/014-outlines/mistitled_outlines_example.pdf", "pdf20examples/pdf20-utf8-test.pdf"})
      QTest::newRow(path) << QString::fromLatin1(path) << QString();
    QTest::newRow("qpdf/V4-aes.pdf (encrypted)") << QStringLiteral("qpdf/V4-aes.pdf") << QString();
  }

  void corpusAgainstMutool() {
    QFETCH(QString, path);
    QFETCH(QString, password);
    const QList<MutoolItem> expected = mutoolOutline(corpusFile(path));
    QVERIFY(!expected.isEmpty());
    BookmarksDocument doc;
    QVERIFY(openRead(doc, corpusFile(path), password));
    const auto& nodes = doc.outline()->nodes();
    QCOMPARE(nodes.size(), expected.size());
    for (qsizetype i = 0; i < nodes.size(); ++i) {
      const QByteArray where = "item " + QByteArray::number(i) + " " + nodes[i].title.toUtf8();
      QVERIFY2(nodes[i].depth == expected[i].depth, where.constData());
      QVERIFY2(nodes[i].title == expected[i].title, where.constData());
      QVERIFY2(nodes[i].page == expected[i].page, where.constData());
    }
  }

  // mutool refuses this loop and qpdf repeats two items; each item is read
  // once.
  void outlineWithLoop() {
    BookmarksDocument doc;
    QVERIFY(openRead(doc, corpusFile(QStringLiteral("qpdf/outlines-with-loop.pdf"))));
    const auto& nodes = doc.outline()->nodes();
    const QStringList firstWords{"Potato", "Mern", "Biherbadem", "Glarpenspliel", "Hagoogamagoogle",
                                 "Gawehwehweh", "Jawarnianbvarwash", "Salad"};
    const QList<int> depths{0, 1, 2, 3, 3, 2, 3, 0};
    QCOMPARE(nodes.size(), firstWords.size());
    for (qsizetype i = 0; i < nodes.size(); ++i) {
      QCOMPARE(nodes[i].title.section(QLatin1Char(' '), 0, 0), firstWords[i]);
      QCOMPARE(nodes[i].depth, depths[i]);
    }
    // Named by a destination name, resolved by the engine.
    QCOMPARE(nodes[3].page, 18);
  }
};

QTEST_MAIN(OutlineModelTest)
#include "outline_model_test.moc"
