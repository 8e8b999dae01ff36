#pragma once
// Small PDF files written from their objects for tests that need a particular
// page tree or catalog, with a correct cross-reference table, and the
// reference tools the tests compare with.

#include <kxengine.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include "tests/test_paths.h"
#include "tests/test_time.h"

// Objects are numbered from 1 in list order; object 1 is the catalog.
inline QByteArray pdfFromObjects(const QList<QByteArray>& objects) {
  QByteArray out = "%PDF-1.7\n";
  QList<qsizetype> offsets;
  for (qsizetype i = 0; i < objects.size(); ++i) {
    offsets.append(out.size());
    out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const qsizetype xref = out.size();
  out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (qsizetype offset : offsets)
    out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
  out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         QByteArray::number(xref) + "\n%%EOF\n";
  return out;
}

// One page whose information dictionary (object 5, title "Far") lies between
// two long streams that nothing uses: the engine loads a file this large in
// blocks, and opening it leaves the dictionary's block unread, so a change of
// the file on disk afterwards makes every reading of it fail.
inline QByteArray pdfWithDistantInfo() {
  QByteArray bytes = pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                     "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>",
                                     "<< /Length 200000 >>\nstream\n" + QByteArray(200000, 'a') + "\nendstream",
                                     "<< /Title (Far) /Author (Someone) >>",
                                     "<< /Length 200000 >>\nstream\n" + QByteArray(200000, 'b') + "\nendstream"});
  bytes.replace("/Root 1 0 R", "/Root 1 0 R /Info 5 0 R");
  return bytes;
}

// One page of the given media box ("0 0 200 200") whose content is drawn by
// ops, without resources.
inline QByteArray pdfWithContent(const QByteArray& mediaBox, const QByteArray& ops) {
  return pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
                         "<< /Length " + QByteArray::number(ops.size()) + " >>\nstream\n" + ops + "\nendstream",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [" + mediaBox + "] /Contents 3 0 R >>"});
}

// A document of one page per media box ("0 0 595.28 841.89"), with extra
// catalog entries; every page draws one line of text.
inline QByteArray pdfWithPages(const QList<QByteArray>& mediaBoxes, const QByteArray& catalogExtra = {}) {
  QByteArray kids;
  for (qsizetype i = 0; i < mediaBoxes.size(); ++i)
    kids += QByteArray::number(i + 4) + " 0 R ";
  const QByteArray content = "BT /F1 12 Tf 72 720 Td (Page) Tj ET";
  QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R " + catalogExtra + " >>",
                            "<< /Type /Pages /Kids [" + kids + "] /Count " +
                                QByteArray::number(mediaBoxes.size()) + " >>",
                            "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
                                "\nendstream"};
  for (const QByteArray& box : mediaBoxes)
    objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [" + box +
                   "] /Contents 3 0 R /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 "
                   "/BaseFont /Helvetica >> >> >> >>");
  return pdfFromObjects(objects);
}

// Three pages cut off where the first page object begins, as an interrupted
// download leaves a file: no cross-reference table, and repair finds the
// catalog and the page tree but none of the pages the tree lists (pdfinfo,
// qpdf and mutool refuse it).
inline QByteArray truncatedPdf() {
  const QByteArray whole = pdfWithPages({"0 0 595 842", "0 0 595 842", "0 0 595 842"});
  return whole.left(whole.indexOf("4 0 obj"));
}

// One page 300 x 400 (rotated by `rotate`) whose annotations are objects 5
// on; the page lists `annots` (object numbers) in that order.
inline QByteArray annotatedPdf(const QList<QByteArray>& annotObjects, const QByteArray& annots, int rotate = 0,
                               const QList<QByteArray>& extraObjects = {}) {
  const QByteArray content = "0 0 1 rg 10 10 20 20 re f";
  QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
                            "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
                                "\nendstream",
                            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Rotate " +
                                QByteArray::number(rotate) + " /Contents 3 0 R /Annots [" + annots + "] >>"};
  objects += annotObjects;
  objects += extraObjects;
  return pdfFromObjects(objects);
}

