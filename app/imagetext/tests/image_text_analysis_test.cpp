// Text that is only a picture, read and measured on the real engine with
// the real Tesseract: the words, the font size, line pitch and colours of
// text drawn into a picture, a small drag standing for the lines around it,
// the messages, a cancelled analysis, and the memory a drag over an A0 page
// takes.

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <array>

#include "imagetext/tests/imagetext_document.h"
#include "document/pdf_document.h"
#include "document/tests/picture_text_fixture.h"
#include "imagetext/document_image_text.h"

namespace {

const QString kNothingFound = QStringLiteral("이 영역에서 글자를 찾지 못했습니다");

// The process's peak resident memory in kB (VmHWM).
qint64 peakResidentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').first().toLongLong();
  return -1;
}

// Lowers the peak to what is resident now, so that the next peak is the
// next work's own.
bool resetPeak() {
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

QString words(const QString& text) { return text.simplified(); }

// One line of 24-point black text on white in a picture on an A4 page.
PictureText oneLine() {
  return {{QStringLiteral("Quickly jumping foxes")}, 24, 36, Qt::black, Qt::white, QRectF(60, 100, 400, 60)};
}

}  // namespace

class ImageTextAnalysisTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  // A document of one page showing the picture; false when it cannot open.
  bool open(ImageTextDocument& doc, const QString& name, const QSizeF& page, const PictureText& text) {
    return doc.open(writeFile(QDir(m_dir.path()), name, pdfWithPictureText(page, text)), {}) == PdfDocument::Opened;
  }

