// The comment export: every comment with its replies, as a CSV table for
// spreadsheets or a text report by page. The engine lock is held only to
// take a copy of the document; the rows are read from the copy, the marked
// words from the text-page cache, and the file is written through
// QSaveFile, so a write that fails leaves the file that was there.

#include <QCoreApplication>
#include <QDateTime>
#include <QMutexLocker>
#include <QSaveFile>
#include <algorithm>

#include "base/engine_handles.h"
#include "document/annotations.h"
#include "document/file_identity.h"
#include "document/text_page.h"
#include "document_exports.h"

namespace {

// Replies of replies go no deeper: a chain a file makes endless (or a
// thousand long) stays a readable export.
constexpr int kMaxReplyDepth = 32;
// Of a markup's quadrilateral only the middle 40 % counts, so the lines
// above and below that its box grazes are not taken for what it marks.
constexpr double kQuadEdgeShare = 0.3;

struct CommentRow {
  int page = 0;  // from 1
  int depth = 0;
  QString type;
  QString author;
  QString date;
  QString state;
  QString contents;
  QString marked;
  QList<QRectF> markedAreas;  // the quads' middles, read in the text page afterwards
};

QString translated(const char* source) { return QCoreApplication::translate("DocumentExports", source); }

QString typeLabel(int type) {
  switch (type) {
  case KX_ANNOT_TEXT:
    return translated(QT_TRANSLATE_NOOP("DocumentExports", "메모"));
  case KX_ANNOT_FREE_TEXT:
    return translated(QT_TRANSLATE_NOOP("DocumentExports", "텍스트 상자"));
  case KX_ANNOT_LINE:
    return translated(QT_TRANSLATE_NOOP("DocumentExports", "선"));
  case KX_ANNOT_SQUARE:
    return translated(QT_TRANSLATE_NOOP("DocumentExports", "사각형"));
  case KX_ANNOT_CIRCLE:
    return translated(QT_TRANSLATE_NOOP("DocumentExports", "원"));
  case KX_ANNOT_HIGHLIGHT:
    return translated(QT_TRANSLATE_NOOP("DocumentExports", "형광펜"));
  case KX_ANNOT_UNDERLINE:
    return translated(QT_TRANSLATE_NOOP("DocumentExports", "밑줄"));
  case KX_ANNOT_SQUIGGLY:
    return translated(QT_TRANSLATE_NOOP("DocumentExports", "물결 밑줄"));
  case KX_ANNOT_STRIKE_OUT:
    return translated(QT_TRANSLATE_NOOP("DocumentExports", "취소선"));
  case KX_ANNOT_REDACT:
    return translated(QT_TRANSLATE_NOOP("DocumentExports", "가리기"));
  case KX_ANNOT_STAMP:
    return translated(QT_TRANSLATE_NOOP("DocumentExports", "도장"));
  case KX_ANNOT_INK:
    return translated(QT_TRANSLATE_NOOP("DocumentExports", "펜"));
  case KX_ANNOT_FILE_ATTACHMENT:
    return translated(QT_TRANSLATE_NOOP("DocumentExports", "첨부 파일"));
  default:
    return QString::fromUtf8(kx_annot_type_string(type));
  }
}

QString stateLabel(int code) {
  switch (code) {
  case 1:
    return translated(QT_TRANSLATE_NOOP("DocumentExports", "수락"));
  case 2:
    return translated(QT_TRANSLATE_NOOP("DocumentExports", "거부"));
  case 3:
    return translated(QT_TRANSLATE_NOOP("DocumentExports", "취소됨"));
  case 4:
    return translated(QT_TRANSLATE_NOOP("DocumentExports", "완료"));
  default:
    return {};
  }
}

QString dateText(qint64 seconds) {
  return seconds > 0 ? QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
}

bool isTextMarkup(int type) { return type >= KX_ANNOT_HIGHLIGHT && type <= KX_ANNOT_STRIKE_OUT; }

QList<QRectF> quadMiddles(KxDocument* doc, int page, int id) {
  const int count = kx_annot_quad_count(doc, page, id);
  if (count <= 0)
    return {};
  QList<QRectF> middles;
  for (const KxQuad& q : fetchEngineList<KxQuad>(count, [&](KxQuad* out, int capacity) {
         return kx_annot_quads(doc, page, id, out, capacity);
       })) {
    const double left = std::min({q.p1.x, q.p2.x, q.p3.x, q.p4.x});
    const double right = std::max({q.p1.x, q.p2.x, q.p3.x, q.p4.x});
    const double top = std::min({q.p1.y, q.p2.y, q.p3.y, q.p4.y});
    const double bottom = std::max({q.p1.y, q.p2.y, q.p3.y, q.p4.y});
    const double edge = (bottom - top) * kQuadEdgeShare;
    middles.append(QRectF(QPointF(left, top + edge), QPointF(right, bottom - edge)));
  }
  return middles;
}

QString textUnder(KxTextPage* textPage, const QList<QRectF>& areas) {
  QStringList pieces;
  for (const QRectF& area : areas) {
    const KxRect r = toKxRect(area);
    const QString piece = takeEngineText(kx_textpage_text_in_rect(textPage, &r)).simplified();
    if (!piece.isEmpty())
      pieces.append(piece);
  }
  return pieces.join(QLatin1Char(' ')).simplified();
}

void appendReplies(KxDocument* doc, int page, int parent, int depth, QList<CommentRow>& rows) {
  if (depth > kMaxReplyDepth)
    return;
  const QList<uint32_t> replies = fetchEngineList<uint32_t>(
      8, [&](uint32_t* out, int capacity) { return kx_annot_replies(doc, page, parent, out, capacity); });
  for (uint32_t reply : replies) {
    const int id = int(reply);
    CommentRow row;
    row.page = page + 1;
    row.depth = depth;
    row.type = translated(QT_TRANSLATE_NOOP("DocumentExports", "답글"));
    row.author = takeEngineText(kx_annot_author(doc, page, id));
    // A reply is dated when it was written.
    row.date = dateText(kx_annot_creation_date(doc, page, id));
    row.contents = takeEngineText(kx_annot_contents(doc, page, id));
    rows.append(std::move(row));
    appendReplies(doc, page, id, depth + 1, rows);
  }
}

// The page's comment threads in /Annots order.
QList<CommentRow> pageRows(KxDocument* doc, int page) {
  QList<CommentRow> rows;
  for (unsigned annot : pageAnnotIds(doc, page)) {
    const int id = int(annot);
    const int type = kx_annot_type(doc, page, id);
    // A reply is written inside its thread only: never alone, and not at
    // all when its parent is no comment.
    if (!isCommentType(type) || kx_annot_in_reply_to(doc, page, id) >= 1)
      continue;
    CommentRow row;
    row.page = page + 1;
    row.type = typeLabel(type);
    row.author = takeEngineText(kx_annot_author(doc, page, id));
    row.date = dateText(kx_annot_modification_date(doc, page, id));
    row.state = stateLabel(kx_annot_state(doc, page, id, nullptr));
    row.contents = takeEngineText(kx_annot_contents(doc, page, id));
    if (isTextMarkup(type))
      row.markedAreas = quadMiddles(doc, page, id);
    rows.append(std::move(row));
    appendReplies(doc, page, id, 1, rows);
  }
  return rows;
}

QList<CommentRow> documentRows(KxDocument* doc) {
  QList<CommentRow> rows;
  const int pages = kx_doc_page_count(doc);
  for (int page = 0; page < pages; ++page)
    rows += pageRows(doc, page);
  return rows;
}

// A value as one quoted field. A value that a spreadsheet would take for a
// formula (the author and contents come from the file) is led by an
// apostrophe, which makes it plain text there.
QString csvField(const QString& value) {
  static const QString formulaStarts = QStringLiteral("=+-@\t\r");
  QString field = value;
  field.replace(QLatin1Char('"'), QLatin1String("\"\""));
  if (!field.isEmpty() && formulaStarts.contains(field.front()))
    field.prepend(QLatin1Char('\''));
  return QLatin1Char('"') + field + QLatin1Char('"');
}

QByteArray csvTable(const QList<CommentRow>& rows) {
  static const QLatin1String kEnd("\r\n");
  // The header is the same in every language: sheets read it by position.
  QString out = QStringLiteral("쪽,종류,작성자,날짜,상태,내용,표시한 글자") + kEnd;
  for (const CommentRow& row : rows) {
    out += QString::number(row.page);
    for (const QString* value : {&row.type, &row.author, &row.date, &row.state, &row.contents, &row.marked})
      out += QLatin1Char(',') + csvField(*value);
    out += kEnd;
  }
  return QByteArrayLiteral("\xEF\xBB\xBF") + out.toUtf8();
}

QByteArray textReport(const QString& fileName, const QList<CommentRow>& rows) {
  static const QLatin1String kEnd("\r\n");
  // The count goes in with the plural form, then the name: a "%1" or "%n"
  // in the file name stays as it is.
  QString out =
      QCoreApplication::translate("DocumentExports", "%1 — 주석 %n개", nullptr, int(rows.size())).arg(fileName) + kEnd +
      kEnd;
  int page = 0;
  for (const CommentRow& row : rows) {
    if (row.page != page) {
      page = row.page;
      out += translated(QT_TRANSLATE_NOOP("DocumentExports", "■ %1쪽")).arg(page) + kEnd;
    }
    const QString indent(4 * row.depth, QLatin1Char(' '));
    out += row.depth == 0 ? QStringLiteral("  [") : indent + QStringLiteral("  ↳ [");
    out += row.type + QLatin1Char(']');
    if (!row.author.isEmpty())
      out += QLatin1Char(' ') + row.author;
    if (!row.date.isEmpty())
      out += QStringLiteral(" (") + row.date + QLatin1Char(')');
    if (!row.state.isEmpty())
      out += QStringLiteral(" — ") + row.state;
    out += kEnd;
    const QString body = indent + QStringLiteral("    ");
    if (!row.marked.isEmpty())
      out += body + QLatin1Char('"') + row.marked + QLatin1Char('"') + kEnd;
    if (!row.contents.isEmpty()) {
      QString contents = row.contents;
      contents.replace(QLatin1Char('\n'), kEnd + body);
      out += body + contents + kEnd;
    }
  }
  return out.toUtf8();
}

}  // namespace

