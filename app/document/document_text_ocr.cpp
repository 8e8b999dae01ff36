// Recognition of a page region: the system's recogniser when it reads
// Korean, else the engine's Tesseract; the words then gathered into lines.
// The engine lock is held only to check the page: recognition takes
// seconds, and edits and renders go on meanwhile.
#include "document_text_pages.h"

#include "pdf_document.h"

#include "base/engine_setup.h"
#include "ocr_lines.h"
#include "win_ocr.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QReadLocker>
#include <atomic>
#include <cmath>

namespace {

// The system recogniser's longest side, and the margin kept below the
// largest image it takes.
constexpr int kSystemLongestSide = 3500;
constexpr int kSystemSideMargin = 2;
constexpr auto kSystemLanguage = L"ko";

// A null record counts as not cancelled. The read is atomic because another thread may set the
// flag while recognition runs.
bool cancelled(int* cancel) { return cancel && std::atomic_ref<int>(cancel[0]).load() != 0; }

// An unset or empty variable leaves the system recogniser on; any other value, even "0", sends the
// work to the engine.
bool systemRecogniserWanted() {
  return qEnvironmentVariableIsEmpty("KESTREL_NO_WINOCR") && winOcrLanguageSupported(kSystemLanguage);
}

}  // namespace

void DocumentTextPages::appendTextBox(QList<PageTextBox>& boxes, const QString& text, const QRectF& box) {
  QString cleaned = text;
  // Control characters such as U+0001 are not white space to simplified(), so they become spaces
  // first: "a", U+0001, "b" ends as "a b".
  for (QChar& c : cleaned)
    if (c.unicode() <= 32)
      c = QLatin1Char(' ');
  cleaned = cleaned.simplified();
  if (!cleaned.isEmpty())
    boxes.append({cleaned, box});
}

QList<PageTextBox> DocumentTextPages::ocrLines(int page, QRectF rect, int* cancel, QString* error) {
  return ocrLines(page, rect, cancel, tessdataDir(), error);
}

QList<PageTextBox> DocumentTextPages::ocrLines(int page, QRectF rect, int* cancel, const QString& dataDir,
                                                  QString* error) {
  const auto report = [this, error](const QString& text) {
    if (error)
      *error = text;
    else
      m_document.setLastError(text);
  };
  // Success writes no message, so an old one is cleared first; otherwise an empty result would
  // read as a failure.
  report({});
  bool readable = false;
  {
    QMutexLocker lock(&m_document.engineMutex());
    readable = m_document.handle() && page >= 0 && page < m_document.pageCount();
  }
  if (!readable) {
    report(QCoreApplication::translate("PdfDocument", "페이지를 읽을 수 없습니다."));
    return {};
  }
  const QRectF pageArea = m_document.pageBox(page);
  const QRectF region = recognitionRegion(rect, pageArea);
  const float scale = recognitionScale(region.width(), region.height());

  QList<PageTextBox> found;
  if (systemRecogniserWanted()) {
    const int largest = winOcrMaxImageDimension();
    // A region 842 points long gets at most 3500 / 842, about 4.16 pixels a point; if the
    // recogniser takes 2600 pixels, 2598 / 842, about 3.09. A limit of zero or less is ignored.
    const double longest = std::max(region.width(), region.height());
    double systemScale = std::min(double(scale), kSystemLongestSide / longest);
    if (largest > 0)
      systemScale = std::min(systemScale, (largest - kSystemSideMargin) / longest);
    // Pixels count from the page box's corner, which need not be (0, 0). The origin rounds down
    // and the size up, which can add a pixel: the side margin leaves room for it.
    const QRect pixels(int(std::floor((region.left() - pageArea.left()) * systemScale)),
                       int(std::floor((region.top() - pageArea.top()) * systemScale)),
                       std::max(int(std::ceil(region.width() * systemScale)), 1),
                       std::max(int(std::ceil(region.height() * systemScale)), 1));
    const QImage image =
        m_document.render(page, systemScale, pixels, false, cancel).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    std::vector<WinOcrWord> words;
    if (!image.isNull() && winOcrRecognize(image.constBits(), image.width(), image.height(),
                                           int(image.bytesPerLine()), kSystemLanguage, &words, nullptr)) {
      // Back to page points: with the page at 0, scale 2 and pixels.x() 100, a word at 40 and 60
      // wide starts at (100 + 40) / 2 = 70 and is 30 wide.
      for (const WinOcrWord& word : words)
        appendTextBox(found, QString::fromStdWString(word.text),
                      QRectF(pageArea.left() + (pixels.x() + word.x) / systemScale,
                             pageArea.top() + (pixels.y() + word.y) / systemScale, word.width / systemScale,
                             word.height / systemScale));
    }
  }

  // Reached when the system recogniser is not wanted, fails or finds only blanks; its failure is
  // not reported, as the engine still gets its turn.
  if (found.isEmpty()) {
    if (dataDir.isEmpty()) {
      report(QCoreApplication::translate("PdfDocument", "글자 인식 데이터가 설치되어 있지 않습니다."));
      return {};
    }
    // Named, so that the bytes outlive the pointers handed to the engine.
    const QByteArray languages = tessdataLanguagesIn(dataDir).toUtf8();
    const QByteArray folder = dataDir.toUtf8();
    const KxRect engineRect{float(region.left()), float(region.top()), float(region.right()),
                            float(region.bottom())};
    const int dpi = recognitionDpi(scale);
    KxOcrResult* result = nullptr;
    QString failure = QCoreApplication::translate("PdfDocument", "페이지를 읽을 수 없습니다.");
    {
      // Closing takes this for writing, so the engine document stays while
      // it is read; the recognition itself needs no lock of ours.
      QMutexLocker engine(&m_document.engineMutex());
      QReadLocker reading(&m_document.displayListLock());
      // Fetched anew, since the document may have closed after the page check; a null handle
      // leaves the failure text set above.
      KxDocument* const handle = m_document.handle();
      engine.unlock();
      if (handle) {
        result = kx_doc_ocr(handle, page, &engineRect, dpi, languages.constData(), folder.constData(), cancel);
        if (!result)
          failure = engineErrorText();
      }
    }
    if (!result) {
      report(cancelled(cancel) ? QCoreApplication::translate("PdfDocument", "취소했습니다.") : failure);
      return {};
    }
    const int count = kx_ocr_word_count(result);
    for (int i = 0; i < count; ++i) {
      KxOcrWord word{};
      if (kx_ocr_word(result, i, &word) != KX_OK)
        continue;
      // These boxes are already in page points, like the rectangle passed in. The text is copied,
      // so it outlasts the result freed below.
      appendTextBox(found, word.text ? QString::fromUtf8(word.text) : QString(),
                    QRectF(word.x0, word.y0, word.x1 - word.x0, word.y1 - word.y0));
    }
    kx_ocr_free(result);
  }

  QList<RecognisedWord> words;
  words.reserve(found.size());
  for (PageTextBox& word : found)
    words.append(RecognisedWord{word.box, std::move(word.text)});
  return recognisedLines(std::move(words));
}
