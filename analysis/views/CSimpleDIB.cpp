// Device-independent bitmaps: creation, palettes, BMP images, archives.
#include "analysis/views/CSimpleDIB.h"

#include <algorithm>
#include <cstring>

#include "platform/core/CArchive.h"
#include "platform/core/CFile.h"
#include "platform/core/Exceptions.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CMemoryDC.h"
#include "platform/gl/Palette.h"

// Registers the class with schema 1, so an archive can create it by name.
IMPLEMENT_SERIAL(CSimpleDIB, CObject, 1)

const BYTE CSimpleDIB::m_oneto8[2] = {0, 255};
const BYTE CSimpleDIB::m_twoto8[4] = {0, 85, 170, 255};
const BYTE CSimpleDIB::m_threeto8[8] = {0, 36, 73, 109, 146, 182, 219, 255};
const PALETTEENTRY CSimpleDIB::m_defaultPalEntry[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0}};
const int CSimpleDIB::m_defaultOverride[13] = {0, 3, 24, 27, 64, 67, 88, 173, 181, 236, 247, 164, 91};

namespace {

// Load refuses any file header whose type differs from this.
constexpr WORD kBmpType = 0x4D42;  // "BM"
// Save writes the file header and the whole header block before the pixel rows and records this
// offset. read reserves the same bytes before checking that the rows fit.
constexpr DWORD kPixelOffset = 14 + 1064;
constexpr DWORD kPfdNeedSystemPalette = 0x00000100u;

// The memory DC's formats: those the off-screen renderer draws, which the
// device-context layer can draw on too.
std::vector<PIXELFORMATDESCRIPTOR> memoryFormats() {
  std::vector<PIXELFORMATDESCRIPTOR> formats = osmesaPixelFormats();
  for (PIXELFORMATDESCRIPTOR& f : formats) f.dwFlags |= PFD_SUPPORT_GDI;
  return formats;
}

}  // namespace

// The formats device starts as a memory device with no format chosen (current 0), and
// CreatePalette treats current 0 as no format.
CSimpleDIB::CSimpleDIB() : m_formats{PixelDeviceKind::Memory, memoryFormats(), 0} {}

CSimpleDIB::~CSimpleDIB() { destroy(); }

void CSimpleDIB::destroy() {
  if (m_pDC != nullptr) {
    // Before anything is deleted, the DC gets its original bitmap and palette back, so it never
    // holds a deleted object.
    if (m_pOldBitmap != nullptr) m_pDC->SelectObject(m_pOldBitmap);
    if (m_pOldPalette != nullptr) m_pDC->SelectPalette(m_pOldPalette, FALSE);
  }
  delete m_pDC;
  delete m_pBitmap;
  delete m_pPalette;
  m_pDC = nullptr;
  m_pBitmap = m_pOldBitmap = nullptr;
  m_pPalette = m_pOldPalette = nullptr;
  m_pBits = nullptr;
  m_pInfo.reset();
  m_width = m_height = 0;
  // With no format chosen, initFormat must run again after the next Create before CreatePalette
  // can succeed.
  m_formats.current = 0;
  m_bLoaded = false;
}

BOOL CSimpleDIB::Create(int width, int height, int bitsPerPixel) {
  destroy();
  m_bitsPerPixel = bitsPerPixel;
  m_pInfo = std::make_unique<DibHeader>(dibHeader(width, height, bitsPerPixel));
  // biSizeImage stays 0; Save and Load size the pixel data from width, bit count and height
  // instead.
  m_pInfo->header.biSizeImage = 0;
  m_width = width;
  m_height = height;
  m_pDC = new CMemoryDC;
  auto bitmap = std::make_unique<CBitmap>();
  // On failure the owner pointer frees the bitmap, and the new DC stays without it until the next
  // destroy.
  if (!bitmap->CreateDIBSection(width, height, bitsPerPixel)) return FALSE;
  m_pBitmap = bitmap.release();
  m_pBits = m_pBitmap->bits();
  // The previous bitmap is kept so destroy can put it back before deleting this one.
  m_pOldBitmap = m_pDC->SelectObject(m_pBitmap);
  return TRUE;
}

BOOL CSimpleDIB::Create(const BITMAPINFO* info, const BYTE* bits) {
  if (info == nullptr) return FALSE;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (!Create(h.biWidth, h.biHeight, h.biBitCount)) return FALSE;
  initFormat(0, 56);
  // bits must hold a whole image of GetStorageWidth() bytes per row. For example, width 10 at 8
  // bits gives 12 bytes per row, so height 10 copies 120 bytes.
  if (bits != nullptr) std::memcpy(m_pBits, bits, static_cast<std::size_t>(GetStorageWidth()) * m_height);
  return TRUE;
}

