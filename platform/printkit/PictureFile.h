#pragma once
// Picture files for printouts: JPEG photographs are decoded with libjpeg,
// every other format (BMP, PNG, GIF, ...) through Qt's image readers.

#include <QImage>
#include <QString>

// Decodes a JPEG file (baseline or progressive; grey, RGB or CMYK). False,
// and a null image, when the file cannot be read or is not a valid JPEG.
bool LoadJpegFile(const QString& Path, QImage& Image);

// Decodes JPEG data held in memory; the same rules as LoadJpegFile.
bool LoadJpegData(const QByteArray& Data, QImage& Image);

// Loads a picture file of any supported format: data that begins with the
// JPEG start marker goes to libjpeg, the rest to Qt. False, and a null
// image, when the file is missing or cannot be decoded.
bool LoadPictureFile(const QString& Path, QImage& Image);
