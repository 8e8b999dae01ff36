#pragma once
// Pictures and picture archives as engine documents: one page per picture,
// the page as large as the picture.

#include <QByteArray>
#include <QImageIOHandler>
#include <QRectF>
#include <QString>
#include <QTransform>

#include "base/engine_handles.h"

// Suffixes compared in lower case, without the dot.
bool isImageSuffix(const QString& suffix);
bool isImageArchiveSuffix(const QString& suffix);

// A picture stored as an image object: its size in pixels and the
// resolution it is shown at. A null object when it could not be stored.
struct StoredImage {
  KxObjPtr object;
  int width = 0;
  int height = 0;
  double dpi = 96;  // what the engine takes for the pictures it stores
};

// The encoded picture as the engine stores it itself (JPEG unchanged), at
// 96 dpi; none when the engine does not read the format.
StoredImage storeEncoded(KxDocument* document, const QByteArray& bytes);
// The picture decoded by Qt's readers, as its pixels are stored (no
// orientation applied), within the readers' allocation limit: 8-bit RGB,
// or RGBA with straight alpha, at the resolution the picture records. None
// on failure, with the reader's reason in *error when given.
StoredImage storeDecoded(KxDocument* document, const QByteArray& bytes, QString* error = nullptr);

// The orientation the picture's header records (EXIF), read alike by every
// way a picture comes in: none when it records none.
QImageIOHandler::Transformations recordedOrientation(const QByteArray& bytes);
// Whether that orientation shows the picture a quarter turned, its width
// and height swapped.
inline bool turnsQuarter(QImageIOHandler::Transformations orientation) {
  return orientation.testFlag(QImageIOHandler::TransformationRotate90);
}
// The page matrix that draws an image's stored pixels (the unit square)
// upright into `box` (page space, y up) as the orientation says.
QTransform uprightImageMatrix(QImageIOHandler::Transformations orientation, const QRectF& box);
// "q a b c d e f cm /Im0 Do Q" for that matrix.
QByteArray imageDrawing(const QTransform& matrix);

// Appends a page showing the encoded picture to the end of the document,
// upright as its orientation says: stored by the engine when it reads the
// format (sized at 96 dpi), else decoded here and sized by the resolution
// the picture records. A page width given (points, the picture as shown)
// sizes the page instead.
bool appendImagePage(KxDocument* document, const QByteArray& bytes, double pageWidthPoints = 0);

// A picture file as a one-page document; none when it cannot be read.
KxDocumentPtr openImageDocument(const QString& path);
// One page per picture of the archive, in natural name order; none when
// the archive cannot be read or gives no page.
KxDocumentPtr openImageArchive(const QString& path);
// Whether the file name says picture or picture archive: such a file is
// never read as a PDF file.
bool isPictureFile(const QString& path);
// A picture or picture archive as a new engine document that is not a PDF
// file, or none with *message saying why. Safe on any thread.
KxDocumentPtr openPictureFile(const QString& path, QString* message);
