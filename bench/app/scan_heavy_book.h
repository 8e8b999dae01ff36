#pragma once
// A large book of scanned pages drawn at run time and written straight to
// disk, for the harnesses that time work over a file of a few hundred
// megabytes: A4 pages at 300 ppi in the mix a scanning office leaves (three
// colour JPEG pages, one grey JPEG page and one black-and-white page
// compressed with Flate in every five), each page with an invisible text
// layer as recognition writes it. A few pictures are drawn and each page
// gets its own copy with the page's number in a JPEG comment, so no two
// image streams are the same bytes; the black-and-white pages are drawn
// one by one.

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QList>
#include <QRandomGenerator>
#include <QString>

namespace scan_heavy {

constexpr int kWidth = 2480;   // A4 at 300 ppi
constexpr int kHeight = 3508;

// Paper with lines of "print", a coloured band and grain, as a JPEG.
inline QByteArray drawPicture(bool colour, quint32 seed, int quality) {
  QImage image(kWidth, kHeight, colour ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
  QRandomGenerator random(seed);
  const int channels = colour ? 3 : 1;
  const int band = int(random.bounded(kHeight / 2));
  for (int y = 0; y < kHeight; ++y) {
    uchar* line = image.scanLine(y);
    const bool printed = (y / 40) % 2 == 0 && y > 200 && y < kHeight - 200;
    for (int x = 0; x < kWidth; ++x) {
      const bool ink = printed && x > 180 && x < kWidth - 180 && ((x / 23 + y / 40) * 2654435761u >> 28) % 5 != 0;
      const bool inBand = colour && y > band && y < band + 700;
      for (int c = 0; c < channels; ++c) {
        int value = ink ? 40 : inBand ? 120 + 60 * c : 236 - 4 * c;
        value += int(random.bounded(25u)) - 12;
        line[x * channels + c] = uchar(qBound(0, value, 255));
      }
    }
  }
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", quality);
  return jpeg;
}

// The JPEG with a comment naming the page right after its start marker.
inline QByteArray withComment(const QByteArray& jpeg, int page) {
  const QByteArray text = "page " + QByteArray::number(page);
  QByteArray segment("\xff\xfe", 2);
  segment += char((text.size() + 2) >> 8);
  segment += char((text.size() + 2) & 0xff);
  segment += text;
  return jpeg.left(2) + segment + jpeg.mid(2);
}

// One bit a pixel, 1 for paper (the default /Decode), raw zlib data.
inline QByteArray drawBlackAndWhite(quint32 seed) {
  const int rowBytes = (kWidth + 7) / 8;
  QByteArray bits(qsizetype(rowBytes) * kHeight, char(0xff));
  QRandomGenerator random(seed);
  for (int y = 220; y < kHeight - 220; ++y) {
    if ((y / 36) % 2 != 0)
      continue;
    uchar* row = reinterpret_cast<uchar*>(bits.data()) + qsizetype(y) * rowBytes;
    for (int x = 24; x < rowBytes - 24; ++x)
      row[x] = uchar(random.bounded(256u) | random.bounded(256u));
  }
  // qCompress's first four bytes are the length, not part of the stream.
  return qCompress(bits, 6).mid(4);
}

// A text layer of 40 lines in render mode 3 (invisible), Flate compressed.
inline QByteArray contentStream(const QByteArray& name, int page) {
  QByteArray text = "q 595.2 0 0 841.92 0 0 cm /" + name + " Do Q\nBT 3 Tr /F1 10 Tf 12 TL 43 780 Td\n";
  for (int line = 0; line < 40; ++line)
    text += "(Page " + QByteArray::number(page) + " line " + QByteArray::number(line) +
            ": the quick brown fox jumps over the lazy dog, recognised from the scan.) '\n";
  text += "ET\n";
  return qCompress(text, 6).mid(4);
}

class Writer {
 public:
  explicit Writer(const QString& path) : m_file(path) {}
  bool open() { return m_file.open(QIODevice::WriteOnly) && put("%PDF-1.7\n%\xe2\xe3\xcf\xd3\n"); }
  int reserve() {
    m_offsets.append(-1);
    return int(m_offsets.size());
  }
  bool object(int number, const QByteArray& body, const QByteArray& stream = {}, bool isStream = false) {
    m_offsets[number - 1] = m_file.pos();
    QByteArray head = QByteArray::number(number) + " 0 obj\n" + body;
    if (!isStream)
      return put(head + "\nendobj\n");
    return put(head + "\nstream\n") && put(stream) && put("\nendstream\nendobj\n");
  }
  int stream(const QByteArray& dictionary, const QByteArray& data) {
    const int number = reserve();
    return object(number, "<< " + dictionary + " /Length " + QByteArray::number(data.size()) + " >>", data, true)
               ? number
               : 0;
  }
  bool finish(int root) {
    const qint64 xref = m_file.pos();
    QByteArray table = "xref\n0 " + QByteArray::number(m_offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const qint64 at : m_offsets) {
      if (at < 0)
        return false;
      table += QByteArray::number(at).rightJustified(10, '0') + " 00000 n \n";
    }
    table += "trailer\n<< /Size " + QByteArray::number(m_offsets.size() + 1) + " /Root " + QByteArray::number(root) +
             " 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return put(table) && m_file.flush();
  }
  qint64 size() const { return m_file.pos(); }

 private:
  bool put(const QByteArray& bytes) { return m_file.write(bytes) == bytes.size(); }
  QFile m_file;
  QList<qint64> m_offsets;
};

// Pages until the file holds at least `bytes`; the page count, 0 when the
// file cannot be written.
inline int writeBook(const QString& path, qint64 bytes) {
  QList<QByteArray> colour, grey;
  for (quint32 i = 0; i < 4; ++i)
    colour << drawPicture(true, 11 + i, 88);
  for (quint32 i = 0; i < 2; ++i)
    grey << drawPicture(false, 31 + i, 88);
  Writer pdf(path);
  if (!pdf.open())
    return 0;
  const int catalog = pdf.reserve();
  const int tree = pdf.reserve();
  const int font = pdf.reserve();
  if (!pdf.object(font, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"))
    return 0;
  QByteArray kids;
  int pages = 0;
  const QByteArray size = " /Width " + QByteArray::number(kWidth) + " /Height " + QByteArray::number(kHeight);
  while (pdf.size() < bytes) {
    const int kind = pages % 5;
    int image = 0;
    if (kind < 3)
      image = pdf.stream("/Type /XObject /Subtype /Image" + size +
                             " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode",
                         withComment(colour.at(pages % colour.size()), pages + 1));
    else if (kind == 3)
      image = pdf.stream("/Type /XObject /Subtype /Image" + size +
                             " /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /DCTDecode",
                         withComment(grey.at(pages % grey.size()), pages + 1));
    else
      image = pdf.stream("/Type /XObject /Subtype /Image" + size +
                             " /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /FlateDecode",
                         drawBlackAndWhite(quint32(1000 + pages)));
    const int content = pdf.stream("/Filter /FlateDecode", contentStream("Im0", pages + 1));
    const int page = pdf.reserve();
    if (!image || !content ||
        !pdf.object(page, "<< /Type /Page /Parent " + QByteArray::number(tree) +
                              " 0 R /MediaBox [0 0 595.2 841.92] /Resources << /XObject << /Im0 " +
                              QByteArray::number(image) + " 0 R >> /Font << /F1 " + QByteArray::number(font) +
                              " 0 R >> >> /Contents " + QByteArray::number(content) + " 0 R >>"))
      return 0;
    kids += QByteArray::number(page) + " 0 R ";
    ++pages;
  }
  if (!pdf.object(tree, "<< /Type /Pages /Count " + QByteArray::number(pages) + " /Kids [" + kids + "] >>") ||
      !pdf.object(catalog, "<< /Type /Catalog /Pages " + QByteArray::number(tree) + " 0 R >>") || !pdf.finish(catalog))
    return 0;
  return pages;
}

}  // namespace scan_heavy
