#pragma once
// The OpenDocument text export: a minimal package of one paragraph per text
// line and one per picture (a PNG under Pictures/, shown as a character at
// its size on the page, made smaller to fit a page's text area), each page
// after the first starting on a new page.

#include <QList>
#include <QString>

#include "page_items.h"
#include "writers/office_zip.h"

// A package written page by page: the stored mimetype first, each page's
// pictures as the page is added, then at finish the manifest and the
// content. A failed package never replaces the file.
class OdtWriter {
public:
  // Starts the package at path; false with error() set when it cannot.
  bool open(const QString& path);
  // One page of items; a page without any is one empty paragraph, a tab in
  // a line stays a tab.
  void addPage(const QList<PageItem>& items);
  // Completes the package: false with the engine's reason in *error (when
  // given) when a step failed.
  bool finish(QString* error);

  const QString& error() const { return m_zip.error(); }

private:
  OfficeZip m_zip;
  QString m_paragraphs;
  int m_pages = 0;
  int m_pictures = 0;
};
