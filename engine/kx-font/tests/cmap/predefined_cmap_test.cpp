// The predefined CMaps against the published CMap files they were made from,
// read here line by line with a reader of its own; and the identity CMaps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kx/font/cmap.h"
#include "kx/testing/corpus.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

// Tries CMap/<name> in each collection folder and returns the first file that exists. Directory
// order is unspecified, so this relies on a name standing in one collection only. When no folder
// has it the result is an empty path; the stream in read_published then fails to open and yields a
// Published with nothing in it.
fs::path resource(std::string_view name) {
  for (const auto& collection : fs::directory_iterator(testing::data_dir() / "cmap-resources")) {
    fs::path p = collection.path() / "CMap" / std::string(name);
    if (fs::exists(p)) return p;
  }
  return {};
}

// What a published CMap file says, read from its lines: every code of its
// CID and notdef entries (later lines override earlier ones), its usecmap
// parent and writing mode.
struct Published {
  // The byte count is part of the key because codes of different lengths can share a value: <41>
  // and <0041> are both 0x41 but are different codes.
  std::map<std::pair<uint32_t, int>, uint32_t> cids;     // (code, byte count) -> CID
  std::map<std::pair<uint32_t, int>, uint32_t> notdefs;  // likewise
  std::string parent;
  bool vertical = false;
  std::string registry, ordering;
  size_t entries = 0;
};

// Drops the angle brackets and counts digits: "<8140>" becomes {0x8140, 2}. The token must hold
// both brackets with no space inside, and std::stoul throws if no hex digits follow.
std::pair<uint32_t, int> code_of(const std::string& hex) {
  const std::string digits = hex.substr(1, hex.size() - 2);
  return {static_cast<uint32_t>(std::stoul(digits, nullptr, 16)), static_cast<int>(digits.size() / 2)};
}

// Works one line at a time, with `section` carrying the kind of block from its begin line to its
// end line. Three words per line are enough: a range row is low, high, CID, and a single row is
// code, CID, which leaves c empty.
Published read_published(std::string_view name) {
  Published p;
  std::ifstream in(resource(name));
  std::string line, section;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string a, b, c;
    words >> a >> b >> c;
    if (b == "usecmap") p.parent = a.substr(1);
    if (a == "/WMode") p.vertical = b == "1";
    // The value must stand on the same line, as in "/Registry (Adobe) def"; the substr takes off
    // the parentheses and would throw on an empty word.
    if (a == "/Registry") p.registry = b.substr(1, b.size() - 2);
    if (a == "/Ordering") p.ordering = b.substr(1, b.size() - 2);
    // A block header has its count first, as in "100 begincidrange", so the keyword is the second
    // word. Code space blocks set the section too, but match neither `range` nor `single`, so
    // their rows are skipped below.
    if (b.rfind("begin", 0) == 0) section = b;
    if (a.rfind("end", 0) == 0) section.clear();
    const bool range = section == "begincidrange" || section == "beginnotdefrange";
    const bool single = section == "begincidchar" || section == "beginnotdefchar";
    if (a.empty() || a[0] != '<' || !(range || single)) continue;
    const bool notdef = section == "beginnotdefrange" || section == "beginnotdefchar";
    auto [low, n] = code_of(a);
    // The length of the low code is used for the whole range; the length of the high one is
    // ignored.
    const uint32_t high = range ? code_of(b).first : low;
    const uint32_t cid = static_cast<uint32_t>(std::stoul(range ? c : b));
    auto& into = notdef ? p.notdefs : p.cids;
    // A CID range counts up with the code, while a notdef range gives one CID to all its codes. A
    // CID range starting at <20> with 231 puts 0x41 at 231 + 33 = 264; the notdef range <00> <1f>
    // 231 gives 231 for 0x05 and for 0x1f alike.
    for (uint32_t code = low; code <= high; ++code) into[{code, n}] = notdef ? cid : cid + (code - low);
    ++p.entries;
  }
  return p;
}

// The published entries of `name` over those of its parents.
Published read_with_parents(std::string_view name) {
  // Climbs the usecmap chain by recursion, then lays the child's entries over the merged parent's,
  // so the child wins where both define a code. Registry and ordering in a merged result stay
  // those of the topmost file read, so only the code maps and the writing mode are fit for
  // comparing.
  Published own = read_published(name);
  if (own.parent.empty() || own.parent.rfind("Identity", 0) == 0) return own;
  Published all = read_with_parents(own.parent);
  for (auto& [k, v] : own.cids) all.cids[k] = v;
  for (auto& [k, v] : own.notdefs) all.notdefs[k] = v;
  // The writing mode comes from the child alone: 78-EUC-V is vertical although it builds on the
  // horizontal 78-EUC-H.
  all.vertical = own.vertical;
  return all;
}

