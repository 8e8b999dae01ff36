#include "kx/writer/incremental_save.h"

#include <gtest/gtest.h>

#include <string>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/tools.h"
#include "kx/writer/file_writer.h"

namespace kx {
namespace {

using testing::PdfFixture;

std::string nine_objects() {
  std::string t = "{{header}}{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                  "{{object 2 0}} << /Type /Pages /Kids [10 0 R] /Count 1 >> endobj\n";
  for (int n = 3; n <= 9; ++n) t += "{{object " + std::to_string(n) + " 0}} << /N " + std::to_string(n) + " >> endobj\n";
  t += "{{object 10 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >> endobj\n";
  return t + "{{xref}}{{trailer /Root 1 0 R /ID [<01> <02>]}}{{startxref}}";
}

DocPtr open(const std::string& bytes, const char* password = "") {
  auto src = Source::open(FileData::from_bytes(as_bytes(bytes)), password, Limits{}, false);
  EXPECT_TRUE(src.ok()) << src.error().to_string();
  return src.ok() ? Document::from_source(std::move(src).value()) : nullptr;
}

// The opened bytes followed by the update.
std::string saved(const Document& doc, const std::string& original) {
  Result<IncrementalUpdate> update = save_incremental(doc);
  EXPECT_TRUE(update.ok()) << update.error().to_string();
  return original + std::string(update->bytes.begin(), update->bytes.end());
}

std::string last_startxref(const std::string& bytes) {
  const size_t at = bytes.rfind("startxref\n");
  return bytes.substr(at + 10, bytes.find('\n', at + 10) - at - 10);
}

// Independent readers accept the file: qpdf's check, and its page count.
void expect_tools_accept(const std::string& bytes, const std::string& password = "") {
  if (!testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  testing::TempDir dir;
  const std::string path = dir.file("saved.pdf").string();
  testing::write_file(path, bytes);
  std::vector<std::string> argv = {"timeout", "60", "qpdf", "--check"};
  if (!password.empty()) argv.push_back("--password=" + password);
  argv.push_back(path);
  auto check = testing::run_tool(argv);
  ASSERT_TRUE(check.has_value());
  EXPECT_EQ(check->exit_code, 0) << check->out;
  if (testing::have_tool("mutool")) {
    std::vector<std::string> info = {"timeout", "60", "mutool", "info"};
    if (!password.empty()) info.insert(info.end(), {"-p", password});
    info.push_back(path);
    auto r = testing::run_tool(info);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->exit_code, 0);
  }
}

// Streams kept plain in memory and marked for deflating: written deflated
// when that makes them smaller, else as they are; the update reads back.
TEST(IncrementalSave, MarkedStreamsAreDeflatedWhenWritten) {
  const std::string original = PdfFixture::from_template(nine_objects()).bytes;
  DocPtr doc = open(original);
  ASSERT_TRUE(doc);
  const std::string repetitive(2000, 'q');
  const std::string incompressible = "\x01\xfe\x37\x9a";
  struct Case {
    uint32_t num;
    std::string data;
    bool marked;
    bool deflated;
  };
  const Case cases[] = {{3, repetitive, true, true}, {4, repetitive, false, false}, {5, incompressible, true, false}};
  doc->begin_op("streams");
  for (const Case& c : cases) {
    Stream s{Dict(), SharedBytes::copy_of(std::string_view(c.data)), c.marked};
    ASSERT_TRUE(doc->set_object(c.num, 0, Object::from_stream(std::move(s))).ok());
  }
  doc->end_op();
  const std::string bytes = saved(*doc, original);
  DocPtr out = open(bytes);
  ASSERT_TRUE(out);
  for (const Case& c : cases) {
    Result<Object> stream = out->resolve(Object::from_ref(c.num, 0));
    ASSERT_TRUE(stream.ok() && stream->is_stream()) << c.num;
    EXPECT_EQ(stream->as_stream()->dict.get_name("Filter").has_value(), c.deflated) << c.num;
    Result<std::vector<uint8_t>> data = out->stream_data(*stream->as_stream());
    ASSERT_TRUE(data.ok()) << c.num;
    EXPECT_EQ(std::string(data->begin(), data->end()), c.data) << c.num;
  }
  expect_tools_accept(bytes);
}

TEST(IncrementalSave, NothingEditedGivesNothing) {
  const std::string original = PdfFixture::from_template(nine_objects()).bytes;
  DocPtr doc = open(original);
  Result<IncrementalUpdate> update = save_incremental(*doc);
  ASSERT_TRUE(update.ok());
  EXPECT_TRUE(update->bytes.empty());
}

TEST(IncrementalSave, ClassicSectionsChainToThePreviousOne) {
  const std::string original = PdfFixture::from_template(nine_objects()).bytes;
  DocPtr doc = open(original);
  ASSERT_TRUE(doc->set_object(3, 0, Object::from_int(33)).ok());
  ASSERT_TRUE(doc->set_object(4, 0, Object::new_string("four")).ok());
  ASSERT_TRUE(doc->set_object(9, 0, Object::from_array({Object::from_ref(4, 2)})).ok());
  ASSERT_TRUE(doc->set_object(7, 0, Object::null()).ok());
  const std::string bytes = saved(*doc, original);
  ASSERT_EQ(bytes.substr(0, original.size()), original) << "the opened bytes stay as they were";
  const std::string update = bytes.substr(original.size());
  EXPECT_NE(update.find("3 0 obj\n33\nendobj\n4 0 obj\n(four)\nendobj\n9 0 obj\n[4 2 R]\nendobj\n"),
            std::string::npos);
  EXPECT_NE(update.find("xref\n3 2\n"), std::string::npos);
  EXPECT_NE(update.find("7 1\n0000000000 00001 f\r\n9 1\n"), std::string::npos);
  EXPECT_NE(update.find("trailer\n<</Size 11/Prev " + last_startxref(original) + "/Root 1 0 R/ID[<01><02>]>>"),
            std::string::npos);
  DocPtr again = open(bytes);
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->was_repaired());
  EXPECT_EQ(again->object(3)->as_int(), 33);
  EXPECT_EQ(again->object(4)->as_string(), "four");
  // Free in the newest section (the reader itself may still find it by scanning).
  EXPECT_EQ(again->source().xref().get(7).kind, XrefEntry::kFree);
  EXPECT_EQ(again->object(5)->as_dict()->get_int("N"), 5);
  expect_tools_accept(bytes);
}

TEST(IncrementalSave, TrailerOnlyAndMissingFinalLineFeed) {
  std::string original = PdfFixture::from_template(nine_objects()).bytes;
  original.pop_back();  // "%%EOF" without its line feed
  DocPtr doc = open(original);
  doc->set_trailer_entry("Info", Object::from_ref(5, 0));
  const std::string update = saved(*doc, original).substr(original.size());
  EXPECT_EQ(update.substr(0, 6), "\nxref\n") << "one line feed first, then a table with no subsection";
  EXPECT_NE(update.find("xref\ntrailer\n<<"), std::string::npos);
  EXPECT_NE(update.find("/Info 5 0 R"), std::string::npos);
}

TEST(IncrementalSave, StreamSectionAfterACrossReferenceStream) {
  // A file whose last section is a cross-reference stream, written by the file writer.
  MemorySink sink;
  auto w = FileWriter::create(sink, 1, 5, true, true);
  ASSERT_TRUE(w.ok());
  (*w)->reserve_numbers(19);
  ASSERT_TRUE((*w)->write_object(1, PreparedObject::plain("<</Type/Catalog/Pages 2 0 R>>")).ok());
  ASSERT_TRUE((*w)->write_object(2, PreparedObject::plain("<</Type/Pages/Kids[19 0 R]/Count 1>>")).ok());
  ASSERT_TRUE((*w)->write_object(19, PreparedObject::plain("<</Type/Page/Parent 2 0 R/MediaBox[0 0 9 9]>>")).ok());
  for (uint32_t n = 3; n <= 18; ++n) ASSERT_TRUE((*w)->write_object(n, PreparedObject::plain("<</N 1>>")).ok());
  TrailerPlan trailer;
  trailer.root = 1;
  ASSERT_TRUE((*w)->finish(trailer).ok());
  const std::string original(sink.bytes().begin(), sink.bytes().end());
  DocPtr doc = open(original);
  ASSERT_EQ(doc->last_xref().kind, 1);
  ASSERT_TRUE(doc->set_object(3, 0, Object::new_string("three")).ok());
  ASSERT_TRUE(doc->set_object(21, 0, Object::from_int(21)).ok());
  const std::string bytes = saved(*doc, original);
  const std::string update = bytes.substr(original.size());
  // Old /Size 22 (object stream 20, cross-reference stream 21): the new stream is 22.
  EXPECT_NE(update.find("22 0 obj\n<</Type/XRef/Size 23/Index[3 1 21 2]/W[1 2 2]/Prev " + last_startxref(original)),
            std::string::npos)
      << update;
  DocPtr again = open(bytes);
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->was_repaired());
  EXPECT_EQ(again->object(3)->as_string(), "three");
  EXPECT_EQ(again->object(21)->as_int(), 21);
  EXPECT_EQ(again->object(4)->as_dict()->get_int("N"), 1);
  expect_tools_accept(bytes);
}

