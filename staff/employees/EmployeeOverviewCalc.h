#pragma once
// Rules of the employee overview that need no screen: the project number
// of an opening filter, the list filter the overview sends, the employee's
// line for the accounting system and the name of the employee file.

#include <cstdint>
#include <string>
#include <vector>

struct TAnsattRecord;

// The project's record number of the project field of the overview's
// filter: the text after "Prosjekt:" up to ')', its first comma-separated
// part read after '='; 0 when there is none ("(Prosjekt:fp=77)" gives 77).
std::int32_t ProjectFpOfFilter(const std::string& ProjectField);

// The filter text of the employee list: "(Prosjekt:fp=" + project + ")"
// when a project is set (else nothing), "|", the department code, "|", the
// area code.
std::string EmployeeListFilter(std::int32_t ProjectFp, const std::string& Department,
                               const std::string& Area);

// The "|"-separated fields of a text, at least Count of them.
std::vector<std::string> BarSeparatedFields(const std::string& Text, std::size_t Count);

// The employee's line for the accounting system of type 3: twenty fields
// separated by ',' and a ',' at the end (texts through AccTextField, dates
// through AccDateText).
std::string EmployeeAccountingLine(const TAnsattRecord& Employee);

// "Ansatte_" + the date and time as "yyyy-mm-dd hh-nn" + ".csv".
std::string EmployeeAccountingFileName();

// The record numbers of a text of numbers each followed by ',' (as the
// combine dialog gives the records not kept).
std::vector<std::int32_t> NumbersOfCommaText(const std::string& Text);
