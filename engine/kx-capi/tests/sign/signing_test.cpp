// Signing through the public header with a callback over OpenSSL's CMS
// signer, the results read by pdfsig, qpdf and the engine; and every
// failure leaving the folder, the document and its history as they were.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../support/owned_doc.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {
namespace signing_test {
namespace {

using kx::testing::TempDir;

// The tests that ask this skip when a tool is absent instead of failing.
bool have_tools() {
  return kx::testing::have_tool("openssl") && kx::testing::have_tool("pdfsig") && kx::testing::have_tool("qpdf");
}

// A self-signed certificate for "Kim Test" and its key, made once.
struct TestSigner {
  // Owns the folder of the certificate and key, so both files last as long as the signer does.
  // sign_with_openssl puts its scratch files here too.
  TempDir dir;
  std::string cert, key;
  TestSigner() {
    cert = dir.file("cert.pem").string();
    key = dir.file("key.pem").string();
    // -nodes leaves the key without a passphrase, so the later `openssl cms` call never stops to
    // ask for one.
    const auto made = kx::testing::run_tool({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj",
                                             "/CN=Kim Test", "-days", "2", "-keyout", key, "-out", cert});
    EXPECT_TRUE(made && made->exit_code == 0);
  }
};
// Built on first use, so a run that never reaches OpenSSL makes no key. Being static, it keeps its
// folder until the program ends.
const TestSigner& test_signer() {
  static const TestSigner signer;
  return signer;
}

// The callback's context: what it was handed, and what it answers.
struct Callback {
  // The input of the latest call, copied, so that it can be compared with the file after signing
  // has returned.
  std::string seen;
  size_t seen_cap = 0;
  int calls = 0;
  std::function<int(uint8_t* out, size_t cap)> answer;  // none: OpenSSL's detached CMS
};

// Records the call first, then either lets `answer` decide or passes the data through files to
// `openssl cms`. The result is the signature's length; 0 reports a failure, and a value above
// `cap` reports the size that would have been needed.
int sign_with_openssl(void* user, const uint8_t* data, size_t len, uint8_t* out, size_t cap) {
  auto* cb = static_cast<Callback*>(user);
  cb->seen.assign(reinterpret_cast<const char*>(data), len);
  cb->seen_cap = cap;
  ++cb->calls;
  if (cb->answer) return cb->answer(out, cap);
  const TestSigner& signer = test_signer();
  const std::string in = signer.dir.file("data.bin").string(), der = signer.dir.file("sig.der").string();
  kx::testing::write_file(in, cb->seen);
  // -binary keeps OpenSSL from translating line ends, which would change the digest. Without
  // -nodetach the CMS leaves the signed data out, as the adbe.pkcs7.detached subfilter requires.
  const auto run = kx::testing::run_tool({"openssl", "cms", "-sign", "-binary", "-outform", "DER", "-md", "sha256",
                                          "-signer", signer.cert, "-inkey", signer.key, "-in", in, "-out", der});
  if (!run || run->exit_code != 0) return 0;
  const std::string sig = kx::testing::read_file(der);
  // Nothing is written when the signature does not fit; the engine turns the larger number into
  // its limit error.
  if (sig.size() > cap) return static_cast<int>(sig.size());
  std::copy(sig.begin(), sig.end(), out);
  return static_cast<int>(sig.size());
}

// With `widget` 0 a new field is made at `rect`; another number signs that existing widget. With
// `size` 0 the engine reserves its default, 8192 bytes as the first test checks.
int sign(KxDocument* doc, const std::string& path, Callback& cb, int page = 0, int widget = 0, size_t size = 0) {
  const KxRect rect{20, 20, 180, 60};
  return kx_doc_sign(doc, page, widget, &rect, nullptr, 0, nullptr, "Kim Test", "Approved", "Seoul", nullptr, size,
                     sign_with_openssl, &cb, path.c_str());
}

// Gives an empty report when the tool could not be run, so the callers' searches fail and the test
// with them.
std::string pdfsig(const std::string& path, const std::string& password = "") {
  std::vector<std::string> argv = {"pdfsig"};
  if (!password.empty()) argv.insert(argv.end(), {"-upw", password});
  argv.push_back(path);
  const auto run = kx::testing::run_tool(argv);
  return run ? run->out : "";
}

// Returns the four /ByteRange numbers of the last signed row, or an empty vector when no row is
// signed. In that case `covers` is not written, so it keeps the caller's earlier value.
std::vector<int64_t> last_range(KxDocument* doc, int* covers = nullptr) {
  KxSignature* sigs = nullptr;
  int count = 0;
  EXPECT_EQ(kx_doc_signatures(doc, &sigs, &count), 0) << kx_last_error();
  std::vector<int64_t> out;
  for (int i = 0; i < count; ++i) {
    if (!sigs[i].is_signed) continue;
    // Copied into the vector because the rows are freed before the return.
    out.assign(sigs[i].byte_range, sigs[i].byte_range + 4);
    if (covers) *covers = sigs[i].covers_file;
  }
  kx_free_signatures(sigs, count);
  return out;
}

// Every object qpdf lists at an offset starts there.
void expect_offsets_as_qpdf_reads_them(const std::string& path, const std::string& bytes) {
  const auto check = kx::testing::run_tool({"qpdf", "--check", path});
  ASSERT_TRUE(check);
  EXPECT_EQ(check->exit_code, 0) << check->out;
  const auto xref = kx::testing::run_tool({"qpdf", "--show-xref", path});
  ASSERT_TRUE(xref);
  size_t at = 0, seen = 0;
  // Only entries with an "offset = " are visited; objects inside object streams are listed without
  // one and have no "N 0 obj" header to compare.
  while ((at = xref->out.find("offset = ", at)) != std::string::npos) {
    // Goes back to the start of the line. On the first line rfind gives npos, and adding 1 wraps
    // it to 0.
    const size_t line = xref->out.rfind('\n', at) + 1;
    const std::string num = xref->out.substr(line, xref->out.find('/', line) - line);
    const uint64_t offset = std::stoull(xref->out.substr(at + 9));
    // The text " 0 obj" is 6 characters, so for object 12 the 8 bytes at its offset must read "12
    // 0 obj". This takes generation 0 for granted.
    EXPECT_EQ(bytes.substr(offset, num.size() + 6), num + " 0 obj") << num;
    at += 9;
    ++seen;
  }
  // Without this, a listing in which nothing matched would pass with no offset compared.
  EXPECT_GT(seen, 0u);
}

TEST(Signing, NewFieldSignedAsPdfsigAndQpdfReadIt) {
  if (!have_tools()) GTEST_SKIP() << "openssl, pdfsig or qpdf is not installed";
  const TempDir dir;
  const std::string source = dir.file("in.pdf").string(), out = dir.file("out.pdf").string();
  kx::testing::write_file(source, blank_pages_pdf(2));
  KxDocument* raw = nullptr;
  ASSERT_EQ(kx_open(source.c_str(), nullptr, &raw), 0);
  OwnedDoc doc(raw);
  Callback cb;
  ASSERT_EQ(sign(doc.get(), out, cb, 1), 0) << kx_last_error();
  const std::string bytes = kx::testing::read_file(out);
  const std::string original = kx::testing::read_file(source);
  // Signing appends to the source, so every original byte must still be in place.
  EXPECT_EQ(bytes.substr(0, original.size()), original);

  int covers = 0;
  // The range is asked of the handle that signed, without reopening, since that handle now stands
  // for the signed file.
  const std::vector<int64_t> r = last_range(doc.get(), &covers);
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0], 0);
  // The gap between the two ranges is the /Contents string: 8192 reserved bytes as two hex digits
  // each, plus the angle brackets, 2 * 8192 + 2 = 16386.
  EXPECT_EQ(r[2] - r[1], 16386);
  // The second range has to end at the last byte of the file, or the signature would not cover all
  // of it.
  EXPECT_EQ(r[2] + r[3], static_cast<int64_t>(bytes.size()));
  EXPECT_EQ(covers, 1);
  EXPECT_EQ(bytes[r[1]], '<');
  EXPECT_EQ(bytes[r[2] - 1], '>');
  // The callback must get exactly the two ranges joined, with the final /ByteRange numbers already
  // in them. If a byte were changed after the callback, this comparison and the digest would both
  // fail.
  EXPECT_EQ(cb.seen, bytes.substr(0, r[1]) + bytes.substr(r[2]));
  EXPECT_EQ(cb.seen_cap, 8192u);
  // Searched from the end of the original, so only what signing added can match. As annotation
  // flags, 132 is print (4) plus locked (128).
  EXPECT_NE(bytes.find("/F 132", original.size()), std::string::npos);
  EXPECT_NE(bytes.find("/SigFlags 3", original.size()), std::string::npos);

