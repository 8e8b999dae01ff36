// The values the drivers take from the option string: defaults, what each
// format reads, and the save options built from the format's keys alone.
#include <gtest/gtest.h>

#include "kx/convert/conversion_settings.h"
#include "kx/convert/option_keys.h"

namespace kx::conversion {
namespace {

ConversionSettings settings_of(const char* options, OutputFormat format) {
  Result<CheckedOptions> checked = check_and_read_options(options, format);
  EXPECT_TRUE(checked.ok()) << checked.error().to_string();
  return checked.ok() ? checked->settings : ConversionSettings{};
}

TEST(ConversionSettings, PngDefaultsAndValues) {
  const PngSettings plain = settings_of("", OutputFormat::Png).png;
  EXPECT_EQ(plain.resolution, 96.0f);
  EXPECT_EQ(plain.rounded_resolution(), 96u);
  EXPECT_FALSE(plain.alpha);
  EXPECT_FALSE(plain.compression);

  const PngSettings set = settings_of("resolution=72.5, alpha, png-compression=store", OutputFormat::Png).png;
  EXPECT_EQ(set.resolution, 72.5f);
  EXPECT_EQ(set.rounded_resolution(), 73u);
  EXPECT_TRUE(set.alpha) << "alpha alone means alpha=yes";
  EXPECT_EQ(set.compression, PngCompression::stored());
  EXPECT_EQ(settings_of("alpha=off", OutputFormat::Png).png.alpha, false);
}

TEST(ConversionSettings, TextReadingOrderAndPageBreaks) {
  // Columns by default: the order a reader sees, wherever the content drew its text.
  const TextSettings plain = settings_of("", OutputFormat::Text).text;
  EXPECT_EQ(plain.extraction.column_order, 1);
  EXPECT_FALSE(plain.page_breaks);
  EXPECT_EQ(settings_of("reading-order=content", OutputFormat::Text).text.extraction.column_order, 0);

  const TextSettings set = settings_of("reading-order=COLUMNS,page-breaks=on", OutputFormat::Text).text;
  const text::TextOptions& x = set.extraction;
  // The columns flag, then the fixed 1, 0, 0, 1, 0.
  EXPECT_EQ((std::vector<int>{x.column_order, x.annotations, x.keep_ligatures, x.collect_images,
                              x.keep_invisible_text, x.record_details}),
            (std::vector<int>{1, 1, 0, 0, 1, 0}));
  EXPECT_TRUE(set.page_breaks);
  // page-breaks does not apply to docx: noted, never read.
  EXPECT_FALSE(settings_of("page-breaks", OutputFormat::Docx).text.page_breaks);
  // Word alone keeps the pages' pictures.
  EXPECT_EQ(settings_of("", OutputFormat::Docx).text.extraction.collect_images, 1);
  // Its tables want every ruling line at once; plain text never reads them.
  EXPECT_EQ(settings_of("", OutputFormat::Docx).text.extraction.defer_path_appearances, 0);
  EXPECT_EQ(plain.extraction.defer_path_appearances, 1);
}

TEST(ConversionSettings, PdfSaveOptionsIgnoreKeysThatDoNotApply) {
  // The writer's reader would take encrypt, user-password and resolution
  // from the whole list; a pdf conversion notes them and writes as if they
  // were not there.
  const SaveOptions save =
      settings_of("compression=none,garbage=no,object-streams=yes,dedup=no,resolution=72.5,"
                  "encrypt=aes-256,user-password=x,ocr-language=kor",
                  OutputFormat::Pdf)
          .save;
  EXPECT_EQ(save.compression, CompressionMode::None);
  EXPECT_FALSE(save.garbage);
  EXPECT_TRUE(save.object_streams);
  EXPECT_FALSE(save.dedup);
  EXPECT_EQ(save.resolution, 300u);
  EXPECT_EQ(save.ocr_language, "eng");
  EXPECT_EQ(save.encryption.mode, EncryptionChoice::Mode::Remove);

  const SaveOptions defaults = settings_of("", OutputFormat::Pdf).save;
  EXPECT_EQ(defaults.compression, CompressionMode::Keep);
  EXPECT_TRUE(defaults.garbage);
  EXPECT_FALSE(defaults.object_streams);
  EXPECT_TRUE(defaults.dedup);
}

TEST(ConversionSettings, OcrReadsItsKeys) {
  const ConversionSettings set =
      settings_of("resolution=150,ocr-language=kor+eng,ocr-datadir=/models,ocr-threads=4,dedup=no,compression=flate",
                  OutputFormat::Ocr);
  EXPECT_EQ(set.save.resolution, 150u);
  EXPECT_EQ(set.save.ocr_language, "kor+eng");
  EXPECT_EQ(set.save.ocr_datadir, std::filesystem::path("/models"));
  EXPECT_EQ(set.save.compression, CompressionMode::Flate);
  EXPECT_TRUE(set.save.dedup) << "dedup does not apply to ocr output";
  EXPECT_EQ(set.ocr_threads, 4u);
  EXPECT_EQ(settings_of("", OutputFormat::Ocr).ocr_threads, 0u);
  EXPECT_EQ(settings_of("", OutputFormat::Ocr).save.resolution, 300u);
}

TEST(ApplicableOptions, KeepsTheFormatsKeysWithTheirValuesExactly) {
  const Result<OptionList> all =
      OptionList::parse(R"(password=" a \"b\", \\c ", resolution=72, pages=1;3, colour=red, dedup)");
  ASSERT_TRUE(all.ok()) << all.error().to_string();
  const OptionList pdf = applicable_options(*all, OutputFormat::Pdf);
  EXPECT_EQ(pdf.entries(), (std::vector<OptionList::Entry>{
                               {"password", R"( a "b", \c )"}, {"pages", "1;3"}, {"dedup", "yes"}}));
  const OptionList png = applicable_options(*all, OutputFormat::Png);
  EXPECT_EQ(png.entries(), (std::vector<OptionList::Entry>{
                               {"password", R"( a "b", \c )"}, {"resolution", "72"}, {"pages", "1;3"}}));
}

TEST(PngSettings, RoundedResolution) {
  const struct {
    float in;
    uint32_t want;
  } cases[] = {{96, 96}, {72.5f, 73}, {72.4f, 72}, {0.4f, 0}, {-5, 0}, {1e12f, 4294967295u}};
  for (const auto& c : cases) {
    PngSettings settings;
    settings.resolution = c.in;
    EXPECT_EQ(settings.rounded_resolution(), c.want) << c.in;
  }
}

}  // namespace
}  // namespace kx::conversion
