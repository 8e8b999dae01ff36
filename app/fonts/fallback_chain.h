#pragma once
// The per-character fallback of one write or measurement: fonts for the code
// points the primary font lacks, resolved lazily and at most once per call.

#include "font_handles.h"

#include <functional>

class FallbackChain {
public:
  FallbackChain(KxFont* primary, std::function<KxFont*()> preferred, FontCache* cache)
      : m_primary(primary), m_preferredProvider(std::move(preferred)), m_cache(cache) {}

  // A font other than the primary with a glyph for the code point, or null.
  KxFont* fontForCodepoint(uint codepoint);
  // The chooser that glyph layout takes.
  std::function<KxFont*(uint)> chooser() {
    return [this](uint codepoint) { return fontForCodepoint(codepoint); };
  }

private:
  KxFont* m_primary;
  std::function<KxFont*()> m_preferredProvider;
  FontCache* m_cache;
  // An installed CJK font for the language (see kCjkLanguages), loaded on
  // first use and shared through the cache.
  KxFont* cjkFont(int language);

  KxFont* m_preferred = nullptr;
  bool m_preferredTried = false;
  // Korean, Japanese, Simplified and Traditional Chinese.
  static constexpr int kCjkLanguages = 4;
  KxFont* m_cjk[kCjkLanguages] = {};
  bool m_cjkTried[kCjkLanguages] = {};
};
