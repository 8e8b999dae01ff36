// Documents of a few pages with chosen /Annots, and a provider that can be
// made to fail or to edit behind its caller's back.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kx/annot/annot_page.h"
#include "kx/annot/doc_provider.h"
#include "kx/annot/pdf_values.h"
#include "kx/core/document.h"
#include "kx/testing/object_document.h"

namespace kx::testing {

// Pages 100, 101, ... under the tree root 2; `annots[i]` is the text of
// page i's /Annots value (none when empty). `extra` holds further objects.
inline DocPtr pages_document(const std::vector<std::string>& annots, std::string_view extra = "",
                             const Limits& limits = Limits{}) {
  std::string t = "{{header}}{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n{{object 2 0}} << /Type /Pages "
                  "/MediaBox [0 0 200 300] /Count " +
                  std::to_string(annots.size()) + " /Kids [";
  for (size_t i = 0; i < annots.size(); ++i) t += std::to_string(100 + i) + " 0 R ";
  t += "] >> endobj\n";
  for (size_t i = 0; i < annots.size(); ++i) {
    t += "{{object " + std::to_string(100 + i) + " 0}} << /Type /Page /Parent 2 0 R";
    if (!annots[i].empty()) t += " /Annots " + annots[i];
    t += " >> endobj\n";
  }
  t += extra;
  t += "{{xref}}{{trailer}}{{startxref}}";
  return document_of_bytes(PdfFixture::from_template(t).bytes, limits);
}

// The object as the writer writes it.
inline std::string pdf_text(const Object& value) {
  std::string out;
  EXPECT_TRUE(write_pdf_object(out, value).ok());
  return out;
}

// Page 1 of a pages_document whose /Annots is `annots`, with `objects`
// beside it, open through a document provider.
struct AnnotPageFixture {
  AnnotPageFixture(std::string_view annots, std::string_view objects, const Limits& limits = Limits{})
      : doc(pages_document({std::string(annots)}, objects, limits)),
        provider(*doc),
        page(AnnotPage::open(provider, 0).value()) {}

  Dict dict(uint32_t num) const { return provider.object_dict(num, 0).value_or(Dict()); }
  // Entry `key` of object `num` as the writer writes it, or "(absent)".
  std::string entry(std::string_view key, uint32_t num = 10) const {
    const std::optional<Dict> found = provider.object_dict(num, 0);
    const Object* value = found ? found->get(key) : nullptr;
    return value == nullptr ? "(absent)" : pdf_text(*value);
  }

  DocPtr doc;
  DocumentProvider provider;
  AnnotPage page;
};

// Passes every operation to a document's provider, except that `fail_set_dict`
// refuses page dictionary stores and appends to them, `fail_store_at`
// refuses one new object, `after_page` runs after each page read,
// `reads` counts object reads and resolutions, and `hide_document` makes it
// a provider without an engine document.
class WrappedProvider final : public DocProvider {
 public:
  explicit WrappedProvider(const Document& doc) : inner_(doc) {}

  bool fail_set_dict = false;
  // The new objects made through it; the store numbered `fail_store_at`
  // (from 1; 0: none) is refused.
  int fail_store_at = 0;
  mutable int stores = 0;
  mutable std::vector<ObjRef> stored;
  std::function<void()> after_page;
  mutable size_t reads = 0;
  bool hide_document = false;

  Result<Object> resolve(const Object& v) const override {
    ++reads;
    return inner_.resolve(v);
  }
  Result<Object> object(uint32_t n, uint16_t g) const override {
    ++reads;
    return inner_.object(n, g);
  }
  Status set_object(uint32_t n, uint16_t g, Object v) const override {
    if (fail_set_dict && v.is_dict() && v.as_dict()->get_name("Type") == "Page") {
      return Error::internal("refused for the test");
    }
    return inner_.set_object(n, g, std::move(v));
  }
  Result<ObjRef> add_object(Object v) const override {
    if (++stores == fail_store_at) return Error::internal("refused for the test");
    return kept(inner_.add_object(std::move(v)));
  }
  Result<ObjRef> add_stream(Dict d, Bytes b, bool c) const override {
    if (++stores == fail_store_at) return Error::internal("refused for the test");
    return kept(inner_.add_stream(std::move(d), b, c));
  }
  Result<std::vector<uint8_t>> stream_data(const Stream& s) const override { return inner_.stream_data(s); }
  Dict trailer() const override { return inner_.trailer(); }
  void set_trailer_entry(std::string_view k, Object v) const override { inner_.set_trailer_entry(k, std::move(v)); }
  uint64_t page_count() const override { return inner_.page_count(); }
  Result<Page> page(uint64_t i) const override {
    Result<Page> p = inner_.page(i);
    if (after_page) after_page();
    return p;
  }
  std::optional<uint64_t> page_index_of(uint32_t n, uint16_t g) const override { return inner_.page_index_of(n, g); }
  void touch_page(uint64_t i) const override { inner_.touch_page(i); }
  Result<Bytes> source_bytes() const override { return inner_.source_bytes(); }
  void begin_op(std::string_view l) const override { inner_.begin_op(l); }
  void end_op() const override { inner_.end_op(); }
  std::optional<CacheKey> cache_key() const override { return inner_.cache_key(); }
  uint64_t identity() const override { return inner_.identity(); }
  Result<ObjRef> page_object(uint64_t i) const override { return inner_.page_object(i); }
  uint32_t op_depth() const override { return inner_.op_depth(); }
  void abandon_ops_to(uint32_t d) const override { inner_.abandon_ops_to(d); }
  Result<bool> append_array_item(uint32_t n, uint16_t g, std::string_view k, Object v) const override {
    const std::optional<Dict> target = inner_.object_dict(n, g);
    if (fail_set_dict && target && target->get_name("Type") == "Page") return Error::internal("refused for the test");
    return inner_.append_array_item(n, g, k, std::move(v));
  }
  Result<Page> page_with_sources(uint64_t i, std::optional<PageSources>& s) const override {
    Result<Page> p = inner_.page_with_sources(i, s);
    if (after_page) after_page();
    return p;
  }
  bool sources_current(const PageSources& s) const override { return inner_.sources_current(s); }
  PageSources restamp(PageSources s) const override { return inner_.restamp(std::move(s)); }
  void warn(std::string m) const override { inner_.warn(std::move(m)); }
  const Document* engine_document() const override {
    return hide_document ? nullptr : inner_.engine_document();
  }
  void mark_redacted() const override { inner_.mark_redacted(); }
  Result<std::vector<uint8_t>> stream_data_whole(const Stream& s) const override { return inner_.stream_data_whole(s); }

 private:
  Result<ObjRef> kept(Result<ObjRef> ref) const {
    if (ref.ok()) stored.push_back(*ref);
    return ref;
  }

  DocumentProvider inner_;
};

}  // namespace kx::testing
