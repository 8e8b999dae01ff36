#pragma once
// The HTML export: every page a box of absolutely placed text lines and
// images that reproduce its look, read from the page's text page in
// reading order.

#include <QString>

class PdfDocument;

// The document's opening up to and including "<body>" and a line feed.
QString htmlDocumentHead();
// "</body>" and "</html>", each followed by a line feed.
QString htmlDocumentEnd();
// One page, from its box's opening line to its "</div>" line. Any thread;
// the document's engine lock is taken only while an image is decoded and
// encoded. A page without a text page is an empty box.
QString pageHtml(const PdfDocument& doc, int page);
