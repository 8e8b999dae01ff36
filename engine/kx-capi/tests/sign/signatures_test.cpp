// Signature fields through the public header, on files the tests write with
// their byte ranges filled in as a signer fills them: the listing, the bytes
// a signature covers, its blob, and when a signature covers the file.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "../support/owned_doc.h"
#include "../support/signature_rows.h"
#include "kx/testing/pdf_fixture.h"

namespace kx::capi_test {
namespace {


// The status and, on success, the bytes; on failure the message.
struct Read {
  int status = -1;
  std::string bytes;
};
// Both byte exports share one signature, so a function pointer serves for either. The error text
// is copied right after the call, before another engine call can replace it, and the buffer is
// freed just on success, since a failure leaves it empty.
Read read_with(int (*export_fn)(KxDocument*, int, KxBuffer*), KxDocument* doc, int index) {
  KxBuffer buf{};
  Read r;
  r.status = export_fn(doc, index, &buf);
  r.bytes = r.status == 0 ? std::string(reinterpret_cast<const char*>(buf.data), buf.len) : kx_last_error();
  if (r.status == 0) kx_free_buffer(&buf);
  return r;
}
Read signed_bytes(KxDocument* doc, int index) { return read_with(kx_doc_signature_signed_bytes, doc, index); }
Read contents(KxDocument* doc, int index) { return read_with(kx_doc_signature_contents, doc, index); }

// The loop variable is unsigned because a negative char would be widened with its sign: 0xC3 would
// format as FFFFFFC3 and be cut to "FF" by the three-byte buffer.
std::string hex_of(const std::string& bytes) {
  std::string out;
  char two[3];
  for (const unsigned char c : bytes) {
    std::snprintf(two, sizeof two, "%02X", c);
    out += two;
  }
  return out;
}

// A DER SEQUENCE of `total` bytes with the long length form 0x82.
std::string der_blob(size_t total) {
  // The header takes four bytes: the tag, 0x82 and a two-byte length, high byte first. For a total
  // of 3000 the content is 2996, or 0x0BB4, written as 0B B4. The total must be at least 4 and the
  // content must fit in 16 bits.
  const size_t content = total - 4;
  std::string blob = {'\x30', '\x82', static_cast<char>(content >> 8), static_cast<char>(content & 0xFF)};
  // The filler is letters, so no content byte is zero and the blob's end cannot be mistaken for
  // padding.
  for (size_t i = 0; i < content; ++i) blob += static_cast<char>('a' + i % 26);
  return blob;
}

// Four ten-digit numbers, 45 characters with brackets and spaces. Ranges are measured while this
// text is still in the file, so the text that replaces it must have the same width or the later
// offsets would be wrong.
constexpr const char* kPlaceholder = "[0000000000 0000000000 0000000000 0000000000]";

// The /ByteRange placeholder overwritten, at the same width, with `range`.
void put_range(std::string& file, const std::vector<int64_t>& range) {
  char text[64];
  // Zero-padding to ten digits keeps the width at 45 characters for values from 0 to
  // 9,999,999,999.
  std::snprintf(text, sizeof text, "[%010lld %010lld %010lld %010lld]", static_cast<long long>(range[0]),
                static_cast<long long>(range[1]), static_cast<long long>(range[2]), static_cast<long long>(range[3]));
  const size_t at = file.find(kPlaceholder);
  // A fatal assertion returns from this helper but not from its caller, which goes on with the
  // placeholder unfilled while the test is marked as failed.
  ASSERT_NE(at, std::string::npos);
  file.replace(at, std::string(kPlaceholder).size(), text);
}

// The range a signer writes: everything but the /Contents string of `marker`.
std::vector<int64_t> signer_range(const std::string& file, const std::string& marker = "/Contents <") {
  // The marker ends in the opening bracket, so this is the bracket's own index, and close is one
  // past the closing bracket. The gap thus holds both brackets. The marker must occur in the file;
  // its first occurrence is used.
  const size_t open = file.find(marker) + marker.size() - 1;
  const size_t close = file.find('>', open) + 1;
  // The second range runs to the end of the file: its offset and length add up to the file size.
  return {0, static_cast<int64_t>(open), static_cast<int64_t>(close), static_cast<int64_t>(file.size() - close)};
}

// What varies between the files signed_pdf builds; the defaults give a 3000-byte blob in a
// separate signature object.
struct SignedFile {
  std::string blob = der_blob(3000);
  // Counted in bytes, so the placeholder has twice as many hex digits. It must not be smaller than
  // the blob, which would otherwise be cut.
  size_t reserved = 8192;
  bool direct_v = false;      // /V written inside the field
  std::string extra_v;        // more signature dictionary entries
  std::string extra_objects;  // more objects after the signature
};

// One page, one signature field 5 with its widget in the field, /V object
// 6 (or direct) holding the blob in a zero-padded placeholder.
std::string signed_pdf(const SignedFile& f) {
  std::string hex = hex_of(f.blob);
  // Pads with the digit '0': 3000 bytes give 6000 digits, followed by 10384 zeros up to 16384. An
  // empty blob gives zeros alone.
  hex.resize(f.reserved * 2, '0');
  // The same dictionary text serves both layouts, placed inside field 5 or as object 6. The range
  // stays a placeholder, since its offsets are not known until the whole file is laid out.
  const std::string v = "<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached /ByteRange " +
                        std::string(kPlaceholder) + " /Contents <" + hex +
                        "> /Name (Kim Test) /Reason (Approved) /Location (Seoul) /M (D:20261230120000+09'00') " +
                        f.extra_v + ">>";
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n"
             "{{object 1 0}} << /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R] /SigFlags 3 >> >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [5 0 R] >> endobj\n"
             "{{object 5 0}} << /FT /Sig /T (Approval) /Type /Annot /Subtype /Widget /Rect [10 10 60 30] /P 3 0 R "
             "/V " + (f.direct_v ? v : "6 0 R") + " >> endobj\n" +
             (f.direct_v ? "" : "{{object 6 0}} " + v + " endobj\n") + f.extra_objects +
             "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

// The order matters: the file is built whole, then measured, then the range is written over the
// placeholder without moving a byte. Callers may measure the result again and get the same range.
std::string signed_as_a_signer_signs(const SignedFile& f) {
  std::string file = signed_pdf(f);
  put_range(file, signer_range(file));
  return file;
}

TEST(Signatures, SignedFieldListsItsValuesBytesAndBlob) {
  for (const bool direct : {false, true}) {
    SCOPED_TRACE(direct ? "direct /V" : "/V an object");
    SignedFile f;
    f.direct_v = direct;
    const std::string file = signed_as_a_signer_signs(f);
    OwnedDoc doc = open_bytes(file);
    const std::vector<SignatureRow> rows = signature_rows(doc.get());
    ASSERT_EQ(rows.size(), 1u);
    const SignatureRow& r = rows[0];
    // Measured again on the finished file, independently of the engine.
    const std::vector<int64_t> range = signer_range(file);
    EXPECT_EQ(r.range, range);
    EXPECT_EQ(r.name, "Approval");
    EXPECT_EQ(r.page, 0);
    // The field and its widget are one dictionary here, so the widget's object number is the
    // field's own.
    EXPECT_EQ(r.widget, 5);
    EXPECT_EQ(r.is_signed, 1);
    EXPECT_EQ(r.covers, 1);
    EXPECT_EQ(r.signer, "Kim Test");
    EXPECT_EQ(r.reason, "Approved");
    EXPECT_EQ(r.location, "Seoul");
    EXPECT_EQ(r.date, "D:20261230120000+09'00'");
    const Read bytes = signed_bytes(doc.get(), 0);
    ASSERT_EQ(bytes.status, 0) << bytes.bytes;
    // The signed bytes are the two ranges joined with nothing between them; the first starts at 0
    // and the second runs to the end.
    EXPECT_EQ(bytes.bytes, file.substr(0, range[1]) + file.substr(range[2]));
    // 3,000 bytes of DER in 8,192 reserved: exactly the element.
    const Read blob = contents(doc.get(), 0);
    ASSERT_EQ(blob.status, 0) << blob.bytes;
    EXPECT_EQ(blob.bytes, f.blob);
  }
}

TEST(Signatures, BlobsTrimmedToTheirElementOrTheirLastNonZeroByte) {
  struct Case {
    std::string blob, expected, what;
  };
  // The length is passed because blobs in this test can hold zero bytes, where a plain C string
  // would end. Here 0x05 announces five bytes, so the element is 2 + 5 = 7 long.
  const std::string short_der = std::string("\x30\x05hello", 7);
  const Case cases[] = {
      {der_blob(3000), der_blob(3000), "long form 0x82"},
      {short_der, short_der, "short form"},
      {std::string("\x01\x02\x03\x00\x04\x05", 6), std::string("\x01\x02\x03\x00", 4), "a short element"},
      {std::string("\x30\x85\x01\x00\x04", 5), std::string("\x30\x85\x01\x00\x04", 5),
       "no DER length form: zeros cut"},
      {std::string("\x30\x84\xFF\xFF\xFF\xFF\x01", 7), std::string("\x30\x84\xFF\xFF\xFF\xFF\x01", 7),
       "element longer than the placeholder: zeros cut"},
      {"", "", "a placeholder of zeros"},
  };
  // The blob ends where its DER length says. 01 02 03 00 04 05 announces two content bytes, so it
  // is cut to four: the zero belongs to the element and stays, the 04 05 behind it goes. Where the
  // length form is not accepted or exceeds the placeholder, the trailing zeros are cut instead,
  // and a placeholder of zeros reads as an empty blob with success.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SignedFile f;
    f.blob = c.blob;
    // Larger than the longest blob, 3000 bytes, so zeros follow the blob in each case.
    f.reserved = 4096;
    OwnedDoc doc = open_bytes(signed_as_a_signer_signs(f));
    const Read blob = contents(doc.get(), 0);
    ASSERT_EQ(blob.status, 0) << blob.bytes;
    EXPECT_EQ(blob.bytes, c.expected);
  }
}

// Only a range that leaves out exactly the signature's own /Contents, with
// nothing but zeros after the blob, covers the file.
TEST(Signatures, CoversTheFileOnlyWhenTheGapIsItsOwnContents) {
  struct Case {
    std::string what;
    SignedFile file;
    // Receives the file with its range still a placeholder, so each change must write a range
    // itself. Changes to other bytes come after put_range.
    std::function<void(std::string&)> change;
  };
  // A blob and its padding as a signer writes them, in an object of its own.
  const std::string decoy = "{{object 7 0}} << /Contents <3003010203" + std::string(54, '0') + "> >> endobj\n";
  std::vector<Case> cases;
  cases.push_back({"as signed", {}, [](std::string& file) { put_range(file, signer_range(file)); }});
  cases.push_back({"a padding digit changed", {}, [](std::string& file) {
                     put_range(file, signer_range(file));
                     // The first '>' after the marker closes the string, so the byte before it is
                     // the last padding digit.
                     const size_t close = file.find('>', file.find("/Contents <"));
                     file[close - 1] = '1';
                   }});
  cases.push_back({"a non-hex digit in the gap", {}, [](std::string& file) {
                     put_range(file, signer_range(file));
                     // 11 skips the marker and 6000 the digits of the 3000-byte blob, which puts
                     // the G on the first padding digit, directly behind the blob.
                     file[file.find("/Contents <") + 11 + 6000] = 'G';
                   }});
  cases.push_back({"one byte past the end", {}, [](std::string& file) {
                     put_range(file, signer_range(file));
                     // The range was measured before the space was added, so it now ends one byte
                     // short of the file.
                     file += ' ';
                   }});
  cases.push_back({"the gap ends a byte early", {}, [](std::string& file) {
                     std::vector<int64_t> r = signer_range(file);
                     // Moves the closing bracket into the second range. Offset and length change
                     // by opposite amounts, so the range still ends at the end of the file and
                     // just the gap is wrong.
                     r[2] -= 1;
                     r[3] += 1;
                     put_range(file, r);
                   }});
  SignedFile with_decoy;
  with_decoy.extra_objects = decoy;
  // The range is well formed and reaches the end of the file, but it leaves out object 7's string,
  // so the signature's own /Contents falls inside the signed bytes.
  cases.push_back({"the gap is another object's /Contents", with_decoy, [](std::string& file) {
                     const size_t other = file.find("7 0 obj");
                     std::vector<int64_t> r = signer_range(file.substr(other), "/Contents <");
                     // Positions were found in the part of the file starting at object 7, so its
                     // offset is added to both; the last length is then computed from the whole
                     // file's size.
                     r = {0, r[1] + static_cast<int64_t>(other), r[2] + static_cast<int64_t>(other), 0};
                     r[3] = static_cast<int64_t>(file.size()) - r[2];
                     put_range(file, r);
                   }});
  cases.push_back({"the gap holds more than the string", {}, [](std::string& file) {
                     std::vector<int64_t> r = signer_range(file);
                     // Leaves 20 further bytes unsigned after the closing bracket, among them the
                     // whole /Name entry.
                     r[2] += 20;
                     r[3] -= 20;
                     put_range(file, r);
                   }});
  cases.push_back({"the range starts past 0", {}, [](std::string& file) {
                     std::vector<int64_t> r = signer_range(file);
                     // Byte 0 is left out while the gap stays in place, since the first range's
                     // length shrinks by the same one byte.
                     r[0] = 1;
                     r[1] -= 1;
                     put_range(file, r);
                   }});
  // Matched to the cases by position, so a new case needs its value at the same index. Just the
  // untouched file counts as covered.
  const bool expected[] = {true, false, false, false, false, false, false, false};
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    std::string file = signed_pdf(cases[i].file);
    cases[i].change(file);
    OwnedDoc doc = open_bytes(file);
    const std::vector<SignatureRow> rows = signature_rows(doc.get());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].covers, expected[i] ? 1 : 0);
    // The blob is never taken from a gap that holds more than one string.
    const Read blob = contents(doc.get(), 0);
    ASSERT_EQ(blob.status, 0) << blob.bytes;
    // For the G case the status alone is checked. Elsewhere the blob is whole: a changed last
    // padding digit lies beyond the DER element and is cut, and with the decoy the field's own
    // 3000 bytes come back, not the other object's 30 03 01 02 03.
    if (cases[i].what != "a non-hex digit in the gap") {
      EXPECT_EQ(blob.bytes, der_blob(3000));
    }
  }
}

