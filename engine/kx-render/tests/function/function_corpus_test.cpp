// Calculator functions as corpus files hold them: every FunctionType 4
// object of the files that have one loads, and evaluates inside its Range;
// two of them give the values an independent stack evaluation gives.
#include <gtest/gtest.h>

#include <cmath>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/render/function.h"
#include "kx/testing/corpus.h"

namespace kx {
namespace {

// Gives null both when the file is absent and when its source does not open, so callers pass over
// either without a failure.
DocPtr open_corpus(const std::string& path) {
  const auto full = testing::corpus_dir() / path;
  if (!std::filesystem::exists(full)) return nullptr;
  const std::string bytes = testing::read_file(full);
  auto source = Source::open(FileData::from_bytes(as_bytes(bytes)), "", Limits{}, false);
  return source.ok() ? Document::from_source(std::move(source).value()) : nullptr;
}

// The calculator functions of the document, by object number.
std::vector<std::pair<uint32_t, Function>> calculators(const Document& doc) {
  std::vector<std::pair<uint32_t, Function>> out;
  // Object numbers start at 1, since 0 heads the free list in a PDF. The bound is inclusive: the
  // highest number can hold a function too.
  for (uint32_t n = 1; n <= doc.source().max_object_number(); ++n) {
    auto o = doc.object(n);
    // The order matters: ok() before the object is looked into, is_stream() before its dictionary
    // is read. A calculator function has to be a stream, so other objects are passed over.
    if (!o.ok() || !o->is_stream() || o->as_stream()->dict.get_int("FunctionType") != 4) continue;
    auto f = Function::load(doc, Object::from_ref(n, 0));
    // Not fatal: a function that fails to load marks the test as failed while the scan goes on.
    EXPECT_TRUE(f.ok()) << "object " << n << ": " << f.error().to_string();
    if (f.ok()) out.emplace_back(n, std::move(f).value());
  }
  return out;
}

TEST(FunctionCorpus, CalculatorFunctionsLoadAndStayInRange) {
  const char* files[] = {"pdfcpu/testdata/VectorApple.pdf", "pdfjs/issue9017_reduced.pdf", "pdfjs/issue18032.pdf",
                         "pdfjs/issue9940.pdf", "pdfjs/stamps.pdf", "pdfjs/bug1721218_reduced.pdf",
                         "pdfjs/issue17065.pdf", "pdfjs/issue13520.pdf", "pdfjs/issue1985.pdf",
                         "pdfjs/bug1703683_page2_reduced.pdf", "pdf-lib/normal.pdf", "pdf-lib/with_annots.pdf"};
  size_t loaded = 0;
  for (const char* file : files) {
    DocPtr doc = open_corpus(file);
    if (!doc) continue;
    for (const auto& [num, f] : calculators(*doc)) {
      ++loaded;
      // Fatal, because the range is dereferenced below.
      ASSERT_TRUE(f.range.has_value()) << file << " object " << num;
      // Every input gets the same t: a function of three inputs sees (0.3, 0.3, 0.3).
      for (float t : {0.0f, 0.3f, 0.5f, 1.0f}) {
        const std::vector<float> in(f.input_count(), t);
        FloatList out;
        f.eval(in, out);
        ASSERT_EQ(out.size(), f.range->size()) << file << " object " << num;
        for (size_t i = 0; i < out.size(); ++i) {
          // Orders the pair first, in case it is written high to low. NaN fails both comparisons
          // and so fails the test.
          const auto [lo, hi] = (*f.range)[i];
          EXPECT_TRUE(out[i] >= std::min(lo, hi) && out[i] <= std::max(lo, hi)) << file << " object " << num;
        }
      }
    }
  }
  // Skips when no function was found at all; a partly present corpus is held to the full count
  // below.
  if (loaded == 0) GTEST_SKIP() << "corpus not available";
  EXPECT_GE(loaded, 25u);  // the files hold 25 of them
}

TEST(FunctionCorpus, ValuesOfTwoTintTransforms) {
  struct Case {
    const char* file;
    float input;
    std::vector<float> expected;
  } cases[] = {
      // { 0 0 0 0 5 4 roll 0 index 3 -1 roll add ... { pop 1 } if ... }: (0, 0, 0, t) clamped.
      {"pdfjs/issue1985.pdf", 0.7f, {0, 0, 0, 0.7f}},
      // { 0 0 0 4 -1 roll }: black ink.
      {"pdf-lib/normal.pdf", 0.6f, {0, 0, 0, 0.6f}},
  };
  for (const Case& c : cases) {
    DocPtr doc = open_corpus(c.file);
    // Skipping leaves the whole test, so a missing first file leaves the second case unchecked
    // too.
    if (!doc) GTEST_SKIP() << "corpus not available";
    const auto found = calculators(*doc);
    ASSERT_FALSE(found.empty()) << c.file;
    FloatList out;
    // The scan runs upwards, so front() is the loaded calculator function with the lowest object
    // number.
    found.front().second.eval(std::span<const float>(&c.input, 1), out);
    ASSERT_EQ(out.size(), c.expected.size()) << c.file;
    for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-6) << c.file;
  }
}

}  // namespace
}  // namespace kx
