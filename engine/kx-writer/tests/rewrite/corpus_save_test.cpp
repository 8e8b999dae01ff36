// Saved corpus files, held against the independent tools: a full rewrite
// (with and without object streams, compression and deduplication) and an
// incremental update of every sampled file that opens. Every fifth file,
// one option set each, by default; KX_WRITER_FULL_CORPUS=1 takes every file
// with every option set (the full sweep, run apart from the suite).
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>

#include "kx/core/page.h"
#include "kx/core/security.h"
#include "kx/text/optional_content.h"
#include "kx/text/text_interpreter.h"
#include "kx/writer/full_rewrite.h"
#include "kx/writer/incremental_check.h"
#include "kx/writer/incremental_save.h"
#include "save_test_util.h"

namespace kx {
namespace corpus_save_test {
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

bool full_sweep() { return std::getenv("KX_WRITER_FULL_CORPUS") != nullptr; }

std::vector<const CorpusFile*> sampled_files() {
  const bool full = full_sweep();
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

// True when pdftotext complains of the first page's stream data (hex text
// with invalid digits, broken deflate or LZW data). Readers recover such data
// each in their own way and a rewrite stores our reading, so where the
// output's words differ, pdftotext's reading of the source is no reference.
bool pdftotext_finds_damaged_streams(const std::string& bytes, const std::string& password) {
  std::vector<std::string> argv = {"sh", "-c", "pdftotext -f 1 -l 1 \"$@\" - 2>&1 >/dev/null", "sh"};
  if (!password.empty()) argv.insert(argv.end(), {"-upw", password});
  argv.push_back("{}");
  auto r = testing::tool_on(bytes, argv);
  if (!r) return false;
  for (const char* complaint : {"in ASCIIHex stream", "in flate stream", "Bad LZW stream"}) {
    if (r->out.find(complaint) != std::string::npos) return true;
  }
  return false;
}

// The text of the first page as our own interpreter reads it.
std::vector<uint32_t> our_first_page_text(const DocPtr& doc) {
  const Result<Page> page = doc->page(0);
  if (!page.ok()) return {};
  auto hidden = std::make_shared<const text::HiddenOcgSet>(text::compute_hidden_ocgs(*doc));
  return text::interpret_page(doc, *page, std::make_shared<text::FontCache>(), hidden).text;
}

TEST(CorpusSave, FullRewritesOpenEverywhereWithTheSamePages) {
  if (!testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  // The sample gives each file one option set in turn; the full sweep gives
  // every file every set.
  const bool every_set = full_sweep();
  size_t index = 0;
  size_t saved = 0;
  for (const CorpusFile* f : sampled_files()) {
    const std::string password = *usable_password(*f);
    const std::string original = testing::read_file(f->full_path());
    DocPtr doc = testing::open_doc(original, password);
    if (!doc) continue;
    std::optional<int> source_rank;  // asked only when an output is not clean
    const std::optional<int> source_pages = tool_pages(original, password);
    // The first page's text as pdftotext reads it; where the output's
    // differs and pdftotext complains of the source's stream data, as our
    // own interpreter reads it (which reads the source and the output alike,
    // so only a change the rewrite made shows).
    const bool compare_words = doc->page_count() > 0 && testing::have_tool("pdftotext");
    const std::map<std::string, int> source_words =
        compare_words ? first_page_words(original, password) : std::map<std::string, int>();
    std::optional<bool> damaged_streams;
    std::optional<std::vector<uint32_t>> source_text;
    for (size_t set = 0; set < std::size(kOptionRotation); ++set) {
      if (!every_set && set != index % std::size(kOptionRotation)) continue;
      const std::string options = kOptionRotation[set];
      Result<std::vector<uint8_t>> bytes = rewrite_to_memory(*doc, testing::options_of(options));
      // Kept encryption needs the source's first /ID (its key derives from
      // it): without one the save is refused before anything is written.
      if (!bytes.ok() && f->encrypted && options.find("encrypt=keep") != std::string::npos &&
          !doc->trailer().get("ID")) {
        EXPECT_EQ(bytes.error().kind(), ErrorKind::Unsupported) << f->path;
        continue;
      }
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
      const int rank = check_rank(checked->exit_code);
      if (rank > 0 && !source_rank) source_rank = check_rank(source_check_rc(original, password));
      EXPECT_LE(rank, rank > 0 ? *source_rank : 0) << f->path << " [" << options << "]\n"
                                                  << checked->out.substr(0, 2000);
      if (source_pages) {
        EXPECT_EQ(tool_pages(out, out_password), source_pages) << f->path << " [" << options << "]";
      }
      if (compare_words) {
        const std::map<std::string, int> words = first_page_words(out, out_password);
        if (words != source_words && !damaged_streams) {
          damaged_streams = pdftotext_finds_damaged_streams(original, password);
          if (*damaged_streams) {
            std::cout << "[ note ] " << f->path << ": pdftotext rejects stream data, our own text compared\n";
            source_text = our_first_page_text(doc);
          }
        }
        if (words != source_words && *damaged_streams) {
          EXPECT_EQ(our_first_page_text(again), *source_text) << f->path << " [" << options << "]";
        } else {
          EXPECT_EQ(words, source_words) << f->path << " [" << options << "]";
        }
      }
    }
    ++index;
  }
  EXPECT_GT(saved, 0u);
}

// Exit codes of the peers' readers on the bytes: qpdf's check rank, and
// whether pdfinfo and mutool open the file (0) or not (1).
struct PeerVerdict {
  int qpdf = 3;
  int pdfinfo = 1;
  int mutool = 1;
};

PeerVerdict peers_on(const std::string& bytes, const std::string& password) {
  PeerVerdict v;
  std::vector<std::string> check = {"qpdf", "--check"};
  if (!password.empty()) check.push_back("--password=" + password);
  check.push_back("{}");
  if (auto r = testing::tool_on(bytes, check)) v.qpdf = check_rank(r->exit_code);
  std::vector<std::string> info = {"pdfinfo"};
  if (!password.empty()) info.insert(info.end(), {"-upw", password});
  info.push_back("{}");
  if (auto r = testing::tool_on(bytes, info)) v.pdfinfo = r->exit_code == 0 ? 0 : 1;
  std::vector<std::string> mutool = {"mutool", "info"};
  if (!password.empty()) mutool.insert(mutool.end(), {"-p", password});
  mutool.push_back("{}");
  if (auto r = testing::tool_on(bytes, mutool)) v.mutool = r->exit_code == 0 ? 0 : 1;
  return v;
}

// Gives the document a new /Info with a title; the title it now has.
std::string retitle(Document& doc) {
  Dict info;
  info.set("Title", Object::new_string("Saved incrementally"));
  Result<ObjRef> ref = doc.add_object(Object::from_dict(info));
  EXPECT_TRUE(ref.ok());
  doc.set_trailer_entry("Info", Object::from_ref(*ref));
  return "Saved incrementally";
}

// The update appended to the source's exact bytes reopens with the edit, and
// every peer reader judges it at least as well as the source.
void expect_sound_update(const CorpusFile& f, const std::string& original, const std::string& password) {
  DocPtr doc = testing::open_doc(original, password);
  ASSERT_TRUE(doc) << f.path;
  ASSERT_TRUE(incremental_possible(*doc)) << f.path;
  const std::string title = retitle(*doc);
  Result<IncrementalUpdate> update = save_incremental(*doc);
  ASSERT_TRUE(update.ok()) << f.path << ": " << update.error().to_string();
  const std::string appended = testing::as_text(update->bytes);
  if (doc->is_encrypted() && doc->security()->string_method != CryptMethod::Identity) {
    EXPECT_EQ(appended.find(title), std::string::npos) << f.path << ": the new string is encrypted";
  }
  const std::string out = original + appended;
  DocPtr again = testing::open_doc(out, password);
  ASSERT_TRUE(again) << f.path;
  EXPECT_EQ(again->info_dict()->value().get("Title")->as_string(), title) << f.path;
  EXPECT_EQ(again->page_count(), doc->page_count()) << f.path;
  const PeerVerdict after = peers_on(out, password);
  if (after.qpdf == 0 && after.pdfinfo == 0 && after.mutool == 0) return;
  // Short of a clean verdict the source is asked too: damage it carries
  // may stay, none may be added.
  const PeerVerdict before = peers_on(original, password);
  EXPECT_LE(after.qpdf, before.qpdf) << f.path;
  EXPECT_LE(after.pdfinfo, before.pdfinfo) << f.path;
  EXPECT_LE(after.mutool, before.mutool) << f.path;
}

TEST(CorpusSave, IncrementalUpdatesAppendToTheExactSource) {
  if (!testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  size_t updated = 0;
  size_t refused = 0;
  for (const CorpusFile* f : sampled_files()) {
    const std::string password = *usable_password(*f);
    const std::string original = testing::read_file(f->full_path());
    DocPtr doc = testing::open_doc(original, password);
    if (!doc) continue;
    if (!incremental_possible(*doc)) {
      // A repaired file has no section to chain to: refused, nothing written.
      Result<IncrementalUpdate> update = save_incremental(*doc);
      ASSERT_FALSE(update.ok()) << f->path;
      EXPECT_EQ(update.error().kind(), ErrorKind::Unsupported) << f->path;
      EXPECT_EQ(update.error().message().rfind("cannot save incrementally: ", 0), 0u) << update.error().message();
      ++refused;
      continue;
    }
    expect_sound_update(*f, original, password);
    ++updated;
  }
  EXPECT_GT(updated, 0u);
  EXPECT_GT(refused, 0u);
}

// Every encryption the corpus holds with a known password, kept by the
// update with the file's own key: RC4 40 and 128 bits, AES-128, AES-256
// (revisions 5 and 6), crypt filters of their own.
TEST(CorpusSave, IncrementalUpdatesOfEncryptedFiles) {
  if (!testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  const std::map<std::string, std::string> files = {
      {"pdfminer/encryption/rc4-40.pdf", "baz"},
      {"pdfminer/encryption/rc4-128.pdf", "baz"},
      {"pdfminer/encryption/aes-128.pdf", "baz"},
      {"pdfminer/encryption/aes-128-m.pdf", "baz"},
      {"pdfminer/encryption/aes-256-r6.pdf", "usersecret"},
      {"qpdf/enc-R2_V1_U_view_O_master.pdf", "view"},
      {"qpdf/c-r5-in.pdf", "user3"},
      {"qpdf/nontrivial-crypt-filter.pdf", "asdfqwer"},
      {"pyhanko/minimal-rc4.pdf", "usersecret"},
  };
  for (const CorpusFile& f : testing::corpus_manifest()) {
    const auto it = files.find(f.path);
    if (it == files.end()) continue;
    expect_sound_update(f, testing::read_file(f.full_path()), it->second);
  }
}

}  // namespace
}  // namespace corpus_save_test
}  // namespace kx
