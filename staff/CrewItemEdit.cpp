/*
 * Builds the edit form of a handed-out crew item and prints an employee's list of such items. The
 * constructor ties each input row to a field of the record, then adds the rule for the employee
 * row and the reaction to a typed return count. User level and defaults for a new item are handled
 * in the two overrides, AfterFormCreate and AfterFill. Printing stands apart from the form: it
 * reads the list through dBAnsattItem and hands it to a TPrint report.
 */
#include "staff/CrewItemEdit.h"

#include <QLineEdit>

#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/print/Print.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/MyLan.h"
#include "staff/MyAnsatt.h"

TAnsattItemEdit::TAnsattItemEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                                 std::int16_t TableNo, const void* Record,
                                 const std::string& Caption)
    : TBuiltEdit<TCrewItemRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption),
      noEmployeeChange_(Caption.find("NoAnsattChange") != std::string::npos) {
  setObjectName("AnsattItemEdit");
  using R = TCrewItemRecord;
  auto& f = Fields;
  f.Group("¦Utlevering¦Deliver¦Utlevering¦¦");
  ELevAv = TextRow(f, "¦Utlevert av¦Delivered by¦Utlevert av¦¦", &R::LevAv, "ELevAv", 30);
  DDato = DateRow(f, "¦Dato¦Date¦Dato¦¦", &R::Dato, "DDato");
  EAntall = CountRow(f, "¦Antall¦Count¦Tal¦¦", &R::Antall, "EAntall");
  EArtikkel = TextRow(f, "¦Artikkel¦Item¦Artikkel¦¦", &R::Artikkel, "EArtikkel", 40);
  EInfo = TextRow(f, "Info", &R::Info, "EInfo", 40);
  ESted = TextRow(f, "¦Sted¦Location¦Stad¦¦", &R::Sted, "ESted", 30);
  f.EndGroup();
  f.Group("¦Levert tilbake¦Returned¦Levert tilbake¦¦");
  DInnDato = DateRow(f, "¦Dato¦Date¦Dato¦¦", &R::InnDato, "DInnDato");
  EInnAv = TextRow(f, "¦Mottatt av¦Received by¦Motteke av¦¦", &R::InnAv, "EInnAv", 30);
  EInnAntall = CountRow(f, "¦Antall¦Count¦Tal¦¦", &R::InnAntall, "EInnAntall");
  f.EndGroup();
  f.Group("¦Ansatt¦Employee¦Tilsett¦¦");
  // This row is tied to two fields, the employee's name and Fp, so that the shown text and the
  // reference belong to one choice.
  DBLookupAnsatt = RecordRow(f, "¦Ansatt¦Employee¦Tilsett¦¦", "Ansatt", &R::AnsattNavn,
                             &R::AnsattFp, "DBLookupAnsatt", 40);
  f.EndGroup();
  // From the employee's form the item stays that employee's.
  f.AddRule(DBLookupAnsatt, TRowRule{.EditWhen = [this] { return !noEmployeeChange_; }});
  // Only typing by the user fills or clears the return.
  connect(EInnAntall, &QLineEdit::textEdited, this, [this] { InnAntallTyped(); });
  FinishLayout();
}

// The print button is added at every level; a user at level 6 can print but not edit, while level
// 7 can do both.
void TAnsattItemEdit::AfterFormCreate() {
  AddPrintButton();
  if (CurrentUser.Level < CrewItemEditLevel) SetReadOnly(true);
}

void TAnsattItemEdit::AfterFill(const TCrewItemRecord& Record) {
  // A new hand-out: one item, handed out today by the current user.
  if (Record.Header.RecNo > 0) return;
  // Defaults go only into fields that are still empty, so values the new record already carries
  // are kept. A date below 100 counts as not set.
  if (Record.Antall == 0) EAntall->SetInt(1);
  if (Record.Dato < 100) DDato->SetDayNumber(TodayDayNumber());
  if (StrIsBlank(Record.LevAv.get())) ELevAv->SetStr(CurrentUser.Name.get());
}

// Runs on textEdited, which Qt does not emit when code sets the text, so filling the form from a
// record never alters the return fields. Input that does not hold a number leaves them as they
// are.
void TAnsattItemEdit::InnAntallTyped() {
  if (!EInnAntall->HoldsNumber()) return;
  if (EInnAntall->GetInt() > 0) {
    EInnAv->SetStr(CurrentUser.Name.get());
    // The receiver is replaced on each typed count above 0, but a return date already entered
    // stays.
    if (DInnDato->GetDayNumber() < 100) DInnDato->SetDayNumber(TodayDayNumber());
  } else {
    EInnAv->SetStr("");
    DInnDato->SetDayNumber(0);
  }
}

// Returns FinishDoc's result, so a report that was started but not finished also gives false. The
// report object is deleted here unless its preview is shown; after that the window must outlive
// this call.
bool PrintCrewItems(QWidget* Owner, std::int32_t EmployeeFp, const std::string& EmployeeName,
                    const std::string& PdfFile) {
  if (!dBAnsattItem || EmployeeFp <= 0) return false;
  TStrFpList items;
  if (!dBAnsattItem->RequestList(CrewItemView::ForEmployee, 0, 1, EmployeeFp, 0, 0, "", items))
    return false;
  const std::string title =
      EmployeeName + LanString(CurrentLan, ": ¦Utleveringer¦Items delivered¦Utleveringar¦¦");
  TPrint* print = TPrint::StartReport(Owner, title, false, PdfFile);
  if (!print) return false;
  const double y = print->PrintHeader();
  print->PrintTable(title, items, 3, y, 0, false, 0, true, false, false);
  const bool done = print->FinishDoc();
  // The preview is shown; a list written to a PDF file needs no window.
  if (done && PdfFile.empty())
    print->show();
  else
    delete print;
  return done;
}
