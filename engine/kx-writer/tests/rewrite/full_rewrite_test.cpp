/*
 * Saves small PDF documents with the full rewrite and judges the result, mostly by opening the
 * written bytes again and resolving objects in the copy. pages_fixture supplies a template that
 * the tests extend with objects, catalog entries or text replacements, and rewrite saves the
 * opened document under an option string. Some tests call build_rewrite_plan and write_plan
 * separately, to change the document between the two or to measure what the writer holds. The
 * closing tests cover run_work_batch and its choice between the calling thread and the worker
 * pool.
 */
#include "kx/writer/full_rewrite.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "kx/core/page.h"
#include "kx/core/random.h"
#include "kx/core/worker_pool.h"
#include "kx/testing/deflate_zeros.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/zlib_deflate.h"
#include "kx/writer/deflate_check.h"
#include "kx/writer/save.h"
#include "kx/writer/work_batch.h"
#include "save_test_util.h"

namespace kx {
namespace {

using testing::open_doc;
using testing::options_of;
using testing::PdfFixture;

// Pages inheriting MediaBox, Rotate and Resources from their parent.
std::string pages_fixture(int count, std::string_view extra_objects = "", std::string_view catalog_extra = "") {
  // Numbers are fixed, and the tests rely on them: catalog 1, page tree 2, font 3, page i at 100 +
  // i and its content at 500 + i. Extra objects must keep clear of these, and above 400 pages the
  // page objects would run into the content numbers.
  std::string t = "{{header}}{{object 1 0}} << /Type /Catalog /Pages 2 0 R " + std::string(catalog_extra) +
                  " >> endobj\n{{object 2 0}} << /Type /Pages /MediaBox [0 0 200 300] /Rotate 90 "
                  "/Resources << /Font << /F1 3 0 R >> >> /Count " +
                  std::to_string(count) + " /Kids [";
  for (int i = 0; i < count; ++i) t += std::to_string(100 + i) + " 0 R ";
  t += "] >> endobj\n{{object 3 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj\n";
  for (int i = 0; i < count; ++i) {
    t += "{{object " + std::to_string(100 + i) + " 0}} << /Type /Page /Parent 2 0 R /Contents " +
         std::to_string(500 + i) + " 0 R >> endobj\n";
    // The text counts from 1 while page indexes count from 0: page(1) draws "page 2".
    const std::string content = "BT /F1 12 Tf 10 10 Td (page " + std::to_string(i + 1) + ") Tj ET";
    t += "{{object " + std::to_string(500 + i) + " 0}} << /Length {{streamlen}} >>\nstream\n" + content +
         "\nendstream\nendobj\n";
  }
  t += extra_objects;
  // One test finds this /ID text literally in order to replace it, so a change of spacing here
  // breaks that test.
  return t + "{{xref}}{{trailer /Root 1 0 R /ID [<0102> <0304>]}}{{startxref}}";
}

std::string rewrite(const Document& doc, std::string_view options) {
  // A failed save is recorded as a test failure and gives an empty string, so the caller goes on.
  // The streamed message is evaluated on failure alone, so error() is not asked of a good result.
  Result<std::vector<uint8_t>> bytes = rewrite_to_memory(doc, options_of(options));
  EXPECT_TRUE(bytes.ok()) << bytes.error().to_string();
  return bytes.ok() ? testing::as_text(*bytes) : std::string();
}

void expect_qpdf_check(const std::string& bytes, const std::string& password = "") {
  std::vector<std::string> argv = {"qpdf", "--check"};
  if (!password.empty()) argv.push_back("--password=" + password);
  argv.push_back("{}");
  auto r = testing::tool_on(bytes, argv);
  // GTEST_SKIP returns from this helper, not from the calling test: the caller's remaining checks
  // still run, though the test is reported as skipped.
  if (!r) GTEST_SKIP() << "qpdf is not installed";
  EXPECT_EQ(r->exit_code, 0) << r->out;
}

TEST(FullRewrite, PagesCarryTheirInheritedAttributes) {
  DocPtr doc = open_doc(PdfFixture::from_template(pages_fixture(2)).bytes);
  ASSERT_TRUE(doc);
  const std::string bytes = rewrite(*doc, "");
  // Offset 15 pins the catalog directly behind the file header, ahead of every other object.
  EXPECT_EQ(bytes.find("1 0 obj\n<</Type/Catalog/Pages"), 15u) << "the catalog is object 1";
  DocPtr out = open_doc(bytes);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->page_count(), 2u);
  const Page page = *out->page(1);
  EXPECT_EQ(page.dict.get_int("Rotate"), 90);
  ASSERT_NE(page.dict.get("MediaBox"), nullptr);
  EXPECT_EQ(page.dict.get("MediaBox")->as_rect(), (Rect{0, 0, 200, 300}));
  // Both pages inherited equal resources: one object serves both.
  EXPECT_EQ(out->page(0)->dict.get_ref("Resources"), page.dict.get_ref("Resources"));
  EXPECT_EQ(*out->page_content_bytes(page), std::vector<uint8_t>(
      {'B', 'T', ' ', '/', 'F', '1', ' ', '1', '2', ' ', 'T', 'f', ' ', '1', '0', ' ', '1', '0', ' ', 'T', 'd', ' ',
       '(', 'p', 'a', 'g', 'e', ' ', '2', ')', ' ', 'T', 'j', ' ', 'E', 'T'}));
  expect_qpdf_check(bytes);
}

TEST(FullRewrite, PageTreeOfSixtyFourPerNode) {
  struct Case {
    int pages;
    size_t root_kids;
  };
  // 64 pages still hang directly from the root. With 65 the root holds two nodes instead, and
  // /Count must still give all the pages below them. A document without pages must also come out
  // with a readable, empty tree.
  for (const Case c : {Case{0, 0}, Case{64, 64}, Case{65, 2}}) {
    DocPtr doc = open_doc(PdfFixture::from_template(pages_fixture(c.pages)).bytes);
    ASSERT_TRUE(doc);
    DocPtr out = open_doc(rewrite(*doc, ""));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->page_count(), static_cast<uint64_t>(c.pages));
    Result<Object> root = out->resolve(*out->catalog()->get("Pages"));
    ASSERT_TRUE(root.ok());
    EXPECT_EQ(root->as_dict()->get_array("Kids")->size(), c.root_kids) << c.pages;
    EXPECT_EQ(root->as_dict()->get_int("Count"), c.pages);
  }
}

