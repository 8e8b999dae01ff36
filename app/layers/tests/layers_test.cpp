// Layers on the real engine: the rows of corpus files and small ones, a
// switch as one undo step that redraws the page, what mutool and pdftotext
// read from the saved file, and the rows the document refuses to switch.

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "layers/tests/layers_document.h"
#include "document/pdf_document.h"
#include "document/tests/pdf_fixture.h"
#include "layers/document_layers.h"

namespace {

// One page whose "Shown" text is always drawn and whose "Hidden" text
// belongs to the group "Notes", object 5. order is /D /Order, configExtra
// more entries of /D; groups more OCG objects, 6 on.
QByteArray layeredPdf(const QByteArray& order, const QByteArray& configExtra, const QList<QByteArray>& groups = {}) {
  const QByteArray content = "BT /F1 24 Tf 40 100 Td (Shown) Tj ET /OC /oc1 BDC BT /F1 24 Tf 40 200 Td (Hidden) Tj "
                             "ET EMC";
  QByteArray ocgs = "5 0 R";
  for (qsizetype i = 0; i < groups.size(); ++i)
    ocgs += ' ' + QByteArray::number(6 + i) + " 0 R";
  QList<QByteArray> objects{
      "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [" + ocgs + "] /D << /Order " + order + ' ' +
          configExtra + " >> >> >>",
      "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
      "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 3 0 R /Resources << /Font << /F1 << /Type "
      "/Font /Subtype /Type1 /BaseFont /Helvetica >> >> /Properties << /oc1 5 0 R >> >> >>",
      "<< /Type /OCG /Name (Notes) >>"};
  for (const QByteArray& group : groups)
    objects.append("<< /Type /OCG /Name (" + group + ") >>");
  return pdfFromObjects(objects);
}

struct Row {
  QString text;
  int depth = 0;
  int type = 0;
  bool selected = false;
  bool locked = false;
  bool operator==(const Row&) const = default;
};

QList<Row> rows(const LayersDocument& doc) {
  QList<Row> out;
  const QVariantList list = doc.layers()->layers();
  for (qsizetype i = 0; i < list.size(); ++i) {
    const QVariantMap m = list[i].toMap();
    if (m.value("index").toInt() != i)
      return {};
    out.append({m.value("text").toString(), m.value("depth").toInt(), m.value("type").toInt(),
                m.value("selected").toBool(), m.value("locked").toBool()});
  }
  return out;
}

// The /Name of every group /D /OFF lists, as mutool shows them.
QStringList offNames(const QString& path) {
  QStringList names;
  for (int i = 1; i < 64; ++i) {
    const QString name = QString::fromUtf8(runTool(QStringLiteral("mutool"),
                                                   {QStringLiteral("show"), path,
                                                    QStringLiteral("trailer/Root/OCProperties/D/OFF/%1/Name").arg(i)}))
                             .trimmed();
    if (name.isEmpty() || name == QLatin1String("null"))
      break;
    names.append(name);
  }
  return names;
}

QString pdftotext(const QString& path) {
  return QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")})).simplified();
}

}  // namespace

Q_DECLARE_METATYPE(QList<Row>)

class LayersTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  QString file(const QString& name, const QByteArray& bytes) { return writeFile(QDir(m_dir.path()), name, bytes); }

