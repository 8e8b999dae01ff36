// Attached files through the public header: listing, reading and attaching,
// the saved files as qpdf, pdfdetach and the engine read them back.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../support/owned_doc.h"
#include "../support/pdfdetach.h"
#include "../support/owned_obj.h"
#include "kx/testing/corpus.h"
#include "kx/testing/json_value.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {
namespace {

using kx::testing::TempDir;

// Owns copies of one row's strings, so rows stay valid after the C array behind them has been
// freed.
struct Listed {
  std::string name, mime;
  int64_t size = 0;
  int page = 0, annot = 0, object = 0;
};

// count starts at -1: if the call fails without writing it, the loop runs zero times and the
// caller gets an empty vector along with the recorded failure.
std::vector<Listed> listed(KxDocument* doc) {
  KxEmbeddedFile* files = nullptr;
  int count = -1;
  EXPECT_EQ(kx_doc_embedded_files(doc, &files, &count), 0) << kx_last_error();
  std::vector<Listed> out;
  for (int i = 0; i < count; ++i) {
    out.push_back({files[i].name, files[i].mime, files[i].size, files[i].page, files[i].annot, files[i].object});
  }
  // Frees only after the loop has copied the strings out; the array goes back together with the
  // count it came with.
  kx_free_embedded_files(files, count);
  return out;
}

// index is the position in the listing, so data_of(doc, i) belongs to listed(doc)[i].
std::string data_of(KxDocument* doc, int index) {
  KxBuffer buf{};
  EXPECT_EQ(kx_doc_embedded_file_data(doc, index, &buf), 0) << kx_last_error();
  // Built from pointer and length, not as a C string, so zero bytes inside the data survive. An
  // empty file gives a null pointer with length 0, which makes an empty string.
  std::string out(reinterpret_cast<const char*>(buf.data), buf.len);
  kx_free_buffer(&buf);
  return out;
}

// The file pdfdetach saves for index (from 0).
std::string pdfdetach_bytes(const std::string& path, int index, const TempDir& dir) {
  // pdfdetach counts attachments from 1, hence the + 1 below: index 0 is saved as "detached-0"
  // with "-save 1".
  const std::string out = dir.file("detached-" + std::to_string(index)).string();
  const auto run = kx::testing::run_tool({"pdfdetach", "-save", std::to_string(index + 1), "-o", out, path});
  EXPECT_TRUE(run && run->exit_code == 0) << path << " " << index;
  std::string bytes = kx::testing::read_file(out);
  std::filesystem::remove(out);
  return bytes;
}

// qpdf's name-tree keys (its attachment keys, sorted by qpdf).
std::vector<std::string> qpdf_keys(const std::string& path) {
  // A failed run or unreadable JSON gives an empty list, which then fails the caller's comparison
  // with the keys it expects.
  std::vector<std::string> out;
  const auto run = kx::testing::run_tool({"qpdf", "--json", "--json-key=attachments", path});
  if (!run || run->exit_code != 0) return out;
  kx::testing::JsonValue json;
  if (!kx::testing::JsonParser(run->out).parse(json)) return out;
  if (const kx::testing::JsonValue* a = json.get("attachments")) {
    // Only the member names are wanted: they are the name-tree keys, which may differ from the
    // file names inside the dictionaries.
    for (const auto& [key, value] : a->members) out.push_back(key);
  }
  return out;
}

// Returns -1 when the tool did not run at all, so that this cannot pass for qpdf's exit code 0.
int qpdf_check(const std::string& path) {
  const auto run = kx::testing::run_tool({"qpdf", "--check", path});
  return run ? run->exit_code : -1;
}

bool have_tools() { return kx::testing::have_tool("qpdf") && kx::testing::have_tool("pdfdetach"); }

// Returns the path even when saving failed: the failure is recorded here, and the test goes on to
// its own checks of the file.
std::string saved(KxDocument* doc, const TempDir& dir, const std::string& name) {
  const std::string path = dir.file(name).string();
  EXPECT_EQ(kx_doc_save(doc, path.c_str(), nullptr), 0) << kx_last_error();
  return path;
}

// A one-page file whose catalog has the extra entries, with further objects.
std::string file_with(const std::string& catalog, const std::string& objects) {
  // Objects 1 to 3 are taken here, so callers number theirs from 4. The catalog text lands inside
  // the catalog dictionary, and each further object must end with a newline, because the xref
  // marker follows directly.
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R " + catalog + " >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >> endobj\n" + objects +
             "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

// A file dictionary (object num) with a plain stream (num + 1) holding `text`.
std::string file_objects(int num, const std::string& name, const std::string& text) {
  // With num 10 this writes the dictionary as object 10 and the stream as object 11, so two files
  // need numbers at least two apart. The name goes between parentheses unescaped: a backslash or
  // an unbalanced parenthesis in it would break the PDF string. The stream has no /Params, so the
  // file states no size of its own.
  return "{{object " + std::to_string(num) + " 0}} << /Type /Filespec /F (" + name + ") /EF << /F " +
         std::to_string(num + 1) + " 0 R >> >> endobj\n{{object " + std::to_string(num + 1) +
         " 0}} << /Length {{streamlen}} >>\nstream\n" + text + "\nendstream\nendobj\n";
}

// Gives the raw bytes of a PDF string without decoding, so a test can tell UTF-16 from UTF-8. A
// failed read yields a readable text that shows up in the comparison's message.
std::string string_bytes(KxObj* obj) {
  KxBuffer buf{};
  if (kx_obj_string_bytes(obj, &buf) != 0) return "(not a string)";
  std::string out(reinterpret_cast<const char*>(buf.data), buf.len);
  kx_free_buffer(&buf);
  return out;
}

TEST(EmbeddedFiles, AttachedThreeTimesUnderThreeKeysAsOneStepEach) {
  if (!have_tools()) GTEST_SKIP() << "qpdf or pdfdetach is not installed";
  OwnedDoc doc = open_bytes(blank_pages_pdf(1));
  // The first two contents have the same length of 8 bytes, so only comparing the data can tell
  // whether they were swapped; the third is much longer.
  const std::vector<std::string> contents = {"a,b\n1,2\n", "c,d\n3,4\n", std::string(5000, 'x')};
  for (const std::string& data : contents) {
    // The handle is released at the end of each pass, while the attachment stays in the document.
    OwnedObj attached(kx_doc_add_embedded_file(doc.get(), "data.csv", "text/csv", data.data(), data.size(), 1));
    ASSERT_TRUE(attached) << kx_last_error();
    EXPECT_GT(kx_obj_num(attached.get()), 0);
  }
  EXPECT_EQ(kx_doc_history_count(doc.get()), 3);
  // Labels count from 0, so 2 is the third and latest step.
  EXPECT_EQ(take_text(kx_doc_history_label(doc.get(), 2)), "Attach file");
  const std::vector<Listed> rows = listed(doc.get());
  ASSERT_EQ(rows.size(), 3u);
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].name, "data.csv");
    EXPECT_EQ(rows[i].mime, "text/csv");
    EXPECT_EQ(rows[i].size, static_cast<int64_t>(contents[i].size()));
    // These files hang on the catalog's name tree and not on a page; -1 keeps that apart from page
    // index 0.
    EXPECT_EQ(rows[i].page, -1);
    EXPECT_EQ(data_of(doc.get(), static_cast<int>(i)), contents[i]);
  }

  const TempDir dir;
  const std::string path = saved(doc.get(), dir, "three.pdf");
  EXPECT_EQ(qpdf_check(path), 0);
  // Keys in a name tree must be unique, so the second and third get a suffix that starts at (2).
  // The file name in the dictionary stays "data.csv", which is why pdfdetach prints it three times
  // below.
  EXPECT_EQ(qpdf_keys(path), (std::vector<std::string>{"data.csv", "data.csv (2)", "data.csv (3)"}));
  EXPECT_EQ(pdfdetach_names(path), (std::vector<std::string>{"data.csv", "data.csv", "data.csv"}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pdfdetach_bytes(path, i, dir), contents[static_cast<size_t>(i)]);

  // One undo takes one attachment back whole.
  ASSERT_EQ(kx_doc_undo(doc.get()), 0);
  EXPECT_EQ(listed(doc.get()).size(), 2u);
}

