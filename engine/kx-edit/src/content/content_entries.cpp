/*
 * Reads content one operation at a time and writes operations back as text. for_each_content_entry
 * parses and passes each operation to a callback, write_content_entry serialises one, and
 * rewrite_content joins the two.
 */
#include "kx/edit/content_entries.h"

#include "kx/writer/object_writer.h"

namespace kx {

Status for_each_content_entry(Bytes content, const std::function<Status(const ContentEntry&)>& visit,
                              uint64_t max_entries) {
  ContentParser parser(content);
  std::vector<Object> operands;
  for (uint64_t count = 0;; ++count) {
    ContentOp op = parser.next_op(operands);
    if (op.is_end()) return ok_status();
    // The end is tested first, so content of exactly `max_entries` operations succeeds; one more
    // fails after the earlier ones were visited.
    if (count == max_entries) {
      return Error::limit("content has more than " + std::to_string(max_entries) + " operations");
    }
    ContentEntry entry;
    if (op.is_inline_image()) {
      entry.inline_image = true;
      entry.image = &op.image;
    } else {
      entry.op = op.op;
      // The vector is reused for the next operation, so a visitor must copy what it wants to keep.
      entry.operands = &operands;
    }
    KX_TRY(visit(entry));
  }
}

// On a nesting error `out` keeps the part already written, so the caller has to discard it.
Status write_content_entry(std::string& out, const ContentEntry& entry) {
  if (entry.inline_image) {
    out += "BI";
    const InlineImage image = ContentParser::for_writing(*entry.image);
    for (const DictEntry& e : image.dict) {
      out += ' ';
      write_name(out, e.key.view());
      out += ' ';
      if (!write_object(out, e.value, identity_mapper(), 1)) return nesting_error();
    }
    out += " ID ";
    out.append(reinterpret_cast<const char*>(image.data.data()), image.data.size());
    // The line break keeps the image data apart from EI, which readers look for after white space.
    out += "\nEI\n";
    return ok_status();
  }
  for (const Object& operand : *entry.operands) {
    if (!write_object(out, operand, identity_mapper(), 1)) return nesting_error();
    out += ' ';
  }
  out.append(entry.op);
  out += '\n';
  return ok_status();
}

Result<std::string> rewrite_content(Bytes content, uint64_t max_entries) {
  std::string out;
  out.reserve(content.size() + content.size() / 8);
  KX_TRY(for_each_content_entry(
      content, [&](const ContentEntry& entry) { return write_content_entry(out, entry); }, max_entries));
  return out;
}

}  // namespace kx
