// Decoding of downloaded pictures: JPEG and PNG only, with the picture size
// read from the file header and checked against a pixel cap, and a PNG's
// chunks and inflated data size checked, before anything is decoded.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/net/http_client.h"

namespace rf::net {

struct DecodeResult {
  std::shared_ptr<Image> image;  ///< null on failure
  Failure failure = Failure::none;
  std::string error;
};

/// Decodes a JPEG or PNG file held in memory into RGBA8, refusing anything
/// wider than `max_width` or taller than `max_height` pixels. With a fit box
/// (`fit_width` and `fit_height` above 0), a larger picture comes back scaled
/// down, its proportions kept, to the largest size inside the box.
DecodeResult decode_picture(std::span<const std::uint8_t> file, int max_width, int max_height, int fit_width = 0,
                            int fit_height = 0);

}  // namespace rf::net
