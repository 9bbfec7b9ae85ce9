#pragma once
// The rules of the monthly timesheets and the monthly salary view that need
// no screen: the salary period of a start day and month, hours as the
// timesheet and the salary file show them, and the salary XML file.
//
// Qt-free.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/lib/MyTime.h"

#include "records/staff/WorkSummaryRecord.h"

// The salary period from the start day (1-28) of Month (1-12) of Year to
// the day before the start day of the next month (with start day 1 the
// calendar month), as day numbers.
void SalaryPeriod(std::int32_t StartDay, std::int32_t Month, std::int32_t Year,
                  std::int32_t& From, std::int32_t& To);

// Hours as hours, ':' and minutes, both at least two digits, hours not
// wrapped at 24 (162.5 -> "162:30"). With BlankWhenZero a value under one
// second is empty; otherwise zero or less is "00:00".
std::string TimesheetHoursText(double Hours, bool BlankWhenZero);


// An amount with up to nine decimals and '.', trailing zeros dropped.
std::string SalaryAmountText(double Value, int Decimals = 9);

// An amount in kroner and øre: two decimals and '.', an exact half øre
// rounded away from zero (3396.666748 -> "3396.67", 2625 -> "2625.00").
std::string SalaryOreText(double Value);

// What the salary file's head says besides the figures.
struct TSalaryExportInfo {
  std::int32_t Today = 0;       // day number
  double TimeOfDay = 0;         // fraction of a day
  std::string Customer;         // the installation's company name
  std::string ExportedBy;       // the current user's name
  std::string Version;          // the program's version
  std::int32_t From = 0, To = 0;
  bool OnlyApproved = false;
};

// The salary XML (declaration line, the own writer's indentation, CR LF):
// SALARY_EXPORT with INFO and one EMPLOYEE element per summary.
std::string SalaryExportXml(const TSalaryExportInfo& Info, const std::vector<TWorkSummary>& Employees);
// Its file name: "SolvenarExport_Salay_" + From + "-" + To + ".xml" (date
// texts).
std::string SalaryExportFileName(std::int32_t From, std::int32_t To);
