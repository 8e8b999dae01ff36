// The picture text step's analysis and rewrites of the test picture's
// words (steps_recognition.h).

#include <QDir>
#include <QImage>

#include "editor/editor_document.h"
#include "imagetext/document_image_text.h"
#include "imagetext/image_text_face_strokes.h"
#include "steps_recognition.h"

namespace SelfTest {

namespace {

// A measured weight from here up reads as bold: halfway between the
// regular (40) and the bold (70) face.
constexpr int kBoldFrom = 55;
// Absolute slack for doubles read back from an edit's map, so that an hScale of 0.8 or a dx of 40
// returned with a rounding error still counts as equal.
constexpr double kTolerance = 0.000001;

// 1 when the analysed words are as heavy as a bold face, else 0.
int boldness(const QVariantMap& analysed) {
  const double stroke = analysed.value(QStringLiteral("stroke")).toDouble();
  // A map without a "stroke" entry reads as 0 here, so an analysis that measured nothing counts as
  // not bold and gets no weight.
  if (stroke <= 0)
    return 0;
  const int weight = weightForPictureStroke(QString(), stroke, analysed.value(QStringLiteral("text")).toString(),
                                            analysed.value(QStringLiteral("strokePixels")).toDouble());
  // The limit itself is bold: a weight of 54 gives 0, one of 55 gives 1.
  return weight >= kBoldFrom ? 1 : 0;
}

void savePage(Runner& run, EditorDocument& doc, const char* file) {
  doc.renderPage(0, 1.0, false).save(QDir(run.outDir).filePath(QLatin1String(file)));
}

// A spot of one by one around the middle of the box: for a box at 100,200 of size 80 by 20 the
// centre is 140,210 and the spot starts at 139.5,209.5.
QRectF centreSpot(const QRectF& box) { return QRectF(box.center() - QPointF(0.5, 0.5), QSizeF(1, 1)); }

}  // namespace

// The steps build on each other. The first two rewrites stay on the page; the styled ones all work
// on the box b and are undone where the next must start from the bare picture. At the end the page
// holds the edit made with s3, so an added edit needs its own undo.
void checkPictureTextEdits(Runner& run, EditorDocument& doc) {
  DocumentImageText* text = doc.imageText();
  doc.makeEditable();
  PdfDocument::SaveSettings settings;
  QString saveError;
  // Both must hold: the save succeeded and the document is a PDF afterwards. The outcome is
  // reported with the first analysis check below.
  const bool saved = doc.saveAs(QDir(run.outDir).filePath(QStringLiteral("photo-edit.pdf")), settings, &saveError) &&
                     doc.isPdf();
  const QSizeF size = doc.pageSize(0);
  const double w = size.width();
  const double h = size.height();

  // The areas are fractions of the page: at 600 by 800 this one is 420 wide and runs from 64 down
  // to 208. The three analysed bands, 0.08 to 0.26, 0.46 to 0.64 and 0.72 to 0.92 of the height,
  // do not overlap, so rewriting one leaves the words of the others to be read.
  const QVariantMap m1 = text->analyzeImageText(0, QRectF(0, 0.08 * h, 0.7 * w, 0.18 * h));
  const QRectF r1 = m1.value(QStringLiteral("rect")).toRectF();
  const QColor ink1 = m1.value(QStringLiteral("color")).value<QColor>();
  const QColor paper1 = m1.value(QStringLiteral("background")).value<QColor>();
  const double size1 = m1.value(QStringLiteral("fontSize")).toDouble();
  run.log(QStringLiteral("  image text: '%1' size=%2 (page %3x%4) ink=%5 paper=%6 rect=%7,%8 %9x%10")
              .arg(m1.value(QStringLiteral("text")).toString())
              .arg(size1, 0, 'f', 1)
              .arg(w)
              .arg(h)
              .arg(ink1.name(), paper1.name())
              .arg(r1.x(), 0, 'f', 0)
              .arg(r1.y(), 0, 'f', 0)
              .arg(r1.width(), 0, 'f', 0)
              .arg(r1.height(), 0, 'f', 0));
  // QColor's lightness runs from 0 to 255, so ink and paper taken for each other fail. A missing
  // paper colour reads as 0 and fails too.
  run.check(saved && m1.value(QStringLiteral("text")).toString().contains(QStringLiteral("테스트")) &&
                ink1.lightness() < 90 && paper1.lightness() > 200,
            QStringLiteral("analyze text in picture %1").arg(saveError.isEmpty() ? doc.lastError() : saveError));

  // The measured size, line height and colours go back in, over the found rect and not over the
  // wider area searched.
  bool ok = text->replaceImageText(0, r1, QStringLiteral("수정한 계약서 문서입니다"), size1,
                                   m1.value(QStringLiteral("lineHeight")).toDouble(), ink1, paper1);
  // Finding the words in the page text shows that they were added as text and not merely painted
  // into the picture.
  run.check(ok && doc.pageText(0).contains(QStringLiteral("수정한")),
            QStringLiteral("replace text in picture %1").arg(doc.lastError()));

  const QVariantMap m2 = text->analyzeImageText(0, QRectF(0, 0.72 * h, 0.7 * w, 0.2 * h));
  run.log(QStringLiteral("  stroke regular=%1 bold=%2")
              .arg(m1.value(QStringLiteral("stroke")).toDouble(), 0, 'f', 3)
              .arg(m2.value(QStringLiteral("stroke")).toDouble(), 0, 'f', 3));
  // m1 was measured before the first rewrite, so it still describes the picture's own words.
  const int regular = boldness(m1);
  const int bold = boldness(m2);
  run.check(regular == 0 && bold == 1, QStringLiteral("bold detected (regular=%1 bold=%2)").arg(regular).arg(bold));

  ok = text->replaceImageText(0, m2.value(QStringLiteral("rect")).toRectF(), QStringLiteral("굵고 기울인 밑줄 제목"),
                              m2.value(QStringLiteral("fontSize")).toDouble(), 0,
                              m2.value(QStringLiteral("color")).value<QColor>(),
                              m2.value(QStringLiteral("background")).value<QColor>(), QStringLiteral("batang"), 2,
                              true, true);
  run.check(ok && doc.pageText(0).contains(QStringLiteral("기울인")),
            QStringLiteral("bold italic underline rewrite %1").arg(doc.lastError()));
  savePage(run, doc, "36_image_text_edited.png");

  const QVariantMap m3 = text->analyzeImageText(0, QRectF(0, 0.46 * h, 0.7 * w, 0.18 * h));
  const QRectF b = m3.value(QStringLiteral("rect")).toRectF();
  // At 95 percent of the width the spot lies to the right of the analysed areas, which end at 70
  // percent.
  const QColor margin = doc.colorAt(0, QPointF(0.95 * w, 0.5 * h));
  run.check(margin.isValid() && margin.lightness() > 230,
            QStringLiteral("eyedropper on the margin -> %1").arg(margin.name()));
  const QString preview = text->blendPreview(0, b);
  // The prefix alone is 22 characters, so the length test asks for at least 79 characters of image
  // data behind it.
  run.check(preview.startsWith(QLatin1String("data:image/png;base64,")) && preview.size() > 100,
            QStringLiteral("blend fill preview"));

  // The base style: s2 and s3 are copies of it and s4 a copy of s3, each with a few keys replaced,
  // so a change here reaches all four rewrites.
  const QVariantMap s1{{QStringLiteral("fontSize"), m3.value(QStringLiteral("fontSize"))},
                       {QStringLiteral("color"), QColor(200, 30, 30)},
                       {QStringLiteral("background"), m3.value(QStringLiteral("background"))},
                       {QStringLiteral("font"), QStringLiteral("malgun")},
                       {QStringLiteral("weight"), 15},
                       {QStringLiteral("opacity"), 0.6},
                       {QStringLiteral("letterSpacing"), 2.0},
                       {QStringLiteral("hScale"), 0.8},
                       {QStringLiteral("align"), 1},
                       {QStringLiteral("dx"), 3.0},
                       {QStringLiteral("dy"), -1.0},
                       {QStringLiteral("fill"), QStringLiteral("blend")}};
  ok = text->replaceImageTextStyled(0, b, QStringLiteral("가늘고 좁은 글자"), s1);
  run.check(ok && doc.pageText(0).contains(QStringLiteral("가늘고")),
            QStringLiteral("styled rewrite (blend, thin, spacing, width, centre) %1").arg(doc.lastError()));
  savePage(run, doc, "37a_image_text_thin.png");
  // Without this the next rewrite of the same box would land on top of this one.
  doc.undo();

  QVariantMap s2 = s1;
  s2.insert(QStringLiteral("blur"), 0.8);
  s2.insert(QStringLiteral("weight"), 85);
  ok = text->replaceImageTextStyled(0, b, QStringLiteral("번진 글자"), s2);
  // The test is turned round: blurred words must not appear in the page text. A rewrite that did
  // nothing would meet that as well, hence ok.
  run.check(ok && !doc.pageText(0).contains(QStringLiteral("번진")),
            QStringLiteral("blurred rewrite becomes a picture %1").arg(doc.lastError()));
  savePage(run, doc, "37_image_text_styled.png");
  doc.undo();

  // Taken from s1 and not from s2, so the blur is gone and the weight is 15 again, which the check
  // below expects.
  QVariantMap s3 = s1;
  s3.insert(QStringLiteral("fill"), QStringLiteral("solid"));
  ok = text->replaceImageTextStyled(0, b, QStringLiteral("옮길 글자"), s3);
  const QVariantMap e1 = text->imageEditAt(0, centreSpot(b));
  // The id is what lets the next rewrite name this edit as the one to replace.
  const QString id1 = e1.value(QStringLiteral("editId")).toString();
  run.check(ok && e1.value(QStringLiteral("text")).toString() == QStringLiteral("옮길 글자") && !id1.isEmpty() &&
                e1.value(QStringLiteral("weight")).toInt() == 15 &&
                qAbs(e1.value(QStringLiteral("hScale")).toDouble() - 0.8) < kTolerance,
            QStringLiteral("applied edit found again with its style (%1)").arg(id1));

  QVariantMap s4 = s3;
  s4.insert(QStringLiteral("dx"), 40.0);
  s4.insert(QStringLiteral("replaceId"), id1);
  // The edit's own reported rect is passed here, not b. With dx going from 3 to 40 and replaceId
  // set, the old words must leave the page as the new ones arrive; the two texts differ in one
  // syllable, 옮길 before and 옮긴 after.
  ok = text->replaceImageTextStyled(0, e1.value(QStringLiteral("rect")).toRectF(), QStringLiteral("옮긴 글자"), s4);
  const QString moved = doc.pageText(0);
  const QVariantMap e2 = text->imageEditAt(0, b);
  run.check(ok && moved.contains(QStringLiteral("옮긴")) && !moved.contains(QStringLiteral("옮길")) &&
                e2.value(QStringLiteral("text")).toString() == QStringLiteral("옮긴 글자") &&
                qAbs(e2.value(QStringLiteral("dx")).toDouble() - 40) < kTolerance,
            QStringLiteral("moved edit replaces the old one %1").arg(doc.lastError()));
  savePage(run, doc, "37b_image_text_moved.png");

  // The removal runs first, and the text and the lookup are then read from the changed page.
  run.check(text->removeImageEdit(0, e2.value(QStringLiteral("editId")).toString()) &&
                !doc.pageText(0).contains(QStringLiteral("옮긴")) && text->imageEditAt(0, b).isEmpty(),
            QStringLiteral("edit taken off the page"));
  doc.undo();
  run.check(doc.pageText(0).contains(QStringLiteral("옮긴")), QStringLiteral("undo puts the edit back"));
  // The first undo took back the removal, this one the move. Had the replacement been recorded as
  // a removal and an addition, a single undo would not bring the old words back and the check
  // below would fail.
  doc.undo();
  const QString before = doc.pageText(0);
  run.check(before.contains(QStringLiteral("옮길")) && !before.contains(QStringLiteral("옮긴")),
            QStringLiteral("one undo restores the edit before the move"));
}

}  // namespace SelfTest
