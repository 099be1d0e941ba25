// Decodes a stereogram BMP into a depth map BMP, as the benchmark times it:
// the file read through the program's BMP reader, the decoder, the depth map
// written as an 8-bit grey BMP. Prints the decoder's summary line.
// Usage: decode_file <stereogram BMP> <depth map BMP> [workers]
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <string>
#include <vector>

#include "decode/stereogram_decoder.h"
#include "decode_samples.h"
#include "platform/dos_file.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: decode_file <stereogram BMP> <depth map BMP> [workers]\n");
    return 2;
  }
  try {
    BmpFileRows rows(argv[1]);
    if (!rows.Problem().empty()) {
      std::fprintf(stderr, "%s\n", rows.Problem().c_str());
      return 1;
    }
    DecodeOptions options;
    if (argc == 4) options.workers = std::atoi(argv[3]);
    const DecodedStereogram decoded = DecodeStereogram(rows, options);
    if (decoded.outcome != DecodeOutcome::kDecoded) {
      std::fprintf(stderr, "%s could not be decoded\n", argv[1]);
      return 1;
    }
    // The rows came bottom row first, as the file stores them; the writer
    // takes them top row first.
    std::vector<uint8_t> topFirst(decoded.depth.size());
    for (int y = 0; y < decoded.height; ++y) {
      const auto row = decoded.DepthRow(decoded.height - 1 - y);
      std::copy(row.begin(), row.end(), topFirst.begin() + static_cast<std::ptrdiff_t>(y) * decoded.width);
    }
    WriteGreyBmp(argv[2], decoded.width, decoded.height, topFirst);
    std::printf("%s\n", DescribeDecode(decoded.summary).c_str());
  } catch (const platform::RuntimeError& error) {
    std::fprintf(stderr, "runtime error %d at %s\n", error.code, error.place.c_str());
    return 1;
  }
  return 0;
}
