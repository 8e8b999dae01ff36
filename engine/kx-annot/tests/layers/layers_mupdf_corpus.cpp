// The layers of every corpus file with /OCProperties beside MuPDF's layer
// list (its configuration UI): text, depth, type, on and locked, row by row.
// Where the two differ for a known reason, the file is listed below with
// the reason and how the difference must show.
#include <gtest/gtest.h>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kx/annot/doc_provider.h"
#include "kx/annot/layers.h"
#include "kx/testing/corpus.h"
#include "kx/testing/object_document.h"

namespace kx {
namespace {

// The common form both lists are brought to, so that one == compares every field of every row.
struct Row {
  std::string text;
  int depth = 0;
  // Holds LayerRow::control on our side and MuPDF's enum value on the other. The comparison relies
  // on both using the same numbers: 0 for a label, 1 for a check box, 2 for a radio button.
  int type = 0;
  bool on = false;
  bool locked = false;
  bool operator==(const Row&) const = default;
};

// GoogleTest finds this through Row's namespace; without it a failure would print the struct's raw
// bytes. The full rows come from describe().
void PrintTo(const Row& r, std::ostream* out) { *out << r.text; }

std::string describe(const std::vector<Row>& rows) {
  std::string out;
  for (const Row& r : rows) {
    out += "  [" + r.text + "] depth " + std::to_string(r.depth) + " type " + std::to_string(r.type) +
           (r.on ? " on" : " off") + (r.locked ? " locked" : "") + "\n";
  }
  return out;
}

// The manifest's password column as an opening password: "-" and "(none)" mean none, and
// "owner:abc" gives "abc", the six characters of the prefix dropped.
std::string password_of(const testing::CorpusFile& file) {
  if (file.password == "-" || file.password == "(none)") return "";
  if (file.password.starts_with("owner:")) return file.password.substr(6);
  return file.password;
}

// Our rows; MuPDF's texts are C strings, which end at their first NUL, so
// ours are compared up to it.
std::vector<Row> ours(const testing::CorpusFile& file) {
  std::vector<Row> out;
  const DocPtr doc = testing::document_of_file(file.full_path(), password_of(file));
  if (!doc) return out;
  for (const LayerRow& row : list_layers(DocumentProvider(*doc))) {
    // Without a NUL, find() returns npos and substr() keeps the whole text.
    out.push_back({row.text.substr(0, row.text.find('\0')), static_cast<int>(row.depth), row.control, row.on,
                   row.locked});
  }
  return out;
}

// MuPDF's rows; its labels read locked, which is no state of theirs: they
// are compared unlocked.
std::vector<Row> mupdf(const testing::CorpusFile& file) {
  std::vector<Row> out;
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  if (!ctx) return out;
  // Both callbacks swallow MuPDF's messages, which would otherwise go to stderr.
  fz_set_warning_callback(ctx, [](void*, const char*) {}, nullptr);
  fz_set_error_callback(ctx, [](void*, const char*) {}, nullptr);
  pdf_document* doc = nullptr;
  // `doc` is set inside fz_try, which is built on setjmp. Without fz_var its value could be lost
  // when an error jumps out, and the drop below would miss the document.
  fz_var(doc);
  // Both strings are built ahead of fz_try, because an error leaves it by longjmp, which runs no
  // destructors.
  const std::string path = file.full_path().string();
  const std::string password = password_of(file);
  fz_try(ctx) {
    doc = pdf_open_document(ctx, path.c_str());
    if (pdf_needs_password(ctx, doc)) pdf_authenticate_password(ctx, doc, password.c_str());
    const int n = pdf_count_layer_config_ui(ctx, doc);
    for (int i = 0; i < n; ++i) {
      pdf_layer_config_ui info{};
      pdf_layer_config_ui_info(ctx, doc, i, &info);
      const bool label = info.type == PDF_LAYER_UI_LABEL;
      // A label counts as on, as list_layers reports it, whatever MuPDF says of its selection. A
      // null text becomes "", since a std::string must not be built from null.
      out.push_back({info.text ? info.text : "", info.depth, static_cast<int>(info.type), label || info.selected != 0,
                     !label && info.locked != 0});
    }
  }
  // An error ends the reading but not the test: the rows gathered so far are returned and
  // compared. Both paths go on to the drops, the document before the context it needs.
  fz_catch(ctx) {}
  pdf_drop_document(ctx, doc);
  fz_drop_context(ctx);
  return out;
}

// Searches the bytes as stored, so a file is taken when the name stands uncompressed in it. The
// number of files expected at the end of the test rests on this.
bool has_layers(const testing::CorpusFile& file) {
  return testing::read_file(file.full_path()).find("/OCProperties") != std::string::npos;
}

// How a known difference shows.
enum class Shows {
  // MuPDF lists nothing; we list /OCGs at depth 0.
  groups_where_mupdf_has_none,
  // The same rows but for their texts.
  other_texts,
};

struct KnownDifference {
  const char* file;
  Shows shows;
  const char* reason;
};

constexpr const char* kNoDefault =
    "no /D: MuPDF refuses the configuration and lists nothing; we read /D as empty, as the renderer does, and list "
    "/OCGs, all on, which is what is drawn";
constexpr const char* kNoOrder =
    "/Order empty or missing: MuPDF's list holds /Order's entries only; we list /OCGs in order at depth 0, so that "
    "the groups can still be switched";

// Paths must equal the manifest's exactly. A file listed here has to keep differing, and in the
// way given, or the test fails.
const KnownDifference kKnown[] = {
    {"openpreserve/govdocs1-error-pdfs/error_set_1/421197.pdf", Shows::groups_where_mupdf_has_none, kNoDefault},
    {"openpreserve/govdocs1-error-pdfs/error_set_1/436857.pdf", Shows::groups_where_mupdf_has_none, kNoDefault},
    {"openpreserve/govdocs1-error-pdfs/error_set_1/459011.pdf", Shows::groups_where_mupdf_has_none, kNoDefault},
    {"openpreserve/govdocs1-error-pdfs/error_set_1/436840.pdf", Shows::groups_where_mupdf_has_none, kNoOrder},
    {"openpreserve/govdocs1-error-pdfs/error_set_2/050734.pdf", Shows::groups_where_mupdf_has_none, kNoOrder},
    {"pdf-lib/dod_character.pdf", Shows::groups_where_mupdf_has_none, kNoOrder},
    {"pdfcpu/samples/stamp/mixed/AlternatingPageNumbersViaWatermarkMapLowLevel.pdf",
     Shows::groups_where_mupdf_has_none, kNoOrder},
    {"pdfjs/issue1453.pdf", Shows::groups_where_mupdf_has_none, kNoOrder},
    {"pdfminer/contrib/issue-625-identity-cmap.pdf", Shows::groups_where_mupdf_has_none, kNoOrder},
};

// Null means that the file has no entry and its rows must match MuPDF's in full.
const KnownDifference* known(std::string_view path) {
  for (const KnownDifference& k : kKnown) {
    if (path == k.file) return &k;
  }
  return nullptr;
}

// Works on its own copy, so the caller's rows keep their texts.
std::vector<Row> without_texts(std::vector<Row> rows) {
  for (Row& row : rows) row.text.clear();
  return rows;
}

TEST(LayersMupdf, CorpusRowsMatchMupdfs) {
  size_t files = 0;
  for (const testing::CorpusFile& file : testing::corpus_manifest()) {
    if (!has_layers(file)) continue;
    ++files;
    const std::vector<Row> mine = ours(file);
    const std::vector<Row> theirs = mupdf(file);
    const std::string both = "\nours:\n" + describe(mine) + "MuPDF:\n" + describe(theirs);
    const KnownDifference* k = known(file.path);
    if (k == nullptr) {
      EXPECT_EQ(mine, theirs) << file.path << both;
      continue;
    }
    // Keeps the list current: once a file's rows agree with MuPDF's, its entry must go.
    EXPECT_NE(mine, theirs) << file.path << " is listed as differing but reads the same";
    if (k->shows == Shows::other_texts) {
      EXPECT_EQ(without_texts(mine), without_texts(theirs)) << file.path << both;
      continue;
    }
    // From here on the difference is groups_where_mupdf_has_none. An empty list from MuPDF is not
    // enough: ours must have one row for each entry of /OCGs, all at depth 0, so three groups give
    // three rows.
    EXPECT_TRUE(theirs.empty()) << file.path << both;
    // ours() returns only rows, so the document is opened again to read /OCGs itself.
    const DocPtr doc = testing::document_of_file(file.full_path(), password_of(file));
    ASSERT_TRUE(doc) << file.path;
    const std::optional<LayerConfig> config = read_layer_config(DocumentProvider(*doc));
    ASSERT_TRUE(config) << file.path;
    const Array* groups = config->properties.get_array("OCGs");
    ASSERT_TRUE(groups) << file.path;
    ASSERT_EQ(mine.size(), groups->size()) << file.path << both;
    for (const Row& row : mine) EXPECT_EQ(row.depth, 0) << file.path << both;
  }
  // Without this count a corpus that is absent, or a filter that finds nothing, would pass with no
  // row compared. It changes with the corpus files that has_layers() accepts.
  EXPECT_EQ(files, 22u);
}

}  // namespace
}  // namespace kx
