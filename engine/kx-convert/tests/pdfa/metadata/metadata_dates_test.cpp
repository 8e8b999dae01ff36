// Dates in both forms: what each parser accepts, and the instant a date
// names, so that a checker can match an Info date with an XMP one.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>

#include "kx/convert/pdfa/pdfa_metadata.h"

namespace kx::conversion {

// Failures show dates as dates.
static void PrintTo(const PdfDate& d, std::ostream* os) { *os << xmp_date_text(d); }

namespace {

// One row for either parser. Comparing the whole optional checks acceptance, each field and the
// offset at once, so a row with `std::nullopt` fails if the parser returns any date.
struct DateCase {
  std::string_view text;
  std::optional<PdfDate> expected;  // none: invalid
  const char* why;
};

// Omitted arguments give what the parsers fill in for missing parts: midnight and offset 0. The
// offset is in signed minutes, so +09'00' is 540 and -05'30' is -(5 * 60 + 30) = -330, with the
// sign applying to the minutes too.
constexpr PdfDate date(int32_t y, int32_t mo, int32_t d, int32_t h = 0, int32_t mi = 0, int32_t s = 0,
                       int32_t off = 0) {
  return PdfDate{y, mo, d, h, mi, s, off};
}

// The PDF form is read leniently where text is missing or left over: a lone fifth digit, digits
// after the seconds and a bare sign are ignored. A complete field that is out of range makes the
// whole date invalid instead of being clamped, so month 13 is never read as December.
TEST(MetadataDates, PdfDateForms) {
  const DateCase cases[] = {
      {"D:20240305140709+09'00'", date(2024, 3, 5, 14, 7, 9, 540), "full date"},
      {"D:20240305140709-05'30'", date(2024, 3, 5, 14, 7, 9, -330), "negative offset with minutes"},
      {"D:20240305140709Z", date(2024, 3, 5, 14, 7, 9), "Z: offset 0"},
      {"D:20240305140709+05", date(2024, 3, 5, 14, 7, 9, 300), "hours only"},
      {"D:20240305140709+", date(2024, 3, 5, 14, 7, 9), "sign without numbers"},
      {"  D:2024\t", date(2024, 1, 1), "white space around; year only"},
      {"20240305", date(2024, 3, 5), "no D: prefix"},
      {"D:20241", date(2024, 1, 1), "lone fifth digit ignored"},
      {"D:2024030514070912345", date(2024, 3, 5, 14, 7, 9), "digits past the seconds ignored"},
      {"D:20240229", date(2024, 2, 29), "leap year"},
      {"D:20000229", date(2000, 2, 29), "leap century"},
      {"D:20240305140709+24'00'", std::nullopt, "offset of 24 hours"},
      {"D:20241305", std::nullopt, "month 13"},
      {"D:20240231", std::nullopt, "31 February"},
      {"D:20230229", std::nullopt, "29 February, common year"},
      {"D:19000229", std::nullopt, "29 February, common century"},
      {"D:20240431", std::nullopt, "31 April"},
      {"D:20240305240000", std::nullopt, "hour 24"},
      {"D:20240305235960", std::nullopt, "second 60"},
      {"D:0999", std::nullopt, "year below 1000"},
      {"D:202", std::nullopt, "three digits"},
      {"", std::nullopt, "empty"},
  };
  for (const DateCase& c : cases) EXPECT_EQ(parse_pdf_date(c.text), c.expected) << c.why;
}

// The XMP form is stricter about its shape: each field needs two digits and its separator, and
// text left over makes the date invalid, where the PDF parser would skip extra digits. A time
// without a zone is accepted and gets offset 0, the same result as Z.
TEST(MetadataDates, XmpDateForms) {
  const DateCase cases[] = {
      {"2024", date(2024, 1, 1), "year"},
      {"2024-03", date(2024, 3, 1), "year and month"},
      {"2024-03-05", date(2024, 3, 5), "date"},
      {"2024-03-05T14:07", date(2024, 3, 5, 14, 7), "minutes, no zone"},
      {"2024-03-05T14:07:09Z", date(2024, 3, 5, 14, 7, 9), "seconds, Z"},
      {"2024-03-05T14:07:09+09:00", date(2024, 3, 5, 14, 7, 9, 540), "positive offset"},
      {"2024-03-05T14:07-05:30", date(2024, 3, 5, 14, 7, 0, -330), "negative offset after minutes"},
      {"2024-03-05T14:07:09.123456+01:00", date(2024, 3, 5, 14, 7, 9, 60), "fraction ignored"},
      {"\n 2024-02-29T00:00:00Z ", date(2024, 2, 29), "XML white space around"},
      {"2024-13", std::nullopt, "month 13"},
      {"2024-02-30", std::nullopt, "30 February"},
      {"2023-02-29", std::nullopt, "29 February, common year"},
      {"2024-03-05T24:00", std::nullopt, "hour 24"},
      {"2024-03-05T14:07:60Z", std::nullopt, "second 60"},
      {"2024-03-05T14:07:09+24:00", std::nullopt, "offset of 24 hours"},
      {"2024-03-05T14:07:09+0900", std::nullopt, "offset without a colon"},
      {"2024-03-05T14:07:09.Z", std::nullopt, "fraction without digits"},
      {"2024-03-05T14", std::nullopt, "hour without minutes"},
      {"2024-03-05Z", std::nullopt, "zone without a time"},
      {"2024-3-5", std::nullopt, "one-digit fields"},
      {"2024-03-05T14:07:09Zjunk", std::nullopt, "text after the zone"},
      {"0999-01-01", std::nullopt, "year below 1000"},
      {"", std::nullopt, "empty"},
  };
  for (const DateCase& c : cases) EXPECT_EQ(parse_xmp_date(c.text), c.expected) << c.why;
}

// An instant is the count of seconds since 1970 in UTC, found by subtracting the offset from the
// local time. 14:07:09 at +540 minutes is 05:07:09 UTC, and 23:37:09 on 4 March at -330 minutes
// reaches the same second on the next day.
TEST(MetadataDates, InstantsAcrossZonesAndForms) {
  struct Case {
    std::string_view xmp;
    int64_t seconds;
  };
  // The rows around 2000-03-01 and 2024-02-29 catch a wrong leap day rule, which would shift the
  // result by 86400 seconds.
  const Case cases[] = {
      {"1970-01-01T00:00:00Z", 0},
      {"1999-12-31T23:59:59Z", 946684799},
      {"2000-03-01", 951868800},
      {"2024-02-29", 1709164800},
      {"2024-03-05T05:07:09Z", 1709615229},
      {"2024-03-05T14:07:09+09:00", 1709615229},
      {"2024-03-04T23:37:09-05:30", 1709615229},
  };
  for (const Case& c : cases) {
    const std::optional<PdfDate> d = parse_xmp_date(c.xmp);
    // Must stop the test, since the next line dereferences the optional.
    ASSERT_TRUE(d) << c.xmp;
    EXPECT_EQ(date_instant(*d), c.seconds) << c.xmp;
  }
  // The same moment in PDF syntax has to give the number the XMP rows gave.
  const std::optional<PdfDate> info = parse_pdf_date("D:20240305140709+09'00'");
  ASSERT_TRUE(info);
  EXPECT_EQ(date_instant(*info), 1709615229);
  // Written back in either form, a date reads as itself.
  EXPECT_EQ(parse_xmp_date(xmp_date_text(*info)), info);
  // Equality here covers the offset as well, so a writer that converted the date to UTC would fail
  // although the instant stayed the same.
  EXPECT_EQ(parse_pdf_date(pdf_date_text(*info)), info);
}

// The clock is read before and after the call, so the result can be checked without a fixed time.
// All three values are whole seconds and may be equal, hence the inclusive comparisons. A system
// clock set back during the test would break them.
TEST(MetadataDates, NowIsTheSystemClockInUtc) {
  const auto seconds = [] {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  const int64_t before = seconds();
  const PdfDate now = utc_now();
  const int64_t after = seconds();
  // Checked apart from the instant, which would be equally right for a local time with its own
  // offset.
  EXPECT_EQ(now.offset_minutes, 0);
  EXPECT_GE(date_instant(now), before);
  EXPECT_LE(date_instant(now), after);
  EXPECT_EQ(parse_pdf_date(pdf_date_text(now)), now);
}

}  // namespace
}  // namespace kx::conversion
