// Installed fonts through the C interface: standard-14 stand-ins, families
// by name and style, and CJK fonts by language tag, each usable for the
// characters it was chosen for.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <string>

#include "font_files.h"

namespace kx::capi_test {
namespace {

struct Lookup {
  const char* what;
  KxFont* (*find)();
  unsigned flags_set;    // style bits the font must have
  unsigned flags_clear;  // style bits it must not have
  int test_char;         // a character it must map
};

TEST(InstalledFonts, LookupsGiveFontsOfTheAskedStyleThatMapTheirCharacters) {
  const Lookup lookups[] = {
      {"base14 Courier", [] { return kx_font_base14("Courier"); }, KX_FONT_FIXED_PITCH, KX_FONT_BOLD | KX_FONT_ITALIC,
       'A'},
      {"base14 tagged Helvetica bold oblique", [] { return kx_font_base14("ABCDEF+Helvetica-BoldOblique"); },
       KX_FONT_BOLD | KX_FONT_ITALIC, KX_FONT_SERIF | KX_FONT_FIXED_PITCH, 'A'},
      {"base14 Times-Roman", [] { return kx_font_base14("Times-Roman"); }, KX_FONT_SERIF, KX_FONT_BOLD, 'A'},
      {"base14 Symbol", [] { return kx_font_base14("Symbol"); }, 0, 0, 0x03B1},
      {"system DejaVu Sans bold", [] { return kx_font_system("DejaVu Sans", 1, 0); }, KX_FONT_BOLD, KX_FONT_ITALIC,
       'A'},
      {"system Liberation Serif italic", [] { return kx_font_system("Liberation Serif", 0, 1); },
       KX_FONT_ITALIC | KX_FONT_SERIF, KX_FONT_BOLD, 'A'},
      {"CJK ko_KR", [] { return kx_font_system_cjk("ko_KR", 0); }, 0, KX_FONT_SERIF, 0xD55C},
      {"CJK Adobe-Korea1 serif", [] { return kx_font_system_cjk("Adobe-Korea1", 1); }, 0, 0, 0xD55C},
      {"CJK ja", [] { return kx_font_system_cjk("JA", 0); }, 0, 0, 0x3042},
      {"CJK zh-Hans", [] { return kx_font_system_cjk("zh-Hans", 0); }, 0, 0, 0x4E2D},
      {"CJK zh_TW serif", [] { return kx_font_system_cjk("zh_TW", 1); }, 0, 0, 0x4E2D},
  };
  for (const Lookup& l : lookups) {
    KxFont* font = l.find();
    if (!font) {
      // The platform's packages provide every family above; a miss is a
      // fault unless that package is absent.
      ADD_FAILURE() << l.what << ": " << kx_last_error();
      continue;
    }
    EXPECT_STREQ(kx_last_error(), "") << l.what;
    const unsigned flags = kx_font_flags(font);
    EXPECT_EQ(flags & l.flags_set, l.flags_set) << l.what << " flags " << flags;
    EXPECT_EQ(flags & l.flags_clear, 0u) << l.what << " flags " << flags;
    EXPECT_EQ(kx_font_has_glyph(font, l.test_char), 1) << l.what;
    EXPECT_GT(kx_font_advance(font, kx_font_glyph(font, l.test_char)), 0.0f) << l.what;
    kx_font_drop(font);
  }
}

TEST(InstalledFonts, RepeatedLookupsShareOneFont) {
  KxFont* a = kx_font_system("Liberation Sans", 0, 0);
  KxFont* b = kx_font_system("liberation sans", 0, 0);
  ASSERT_NE(a, nullptr) << kx_last_error();
  ASSERT_NE(b, nullptr) << kx_last_error();
  EXPECT_NE(a, b);  // two handles ...
  uint8_t da[16], db[16];
  ASSERT_EQ(kx_font_digest(a, da), 0);
  ASSERT_EQ(kx_font_digest(b, db), 0);
  EXPECT_EQ(std::string(da, da + 16), std::string(db, db + 16));  // ... of one file
  kx_font_drop(a);
  kx_font_drop(b);
}

}  // namespace
}  // namespace kx::capi_test
