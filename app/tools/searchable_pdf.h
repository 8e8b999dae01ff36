#pragma once
// A searchable copy of a document made from page scans: every page drawn at
// 300 dpi becomes a page showing that picture, with the words recognised on
// it as an invisible text layer.

#include <QString>
#include <functional>

class PdfDocument;

struct SearchablePdfHooks {
  // Told before each page (from 0) and before the save (page count).
  std::function<void(int page, int pages)> progress;
  std::function<bool()> cancelled;
};

// Writes the copy of doc's pages to path; the system's recogniser reads
// the pages when winOk, the engine's with the trained data in dataDir
// otherwise (or when the system's answers nothing). False with *error set
// on failure; a cancel stops before the next page and writes nothing.
bool writeSearchablePdf(PdfDocument* doc, const QString& path, bool winOk, const QString& dataDir,
                        const SearchablePdfHooks& hooks, QString* error);
