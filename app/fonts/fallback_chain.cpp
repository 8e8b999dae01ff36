#include "fallback_chain.h"

namespace {

const char* const kLanguageTags[] = {"ko", "ja", "zh-Hans", "zh-Hant"};

bool hasGlyph(KxFont* font, KxFont* primary, uint codepoint) {
  return font && font != primary && kx_font_glyph(font, int(codepoint)) > 0;
}

// Kana and the marks written with it read best in a Japanese design, and a
// Korean font may have none; everything else tries Korean first.
bool japaneseFirst(uint codepoint) {
  return (codepoint >= 0x3040 && codepoint <= 0x30FF) || (codepoint >= 0x31F0 && codepoint <= 0x31FF) ||
         (codepoint >= 0xFF66 && codepoint <= 0xFF9F);
}

}  // namespace

KxFont* FallbackChain::cjkFont(int language) {
  if (!m_cjkTried[language]) {
    m_cjkTried[language] = true;
    const QString key = QStringLiteral("system-cjk-") + QLatin1String(kLanguageTags[language]);
    m_cjk[language] = m_cache ? m_cache->value(key) : nullptr;
    if (!m_cjk[language]) {
      KxFontPtr loaded(kx_font_system_cjk(kLanguageTags[language], 0));
      m_cjk[language] = m_cache ? cacheFont(*m_cache, key, loaded.get()) : nullptr;
    }
  }
  return m_cjk[language];
}

KxFont* FallbackChain::fontForCodepoint(uint codepoint) {
  if (!m_preferredTried) {
    m_preferredTried = true;
    if (m_preferredProvider)
      m_preferred = m_preferredProvider();
  }
  if (hasGlyph(m_preferred, m_primary, codepoint))
    return m_preferred;
  // Every script typed finds an installed font that has it, not only Korean.
  static const int kKoreanFirst[kCjkLanguages] = {0, 1, 2, 3};
  static const int kJapaneseFirst[kCjkLanguages] = {1, 0, 2, 3};
  for (const int language : japaneseFirst(codepoint) ? kJapaneseFirst : kKoreanFirst)
    if (KxFont* font = cjkFont(language); hasGlyph(font, m_primary, codepoint))
      return font;
  return nullptr;
}
