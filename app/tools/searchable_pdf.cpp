#include "searchable_pdf.h"

#include <QDir>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "base/engine_handles.h"
#include "base/engine_setup.h"
#include "editor/editor_document.h"
#include "document/win_ocr.h"
#include "tools/pdf_tools.h"

namespace {

constexpr double kScanDpi = 300.0;
// The system's recogniser refuses larger pictures.
constexpr int kWinOcrLongestSide = 3500;
constexpr float kWinOcrConfidence = 90.0f;

using KxOcrResultPtr = std::unique_ptr<KxOcrResult, KxReleaser<kx_ocr_free>>;

// The system recogniser's words of the page picture, in page points; null
// when it answers nothing.
KxOcrResultPtr systemWords(const QImage& scan, double pageWidth) {
  QImage image = scan.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  double scale = 72.0 / kScanDpi;
  const int longest = std::max(image.width(), image.height());
  if (longest > kWinOcrLongestSide) {
    const auto side = [longest](int length) {
      return std::max(1, int(std::lround(double(length) * kWinOcrLongestSide / longest)));
    };
    image = image.scaled(side(image.width()), side(image.height()), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scale = pageWidth / image.width();
  }
  std::vector<WinOcrWord> found;
  if (!winOcrRecognize(image.constBits(), image.width(), image.height(), int(image.bytesPerLine()), L"ko", &found,
                       nullptr))
    return {};
  // The texts live here while the engine copies them.
  std::vector<QByteArray> texts;
  std::vector<KxOcrWord> words;
  texts.reserve(found.size());
  for (const WinOcrWord& word : found) {
    texts.push_back(QString::fromStdWString(word.text).toUtf8());
    KxOcrWord out{};
    out.text = texts.back().constData();
    out.x0 = float(word.x * scale);
    out.y0 = float(word.y * scale);
    out.x1 = float((word.x + word.width) * scale);
    out.y1 = float((word.y + word.height) * scale);
    out.confidence = kWinOcrConfidence;
    out.line = word.line;
    words.push_back(out);
  }
  return KxOcrResultPtr(kx_ocr_from_words(words.data(), int(words.size())));
}

// Whether the page already carries text of its own: a layer recognised over
// it would give every word twice.
bool hasText(KxDocument* doc, int page) {
  KxTextPage* textPage = kx_doc_text_page(doc, page, 0);
  if (!textPage)
    return false;
  char* text = kx_textpage_text(textPage);
  const bool found = text && !QString::fromUtf8(text).trimmed().isEmpty();
  kx_free_text(text);
  kx_textpage_free(textPage);
  return found;
}

// The words recognised on the copy's page as its invisible text layer; the
// page keeps its own pictures, so a scan stays the size it was. scan is the
// page drawn at 300 dpi for the system's recogniser, or null. False with
// *error set.
bool addTextLayer(KxDocument* copy, int page, const QImage& scan, double pageWidth, const QString& dataDir,
                  QString* error) {
  KxOcrResultPtr words;
  if (!scan.isNull())
    words = systemWords(scan, pageWidth);
  if (!words && !dataDir.isEmpty()) {
    const QByteArray languages = tessdataLanguagesIn(dataDir).toUtf8();
    const QByteArray folder = dataDir.toUtf8();
    words.reset(kx_doc_ocr(copy, page, nullptr, int(kScanDpi), languages.constData(), folder.constData(), nullptr));
  }
  if (!words || kx_doc_add_text_layer(copy, page, words.get()) != KX_OK) {
    *error = engineErrorText();
    return false;
  }
  return true;
}

}  // namespace

bool writeSearchablePdf(EditorDocument* doc, const QString& path, bool winOk, const QString& dataDir,
                        const SearchablePdfHooks& hooks, QString* error) {
  // A copy of this moment: the user may go on editing while the pages are read.
  const KxDocumentPtr copy(doc->snapshot());
  if (!copy) {
    *error = PdfTools::tr("편집이 끝난 뒤 다시 시도하세요.");
    return false;
  }
  const int pages = kx_doc_page_count(copy.get());
  for (int i = 0; i < pages; ++i) {
    if (hooks.cancelled())
      return false;
    hooks.progress(i, pages);
    if (hasText(copy.get(), i))
      continue;
    QImage scan;
    if (winOk) {
      scan = doc->renderPage(i, kScanDpi / 72.0, false);
      if (scan.isNull()) {
        *error = engineErrorText();
        return false;
      }
    }
    if (!addTextLayer(copy.get(), i, scan, doc->pageSize(i).width(), dataDir, error))
      return false;
  }
  if (hooks.cancelled())
    return false;
  hooks.progress(pages, pages);
  // The recognised copy is written whole: no signature of it could stay valid.
  if (kx_doc_save(copy.get(), QDir::toNativeSeparators(path).toUtf8().constData(),
                  "garbage=yes,compress=yes,signatures=drop") != KX_OK) {
    *error = engineErrorText();
    return false;
  }
  return true;
}