void CSimpleDIB::read(CArchive& ar, int width, int height, int bitsPerPixel) {
  // The stored image carries every row of the bitmap behind its headers:
  // a size the bytes left cannot hold is refused before the bitmap is made.
  if (width > 0 && height > 0 && bitsPerPixel > 0) {
    // Rows are padded to whole 32-bit words: width 100 at 24 bits gives (2400 + 31) / 32 * 4 = 300
    // bytes. Dividing the bytes left by the height, instead of multiplying by it, keeps the test
    // from overflowing; height 50 needs 15000 bytes past kPixelOffset.
    const ULONGLONG rowBytes = (static_cast<ULONGLONG>(bitsPerPixel) * static_cast<ULONGLONG>(width) + 31) / 32 * 4;
    const ULONGLONG left = ar.BytesLeft();
    if (left < kPixelOffset || rowBytes > (left - kPixelOffset) / static_cast<ULONGLONG>(height))
      AfxThrowArchiveException(CArchiveException::endOfFile);
  }
  // The bitmap must exist before Serialize, because Load only fills a bitmap whose width, height
  // and bit count match the stored image.
  Create(width, height, bitsPerPixel);
  initFormat(0, 56);
  Serialize(ar);
}

int CSimpleDIB::initFormat(int pixelType, DWORD flags) {
  if (m_pDC == nullptr) return 0;
  PIXELFORMATDESCRIPTOR request;
  request.nSize = 40;
  request.nVersion = 1;
  request.dwFlags = flags;
  request.iPixelType = static_cast<BYTE>(pixelType);
  const CBitmap* selected = m_pDC->GetCurrentBitmap();
  // The colour depth asked for is the selected bitmap's, or 0 when none is selected.
  request.cColorBits = static_cast<BYTE>(selected != nullptr ? selected->bitsPerPixel() : 0);
  request.cDepthBits = 32;
  request.iLayerType = PFD_MAIN_PLANE;
  const int index = ChoosePixelFormat(&m_formats, &request);
  // Index 0 means no offered format fits the request. In either failure no palette is made.
  if (index == 0 || !SetPixelFormat(&m_formats, index, &request)) return 0;
  CreatePalette();
  return 1;
}

int CSimpleDIB::CreatePalette() {
  PIXELFORMATDESCRIPTOR f;
  // Also returns 0 when no format has been set (current 0), as after destroy.
  if (m_pDC == nullptr || DescribePixelFormat(&m_formats, m_formats.current, &f) == 0 || m_formats.current == 0)
    return 0;
  const bool asks = (f.dwFlags & (PFD_NEED_PALETTE | kPfdNeedSystemPalette)) != 0;
  // A palette is made only when the format asks for one, has 8 colour bits or is colour-indexed.
  // Other formats return 0 and keep any palette already held.
  if (!asks && f.cColorBits != 8 && f.iPixelType != PFD_TYPE_COLORINDEX) return 0;
  std::vector<PALETTEENTRY> entries(256);
  if (f.iPixelType == PFD_TYPE_RGBA && f.cColorBits <= 8) {
    // The RGB palette of the format (with the system colours of a
    // 3-3-2 format), padded to 256 entries.
    PIXELFORMATDESCRIPTOR needing = f;
    needing.dwFlags |= PFD_NEED_PALETTE;
    const std::vector<PALETTEENTRY> rgb = CreateRGBPalette(needing);
    // At most 256 entries are copied; a shorter palette leaves the rest, like every entry for
    // other formats, zeroed.
    std::copy(rgb.begin(), rgb.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(rgb.size(), 256)),
              entries.begin());
  }
  // The DC gets its earlier palette back first if it still has ours selected, so it never holds
  // the palette about to be deleted.
  if (m_pPalette != nullptr && m_pDC->GetCurrentPalette() == m_pPalette) m_pDC->SelectPalette(m_pOldPalette, FALSE);
  delete m_pPalette;
  m_pPalette = new CPalette;
  m_pPalette->CreatePalette(entries);
  // With m_bNoPaletteSelect set, the palette is made but left out of the DC, and m_pOldPalette
  // keeps its earlier value.
  if (!m_bNoPaletteSelect) {
    m_pOldPalette = m_pDC->SelectPalette(m_pPalette, FALSE);
    m_pDC->RealizePalette();
  }
  return 1;
}

BYTE CSimpleDIB::ComponentFromIndex(int index, UINT bits, UINT shift) {
  return ::ComponentFromIndex(index, bits, shift);
}

