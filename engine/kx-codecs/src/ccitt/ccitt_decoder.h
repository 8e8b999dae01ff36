// The fax row decoder and the row collector behind decode_ccitt; JBIG2's
// MMR-coded regions drive the same pieces.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "ccitt_bit_reader.h"
#include "ccitt_tables.h"
#include "kx/codecs/ccitt.h"

namespace kx::ccitt {

// The rows stored so far, 1 bit per pixel.
class CcittOutput {
 public:
  // Rows of `columns` pixels of which the first `kept_columns` are stored.
  static Result<CcittOutput> create(uint32_t columns, uint32_t kept_columns, uint32_t rows, uint8_t white_bit,
                                    const Limits& limits);

  // Stores a row from its changing elements (black spans start at the even
  // elements, white spans at the odd ones).
  Status push_row(std::span<const uint32_t> elements);
  // Stores a copy of the last row, or a white row when there is none.
  Status push_copy_of_last();
  // The image: padded with white or cut to `rows` when rows > 0.
  Result<CodecRaster> finish(uint32_t rows);

  uint32_t rows_stored() const { return rows_stored_; }

 private:
  Result<uint8_t*> grow_one_row();

  std::vector<uint8_t> bytes_;
  Limits limits_;
  uint32_t row_size_ = 0;
  uint32_t columns_ = 0;
  uint32_t kept_columns_ = 0;
  uint32_t rows_stored_ = 0;
  uint8_t white_byte_ = 0xFF;
};

// Reads one run of the colour: makeup codes then a terminating code.
Result<uint32_t> read_run(CcittBitReader& reader, Colour colour);

class CcittDecoder {
 public:
  CcittDecoder(std::span<const uint8_t> data, uint32_t columns);

  // Decodes rows into `out` until the row limit, the data's end or an end
  // pattern; damaged rows are replaced as far as the coding allows.
  Status decode_rows(const CcittParams& params, CcittOutput& out);

  CcittBitReader& reader() { return reader_; }

 private:
  enum class RowEnd { Decoded, EndOfData };

  Result<RowEnd> decode_1d_row();
  Result<RowEnd> decode_2d_row();
  // An EOL at the reader as the row loop looks for it; consumed when found.
  bool take_eol(const CcittParams& params);
  void finish_row();

  CcittBitReader reader_;
  uint32_t columns_;
  std::vector<uint32_t> reference_;
  std::vector<uint32_t> coding_;
};

}  // namespace kx::ccitt
