#pragma once
// Pictures and picture archives as engine documents: one page per picture,
// the page as large as the picture.

#include <QByteArray>
#include <QString>

#include "engine_handles.h"

// Suffixes compared in lower case, without the dot.
bool isImageSuffix(const QString& suffix);
bool isImageArchiveSuffix(const QString& suffix);

// Appends a page showing the encoded picture to the end of the document:
// stored by the engine when it reads the format (sized at 96 dpi), else
// decoded here and sized by the resolution the picture records.
bool appendImagePage(KxDocument* document, const QByteArray& bytes);

// A picture file as a one-page document; none when it cannot be read.
KxDocumentPtr openImageDocument(const QString& path);
// One page per picture of the archive, in natural name order; none when
// the archive cannot be read or gives no page.
KxDocumentPtr openImageArchive(const QString& path);
