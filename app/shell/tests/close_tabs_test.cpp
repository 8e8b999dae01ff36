// Closing and moving tabs: which document becomes current, which modified
// document is asked about first, the close that waits for a lease or a
// running render without blocking, and the engine caches released after the
// last close.

#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>
#include <atomic>
#include <memory>
#include <thread>

#include "base/engine_setup.h"
#include "document/document_leases.h"
#include "document/tests/pdf_fixture.h"
#include "shell/app_controller.h"
#include "tests/test_time.h"
#include "tools/pdf_tools.h"
#include "view/render_queue.h"

namespace {

// The position is also the tab index: openTabs opens these files in order, so the indexes in the
// data rows can be read as letters.
const QStringList kNames{"a", "b", "c", "d"};

// Names a tile of the first page at its present revision. The scale is part of the key, so the
// tiles at 0.25 and 2.0 in closeWhileItsPageRenders are two separate entries.
TileKey pageKey(const EditorDocument& doc, double scale) {
  TileKey key;
  key.docId = doc.docId();
  key.page = 0;
  key.revision = doc.pageRevision(0);
  key.zoomKey = TileKey::zoomKeyFor(scale);
  return key;
}

QStringList tabNames(const AppController& app) {
  QStringList names;
  for (int i = 0; i < app.count(); ++i)
    names.append(QFileInfo(app.documentAt(i)->filePath()).completeBaseName());
  return names;
}

// The tab model's rows by their name role.
QStringList rowNames(AppController& app) {
  // Read through the model's public interface, with the role found by its name as a QML delegate
  // would, so the rows are checked apart from documentAt.
  auto* tabs = qobject_cast<QAbstractListModel*>(app.tabs());
  QStringList names;
  for (int i = 0; i < tabs->rowCount(); ++i)
    names.append(tabs->data(tabs->index(i), tabs->roleNames().key("name")).toString());
  return names;
}

}  // namespace

