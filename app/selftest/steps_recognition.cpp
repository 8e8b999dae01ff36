/*
 * Draws a picture with known words, has it read by the recogniser and exports it as a PDF whose
 * text is read back. The first step keeps the opened picture in run.ocrDocument and starts the
 * export, which may still be running when the step returns. A shared ExportEnd carries the job's
 * result from the finished signal to the second step, which polls until the tools are idle and
 * then opens the written file afresh. The steps must run in this order, since the second reads the
 * file the first one asks for.
 */
#include "steps_recognition.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QUrl>

#include "editor/editor_document.h"
#include "recognition/document_recognition.h"
#include "shell/app_controller.h"
#include "steps_short.h"
#include "tools/pdf_tools.h"

namespace SelfTest {

namespace {

// A family with Hangul that the machine has (fonts-noto-cjk); a stand-in
// would draw empty boxes, which no recogniser reads.
constexpr char kPictureFamily[] = "Noto Sans CJK KR";
constexpr int kPicturePixels = 64;
constexpr int kPictureStepMs = 300;
// The limit given to boundedWait for the export; the step looks again every kPollMs until then.
constexpr int kExportWaitMs = 120000;
constexpr int kPollMs = 300;
constexpr int kExportCheckMs = 50;
constexpr int kExportDpi = 150;
constexpr int kShownAreaText = 90;

// baseline is the left end of the text's baseline, not a top corner, because drawText with a point
// takes it so.
struct PictureLine {
  QPoint baseline;
  const char* text;
  bool bold;
};
// The checks look for words from these lines, so the two must change together. Baselines lie 180
// to 200 pixels apart for 64 pixel letters, which keeps the lines from touching.
const PictureLine kPictureLines[] = {
    {{90, 200}, "계약서 테스트 문서입니다", false},
    {{90, 380}, "금액 3,000,000원 납부 기한", false},
    {{90, 560}, "Hello Kestrel OCR 2026", false},
    {{90, 760}, "굵은 글씨 제목", true},
};

// Puts a reading of several lines on one log line: "a", a line break and "b" become "a | b". The
// copy is needed because replace changes the string it is called on.
QString flat(const QString& text) { return QString(text).replace(QLatin1Char('\n'), QStringLiteral(" | ")); }

// The test picture saved at path; the family the font resolved to.
QString drawPicture(const QString& path) {
  QImage picture(1700, 900, QImage::Format_RGB32);
  // A new QImage holds undefined pixels, so the ground must be filled before anything is drawn.
  picture.fill(QColor(250, 248, 240));
  QFont font{QString::fromLatin1(kPictureFamily)};
  font.setPixelSize(kPicturePixels);
  // QFontInfo gives the family really used, which differs from the one asked for when the machine
  // lacks it; the caller compares the two.
  const QString family = QFontInfo(font).family();
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setPen(QColor(30, 30, 30));
  for (const PictureLine& line : kPictureLines) {
    font.setWeight(line.bold ? QFont::Bold : QFont::Normal);
    painter.setFont(font);
    painter.drawText(line.baseline, QString::fromUtf8(line.text));
  }
  painter.end();
  picture.save(path);
  return family;
}

QString outFile(const Runner& run, const char* name) { return QDir(run.outDir).filePath(QLatin1String(name)); }

int pictureTextStep(Runner& run) {
  const QString picture = outFile(run, "photo-text.png");
  const QString family = drawPicture(picture);
  // With another family the reading would say nothing about the recogniser, so the step fails here
  // and neither opens the picture nor starts the export.
  if (family != QLatin1String(kPictureFamily)) {
    run.check(false, QStringLiteral("test picture font: %1").arg(family));
    return kPictureStepMs;
  }

  // Owned by run through the parent, so it outlives this step while the background export uses it.
  auto* ocr = new EditorDocument(&run);
  run.ocrDocument = ocr;
  ocr->open(picture, QString());
  // One recogniser here, the engine's: the default and the engine's own
  // reading are the same call.
  const QString read = ocr->recognition()->ocrRegion(0, QRectF());
  // Only "000,000" of "3,000,000" is asked for, so a misread leading digit does not fail the
  // check.
  run.check(read.contains(QStringLiteral("테스트")) && read.contains(QStringLiteral("Kestrel")) &&
                read.contains(QStringLiteral("000,000")),
            QStringLiteral("area OCR: %1 %2").arg(flat(read).left(kShownAreaText), ocr->lastError()));
  run.check(!ocr->recognition()->pageHasText(0), QStringLiteral("picture page has no text layer"));
  run.log(QStringLiteral("  area OCR (default): %1").arg(flat(read)));
  run.log(QStringLiteral("  area OCR (Tesseract): %1").arg(flat(read)));
  run.log(QStringLiteral("  (Windows Korean OCR not installed: Tesseract only)"));

  {
    // The rewrites get a document of their own, so that the export below still starts from the
    // picture as drawn.
    EditorDocument edit;
    edit.open(picture, QString());
    checkPictureTextEdits(run, edit);
  }

  PdfTools* tools = run.app ? run.app->pdfTools() : nullptr;
  // A file left by an earlier run would otherwise be read by the next step as this export's
  // result.
  QFile::remove(outFile(run, "ocr.pdf"));
  if (tools)
    tools->exportDocument(ocr, QStringLiteral("ocr"), QUrl::fromLocalFile(outFile(run, "ocr.pdf")), kExportDpi);
  return kPictureStepMs;
}

// What the export job said when it ended.
struct ExportEnd {
  // Stays false until the finished signal comes, so that ok and message are not taken for a result
  // before that.
  bool ended = false;
  bool ok = false;
  QString message;
  QMetaObject::Connection connection;
};

int ocrExportCheckStep(Runner& run, ExportEnd& end) {
  PdfTools* tools = run.app ? run.app->pdfTools() : nullptr;
  // Empty while the job runs, and the negative return then has the step called again. Missing
  // tools count as idle, so their absence does not use up the whole wait.
  const std::optional<bool> idle =
      run.boundedWait(QStringLiteral("OCR export ends"), [tools] { return !tools || !tools->busy(); }, kExportWaitMs);
  if (!idle)
    return -kPollMs;
  // The result is in by now; later exports of the same tools must not write into end.
  QObject::disconnect(end.connection);
  EditorDocument reopened;
  const bool opened = reopened.open(outFile(run, "ocr.pdf"), QString()) == PdfDocument::Opened;
  const QString text = opened ? reopened.pageText(0).simplified() : QString();
  // The message adds the job's own text only when it ended with a failure, which tells a failed
  // export from one whose text was read badly.
  run.check(opened && text.contains(QStringLiteral("테스트")) && text.contains(QStringLiteral("Kestrel")),
            QStringLiteral("OCR PDF text (%1 chars): %2%3")
                .arg(text.size())
                .arg(text.left(60), end.ended && !end.ok ? QStringLiteral(" ") + end.message : QString()));
  return kExportCheckMs;
}

}  // namespace

void appendRecognitionSteps(Runner& run, SharedRecords&) {
  auto end = std::make_shared<ExportEnd>();
  run.addStep(
      [&run, end] {
        *end = ExportEnd{};
        // Connected before pictureTextStep starts the export, so that even a job ending at once is
        // recorded. The lambdas hold end by value and so keep it alive across the steps.
        if (PdfTools* tools = run.app ? run.app->pdfTools() : nullptr)
          end->connection = QObject::connect(tools, &PdfTools::finished, &run,
                                             [end](bool ok, const QString& message, const QString&) {
                                               end->ended = true;
                                               end->ok = ok;
                                               end->message = message;
                                             });
        return pictureTextStep(run);
      },
      kToolWaitDeadlineMs);
  run.addStep([&run, end] { return ocrExportCheckStep(run, *end); }, kToolWaitDeadlineMs);
  run.addStep(toolWaitStep(run, 500), kToolWaitDeadlineMs);
}

}  // namespace SelfTest