// Writes the code high byte first and keeps leading zeros, so (0x41, 2) becomes 00 41 and not just
// 41.
std::string code_bytes(uint32_t code, int n) {
  std::string out;
  for (int i = n - 1; i >= 0; --i) out.push_back(static_cast<char>(code >> (8 * i)));
  return out;
}

// Checks both ways into a CMap: lookup by code and length, and reading from bytes. Mismatches are
// counted and reported once, since an expectation per code could print thousands of failures for
// one bad map.
void expect_matches_published(std::string_view name) {
  SCOPED_TRACE(std::string(name));
  CMapRef cmap = CMap::predefined(name);
  ASSERT_TRUE(cmap);
  Published p = read_with_parents(name);
  // Without this, a file that was not found would leave the loops below with nothing to check, and
  // they would pass.
  ASSERT_FALSE(p.cids.empty());
  EXPECT_EQ(cmap->vertical(), p.vertical);
  size_t wrong = 0, wrong_reads = 0;
  for (const auto& [key, cid] : p.cids) {
    wrong += cmap->cid_for_code(key.first, key.second) != cid;
    // Read from a string too: the code-space ranges must give its length.
    const std::string s = code_bytes(key.first, key.second) + "\xFF";
    const CodeRead r = cmap->next_code(as_bytes(s));
    wrong_reads += r.bytes != static_cast<size_t>(key.second) || r.cid != cid;
  }
  for (const auto& [key, cid] : p.notdefs) {
    // A CID entry takes precedence over a notdef entry for the same code, so the notdef value is
    // expected only where no CID is given.
    if (!p.cids.count(key)) wrong += cmap->cid_for_code(key.first, key.second) != cid;
  }
  EXPECT_EQ(wrong, 0u) << "of " << p.cids.size() + p.notdefs.size() << " codes";
  EXPECT_EQ(wrong_reads, 0u);
}

TEST(PredefinedCMap, MatchesPublishedFiles) {
  for (std::string_view name : {"90ms-RKSJ-H", "90ms-RKSJ-V", "UniKS-UCS2-H", "GBK-EUC-H", "GBK-EUC-V",
                                "UniCNS-UTF16-H", "78-EUC-V", "Adobe-Japan1-7", "KSC-Johab-H"}) {
    expect_matches_published(name);
  }
}

TEST(PredefinedCMap, HandCheckedCodes) {
  struct Case {
    std::string_view cmap;
    std::string bytes;
    CodeRead read;
  };
  // Each expected read lists code, CID and bytes used. The GBK-EUC-H row with a third byte must
  // give the same read as the row without it, leaving the stray lead byte for the next call.
  const Case cases[] = {
      {"90ms-RKSJ-H", "\x81\x40", {0x8140, 633, 2}},
      {"90ms-RKSJ-H", "A", {0x41, 264, 1}},
      {"90ms-RKSJ-H", std::string("\x05", 1), {0x05, 231, 1}},  // notdef range <00> <1f> 231
      {"GBK-EUC-H", "\xB0\xA1", {0xB0A1, 940, 2}},
      {"GBK-EUC-H", "\xB0\xA1\xB0", {0xB0A1, 940, 2}},
      {"UniKS-UCS2-H", "\xAC\x01", {0xAC01, 1087, 2}},
  };
  for (const Case& c : cases) {
    CMapRef cmap = CMap::predefined(c.cmap);
    ASSERT_TRUE(cmap) << c.cmap;
    EXPECT_EQ(cmap->next_code(as_bytes(c.bytes)), c.read) << c.cmap;
  }
}

TEST(PredefinedCMap, EveryNameLoadsAsPublished) {
  auto names = CMap::predefined_names();
  EXPECT_EQ(names.size(), 153u);
  for (std::string_view name : names) {
    SCOPED_TRACE(std::string(name));
    CMapRef cmap = CMap::predefined(name);
    ASSERT_TRUE(cmap);
    // Read without its parents on purpose, because name, registry, ordering and writing mode are
    // compared with what this very file says, not with what an ancestor says.
    Published p = read_published(name);
    EXPECT_EQ(cmap->name(), name);
    EXPECT_EQ(cmap->registry(), p.registry);
    EXPECT_EQ(cmap->ordering(), p.ordering);
    EXPECT_EQ(cmap->vertical(), p.vertical);
    EXPECT_FALSE(cmap->code_lengths().empty());
    EXPECT_EQ(CMap::predefined(name), cmap) << "kept for the process";
  }
}