// Each test has its own controller, but the render queue, the global thread pool and the files in
// m_dir are shared by all of them, so a test that uses the queue has to wait for its own work to
// end.
class CloseTabsTest : public QObject {
  Q_OBJECT

private slots:
  // Runs once. The tests modify documents only in memory and never save them, so the same four
  // files serve every test.
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    for (const QString& name : kNames)
      QVERIFY(!writeFile(QDir(m_dir.path()), name + QStringLiteral(".pdf"), pdfWithPages({"0 0 200 200"})).isEmpty());
  }

  void closeOne_data() {
    QTest::addColumn<int>("tabs");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("closed");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("newCurrent");
    // c slides into the closed tab's place, so the index stays 1 while the document behind it
    // changes.
    QTest::newRow("the current one in the middle") << 3 << 1 << 1 << QStringList{"a", "c"} << 1;
    // Nothing is left to the right, so the tab to the left, b, takes over.
    QTest::newRow("the current last one") << 3 << 2 << 2 << QStringList{"a", "b"} << 1;
    // c stays the current document; only its index drops from 2 to 1.
    QTest::newRow("left of the current") << 3 << 2 << 0 << QStringList{"b", "c"} << 1;
    QTest::newRow("right of the current") << 3 << 0 << 2 << QStringList{"a", "b"} << 0;
    QTest::newRow("the only one") << 1 << 0 << 0 << QStringList{} << -1;
    // Index 3 is one past the end of three tabs; the call must change nothing and emit nothing.
    QTest::newRow("outside the list") << 3 << 1 << 3 << QStringList{"a", "b", "c"} << 1;
  }
  void closeOne() {
    QFETCH(int, tabs);
    QFETCH(int, current);
    QFETCH(int, closed);
    QFETCH(QStringList, left);
    QFETCH(int, newCurrent);
    AppController app;
    openTabs(app, tabs);
    app.setCurrentIndex(current);
    QList<EditorDocument*> currentDuringListChange;
    // Notes what current() gives at the moment the list change is announced, which a signal spy
    // could not tell afterwards.
    connect(&app, &AppController::documentsChanged, this, [&] { currentDuringListChange.append(app.current()); });
    QSignalSpy currentChanged(&app, &AppController::currentChanged);
    app.closeDocument(closed);
    QCOMPARE(tabNames(app), left);
    QCOMPARE(rowNames(app), left);
    QCOMPARE(app.currentIndex(), newCurrent);
    const bool closedOne = closed < tabs;
    // One signal for each close, even when a tab to the right goes and neither the current
    // document nor its index changes.
    QCOMPARE(currentChanged.size(), closedOne ? 1 : 0);
    // While the list changes there is no current document, so a listener cannot reach the one
    // being closed. Comparing whole lists also pins the number of documentsChanged signals to one.
    QCOMPARE(currentDuringListChange, closedOne ? QList<EditorDocument*>{nullptr} : QList<EditorDocument*>{});
  }

  void modifiedAsksFirst() {
    AppController app;
    openTabs(app, 2);
    // Setting even empty metadata marks the document as modified, which is all these tests need
    // from it.
    QVERIFY(app.documentAt(0)->setMetadata({}));
    QSignalSpy asked(&app, &AppController::confirmClose);
    app.closeDocument(0);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first(), (QVariantList{0, QStringLiteral("a.pdf")}));
    QCOMPARE(app.count(), 2);
    // The second argument closes without asking, as the window does once the user has answered.
    app.closeDocument(0, true);
    QCOMPARE(tabNames(app), QStringList{"b"});
  }

  void closeMany_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("argument");
    QTest::addColumn<QList<int>>("modified");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("asked");  // the index confirmClose names, -1 for none
    const QStringList all{"a", "b", "c", "d"};
    QTest::newRow("all, none modified") << "all" << 0 << QList<int>{} << true << QStringList{} << -1 << -1;
    // Closing all asks before it closes anything: a and d are unmodified, yet all four tabs stay.
    // The tab asked about becomes current.
    QTest::newRow("all, the rightmost modified asked") << "all" << 0 << QList<int>{1, 2} << false << all << 2 << 2;
    // Unlike closing all, this closes the unmodified b and d at once. c then moves from 2 to 1,
    // and the question names that new index.
    QTest::newRow("others, one modified") << "others" << 0 << QList<int>{2} << false << QStringList{"a", "c"} << 1 << 1;
    QTest::newRow("others, none modified") << "others" << 1 << QList<int>{} << true << QStringList{"b"} << 0 << -1;
    // An index outside the list closes nothing and still returns true, since nothing is left to
    // ask.
    QTest::newRow("others of a tab outside") << "others" << 7 << QList<int>{} << true << all << 0 << -1;
    // c closes at once, so d moves from 3 to 2 and is asked about and made current there.
    QTest::newRow("right, one modified") << "right" << 1 << QList<int>{3} << false << QStringList{"a", "b", "d"} << 2 << 2;
    QTest::newRow("right, none modified") << "right" << 0 << QList<int>{} << true << QStringList{"a"} << 0 << -1;
    // Taken literally, "right of -1" would begin at 0 and cover every tab; the modified b makes
    // sure a question would be noticed.
    QTest::newRow("right of a tab outside") << "right" << -1 << QList<int>{1} << true << all << 0 << -1;
  }
  void closeMany() {
    QFETCH(QString, call);
    QFETCH(int, argument);
    QFETCH(QList<int>, modified);
    QFETCH(bool, result);
    QFETCH(QStringList, left);
    QFETCH(int, current);
    QFETCH(int, asked);
    AppController app;
    openTabs(app, 4);
    app.setCurrentIndex(0);
    for (int index : modified)
      QVERIFY(app.documentAt(index)->setMetadata({}));
    QSignalSpy confirm(&app, &AppController::confirmClose);
    // The argument has no meaning for "all"; any other unknown word would count as "right".
    const bool returned = call == QLatin1String("all")      ? app.closeAll()
                          : call == QLatin1String("others") ? app.closeOthers(argument)
                                                            : app.closeToRight(argument);
    QCOMPARE(returned, result);
    QCOMPARE(tabNames(app), left);
    QCOMPARE(app.currentIndex(), current);
    QCOMPARE(confirm.size(), asked < 0 ? 0 : 1);
    if (asked >= 0)
      QCOMPARE(confirm.first().first().toInt(), asked);
  }

  // Each question answered by closing its document asks the next one, until
  // none is left; a quit then says the window may close. A document kept
  // ends the close, and a later single close does not bring it back.
  void answeredCloseGoesOn_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<QList<int>>("modified");
    QTest::addColumn<QList<int>>("askedInTurn");
    QTest::addColumn<QStringList>("left");
    // Asked from the right: closing d and then c leaves the indexes to their left unchanged, so a
    // is still 0 when its turn comes.
    QTest::newRow("quit") << "quit" << QList<int>{0, 2, 3} << QList<int>{3, 2, 0} << QStringList{};
    QTest::newRow("all") << "all" << QList<int>{1, 2} << QList<int>{2, 1} << QStringList{};
    // c closes at once, leaving a, b, d. Here the left one is asked first: a at 0, and once it is
    // gone d has moved to 1.
    QTest::newRow("others of b") << "others" << QList<int>{0, 3} << QList<int>{0, 1} << QStringList{"b"};
  }
  void answeredCloseGoesOn() {
    QFETCH(QString, call);
    QFETCH(QList<int>, modified);
    QFETCH(QList<int>, askedInTurn);
    QFETCH(QStringList, left);
    AppController app;
    openTabs(app, 4);
    for (int index : modified)
      QVERIFY(app.documentAt(index)->setMetadata({}));
    QSignalSpy confirm(&app, &AppController::confirmClose);
    QSignalSpy approved(&app, &AppController::quitApproved);
    const bool returned = call == QLatin1String("quit") ? app.quit()
                          : call == QLatin1String("all") ? app.closeAll()
                                                         : app.closeOthers(1);
    QVERIFY(!returned);
    QList<int> asked;
    // The next question comes from within closeAnswered, with no event loop in between, so a spy
    // that has not grown means that nothing is left to ask.
    while (confirm.size() > asked.size()) {
      const int index = confirm.at(asked.size()).first().toInt();
      asked.append(index);
      // The document has to be closed before closeAnswered, which then looks for the next one to
      // ask about.
      app.closeDocument(index, true);
      app.closeAnswered(true);
    }
    QCOMPARE(asked, askedInTurn);
    QCOMPARE(tabNames(app), left);
    // Only a quit tells the window that it may close, and it does so once, after the last answer.
    QCOMPARE(approved.size(), call == QLatin1String("quit") ? 1 : 0);
  }

  void keptDocumentEndsTheQuit() {
    AppController app;
    openTabs(app, 3);
    QVERIFY(app.documentAt(0)->setMetadata({}));
    // With two modified documents, a quit that had wrongly survived would have another question to
    // ask, and the spy would show it.
    QVERIFY(app.documentAt(2)->setMetadata({}));
    QSignalSpy confirm(&app, &AppController::confirmClose);
    QSignalSpy approved(&app, &AppController::quitApproved);
    // b is unmodified but stays open: a quit, like closing all, asks before it closes anything.
    QVERIFY(!app.quit());
    QCOMPARE(confirm.size(), 1);
    app.closeAnswered(false);
    // A tab closed alone afterwards is not taken for the quit's answer.
    app.closeDocument(1, true);
    app.closeAnswered(true);
    QCOMPARE(confirm.size(), 1);
    QCOMPARE(approved.size(), 0);
    QCOMPARE(tabNames(app), (QStringList{"a", "c"}));
  }

  void moveTab_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<int>("currentIndex");
    QTest::addColumn<bool>("moved");
    // The target is the index the tab ends up at, not a gap to insert before: a moved from 0 to 2
    // is last of three.
    QTest::newRow("0 to 2") << 0 << 2 << QStringList{"b", "c", "a"} << 2 << true;
    // a is current and is pushed from 0 to 1 by c arriving in front of it.
    QTest::newRow("2 to 0") << 2 << 0 << QStringList{"c", "a", "b"} << 1 << true;
    // A move onto its own place counts as refused, so it emits nothing.
    QTest::newRow("1 to 1") << 1 << 1 << QStringList{"a", "b", "c"} << 0 << false;
    QTest::newRow("to outside") << 0 << 3 << QStringList{"a", "b", "c"} << 0 << false;
    QTest::newRow("from negative") << -1 << 1 << QStringList{"a", "b", "c"} << 0 << false;
  }
  void moveTab() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, order);
    QFETCH(int, currentIndex);
    QFETCH(bool, moved);
    AppController app;
    openTabs(app, 3);
    app.setCurrentIndex(0);
    // The document is remembered by pointer, because after a move the same index may stand for
    // another tab.
    EditorDocument* current = app.current();
    QSignalSpy documents(&app, &AppController::documentsChanged);
    QSignalSpy currentChanged(&app, &AppController::currentChanged);
    app.moveTab(from, to);
    QCOMPARE(tabNames(app), order);
    QCOMPARE(rowNames(app), order);
    QCOMPARE(app.current(), current);
    QCOMPARE(app.currentIndex(), currentIndex);
    // One of each for a move, so the window updates once; none for a refusal.
    QCOMPARE(documents.size(), moved ? 1 : 0);
    QCOMPARE(currentChanged.size(), moved ? 1 : 0);
  }

  void currentIndexIsClamped_data() {
    QTest::addColumn<int>("tabs");
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("read");
    QTest::newRow("99 of three") << 3 << 99 << 2;
    // Too large an index becomes the last tab, but a negative one means no current tab, not the
    // first.
    QTest::newRow("-5 of three") << 3 << -5 << -1;
    QTest::newRow("1 of three") << 3 << 1 << 1;
    QTest::newRow("0 of none") << 0 << 0 << -1;
  }
  void currentIndexIsClamped() {
    QFETCH(int, tabs);
    QFETCH(int, written);
    QFETCH(int, read);
    AppController app;
    openTabs(app, tabs);
    app.setCurrentIndex(written);
    QCOMPARE(app.currentIndex(), read);
    // For -1 both sides are null, so documentAt has to accept an index outside the list.
    QCOMPARE(app.current(), app.documentAt(read));
  }

  // The event loop keeps running while a lease holds a closed document; the
  // document goes once the lease ends.
  void closeUnderALease() {
    AppController app;
    openTabs(app, 1);
    QPointer<EditorDocument> doc = app.current();
    const int id = doc->docId();
    // Takes the lease that the close must respect; the one releaseDocument below ends it.
    QCOMPARE(acquireDocument(id), doc.data());
    app.closeDocument(0);
    QCOMPARE(app.count(), 0);
    // A closed document gives out no new lease although it still exists. This failed call took
    // none, so there is nothing to release for it.
    QCOMPARE(acquireDocument(id), nullptr);
    letTheEventLoopRun();
    // The event loop has just run, so a deletion merely queued by the close would have happened by
    // now.
    QVERIFY(doc);
    releaseDocument(id);
    QTRY_VERIFY(!doc);
  }

  // A tab closed while its page renders: closing returns at once (another
  // thread holds the engine meanwhile), the document outlives the render
  // job that points at it, then goes with its cached tiles.
  void closeWhileItsPageRenders() {
    AppController app;
    openTabs(app, 1);
    // The first-page thumbnail's lease would hold the document too.
    QThreadPool::globalInstance()->waitForDone();
    QPointer<EditorDocument> doc = app.current();
    // Kept apart from the pointer, because the queue is still asked about this document after it
    // is gone.
    const int id = doc->docId();
    RenderQueue* queue = RenderQueue::instance();
    const QObject view;
    QSignalSpy ready(queue, &RenderQueue::tileReady);
    const TileKey cached = pageKey(*doc, 0.25);
    // At scale 0.25 the 200 by 200 page measures 50 by 50, so this one tile covers it. It is
    // rendered to the end first, so that the close has a cached tile to drop.
    queue->request(doc, cached, 0.25, QRect(0, 0, 50, 50), RenderQueue::VisiblePagePriority, &view);
    QVERIFY(ready.wait(TestTime::ms(10000)));
    QVERIFY(!queue->find(cached).isNull());

    // One semaphore tells the test that the engine is locked, the other tells the thread to let
    // go. They and the flag are declared before the thread, which uses them by reference.
    QSemaphore held;
    QSemaphore done;
    std::atomic<bool> holding{true};
    // The thread gets a plain pointer read here, since a QPointer is cleared on the thread that
    // deletes the object and is not meant to be read from another one meanwhile.
    EditorDocument* const document = doc;
    std::thread holder([&] {
      QMutexLocker engine(&document->engineMutex());
      held.release();
      // The time limit keeps a close that waits for the engine from hanging the test: the lock is
      // given up, the flag falls, and the check after the close fails.
      done.tryAcquire(1, TestTime::ms(20000));
      holding = false;
    });
    // Goes on only once the engine is locked, so the render requested next cannot finish before
    // the close.
    held.acquire();
    const TileKey rendering = pageKey(*doc, 2.0);
    queue->request(doc, rendering, 2.0, QRect(0, 0, 400, 400), RenderQueue::VisiblePagePriority, &view);
    // Let a pool thread take the job; it then waits for the engine. The
    // queue tells no job begun from one waiting to begin, so this is a
    // pause, as long as the machine's factor makes it.
    QTest::qWait(TestTime::ms(200));
    app.closeDocument(0);
    // The flag is still set, so the close returned while the engine was locked and did not wait
    // for it.
    QVERIFY(holding.load());
    QCOMPARE(app.count(), 0);
    // Without a job in the queue the document would have nothing to outlive, and the checks after
    // this would prove nothing.
    QVERIFY2(queue->documentBusy(id), "the render job had not started");
    letTheEventLoopRun();
    QVERIFY(doc);
    done.release();
    holder.join();
    QTRY_VERIFY(!doc);
    QVERIFY(!queue->documentBusy(id));
    // Both must be gone: the tile cached before the close, and the one whose render ended after
    // it.
    QVERIFY(queue->find(cached).isNull());
    QVERIFY(queue->find(rendering).isNull());
  }

  void cachesEmptyAfterTheLastClose() {
    const QString path = corpusFile(QStringLiteral("openpreserve/pdfCabinetOfHorrors/webCapture.pdf"));
    AppController app;
    QVERIFY(app.openPath(path));
    {
      // The page is rendered directly on the engine handle, which needs the document's engine
      // lock. The block gives the lock back before the close.
      QMutexLocker lock(&app.current()->engineMutex());
      KxPixmap pixmap{};
      QCOMPARE(kx_render_page(app.current()->handle(), 0, 1.0f, 0, &pixmap), 0);
      kx_free_pixmap(&pixmap);
    }
    // Matches any of the four sizes that starts with a digit other than zero: "font_kb=12" counts
    // as held, "font_kb=0" does not.
    const QRegularExpression held(QStringLiteral("(list|image|font|glyph)_kb=[1-9]"));
    // Checked before the close, since caches that were never filled would pass the check after it.
    QVERIFY2(engineCacheStats().contains(held), qPrintable(engineCacheStats()));
    app.closeDocument(0);
    // Tried again for a while, because the document and its caches may go only after closeDocument
    // has returned.
    QTRY_VERIFY2_WITH_TIMEOUT(!engineCacheStats().contains(held), qPrintable(engineCacheStats()), 3000);
  }

  // A tool job on the closing document stops at its next part; one on
  // another document runs to its end.
  void closingStopsOnlyItsOwnToolJob_data() {
    QTest::addColumn<bool>("closeItsOwn");
    QTest::newRow("its own document closed") << true;
    QTest::newRow("another document closed") << false;
  }
  void closingStopsOnlyItsOwnToolJob() {
    QFETCH(bool, closeItsOwn);
    AppController app;
    // The book is opened first and so is tab 0; the small a.pdf that openTabs adds is tab 1.
    QVERIFY(app.openPath(bookOfPages()));
    openTabs(app, 1);
    const QTemporaryDir out;
    QSignalSpy finished(app.pdfTools(), &PdfTools::finished);
    // One page to a part, so a job that runs to its end writes 150 files.
    app.pdfTools()->splitDocument(app.documentAt(0), 1, QUrl::fromLocalFile(out.path()));
    // Closed while it writes its parts, so that the job itself must notice.
    QTRY_VERIFY(!QDir(out.path()).entryList({QStringLiteral("*.pdf")}).isEmpty());
    app.closeDocument(closeItsOwn ? 0 : 1);
    QVERIFY(finished.wait(TestTime::ms(60000)));
    // The first argument of finished tells whether the job ran to its end.
    QCOMPARE(finished.first().at(0).toBool(), !closeItsOwn);
    const qsizetype parts = QDir(out.path()).entryList({QStringLiteral("*.pdf")}).size();
    // A stopped job keeps the parts it has written, so anything from 1 to 149 files is right.
    if (closeItsOwn)
      QVERIFY2(parts > 0 && parts < kBookPages, qPrintable(QString::number(parts)));
    else
      QCOMPARE(parts, kBookPages);
    // The count in the message matches the files on disk for a stopped job too. It is in Korean,
    // the source language, because no translation is installed here.
    QCOMPARE(finished.first().at(1).toString(), QStringLiteral("%1개 파일로 나눴습니다.").arg(parts));
  }

  // Quitting during a job returns once its body has stopped: nothing is
  // written after the controller is gone.
  void quittingWaitsForTheToolJob() {
    // Held by pointer so that the controller can be destroyed in the middle of the test.
    auto app = std::make_unique<AppController>();
    QVERIFY(app->openPath(bookOfPages()));
    const QTemporaryDir out;
    app->pdfTools()->splitDocument(app->documentAt(0), 1, QUrl::fromLocalFile(out.path()));
    QTRY_VERIFY(!QDir(out.path()).isEmpty());
    app.reset();
    const QStringList written = QDir(out.path()).entryList(QDir::Files);
    // Fewer files than pages shows that the job was cut short; a finished one would make the quiet
    // spell below meaningless.
    QVERIFY(written.size() < kBookPages);
    QThread::msleep(100);  // a quiet spell: nothing may be written
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), written);
  }

