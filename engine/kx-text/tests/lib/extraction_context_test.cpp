// The extraction contexts: shared fonts, the hidden set per revision, the
// visibility key, and the conversion's plain text.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/testing/corpus.h"
#include "kx/testing/object_document.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/text/extraction_context.h"
#include "kx/text/page_text_build.h"

namespace kx::text {
namespace {

using kx::testing::hex_stream_object;

// The FNV-1a start value. A set without members mixes in no bytes, so its key stays at this value.
constexpr uint64_t kEmptyKey = 0xcbf29ce484222325ULL;

HiddenOcgSet set_of(std::initializer_list<ObjRef> refs) {
  return HiddenOcgSet(std::unordered_set<ObjRef, ObjRefHash>(refs));
}

// Two pages sharing font 10; page 1 shows "hidden" under optional content
// group 20, which /OFF lists in the catalog (object 1) given.
DocPtr two_pages(std::string_view catalog_extra, std::string_view page0, std::string_view page1) {
  // Both pages name object 10 as /F1, which is what lets the tests count font loads across pages.
  // Only the first page has /Properties, so content marked with /oc belongs in page0. Group 21
  // controls no content; it is there to be edited without touching what is shown.
  std::string text = "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R " + std::string(catalog_extra) +
                     " >> endobj\n"
                     "{{object 2 0}} << /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >> endobj\n"
                     "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Contents 4 0 R"
                     " /Resources << /Font << /F1 10 0 R >> /Properties << /oc 20 0 R >> >> >> endobj\n" +
                     hex_stream_object(4, page0) +
                     "{{object 5 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Contents 6 0 R"
                     " /Resources << /Font << /F1 10 0 R >> >> >> endobj\n" +
                     hex_stream_object(6, page1) +
                     "{{object 10 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> endobj\n"
                     "{{object 20 0}} << /Type /OCG /Name (layer) >> endobj\n"
                     "{{object 21 0}} << /Type /OCG /Name (other) >> endobj\n"
                     "{{xref}}\n{{trailer}}\n{{startxref}}\n";
  return kx::testing::document_of_bytes(kx::testing::PdfFixture::from_template(text).bytes);
}

// The second string starts with its own space, so the block reads "shown hidden" with the layer on
// and plain "shown" with it off.
const char kShown[] = "BT /F1 10 Tf 1 0 0 1 100 700 Tm (shown) Tj /OC /oc BDC ( hidden) Tj EMC ET";

TEST(VisibilityKey, DigestOfTheSortedSet) {
  EXPECT_EQ(visibility_key_of(HiddenOcgSet{}), kEmptyKey);
  const HiddenOcgSet a = set_of({{12, 0}, {7, 0}});
  // The same members listed the other way round. The set is a hash set with no order of its own,
  // so the digest has to sort the references before mixing them.
  const HiddenOcgSet b = set_of({{7, 0}, {12, 0}});
  EXPECT_EQ(visibility_key_of(a), visibility_key_of(b));
  // The generation is part of the key: 7 0 and 7 1 are different objects.
  EXPECT_NE(visibility_key_of(set_of({{7, 0}})), visibility_key_of(set_of({{7, 1}})));
  // FNV-1a over 07 00 00 00 00 00.
  uint64_t h = kEmptyKey;
  // One reference gives six bytes, the low byte of the object number first. Each byte is xored in
  // before the multiplication; the other way round would be FNV-1 and give another key.
  for (uint8_t byte : {7, 0, 0, 0, 0, 0}) h = (h ^ byte) * 0x100000001b3ULL;
  EXPECT_EQ(visibility_key_of(set_of({{7, 0}})), h);
}

TEST(DocTextContext, FontsSharedAndTheKeyOfTheSetTheBuildUsed) {
  auto doc = two_pages("/OCProperties << /OCGs [20 0 R 21 0 R] /D << /OFF [20 0 R] >> >>", kShown,
                       "BT /F1 10 Tf 1 0 0 1 100 700 Tm (two) Tj ET");
  DocTextContext context;
  Result<KeyedTextLayout> first = extract_text_layout(context, doc, 0, TextOptions{});
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first->layout.blocks[0].text(), "shown");
  // Group 21 is listed in /OCGs but not in /OFF, so it takes no part in the key.
  EXPECT_EQ(first->visibility_key, visibility_key_of(set_of({{20, 0}})));
  // The context, asked on its own, has to agree with the build; otherwise a caller comparing the
  // two would take a current layout for a stale one.
  EXPECT_EQ(first->visibility_key, context.visibility_key(*doc));
  Result<KeyedTextLayout> second = extract_text_layout(context, doc, 1, TextOptions{});
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(context.fonts()->load_count(), 1u) << "the second page reuses the font";

