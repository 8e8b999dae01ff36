#include "kx/writer/incremental_save.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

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
  // The deletion heads the free list from object 0 and keeps its generation.
  EXPECT_NE(update.find("xref\n0 1\n0000000007 65535 f\r\n3 2\n"), std::string::npos);
  EXPECT_NE(update.find("7 1\n0000000000 00000 f\r\n9 1\n"), std::string::npos);
  // The second identifier is new random bytes: a hex string when over a
  // third of them are unprintable, else a literal one.
  EXPECT_NE(update.find("trailer\n<</Size 11/Prev " + last_startxref(original) + "/Root 1 0 R/ID[<01>"),
            std::string::npos)
      << update.substr(update.find("trailer"));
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

// A file of `count` plain objects 3.. after its catalog and page tree, with
// a table or (written by the file writer) a cross-reference stream.
std::string many_objects(uint32_t count, bool stream_section) {
  if (!stream_section) {
    std::string t = "{{header}}{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                    "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                    "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >> endobj\n";
    for (uint32_t n = 4; n < count + 3; ++n)
      t += "{{object " + std::to_string(n) + " 0}} << /N " + std::to_string(n) + " >> endobj\n";
    return PdfFixture::from_template(t + "{{xref}}{{trailer /Root 1 0 R /ID [<01> <02>]}}{{startxref}}").bytes;
  }
  MemorySink sink;
  auto w = FileWriter::create(sink, 1, 5, true, true);
  EXPECT_TRUE(w.ok());
  (*w)->reserve_numbers(count + 2);
  EXPECT_TRUE((*w)->write_object(1, PreparedObject::plain("<</Type/Catalog/Pages 2 0 R>>")).ok());
  EXPECT_TRUE((*w)->write_object(2, PreparedObject::plain("<</Type/Pages/Kids[3 0 R]/Count 1>>")).ok());
  EXPECT_TRUE((*w)->write_object(3, PreparedObject::plain("<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]>>")).ok());
  for (uint32_t n = 4; n < count + 3; ++n)
    EXPECT_TRUE((*w)->write_object(n, PreparedObject::plain("<</N " + std::to_string(n) + ">>")).ok());
  TrailerPlan trailer;
  trailer.root = 1;
  EXPECT_TRUE((*w)->finish(trailer).ok());
  return std::string(sink.bytes().begin(), sink.bytes().end());
}

