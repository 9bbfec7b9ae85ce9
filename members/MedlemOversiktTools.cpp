// The member overview's buttons for one member (orders, delivered goods,
// fields, spraying, sortings, announcement), its SMS button and the
// "Diverse" tools that show a member's logins, transfer customer data to
// the accounting system and adjust the expected yield of fields.

#include <string>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Accounting.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "members/MedlemAccounting.h"
#include "members/MedlemAutojusterAvling.h"
#include "members/MedlemOversikt.h"
#include "members/MemberCommands.h"
#include "members/MyMedlem.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

// The screens of other modules, by the names the main menu uses.
const char* const kOrderScreen = "TBestillingsOversikt";
const char* const kSprayingScreen = "TSproytOversikt";
const char* const kSortingScreen = "TSorteringOversikt";
const char* const kUserLogScreen = "TUserLogOversikt";

std::int32_t TodayDay() { return TodayDayNumber(); }

int ThisYear() {
  int year = 0, month = 0, day = 0;
  DecodeDateValue(static_cast<double>(DayNumberToday()), year, month, day);
  return year;
}

std::string Switch(const char* Key, const std::string& Value) { return std::string(Key) + "=" + Value; }

// A caption in two languages followed by a name (the third language falls
// back to the first).
std::string NamedCaption(const std::string& Bokmal, const std::string& English,
                         const std::string& Name) {
  // Each non-empty part between the broken bars is one language's caption. With Name "Ola", the
  // delivered orders give "¦Leverte bestillinger til Ola¦Delivered orders for Ola¦Leverte
  // bestillinger til Ola¦¦".
  return "¦" + Bokmal + Name + "¦" + English + Name + "¦" + Bokmal + Name + "¦¦";
}

}  // namespace

// Fp and Member may be used only after true: when the read of the record fails, Fp already holds
// the line's number although the answer is false.
bool TMedlemOversikt::OneMarkedMember(TMedlemRecord& Member, std::int32_t& Fp) {
  if (!View->RequireOneSelected(Caption())) return false;
  // The search for the marked line starts before the first row, so row 0 can be found too.
  std::int32_t row = -1;
  Fp = 0;
  if (!View->LinkLines().NextSelectedFp(row, Fp) || Fp <= 0 || !Table()) return false;
  return Table()->GetRecord(Fp, &Member);
}

// ---------------------------------------------------------------------------
// The buttons of one member

QWidget* TMedlemOversikt::ShowOrders(bool Delivered) {
  TMedlemRecord m{};
  std::int32_t fp = 0;
  if (!OneMarkedMember(m, fp)) return nullptr;
  const std::string first = TrimText(m.ForNavn.get()), last = TrimText(m.EtterNavn.get());
  // The outer trim matters when one name is empty: first "" and last "Berg AS" would otherwise
  // give " Berg AS" with a leading space in the caption.
  const std::string names = TrimText(first + " " + last);
  TScreenArgs a;
  a.Table = TableList.Find("Bestilling");
  a.ViewType = 1002;
  a.P2 = fp;
  a.Options = {Switch("MemberNo", std::to_string(m.MedlemsNr)), Switch("MemberLastName", last),
               Switch("MemberFirstName", first)};
  // The delivered list sets neither a period in P3 and P4 nor the route and discount switches;
  // those belong to the outstanding orders only.
  if (Delivered) {
    a.ViewNo = 1005;
    a.P1 = 0x40001;
    a.Caption = NamedCaption("Leverte bestillinger til ", "Delivered orders for ", names);
    a.Left = 60;
    a.Top = 50;
  } else {
    a.ViewNo = 1009;
    a.P1 = 0x80001;
    // The period runs from 1 January three years back up to today: opened during 2024, it starts
    // on 1 January 2021.
    a.P3 = EncodeDayNumber(1, 1, ThisYear() - 3);
    a.P4 = TodayDay();
    // A member's own login orders over the net and so gets that discount; every other login gets
    // the one for direct sale.
    const double discount = IsMemberLogin() ? m.RabattNett : m.RabattDirekte;
    a.Options.push_back(Switch("MemberRoute", TrimText(m.Rute.get())));
    // The separator is given explicitly, so the switch reads the same whatever the decimal sign of
    // the user's language: 12.5 is passed as "12.50".
    a.Options.push_back(Switch("MemberDiscount", FloatTextSep(2, '.', discount)));
    a.Caption = NamedCaption("Ikke leverte bestillinger til ", "Outstanding orders for ", names);
    a.Left = 70;
    a.Top = 60;
  }
  return OpenScreen(kOrderScreen, this, a);
}

