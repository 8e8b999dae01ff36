#pragma once
// A chat reply's stream as it arrives: bytes in, whole lines read in
// order, the last line read even without its line feed once the reply
// ends. Knows whether the protocol's last event came, so an answer cut off
// is told from a finished one, whether the service cut it at its length
// limit, and whether a line could not be read.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "ai_wire.h"

class AiStreamReader {
public:
  // A line longer than this cannot hold an answer the program keeps.
  static constexpr qsizetype kMaxLineBytes = 2 * 1024 * 1024;

  explicit AiStreamReader(AiWire wire) : m_wire(wire) {}

  // Reads the complete lines among what arrived so far and appends their
  // text to `answer` (an error event of the service as "\n\n⚠ " and its
  // message). True when answer text came.
  bool feed(QByteArrayView bytes, QString& answer);
  // The reply ended: the rest, without a line feed, is read as a line.
  bool finish(QString& answer);

  bool sawLastEvent() const { return m_last; }
  bool cutForLength() const { return m_lengthCut; }
  // A whole line was no event; the answer goes on with the lines after it.
  bool sawUnreadable() const { return m_unreadable; }
  // A line grew past kMaxLineBytes without ending.
  bool overlong() const { return m_buffer.size() > kMaxLineBytes; }

private:
  // whole: the line ended with its line feed (the rest of a reply that broke
  // off is a line cut short, which the break's own reason tells of).
  bool readLine(QByteArrayView line, QString& answer, bool whole);

  AiWire m_wire;
  QByteArray m_buffer;  // the line not yet ended
  bool m_last = false;
  bool m_lengthCut = false;
  bool m_unreadable = false;
};