private slots:
  // One line of 24-point text: its words, a size within 15 %, the single
  // line's pitch, black on white, and the box of its ink inside the picture.
  void oneLineOfText() {
    ImageTextDocument doc;
    QVERIFY(open(doc, "one.pdf", QSizeF(595, 842), oneLine()));
    const QVariantMap result = doc.imageText()->analyzeImageText(0, QRectF(50, 90, 420, 80));
    QVERIFY2(!result.isEmpty(), qPrintable(doc.lastError()));
    QCOMPARE(words(result.value("text").toString()), QStringLiteral("Quickly jumping foxes"));
    const double size = result.value("fontSize").toDouble();
    QVERIFY2(qAbs(size - 24) <= 24 * 0.15, qPrintable(QString::number(size)));
    QCOMPARE(result.value("lineHeight").toDouble(), 1.35 * size);
    QCOMPARE(result.value("color").value<QColor>(), QColor(0, 0, 0));
    QCOMPARE(result.value("background").value<QColor>(), QColor(255, 255, 255));
    const QRectF ink = result.value("rect").toRectF();
    // The text starts one font size into the picture; its first baseline
    // lies 36 points down, the ink above it.
    QVERIFY2(qAbs(ink.left() - 84) < 3 && ink.top() > 100 && ink.bottom() < 160 && ink.bottom() > 136,
             qPrintable(QStringLiteral("%1 %2 %3 %4").arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
    QVERIFY(result.value("stroke").toDouble() > 0);
  }

  // Lines 12 points apart give a pitch of 12; coloured ink on tinted paper.
  void twoLines() {
    ImageTextDocument doc;
    PictureText text;
    text.lines = QStringList{QStringLiteral("Hello quietly"), QStringLiteral("Jolly bad kite")};
    text.fontSize = 9;
    text.linePitch = 12;
    text.ink = QColor(30, 60, 200);
    text.paper = QColor(250, 240, 220);
    text.place = QRectF(100, 100, 200, 60);
    QVERIFY(open(doc, "two.pdf", QSizeF(595, 842), text));
    const QVariantMap result = doc.imageText()->analyzeImageText(0, QRectF(100, 100, 200, 60));
    QVERIFY2(!result.isEmpty(), qPrintable(doc.lastError()));
    QCOMPARE(result.value("text").toString().count(QLatin1Char('\n')), 1);
    QVERIFY2(qAbs(result.value("lineHeight").toDouble() - 12) <= 0.34,
             qPrintable(QString::number(result.value("lineHeight").toDouble())));
    const QColor ink = result.value("color").value<QColor>();
    QVERIFY2(qAbs(ink.red() - 30) + qAbs(ink.green() - 60) + qAbs(ink.blue() - 200) <= 24, qPrintable(ink.name()));
    QCOMPARE(result.value("background").value<QColor>(), QColor(250, 240, 220));
  }

  // A drag under 4 points stands for the recognised lines grown by 8: the
  // same ink as a drag over the whole line.
  void smallDragTakesTheLines() {
    ImageTextDocument doc;
    QVERIFY(open(doc, "small.pdf", QSizeF(595, 842), oneLine()));
    const QVariantMap whole = doc.imageText()->analyzeImageText(0, QRectF(50, 90, 420, 80));
    const QVariantMap small = doc.imageText()->analyzeImageText(0, QRectF(120, 130, 2, 2));
    QVERIFY2(!small.isEmpty(), qPrintable(doc.lastError()));
    QCOMPARE(words(small.value("text").toString()), words(whole.value("text").toString()));
    const QRectF a = whole.value("rect").toRectF();
    const QRectF b = small.value("rect").toRectF();
    QVERIFY(qAbs(a.left() - b.left()) < 1 && qAbs(a.top() - b.top()) < 1 && qAbs(a.right() - b.right()) < 1 &&
            qAbs(a.bottom() - b.bottom()) < 1);
  }

  void nothingFound_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QString>("error");
    QTest::newRow("blank paper") << 0 << QRectF(100, 400, 300, 200) << kNothingFound;
    QTest::newRow("no such page") << 99 << QRectF(100, 400, 300, 200) << QStringLiteral("페이지를 읽을 수 없습니다.");
  }

  void nothingFound() {
    QFETCH(int, page);
    QFETCH(QRectF, rect);
    QFETCH(QString, error);
    ImageTextDocument doc;
    QVERIFY(open(doc, "blank.pdf", QSizeF(595, 842), oneLine()));
    QCOMPARE(doc.imageText()->analyzeImageText(page, rect), QVariantMap());
    QCOMPARE(doc.lastError(), error);
  }

  void cancelled() {
    ImageTextDocument doc;
    QVERIFY(open(doc, "cancelled.pdf", QSizeF(595, 842), oneLine()));
    std::array<int, 5> cancel{1, 0, 0, 0, 0};
    QCOMPARE(doc.imageText()->analyzeImageText(0, QRectF(50, 90, 420, 80), cancel.data()), QVariantMap());
    QCOMPARE(doc.lastError(), QStringLiteral("취소했습니다."));
  }

  // Three pixels a point over an A0 page would be 72 million pixels and as
  // many ink samples; under the budget the whole drag stays small.
  void a0DragStaysWithinMemory() {
    ImageTextDocument doc;
    PictureText text = oneLine();
    text.fontSize = 48;
    text.place = QRectF(200, 300, 800, 120);
    QVERIFY(open(doc, "a0.pdf", QSizeF(2384, 3370), text));
    QVERIFY(resetPeak());
    const qint64 before = peakResidentKb();
    const QVariantMap result = doc.imageText()->analyzeImageText(0, QRectF(0, 0, 2384, 3370));
    const qint64 grown = peakResidentKb() - before;
    QVERIFY2(!result.isEmpty(), qPrintable(doc.lastError()));
    QVERIFY2(words(result.value("text").toString()).contains(QStringLiteral("jumping")),
             qPrintable(result.value("text").toString()));
    // Measured at a lower scale, still in points.
    QVERIFY2(qAbs(result.value("fontSize").toDouble() - 48) <= 48 * 0.15,
             qPrintable(QString::number(result.value("fontSize").toDouble())));
    QVERIFY2(grown < 300 * 1024, qPrintable(QStringLiteral("%1 MB").arg(grown / 1024)));
  }
};

QTEST_MAIN(ImageTextAnalysisTest)
#include "image_text_analysis_test.moc"