QWidget* TMedlemOversikt::ShowSpraying() {
  TMedlemRecord m{};
  std::int32_t fp = 0;
  if (!OneMarkedMember(m, fp)) return nullptr;
  const std::string first = TrimText(m.ForNavn.get()), last = TrimText(m.EtterNavn.get());
  TScreenArgs a;
  a.Table = TableList.Find("SPROYT");
  a.ViewType = 1002;
  a.ViewNo = 1;
  a.P1 = 1;
  a.P2 = fp;
  // The last name comes first in both texts. Member 1204 with first name "Ola" and last name
  // "Berg" gives MemberName "Berg Ola" and MemberField "1204 Berg Ola"; the trim removes the blank
  // that an empty first name would leave at the end.
  a.Options = {Switch("MemberNo", std::to_string(m.MedlemsNr)),
               Switch("MemberFp", std::to_string(fp)),
               Switch("MemberName", TrimText(last + " " + first)),
               Switch("MemberField", TrimText(std::to_string(m.MedlemsNr) + " " + last + " " + first))};
  a.Left = 60;
  a.Top = 60;
  return OpenScreen(kSprayingScreen, this, a);
}

QWidget* TMedlemOversikt::ShowSortings() {
  TMedlemRecord m{};
  std::int32_t fp = 0;
  if (!OneMarkedMember(m, fp)) return nullptr;
  TScreenArgs a;
  a.Table = TableList.Find("Sortering");
  a.ViewType = 1002;
  a.ViewNo = 1004;
  a.P1 = 1;
  a.P2 = fp;
  // Sortings are shown for the current calendar year only, from 1 January up to today.
  a.P3 = EncodeDayNumber(1, 1, ThisYear());
  a.P4 = TodayDay();
  // The name stands after five bars, so it is the sixth field of the filter text and the five
  // before it are empty.
  a.Text = "|||||" + TrimText(m.EtterNavn.get()) + " " + TrimText(m.ForNavn.get());
  a.Left = 70;
  a.Top = 60;
  return OpenScreen(kSortingScreen, this, a);
}

void TMedlemOversikt::ShowFields() {
  TMedlemRecord m{};
  std::int32_t fp = 0;
  // Only the record number is passed on, but the record is read first, so a member that cannot be
  // read opens nothing.
  if (OneMarkedMember(m, fp)) ShowMemberFields()(this, fp);
}

void TMedlemOversikt::ShowAnnouncement() {
  TMedlemRecord m{};
  std::int32_t fp = 0;
  if (OneMarkedMember(m, fp)) AnnounceForMember()(this, fp);
}

void TMedlemOversikt::SendSms() {
  // Unlike the buttons for one member, this one takes several marked lines.
  if (!View->RequireSelection(Caption())) return;
  if (auto* table = dynamic_cast<TdBMedlem*>(Table())) table->SmsMarkedMembers(this, View);
  View->update();
}

// ---------------------------------------------------------------------------
// "Diverse" tools

QWidget* TMedlemOversikt::ShowLogin() {
  auto* table = dynamic_cast<TdBMedlem*>(Table());
  // This tool works on the current line, not on the marked ones.
  const std::int32_t fp = CurrentLineFp();
  if (!table || fp <= 0) {
    // Called for its notice only; whatever it answers, no log is opened.
    View->RequireOneSelected(Caption());
    return nullptr;
  }
  std::int32_t userFp = 0;
  // A failed lookup and a member without a user end in the same notice.
  if (!table->GetUserNoOfMedlem(fp, userFp) || userFp <= 0) {
    UiBridge().MessageDlg("¦Medlemmet har ingen egen brukar¦The member has no user of its own¦"
                          "Medlemmet har ingen eigen brukar¦¦",
                          TMsgDlgType::Information, mbOK);
    return nullptr;
  }
  TScreenArgs a;
  a.Table = TableList.Find("UserLog");
  a.ViewType = 1;
  a.ViewNo = 1002;
  a.P1 = 1;
  a.P2 = userFp;  // the user record's number: the log lists that user only
  // The log covers the last 365 days: if today is day 45000, it runs from day 44635 to day 45000.
  a.P3 = TodayDay() - 365;
  a.P4 = TodayDay();
  a.Left = 100;
  a.Top = 110;
  return OpenScreen(kUserLogScreen, this, a);
}

