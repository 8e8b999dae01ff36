// Stream data through the document: stored data in place or loaded,
// decoded data owned or shared, refusal of image filters, font programs,
// and locked documents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../filters/filter_test_util.h"
#include "kx/core/document.h"
#include "kx/core/stream_data.h"
#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"
#include "stream_fixtures.h"

namespace kx {
namespace {
namespace stream_access_test {

using stream_test::build_pdf;
using stream_test::ByteVec;
using stream_test::deflate;
using stream_test::open_doc;
using stream_test::stream_body;
using stream_test::text;

// The catalog refers to every object so that qpdf keeps them when it rewrites the file.
const char* const kCatalog =
    "<< /Type /Catalog /Pages 2 0 R /Keep [3 0 R 4 0 R 5 0 R 6 0 R 7 0 R 8 0 R 9 0 R 10 0 R] >>";
// The page tree is empty because these tests reach the streams by object number and need no page.
const char* const kPages = "<< /Type /Pages /Kids [] /Count 0 >>";

// Built on the first call and then shared, so the file builder and the checks compare against the
// same bytes. Its 60000 bytes must match the /Length1 of object 6, which stands for the exact
// length.
const ByteVec& font_program() {
  static const ByteVec program = filter_test::sample_text(60000, 5);
  return program;
}

// Objects 3.. : a deflated content, a [/FlateDecode /DCTDecode] image, a
// [/DCT] image, font programs with exact, short and no lengths, a
// dictionary and an unfiltered stream.
std::string streams_file() {
  // Objects 6, 7 and 8 store the same compressed bytes and differ in /Length1 alone, so a
  // difference in their results can come from nothing else.
  const ByteVec program_z = deflate(font_program());
  // Numbers follow the order of the list: 3 to 8 are streams, 9 is the dictionary and 10 the plain
  // stream. An object added here also needs an entry in the catalog's /Keep, or qpdf may drop it
  // from the encrypted copy.
  return build_pdf({kCatalog, kPages, stream_body("/Filter /FlateDecode", deflate("0 0 m 10 10 l S")),
                    stream_body("/Filter [/FlateDecode /DCTDecode]", deflate("jpeg bytes")),
                    stream_body("/Filter /DCT", "jpeg bytes"),
                    stream_body("/Filter /FlateDecode /Length1 60000", program_z),
                    stream_body("/Filter /FlateDecode /Length1 1000", program_z),
                    stream_body("/Filter /FlateDecode", program_z), "<< /Type /FontDescriptor >>",
                    stream_body("", "plain bytes")});
}

// Loading through `object` also puts the object in the document's cache, which the tests on
// in-place reading depend on: call this after the checks that need an empty cache. A failure is
// recorded with EXPECT, since ASSERT cannot be used in a function that returns a value, and a
// default object is returned.
Object load(const Document& doc, uint32_t num) {
  Result<Object> obj = doc.object(num);
  EXPECT_TRUE(obj.ok() && obj->is_stream()) << num;
  return obj.ok() ? std::move(obj).value() : Object();
}

TEST(StreamData, ImageFiltersRefusedOrReturnedAsStops) {
  DocPtr doc = open_doc(streams_file());
  ASSERT_TRUE(doc);
  struct Case {
    uint32_t num;
    std::string data;   // stream_data's bytes, or its error
    std::string decoded;  // decode_stream's bytes
    const char* stop;
  };
  // For object 4, `stream_data` refuses as soon as an image filter is in the chain, while
  // `decode_stream` undoes the deflate and stops before DCTDecode, handing over the bytes still in
  // that encoding. Object 5 has no filter before the stop, so its stored bytes come back
  // unchanged.
  const Case cases[] = {
      {3, "0 0 m 10 10 l S", "0 0 m 10 10 l S", nullptr},
      {4, "unsupported: stream uses image filter DCTDecode", "jpeg bytes", "DCTDecode"},
      {5, "unsupported: stream uses image filter DCTDecode", "jpeg bytes", "DCTDecode"},
      {10, "plain bytes", "plain bytes", nullptr},
  };
  for (const Case& c : cases) {
    const Object obj = load(*doc, c.num);
    const Stream& stream = *obj.as_stream();
    Result<std::vector<uint8_t>> data = doc->stream_data(stream);
    // Bytes and error text share one column, so a refusal is compared by its full message.
    EXPECT_EQ(data.ok() ? text(*data) : data.error().to_string(), c.data) << c.num;

    Result<DecodedStream> owned = doc->decode_stream(stream);
    ASSERT_TRUE(owned.ok()) << c.num;
    // Ownership follows the call and not the filters: `decode_stream` gives owned data even for
    // the unfiltered object 10, and `decode_stream_shared` gives shared data even for the inflated
    // object 3.
    EXPECT_FALSE(owned->data.is_shared()) << c.num;
    EXPECT_EQ(text(owned->data.span()), c.decoded) << c.num;
    // The stop is reported under its full name: object 5 says /DCT in the file and is expected as
    // DCTDecode. No stop compares as an empty string.
    EXPECT_EQ(owned->image_filter ? std::string(owned->image_filter->name.view()) : "", c.stop ? c.stop : "");

    Result<DecodedStream> shared = doc->decode_stream_shared(stream);
    ASSERT_TRUE(shared.ok()) << c.num;
    EXPECT_TRUE(shared->data.is_shared()) << c.num;
    EXPECT_EQ(text(shared->data.span()), c.decoded) << c.num;
  }
  // Unfiltered data is handed on without a copy.
  const Object plain = load(*doc, 10);
  Result<DecodedStream> shared = doc->decode_stream_shared(*plain.as_stream());
  ASSERT_TRUE(shared.ok());
  EXPECT_TRUE(std::move(shared->data).take_shared().same_payload(plain.as_stream()->data));
}

TEST(StreamData, WholeDataOnlyFromStreamsThatDecodeToTheirEnd) {
  ByteVec cut = deflate("BT (secret) Tj ET 0 0 m 10 10 l S");
  // Half of the compressed data is gone, so the stream stops before its end marker.
  cut.resize(cut.size() / 2);
  ByteVec damaged = deflate("0 0 m 10 10 l S");
  // Bytes 0 and 1 are the zlib header, so index 4 lies in the compressed data. The XOR with FF
  // inverts all its bits, which guarantees a changed byte.
  damaged[4] ^= 0xFF;
  const std::string file = build_pdf({kCatalog, kPages, stream_body("/Filter /FlateDecode", deflate("0 0 m 10 10 l S")),
                                      stream_body("/Filter /FlateDecode", cut), stream_body("/Filter /FlateDecode", damaged),
                                      stream_body("", "plain bytes"), stream_body("/Filter /DCT", "jpeg bytes")});
  DocPtr doc = open_doc(file);
  ASSERT_TRUE(doc);
  struct Case {
    uint32_t num;
    const char* expected;  // the data, or the start of the error
  };
  // Cut and damaged data give a codec error instead of the part that could be decoded, while an
  // image filter keeps its own "unsupported" error.
  for (const Case& c : {Case{3, "0 0 m 10 10 l S"}, Case{4, "codec error: stream not decoded whole"},
                        Case{5, "codec error: stream not decoded whole"}, Case{6, "plain bytes"},
                        Case{7, "unsupported: stream uses image filter"}}) {
    const Object obj = load(*doc, c.num);
    Result<std::vector<uint8_t>> data = doc->stream_data_whole(*obj.as_stream());
    const std::string got = data.ok() ? text(*data) : data.error().to_string();
    // The comparison covers as many characters as `expected` has, which leaves the detail at the
    // end of an error message free to vary.
    EXPECT_EQ(got.substr(0, std::string_view(c.expected).size()), c.expected) << c.num << ": " << got;
  }
}

TEST(StreamData, RawStreamsInPlaceLoadedOrEdited) {
  // The file's text is kept because the range returned by `raw_stream` is checked against it.
  const std::string file = streams_file();
  DocPtr doc = open_doc(file);
  ASSERT_TRUE(doc);
  // Not loaded yet: the stream as parsed in place, with the range of its data.
  Result<RawStream> in_file = doc->raw_stream(3);
  ASSERT_TRUE(in_file.ok());
  ASSERT_TRUE(in_file->in_file());
  // A stream parsed in place carries its dictionary but no data; its stored bytes are reached
  // through `file_range`.
  EXPECT_TRUE(in_file->object.as_stream()->data.empty());
  const ByteVec stored = deflate("0 0 m 10 10 l S");
  // The range is half open and covers the stored, still compressed bytes, so `end - start` is
  // their length.
  EXPECT_EQ(file.substr(in_file->file_range->start, in_file->file_range->end - in_file->file_range->start),
            text(stored));
  // This has to come before the `load` below, which fills the cache and changes what `raw_stream`
  // returns for the same number.
  EXPECT_FALSE(doc->source().object_cache().get(3)) << "raw_stream filled the cache";

  // Cached: the loaded object.
  const Object loaded = load(*doc, 3);
  Result<RawStream> cached = doc->raw_stream(3);
  ASSERT_TRUE(cached.ok());
  EXPECT_FALSE(cached->in_file());
  EXPECT_EQ(cached->object, loaded);

  // Edited: the overlay's object, never the file range.
  const Object edited = Object::new_stream(Dict(), as_bytes("edited"), false);
  stream_test::put_edit(*doc, 4, edited);
  Result<RawStream> from_edit = doc->raw_stream(4);
  ASSERT_TRUE(from_edit.ok());
  // Object 4 has not been loaded and its original is still in the file, so this shows that an edit
  // takes precedence over reading in place.
  EXPECT_FALSE(from_edit->in_file());
  EXPECT_EQ(from_edit->object, edited);

  // Not a stream, and a number the file does not hold.
  Result<RawStream> dict = doc->raw_stream(9);
  // Neither case is an error: an object that is not a stream comes back as it is, and a number
  // beyond the file's ten objects comes back as null.
  ASSERT_TRUE(dict.ok());
  EXPECT_TRUE(dict->object.is_dict());
  Result<RawStream> missing = doc->raw_stream(77);
  ASSERT_TRUE(missing.ok());
  EXPECT_TRUE(missing->object.is_null());

  // Object 6 has not been touched in this test, so an entry in the cache afterwards could come
  // from this call alone.
  Result<Object> nocache = doc->object_nocache(6);
  ASSERT_TRUE(nocache.ok());
  EXPECT_TRUE(nocache->is_stream());
  EXPECT_FALSE(doc->source().object_cache().get(6)) << "object_nocache filled the cache";
}

TEST(StreamData, FontProgramsInflatedStraightFromTheFile) {
  DocPtr doc = open_doc(streams_file());
  ASSERT_TRUE(doc);
  struct Case {
    const char* why;
    uint32_t num;
    bool some;
  };
  const Case cases[] = {
      {"Length1 equal to the program: the fast path", 6, true},
      {"Length1 too small: falls back, still whole", 7, true},
      {"no length: the ordinary way", 8, true},
      {"a dictionary: none", 9, false},
      {"a missing object: none", 77, false},
  };
  for (const Case& c : cases) {
    // There are two layers: the outer result carries errors, and the optional inside it is empty
    // when the object is not a stream. Objects 9 and 77 are therefore successes without a value.
    Result<std::optional<FontFileData>> font = doc->font_file_data(c.num);
    ASSERT_TRUE(font.ok()) << c.why << ": " << font.error().to_string();
    ASSERT_EQ(font->has_value(), c.some) << c.why;
    if (!c.some) continue;
    const FontFileData& data = **font;
    EXPECT_EQ(data.data.size(), font_program().size()) << c.why;
    EXPECT_TRUE(text(data.data.span()) == text(font_program())) << c.why;
    // The returned dictionary is still the stream's own, naming its /Filter although the data has
    // been decoded; do not apply the filter again.
    EXPECT_EQ(data.dict.get_name("Filter"), "FlateDecode") << c.why;
    EXPECT_FALSE(data.image_filter) << c.why;
    // Checked for each font before the `load` that follows the loop, because that call caches
    // object 6 on purpose.
    EXPECT_FALSE(doc->source().object_cache().get(c.num)) << c.why << ": the font filled the object cache";
  }
  // A loaded font stream decodes from the cache.
  load(*doc, 6);
  Result<std::optional<FontFileData>> cached = doc->font_file_data(6);
  ASSERT_TRUE(cached.ok() && cached->has_value());
  EXPECT_TRUE(text((*cached)->data.span()) == text(font_program()));
}

TEST(InflateFileRange, ModesPendingOutputAndDamage) {
  const ByteVec content = filter_test::sample_text(5000, 9);
  const ByteVec zlib = deflate(content);
  const ByteVec raw = deflate(as_bytes(text(content)), true);
  ByteVec damaged = zlib;
  damaged.resize(zlib.size() / 2);
  struct Case {
    const char* why;
    std::string file_text;
    // In the first case the range runs from offset 2 to two bytes before the end: it takes in the
    // three white-space bytes before the zlib data and leaves out "xx" and "yy".
    uint64_t start, end;  // of the range, the end counted back from the file's end
    size_t buffer;
    size_t written;
    bool more;
  };
  // The first case fills its buffer exactly, 5000 of 5000, and nothing is pending; with 4000 bytes
  // of room the rest is reported as pending. The zero in the cut case is a placeholder, as its
  // count is checked as a range.
  const Case cases[] = {
      {"zlib after white space", "xx\r\n " + text(zlib) + "yy", 2, 2, 5000, 5000, false},
      {"raw deflate", "x" + text(raw), 1, 0, 8000, 5000, false},
      {"buffer too small", "x" + text(zlib), 1, 0, 4000, 4000, true},
      {"cut data keeps what was written", "x" + text(damaged), 1, 0, 8000, 0, false},
      {"not deflate at all", "xgarbage!", 1, 0, 100, 0, false},
  };
  for (const Case& c : cases) {
    const FileData file = FileData::from_bytes(as_bytes(c.file_text));
    // The buffer has its full size before the call, and `written` tells how much of it holds
    // output.
    ByteVec out(c.buffer);
    Result<InflateRangeResult> r = inflate_file_range(file, {c.start, c.file_text.size() - c.end}, out);
    // Bad compressed data is not an error here: garbage succeeds with nothing written, and cut
    // data succeeds with what came before the cut.
    ASSERT_TRUE(r.ok()) << c.why;
    // The branch is chosen by the word "cut" in the case's label, so rewording that label changes
    // which check runs.
    if (std::string(c.why).find("cut") != std::string::npos) {
      EXPECT_GT(r->written, 0u) << c.why;
      EXPECT_LT(r->written, content.size()) << c.why;
    } else {
      EXPECT_EQ(r->written, c.written) << c.why;
    }
    EXPECT_EQ(r->more_pending, c.more) << c.why;
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + static_cast<ptrdiff_t>(r->written), content.begin()))
        << c.why;
  }
  const FileData file = FileData::from_bytes(as_bytes("abc"));
  ByteVec out(10);
  // Ranges that do not fit the file are errors: the first ends at 4 in a file of three bytes, the
  // second ends before it starts.
  EXPECT_FALSE(inflate_file_range(file, {1, 4}, out).ok());
  EXPECT_FALSE(inflate_file_range(file, {2, 1}, out).ok());
}

// An encrypted copy of the streams file, made by qpdf with the user password "u".
std::optional<std::string> encrypted_streams_file(const testing::TempDir& dir) {
  testing::write_file(dir.file("plain.pdf"), streams_file());
  auto run = testing::run_tool({"qpdf", "--encrypt", "u", "o", "256", "--", dir.file("plain.pdf").string(),
                                dir.file("locked.pdf").string()});
  if (!run || (run->exit_code != 0 && run->exit_code != 3)) return std::nullopt;
  // The contents are returned as a string, so the result does not depend on the temporary
  // directory.
  return testing::read_file(dir.file("locked.pdf"));
}

TEST(StreamData, LockedDocumentsRefuseEveryDecode) {
  if (!testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf not installed";
  testing::TempDir dir;
  std::optional<std::string> file = encrypted_streams_file(dir);
  ASSERT_TRUE(file);
  auto src = Source::open(FileData::from_bytes(as_bytes(*file)), "", Limits{}, true);
  ASSERT_TRUE(src.ok()) << src.error().to_string();
  DocPtr doc = Document::from_source(std::move(src).value());
  ASSERT_TRUE(doc->needs_password());
  // This stream is made in memory with no filter and nothing to decrypt, so a refusal can come
  // only from the state of the document.
  const Stream unfiltered{Dict(), SharedBytes::copy_of(std::string_view("plain"))};
  EXPECT_EQ(doc->decode_stream(unfiltered).error().kind(), ErrorKind::Password);
  EXPECT_EQ(doc->decode_stream_shared(unfiltered).error().kind(), ErrorKind::Password);
  EXPECT_EQ(doc->stream_data(unfiltered).error().kind(), ErrorKind::Password);
  EXPECT_EQ(doc->font_file_data(6).error().kind(), ErrorKind::Password);
}

TEST(StreamData, EncryptedDocumentsNeverReadInPlace) {
  if (!testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf not installed";
  testing::TempDir dir;
  std::optional<std::string> file = encrypted_streams_file(dir);
  ASSERT_TRUE(file);
  // Here the right user password is given, so the document opens unlocked and its streams can be
  // decoded.
  auto src = Source::open(FileData::from_bytes(as_bytes(*file)), "u", Limits{}, false);
  ASSERT_TRUE(src.ok()) << src.error().to_string();
  DocPtr doc = Document::from_source(std::move(src).value());
  // qpdf may renumber; look at every stream it wrote.
  int streams = 0;
  for (uint32_t num = 1; num <= doc->object_count(); ++num) {
    Result<RawStream> raw = doc->raw_stream(num);
    ASSERT_TRUE(raw.ok());
    // The stored bytes of an encrypted file are ciphertext, so a file range would hand out
    // unusable data; the loaded object has to be returned instead.
    EXPECT_FALSE(raw->in_file()) << num;
    if (!raw->object.is_stream()) continue;
    ++streams;
    Result<std::optional<FontFileData>> font = doc->font_file_data(num);
    ASSERT_TRUE(font.ok() && font->has_value()) << num;
    // /Length1 picks out the two font streams that carry it, whatever numbers qpdf gave them.
    if ((*font)->dict.get("Length1")) {
      EXPECT_TRUE(text((*font)->data.span()) == text(font_program())) << num;
    }
  }
  // Objects 3 to 8 and 10 make seven streams. The count also shows that the loop met them all and
  // did not pass by finding none.
  EXPECT_EQ(streams, 7);
}

}  // namespace stream_access_test
}  // namespace
}  // namespace kx
