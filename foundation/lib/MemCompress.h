#pragma once
// Compression of a memory buffer as one zlib stream (zlib format with its
// header and Adler-32 check, zlib's default level) and its decompression,
// used for stored texts such as the EDI message text.

#include <cstdint>
#include <string>
#include <string_view>

// Compresses Data; false (Out empty) when zlib fails.
bool CompressBuffer(std::string_view Data, std::string& Out);

// Decompresses one complete zlib stream of at most MaxLength bytes. False
// (Out empty) when Compressed is no complete, intact zlib stream, holds
// bytes after the stream's end, or would give more than MaxLength bytes: a
// stored length that lies or a stream that inflates without end costs no
// more than MaxLength bytes.
bool DecompressBuffer(std::string_view Compressed, std::string& Out,
                      std::int64_t MaxLength = std::int64_t{16} << 20);
