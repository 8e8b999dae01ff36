#include "interface_font.h"

#include <QFontDatabase>
#include <QString>

QFont registerInterfaceFont() {
  for (const char* weight : {"Regular", "Medium", "SemiBold", "Bold"})
    QFontDatabase::addApplicationFont(
        QStringLiteral(":/qt/qml/Kestrel/resources/fonts/Pretendard-%1.otf").arg(QLatin1String(weight)));
  // The font files name their family "Pretendard"; the interface asks for
  // "Kestrel Sans", so the name maps to them instead of the files being edited.
  QFont::insertSubstitution(QStringLiteral("Kestrel Sans"), QStringLiteral("Pretendard"));
  QFont font(QStringLiteral("Kestrel Sans"));
  font.setPixelSize(13);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}
