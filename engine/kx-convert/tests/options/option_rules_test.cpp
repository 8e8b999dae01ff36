// The option string as both conversion drivers check it before opening
// anything: syntax, repeated keys, values, the notes for unknown keys and
// keys the format does not use, and the typed values of the keys it does.
// Keys that do not apply are noted and then left unread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kx/convert/conversion_settings.h"

namespace kx::conversion {
namespace {

using Notes = std::vector<std::string>;

struct RuleCase {
  const char* options;
  OutputFormat format;
  const char* error;  // the message, or nullptr when the options are accepted
  Notes notes;
};

std::string not_for(const std::string& key, const std::string& format) {
  return "option '" + key + "' does not apply to " + format + " output; ignored";
}

TEST(OptionRules, EachRuleGivesItsNoteOrError) {
  using F = OutputFormat;
  const RuleCase cases[] = {
      {"", F::Pdf, nullptr, {}},
      {"pages=1,3,5-7", F::Pdf, nullptr, {}},  // the 3 and 5-7 belong to pages
      {"alpha", F::Png, nullptr, {}},
      {"garbage,dedup,object-streams", F::Pdf, nullptr, {}},
      {"page-breaks", F::Text, nullptr, {}},
      // syntax errors come back from the parser as they are
      {"title=\"a,b", F::Pdf, "unterminated quote in option 'title'", {}},
      {"=5", F::Pdf, "option with empty key", {}},
      // repeated keys, also when one of them is unknown or carries no value
      {"pages=1,pages=2", F::Pdf, "option 'pages' is given more than once", {}},
      {"foo,foo=2", F::Docx, "option 'foo' is given more than once", {}},
      // known keys without their value
      {"resolution", F::Png, "option 'resolution' needs a value (resolution=...)", {}},
      {"password", F::Docx, "option 'password' needs a value (password=...)", {}},
      {"dedup=", F::Pdf, "option 'dedup=' has an empty value", {}},
      {"pages=\"\"", F::Pdf, "option 'pages=' has an empty value", {}},
      {"dedup=, resolution=72", F::Png, "option 'dedup=' has an empty value", {}},  // before the note
      // notes: unknown keys (exact bytes) and keys the format does not use
      {"foo=1,bar", F::Pdf, nullptr, {"unknown option 'foo' ignored", "unknown option 'bar' ignored"}},
      {"Pages=2", F::Pdf, nullptr, {"unknown option 'Pages' ignored"}},
      {"pages=\"1\",3", F::Pdf, nullptr, {"unknown option '3' ignored"}},  // a quoted list is not joined
      {"reading-order=columns", F::Png, nullptr, {not_for("reading-order", "png")}},
      {"reading-order=columns,alpha,x=1", F::Text, nullptr,
       {not_for("alpha", "txt"), "unknown option 'x' ignored"}},
      {"page-breaks", F::Docx, nullptr, {not_for("page-breaks", "docx")}},
      {"ocr-threads=2,ocr-language=kor", F::Pdf, nullptr, {not_for("ocr-threads", "pdf"), not_for("ocr-language", "pdf")}},
      {"foo,dedup=", F::Pdf, "option 'dedup=' has an empty value", {}},  // an error drops the notes made so far
      // png-compression is checked whatever the format
      {"png-compression=9x", F::Docx, "bad png level '9x': expected 0-9, fast or default", {}},
      {"png-compression= FAST ", F::Png, nullptr, {}},
      {"png-compression=\" FAST \"", F::Docx, nullptr, {not_for("png-compression", "docx")}},
      {"png-compression=+3", F::Png, "bad png level '+3': expected 0-9, fast or default", {}},
      // values read for the format
      {"reading-order=rows", F::Docx, "reading-order=rows: expected content|columns", {}},
      {"reading-order=Columns", F::Text, nullptr, {}},
      {"page-breaks=maybe", F::Text, "option page-breaks=maybe: expected yes/no", {}},
      {"resolution=0", F::Png, "resolution must be 1..=2400", {}},
      {"resolution=2400.5", F::Png, "resolution must be 1..=2400", {}},
      {"resolution=-96", F::Png, "resolution must be 1..=2400", {}},
      {"resolution=72.5", F::Png, nullptr, {}},
      {"resolution=1,resolution2=3", F::Png, nullptr, {"unknown option 'resolution2' ignored"}},
      {"resolution=2400", F::Png, nullptr, {}},
      {"resolution=high", F::Png, "option resolution=high: expected number", {}},
      {"alpha=2", F::Png, "option alpha=2: expected yes/no", {}},
      {"resolution=72.5", F::Ocr, "option resolution=72.5: expected integer", {}},
      {"resolution=2401", F::Ocr, "resolution must be 1..=2400", {}},
      {"resolution=150", F::Ocr, nullptr, {}},
      {"ocr-threads=65", F::Ocr, "ocr-threads must be 0..=64", {}},
      {"ocr-threads=-1", F::Ocr, "ocr-threads must be 0..=64", {}},
      {"ocr-threads=64", F::Ocr, nullptr, {}},
      {"ocr-threads=two", F::Ocr, "option ocr-threads=two: expected integer", {}},
      {"compression=FLATE", F::Pdf, "compression=FLATE: expected flate|none|keep", {}},
      {"compression=deflate,garbage=off", F::Pdf, nullptr, {}},
      {"garbage=maybe", F::Pdf, "option garbage=maybe: expected yes/no", {}},
      // a key that does not apply is noted and not read: its value cannot fail
      {"resolution=72.5", F::Pdf, nullptr, {not_for("resolution", "pdf")}},
      {"compression=FLATE", F::Docx, nullptr, {not_for("compression", "docx")}},
      {"reading-order=rows", F::Png, nullptr, {not_for("reading-order", "png")}},
      {"ocr-threads=65", F::Png, nullptr, {not_for("ocr-threads", "png")}},
      {"dedup=maybe", F::Ocr, nullptr, {not_for("dedup", "ocr")}},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(std::string("options \"") + c.options + "\" for " + std::string(c.format.display_name()));
    const Result<CheckedOptions> checked = check_and_read_options(c.options, c.format);
    if (c.error) {
      ASSERT_FALSE(checked.ok());
      EXPECT_EQ(checked.error().kind(), ErrorKind::InvalidArgument);
      EXPECT_EQ(checked.error().message(), c.error);
    } else {
      ASSERT_TRUE(checked.ok()) << checked.error().to_string();
      EXPECT_EQ(checked->notes, c.notes);
    }
  }
}

TEST(OptionRules, TextFormatNotesSayTxt) {
  const Result<OutputFormat> text = OutputFormat::parse("text");
  ASSERT_TRUE(text.ok());
  const Result<CheckedOptions> checked = check_and_read_options("alpha", *text);
  ASSERT_TRUE(checked.ok());
  EXPECT_EQ(checked->notes, Notes{"option 'alpha' does not apply to txt output; ignored"});
}

}  // namespace
}  // namespace kx::conversion
