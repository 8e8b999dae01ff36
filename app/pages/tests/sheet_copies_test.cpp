// Copies on new sheets on the real engine, read back by pdfinfo, pdftotext,
// pdftoppm and qpdf: which page lands in which cell for every N-up layout
// and the booklet, the paper and border of resized copies, annotations drawn
// as page content (hidden ones not), an encrypted source copied plain, a
// stop or failure leaving the target as it was, and the copy made from a
// snapshot while the document goes on being edited.

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <thread>

#include "annotations/tests/with_annots.h"
#include "forms/document_forms.h"
#include "pages/tests/pages_document.h"
#include "document/annotations.h"
#include "document/page_tool_job.h"
#include "document/pdf_document.h"
#include "document/tests/pdf_fixture.h"
#include "forms/tests/form_widgets.h"
#include "pages/document_pages.h"
#include "pages/imposition.h"
#include "tests/reference_pixels.h"
#include "tests/test_time.h"

// A filled form copied onto new sheets needs the forms family beside the pages.
class FormPagesDocument : public PagesDocument {
public:
  DocumentForms* forms() const { return m_forms; }

private:
  DocumentForms* const m_forms = new DocumentForms(this);
};

namespace {

constexpr double kA4Short = 595.28;
constexpr double kA4Long = 841.89;

// Pages of 300 x 400 points, each with "Marker n" (n from 1) in 24-point
// Helvetica.
QByteArray markedPages(int count, const QByteArray& mediaBox = "0 0 300 400") {
  QByteArray kids;
  QList<QByteArray> pages;
  const int first = 3;
  for (int i = 0; i < count; ++i) {
    const QByteArray content = "BT /F1 24 Tf 60 200 Td (Marker " + QByteArray::number(i + 1) + ") Tj ET";
    kids += QByteArray::number(first + 2 * i) + " 0 R ";
    pages.append("<< /Type /Page /Parent 2 0 R /MediaBox [" + mediaBox + "] /Contents " +
                 QByteArray::number(first + 2 * i + 1) +
                 " 0 R /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>");
    pages.append("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream");
  }
  return pdfFromObjects(QList<QByteArray>{"<< /Type /Catalog /Pages 2 0 R >>",
                                          "<< /Type /Pages /Kids [" + kids + "] /Count " +
                                              QByteArray::number(count) + " >>"} +
                        pages);
}

// One page filled black from edge to edge.
QByteArray inkedPage(double width, double height) {
  const QByteArray w = QByteArray::number(width), h = QByteArray::number(height);
  return pdfWithContent("0 0 " + w + ' ' + h, "0 g 0 0 " + w + ' ' + h + " re f");
}

// An A4 page with four squares' annotations, each drawn by its appearance
// in its own colour: red visible, green hidden, blue not for viewing, and a
// magenta one without an appearance. The red one's appearance is turned a
// quarter by its matrix and fills only the lower half of its box, which
// then shows as the right half of its rectangle. The page may be turned
// and its box moved off the origin by `offset` (the squares with it).
QByteArray annotatedA4(int rotate, int offset) {
  const auto shifted = [offset](int x0, int y0) {
    return QByteArray::number(x0 + offset) + ' ' + QByteArray::number(y0 + offset) + ' ' +
           QByteArray::number(x0 + offset + 100) + ' ' + QByteArray::number(y0 + offset + 100);
  };
  const auto square = [&](int x0, int y0, const QByteArray& extra) {
    return "<< /Type /Annot /Subtype /Square /Rect [" + shifted(x0, y0) + "] " + extra + " >>";
  };
  const auto form = [](const QByteArray& extra, const QByteArray& ops) {
    return "<< /Type /XObject /Subtype /Form " + extra + " /Length " + QByteArray::number(ops.size()) +
           " >>\nstream\n" + ops + "\nendstream";
  };
  const QByteArray o = QByteArray::number(offset);
  return pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [" + o + ' ' + o + ' ' +
                             QByteArray::number(595.28 + offset) + ' ' + QByteArray::number(841.89 + offset) +
                             "] /Rotate " + QByteArray::number(rotate) + " /Annots [4 0 R 5 0 R 6 0 R 7 0 R] >>",
                         square(100, 600, "/F 4 /AP << /N 8 0 R >>"), square(300, 600, "/F 6 /AP << /N 9 0 R >>"),
                         square(100, 300, "/F 32 /AP << /N 10 0 R >>"), square(300, 300, "/C [1 0 1] /F 4"),
                         form("/BBox [0 0 10 20] /Matrix [0 1 -1 0 20 0]", "1 0 0 rg 0 0 10 10 re f"),
                         form("/BBox [0 0 10 10]", "0 1 0 rg 0 0 10 10 re f"),
                         form("/BBox [0 0 10 10]", "0 0 1 rg 0 0 10 10 re f")});
}

