// Small PDF files written from readable text templates, with computed
// cross-reference offsets, stream lengths and startxref, plus ways to damage
// them on purpose.
//
// Template placeholders:
//   {{header}} / {{header 1.4}}  "%PDF-1.7" (or the given version) and a binary comment line
//   {{object N G}}               "N G obj"; records the object's offset for the xref
//   {{streamlen}}                the byte length of the data of the next stream in the template
//   {{xref}}                     a classic xref table covering objects 0..max
//   {{trailer}} / {{trailer K}}  "trailer" and << /Size n K >>; K defaults to "/Root 1 0 R"
//   {{startxref}}                "startxref", the xref offset and "%%EOF"
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace kx::testing {

struct PdfFixture {
  std::string bytes;
  std::map<uint32_t, uint64_t> offsets;  // object number -> offset of "N G obj"
  uint64_t xref_offset = 0;              // offset of "xref" (0 when the template has none)

  // Builds a fixture from a template; aborts the test program on a malformed template.
  static PdfFixture from_template(std::string_view text);

  // --- deliberate damage ---
  PdfFixture& truncate(size_t size);
  // Replaces the number after the last "startxref".
  PdfFixture& set_startxref(uint64_t value);
  // Adds `delta` to every in-use offset of the classic xref table, in place.
  PdfFixture& shift_xref_offsets(int64_t delta);
  // Overwrites every xref entry with zeros (keeping the table's layout).
  PdfFixture& zero_xref();
  // Puts junk in front of the header; recorded offsets stay as written (now wrong).
  PdfFixture& prepend(std::string_view junk);
  // Replaces the first occurrence of `from` with `to`; aborts if absent.
  PdfFixture& replace(std::string_view from, std::string_view to);
};

}  // namespace kx::testing
