/*
 * Gives three keys fixed family names and asks keyFontFamily for the rest; the result is still
 * empty when its malgun lookup is.
 */
#include "font_family_for_key.h"

#include "installed_font_files.h"

QString fontFamilyForKey(const QString& key) {
  if (key == QLatin1String("pretendard"))
    return QStringLiteral("Pretendard");
  if (key == QLatin1String("helvetica"))
    return QStringLiteral("Liberation Sans");
  if (key == QLatin1String("times"))
    return QStringLiteral("Liberation Serif");
  const QString family = keyFontFamily(key);
  return family.isEmpty() ? keyFontFamily(QStringLiteral("malgun")) : family;
}