private slots:
  void initTestCase() { QVERIFY(m_dir.isValid()); }

  // C, off in the file, switched on: the page drawn differently, one undo
  // step that turns it off again and draws the page as it was, redo on
  // again; the saved file's /OFF no longer holds C.
  void switchIsOneUndoableStep() {
    LayersDocument doc;
    QCOMPARE(doc.open(corpusFile(QStringLiteral("pdfjs/visibility_expressions.pdf")), {}), PdfDocument::Opened);
    const QList<Row> before{{"A", 0, 1, true, false}, {"B", 0, 1, true, false}, {"C", 0, 1, false, false}};
    QCOMPARE(rows(doc), before);
    const QImage original = doc.renderPage(0, 1, false);
    QVERIFY(!original.isNull());
    const qint64 stamp = doc.pageRevision(0);
    QSignalSpy layers(doc.layers(), &DocumentLayers::layersChanged);
    QSignalSpy pages(&doc, &PdfDocument::pagesChanged);

    QVERIFY2(doc.layers()->toggleLayer(2), qPrintable(doc.lastError()));
    QCOMPARE(layers.size(), 1);
    QCOMPARE(pages.size(), 1);
    // Views and thumbnails draw the page again.
    QVERIFY(doc.pageRevision(0) > stamp);
    QVERIFY(doc.modified());
    QCOMPARE(doc.undoLabel(), QStringLiteral("레이어 전환"));
    QCOMPARE(doc.undoPosition(), 1);
    QVERIFY(rows(doc)[2].selected);
    const QImage switched = doc.renderPage(0, 1, false);
    QVERIFY(switched != original);

    doc.undo();
    QCOMPARE(layers.size(), 2);
    QCOMPARE(rows(doc), before);
    QVERIFY(doc.renderPage(0, 1, false) == original);
    doc.redo();
    QCOMPARE(layers.size(), 3);
    QVERIFY(rows(doc)[2].selected);
    QVERIFY(doc.renderPage(0, 1, false) == switched);

    QCOMPARE(offNames(corpusFile(QStringLiteral("pdfjs/visibility_expressions.pdf"))), QStringList{"(C)"});
    const QString out = m_dir.filePath(QStringLiteral("visibility.pdf"));
    QString message;
    QVERIFY2(doc.saveAs(out, {}, &message), qPrintable(message));
    QCOMPARE(offNames(out), QStringList());
    LayersDocument reopened;
    QCOMPARE(reopened.open(out, {}), PdfDocument::Opened);
    QVERIFY(rows(reopened)[2].selected);
  }

  // Other readers of the saved file follow each switch: the text of the
  // group appears when it goes on and goes when it goes off.
  void savedSwitchReadByPdftotext() {
    const QString source = file(QStringLiteral("notes.pdf"), layeredPdf("[5 0 R]", "/OFF [5 0 R]"));
    QCOMPARE(pdftotext(source), QStringLiteral("Shown"));
    LayersDocument doc;
    QCOMPARE(doc.open(source, {}), PdfDocument::Opened);
    QVERIFY2(doc.layers()->toggleLayer(0), qPrintable(doc.lastError()));
    const QString on = m_dir.filePath(QStringLiteral("notes-on.pdf"));
    QVERIFY(doc.saveAs(on, {}));
    QCOMPARE(pdftotext(on), QStringLiteral("Hidden Shown"));
    QVERIFY(doc.layers()->toggleLayer(0));
    const QString off = m_dir.filePath(QStringLiteral("notes-off.pdf"));
    QVERIFY(doc.saveAs(off, {}));
    QCOMPARE(pdftotext(off), QStringLiteral("Shown"));
    QCOMPARE(offNames(off), QStringList{"(Notes)"});
  }

  // Names decoded from UTF-8 and PDF text strings, nesting under a label,
  // radio and locked marks; none for a document without optional content, a
  // picture document or no document.
  void rowsOfDocuments_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QList<Row>>("expected");
    QTest::newRow("UTF-8 names") << corpusFile(QStringLiteral("pdf20examples/pdf20-utf8-test.pdf"))
                                 << QList<Row>{{"Layer 1", 0, 1, false, false},
                                               {QString::fromUtf8("\u06AF\u0686\u067E\u0698"), 0, 1, false, false}};
    QTest::newRow("label, radio, locked")
        << file(QStringLiteral("groups.pdf"),
                layeredPdf("[[(Plan) 5 0 R 6 0 R [7 0 R]]]", "/OFF [6 0 R] /Locked [6 0 R] /RBGroups [[5 0 R 6 0 R]]",
                           {"Locked", "Deep"}))
        << QList<Row>{{"Plan", 0, 0, true, false},
                      {"Notes", 1, 2, true, false},
                      {"Locked", 1, 2, false, true},
                      {"Deep", 2, 1, true, false}};
    QTest::newRow("no layers") << file(QStringLiteral("plain.pdf"), pdfWithPages({"0 0 612 792"})) << QList<Row>{};
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const QString png = m_dir.filePath(QStringLiteral("picture.png"));
    picture.save(png);
    QTest::newRow("picture document") << png << QList<Row>{};
    QTest::newRow("no document") << QString() << QList<Row>{};
  }
  void rowsOfDocuments() {
    QFETCH(QString, path);
    QFETCH(QList<Row>, expected);
    LayersDocument doc;
    if (!path.isEmpty())
      QCOMPARE(doc.open(path, {}), PdfDocument::Opened);
    QCOMPARE(rows(doc), expected);
    QVERIFY(!doc.layers()->toggleLayer(int(expected.size())));
  }

  // A label row (refused by the engine), a locked group and rows that do
  // not exist switch nothing: no step, no redraw, no signal, the rows as
  // they were; the reason where there is one.
  void refusedRowsChangeNothing_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("reason");
    QTest::newRow("label") << 0 << QStringLiteral("label");
    QTest::newRow("locked") << 2 << QStringLiteral("잠긴 레이어는 켜거나 끌 수 없습니다.");
    QTest::newRow("past the end") << 3 << QString();
    QTest::newRow("negative") << -1 << QString();
  }
  void refusedRowsChangeNothing() {
    QFETCH(int, index);
    QFETCH(QString, reason);
    LayersDocument doc;
    QCOMPARE(doc.open(file(QStringLiteral("locked.pdf"),
                           layeredPdf("[[(Plan) 5 0 R 6 0 R]]", "/OFF [6 0 R] /Locked [6 0 R]", {"Locked"})),
                      {}),
             PdfDocument::Opened);
    const QList<Row> before = rows(doc);
    QCOMPARE(before.size(), 3);
    const qint64 stamp = doc.pageRevision(0);
    QSignalSpy layers(doc.layers(), &DocumentLayers::layersChanged);
    QSignalSpy pages(&doc, &PdfDocument::pagesChanged);
    QVERIFY(!doc.layers()->toggleLayer(index));
    if (reason.isEmpty())
      QVERIFY(doc.lastError().isEmpty());
    else
      QVERIFY2(doc.lastError().contains(reason), qPrintable(doc.lastError()));
    QCOMPARE(rows(doc), before);
    QVERIFY(!doc.canUndo());
    QVERIFY(!doc.modified());
    QCOMPARE(doc.pageRevision(0), stamp);
    QCOMPARE(layers.size(), 0);
    QCOMPARE(pages.size(), 0);
  }
};

QTEST_GUILESS_MAIN(LayersTest)
#include "layers_test.moc"