  // An edit that leaves the hidden groups as they were keeps the key.
  const uint64_t before = context.visibility_key(*doc);
  // This changes the document but not the hidden set, which is still {20 0}. The key follows the
  // content of the set, not the fact that something was edited.
  ASSERT_TRUE(doc->set_object(21, 0, Object::new_name("unrelated")).ok());
  EXPECT_EQ(context.visibility_key(*doc), before);

  // Switching the layer on: the text and the key the build reports change together.
  Result<Object> catalog = doc->resolve(Object::from_ref(1, 0));
  ASSERT_TRUE(catalog.ok());
  // Starts from the present catalog so that its other entries, /Pages above all, survive the
  // replacement.
  Dict edited = *catalog->dict_like();
  Dict properties;
  properties.set("OCGs", Object::from_array(Array{Object::from_ref(20, 0)}));
  // A default configuration without /OFF hides nothing, so the set becomes empty and the key falls
  // back to kEmptyKey.
  properties.set("D", Object::from_dict(Dict()));
  edited.set("OCProperties", Object::from_dict(properties));
  ASSERT_TRUE(doc->set_object(1, 0, Object::from_dict(edited)).ok());
  // The same context as before the edit: it must work out the hidden set again for the changed
  // document instead of using the {20 0} it found earlier.
  Result<KeyedTextLayout> after = extract_text_layout(context, doc, 0, TextOptions{});
  ASSERT_TRUE(after.ok());
  EXPECT_EQ(after->layout.blocks[0].text(), "shown hidden");
  EXPECT_EQ(after->visibility_key, kEmptyKey);

  // The document has pages 0 and 1; a bad index comes back as an error in the Result.
  EXPECT_FALSE(extract_text_layout(context, doc, 9, TextOptions{}).ok()) << "a page beyond the document";
}

TEST(DocTextContext, EightThreadsBuildOnePageAlike) {
  std::string content = "BT /F1 10 Tf 1 0 0 1 50 750 Tm ";
  for (int i = 0; i < 60; ++i) content += "(line " + std::to_string(i) + " of the page) Tj 0 -12 Td ";
  content += "ET";
  auto doc = two_pages("/OCProperties << /OCGs [20 0 R] /D << /OFF [20 0 R] >> >>", content, "");
  DocTextContext context;
  // Sized before the threads start, and each thread writes only to its own index, so the results
  // need no lock.
  std::vector<std::string> texts(8);
  std::vector<uint64_t> keys(8);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < 8; ++t) {
    // The index is captured by value because the loop changes it while threads run. Everything
    // else is captured by reference and must outlive the joins below.
    threads.emplace_back([&, t] {
      Result<KeyedTextLayout> r = extract_text_layout(context, doc, 0, TextOptions{});
      // A failed build leaves an empty text and a zero key, which the comparisons after the joins
      // bring to light.
      if (!r) return;
      keys[t] = r->visibility_key;
      for (const TextBlock& b : r->layout.blocks) texts[t] += b.text() + "\n\n";
    });
  }
  for (auto& th : threads) th.join();
  // Makes sure the first text is complete to its last line; without this, eight empty texts would
  // also count as alike.
  EXPECT_NE(texts[0].find("line 59 of the page"), std::string::npos);
  for (size_t t = 1; t < 8; ++t) {
    EXPECT_EQ(texts[t], texts[0]);
    EXPECT_EQ(keys[t], keys[0]);
  }
  // The context starts with no fonts, so several threads can ask for font 10 before it is there.
  // They still have to end up with a single load.
  EXPECT_EQ(context.fonts()->load_count(), 1u);
}

// What the page-pass probe throws once, halfway through the next build
// (after the page's fonts were loaded): nothing, a standard exception with
// a text, an allocation failure, or a value that is no exception at all.
enum class Failure { None, Runtime, BadAlloc, NotAnException };
// Set by the test right before a build and taken by the probe during it. Reading None afterwards
// proves that the build got as far as the probe.
std::atomic<Failure> g_next_failure{Failure::None};

void throw_once(const Page&) {
  // The exchange disarms the probe before it throws, so exactly one build fails and the ones after
  // it run through without the test having to reset anything.
  switch (g_next_failure.exchange(Failure::None)) {
    case Failure::None: return;
    case Failure::Runtime: throw std::runtime_error("glyph table in pieces");
    case Failure::BadAlloc: throw std::bad_alloc();
    case Failure::NotAnException: throw 42;
  }
}