void CSimpleDIB::SetPalette(CPalette* palette) {
  if (palette == nullptr || m_pDC == nullptr) return;
  std::vector<RGBQUAD> quads;
  // PALETTEENTRY is ordered red, green, blue and RGBQUAD blue, green, red, so the fields are
  // reordered and the reserved byte is 0.
  for (const PALETTEENTRY& e : palette->entries()) quads.push_back(RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0});
  m_pDC->SetDIBColorTable(0, static_cast<UINT>(quads.size()), quads.data());
}

void CSimpleDIB::SetPalette() { SetPalette(m_pPalette); }

void CSimpleDIB::Draw(CDC* dc, int x, int y) {
  if (m_pDC == nullptr || dc == nullptr) return;
  // Copies the whole m_width x m_height picture from the memory DC's origin.
  dc->BitBlt(x, y, m_width, m_height, m_pDC, 0, 0, SRCCOPY);
}

int CSimpleDIB::width() const { return m_pInfo ? m_pInfo->header.biWidth : 0; }

int CSimpleDIB::height() const { return m_pInfo ? m_pInfo->header.biHeight : 0; }

const BITMAPINFO* CSimpleDIB::info() const { return m_pInfo ? m_pInfo->info() : nullptr; }

int CSimpleDIB::GetStorageWidth() const {
  if (!m_pInfo) return 0;
  // Uses the header's width and bit count, not m_width, so it follows whatever header Load
  // installed.
  return static_cast<int>(dibRowBytes(m_pInfo->header.biWidth, m_pInfo->header.biBitCount));
}

BOOL CSimpleDIB::IsWinDIB(const BITMAPINFOHEADER* header) {
  // A null header counts as not a Windows DIB.
  return header != nullptr && header->biSize != sizeof(BITMAPCOREHEADER) ? TRUE : FALSE;
}

int CSimpleDIB::NumDIBColorEntries(const BITMAPINFO* info) {
  if (info == nullptr) return 0;
  const bool core = !IsWinDIB(&info->bmiHeader);
  const int bits = core ? reinterpret_cast<const BITMAPCOREHEADER*>(info)->bcBitCount : info->bmiHeader.biBitCount;
  // Without biClrUsed, the count follows the bit count: 1, 4 and 8 bits give 2, 16 and 256, and
  // other depths give 0.
  int count = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
  // A nonzero biClrUsed replaces the count, capped to fit an int, and is then clipped only for 1,
  // 4 and 8 bits. So 8 bits with biClrUsed 300 gives 256, and 24 bits with 16 gives 16.
  if (!core && info->bmiHeader.biClrUsed != 0)
    count = static_cast<int>(std::min<DWORD>(info->bmiHeader.biClrUsed, 0x7FFFFFFF));
  switch (bits) {
    case 1: return std::min(count, 2);
    case 4: return std::min(count, 16);
    case 8: return std::min(count, 256);
    default: return count;
  }
}

BOOL CSimpleDIB::Save(CFile* file) {
  if (file == nullptr || !m_pInfo) return FALSE;
  const std::size_t rowBytes = dibRowBytes(m_pInfo->header.biWidth, m_pInfo->header.biBitCount);
  // abs sizes a top-down image (negative height) the same as a bottom-up one.
  const std::size_t pixelBytes = rowBytes * static_cast<std::size_t>(std::abs(m_pInfo->header.biHeight));
  BITMAPFILEHEADER fh;
  fh.bfType = kBmpType;
  // bfSize counts the fixed header bytes plus the pixels, and Load takes bfSize - bfOffBits as the
  // pixel byte count.
  fh.bfSize = static_cast<DWORD>(pixelBytes + kPixelOffset);
  fh.bfOffBits = kPixelOffset;
  try {
    file->Write(&fh, sizeof fh);
    // The whole header block is written, all colour entries included, so the pixels start at
    // kPixelOffset.
    file->Write(m_pInfo.get(), sizeof(DibHeader));
    if (pixelBytes > 0) {
      if (m_pBits == nullptr) return FALSE;
      file->Write(m_pBits, static_cast<UINT>(pixelBytes));
    }
  } catch (const CFileException&) {
    return FALSE;
  }
  return TRUE;
}

namespace {

// Reads exactly count bytes; false on a short read or a file error.
bool readAll(CFile* file, void* buffer, UINT count) {
  try {
    return file->Read(buffer, count) == count;
  } catch (const CFileException&) {
    return false;
  }
}

bool seekTo(CFile* file, ULONGLONG position) {
  try {
    return file->Seek(static_cast<LONGLONG>(position), CFile::begin) == position;
  } catch (const CFileException&) {
    return false;
  }
}

}  // namespace

