#pragma once
// The EDI message text as the message record keeps it: the text's bytes as
// one zlib stream (zlib's default level) in the record's 4,096-byte buffer,
// its length beside it (at most 4,095).

#include <cstddef>
#include <string>

#include "records/orders/EDIRecord.h"

// Compresses Text into the record; false, the record unchanged, when zlib
// fails or the compressed text would need more than 4,095 bytes (Packed
// then tells how many it needs).
bool PackEDIMessageText(const std::string& Text, TEDIRecord& Record, std::size_t& Packed);
// The text of the record; empty when the stored length lies outside
// 1..4,095 or the bytes are no intact zlib stream (a stored length is outside
// data: only the buffer's bytes are ever read).
std::string UnpackEDIMessageText(const TEDIRecord& Record);
