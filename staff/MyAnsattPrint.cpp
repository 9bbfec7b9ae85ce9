// The employee printout: the name block, then the employee's details in
// groups, label beside value.

#include <string>

#include "foundation/lib/CodeLists.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/entity/MyList.h"
#include "records/staff/AnsattSertRecord.h"
#include "staff/MyAnsatt.h"
#include "staff/edit/AnsattPhoto.h"
#include "ui/print/PrintTables.h"
#include "ui/print/uPrintBase.h"

namespace {

// A day below 1 counts as unset and gives an empty text, so the row prints its label with no
// value. The cast drops the time of day: 45000.75 prints as day 45000.
std::string DateOf(double Day) {
  return Day >= 1 ? DateText(true, true, static_cast<std::int32_t>(Day)) : std::string();
}

}  // namespace

// A running height y carries the page down: each print call returns the height for the next one,
// so the order of the calls is the order on paper. Nothing is printed, and the answer is false,
// when Print is not a TPrintbase or there is no record.
bool TdBAnsatt::PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                            bool IncludeText) {
  auto* p = dynamic_cast<TPrintbase*>(Print);
  if (!p || !Record) return false;
  const TAnsattRecord& r = *static_cast<const TAnsattRecord*>(Record);
  constexpr double x = 3;
  // The row lambda holds this by reference, so raising it to 30 below the name block widens the
  // label column of the later rows without a second lambda.
  double labelWidth = 25;
  double y = p->PrintHeader();
  auto row = [&](const char* Label, const std::string& Value) {
    y = p->PrintLabelValue(p->LanText(Label), Value, x, y, labelWidth);
  };
  auto gap = [&] { y += 5; };

  // The photo in the top right corner, beside the name block and details.
  if (const std::string photo = EmployeePhotoFile(Form, r, true); !photo.empty()) {
    double right = 0, bottom = 0;
    // With a printable width of 190 the picture starts at 140 and, being 45 wide, ends 5 short of
    // the right edge. y is not advanced, so the name block begins level with the photo.
    p->PrintPictureFile(photo, p->PrintableWidth() - 50, y, 45, 60, right, bottom);
    p->CurrentX = x;
    p->CurrentY = y;
  }

  // 1: the name block in 14-point bold, a rule below it.
  p->SetFontSize(14);
  p->SetBold(true);
  row("¦Nr¦No", std::to_string(r.AnsattNr));
  row("¦Fornavn¦First Name¦Fornamn", r.ForNavn.get());
  row("¦Etternavn¦Last Name¦Etternamn", r.EtterNavn.get());
  y += 0.5;
  p->SetPenWidth(1);
  p->MoveToMm(x, y);
  p->LineToMm(p->PrintableWidth(), y);
  y += 1;
  p->SetFontSize(12);
  p->SetBold(false);
  labelWidth = 30;

  // 2-8: the details.
  row("¦Virksomhet¦Area¦Virksomhet", r.Area.get());
  y = p->PrintLabelValue(DepartmentCaption, r.Avd.get(), x, y, labelWidth);
  gap();
  row("¦Pass¦Passport¦Pass", r.Passport.get());
  row("¦Fødested¦Birth place¦Fødested", r.PlaceOfBirth.get());
  // The first part prints for every user; the second is added only when the current user passes
  // MaySeePersonNr.
  std::string personNr = r.PNr.get();
  if (MaySeePersonNr()) personNr += " " + r.PersonNr.get();
  row("¦PersonNr¦SocialNo¦PersonNr", personNr);
  row("¦ArbeidsNr¦WorkNo¦ArbeidsNr", std::to_string(r.SkiftNo));
  gap();
  row("¦Lokal Adr¦Local Adr¦Lokal Adr", r.LocalAdresse.get());
  row("¦Hjemme Adr¦Home Adr¦Heiem Adr", r.Adresse.get());
  row("¦Land¦Country¦Land", r.Nationality.get());
  gap();
  row("¦Stilling¦Position¦Stilling", r.Stilling.get());
  row("¦Stillingsprosent¦Position %¦Stillingsprosent", std::to_string(r.StillingsProsent));
  row("¦Forhold¦Type¦Forhold", AnsattTypeText(CurrentLan, r.Forhold));
  // A status below 1, as in a cleared record, prints with the text of status 1.
  row("¦Status¦Status¦Status", AnsattStatusText(CurrentLan, r.Status < 1 ? 1 : r.Status));
  row("¦Ansatt Fra¦Hired From¦Ansatt Fra", DateOf(r.AnsattFra));
  row("¦Ansatt Til¦Hired To¦Ansatt Til", DateOf(r.AnsattTil));
  row("¦Grunnlønn¦Base Salary¦Grunnløn", FloatText(2, r.BaseSalary));
  y = p->PrintCheckBox(p->LanText("¦Betalt lunch¦Payed lunch¦Betalt lunch"), r.PayedLunch != 0,
                       x, y);
  gap();
  row("¦Konto¦Account No¦Konto", r.BankKonto.get());
  row("¦Mobil¦Mobile¦Mobil", r.Mobil.get());
  row("¦E-Post¦E-Mail¦E-Post", r.Email.get());
  gap();
  y = p->PrintAt(p->LanText("¦Pårørende¦Next Of Kin¦Pårørende"), 0, x, y, 0);
  // These rows are indented to 7 with a label width of 26, so their values still line up with the
  // others: 7 + 26 = 3 + 30 = 33.
  y = p->PrintLabelValue(p->LanText("¦Navn¦Name¦Namn"), r.NextOfKinName.get(), 7, y, 26);
  y = p->PrintLabelValue(p->LanText("¦Forhold¦Relation¦Forhold"),
                         RelationText(CurrentLan, r.NextOfKinRelation), 7, y, 26);
  y = p->PrintLabelValue(p->LanText("¦Telefon¦Telephone¦Telefon"), r.NextOfKinTlf.get(), 7, y, 26);
  gap();
  row("¦Tekst¦Text", r.Anmerk.get());
  if (IncludeText) PrintRecordText(Print, r.Header.RecNo, x, y + 5);
  return true;
}

