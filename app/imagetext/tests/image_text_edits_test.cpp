// Image-text edits as objects of their page: the hit test and the section
// cut on their own; then on the real engine the records read back (bad
// items passed over, the cache following undo and redo), the edit under a
// click, removal (section, record and the key gone, a duplicated page
// keeping its picture, a missing section refused), and the background
// preview.

#include <QBuffer>
#include <QImage>
#include <QtTest>

#include "document/edit_scope.h"
#include "imagetext/tests/imagetext_document.h"
#include "pages/document_pages.h"
#include "document/pdf_document.h"
#include "imagetext/document_image_text.h"
#include "imagetext/image_edit_records.h"
#include "imagetext/tests/image_edit_fixture.h"

// Image-text edits that follow a page duplicated through the pages family.
class PagedImageTextDocument : public ImageTextDocument {
public:
  DocumentPages* pages() const { return m_pages; }

private:
  DocumentPages* const m_pages = new DocumentPages(this);
};

namespace {

ImageEditRecord record(const QString& id, const QRectF& extent) {
  return {{"id", id}, {"box", rectList(extent.adjusted(2, 2, -2, -2))}, {"extent", rectList(extent)}};
}

}  // namespace

class ImageTextEditsTest : public QObject {
  Q_OBJECT

  PictureFolder m_files;

  void open(PagedImageTextDocument& doc) { QVERIFY(m_files.open(doc)); }
  QString save(PagedImageTextDocument& doc, const QString& name) { return m_files.save(doc, name); }

private slots:
  void initTestCase() { QVERIFY(m_files.prepare()); }

  // Two overlapping edits: "old" at (100, 100, 100, 40), "new" at (150,
  // 100, 100, 40) stored after it.
  void hitTest_data() {
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QString>("hit");
    QTest::newRow("click inside both: the newer") << QRectF(170, 120, 0.5, 0.5) << "new";
    QTest::newRow("click inside the older only") << QRectF(120, 120, 0.5, 0.5) << "old";
    QTest::newRow("click 1.5 pt left of the older") << QRectF(98.25, 120, 0.5, 0.5) << "old";
    QTest::newRow("click 2.5 pt left of the older") << QRectF(97.25, 120, 0.5, 0.5) << "";
    QTest::newRow("click 1.5 pt below the newer") << QRectF(240, 141.25, 0.5, 0.5) << "new";
    QTest::newRow("drag over 30 % of the newer") << QRectF(220, 90, 30, 60) << "";
    QTest::newRow("drag over 31 % of the newer") << QRectF(219, 90, 31, 60) << "new";
    QTest::newRow("drag over the older, drawn backwards") << QRectF(140, 150, -60, -60) << "old";
  }
  void hitTest() {
    QFETCH(QRectF, rect);
    QFETCH(QString, hit);
    QList<ImageEditRecord> records{record("old", QRectF(100, 100, 100, 40)), record("new", QRectF(150, 100, 100, 40)),
                                   // No hit without a four-number extent.
                                   {{"id", "broken"}, {"box", rectList(QRectF(0, 0, 600, 800))}, {"extent", "x"}}};
    const qsizetype index = imageEditHit(records, rect);
    QCOMPARE(index < 0 ? QString() : records[index].value("id").toString(), hit);
  }

  // The interface's keys are added, the stored ones pass through.
  void answerKeys() {
    ImageEditRecord stored = record("abc", QRectF(10, 20, 30, 40));
    stored.insert("color", "#102030");
    stored.insert("background", "#fefefe");
    stored.insert("blur", 1.5);
    QVariantMap answer = imageEditAnswer(stored);
    QCOMPARE(answer.value("editId").toString(), QStringLiteral("abc"));
    QCOMPARE(answer.value("rect").toRectF(), QRectF(12, 22, 26, 36));
    QCOMPARE(answer.value("color").value<QColor>(), QColor(0x10, 0x20, 0x30));
    QCOMPARE(answer.value("background").value<QColor>(), QColor(0xfe, 0xfe, 0xfe));
    QCOMPARE(answer.value("weightValue").toInt(), 40);
    QCOMPARE(answer.value("blur").toDouble(), 1.5);
    stored.insert("weight", 62);
    QCOMPARE(imageEditAnswer(stored).value("weightValue").toInt(), 62);
  }

