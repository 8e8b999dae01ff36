// The outlines of the corpus files against MuPDF's reading of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "kx/annot/doc_provider.h"
#include "kx/annot/outline.h"
#include "kx/testing/corpus.h"
#include "kx/testing/object_document.h"
#include "kx/testing/tools.h"

namespace kx {
namespace {

struct PeerItem {
  int level = 0;
  char mark = '|';  // '|' no children, '+' closed, '-' open
  std::string title;
  std::string uri;
};

// "mutool show FILE outline": a mark, a tab per level past the first, the
// quoted title and the target.
std::optional<std::vector<PeerItem>> peer_outline(const std::filesystem::path& file) {
  const std::optional<testing::ToolOutput> out = testing::run_tool({"mutool", "show", file.string(), "outline"});
  // No value means the tool failed, as opposed to an empty outline; the test passes over both.
  if (!out || out->exit_code != 0) return std::nullopt;
  std::vector<PeerItem> items;
  std::istringstream lines(out->out);
  for (std::string line; std::getline(lines, line);) {
    if (line.size() < 3) continue;
    PeerItem item;
    item.mark = line[0];
    size_t pos = 1;
    while (pos < line.size() && line[pos] == '\t') ++pos;
    // After the tabs, pos is one for the mark plus the number of tabs, so a line with one tab
    // gives level 0 and one with three gives level 2.
    item.level = static_cast<int>(pos) - 2;
    if (pos >= line.size() || line[pos] != '"') continue;
    // Stops at the first unescaped quote and leaves pos on it, which the target's position below
    // relies on.
    for (++pos; pos < line.size() && line[pos] != '"'; ++pos) {
      // A backslash that ends the line has nothing to escape and is kept as it is.
      if (line[pos] != '\\' || pos + 1 >= line.size()) {
        item.title += line[pos];
        continue;
      }
      const char escaped = line[++pos];
      if (escaped == 'n') {
        item.title += '\n';
      } else if (escaped == 'r') {
        item.title += '\r';
      } else if (escaped == 't') {
        item.title += '\t';
      } else if (escaped == 'x' && pos + 2 < line.size()) {
        // Each \x escape adds one raw byte, so a UTF-8 character written as several escapes is put
        // together again.
        item.title += static_cast<char>(std::stoi(line.substr(pos + 1, 2), nullptr, 16));
        pos += 2;
      } else {
        // Covers the escaped quote and backslash, which stand for themselves.
        item.title += escaped;
      }
    }
    // Steps over the closing quote and the separator after it. A title with no closing quote
    // leaves pos at the end of the line, and the target stays empty.
    if (pos + 2 <= line.size()) item.uri = line.substr(std::min(line.size(), pos + 2));
    items.push_back(std::move(item));
  }
  return items;
}

TEST(OutlineCorpus, LevelsTitlesPagesAndOpenStatesMatchMupdf) {
  if (!testing::have_tool("mutool")) GTEST_SKIP() << "mutool is not installed";
  // MuPDF sends a destination whose page is no page of the document to the
  // first page; qpdf, like us, finds no page there.
  const std::vector<std::string> pageless = {"pdf-lib/with_update_sections.pdf", "verapdf/PDF_UA-1/7.15-t01-fail-a.pdf"};
  size_t files = 0;
  size_t items = 0;
  std::vector<std::string> differing;
  for (const testing::CorpusFile& f : testing::corpus_manifest()) {
    if (!f.has_tag("outline") || f.encrypted) continue;
    const std::optional<std::vector<PeerItem>> peer = peer_outline(f.full_path());
    if (!peer || peer->empty()) continue;
    DocPtr doc = testing::document_of_file(f.full_path());
    if (!doc) continue;
    const DocumentProvider provider(*doc);
    const std::vector<OutlineEntry> ours = read_outline(provider);
    ++files;
    // Once the counts differ, equal indexes no longer mean the same item, so the items are not
    // compared.
    if (ours.size() != peer->size()) {
      differing.push_back(f.path + ": " + std::to_string(ours.size()) + " items, MuPDF " + std::to_string(peer->size()));
      continue;
    }
    for (size_t i = 0; i < ours.size(); ++i) {
      const PeerItem& p = (*peer)[i];
      const OutlineEntry& o = ours[i];
      // The checks form one chain, so the first difference names the item. Open states are
      // compared only for items with children by MuPDF's mark. Pages are compared only for
      // "#page=" targets, whose number counts from 1; a file listed in pageless is excused only
      // where we find no page, not where we find a wrong one.
      std::string what;
      if (o.level != p.level) what = "level";
      // MuPDF's titles end at the first NUL.
      else if (o.title.substr(0, o.title.find('\0')) != p.title) what = "title";
      else if (p.mark != '|' && o.open != (p.mark == '-')) what = "open";
      else if (p.uri.starts_with("#page=") && (!o.target.is_page || o.target.page + 1 != std::stoull(p.uri.substr(6))) &&
               !(std::find(pageless.begin(), pageless.end(), f.path) != pageless.end() && !o.target.is_page))
        what = "page";
      if (!what.empty()) {
        differing.push_back(f.path + " item " + std::to_string(i) + ": " + what + " '" + o.title + "' / '" + p.title + "' " + p.uri);
        // One difference per file is enough, as a shifted level or title would often repeat down
        // the rest of the list.
        break;
      }
    }
    items += ours.size();
  }
  // Failures are reported after the loop, so one differing file does not keep the others from
  // being compared.
  for (const std::string& d : differing) ADD_FAILURE() << d;
  // Files that cannot be read by either side are skipped silently; this lower bound keeps the test
  // from passing when hardly any were compared.
  EXPECT_GT(files, 50u);
  std::cout << files << " files, " << items << " items\n";
}

}  // namespace
}  // namespace kx
