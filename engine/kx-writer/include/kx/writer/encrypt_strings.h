// Copies of objects with every string encrypted for the object they are
// written in: the output's security for a full rewrite, the file's own for
// an incremental update.
#pragma once

#include <cstdint>

#include "kx/core/object.h"
#include "kx/core/security.h"
#include "kx/result.h"

namespace kx {

// A copy of `value` whose strings are encrypted with the string method for
// (num, gen): arrays element by element, dictionaries value by value;
// streams, references and other values are shared unchanged (a stream's
// dictionary and data are the preparation's business). A value nested
// deeper than kMaxWriteNesting fails with the nesting error rather than
// leaving its strings in the clear; callers start at depth 0.
Result<Object> encrypt_object_strings(const Object& value, const Security& security, uint32_t num, uint16_t gen,
                                      uint32_t depth);

// The same for every value of a dictionary; `depth` is the dictionary's own.
Result<Dict> encrypt_dict_strings(const Dict& dict, const Security& security, uint32_t num, uint16_t gen,
                                  uint32_t depth);

}  // namespace kx
