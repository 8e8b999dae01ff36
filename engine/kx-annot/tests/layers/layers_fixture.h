// Documents for the layer tests: groups g1..g4 at objects 11..14, the
// catalog's /OCProperties as given, pages at objects 100, 101, ... and
// further objects from template text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kx/annot/layers.h"
#include "kx/core/document.h"
#include "kx/testing/object_document.h"

namespace kx::testing {

inline DocPtr layered_doc(std::string_view properties, std::string_view objects = "", int pages = 1) {
  std::string kids, page_objects;
  for (int i = 0; i < pages; ++i) {
    const std::string num = std::to_string(100 + i);
    kids += num + " 0 R ";
    page_objects += "{{object " + num + " 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >> endobj\n";
  }
  std::string text = "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R";
  if (!properties.empty()) text += " /OCProperties " + std::string(properties);
  text += " >> endobj\n{{object 2 0}} << /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) +
          " >> endobj\n";
  for (int g = 1; g <= 4; ++g) {
    text += "{{object " + std::to_string(10 + g) + " 0}} << /Type /OCG /Name (g" + std::to_string(g) + ") >> endobj\n";
  }
  text += std::string(objects) + page_objects + "{{xref}}\n{{trailer}}\n{{startxref}}\n";
  return document_of_bytes(PdfFixture::from_template(text).bytes);
}

// /OCProperties over the four groups with the given /D entries.
inline std::string four_groups(std::string_view config) {
  return "<< /OCGs [11 0 R 12 0 R 13 0 R 14 0 R] /D << " + std::string(config) + " >> >>";
}

// Rows as "text:depth", a label's text in parentheses, a radio group's
// depth followed by "r", joined by spaces.
inline std::string layout_of(const std::vector<LayerRow>& rows) {
  std::string out;
  for (const LayerRow& row : rows) {
    if (!out.empty()) out += ' ';
    out += row.kind == LayerKind::label ? "(" + row.text + ")" : row.text;
    out += ":" + std::to_string(row.depth);
    if (row.control == 2) out += 'r';
  }
  return out;
}

// Group rows as "text" followed by "+" (on) or "-" (off) and "L" when locked.
inline std::string states_of(const std::vector<LayerRow>& rows) {
  std::string out;
  for (const LayerRow& row : rows) {
    if (row.kind == LayerKind::label) continue;
    if (!out.empty()) out += ' ';
    out += row.text + (row.on ? "+" : "-") + (row.locked ? "L" : "");
  }
  return out;
}

}  // namespace kx::testing
