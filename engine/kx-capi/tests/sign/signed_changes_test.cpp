// What a signed or certified document refuses: a signature where its
// certification allows no change, and a full rewrite that would leave its
// signatures invalid unless the caller drops them; an update keeps them.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../support/owned_doc.h"
#include "../support/owned_obj.h"
#include "../support/signature_rows.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {
namespace signed_changes_test {
namespace {

using kx::testing::TempDir;

// One page with signature field 5 (its own widget, with an appearance)
// signed by /V 6; `perms` goes into the catalog, `reference` into the
// signature dictionary. The blob is not a real signature: nothing here
// verifies one.
std::string signed_pdf(const std::string& perms = "", const std::string& reference = "") {
  // The object numbers are relied on further down: field 5 points at signature 6, and
  // certified_pdf names 6 again from the catalog. `perms` and `reference` are spliced in as raw
  // PDF syntax inside open dictionaries, so they must be whole key/value pairs.
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n"
             "{{object 1 0}} << /Type /Catalog /Pages 2 0 R /AcroForm 4 0 R " + perms + " >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [5 0 R] >> endobj\n"
             "{{object 4 0}} << /Fields [5 0 R] /SigFlags 3 >> endobj\n"
             "{{object 5 0}} << /FT /Sig /T (Approval) /Type /Annot /Subtype /Widget /Rect [10 10 60 30] /P 3 0 R "
             "/V 6 0 R /AP << /N 7 0 R >> >> endobj\n"
             "{{object 6 0}} << /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached "
             "/ByteRange [0 10 20 30] /Contents <3003020100> /Name (Kim Test) " + reference + " >> endobj\n"
             "{{object 7 0}} << /Type /XObject /Subtype /Form /BBox [0 0 50 20] /Length {{streamlen}} >>\n"
             "stream\n0 0 1 rg 0 0 50 20 re f\nendstream endobj\n"
             "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

// A certification takes two links: the catalog's /Perms names signature 6, and that signature's
// /Reference carries the DocMDP transform with its parameters. "/P 1" gives `/Type
// /TransformParams /P 1 /V /1.2`; an empty string leaves /P out, which a case below expects to
// read as permission 2.
std::string certified_pdf(const std::string& params) {
  return signed_pdf("/Perms << /DocMDP 6 0 R >>",
                    "/Reference [<< /Type /SigRef /TransformMethod /DocMDP /TransformParams << /Type /TransformParams " +
                        params + " /V /1.2 >> >>]");
}

// Answers with the same five bytes that the fixture holds in /Contents, whatever data it is
// handed.
int fixed_blob(void*, const uint8_t*, size_t, uint8_t* out, size_t cap) {
  const uint8_t blob[] = {0x30, 0x03, 0x02, 0x01, 0x00};
  // When the room is too small, the needed size is returned and nothing is written, so `out` is
  // never overrun.
  if (cap < sizeof blob) return static_cast<int>(sizeof blob);
  std::copy(std::begin(blob), std::end(blob), out);
  return static_cast<int>(sizeof blob);
}

// Widget 0 asks for a new field on page 0, which is why a successful call raises the row count
// from 1 to 2. The rectangle lies clear of the fixture's own widget at 10..60 by 10..30.
int sign_new_field(KxDocument* doc, const std::string& path, const char* options) {
  const KxRect rect{100, 100, 180, 140};
  return kx_doc_sign_with_options(doc, 0, 0, &rect, nullptr, 0, nullptr, "Lee Test", nullptr, nullptr, nullptr, 0,
                                  fixed_blob, nullptr, options, path.c_str());
}

TEST(SignedChanges, ACertificationThatAllowsNoChangeRefusesASignature) {
  struct Case {
    const char* what;
    std::string file;
    int permission;
    const char* options;
    int status;
  };
  // Permission 0 stands for a document without certification. A bad option wins over the
  // certification: "certified=yes" on a /P 1 file gives KX_ERR_ARGUMENT, not KX_ERR_CERTIFIED.
  const Case cases[] = {
      {"not certified", signed_pdf(), 0, nullptr, KX_OK},
      {"no changes", certified_pdf("/P 1"), 1, nullptr, KX_ERR_CERTIFIED},
      {"no changes, signed anyway", certified_pdf("/P 1"), 1, "certified=sign", KX_OK},
      {"form filling and signing", certified_pdf("/P 2"), 2, nullptr, KX_OK},
      {"also annotating", certified_pdf("/P 3"), 3, nullptr, KX_OK},
      {"no permission named", certified_pdf(""), 2, nullptr, KX_OK},
      {"an unknown option", signed_pdf(), 0, "sign=yes", KX_ERR_ARGUMENT},
      {"another value", certified_pdf("/P 1"), 1, "certified=yes", KX_ERR_ARGUMENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, so the existence check below cannot be met by a file that an
    // earlier case wrote.
    const TempDir dir;
    const std::string out = dir.file("signed.pdf").string();
    OwnedDoc doc = open_bytes(c.file);
    EXPECT_EQ(kx_doc_certification(doc.get()), c.permission);
    EXPECT_EQ(sign_new_field(doc.get(), out, c.options), c.status) << kx_last_error();
    EXPECT_EQ(std::filesystem::exists(out), c.status == KX_OK);
    if (c.status == KX_ERR_CERTIFIED) {
      EXPECT_EQ(last_error(),
                "certified: the document is certified to allow no changes, which a signature would break "
                "(certified=sign signs it anyway)");
      // The refusal must leave the open document alone too, not just the disk: its one row is
      // still the approval signature.
      EXPECT_EQ(signature_rows(doc.get()).size(), 1u) << "nothing was added";
    }
    if (c.status == KX_OK) {
      EXPECT_EQ(signature_rows(doc.get()).size(), 2u);
    }
  }
}

// Whether the signed field still holds its signature, and the catalog its
// /Perms, in the file written.
struct Written {
  bool is_signed = false;
  bool perms = false;
  bool appearance = false;
  std::string sig_flags;
};

// A missing handle and a PDF null object both count as absent.
bool present(const OwnedObj& value) { return value && kx_obj_is_null(value.get()) == 0; }

// Opens the written file afresh, so the answers come from its bytes and not from the handle that
// saved it. One row is expected even after a drop, because dropping empties the signature field
// but leaves it in the form.
Written read_back(const std::string& path) {
  KxDocument* raw = nullptr;
  EXPECT_EQ(kx_open(path.c_str(), nullptr, &raw), 0) << kx_last_error();
  OwnedDoc doc(raw);
  Written w;
  const std::vector<SignatureRow> rows = signature_rows(doc.get());
  EXPECT_EQ(rows.size(), 1u);
  // EXPECT_EQ above does not stop the function, so an empty list has to be guarded against before
  // front().
  w.is_signed = !rows.empty() && rows.front().is_signed;
  const OwnedObj catalog(kx_doc_catalog(doc.get()));
  w.perms = present(at(catalog.get(), "Perms"));
  w.sig_flags = text_of(at(catalog.get(), "AcroForm/SigFlags").get());
  const OwnedObj fields = at(catalog.get(), "AcroForm/Fields");
  const OwnedObj first(fields ? kx_array_get(fields.get(), 0) : nullptr);
  w.appearance = first && present(at(first.get(), "AP"));
  return w;
}

TEST(SignedChanges, AFullRewriteOfASignedDocumentDropsItsSignaturesOnlyWhenAsked) {
  struct Case {
    const char* options;
    int status;
    bool update;  // the opened bytes come first, the signature kept
  };
  // Empty options save as an update, while garbage or compression alone already means a full
  // rewrite. With incremental=yes, signatures=drop has nothing to do and the signature stays.
  const Case cases[] = {
      {"", KX_OK, true},
      {"incremental=yes,signatures=drop", KX_OK, true},
      {"garbage=yes", KX_ERR_SIGNED, false},
      {"incremental=no", KX_ERR_SIGNED, false},
      {"compress=yes,object-streams=yes", KX_ERR_SIGNED, false},
      {"compress=yes,signatures=drop", KX_OK, false},
      {"incremental=no,signatures=drop", KX_OK, false},
      {"signatures=keep", KX_ERR_ARGUMENT, false},
  };
  const std::string original = certified_pdf("/P 2");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const TempDir dir;
    const std::string out = dir.file("saved.pdf").string();
    // The target exists beforehand, so a refused save can be shown to leave its content untouched.
    kx::testing::write_file(out, "the old target");
    OwnedDoc doc = open_bytes(original);
    // A pending edit gives the update something to append after the original bytes.
    ASSERT_EQ(kx_doc_set_metadata(doc.get(), "Title", "edited"), 0);
    EXPECT_EQ(kx_doc_save(doc.get(), out.c_str(), c.options), c.status) << kx_last_error();
    if (c.status != KX_OK) {
      EXPECT_EQ(kx::testing::read_file(out), "the old target");
      if (c.status == KX_ERR_SIGNED) {
        EXPECT_EQ(last_error(),
                  "signed: rewriting the whole file would leave the document's 1 signature invalid: save as an "
                  "update (incremental=yes), or drop them with signatures=drop");
      }
      continue;
    }
    const std::string bytes = kx::testing::read_file(out);
    // An update appends, so the original is an exact prefix of the result. A full rewrite must not
    // begin with those bytes.
    EXPECT_EQ(bytes.substr(0, original.size()) == original, c.update);
    const Written w = read_back(out);
    EXPECT_EQ(w.is_signed, c.update);
    EXPECT_EQ(w.perms, c.update);
    EXPECT_EQ(w.appearance, c.update) << "a dropped signature's picture goes with it";
    // /SigFlags is a bit set: 3 is "signatures exist" (1) plus "append only" (2). After a drop the
    // field remains but nothing needs protecting from a rewrite, so only 1 is left.
    EXPECT_EQ(w.sig_flags, c.update ? "3" : "1");
    if (kx::testing::have_tool("qpdf")) {
      const auto check = kx::testing::run_tool({"qpdf", "--check", out});
      ASSERT_TRUE(check);
      EXPECT_EQ(check->exit_code, 0) << check->out;
    }
    // The open document keeps its signature whatever the copy dropped.
    EXPECT_EQ(signature_rows(doc.get()).front().is_signed, 1);
  }
}

TEST(SignedChanges, MemoryCopiesAndUnsignedDocuments) {
  OwnedDoc doc = open_bytes(signed_pdf());
  KxBuffer buffer{};
  // Null options here mean a full rewrite, unlike the empty string given to kx_doc_save above, so
  // a signed document is refused without any edit.
  EXPECT_EQ(kx_doc_save_memory(doc.get(), nullptr, &buffer), KX_ERR_SIGNED);
  EXPECT_EQ(buffer.data, nullptr);
  ASSERT_EQ(kx_doc_save_memory(doc.get(), "signatures=drop", &buffer), 0) << kx_last_error();
  // The bytes are copied out before the engine's buffer is freed on the next line.
  const std::string copy(reinterpret_cast<const char*>(buffer.data), buffer.len);
  kx_free_buffer(&buffer);
  OwnedDoc reread = open_bytes(copy);
  ASSERT_EQ(signature_rows(reread.get()).size(), 1u);
  EXPECT_EQ(signature_rows(reread.get()).front().is_signed, 0);

  // A form whose signature field holds no signature is rewritten as asked.
  std::string unsigned_file = signed_pdf();
  // Eight characters are replaced by eight spaces, so the offsets in the xref table stay right and
  // the file opens without repair. Signature object 6 is still in the file, but the field no
  // longer refers to it.
  unsigned_file.replace(unsigned_file.find("/V 6 0 R"), 8, "        ");
  OwnedDoc plain = open_bytes(unsigned_file);
  const TempDir dir;
  // The same option gives KX_ERR_SIGNED in the test above; what counts is a field holding a
  // signature, not the presence of a signature field or /SigFlags.
  EXPECT_EQ(kx_doc_save(plain.get(), dir.file("plain.pdf").string().c_str(), "garbage=yes"), 0) << kx_last_error();
}

}  // namespace
}  // namespace signed_changes_test
}  // namespace kx::capi_test
