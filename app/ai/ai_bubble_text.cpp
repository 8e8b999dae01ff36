// One message's bubble text from its conversation's row: the plain body, or
// the Markdown's pieces as rows, the rows that differ changed and the rest
// kept.

#include "ai_bubble_text.h"

#include <algorithm>

#include "ai/ai_answer_text.h"

int AiBubbleText::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_blocks.size());
}

QVariant AiBubbleText::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_blocks.size() || role != TextRole)
    return {};
  return m_blocks.at(index.row());
}

QHash<int, QByteArray> AiBubbleText::roleNames() const { return {{TextRole, "text"}}; }

void AiBubbleText::setConversation(AiConversation* conversation) {
  if (conversation == m_conversation)
    return;
  QObject::disconnect(m_changed);
  m_conversation = conversation;
  // Rows inserted or removed before this one move it, and the delegate
  // gives the new row; a reset makes the delegates anew.
  if (conversation)
    m_changed = connect(conversation, &QAbstractItemModel::dataChanged, this,
                        [this](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                          if (m_row >= from.row() && m_row <= to.row() &&
                              (roles.isEmpty() || roles.contains(AiConversation::BodyRole)))
                            read();
                        });
  emit conversationChanged();
  read();
}

void AiBubbleText::setRow(int row) {
  if (row == m_row)
    return;
  m_row = row;
  emit rowChanged();
  read();
}

void AiBubbleText::read() {
  QString body;
  bool markdown = false;
  if (m_conversation && m_row >= 0 && m_row < m_conversation->count()) {
    const QModelIndex at = m_conversation->index(m_row);
    body = m_conversation->data(at, AiConversation::BodyRole).toString();
    markdown = m_conversation->data(at, AiConversation::MarkdownRole).toBool();
  }
  const QString plain = markdown ? QString() : body;
  if (plain != m_plain) {
    m_plain = plain;
    emit plainChanged();
  }
  const QString markdownText = markdown ? body : QString();
  if (markdownText == m_markdown)
    return;
  m_markdown = markdownText;
  setBlocks(AiAnswerText::markdownBlocks(markdownText, kMinBlockChars));
}

void AiBubbleText::setBlocks(QStringList next) {
  const qsizetype kept = std::min(m_blocks.size(), next.size());
  qsizetype same = 0;
  while (same < kept && m_blocks.at(same) == next.at(same))
    ++same;
  if (m_blocks.size() > next.size()) {
    beginRemoveRows({}, int(next.size()), int(m_blocks.size() - 1));
    m_blocks.resize(next.size());
    endRemoveRows();
  }
  // Of the rows both hold, those from the first that differs; most often
  // the last alone.
  qsizetype last = kept - 1;
  while (last >= same && m_blocks.at(last) == next.at(last))
    --last;
  for (qsizetype row = same; row <= last; ++row)
    m_blocks[row] = next.at(row);
  if (same <= last)
    emit dataChanged(index(int(same)), index(int(last)), {TextRole});
  if (next.size() > m_blocks.size()) {
    beginInsertRows({}, int(m_blocks.size()), int(next.size() - 1));
    m_blocks.append(next.mid(m_blocks.size()));
    endInsertRows();
  }
}