// An update restating many plain objects (a seal on every page rewrites
// every page dictionary) packs them into object streams: behind the table
// through /XRefStm, or in the file's own cross-reference stream. The
// engine and other readers read the new values, a deletion stays free, a
// stream stays in the open; fewer objects keep the plain form.
TEST(IncrementalSave, LargeUpdatesPackTheirPlainObjects) {
  struct Case {
    const char* name;
    bool stream_section;
    uint32_t edits;
    bool packed;
  } cases[] = {{"table", false, 40, true}, {"stream section", true, 40, true}, {"table, few", false, 15, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string original = many_objects(60, c.stream_section);
    DocPtr doc = open(original);
    ASSERT_TRUE(doc);
    for (uint32_t n = 4; n < 4 + c.edits; ++n) {
      Dict d;
      d.set("N", Object::from_int(int64_t(n) * 10));
      d.set("Note", Object::new_string("restated object " + std::to_string(n)));
      ASSERT_TRUE(doc->set_object(n, 0, Object::from_dict(std::move(d))).ok());
    }
    ASSERT_TRUE(doc->set_object(50, 0, Object::null()).ok());
    Result<ObjRef> stream = doc->add_stream(Dict(), as_bytes(std::string("plain stream data")), false);
    ASSERT_TRUE(stream.ok());
    const std::string bytes = saved(*doc, original);
    const std::string update = bytes.substr(original.size());
    EXPECT_EQ(update.find("/Type/ObjStm") != std::string::npos, c.packed);
    EXPECT_EQ(update.find("restated object 4") == std::string::npos, c.packed) << "packed objects are deflated";
    EXPECT_NE(update.find("plain stream data"), std::string::npos) << "streams are never packed";
    if (!c.stream_section) {
      EXPECT_EQ(update.find("/XRefStm") != std::string::npos, c.packed);
      // The table leaves packed objects to the stream it names.
      const bool lists_4 = std::regex_search(update, std::regex("(xref|\r)\n4 \\d+\n"));
      EXPECT_EQ(lists_4, !c.packed) << update.substr(update.find("xref"));
    }
    // An object made after the save never takes an object stream's number.
    if (c.packed) {
      Result<ObjRef> later = doc->add_object(Object::from_int(1));
      ASSERT_TRUE(later.ok());
      const std::regex object_stream("\n(\\d+) 0 obj\n<</Length \\d+/Type/ObjStm");
      int streams = 0;
      for (auto m = std::sregex_iterator(update.begin(), update.end(), object_stream); m != std::sregex_iterator();
           ++m, ++streams)
        EXPECT_NE(std::stoul((*m)[1].str()), later->num);
      EXPECT_EQ(streams, 1);
    }
    DocPtr again = open(bytes);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->was_repaired());
    for (uint32_t n = 4; n < 4 + c.edits; ++n) {
      ASSERT_TRUE(again->object(n)->as_dict()) << n;
      EXPECT_EQ(again->object(n)->as_dict()->get_int("N"), int64_t(n) * 10);
    }
    EXPECT_EQ(again->object(4 + c.edits)->as_dict()->get_int("N"), int64_t(4 + c.edits)) << "unedited";
    if (!c.stream_section) {
      EXPECT_EQ(again->source().xref().get(50).kind, XrefEntry::kFree);
    } else {
      EXPECT_TRUE(again->object(50)->is_null()) << "packed in the file: null in its place";
    }
    ASSERT_TRUE(again->object(stream->num)->is_stream());
    expect_tools_accept(bytes);
    if (testing::have_tool("qpdf")) {
      testing::TempDir dir;
      const std::string path = dir.file("packed.pdf").string();
      testing::write_file(path, bytes);
      auto shown = testing::run_tool({"timeout", "60", "qpdf", "--show-object=10", path});
      ASSERT_TRUE(shown.has_value());
      EXPECT_NE(shown->out.find("/N 100"), std::string::npos) << shown->out;
    }
  }
}

// Debian's python3, which has pypdf (a version manager's may come first on PATH).
bool have_pypdf() {
  const auto probe = testing::run_tool({"/usr/bin/python3", "-c", "import pypdf"});
  return probe && probe->exit_code == 0;
}

// Each object of `nums` as pypdf reads it from the file: "null" for one
// that is missing or free, else its /N.
std::string pypdf_numbers(const std::string& path, const std::vector<uint32_t>& nums) {
  std::string list;
  for (uint32_t n : nums) list += std::to_string(n) + ",";
  const std::string script =
      "import sys, pypdf\n"
      "r = pypdf.PdfReader(sys.argv[1], strict=True)\n"
      "for n in [" + list + "]:\n"
      "  o = r.get_object(n)\n"
      "  print('null' if o is None or isinstance(o, pypdf.generic.NullObject) else o.get('/N'))\n";
  auto run = testing::run_tool({"timeout", "60", "/usr/bin/python3", "-c", script, path});
  return run && run->exit_code == 0 ? run->out : "(pypdf failed)";
}

