#pragma once
// How wide a barcode of the print kit is drawn when no width is given.

#include <string_view>

// The width in mm of the GS1-128 barcode of Code drawn Height mm high in its
// own shape (TPrintTables::PrintGS1Barcode with Width 0); 0 when Code fails
// its checks and no bars are drawn.
double Gs1BarcodeNaturalWidth(std::string_view Code, double Height);
