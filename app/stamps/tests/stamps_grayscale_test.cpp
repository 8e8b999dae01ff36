// The document turned gray on the real engine, read back by pdftoppm and
// qpdf: every pixel of coloured corpus pages gray, the annotation keys a
// later appearance is drawn from gray too, CMYK left alone, one undo step
// or none.

#include <QRegularExpression>
#include <QThread>
#include <QtTest>

#include "annotations/tests/with_annots.h"
#include "forms/document_forms.h"
#include "stamps/tests/stamps_document.h"
#include "document/annotations.h"
#include "document/page_tool_job.h"
#include "document/tests/annot_files.h"
#include "document/tests/form_files.h"
#include "forms/document_forms.h"
#include "stamps/document_stamps.h"
#include "tests/reference_pixels.h"
#include "tests/test_time.h"

// A filled form turned gray needs the forms family beside the stamps.
class FormStampsDocument : public StampsDocument {
public:
  DocumentForms* forms() const { return m_forms; }

private:
  DocumentForms* const m_forms = new DocumentForms(this);
};

namespace {

// One page of 300 x 400 with a red square and a blue line, and over it a
// square with an RGB border and fill, optionally a square with a CMYK
// border, a text box with red letters and a text field with a blue value,
// red border and yellow background.
QByteArray colouredAnnotsPdf(bool withCmyk) {
  const QByteArray content = "1 0 0 rg 10 300 80 80 re f 0 0 1 RG 4 w 20 20 m 280 20 l S";
  const QByteArray cmyk = "<< /Type /Annot /Subtype /Square /Rect [120 40 180 100] /C [0 1 0 0] /BS << /W 4 >> >>";
  return pdfFromObjects(
      {"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [8 0 R] /DR << /Font << /Helv 9 0 R >> >> "
       "/DA (/Helv 0 Tf 0 g) >> >>",
       "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
       "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Contents 3 0 R /Annots [5 0 R " +
           QByteArray(withCmyk ? "6 0 R " : "") + "7 0 R 8 0 R] >>",
       "<< /Type /Annot /Subtype /Square /Rect [40 40 100 100] /C [0 1 0] /IC [1 0 0] /BS << /W 4 >> >>",
       withCmyk ? cmyk : "<< >>",
       "<< /Type /Annot /Subtype /FreeText /Rect [40 150 260 190] /DA (/Helv 14 Tf 1 0 0 rg) "
       "/Contents (Red words) >>",
       "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (Blue) /Rect [40 220 200 250] /F 4 /P 4 0 R "
       "/DA (/Helv 12 Tf 0 0 1 rg) /MK << /BC [1 0 0] /BG [1 1 0] >> >>",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"});
}

// Two pages, the first red, the second's content a stream that does not
// decode.
QByteArray brokenSecondPagePdf() {
  const QByteArray red = "1 0 0 rg 0 0 200 200 re f";
  return pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 5 0 R >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 6 0 R >>",
                         "<< /Length " + QByteArray::number(red.size()) + " >>\nstream\n" + red + "\nendstream",
                         "<< /Length 12 /Filter /FlateDecode >>\nstream\nnot deflated\nendstream"});
}

// The page as pdftoppm draws it at 36 dpi; null when it cannot.
QImage pdftoppmPage(const QString& path, int page) {
  return readPpm(runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("36"), QStringLiteral("-f"),
                                                      QString::number(page), QStringLiteral("-l"),
                                                      QString::number(page), path}));
}

// The largest difference between two channels of any pixel.
int largestChannelSpread(const QImage& image) {
  int spread = 0;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      spread = std::max({spread, std::abs(qRed(row[x]) - qGreen(row[x])), std::abs(qGreen(row[x]) - qBlue(row[x])),
                         std::abs(qRed(row[x]) - qBlue(row[x]))});
  }
  return spread;
}

// The colour operands of a /DA text: the numbers before its rg, g or k.
QString daColour(const QJsonObject& annot) {
  static const QRegularExpression colour(QStringLiteral("((?:[0-9.]+ )+)(rg|g|k)\\b"));
  const QRegularExpressionMatch m = colour.match(annot.value("/DA").toString());
  return m.hasMatch() ? m.captured(1) + m.captured(2) : QString();
}

}  // namespace

class PdfDocumentGrayscaleTest : public QObject {
  Q_OBJECT

  AnnotFiles m_files;

private slots:
  void init() { QVERIFY(m_files.reset()); }

