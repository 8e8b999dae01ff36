#pragma once
// A searchable copy of a document made from page scans: the words recognised
// on each page without text of its own (read at 300 dpi) become its invisible
// text layer; the pages keep their own pictures and everything else.

#include <QString>
#include <functional>

class EditorDocument;

struct SearchablePdfHooks {
  // Told before each page (from 0) and before the save (page count).
  std::function<void(int page, int pages)> progress;
  std::function<bool()> cancelled;
};

// Writes the copy of doc's pages to path; the system's recogniser reads
// the pages when winOk, the engine's with the trained data in dataDir
// otherwise (or when the system's answers nothing). False with *error set
// on failure; a cancel stops before the next page and writes nothing.
bool writeSearchablePdf(EditorDocument* doc, const QString& path, bool winOk, const QString& dataDir,
                        const SearchablePdfHooks& hooks, QString* error);