// An update that packs its objects and deletes others, after a first one
// that packed objects 4 to 23 and added a stream (which stays in the
// open). The deleted objects are gone for every reader: qpdf finds
// nothing to warn of, pypdf and MuPDF read them as null and the restated
// ones anew, poppler reads the page, the engine finds them free or null.
TEST(IncrementalSave, DeletedObjectsAreGoneForEveryReader) {
  if (!testing::have_tool("qpdf") || !testing::have_tool("mutool") || !testing::have_tool("pdfinfo") ||
      !have_pypdf()) {
    GTEST_SKIP() << "qpdf, mutool, pdfinfo or pypdf is not installed";
  }
  constexpr uint32_t kStream = 0;  // stands for the stream the first update added
  struct Case {
    const char* name;
    std::vector<uint32_t> deleted;
    bool add;
  } cases[] = {
      {"packed by the first update", {10}, false},
      {"in the file as it was", {55}, false},
      {"a stream in the open", {kStream}, false},
      {"deletions and an addition", {10, 55, kStream}, true},
  };
  for (const bool stream_section : {false, true}) {
    const std::string original = many_objects(60, stream_section);
    DocPtr first = open(original);
    ASSERT_TRUE(first);
    for (uint32_t n = 4; n < 24; ++n) {
      Dict d;
      d.set("N", Object::from_int(int64_t(n) * 10));
      ASSERT_TRUE(first->set_object(n, 0, Object::from_dict(std::move(d))).ok());
    }
    Dict stream_dict;
    stream_dict.set("N", Object::from_int(7));
    Result<ObjRef> stream = first->add_stream(std::move(stream_dict), as_bytes(std::string("open data")), false);
    ASSERT_TRUE(stream.ok());
    const std::string once = saved(*first, original);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(stream_section ? "stream section, " : "table, ") + c.name);
      DocPtr doc = open(once);
      ASSERT_TRUE(doc);
      for (uint32_t n = 30; n < 50; ++n) {
        Dict d;
        d.set("N", Object::from_int(int64_t(n) * 10));
        ASSERT_TRUE(doc->set_object(n, 0, Object::from_dict(std::move(d))).ok());
      }
      std::vector<uint32_t> deleted;
      for (uint32_t n : c.deleted) deleted.push_back(n == kStream ? stream->num : n);
      for (uint32_t n : deleted) ASSERT_TRUE(doc->set_object(n, 0, Object::null()).ok());
      std::optional<uint32_t> added;
      if (c.add) {
        Dict d;
        d.set("N", Object::from_int(12345));
        Result<ObjRef> made = doc->add_object(Object::from_dict(std::move(d)));
        ASSERT_TRUE(made.ok());
        added = made->num;
      }
      const std::string bytes = saved(*doc, once);
      ASSERT_NE(bytes.find("/Type/ObjStm", once.size()), std::string::npos) << "the update packs";
      testing::TempDir dir;
      const std::string path = dir.file("updated.pdf").string();
      testing::write_file(path, bytes);

      auto check = testing::run_tool({"timeout", "60", "qpdf", "--check", path});
      ASSERT_TRUE(check.has_value());
      EXPECT_EQ(check->exit_code, 0) << "qpdf warns or fails:\n" << check->out;
      std::vector<uint32_t> asked = deleted;
      asked.insert(asked.end(), {30, 12, 56});
      if (added) asked.push_back(*added);
      std::string expected;
      for (size_t i = 0; i < deleted.size(); ++i) expected += "null\n";
      expected += "300\n120\n56\n";
      if (added) expected += "12345\n";
      EXPECT_EQ(pypdf_numbers(path, asked), expected);
      for (uint32_t n : deleted) {
        auto shown = testing::run_tool({"timeout", "60", "mutool", "show", path, std::to_string(n)});
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(shown->out, std::to_string(n) + " 0 obj\nnull\nendobj\n") << n;
      }
      auto info = testing::run_tool({"timeout", "60", "pdfinfo", path});
      ASSERT_TRUE(info.has_value());
      EXPECT_EQ(info->exit_code, 0);
      EXPECT_TRUE(std::regex_search(info->out, std::regex("\nPages: +1\n"))) << info->out;

      DocPtr again = open(bytes);
      ASSERT_TRUE(again);
      EXPECT_FALSE(again->was_repaired());
      // Free, or (packed before, or in a stream section) null in its place.
      for (uint32_t n : deleted) {
        EXPECT_TRUE(again->source().xref().get(n).kind == XrefEntry::kFree || again->object(n)->is_null()) << n;
      }
      EXPECT_EQ(again->object(30)->as_dict()->get_int("N"), 300);
      if (added) {
        EXPECT_EQ(again->object(*added)->as_dict()->get_int("N"), 12345);
      }
    }
  }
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

