// Words of a picture written anew on the real engine, read back by qpdf,
// pdftotext, pdfimages and pdffonts from saves: the marked section and the
// stored record, the words in the box, the blurred form as a picture, the
// bold face, the lowest opacity, an earlier edit replaced, failures that
// leave the page alone, the size of a rebuilt cover; the number formats
// and the font families the words are drawn with.

#include <QFontInfo>
#include <QImage>
#include <QRegularExpression>
#include <QtTest>
#include <map>

#include "imagetext/tests/imagetext_document.h"
#include "base/content_operators.h"
#include "document/pdf_document.h"
#include "fonts/font_family_for_key.h"
#include "fonts/installed_font_files.h"
#include "imagetext/document_image_text.h"
#include "imagetext/image_edit_records.h"
#include "imagetext/image_text_face_strokes.h"
#include "imagetext/image_text_measure.h"
#include "imagetext/image_text_style.h"
#include "imagetext/tests/image_edit_fixture.h"

namespace {

const QString kNotFound = QStringLiteral("고친 글자를 찾지 못했습니다.");

// The fonts pdffonts lists for the file, one name a row.
QStringList fontNames(const QString& path) {
  QStringList names;
  const QList<QByteArray> lines = runTool(QStringLiteral("pdffonts"), {path}).split('\n');
  for (qsizetype i = 2; i < lines.size(); ++i)
    if (!lines[i].trimmed().isEmpty())
      names.append(QString::fromLatin1(lines[i]).section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty));
  return names;
}

// The lowest gray value of the pixels in the area.
int darkest(const QImage& image, const QRect& area) {
  int low = 255;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      low = std::min(low, qGray(image.pixel(x, y)));
  return low;
}

// The pixels of the picture that are not its paper.
QRect inkBox(const QImage& picture) {
  const QRgb paper = picture.pixel(0, 0);
  QRect box;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (picture.pixel(x, y) != paper)
        box |= QRect(x, y, 1, 1);
  return box;
}

}  // namespace

class ImageTextReplaceTest : public QObject {
  Q_OBJECT

  PictureFolder m_files;

  void open(ImageTextDocument& doc) { QVERIFY(m_files.open(doc)); }
  QString save(ImageTextDocument& doc, const QString& name) { return m_files.save(doc, name); }

private slots:
  void initTestCase() { QVERIFY(m_files.prepare()); }

