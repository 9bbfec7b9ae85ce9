#pragma once
// The export lines of the waybills of a period: the list of table
// "FraktBrev" from which the buyers' settlement and volume files are made.
// One line per pallet line on a waybill line of a waybill of the period; a
// line's record number is the pallet line's.
//
// Request: list type ListType, header Header, RecMask the price mode, L1 the
// last day, L2 the first day, L3 1, the filter
//   "|" customer sales organisation "|" producer sales organisation "|"
//   main group "|" sub group "|" packing-house GLN (decimal, 0: all).
// A blank filter field does not filter. Prices and sums are written with
// "," as decimal separator, dates as dd.mm.yyyy.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstdint>

namespace FraktBrevExportView {
inline constexpr std::int16_t ListType = 1005;
inline constexpr std::int16_t Header = 1001;

// The price modes (RecMask).
inline constexpr std::int32_t PriceNone = 0;        // no price: price and sum blank
inline constexpr std::int32_t PriceFromOrders = 1;  // the order's price per unit
inline constexpr std::int32_t PriceFromItems = 2;   // the item register's price out
inline constexpr std::int32_t PriceZero = 3;        // "0,00"

// The columns.
inline constexpr int ColPalleNr = 0;
inline constexpr int ColKunde = 1;
inline constexpr int ColOrdreNr = 2;
inline constexpr int ColFraktBrevNr = 3;
inline constexpr int ColDato = 4;
inline constexpr int ColOrgNr = 5;
inline constexpr int ColAvregningsNr = 6;
inline constexpr int ColAvregningsDato = 7;
inline constexpr int ColTerminalNr = 8;
inline constexpr int ColLeveringsNr = 9;
inline constexpr int ColAnt = 10;
inline constexpr int ColProdusentNr = 11;
inline constexpr int ColProdusentNavn = 12;
inline constexpr int ColProdusentNrGrossist = 13;
inline constexpr int ColVareNr = 14;
inline constexpr int ColVareNavn = 15;
inline constexpr int ColKvantum = 16;
inline constexpr int ColEnhet = 17;
inline constexpr int ColKg = 18;
inline constexpr int ColPris = 19;
inline constexpr int ColUndergruppe = 20;
inline constexpr int ColSum = 21;
inline constexpr int ColRegnskapNr = 22;
inline constexpr int ColOverfort = 23;  // the last: the day the line was marked transferred
inline constexpr int ColumnCount = 24;

// The title of the count column, whose sum the export screen shows.
inline constexpr const char* CountTitle = "¦Ant¦Count¦Ant¦¦";
}  // namespace FraktBrevExportView
