#include "ai_stream.h"

#include <utility>

bool AiStreamReader::feed(QByteArrayView bytes, QString& answer) {
  m_buffer.append(bytes);
  bool grew = false;
  qsizetype start = 0;
  for (qsizetype end; (end = m_buffer.indexOf('\n', start)) >= 0; start = end + 1)
    grew |= readLine(QByteArrayView(m_buffer).sliced(start, end - start), answer, true);
  // The read lines go once per piece, not once per line, which keeps a long
  // reply of short lines linear.
  m_buffer.remove(0, start);
  return grew;
}

bool AiStreamReader::finish(QString& answer) {
  const QByteArray rest = std::exchange(m_buffer, QByteArray());
  return readLine(rest, answer, false);
}

bool AiStreamReader::readLine(QByteArrayView line, QString& answer, bool whole) {
  const AiStreamLine read = aiParseStreamLine(m_wire, line);
  if (read.last)
    m_last = true;
  m_lengthCut |= read.lengthCut;
  m_unreadable |= read.unreadable && whole;
  if (read.error)
    answer += QStringLiteral("\n\n\u26A0 ") + read.warning;
  if (read.text.isEmpty())
    return false;
  answer += read.text;
  return true;
}