  // The section ends at the first EMC operator after its opening, whatever
  // white space separates the operators; a longer token is not one.
  void sectionCut_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("left");
    QTest::newRow("plain") << QByteArray("A\n/KestrelEdit <</Id (abc)>> BDC\nq /X1 Do Q\nEMC\nB")
                           << QByteArray("A\n\nB");
    QTest::newRow("carriage returns") << QByteArray("A\r\n/KestrelEdit <</Id (abc)>> BDC\r\n/X1\r\nDo\r\nEMC\r\nB")
                                      << QByteArray("A\r\n\r\nB");
    QTest::newRow("EMC inside a name") << QByteArray("/KestrelEdit <</Id (abc)>> BDC /EMCX Do EMC B")
                                       << QByteArray(" B");
    QTest::newRow("other id") << QByteArray("/KestrelEdit <</Id (abd)>> BDC EMC") << QByteArray();
    QTest::newRow("no EMC") << QByteArray("/KestrelEdit <</Id (abc)>> BDC q Q") << QByteArray();
  }
  void sectionCut() {
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, left);
    QByteArray cut = content;
    QCOMPARE(cutEditSection(cut, QStringLiteral("abc")), !left.isNull());
    QCOMPARE(cut, left.isNull() ? content : left);
  }

  // Only string items holding a JSON object with an "id" are records.
  void recordsReadBack() {
    PagedImageTextDocument doc;
    open(doc);
    {
      EditScope scope(&doc, "records");
      const KxObjPtr page(kx_doc_page_obj(doc.handle(), 0));
      const KxObjPtr array(kx_dict_put_array(page.get(), kImageEditsKey));
      const QByteArray items[] = {"[1, 2]", "{\"text\": \"no id\"}", "not json",
                                  imageEditJson(record("good", QRectF(10, 10, 50, 20)))};
      kx_array_push_int(array.get(), 7);
      for (const QByteArray& item : items) {
        const KxObjPtr string(kx_obj_new_string(item.constData(), size_t(item.size())));
        kx_array_push(array.get(), string.get());
      }
      scope.touch(0);
    }
    const QList<QVariantMap> records = doc.imageText()->imageEdits(0);
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0].value("id").toString(), QStringLiteral("good"));
    QCOMPARE(doc.imageText()->imageEditAt(0, QRectF(30, 20, 0.5, 0.5)).value("editId").toString(),
             QStringLiteral("good"));
    QVERIFY(doc.imageText()->imageEditAt(-1, QRectF(30, 20, 0.5, 0.5)).isEmpty());
    QVERIFY(doc.imageText()->imageEditAt(1, QRectF(30, 20, 0.5, 0.5)).isEmpty());
  }

  // The records follow the page through undo and redo, and the edit
  // answers with the style it was applied with.
  void lookupFollowsHistory() {
    PagedImageTextDocument doc;
    open(doc);
    const QRectF click(kPictureWords.center(), QSizeF(0.5, 0.5));
    QVERIFY(doc.imageText()->imageEditAt(0, click).isEmpty());
    QVariantMap style = editStyle();
    style.insert("letterSpacing", 0.5);
    QVERIFY2(doc.imageText()->replaceImageTextStyled(0, kPictureWords, "Again", style), qPrintable(doc.lastError()));
    const QVariantMap edit = doc.imageText()->imageEditAt(0, click);
    QCOMPARE(edit.value("text").toString(), QStringLiteral("Again"));
    QCOMPARE(edit.value("letterSpacing").toDouble(), 0.5);
    QCOMPARE(edit.value("weightValue").toInt(), 40);
    QCOMPARE(edit.value("rect").toRectF(), kPictureWords);
    doc.undo();
    QVERIFY(doc.imageText()->imageEditAt(0, click).isEmpty());
    doc.redo();
    QCOMPARE(doc.imageText()->imageEditAt(0, click).value("editId"), edit.value("editId"));
  }

  // Removal takes the section and the record off; after the last record the
  // key is gone. The words of the picture show again.
  void removalDropsSectionAndRecord() {
    PagedImageTextDocument doc;
    open(doc);
    QVERIFY(doc.imageText()->replaceImageTextStyled(0, kPictureWords, "Kept", editStyle()));
    QVERIFY(doc.imageText()->replaceImageTextStyled(0, kPictureWords.translated(0, 300), "Gone", editStyle()));
    const QString kept = doc.imageText()->imageEditAt(0, kPictureWords).value("editId").toString();
    const QString gone = doc.imageText()->imageEditAt(0, kPictureWords.translated(0, 300)).value("editId").toString();
    const int before = doc.undoPosition();
    QVERIFY2(doc.imageText()->removeImageEdit(0, gone), qPrintable(doc.lastError()));
    QCOMPARE(doc.undoPosition(), before + 1);
    QCOMPARE(doc.undoLabel(), QStringLiteral("이미지 글자 다시 고치기"));
    QVERIFY(!pageContent(doc, 0).contains(gone.toLatin1()));
    QVERIFY(pageContent(doc, 0).contains(kept.toLatin1()));
    QString path = save(doc, "one-left.pdf");
    QCOMPARE(qpdfEditRecordTexts(path, 0).size(), 1);

    QVERIFY(doc.imageText()->removeImageEdit(0, kept));
    path = save(doc, "none-left.pdf");
    QVERIFY(!qpdfPageDictionary(path, 0).contains("/KestrelImageEdits"));
    QVERIFY(!qpdfPageContent(path, 0).contains("/KestrelEdit"));
    QCOMPARE(pdftotextArea(path, 0, kPictureWords), QString());
    QVERIFY(doc.imageText()->imageEditAt(0, kPictureWords).isEmpty());
  }

  // A page duplicated after a blurred edit shares the edit's picture; taking
  // the edit off the original leaves the copy's picture drawn.
  void duplicatedPageKeepsItsPicture() {
    PagedImageTextDocument doc;
    open(doc);
    QVERIFY(shareResources(doc, 0));
    QVariantMap blurred = editStyle();
    blurred.insert("blur", 1.0);
    QVERIFY(doc.imageText()->replaceImageTextStyled(0, kPictureWords, "Shared", blurred));
    const QString id = doc.imageText()->imageEditAt(0, kPictureWords).value("editId").toString();
    QVERIFY(doc.pages()->duplicatePages({0}));
    QCOMPARE(doc.pageCount(), 2);
    QVERIFY2(doc.imageText()->removeImageEdit(0, id), qPrintable(doc.lastError()));
    const QString path = save(doc, "duplicated.pdf");
    QCOMPARE(pageImageRows(path, 0).size(), 1);  // the picture of the words alone
    QCOMPARE(pageImageRows(path, 1).size(), 2);  // and the edit's picture over it
    QVERIFY(qpdfPageContent(path, 1).contains(id.toLatin1()));
    QCOMPARE(doc.imageText()->imageEditAt(1, kPictureWords).value("editId").toString(), id);
  }

  // A section another tool took away: refused with the message, nothing
  // changed and no step left.
  void missingSectionIsRefused() {
    PagedImageTextDocument doc;
    open(doc);
    QVERIFY(doc.imageText()->replaceImageTextStyled(0, kPictureWords, "Lost", editStyle()));
    const QString id = doc.imageText()->imageEditAt(0, kPictureWords).value("editId").toString();
    {
      EditScope scope(&doc, "other tool");
      QByteArray content = pageContent(doc, 0);
      content.replace("/KestrelEdit", "/OtherEdit");
      QCOMPARE(kx_doc_page_set_contents(doc.handle(), 0, reinterpret_cast<const uint8_t*>(content.constData()),
                                        size_t(content.size())),
               KX_OK);
      scope.touch(0);
    }
    const int before = doc.undoPosition();
    const QByteArray content = pageContent(doc, 0);
    QVERIFY(!doc.imageText()->removeImageEdit(0, id));
    QCOMPARE(doc.lastError(), QStringLiteral("고친 글자를 찾지 못했습니다."));
    QCOMPARE(doc.undoPosition(), before);
    QCOMPARE(pageContent(doc, 0), content);
    QCOMPARE(doc.imageText()->imageEditAt(0, kPictureWords).value("editId").toString(), id);
    QVERIFY(!doc.imageText()->removeImageEdit(3, id));
  }

  // The preview is a PNG data URL of the rebuilt area at 2 pixels a point;
  // an area under half a point gives nothing.
  void blendPreviewImage() {
    PagedImageTextDocument doc;
    open(doc);
    const QString url = doc.imageText()->blendPreview(0, kPictureWords);
    QVERIFY(url.startsWith(QLatin1String("data:image/png;base64,")));
    QImage image;
    QVERIFY(image.loadFromData(QByteArray::fromBase64(url.mid(url.indexOf(',') + 1).toLatin1()), "PNG"));
    QCOMPARE(image.size(), QSize(600, 64));
    // The words are gone: the rebuilt paper is white around its grain.
    QVERIFY(qGray(image.pixel(300, 32)) > 200);
    QCOMPARE(doc.imageText()->blendPreview(0, QRectF(100, 100, 0.4, 30)), QString());
    QCOMPARE(doc.imageText()->blendPreview(7, kPictureWords), QString());
  }
};

QTEST_MAIN(ImageTextEditsTest)
#include "image_text_edits_test.moc"
