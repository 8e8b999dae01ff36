// The page-tree reads of a document: the edit overlay first, then the file.
#pragma once

#include <memory>
#include <string>

#include "kx/core/document.h"
#include "kx/core/page_tree.h"

namespace kx {

class DocumentPageAccess final : public PageTreeAccess {
 public:
  // Keeps a share of the current source, so that the tables it hands out
  // stay valid for the whole walk.
  explicit DocumentPageAccess(const Document& doc) : doc_(doc), source_(doc.source_shared()) {}

  Result<Dict> catalog() const override { return doc_.catalog(); }
  Result<Object> resolve(const Object& obj) const override { return doc_.resolve(obj); }
  Result<Object> resolve_transient(const Object& obj) const override { return doc_.resolve_nocache(obj); }
  std::optional<Object> edited_object(uint32_t num) const override { return doc_.edited_object(num); }
  Result<Object> load_file_object(uint32_t num) const override { return source_->load_object(num); }
  std::optional<Dict> file_object_dict(uint32_t num) const override { return source_->object_dict(num); }
  const XrefTable& table() const override { return source_->active_table(); }
  const XrefTable& own_table() const override { return source_->xref(); }
  const Limits& limits() const override { return source_->limits(); }
  void warn(std::string message) const override { doc_.warn(std::move(message)); }

 private:
  const Document& doc_;
  std::shared_ptr<const Source> source_;
};

}  // namespace kx