TEST(EmbeddedFiles, KoreanNameIsUtf16InTheFileDictionaryAndUtf8InTheKey) {
  if (!have_tools()) GTEST_SKIP() << "qpdf or pdfdetach is not installed";
  // Three Hangul syllables of three UTF-8 bytes each, then four ASCII bytes.
  const std::string name = "\xEB\xB3\xB4\xEA\xB3\xA0\xEC\x84\x9C.csv";  // 보고서.csv
  OwnedDoc doc = open_bytes(blank_pages_pdf(1));
  OwnedObj attached(kx_doc_add_embedded_file(doc.get(), name.c_str(), nullptr, "1,2", 3, 1));
  ASSERT_TRUE(attached) << kx_last_error();
  const TempDir dir;
  const std::string path = saved(doc.get(), dir, "korean.pdf");
  EXPECT_EQ(qpdf_check(path), 0);
  EXPECT_EQ(pdfdetach_names(path), std::vector<std::string>{name});
  EXPECT_EQ(pdfdetach_bytes(path, 0, dir), "1,2");

  // Opens the saved file afresh, so the strings checked below are the ones that were written to
  // disk and not those still held by doc.
  KxDocument* raw = nullptr;
  ASSERT_EQ(kx_open(path.c_str(), nullptr, &raw), 0) << kx_last_error();
  OwnedDoc back(raw);
  OwnedObj catalog(kx_doc_catalog(back.get()));
  // Big-endian UTF-16: the byte order mark FE FF, then BCF4, ACE0 and C11C for the three
  // syllables, then ".csv" as four units with a zero high byte. Both halves are 8 bytes long and
  // need the explicit length, since the second one starts with a zero byte and would otherwise
  // come out empty.
  const std::string want_uf = std::string("\xFE\xFF\xBC\xF4\xAC\xE0\xC1\x1C", 8) + std::string("\0.\0c\0s\0v", 8);
  // The /Names array alternates keys and values: entry 0 is the key, entry 1 the file dictionary.
  EXPECT_EQ(string_bytes(at(catalog.get(), "Names/EmbeddedFiles/Names/0").get()), name);
  OwnedObj uf = at(catalog.get(), "Names/EmbeddedFiles/Names/1/UF");
  EXPECT_EQ(string_bytes(uf.get()), want_uf);
  EXPECT_EQ(string_bytes(at(catalog.get(), "Names/EmbeddedFiles/Names/1/F").get()), want_uf);
  // The listing turns the stored UTF-16 back into the UTF-8 name that was passed in.
  EXPECT_EQ(listed(back.get())[0].name, name);
}

