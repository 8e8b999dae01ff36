// The limits documents carry from their opening through the C interface:
// the defaults, or those installed for documents opened afterwards (as the
// fuzz build installs tighter ones); a handle keeps the limits it was
// opened with.
#include <gtest/gtest.h>

#include <string>

#include "common/handle.h"
#include "document/open_limits.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"
#include "kxengine.h"

namespace {

std::string one_page_pdf() {
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n"
             "{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >> endobj\n"
             "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

constexpr kx::Limits tight_limits() {
  kx::Limits limits;
  limits.calculator_budget = 1024;
  limits.pixel_limit = 4096;
  return limits;
}

TEST(OpenLimits, DocumentsOpenedAfterwardsCarryTheInstalledLimits) {
  static constexpr kx::Limits kDefaults = kx::Limits::defaults();
  static constexpr kx::Limits kTight = tight_limits();
  const std::string bytes = one_page_pdf();
  kx::testing::TempDir dir;
  const auto path = dir.file("one.pdf");
  kx::testing::write_file(path, bytes);

  KxDocument* before = nullptr;
  ASSERT_EQ(kx_open_memory(bytes.data(), bytes.size(), nullptr, &before), 0) << kx_last_error();
  EXPECT_EQ(before->document->limits(), kDefaults);

  kx::capi::set_open_limits(kTight);
  KxDocument* from_memory = nullptr;
  KxDocument* from_file = nullptr;
  ASSERT_EQ(kx_open_memory(bytes.data(), bytes.size(), nullptr, &from_memory), 0) << kx_last_error();
  ASSERT_EQ(kx_open(path.c_str(), nullptr, &from_file), 0) << kx_last_error();
  kx::capi::set_open_limits(kDefaults);

  EXPECT_EQ(from_memory->document->limits(), kTight);
  EXPECT_EQ(from_file->document->limits(), kTight);
  EXPECT_EQ(before->document->limits(), kDefaults) << "an open handle keeps its limits";
  KxDocument* again = nullptr;
  ASSERT_EQ(kx_open_memory(bytes.data(), bytes.size(), nullptr, &again), 0);
  EXPECT_EQ(again->document->limits(), kDefaults);
  for (KxDocument* doc : {before, from_memory, from_file, again}) kx_close(doc);
}

}  // namespace