TEST(FullRewrite, PageSelection) {
  // Object 7 names all three pages in an array and the middle one in a dictionary as well, to show
  // what becomes of references to a page that is not selected.
  const std::string extra = "{{object 7 0}} << /Targets [100 0 R 101 0 R 102 0 R] /Second 101 0 R >> endobj\n";
  DocPtr doc = open_doc(PdfFixture::from_template(pages_fixture(3, extra, "/PageLabels << /Nums [] >> /X 7 0 R")).bytes);
  ASSERT_TRUE(doc);
  SaveOptions options = options_of("");
  // Indexes count from 0 and their order is the order of the output: {2, 0} puts "page 3" first
  // and "page 1" second, and drops object 101.
  options.pages = std::vector<uint64_t>{2, 0};
  Result<std::vector<uint8_t>> bytes = rewrite_to_memory(*doc, options);
  ASSERT_TRUE(bytes.ok());
  DocPtr out = open_doc(testing::as_text(*bytes));
  ASSERT_TRUE(out);
  ASSERT_EQ(out->page_count(), 2u);
  auto content = [&](uint64_t i) { return testing::as_text(*out->page_content_bytes(*out->page(i))); };
  EXPECT_NE(content(0).find("page 3"), std::string::npos);
  EXPECT_NE(content(1).find("page 1"), std::string::npos);
  const Dict catalog = *out->catalog();
  // Page labels are keyed by page index, so the source's labels would not fit a selection that
  // reorders pages.
  EXPECT_EQ(catalog.get("PageLabels"), nullptr);
  Result<Object> seven = out->resolve(*catalog.get("X"));
  ASSERT_TRUE(seven.ok());
  const Array& targets = *seven->as_dict()->get_array("Targets");
  // An array keeps its length, so that 102 0 R stays the third element; a null holds the dropped
  // page's place.
  EXPECT_TRUE(targets[1].is_null()) << "the dropped page is null in arrays";
  EXPECT_EQ(seven->as_dict()->get("Second"), nullptr) << "and left out of dictionaries";
  // Repeats, an empty list and a page beyond the end.
  options.pages = std::vector<uint64_t>{0, 0};
  // A page selected twice counts twice in the output.
  EXPECT_EQ(open_doc(testing::as_text(*rewrite_to_memory(*doc, options)))->page_count(), 2u);
  options.pages = std::vector<uint64_t>{};
  EXPECT_EQ(rewrite_to_memory(*doc, options).error().message(), "no pages selected");
  options.pages = std::vector<uint64_t>{3};
  // The message counts pages from 1, so index 3 is reported as page 4.
  EXPECT_EQ(rewrite_to_memory(*doc, options).error().message(), "page 4 does not exist (the document has 3 pages)");
}