TEST(Signatures, AnUpdateAfterTheSignatureUncoversItAndKeepsItsBytes) {
  const std::string file = signed_as_a_signer_signs(SignedFile{});
  OwnedDoc doc = open_bytes(file);
  const std::string before = signed_bytes(doc.get(), 0).bytes;
  // Gives the incremental save a change to write.
  ASSERT_EQ(kx_doc_set_metadata(doc.get(), "Title", "later"), 0) << kx_last_error();
  const kx::testing::TempDir dir;
  const std::string path = dir.file("updated.pdf").string();
  ASSERT_EQ(kx_doc_save(doc.get(), path.c_str(), "incremental=yes"), 0) << kx_last_error();
  const std::string updated = kx::testing::read_file(path);
  // The rest of the test depends on this: the update is appended and the signed file remains, byte
  // for byte, as the beginning of the new one.
  ASSERT_EQ(updated.substr(0, file.size()), file);
  OwnedDoc again = open_bytes(updated);
  const std::vector<SignatureRow> rows = signature_rows(again.get());
  ASSERT_EQ(rows.size(), 1u);
  // The stored range still ends at the old file size, so the appended part lies outside it, while
  // the bytes it selects are the same as before the update.
  EXPECT_EQ(rows[0].covers, 0);
  EXPECT_EQ(rows[0].range, signer_range(file));
  EXPECT_EQ(signed_bytes(again.get(), 0).bytes, before);
}

