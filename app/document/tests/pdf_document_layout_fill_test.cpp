// The page boxes a long document's open reads after it: what the layout shows
// before and after, the one layoutChanged that announces real sizes, and a
// document closed, reopened, relaid out or deleted while they are being read.

#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include "document/pdf_document.h"
#include "pdf_fixture.h"
#include "signal_log.h"

namespace {

const QByteArray kA4 = "0 0 595 842";
const QByteArray kLetter = "0 0 612 792";
const QByteArray kLandscape = "0 0 842 595";

QList<QByteArray> repeated(const QByteArray& box, int count) { return QList<QByteArray>(count, box); }

QSizeF sizeOf(const QByteArray& box) {
  const QList<QByteArray> v = box.split(' ');
  return QSizeF(v[2].toDouble() - v[0].toDouble(), v[3].toDouble() - v[1].toDouble());
}

QList<QSizeF> sizesOf(const QList<QByteArray>& boxes) {
  QList<QSizeF> sizes;
  for (const QByteArray& box : boxes)
    sizes.append(sizeOf(box));
  return sizes;
}

QList<qint64> stamps(const PdfDocument& doc) {
  QList<qint64> list;
  for (int i = 0; i < doc.pageCount(); ++i)
    list.append(doc.pageRevision(i));
  return list;
}

// Every page a size of its own kind, in a run long enough that the fill is
// still reading when the test acts.
QList<QByteArray> mixedPages(int count) {
  QList<QByteArray> boxes;
  for (int i = 0; i < count; ++i)
    boxes.append(i % 3 == 0 ? kA4 : i % 3 == 1 ? kLetter : kLandscape);
  return boxes;
}

}  // namespace

class PdfDocumentLayoutFillTest : public QObject {
  Q_OBJECT

private slots:
  void init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
  }

  void cleanup() { QThreadPool::globalInstance()->waitForDone(); }

  void sizesAfterTheFill_data() {
    QTest::addColumn<QList<QByteArray>>("boxes");
    QTest::addColumn<bool>("announced");  // a layoutChanged after the open's own
    QTest::newRow("one page") << QList<QByteArray>{kLetter} << false;
    QTest::newRow("short, mixed: read at once") << mixedPages(16) << false;
    QTest::newRow("long, one size") << repeated(kA4, 200) << false;
    QTest::newRow("long, mixed") << mixedPages(200) << true;
    QTest::newRow("long, one page differs near the end") << repeated(kA4, 199) + QList<QByteArray>{kLandscape}
                                                         << true;
    QTest::newRow("long, first page differs") << QList<QByteArray>{kLetter} + repeated(kA4, 199) << true;
  }

  void sizesAfterTheFill() {
    QFETCH(QList<QByteArray>, boxes);
    QFETCH(bool, announced);
    PdfDocument doc;
    SignalLog log(&doc);
    QCOMPARE(doc.open(fixture(boxes), {}), PdfDocument::Opened);
    // Before the fill: every page has a place, a stamp and its own size or
    // the first page's.
    QCOMPARE(doc.pageCount(), boxes.size());
    const QList<QSizeF> guessed = doc.pageSizes();
    QCOMPARE(guessed.size(), boxes.size());
    QCOMPARE(guessed[0], sizeOf(boxes[0]));
    for (int i = 0; i < doc.pageCount(); ++i) {
      QVERIFY(guessed[i] == sizeOf(boxes[i]) || guessed[i] == guessed[0]);
      QVERIFY(doc.pageRevision(i) > 0);
    }
    const QList<qint64> before = stamps(doc);
    QCOMPARE(log.names.count("layoutChanged"), 1);

    QTRY_VERIFY(doc.layoutComplete());
    QCoreApplication::processEvents();  // the fill's adoption, when it was posted
    QCOMPARE(doc.pageSizes(), sizesOf(boxes));
    QCOMPARE(log.names.count("layoutChanged"), announced ? 2 : 1);
    // Only pages whose guess missed get new stamps, newer than any before.
    const QList<qint64> after = stamps(doc);
    const qint64 newest = *std::max_element(before.begin(), before.end());
    for (int i = 0; i < doc.pageCount(); ++i) {
      if (guessed[i] == sizeOf(boxes[i]))
        QCOMPARE(after[i], before[i]);
      else
        QVERIFY(after[i] > newest);
    }
    // The fill changes the layout only: no edit, no history.
    QVERIFY(!doc.modified());
    QCOMPARE(log.names.count("pagesChanged"), 1);
  }

  void interruptedFill_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("reading");  // the fill was handed to a pool thread first
    QTest::newRow("closed before the fill began") << "close" << false;
    QTest::newRow("closed while it reads") << "close" << true;
    QTest::newRow("another file opened") << "reopen" << true;
    QTest::newRow("relaid out by an edit") << "relayout" << true;
    QTest::newRow("deleted before the fill began") << "delete" << false;
    QTest::newRow("deleted while it reads") << "delete" << true;
  }

  void interruptedFill() {
    QFETCH(QString, action);
    QFETCH(bool, reading);
    const QList<QByteArray> longBoxes = mixedPages(3000);
    const QList<QByteArray> shortBoxes{kLandscape, kLetter};
    const QString shortFile = fixture(shortBoxes);
    auto doc = std::make_unique<PdfDocument>();
    QCOMPARE(doc->open(fixture(longBoxes), {}), PdfDocument::Opened);
    SignalLog log(doc.get());
    if (reading)
      QCoreApplication::processEvents();  // hands the fill to a pool thread
    QList<QSizeF> expected;
    if (action == "close") {
      doc->close();
    } else if (action == "reopen") {
      QCOMPARE(doc->open(shortFile, {}), PdfDocument::Opened);
      expected = sizesOf(shortBoxes);
    } else if (action == "relayout") {
      QMutexLocker lock(&doc->engineMutex());
      doc->markChanged({}, true);
      expected = sizesOf(longBoxes);
    } else {
      doc.reset();
    }
    // Whatever the fill read for the replaced layout never arrives.
    QCoreApplication::processEvents();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    if (!doc)
      return;  // the address sanitizer watches for a fill outliving the object
    QVERIFY(doc->layoutComplete());
    QCOMPARE(doc->pageSizes(), expected);
    QCOMPARE(log.names.count("layoutChanged"), action == "close" ? 0 : 1);
  }

private:
  QString fixture(const QList<QByteArray>& boxes) {
    static int serial = 0;
    return writeFile(QDir(m_dir->path()), QStringLiteral("f%1.pdf").arg(++serial), pdfWithPages(boxes));
  }

  std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(PdfDocumentLayoutFillTest)
#include "pdf_document_layout_fill_test.moc"