// A highlight (object 5) by Kim with `count` Text replies, objects 6 on, by
// R0, R1, ..., dated in that order: each a reply to the highlight, or, when
// chained, each to the one before.
inline QByteArray pdfWithReplies(int count, bool chained) {
  QList<QByteArray> objects{"<< /Type /Annot /Subtype /Highlight /Rect [20 20 120 40] "
                            "/QuadPoints [20 40 120 40 20 20 120 20] /T (Kim) >>"};
  QByteArray annots = "5 0 R";
  for (int i = 0; i < count; ++i) {
    const QByteArray n = QByteArray::number(i);
    objects.append("<< /Type /Annot /Subtype /Text /Rect [0 0 20 20] /IRT " +
                   QByteArray::number(chained ? 5 + i : 5) + " 0 R /T (R" + n + ") /CreationDate (D:2024010100" +
                   n.rightJustified(2, '0') + "00Z) >>");
    annots += ' ' + QByteArray::number(6 + i) + " 0 R";
  }
  return annotatedPdf(objects, annots);
}

// The decoded data of an engine stream; empty when it has none.
inline QByteArray streamData(KxObj* stream) {
  KxBuffer buffer{};
  if (!stream || kx_stream_data(stream, &buffer) != KX_OK)
    return {};
  const QByteArray bytes(reinterpret_cast<const char*>(buffer.data), qsizetype(buffer.len));
  kx_free_buffer(&buffer);
  return bytes;
}

inline QString writeFile(const QDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    return {};
  return path;
}

// Runs a reference tool; its standard output, or a null array when it fails.
inline QByteArray runTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(TestTime::ms(60000)) || process.exitStatus() != QProcess::NormalExit)
    return {};
  // qpdf exits with 3 when it succeeded with warnings.
  if (process.exitCode() != 0 && !(program == QLatin1String("qpdf") && process.exitCode() == 3))
    return {};
  QByteArray out = process.readAllStandardOutput();
  return out.isNull() ? QByteArray("") : out;
}

// The rows of `pdfimages -list` after its two header lines, split on spaces.
inline QList<QStringList> imageRows(const QString& pdf) {
  QList<QStringList> rows;
  const QList<QByteArray> lines = runTool(QStringLiteral("pdfimages"), {"-list", pdf}).split('\n');
  for (qsizetype i = 2; i < lines.size(); ++i)
    if (!lines[i].trimmed().isEmpty())
      rows.append(QString::fromLatin1(lines[i]).split(' ', Qt::SkipEmptyParts));
  return rows;
}

// Whether qpdf --check reads the file without errors (warnings allowed).
inline bool qpdfChecks(const QString& path, const QString& password = {}) {
  return !runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), QStringLiteral("--password=") + password, path})
              .isNull();
}

// A digest of the file's bytes, empty when it cannot be read: for telling
// whether a file was left as it was.
inline QByteArray fileDigest(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                        : QByteArray();
}

// The page count qpdf reads, or -1 when it cannot read the file.
inline int qpdfPageCount(const QString& path) {
  const QByteArray out = runTool(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), path});
  bool ok = false;
  const int pages = out.trimmed().toInt(&ok);
  return ok ? pages : -1;
}

inline QString corpusFile(const QString& relative) {
  return TestPaths::corpus(relative);
}

// A signed corpus file whose last cross-reference offset points nowhere:
// the engine repairs it and cannot append an update to it.
inline QByteArray signedCorpusFileWithBrokenXref() {
  QFile file(corpusFile(QStringLiteral("pyhanko/coverage-anomalies/signature-gap-too-big.pdf")));
  if (!file.open(QIODevice::ReadOnly))
    return {};
  QByteArray bytes = file.readAll();
  const qsizetype at = bytes.lastIndexOf("startxref\n") + 10;
  return bytes.replace(at, bytes.indexOf('\n', at) - at, "999");
}
