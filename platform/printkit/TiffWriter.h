#pragma once
// A multi-page TIFF file written page by page: 8-bit RGB, Deflate
// compressed strips, one image file directory per page, the resolution in
// dots per inch. Only what printouts need; no reading.

#include <QImage>
#include <QString>

#include <cstdint>
#include <cstdio>

class TTiffWriter {
 public:
  TTiffWriter() = default;
  ~TTiffWriter();
  TTiffWriter(const TTiffWriter&) = delete;
  TTiffWriter& operator=(const TTiffWriter&) = delete;

  // Creates (or overwrites) the file. False when it cannot be created.
  bool Open(const QString& Path, int PageCount);
  // Appends one page; the image is converted to RGB. Dpi is written as its
  // resolution. False on a write error or a null image.
  bool AddPage(const QImage& Page, int Dpi);
  // Links the last page and closes the file. False on a write error.
  bool Close();

 private:
  bool Write(const void* data, std::size_t size);
  std::uint32_t Offset() const { return offset_; }

  std::FILE* file_ = nullptr;
  std::uint32_t offset_ = 0;
  // Where the "next directory" offset of the previous page (or the header's
  // first-directory offset) lies, to be patched when the next page is added.
  std::uint32_t linkAt_ = 4;
  int pageCount_ = 0;
  int pageNo_ = 0;
  bool failed_ = false;
};
