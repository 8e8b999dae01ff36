#include "fallback_chain.h"

namespace {

bool hasGlyph(KxFont* font, KxFont* primary, uint codepoint) {
  return font && font != primary && kx_font_glyph(font, int(codepoint)) > 0;
}

}  // namespace

KxFont* FallbackChain::fontForCodepoint(uint codepoint) {
  if (!m_preferredTried) {
    m_preferredTried = true;
    if (m_preferredProvider)
      m_preferred = m_preferredProvider();
  }
  if (hasGlyph(m_preferred, m_primary, codepoint))
    return m_preferred;
  if (!m_koreanTried) {
    m_koreanTried = true;
    static const QString kKey = QStringLiteral("system-cjk-ko");
    m_korean = m_cache ? m_cache->value(kKey) : nullptr;
    if (!m_korean) {
      KxFontPtr loaded(kx_font_system_cjk("ko", 0));
      m_korean = m_cache ? cacheFont(*m_cache, kKey, loaded.get()) : nullptr;
    }
  }
  return hasGlyph(m_korean, m_primary, codepoint) ? m_korean : nullptr;
}
