/*
 * Checks how edits made through a DocumentProvider reach the document behind it. The tests build
 * small documents from templates, store objects, dictionaries or trailer entries, and read back
 * either the stored values or the document's undo history. The provider is const throughout
 * because the edits land in the document it was made from. A store made on its own is one undo
 * step, while stores between begin_op and end_op share one, and a nested ProviderOp that is left
 * without commit takes back its own stores only.
 */
#include "kx/annot/doc_provider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kx/core/document.h"
#include "kx/testing/object_document.h"

namespace kx {
namespace {

using testing::object_document;

std::string text_of(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Stored plain, so that the appearances remade on every edit are cheap to
// make and to draw; what is over 64 bytes is marked to be deflated on save.
TEST(DocProvider, SetStreamMarksOnlyDataOverSixtyFourBytesForDeflating) {
  DocPtr doc = object_document("{{object 3 0}} << /Length 0 >>\nstream\n\nendstream\nendobj\n");
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  // Both sides of the limit: 64 bytes must stay unmarked and 65 must be marked.
  for (const size_t size : {size_t{64}, size_t{65}}) {
    const std::string data(size, 'q');
    // Entries of the old encoding never survive.
    Dict given;
    // These entries do not fit the data: q is no hex digit and the length is not 5. If the filter
    // were kept, decoding below could not give the data back.
    given.set("Filter", Object::new_name("ASCIIHexDecode"));
    given.set("DecodeParms", Object::from_dict(Dict()));
    given.set("Length", Object::from_int(5));
    given.set("Subtype", Object::new_name("Form"));
    ASSERT_TRUE(provider.set_stream(3, 0, given, as_bytes(std::string_view(data))).ok());
    Result<Object> stored = provider.object(3, 0);
    ASSERT_TRUE(stored.ok() && stored->is_stream());
    const Dict& d = stored->as_stream()->dict;
    EXPECT_EQ(d.get("DecodeParms"), nullptr);
    EXPECT_EQ(d.get_name("Subtype"), "Form");
    EXPECT_EQ(d.get("Filter"), nullptr);
    // The mark compresses nothing yet, so the bytes held in memory keep their full count for both
    // sizes.
    EXPECT_EQ(stored->as_stream()->data.size(), size);
    EXPECT_EQ(stored->as_stream()->deflate_when_written, size > 64);
    Result<std::vector<uint8_t>> decoded = provider.stream_data(*stored->as_stream());
    ASSERT_TRUE(decoded.ok()) << decoded.error().to_string();
    EXPECT_EQ(text_of(*decoded), data);
  }
}

TEST(DocProvider, SetDictKeepsAStreamsDataAndReplacesOtherObjects) {
  DocPtr doc = object_document(
      "{{object 3 0}} << /Length {{streamlen}} >>\nstream\nabc\nendstream\nendobj\n"
      "{{object 4 0}} [1 2] endobj\n");
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  Dict dict;
  dict.set("K", Object::from_int(7));
  // Object 3 is a stream, so only its dictionary is swapped and abc stays. Object 4 is an array
  // and is replaced whole by the dictionary.
  ASSERT_TRUE(provider.set_dict(3, 0, dict).ok());
  ASSERT_TRUE(provider.set_dict(4, 0, dict).ok());
  const Object stream = provider.object(3, 0).value();
  ASSERT_TRUE(stream.is_stream());
  EXPECT_EQ(stream.as_stream()->dict, dict);
  EXPECT_EQ(text_of(provider.stream_data(*stream.as_stream()).value()), "abc");
  EXPECT_EQ(provider.object(4, 0).value(), Object::from_dict(dict));
  EXPECT_EQ(provider.object_dict(4, 0), dict);
  EXPECT_EQ(provider.resolve_stream_data(Object::from_ref(3, 0)), std::vector<uint8_t>({'a', 'b', 'c'}));
  // A reference to something other than a stream gives no value, which differs from a stream with
  // empty data.
  EXPECT_EQ(provider.resolve_stream_data(Object::from_ref(4, 0)), std::nullopt);
}

TEST(DocProvider, CatalogAndItsFailures) {
  DocPtr doc = object_document("{{object 3 0}} 42 endobj\n");
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  ASSERT_TRUE(provider.catalog().ok());
  EXPECT_EQ(provider.root_ref(), (ObjRef{1, 0}));

  // Object 3 is the integer 42, so /Root resolves but to the wrong type. A null /Root, tried next,
  // is reported as if the entry were absent.
  provider.set_trailer_entry("Root", Object::from_ref(3, 0));
  EXPECT_EQ(provider.catalog().error(), Error::syntax("catalog is not a dictionary"));
  provider.set_trailer_entry("Root", Object::null());
  EXPECT_EQ(provider.catalog().error(), Error::syntax("trailer has no /Root"));

  // A direct catalog in the trailer becomes an object of its own.
  Dict catalog;
  catalog.set("Type", Object::new_name("Catalog"));
  provider.set_trailer_entry("Root", Object::from_dict(catalog));
  // A dictionary written straight into the trailer has no object number, so there is no reference
  // to return until set_catalog stores it.
  EXPECT_EQ(provider.root_ref(), std::nullopt);
  catalog.set("Marked", Object::from_bool(true));
  ASSERT_TRUE(provider.set_catalog(catalog).ok());
  const std::optional<ObjRef> root = provider.root_ref();
  ASSERT_TRUE(root);
  // Numbers up to 3 are taken in this document, so the catalog must get a higher one instead of
  // overwriting an object.
  EXPECT_GT(root->num, 3u);
  EXPECT_EQ(provider.catalog().value(), catalog);
}

TEST(DocProvider, EditsBecomeUndoSteps) {
  DocPtr doc = object_document("{{object 3 0}} 1 endobj\n{{object 4 0}} 2 endobj\n");
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  const uint64_t identity = provider.identity();
  // One key is taken at each state: as opened, after the single edit, after the group, after undo
  // and after redo.
  std::vector<CacheKey> keys = {*provider.cache_key()};

  ASSERT_TRUE(provider.set_object(3, 0, Object::from_int(10)).ok());
  ASSERT_EQ(doc->history_len(), 1u);
  EXPECT_EQ(doc->history_label(0), std::string(kEditLabel));
  keys.push_back(*provider.cache_key());

  provider.begin_op("Two edits");
  ASSERT_TRUE(provider.set_object(3, 0, Object::from_int(11)).ok());
  ASSERT_TRUE(provider.set_object(4, 0, Object::from_int(12)).ok());
  provider.end_op();
  ASSERT_EQ(doc->history_len(), 2u);
  EXPECT_EQ(doc->history_label(1), "Two edits");
  keys.push_back(*provider.cache_key());

  ASSERT_TRUE(doc->undo());
  keys.push_back(*provider.cache_key());
  ASSERT_TRUE(doc->redo());
  keys.push_back(*provider.cache_key());
  // Only neighbouring states are compared, four pairs in all. A cache that holds the last key thus
  // sees that undo and redo changed the document too.
  for (size_t i = 1; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i].doc_id, keys[0].doc_id);
    EXPECT_NE(keys[i].revision, keys[i - 1].revision) << i;
  }
  EXPECT_EQ(provider.identity(), identity);