TEST(FullRewrite, GarbageCollectionAndBrokenObjects) {
  // Nothing refers to object 8. Object 10 is reached through the catalog's /H, and object 9
  // through object 10 alone. The replacement text below is as long as the original, so the offsets
  // of all other objects stay right.
  const std::string extra =
      "{{object 8 0}} << /Unreferenced true >> endobj\n"
      "{{object 9 0}} << /Marker9 true >> endobj\n"
      "{{object 10 0}} << /Type /Holder /Broken 9 0 R /Kept 3 0 R >> endobj\n";
  // Object 9's header is damaged: the table points at something else.
  DocPtr doc = open_doc(
      PdfFixture::from_template(pages_fixture(1, extra, "/H 10 0 R")).replace("9 0 obj", "9 0 xbj").bytes);
  ASSERT_TRUE(doc);
  const std::string collected = rewrite(*doc, "");
  EXPECT_EQ(collected.find("/Unreferenced"), std::string::npos);
  EXPECT_NE(rewrite(*doc, "garbage=no").find("/Unreferenced true"), std::string::npos);
  // /Kept following /Type directly shows that the whole /Broken entry is gone, key included.
  EXPECT_NE(collected.find("<</Type/Holder/Kept"), std::string::npos) << "the broken object's reference vanishes";
  // The loss is not silent: the source document must carry a warning about the unreadable object.
  bool warned = false;
  for (const std::string& w : doc->warnings()) warned = warned || w.find("could not be read") != std::string::npos;
  EXPECT_TRUE(warned);
  expect_qpdf_check(collected);
}

TEST(FullRewrite, TheWrittenCatalogIsTypedCatalog) {
  // A root typed /Page: read back as it is, it would count as a page.
  std::string t = pages_fixture(2);
  // 17 is the length of "<< /Type /Catalog", so exactly that text is replaced and the rest of the
  // catalog stays.
  t.replace(t.find("<< /Type /Catalog"), 17, "<< /Type /Page");
  DocPtr doc = open_doc(PdfFixture::from_template(t).bytes);
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->page_count(), 2u);
  DocPtr out = open_doc(rewrite(*doc, ""));
  ASSERT_TRUE(out);
  EXPECT_EQ(out->catalog()->get_type(), "Catalog");
  EXPECT_EQ(out->page_count(), 2u);
}

TEST(FullRewrite, AnUnusableEncryptEntryDoesNotHideANewObject) {
  std::string t = pages_fixture(1);
  // With one page the highest object is 500, so 501 0 R names nothing and the document opens as
  // unencrypted.
  t.replace(t.find("/ID [<0102> <0304>]"), 19, "/ID [<0102> <0304>] /Encrypt 501 0 R");
  DocPtr doc = open_doc(PdfFixture::from_template(t).bytes);
  ASSERT_TRUE(doc);
  Dict info;
  info.set("Title", Object::new_string("kept"));
  // New objects are numbered above every reference; one stored under the
  // dangling number itself must still be written as what it is.
  Result<ObjRef> added = doc->add_object(Object::from_dict(Dict()));
  ASSERT_TRUE(added.ok());
  EXPECT_GT(added->num, 501u);
  // Object 501 is now named by /Encrypt and by /Info alike. A writer that left out whatever
  // /Encrypt names would lose the title checked below.
  ASSERT_TRUE(doc->set_object(501, 0, Object::from_dict(info)).ok());
  doc->set_trailer_entry("Info", Object::from_ref(ObjRef{501, 0}));
  DocPtr out = open_doc(rewrite(*doc, ""));
  ASSERT_TRUE(out);
  EXPECT_EQ(out->info_dict()->value().get("Title")->as_string(), "kept");
}

TEST(FullRewrite, SourceReferencesOfGeneration65535NameNothing) {
  // 0 0 R and 3 65535 R look like writer-made references; neither may
  // reach an object the writer made.
  const std::string extra = "{{object 7 0}} << /A 3 65535 R /B [0 65535 R 1 65535 R] /C 3 0 R >> endobj\n";
  DocPtr doc = open_doc(PdfFixture::from_template(pages_fixture(1, extra, "/X 7 0 R")).bytes);
  ASSERT_TRUE(doc);
  // Merging is off, so no reference moves because two objects happen to be equal.
  const std::string bytes = rewrite(*doc, "dedup=no");
  DocPtr out = open_doc(bytes);
  Result<Object> seven = out->resolve(*out->catalog()->get("X"));
  ASSERT_TRUE(seven.ok());
  // The same rule as for dropped pages: the key goes from a dictionary, while an array keeps a
  // null in place. /C, an ordinary reference to object 3, shows that the font itself is still
  // reachable.
  EXPECT_EQ(seven->as_dict()->get("A"), nullptr);
  const Array& b = *seven->as_dict()->get_array("B");
  EXPECT_TRUE(b[0].is_null() && b[1].is_null());
  EXPECT_TRUE(seven->as_dict()->get_ref("C").has_value());
}

