/*
 * Writes a little-endian TIFF front to back, going back only to patch one link per page. Open
 * writes the header, AddPage appends a page's strips, the values too large for its directory and
 * then the directory, and Close ends the file. They share the file handle, a running offset
 * counted by Write, and a failed flag that, once set, stops all writing until Open is called
 * again. The order is Open, AddPage for each page, Close.
 */
#include "platform/printkit/TiffWriter.h"

#include <QFile>

#include <algorithm>
#include <iterator>
#include <vector>

#include <zlib.h>

namespace {

// TIFF field types.
constexpr std::uint16_t kShort = 3;
constexpr std::uint16_t kLong = 4;
constexpr std::uint16_t kRational = 5;

constexpr int kRowsPerStrip = 64;

void Put16(std::vector<unsigned char>& b, std::uint16_t v) {
  b.push_back(static_cast<unsigned char>(v & 0xFF));
  b.push_back(static_cast<unsigned char>(v >> 8));
}

void Put32(std::vector<unsigned char>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xFF));
}

// One 12-byte directory entry; AddPage writes the fields one by one, so the struct's own memory
// layout never reaches the file.
struct Entry {
  std::uint16_t tag;
  std::uint16_t type;
  std::uint32_t count;
  std::uint32_t value;  // the value itself (left-justified) or an offset
};

}  // namespace

TTiffWriter::~TTiffWriter() {
  if (file_) std::fclose(file_);
}

bool TTiffWriter::Write(const void* data, std::size_t size) {
  if (failed_ || !file_) return false;
  if (std::fwrite(data, 1, size, file_) != size) {
    failed_ = true;
    return false;
  }
  // Counted here rather than asked of the file, so patching a link in AddPage does not disturb it.
  offset_ += static_cast<std::uint32_t>(size);
  return true;
}

bool TTiffWriter::Open(const QString& Path, int PageCount) {
  if (file_) std::fclose(file_);
  file_ = std::fopen(QFile::encodeName(Path).constData(), "wb");
  offset_ = 0;
  // The header's first-directory offset is at byte 4; it stays 0 until the first AddPage fills it
  // in.
  linkAt_ = 4;
  pageCount_ = PageCount;
  pageNo_ = 0;
  failed_ = file_ == nullptr;
  if (failed_) return false;
  const unsigned char header[8] = {'I', 'I', 42, 0, 0, 0, 0, 0};
  return Write(header, sizeof header);
}