  // Another document never shares the identity, even at the same address.
  doc.reset();
  // The first document is gone by now, so the comparison uses the identity copied out earlier and
  // not its provider.
  DocPtr other = object_document("");
  EXPECT_NE(DocumentProvider(*other).identity(), identity);
}

TEST(DocProvider, AnUncommittedOperationTakesBackItsStores) {
  DocPtr doc = object_document("{{object 3 0}} 1 endobj\n");
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  provider.begin_op("Caller");
  ASSERT_TRUE(provider.set_object(3, 0, Object::from_int(5)).ok());
  uint32_t added = 0;
  {
    // Nested in the caller's operation. Leaving the block without commit puts object 3 back to 5,
    // the value at the start of this operation, and not to the 1 it had before the caller's.
    ProviderOp op(provider, kEditLabel);
    ASSERT_TRUE(provider.set_object(3, 0, Object::from_int(6)).ok());
    added = provider.add_object(Object::from_int(7)).value().num;
  }
  // Only the inner operation's stores are gone; the caller's stay open.
  EXPECT_EQ(provider.op_depth(), 1u);
  EXPECT_EQ(provider.object(3, 0).value(), Object::from_int(5));
  // The number handed out for the added object reads as null after the rollback, not as an error.
  EXPECT_TRUE(provider.object(added, 0).value().is_null());
  {
    // Once committed, the store of 8 becomes part of the caller's operation and adds no step or
    // label of its own to the history.
    ProviderOp op(provider, kEditLabel);
    ASSERT_TRUE(provider.set_object(3, 0, Object::from_int(8)).ok());
    op.commit();
  }
  provider.end_op();
  ASSERT_EQ(doc->history_len(), 1u);
  EXPECT_EQ(doc->history_label(0), "Caller");
  EXPECT_EQ(provider.object(3, 0).value(), Object::from_int(8));
}

}  // namespace
}  // namespace kx