  // Coloured corpus pages (images, JPEG 2000, shadings, soft masks, Type 3
  // glyphs, annotations) drawn by pdftoppm with every pixel gray after the
  // conversion, in a file qpdf finds sound.
  void corpusPagesTurnGray_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("pages");
    QTest::newRow("shading and soft mask") << "pdfjs/issue8565.pdf" << 1;
    QTest::newRow("jpeg and jpx images") << "pdfcpu/testdata/testImage.pdf" << 1;
    QTest::newRow("stamps") << "pdfjs/stamps.pdf" << 1;
    QTest::newRow("type 3 glyphs") << "pdfjs/SimFang-variant.pdf" << 1;
    QTest::newRow("blend modes") << "pdfjs/issue17679.pdf" << 1;
    QTest::newRow("form fields") << "pdf-lib/sample_form.pdf" << 1;
  }
  void corpusPagesTurnGray() {
    QFETCH(QString, file);
    QFETCH(int, pages);
    WithAnnots<FormStampsDocument> doc;
    QVERIFY(openCorpusCopy(m_files, doc, file));
    // Coloured before, so the check below means something.
    const QString before = m_files.saved(doc);
    QVERIFY(!before.isEmpty());
    QVERIFY(largestChannelSpread(pdftoppmPage(before, 1)) > 16);

    QVERIFY2(doc.stamps()->convertToGrayscale(), qPrintable(doc.lastError()));
    QCOMPARE(doc.undoLabel(), QStringLiteral("흑백으로 바꾸기"));
    const QString after = m_files.saved(doc);
    QVERIFY(!after.isEmpty());
    for (int page = 1; page <= pages; ++page) {
      const QImage image = pdftoppmPage(after, page);
      QVERIFY(!image.isNull());
      QVERIFY2(largestChannelSpread(image) <= 1, qPrintable(QStringLiteral("page %1").arg(page)));
    }
  }

  // RGB annotation colours become one gray component, and so do the text
  // box's letters and the field's border, background and letters that a
  // later appearance is drawn from; a CMYK border stays, drawn in its
  // colour; undo brings every colour back.
  void annotationColoursTurnGrayAndBack() {
    WithAnnots<FormStampsDocument> doc;
    QCOMPARE(doc.open(m_files.fixture(colouredAnnotsPdf(true)), {}), PdfDocument::Opened);
    QVERIFY2(doc.stamps()->convertToGrayscale(), qPrintable(doc.lastError()));
    QCOMPARE(doc.undoPosition(), 1);
    QList<QJsonObject> annots = qpdfAnnots(m_files.saved(doc));
    QCOMPARE(annots.size(), 4);
    QVERIFY(near(numbers(annots[0].value("/C")), {0.587}));
    QVERIFY(near(numbers(annots[0].value("/IC")), {0.299}));
    QVERIFY(near(numbers(annots[1].value("/C")), {0, 1, 0, 0}));
    QCOMPARE(daColour(annots[2]), QStringLiteral("0.299 g"));
    const QJsonObject mk = annots[3].value("/MK").toObject();
    QVERIFY(near(numbers(mk.value("/BC")), {0.299}));
    QVERIFY(near(numbers(mk.value("/BG")), {0.886}));
    QCOMPARE(daColour(annots[3]), QStringLiteral("0.114 g"));
    // Drawn so: the RGB border gray, the CMYK border in its colour.
    QCOMPARE(doc.colorAt(0, QPointF(42, 330)).saturation(), 0);
    QVERIFY(doc.colorAt(0, QPointF(122, 330)).saturation() > 150);

    doc.undo();
    QVERIFY(!doc.canUndo());
    const QString restored = m_files.saved(doc);
    annots = qpdfAnnots(restored);
    QCOMPARE(annots.size(), 4);
    QVERIFY(near(numbers(annots[0].value("/C")), {0, 1, 0}));
    QVERIFY(near(numbers(annots[0].value("/IC")), {1, 0, 0}));
    QVERIFY(near(numbers(annots[1].value("/C")), {0, 1, 0, 0}));
    QCOMPARE(daColour(annots[2]), QStringLiteral("1 0 0 rg"));
    QVERIFY(near(numbers(annots[3].value("/MK").toObject().value("/BC")), {1, 0, 0}));
    QVERIFY(largestChannelSpread(pdftoppmPage(restored, 1)) > 200);
  }

  // Appearances made after the conversion (a text box moved, a field
  // filled, every appearance drawn anew) come out gray: the keys they are
  // drawn from were turned too.
  void laterAppearancesStayGray() {
    WithAnnots<FormStampsDocument> doc;
    QCOMPARE(doc.open(m_files.fixture(colouredAnnotsPdf(false)), {}), PdfDocument::Opened);
    QVERIFY(doc.stamps()->convertToGrayscale());
    const QList<unsigned> ids = pageAnnotIds(doc.handle(), 0);
    QCOMPARE(ids.size(), 3);
    QVERIFY2(doc.annots()->moveAnnot(0, int(ids[1]), QPointF(5, 5)), qPrintable(doc.lastError()));
    const QList<DocumentForms::Widget> widgets = doc.forms()->widgets(0);
    QCOMPARE(widgets.size(), 1);
    QVERIFY2(doc.forms()->setWidgetText(0, widgets[0].id, QStringLiteral("Changed")), qPrintable(doc.lastError()));
    {
      QMutexLocker lock(&doc.engineMutex());
      for (const unsigned id : ids)
        QCOMPARE(kx_annot_update(doc.handle(), 0, int(id), 1), KX_OK);
    }
    const QImage image = pdftoppmPage(m_files.saved(doc), 1);
    QVERIFY(!image.isNull());
    QCOMPARE(largestChannelSpread(image), 0);
  }

  // A page the engine cannot convert abandons the whole step with the
  // engine's reason: the page converted before it is red again. A stop
  // asked for before the second page leaves no message and no step.
  void aFailureOrAStopTakesEveryPageBack() {
    WithAnnots<FormStampsDocument> doc;
    QCOMPARE(doc.open(m_files.fixture(brokenSecondPagePdf()), {}), PdfDocument::Opened);
    QVERIFY(!doc.stamps()->convertToGrayscale());
    QVERIFY(!doc.lastError().isEmpty());
    QVERIFY(!doc.canUndo());
    QVERIFY(!doc.modified());
    QCOMPARE(doc.colorAt(0, QPointF(100, 100)), QColor(255, 0, 0));

    QList<int> asked;
    QVERIFY(!doc.stamps()->convertToGrayscale([&](int done, int total) {
      asked.append(done);
      return total == 2 && done < 1;
    }));
    QCOMPARE(asked, (QList<int>{0, 1}));
    QCOMPARE(doc.lastError(), QString());
    QVERIFY(!doc.canUndo());
    QCOMPARE(doc.colorAt(0, QPointF(100, 100)), QColor(255, 0, 0));
  }

  // Nothing to convert is a success without a step.
  void aDocumentWithoutPagesSucceeds() {
    KxDocument* empty = nullptr;
    QCOMPARE(kx_doc_new(&empty), KX_OK);
    WithAnnots<FormStampsDocument> doc;
    QCOMPARE(doc.adoptDocument(empty, true, m_files.dir->filePath(QStringLiteral("empty.pdf")), {}),
             PdfDocument::Opened);
    QCOMPARE(doc.pageCount(), 0);
    QVERIFY(doc.stamps()->convertToGrayscale());
    QVERIFY(!doc.canUndo());
    QVERIFY(!doc.modified());
  }

  // On a pool thread through the page tool job: the answer and the change
  // signals arrive on this thread.
  void runsAsAPageToolJob() {
    WithAnnots<FormStampsDocument> doc;
    QCOMPARE(doc.open(m_files.fixture(colouredAnnotsPdf(false)), {}), PdfDocument::Opened);
    QList<QThread*> signalled;
    connect(&doc, &PdfDocument::pagesChanged, this, [&] { signalled.append(QThread::currentThread()); });
    PageToolJob job;
    job.setDocument(&doc);
    QSignalSpy finished(&job, &PageToolJob::finished);
    job.start(QStringLiteral("grayscale"));
    QVERIFY(finished.wait(TestTime::ms(20000)));
    QCOMPARE(finished[0][0].toString(), QStringLiteral("grayscale"));
    QVERIFY(finished[0][1].toMap().value("ok").toBool());
    QCOMPARE(doc.undoLabel(), QStringLiteral("흑백으로 바꾸기"));
    QVERIFY(!signalled.isEmpty());
    for (QThread* thread : std::as_const(signalled))
      QCOMPARE(thread, QThread::currentThread());
    QCOMPARE(doc.colorAt(0, QPointF(50, 60)).saturation(), 0);
  }

};

QTEST_GUILESS_MAIN(PdfDocumentGrayscaleTest)
#include "stamps_grayscale_test.moc"
