// The tables of the document as a spreadsheet workbook: a sheet for every
// table the text extraction detected, and for a page without tables a
// sheet of its text lines split into cells at wide gaps. Runs on a worker
// of the office export job; text pages come from the shared cache.

#include <algorithm>
#include <optional>
#include <vector>

#include "document_exports.h"
#include "table_sheets.h"
#include "writers/xlsx_writer.h"

namespace {

// The rows of one detected table, or nothing when the engine cannot give
// its grid or cells.
std::optional<QList<QStringList>> tableSheetRows(KxTextPage* textPage, int table) {
  int rows = 0;
  int columns = 0;
  if (kx_textpage_table(textPage, table, nullptr, &rows, &columns) != KX_OK || rows <= 0 || columns <= 0)
    return std::nullopt;
  const int total = kx_textpage_table_cells(textPage, table, nullptr, 0);
  if (total < 1)
    return std::nullopt;
  std::vector<KxTableCell> cells(size_t(total), KxTableCell{});
  const int returned = kx_textpage_table_cells(textPage, table, cells.data(), total);
  const int used = std::clamp(returned, 0, total);
  QList<QStringList> grid = tableGridRows(rows, columns, cells.data(), used);
  kx_free_table_cells(cells.data(), total);
  return grid;
}

}  // namespace

int DocumentExports::exportTables(const QString& outPath) {
  QList<XlsxSheet> sheets;
  const int pages = m_document->pageCount();
  for (int page = 0; page < pages; ++page) {
    const TextPageRef textPage = m_document->textPages().textPage(page);
    if (!textPage)
      continue;
    const QString pageNumber = QString::number(page + 1);
    const int tables = kx_textpage_table_count(textPage.get());
    if (tables >= 1) {
      // The text around the tables of such a page is left out.
      for (int table = 0; table < tables; ++table) {
        std::optional<QList<QStringList>> rows = tableSheetRows(textPage.get(), table);
        if (!rows)
          continue;
        const QString name = tables == 1 ? tr("%1쪽 표").arg(pageNumber)
                                         : tr("%1쪽 표%2").arg(pageNumber, QString::number(table + 1));
        sheets.append(XlsxSheet{name, std::move(*rows)});
      }
      continue;
    }
    QList<QStringList> rows = textRows(pageCharLines(textPage.get()));
    if (!rows.isEmpty())
      sheets.append(XlsxSheet{tr("%1쪽").arg(pageNumber), std::move(rows)});
  }
  if (sheets.isEmpty()) {
    m_document->setLastError(tr("내보낼 글자가 없습니다. 스캔 문서라면 먼저 글자 인식(OCR)을 하세요."));
    return -1;
  }
  QString error;
  if (!writeXlsx(outPath, sheets, &error)) {
    m_document->setLastError(error);
    return -1;
  }
  return int(sheets.size());
}
