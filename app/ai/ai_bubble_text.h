#pragma once
// AiBubbleText: what the bubble of one message shows, read from its row of
// a conversation: the body as plain text, or an answer's Markdown as rows of
// pieces that render apart as they render together
// (AiAnswerText::markdownBlocks), one text item each. A new body changes
// only the rows that differ, so a streamed answer touches its last rows
// alone: one text item laid the whole answer out again at every update,
// longer each time. The body goes from the model to the rows in C++; taken
// through the delegate's properties, each update's copies of the whole
// answer filled the script engine's heap and set its collector off.

#include <QAbstractListModel>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "ai/ai_conversation.h"

class AiBubbleText : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_DISABLE_COPY_MOVE(AiBubbleText)
  Q_PROPERTY(AiConversation* conversation READ conversation WRITE setConversation NOTIFY conversationChanged FINAL)
  Q_PROPERTY(int row READ row WRITE setRow NOTIFY rowChanged FINAL)
  // The body of a row that is not Markdown; empty for an answer's Markdown.
  Q_PROPERTY(QString plain READ plain NOTIFY plainChanged FINAL)

public:
  // "text": a piece's Markdown. Named as the text item's own property, which
  // the delegate makes required: the model then writes it in C++, where a
  // property the delegate declared keeps each update as a script string
  // whose size counts toward the collector's limit.
  enum Role { TextRole = Qt::UserRole + 1 };
  Q_ENUM(Role)

  // The least a piece holds before the text is cut after it: a streamed
  // update lays out about this much and the piece it grows, and a short
  // answer stays one piece.
  static constexpr int kMinBlockChars = 200;

  explicit AiBubbleText(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  AiConversation* conversation() const { return m_conversation; }
  void setConversation(AiConversation* conversation);
  int row() const { return m_row; }
  void setRow(int row);
  QString plain() const { return m_plain; }

signals:
  void conversationChanged();
  void rowChanged();
  void plainChanged();

private:
  void read();
  void setBlocks(QStringList next);

  QPointer<AiConversation> m_conversation;
  QMetaObject::Connection m_changed;
  int m_row = -1;
  QString m_plain;
  QString m_markdown;
  QStringList m_blocks;
};
