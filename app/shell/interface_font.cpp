#include "interface_font.h"

#include <QByteArray>
#include <QFile>
#include <QFontDatabase>
#include <QResource>
#include <QString>
#include <QTextLayout>

namespace {

// The font file's bytes. An uncompressed resource is taken where it lies:
// the font database keeps these bytes, and each face made from them later
// shares them, where a font registered by its path is read whole again for
// every face the interface first draws with (1.5 MB a weight).
QByteArray fontBytes(const QString& path) {
  const QResource resource(path);
  if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression && resource.data())
    return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), qsizetype(resource.size()));
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

QFont registerInterfaceFont() {
  for (const char* weight : {"Regular", "Medium", "SemiBold", "Bold"})
    QFontDatabase::addApplicationFontFromData(
        fontBytes(QStringLiteral(":/qt/qml/Kestrel/resources/fonts/Pretendard-%1.otf").arg(QLatin1String(weight))));
  // The font files name their family "Pretendard"; the interface asks for
  // "Kestrel Sans", so the name maps to them instead of the files being edited.
  QFont::insertSubstitution(QStringLiteral("Kestrel Sans"), QStringLiteral("Pretendard"));
  QFont font(QStringLiteral("Kestrel Sans"));
  font.setPixelSize(13);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

void warmInterfaceFont(const QFont& font, QFont::Weight weight) {
  QFont face(font);
  face.setWeight(weight);
  QTextLayout layout(QStringLiteral("가나다 Kestrel 0123"), face);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
}