void TdBAnsatt::CompactPrintCaption(std::int32_t, std::string& Caption) {
  Caption = "¦Sertifikater på en side¦Certificates on one page¦Sertifikater på ei side¦¦";
}

// Reads the employee itself from Fp. When that fails Y goes back unchanged, so a 999 stays pending
// and the next employee still gets the new page.
double TdBAnsatt::PrintRecordCompact(TEntityWindow*, TEntityPrint* Print, std::int32_t Fp,
                                     std::int32_t, double Y) {
  auto* p = dynamic_cast<TPrintTables*>(Print);
  TAnsattRecord r{};
  if (!p || !GetRecord(Fp, &r)) return Y;
  double y = Y;
  if (Y == 999) {
    p->NewPage();
    y = p->PrintHeader();
  }
  constexpr double x = 3;
  auto row = [&](const char* Label, const std::string& Value, double LabelWidth) {
    y = p->PrintLabelValue(p->LanText(Label), Value, x, y, LabelWidth);
  };
  p->SetFontSize(14);
  p->SetBold(true);
  row("¦Nr¦No", std::to_string(r.AnsattNr), 25);
  row("¦Fornavn¦First Name¦Fornamn", r.ForNavn.get(), 25);
  row("¦Etternavn¦Last Name¦Etternamn", r.EtterNavn.get(), 25);
  p->SetFontSize(12);
  p->SetBold(false);
  // Unlike the full printout, a blank area leaves out the row, label included.
  if (!StrIsBlank(r.Area.get())) row("¦Virksomhet¦Area¦Virksomhet", r.Area.get(), 30);
  y = p->PrintLabelValue(DepartmentCaption, r.Avd.get(), x, y, 30);
  y += 2;
  p->SetPenWidth(1);
  p->MoveToMm(x, y);
  p->LineToMm(p->PrintableWidth(), y);
  y += 5;
  // The certificate table may not be created or bound yet; the page then ends after the rule and
  // still counts as printed.
  if (dBAnsattSert && dBAnsattSert->TableNo > 0) {
    TStrFpList certificates;
    // Link key 1 of a certificate is its holder, so asking with 1 and Fp lists this employee's
    // certificates. A refused request leaves the table off the page.
    if (dBAnsattSert->RequestList(AnsattSertView::PageType, AnsattSertView::PageView, 1, Fp, 0, 0,
                                  "", certificates, false)) {
      certificates.SortByColumn(0, true);
      p->PrintTable("Sertifikater/Kurs", certificates, x, y, 0, false, 0, true, false, false);
    }
  }
  // The next employee receives this as Y and therefore begins on a new page.
  return 999;
}
