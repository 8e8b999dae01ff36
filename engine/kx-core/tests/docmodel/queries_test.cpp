/*
 * Checks the read-only queries of an opened document: permission bits, object counts and live
 * numbers, raw byte ranges, single dictionaries and the information dictionary. Small tests build
 * a file in memory, open it and then lay edits over it with put_edit, drop_edit and put_trailer,
 * because the queries must follow those edits as well as the file. Larger tests walk a corpus and
 * compare the answers with qpdf, or with the same objects loaded in full. They skip entries they
 * cannot compare and then demand a minimum number of comparisons, so that a run that skipped
 * nearly everything cannot pass.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "../document/doc_test_files.h"
#include "doc_fixtures.h"
#include "kx/core/security.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/tools.h"

namespace kx {
namespace {

using kx::test::drop_edit;
using kx::test::file_with;
using kx::test::kBase;
using kx::test::open_doc;
using kx::test::parse;
using kx::test::put_edit;
using kx::test::put_trailer;
using kx::testing::PdfFixture;

// A file whose /Encrypt no password opens: it is read locked, and /P is
// whatever `encrypt_tail` writes.
std::string locked_file(const std::string& encrypt_tail, const std::string& extra_objects = "") {
  // 64 hex digits make the 32 bytes that /O and /U each hold at revision 2. The value is only
  // filler in the right shape: the dictionary parses, but no password is meant to match it.
  const std::string key32(64, 'A');
  return file_with("{{object 3 0}} << /Filter /Standard /V 1 /R 2 /Length 40 /O <" + key32 + "> /U <" + key32 +
                       "> " + encrypt_tail + " >> endobj\n" + extra_objects,
                   "/Root 1 0 R /Encrypt 3 0 R /ID [<0123456789abcdef0123456789abcdef> <0123456789abcdef0123456789abcdef>]");
}

// The last argument lets the open succeed although the password does not fit. The check here does
// not stop the test and a null document is still returned, so callers assert on the result before
// they use it.
DocPtr open_locked(const std::string& bytes) {
  DocPtr doc = open_doc(bytes, "", Limits{}, true);
  EXPECT_TRUE(doc && doc->needs_password());
  return doc;
}

// /P is reduced to its low 32 bits and read as signed. 4294967292 is 2^32 - 4 and 8589934588 is
// 2^33 - 4, so both give -4. Reals lose their fraction first: 4294967292.7 becomes 4294967292,
// then -4. The huge real is clamped before the cut, and the low 32 bits of the largest 64-bit
// integer are all ones, hence -1. A missing or non-numeric /P gives no value, not zero.
TEST(Permissions, PValueOfLockedFiles) {
  struct Case {
    const char* name;
    std::string tail;
    std::string extra;
    std::optional<int32_t> expected;
  } cases[] = {
      {"written unsigned", "/P 4294967292", "", -4},
      {"written signed", "/P -3904", "", -3904},
      {"beyond 32 bits keeps the low bits", "/P 8589934588", "", -4},
      {"real truncated toward zero", "/P -3.9", "", -3},
      {"unsigned real", "/P 4294967292.7", "", -4},
      {"huge real saturates", "/P 99999999999999999999999.0", "", -1},
      {"through a reference", "/P 9 0 R", "{{object 9 0}} -44 endobj\n", -44},
      {"missing", "", "", std::nullopt},
      {"a string", "/P (4)", "", std::nullopt},
      {"a reference to nothing", "/P 99 0 R", "", std::nullopt},
  };
  for (const auto& c : cases) {
    DocPtr doc = open_locked(locked_file(c.tail, c.extra));
    ASSERT_TRUE(doc) << c.name;
    EXPECT_TRUE(doc->is_encrypted()) << c.name;
    EXPECT_EQ(doc->encrypt_dict_number(), 3u) << c.name;
    EXPECT_EQ(doc->permissions(), c.expected) << c.name;
  }
}

TEST(Permissions, NothingWithoutEncryptionOrUsableDictionary) {
  // An unencrypted file whose trailer names an /Encrypt that is no dictionary.
  DocPtr plain = open_doc(file_with("{{object 3 0}} 5 endobj\n", "/Root 1 0 R /Encrypt 3 0 R"));
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->is_encrypted());
  EXPECT_FALSE(plain->permissions().has_value());

  DocPtr locked = open_locked(locked_file("/P -4"));
  ASSERT_TRUE(locked);
  // The value is read from the dictionary every time: an edited trailer
  // whose /Encrypt is no dictionary gives nothing.
  Dict t = locked->trailer();
  // The trailer was copied, so this change has no effect on the document until put_trailer
  // installs it.
  t.set("Encrypt", Object::from_int(1));
  put_trailer(*locked, t);
  EXPECT_FALSE(locked->permissions().has_value());
}

// Asks qpdf for the /P value to compare with. An empty password is left off the command line. The
// result is empty when the tool cannot be run or prints no "P = " line.
std::optional<int32_t> qpdf_p(const std::string& path, const std::string& password) {
  std::vector<std::string> args = {"qpdf", "--show-encryption"};
  if (!password.empty()) args.push_back("--password=" + password);
  args.push_back(path);
  auto out = testing::run_tool(args);
  if (!out) return std::nullopt;
  auto at = out->out.find("P = ");
  if (at == std::string::npos) return std::nullopt;
  // Skips the four characters of "P = "; stol then stops at the first character after the number.
  return static_cast<int32_t>(std::stol(out->out.substr(at + 4)));
}

TEST(Permissions, QpdfEncryptedFiles) {
  if (!testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf not installed";
  testing::TempDir dir;
  testing::write_file(dir.file("plain.pdf"), file_with("{{object 3 0}} << /Title (A secret title) >> endobj\n",
                                                       "/Root 1 0 R /Info 3 0 R"));
  // Each argument list ends with "--", which closes qpdf's encryption options. The input and
  // output paths are appended after it, so the order in which argv is built matters. "u" is the
  // user password, "o" the owner password, and the number after them the key length in bits.
  struct Case {
    const char* name;
    std::vector<std::string> args;
  } cases[] = {
      {"R3 no print, no modify", {"--allow-weak-crypto", "--encrypt", "u", "o", "128", "--use-aes=n", "--print=none", "--modify=none", "--"}},
      {"R4 AES no extract", {"--encrypt", "u", "o", "128", "--use-aes=y", "--extract=n", "--"}},
      {"R6 low-res print", {"--encrypt", "u", "o", "256", "--print=low", "--annotate=n", "--"}},
      {"R6 everything allowed", {"--encrypt", "u", "o", "256", "--"}},
  };
  int made = 0;
  for (const auto& c : cases) {
    std::vector<std::string> argv = {"qpdf"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    // The counter gives every case its own output file, 0.pdf to 3.pdf, beside the shared
    // plain.pdf.
    const std::string out_path = dir.file(std::to_string(made++) + ".pdf").string();
    argv.push_back(dir.file("plain.pdf").string());
    argv.push_back(out_path);
    auto run = testing::run_tool(argv);
    ASSERT_TRUE(run && run->exit_code == 0) << c.name;
    const std::string bytes = testing::read_file(out_path);
    // Reading the expected value from the finished file, not from the options, leaves the mapping
    // from options to bits to qpdf.
    auto expected = qpdf_p(out_path, "u");
    ASSERT_TRUE(expected.has_value()) << c.name;

    DocPtr doc = open_doc(bytes, "u");
    ASSERT_TRUE(doc) << c.name;
    EXPECT_EQ(doc->permissions(), expected) << c.name;
    auto enc = doc->trailer().get_ref("Encrypt");
    ASSERT_TRUE(enc.has_value()) << c.name;
    EXPECT_EQ(doc->encrypt_dict_number(), enc->num) << c.name;
    // The information dictionary read straight from the file is decrypted.
    auto info_ref = doc->trailer().get_ref("Info");
    ASSERT_TRUE(info_ref.has_value()) << c.name;
    auto info = doc->object_dict(info_ref->num);
    ASSERT_TRUE(info.ok() && info->has_value()) << c.name;
    EXPECT_EQ((*info)->get("Title")->as_string(), "A secret title") << c.name;
    EXPECT_EQ(doc->info_dict()->value().get("Title")->as_string(), "A secret title") << c.name;
    // ... and the encryption dictionary is not.
    auto enc_dict = doc->object_dict(enc->num);
    ASSERT_TRUE(enc_dict.ok() && enc_dict->has_value()) << c.name;
    // The strings of the encryption dictionary are stored unencrypted, as they are needed to
    // derive the key. Running them through decryption would garble them, and the two ways of
    // reading the object would then differ.
    EXPECT_EQ(**enc_dict, *doc->object(enc->num)->as_dict()) << c.name;

    // Without the password: locked, and /P still reads.
    DocPtr locked = open_locked(bytes);
    ASSERT_TRUE(locked) << c.name;
    EXPECT_EQ(locked->permissions(), expected) << c.name;
    // The title in this dictionary is encrypted, so without a key the query must report a password
    // error. An empty result would look as if the object held no dictionary.
    auto refused = locked->object_dict(info_ref->num);
    ASSERT_FALSE(refused.ok()) << c.name;
    EXPECT_EQ(refused.error().kind(), ErrorKind::Password) << c.name;
  }
}

TEST(Permissions, CorpusAgreesWithQpdf) {
  if (!testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf not installed";
  int compared = 0;
  for (const auto& f : testing::corpus_manifest()) {
    if (!f.encrypted || f.password == "pubkey-cert") continue;
    const std::string bytes = testing::read_file(f.full_path());
    std::string password;
    // The manifest marks an owner password with a prefix of six characters, so "owner:abc" yields
    // "abc". The placeholders "-", "(none)" and "unknown" leave the password empty; such a file
    // may open locked, which is enough to read /P.
    if (f.password.rfind("owner:", 0) == 0) {
      password = f.password.substr(6);
    } else if (f.password != "-" && f.password != "(none)" && f.password != "unknown") {
      password = f.password;
    }
    auto src = Source::open(FileData::from_bytes(as_bytes(bytes)), password, Limits{}, true);
    if (!src.ok()) continue;
    DocPtr doc = Document::from_source(std::move(src).value());
    EXPECT_EQ(doc->permissions(), qpdf_p(f.full_path().string(), password)) << f.path;
    ++compared;
  }
  EXPECT_GE(compared, 40);
}

TEST(ObjectCounts, CountAndLiveObjectsFollowTheTableAndTheEdits) {
  // Objects 6 and 8 live inside object stream 5 and so have generation 0. Number 7 is free and
  // must not be listed, yet it does not reduce the count, which follows the highest number and not
  // how many objects are live.
  test::XrefStreamFile x;
  x.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  x.object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  x.object_stream(5, {{6, "(six)"}, {8, "(eight)"}});
  x.entry(7, 0, 0, 0);   // free
  x.entry(9, 1, 17, 3);  // in use, generation 3 (points anywhere)
  DocPtr doc = open_doc(x.finish());
  ASSERT_TRUE(doc);
  // 10 is the cross-reference stream itself.
  const std::vector<ObjRef> file_live = {{1, 0}, {2, 0}, {5, 0}, {6, 0}, {8, 0}, {9, 3}, {10, 0}};
  EXPECT_EQ(doc->live_object_numbers(), file_live);
  EXPECT_EQ(doc->object_count(), 10u);

  put_edit(*doc, 6, Object::null());           // deleted
  put_edit(*doc, 9, Object::from_int(1));      // edited: keeps its file generation
  put_edit(*doc, 40, Object::from_int(2));     // new
  put_edit(*doc, 0, Object::from_int(3));      // never listed
  EXPECT_EQ(doc->live_object_numbers(),
            (std::vector<ObjRef>{{1, 0}, {2, 0}, {5, 0}, {8, 0}, {9, 3}, {10, 0}, {40, 0}}));
  // Without an allocation the count is the file's.
  EXPECT_EQ(doc->object_count(), 10u);
  {
    // The edit state is changed only while its lock is held. The inner scope releases the lock
    // before the queries below run.
    std::unique_lock lock(doc->edit_lock());
    doc->edit_state_locked().next_object_number = 41;
  }
  // The count is now one less than the next number to hand out: 41 - 1 = 40.
  EXPECT_EQ(doc->object_count(), 40u);
  drop_edit(*doc, 40);  // deleting does not lower the count
  put_edit(*doc, 40, Object::null());
  EXPECT_EQ(doc->object_count(), 40u);
  // Object 40 is now edited to null and is absent from the file, so the last live number falls
  // back to 10 while the count stays at 40.
  EXPECT_EQ(doc->live_object_numbers().back(), (ObjRef{10, 0}));
}

TEST(ObjectCounts, CorpusLiveObjectsAgreeWithQpdf) {
  if (!testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf not installed";
  int compared = 0;
  for (const auto& f : testing::corpus_manifest()) {
    // Large files add time, not cases.
    if (f.encrypted || f.bytes > (uint64_t{4} << 20)) continue;
    auto src = Source::open(FileData::from_bytes(as_bytes(testing::read_file(f.full_path()))), "", Limits{}, false);
    // A repaired file has a table rebuilt by scanning, which need not match what qpdf lists.
    if (!src.ok() || (*src)->repaired()) continue;
    DocPtr doc = Document::from_source(std::move(src).value());
    auto xref = testing::run_tool({"qpdf", "--show-xref", f.full_path().string()});
    if (!xref || xref->exit_code != 0) continue;
    std::vector<ObjRef> theirs;
    size_t pos = 0;
    while (pos < xref->out.size()) {
      size_t end = xref->out.find('\n', pos);
      if (end == std::string::npos) end = xref->out.size();
      unsigned num = 0, gen = 0;
      // Picks out lines that start like "12/0:" and passes over the rest. The newline search above
      // bounds each line, and a last line without a newline ends at the end of the output.
      if (std::sscanf(xref->out.c_str() + pos, "%u/%u:", &num, &gen) == 2) {
        theirs.push_back({num, static_cast<uint16_t>(gen)});
      }
      pos = end + 1;
    }
    // qpdf keeps every generation of a reused number apart; the table holds
    // one entry per number, the newest, which has the highest generation.
    std::sort(theirs.begin(), theirs.end(),
              [](ObjRef a, ObjRef b) { return a.num != b.num ? a.num < b.num : a.gen > b.gen; });
    // unique keeps the first of each run of equal numbers, which the descending generation order
    // makes the highest. From 5/2 and 5/0, 5/2 stays. Without the sort, equal numbers might not be
    // neighbours.
    theirs.erase(std::unique(theirs.begin(), theirs.end(), [](ObjRef a, ObjRef b) { return a.num == b.num; }),
                 theirs.end());
    EXPECT_EQ(doc->live_object_numbers(), theirs) << f.path;
    ++compared;
  }
  EXPECT_GE(compared, 200);
}

// Ranges are half-open: 0 to 8 returns the eight bytes "%PDF-1.7". An empty range is valid even at
// the very end of the file, while a range that passes the end or runs backwards gives nothing and
// is not clipped.
TEST(FileRange, InsideTheFileOnly) {
  DocPtr doc = open_doc(file_with(""));
  ASSERT_TRUE(doc);
  const uint64_t size = doc->source().file().all().value().size();
  struct Case {
    const char* name;
    uint64_t begin, end;
    std::optional<std::string> expected;
  } cases[] = {
      {"empty range", 4, 4, ""},
      {"the header", 0, 8, "%PDF-1.7"},
      {"empty at the end", size, size, ""},
      {"the whole file", 0, size, std::string(as_chars(doc->source().file().all().value()))},
      {"one past the end", 0, size + 1, std::nullopt},
      {"end before begin", 8, 4, std::nullopt},
  };
  for (const auto& c : cases) {
    auto got = doc->file_range(c.begin, c.end);
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.name;
    if (got) {
      EXPECT_EQ(got->view(), *c.expected) << c.name;
    }
  }
}

TEST(ObjectDict, ReadsOnlyTheDictionary) {
  // Object 4 claims a /Length far beyond the file, so its case passes only if the dictionary can
  // be had without trusting the stream's length. Object 5 is nothing but a reference, and object 7
  // is a value that is not a dictionary.
  auto f = PdfFixture::from_template(
      std::string(kBase) +
      "{{object 3 0}} << /Kind /Plain >> endobj\n"
      "{{object 4 0}} << /Kind /Stream /Length 999999 >>\nstream\nabc\nendstream\nendobj\n"
      "{{object 5 0}} 6 0 R endobj\n"
      "{{object 6 0}} << /Kind /Target >> endobj\n"
      "{{object 7 0}} [1 2] endobj\n"
      "{{object 8 0}} << /Kind /Moved >> endobj\n"
      "{{xref}}{{trailer}}{{startxref}}");
  // Object 8's entry is a few bytes off: the header is found nearby.
  const std::string entry = f.bytes.substr(f.xref_offset + 9 + 8 * 20, 20);
  char fixed[21];
  // Ten digits, a space, five digits, a space, "n" and a two-byte line end make exactly 20 bytes,
  // plus the terminator. Keeping that length leaves every other offset in the file valid.
  std::snprintf(fixed, sizeof fixed, "%010llu 00000 n\r\n", static_cast<unsigned long long>(f.offsets[8] - 3));
  f.replace(entry, fixed);
  DocPtr doc = open_doc(f.bytes);
  ASSERT_TRUE(doc);
  struct Case {
    const char* name;
    uint32_t num;
    const char* kind;  // /Kind of the dictionary, or null for nothing
  } cases[] = {
      {"dictionary", 3, "Plain"},
      {"stream with a wrong /Length", 4, "Stream"},
      {"reference, not cached: followed as when cached", 5, "Target"},
      {"array", 7, nullptr},
      {"header a few bytes off", 8, "Moved"},
      {"missing object", 30, nullptr},
  };
  for (const auto& c : cases) {
    // An array or a missing object is a successful answer with no dictionary; errors are kept for
    // reads that fail.
    auto d = doc->object_dict(c.num);
    ASSERT_TRUE(d.ok()) << c.name;
    ASSERT_EQ(d->has_value(), c.kind != nullptr) << c.name;
    if (c.kind) {
      EXPECT_EQ((*d)->get_name("Kind"), c.kind) << c.name;
    }
  }
  // Dictionaries read from the file are not cached.
  EXPECT_FALSE(doc->source().object_cache().get(3).has_value());
  EXPECT_FALSE(doc->source().object_cache().get(4).has_value());

  // A cached reference is resolved.
  ASSERT_TRUE(doc->object(5)->is_ref());
  // object(5) above loaded the reference and left it unresolved. Starting from that cached value
  // must lead to object 6, just as the uncached read in the table did.
  EXPECT_EQ((*doc->object_dict(5))->get_name("Kind"), "Target");

  // Edits come first.
  put_edit(*doc, 3, Object::new_stream(*parse("<< /Kind /EditedStream >>").as_dict(), as_bytes("xyz"), false));
  // Object 7 now refers to itself. Unlike the plain array it replaces, this is an error, not an
  // empty answer.
  put_edit(*doc, 7, Object::from_ref(7, 0));
  EXPECT_EQ((*doc->object_dict(3))->get_name("Kind"), "EditedStream");
  auto looped = doc->object_dict(7);
  ASSERT_FALSE(looped.ok());
  EXPECT_EQ(looped.error().message(), "reference chain too long");
}

TEST(ObjectDict, CorpusAgreesWithLoadedObjects) {
  int files = 0;
  uint64_t compared = 0;
  for (const auto& f : testing::corpus_manifest()) {
    if (f.bytes > (uint64_t{4} << 20) || f.password == "pubkey-cert" || f.password == "unknown") continue;
    std::string password;
    if (f.password.rfind("owner:", 0) == 0) {
      password = f.password.substr(6);
    } else if (f.password != "-" && f.password != "(none)") {
      password = f.password;
    }
    const std::string bytes = testing::read_file(f.full_path());
    // The same bytes are opened twice so that full loads in one document cannot fill the cache, or
    // trigger a repair, in the one whose dictionaries are read on their own.
    auto a = Source::open(FileData::from_bytes(as_bytes(bytes)), password, Limits{}, false);
    auto b = Source::open(FileData::from_bytes(as_bytes(bytes)), password, Limits{}, false);
    if (!a.ok() || !b.ok() || (*a)->repaired()) continue;
    DocPtr read = Document::from_source(std::move(a).value());
    DocPtr loaded = Document::from_source(std::move(b).value());
    std::vector<std::pair<ObjRef, std::optional<Dict>>> dicts;
    for (const ObjRef& r : read->live_object_numbers()) {
      auto d = read->object_dict(r.num);
      ASSERT_TRUE(d.ok()) << f.path << " " << r.num;
      dicts.emplace_back(r, std::move(*d));
    }
    // Mismatches are gathered, not reported at once, because a load in this loop may replace the
    // table. Only after the loop is it known whether the file can be compared at all.
    std::string mismatches;
    for (const auto& [r, d] : dicts) {
      auto obj = loaded->object(r.num);
      if (!obj.ok()) continue;
      const Dict* expected = obj->dict_like();
      // An object that is neither dictionary nor stream must have given nothing; otherwise a
      // dictionary must have been read and be equal.
      if (expected == nullptr ? d.has_value() : !(d.has_value() && *d == *expected)) {
        mismatches += " " + std::to_string(r.num);
      }
      ++compared;
    }
    // A load that fell back to scanning reads another table: nothing to compare.
    if (loaded->was_repaired()) continue;
    EXPECT_TRUE(mismatches.empty()) << f.path << ": objects" << mismatches;
    ++files;
  }
  EXPECT_GE(files, 300);
  EXPECT_GE(compared, 40000u);
}

TEST(ObjectDict, LockedFilesRefuseUnlessEditedOrCached) {
  DocPtr doc = open_locked(locked_file("/P -4", "{{object 4 0}} << /Kind /X >> endobj\n"));
  ASSERT_TRUE(doc);
  auto refused = doc->object_dict(4);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind(), ErrorKind::Password);
  // An edit is held in memory as plain values, so it needs no key and is returned although the
  // document remains locked.
  put_edit(*doc, 4, parse("<< /Kind /Edited >>"));
  EXPECT_EQ((*doc->object_dict(4))->get_name("Kind"), "Edited");
}

// Stricter than object_dict: a stream does not count as an information dictionary. An unusable
// /Info, even a reference chain that never ends, gives an empty result and not an error, so
// callers can treat it like a missing one.
TEST(InfoDict, OnlyADictionary) {
  struct Case {
    const char* name;
    const char* info;  // the trailer's /Info, or null for none
    bool found;
  } cases[] = {
      {"reference to a dictionary", "3 0 R", true},
      {"direct dictionary", "<< /Title (direct) >>", true},
      {"reference to a stream", "4 0 R", false},
      {"integer", "7", false},
      {"reference chain too long", "5 0 R", false},
      {"missing", nullptr, false},
  };
  for (const auto& c : cases) {
    DocPtr doc = open_doc(file_with("{{object 3 0}} << /Title (file) >> endobj\n"
                                    "{{object 4 0}} << /Length {{streamlen}} >>\nstream\nab\nendstream\nendobj\n"
                                    "{{object 5 0}} 5 0 R endobj\n"));
    ASSERT_TRUE(doc) << c.name;
    Dict t = doc->trailer();
    if (c.info) t.set("Info", parse(c.info));
    put_trailer(*doc, t);
    auto info = doc->info_dict();
    ASSERT_TRUE(info.ok()) << c.name;
    EXPECT_EQ(info->has_value(), c.found) << c.name;
  }
  DocPtr doc = open_doc(file_with("{{object 3 0}} << /Title (file) >> endobj\n", "/Root 1 0 R /Info 3 0 R"));
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->info_dict()->value().get("Title")->as_string(), "file");
  // The trailer still points to object 3. Only the object is edited, and the next call must show
  // the new title.
  put_edit(*doc, 3, parse("<< /Title (edited) >>"));
  EXPECT_EQ(doc->info_dict()->value().get("Title")->as_string(), "edited");
}

}  // namespace
}  // namespace kx
