#include "platform/printkit/PictureFile.h"

#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

// libjpeg reports fatal errors through error_exit; ours jumps back to the
// decoder instead of ending the program.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

void JpegErrorExit(j_common_ptr info) {
  auto* err = reinterpret_cast<JpegError*>(info->err);
  std::longjmp(err->jump, 1);
}

void JpegSilent(j_common_ptr, int) {}

// Decodes into Image. Kept free of objects with destructors between
// setjmp and any longjmp, so that the jump skips nothing that must be
// cleaned up; the decompressor itself is destroyed on both paths.
bool DecodeJpeg(const unsigned char* data, unsigned long size, QImage& Image) {
  jpeg_decompress_struct info;
  JpegError err;
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegErrorExit;
  err.mgr.emit_message = JpegSilent;
  QImage* out = &Image;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    *out = QImage();
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, size);
  jpeg_read_header(&info, TRUE);

  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  const bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
  info.out_color_space = cmyk ? JCS_CMYK : grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_start_decompress(&info);

  const int w = int(info.output_width);
  const int h = int(info.output_height);
  *out = QImage(w, h, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
  if (out->isNull()) {  // too large to hold
    jpeg_destroy_decompress(&info);
    return false;
  }
  // One decoded row, then converted into the image's row.
  JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                              info.output_width * info.output_components, 1);
  // Adobe writes CMYK JPEGs with inverted values.
  const bool inverted = cmyk && info.saw_Adobe_marker;
  while (info.output_scanline < info.output_height) {
    const int y = int(info.output_scanline);
    jpeg_read_scanlines(&info, row, 1);
    const unsigned char* src = row[0];
    if (grey) {
      std::copy(src, src + w, out->scanLine(y));
      continue;
    }
    auto* dst = reinterpret_cast<QRgb*>(out->scanLine(y));
    for (int x = 0; x < w; ++x) {
      if (cmyk) {
        int c = src[4 * x], m = src[4 * x + 1], ye = src[4 * x + 2], k = src[4 * x + 3];
        if (!inverted) c = 255 - c, m = 255 - m, ye = 255 - ye, k = 255 - k;
        dst[x] = qRgb(c * k / 255, m * k / 255, ye * k / 255);
      } else {
        dst[x] = qRgb(src[3 * x], src[3 * x + 1], src[3 * x + 2]);
      }
    }
  }
  // The stored density, so that the picture keeps its printed size.
  if (info.density_unit == 1 && info.X_density > 0 && info.Y_density > 0) {
    out->setDotsPerMeterX(int(info.X_density / 0.0254 + 0.5));
    out->setDotsPerMeterY(int(info.Y_density / 0.0254 + 0.5));
  } else if (info.density_unit == 2 && info.X_density > 0 && info.Y_density > 0) {
    out->setDotsPerMeterX(int(info.X_density) * 100);
    out->setDotsPerMeterY(int(info.Y_density) * 100);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

bool IsJpegData(const QByteArray& data) {
  return data.size() >= 3 && static_cast<unsigned char>(data[0]) == 0xFF &&
         static_cast<unsigned char>(data[1]) == 0xD8 && static_cast<unsigned char>(data[2]) == 0xFF;
}

bool ReadWholeFile(const QString& path, QByteArray& data) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  data = f.readAll();
  return f.error() == QFileDevice::NoError;
}

}  // namespace

bool LoadJpegData(const QByteArray& Data, QImage& Image) {
  Image = QImage();
  if (!IsJpegData(Data)) return false;
  return DecodeJpeg(reinterpret_cast<const unsigned char*>(Data.constData()),
                    static_cast<unsigned long>(Data.size()), Image);
}

bool LoadJpegFile(const QString& Path, QImage& Image) {
  Image = QImage();
  QByteArray data;
  if (!ReadWholeFile(Path, data)) return false;
  return LoadJpegData(data, Image);
}

bool LoadPictureFile(const QString& Path, QImage& Image) {
  Image = QImage();
  QByteArray data;
  if (!ReadWholeFile(Path, data) || data.isEmpty()) return false;
  if (IsJpegData(data)) return LoadJpegData(data, Image);
  Image = QImage::fromData(data);
  return !Image.isNull();
}