  // The edit's drawing is one marked section with a 12-digit id; its record
  // is compact JSON with sorted keys holding the style as applied; the words
  // stand in the box as text. One undo takes the whole edit back.
  void writesSectionRecordAndWords() {
    ImageTextDocument doc;
    open(doc);
    const int before = doc.undoPosition();
    const QVariantMap applied = editStyle({{"color", QColor(0x11, 0x22, 0x33)}, {"align", 1}, {"dx", 2}});
    QVERIFY2(doc.imageText()->replaceImageTextStyled(0, kPictureWords, QStringLiteral("Brand new words"), applied),
             qPrintable(doc.lastError()));
    QCOMPARE(doc.undoPosition(), before + 1);
    QCOMPARE(doc.undoLabel(), QStringLiteral("이미지 글자 고치기"));
    doc.undo();
    QVERIFY(!pageContent(doc, 0).contains("/KestrelEdit"));
    QVERIFY(doc.imageText()->imageEditAt(0, kPictureWords).isEmpty());
    doc.redo();
    const QString path = save(doc, "written.pdf");

    const QByteArray content = qpdfPageContent(path, 0);
    static const QRegularExpression section(
        QStringLiteral("/KestrelEdit <</Id \\(([0-9a-f]{12})\\)>> BDC\\n(.*)EMC\\n"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = section.match(QString::fromLatin1(content));
    QVERIFY2(match.hasMatch(), content.constData());
    QVERIFY2(match.captured(2).contains(QLatin1String(" re f")), "the paper cover is inside the section");
    QVERIFY2(match.captured(2).contains(QLatin1String("/KestrelText")), "the words are inside the section");

    const QList<QByteArray> texts = qpdfEditRecordTexts(path, 0);
    QCOMPARE(texts.size(), 1);
    const QJsonObject record = QJsonDocument::fromJson(texts[0]).object();
    QCOMPARE(QJsonDocument(record).toJson(QJsonDocument::Compact), texts[0]);  // compact, keys sorted
    QCOMPARE(record.value("id").toString(), match.captured(1));
    QCOMPARE(record.value("text").toString(), QStringLiteral("Brand new words"));
    QCOMPARE(record.value("color").toString(), QStringLiteral("#112233"));
    QCOMPARE(record.value("background").toString(), QStringLiteral("#ffffff"));
    QCOMPARE(record.value("align").toInt(), 1);
    const QJsonArray box = record.value("box").toArray();
    QCOMPARE(box.size(), 4);
    QCOMPARE(box.at(0).toDouble(), kPictureWords.x());
    QCOMPARE(box.at(3).toDouble(), kPictureWords.height());
    QVERIFY(!record.contains("replaceId"));

    QCOMPARE(pdftotextArea(path, 0, kPictureWords.adjusted(-3, -3, 3, 3)), QStringLiteral("Brand new words"));
  }

  // Re-applying with "replaceId" takes the earlier edit off in the same
  // step; an id no longer on the page fails the step and changes nothing.
  void replacesAnEarlierEdit() {
    ImageTextDocument doc;
    open(doc);
    QVERIFY(doc.imageText()->replaceImageTextStyled(0, kPictureWords, QStringLiteral("First"), editStyle({})));
    const QString first = doc.imageText()->imageEditAt(0, kPictureWords).value("editId").toString();
    QVERIFY(!first.isEmpty());
    const int afterFirst = doc.undoPosition();
    QVERIFY2(doc.imageText()->replaceImageTextStyled(0, kPictureWords, QStringLiteral("Second"),
                                                     editStyle({{"replaceId", first}})),
             qPrintable(doc.lastError()));
    QCOMPARE(doc.undoPosition(), afterFirst + 1);
    const QByteArray content = pageContent(doc, 0);
    QCOMPARE(content.count("/KestrelEdit"), 1);
    QVERIFY(!content.contains(first.toLatin1()));
    const QByteArray kept = pageContent(doc, 0);
    QVERIFY(!doc.imageText()->replaceImageTextStyled(0, kPictureWords, QStringLiteral("Third"),
                                                     editStyle({{"replaceId", first}})));
    QCOMPARE(doc.lastError(), kNotFound);
    QCOMPARE(pageContent(doc, 0), kept);
    QCOMPARE(doc.undoPosition(), afterFirst + 1);
    // The earlier edit removed, then the step failing: it is back, and the
    // lookup says so.
    const QString second = doc.imageText()->imageEditAt(0, kPictureWords).value("editId").toString();
    QVERIFY(!doc.imageText()->replaceImageTextStyled(0, QRectF(-300, -300, 20, 20), QStringLiteral("Fourth"),
                                        editStyle({{"replaceId", second}, {"fill", "blend"}})));
    QCOMPARE(pageContent(doc, 0), kept);
    QCOMPARE(doc.imageText()->imageEditAt(0, kPictureWords).value("editId").toString(), second);

    const QString path = save(doc, "replaced.pdf");
    const QList<QByteArray> texts = qpdfEditRecordTexts(path, 0);
    QCOMPARE(texts.size(), 1);
    QVERIFY(!texts[0].contains("replaceId"));
    QCOMPARE(pdftotextArea(path, 0, kPictureWords.adjusted(-3, -3, 3, 3)), QStringLiteral("Second"));
  }

  // Above 0.05 points of blur the words become one more picture and no
  // text; at 0.05 they are still text.
  void blurredWordsArePictures_data() {
    QTest::addColumn<double>("blur");
    QTest::addColumn<int>("newImages");
    QTest::addColumn<QString>("text");
    QTest::newRow("0.05 text") << 0.05 << 0 << QStringLiteral("Soft words");
    QTest::newRow("0.06 picture") << 0.06 << 1 << QString();
    QTest::newRow("2 picture") << 2.0 << 1 << QString();
  }
  void blurredWordsArePictures() {
    QFETCH(double, blur);
    QFETCH(int, newImages);
    QFETCH(QString, text);
    ImageTextDocument doc;
    open(doc);
    const int images = int(pageImageRows(m_files.source, 0).size());
    QVERIFY2(doc.imageText()->replaceImageTextStyled(0, kPictureWords, QStringLiteral("Soft words"),
                                                     editStyle({{"blur", blur}})),
             qPrintable(doc.lastError()));
    const QString path = save(doc, "blurred.pdf");
    QCOMPARE(int(pageImageRows(path, 0).size()), images + newImages);
    QCOMPARE(pdftotextArea(path, 0, kPictureWords.adjusted(-3, -3, 3, 3)), text);
    // The old words are covered and the new, shorter ones stand at the
    // box's left, in either form.
    const QImage page = doc.render(0, 1.0, QRect(0, 0, 595, 842), false);
    QVERIFY(darkest(page, QRect(82, 112, 70, 20)) < 128);
    QVERIFY(darkest(page, QRect(260, 110, 118, 34)) > 200);
    // The blurred form's extent takes in the blur's spread.
    const QVariantMap edit = doc.imageText()->imageEditAt(0, kPictureWords);
    const QRectF extent = rectFromList(edit.value("extent")).value_or(QRectF());
    QVERIFY(extent.contains(kPictureWords.adjusted(-2.3, -2.3, 2.3, 2.3)));
  }

  // Weight 62 takes a key's bold face where it has one (a key without one
  // stays regular, thickened by a stroke); up to 28 "malgun" takes the
  // light face.
  void facesFromWeight_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("weight");
    QTest::addColumn<QString>("face");  // empty: neither bold nor light
    QTest::newRow("helvetica 62") << "helvetica" << 62 << "Bold";
    QTest::newRow("helvetica 61") << "helvetica" << 61 << "";
    QTest::newRow("batang 62") << "batang" << 62 << "";
    QTest::newRow("malgun 62") << "malgun" << 62 << "Bold";
    QTest::newRow("malgun 28") << "malgun" << 28 << "Light";
    QTest::newRow("malgun 29") << "malgun" << 29 << "";
    QTest::newRow("nanum 28") << "nanum" << 28 << "";
  }
  void facesFromWeight() {
    QFETCH(QString, key);
    QFETCH(int, weight);
    QFETCH(QString, face);
    ImageTextDocument doc;
    open(doc);
    QVERIFY2(doc.imageText()->replaceImageTextStyled(0, kPictureWords, QStringLiteral("Heavy"),
                                        editStyle({{"font", key}, {"weight", weight}})),
             qPrintable(doc.lastError()));
    const QStringList fonts = fontNames(save(doc, "faces.pdf"));
    QVERIFY(!fonts.isEmpty());
    for (const QString& kind : {QStringLiteral("Bold"), QStringLiteral("Light")})
      QVERIFY2(fonts.filter(kind).isEmpty() == (kind != face), qPrintable(fonts.join(' ')));
  }

  // The words as the dialog takes them from the analysis of a drag, written
  // anew in red: no gray pixel of the old words is left in the box of the
  // picture's ink grown by its stroke, also where the drag cut through the
  // descenders.
  void oldWordsWhollyCovered_data() {
    QTest::addColumn<QRectF>("drag");
    QTest::newRow("around the words") << QRectF(50, 90, 420, 80);
    QTest::newRow("a click on them") << QRectF(150, 126, 1, 1);
    QTest::newRow("down to the baseline") << QRectF(84, 116, 266, 21);
  }
  void oldWordsWhollyCovered() {
    QFETCH(QRectF, drag);
    ImageTextDocument doc;
    open(doc);
    const QVariantMap look = doc.imageText()->analyzeImageText(0, drag);
    QVERIFY2(!look.isEmpty(), qPrintable(doc.lastError()));
    const double size = look.value("fontSize").toDouble();
    QVERIFY(doc.imageText()->replaceImageTextStyled(0, look.value("rect").toRectF(), QStringLiteral("Hi"),
                                       editStyle({{"fontSize", size}, {"color", QColor(Qt::red)},
                                                  {"background", look.value("background")}})));
    const int k = kPicturePixelsPerPoint;
    const QImage page = doc.render(0, k, QRect(0, 0, 595 * k, 842 * k), false).convertToFormat(QImage::Format_RGB32);
    const int grow = qCeil(look.value("stroke").toDouble() * size * k);
    const QRect area = inkBox(pictureOfText(pictureLine())).translated(60 * k, 100 * k).adjusted(-grow, -grow, grow, grow);
    int gray = 0;
    QPoint first;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) {
        const QRgb p = page.pixel(x, y);
        if (qAbs(qRed(p) - qGreen(p)) < 24 && qAbs(qGreen(p) - qBlue(p)) < 24 && qGray(p) < 235 && !gray++)
          first = QPoint(x, y);
      }
    QVERIFY2(gray == 0, qPrintable(QStringLiteral("%1 gray pixels, the first at %2, %3 points")
                                       .arg(gray).arg(first.x() / double(k)).arg(first.y() / double(k))));
  }

