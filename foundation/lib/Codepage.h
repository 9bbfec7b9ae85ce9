#pragma once
// The one Windows-1252 codec of the system. Texts are UTF-8 in memory;
// Windows-1252 bytes exist only at the boundaries (wire fields, short strings
// inside record buffers, files whose format is fixed). Convert there, never
// in between.

#include <cstddef>
#include <string>
#include <string_view>


// Windows-1252 bytes to UTF-8. Every byte maps to a character; the five
// bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// map to the C1 control characters of the same number, so that a round trip
// keeps them.
std::string Cp1252ToUtf8(std::string_view bytes);

// UTF-8 to Windows-1252. A character that Windows-1252 cannot hold becomes
// '?'; a malformed UTF-8 byte is taken as a Windows-1252 byte as it stands.
std::string Utf8ToCp1252(std::string_view text);

// One Windows-1252 byte for one Unicode code point; '?' when there is none.
char CodePointToCp1252(char32_t cp);
// The Unicode code point of one Windows-1252 byte.
char32_t Cp1252ToCodePoint(unsigned char b);

// UTF-8 <-> code points. Malformed bytes decode as their Windows-1252
// character, so no input is lost.
std::u32string Utf8ToU32(std::string_view text);
std::string U32ToUtf8(std::u32string_view text);
void AppendUtf8(std::string& out, char32_t cp);

// Counting characters, not bytes.
std::size_t Utf8Length(std::string_view text);
// The first n characters of a UTF-8 text.
std::string Utf8Left(std::string_view text, std::size_t n);
// Characters [from, from+count) (0-based), clipped to the text.
std::string Utf8Mid(std::string_view text, std::size_t from, std::size_t count = std::string::npos);

