// Picture pages. The engine stores the formats it reads (JPEG unchanged);
// the rest are decoded by Qt's image readers and stored as pixels.

#include "image_pages.h"

#include <QBuffer>
#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QLocale>
#include <QSet>
#include <algorithm>

#include "base/content_operators.h"

namespace {

constexpr double kInchesPerMetre = 0.0254;

QString lowerSuffix(const QString& name) { return QFileInfo(name).suffix().toLower(); }

// The page takes the size of the picture as shown: 3000 x 2000 pixels at 300 dpi that need a
// quarter turn give a page of 480 x 720 points. The name Im0 in the resources has to match the one
// imageDrawing writes.
bool appendPage(KxDocument* document, const StoredImage& image, QImageIOHandler::Transformations orientation) {
  if (image.width < 1 || image.height < 1)
    return false;
  const bool turned = turnsQuarter(orientation);
  const auto width = float(double(turned ? image.height : image.width) * 72 / image.dpi);
  const auto height = float(double(turned ? image.width : image.height) * 72 / image.dpi);
  const KxObjPtr resources(kx_obj_new_dict());
  const KxObjPtr xobjects(kx_obj_new_dict());
  const KxObjPtr reference(kx_obj_new_ref(document, kx_obj_num(image.object.get()), kx_obj_gen(image.object.get())));
  if (!resources || !xobjects || !reference || kx_dict_put(xobjects.get(), "Im0", reference.get()) != KX_OK ||
      kx_dict_put(resources.get(), "XObject", xobjects.get()) != KX_OK)
    return false;
  const QByteArray content = imageDrawing(uprightImageMatrix(orientation, QRectF(0, 0, width, height)));
  const KxObjPtr page(kx_doc_new_page(document, width, height, resources.get(),
                                      reinterpret_cast<const uint8_t*>(content.constData()), size_t(content.size())));
  return page && kx_doc_insert_page(document, -1, page.get()) == KX_OK;
}

// A fresh document built in one engine operation; what built it is no
// step the user can undo.
template <class Build>
KxDocumentPtr buildDocument(const char* label, Build build) {
  KxDocument* created = nullptr;
  if (kx_doc_new(&created) != KX_OK || !created)
    return {};
  // Owned from here on, so every early return closes the document.
  KxDocumentPtr document(created);
  if (kx_doc_begin_op(document.get(), label) != KX_OK)
    return {};
  build(document.get());
  kx_doc_end_op(document.get());
  kx_doc_clear_history(document.get());
  // The build step reports no result; a document left without pages is how its failure shows, and
  // the caller gets null.
  if (kx_doc_page_count(document.get()) < 1)
    return {};
  return document;
}

// The index is the entry's place in the archive, needed to read its data once the list is sorted
// by name.
struct ArchiveEntry {
  QString name;
  int index;
};

QList<ArchiveEntry> pictureEntries(KxZipReader* zip) {
  QList<ArchiveEntry> entries;
  const int count = kx_zip_entry_count(zip);
  for (int i = 0; i < count; ++i) {
    const QString name = takeEngineText(kx_zip_entry_name(zip, i));
    if (isImageSuffix(lowerSuffix(name)))
      entries.append({name, i});
  }
  // "page2" before "page10"; "A" and "a" alike. Qt compares code points
  // under the C locale whatever the options, so there English rules stand in.
  const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
  QCollator collator(locale);
  collator.setNumericMode(true);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Stable, so names that compare equal, such as "A.png" and "a.png", keep their archive order.
  std::stable_sort(entries.begin(), entries.end(), [&](const ArchiveEntry& a, const ArchiveEntry& b) {
    return collator.compare(a.name, b.name) < 0;
  });
  return entries;
}

}  // namespace

// Every failure gives an image without an object, which appendImagePage takes as the sign to
// decode the bytes instead. The dpi is left as StoredImage sets it.
StoredImage storeEncoded(KxDocument* document, const QByteArray& bytes) {
  StoredImage image;
  if (bytes.isEmpty())
    return image;
  image.object.reset(kx_doc_add_image_file(document, bytes.constData(), size_t(bytes.size())));
  if (!image.object || kx_obj_is_null(image.object.get()) ||
      kx_doc_image_info(document, image.object.get(), &image.width, &image.height, nullptr, nullptr) != KX_OK)
    return {};
  return image;
}