int DocumentExports::exportComments(const QString& outPath) {
  KxDocumentPtr copy;
  QString fileName;
  QList<CommentRow> rows;
  int copiedAt = 0;
  {
    QMutexLocker lock(&m_document->engineMutex());
    if (!m_document->handle())
      return -1;
    // The list moved over the document's own file would replace the file
    // the document still reads from.
    if (const QString own = m_document->filePath(); !own.isEmpty() && sameFileOnDisk(own, outPath)) {
      m_document->setLastError(tr("열려 있는 문서의 파일에는 쓸 수 없습니다. 다른 파일 이름을 고르세요."));
      return -1;
    }
    fileName = m_document->fileName();
    copiedAt = m_document->revision();
    // The rows are read from a copy, without the lock: the GUI thread waits
    // for the copy alone, not for thousands of reads (a worker reading under
    // the lock page by page takes it back before a waiting thread wakes).
    // Without a copy (an operation of this thread is open) they are read
    // here.
    copy.reset(kx_doc_snapshot(m_document->handle()));
    if (!copy)
      rows = documentRows(m_document->handle());
  }
  if (copy)
    rows = documentRows(copy.get());
  // The marked words come from the text-page cache, read once per page and
  // only for pages with a markup; once the document has changed since the
  // copy, its pages may be others, so the copy's own text is read.
  TextPageRef text;
  int textOf = -1;
  for (CommentRow& row : rows) {
    if (row.markedAreas.isEmpty())
      continue;
    if (row.page != textOf) {
      textOf = row.page;
      text = copy && m_document->revision() != copiedAt ? adoptTextPage(kx_doc_text_page(copy.get(), row.page - 1, 0))
                                            : m_document->textPages().textPage(row.page - 1);
    }
    if (text)
      row.marked = textUnder(text.get(), row.markedAreas);
  }

  const bool csv = outPath.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive);
  const QByteArray bytes = csv ? csvTable(rows) : textReport(fileName, rows);
  QSaveFile file(outPath);
  if (file.open(QIODevice::WriteOnly)) {
    // A short write (a full disk) makes the commit drop the new file.
    if (file.write(bytes) != bytes.size())
      file.cancelWriting();
    if (file.commit())
      return int(rows.size());
  }
  m_document->setLastError(tr("파일을 저장할 수 없습니다."));
  return -1;
}
