// What the view, the editing tools and search ask about a page's text; all
// of it reads the page's cached text page and changes nothing.

#include "pdf_document.h"

QString PdfDocument::pageText(int page) const {
  const TextPageRef textPage = this->textPage(page);
  if (!textPage)
    return {};
  QString text;
  const int blocks = kx_textpage_block_count(textPage.get());
  for (int block = 0; block < blocks; ++block) {
    if (kx_textpage_block_type(textPage.get(), block) != 0)
      continue;
    const int lines = kx_textpage_line_count(textPage.get(), block);
    for (int line = 0; line < lines; ++line)
      text += takeEngineText(kx_textpage_line_text(textPage.get(), block, line)) + QLatin1Char('\n');
    text += QLatin1Char('\n');
  }
  return text;
}