TEST(IncrementalSave, EncryptedFilesAreUpdatedWithTheirOwnKey) {
  for (const char* name : {"pdfminer/encryption/aes-128.pdf", "pdfminer/encryption/rc4-40.pdf",
                           "pdfminer/encryption/aes-256.pdf", "pdfminer/encryption/rc4-128.pdf"}) {
    const std::string original = testing::read_file(testing::corpus_dir() / name);
    DocPtr doc = open(original, "baz");
    ASSERT_TRUE(doc) << name;
    Result<ObjRef> added = doc->add_object(Object::new_string("added (text)"));
    ASSERT_TRUE(added.ok());
    Dict info;
    info.set("Title", Object::new_string("Edited"));
    Result<ObjRef> info_ref = doc->add_object(Object::from_dict(info));
    ASSERT_TRUE(info_ref.ok());
    doc->set_trailer_entry("Info", Object::from_ref(*info_ref));
    const std::string bytes = saved(*doc, original);
    ASSERT_EQ(bytes.substr(0, original.size()), original) << name;
    EXPECT_EQ(bytes.find("added (text)", original.size()), std::string::npos) << name << ": strings are encrypted";
    DocPtr again = open(bytes, "baz");
    ASSERT_TRUE(again) << name;
    EXPECT_EQ(again->object(added->num)->as_string(), "added (text)") << name;
    EXPECT_EQ(again->info_dict()->value().get("Title")->as_string(), "Edited") << name;
    expect_tools_accept(bytes, "baz");
  }
}