TEST(EmbeddedFiles, ArgumentsAndRefusals) {
  OwnedDoc doc = open_bytes(blank_pages_pdf(1));
  // No data: an empty file, whatever len says.
  OwnedObj empty(kx_doc_add_embedded_file(doc.get(), "empty.txt", nullptr, nullptr, 100, 1));
  ASSERT_TRUE(empty) << kx_last_error();
  // Follows the file dictionary to its stream's parameters: the stored size is 0 and not the 100
  // passed as len.
  OwnedObj size = at(empty.get(), "EF/F/Params/Size");
  EXPECT_EQ(text_of(size.get()), "0");
  ASSERT_EQ(listed(doc.get()).size(), 1u);
  EXPECT_EQ(listed(doc.get())[0].size, 0);
  // Starts from a made-up pointer and length 7, so the checks below pass only if the call
  // overwrites the record with null and 0. It must not read or free what the record held before.
  KxBuffer buf{reinterpret_cast<uint8_t*>(1), 7, 7};
  ASSERT_EQ(kx_doc_embedded_file_data(doc.get(), 0, &buf), 0);
  EXPECT_EQ(buf.data, nullptr);
  EXPECT_EQ(buf.len, 0u);
  kx_free_buffer(&buf);

  // The C functions report failure in two ways, a nonzero status or a null pointer; call folds
  // both into one bool.
  struct Case {
    std::string what;
    std::function<bool()> call;  // true when the call failed as it should
    int code;
    std::string message;
  };
  KxEmbeddedFile* files = nullptr;
  int count = 0;
  // The lambdas capture by reference, so they see buf as the loop resets it. Index 1 is out of
  // range only because the document holds exactly one file, empty.txt at index 0; attaching
  // another one above would change that case.
  const std::vector<Case> cases = {
      {"list without a document", [&] { return kx_doc_embedded_files(nullptr, &files, &count) != 0; }, 10,
       "invalid argument: document handle must not be NULL"},
      {"list without outputs", [&] { return kx_doc_embedded_files(doc.get(), nullptr, &count) != 0; }, 10,
       "invalid argument: files and count must not be NULL"},
      {"data without out", [&] { return kx_doc_embedded_file_data(doc.get(), 0, nullptr) != 0; }, 10,
       "invalid argument: out must not be NULL"},
      {"negative index", [&] { return kx_doc_embedded_file_data(doc.get(), -1, &buf) != 0; }, 10,
       "invalid argument: negative index"},
      {"index = count", [&] { return kx_doc_embedded_file_data(doc.get(), 1, &buf) != 0; }, 10,
       "invalid argument: embedded file 1 out of range"},
      {"no file name", [&] { return !kx_doc_add_embedded_file(doc.get(), nullptr, nullptr, "x", 1, 1); }, 10,
       "invalid argument: filename must not be NULL"},
      {"not UTF-8", [&] { return !kx_doc_add_embedded_file(doc.get(), "a\xFF", nullptr, "x", 1, 1); }, 10,
       "invalid argument: filename is not valid UTF-8"},
      {"mime not UTF-8", [&] { return !kx_doc_add_embedded_file(doc.get(), "a", "\xFF", "x", 1, 1); }, 10,
       "invalid argument: mime is not valid UTF-8"},
      {"a path", [&] { return !kx_doc_add_embedded_file(doc.get(), "a/b.txt", nullptr, "x", 1, 1); }, 10,
       "invalid argument: filename must be a file name, not a path"},
      {"a parent", [&] { return !kx_doc_add_embedded_file(doc.get(), "..", nullptr, "x", 1, 1); }, 10,
       "invalid argument: filename must be a file name, not a path"},
      {"a line break", [&] { return !kx_doc_add_embedded_file(doc.get(), "a\nb", nullptr, "x", 1, 1); }, 10,
       "invalid argument: filename must be a file name, not a path"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared before the call, so a pointer found afterwards can only come from this case.
    buf = KxBuffer{nullptr, 0, 0};
    // Stops here if the call succeeded, since there would be no refusal whose message could be
    // compared.
    ASSERT_TRUE(c.call());
    EXPECT_EQ(last_error(), c.message);
    EXPECT_EQ(buf.data, nullptr);
  }
  // Refused calls stored nothing.
  EXPECT_EQ(kx_doc_history_count(doc.get()), 1);
  // The one row left is empty.txt from the start of the test.
  EXPECT_EQ(listed(doc.get()).size(), 1u);
}

TEST(EmbeddedFiles, NoFreeKeyIsRefusedWholly) {
  // Takes "data.csv" and then "data.csv (2)" to "data.csv (10000)": 1 + 9999 = 10000 keys, which
  // uses up the suffixes that attaching tries. The entries share file dictionary 10, which keeps
  // the input small. Balanced parentheses inside a PDF string need no escape.
  std::string names = "(data.csv) 10 0 R ";
  for (int i = 2; i <= 10000; ++i) names += "(data.csv (" + std::to_string(i) + ")) 10 0 R ";
  OwnedDoc doc = open_bytes(file_with("/Names << /EmbeddedFiles 4 0 R >>",
                                      "{{object 4 0}} << /Names [" + names + "] >> endobj\n" +
                                          file_objects(10, "data.csv", "x")));
  EXPECT_EQ(kx_doc_add_embedded_file(doc.get(), "data.csv", nullptr, "y", 1, 1), nullptr);
  EXPECT_EQ(last_error(), "invalid argument: no free name for the attachment");
  // The refusal comes without an undo step and without marking the document as modified.
  EXPECT_EQ(kx_doc_history_count(doc.get()), 0);
  EXPECT_EQ(kx_doc_is_modified(doc.get()), 0);
  // The limit is per name: "other.csv" is still free as a key, so this attachment goes in.
  OwnedObj attached(kx_doc_add_embedded_file(doc.get(), "other.csv", nullptr, "y", 1, 1));
  EXPECT_TRUE(attached) << kx_last_error();
  // 10000 old entries and the new one. Entries that share a file dictionary are listed one by one,
  // not merged.
  EXPECT_EQ(listed(doc.get()).size(), 10001u);
}

// /Names and /EmbeddedFiles referring to objects that do not exist: the new
// objects may take those numbers, so neither is written through (the new
// tree would be overwritten by the /Names dictionary pointing at itself).
TEST(EmbeddedFiles, ReferencesToNothingAreNotWrittenThrough) {
  // Objects 1 to 4 exist, so 6 and 7 are missing but close enough to be handed out while
  // attaching. The first case leaves the whole /Names dictionary dangling, the second only the
  // tree below it.
  for (const std::string catalog : {"/Names 7 0 R", "/Names << /EmbeddedFiles 6 0 R >>"}) {
    SCOPED_TRACE(catalog);
    OwnedDoc doc = open_bytes(file_with(catalog, "{{object 4 0}} << >> endobj\n"));
    OwnedObj attached(kx_doc_add_embedded_file(doc.get(), "a.txt", nullptr, "abc", 3, 1));
    ASSERT_TRUE(attached) << kx_last_error();
    const std::vector<Listed> rows = listed(doc.get());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "a.txt");
    EXPECT_EQ(data_of(doc.get(), 0), "abc");
  }
}

