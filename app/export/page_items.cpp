/*
 * Flattens a page's text page into one list of lines and pictures, which OdtWriter turns into
 * paragraphs. pageItems reads the blocks in order and calls imagePng for each picture, so the
 * engine lock is taken anew for every image and not held across the page.
 */
#include "page_items.h"

#include "base/engine_handles.h"
#include "document/pdf_document.h"
#include "document/text_page.h"

#include <QMutexLocker>
#include <cmath>

QByteArray imagePng(const PdfDocument& doc, int object) {
  KxPixmapGuard pixels;
  {
    QMutexLocker lock(&doc.engineMutex());
    const KxObjPtr image(kx_doc_object(doc.handle(), object, 0));
    if (!image || kx_doc_image_pixmap(doc.handle(), image.get(), &pixels.pixmap) != KX_OK)
      return {};
  }
  KxBufferGuard png;
  if (kx_pixmap_png(&pixels.pixmap, 6, &png.buffer) != KX_OK)
    return {};
  return png.bytes();
}

QList<PageItem> pageItems(const PdfDocument& doc, int page) {
  QList<PageItem> items;
  const TextPageRef textPage = doc.textPages().readingTextPage(page);
  KxTextPage* const tp = textPage.get();
  if (!tp)
    return items;
  const int blocks = kx_textpage_block_count(tp);
  for (int block = 0; block < blocks; ++block) {
    if (kx_textpage_block_type(tp, block) != 0) {
      int object = 0;
      // With a = 0, b = 200, c = -100, d = 0, a quarter turn, the size below is 200 x 100, the
      // picture's own sides.
      KxMatrix placement{};
      if (kx_textpage_block_image(tp, block, &object, &placement) != KX_OK || object <= 0)
        continue;
      PageItem picture;
      picture.png = imagePng(doc, object);
      // The lengths of the image's sides as the page draws them, turned or not.
      picture.size = QSizeF(std::hypot(placement.a, placement.b), std::hypot(placement.c, placement.d));
      if (picture.isPicture())
        items.append(picture);
      continue;
    }
    const int lines = kx_textpage_line_count(tp, block);
    for (int line = 0; line < lines; ++line)
      items.append({takeEngineText(kx_textpage_line_text(tp, block, line)), {}, {}});
    // An empty line parts a block from the next, as in the text export.
    items.append(PageItem{});
  }
  // A picture's line is empty too, so isPicture keeps it from being removed. A page of blank lines
  // ends as an empty list.
  while (!items.isEmpty() && !items.last().isPicture() && items.last().line.isEmpty())
    items.removeLast();
  return items;
}
