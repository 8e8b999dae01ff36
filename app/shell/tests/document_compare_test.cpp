// Comparing two documents of known lines with the real engine: the rows and
// marks of changed, inserted, deleted and adjacent lines, texts cut at 300
// characters, the limits on differences and rows, a document closed during
// the job, the same document chosen twice, clearing after a close, and the
// compared pair.

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "models/tests/text_fixture.h"
#include "shell/app_controller.h"
#include "shell/document_compare.h"
#include "tests/test_time.h"

namespace {

constexpr int kLinesPerPage = 50;

using Lines = QList<QByteArray>;
using Rows = QVariantList;

Lines numbered(const char* prefix, int count, int from = 0) {
  Lines lines;
  for (int i = from; i < from + count; ++i)
    lines.append(prefix + QByteArray::number(i));
  return lines;
}

Lines replaced(Lines lines, int index, const QByteArray& line) {
  lines[index] = line;
  return lines;
}

Lines inserted(Lines lines, int index, const Lines& more) {
  for (int i = 0; i < more.size(); ++i)
    lines.insert(index + i, more.at(i));
  return lines;
}

Lines removed(Lines lines, int index, int count = 1) {
  lines.remove(index, count);
  return lines;
}

QVariantMap row(const char* type, int pageA, int pageB, const QString& before, const QString& after) {
  return {{QStringLiteral("type"), QString::fromLatin1(type)},
          {QStringLiteral("pageA"), pageA},
          {QStringLiteral("pageB"), pageB},
          {QStringLiteral("before"), before},
          {QStringLiteral("after"), after}};
}

int markCount(const EditorDocument* doc) {
  int count = 0;
  for (const QList<QRectF>& rects : doc->compareMarks())
    count += int(rects.size());
  return count;
}

}  // namespace

class DocumentCompareTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  int m_files = 0;

  // A document of the lines, 50 to a page.
  QString document(const Lines& lines) {
    QList<QByteArray> pages;
    for (qsizetype i = 0; i < lines.size() || pages.isEmpty(); i += kLinesPerPage)
      pages.append(lines.mid(i, kLinesPerPage).join('\n'));
    return writeFile(QDir(m_dir.path()), QStringLiteral("doc%1.pdf").arg(++m_files), pdfWithPageTexts(pages));
  }

  // Opens a, then compares it with b.
  static bool compare(AppController& app, const QString& a, const QString& b) {
    if (!app.openPath(a))
      return false;
    app.compareWith(QUrl::fromLocalFile(b));
    return QTest::qWaitFor([&] { return !app.comparing(); }, TestTime::ms(60000));
  }

