// Decodes a stereogram BMP into a depth map BMP, as the benchmark times it:
// the file read through the program's BMP reader, the decoder, the depth map
// written as an 8-bit grey BMP. Prints the decoder's summary line.
// Usage: decode_file <stereogram BMP> <depth map BMP> [workers]
#include <cstdio>
#include <cstdlib>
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
    // The rows came bottom row first, as the file stores them, and are
    // written so.
    WriteGreyBmp(argv[2], decoded.width, decoded.height, decoded.depth, true);
    std::printf("%s\n", DescribeDecode(decoded.summary).c_str());
  } catch (const platform::RuntimeError& error) {
    std::fprintf(stderr, "runtime error %d at %s\n", error.code, error.place.c_str());
    return 1;
  }
  return 0;
}
