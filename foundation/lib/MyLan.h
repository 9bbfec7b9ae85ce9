#pragma once
// Triple-language texts and the program's current language.
//
// Every text shown to a user is written once in three languages inside one
// string: plain text and segments in any order. A segment is a broken bar
// (U+00A6), then the bokmål, English and nynorsk texts separated by single
// bars, and a closing double bar. Examples:
//   "¦Ja¦Yes¦Ja¦¦"                 -> Ja / Yes / Ja
//   "¦Ingen¦None"                  -> the closing bars may be left off at the
//                                    end; missing texts fall back to bokmål
//   "3 ¦funnet¦found¦funnen¦¦"     -> plain text is the same in every language
// Positions and lengths count characters; texts are UTF-8.

#include <cstdint>
#include <string>
#include <string_view>

// Language numbers.
inline constexpr std::uint16_t LanBokmal = 1;
inline constexpr std::uint16_t LanEnglish = 2;
inline constexpr std::uint16_t LanNynorsk = 3;

// The program-wide language: 1 bokmål, 2 English, 3 nynorsk; 1 at start.
// Written only by start-up, the language setting and the main menu; read by
// every routine that displays a text. User-interface thread only.
extern std::uint16_t CurrentLan;

// The part of Text for language Lang. A language of 0 or above 3 is taken
// as English (and reported to the trace hook). An empty or blank English or
// nynorsk text falls back to the bokmål text; the bokmål text is never
// replaced. A text without a bar (other than as its last character) comes
// back unchanged. Never fails: on any internal failure Text comes back
// unchanged.
std::string LanString(std::uint16_t Lang, std::string_view Text);

// The same result as LanString, for calls that need a NUL-terminated
// character buffer: use c_str() of the returned string, and keep the string
// alive for as long as the buffer is used.
std::string LanPChar(std::uint16_t Lang, std::string_view Text);
