// A page's dictionary and its content replaced, for the page edits.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "kx/core/object.h"
#include "kx/core/shared_bytes.h"
#include "kx/result.h"

namespace kx {

class Document;

struct PageDict {
  ObjRef ref;
  Dict dict;  // a copy; a stream's dictionary for a stream
};

// The page's object and a copy of its dictionary; the core's page errors,
// or the syntax error "page object is not a dictionary".
Result<PageDict> page_dict_at(const Document& doc, uint64_t index);

// A stream of the bytes as they are, /Length set to their count (in place
// when the dictionary has one). Nothing is compressed.
Object stream_with_length(Dict dict, std::vector<uint8_t> bytes);

// A stream of the unfiltered bytes deflated by the writer's codec, which
// takes a fraction of the core's zlib time on the megabytes of path text
// an outlined page holds (large data in pieces on the worker pool):
// /Filter /FlateDecode and /Length set, /DecodeParms removed; stored plain
// when there are no bytes.
Object deflated_stream(Dict dict, Bytes data);

// The page's content streams joined by line feeds, as the renderer reads
// them, but strictly: a stream the renderer would draw in part or pass over
// with a warning is a syntax error, content past the page budget a limit
// error, so that no rewritten copy of the page quietly loses content.
Result<std::vector<uint8_t>> strict_page_content(const Document& doc, uint64_t index);

// The page's /Contents replaced by one new deflated_stream of the
// bytes and, when given, its /Resources by the dictionary; old content
// objects stay, unreferenced by this page. One edit under `label`, or part
// of the caller's open operation: a failure takes back its own stores.
Status set_page_content(const Document& doc, uint64_t index, Bytes content, std::optional<Dict> resources,
                        std::string_view label = "set page contents");

}  // namespace kx