TEST(Signatures, UnsignedFieldsAndFormsWithoutThem) {
  OwnedDoc bare = open_bytes(blank_pages_pdf(1));
  EXPECT_TRUE(signature_rows(bare.get()).empty());
  const Read none = signed_bytes(bare.get(), 0);
  // An index with no signature field behind it is an argument error, unlike a field that exists
  // but is unsigned, which is reported further down as not found.
  EXPECT_EQ(none.status, KX_ERR_ARGUMENT);
  EXPECT_EQ(none.bytes, "invalid argument: signature 0 out of range");

  OwnedDoc doc = open_bytes(kx::testing::PdfFixture::from_template(
                                "{{header}}\n"
                                "{{object 1 0}} << /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R 5 0 R] >> "
                                ">> endobj\n"
                                "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                                "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >> endobj\n"
                                "{{object 4 0}} << /FT /Tx /T (Name) >> endobj\n"
                                "{{object 5 0}} << /FT /Sig /T (Empty) /Kids [6 0 R] >> endobj\n"
                                "{{object 6 0}} << /Type /Annot /Subtype /Widget /Parent 5 0 R /Rect [0 0 1 1] >> "
                                "endobj\n"
                                "{{xref}}\n{{trailer}}\n{{startxref}}\n")
                                .bytes);
  const std::vector<SignatureRow> rows = signature_rows(doc.get());
  // The text field is not listed and does not take up an index: signature 0 is object 5, the
  // second entry of /Fields.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, "Empty");
  // Here the widget is a separate child of the field, so its number differs from the field's.
  EXPECT_EQ(rows[0].widget, 6);
  EXPECT_EQ(rows[0].page, -1);  // the widget is on no page
  EXPECT_EQ(rows[0].is_signed, 0);
  EXPECT_EQ(rows[0].covers, 0);
  EXPECT_EQ(rows[0].range, std::vector<int64_t>(4, 0));
  EXPECT_EQ(rows[0].signer + rows[0].reason + rows[0].location + rows[0].date, "");
  // Each Read holds its own copy of the message, so the second export does not overwrite the first
  // one's text.
  for (const Read& r : {signed_bytes(doc.get(), 0), contents(doc.get(), 0)}) {
    EXPECT_EQ(r.status, KX_ERR_NOT_FOUND);
    EXPECT_EQ(r.bytes, "not found: the field is not signed");
  }
  EXPECT_EQ(signed_bytes(doc.get(), 1).bytes, "invalid argument: signature 1 out of range");
}

