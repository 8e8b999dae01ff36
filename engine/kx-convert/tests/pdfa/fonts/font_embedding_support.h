// Documents and checks for the font embedding tests: one-page documents
// whose fonts the test writes, reading back what the step wrote, and the
// independent tools' view of the saved file.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "kx/core/document.h"
#include "kx/font/font_program.h"
#include "kx/testing/corpus.h"
#include "kx/testing/object_document.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/tools.h"
#include "kx/writer/save.h"

namespace kx::conversion::test {

// Objects 1 to 4: catalog, page tree, a page drawing `content` with the
// font resources `fonts` (dictionary entries), its content stream; then
// `objects` (template text, numbers from 10).
inline DocPtr page_document(std::string_view fonts, std::string_view content, std::string_view objects) {
  std::string text =
      "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
      "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
      "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Resources << /Font << ";
  text += fonts;
  text += " >> >> /Contents 4 0 R >> endobj\n{{object 4 0}} << /Length {{streamlen}} >>\nstream\n";
  text += content;
  text += "\nendstream\nendobj\n";
  text += objects;
  text += "{{xref}}\n{{trailer}}\n{{startxref}}\n";
  return testing::document_of_bytes(testing::PdfFixture::from_template(text).bytes);
}

// An object's value resolved to a dictionary (a stream's counts); empty
// and a test failure otherwise.
inline Dict dict_at(const Document& doc, const Object& value) {
  Result<Object> resolved = doc.resolve(value);
  EXPECT_TRUE(resolved.ok() && resolved->dict_like());
  return resolved.ok() && resolved->dict_like() ? *resolved->dict_like() : Dict();
}
inline Dict object_dict(const Document& doc, uint32_t num) { return dict_at(doc, Object::from_ref(num, 0)); }

// The decoded data of the stream a value refers to.
inline std::vector<uint8_t> stream_bytes(const Document& doc, const Object* value) {
  EXPECT_NE(value, nullptr);
  if (!value) return {};
  Result<Object> stream = doc.resolve(*value);
  EXPECT_TRUE(stream.ok() && stream->is_stream());
  if (!stream.ok() || !stream->is_stream()) return {};
  Result<std::vector<uint8_t>> data = doc.stream_data(*stream->as_stream());
  EXPECT_TRUE(data.ok());
  return data.ok() ? std::move(data).value() : std::vector<uint8_t>();
}

// The program of a font descriptor's /FontFile2, loaded.
inline FontProgramPtr embedded_program(const Document& doc, const Dict& descriptor) {
  const std::vector<uint8_t> bytes = stream_bytes(doc, descriptor.get("FontFile2"));
  Result<FontProgramPtr> program = FontProgram::from_data(SharedBytes::copy_of(Bytes(bytes)));
  EXPECT_TRUE(program.ok());
  return program.ok() ? std::move(program).value() : nullptr;
}

// Saves the document and checks it with the independent tools: qpdf finds
// nothing wrong, pdffonts lists only embedded fonts (`font_count` of them),
// and pdftotext reads each of `texts`.
inline void expect_tools_accept(const Document& doc, size_t font_count, const std::vector<std::string>& texts) {
  for (const char* tool : {"qpdf", "pdffonts", "pdftotext"}) {
    if (!testing::have_tool(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  testing::TempDir dir;
  const std::string path = dir.file("saved.pdf").string();
  Status saved = save_to_file(doc, path, SaveOptions::default_options());
  ASSERT_TRUE(saved.ok()) << saved.error().to_string();

  std::optional<testing::ToolOutput> check = testing::run_tool({"qpdf", "--check", path});
  ASSERT_TRUE(check);
  EXPECT_EQ(check->exit_code, 0) << check->out;

  std::optional<testing::ToolOutput> fonts = testing::run_tool({"pdffonts", path});
  ASSERT_TRUE(fonts);
  size_t rows = 0;
  bool past_header = false;
  size_t start = 0;
  while (start < fonts->out.size()) {
    size_t end = fonts->out.find('\n', start);
    if (end == std::string::npos) end = fonts->out.size();
    const std::string line = fonts->out.substr(start, end - start);
    start = end + 1;
    if (line.rfind("----", 0) == 0) {
      past_header = true;
    } else if (past_header && !line.empty()) {
      ++rows;
      // The "emb" column of pdffonts' fixed layout.
      EXPECT_EQ(line.substr(72, 3), "yes") << line;
    }
  }
  EXPECT_EQ(rows, font_count) << fonts->out;

  std::optional<testing::ToolOutput> words = testing::run_tool({"pdftotext", "-q", path, "-"});
  ASSERT_TRUE(words);
  for (const std::string& text : texts) EXPECT_NE(words->out.find(text), std::string::npos) << words->out;
}

}  // namespace kx::conversion::test