StoredImage storeDecoded(KxDocument* document, const QByteArray& bytes, QString* error) {
  QBuffer source;
  // The reader opens the buffer itself.
  source.setData(bytes);
  QImageReader reader(&source);
  // The picture as its pixels are stored, as other viewers of the file draw it.
  reader.setAutoTransform(false);
  QImage decoded = reader.read();
  StoredImage image;
  if (decoded.isNull()) {
    if (error)
      *error = reader.errorString();
    return image;
  }
  // Only the horizontal resolution counts: 3780 dots per metre come to about 96 dpi. Without one,
  // the dpi StoredImage starts with stays.
  if (decoded.dotsPerMeterX() >= 1)
    image.dpi = decoded.dotsPerMeterX() * kInchesPerMetre;
  const bool alpha = decoded.hasAlphaChannel();
  // Brings every pixel format to 8 bits a channel, so that the channel count of 4 or 3 passed
  // below matches the bytes.
  decoded.convertTo(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  image.width = decoded.width();
  image.height = decoded.height();
  // The row length is passed on because QImage pads rows to 4 bytes: 5 RGB pixels take 15 bytes in
  // a row of 16.
  image.object.reset(kx_doc_add_image_pixels(document, image.width, image.height, alpha ? 4 : 3,
                                             decoded.constBits(), size_t(decoded.bytesPerLine()), 0, 0));
  if (!image.object) {
    if (error)
      *error = engineErrorText();
    return {};
  }
  return image;
}

// Expects the suffix in lower case and without its dot, as the set is compared exactly.
bool isImageSuffix(const QString& suffix) {
  static const QSet<QString> images{"png", "jpg", "jpeg", "jfif", "bmp", "gif", "tif", "tiff", "webp"};
  return images.contains(suffix);
}

bool isImageArchiveSuffix(const QString& suffix) { return suffix == QLatin1String("cbz") || suffix == QLatin1String("zip"); }

// Reads the metadata without decoding the pixels. A format that records no orientation gives
// TransformationNone, which leaves the picture as stored.
QImageIOHandler::Transformations recordedOrientation(const QByteArray& bytes) {
  QBuffer header;
  header.setData(bytes);
  QImageReader reader(&header);
  reader.setAutoTransform(false);
  return reader.transformation();
}

// Mirror and flip have to come before the quarter turn, the order in which Qt defines its combined
// orientations. A half turn arrives as mirror plus flip and 270 degrees as all three flags, so
// these three tests cover all eight cases. For a plain quarter turn the picture's top left corner
// (0, 1) goes to (0, 0), then (1, 0), and ends at the box's top right.
QTransform uprightImageMatrix(QImageIOHandler::Transformations orientation, const QRectF& box) {
  // Each step maps the unit square onto itself; QTransform's product applies
  // the left factor first.
  QTransform matrix(1, 0, 0, -1, 0, 1);  // image space (y up) to rows top-down
  if (orientation.testFlag(QImageIOHandler::TransformationMirror))
    matrix *= QTransform(-1, 0, 0, 1, 1, 0);
  if (orientation.testFlag(QImageIOHandler::TransformationFlip))
    matrix *= QTransform(1, 0, 0, -1, 0, 1);
  if (turnsQuarter(orientation))
    matrix *= QTransform(0, 1, -1, 0, 1, 0);  // (x, y) -> (1 - y, x)
  // Turns y up again for the page. The box's top() is its lower edge there, so row 0 lands on
  // top() + height.
  matrix *= QTransform(box.width(), 0, 0, -box.height(), box.left(), box.top() + box.height());
  return matrix;
}

// q and Q confine the matrix to this drawing. An upright picture filling a 480 x 720 page at the
// origin gets the matrix 480 0 0 720 0 0.
QByteArray imageDrawing(const QTransform& m) {
  return "q " + pdfNumber(m.m11()) + ' ' + pdfNumber(m.m12()) + ' ' + pdfNumber(m.m21()) + ' ' +
         pdfNumber(m.m22()) + ' ' + pdfNumber(m.dx()) + ' ' + pdfNumber(m.dy()) + " cm /Im0 Do Q";
}

bool appendImagePage(KxDocument* document, const QByteArray& bytes, double pageWidthPoints) {
  // Tried first because it stores the file's own data; decoding is for formats the engine does not
  // take.
  StoredImage image = storeEncoded(document, bytes);
  if (!image.object)
    image = storeDecoded(document, bytes);
  // A given page width replaces the resolution. For 4000 x 3000 stored pixels shown turned on a
  // page 600 points wide, the dpi is 3000 * 72 / 600 = 360, from which appendPage gets back 600.
  const QImageIOHandler::Transformations orientation = recordedOrientation(bytes);
  // The stored width spans the page's height when the picture shows turned.
  if (image.object && pageWidthPoints > 0)
    image.dpi = (turnsQuarter(orientation) ? image.height : image.width) * 72.0 / pageWidthPoints;
  return image.object && appendPage(document, image, orientation);
}

KxDocumentPtr openImageDocument(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  const QByteArray bytes = file.readAll();
  const QByteArray enginePath = QDir::toNativeSeparators(path).toUtf8();
  KxDocument* opened = nullptr;
  // Stays 0 when the engine cannot open the file or tell the page size; the page is then sized by
  // the picture's own resolution.
  double shownWidth = 0;
  if (kx_open_image(enginePath.constData(), &opened) == KX_OK && opened) {
    KxDocumentPtr document(opened);
    // The engine draws the samples as stored, sized by the resolution the
    // file records; a picture that records an orientation (a phone's photo)
    // is built again upright at that resolution.
    const QImageIOHandler::Transformations orientation = recordedOrientation(bytes);
    if (orientation == QImageIOHandler::TransformationNone)
      return document;
    float width = 0;
    float height = 0;
    // The engine's page shows the picture unturned, so after a quarter turn its height becomes the
    // width.
    if (kx_doc_page_size(document.get(), 0, &width, &height) == KX_OK)
      shownWidth = turnsQuarter(orientation) ? height : width;
  } else {
    kx_close(opened);
  }
  return buildDocument("image", [&](KxDocument* document) { appendImagePage(document, bytes, shownWidth); });
}

KxDocumentPtr openImageArchive(const QString& path) {
  const std::unique_ptr<KxZipReader, KxReleaser<kx_zip_reader_free>> zip(
      kx_zip_open(QDir::toNativeSeparators(path).toUtf8().constData()));
  if (!zip)
    return {};
  // The sorted order becomes the page order.
  const QList<ArchiveEntry> entries = pictureEntries(zip.get());
  return buildDocument("images", [&](KxDocument* document) {
    for (const ArchiveEntry& entry : entries) {
      // Zeroed so that it can be freed below even when reading the entry fails. The byte array
      // passed on does not copy the data, so the buffer may be freed only after appendImagePage
      // returns.
      KxBuffer buffer{};
      // An entry that cannot be read or decoded is left out.
      if (kx_zip_entry_data(zip.get(), entry.index, &buffer) == KX_OK)
        appendImagePage(document, QByteArray::fromRawData(reinterpret_cast<const char*>(buffer.data),
                                                          qsizetype(buffer.len)));
      kx_free_buffer(&buffer);
    }
  });
}

bool isPictureFile(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  return isImageSuffix(suffix) || isImageArchiveSuffix(suffix);
}

// The suffix alone picks the route, and whatever is not an archive is tried as a single picture.
// The message is written only on failure and must not be null.
KxDocumentPtr openPictureFile(const QString& path, QString* message) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  const bool archive = isImageArchiveSuffix(suffix);
  KxDocumentPtr document = archive ? openImageArchive(path) : openImageDocument(path);
  if (!document)
    *message = archive ? QCoreApplication::translate("PdfDocument", "압축 파일에서 그림을 찾지 못했습니다.")
                       : QCoreApplication::translate("PdfDocument", "이미지를 열 수 없습니다.");
  return document;
}
