// Opening small documents for the document tests, and filling the edit
// overlay directly (the store operations come with the editing code).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/parser.h"
#include "kx/core/source.h"
#include "kx/testing/pdf_fixture.h"

namespace kx::test {

inline DocPtr open_doc(const std::string& bytes, std::string_view password = "", const Limits& limits = Limits{},
                       bool allow_locked = false) {
  auto src = Source::open(FileData::from_bytes(as_bytes(bytes)), password, limits, allow_locked);
  EXPECT_TRUE(src.ok()) << src.error().to_string();
  return src.ok() ? Document::from_source(std::move(src).value()) : nullptr;
}

inline std::unique_ptr<Source> open_source(const std::string& bytes) {
  auto src = Source::open(FileData::from_bytes(as_bytes(bytes)), "", Limits{}, false);
  EXPECT_TRUE(src.ok()) << src.error().to_string();
  return src.ok() ? std::move(src).value() : nullptr;
}

// Stores a value in the overlay as a store would: under the write lock,
// stamped with the new revision, modified flag kept in step.
inline void put_edit(Document& doc, uint32_t num, Object value) {
  std::unique_lock lock(doc.edit_lock());
  EditState& e = doc.edit_state_locked();
  uint64_t stamp = doc.bump_revision();
  e.overlay[num] = OverlayEntry{std::move(value), stamp};
  doc.refresh_modified_locked();
}

inline void drop_edit(Document& doc, uint32_t num) {
  std::unique_lock lock(doc.edit_lock());
  doc.edit_state_locked().overlay.erase(num);
  doc.bump_revision();
  doc.refresh_modified_locked();
}

inline void put_trailer(Document& doc, Dict trailer) {
  std::unique_lock lock(doc.edit_lock());
  doc.edit_state_locked().edited_trailer = std::move(trailer);
  doc.bump_revision();
  doc.refresh_modified_locked();
}

// A value written in PDF syntax; a parse failure fails the test.
inline Object parse(std::string_view text) {
  Parser parser(text, 0);
  auto obj = parser.parse_object();
  EXPECT_TRUE(obj.ok()) << text;
  return obj.ok() ? std::move(obj).value() : Object();
}

// Template of a file's start: a catalog (1) and an empty page tree (2).
inline constexpr const char* kBase =
    "{{header}}"
    "{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
    "{{object 2 0}} << /Type /Pages /Kids [] /Count 0 >> endobj\n";

// kBase, then `objects`, with a computed xref and a trailer of `trailer_keys`.
inline std::string file_with(const std::string& objects, const std::string& trailer_keys = "/Root 1 0 R") {
  return kx::testing::PdfFixture::from_template(std::string(kBase) + objects + "{{xref}}{{trailer " +
                                                trailer_keys + "}}{{startxref}}")
      .bytes;
}

}  // namespace kx::test