  const std::string report = pdfsig(out);
  for (const char* line : {"Signature Type: adbe.pkcs7.detached", "Total document signed", "Signature is Valid.",
                           "Signer Certificate Common Name: Kim Test"}) {
    EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
  }
  expect_offsets_as_qpdf_reads_them(out, bytes);

  // The handle stands for the signed file: nothing to undo, and a later
  // edit lands after the signature, which then no longer covers the file.
  EXPECT_EQ(kx_doc_can_undo(doc.get()), 0);
  ASSERT_EQ(kx_doc_set_metadata(doc.get(), "Title", "later"), 0) << kx_last_error();
  const std::string later = dir.file("later.pdf").string();
  ASSERT_EQ(kx_doc_save(doc.get(), later.c_str(), "incremental=yes"), 0) << kx_last_error();
  EXPECT_EQ(kx::testing::read_file(later).substr(0, bytes.size()), bytes);
  KxDocument* again = nullptr;
  ASSERT_EQ(kx_open(later.c_str(), nullptr, &again), 0);
  OwnedDoc reopened(again);
  // `covers` still holds 1 from the first check and is written only for a signed row, so reading 0
  // next also shows that the signature was found in the reopened file.
  last_range(reopened.get(), &covers);
  EXPECT_EQ(covers, 0);
}

