// Documents with a given information dictionary, and the entries of the
// results as text, for the metadata tests.
#pragma once

#include <string>
#include <string_view>

#include "kx/convert/pdfa/pdfa_metadata.h"
#include "kx/testing/object_document.h"

namespace kx::conversion {

// The information dictionary is object 3, holding `entries` (PDF syntax);
// `objects` may add more, from object 4 on.
inline DocPtr document_with_info(std::string_view entries, std::string_view objects = "") {
  std::string text = "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                     "{{object 2 0}} << /Type /Pages /Kids [] /Count 0 >> endobj\n"
                     "{{object 3 0}} << ";
  text += entries;
  text += " >> endobj\n";
  text += objects;
  text += "{{xref}}\n{{trailer /Root 1 0 R /Info 3 0 R}}\n{{startxref}}\n";
  return testing::document_of_bytes(testing::PdfFixture::from_template(text).bytes);
}

// The string bytes under `key`, or "<absent>" / "<not a string>".
inline std::string info_bytes(const Dict& info, std::string_view key) {
  const Object* v = info.get(key);
  if (!v) return "<absent>";
  const auto s = v->as_string();
  return s ? std::string(*s) : "<not a string>";
}

inline std::string packet_text(const NewMetadata& m) { return std::string(m.packet.begin(), m.packet.end()); }

// 2026-01-01 12:00:00 UTC.
constexpr PdfDate kNow{2026, 1, 1, 12, 0, 0, 0};

}  // namespace kx::conversion