TEST(FullRewrite, DuplicatesMergeButAnnotationListsDoNot) {
  // Font files 22 and 23 are equal, and 24 differs in its last byte. Descriptors 20 and 21 differ
  // only in the font file they name, so they become equal only after 22 and 23 have merged; a
  // single comparison of the source objects would miss them. 30 and 31 are equal empty arrays.
  const std::string extra =
      "{{object 20 0}} << /Type /FontDescriptor /FontName /X /FontFile 22 0 R >> endobj\n"
      "{{object 21 0}} << /Type /FontDescriptor /FontName /X /FontFile 23 0 R >> endobj\n"
      "{{object 22 0}} << /Length 4 >>\nstream\nabcd\nendstream\nendobj\n"
      "{{object 23 0}} << /Length 4 >>\nstream\nabcd\nendstream\nendobj\n"
      "{{object 24 0}} << /Length 4 >>\nstream\nabce\nendstream\nendobj\n"
      "{{object 30 0}} [] endobj\n{{object 31 0}} [] endobj\n";
  std::string t = pages_fixture(2, extra, "/D [20 0 R 21 0 R 24 0 R]");
  // Each page gets an annotation list of its own. If the two merged, an annotation later added to
  // one page's list would show on both pages.
  t.replace(t.find("/Contents 500 0 R"), 17, "/Contents 500 0 R /Annots 30 0 R");
  t.replace(t.find("/Contents 501 0 R"), 17, "/Contents 501 0 R /Annots 31 0 R");
  DocPtr doc = open_doc(PdfFixture::from_template(t).bytes);
  ASSERT_TRUE(doc);
  DocPtr merged = open_doc(rewrite(*doc, ""));
  DocPtr plain = open_doc(rewrite(*doc, "dedup=no"));
  ASSERT_TRUE(merged && plain);
  // The count of two also shows that neither list 30 nor list 31 was merged away.
  EXPECT_EQ(plain->object_count() - merged->object_count(), 2u) << "one descriptor and one font file fewer";
  const Array& d = *merged->catalog()->get_array("D");
  EXPECT_EQ(d[0].as_ref(), d[1].as_ref()) << "descriptors merge once their font files have";
  EXPECT_NE(d[0].as_ref(), d[2].as_ref());
  EXPECT_NE(merged->page(0)->dict.get_ref("Annots"), merged->page(1)->dict.get_ref("Annots"));
}

// Empty streams alike merge whether their nothing is held in memory or
// lies in the file (a zero-length comparison of two such ranges must not
// reach memcmp with a null pointer).
TEST(FullRewrite, EmptyStreamsMergeWhereverTheirDataLies) {
  const std::string extra =
      "{{object 22 0}} << /Type /X >>\nstream\n\nendstream\nendobj\n"
      "{{object 23 0}} << /Type /X >>\nstream\n\nendstream\nendobj\n";
  // No object 24 exists in the file; the reference keeps the third place in /D for the stream held
  // in memory.
  DocPtr doc = open_doc(PdfFixture::from_template(pages_fixture(1, extra, "/D [22 0 R 23 0 R 24 0 R]")).bytes);
  ASSERT_TRUE(doc);
  Dict dict;
  dict.set("Type", Object::from_name(Name::intern("X")));
  Result<ObjRef> held = doc->add_object(Object::new_stream(dict, Bytes(), false));
  ASSERT_TRUE(held.ok());
  Result<Dict> catalog = doc->catalog();
  ASSERT_TRUE(catalog.ok());
  // The array and the catalog are edited as copies, so the document sees the change only once
  // set_object stores the new catalog under the root's number.
  Array d = *catalog->get_array("D");
  d[2] = Object::from_ref(*held);
  Dict edited = *catalog;
  edited.set("D", Object::from_array(std::move(d)));
  const ObjRef root = *doc->trailer().get_ref("Root");
  ASSERT_TRUE(doc->set_object(root.num, root.gen, Object::from_dict(std::move(edited))).ok());
  DocPtr merged = open_doc(rewrite(*doc, ""));
  ASSERT_TRUE(merged);
  const Array& out = *merged->catalog()->get_array("D");
  // The first pair compares two ranges in the file, the second a file range with one held in
  // memory.
  EXPECT_EQ(out[0].as_ref(), out[1].as_ref());
  EXPECT_EQ(out[0].as_ref(), out[2].as_ref());
}

TEST(FullRewrite, RandomSourceMakesTheIdentifierAndMemoryEqualsFile) {
  DocPtr doc = open_doc(PdfFixture::from_template(pages_fixture(1)).bytes);
  ASSERT_TRUE(doc);
  const std::string first = rewrite(*doc, "");
  const std::string second = rewrite(*doc, "");
  // /ID[0] stays the file's own, /ID[1] is new each time.
  EXPECT_NE(first.find("/ID[<0102><"), std::string::npos);
  EXPECT_NE(first, second);
  // With the random source fixed, the memory and the file save agree.
  ScopedRandomSource fixed([](void* buf, size_t size) -> std::ptrdiff_t {
    std::memset(buf, 0x5A, size);
    return static_cast<std::ptrdiff_t>(size);
  });
  const std::string in_memory = rewrite(*doc, "object-streams=yes");
  testing::TempDir dir;
  ASSERT_TRUE(save_to_file(*doc, dir.file("a.pdf").string(), options_of("object-streams=yes")).ok());
  EXPECT_EQ(testing::read_file(dir.file("a.pdf")), in_memory);
}