// The encrypted corpus files' own unsigned fields: signed with every other
// string encrypted and /Contents left in plain hex.
TEST(Signing, EncryptedFilesSignTheirOwnField) {
  if (!have_tools()) GTEST_SKIP() << "openssl, pdfsig or qpdf is not installed";
  const TempDir dir;
  for (const char* name : {"pyhanko/minimal-with-field-aes256.pdf", "pyhanko/minimal-with-field-rc4.pdf"}) {
    SCOPED_TRACE(name);
    OwnedDoc doc = open_corpus(name, "usersecret");
    KxSignature* sigs = nullptr;
    int count = 0;
    ASSERT_EQ(kx_doc_signatures(doc.get(), &sigs, &count), 0);
    ASSERT_EQ(count, 1);
    // The numbers are taken out of the rows before these are freed. Passing the widget on makes
    // sign() fill the field the file already has instead of adding another.
    const int widget = sigs[0].widget, page = sigs[0].page;
    EXPECT_STREQ(sigs[0].name, "Sig1");
    kx_free_signatures(sigs, count);
    const std::string out = dir.file("signed.pdf").string();
    Callback cb;
    ASSERT_EQ(sign(doc.get(), out, cb, page, widget), 0) << kx_last_error();
    int covers = 0;
    const std::vector<int64_t> r = last_range(doc.get(), &covers);
    EXPECT_EQ(covers, 1);
    // pdfsig needs the user password as well, because the output stays encrypted.
    const std::string report = pdfsig(out, "usersecret");
    EXPECT_NE(report.find("Signature is Valid."), std::string::npos) << report;
    EXPECT_NE(report.find("Total document signed"), std::string::npos) << report;
  }
}