// Ties the probe to a scope. A failed ASSERT returns from the test early, and the destructor then
// still removes the probe and any failure left armed, so later tests build undisturbed.
struct ProbeInstalled {
  ProbeInstalled() { set_page_pass_probe(&throw_once); }
  ~ProbeInstalled() {
    set_page_pass_probe(nullptr);
    g_next_failure = Failure::None;
  }
};

TEST(PanicContainment, AFailedBuildIsThePanicErrorAndTheContextStaysUsable) {
  struct Case {
    Failure failure;
    const char* message;
  };
  // The text of bad_alloc differs between standard libraries, so it is asked for instead of
  // written out. The thrown int carries no text, hence the fixed message.
  const Case cases[] = {
      {Failure::Runtime, "glyph table in pieces"},
      {Failure::BadAlloc, std::bad_alloc().what()},
      {Failure::NotAnException, "unknown panic"},
  };
  // Each entry point, asked for one page; gives the page's text or the error.
  using Entry = std::function<Result<std::string>(uint64_t)>;
  // The catalog has no /OCProperties, so no group is hidden and page 0 reads "shown hidden" when
  // it is built whole.
  auto doc = two_pages("", kShown, "BT /F1 10 Tf 1 0 0 1 100 700 Tm (two) Tj ET");
  DocTextContext context;
  TextExtractor extractor(doc, TextOptions{});
  // A layout without blocks gives an empty text, so the search for the expected words fails
  // instead of an index out of range.
  auto first_block = [](const TextLayout& layout) { return layout.blocks.empty() ? "" : layout.blocks[0].text(); };
  // Wraps the entry points into one signature so that each goes through the same failures. The
  // first uses the context's font cache, the other two share the extractor's.
  const std::pair<const char*, Entry> entries[] = {
      {"extract_text_layout",
       [&](uint64_t page) -> Result<std::string> {
         Result<KeyedTextLayout> r = extract_text_layout(context, doc, page, TextOptions{});
         if (!r) return std::move(r).error();
         return first_block(r->layout);
       }},
      {"TextExtractor::text_layout",
       [&](uint64_t page) -> Result<std::string> {
         Result<TextLayout> r = extractor.text_layout(page);
         if (!r) return std::move(r).error();
         return first_block(*r);
       }},
      {"TextExtractor::page_text", [&](uint64_t page) { return extractor.page_text(page); }},
  };

  ProbeInstalled probe;
  for (const auto& [entry_name, entry] : entries) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(entry_name) + ": " + c.message);
      g_next_failure = c.failure;
      // The exception must not leave the entry point: whatever was thrown has to arrive here as an
      // error value.
      Result<std::string> failed = entry(0);
      ASSERT_FALSE(failed.ok());
      EXPECT_EQ(failed.error().kind(), ErrorKind::Internal);
      EXPECT_EQ(failed.error().message(), c.message);
      // The message holds the bare text of the exception; the prefix that marks a panic is added
      // only by to_string.
      EXPECT_EQ(failed.error().to_string(), std::string("internal error (panic): ") + c.message);
      EXPECT_EQ(g_next_failure.load(), Failure::None) << "the build reached the probe";

      // The next page, and the page that failed, build whole afterwards.
      Result<std::string> next = entry(1);
      ASSERT_TRUE(next.ok()) << next.error().to_string();
      EXPECT_NE(next->find("two"), std::string::npos);
      Result<std::string> again = entry(0);
      ASSERT_TRUE(again.ok()) << again.error().to_string();
      EXPECT_NE(again->find("shown hidden"), std::string::npos);
    }
  }
  // The font loaded by the builds that failed is a whole cache entry, reused.
  EXPECT_EQ(context.fonts()->load_count(), 1u);
  // Each case makes three builds, one failed and two good. That is 9 builds on the context and 18
  // on the extractor, through its two entry points, with one font load in each cache.
  EXPECT_EQ(extractor.fonts()->load_count(), 1u);
}