TEST(FullRewrite, CompressionModes) {
  // Stream 40 has no filter, and stream 41 is hex text that decodes to "abc", so each option is
  // tried on plain and on encoded data.
  const std::string big = std::string(4000, 'x');
  const std::string extra =
      "{{object 40 0}} << /Length {{streamlen}} >>\nstream\n" + big + "\nendstream\nendobj\n" +
      "{{object 41 0}} << /Length {{streamlen}} /Filter /ASCIIHexDecode >>\nstream\n616263>\nendstream\nendobj\n";
  DocPtr doc = open_doc(PdfFixture::from_template(pages_fixture(1, extra, "/S [40 0 R 41 0 R]")).bytes);
  ASSERT_TRUE(doc);
  struct Case {
    const char* options;
    const char* filter40;  // nullptr: none
    const char* filter41;
  };
  // By default both streams keep the form they have in the source. flate replaces the hex filter
  // instead of stacking a second one on it, and none removes filters altogether.
  const Case cases[] = {{"", nullptr, "ASCIIHexDecode"},
                        {"compression=flate", "FlateDecode", "FlateDecode"},
                        {"compression=none", nullptr, nullptr}};
  for (const Case& c : cases) {
    const std::string bytes = rewrite(*doc, c.options);
    DocPtr out = open_doc(bytes);
    ASSERT_TRUE(out) << c.options;
    const Array& s = *out->catalog()->get_array("S");
    for (size_t i = 0; i < 2; ++i) {
      Result<Object> stream = out->resolve(s[i]);
      ASSERT_TRUE(stream.ok() && stream->is_stream());
      const char* want = i == 0 ? c.filter40 : c.filter41;
      EXPECT_EQ(stream->as_stream()->dict.get_name("Filter"), want ? std::optional<std::string_view>(want) : std::nullopt)
          << c.options << " stream " << i;
      // Whatever the filter, the decoded data must be the same; a /Filter entry that does not
      // match the bytes would show here.
      EXPECT_EQ(testing::as_text(*out->stream_data(*stream->as_stream())), i == 0 ? big : "abc") << c.options;
    }
    expect_qpdf_check(bytes);
  }
}

// A stream kept plain in memory and marked for deflating goes out deflated
// unless the save asks for no compression; an unmarked one as it is stored.
TEST(FullRewrite, MarkedStreamsAreDeflatedUnlessCompressionIsNone) {
  // Unlike, so that merging duplicates keeps both.
  const std::string data[] = {std::string(4000, 'x'), std::string(4000, 'y')};
  DocPtr doc = open_doc(PdfFixture::from_template(pages_fixture(
                            1, "{{object 40 0}} << >> endobj\n{{object 41 0}} << >> endobj\n", "/S [40 0 R 41 0 R]"))
                            .bytes);
  ASSERT_TRUE(doc);
  doc->begin_op("streams");
  for (const uint32_t num : {40u, 41u}) {
    // Object 40 takes data[0] and is marked for deflating; object 41 takes data[1] and is not.
    Stream s{Dict(), SharedBytes::copy_of(std::string_view(data[num - 40])), num == 40};
    ASSERT_TRUE(doc->set_object(num, 0, Object::from_stream(std::move(s))).ok());
  }
  doc->end_op();
  struct Case {
    const char* options;
    bool marked_deflated;
    bool unmarked_deflated;
  };
  // The two columns part only where the save names no compression: flate packs the unmarked stream
  // too, and none leaves even the marked one plain.
  const Case cases[] = {{"", true, false},
                        {"garbage=yes", true, false},
                        {"compression=flate", true, true},
                        {"compression=none", false, false}};
  for (const Case& c : cases) {
    const std::string bytes = rewrite(*doc, c.options);
    DocPtr out = open_doc(bytes);
    ASSERT_TRUE(out) << c.options;
    const Array& s = *out->catalog()->get_array("S");
    for (size_t i = 0; i < 2; ++i) {
      Result<Object> stream = out->resolve(s[i]);
      ASSERT_TRUE(stream.ok() && stream->is_stream());
      EXPECT_EQ(stream->as_stream()->dict.get_name("Filter").has_value(),
                i == 0 ? c.marked_deflated : c.unmarked_deflated)
          << c.options << " stream " << i;
      EXPECT_EQ(testing::as_text(*out->stream_data(*stream->as_stream())), data[i]) << c.options;
    }
    expect_qpdf_check(bytes);
  }
}

