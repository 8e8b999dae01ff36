#include "searchable_pdf.h"

#include <QDir>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "document/content_operators.h"
#include "document/engine_handles.h"
#include "document/pdf_document.h"
#include "document/win_ocr.h"
#include "shell/engine_setup.h"
#include "tools/pdf_tools.h"

namespace {

constexpr double kScanDpi = 300.0;
// The system's recogniser refuses larger pictures.
constexpr int kWinOcrLongestSide = 3500;
constexpr float kWinOcrConfidence = 90.0f;
constexpr int kFlate = 0;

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

// The page picture as the new last page of target, its words as the text
// layer, in one engine operation. False with *error set.
bool addScannedPage(KxDocument* target, const QImage& scan, QSizeF size, bool winOk, const QString& dataDir,
                    QString* error) {
  const auto fail = [error] {
    *error = engineErrorText();
    return false;
  };
  const KxOperationScope operation(target, "OCR");
  const KxObjPtr image(kx_doc_add_image_pixels(target, scan.width(), scan.height(), 3, scan.constBits(),
                                               size_t(scan.bytesPerLine()), kFlate, 0));
  if (!image)
    return fail();
  const KxObjPtr resources(PdfTools::imageResources(target, image.get(), "Im0"));
  const QByteArray content = "q " + pdfNumber(size.width()) + " 0 0 " + pdfNumber(size.height()) + " 0 0 cm /Im0 Do Q";
  if (!operation.begun() || !resources)
    return fail();
  const KxObjPtr page(kx_doc_new_page(target, float(size.width()), float(size.height()), resources.get(),
                                      reinterpret_cast<const uint8_t*>(content.constData()), size_t(content.size())));
  if (!page || kx_doc_insert_page(target, -1, page.get()) != KX_OK)
    return fail();

  const int last = kx_doc_page_count(target) - 1;
  KxOcrResultPtr words;
  if (winOk)
    words = systemWords(scan, size.width());
  if (!words && !dataDir.isEmpty()) {
    const QByteArray languages = tessdataLanguagesIn(dataDir).toUtf8();
    const QByteArray folder = dataDir.toUtf8();
    words.reset(kx_doc_ocr(target, last, nullptr, int(kScanDpi), languages.constData(), folder.constData(), nullptr));
  }
  if (!words || kx_doc_add_text_layer(target, last, words.get()) != KX_OK)
    return fail();
  return true;
}

}  // namespace

bool writeSearchablePdf(PdfDocument* doc, const QString& path, bool winOk, const QString& dataDir,
                        const SearchablePdfHooks& hooks, QString* error) {
  KxDocument* created = nullptr;
  if (kx_doc_new(&created) != KX_OK || !created) {
    *error = engineErrorText();
    return false;
  }
  const KxDocumentPtr target(created);
  const int pages = doc->pageCount();
  for (int i = 0; i < pages; ++i) {
    if (hooks.cancelled())
      return false;
    hooks.progress(i, pages);
    const QImage scan = doc->renderPage(i, kScanDpi / 72.0, false);
    if (scan.isNull()) {
      *error = engineErrorText();
      return false;
    }
    if (!addScannedPage(target.get(), scan.convertToFormat(QImage::Format_RGB888), doc->pageSize(i), winOk, dataDir,
                        error))
      return false;
  }
  if (hooks.cancelled())
    return false;
  hooks.progress(pages, pages);
  if (kx_doc_save(target.get(), QDir::toNativeSeparators(path).toUtf8().constData(), "garbage=yes,compress=yes") !=
      KX_OK) {
    *error = engineErrorText();
    return false;
  }
  return true;
}
