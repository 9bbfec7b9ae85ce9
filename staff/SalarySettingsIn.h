#pragma once
// Where the system settings hand the staff-time code its salary set-ups and
// work-hour graph limits (the start-up connects them; the receivers of the
// settings form call these). Declared apart from SalarySetup.h, so that the
// settings' own record layout and this code's meet in no source file.
//
// Qt-free.

#include <cstddef>
#include <cstdint>

// The six salary set-ups as the settings record holds them (6 x 257 bytes);
// a shorter block changes nothing.
void ReceiveSalarySetups(const void* Setups, std::size_t Bytes);
// The work-hour graph limits (day, week and month, low and high, hours) and
// the nine colours, in the settings record's order.
void ReceiveWorkHourLimits(const double (&Limits)[6], const std::int32_t (&Colours)[9]);
