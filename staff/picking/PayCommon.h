#pragma once
// What the pickers' pay screens share: the period of the current year, the
// grower of a screen, the choice of another grower with its access check,
// the current unit of count of the picking module and the required-field
// look of a lookup.

#include <cstdint>
#include <string>

class QWidget;
class TMyEdit;
struct TMedlemRecord;

namespace picking_pay {

// Today's day number; 1 January and 31 December of the current year.
std::int32_t Today();
std::int32_t YearFirstDay();
std::int32_t YearLastDay();

// The grower of a login that sees only its own (a member's or a worker's
// login): its member record number; Asked for an office login.
std::int32_t GrowerFor(std::int32_t Asked);
// Whether the login may choose another grower: a staff login that is not a
// member's, producer's or worker's.
bool MayChooseGrower();
// The grower as the screens show it: "member number name"; empty when the
// member cannot be read.
std::string GrowerText(std::int32_t MedlemFp);

// The member search (filter "P") from the grower CurrentFp: true, and Chosen
// the member chosen, when the user chose one that the login may see (its
// record lets the packing house see its data, or the user's level is above
// 10). A member the login may not see is refused with its two name fields
// and the access text; cancelling gives false silently.
bool ChooseGrower(QWidget* Owner, std::int32_t CurrentFp, TMedlemRecord& Chosen);
// The same check for a member already read.
bool GrowerOpenToUser(const TMedlemRecord& Member);
// The refusal of a grower: its two name fields and the access text.
std::string GrowerRefusedText(const TMedlemRecord& Member);

// The current unit of count of the picking module (main group, unit, kg
// per unit; a kg per unit below 0.001 counts as 1).
std::string CurrentMainGroup();
std::string CurrentUnit();
double CurrentKgPerUnit();
// Sets the current unit, looking its kg per unit up when KgPerUnit is 0 or
// less.
void SetCurrentUnit(const std::string& MainGroup, const std::string& Unit, double KgPerUnit);
// The kg per unit of Unit under MainGroup in the code table ("FI|F1");
// false when the unit is not there.
bool UnitKgPerUnit(const std::string& MainGroup, const std::string& Unit, double& KgPerUnit);

// A day number from a report line's first cell "dd.mm.yyyy"; 0 when it is
// no date.
std::int32_t DayOfCell(const std::string& Cell);

// Paints a control in the required-field colour, so that the base save
// refuses it blank.
void MarkRequired(QWidget* Control);

}  // namespace picking_pay
