// One-page documents for the outline tests: a Helvetica font (drawn from
// the installed substitute), two Type 3 fonts drawing a square (one with
// d1 and no resources, one with d0 and resources of its own), and room
// for further objects; helpers to read what a rewrite wrote.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/page.h"
#include "kx/core/source.h"
#include "kx/edit/content_entries.h"
#include "kx/edit/outline.h"
#include "kx/edit/page_content.h"
#include "kx/render/renderer.h"
#include "kx/testing/pdf_fixture.h"

namespace kx::outline_test {

inline std::string stream_object(int num, std::string_view dict_entries, std::string_view data) {
  return "{{object " + std::to_string(num) + " 0}} << " + std::string(dict_entries) +
         " /Length {{streamlen}} >>\nstream\n" + std::string(data) + "\nendstream\nendobj\n";
}

// Objects 5 (/F1 Helvetica), 6 (/T3: square for "a", d1, no Resources),
// 7 (/T3R: square for "a", d0, own Resources); `resources` is the page's
// Resources text, `extra` more objects (numbers from 10).
inline DocPtr make_doc(std::string_view content,
                       std::string_view resources = "<< /Font << /F1 5 0 R /T3 6 0 R /T3R 7 0 R >> >>",
                       std::string_view extra = "") {
  const std::string type3 =
      "/Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
      "/Encoding << /Type /Encoding /Differences [97 /sq] >> /FirstChar 97 /LastChar 97 /Widths [1000] ";
  const std::string text = "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                           "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                           "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Resources " +
                           std::string(resources) + " /Contents 4 0 R >> endobj\n" + stream_object(4, "", content) +
                           "{{object 5 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                           "/Encoding /WinAnsiEncoding >> endobj\n"
                           "{{object 6 0}} << " + type3 + "/CharProcs << /sq 8 0 R >> >> endobj\n"
                           "{{object 7 0}} << " + type3 +
                           "/CharProcs << /sq 9 0 R >> /Resources << /ExtGState << /G0 << /ca 1 >> >> >> >> endobj\n" +
                           stream_object(8, "", "1000 0 0 0 1000 1000 d1 100 100 800 800 re f") +
                           stream_object(9, "", "1000 0 d0 /G0 gs 0 0 1 rg 100 100 800 800 re f") + std::string(extra) +
                           "{{xref}}\n{{trailer}}\n{{startxref}}\n";
  const std::string bytes = testing::PdfFixture::from_template(text).bytes;
  auto src = Source::open(FileData::from_bytes(as_bytes(bytes)), "", Limits{}, false);
  EXPECT_TRUE(src.ok()) << src.error().to_string();
  return src.ok() ? Document::from_source(std::move(src).value()) : nullptr;
}

// The operators of the content, in order.
inline std::vector<std::string> ops_of(std::string_view content) {
  std::vector<std::string> ops;
  const Status read = for_each_content_entry(
      Bytes(reinterpret_cast<const uint8_t*>(content.data()), content.size()), [&](const ContentEntry& e) {
        ops.emplace_back(e.inline_image ? "BI" : std::string(e.op));
        return ok_status();
      });
  EXPECT_TRUE(read.ok());
  return ops;
}

// The operators that paint, clip or draw forms, in order, path building left out.
inline std::string painting_ops(std::string_view content) {
  std::string out;
  for (const std::string& op : ops_of(content)) {
    if (op == "m" || op == "l" || op == "c" || op == "h") continue;
    if (!out.empty()) out += ' ';
    out += op;
  }
  return out;
}

inline std::string stream_text(const Document& doc, const Object& value) {
  Result<Object> stream = doc.resolve(value);
  if (!stream || !stream->is_stream()) return {};
  Result<std::vector<uint8_t>> data = doc.stream_data(*stream->as_stream());
  return data ? std::string(data->begin(), data->end()) : std::string();
}

// The reference under /XObject /name of the resources.
inline std::optional<ObjRef> xobject_ref(const Document& doc, const Dict& resources, std::string_view name) {
  const std::optional<Dict> xobjects = doc.get_dict(resources, "XObject");
  if (!xobjects || !xobjects->get(name)) return std::nullopt;
  return xobjects->get(name)->as_ref();
}

// The page's content and resources outlined in one run, written back as
// the page's content, as the page conversion will.
struct PageRun {
  OutlinedContent content;
  Dict resources;
};
inline PageRun outline_page(const DocPtr& doc) {
  PageRun run;
  Result<Page> page = doc->page(0);
  EXPECT_TRUE(page.ok());
  Result<std::vector<uint8_t>> bytes = doc->page_content_bytes(*page);
  EXPECT_TRUE(bytes.ok());
  OutlineContext context(*doc);
  Result<OutlinedContent> content = outline_content(context, *bytes, page->resources, 0);
  EXPECT_TRUE(content.ok()) << content.error().to_string();
  run.content = std::move(*content);
  run.resources = outline_resources(context, page->resources, 0);
  add_xobject_entries(*doc, run.resources, run.content.xobjects);
  const std::string& text = run.content.content;
  EXPECT_TRUE(set_page_content(*doc, 0, Bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                               run.resources)
                  .ok());
  return run;
}

inline std::vector<uint8_t> render(const DocPtr& doc) {
  RenderOptions options;
  options.scale = 2;
  options.color = ColorKind::gray();
  Result<Pixmap> pm = Renderer(doc).render_page(0, options);
  EXPECT_TRUE(pm.ok());
  return pm.ok() ? pm->data : std::vector<uint8_t>();
}

// Pixels whose gray differs by more than `tolerance`.
inline size_t differing_pixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance) {
  if (a.size() != b.size()) return std::max(a.size(), b.size());
  size_t count = 0;
  for (size_t i = 0; i < a.size(); ++i) count += std::abs(int{a[i]} - int{b[i]}) > tolerance;
  return count;
}

inline size_t dark_pixels(const std::vector<uint8_t>& a) {
  size_t count = 0;
  for (const uint8_t v : a) count += v < 128;
  return count;
}

}  // namespace kx::outline_test
