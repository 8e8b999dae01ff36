// The fields and widgets of the corpus files with forms, listed through the
// form exports and held against qpdf's acroform JSON (names, kinds, flags,
// values, appearance states) and poppler's field mappings (widgets per
// page, kinds, texts, states, choices). A sample under the suite;
// KX_FORMS_FULL_CORPUS=1 takes every file tagged "form".
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "form_agreement.h"
#include "form_peers.h"

namespace kx::capi_test {
namespace {

// Counts the tests name, checked whenever the file is in the run.
struct NamedCount {
  const char* path;
  int fields;
  int page;     // from 0
  int widgets;  // on that page
};
constexpr NamedCount kNamedCounts[] = {
    {"pdf-lib/sample_form.pdf", 29, 0, 30},
    {"pdfcpu/samples/form/demo/korean.pdf", 24, 0, -1},
    {"pdf-lib/with_combed_fields.pdf", 726, 0, -1},
};

TEST(FormsCorpus, FieldsAndWidgetsReadAsQpdfAndPopplerHaveThem) {
  if (!kx::testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  const std::vector<FormFile> files = form_files();
  if (files.empty()) GTEST_SKIP() << "no corpus (set KX_SHARED_DIR)";
  if (!peer_python()) GTEST_SKIP() << "no python3 with poppler's GLib bindings and pypdf";
  int read = 0, with_fields = 0, fields = 0, widgets = 0, values = 0;
  std::printf("%-62s %7s %7s %7s %7s\n", "file", "fields", "widgets", "poppler", "values");
  for (const FormFile& f : files) {
    const std::string path = f.full_path().string();
    const std::optional<QpdfForm> qpdf = qpdf_form(path, f.password);
    if (!qpdf) {
      std::printf("%-62s qpdf cannot read it\n", f.path.c_str());
      continue;
    }
    OwnedDoc doc = open_form_file(path, f.password);
    if (!doc) continue;
    ++read;
    FormFigures figures;
    std::set<std::string> qpdf_names;
    for (const QpdfWidget& q : qpdf->widgets) qpdf_names.insert(q.fullname);
    const std::vector<std::string> names = our_field_names(doc.get());
    figures.fields = kx_doc_field_count(doc.get());
    EXPECT_EQ(figures.fields, static_cast<int>(qpdf_names.size())) << f.path;
    EXPECT_EQ(names.size(), qpdf_names.size()) << f.path;
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), qpdf_names) << f.path;

    const std::vector<OurWidget> ours = our_widgets(doc.get());
    figures.widgets = static_cast<int>(ours.size());
    compare_with_qpdf(f.path, ours, *qpdf, figures);
    const std::optional<FormPeers> peers = form_peers(path, f.password);
    ASSERT_TRUE(peers) << f.path << ": form_peers.py printed nothing";
    EXPECT_EQ(peers->poppler_error, "") << f.path;
    if (peers->poppler_error.empty()) compare_with_poppler(f.path, doc.get(), ours, *peers, figures);

    for (const NamedCount& named : kNamedCounts) {
      if (f.path != named.path) continue;
      EXPECT_EQ(figures.fields, named.fields) << f.path;
      if (named.widgets >= 0) {
        EXPECT_EQ(kx_page_widget_count(doc.get(), named.page), named.widgets) << f.path;
      }
    }
    with_fields += figures.fields > 0;
    fields += figures.fields;
    widgets += figures.widgets;
    values += figures.values;
    std::printf("%-62s %7d %7d %7d %7d\n", f.path.c_str(), figures.fields, figures.widgets, figures.poppler_widgets,
                figures.values);
  }
  std::printf("%d files read, %d with fields: %d fields, %d widgets, %d values compared\n", read, with_fields, fields,
              widgets, values);
  EXPECT_GE(with_fields, full_form_corpus() ? 45 : 6);
}

}  // namespace
}  // namespace kx::capi_test
