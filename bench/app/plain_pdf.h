#pragma once
// A PDF file written object by object, for the fixtures the harnesses make
// at run time: objects are numbered in the order they are reserved, may be
// written in any order, and the cross-reference table comes from their
// offsets.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

class PlainPdf {
 public:
  // The next object number, for a reference written before its object.
  int reserve() {
    m_offsets.append(-1);
    return int(m_offsets.size());
  }

  void put(int number, const QByteArray& body) {
    m_offsets[number - 1] = m_bytes.size();
    m_bytes += QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
  }

  int add(const QByteArray& body) {
    const int number = reserve();
    put(number, body);
    return number;
  }

  // A stream object; `dictionary` holds the entries besides /Length.
  int addStream(const QByteArray& dictionary, const QByteArray& data) {
    return add("<< " + dictionary + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data +
               "\nendstream");
  }

  static QByteArray ref(int number) { return QByteArray::number(number) + " 0 R"; }

  // False when an object was reserved but never written, or the file
  // cannot be written.
  bool write(const QString& path, int root) const {
    QByteArray pdf = m_bytes;
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(m_offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype at : m_offsets) {
      if (at < 0)
        return false;
      pdf += QByteArray::number(at).rightJustified(10, '0') + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size " + QByteArray::number(m_offsets.size() + 1) + " /Root " + ref(root) +
           " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size();
  }

 private:
  QByteArray m_bytes = "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n";
  QList<qsizetype> m_offsets;
};
