// Saved corpus files, held against the independent tools: a full rewrite
// (with and without object streams, compression and deduplication) and an
// incremental update of every sampled file that opens. Every fifth file by
// default; KX_WRITER_FULL_CORPUS=1 takes them all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>

#include "kx/core/page.h"
#include "kx/writer/full_rewrite.h"
#include "kx/writer/incremental_check.h"
#include "kx/writer/incremental_save.h"
#include "save_test_util.h"

namespace kx {
namespace {

using testing::CorpusFile;

constexpr const char* kOptionRotation[] = {"", "object-streams=yes,compression=flate", "compression=none",
                                           "dedup=no,garbage=no", "object-streams=yes,encrypt=keep"};

std::optional<std::string> usable_password(const CorpusFile& f) {
  if (!f.encrypted) return std::string();
  if (f.password == "(none)") return std::string();
  if (f.password == "unknown" || f.password == "pubkey-cert" || f.password.rfind("owner:", 0) == 0) return std::nullopt;
  return f.password;
}

std::vector<const CorpusFile*> sampled_files() {
  const bool full = std::getenv("KX_WRITER_FULL_CORPUS") != nullptr;
  std::vector<const CorpusFile*> out;
  size_t i = 0;
  for (const CorpusFile& f : testing::corpus_manifest()) {
    if (!f.pages || !usable_password(f)) continue;
    if (full || i++ % 5 == 0) out.push_back(&f);
  }
  return out;
}

// qpdf --check: 0 clean, 3 warnings, 2 errors; anything else (a crash) worst.
int check_rank(int exit_code) { return exit_code == 0 ? 0 : exit_code == 3 ? 1 : exit_code == 2 ? 2 : 3; }

int source_check_rc(const std::string& bytes, const std::string& password) {
  std::vector<std::string> argv = {"qpdf", "--check"};
  if (!password.empty()) argv.push_back("--password=" + password);
  argv.push_back("{}");
  return testing::tool_on(bytes, argv)->exit_code;
}

std::optional<int> tool_pages(const std::string& bytes, const std::string& password) {
  std::vector<std::string> argv = {"qpdf", "--show-npages"};
  if (!password.empty()) argv.push_back("--password=" + password);
  argv.push_back("{}");
  auto r = testing::tool_on(bytes, argv);
  if (!r || (r->exit_code != 0 && r->exit_code != 3)) return std::nullopt;
  return std::atoi(r->out.c_str());
}

// Words of the first page as pdftotext reads them, counted.
std::map<std::string, int> first_page_words(const std::string& bytes, const std::string& password) {
  std::vector<std::string> argv = {"pdftotext", "-f", "1", "-l", "1"};
  if (!password.empty()) argv.insert(argv.end(), {"-upw", password});
  argv.insert(argv.end(), {"{}", "-"});
  auto r = testing::tool_on(bytes, argv);
  std::map<std::string, int> words;
  if (!r) return words;
  std::istringstream in(r->out);
  for (std::string w; in >> w;) ++words[w];
  return words;
}

TEST(CorpusSave, FullRewritesOpenEverywhereWithTheSamePages) {
  if (!testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  size_t index = 0;
  size_t saved = 0;
  for (const CorpusFile* f : sampled_files()) {
    const std::string password = *usable_password(*f);
    const std::string original = testing::read_file(f->full_path());
    DocPtr doc = testing::open_doc(original, password);
    if (!doc) continue;
    const std::string options = kOptionRotation[index++ % std::size(kOptionRotation)];
    Result<std::vector<uint8_t>> bytes = rewrite_to_memory(*doc, testing::options_of(options));
    ASSERT_TRUE(bytes.ok()) << f->path << " [" << options << "]: " << bytes.error().to_string();
    const std::string out = testing::as_text(*bytes);
    const std::string out_password = options.find("encrypt=keep") != std::string::npos ? password : "";
    ++saved;

    DocPtr again = testing::open_doc(out, out_password);
    ASSERT_TRUE(again) << f->path << " [" << options << "]";
    EXPECT_FALSE(again->was_repaired()) << f->path << " [" << options << "]";
    EXPECT_EQ(again->page_count(), doc->page_count()) << f->path << " [" << options << "]";

    std::vector<std::string> check = {"qpdf", "--check"};
    if (!out_password.empty()) check.push_back("--password=" + out_password);
    check.push_back("{}");
    auto checked = testing::tool_on(out, check);
    // Damage the source carries (broken content, broken stream data) is
    // copied as it is; a sound source gives a sound file.
    EXPECT_LE(check_rank(checked->exit_code), check_rank(source_check_rc(original, password)))
        << f->path << " [" << options << "]\n" << checked->out.substr(0, 2000);
    const std::optional<int> source_pages = tool_pages(original, password);
    if (source_pages) {
      EXPECT_EQ(tool_pages(out, out_password), source_pages) << f->path << " [" << options << "]";
    }
    if (doc->page_count() > 0 && testing::have_tool("pdftotext")) {
      EXPECT_EQ(first_page_words(out, out_password), first_page_words(original, password))
          << f->path << " [" << options << "]";
    }
  }
  EXPECT_GT(saved, 0u);
}

TEST(CorpusSave, IncrementalUpdatesAppendToTheExactSource) {
  if (!testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  for (const CorpusFile* f : sampled_files()) {
    const std::string password = *usable_password(*f);
    const std::string original = testing::read_file(f->full_path());
    DocPtr doc = testing::open_doc(original, password);
    if (!doc || !incremental_possible(*doc)) continue;
    Dict info;
    info.set("Title", Object::new_string("Saved incrementally"));
    Result<ObjRef> ref = doc->add_object(Object::from_dict(info));
    ASSERT_TRUE(ref.ok());
    doc->set_trailer_entry("Info", Object::from_ref(*ref));
    Result<IncrementalUpdate> update = save_incremental(*doc);
    ASSERT_TRUE(update.ok()) << f->path << ": " << update.error().to_string();
    const std::string out = original + testing::as_text(update->bytes);
    DocPtr again = testing::open_doc(out, password);
    ASSERT_TRUE(again) << f->path;
    EXPECT_EQ(again->info_dict()->get("Title")->as_string(), "Saved incrementally") << f->path;
    EXPECT_EQ(again->page_count(), doc->page_count()) << f->path;
    std::vector<std::string> check = {"qpdf", "--check"};
    if (!password.empty()) check.push_back("--password=" + password);
    check.push_back("{}");
    const int source_rc = source_check_rc(original, password);
    // An update adds no damage: qpdf judges it as it judged the source.
    EXPECT_LE(check_rank(testing::tool_on(out, check)->exit_code), check_rank(source_rc)) << f->path;
  }
}

}  // namespace
}  // namespace kx