// Each written object's position is where its "num gen obj" line starts in
// the update; the object named for plain contents keeps its own /Contents
// as held (in hex, unencrypted) while its other strings and every other
// object's /Contents are encrypted.
TEST(IncrementalSave, PositionsOfObjectsAndOnePlainContents) {
  const std::string zeros(64, '\0');
  for (const char* name : {"", "pdfminer/encryption/aes-256.pdf", "pdfminer/encryption/rc4-128.pdf"}) {
    SCOPED_TRACE(*name ? name : "not encrypted");
    const bool encrypted = *name != '\0';
    const std::string original =
        *name ? testing::read_file(testing::corpus_dir() / name) : PdfFixture::from_template(nine_objects()).bytes;
    DocPtr doc = open(original, encrypted ? "baz" : "");
    ASSERT_TRUE(doc);
    Dict sig;
    sig.set("Type", Object::from_name(Name::intern("Sig")));
    sig.set("Contents", Object::new_string(zeros));
    sig.set("Name", Object::new_string("Kim Test"));
    Dict other = sig;
    other.remove("Type");
    Result<ObjRef> first = doc->add_object(Object::from_dict(other));
    Result<ObjRef> signature = doc->add_object(Object::from_dict(sig));
    ASSERT_TRUE(first.ok() && signature.ok());
    Result<IncrementalUpdate> update = save_incremental(*doc, IncrementalOptions{signature->num});
    ASSERT_TRUE(update.ok()) << update.error().to_string();
    const std::string bytes(update->bytes.begin(), update->bytes.end());
    ASSERT_EQ(update->objects.size(), 2u);
    std::optional<std::string> signature_text;
    for (const WrittenObject& o : update->objects) {
      const std::string head = std::to_string(o.num) + " " + std::to_string(o.gen) + " obj\n";
      ASSERT_EQ(bytes.substr(o.position, head.size()), head);
      const std::string text = bytes.substr(o.position, bytes.find("endobj", o.position) - o.position);
      if (o.num == signature->num) signature_text = text;
      const bool plain = text.find("/Contents<" + std::string(128, '0') + ">") != std::string::npos;
      EXPECT_EQ(plain, o.num == signature->num || !encrypted) << o.num;
      EXPECT_EQ(text.find("Kim Test") == std::string::npos, encrypted) << o.num;
    }
    ASSERT_TRUE(signature_text);
    DocPtr again = open(original + bytes, encrypted ? "baz" : "");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->object(first->num)->as_dict()->get("Contents")->as_string(), zeros);
    EXPECT_EQ(again->object(signature->num)->as_dict()->get("Name")->as_string(), "Kim Test");
  }
}

// /ID of the trailer the document reads last.
std::optional<std::pair<std::string, std::string>> trailer_id(const Document& doc) {
  const Array* id = doc.trailer().get_array("ID");
  if (id == nullptr || id->size() != 2) return std::nullopt;
  return std::pair{std::string((*id)[0].as_string().value_or("")), std::string((*id)[1].as_string().value_or(""))};
}

std::string hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const unsigned char c : bytes) out += {kDigits[c >> 4], kDigits[c & 15]};
  return out;
}

// A string as qpdf shows it, in hex: random bytes come out as <hex> when
// enough of them are unprintable, else as a literal (with backslash escapes).
std::string shown_hex(const std::string& token) {
  if (token.front() == '<') return token.substr(1, token.size() - 2);
  std::string bytes;
  for (size_t i = 1; i + 1 < token.size(); ++i) {
    if (token[i] != '\\') {
      bytes += token[i];
      continue;
    }
    const char e = token[++i];
    if (e >= '0' && e <= '7') {
      int value = 0;
      for (int digits = 0; digits < 3 && i < token.size() - 1 && token[i] >= '0' && token[i] <= '7'; ++digits, ++i)
        value = value * 8 + (token[i] - '0');
      --i;
      bytes += static_cast<char>(value);
    } else {
      static const std::string kFrom = "nrtbf", kTo = "\n\r\t\b\f";
      const size_t at = kFrom.find(e);
      bytes += at == std::string::npos ? e : kTo[at];
    }
  }
  return hex(bytes);
}

