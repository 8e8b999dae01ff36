#pragma once
// The block of proposed document changes an assistant's answer may carry: a
// fence "```kestrel-actions", a JSON array of action objects, a closing
// "```". The panel parses every streamed update of the answer with it.

#include <QString>
#include <QVariantList>

struct ActionBlock {
  // The answer without the block, trimmed; while the block is still open,
  // the text before it.
  QString shown;
  // The opening fence arrived, the closing one not yet.
  bool pending = false;
  // Objects with a string "action", in the block's order.
  QVariantList actions;
  // Why a block that arrived offers no actions; empty otherwise.
  QString error;
};

// At most this many actions are offered; a longer block offers none.
inline constexpr int kMaxProposedActions = 100;

// Only the first opening fence counts; the next "```" after it closes the
// block. A single object stands for an array of one, and a comma followed
// only by white space and "]" or "}" is dropped (never inside a string).
ActionBlock parseActionBlock(const QString& answer);
