// Every named destination of three corpus files against pdfinfo's pages.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "kx/annot/destinations.h"
#include "kx/annot/doc_provider.h"
#include "kx/testing/corpus.h"
#include "kx/testing/object_document.h"
#include "kx/testing/tools.h"

namespace kx {
namespace {

struct PeerDest {
  uint64_t page = 0;  // from 1
  std::string name;
};

// "pdfinfo -dests": the page, the destination, then the quoted name.
std::vector<PeerDest> peer_dests(const std::filesystem::path& file) {
  std::vector<PeerDest> out;
  const std::optional<testing::ToolOutput> run = testing::run_tool({"pdfinfo", "-dests", file.string()});
  // A failed run gives an empty list, which the test then catches by its count of names.
  if (!run || run->exit_code != 0) return out;
  std::istringstream lines(run->out);
  std::string line;
  std::getline(lines, line);  // the heading
  while (std::getline(lines, line)) {
    const size_t open = line.find('"');
    // Searching from the end keeps a name that itself holds quotes whole.
    const size_t close = line.rfind('"');
    // Skips lines with no quote or just one, where both searches find the same place.
    if (open == std::string::npos || close <= open) continue;
    PeerDest d;
    // std::stoull skips leading spaces and stops after the digits, so the destination text between
    // the page and the name does no harm.
    d.page = std::stoull(line.substr(0, open));
    d.name = line.substr(open + 1, close - open - 1);
    out.push_back(std::move(d));
  }
  return out;
}

TEST(NamedDestinationCorpus, EveryNameLeadsToPdfinfosPage) {
  if (!testing::have_tool("pdfinfo")) GTEST_SKIP() << "pdfinfo is not installed";
  struct Case {
    const char* path;
    size_t names;
  };
  const Case cases[] = {
      {"py-pdf-samples/009-pdflatex-geotopo/GeoTopo-komprimiert.pdf", 1318},
      {"pdfcpu/testdata/T4.pdf", 974},
      {"pdfcpu/testdata/5116.DCT_Filter.pdf", 880},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::filesystem::path file = testing::corpus_dir() / c.path;
    DocPtr doc = testing::document_of_file(file);
    ASSERT_TRUE(doc);
    const DocumentProvider provider(*doc);
    const std::vector<PeerDest> peer = peer_dests(file);
    // The exact count keeps the loop below from passing on an empty or shortened list.
    ASSERT_EQ(peer.size(), c.names);
    for (const PeerDest& d : peer) {
      const std::optional<LinkTarget> target = resolve_target_text(provider, "#nameddest=" + d.name);
      ASSERT_TRUE(target) << d.name;
      // Targets count pages from 0 and pdfinfo from 1.
      EXPECT_EQ(target->page + 1, d.page) << d.name;
    }
    // Checked after all lookups, so a warning raised by resolving any of the names fails the file
    // too.
    EXPECT_EQ(doc->warnings().size(), 0u);
  }
}

}  // namespace
}  // namespace kx
