// The links of linked corpus files against MuPDF's own reading of them.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "kx/annot/doc_provider.h"
#include "kx/annot/page_links.h"
#include "kx/testing/corpus.h"
#include "kx/testing/object_document.h"
#include "kx/testing/tools.h"

namespace kx {
namespace {

using testing::corpus_dir;

// One link as either side reports it, so the two lists can be compared field by field. Pages count
// from 0, and uri stays empty for a link without one.
struct PeerLink {
  uint64_t page = 0;
  Rect rect;
  std::string uri;
};

std::vector<PeerLink> peer_links(const std::filesystem::path& file) {
  // Every link as "page x0 y0 x1 y1 uri", bounds in display space.
  const std::filesystem::path script = testing::source_dir() / "engine/kx-annot/tests/nav/mutool_page_links.js";
  const std::optional<testing::ToolOutput> out = testing::run_tool({"mutool", "run", script.string(), file.string()});
  std::vector<PeerLink> links;
  // A failed run yields an empty list, which the caller's count check turns into a test failure,
  // since each expected count is above zero.
  if (!out || out->exit_code != 0) return links;
  std::istringstream lines(out->out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    PeerLink link;
    // Extraction splits on whitespace, so the order here must follow the script's output; a line
    // that ends after the rectangle leaves uri empty.
    fields >> link.page >> link.rect.x0 >> link.rect.y0 >> link.rect.x1 >> link.rect.y1 >> link.uri;
    links.push_back(link);
  }
  return links;
}

TEST(PageLinksCorpus, RectanglesAndTargetsMatchMupdf) {
  if (!testing::have_tool("mutool")) GTEST_SKIP() << "mutool is not installed";
  struct Case {
    const char* path;
    size_t count;
  };
  // Fixed counts catch links that both readers would miss alike, which comparing the two lists
  // alone would not show.
  const Case cases[] = {
      {"pdfjs/freeculture.pdf", 172},
      {"openpreserve/govdocs1-error-pdfs/error_set_2/027613.pdf", 2199},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::filesystem::path file = corpus_dir() / c.path;
    DocPtr doc = testing::document_of_file(file);
    ASSERT_TRUE(doc);
    const DocumentProvider provider(*doc);
    std::vector<PeerLink> ours;
    std::vector<LinkTarget> targets;
    for (uint64_t page = 0; page < provider.page_count(); ++page) {
      Result<std::vector<PageLink>> links = page_links(provider, page);
      ASSERT_TRUE(links.ok()) << page << ": " << links.error().to_string();
      for (const PageLink& link : *links) {
        ours.push_back({page, link.rect, link.target.uri.value_or("")});
        // Grows in step with ours, so one index reaches both the rectangle and the full target of
        // a link.
        targets.push_back(link.target);
      }
    }
    const std::vector<PeerLink> peer = peer_links(file);
    ASSERT_EQ(ours.size(), c.count);
    ASSERT_EQ(peer.size(), c.count);
    // Links are paired by position, so their order must agree too. The size assertions above keep
    // each index in range.
    for (size_t i = 0; i < peer.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(ours[i].page, peer[i].page);
      EXPECT_NEAR(ours[i].rect.x0, peer[i].rect.x0, 0.01);
      EXPECT_NEAR(ours[i].rect.y0, peer[i].rect.y0, 0.01);
      EXPECT_NEAR(ours[i].rect.x1, peer[i].rect.x1, 0.01);
      EXPECT_NEAR(ours[i].rect.y1, peer[i].rect.y1, 0.01);
      // MuPDF writes a jump inside the document as a URI with pages counted from 1: "#page=12"
      // must match our page 11. Our own uri is empty for such links, so the target is compared
      // instead.
      if (peer[i].uri.starts_with("#page=")) {
        ASSERT_TRUE(targets[i].is_page);
        EXPECT_EQ(targets[i].page + 1, std::stoull(peer[i].uri.substr(6)));
      } else {
        EXPECT_EQ(ours[i].uri, peer[i].uri);
      }
    }
  }
}

}  // namespace
}  // namespace kx