// The value of pdfinfo's "Title:" line.
std::string pdfinfo_title(const std::string& out) {
  const size_t at = out.find("Title:");
  if (at == std::string::npos) return {};
  const size_t begin = std::min(out.find_first_not_of(' ', at + 6), out.size());
  return out.substr(begin, out.find('\n', begin) - begin);
}

// One edit (a new /Info with this title) saved as an update of `original`.
std::string edited_and_saved(const std::string& original, const std::string& password, const std::string& title) {
  DocPtr doc = open(original, password.c_str());
  if (!doc) return {};
  Dict info;
  info.set("Title", Object::new_string(title));
  Result<ObjRef> ref = doc->add_object(Object::from_dict(info));
  EXPECT_TRUE(ref.ok());
  doc->set_trailer_entry("Info", Object::from_ref(*ref));
  return saved(*doc, original);
}

// A file whose only section is a cross-reference stream, with an /ID.
std::string stream_section_file() {
  MemorySink sink;
  auto w = FileWriter::create(sink, 1, 5, true, true);
  EXPECT_TRUE(w.ok());
  (*w)->reserve_numbers(3);
  EXPECT_TRUE((*w)->write_object(1, PreparedObject::plain("<</Type/Catalog/Pages 2 0 R>>")).ok());
  EXPECT_TRUE((*w)->write_object(2, PreparedObject::plain("<</Type/Pages/Kids[3 0 R]/Count 1>>")).ok());
  EXPECT_TRUE((*w)->write_object(3, PreparedObject::plain("<</Type/Page/Parent 2 0 R/MediaBox[0 0 9 9]>>")).ok());
  TrailerPlan trailer;
  trailer.root = 1;
  trailer.id = {std::string("\x0a\x0b\x0c\xfd", 4), std::string("\x01\x02\x03\xfe", 4)};
  EXPECT_TRUE((*w)->finish(trailer).ok());
  return std::string(sink.bytes().begin(), sink.bytes().end());
}

struct IdCase {
  const char* why;
  std::string bytes;
  std::string password;
  bool gains_id;    // the file has no /ID and its first update adds one
  bool keeps_none;  // the file has no /ID and its updates add none
};