std::string TMedlemOversikt::TransferToAccounting() {
  if (!View->RequireSelection(Caption())) return {};
  // Asked before the records are fetched, so an accounting system that takes no customers costs no
  // reads.
  if (!AccountingTakesCustomers(AccountingType)) {
    UiBridge().MessageDlg("Valgt økonomisystem støtter ikke vareeksport", TMsgDlgType::Information,
                          mbOK);
    return {};
  }
  std::vector<TMedlemRecord> members;
  for (std::int32_t fp : MarkedFps()) {
    TMedlemRecord m{};
    // A member that cannot be read is left out without a notice, so the file can hold fewer
    // customers than there are marked lines.
    if (Table() && Table()->GetRecord(fp, &m)) members.push_back(m);
  }
  const std::string path = SaveAccountingFile(MedlemAccountingText(members));
  // An empty path is how the save reports that it failed.
  if (path.empty()) {
    UiBridge().MessageDlg("¦Kunne ikke skrive filen¦Could not write the file¦Kunne ikkje skrive "
                          "fila¦¦",
                          TMsgDlgType::Error, mbOK);
    return {};
  }
  ShowInExplorer(path);
  return path;
}

bool TMedlemOversikt::AutoAdjustYield() {
  auto* table = dynamic_cast<TdBMedlem*>(Table());
  if (!table || !View->RequireSelection(Caption())) return false;
  // The dialog starts with the years and day kept on the table from the last accepted run, and
  // with the main group of the overview's filter.
  TMedlemAutojusterAvling dialog(this, TrimText(FKHovedGruppe->Text()), table->YieldYearFrom,
                                 table->YieldYearTo, table->YieldDay);
  if (dialog.exec() != QDialog::Accepted) return false;
  // The choices are stored before the question below, so answering No there still keeps them for
  // the next time the dialog opens.
  table->YieldYearFrom = dialog.YearFrom();
  table->YieldYearTo = dialog.YearTo();
  table->YieldDay = dialog.Day();
  const std::string mainGroup = dialog.MainGroup();
  table->SetDefaultHovedGruppe(mainGroup);
  const std::int32_t marked = View->SelectedCount();
  // The question comes only for two or more producers; a single marked one is adjusted at once.
  if (marked > 1 &&
      UiBridge().MessageDlg("¦Juster for¦Adjust for¦Juster for¦¦ " + std::to_string(marked) +
                                " ¦produsenter¦producers¦produsentar¦¦",
                            TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return false;
  const int mode = dialog.Mode();
  const auto viewNo = static_cast<std::int16_t>(View->ViewCtl.OversiktNr);
  std::int32_t fieldsTotal = 0;
  double kgTotal = 0;
  std::int32_t row = -1, fp = 0;
  // NextSelectedFp moves row on to the next marked line, and the same row is used below to replace
  // that line in the grid.
  while (View->LinkLines().NextSelectedFp(row, fp)) {
    // Both counters start at zero for each member, so a call that leaves them untouched adds
    // nothing to the totals.
    std::int32_t fields = 0;
    double kg = 0;
    table->AutoAdjustYield(fp, mode, dialog.Day(), dialog.YearFrom(), dialog.YearTo(), mainGroup,
                           dialog.SetDateUpdated(), fields, kg);
    fieldsTotal += fields;
    kgTotal += kg;
    // Only this mode fetches new grid lines; after the other modes the lines stay as they are.
    if (mode == TMedlemAutojusterAvling::ModeNewAverage) {
      std::string line;
      table->GetViewLine(viewNo, fp, line);
      // A "?" is not put into the grid; the old line stays instead.
      if (line != "?") View->SetLine(row, line, fp);
    }
  }
  UiBridge().MessageDlg(std::to_string(fieldsTotal) +
                            " ¦felt endret med¦fields changed with¦felt endra med¦¦ " +
                            FloatText(0, kgTotal) + " ¦kg pr år¦kg per year¦kg pr år¦¦",
                        TMsgDlgType::Information, mbOK);
  return true;
}