TEST(FontHandles, ProgramsSubstitutesAndFamilies) {
  // The style after a comma or a hyphen is cut off, and a name without either stays as it is.
  EXPECT_EQ(system_family_of("Foo,Bold"), "Foo");
  EXPECT_EQ(system_family_of("Foo-Regular"), "Foo");
  EXPECT_EQ(system_family_of("Foo"), "Foo");
  TextFont type3;
  // The glyphs of a Type 3 font are content streams, not a font program, so there is nothing to
  // make a handle from.
  type3.type3 = 1;
  type3.name = std::make_shared<const std::string>("T3");
  EXPECT_EQ(text_font_handle(type3), nullptr);

  // Embedded fonts of a corpus page: no program is parsed by asking for a
  // handle without the document; loading one parses it and uses it.
  const auto path = kx::testing::corpus_dir() / "pdfjs/tracemonkey.pdf";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "corpus file missing";
  DocPtr doc = kx::testing::document_of_file(path);
  ASSERT_TRUE(doc);
  DocTextContext context;
  TextOptions options;
  options.record_details = 0;
  Result<KeyedTextLayout> page = extract_text_layout(context, doc, 0, options);
  ASSERT_TRUE(page.ok());
  size_t embedded = 0;
  for (const TextFont& font : page->layout.fonts) {
    if (!font.embedded || font.type3) continue;
    ++embedded;
    // Recorded instead of assumed to be null, because extracting the page may already have parsed
    // the program. The check is that asking for a handle changes nothing.
    const bool parsed_before = font.font->program_if_loaded() != nullptr;
    (void)text_font_handle(font);
    EXPECT_EQ(font.font->program_if_loaded() != nullptr, parsed_before) << "nothing loaded without the document";
    FontPtr loaded = load_text_font_handle(font, *doc);
    ASSERT_TRUE(loaded) << *font.name;
    // Compares pointers: the handle must use the program object that the text font now holds, not
    // a second parse of the same data.
    EXPECT_EQ(loaded->program(), font.font->program_if_loaded());
    FontPtr again = text_font_handle(font);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->program(), loaded->program()) << "the parsed program now serves without the document";
  }
  // Guards against a loop that skipped every font and so checked nothing.
  EXPECT_GT(embedded, 0u);
}

TEST(TextExtractor, PlainTextAndAFixedHiddenSet) {
  auto doc = two_pages("/OCProperties << /OCGs [20 0 R] /D << /OFF [20 0 R] >> >>", kShown,
                       "BT /F1 10 Tf 1 0 0 1 100 700 Tm (a) Tj 0 -12 Td (b) Tj 1 0 0 1 100 400 Tm (c) Tj ET");
  TextOptions options;
  options.annotations = 1;
  options.record_details = 0;
  TextExtractor extractor(doc, options);
  Result<std::string> text = extractor.page_text(1);
  ASSERT_TRUE(text.ok());
  // Lines a and b are 12 units apart and form one block; c, 288 units below b, starts another.
  // Every block, the last one included, is followed by a blank line.
  EXPECT_EQ(*text, "a\nb\n\nc\n\n");
  EXPECT_EQ(*extractor.page_text(0), "shown\n\n");

  // The extractor keeps the set it computed first, whatever the edits.
  Result<Object> catalog = doc->resolve(Object::from_ref(1, 0));
  Dict edited = *catalog->dict_like();
  // Without /OCProperties nothing would be hidden in a set computed now, so "shown" below can only
  // come from the set kept since the first page. This is where the extractor differs from
  // DocTextContext, which follows edits.
  edited.set("OCProperties", Object::null());
  ASSERT_TRUE(doc->set_object(1, 0, Object::from_dict(edited)).ok());
  EXPECT_EQ(*extractor.page_text(0), "shown\n\n");
  Result<TextLayout> layout = extractor.text_layout(0);
  ASSERT_TRUE(layout.ok());
  EXPECT_EQ(layout->blocks[0].text(), "shown");
  EXPECT_FALSE(extractor.page_text(7).ok());
}

TEST(TextExtractor, RightToLeftLineInLogicalOrder) {
  // A font whose codes 1..3 are the Hebrew letters alef, bet, gimel, shown
  // in display order gimel bet alef.
  const std::string map =
      "begincmap 1 begincodespacerange <00> <FF> endcodespacerange 3 beginbfchar <01> <05D0> <02> <05D1> <03> <05D2> "
      "endbfchar endcmap";
  std::string text = "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                     "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                     "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Contents 4 0 R"
                     " /Resources << /Font << /F1 10 0 R >> >> >> endobj\n" +
                     hex_stream_object(4, "BT /F1 10 Tf 1 0 0 1 100 700 Tm <030201> Tj ET") +
                     "{{object 10 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 1 /LastChar 3"
                     " /Widths [500 500 500] /ToUnicode 11 0 R >> endobj\n" +
                     hex_stream_object(11, map) + "{{xref}}\n{{trailer}}\n{{startxref}}\n";
  DocPtr doc = kx::testing::document_of_bytes(kx::testing::PdfFixture::from_template(text).bytes);
  ASSERT_TRUE(doc);
  TextExtractor extractor(doc, TextOptions{});
  // The codes 03 02 01 decode to gimel bet alef from left to right, and the line comes out
  // reversed, first letter first.
  EXPECT_EQ(*extractor.page_text(0), "\u05D0\u05D1\u05D2\n\n");
}

}  // namespace
}  // namespace kx::text
