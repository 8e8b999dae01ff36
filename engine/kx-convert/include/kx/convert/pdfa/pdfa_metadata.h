// The document information and XMP packet of a PDF/A file, which must say
// the same things, and the date, escaping and text forms both sides use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kx/core/document.h"

namespace kx::conversion {

struct PdfDate {
  int32_t year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int32_t offset_minutes = 0;  // from UTC, magnitude at most 1439
  bool operator==(const PdfDate&) const = default;
};

struct NewMetadata {
  Dict info;
  std::vector<uint8_t> packet;  // UTF-8
};

// A new information dictionary and the XMP packet that matches it, from
// the document's information entries; `now` is the modification date.
NewMetadata write_xmp_metadata(const Document& doc, const PdfDate& now);

// The entry's text: decoded, NUL characters trimmed from both ends; none
// when absent, not a string, or blank.
std::optional<std::string> info_text(const Dict& info, const Document& doc, std::string_view key);

// "D:YYYYMMDDHHmmSS+HH'mm'" with any tail of fields missing; none when a
// field is out of range (the day checked against the month's length).
std::optional<PdfDate> parse_pdf_date(std::string_view text);
// XMP's date form, "YYYY-MM-DDThh:mm:ss+hh:mm" or "...Z", with any tail
// of fields missing after the year (fractions of a second ignored).
std::optional<PdfDate> parse_xmp_date(std::string_view text);
// Seconds since 1970-01-01 UTC of the instant the date names, so that two
// forms of one instant compare equal.
int64_t date_instant(const PdfDate& date);
PdfDate utc_now();

// D:20240305140709+09'00'
std::string pdf_date_text(const PdfDate& date);
// 2024-03-05T14:07:09+09:00
std::string xmp_date_text(const PdfDate& date);

// Escaped for XML character data and attribute values.
std::string xml_escape(std::string_view text);
// Control characters other than tab, line feed and carriage return become
// spaces: XML cannot carry them, so Info gets the same text as the packet.
std::string clean_metadata_text(std::string_view text);
// Plain bytes when all are ASCII, else UTF-16BE with FE FF.
Object text_string_object(std::string_view utf8);

}  // namespace kx::conversion