TEST(IncrementalSave, OffsetsCountFromTheHeader) {
  // Bytes before "%PDF-": readers add them to every offset of the file.
  const std::string original = PdfFixture::from_template(nine_objects()).prepend("junk before the header\n").bytes;
  DocPtr doc = open(original);
  ASSERT_TRUE(doc);
  ASSERT_TRUE(doc->set_object(3, 0, Object::new_string("moved")).ok());
  const std::string bytes = saved(*doc, original);
  const size_t shift = original.find("%PDF-");
  const size_t object = bytes.find("3 0 obj\n(moved)");
  EXPECT_NE(bytes.find(std::to_string(object - shift).insert(0, 10 - std::to_string(object - shift).size(), '0') +
                       " 00000 n\r\n"),
            std::string::npos);
  DocPtr again = open(bytes);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->object(3)->as_string(), "moved");
  expect_tools_accept(bytes);
}

TEST(IncrementalSave, RefusedWhenAnUnusableEncryptNamesANewObject) {
  // /Encrypt names object 11, which does not exist: the file opens
  // unencrypted, and the next object made is number 11. Appended, that
  // object would become the Encrypt dictionary and lock the file.
  std::string t = nine_objects();
  t.replace(t.find("/ID [<01> <02>]"), 15, "/ID [<01> <02>] /Encrypt 11 0 R");
  const std::string original = PdfFixture::from_template(t).bytes;
  DocPtr doc = open(original);
  ASSERT_TRUE(doc);
  ASSERT_FALSE(doc->is_encrypted());
  ASSERT_TRUE(doc->set_object(3, 0, Object::from_int(3)).ok());
  EXPECT_TRUE(save_incremental(*doc).ok()) << "other edits are fine";
  Result<ObjRef> added = doc->add_object(Object::from_dict(Dict()));
  ASSERT_TRUE(added.ok());
  ASSERT_EQ(added->num, 11u);
  Result<IncrementalUpdate> update = save_incremental(*doc);
  ASSERT_FALSE(update.ok());
  EXPECT_EQ(update.error().message(), "cannot save incrementally: the trailer's /Encrypt names an edited object");
}

TEST(IncrementalSave, RefusedWithoutASectionToChainTo) {
  const std::string repaired = PdfFixture::from_template(nine_objects()).set_startxref(3).zero_xref().bytes;
  DocPtr doc = open(repaired);
  ASSERT_TRUE(doc->set_object(3, 0, Object::from_int(1)).ok());
  Result<IncrementalUpdate> update = save_incremental(*doc);
  ASSERT_FALSE(update.ok());
  EXPECT_EQ(update.error().kind(), ErrorKind::Unsupported);
  EXPECT_EQ(update.error().message(),
            "cannot save incrementally: the cross-reference data was reconstructed: the file must be rewritten");
}

TEST(IncrementalSave, RefusesValuesNestedTooDeep) {
  const std::string original = PdfFixture::from_template(nine_objects()).bytes;
  DocPtr doc = open(original);
  Object deep = Object::from_int(1);
  for (int i = 0; i < 600; ++i) deep = Object::from_array({deep});
  ASSERT_TRUE(doc->set_object(3, 0, deep).ok());
  Result<IncrementalUpdate> update = save_incremental(*doc);
  ASSERT_FALSE(update.ok());
  EXPECT_EQ(update.error().kind(), ErrorKind::LimitExceeded);
}

}  // namespace
}  // namespace kx
