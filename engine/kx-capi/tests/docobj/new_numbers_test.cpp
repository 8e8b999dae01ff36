// The numbers new objects take: above every object the file holds, however
// the reader found it (its table, the repair scan), and above every number
// any object refers to, so that nothing old is overwritten and no dangling
// reference comes to lead to a new object. Checked through the saved copy
// as qpdf and pypdf read it.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <functional>
#include <string>
#include <vector>

#include "../support/owned_doc.h"
#include "../support/owned_obj.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {
namespace {

using kx::testing::PdfFixture;
using kx::testing::TempDir;

constexpr const char* kOldData = "old attachment";

// One page with a file attachment annotation (5) whose file is 6, both
// after the end of the file: its table lists 1 to 4 only. `padding` (a
// comment) stands before the page.
std::string objects_after_the_table(const std::string& padding = "") {
  return PdfFixture::from_template(
             "{{header}}\n"
             "{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 200 200] >> endobj\n" +
             padding +
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /Annots [5 0 R] >> endobj\n"
             "{{object 4 0}} << /Producer (hand made) >> endobj\n"
             "{{xref}}\n{{trailer /Root 1 0 R /Info 4 0 R}}\n{{startxref}}\n"
             "{{object 5 0}} << /Type /Annot /Subtype /FileAttachment /Rect [10 10 30 30] /Contents (old)"
             " /FS << /Type /Filespec /F (old.txt) /UF (old.txt) /EF << /F 6 0 R >> >> >> endobj\n"
             "{{object 6 0}} << /Type /EmbeddedFile /Length {{streamlen}} >> stream\nold attachment\n"
             "endstream endobj\n")
      .bytes;
}

// The same objects behind a table whose row for the page points into the
// header, further from the page than the search near an offset looks: the
// open reads the catalog and the page tree's root alone, and the first load
// of the page replaces the table by one the repair scan builds, which holds
// 5 and 6.
std::string page_offset_wrong() {
  std::string file = objects_after_the_table("%" + std::string(3000, 'x') + "\n");
  const size_t row = file.find("xref\n0 5\n") + 9 + 3 * 20;
  file.replace(row, 10, "0000000020");
  return file;
}

// An intact file one of whose objects refers to 9, which does not exist.
std::string dangling_reference() {
  return PdfFixture::from_template(
             "{{header}}\n"
             "{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 200 200] >> endobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /Annots [5 0 R] >> endobj\n"
             "{{object 4 0}} << /Producer (hand made) /Later 9 0 R >> endobj\n"
             "{{object 5 0}} << /Type /Annot /Subtype /FileAttachment /Rect [10 10 30 30] /Contents (old)"
             " /FS << /Type /Filespec /F (old.txt) /UF (old.txt) /EF << /F 6 0 R >> >> >> endobj\n"
             "{{object 6 0}} << /Type /EmbeddedFile /Length {{streamlen}} >> stream\nold attachment\n"
             "endstream endobj\n"
             "{{xref}}\n{{trailer /Root 1 0 R /Info 4 0 R}}\n{{startxref}}\n")
      .bytes;
}

// Debian's python3, which has pypdf (a version manager's may come first on PATH).
bool have_pypdf() {
  const auto probe = kx::testing::run_tool({"/usr/bin/python3", "-c", "import pypdf"});
  return probe && probe->exit_code == 0;
}

// What pypdf reads from the saved copy: the page's annotations, the names
// of the attached files and the old attachment's data.
std::string pypdf_summary(const std::string& path) {
  const std::string script =
      "import sys, pypdf\n"
      "r = pypdf.PdfReader(sys.argv[1], strict=True)\n"
      "annots = [a.get_object() for a in r.pages[0].get('/Annots', [])]\n"
      "print('annots', len(annots))\n"
      "def names(node):\n"
      "  node = node.get_object()\n"
      "  flat = node.get('/Names', [])\n"
      "  out = [str(flat[i]) for i in range(0, len(flat), 2)]\n"
      "  for kid in node.get('/Kids', []): out += names(kid)\n"
      "  return out\n"
      "tree = r.trailer['/Root'].get('/Names', {}).get('/EmbeddedFiles')\n"
      "print('files', *sorted(names(tree) if tree else []))\n"
      "for a in annots:\n"
      "  if a.get('/Subtype') == '/FileAttachment':\n"
      "    print('old', a['/FS']['/EF']['/F'].get_object().get_data().decode().strip())\n";
  auto run = kx::testing::run_tool({"timeout", "60", "/usr/bin/python3", "-c", script, path});
  if (!run) return "(pypdf did not run)";
  return run->out;
}

struct AddCall {
  const char* name;
  // Adds one thing; gives the number of its new object, or 0.
  std::function<int(KxDocument*)> add;
  int annots_after;         // on the page of the saved copy
  const char* files_after;  // in the name tree
};

const std::vector<AddCall>& add_calls() {
  static const std::vector<AddCall> calls = {
      {"kx_doc_add_object",
       [](KxDocument* doc) {
         OwnedObj dict(kx_obj_new_dict());
         OwnedObj marker(kx_obj_new_name("New"));
         kx_dict_put(dict.get(), "Marker", marker.get());
         OwnedObj made(kx_doc_add_object(doc, dict.get()));
         return made ? kx_obj_num(made.get()) : 0;
       },
       1, ""},
      {"kx_doc_add_embedded_file",
       [](KxDocument* doc) {
         OwnedObj made(kx_doc_add_embedded_file(doc, "new.txt", "text/plain", "new data", 8, 1));
         return made ? kx_obj_num(made.get()) : 0;
       },
       1, " new.txt"},
      {"kx_annot_create",
       [](KxDocument* doc) {
         const int id = kx_annot_create(doc, 0, kx_annot_type_from_string("Square"));
         if (id < 0) return 0;
         OwnedObj annot(kx_annot_obj(doc, 0, id));
         return annot ? kx_obj_num(annot.get()) : 0;
       },
       2, ""},
  };
  return calls;
}

TEST(NewObjectNumbers, StayAboveEveryObjectHeldAndEveryReference) {
  const bool tools = kx::testing::have_tool("qpdf") && have_pypdf();
  struct File {
    const char* name;
    std::string bytes;
    int above;         // every new number is higher
    bool old_visible;  // the engine reads the attachment (a table without it gives null)
  };
  const std::vector<File> files = {
      {"objects after the table", objects_after_the_table(), 6, false},
      {"page offset wrong", page_offset_wrong(), 6, true},
      {"dangling reference", dangling_reference(), 9, true},
  };
  for (const File& file : files) {
    for (const AddCall& call : add_calls()) {
      SCOPED_TRACE(std::string(file.name) + ", " + call.name);
      OwnedDoc doc = open_bytes(file.bytes);
      ASSERT_TRUE(doc);
      // The page read first, as a viewer reads it: where its row is wrong,
      // that read repairs the table.
      EXPECT_GE(kx_page_annot_count(doc.get(), 0), 0) << kx_last_error();
      const int num = call.add(doc.get());
      ASSERT_GT(num, 0) << kx_last_error();
      EXPECT_GT(num, file.above);
      if (file.old_visible) {
        OwnedObj old_annot(kx_doc_object(doc.get(), 5, 0));
        OwnedObj subtype(kx_dict_get(old_annot.get(), "Subtype"));
        EXPECT_EQ(text_of(subtype.get()), "/FileAttachment");
      }
      if (!tools) continue;
      TempDir dir;
      const std::string path = dir.file("saved.pdf").string();
      // A file whose attachment the engine reads is rewritten whole
      // (renumbered: what it holds is compared); the other takes an update,
      // which keeps the numbers.
      ASSERT_EQ(kx_doc_save(doc.get(), path.c_str(), file.old_visible ? "incremental=no,garbage=no" : nullptr), 0)
          << kx_last_error();
      auto check = kx::testing::run_tool({"timeout", "60", "qpdf", "--check", path});
      ASSERT_TRUE(check);
      EXPECT_EQ(check->exit_code, 0) << "qpdf warns or fails:\n" << check->out;
      if (file.old_visible) {
        EXPECT_EQ(pypdf_summary(path), "annots " + std::to_string(call.annots_after) + "\nfiles" + call.files_after +
                                           "\nold " + std::string(kOldData) + "\n");
      } else {
        // The engine cannot read 5 and 6; the update leaves them as they are.
        const std::string update = kx::testing::read_file(path).substr(file.bytes.size());
        EXPECT_EQ(update.find("\n5 0 obj"), std::string::npos) << update;
        EXPECT_EQ(update.find("\n6 0 obj"), std::string::npos) << update;
        auto shown = kx::testing::run_tool({"timeout", "60", "qpdf", "--show-object=" + std::to_string(num), path});
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->out.find("FileAttachment"), std::string::npos) << shown->out;
      }
    }
  }
}

}  // namespace
}  // namespace kx::capi_test