BOOL CSimpleDIB::Load(CFile* file) {
  if (file == nullptr || !m_pInfo) return FALSE;
  ULONGLONG start = 0;
  try {
    // The core-header reread and bfOffBits are both measured from this start, so an image can sit
    // inside a larger file such as an archive's.
    start = file->GetPosition();
  } catch (const CFileException&) {
    return FALSE;
  }
  BITMAPFILEHEADER fh;
  if (!readAll(file, &fh, sizeof fh) || fh.bfType != kBmpType) return FALSE;
  DibHeader image{};
  // A full 40-byte header is read first; a 12-byte core header is recognised by its biSize and
  // read again below.
  if (!readAll(file, &image.header, sizeof(BITMAPINFOHEADER))) return FALSE;
  const bool core = image.header.biSize == sizeof(BITMAPCOREHEADER);
  if (core) {
    BITMAPCOREHEADER ch;
    // Seeking back to just after the file header and rereading the short header leaves the
    // position at its colour table.
    if (!seekTo(file, start + sizeof fh) || !readAll(file, &ch, sizeof ch)) return FALSE;
    // The converted header has biClrUsed 0, so its colour count follows its bit count.
    image.header = BITMAPINFOHEADER{};
    image.header.biSize = sizeof(BITMAPINFOHEADER);
    image.header.biWidth = ch.bcWidth;
    image.header.biHeight = ch.bcHeight;
    image.header.biPlanes = ch.bcPlanes;
    image.header.biBitCount = ch.bcBitCount;
  } else if (image.header.biSize != sizeof(BITMAPINFOHEADER)) {
    return FALSE;
  }
  // The image must fit the bitmap made for it: its size and bit count,
  // at most 256 colour entries, and no more pixel bytes than its rows hold.
  const BITMAPINFOHEADER& made = m_pInfo->header;
  // Only an image matching the bitmap already made can load. The sign of the height counts too, so
  // a top-down image does not load into a bottom-up bitmap.
  if (image.header.biWidth != made.biWidth || image.header.biHeight != made.biHeight ||
      image.header.biBitCount != made.biBitCount)
    return FALSE;
  const int colours =
      core ? NumDIBColorEntries(reinterpret_cast<const BITMAPINFO*>(&image)) : NumDIBColorEntries(image.info());
  if (colours < 0 || colours > 256) return FALSE;
  const std::size_t storage =
      dibRowBytes(made.biWidth, made.biBitCount) * static_cast<std::size_t>(std::abs(made.biHeight));
  // The pixel bytes may not exceed the bitmap's storage. A 4 x 2 bitmap at 24 bits holds 24 bytes,
  // so bfSize - bfOffBits of 30 is refused.
  if (fh.bfSize < fh.bfOffBits || fh.bfSize - fh.bfOffBits > storage) return FALSE;
  const UINT pixelBytes = fh.bfSize - fh.bfOffBits;
  if (pixelBytes > 0 && m_pBits == nullptr) return FALSE;

  if (core) {
    // Core colour entries are three bytes each and are widened to RGBQUAD; Windows entries are
    // read as stored.
    for (int i = 0; i < colours; ++i) {
      RGBTRIPLE t;
      if (!readAll(file, &t, sizeof t)) return FALSE;
      image.colours[i] = RGBQUAD{t.rgbtBlue, t.rgbtGreen, t.rgbtRed, 0};
    }
  } else if (colours > 0 && !readAll(file, image.colours, static_cast<UINT>(colours) * sizeof(RGBQUAD))) {
    return FALSE;
  }
  // The colour table is read from just after the header, and the pixels from bfOffBits, wherever
  // that lies.
  if (!seekTo(file, start + fh.bfOffBits)) return FALSE;
  if (pixelBytes > 0 && !readAll(file, m_pBits, pixelBytes)) return FALSE;
  *m_pInfo = image;
  if (m_pBitmap != nullptr) {
    std::vector<RGBQUAD>& table = m_pBitmap->colorTable();
    // The bitmap's own colour table receives the loaded entries, up to its size or 256.
    for (std::size_t i = 0; i < table.size() && i < 256; ++i) table[i] = image.colours[i];
  }
  m_bLoaded = true;
  return TRUE;
}

void CSimpleDIB::Serialize(CArchive& ar) {
  // Flushing first keeps the archive's buffered bytes and the file position in step before the
  // file is read or written directly.
  ar.Flush();
  if (ar.IsLoading()) {
    // A FALSE from Load or Save becomes a generic archive exception, so callers of Serialize only
    // see exceptions.
    if (!Load(ar.GetFile())) AfxThrowArchiveException(CArchiveException::genericException);
  } else if (!Save(ar.GetFile())) {
    AfxThrowArchiveException(CArchiveException::genericException);
  }
}