TEST(PredefinedCMap, InheritsParentsCodespace) {
  CMapRef parent = CMap::predefined("78-EUC-H");
  CMapRef child = CMap::predefined("78-EUC-V");
  ASSERT_TRUE(parent && child);
  // A fatal check, because the loop indexes the child's ranges with the parent's count.
  ASSERT_EQ(child->codespace_ranges().size(), parent->codespace_ranges().size());
  for (size_t i = 0; i < parent->codespace_ranges().size(); ++i) {
    EXPECT_EQ(child->codespace_ranges()[i], parent->codespace_ranges()[i]);
  }
  EXPECT_TRUE(child->vertical());
  EXPECT_FALSE(parent->vertical());
}

TEST(PredefinedCMap, UnknownNames) {
  // Names must match exactly, including case and trailing spaces; a near miss gives null and not
  // the closest CMap.
  for (std::string_view name : {"", "Identity", "identity-h", "90ms-RKSJ-H ", "UniJIS-UTF8-H", "Adobe-Japan1-8"}) {
    EXPECT_EQ(CMap::predefined(name), nullptr) << name;
  }
}

TEST(IdentityCMap, SharedAndAsPublished) {
  CMapRef h = CMap::identity(false);
  CMapRef v = CMap::identity(true);
  ASSERT_TRUE(h && v);
  EXPECT_EQ(CMap::predefined("Identity-H"), h);
  EXPECT_EQ(CMap::predefined("Identity-V"), v);
  EXPECT_EQ(h->name(), "Identity-H");
  EXPECT_EQ(v->name(), "Identity-V");
  EXPECT_TRUE(h->is_identity() && v->is_identity());
  EXPECT_FALSE(h->vertical());
  EXPECT_TRUE(v->vertical());
  EXPECT_EQ(h->registry(), "Adobe");
  EXPECT_EQ(h->ordering(), "Identity");
  EXPECT_EQ(h->code_lengths(), std::vector<uint8_t>{2});
  // A lone last byte yields CID 0 but is still consumed, so a loop that advances by the bytes used
  // comes to an end.
  EXPECT_EQ(h->next_code(as_bytes(std::string_view("\x41"))), (CodeRead{0x41, 0, 1})) << "one byte left";
  EXPECT_EQ(h->next_code(as_bytes(std::string_view("\x12\x34\x56"))), (CodeRead{0x1234, 0x1234, 2}));

  // The published Identity-H file, parsed, gives the same CIDs.
  const std::string text = testing::read_file(testing::data_dir() / "cmap-resources" / "Adobe-Identity-0" / "CMap" / "Identity-H");
  auto parsed = CMap::parse(text);
  ASSERT_TRUE(parsed.ok());
  // The samples sit at the edges: both ends of the two-byte space, and 0xFF and 0x100, where the
  // high byte first changes.
  for (uint32_t code : {0u, 1u, 0x41u, 0xFFu, 0x100u, 0x4E00u, 0xFFFEu, 0xFFFFu}) {
    EXPECT_EQ((*parsed)->cid_for_code(code, 2), h->cid_for_code(code, 2)) << code;
  }
}

TEST(PredefinedCMap, ThreadsLoadingAtOnceAgree) {
  const std::vector<std::string_view> names = {"UniJIS-UTF16-V", "UniGB-UTF16-V", "HKscs-B5-V", "KSCms-UHC-HW-V"};
  std::vector<std::thread> threads;
  // Sized before any thread starts, since each thread appends only to its own element; growing the
  // outer vector meanwhile would move those elements.
  std::vector<std::vector<uint32_t>> seen(8);
  for (size_t t = 0; t < seen.size(); ++t) {
    // `t` is captured by value because the loop changes it while the threads run; the rest is
    // shared by reference and outlives them through the join.
    threads.emplace_back([&, t] {
      for (std::string_view name : names) {
        CMapRef c = CMap::predefined(name);
        // A null map is recorded as 0xFFFFFFFF, so the checks can run on the main thread. The sum
        // of two CIDs serves as a small fingerprint of the loaded map.
        seen[t].push_back(c ? c->cid_for_code(0x4E00, 2) + c->cid_for_code(0xA4A1, 2) : 0xFFFFFFFF);
      }
    });
  }
  for (auto& th : threads) th.join();
  for (size_t t = 1; t < seen.size(); ++t) EXPECT_EQ(seen[t], seen[0]);
  // Threads that all failed to load would agree with each other, so a real value is required as
  // well.
  EXPECT_NE(seen[0][0], 0xFFFFFFFFu);
}

}  // namespace
}  // namespace kx
