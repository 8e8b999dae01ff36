#pragma once
// The document-structure step and the group that follows it on the
// working copy's first page: a comment thread checked from the back end,
// the comments panel and its export; a measuring scale, measurements made
// in code and with the area tool, cloud borders; a styled text box read
// back from its stored style and toggled through the properties panel.
// A step without a current document fails its first check and returns.

#include <QHash>
#include <QRectF>
#include <QString>
#include <memory>

class EditorDocument;
class QImage;
class Runner;

namespace SelfTest {

struct SharedRecords;

// Paragraph rewriting, fields, a page link, a bookmark (added, renamed and
// deleted, each edit waited for), an attached file, header and footer with
// Bates numbers and a measured line: 1 step.
void appendDocumentStructure(Runner& run, SharedRecords& records);
// The comment thread, the measuring steps with the area's four vertex
// clicks, and the rich text box: 14 steps sharing records.annotIds.
void appendCommentsAndMeasuring(Runner& run, SharedRecords& records);
// The rich text box's three steps (the last of those 14).
void appendRichTextBox(Runner& run, std::shared_ptr<QHash<QString, int>> ids);

// The red samples of a page rendered at scale 1 on the grid the cloud step
// reads (every second pixel), counted only at least 3 pixels inside box:
// where a plain border draws nothing and the scallops of a cloud many.
int cloudRedSamples(const QImage& page, const QRectF& box);
// The text of an entry of an annotation's own dictionary ("DS", "RC"),
// read from the engine under the document's lock; empty when the
// annotation or the entry is missing.
QString annotEntryText(EditorDocument* document, int page, int id, const char* key);

}  // namespace SelfTest