// Damaged ranges list as zeros and fail the byte exports.
TEST(Signatures, HostileByteRanges) {
  struct Case {
    std::string range;
    // Four readable numbers are listed as written, even negative ones or ones past the end of the
    // file, with fractions dropped: 10.9 and 20.2 become 10 and 20. Too few numbers, or one too
    // large, turn all four into zeros.
    std::vector<int64_t> listed;
    // An empty string means the export must succeed, as it does for ranges listed as zeros.
    std::string bytes_error, contents_error;
  };
  const Case cases[] = {
      {"[0 -5 10 10]", {0, -5, 10, 10}, "syntax error: negative /ByteRange", ""},
      {"[0 100 200 -5]", {0, 100, 200, -5}, "syntax error: negative /ByteRange", ""},
      {"[0 10 100 99999999]", {0, 10, 100, 99999999}, "syntax error: /ByteRange outside the file", ""},
      {"[0 10 20]", {0, 0, 0, 0}, "", ""},
      {"[0 1000000000000000000000000000000000000000.0 20 30]", {0, 0, 0, 0}, "", ""},
      {"[0 10.9 20.2 30]", {0, 10, 20, 30}, "", ""},
      {"[9223372036854775807 9223372036854775807 -9223372036854775807 9223372036854775807]",
       {INT64_MAX, INT64_MAX, -INT64_MAX, INT64_MAX}, "syntax error: /ByteRange outside the file", ""},
      {"[0 10 20 30] /Contents 5", {0, 10, 20, 30}, "", "syntax error: /Contents is not a string"},
  };
  // Listing, signed bytes and blob are checked separately because a bad range does not fail them
  // all. In the case with INT64_MAX, offset plus length does not fit in 64 bits, and the expected
  // answer is a range outside the file.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    // The last case brings its own /Contents within the range text, so the usual one is left out
    // and the dictionary does not get the key twice.
    const bool no_contents = c.range.find("/Contents") != std::string::npos;
    std::string file = kx::testing::PdfFixture::from_template(
                           "{{header}}\n"
                           "{{object 1 0}} << /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R] >> >> endobj\n"
                           "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                           "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >> endobj\n"
                           "{{object 5 0}} << /FT /Sig /T (S) /V << /Type /Sig /ByteRange " + c.range +
                           (no_contents ? "" : " /Contents <3003010203>") + " >> >> endobj\n"
                           "{{xref}}\n{{trailer}}\n{{startxref}}\n")
                           .bytes;
    OwnedDoc doc = open_bytes(file);
    const std::vector<SignatureRow> rows = signature_rows(doc.get());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].range, c.listed);
    EXPECT_EQ(rows[0].covers, 0);
    const Read bytes = signed_bytes(doc.get(), 0);
    if (c.bytes_error.empty()) {
      EXPECT_EQ(bytes.status, 0) << bytes.bytes;
    } else {
      EXPECT_EQ(bytes.status, KX_ERR_SYNTAX);
      EXPECT_EQ(bytes.bytes, c.bytes_error);
    }
    const Read blob = contents(doc.get(), 0);
    if (c.contents_error.empty()) {
      EXPECT_EQ(blob.status, 0) << blob.bytes;
      // The blob is the same whatever the range says, even where the signed bytes cannot be
      // exported.
      EXPECT_EQ(blob.bytes, std::string("\x30\x03\x01\x02\x03", 5));
    } else {
      EXPECT_EQ(blob.bytes, c.contents_error);
    }
  }
}

