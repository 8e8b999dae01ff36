/*
 * Opens whole files, intact and damaged, and checks which way the open had to go. Small faults are
 * tolerated silently, unusable entries are repaired one by one, and a table or catalog that cannot
 * be used makes the open rebuild everything from a scan. The repaired() and rebuilt() flags tell
 * these apart, and in the cases here rebuilt implies repaired. Objects are then loaded to show
 * that the route taken did not change their values. Later tests cover chained updates, versions,
 * cross-reference streams and files that mix both kinds of table.
 */
#include <gtest/gtest.h>

#include "doc_test_files.h"
#include "kx/testing/pdf_fixture.h"

namespace kx {
namespace {

using kx::test::open_bytes;
using kx::testing::PdfFixture;

// Five objects of different kinds: catalog, page tree, page, content stream and string. The tests
// rely on the numbering: object 5 is the string that an update replaces, and object 3 is the one
// whose entry is made unusable.
constexpr const char* kSimple =
    "{{header 1.4}}"
    "{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
    "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
    "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >> endobj\n"
    "{{object 4 0}} << /Length {{streamlen}} >>\nstream\nBT /F1 12 Tf (Hello) Tj ET\nendstream\nendobj\n"
    "{{object 5 0}} (a string) endobj\n"
    "{{xref}}{{trailer /Root 1 0 R /Info 5 0 R}}{{startxref}}";

// Objects 1..5 of a source, for comparing a damaged copy with the original.
std::vector<Object> load_all(const Source& src, uint32_t last = 5) {
  std::vector<Object> out;
  for (uint32_t n = 1; n <= last; ++n) out.push_back(src.load_object(n).value());
  return out;
}

// The baseline for the damage tests: a well-formed file needs neither repair nor rebuild.
TEST(SourceOpen, IntactFile) {
  PdfFixture f = PdfFixture::from_template(kSimple);
  auto src = open_bytes(f.bytes);
  ASSERT_TRUE(src.ok()) << src.error().to_string();
  const Source& s = **src;
  EXPECT_FALSE(s.repaired());
  EXPECT_FALSE(s.rebuilt());
  // Kind 0 stands for a classic table; the cross-reference stream test below expects 1.
  EXPECT_EQ(s.last_xref(), (LastXref{f.xref_offset, 0}));
  EXPECT_EQ(s.max_object_number(), 5u);
  EXPECT_EQ(s.version_major(), 1);
  EXPECT_EQ(s.version_minor(), 4);
  EXPECT_EQ(s.load_object(5)->as_string(), "a string");
  const Stream* st = s.load_object(4)->as_stream();
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(st->data.view(), "BT /F1 12 Tf (Hello) Tj ET");
  // Object 0 and a number beyond the table both read as null and not as an error.
  EXPECT_TRUE(s.load_object(0)->is_null());
  EXPECT_TRUE(s.load_object(99)->is_null());
  EXPECT_TRUE(s.catalog()->get("Pages"));
  EXPECT_TRUE(s.xref().trailer.get("Info"));
  // Checked last so that it also covers the loads above: reading objects 0 and 99 must not add a
  // warning.
  EXPECT_TRUE(s.warnings().empty());
}

// Every damaged copy must yield the same five objects as the intact file. The two flags of a case
// say how: false and false for a fault that is tolerated, true and false for entries mended within
// the table, true and true for a table built anew.
TEST(SourceOpen, DamagedCopiesOpenWithTheSameObjects) {
  const std::vector<Object> want = load_all(**open_bytes(PdfFixture::from_template(kSimple).bytes));
  struct Case {
    const char* name;
    PdfFixture fixture;
    bool repaired;
    bool rebuilt;
  };
  // A function and not a shared fixture, because the calls below alter what they work on and each
  // case needs an undamaged start.
  auto base = [] { return PdfFixture::from_template(kSimple); };
  Case cases[] = {
      {"startxref beyond the file", base().set_startxref(999999), true, true},
      {"startxref off by 5", base().set_startxref(base().xref_offset - 5), false, false},
      // The nearest "xref" within 1024 bytes is taken.
      {"startxref into an object", base().set_startxref(base().offsets[2] + 3), false, false},
      {"zeroed xref", base().zero_xref(), true, true},
      {"xref shifted by 7", base().shift_xref_offsets(7), false, false},
      // Offsets clamped to 0 are unusable entries, found by a scan.
      {"xref shifted by -30", base().shift_xref_offsets(-30), true, false},
      {"truncated before startxref", base().truncate(base().bytes.rfind("startxref")), true, true},
      {"truncated inside the table", base().truncate(base().xref_offset + 40), true, true},
      {"junk before the header", base().prepend(std::string(100, 'j')), false, false},
      {"no startxref keyword", base().replace("startxref", "startxrez"), true, true},
  };
  for (auto& c : cases) {
    auto src = open_bytes(c.fixture.bytes);
    ASSERT_TRUE(src.ok()) << c.name << ": " << src.error().to_string();
    EXPECT_EQ((*src)->repaired(), c.repaired) << c.name;
    EXPECT_EQ((*src)->rebuilt(), c.rebuilt) << c.name;
    auto got = load_all(**src);
    // Objects are numbered from 1 but the vector from 0, hence the i + 1 in the message.
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << c.name << " object " << i + 1;
    if (c.rebuilt) {
      // A rebuilt table was not read from any place in the file, so the location of the last xref
      // goes back to its default.
      EXPECT_EQ((*src)->last_xref(), LastXref{}) << c.name;
    }
  }
}

// Files that cannot be opened even by scanning, each with its exact message. In the last case
// startxref is 9, the length of "%PDF-1.4\n", so it does point at the table. The claimed 99999999
// entries then give a limit error, and the missing objects must not replace it with the general
// "no objects found".
TEST(SourceOpen, Failures) {
  struct Case {
    const char* name;
    std::string bytes;
    ErrorKind kind;
    std::string message;
  } cases[] = {
      {"empty", "", ErrorKind::Syntax, "empty file"},
      {"garbage", std::string(5000, 'q') + "\x01\x02 random", ErrorKind::Syntax, "no objects found: not a PDF file"},
      {"header only", "%PDF-1.7\n%%EOF\n", ErrorKind::Syntax, "no objects found: not a PDF file"},
      {"huge subsection, no objects",
       "%PDF-1.4\nxref\n0 99999999\ntrailer<<>>\nstartxref\n9\n%%EOF", ErrorKind::LimitExceeded,
       "xref subsection too large"},
  };
  for (const auto& c : cases) {
    auto src = open_bytes(c.bytes);
    ASSERT_FALSE(src.ok()) << c.name;
    EXPECT_EQ(src.error().kind(), c.kind) << c.name;
    EXPECT_EQ(src.error().message(), c.message) << c.name;
  }
}

TEST(SourceOpen, ChainOfIncrementalUpdates) {
  PdfFixture f = PdfFixture::from_template(kSimple);
  const uint64_t first_xref = f.xref_offset;
  // An update replacing object 5, whose /Prev points at the first table.
  std::string upd = f.bytes;
  // The size before appending is the offset at which the new object will start; the same trick
  // gives the offset of the second table below.
  uint64_t obj5 = upd.size();
  upd += "5 0 obj (updated) endobj\n";
  uint64_t xref2 = upd.size();
  char line[32];
  // Ten digits, five digits, the letter, two separating spaces, a trailing space and a newline
  // make the 20 bytes of a table entry.
  std::snprintf(line, sizeof line, "%010llu 00000 n \n", static_cast<unsigned long long>(obj5));
  // Appends a section that lists object 5 alone and varies nothing but /Prev. Whatever else the
  // document needs must come from the older table or from a scan.
  auto with_prev = [&](const std::string& prev) {
    return upd + "xref\n5 1\n" + line + "trailer\n<< /Size 6 /Root 1 0 R /Prev " + prev + " >>\nstartxref\n" +
           std::to_string(xref2) + "\n%%EOF\n";
  };
  struct Case {
    const char* name;
    std::string prev;
    std::string obj5;
    // Whether /Prev leads to the first table, which lists object 4. Object 4 itself loads in every
    // case, because the rebuild finds it when the chain does not.
    bool has_obj4;
  } cases[] = {
      {"good prev", std::to_string(first_xref), "updated", true},
      {"prev loops to itself", std::to_string(xref2), "updated", false},
      {"prev of -1", "-1", "updated", false},
      {"prev not a number", "/Nope", "updated", false},
      {"prev beyond the file", "99999999", "updated", false},
  };
  for (const auto& c : cases) {
    auto src = open_bytes(with_prev(c.prev));
    ASSERT_TRUE(src.ok()) << c.name << ": " << src.error().to_string();
    // The expected value is "updated" on both routes: the newer section wins over the older one,
    // and a scan must prefer the later copy of object 5 to the earlier one.
    EXPECT_EQ((*src)->load_object(5)->as_string(), c.obj5) << c.name;
    // Without the older section the catalog is missing: the open rebuilds.
    EXPECT_EQ((*src)->rebuilt(), !c.has_obj4) << c.name;
    EXPECT_TRUE((*src)->load_object(4)->is_stream()) << c.name;
  }
}

// The appended startxref is followed by letters, so the open has to go back to the one before it.
// That alone does not count as a repair.
TEST(SourceOpen, EarlierStartxrefWhenTheLastIsGarbage) {
  PdfFixture f = PdfFixture::from_template(kSimple);
  auto src = open_bytes(f.bytes + "startxref\nxyz\n%%EOF\n");
  ASSERT_TRUE(src.ok());
  EXPECT_FALSE((*src)->repaired());
}

TEST(SourceOpen, CatalogRules) {
  // A catalog without /Pages: the file is rebuilt, old trailer keys survive.
  PdfFixture no_pages = PdfFixture::from_template(
      "{{header}}{{object 1 0}} << /Type /Catalog >> endobj\n{{object 2 0}} (x) endobj\n"
      "{{xref}}{{trailer /Root 1 0 R /Custom 2 0 R}}{{startxref}}");
  auto src = open_bytes(no_pages.bytes);
  // The open succeeds although no catalog in the file has /Pages, so the rebuild finds nothing
  // better and must not turn that into a failure.
  ASSERT_TRUE(src.ok());
  EXPECT_TRUE((*src)->rebuilt());
  EXPECT_TRUE((*src)->xref().trailer.get("Custom"));

  // A trailer without /Root: rebuilt from the scan, /Root from the catalog.
  PdfFixture no_root = PdfFixture::from_template(
      "{{header}}{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n{{object 2 0}} << /Type /Pages >> "
      "endobj\n{{xref}}{{trailer /Info 2 0 R}}{{startxref}}");
  src = open_bytes(no_root.bytes);
  ASSERT_TRUE(src.ok());
  EXPECT_TRUE((*src)->rebuilt());
  // The trailer named no root, so this reference can only come from the scan having recognised
  // object 1 by its catalog dictionary.
  EXPECT_EQ((*src)->xref().trailer.get_ref("Root"), (ObjRef{1, 0}));

  // Object 0 listed in use still reads as free.
  PdfFixture zero = PdfFixture::from_template(kSimple);
  // Both texts are 18 characters long, so the rest of the table stays in place.
  zero.replace("0000000000 65535 f", "0000000010 00000 n");
  src = open_bytes(zero.bytes);
  ASSERT_TRUE(src.ok());
  // The entry says offset 10 and in use, yet the loaded table must report object 0 as free.
  EXPECT_EQ((*src)->xref().get(0).kind, XrefEntry::kFree);
  EXPECT_TRUE((*src)->load_object(0)->is_null());
}

// The version in the catalog can raise the one in the header but not lower it: 1.4 with /1.7 gives
// 1.7, and 1.4 with /1.3 stays 1.4. A header without a dot, as in "%PDF-2x", is not read as
// version 2 but falls back to 1.4.
TEST(SourceOpen, Versions) {
  struct Case {
    const char* name;
    std::string header;
    std::string catalog_version;
    int major, minor;
  } cases[] = {
      {"raised by catalog", "%PDF-1.4", "/Version /1.7", 1, 7},
      {"not lowered", "%PDF-1.4", "/Version /1.3", 1, 4},
      {"2 without dot", "%PDF-2x", "", 1, 4},
      {"2.0", "%PDF-2.0", "", 2, 0},
  };
  for (const auto& c : cases) {
    // The header is written out literally instead of through the placeholder, so that malformed
    // ones can be tested too.
    std::string t = c.header + "\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R " + c.catalog_version +
                    " >> endobj\n{{object 2 0}} << /Type /Pages >> endobj\n{{xref}}{{trailer}}{{startxref}}";
    auto src = open_bytes(PdfFixture::from_template(t).bytes);
    ASSERT_TRUE(src.ok()) << c.name;
    EXPECT_EQ((*src)->version_major(), c.major) << c.name;
    EXPECT_EQ((*src)->version_minor(), c.minor) << c.name;
  }
}

TEST(SourceOpen, UnusableEntriesAreFoundByScanning) {
  PdfFixture f = PdfFixture::from_template(kSimple);
  // Entry 3 points beyond the file: unusable, found by a scan; the rest stays.
  f.replace(std::string(PdfFixture::from_template(kSimple).bytes.substr(f.xref_offset + 9 + 3 * 20, 10)),
            "9999999999");
  auto src = open_bytes(f.bytes);
  ASSERT_TRUE(src.ok());
  EXPECT_TRUE((*src)->repaired());
  EXPECT_FALSE((*src)->rebuilt());
  // The repair corrects the entry in the table itself, so later readers of the table see the true
  // offset of object 3.
  EXPECT_EQ((*src)->xref().get(3).offset, f.offsets[3]);
  // The original table remains the base, so its kind is still reported; a rebuild would be
  // reported by the flag above.
  EXPECT_EQ((*src)->last_xref().kind, 0);
}

// Objects 4 and 5 exist only inside object stream 3, so reading them needs both the
// cross-reference stream and the decoding of stream 3.
TEST(SourceOpen, CrossReferenceStreams) {
  test::XrefStreamFile x;
  x.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  x.object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  x.object_stream(3, {{4, "(four)"}, {5, "<< /Five 5 >>"}});
  std::string bytes = x.finish();
  auto src = open_bytes(bytes);
  ASSERT_TRUE(src.ok()) << src.error().to_string();
  EXPECT_FALSE((*src)->repaired());
  EXPECT_EQ((*src)->last_xref().kind, 1);
  EXPECT_EQ((*src)->load_object(4)->as_string(), "four");
  EXPECT_EQ((*src)->load_object(5)->as_dict()->get_int("Five"), 5);
  EXPECT_FALSE((*src)->xref().trailer.get("Prev"));

  // A bad /W in the only stream: the file opens by scanning, objects in the
  // object stream included, and the trailer comes from the XRef dictionary.
  std::string bad = bytes;
  // Two spaces pad the replacement to the same 10 characters, which keeps the offsets and the
  // stream length valid. A cross-reference stream needs three field widths, and this leaves two.
  bad.replace(bad.find("/W [1 4 2]"), 10, "/W [1 4]  ");
  src = open_bytes(bad);
  ASSERT_TRUE(src.ok()) << src.error().to_string();
  EXPECT_TRUE((*src)->rebuilt());
  EXPECT_EQ((*src)->load_object(4)->as_string(), "four");
  EXPECT_EQ((*src)->load_object(5)->as_dict()->get_int("Five"), 5);
  // The dictionary of the XRef stream doubles as the trailer. Keys that describe the stream
  // itself, such as /W and /Type, must be dropped, while document keys such as /Root are kept.
  EXPECT_FALSE((*src)->xref().trailer.get("W"));
  EXPECT_FALSE((*src)->xref().trailer.get("Type"));
  EXPECT_TRUE((*src)->xref().trailer.get("Root"));
}

TEST(SourceOpen, HybridFile) {
  // The table frees 6 and uses 7; the /XRefStm stream places 6 and 7 in an
  // object stream: 6 comes from the stream, 7 from the table.
  test::XrefStreamFile x;
  x.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  x.object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  x.object(7, "(seven direct)");
  x.object_stream(3, {{6, "(six packed)"}, {7, "(seven packed)"}});
  std::string body = x.finish();
  // The fixture gives its own cross-reference stream the next free number, 8. The offset is needed
  // for /XRefStm and for entry 8 of the table added below.
  uint64_t stm = body.rfind("8 0 obj");
  uint64_t o1 = body.find("1 0 obj"), o2 = body.find("2 0 obj"), o3 = body.find("3 0 obj");
  uint64_t o7 = body.find("7 0 obj");
  // Cuts off the startxref written by the fixture, so that the one appended below, which points at
  // the classic table, is the one that counts.
  body = body.substr(0, body.rfind("startxref"));
  uint64_t xref = body.size();
  auto e = [](uint64_t off) {
    char b[24];
    std::snprintf(b, sizeof b, "%010llu 00000 n \n", static_cast<unsigned long long>(off));
    return std::string(b);
  };
  // Nine entries for objects 0 to 8. Objects 4, 5 and 6 are marked free; 7 points at its direct
  // copy and 8 at the cross-reference stream.
  body += "xref\n0 9\n0000000000 65535 f \n" + e(o1) + e(o2) + e(o3) + "0000000000 00000 f \n" +
          "0000000000 00000 f \n" + "0000000000 00000 f \n" + e(o7) + e(stm) + "trailer\n<< /Size 9 /Root 1 0 R " +
          "/XRefStm " + std::to_string(stm) + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  auto src = open_bytes(body);
  ASSERT_TRUE(src.ok()) << src.error().to_string();
  EXPECT_FALSE((*src)->repaired());
  EXPECT_EQ((*src)->last_xref().kind, 0);
  EXPECT_EQ((*src)->load_object(6)->as_string(), "six packed");
  // Object 7 is placed by both sources with different values, so this shows which one has
  // priority: the table's own entry is not overridden by the stream.
  EXPECT_EQ((*src)->load_object(7)->as_string(), "seven direct");
  // Once the stream has been merged, the key that pointed to it must not remain in the resulting
  // trailer.
  EXPECT_FALSE((*src)->xref().trailer.get("XRefStm"));
}

}  // namespace
}  // namespace kx
