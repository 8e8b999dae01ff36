#include "pack_members.h"

#include <QList>
#include <QRegularExpression>

namespace pack_members {

// Each archive's two lists, installed then counted.
const Lists& engine() {
  static const Lists lists{
      {QStringLiteral("lib/libsherpa-onnx-c-api.so"), QStringLiteral("lib/libonnxruntime.so"),
       QStringLiteral("LICENSE")},
      {QStringLiteral("lib/libsherpa-onnx-c-api.so"), QStringLiteral("lib/libonnxruntime.so")}};
  return lists;
}

const Lists& model() {
  static const Lists lists{
      {QStringLiteral("*.onnx"), QStringLiteral("tts.json"), QStringLiteral("unicode_indexer.bin"),
       QStringLiteral("voice.bin"), QStringLiteral("LICENSE"), QStringLiteral("README.md")},
      {QStringLiteral("*.onnx"), QStringLiteral("tts.json"), QStringLiteral("voice.bin")}};
  return lists;
}

TarBz2::Filter filter(const QStringList& patterns) {
  // Compiled once for all the members of an archive. Qt's conversion reads
  // the patterns as file paths, so "*" never crosses a "/".
  QList<QRegularExpression> compiled;
  for (const QString& pattern : patterns)
    compiled.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)));
  return [compiled](const QString& path) {
    for (const QRegularExpression& pattern : compiled)
      if (pattern.match(path).hasMatch())
        return true;
    return false;
  };
}

}  // namespace pack_members