private:
  // Enough pages for the job to be still writing when a test acts on its first file.
  static constexpr qsizetype kBookPages = 150;

  // Written at the first call and shared by the tests that split it; splitting writes to another
  // directory and leaves the book as it is.
  QString bookOfPages() {
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("book.pdf"));
    if (!QFile::exists(path))
      writeFile(QDir(m_dir.path()), QStringLiteral("book.pdf"),
                pdfWithPages(QList<QByteArray>(kBookPages, QByteArrayLiteral("0 0 200 200"))));
    return path;
  }

  // Ten ticks of a 10 ms timer: the event loop runs (the close waits
  // without blocking it).
  void letTheEventLoopRun() {
    // QTRY_VERIFY runs the event loop while it waits, and the ticks, about 100 ms in all, are the
    // proof that it did.
    int ticks = 0;
    QTimer timer;
    timer.setInterval(10);
    connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
    timer.start();
    QTRY_VERIFY(ticks >= 10);
  }

  // Adds its tabs after those already open, so on a fresh controller tab i holds kNames[i]. The
  // count may be at most four, the number of names.
  void openTabs(AppController& app, int count) {
    for (int i = 0; i < count; ++i)
      QVERIFY(app.openPath(QDir(m_dir.path()).filePath(kNames.at(i) + QStringLiteral(".pdf"))));
  }

  // Removed with the test object, after the controllers, which live only inside the test
  // functions.
  QTemporaryDir m_dir;
};

QTEST_MAIN(CloseTabsTest)
#include "close_tabs_test.moc"