TEST(FullRewrite, RecodingStopsAtTheCap) {
  // Decoding this stream would give 80 MiB: saved decoded, the save would hold them.
  const std::string bomb = testing::deflate_then_zeros("q", uint64_t{80} << 20);
  const std::string extra = "{{object 40 0}} << /Length {{streamlen}} /Filter /FlateDecode >>\nstream\n" + bomb +
                            "\nendstream\nendobj\n";
  DocPtr doc = open_doc(PdfFixture::from_template(pages_fixture(1, extra, "/S 40 0 R")).bytes);
  ASSERT_TRUE(doc);
  const std::string bytes = rewrite(*doc, "compression=none");
  // Far below 80 MiB, so the packed bytes were copied although compression=none asks for decoded
  // streams.
  EXPECT_LT(bytes.size(), 2u << 20);
  DocPtr out = open_doc(bytes);
  Result<Object> s = out->resolve(*out->catalog()->get("S"));
  // The filter must stay along with the packed bytes, or a reader would take them for plain data.
  EXPECT_EQ(s->as_stream()->dict.get_name("Filter"), "FlateDecode");
}

// A repaired file's stream whose deflate data breaks off is written as what
// it decodes to, so that the copy holds no damage; its whole streams are
// still copied as stored, and so is every stream of a sound file.
TEST(FullRewrite, DamagedDeflateOfARepairedFileIsWrittenAsDecoded) {
  const std::string kept = "BT /F1 12 Tf 10 10 Td (kept) Tj ET\n";
  // A stored block of `kept`, then a final block of the reserved type.
  std::string broken = std::string("\x78\x01", 2) + '\0';
  // Only the low byte of the length is computed and the high byte is written as zero, so `kept`
  // must stay under 256 bytes. Its 35 bytes give 23 00 DC FF.
  broken += static_cast<char>(kept.size());
  broken += '\0';
  broken += static_cast<char>(~kept.size() & 0xff);
  broken += '\xff';
  broken += kept + '\x07';
  const std::string whole = testing::zlib_deflate(std::string(3000, 'w'));
  const std::string extra = "{{object 40 0}} << /Length {{streamlen}} /Filter /FlateDecode >>\nstream\n" + broken +
                            "\nendstream\nendobj\n{{object 41 0}} << /Length {{streamlen}} /Filter /FlateDecode >>\n"
                            "stream\n" + whole + "\nendstream\nendobj\n";
  const PdfFixture sound = PdfFixture::from_template(pages_fixture(1, extra, "/S [40 0 R 41 0 R]"));
  PdfFixture damaged = sound;
  // The setters change `damaged` itself, which is a copy, so `sound` keeps its table. Stream bytes
  // are the same in both documents; a difference in the output therefore comes from the repair
  // alone.
  DocPtr repaired = open_doc(damaged.set_startxref(3).zero_xref().bytes);
  DocPtr intact = open_doc(sound.bytes);
  ASSERT_TRUE(repaired && intact);
  ASSERT_TRUE(repaired->was_repaired());
  struct Case {
    const Document* doc;
    const char* options;
    const char* filter40;  // nullptr: none
    bool recovered;        // stream 40 written anew, else its stored bytes copied
  };
  // Recovery does not depend on the option set. With none the decoded text goes out plain,
  // otherwise it is deflated anew. The sound file's case uses flate, to show that data already
  // deflated is not coded again even then.
  const Case cases[] = {{repaired.get(), "", "FlateDecode", true},
                        {repaired.get(), "compression=flate", "FlateDecode", true},
                        {repaired.get(), "compression=none", nullptr, true},
                        {repaired.get(), "object-streams=yes", "FlateDecode", true},
                        {intact.get(), "compression=flate", "FlateDecode", false}};
  for (const Case& c : cases) {
    const std::string label = std::string(c.doc == repaired.get() ? "repaired " : "sound ") + c.options;
    const std::string bytes = rewrite(*c.doc, c.options);
    DocPtr out = open_doc(bytes);
    ASSERT_TRUE(out) << label;
    EXPECT_FALSE(out->was_repaired()) << label;
    const Array& s = *out->catalog()->get_array("S");
    Result<Object> s40 = out->resolve(s[0]);
    Result<Object> s41 = out->resolve(s[1]);
    ASSERT_TRUE(s40.ok() && s40->is_stream() && s41.ok() && s41->is_stream()) << label;
    const Stream& written = *s40->as_stream();
    EXPECT_EQ(written.dict.get_name("Filter"), c.filter40 ? std::optional<std::string_view>(c.filter40) : std::nullopt)
        << label;
    // This holds for the copied stream too, since decoding the broken data yields `kept` before it
    // stops. Only the stored bytes, compared next, tell a copy from a recovered stream.
    EXPECT_EQ(testing::as_text(*out->stream_data(written)), kept) << label;
    if (!c.recovered) {
      EXPECT_EQ(written.data.view(), broken) << label;
      // The copy still carries the broken data, so it is not put before qpdf.
      continue;
    }
    // With compression=none neither stream is deflated in the output, so there is no deflate end
    // to check and no stored form to compare.
    if (c.filter40 != nullptr) {
      EXPECT_EQ(deflate_end(written.data.span(), 1 << 20), DeflateEnd::Whole) << label;
      // Stream 41 is whole, so even in a repaired file it is copied byte for byte.
      EXPECT_EQ(s41->as_stream()->data.view(), whole) << label;
    }
    expect_qpdf_check(bytes);
  }
}

