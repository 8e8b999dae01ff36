// The corpus's signatures beside pdfsig (fields, ranges, whether the whole
// file is signed) and OpenSSL (the signed bytes and blob verify), and files
// changed after signing.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../support/owned_doc.h"
#include "../support/signature_rows.h"
#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {
namespace signatures_corpus_test {
namespace {

using kx::testing::TempDir;


// Compares the engine's reading of signed corpus files with two outside tools: pdfsig for field
// names, byte ranges and whole-file coverage, openssl for whether the exported bytes match the
// exported blob. The helpers turn tool output and C buffers into plain strings and maps, which the
// tests then compare by field name or row index. Signed bytes and blob are copied out of the
// engine, written to a temporary directory and handed to openssl from there. The tests skip
// themselves when either tool is missing.
std::string buffer_of(int (*export_fn)(KxDocument*, int, KxBuffer*), KxDocument* doc, int index) {
  KxBuffer buf{};
  EXPECT_EQ(export_fn(doc, index, &buf), 0) << kx_last_error();
  std::string out(reinterpret_cast<const char*>(buf.data), buf.len);
  kx_free_buffer(&buf);
  return out;
}

// pdfsig's signed fields: name -> ranges as offset/length pairs and whether
// it says the whole document is signed.
struct PdfsigRow {
  std::vector<int64_t> range;
  bool total = false;
};
// Parses the tool's output line by line. A field name line sets the current field, and the range
// and coverage lines after it belong to that field until the next name. If the tool cannot be run
// the map is empty, which looks the same as a file without signatures.
std::map<std::string, PdfsigRow> pdfsig_rows(const std::string& path, const std::string& password) {
  std::vector<std::string> argv = {"pdfsig", "-nocert"};
  if (!password.empty()) argv.insert(argv.end(), {"-upw", password});
  argv.push_back(path);
  std::map<std::string, PdfsigRow> out;
  const auto run = kx::testing::run_tool(argv);
  if (!run) return out;
  std::string current;
  size_t at = 0;
  while (at < run->out.size()) {
    // A last line without a newline gives npos, clamped to the end of the output; at then passes
    // the size and the loop stops.
    const size_t end = std::min(run->out.find('\n', at), run->out.size());
    const std::string line = run->out.substr(at, end - at);
    at = end + 1;
    long long a = 0, b = 0, c = 0, d = 0;
    if (const size_t k = line.find("Signature Field Name: "); k != std::string::npos) {
      // 22 is the length of the label searched for, so the rest of the line is the name.
      current = line.substr(k + 22);
    } else if (std::sscanf(line.c_str(), "  - Signed Ranges: [%lld - %lld], [%lld - %lld]", &a, &b, &c, &d) == 4) {
      // pdfsig prints start and end, the engine gives offset and length: [0 - 59599], [64087 -
      // 68846] becomes 0, 59599, 64087, 4759.
      out[current].range = {a, b - a, c, d - c};
    } else if (line.find("Total document signed") != std::string::npos) {
      // The match is case-sensitive: the opposite verdict, "Not total document signed", has a
      // small t and does not set the flag.
      out[current].total = true;
    }
  }
  // Drops fields for which no range line was read. Erasing returns the next iterator, so the loop
  // advances in just one of the two branches.
  for (auto it = out.begin(); it != out.end();) it = it->second.range.empty() ? out.erase(it) : std::next(it);
  return out;
}

// The manifest marks a missing password with "-" or "(none)"; both become the empty string, which
// the callers turn into no password at all.
std::string password_of(const kx::testing::CorpusFile& file) {
  if (!file.encrypted || file.password == "-" || file.password == "(none)") return "";
  return file.password;
}

// Checks a detached signature: the content is passed beside the blob. -noverify skips the signer's
// certificate chain, so an untrusted test certificate does not matter, while digest and signature
// are still checked. -binary keeps line endings as they are. Both files are overwritten on each
// call, so one directory serves many calls.
bool openssl_verifies(const std::string& signed_bytes, const std::string& blob, const TempDir& dir) {
  const std::string content = dir.file("signed.bin").string(), der = dir.file("blob.der").string();
  kx::testing::write_file(content, signed_bytes);
  kx::testing::write_file(der, blob);
  const auto run = kx::testing::run_tool({"openssl", "cms", "-verify", "-inform", "DER", "-binary", "-noverify",
                                          "-content", content, "-in", der, "-out", "/dev/null"});
  return run && run->exit_code == 0;
}

bool have_tools() { return kx::testing::have_tool("pdfsig") && kx::testing::have_tool("openssl"); }

// Every signed file of the corpus: each signature pdfsig reports, with its
// ranges and whole-file verdict. The one file pdfsig reads more from keeps
// its signature field out of the form (no /AcroForm): its widget alone
// makes no form field.
TEST(SignaturesCorpus, RangesAndCoverageAsPdfsigReadsThem) {
  if (!have_tools()) GTEST_SKIP() << "pdfsig or openssl is not installed";
  const std::set<std::string> without_form = {"verapdf/PDF_A-2b/veraPDF_test_suite_6-1-12-t01-pass-a.pdf"};
  int files = 0, signatures = 0, whole = 0;
  for (const kx::testing::CorpusFile& file : kx::testing::corpus_manifest()) {
    if (!file.has_tag("sig") || file.password == "pubkey-cert") continue;
    SCOPED_TRACE(file.path);
    const std::string password = password_of(file);
    KxDocument* raw = nullptr;
    ASSERT_EQ(kx_open(file.full_path().c_str(), password.empty() ? nullptr : password.c_str(), &raw), 0)
        << kx_last_error();
    OwnedDoc doc(raw);
    std::map<std::string, SignatureRow> ours;
    for (const SignatureRow& row : signature_rows(doc.get())) {
      // Rows are keyed by field name, as on the pdfsig side; unsigned fields are left out because
      // pdfsig gives them no ranges.
      if (row.is_signed) ours[row.name] = row;
    }
    const std::map<std::string, PdfsigRow> theirs = pdfsig_rows(file.full_path().string(), password);
    if (without_form.count(file.path)) {
      EXPECT_TRUE(ours.empty());
      EXPECT_FALSE(theirs.empty());
      continue;
    }
    ++files;
    for (const auto& [name, row] : theirs) {
      SCOPED_TRACE(name);
      // Must stop the test here: ours[name] below would insert an empty row for a missing name and
      // compare that.
      ASSERT_TRUE(ours.count(name));
      EXPECT_EQ(ours[name].range, row.range);
      EXPECT_EQ(ours[name].covers, row.total ? 1 : 0);
      ++signatures;
      whole += row.total;
    }
    // Signed fields pdfsig gives no ranges for read as zeros here.
    for (const auto& [name, row] : ours) {
      if (!theirs.count(name)) {
        EXPECT_EQ(row.range, std::vector<int64_t>(4, 0)) << name;
      }
    }
  }
  // 20 signatures with ranges here, 9 of them over the whole file.
  EXPECT_GE(files, 20);
  // The floors catch a run that compares nothing: if pdfsig failed or changed its wording, theirs
  // would be empty and the loop above would pass without checking a signature.
  EXPECT_GE(signatures, 20);
  EXPECT_GE(whole, 8);
}

TEST(SignaturesCorpus, SignedBytesAndBlobsVerify) {
  if (!have_tools()) GTEST_SKIP() << "pdfsig or openssl is not installed";
  const TempDir dir;
  {
    OwnedDoc doc = open_corpus("qpdf/digitally-signed.pdf");
    const std::vector<SignatureRow> rows = signature_rows(doc.get());
    ASSERT_EQ(rows.size(), 1u);
    // The gap runs from 59599 to 64087, 4488 bytes: two angle brackets and 4486 hex digits, room
    // for 2243 bytes. The blob below is 1346 bytes, so the padding has been cut off.
    EXPECT_EQ(rows[0].range, (std::vector<int64_t>{0, 59599, 64087, 4759}));
    EXPECT_EQ(rows[0].covers, 1);
    EXPECT_EQ(rows[0].signer, "John Doe");
    const std::string blob = buffer_of(kx_doc_signature_contents, doc.get(), 0);
    EXPECT_EQ(blob.size(), 1346u);
    EXPECT_TRUE(openssl_verifies(buffer_of(kx_doc_signature_signed_bytes, doc.get(), 0), blob, dir));
  }
  {
    // Signed, then signed again: the first no longer covers the file.
    OwnedDoc doc = open_corpus("pyhanko/minimal-signed-twice-both-created.pdf");
    const std::vector<SignatureRow> rows = signature_rows(doc.get());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].covers, 0);
    EXPECT_EQ(rows[1].covers, 1);
    // Both still verify, as the first signature's range points at bytes that the second signing
    // left unchanged.
    for (int i = 0; i < 2; ++i) {
      EXPECT_TRUE(openssl_verifies(buffer_of(kx_doc_signature_signed_bytes, doc.get(), i),
                                   buffer_of(kx_doc_signature_contents, doc.get(), i), dir))
          << i;
    }
  }
  // One signature is listed in each of these, and none may be reported as covering the whole file.
  for (const char* name : {"base.pdf", "one-byterange.pdf", "signature-gap-too-big.pdf", "tail-uncovered.pdf",
                           "weird-byterange.pdf"}) {
    OwnedDoc doc = open_corpus(std::string("pyhanko/coverage-anomalies/") + name);
    const std::vector<SignatureRow> rows = signature_rows(doc.get());
    ASSERT_EQ(rows.size(), 1u) << name;
    EXPECT_EQ(rows[0].covers, 0) << name;
  }
  OwnedDoc unsigned_field = open_corpus("pdf-lib/with_signature.pdf");
  KxBuffer buf{};
  EXPECT_EQ(kx_doc_signature_signed_bytes(unsigned_field.get(), 0, &buf), KX_ERR_NOT_FOUND);
  EXPECT_STREQ(kx_last_error(), "not found: the field is not signed");
}

