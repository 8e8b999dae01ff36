// The image decoders' second back end (libavcodec and its hundred
// dependencies) is loaded on first use: a process that opens and renders
// plain pages never maps it, so a thumbnail pays nothing for it. Checked in
// a process of its own, since any earlier test of the program's run may
// have needed the back end.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <fstream>
#include <string>
#include <string_view>

#include "../support/owned_doc.h"
#include "../support/render_fixtures.h"
#include "kx/testing/own_process.h"

namespace kx::capi_test {
namespace {

// The shared objects of the running process whose file names hold `name`.
std::string mapped_files_named(std::string_view name) {
  std::ifstream maps("/proc/self/maps");
  std::string found;
  for (std::string line; std::getline(maps, line);) {
    if (line.find(name) != std::string::npos) found += line + "\n";
  }
  return found;
}

TEST(SecondBackEnd, PlainPagesNeverMapIt) {
  if (!kx::testing::in_own_process()) return;
  ASSERT_NE(kx_version(), nullptr);
  const OwnedDoc doc = open_bytes(content_pages_pdf(
      {"0.2 0.4 0.8 rg 10 10 80 40 re f 0 g BT /F1 18 Tf 12 60 Td (Plain page) Tj ET", "1 0 0 RG 4 w 0 0 m 200 100 l S"}));
  ASSERT_TRUE(doc);
  for (int page = 0; page < 2; ++page) {
    PixmapGuard out;
    ASSERT_EQ(kx_render_page(doc.get(), page, 1.0f, 0, &out.pix), 0) << kx_last_error();
  }
  EXPECT_EQ(mapped_files_named("libavcodec"), "");
  EXPECT_EQ(mapped_files_named("libavutil"), "");
}

}  // namespace
}  // namespace kx::capi_test