TEST(FullRewrite, StreamsReadAgainWhenWrittenOrTheSaveFails) {
  const std::string content = "BT /F1 12 Tf 10 10 Td (page 1) Tj ET";
  DocPtr doc = open_doc(PdfFixture::from_template(pages_fixture(1)).bytes);
  ASSERT_TRUE(doc);
  // No budget for held data: every stream is read again when it is written.
  const RewriteTuning none_held{0, 1, 1 << 20, false};
  // KX_TRY_ASSIGN and KX_TRY return from the lambda on failure, which is why it gives a Result
  // that the test can assert on.
  auto write = [&]() -> Result<std::string> {
    KX_TRY_ASSIGN(RewritePlan plan, build_rewrite_plan(*doc, options_of(""), none_held));
    // plan.order holds indexes into plan.table.records.
    for (size_t i : plan.order) {
      const OutputRecord& r = plan.table.records[i];
      if (r.object->is_stream()) {
        // Makes sure the save below takes the path under test; with held data it could succeed
        // without reading any stream again.
        EXPECT_EQ(r.data_kind, DataKind::Reload);
      }
    }
    MemorySink sink(0);
    // write_plan takes the plan over, so the second half of the test has to build another.
    KX_TRY(write_plan(std::move(plan), options_of(""), *doc, sink));
    return testing::as_text(sink.bytes());
  };
  Result<std::string> bytes = write();
  ASSERT_TRUE(bytes.ok()) << bytes.error().to_string();
  DocPtr out = open_doc(*bytes);
  ASSERT_TRUE(out);
  EXPECT_EQ(testing::as_text(*out->page_content_bytes(*out->page(0))), content);

  // The stream is gone by the time it is written: no silent empty stream.
  Result<RewritePlan> plan = build_rewrite_plan(*doc, options_of(""), none_held);
  ASSERT_TRUE(plan.ok());
  // Object 500 is the page's content stream. The plan recorded only that it is to be read again,
  // so replacing it with a dictionary now leaves the writer with no stream to read.
  ASSERT_TRUE(doc->set_object(500, 0, Object::from_dict(Dict())).ok());
  MemorySink sink(0);
  Status written = write_plan(std::move(*plan), options_of(""), *doc, sink);
  ASSERT_FALSE(written.ok());
  // Building the plan succeeded, so the failure has to come from write_plan, as an error and not
  // as a page without content.
  EXPECT_EQ(written.error().kind(), ErrorKind::Io);
  EXPECT_NE(written.error().message().find("can no longer be read"), std::string::npos) << written.error().message();
}

// Counts what is written and keeps nothing.
class CountingSink final : public OutputSink {
 public:
  // Dropping the bytes keeps the sink from storing the more than 64 MiB that the next test writes.
  Status write(Bytes bytes) override {
    written += bytes.size();
    return {};
  }
  Status flush() override { return {}; }
  uint64_t written = 0;
};

TEST(FullRewrite, BatchesHoldWhatTheyPreparedNotWhatWasStored) {
  // 32 streams of a few stored bytes each, 2 MiB each once decoded.
  constexpr int kStreams = 32;
  constexpr uint64_t kDecoded = uint64_t{2} << 20;
  // The leading "q" and the zeros together make exactly kDecoded bytes.
  const std::string packed = testing::deflate_then_zeros("q", kDecoded - 1);
  std::string extra;
  std::string list = "/S [";
  for (int i = 0; i < kStreams; ++i) {
    // The /N entry gives each stream a dictionary of its own, so no two are equal.
    extra += "{{object " + std::to_string(40 + i) + " 0}} << /Length {{streamlen}} /Filter /FlateDecode /N " +
             std::to_string(i) + " >>\nstream\n" + packed + "\nendstream\nendobj\n";
    list += std::to_string(40 + i) + " 0 R ";
  }
  DocPtr doc = open_doc(PdfFixture::from_template(pages_fixture(1, extra, list + "]")).bytes);
  ASSERT_TRUE(doc);
  const SaveOptions options = options_of("compression=none,dedup=no");
  const uint64_t budget = uint64_t{1} << 20;
  // The third tuning value is the budget, 1 MiB: less than a single decoded stream, so one
  // finished object already fills a round.
  Result<RewritePlan> plan = build_rewrite_plan(*doc, options, RewriteTuning{uint64_t{64} << 20, 65536, budget, true});
  ASSERT_TRUE(plan.ok());
  CountingSink sink;
  WriteStats stats;
  ASSERT_TRUE(write_plan(std::move(*plan), options, *doc, sink, &stats).ok());
  EXPECT_GT(sink.written, kStreams * kDecoded) << "the streams were written decoded";
  // Once a round holds the budget, no new object starts: at most the budget
  // plus one object for each thread that had already started.
  const uint64_t threads = worker_thread_count() + 1;
  // With 7 workers this allows 1 MiB + 8 * (2 MiB + 4 KiB), a little over 17 MiB, where holding
  // everything would take 64 MiB. The 4096 bytes leave room for what an object needs besides its
  // stream data.
  EXPECT_LE(stats.peak_held, budget + threads * (kDecoded + 4096));
  // With 32 threads or more, one round could start every stream at once, so a second round cannot
  // be demanded.
  if (threads < kStreams) {
    EXPECT_GT(stats.rounds, 1u);
  }
}