// The text pdftotext reads inside a rectangle of the page (points from the
// top left), white space simplified.
QString textIn(const QString& path, int page, const QRectF& area) {
  const QString n = QString::number(page + 1);
  return QString::fromUtf8(runTool(QStringLiteral("pdftotext"),
                                   {"-layout", "-f", n, "-l", n, "-x", QString::number(int(area.left())), "-y",
                                    QString::number(int(area.top())), "-W", QString::number(int(area.width())), "-H",
                                    QString::number(int(area.height())), path, "-"}))
      .simplified();
}

// Page sizes as pdfinfo prints them ("841.89 x 595.28"), and its
// "Encrypted:" answer.
QStringList pageSizes(const QString& path) {
  const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {"-f", "1", "-l", "999", path}));
  QStringList sizes;
  const QRegularExpression size(QStringLiteral("Page +\\d+ size: +([\\d.]+ x [\\d.]+) pts"));
  for (auto it = size.globalMatch(info); it.hasNext();)
    sizes.append(it.next().captured(1));
  return sizes;
}

QImage rendered(const QString& path, int page, int dpi) {
  const QString n = QString::number(page + 1);
  return readPpm(runTool(QStringLiteral("pdftoppm"), {"-r", QString::number(dpi), "-f", n, "-l", n, path}));
}

// The N-up cell of a slot in points from the sheet's top left: margin 22 and
// gap 12 on A4.
QRectF nUpCell(int perSheet, int slot) {
  const int columns = perSheet == 2 || perSheet == 4 ? 2 : 3;
  const int rows = perSheet / columns;
  const bool landscape = perSheet == 2 || perSheet == 6;
  const double width = landscape ? kA4Long : kA4Short, height = landscape ? kA4Short : kA4Long;
  const double cellWidth = (width - 44 - (columns - 1) * 12) / columns;
  const double cellHeight = (height - 44 - (rows - 1) * 12) / rows;
  return QRectF(22 + (slot % columns) * (cellWidth + 12), 22 + (slot / columns) * (cellHeight + 12), cellWidth,
                cellHeight);
}

// The engine's decoded content of a page of a file, with its resource
// XObject names in order.
struct SheetContent {
  QByteArray content;
  QStringList names;
};

SheetContent sheetContent(KxDocument* doc, int page) {
  SheetContent out;
  const KxObjPtr pageObj(kx_doc_page_obj(doc, page));
  const KxObjPtr contents(pageObj ? kx_dict_get(pageObj.get(), "Contents") : nullptr);
  out.content = streamData(contents.get());
  const KxObjPtr xobjects(pageObj ? kx_dict_getp(pageObj.get(), "Resources/XObject") : nullptr);
  for (int i = 0; xobjects && i < kx_dict_len(xobjects.get()); ++i)
    out.names.append(takeEngineText(kx_obj_to_name(KxObjPtr(kx_dict_key(xobjects.get(), i)).get())));
  return out;
}

int annotationsIn(const QString& path) {
  KxDocument* opened = nullptr;
  if (kx_open(path.toUtf8().constData(), nullptr, &opened) != KX_OK)
    return -1;
  const KxDocumentPtr doc(opened);
  int count = 0;
  for (int page = 0; page < kx_doc_page_count(doc.get()); ++page)
    count += kx_page_annot_count(doc.get(), page);
  return count;
}

// qpdf --check without a warning (exit 0).
bool qpdfClean(const QString& path) {
  QProcess check;
  check.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
  return check.waitForFinished(TestTime::ms(60000)) && check.exitStatus() == QProcess::NormalExit &&
         check.exitCode() == 0;
}

bool near(double a, double b, double within) { return std::abs(a - b) <= within; }

// The bounding box of the pixels darker than 128, in points.
QRectF inkBox(const QImage& image, int dpi) {
  int left = image.width(), right = -1, top = image.height(), bottom = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  const double scale = 72.0 / dpi;
  return right < 0 ? QRectF() : QRectF(left * scale, top * scale, (right + 1 - left) * scale, (bottom + 1 - top) * scale);
}

QString describe(const QRectF& r) {
  return QStringLiteral("%1 %2 %3 %4").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
}

}  // namespace

class SheetCopiesTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> m_dir;

  QString file(const QString& name, const QByteArray& bytes) { return writeFile(QDir(m_dir->path()), name, bytes); }
  QString out(const QString& name) const { return m_dir->filePath(name); }