TEST(EmbeddedFiles, TreesReadInPartKeepEveryOldFile) {
  if (!have_tools()) GTEST_SKIP() << "qpdf or pdfdetach is not installed";
  // Objects 100 to 133 each have the next number as their only kid, and 134 is the leaf that holds
  // deep.txt.
  std::string chain;  // 34 levels of kids, deep.txt at the bottom
  for (int level = 0; level < 34; ++level) {
    chain += "{{object " + std::to_string(100 + level) + " 0}} << /Kids [" + std::to_string(101 + level) +
             " 0 R] /Limits [(deep.txt) (deep.txt)] >> endobj\n";
  }
  chain += "{{object 134 0}} << /Names [(deep.txt) 20 0 R] /Limits [(deep.txt) (deep.txt)] >> endobj\n";
  struct Case {
    std::string what, objects;
  };
  // The first tree can be read in full. The second has a name object where a string key belongs.
  // In the third, deep.txt lies below the 32 levels that the engine's listing walks, so attaching
  // must keep entries that it does not list itself.
  const std::vector<Case> cases = {
      {"kids read whole",
       "{{object 4 0}} << /Kids [5 0 R 6 0 R] >> endobj\n"
       "{{object 5 0}} << /Names [(a.txt) 10 0 R] /Limits [(a.txt) (a.txt)] >> endobj\n"
       "{{object 6 0}} << /Names [(z.txt) 20 0 R] /Limits [(z.txt) (z.txt)] >> endobj\n" +
           file_objects(10, "a.txt", "A") + file_objects(20, "z.txt", "Z")},
      {"a name key",
       "{{object 4 0}} << /Names [/old.txt 10 0 R (b.txt) 20 0 R] >> endobj\n" + file_objects(10, "old.txt", "O") +
           file_objects(20, "b.txt", "B")},
      {"a chain past 32 levels",
       "{{object 4 0}} << /Kids [5 0 R 100 0 R] >> endobj\n"
       "{{object 5 0}} << /Names [(a.txt) 10 0 R] /Limits [(a.txt) (a.txt)] >> endobj\n" +
           chain + file_objects(10, "a.txt", "A") + file_objects(20, "deep.txt", "D")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TempDir dir;
    const std::string input = dir.file("in.pdf").string();
    kx::testing::write_file(input, file_with("/Names << /EmbeddedFiles 4 0 R >>", c.objects));
    // What pdfdetach reads from the input is the measure, so the test need not assume how that
    // tool treats an odd tree. It must find something, or the comparison at the end would prove
    // little.
    std::vector<std::string> want = pdfdetach_names(input);
    ASSERT_FALSE(want.empty());
    KxDocument* raw = nullptr;
    ASSERT_EQ(kx_open(input.c_str(), nullptr, &raw), 0);
    OwnedDoc doc(raw);
    OwnedObj attached(kx_doc_add_embedded_file(doc.get(), "new.txt", nullptr, "N", 1, 1));
    ASSERT_TRUE(attached) << kx_last_error();
    const std::string path = saved(doc.get(), dir, "out.pdf");
    // Compares with the input's own result instead of 0, because an odd tree may draw a complaint
    // before anything is attached; saving must not change the verdict.
    EXPECT_EQ(qpdf_check(path), qpdf_check(input));
    want.push_back("new.txt");
    std::vector<std::string> got = pdfdetach_names(path);
    // Sorted on both sides, since the place of the new key in the tree does not matter here. A
    // lost or doubled name still shows.
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
  }
}

TEST(EmbeddedFiles, TwoThreadsAttachingKeepEveryFile) {
  OwnedDoc doc = open_bytes(blank_pages_pdf(1));
  // Both threads use the same document handle without a lock of their own. Results are not checked
  // inside the threads; a failed attachment shows up as a missing row or step after the join.
  auto attach = [&](const char* name) {
    for (int i = 0; i < 100; ++i) kx_obj_free(kx_doc_add_embedded_file(doc.get(), name, nullptr, "x", 1, 1));
  };
  std::thread one(attach, "one.txt");
  std::thread two(attach, "two.txt");
  one.join();
  two.join();
  const std::vector<Listed> rows = listed(doc.get());
  // 2 x 100 files. If one thread's update of the tree replaced the other's, or both picked the
  // same key, fewer rows would remain.
  EXPECT_EQ(rows.size(), 200u);
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const Listed& r) { return r.name == "one.txt"; }), 100);
  EXPECT_EQ(kx_doc_history_count(doc.get()), 200);
}