TEST(FullRewrite, ValuesNestedTooDeepFailTheSave) {
  DocPtr doc = open_doc(PdfFixture::from_template(pages_fixture(1)).bytes);
  Object deep = Object::new_string("secret");
  // Each pass wraps the value in one more array, which leaves the string 600 levels down.
  for (int i = 0; i < 600; ++i) deep = Object::from_array({deep});
  Dict catalog = *doc->catalog();
  catalog.set("Deep", deep);
  ASSERT_TRUE(doc->set_object(1, 0, Object::from_dict(catalog)).ok());
  // With a password the strings inside values have to be encrypted as well, so the nested value is
  // met on a second path; both must report the limit.
  for (const char* options : {"", "user-password=u"}) {
    Result<std::vector<uint8_t>> bytes = rewrite_to_memory(*doc, options_of(options));
    ASSERT_FALSE(bytes.ok()) << options;
    EXPECT_EQ(bytes.error().kind(), ErrorKind::LimitExceeded) << options;
  }
}

// A small document saves without starting the worker pool: every batch of
// its save is too small to repay the trip. (ctest runs each test in its own
// process; run together with others, the pool may already be up.)
TEST(WorkBatch, SmallSavesStayOnTheCallingThread) {
  if (worker_pool_started()) GTEST_SKIP() << "the pool was started by an earlier test of this process";
  DocPtr doc = open_doc(PdfFixture::from_template(pages_fixture(3)).bytes);
  for (const char* options : {"", "object-streams=yes", "user-password=u"}) {
    EXPECT_FALSE(rewrite(*doc, options).empty()) << options;
    // Checked after each save, so that a failure names the option set that started the pool.
    EXPECT_FALSE(worker_pool_started()) << options;
  }
}

// Small and large batches alike run every item once; small ones on the
// calling thread, honouring the stop flag and passing exceptions on.
TEST(WorkBatch, EveryItemRunsOnceInlineOrOnThePool) {
  struct Case {
    size_t count;
    uint64_t bytes;
    bool inline_expected;
  };
  // Both measures count. A single item stays inline even at 1 GiB, as there is nothing to share
  // out; 100 items without bytes stay and 200 do not; 20 items of 32 KiB in total stay, while 4
  // items of 1 MiB go to the pool.
  const Case cases[] = {{0, 0, true},          {1, 1u << 30, true},   {100, 0, true},
                        {20, 32 * 1024, true}, {200, 0, false},       {4, 1u << 20, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(batch_runs_inline(c.count, c.bytes), c.inline_expected) << c.count << " " << c.bytes;
    // Items may run on several threads at once, so each counter is atomic.
    std::vector<std::atomic<int>> runs(c.count);
    std::atomic<bool> off_thread{false};
    const auto caller = std::this_thread::get_id();
    run_work_batch(c.count, c.bytes, [&](size_t i) {
      ++runs[i];
      if (std::this_thread::get_id() != caller) off_thread = true;
    });
    for (size_t i = 0; i < c.count; ++i) EXPECT_EQ(runs[i].load(), 1) << c.count << " item " << i;
    // Nothing is asserted for pool batches, because the calling thread may happen to run every
    // item itself.
    if (c.inline_expected) {
      EXPECT_FALSE(off_thread.load()) << c.count;
    }
  }
  std::atomic<bool> stop{false};
  // A plain counter is enough: ten items without bytes run on the calling thread, one after
  // another.
  size_t ran = 0;
  EXPECT_FALSE(run_work_batch(10, 0, [&](size_t i) {
    ++ran;
    if (i == 3) stop = true;
  }, &stop));
  // Items 0 to 3 ran. The flag set by item 3 is seen before item 4 starts, and the batch returns
  // false because it was cut short.
  EXPECT_EQ(ran, 4u);
  EXPECT_THROW(run_work_batch(5, 0, [](size_t i) {
    if (i == 2) throw std::runtime_error("item failed");
  }), std::runtime_error);
}

}  // namespace
}  // namespace kx
