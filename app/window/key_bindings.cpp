/*
 * Literals and platform bindings pass through one filter as parsed sequences and become text only
 * at the end, so spelling differences cannot hide a duplicate.
 */
#include "key_bindings.h"

#include <QKeySequence>
#include <QList>
#include <QMetaEnum>

QVariantList KeyBindings::merged(const QStringList& literals, const QString& standardKey) {
  QList<QKeySequence> sequences;
  const auto add = [&sequences](const QKeySequence& sequence) {
    // "ctrl+z" and "Ctrl+Z" parse to equal sequences, so the second is dropped and the first keeps
    // its place.
    if (!sequence.isEmpty() && sequence[0].key() != Qt::Key_unknown && !sequences.contains(sequence))
      sequences.append(sequence);
  };
  for (const QString& literal : literals)
    add(QKeySequence::fromString(literal, QKeySequence::PortableText));
  bool named = false;
  // A name the enum lacks gives -1, not UnknownKey, so named must be checked too.
  const int key = QMetaEnum::fromType<QKeySequence::StandardKey>().keyToValue(standardKey.toLatin1().constData(), &named);
  if (named && key != QKeySequence::UnknownKey) {
    for (const QKeySequence& sequence : QKeySequence::keyBindings(QKeySequence::StandardKey(key)))
      add(sequence);
  }
  QVariantList texts;
  texts.reserve(sequences.size());
  for (const QKeySequence& sequence : sequences)
    texts.append(sequence.toString(QKeySequence::PortableText));
  return texts;
}
