#pragma once
// The rules of converting growers' deliveries of a raw product into pallets
// of a finished item, without a screen: the kg a pallet still needs, the
// common percentage taken from every listed delivery, the units one
// delivery's share makes, the batch number the form starts with and the
// notes written on a filled pallet and on a delivery booked out.
//
// Qt-free.

#include <cstdint>
#include <string>

// The kg a pallet still needs: units per pallet x kg per unit less the kg
// already on it, but no more than Total (what the listed deliveries still
// hold).
double ConvertKgNeeded(std::int32_t UnitsPerPallet, double KgPerUnit, double ExistingKg,
                       double Total);

// The percentage every listed delivery gives: KgNeeded / Total x 100; 0
// when either is not above 0 (then no line is written).
double ConvertPercent(double KgNeeded, double Total);

// The units a delivery's kg make: Kg / KgPerUnit to the nearest whole
// number, halves to the even number (12.5 -> 12, 13.5 -> 14); a count
// below 1, and any count of an item without kg per unit, becomes 1.
std::int32_t ConvertLineUnits(double Kg, double KgPerUnit);

// The kg a saved pallet line takes from its delivery: units x kg per unit.
double ConvertLineKg(std::int32_t Units, double KgPerUnit);

// A delivery whose kg left is below this is booked out.
inline constexpr double ConvertBookOutBelowKg = 2.0;

// The batch number the form starts with at Now: day, month and two-digit
// year, then the hour, eight digits ("13122614" at 14:05 on 13 December
// 2026).
std::string ConvertLotText(double Now);

// The note put in front of a delivery's note when it is booked out: Stamp
// (date and time), " Konvertert til " + Item + " med rest " + the kg left
// with one decimal + " av " + User, in language Lan (1 bokmål, 3 nynorsk,
// else English), a line break and the old note; cut to 255 characters.
std::string ConvertedDeliveryNote(int Lan, const std::string& Stamp, const std::string& Item,
                                  double RestKg, const std::string& User,
                                  const std::string& OldNote);

// The note put in front of the note of a pallet made on another day when it
// is filled: "Laget " + the day made + ", fyllt på " + Stamp (in language
// Lan), a line break and the old note; cut to 120 characters.
std::string ConvertFillNote(int Lan, const std::string& MadeDay, const std::string& Stamp,
                            const std::string& OldNote);