TEST(EmbeddedFiles, HostileTreesAndParamsListInBoundedTime) {
  // A /Kids bomb: 40 levels of nodes whose kids are one shared array twice.
  std::string bomb;
  // Object 200 + level is an array naming node 240 + level twice, and that node takes the next
  // array as its kids. Following every path would double the work at each level, up to 2^40
  // visits, from only 80 small objects.
  for (int level = 0; level < 40; ++level) {
    bomb += "{{object " + std::to_string(200 + level) + " 0}} [" + std::to_string(240 + level) + " 0 R " +
            std::to_string(240 + level) + " 0 R] endobj\n{{object " + std::to_string(240 + level) +
            " 0}} << /Kids " + std::to_string(201 + level) + " 0 R /Names [(f" + std::to_string(level) +
            ") 10 0 R] >> endobj\n";
  }
  // No branching here, so only the depth is tested: objects 300 to 339 form one line, and the last
  // kid, 340, does not exist.
  std::string deep;  // 40 levels deep, each level a file
  for (int level = 0; level < 40; ++level) {
    deep += "{{object " + std::to_string(300 + level) + " 0}} << /Names [(d) 10 0 R] /Kids [" +
            std::to_string(301 + level) + " 0 R] >> endobj\n";
  }
  // rows is the length of the listing, size the number reported for its first row.
  struct Case {
    std::string what, objects;
    size_t rows;
    int64_t size;
  };
  // Ends right after /Size, so each case supplies the value, closes both dictionaries and adds the
  // stream.
  const std::string params = "{{object 10 0}} << /F (x) /EF << /F 11 0 R >> >> endobj\n{{object 11 0}} << /Length "
                             "{{streamlen}} /Params << /Size ";
  // Both deep trees stop at 32 rows, one per level, and in the first a node reached twice counts
  // once. The cycle names its own root as a kid twice and still gives one row. A stated number is
  // reported as it stands, even 2 for a one-byte stream or -5; 1 followed by 300 zeros is held at
  // INT64_MAX. A /Size that is no number gives way to the data's length, 3 for "xyz".
  const std::vector<Case> cases = {
      {"a kids bomb", "{{object 4 0}} << /Kids 200 0 R >> endobj\n" + bomb + params + "1 >> >>\nstream\nx\nendstream\nendobj\n",
       32, 1},
      {"40 levels", "{{object 4 0}} << /Kids [300 0 R] >> endobj\n" + deep + params + "2 >> >>\nstream\nx\nendstream\nendobj\n",
       32, 2},
      {"a cycle", "{{object 4 0}} << /Names [(a) 10 0 R] /Kids [4 0 R 4 0 R] >> endobj\n" + params +
                      "-5 >> >>\nstream\nxyz\nendstream\nendobj\n",
       1, -5},
      {"a size of 1e300", "{{object 4 0}} << /Names [(a) 10 0 R] >> endobj\n" + params + "1" + std::string(300, '0') +
                              " >> >>\nstream\nxyz\nendstream\nendobj\n",
       1, INT64_MAX},
      {"a size of no number", "{{object 4 0}} << /Names [(a) 10 0 R] >> endobj\n" + params +
                                  "/NaN >> >>\nstream\nxyz\nendstream\nendobj\n",
       1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OwnedDoc doc = open_bytes(file_with("/Names << /EmbeddedFiles 4 0 R >>", c.objects));
    const std::vector<Listed> rows = listed(doc.get());
    ASSERT_EQ(rows.size(), c.rows);
    EXPECT_EQ(rows[0].size, c.size);
    // Reading the data does not depend on the stated size: even -5 or INT64_MAX leaves the content
    // readable.
    EXPECT_FALSE(data_of(doc.get(), 0).empty());
    OwnedObj attached(kx_doc_add_embedded_file(doc.get(), "new.txt", nullptr, "N", 1, 1));
    EXPECT_TRUE(attached) << kx_last_error();
    // Exactly one more row, also where the listing was cut off: 32 becomes 33, so the new file is
    // placed where the walk reaches it.
    EXPECT_EQ(listed(doc.get()).size(), c.rows + 1);
  }
}

// Attaching refuses a name with a slash, but listing hands back what the file holds. Code that
// saves a listed file must therefore not take its name as a path as it stands.
TEST(EmbeddedFiles, NameOfAPathListsUnchanged) {
  const std::string name = "../../.config/autostart/x.desktop";
  // The key is "x", so the name expected below can only come from the file dictionary.
  OwnedDoc doc = open_bytes(file_with("/Names << /EmbeddedFiles << /Names [(x) 10 0 R] >> >>",
                                      file_objects(10, name, "[Desktop Entry]")));
  const std::vector<Listed> rows = listed(doc.get());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, name);
  // The number of the file dictionary, not that of its stream, 11.
  EXPECT_EQ(rows[0].object, 10);
  EXPECT_EQ(data_of(doc.get(), 0), "[Desktop Entry]");
}