private slots:
  void initTestCase() { QVERIFY(m_dir.isValid()); }

  void differencesAreListedAndMarked_data() {
    QTest::addColumn<Lines>("a");
    QTest::addColumn<Lines>("b");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("marksA");
    QTest::addColumn<int>("marksB");
    const Lines base = numbered("line ", 60);
    QTest::newRow("two empty documents") << Lines{""} << Lines{""} << Rows{} << 0 << 0;
    QTest::newRow("an unchanged copy") << base << base << Rows{} << 0 << 0;
    QTest::newRow("one changed line on the second page")
        << base << replaced(base, 55, "changed text") << Rows{row("changed", 1, 1, "line 55", "changed text")} << 1
        << 1;
    QTest::newRow("an inserted line") << base << inserted(base, 3, {"new line"})
                                      << Rows{row("added", -1, 0, "", "new line")} << 0 << 1;
    QTest::newRow("a deleted line, the page's first")
        << base << removed(base, 50) << Rows{row("removed", 1, -1, "line 50", "")} << 1 << 0;
    QTest::newRow("two adjacent changed lines, one row")
        << base << replaced(replaced(base, 10, "first new"), 11, "second new")
        << Rows{row("changed", 0, 0, "line 10 line 11", "first new second new")} << 2 << 2;
    QTest::newRow("two changes apart, two rows")
        << base << replaced(removed(base, 40), 5, "other")
        << Rows{row("changed", 0, 0, "line 5", "other"), row("removed", 0, -1, "line 40", "")} << 2 << 1;
    const Lines many = numbered("removed text number ", 30);
    QString joined = QString::fromLatin1(many.join(' '));
    joined.truncate(300);
    QTest::newRow("a removed text cut at 300 characters")
        << inserted(base, 20, many) << base << Rows{row("removed", 0, -1, joined, "")} << 30 << 0;
  }
  void differencesAreListedAndMarked() {
    QFETCH(Lines, a);
    QFETCH(Lines, b);
    QFETCH(Rows, rows);
    QFETCH(int, marksA);
    QFETCH(int, marksB);
    AppController app;
    QSignalSpy errors(&app, &AppController::errorMessage);
    QSignalSpy toasts(&app, &AppController::toast);
    QVERIFY(compare(app, document(a), document(b)));
    QVERIFY(errors.isEmpty());
    QCOMPARE(app.compareResults(), rows);
    const EditorDocument* first = app.documentAt(0);
    const EditorDocument* other = app.documentAt(1);
    QCOMPARE(markCount(first), marksA);
    QCOMPARE(markCount(other), marksB);
    QCOMPARE(first->compareColor(), QColor(220, 38, 38));
    QCOMPARE(other->compareColor(), QColor(22, 163, 74));
    for (const QVariant& each : rows) {
      // A row's first line is marked on its page.
      const int pageA = each.toMap().value(QStringLiteral("pageA")).toInt();
      QVERIFY(pageA < 0 || !first->compareMarks().value(pageA).isEmpty());
    }
    QCOMPARE(toasts.last().first().toString(), rows.isEmpty() ? QStringLiteral("두 문서의 텍스트가 같습니다")
                                                              : QStringLiteral("차이 %1곳을 찾았습니다").arg(rows.size()));
  }

  // The edit script on hash lists: the common lines kept, short and long
  // lists (positions past 16 bits), and a cap that is too low.
  void theScriptKeepsTheCommonLines_data() {
    QTest::addColumn<QList<size_t>>("a");
    QTest::addColumn<QList<size_t>>("b");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QList<qsizetype>>("dropped");  // lines of A off the common part
    QList<size_t> wide;
    for (size_t i = 0; i < 70000; ++i)
      wide.append(i);
    QList<size_t> wideMinus = wide;
    wideMinus.remove(69990);
    QTest::newRow("one removed, one added") << QList<size_t>{1, 2, 3, 4} << QList<size_t>{1, 3, 4, 5} << 10 << true
                                            << QList<qsizetype>{1};
    QTest::newRow("all different") << QList<size_t>{1, 2} << QList<size_t>{3, 4} << 10 << true
                                   << QList<qsizetype>{0, 1};
    QTest::newRow("70000 lines, one removed near the end") << wide << wideMinus << 10 << true
                                                           << QList<qsizetype>{69990};
    QTest::newRow("over the cap") << QList<size_t>{1, 2, 3} << QList<size_t>{4, 5, 6} << 5 << false
                                  << QList<qsizetype>{0, 1, 2};
  }
  void theScriptKeepsTheCommonLines() {
    QFETCH(QList<size_t>, a);
    QFETCH(QList<size_t>, b);
    QFETCH(int, limit);
    QFETCH(bool, ok);
    QFETCH(QList<qsizetype>, dropped);
    QByteArray keepA;
    QByteArray keepB;
    QCOMPARE(diffLines(a, b, &keepA, &keepB, limit), ok);
    QCOMPARE(keepA.size(), a.size());
    QCOMPARE(keepB.size(), b.size());
    QList<qsizetype> off;
    for (qsizetype i = 0; i < keepA.size(); ++i)
      if (!keepA.at(i))
        off.append(i);
    QCOMPARE(off, dropped);
    // Kept lines pair up in order with equal lines of B.
    qsizetype j = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
      if (!keepA.at(i))
        continue;
      while (j < b.size() && !keepB.at(j))
        ++j;
      QVERIFY(j < b.size());
      QCOMPARE(b.at(j++), a.at(i));
    }
    for (; j < b.size(); ++j)
      QVERIFY(!keepB.at(j));
  }

  // 3000 unrelated lines on each side need 6000 edits: refused, nothing
  // marked. 3100 removed lines between common ones: 3000 rows listed, every
  // line marked.
  void limits() {
    {
      AppController app;
      QSignalSpy errors(&app, &AppController::errorMessage);
      QVERIFY(compare(app, document(numbered("apple ", 3000)), document(numbered("pear ", 3000))));
      QCOMPARE(errors.size(), 1);
      QCOMPARE(errors.first().first().toString(), QStringLiteral("두 문서의 차이가 너무 많아 비교할 수 없습니다."));
      QVERIFY(app.compareResults().isEmpty());
      QCOMPARE(markCount(app.documentAt(0)) + markCount(app.documentAt(1)), 0);
    }
    Lines interleaved;
    for (int i = 0; i < 3100; ++i)
      interleaved << "kept " + QByteArray::number(i) << "gone " + QByteArray::number(i);
    AppController app;
    QVERIFY(compare(app, document(interleaved), document(numbered("kept ", 3100))));
    QCOMPARE(app.compareResults().size(), 3000);
    QCOMPARE(markCount(app.documentAt(0)), 3100);
    QCOMPARE(markCount(app.documentAt(1)), 0);
    QCOMPARE(app.compareResults().last(), QVariant(row("removed", 119, -1, "gone 2999", "")));
  }

  // The first document closed while the job runs: no message, no notice.
  void aDocumentClosedMidJobEndsSilently() {
    AppController app;
    QVERIFY(app.openPath(document(numbered("alpha ", 2000))));
    QSignalSpy errors(&app, &AppController::errorMessage);
    QSignalSpy toasts(&app, &AppController::toast);
    app.compareWith(QUrl::fromLocalFile(document(numbered("beta ", 2000))));
    QVERIFY(app.comparing());
    app.closeDocument(0);
    QTRY_VERIFY_WITH_TIMEOUT(!app.comparing(), 60000);
    QVERIFY(errors.isEmpty());
    QVERIFY(toasts.isEmpty());
    QVERIFY(app.compareResults().isEmpty());
    QCOMPARE(markCount(app.documentAt(0)), 0);
  }

  // Choosing the current document says so and leaves nothing waiting: a
  // document opened later is not compared. An open one is switched to and
  // compared.
  void theOtherDocumentMayBeOpenOrTheSame() {
    const QString a = document(numbered("line ", 10));
    const QString b = document(replaced(numbered("line ", 10), 4, "four"));
    AppController app;
    QVERIFY(app.openPath(a));
    QSignalSpy toasts(&app, &AppController::toast);
    QSignalSpy compares(&app, &AppController::compareChanged);
    app.compareWith(QUrl::fromLocalFile(a));
    QCOMPARE(toasts.size(), 1);
    QCOMPARE(toasts.first().first().toString(), QStringLiteral("같은 문서입니다. 비교할 다른 문서를 고르세요."));
    QVERIFY(app.openPath(b));
    QVERIFY(!app.comparing());
    QVERIFY(compares.isEmpty());

    app.setCurrentIndex(0);
    app.compareWith(QUrl::fromLocalFile(b));
    QCOMPARE(app.currentIndex(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!app.comparing(), 60000);
    QCOMPARE(app.compareResults(), Rows{row("changed", 0, 0, "line 4", "four")});

    // Closing one of the two, then clearing: the other's marks go too.
    app.closeDocument(0);
    QCOMPARE(markCount(app.documentAt(0)), 1);
    QSignalSpy repaints(app.documentAt(0), &PdfDocument::pagesChanged);
    app.clearCompare();
    QCOMPARE(markCount(app.documentAt(0)), 0);
    QVERIFY(app.compareResults().isEmpty());
    QCOMPARE(repaints.size(), 1);
  }

  // The pair is the original and the other file, whichever tabs they have:
  // here the other file is the first tab. A closed one reads as none, and
  // a clear forgets both.
  void thePairIsExposed() {
    const QString a = document(numbered("line ", 10));
    const QString b = document(replaced(numbered("line ", 10), 4, "four"));
    AppController app;
    QVERIFY(app.compareA() == nullptr && app.compareB() == nullptr);
    QVERIFY(app.openPath(b));
    QVERIFY(compare(app, a, b));
    EditorDocument* const original = app.documentAt(1);
    EditorDocument* const other = app.documentAt(0);
    QCOMPARE(app.compareA(), original);
    QCOMPARE(app.compareB(), other);
    QCOMPARE(app.property("compareA").value<EditorDocument*>(), original);
    app.closeDocument(0);
    QCOMPARE(app.compareA(), original);
    QVERIFY(app.compareB() == nullptr);
    app.clearCompare();
    QVERIFY(app.compareA() == nullptr);
  }
};

QTEST_MAIN(DocumentCompareTest)
#include "document_compare_test.moc"
