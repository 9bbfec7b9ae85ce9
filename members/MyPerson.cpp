// The contact-person table object: texts, the firm of a person added from a
// firm's overview, the titles of the definable fields kept in "Person.cfg"
// on the server, e-mail recipients and the printout.

#include "members/MyPerson.h"

#include <cstring>

#include "foundation/entity/RecordText.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/net/dBLink.h"
#include "members/MyLev.h"
#include "ui/forms/TableSearch.h"
#include "ui/grid/MyView.h"
#include "ui/print/uPrintBase.h"

// Turns raw contact-person records into texts, labels and printouts, and looks after the titles of
// the definable fields. Records are copied into a TPersonRecord before use, and InitNewRecord
// copies the changed one back. The titles live in DefFieldTitles, which LoadDefFieldTitles fills
// from the server and SaveDefFieldTitles writes back, with TitlesTime deciding when a new read is
// due. A firm travels from SetGridFirm through the grid's user values to GridFirm, which
// InitNewRecord asks when a person is added.
TdBPerson* dBPerson = nullptr;

namespace {

// Copies sizeof(TPersonRecord) bytes, so the buffer must be at least that long and not null;
// callers test for null first. Changes to the result reach the buffer only when copied back.
TPersonRecord PersonOf(const void* Record) {
  TPersonRecord r;
  std::memcpy(&r, Record, sizeof r);
  return r;
}

constexpr std::size_t kTitleMax = 255;

}  // namespace

TdBPerson::TdBPerson(TEntityWindow* Owner) : TTableEditForm(Owner, "Person", PersonRecordSize) {
  Caption1 = "¦Person¦Person¦Person¦¦";
  Caption2 = "¦Personer¦Persons¦Personar¦¦";
  for (int i = 0; i < PersonDefFieldCount; ++i) DefFieldTitles[i] = DefaultTitle(i + 1);
}

void TdBPerson::GetRecordText(const void* Record, std::string& Text) {
  if (!Record) {
    Text.clear();
    return;
  }
  const TPersonRecord r = PersonOf(Record);
  Text = r.LastName.get() + " " + r.FirstName.get();
}

bool TdBPerson::GetLabelTexts(const void* Record, std::string& Title, std::string& Body) {
  if (!Record) return false;
  const TPersonRecord r = PersonOf(Record);
  Title = r.FirstName.get() + " " + r.LastName.get();
  Body = ZText(r.Address);
  return true;
}

bool TdBPerson::InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) {
  // The base runs first, so the firm is written over whatever it put in the record. Its result is
  // returned whether or not a firm was found.
  const bool ok = TdbView::InitNewRecord(FilterText, Record, View);
  std::int32_t firm = 0;
  std::string name;
  if (Record && GridFirm(View, firm, name)) {
    TPersonRecord r = PersonOf(Record);
    r.Header.LinkKey1 = firm;
    r.FirmName.set(name);
    std::memcpy(Record, &r, sizeof r);
  }
  return ok;
}

bool TdBPerson::PrintRecord(TEntityWindow*, TEntityPrint* Print, const void* Record,
                            bool IncludeText) {
  auto* p = dynamic_cast<TPrintbase*>(Print);
  if (!p || !Record) return false;
  const TPersonRecord r = PersonOf(Record);
  constexpr double x = 3, w = 25;
  double y = p->CurrentY;
  // Width left for wrapped text after the margin x and the label column w: a printable width of
  // 180 leaves 180 - 3 - 25 = 152.
  const double wrap = p->PrintableWidth() - x - w;
  p->SetFontSize(14);
  p->SetBold(true);
  y = p->PrintLabelValue(p->LanText("¦Tittel¦Title¦Tittel"),
                         r.FirstName.get() + " " + r.LastName.get(), x, y, w);
  y += 0.5;
  p->DrawLine(0, y, p->PrintableWidth(), y, 0.1);
  y += 1;
  p->SetFontSize(12);
  p->SetBold(false);
  auto row = [&](const char* label, const std::string& value) {
    y = p->PrintLabelValue(p->LanText(label), value, x, y, w);
  };
  y = p->PrintLabelWrapped(p->LanText("¦Adresse¦Address¦Adresse"), ZText(r.Address), x, y, w,
                           wrap);
  row("¦Land¦Country¦Land", r.Country.get());
  y += 2;
  row("¦Privat Telefon¦Private Telephone¦Privat telefon", r.PrivatePhone.get());
  row("¦Privat EMail¦Private EMail¦Privat E-Post", r.PrivateEMail.get());
  y += 2;
  row("¦Firma¦Company¦Firma", r.FirmName.get());
  row("¦Stilling¦Position¦Stilling", r.Position.get());
  row("¦Telefon¦Telephon¦Telefon", r.FirmPhone.get());
  row("¦Mobil¦Mobile¦Mobil", r.Mobile.get());
  row("¦Firma EMail¦Company EMail¦Firma E-Post", r.FirmEMail.get());
  y += 2;
  y = p->PrintLabelWrapped(p->LanText("¦Tekst¦Text¦Tekst"), ZText(r.Note), x, y, w, wrap);
  p->CurrentY = y;
  if (IncludeText) PrintRecordText(Print, r.Header.RecNo, x, y + 5);
  return true;
}