// Two edits, each saved as an update of the file before it.
void expect_updates_renew_id(const IdCase& c) {
  SCOPED_TRACE(c.why);
  DocPtr source = open(c.bytes, c.password.c_str());
  ASSERT_TRUE(source);
  std::optional<std::pair<std::string, std::string>> previous = trailer_id(*source);
  ASSERT_EQ(previous.has_value(), !c.gains_id && !c.keeps_none);
  testing::TempDir dir;
  const std::string path = dir.file("saved.pdf").string();
  testing::write_file(path, c.bytes);
  const auto source_check = testing::run_tool({"qpdf", "--check", "--password=" + c.password, path});
  ASSERT_TRUE(source_check.has_value());
  const std::string shown_string = "(<[0-9a-f]*>|\\((?:[^\\\\)]|\\\\.)*\\))";
  const std::regex qpdf_id("/ID \\[ " + shown_string + " " + shown_string + " \\]");
  std::string before = c.bytes;
  for (const std::string title : {"Revision 1", "Revision 2"}) {
    SCOPED_TRACE(title);
    const std::string after = edited_and_saved(before, c.password, title);
    ASSERT_GT(after.size(), before.size());
    EXPECT_EQ(after.compare(0, before.size(), before), 0) << "the file before the update is its exact prefix";
    DocPtr back = open(after, c.password.c_str());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->info_dict()->value().get("Title")->as_string(), title);
    const std::optional<std::pair<std::string, std::string>> id = trailer_id(*back);
    testing::write_file(path, after);
    const auto trailer = testing::run_tool({"qpdf", "--password=" + c.password, "--show-object=trailer", path});
    ASSERT_TRUE(trailer.has_value());
    std::smatch shown;
    const bool qpdf_found_id = std::regex_search(trailer->out, shown, qpdf_id);
    if (c.keeps_none) {
      EXPECT_FALSE(id.has_value());
      EXPECT_FALSE(qpdf_found_id) << trailer->out;
    } else {
      ASSERT_TRUE(id.has_value());
      if (previous) {
        EXPECT_EQ(hex(id->first), hex(previous->first)) << "/ID[0] stays the file's own";
        EXPECT_NE(hex(id->second), hex(previous->second)) << "/ID[1] is new for the revision";
      } else {
        EXPECT_EQ(id->first.size(), 16u);
      }
      EXPECT_EQ(id->second.size(), 16u);
      ASSERT_TRUE(qpdf_found_id) << trailer->out;
      EXPECT_EQ(shown_hex(shown[1].str()), hex(id->first));
      EXPECT_EQ(shown_hex(shown[2].str()), hex(id->second));
    }
    previous = id;
    // qpdf finds nothing wrong, or (the encrypted file without /ID) what it found before.
    const auto check = testing::run_tool({"qpdf", "--check", "--password=" + c.password, path});
    EXPECT_EQ(check->exit_code, c.keeps_none ? source_check->exit_code : 0) << check->out;
    EXPECT_EQ(testing::run_tool({"mutool", "info", "-p", c.password, path})->exit_code, 0);
    const auto info = testing::run_tool({"pdfinfo", "-upw", c.password, path});
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(pdfinfo_title(info->out), title) << info->out;
    before = after;
  }
}

// Every update keeps /ID[0] (a file without one gets one with its first
// update) and writes a new /ID[1], as our reading and qpdf's agree; the
// file stays one that qpdf, mutool and pdfinfo open, with the password of
// an encrypted one. An encrypted file without an /ID gets none: its key
// was derived without one.
TEST(IncrementalSave, EveryUpdateKeepsTheFirstIdHalfAndMakesANewSecond) {
  if (!testing::have_tool("qpdf") || !testing::have_tool("mutool") || !testing::have_tool("pdfinfo")) {
    GTEST_SKIP() << "qpdf, mutool or pdfinfo is not installed";
  }
  std::string without_id = nine_objects();
  without_id.replace(without_id.find(" /ID [<01> <02>]"), 16, "");
  const auto corpus = [](const char* name) { return testing::read_file(testing::corpus_dir() / name); };
  const IdCase cases[] = {
      {"classic table", PdfFixture::from_template(nine_objects()).bytes, "", false, false},
      {"classic table without /ID", PdfFixture::from_template(without_id).bytes, "", true, false},
      {"cross-reference stream", stream_section_file(), "", false, false},
      {"RC4 128, key from /ID[0]", corpus("pdfminer/encryption/rc4-128.pdf"), "baz", false, false},
      {"AES 128, key from /ID[0]", corpus("pdfminer/encryption/aes-128.pdf"), "baz", false, false},
      {"RC4 40 without /ID", corpus("pdfminer/encryption/encrypted_doc_no_id.pdf"), "", false, true},
  };
  for (const IdCase& c : cases) expect_updates_renew_id(c);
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
  // unencrypted. New objects are numbered above every reference, but an
  // object stored under 11 itself, appended, would become the Encrypt
  // dictionary and lock the file.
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
  EXPECT_GT(added->num, 11u);
  EXPECT_TRUE(save_incremental(*doc).ok()) << "a new object never takes the number";
  ASSERT_TRUE(doc->set_object(11, 0, Object::from_dict(Dict())).ok());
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
