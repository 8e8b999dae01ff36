#include <string>

#include "ccitt_decoder.h"
#include "kx/codecs/ccitt.h"

namespace kx {

Result<CodecRaster> decode_ccitt(std::span<const uint8_t> data, const CcittParams& params, const Limits& limits) {
  return run_guarded<CodecRaster>("CCITT", [&]() -> Result<CodecRaster> {
    if (params.columns == 0 || params.columns > 1048576) {
      return Error::codec("CCITT: bad /Columns " + std::to_string(params.columns));
    }
    // Rows below the declared height are never decoded; with /Rows given,
    // the raster is that many rows cut to the declared height.
    const uint32_t rows = params.declared.cap_height(params.rows);
    CcittParams bounded = params;
    bounded.rows = rows > 0 ? rows : params.declared.height;
    KX_TRY_ASSIGN(ccitt::CcittOutput out,
                  ccitt::CcittOutput::create(params.columns, params.declared.cap_width(params.columns), rows,
                                             params.black_is_1 ? 0 : 1, limits));
    ccitt::CcittDecoder decoder(data, params.columns);
    Status decoded = decoder.decode_rows(bounded, out);
    if (!decoded.ok()) {
      // Rows before a damaged spot still make an image; limits and a stop
      // request always reach the caller.
      const ErrorKind kind = decoded.error().kind();
      if (kind == ErrorKind::LimitExceeded || kind == ErrorKind::Other || out.rows_stored() == 0) {
        return std::move(decoded).error();
      }
    }
    KX_TRY_ASSIGN(CodecRaster raster, out.finish(rows));
    if (params.rows > 0) raster.coded_height = params.rows;
    return raster;
  });
}

}  // namespace kx