  // Words written anew in the dialog's first font at the weight it takes
  // from the picture's stroke are as heavy as the picture's words, whichever
  // face drew those: their stroke, measured alike, within a tenth. Also on
  // a 150-dpi scan of 10 and 12 points, which the render enlarges soft.
  void newWordsAsHeavyAsThePicture_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("weight");
    QTest::addColumn<QString>("words");
    QTest::addColumn<double>("size");
    QTest::addColumn<double>("soften");
    const QString latin = QStringLiteral("Quickly jumping foxes");
    const QString hangul = QStringLiteral("한글 글자를 고칩니다");
    const QString key = fontFamilyForKey(QStringLiteral("malgun"));
    const int regular = QFont::Normal;
    const int bold = QFont::Bold;
    // The render's 3 pixels a point over a scan's 150 dots an inch.
    const double scan = kPicturePixelsPerPoint * 72 / 150.0;
    QTest::newRow("DejaVu Sans") << "DejaVu Sans" << regular << latin << 24.0 << 1.0;
    QTest::newRow("DejaVu Sans Bold") << "DejaVu Sans" << bold << latin << 24.0 << 1.0;
    QTest::newRow("Liberation Serif") << "Liberation Serif" << regular << latin << 24.0 << 1.0;
    QTest::newRow("the font's own face") << key << regular << latin << 24.0 << 1.0;
    QTest::newRow("the font's bold face") << key << bold << latin << 24.0 << 1.0;
    QTest::newRow("Hangul, the font's own face") << key << regular << hangul << 24.0 << 1.0;
    QTest::newRow("Hangul, the bold face") << key << bold << hangul << 24.0 << 1.0;
    QTest::newRow("scan, 10 points") << key << regular << latin << 10.0 << scan;
    QTest::newRow("scan, 12 points, Hangul") << key << regular << hangul << 12.0 << scan;
    QTest::newRow("scan, 12 points, bold") << key << bold << latin << 12.0 << scan;
    QTest::newRow("scan, 12 points, DejaVu Sans") << "DejaVu Sans" << regular << latin << 12.0 << scan;
  }
  void newWordsAsHeavyAsThePicture() {
    QFETCH(QString, family);
    QFETCH(int, weight);
    QFETCH(QString, words);
    QFETCH(double, size);
    QFETCH(double, soften);
    PictureText text = pictureLine();
    text.lines = QStringList{words};
    text.family = family;
    text.weight = QFont::Weight(weight);
    text.fontSize = size;
    text.linePitch = 1.5 * size;
    text.soften = soften;
    const QString file = writeFile(QDir(m_files.dir.path()), QStringLiteral("heavy.pdf"),
                                   pdfWithPictureText(QSizeF(595, 842), text));
    ImageTextDocument doc;
    QCOMPARE(doc.open(file, {}), PdfDocument::Opened);
    const QVariantMap look = doc.imageText()->analyzeImageText(0, QRectF(50, 90, 420, 80));
    QVERIFY2(look.contains("stroke"), qPrintable(doc.lastError()));
    const double stroke = look.value("stroke").toDouble();
    const double measured = look.value("fontSize").toDouble();
    const double pixels = look.value("strokePixels").toDouble();
    QVERIFY(pixels > 0);
    const QString key = QStringLiteral("malgun");
    const int written = weightForPictureStroke(key, stroke, look.value("text").toString(), pixels);
    const QRectF box = look.value("rect").toRectF();
    QVERIFY2(doc.imageText()->replaceImageTextStyled(0, box, words,
                                        editStyle({{"font", key}, {"fontSize", measured}, {"weight", written},
                                                   {"background", look.value("background")}})),
             qPrintable(doc.lastError()));
    const int k = kPicturePixelsPerPoint;
    const QRect area = imageTextPixels(box.adjusted(-measured, -measured, measured, measured), QRectF(0, 0, 595, 842), k);
    const QImage page = doc.render(0, k, area, false).convertToFormat(QImage::Format_RGB32);
    const std::optional<ImageTextLook> again = measureImageText(page, k);
    QVERIFY(again && again->stroke);
    QVERIFY2(qAbs(*again->stroke - stroke) <= 0.1 * stroke,
             qPrintable(QStringLiteral("picture %1, new words %2 at weight %3")
                            .arg(stroke).arg(*again->stroke).arg(written)));
  }

  // The separate-values form: weights 0, 1 and 2 or more are 40, 70 and 95.
  void separateValues_data() {
    QTest::addColumn<int>("weight");
    QTest::addColumn<int>("stored");
    QTest::newRow("0") << 0 << 40;
    QTest::newRow("1") << 1 << 70;
    QTest::newRow("3") << 3 << 95;
  }
  void separateValues() {
    QFETCH(int, weight);
    QFETCH(int, stored);
    ImageTextDocument doc;
    open(doc);
    QVERIFY(doc.imageText()->replaceImageText(0, kPictureWords, QStringLiteral("Plain"), 18, 0, Qt::darkBlue, Qt::white,
                                 QStringLiteral("times"), weight));
    const QVariantMap edit = doc.imageText()->imageEditAt(0, kPictureWords);
    QCOMPARE(edit.value("weightValue").toInt(), stored);
    QCOMPARE(edit.value("font").toString(), QStringLiteral("times"));
    QCOMPARE(edit.value("color").value<QColor>(), QColor(Qt::darkBlue));
  }

  // A blurred edit at the page's corner: its cover and extent end at the
  // page box.
  void clippedAtThePageEdge() {
    ImageTextDocument doc;
    open(doc);
    QVERIFY(doc.imageText()->replaceImageTextStyled(0, QRectF(560, 815, 60, 40), QStringLiteral("Edge"),
                                                    editStyle({{"blur", 1}})));
    const QRectF extent = rectFromList(doc.imageText()->imageEditAt(0, QRectF(580, 830, 1,
                                                                              1)).value("extent")).value_or(QRectF());
    QVERIFY(!extent.isEmpty());
    QCOMPARE(extent.right(), 595.0);
    QCOMPARE(extent.bottom(), 842.0);
  }

  // The style's limits.
  void styleLimits_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<double>("used");
    QTest::newRow("opacity 0") << "opacity" << QVariant(0) << 0.05;
    QTest::newRow("opacity 2") << "opacity" << QVariant(2) << 1.0;
    QTest::newRow("hScale 10") << "hScale" << QVariant(10) << 3.0;
    QTest::newRow("hScale 0.1") << "hScale" << QVariant(0.1) << 0.3;
    QTest::newRow("fontSize 0") << "fontSize" << QVariant(0) << 1.0;
    QTest::newRow("blur -1") << "blur" << QVariant(-1) << 0.0;
    QTest::newRow("align 7") << "align" << QVariant(7) << 2.0;
    QTest::newRow("weight 300") << "weight" << QVariant(300) << 100.0;
    QTest::newRow("lineHeight 0 at 20") << "lineHeight" << QVariant(0) << 27.0;
  }
  void styleLimits() {
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(double, used);
    const ImageTextStyle s = readImageTextStyle({{"fontSize", key == "fontSize" ? value : QVariant(20)}, {key, value}});
    const std::map<QString, double> read{{"opacity", s.opacity},        {"hScale", s.hScale},
                                         {"fontSize", s.size},          {"blur", s.blur},
                                         {"align", double(s.align)},    {"weight", double(s.weight)},
                                         {"lineHeight", s.pitch}};
    QCOMPARE(read.at(key), used);
  }

  // Each line is aligned within the box by its drawn width, scale and
  // spacing included, the offset given before the scale.
  void lineLayout() {
    ImageTextStyle s = readImageTextStyle({{"fontSize", 10}, {"hScale", 2}, {"letterSpacing", 1}, {"align", 1},
                                           {"dx", 3}, {"dy", -1}});
    const ImageTextLines lines = layImageTextLines(QRectF(100, 50, 200, 40), "abcd\n\nx", s, {20, 0, 5});
    QCOMPARE(lines.widths, QList<double>({43, 0, 10}));
    QCOMPARE(lines.offsets, QList<float>({39.25f, 50, 47.5f}));
    QCOMPARE(lines.left, 103.0);
    QCOMPARE(lines.firstBaseline, 57.4);
    QCOMPARE(lines.baseline(2, s.pitch), 57.4 + 27);
    QCOMPARE(lines.lineRect(0, s), QRectF(181.5, 48.4, 43, 11.5));
  }

  // Opacity 0 is drawn at 0.05, never invisible.
  void lowestOpacity() {
    ImageTextDocument doc;
    open(doc);
    QVERIFY(doc.imageText()->replaceImageTextStyled(0, kPictureWords, QStringLiteral("Faint"), editStyle({{"opacity",
                                                                                                         0}})));
    const QString path = save(doc, "faint.pdf");
    const QByteArray json = runTool(QStringLiteral("qpdf"), {"--json=2", "--json-key=qpdf", path});
    QVERIFY2(json.contains("\"/ca\": 0.05"), json.left(4000).constData());
  }

  // An empty text only covers the box and still leaves a record; a picture
  // document is refused without a step.
  void coverOnlyAndRefusals() {
    ImageTextDocument doc;
    open(doc);
    QVERIFY(doc.imageText()->replaceImageTextStyled(0, kPictureWords, QStringLiteral("  "), editStyle({{"background",
                                                                                                      "#fafafa"}})));
    QCOMPARE(doc.imageText()->imageEditAt(0, kPictureWords).value("background").value<QColor>(), QColor(0xfa, 0xfa,
                                                                                                        0xfa));
    QVERIFY(!pageContent(doc, 0).contains("/KestrelText"));
    QVERIFY(!doc.imageText()->replaceImageTextStyled(5, kPictureWords, QStringLiteral("x"), editStyle({})));

    // A blend cover of nothing fails after the section was opened: the step
    // is abandoned whole, no half-written section left.
    const QByteArray content = pageContent(doc, 0);
    const int steps = doc.undoPosition();
    QVERIFY(!doc.imageText()->replaceImageTextStyled(0, QRectF(-300, -300, 20, 20), QStringLiteral("x"),
                                        editStyle({{"fill", "blend"}})));
    QCOMPARE(doc.lastError(), QStringLiteral("글자를 덮을 배경을 만들지 못했습니다."));
    QCOMPARE(pageContent(doc, 0), content);
    QCOMPARE(doc.undoPosition(), steps);
    QCOMPARE(doc.imageText()->imageEdits(0).size(), 1);

    const QString png = m_files.path("picture.png");
    QVERIFY(pictureOfText(pictureLine()).save(png));
    ImageTextDocument picture;
    QCOMPARE(picture.open(png, {}), PdfDocument::Opened);
    QVERIFY(!picture.imageText()->replaceImageTextStyled(0, QRectF(10, 10, 50, 20), QStringLiteral("x"),
                                                         editStyle({})));
    QCOMPARE(picture.lastError(), QStringLiteral("PDF로 바꾼 뒤에 고칠 수 있습니다."));
    QVERIFY(!picture.canUndo());
  }

  // The rebuilt cover of a huge box is drawn at most at about 12 million
  // pixels, not at 4 pixels a point.
  void largeBlendCoverIsCapped() {
    const QString large = writeFile(QDir(m_files.dir.path()), "large.pdf",
                                    pdfWithContent("0 0 5000 5000", "0.9 0.9 0.8 rg 0 0 5000 5000 re f"));
    ImageTextDocument doc;
    QCOMPARE(doc.open(large, {}), PdfDocument::Opened);
    QVERIFY2(doc.imageText()->replaceImageTextStyled(0, QRectF(100, 100, 4800, 4800), QStringLiteral("Big"),
                                        editStyle({{"fill", "blend"}})),
             qPrintable(doc.lastError()));
    const QList<QStringList> rows = pageImageRows(save(doc, "large-out.pdf"), 0);
    QCOMPARE(rows.size(), 1);
    const qint64 pixels = rows[0][3].toLongLong() * rows[0][4].toLongLong();
    QVERIFY2(pixels > 6'000'000 && pixels <= 12'100'000, qPrintable(QString::number(pixels)));
  }

  void numberFormats_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("0.000001") << 0.000001 << QByteArray("0");
    QTest::newRow("1e-7") << 1e-7 << QByteArray("0");
    QTest::newRow("-3.14159") << -3.14159 << QByteArray("-3.1416");
    QTest::newRow("12.5") << 12.5 << QByteArray("12.5");
    QTest::newRow("100") << 100.0 << QByteArray("100");
  }
  void numberFormats() {
    QFETCH(double, value);
    QFETCH(QByteArray, text);
    QCOMPARE(pdfNumber(value), text);
    QCOMPARE(pdfMatrix(1, 0, 0, 1, float(value), 0), "1 0 0 1 " + text + " 0");
  }

  // The families the blurred words are drawn with are those of the faces
  // the keys write: the installed stand-ins, never a name fontconfig
  // would answer with another font.
  void fontFamilies_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("family");
    QTest::newRow("malgun") << "malgun" << "NanumGothic";
    QTest::newRow("batang") << "batang" << "NanumMyeongjo";
    QTest::newRow("dotum") << "dotum" << "NanumBarunGothic";
    QTest::newRow("nanum") << "nanum" << "NanumGothic";
    QTest::newRow("pretendard") << "pretendard" << "Pretendard";
    QTest::newRow("helvetica") << "helvetica" << "Liberation Sans";
    QTest::newRow("times") << "times" << "Liberation Serif";
    QTest::newRow("courier") << "courier" << "NanumGothic";
  }
  void fontFamilies() {
    QFETCH(QString, key);
    QFETCH(QString, family);
    QCOMPARE(fontFamilyForKey(key), family);
    if (key != QLatin1String("pretendard")) {
      QFont font(family);
      QCOMPARE(QFontInfo(font).family(), family);
    }
  }

  // The light key is a face of its own, lighter than regular: drawn with
  // its family at a light weight, Qt takes the same face.
  void lightFace() {
    const InstalledFontFile light = keyFontFile(QStringLiteral("malgun-light"), false);
    const InstalledFontFile regular = keyFontFile(QStringLiteral("malgun"), false);
    QVERIFY2(!light.isNull(), "fonts-nanum-extra gives NanumGothic Light");
    QVERIFY(light.path != regular.path);
    QVERIFY2(light.path.contains(QLatin1String("Light")), qPrintable(light.path));
    QFont font(fontFamilyForKey(QStringLiteral("malgun-light")));
    font.setWeight(QFont::Weight(28 * 8 + 100));
    QCOMPARE(QFontInfo(font).styleName(), QStringLiteral("Light"));
  }
};

QTEST_MAIN(ImageTextReplaceTest)
#include "image_text_replace_test.moc"
