#pragma once
// The member module's registration with the program, and the member search
// that later modules' screens offer.

#include <cstdint>
#include <functional>
#include <string>

class QWidget;
class TdbView;
struct TMedlemRecord;

// Installs what the member module provides:
//   the forms of its table classes: the member edit form and overview
//   (TdBMedlem::EditFormMaker, OverviewMaker), the supplier and
//   contact-person edit forms (TdBLev, TdBPerson::EditFormMaker);
//   its screens in the screen registry: "TMedlemOversikt", the imports
//   "TImportKunde" and "TImportKundeReknKonto", "TLevOversikt" and
//   "TPersonOversikt";
//   its hooks: the member search of TdBMedlem::SelectMedlem
//   (TdBMedlem::Selector).
// The module's table objects register beside it (RegisterMemberTables).
// Calling it again changes nothing.
void RegisterMembers();

// The member search over Owner, shown modally, of list view OversiktNr of
// Table with Filter: mrOk (RecNo the chosen member), mrCancel (RecNo
// unchanged) or 8 ("remove": RecNo -1).
std::int32_t SearchMedlem(QWidget* Owner, TdbView* Table, std::int16_t OversiktNr,
                          const std::string& Filter, std::int32_t& RecNo, std::int32_t Param = 0);

// The member search behind an overview's member field (TFilterRow::
// MemberSearch): the search dialog over Filter ("VP": producers) from the
// member CurrentFp. Chosen gets the chosen member read from Table, or null
// for the search's "none". Nothing happens, and the result is false, when
// the search is cancelled or the chosen member cannot be read.
bool SearchMemberRecord(QWidget* Owner, TdbView* Table, std::int32_t CurrentFp,
                        const std::function<void(const TMedlemRecord* Chosen)>& Chosen,
                        const std::string& Filter = "VP");
