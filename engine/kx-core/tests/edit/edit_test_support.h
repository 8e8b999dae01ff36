// Small documents for the editing tests, and a dump of a document's whole
// edit state to compare before and after undo and redo.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/parser.h"
#include "kx/core/source.h"
#include "kx/testing/pdf_fixture.h"

namespace kx::edit_test {

// Three pages under one node: 3 and 4 typed, 5 a page only by its place in
// the tree. 7 is a font page 3 uses, 8 a plain dictionary, 9 an object of
// generation 2, 41 the highest number.
constexpr std::string_view kThreePages =
    "{{header}}\n"
    "{{object 1 0}}\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
    "{{object 2 0}}\n<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>\nendobj\n"
    "{{object 3 0}}\n<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 7 0 R >> >> >>\nendobj\n"
    "{{object 4 0}}\n<< /Type /Page /Parent 2 0 R >>\nendobj\n"
    "{{object 5 0}}\n<< /Parent 2 0 R /MediaBox [0 0 100 100] >>\nendobj\n"
    "{{object 7 0}}\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>\nendobj\n"
    "{{object 8 0}}\n<< /Misc 1 >>\nendobj\n"
    "{{object 9 2}}\n<< /Misc 2 >>\nendobj\n"
    "{{object 41 0}}\n(last)\nendobj\n"
    "{{xref}}\n{{trailer /Root 1 0 R /Info 8 0 R}}\n{{startxref}}";

// One page that is a direct dictionary inside /Kids.
constexpr std::string_view kDirectPage =
    "{{header}}\n"
    "{{object 1 0}}\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
    "{{object 2 0}}\n<< /Type /Pages /Kids [<< /Type /Page >>] /Count 1 >>\nendobj\n"
    "{{xref}}\n{{trailer}}\n{{startxref}}";

inline DocPtr open_fixture(const kx::testing::PdfFixture& fixture, const Limits& limits = Limits{}) {
  auto src = Source::open(FileData::from_bytes(as_bytes(fixture.bytes)), "", limits, false);
  if (!src.ok()) {
    ADD_FAILURE() << "open failed: " << src.error().to_string();
    return nullptr;
  }
  return Document::from_source(std::move(src).value());
}

inline DocPtr open_template(std::string_view text, const Limits& limits = Limits{}) {
  return open_fixture(kx::testing::PdfFixture::from_template(text), limits);
}

// The fixture with the cross-reference entry of `num` given generation `gen`.
inline kx::testing::PdfFixture with_xref_generation(kx::testing::PdfFixture fixture, uint32_t num, uint16_t gen) {
  char from[32];
  char to[32];
  const auto offset = static_cast<unsigned long long>(fixture.offsets.at(num));
  std::snprintf(from, sizeof from, "%010llu 00000 n", offset);
  std::snprintf(to, sizeof to, "%010llu %05u n", offset, static_cast<unsigned>(gen));
  fixture.replace(from, to);
  return fixture;
}

inline Object parse(std::string_view text) {
  Parser parser(text, 0);
  auto obj = parser.parse_object();
  EXPECT_TRUE(obj.ok()) << text;
  return obj.ok() ? std::move(obj).value() : Object();
}

inline Object value_of(const Document& doc, uint32_t num) {
  auto v = doc.object(num);
  EXPECT_TRUE(v.ok());
  return v.ok() ? std::move(v).value() : Object();
}

// Everything the edits decide: the overlay's values and the edited trailer.
struct EditDump {
  std::map<uint32_t, Object> overlay;
  std::optional<Dict> trailer;
  bool modified = false;
  bool operator==(const EditDump&) const = default;
};

inline EditDump dump(const Document& doc) {
  EditDump d;
  std::shared_lock lock(doc.edit_lock());
  const EditState& e = doc.edit_state_locked();
  for (const auto& [num, entry] : e.overlay) d.overlay.emplace(num, entry.value);
  d.trailer = e.edited_trailer;
  d.modified = doc.is_modified();
  return d;
}

inline uint64_t global_epoch(const Document& doc) {
  std::shared_lock lock(doc.edit_lock());
  return doc.edit_state_locked().global_epoch;
}

}  // namespace kx::edit_test