TEST(EmbeddedFiles, ThreeHundredMegabytesComeBackWhole) {
  if (!kx::testing::have_tool("pdfdetach")) GTEST_SKIP() << "pdfdetach is not installed";
  const size_t size = size_t{300} << 20;
  const TempDir dir;
  // Declared outside the block, so that the 300 MB source string and the first document are gone
  // before the file is read back.
  std::string path;
  {
    const std::string zeros(size, '\0');
    OwnedDoc doc = open_bytes(blank_pages_pdf(1));
    OwnedObj attached(kx_doc_add_embedded_file(doc.get(), "zeros.bin", nullptr, zeros.data(), zeros.size(), 1));
    ASSERT_TRUE(attached) << kx_last_error();
    path = saved(doc.get(), dir, "zeros.pdf");
  }
  // 314572800 / 500 is about 629 KB, which the saved file can only stay under if the zeros are
  // stored compressed.
  EXPECT_LT(std::filesystem::file_size(path), size / 500);
  KxDocument* raw = nullptr;
  ASSERT_EQ(kx_open(path.c_str(), nullptr, &raw), 0) << kx_last_error();
  OwnedDoc doc(raw);
  KxBuffer buf{};
  ASSERT_EQ(kx_doc_embedded_file_data(doc.get(), 0, &buf), 0) << kx_last_error();
  // Must hold before the comparison below, which indexes buf up to size.
  ASSERT_EQ(buf.len, size);
  // Capacity equals length: the buffer has no spare room, which would be costly at this size.
  EXPECT_EQ(buf.cap, size);
  EXPECT_EQ(std::count(buf.data, buf.data + buf.len, uint8_t{0}), static_cast<ptrdiff_t>(size));

  // Saved and compared in pieces instead of through pdfdetach_bytes, which would hold another 300
  // MB in memory.
  const std::string out = dir.file("zeros.bin").string();
  const auto run = kx::testing::run_tool({"pdfdetach", "-save", "1", "-o", out, path});
  ASSERT_TRUE(run && run->exit_code == 0);
  // Also makes the loop below complete: the size is exactly 300 chunks of 1 MiB. A shorter last
  // chunk would make read() fail and go uncompared, and a longer file would run past the end of
  // buf.
  ASSERT_EQ(std::filesystem::file_size(out), size);
  std::ifstream in(out, std::ios::binary);
  std::vector<char> chunk(size_t{1} << 20);
  size_t offset = 0;
  bool same = true;
  while (same && in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()))) {
    same = std::memcmp(chunk.data(), buf.data + offset, chunk.size()) == 0;
    offset += chunk.size();
  }
  EXPECT_TRUE(same);
  // Shows that the loop ended at the end of the file and not at an earlier read error.
  EXPECT_EQ(offset, size);
  kx_free_buffer(&buf);
  std::filesystem::remove(out);
}

}  // namespace
}  // namespace kx::capi_test