bool TTiffWriter::AddPage(const QImage& Page, int Dpi) {
  // A null image is refused without setting failed_, so later pages can still be added.
  if (!file_ || failed_ || Page.isNull()) return false;
  const QImage rgb = Page.convertToFormat(QImage::Format_RGB888);
  const std::uint32_t w = static_cast<std::uint32_t>(rgb.width());
  const std::uint32_t h = static_cast<std::uint32_t>(rgb.height());
  const std::size_t rowBytes = std::size_t(w) * 3;

  // The strips, each compressed on its own.
  std::vector<std::uint32_t> stripOffsets, stripCounts;
  std::vector<unsigned char> raw, packed;
  for (std::uint32_t y0 = 0; y0 < h; y0 += kRowsPerStrip) {
    const std::uint32_t rows = std::min<std::uint32_t>(kRowsPerStrip, h - y0);
    // Rows are copied one by one because QImage pads each to a multiple of 4 bytes: a row 5 pixels
    // wide has 15 bytes of data in 16.
    raw.resize(rowBytes * rows);
    for (std::uint32_t r = 0; r < rows; ++r)
      std::copy_n(rgb.constScanLine(int(y0 + r)), rowBytes, raw.data() + r * rowBytes);
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    packed.resize(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) {
      failed_ = true;
      return false;
    }
    // Must be taken before Write, which moves the offset past the strip.
    stripOffsets.push_back(Offset());
    stripCounts.push_back(static_cast<std::uint32_t>(packedSize));
    if (!Write(packed.data(), packedSize)) return false;
  }
  // TIFF wants directories at even offsets; this adds one zero byte, and the extra block that
  // follows has an even length.
  if (Offset() % 2 && !Write("", 1)) return false;

  // Values too large for an entry, then the directory itself.
  std::vector<unsigned char> extra;
  const std::uint32_t bitsAt = Offset();
  // Three sample depths and two bytes of padding, which is why the resolution starts 8 bytes on.
  Put16(extra, 8), Put16(extra, 8), Put16(extra, 8), Put16(extra, 0);
  const std::uint32_t xResAt = bitsAt + 8;
  Put32(extra, static_cast<std::uint32_t>(Dpi)), Put32(extra, 1);
  const std::uint32_t yResAt = xResAt + 8;
  Put32(extra, static_cast<std::uint32_t>(Dpi)), Put32(extra, 1);
  const std::uint32_t n = static_cast<std::uint32_t>(stripOffsets.size());
  std::uint32_t offsetsValue = stripOffsets.empty() ? 0 : stripOffsets[0];
  std::uint32_t countsValue = stripCounts.empty() ? 0 : stripCounts[0];
  // A single strip's offset and count fit in their entries. A page 100 rows high has strips of 64
  // and 36 rows, so both lists go here, at bitsAt + 24 and bitsAt + 32.
  if (n > 1) {
    offsetsValue = yResAt + 8;
    for (auto v : stripOffsets) Put32(extra, v);
    countsValue = offsetsValue + 4 * n;
    for (auto v : stripCounts) Put32(extra, v);
  }
  if (!Write(extra.data(), extra.size())) return false;

  ++pageNo_;
  const std::uint32_t pageValue =
      static_cast<std::uint32_t>(pageNo_ - 1) | (static_cast<std::uint32_t>(pageCount_) << 16);
  // Entries must stay in ascending tag order, as TIFF requires.
  const Entry entries[] = {
      {254, kLong, 1, 2},         // a page of a multi-page document
      {256, kLong, 1, w},
      {257, kLong, 1, h},
      {258, kShort, 3, bitsAt},
      {259, kShort, 1, 8},        // Deflate
      {262, kShort, 1, 2},        // RGB
      {273, kLong, n, offsetsValue},
      {277, kShort, 1, 3},
      {278, kLong, 1, kRowsPerStrip},
      {279, kLong, n, countsValue},
      {282, kRational, 1, xResAt},
      {283, kRational, 1, yResAt},
      {284, kShort, 1, 1},        // chunky
      {296, kShort, 1, 2},        // inches
      {297, kShort, 2, pageValue},
  };
  std::vector<unsigned char> ifd;
  Put16(ifd, static_cast<std::uint16_t>(std::size(entries)));
  for (const Entry& e : entries) {
    Put16(ifd, e.tag);
    Put16(ifd, e.type);
    Put32(ifd, e.count);
    // A lone short fills the first two bytes of the value field.
    if (e.type == kShort && e.count == 1) {
      Put16(ifd, static_cast<std::uint16_t>(e.value));
      Put16(ifd, 0);
    } else {
      Put32(ifd, e.value);
    }
  }
  const std::uint32_t ifdAt = Offset();
  // Taken before the closing zero is added, so it is the position of that zero: with 15 entries,
  // ifdAt + 182.
  const std::uint32_t nextAt = ifdAt + static_cast<std::uint32_t>(ifd.size());
  Put32(ifd, 0);
  if (!Write(ifd.data(), ifd.size())) return false;

  // Link the previous directory (or the header) to this one.
  std::vector<unsigned char> link;
  Put32(link, ifdAt);
  // The seek back to the end is needed because the next page's Write appends at the current
  // position.
  if (std::fseek(file_, long(linkAt_), SEEK_SET) != 0 ||
      std::fwrite(link.data(), 1, 4, file_) != 4 || std::fseek(file_, 0, SEEK_END) != 0) {
    failed_ = true;
    return false;
  }
  linkAt_ = nextAt;
  return true;
}

// The last directory's next offset is still 0, which ends the chain. A file without pages counts
// as a failure, and the handle is closed whatever the result.
bool TTiffWriter::Close() {
  if (!file_) return false;
  const bool ok = !failed_ && pageNo_ > 0 && std::fflush(file_) == 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  return ok && closed;
}