void TdBPerson::Search(TEntityWindow* Owner, std::int32_t Left, std::int32_t Top,
                    const std::string& DepartmentText, bool WithDepartment,
                    std::int32_t Department) {
  RunTableSearch(*this, Owner, Left, Top, DepartmentText, WithDepartment, Department);
}

std::string TdBPerson::DefaultTitle(int Number) { return "Def " + std::to_string(Number); }

std::string TdBPerson::TitlesText(const std::array<std::string, PersonDefFieldCount>& Titles) {
  TIniFile ini = TIniFile::CreateEmpty();
  for (int i = 0; i < PersonDefFieldCount; ++i)
    ini.WriteValue("Def_" + std::to_string(i + 1), Utf8Left(Titles[i], kTitleMax));
  return ini.GetTextStr();
}

std::array<std::string, PersonDefFieldCount> TdBPerson::TitlesOf(const std::string& Text) {
  const TIniFile ini = TIniFile::CreateFromText(Text);
  std::array<std::string, PersonDefFieldCount> titles;
  for (int i = 0; i < PersonDefFieldCount; ++i) {
    std::string value;
    titles[i] = ini.ReadValue("Def_" + std::to_string(i + 1), value) ? Utf8Left(value, kTitleMax)
                                                                     : DefaultTitle(i + 1);
  }
  return titles;
}

void TdBPerson::LoadDefFieldTitles() {
  const double now = NowDateTime();
  // The titles are kept if they have been read or saved before, are younger than two minutes and
  // are not dated ahead of the clock. Read at 10:00, they still serve at 10:01 and are read again
  // at 10:03. If the clock is set back to 9:50, the negative age passes the second test, so the
  // third forces a read.
  if (TitlesTime > 0 && now - TitlesTime < PersonTitlesMaxAge && now >= TitlesTime) return;
  std::string text;
  // Without a link or a readable file the text is emptied, and TitlesOf then gives the default
  // titles.
  if (!dBLink || !dBLink->ReadServerConfig(PersonConfigFile, text)) text.clear();
  DefFieldTitles = TitlesOf(text);
  ++TitleReads;
  TitlesTime = now;
}

bool TdBPerson::SaveDefFieldTitles() {
  // Marks the titles in memory as fresh, so a load within the next two minutes keeps them instead
  // of reading the file again.
  TitlesTime = NowDateTime();
  return dBLink && dBLink->WriteServerConfig(PersonConfigFile, TitlesText(DefFieldTitles));
}

void TdBPerson::TitlesSaved() {
  if (!dBLink || TableNo <= 0) return;
  std::int32_t i1 = 0, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  dBLink->QueryDataBase(TableNo, PersonFn::TitlesSaved, i1, i2, i3, s1, s2, s3);
}

std::string TdBPerson::EmailOf(const TPersonRecord& Person) {
  // Trimming first makes a firm address of blanks only count as missing, so the private one is
  // used.
  const std::string firm = TrimText(Person.FirmEMail.get());
  return firm.empty() ? TrimText(Person.PrivateEMail.get()) : firm;
}

std::string TdBPerson::EmailRecipients(const std::vector<std::int32_t>& Fps) {
  std::string out;
  for (std::int32_t fp : Fps) {
    TPersonRecord r;
    // Numbers of 0 or less are passed over without a read. The result keeps the order of Fps, and
    // a number given twice adds its address twice.
    if (fp <= 0 || !GetRecord(fp, &r)) continue;
    const std::string mail = EmailOf(r);
    if (!mail.empty()) out += mail + ";";
  }
  return out;
}

void SetGridFirm(TLinkView* View, std::int32_t FirmRecNo, const std::string& FirmName) {
  auto* grid = dynamic_cast<TView*>(View);
  if (!grid) return;
  grid->UserParams.Ints[0] = FirmRecNo;
  grid->UserParams.Strs[0] = Utf8Left(FirmName, 60);
}

bool GridFirm(TLinkView* View, std::int32_t& FirmRecNo, std::string& FirmName) {
  auto* grid = dynamic_cast<TView*>(View);
  // A record number of 0 or less means the grid carries no firm; the caller's variables are then
  // left untouched.
  if (!grid || grid->UserParams.Ints[0] <= 0) return false;
  FirmRecNo = grid->UserParams.Ints[0];
  FirmName = grid->UserParams.Strs[0];
  return true;
}