TEST(Signatures, ArgumentChecks) {
  // A valid signed document, so that each call below fails because of its one bad argument.
  OwnedDoc doc = open_bytes(signed_as_a_signer_signs(SignedFile{}));
  KxSignature* sigs = nullptr;
  int count = 0;
  KxBuffer buf{};
  struct Case {
    int status;
    std::string message;
  };
  // Elements in braces are evaluated from left to right, so the call runs before its message is
  // fetched, and the message is copied into a string before the next call can replace it.
  // Parentheses would not guarantee that order.
  const std::vector<std::pair<Case, Case>> cases = {
      {{kx_doc_signatures(nullptr, &sigs, &count), kx_last_error()},
       {KX_ERR_ARGUMENT, "invalid argument: document handle must not be NULL"}},
      {{kx_doc_signatures(doc.get(), nullptr, &count), kx_last_error()},
       {KX_ERR_ARGUMENT, "invalid argument: sigs and count must not be NULL"}},
      {{kx_doc_signatures(doc.get(), &sigs, nullptr), kx_last_error()},
       {KX_ERR_ARGUMENT, "invalid argument: sigs and count must not be NULL"}},
      {{kx_doc_signature_contents(doc.get(), 0, nullptr), kx_last_error()},
       {KX_ERR_ARGUMENT, "invalid argument: out must not be NULL"}},
      {{kx_doc_signature_signed_bytes(doc.get(), -1, &buf), kx_last_error()},
       {KX_ERR_ARGUMENT, "invalid argument: negative index"}},
      {{kx_doc_signature_contents(nullptr, 0, &buf), kx_last_error()},
       {KX_ERR_ARGUMENT, "invalid argument: document handle must not be NULL"}},
  };
  for (const auto& [got, want] : cases) {
    EXPECT_EQ(got.status, want.status) << want.message;
    EXPECT_EQ(got.message, want.message);
  }
  EXPECT_EQ(buf.data, nullptr);  // failures leave the buffer alone
}

}  // namespace
}  // namespace kx::capi_test
