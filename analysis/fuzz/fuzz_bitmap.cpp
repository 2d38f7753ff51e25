// Reads arbitrary bytes as a BMP file, as a report's picture is read, and
// uses what was read: the pixel rows are touched to their padded end and
// converted to red-green-blue order. A picture that reads must hold the rows
// its header claims.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "analysis/views/CBaseViewer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  BITMAPINFO* info = nullptr;
  BYTE* bits = CBaseViewer::ParseDIBitmap(data, size, &info);
  if (bits == nullptr) return 0;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const std::size_t rows = static_cast<std::size_t>(h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight);
  const std::size_t padded = ((static_cast<std::size_t>(h.biWidth) * h.biBitCount + 31) / 32) * 4 * rows;
  unsigned sum = 0;
  for (std::size_t i = 0; i < padded; ++i) sum += bits[i];
  if (BYTE* swapped = CBaseViewer::ConvertRGB(info, bits)) {
    sum += swapped[0];
    CBaseViewer::freeDIB(swapped);
  }
  CBaseViewer::freeDIB(bits);
  CBaseViewer::freeDIB(info);
  return sum == 0xFFFFFFFFu ? 1 : 0;
}