private slots:
  void init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
  }

  // Every layout puts page p on sheet p / perSheet in cell p % perSheet,
  // rows from the top left, on A4 turned as the layout says; the last
  // sheet's cells past the end stay empty.
  void nUpCells_data() {
    QTest::addColumn<int>("perSheet");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("size");
    QTest::newRow("2-up") << 2 << 5 << QStringLiteral("841.89 x 595.28");
    QTest::newRow("4-up") << 4 << 5 << QStringLiteral("595.28 x 841.89");
    QTest::newRow("6-up") << 6 << 7 << QStringLiteral("841.89 x 595.28");
    QTest::newRow("9-up") << 9 << 10 << QStringLiteral("595.28 x 841.89");
  }
  void nUpCells() {
    QFETCH(int, perSheet);
    QFETCH(int, pages);
    QFETCH(QString, size);
    WithAnnots<FormPagesDocument> doc;
    QCOMPARE(doc.open(file(QStringLiteral("marked.pdf"), markedPages(pages)), {}), PdfDocument::Opened);
    const QString copy = out(QStringLiteral("nup.pdf"));
    QVERIFY2(doc.pages()->saveNUp(perSheet, copy), qPrintable(doc.lastError()));
    QVERIFY(doc.lastError().isEmpty());
    QVERIFY(qpdfClean(copy));
    const int sheets = (pages + perSheet - 1) / perSheet;
    QCOMPARE(pageSizes(copy), QStringList(sheets, size));
    for (int slot = 0; slot < sheets * perSheet; ++slot) {
      const QString text = textIn(copy, slot / perSheet, nUpCell(perSheet, slot % perSheet));
      const QString expected = slot < pages ? QStringLiteral("Marker %1").arg(slot + 1) : QString();
      QVERIFY2(text == expected, qPrintable(QStringLiteral("slot %1: '%2'").arg(slot).arg(text)));
    }
    // Each page is its own form named in order, and the frames come after
    // all of them.
    KxDocument* opened = nullptr;
    QCOMPARE(kx_open(copy.toUtf8().constData(), nullptr, &opened), KX_OK);
    const KxDocumentPtr result(opened);
    const SheetContent first = sheetContent(result.get(), 0);
    QStringList names;
    for (int i = 0; i < perSheet; ++i)
      names.append(QStringLiteral("X%1").arg(i));
    QCOMPARE(first.names, names);
    QCOMPARE(first.content.count(" Do Q\n"), perSheet);
    QCOMPARE(first.content.count(" re\n"), perSheet);
    QVERIFY(first.content.indexOf("q 0.5 w 0.78 0.8 0.84 RG\n") > first.content.lastIndexOf(" Do Q"));
    QVERIFY(first.content.endsWith("S Q\n"));
    QVERIFY(!doc.modified());
  }

  void nUpRefusesOtherCounts_data() {
    QTest::addColumn<int>("perSheet");
    for (int n : {3, 0, 1, 8, -2})
      QTest::addRow("%d", n) << n;
  }
  void nUpRefusesOtherCounts() {
    QFETCH(int, perSheet);
    WithAnnots<FormPagesDocument> doc;
    QCOMPARE(doc.open(file(QStringLiteral("marked.pdf"), markedPages(3)), {}), PdfDocument::Opened);
    const QString copy = out(QStringLiteral("nup.pdf"));
    QVERIFY(!doc.pages()->saveNUp(perSheet, copy));
    QCOMPARE(doc.lastError(), QStringLiteral("지원하지 않는 배치입니다."));
    QVERIFY(!QFile::exists(copy));
  }

  // Sheet lists as the writer takes them: an index outside the source
  // leaves its cell empty, and a sheet without any page is a blank page of
  // the sheet's size.
  void sheetListsWithEmptyCells() {
    KxDocument* opened = nullptr;
    QCOMPARE(kx_open(file(QStringLiteral("marked.pdf"), markedPages(3)).toUtf8().constData(), nullptr, &opened), KX_OK);
    const KxDocumentPtr source(opened);
    KxDocument* created = nullptr;
    QCOMPARE(kx_doc_new(&created), KX_OK);
    const KxDocumentPtr target(created);
    KxGraftMap* map = kx_graft_map_new(target.get(), source.get());
    QVERIFY(map);
    const SheetGrid grid{2, 2, float(kA4Short), float(kA4Long), 22, 12, true};
    QString error;
    const Imposed done = imposeSheets(source.get(), target.get(), map, QList<QList<int>>{{0, -1, 2}, {-1, 9}}, grid, {}, &error);
    kx_graft_map_free(map);
    QCOMPARE(done, Imposed::All);
    QCOMPARE(kx_doc_page_count(target.get()), 2);
    const SheetContent blank = sheetContent(target.get(), 1);
    QVERIFY(blank.content.isEmpty());
    QVERIFY(blank.names.isEmpty());
    const QString copy = out(QStringLiteral("sheets.pdf"));
    QCOMPARE(kx_doc_save(target.get(), copy.toUtf8().constData(), "garbage=yes"), KX_OK);
    QVERIFY(qpdfClean(copy));
    QCOMPARE(pageSizes(copy), QStringList(2, QStringLiteral("595.28 x 841.89")));
    QCOMPARE(textIn(copy, 0, nUpCell(4, 0)), QStringLiteral("Marker 1"));
    QCOMPARE(textIn(copy, 0, nUpCell(4, 1)), QString());
    QCOMPARE(textIn(copy, 0, nUpCell(4, 2)), QStringLiteral("Marker 3"));
    QCOMPARE(textIn(copy, 0, nUpCell(4, 3)), QString());
    QCOMPARE(textIn(copy, 1, QRectF(0, 0, kA4Short, kA4Long)), QString());
  }

  // A page fitted to its cell: the limiting side fills the cell, the other
  // is centred (points, PDF space).
  void slotPlaces_data() {
    QTest::addColumn<int>("perSheet");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QSizeF>("page");
    QTest::addColumn<bool>("byWidth");
    QTest::newRow("landscape page, 4-up") << 4 << 3 << QSizeF(842, 595) << true;
    QTest::newRow("portrait page, 2-up") << 2 << 1 << QSizeF(595, 842) << false;
    QTest::newRow("square page, 9-up") << 9 << 4 << QSizeF(100, 100) << true;
    QTest::newRow("tall page, 9-up") << 9 << 8 << QSizeF(100, 300) << false;
  }
  void slotPlaces() {
    QFETCH(int, perSheet);
    QFETCH(int, slot);
    QFETCH(QSizeF, page);
    QFETCH(bool, byWidth);
    const bool landscape = perSheet == 2 || perSheet == 6;
    const int columns = perSheet == 2 || perSheet == 4 ? 2 : 3;
    const SheetGrid grid{columns, perSheet / columns, float(landscape ? kA4Long : kA4Short),
                         float(landscape ? kA4Short : kA4Long), 22, 12, true};
    const KxRect r = slotRect(grid, slot, float(page.width()), float(page.height()));
    // The cell in PDF space (y up).
    const QRectF top = nUpCell(perSheet, slot);
    const QRectF cell(top.left(), grid.height - top.bottom(), top.width(), top.height());
    const QRectF placed(QPointF(r.x0, r.y0), QPointF(r.x1, r.y1));
    QVERIFY2(near(placed.width() / placed.height(), page.width() / page.height(), 1e-3), qPrintable(describe(placed)));
    QVERIFY2(byWidth ? near(placed.width(), cell.width(), 0.01) : near(placed.height(), cell.height(), 0.01),
             qPrintable(describe(placed) + QStringLiteral(" in ") + describe(cell)));
    QVERIFY(near(placed.center().x(), cell.center().x(), 0.01));
    QVERIFY(near(placed.center().y(), cell.center().y(), 0.01));
  }

  void formBoundsAndFitting() {
    const KxObjPtr form(kx_obj_new_dict());
    KxMatrix m{};
    KxRect box{};
    QVERIFY(!formBounds(form.get(), &m, &box));  // no box
    const KxRect bbox{10, 20, 110, 70};
    QCOMPARE(kx_dict_put_rect(form.get(), "BBox", &bbox), KX_OK);
    QVERIFY(formBounds(form.get(), &m, &box));
    QCOMPARE(m.a, 1.0f);
    QCOMPARE(m.e, 0.0f);
    QCOMPARE(box.x0, 10.0f);
    QCOMPARE(box.y1, 70.0f);
    // Turned a quarter and moved: the box is mapped through the matrix.
    const KxMatrix turn{0, 1, -1, 0, 100, 0};
    QCOMPARE(kx_dict_put_matrix(form.get(), "Matrix", &turn), KX_OK);
    QVERIFY(formBounds(form.get(), &m, &box));
    QCOMPARE(m.c, -1.0f);
    QVERIFY(near(box.x0, 30, 1e-4) && near(box.y0, 10, 1e-4) && near(box.x1, 80, 1e-4) && near(box.y1, 110, 1e-4));
    // A matrix that is no array counts as none; a box squeezed thin fails.
    QCOMPARE(kx_dict_put_int(form.get(), "Matrix", 7), KX_OK);
    QVERIFY(formBounds(form.get(), &m, &box));
    QCOMPARE(m.c, 0.0f);
    const KxRect thin{0, 0, 100, 0.005f};
    QCOMPARE(kx_dict_put_rect(form.get(), "BBox", &thin), KX_OK);
    QVERIFY(!formBounds(form.get(), &m, &box));

    const KxRect from{10, 20, 110, 70}, to{0, 100, 50, 200};
    const KxMatrix fit = rectToRectMatrix(from, to);
    const KxRect mapped = kx_transform_rect(&fit, &from);
    QVERIFY(near(mapped.x0, 0, 1e-4) && near(mapped.y0, 100, 1e-4) && near(mapped.x1, 50, 1e-4) &&
            near(mapped.y1, 200, 1e-4));
  }

  // Visible annotations are drawn from their appearances, placed through
  // the appearance's own matrix and the page's turn and box; hidden,
  // not-for-viewing and unappeared ones are not; the copy holds no
  // annotation and the document keeps its own.
  void annotationsDrawnAsContent_data() {
    QTest::addColumn<int>("rotate");
    QTest::addColumn<int>("offset");
    QTest::newRow("upright") << 0 << 0;
    QTest::newRow("turned") << 90 << 0;
    QTest::newRow("box off the origin") << 0 << 50;
    QTest::newRow("turned, box off the origin") << 270 << 50;
  }
  void annotationsDrawnAsContent() {
    QFETCH(int, rotate);
    QFETCH(int, offset);
    WithAnnots<FormPagesDocument> doc;
    QCOMPARE(doc.open(file(QStringLiteral("annotated.pdf"), annotatedA4(rotate, offset)), {}), PdfDocument::Opened);
    const QString copy = out(QStringLiteral("resized.pdf"));
    // A4 without margin, turned with the page: the page as shown stands on
    // the sheet as it is.
    QVERIFY2(doc.pages()->saveResized(QStringLiteral("A4"), 0, copy), qPrintable(doc.lastError()));
    QVERIFY(qpdfClean(copy));
    QCOMPARE(annotationsIn(copy), 0);
    QCOMPARE(pageAnnotIds(doc.handle(), 0).size(), 4);
    QVERIFY(!doc.modified());
    const QImage sheet = rendered(copy, 0, 72);
    // A point of the unturned page's own space (box at the origin) as a
    // pixel of the sheet.
    const auto at = [&](double x, double y) {
      const QPointF shown = rotate == 0    ? QPointF(x, kA4Long - y)
                            : rotate == 90 ? QPointF(y, x)
                                           : QPointF(kA4Long - y, kA4Short - x);
      return sheet.pixel(int(shown.x()), int(shown.y()));
    };
    QVERIFY2(channelGap(at(175, 650), qRgb(255, 0, 0)) <= 8, qPrintable(QColor(at(175, 650)).name()));
    QCOMPARE(at(125, 650), qRgb(255, 255, 255));  // the appearance's empty half
    QCOMPARE(at(350, 650), qRgb(255, 255, 255));  // hidden
    QCOMPARE(at(150, 350), qRgb(255, 255, 255));  // not for viewing
    QCOMPARE(at(350, 350), qRgb(255, 255, 255));  // no appearance

    // The page and the one drawn appearance, named in placement order.
    KxDocument* opened = nullptr;
    QCOMPARE(kx_open(copy.toUtf8().constData(), nullptr, &opened), KX_OK);
    const KxDocumentPtr result(opened);
    const SheetContent content = sheetContent(result.get(), 0);
    QCOMPARE(content.names, (QStringList{QStringLiteral("X0"), QStringLiteral("X1")}));
    QVERIFY(content.content.indexOf("/X0 Do") < content.content.indexOf("/X1 Do"));
  }

  // What the program itself makes, unsaved: a highlight and a filled field
  // show on the N-up sheet within the page's cell.
  void highlightAndFieldOnSheet() {
    WithAnnots<FormPagesDocument> doc;
    QCOMPARE(doc.open(file(QStringLiteral("form.pdf"), formPdf({{textField("name", "40 200 260 240")}})), {}),
             PdfDocument::Opened);
    const DocumentForms::Widget field = widgetNamed(doc, 0, QStringLiteral("name"));
    QVERIFY(field.id > 0);
    QVERIFY2(doc.forms()->setWidgetText(0, field.id, QStringLiteral("WWWWWWWW")), qPrintable(doc.lastError()));
    // Display space: 40 to 260 across, 200 to 260 down.
    QVERIFY(doc.annots()->createMarkup(0, QStringLiteral("highlight"), {QRectF(40, 200, 220, 60)}, QColor(255, 255, 0),
                                       1) > 0);
    const QString copy = out(QStringLiteral("nup.pdf"));
    QVERIFY2(doc.pages()->saveNUp(2, copy), qPrintable(doc.lastError()));
    QVERIFY(qpdfClean(copy));
    QCOMPARE(annotationsIn(copy), 0);
    const QImage sheet = rendered(copy, 0, 72);
    // The square page fills the cell's width and stands in its middle.
    const QRectF cell = nUpCell(2, 0);
    const double scale = cell.width() / 300;
    const QPointF origin(cell.left(), cell.center().y() - 150 * scale);
    const auto onSheet = [&](double x, double y) {
      return QPoint(int(origin.x() + x * scale), int(origin.y() + y * scale));
    };
    const QRgb highlight = sheet.pixel(onSheet(150, 230));
    QVERIFY2(qBlue(highlight) < 80 && qRed(highlight) > 200 && qGreen(highlight) > 200,
             qPrintable(QColor(highlight).name()));
    // The field's text: dark pixels inside its box (the page draws nothing).
    int dark = 0;
    for (QPoint p = onSheet(42, 62); p.y() < onSheet(0, 98).y(); p.ry()++)
      for (p.rx() = onSheet(42, 0).x(); p.x() < onSheet(258, 0).x(); p.rx()++)
        dark += qGray(sheet.pixel(p)) < 100;
    QVERIFY2(dark > 50, qPrintable(QString::number(dark)));
    // The right cell is paper.
    const QRectF right = nUpCell(2, 1);
    QCOMPARE(sheet.pixel(int(right.center().x()), int(right.center().y())), qRgb(255, 255, 255));
  }

  // An AES-256 document gives a copy without encryption.
  void encryptedSourceCopiedPlain() {
    WithAnnots<FormPagesDocument> doc;
    QFile source(corpusFile(QStringLiteral("qpdf/c-r6-in.pdf")));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QCOMPARE(doc.open(file(QStringLiteral("aes.pdf"), source.readAll()), QStringLiteral("user4")),
             PdfDocument::Opened);
    QVERIFY(doc.encrypted());
    const QString copy = out(QStringLiteral("nup.pdf"));
    QVERIFY2(doc.pages()->saveNUp(4, copy), qPrintable(doc.lastError()));
    QVERIFY(qpdfClean(copy));
    QCOMPARE(qpdfPageCount(copy), (doc.pageCount() + 3) / 4);
    QVERIFY(runTool(QStringLiteral("qpdf"), {"--show-encryption", copy}).contains("File is not encrypted"));
    QVERIFY(runTool(QStringLiteral("pdfinfo"), {copy}).contains("\nEncrypted:       no\n"));
  }

  // The booklet's sides: printed both sides, folded and stapled, they read
  // in order; cells past the last page stay empty.
  void bookletSides_data() {
    QTest::addColumn<int>("pages");
    QTest::addColumn<QList<QList<int>>>("sides");
    QTest::newRow("none") << 0 << QList<QList<int>>{};
    QTest::newRow("1") << 1 << QList<QList<int>>{{-1, 0}, {-1, -1}};
    QTest::newRow("5") << 5 << QList<QList<int>>{{-1, 0}, {1, -1}, {-1, 2}, {3, 4}};
    QTest::newRow("8") << 8 << QList<QList<int>>{{7, 0}, {1, 6}, {5, 2}, {3, 4}};
    QTest::newRow("9") << 9 << QList<QList<int>>{{-1, 0}, {1, -1}, {-1, 2}, {3, 8}, {7, 4}, {5, 6}};
  }
  void bookletSides() {
    QFETCH(int, pages);
    QFETCH(QList<QList<int>>, sides);
    QCOMPARE(DocumentPages::bookletSides(pages), sides);
    if (pages == 0)
      return;
    WithAnnots<FormPagesDocument> doc;
    QCOMPARE(doc.open(file(QStringLiteral("marked.pdf"), markedPages(pages)), {}), PdfDocument::Opened);
    const QString copy = out(QStringLiteral("booklet.pdf"));
    QVERIFY2(doc.pages()->saveBooklet(copy), qPrintable(doc.lastError()));
    QVERIFY(qpdfClean(copy));
    QCOMPARE(pageSizes(copy), QStringList(sides.size(), QStringLiteral("841.89 x 595.28")));
    const QRectF halves[] = {QRectF(0, 0, kA4Long / 2, kA4Short), QRectF(kA4Long / 2, 0, kA4Long / 2, kA4Short)};
    for (qsizetype side = 0; side < sides.size(); ++side)
      for (int half = 0; half < 2; ++half) {
        const int page = sides[side][half];
        const QString expected = page >= 0 ? QStringLiteral("Marker %1").arg(page + 1) : QString();
        QCOMPARE(textIn(copy, int(side), halves[half]), expected);
      }
  }

  // One paper size for every page: the paper by name (A4 for names outside
  // the table, matched exactly), turned for pages more than 1.05 times
  // wider than high, the page fitted inside the margin and centred.
  void resizedPaper_data() {
    QTest::addColumn<QString>("paper");
    QTest::addColumn<double>("marginMm");
    QTest::addColumn<QSizeF>("page");
    QTest::addColumn<QSizeF>("sheet");
    QTest::addColumn<double>("inkLeft");  // where the page starts, points
    QTest::newRow("A5, 20 mm") << "A5" << 20.0 << QSizeF(300, 400) << QSizeF(419.53, 595.28) << 56.69;
    QTest::newRow("1.06 wide: landscape") << "A5" << 0.0 << QSizeF(318, 300) << QSizeF(595.28, 419.53)
                                          << (595.28 - 419.53 * 318 / 300) / 2;
    QTest::newRow("1.04 wide: portrait") << "A5" << 0.0 << QSizeF(312, 300) << QSizeF(419.53, 595.28) << 0.0;
    QTest::newRow("B4 is A4") << "B4" << 10.0 << QSizeF(300, 400) << QSizeF(595.28, 841.89) << 28.35;
    QTest::newRow("a4 is A4") << "a4" << 0.0 << QSizeF(595.28, 841.89) << QSizeF(595.28, 841.89) << 0.0;
    QTest::newRow("Letter, 5 mm") << "Letter" << 5.0 << QSizeF(612, 792) << QSizeF(612, 792) << 14.17;
    QTest::newRow("Legal") << "Legal" << 0.0 << QSizeF(100, 100) << QSizeF(612, 1008) << 0.0;
  }
  void resizedPaper() {
    QFETCH(QString, paper);
    QFETCH(double, marginMm);
    QFETCH(QSizeF, page);
    QFETCH(QSizeF, sheet);
    QFETCH(double, inkLeft);
    WithAnnots<FormPagesDocument> doc;
    QCOMPARE(doc.open(file(QStringLiteral("inked.pdf"), inkedPage(page.width(), page.height())), {}),
             PdfDocument::Opened);
    const QString copy = out(QStringLiteral("resized.pdf"));
    QVERIFY2(doc.pages()->saveResized(paper, marginMm, copy), qPrintable(doc.lastError()));
    QVERIFY(qpdfClean(copy));
    const QStringList sizes = pageSizes(copy);
    QCOMPARE(sizes.size(), 1);
    const QStringList sides = sizes[0].split(QStringLiteral(" x "));
    QVERIFY2(near(sides.value(0).toDouble(), sheet.width(), 0.005) && near(sides.value(1).toDouble(), sheet.height(), 0.005),
             qPrintable(sizes[0]));
    const int dpi = 144;
    const QRectF ink = inkBox(rendered(copy, 0, dpi), dpi);
    const double tolerance = 0.75;
    QVERIFY2(near(ink.left(), inkLeft, tolerance) && near(sheet.width() - ink.right(), inkLeft, tolerance),
             qPrintable(describe(ink)));
    QVERIFY2(near(ink.top(), sheet.height() - ink.bottom(), tolerance), qPrintable(describe(ink)));
    QVERIFY2(near(ink.width() / ink.height(), page.width() / page.height(), 0.01), qPrintable(describe(ink)));
    // The limiting side keeps the margin; the other keeps at least it.
    const double margin = marginMm * 72 / 25.4;
    QVERIFY(ink.top() >= margin - tolerance);
  }

  // Asked before each sheet, and again while the file is written (the
  // engine asks every 64 objects, so the document has 60 pages): a stop
  // anywhere writes nothing and says nothing, and the file that was there
  // stays as it was; the document is not changed.
  void stopWritesNothing_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("stopAt");  // the done count told when stopping; -1 the save
    QTest::newRow("nup at once") << "nup" << 0;
    QTest::newRow("nup after a sheet") << "nup" << 1;
    QTest::newRow("nup while saving") << "nup" << -1;
    QTest::newRow("booklet after a side") << "booklet" << 1;
    QTest::newRow("resize after two pages") << "resize" << 2;
    QTest::newRow("resize while saving") << "resize" << -1;
  }
  void stopWritesNothing() {
    QFETCH(QString, kind);
    QFETCH(int, stopAt);
    WithAnnots<FormPagesDocument> doc;
    QCOMPARE(doc.open(file(QStringLiteral("marked.pdf"), markedPages(60)), {}), PdfDocument::Opened);
    const QString copy = file(QStringLiteral("old.pdf"), markedPages(1));
    const QByteArray before = fileDigest(copy);
    QList<QPair<int, int>> asked;
    const PdfDocument::KeepGoing keepGoing = [&](int done, int total) {
      asked.append({done, total});
      return stopAt < 0 ? done < total : done < stopAt;
    };
    bool ok = true;
    if (kind == QLatin1String("nup"))
      ok = doc.pages()->saveNUp(2, copy, keepGoing);
    else if (kind == QLatin1String("booklet"))
      ok = doc.pages()->saveBooklet(copy, keepGoing);
    else
      ok = doc.pages()->saveResized(QStringLiteral("A4"), 10, copy, keepGoing);
    QVERIFY(!ok);
    QCOMPARE(doc.lastError(), QString());
    QCOMPARE(fileDigest(copy), before);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), (QStringList{"marked.pdf", "old.pdf"}));
    // Asked with the sheets done, counting up from 0, the total the sheets'.
    const int total = kind == QLatin1String("resize") ? 60 : 30;
    QVERIFY(!asked.isEmpty());
    for (qsizetype i = 0; i < asked.size(); ++i) {
      QCOMPARE(asked[i].second, total);
      QCOMPARE(asked[i].first, int(std::min<qsizetype>(i, total)));
    }
    QVERIFY(!doc.modified());
    QCOMPARE(doc.undoPosition(), 0);
  }

  // Failures: the engine's reason, or the refusal to write over the file
  // the document reads from; nothing written either way.
  void failuresKeepTarget() {
    WithAnnots<FormPagesDocument> doc;
    const QString source = file(QStringLiteral("marked.pdf"), markedPages(3));
    QCOMPARE(doc.open(source, {}), PdfDocument::Opened);
    const QByteArray before = fileDigest(source);
    QVERIFY(!doc.pages()->saveBooklet(source));
    QCOMPARE(doc.lastError(), QStringLiteral("열려 있는 문서의 파일에는 쓸 수 없습니다. 다른 파일 이름을 고르세요."));
    QCOMPARE(fileDigest(source), before);
    QVERIFY(!doc.pages()->saveNUp(4, out(QStringLiteral("no-such-folder/nup.pdf"))));
    QVERIFY(!doc.lastError().isEmpty());
    QVERIFY(!doc.pages()->saveResized(QStringLiteral("A4"), 0, out(QStringLiteral("no-such-folder/resized.pdf"))));
    QVERIFY(!doc.lastError().isEmpty());
    // A later success says nothing and replaces the file that was there.
    const QString resized = file(QStringLiteral("resized.pdf"), markedPages(1));
    QVERIFY(doc.pages()->saveResized(QStringLiteral("A4"), 0, resized));
    QCOMPARE(doc.lastError(), QString());
    QVERIFY(qpdfClean(resized));
    QCOMPARE(qpdfPageCount(resized), 3);
    WithAnnots<FormPagesDocument> none;
    QVERIFY(!none.pages()->saveNUp(2, out(QStringLiteral("none.pdf"))));
    QVERIFY(!QFile::exists(out(QStringLiteral("none.pdf"))));
  }

  // The copy works on a snapshot: while it runs on another thread the
  // document's lock is free and an edit goes through, and the copy still
  // shows the document as it was when the copy began.
  void copyFromSnapshotWhileEditing() {
    WithAnnots<FormPagesDocument> doc;
    QCOMPARE(doc.open(file(QStringLiteral("marked.pdf"), markedPages(4)), {}), PdfDocument::Opened);
    const QString copy = out(QStringLiteral("nup.pdf"));
    std::atomic<bool> waiting{false}, edited{false};
    bool ok = false;
    std::thread worker([&] {
      ok = doc.pages()->saveNUp(2, copy, [&](int done, int) {
        if (done == 1) {
          waiting = true;
          for (const QDeadlineTimer bound(TestTime::ms(10000)); !edited && !bound.hasExpired();)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
      });
    });
    // Checked after the join: a failed check must not leave the worker running.
    (void)QTest::qWaitFor([&] { return waiting.load(); }, TestTime::ms(10000));
    const bool lockFree = doc.engineMutex().tryLock(TestTime::ms(2000));
    if (lockFree)
      doc.engineMutex().unlock();
    const bool deleted = doc.pages()->deletePages({0});
    edited = true;
    worker.join();
    QVERIFY(waiting);
    QVERIFY(lockFree);
    QVERIFY(deleted);
    QVERIFY(ok);
    QCOMPARE(doc.pageCount(), 3);
    QVERIFY(qpdfClean(copy));
    QCOMPARE(textIn(copy, 0, nUpCell(2, 0)), QStringLiteral("Marker 1"));
    QCOMPARE(textIn(copy, 1, nUpCell(2, 1)), QStringLiteral("Marker 4"));
  }

  // Through the page-tool job on the pool: its answers.
  void pageToolJob_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariantMap>("args");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("error");
    QTest::newRow("nup") << "nup" << QVariantMap{{"perSheet", 4}} << true << QString();
    QTest::newRow("nup of 3") << "nup" << QVariantMap{{"perSheet", 3}} << false
                              << QStringLiteral("지원하지 않는 배치입니다.");
    QTest::newRow("booklet") << "booklet" << QVariantMap{} << true << QString();
    QTest::newRow("resize") << "resize" << QVariantMap{{"paper", "A5"}, {"marginMm", 20}} << true << QString();
  }
  void pageToolJob() {
    QFETCH(QString, kind);
    QFETCH(QVariantMap, args);
    QFETCH(bool, ok);
    QFETCH(QString, error);
    WithAnnots<FormPagesDocument> doc;
    QCOMPARE(doc.open(file(QStringLiteral("marked.pdf"), markedPages(5)), {}), PdfDocument::Opened);
    const QString copy = out(QStringLiteral("copy.pdf"));
    args.insert(QStringLiteral("path"), copy);
    PageToolJob job;
    job.setDocument(&doc);
    QSignalSpy finished(&job, &PageToolJob::finished);
    job.start(kind, args);
    QVERIFY(finished.wait(TestTime::ms(20000)));
    const QVariantMap answer = finished.at(0).at(1).toMap();
    QCOMPARE(answer.value(QStringLiteral("ok")).toBool(), ok);
    QCOMPARE(answer.value(QStringLiteral("error")).toString(), error);
    QCOMPARE(QFile::exists(copy), ok);
    if (ok)
      QVERIFY(qpdfClean(copy));
  }
};

QTEST_GUILESS_MAIN(SheetCopiesTest)
#include "sheet_copies_test.moc"
