// Documents for the annotation tests: pages of 612 x 792 whose /Annots and
// annotation objects a test writes out, and the written values read back
// by qpdf from the saved file (qpdf_form.h).
#pragma once

#include <gtest/gtest.h>
#include <kxengine.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "../support/owned_doc.h"
#include "../support/qpdf_form.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {

struct AnnotPageLayout {
  std::string annots;       // the /Annots value of the first page, e.g. "[10 0 R]"
  std::string objects;      // "{{object 10 0}} << ... >> endobj\n" lines
  int rotate = 0;
  int pages = 1;            // the other pages have no annotations
};

// Objects 1 catalog, 2 page tree, 3.. pages; annotations from 10 on.
inline std::string annot_pages_pdf(const AnnotPageLayout& layout) {
  std::string kids, pages;
  for (int i = 0; i < layout.pages; ++i) {
    const int num = 3 + i;
    kids += std::to_string(num) + " 0 R ";
    pages += "{{object " + std::to_string(num) + " 0}} << /Type /Page /Parent 2 0 R";
    if (i == 0 && !layout.annots.empty()) pages += " /Annots " + layout.annots;
    if (layout.rotate != 0) pages += " /Rotate " + std::to_string(layout.rotate);
    pages += " >> endobj\n";
  }
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(layout.pages) +
             " /MediaBox [0 0 612 792] >> endobj\n" + pages + layout.objects +
             "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

inline OwnedDoc open_annot_pages(const AnnotPageLayout& layout) { return open_bytes(annot_pages_pdf(layout)); }

// One annotation object 10 on the first page.
inline OwnedDoc one_annot(const std::string& dict, int rotate = 0) {
  return open_annot_pages({"[10 0 R]", "{{object 10 0}} " + dict + " endobj\n", rotate});
}

// A file in the test's temporary folder, removed with the object.
class TempPdf {
 public:
  explicit TempPdf(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()) + ".pdf")) {}
  ~TempPdf() { std::filesystem::remove(path_); }
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// A saved file opened again.
inline OwnedDoc reopen_file(const std::string& path) {
  KxDocument* doc = nullptr;
  EXPECT_EQ(kx_open(path.c_str(), nullptr, &doc), 0) << kx_last_error();
  return OwnedDoc(doc);
}

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// qpdf's text of object `num` in the file, stream data left out.
inline std::string qpdf_object(const std::string& path, int num) {
  auto run = kx::testing::run_tool({"qpdf", "--show-object=" + std::to_string(num), path});
  return run && run->exit_code == 0 ? run->out : "(qpdf failed)";
}

// The document as it now stands written as an update, which keeps the
// object numbers.
inline void save_update(KxDocument* doc, const TempPdf& file) {
  EXPECT_EQ(kx_doc_save(doc, file.str().c_str(), "incremental=yes"), 0) << kx_last_error();
}

// qpdf's text of object `num` of the document as it now stands.
inline std::string stored_object(KxDocument* doc, int num) {
  TempPdf file("annot-object");
  save_update(doc, file);
  return qpdf_object(file.str(), num);
}

// The filtered data of stream object `num` of the document.
inline std::string stored_stream_data(KxDocument* doc, int num) {
  TempPdf file("annot-stream");
  save_update(doc, file);
  auto run = kx::testing::run_tool(
      {"qpdf", "--show-object=" + std::to_string(num), "--filtered-stream-data", file.str()});
  return run && run->exit_code == 0 ? run->out : "(qpdf failed)";
}

// Whether `part` occurs in `text`.
inline bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The number of an indirect object a handle names (0 for none); frees it.
inline int object_number_of(KxObj* handle) {
  const int num = handle ? kx_obj_num(handle) : 0;
  kx_obj_free(handle);
  return num;
}

}  // namespace kx::capi_test