// One padding digit changed: no longer the whole file; one signed byte
// changed: still the whole file, but the digest no longer matches.
TEST(SignaturesCorpus, ChangesAfterSigning) {
  if (!have_tools()) GTEST_SKIP() << "pdfsig or openssl is not installed";
  const TempDir dir;
  const std::string original = kx::testing::read_file(kx::testing::corpus_dir() / "qpdf/digitally-signed.pdf");
  struct Case {
    std::string what;
    // The byte is replaced in place, so the file keeps its length and the range keeps its meaning.
    // 64087 - 2 is the last hex digit before the closing bracket, inside the gap; 1006 lies in the
    // first signed range.
    size_t offset;
    char byte;
    int covers;
    bool verifies;
    std::string pdfsig_says;
  };
  const Case cases[] = {
      {"a padding digit", 64087 - 2, '1', 0, true, "Not total document signed"},
      {"a byte of the first range", 1006, 'Y', 1, false, "Digest Mismatch."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string changed = original;
    // Guards the case itself: writing the byte already there would change nothing.
    ASSERT_NE(changed[c.offset], c.byte);
    changed[c.offset] = c.byte;
    const std::string path = dir.file("changed.pdf").string();
    kx::testing::write_file(path, changed);
    OwnedDoc doc = open_bytes(changed);
    const std::vector<SignatureRow> rows = signature_rows(doc.get());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].covers, c.covers);
    EXPECT_EQ(rows[0].signer, "John Doe");
    // Coverage looks at where the range lies, this at what the bytes are. A padding digit is
    // outside the signed bytes and leaves the digest alone; a signed byte breaks the digest
    // without moving the range.
    EXPECT_EQ(openssl_verifies(buffer_of(kx_doc_signature_signed_bytes, doc.get(), 0),
                               buffer_of(kx_doc_signature_contents, doc.get(), 0), dir),
              c.verifies);
    const auto pdfsig = kx::testing::run_tool({"pdfsig", "-nocert", path});
    ASSERT_TRUE(pdfsig);
    EXPECT_NE(pdfsig->out.find(c.pdfsig_says), std::string::npos) << pdfsig->out;
  }
}

}  // namespace
}  // namespace signatures_corpus_test
}  // namespace kx::capi_test