TEST(Signing, ReservedSizesAndTheSignatureInThem) {
  if (!have_tools()) GTEST_SKIP() << "openssl, pdfsig or qpdf is not installed";
  const TempDir dir;
  struct Case {
    size_t asked, reserved;
    int length;
  };
  // The requested size is held between 256 and 1,048,576 bytes: 100 is raised, 5,000,000 is
  // lowered, and 8192 is used as it is.
  const Case cases[] = {{100, 256, 200}, {5'000'000, 1'048'576, 3000}, {8192, 8192, 3000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    OwnedDoc doc = open_bytes(blank_pages_pdf(1));
    Callback cb;
    // Builds a blob of an exact length with a DER header in front: a sequence tag, a marker for
    // two length bytes, then the length without these 4 bytes. For 200 that is 196, bytes 00 C4;
    // for 3000 it is 2996, bytes 0B B4.
    cb.answer = [&](uint8_t* out, size_t) {
      out[0] = 0x30;
      out[1] = 0x82;
      out[2] = static_cast<uint8_t>((c.length - 4) >> 8);
      out[3] = static_cast<uint8_t>((c.length - 4) & 0xFF);
      std::fill(out + 4, out + c.length, 0xA5);
      return c.length;
    };
    const std::string out = dir.file("sized.pdf").string();
    ASSERT_EQ(sign(doc.get(), out, cb, 0, 0, c.asked), 0) << kx_last_error();
    EXPECT_EQ(cb.seen_cap, c.reserved);
    const std::vector<int64_t> r = last_range(doc.get());
    ASSERT_EQ(r.size(), 4u);
    // With 256 bytes reserved, the gap is 2 * 256 + 2 = 514 characters.
    EXPECT_EQ(static_cast<size_t>(r[2] - r[1]), 2 * c.reserved + 2);
    KxBuffer blob{};
    ASSERT_EQ(kx_doc_signature_contents(doc.get(), 0, &blob), 0) << kx_last_error();
    // Reading the contents back gives the blob's own length and not the reserved one, so the
    // padding is left off.
    EXPECT_EQ(blob.len, static_cast<size_t>(c.length));
    kx_free_buffer(&blob);
    const std::string bytes = kx::testing::read_file(out);
    // The unused room is filled with hex zeros. They begin after the "<" and the blob's digits:
    // 200 bytes in 256 leave 56, which is 112 zeros.
    EXPECT_EQ(bytes.substr(r[1] + 1 + 2 * c.length, 2 * (c.reserved - c.length)),
              std::string(2 * (c.reserved - c.length), '0'));
  }
}

// The caller's appearance becomes the widget's normal appearance, its box
// the widget's size; pdftoppm draws it where the widget lies.
TEST(Signing, CallersAppearanceIsTheWidgets) {
  if (!have_tools() || !kx::testing::have_tool("pdftoppm")) GTEST_SKIP() << "tools missing";
  const TempDir dir;
  OwnedDoc doc = open_bytes(blank_pages_pdf(1));
  Callback cb;
  const KxRect rect{20, 20, 180, 60};
  // The fill covers the whole 160 by 40 box in red, so a pixel anywhere inside the widget will do
  // for the check.
  const std::string content = "1 0 0 rg 0 0 160 40 re f";
  const std::string out = dir.file("drawn.pdf").string();
  ASSERT_EQ(kx_doc_sign(doc.get(), 0, 0, &rect, reinterpret_cast<const uint8_t*>(content.data()), content.size(),
                        nullptr, nullptr, nullptr, nullptr, nullptr, 0, sign_with_openssl, &cb, out.c_str()),
            0)
      << kx_last_error();
  const std::string bytes = kx::testing::read_file(out);
  // The box is the rectangle's size moved to the origin: 180 - 20 = 160 wide and 60 - 20 = 40
  // high.
  EXPECT_NE(bytes.find("/BBox[0 0 160 40]"), std::string::npos);
  // At 72 dpi a pixel is one point, so -x and -y can be given in page units. With no output name,
  // pdftoppm writes the image to standard output.
  const auto ppm = kx::testing::run_tool({"pdftoppm", "-r", "72", "-x", "100", "-y", "40", "-W", "1", "-H", "1", out});
  ASSERT_TRUE(ppm && ppm->exit_code == 0);
  // One pixel inside the widget (display y 40 is inside 20..60): red.
  ASSERT_GE(ppm->out.size(), 3u);
  // The last three bytes of a one-pixel PPM are its colour. The explicit length is needed because
  // the literal contains zero bytes, which would otherwise end the string early.
  EXPECT_EQ(ppm->out.substr(ppm->out.size() - 3), std::string("\xFF\x00\x00", 3));
  EXPECT_NE(pdfsig(out).find("Signature is Valid."), std::string::npos);
}

TEST(Signing, ArgumentChecks) {
  const TempDir dir;
  const std::string out = dir.file("never.pdf").string();
  // The page carries a square annotation as object 4, so that the last case can name a widget that
  // exists but is no signature field.
  OwnedDoc doc = open_bytes(kx::testing::PdfFixture::from_template(
                                "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                                "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                                "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [4 0 R] "
                                ">> endobj\n"
                                "{{object 4 0}} << /Type /Annot /Subtype /Square /Rect [0 0 10 10] >> endobj\n"
                                "{{xref}}\n{{trailer}}\n{{startxref}}\n")
                                .bytes);
  Callback cb;
  const std::string bad_utf8 = "\xff";
  struct Case {
    std::function<int()> call;
    std::string message;
  };
  // The messages are compared word for word, so a change to the engine's wording shows up here.
  // Pages count from 0, which makes page 1 the first one out of range in this one-page file.
  const Case cases[] = {
      {[&] { return kx_doc_sign(nullptr, 0, 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                                sign_with_openssl, &cb, out.c_str()); },
       "invalid argument: document handle must not be NULL"},
      {[&] { return sign(doc.get(), out, cb, 1); }, "invalid argument: page 1 out of range (document has 1 pages)"},
      {[&] { return kx_doc_sign(doc.get(), 0, 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                                nullptr, nullptr, out.c_str()); },
       "invalid argument: callback must not be NULL"},
      {[&] { return kx_doc_sign(doc.get(), 0, 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                                sign_with_openssl, &cb, nullptr); },
       "invalid argument: out_path must not be NULL"},
      {[&] { return kx_doc_sign(doc.get(), 0, 0, nullptr, nullptr, 0, nullptr, bad_utf8.c_str(), nullptr, nullptr,
                                nullptr, 0, sign_with_openssl, &cb, out.c_str()); },
       "invalid argument: signer_name is not valid UTF-8"},
      {[&] { return sign(doc.get(), out, cb, 0, 4); }, "invalid argument: the annotation is not a signature field"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.call(), KX_ERR_ARGUMENT) << c.message;
    EXPECT_EQ(std::string(kx_last_error()), c.message);
  }
  // Every bad argument has to be turned down before the callback runs, as a real signer might
  // prompt the user or use up a key operation.
  EXPECT_EQ(cb.calls, 0);
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_EQ(kx_doc_history_count(doc.get()), 0);
}

// Each failure: the given status, no file in the folder but what was there,
// the target unchanged, the history and the redo step as they were.
TEST(Signing, FailuresLeaveEverythingAsItWas) {
  if (!have_tools()) GTEST_SKIP() << "openssl, pdfsig or qpdf is not installed";
  struct Case {
    std::string what;
    int status;
    std::string message;
    // Runs on the opened document just before signing. It may change the document, the callback's
    // answer or the widget to sign.
    std::function<void(KxDocument*, Callback&, int& widget)> arrange;
    std::string file = blank_pages_pdf(1);
    std::string output = "target.pdf";  // in the test's folder
  };
  std::string signed_file;
  {
    // Signs a blank page once in its own folder; only the bytes outlive the block, as input for
    // the "already signed" case.
    const TempDir dir;
    OwnedDoc doc = open_bytes(blank_pages_pdf(1));
    Callback cb;
    ASSERT_EQ(sign(doc.get(), dir.file("s.pdf").string(), cb), 0) << kx_last_error();
    signed_file = kx::testing::read_file(dir.file("s.pdf"));
  }
  std::string repaired = blank_pages_pdf(1);
  // Breaks the keyword without changing the file's length. The engine then has to repair the file
  // to open it, and signing such a file is expected to be unsupported.
  repaired.replace(repaired.find("startxref"), 9, "startxrex");
  std::vector<Case> cases = {
      {"the callback gives nothing", KX_ERR_OTHER, "the signature callback failed",
       [](KxDocument*, Callback& cb, int&) { cb.answer = [](uint8_t*, size_t) { return 0; }; }},
      {"the callback gives too much", KX_ERR_LIMIT, "limit exceeded: signature is 9000 bytes, only 8192 reserved",
       [](KxDocument*, Callback& cb, int&) { cb.answer = [](uint8_t*, size_t) { return 9000; }; }},
      {"a signed field", KX_ERR_ARGUMENT, "invalid argument: the signature field is already signed",
       [](KxDocument* doc, Callback&, int& widget) {
         // Looks up the widget number in the opened file. An ASSERT that fails in here leaves only
         // this lambda, not the test.
         KxSignature* sigs = nullptr;
         int count = 0;
         ASSERT_EQ(kx_doc_signatures(doc, &sigs, &count), 0);
         ASSERT_EQ(count, 1);
         widget = sigs[0].widget;
         kx_free_signatures(sigs, count);
       },
       signed_file},
      {"an open operation", KX_ERR_ARGUMENT,
       "invalid argument: cannot sign while an operation is open (kx_doc_end_op first)",
       [](KxDocument* doc, Callback&, int&) { ASSERT_EQ(kx_doc_begin_op(doc, "mine"), 0); }},
      // (Tests run as root too, whom a folder's mode does not stop.)
      {"a folder that cannot be written", KX_ERR_IO, "", [](KxDocument*, Callback&, int&) {}, blank_pages_pdf(1),
       "missing/target.pdf"},
      {"a repaired file", KX_ERR_UNSUPPORTED, "", [](KxDocument*, Callback&, int&) {}, repaired},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TempDir dir;
    // The output gets a folder of its own, so the listing below shows anything that signing left
    // behind.
    const std::string folder = dir.file("out").string();
    std::filesystem::create_directory(folder);
    const std::string target = folder + "/target.pdf";
    kx::testing::write_file(target, "the old target");
    OwnedDoc doc = open_bytes(c.file);
    // One edit undone: its redo step must survive the failure.
    ASSERT_EQ(kx_doc_set_metadata(doc.get(), "Title", "x"), 0);
    ASSERT_EQ(kx_doc_undo(doc.get()), 0);
    // Counted after the undo, so it is the state that the failed signing must return to.
    const int history = kx_doc_history_count(doc.get());
    Callback cb;
    int widget = 0;
    c.arrange(doc.get(), cb, widget);
    const int status = sign(doc.get(), folder + "/" + c.output, cb, 0, widget);
    EXPECT_EQ(status, c.status) << kx_last_error();
    // An empty message means that only the status is checked.
    if (!c.message.empty()) {
      EXPECT_EQ(std::string(kx_last_error()), c.message);
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) left.push_back(entry.path().filename());
    // Comparing the whole listing also catches a temporary file that was not removed, which a look
    // at the target alone would miss.
    EXPECT_EQ(left, std::vector<std::string>{"target.pdf"});
    EXPECT_EQ(kx::testing::read_file(target), "the old target");
    // The operation opened by `arrange` has to be closed before the history is read. It made no
    // change, so closing it must neither add a step nor lose the redo.
    if (c.what == "an open operation") {
      ASSERT_EQ(kx_doc_end_op(doc.get()), 0);
    }
    EXPECT_EQ(kx_doc_history_count(doc.get()), history);
    EXPECT_EQ(kx_doc_can_redo(doc.get()), 1);
  }
}

}  // namespace
}  // namespace signing_test
}  // namespace kx::capi_test
