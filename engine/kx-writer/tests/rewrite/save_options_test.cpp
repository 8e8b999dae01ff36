/*
 * Checks how option text becomes SaveOptions and what is then decided from it. Text passes through
 * parse, which builds an OptionList and hands it to SaveOptions::from_options; the tests compare
 * the resulting fields or the exact error message. Further tests cover permission lists, unknown
 * keys and decide_incremental, which weighs the options against the state of the document. The
 * last test fills a process-wide hook slot and has to empty it again.
 */
#include "kx/writer/save_options.h"

#include <gtest/gtest.h>

#include "kx/core/document.h"
#include "kx/testing/object_document.h"
#include "kx/testing/pdf_fixture.h"

namespace kx {
namespace {

// An error in the list syntax returns from the first line, so a failed result can come from either
// stage.
Result<SaveOptions> parse(std::string_view text) {
  KX_TRY_ASSIGN(OptionList list, OptionList::parse(text));
  return SaveOptions::from_options(list);
}

TEST(SaveOptions, Defaults) {
  Result<SaveOptions> o = parse("");
  ASSERT_TRUE(o.ok());
  EXPECT_EQ(o->incremental, IncrementalMode::Auto);
  EXPECT_EQ(o->compression, CompressionMode::Keep);
  EXPECT_TRUE(o->garbage);
  EXPECT_TRUE(o->dedup);
  EXPECT_FALSE(o->object_streams);
  EXPECT_EQ(o->jpeg_quality, 75);
  EXPECT_EQ(o->image_dpi, 0u);
  EXPECT_EQ(o->resolution, 300u);
  // Keeping a document's encryption has to be asked for with encrypt=keep.
  EXPECT_EQ(o->encryption.mode, EncryptionChoice::Mode::Remove);
  // This flag stays false until a rewrite option is named, which lets the Auto mode choose an
  // incremental save.
  EXPECT_FALSE(o->rewrite_requested);
}

TEST(SaveOptions, KeysAndRanges) {
  struct Case {
    const char* text;
    const char* error;  // nullptr: accepted
    CompressionMode compression;
  };
  // compression wins when compress is given too, and compress=no means Keep, not None. Values are
  // case-sensitive: flate is accepted, Flate is not. The numeric rows sit just outside the limits,
  // apart from image-dpi=0, which is allowed. In rows with an error the compression column is not
  // read.
  const Case cases[] = {
      {"compress=yes,compression=none", nullptr, CompressionMode::None},
      {"compress=yes", nullptr, CompressionMode::Flate},
      {"compress=no", nullptr, CompressionMode::Keep},
      {"compression=deflate", nullptr, CompressionMode::Flate},
      {"compression=Flate", "compression=Flate: expected flate|none|keep", CompressionMode::Keep},
      {"image-dpi=0", nullptr, CompressionMode::Keep},
      {"image-dpi=10001", "image-dpi must be 0..=10000", CompressionMode::Keep},
      {"image-dpi=-1", "image-dpi must be 0..=10000", CompressionMode::Keep},
      {"jpeg-quality=0", "jpeg-quality must be 1..=100", CompressionMode::Keep},
      {"jpeg-quality=101", "jpeg-quality must be 1..=100", CompressionMode::Keep},
      {"resolution=2401", "resolution must be 1..=2400", CompressionMode::Keep},
      {"encrypt=blowfish", "encrypt=blowfish: expected none|rc4-128|aes-128|aes-256", CompressionMode::Keep},
      {"permissions=Print",
       "unknown permission 'Print' (expected print, print-hq, copy, edit, annotate, form, accessibility, assemble)",
       CompressionMode::Keep},
  };
  for (const Case& c : cases) {
    Result<SaveOptions> o = parse(c.text);
    if (c.error == nullptr) {
      ASSERT_TRUE(o.ok()) << c.text << ": " << o.error().to_string();
      EXPECT_EQ(o->compression, c.compression) << c.text;
      // Holds even for compress=no and image-dpi=0, which leave the fields at their defaults.
      // Naming the key is what counts, not changing the value.
      EXPECT_TRUE(o->rewrite_requested) << c.text;
    } else {
      ASSERT_FALSE(o.ok()) << c.text;
      EXPECT_EQ(o.error().kind(), ErrorKind::InvalidArgument) << c.text;
      EXPECT_EQ(o.error().message(), c.error) << c.text;
    }
  }
}

TEST(SaveOptions, Encryption) {
  // A password alone is enough to turn encryption on, with AES-256 and all permissions.
  Result<SaveOptions> user = parse("user-password=u");
  ASSERT_TRUE(user.ok());
  EXPECT_EQ(user->encryption.mode, EncryptionChoice::Mode::Encrypt);
  EXPECT_EQ(user->encryption.settings.method, EncryptMethod::Aes256);
  EXPECT_EQ(user->encryption.settings.permissions, Permissions::all());
  // An explicit keep wins over the password beside it.
  Result<SaveOptions> keep = parse("encrypt=keep,user-password=u");
  ASSERT_TRUE(keep.ok());
  EXPECT_EQ(keep->encryption.mode, EncryptionChoice::Mode::Keep);
  // An empty list still turns encryption on and grants nothing. permissions_given tells this apart
  // from a list that was left out, where all rights are granted.
  Result<SaveOptions> empty_permissions = parse("permissions=");
  ASSERT_TRUE(empty_permissions.ok());
  EXPECT_EQ(empty_permissions->encryption.mode, EncryptionChoice::Mode::Encrypt);
  EXPECT_EQ(empty_permissions->encryption.settings.permissions, Permissions{});
  EXPECT_TRUE(empty_permissions->encryption.settings.permissions_given);
  Result<SaveOptions> rc4 = parse("encrypt=rc4,owner-password=o");
  ASSERT_TRUE(rc4.ok());
  EXPECT_EQ(rc4->encryption.settings.method, EncryptMethod::Rc4_128);
  // The password for opening the saved file again: none when just an owner password was set, the
  // new user password when there is one, and the old password when the encryption is kept, even
  // though u was given.
  EXPECT_EQ(reopen_password(*rc4, "old"), "");
  EXPECT_EQ(reopen_password(*user, "old"), "u");
  EXPECT_EQ(reopen_password(*keep, "old"), "old");
}

TEST(SaveOptions, PermissionLists) {
  Permissions print_copy;
  print_copy.print = print_copy.copy = true;
  EXPECT_EQ(*parse_permissions("print|copy"), print_copy);
  Permissions print_only;
  print_only.print = true;
  // Names apply from left to right: all sets each right, none clears them, and print is what
  // remains.
  EXPECT_EQ(*parse_permissions("all;none;print"), print_only);
  // The three escaped bytes are U+2003, an em space, in UTF-8. It is trimmed like a plain space,
  // and the empty item after the semicolon is ignored.
  EXPECT_EQ(*parse_permissions("  print \xE2\x80\x83 ; "), print_only);
  Permissions hq = print_only;
  hq.print_high_quality = true;
  // print-high is accepted as another name for print-hq and also sets print.
  EXPECT_EQ(*parse_permissions("print-high"), hq);
  // The value is a signed 32-bit mask. -4 has all bits set but the lowest two; -3904 is
  // 0xFFFFF0C0, with the bits of the eight rights clear. Print is the bit worth 4, so print alone
  // gives -3900.
  EXPECT_EQ(Permissions::all().p_value(), -4);
  EXPECT_EQ(Permissions{}.p_value(), -3904);
  EXPECT_EQ(print_only.p_value(), -3900);
}

TEST(SaveOptions, UnknownKeys) {
  auto list = OptionList::parse("garbage=no,foo=1,bar");
  ASSERT_TRUE(list.ok());
  // Unknown keys are gathered into one message in the order given, and the known garbage key is
  // left out of it.
  const std::optional<Error> error = unknown_save_options(*list);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message(),
            "unknown save options 'foo', 'bar'; known keys: incremental, garbage, compress, compression, "
            "object-streams, dedup, sanitize, encrypt, subset-fonts, image-dpi, jpeg-quality, user-password, "
            "owner-password, permissions, signatures");
  EXPECT_FALSE(unknown_save_options(*OptionList::parse("garbage=no")));
}

TEST(SaveOptions, IncrementalDecision) {
  constexpr const char* kSound =
      "{{header}}{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
      "{{object 2 0}} << /Type /Pages /Kids [] /Count 0 >> endobj\n{{xref}}{{trailer}}{{startxref}}";
  auto open = [](const std::string& bytes) {
    return Document::from_source(*Source::open(FileData::from_bytes(as_bytes(bytes)), "", Limits{}, false));
  };
  DocPtr sound = open(testing::PdfFixture::from_template(kSound).bytes);
  // Sends startxref to offset 3 and wipes the table, so opening has to rebuild the cross-reference
  // data.
  DocPtr repaired = open(testing::PdfFixture::from_template(kSound).set_startxref(3).zero_xref().bytes);
  DocPtr redacted = open(testing::PdfFixture::from_template(kSound).bytes);
  redacted->mark_redactions_applied();
  struct Case {
    const char* options;
    DocPtr doc;
    std::optional<bool> incremental;  // nothing: refused
    const char* error;
  };
  // The same obstacle has two outcomes. With empty options a repaired or redacted document falls
  // back quietly to a full write; with incremental=yes it is refused with the reason. On the sound
  // file garbage=no alone is enough for a full write.
  const Case cases[] = {
      {"", sound, true, nullptr},
      {"garbage=no", sound, false, nullptr},
      {"incremental=no", sound, false, nullptr},
      {"", repaired, false, nullptr},
      {"incremental=yes,garbage=no", sound, std::nullopt, "incremental=yes cannot be combined with rewrite options"},
      {"incremental=yes", repaired, std::nullopt,
       "cannot save incrementally: the cross-reference data was reconstructed: the file must be rewritten"},
      {"", redacted, false, nullptr},
      {"incremental=yes", redacted, std::nullopt,
       "cannot save incrementally: the document holds applied redactions, which an appended update would keep"},
  };
  for (const Case& c : cases) {
    Result<bool> decided = decide_incremental(*c.doc, *parse(c.options));
    if (c.incremental) {
      ASSERT_TRUE(decided.ok()) << c.options;
      EXPECT_EQ(*decided, *c.incremental) << c.options;
    } else {
      ASSERT_FALSE(decided.ok()) << c.options;
      EXPECT_EQ(decided.error().message(), c.error) << c.options;
    }
  }
}

TEST(SaveOptions, HookSlotsAreCopiedWhenParsed) {
  set_save_hook(1, [](Document&, const SaveOptions&) -> Status { return {}; });
  Result<SaveOptions> o = parse("subset-fonts");
  // Emptying the slot before the checks shows that the parsed options hold their own copy of the
  // hook. It also leaves the process-wide slot clean for other tests.
  set_save_hook(1, {});
  ASSERT_TRUE(o.ok());
  EXPECT_TRUE(o->subset_fonts_hook);
  EXPECT_FALSE(o->sanitize_hook);
  // Parsing accepts subset-fonts with an empty slot; the option simply carries no hook.
  EXPECT_FALSE(parse("subset-fonts")->subset_fonts_hook);
}

}  // namespace
}  // namespace kx
