#pragma once
// The page view's 500-page document, shared by the harnesses that measure
// it: three corpus books joined by qpdf and cut to 500 pages.

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kPages = 500;
const char* const kBooks[] = {"pdfjs/freeculture.pdf", "py-pdf-samples/009-pdflatex-geotopo/GeoTopo-komprimiert.pdf",
                              "pdfcpu/testdata/T4.pdf"};

QString corpus(const QString& path) { return QStringLiteral(KESTREL_SHARED_DIR "/corpus/") + path; }

// The three books, else the largest readable corpus files, until they hold
// 500 pages.
QStringList sourceBooks() {
  QStringList books;
  for (const char* book : kBooks)
    if (QFile::exists(corpus(QString::fromUtf8(book))))
      books << corpus(QString::fromUtf8(book));
  if (books.size() == 3)
    return books;
  std::fprintf(stderr, "a named book is missing; using the largest corpus files\n");
  QFile manifest(corpus(QStringLiteral("MANIFEST.tsv")));
  if (!manifest.open(QIODevice::ReadOnly))
    return {};
  struct Entry {
    qint64 bytes;
    int pages;
    QString path;
  };
  QList<Entry> files;
  while (!manifest.atEnd()) {
    const QList<QByteArray> cells = manifest.readLine().split('\t');
    if (cells.size() > 3 && cells[3] == "no" && cells[2].toInt() > 0)
      files.append({cells[1].toLongLong(), cells[2].toInt(), corpus(QString::fromUtf8(cells[0]))});
  }
  std::sort(files.begin(), files.end(), [](const Entry& a, const Entry& b) { return a.bytes > b.bytes; });
  books.clear();
  int pages = 0;
  for (qsizetype i = 0; i < files.size() && pages < kPages; ++i) {
    books << files[i].path;
    pages += files[i].pages;
  }
  return books;
}

// Joins the books with qpdf and keeps the first 500 pages; empty on failure.
QString makeBookOf500Pages(const QString& folder) {
  const QString joined = folder + QStringLiteral("/joined.pdf");
  const QString cut = folder + QStringLiteral("/scroll-500.pdf");
  QStringList join{QStringLiteral("--empty"), QStringLiteral("--pages")};
  for (const QString& book : sourceBooks())
    join << book << QStringLiteral("1-z");
  join << QStringLiteral("--") << joined;
  // qpdf exits with 3 for warnings (damaged inputs it repaired).
  if (QProcess::execute(QStringLiteral("qpdf"), join) % 3 != 0)
    return {};
  const QStringList trim{joined, QStringLiteral("--pages"), joined, QStringLiteral("1-%1").arg(kPages),
                         QStringLiteral("--"), cut};
  if (QProcess::execute(QStringLiteral("qpdf"), trim) % 3 != 0)
    return {};
  QFile::remove(joined);
  return cut;
}

}  // namespace
