// The supplier table object: texts, printout, the pick list of suppliers,
// counting contact persons and finding firms by name.

#include "members/MyLev.h"

#include <cstring>

#include "foundation/entity/MyList.h"
#include "foundation/entity/RecordText.h"
#include "foundation/lib/MyString.h"
#include "foundation/net/dBLink.h"
#include "members/MyPerson.h"
#include "ui/forms/Pickers.h"
#include "ui/forms/TableSearch.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/grid/MyView.h"
#include "ui/print/uPrintBase.h"

TdBLev* dBLev = nullptr;

namespace {

// Copies the bytes into a local record, so the untyped buffer needs no particular alignment and is
// never changed. Record must not be null; the callers test that first.
TLevRecord LevOf(const void* Record) {
  TLevRecord r;
  std::memcpy(&r, Record, sizeof r);
  return r;
}

// Where the pick list opens, right of and below its owner.
constexpr int kSelectLeft = 150;
constexpr int kSelectTop = 200;

}  // namespace

TdBLev::TdBLev(TEntityWindow* Owner) : TTableEditForm(Owner, "LEV", LevRecordSize) {
  Caption1 = "¦Leverandør¦Supplier¦Leverandør¦¦";
  Caption2 = "¦Leverandører¦Suppliers¦Leverandørar¦¦";
  // Until the server's binding names them.
  XmlName = "DEALER";
  TextKey = 10002;
}

void TdBLev::GetRecordText(const void* Record, std::string& Text) {
  Text = Record ? LevOf(Record).Name.get() : std::string();
}

// Without a record the result is false and Title and Body keep their old values.
bool TdBLev::GetLabelTexts(const void* Record, std::string& Title, std::string& Body) {
  if (!Record) return false;
  const TLevRecord r = LevOf(Record);
  Title = r.Name.get();
  Body = ZText(r.Address);
  return true;
}

// Works only on a TPrintbase; another kind of print, or a null record, gives false before anything
// is drawn. The local y is the running print position: each print call returns the y for the next
// one, and the += steps add gaps between the groups.
bool TdBLev::PrintRecord(TEntityWindow*, TEntityPrint* Print, const void* Record,
                         bool IncludeText) {
  auto* p = dynamic_cast<TPrintbase*>(Print);
  if (!p || !Record) return false;
  const TLevRecord r = LevOf(Record);
  // checkX is x + w (3 + 36 = 39), which lines the check boxes up with the end of the label
  // column.
  constexpr double x = 3, w = 36, checkX = 39, wrap = 155;
  double y = p->CurrentY;
  auto row = [&](const char* label, const std::string& value) {
    y = p->PrintLabelValue(p->LanText(label), value, x, y, w);
  };
  row("¦Navn¦Name¦Namn", r.Name.get());
  y = p->PrintLabelWrapped(p->LanText("¦Adresse¦Address¦Adresse"), ZText(r.Address), x, y, w,
                           wrap);
  y += 2;
  row("¦Foretaksnr¦Organisation no¦Foretaksnr", r.OrgNo.get());
  y += 2;
  row("¦Telefon¦Telephone¦Telefon", r.Phone.get());
  row("¦Mobil¦Mobile¦Mobil", r.Mobile.get());
  row("¦E-Mail¦E-Mail¦E-Post", r.EMail.get());
  row("WEB", r.Web.get());
  y += 2;
  row("¦Kundenummer¦Customer no.¦Kundenummer", r.CustomerNo.get());
  y += 4;
  y = p->PrintCheckBox(p->LanText("¦Miljøsertifisert¦Green approval¦Miljøsertifisert"),
                       r.GreenApproved != 0, checkX, y);
  y = p->PrintCheckBox(p->LanText("¦Godkjennt leverandør¦Approved vendor¦Godkjennt leverandør"),
                       r.Approved != 0, checkX, y);
  y = p->PrintCheckBox(p->LanText("¦Kunde¦Customer"), r.IsCustomer != 0, checkX, y);
  y = p->PrintCheckBox(p->LanText("¦Leverandør¦Supplier"), r.IsSupplier != 0, checkX, y);
  y = p->PrintCheckBox(p->LanText("¦Drivstoff leverandør¦Fuel vendor¦¦"), r.DeliversFuel != 0,
                       checkX, y);
  y += 4;
  y = p->PrintLabelWrapped(p->LanText("¦Produkt¦Products¦Produkt"), ZText(r.Products), x, y, w,
                           wrap);
  y += 2;
  y = p->PrintLabelWrapped(p->LanText("¦Anmerk¦Note¦Anmerk"), ZText(r.Remark), x, y, w, wrap);
  // The position goes back to the print object only here, after the last row. The record's free
  // text then starts 5 below it.
  p->CurrentY = y;
  if (IncludeText) PrintRecordText(Print, r.Header.RecNo, x, y + 5);
  return true;
}

void TdBLev::Search(TEntityWindow* Owner, std::int32_t Left, std::int32_t Top,
                    const std::string& DepartmentText, bool WithDepartment,
                    std::int32_t Department) {
  RunTableSearch(*this, Owner, Left, Top, DepartmentText, WithDepartment, Department);
}

bool TdBLev::SelectSupplier(QWidget* Owner, const std::string& Filter, bool MarkSupplier,
                            std::int32_t& RecNo, std::string& Name) {
  auto* form =
      new TdbSelectForm(Owner, this, LevView::SelectType, 1, 1, 0, 0, 0, Filter, false, false);
  // The form must outlive its closing, because the chosen line is read after ShowModal; the delete
  // below then frees it exactly once.
  form->setAttribute(Qt::WA_DeleteOnClose, false);
  form->HideFilterControls();
  TStrFpList& lines = form->View->Lines();
  // The blank line goes in right after the heading lines and carries record number 0, so choosing
  // it fails the fp <= 0 test below and counts as no choice.
  lines.InsertLine(lines.HeadLines, "  ", 0);
  // The line was put straight into the list, so the view has to be told of the change before it is
  // shown.
  form->View->ListChanged(form->View);
  if (Owner) form->move(Owner->x() + kSelectLeft, Owner->y() + kSelectTop);
  const int result = form->ShowModal();
  // Read before the form is deleted, since the view belongs to it.
  const std::int32_t fp = form->View->CurrentFp();
  delete form;
  if (result != mrOk || fp <= 0) return false;
  TLevRecord r;
  if (!GetRecord(fp, &r)) return false;
  // The record just read is not locked, so MarkAsSupplier reads it afresh under a lock. Its result
  // is not tested: the choice stands even when the mark could not be stored.
  if (MarkSupplier && !r.IsSupplier) MarkAsSupplier(fp);
  RecNo = fp;
  Name = r.Name.get();
  return true;
}

// Stores the record as it is read under the lock, so changes made by others since an earlier read
// are kept.
bool TdBLev::MarkAsSupplier(std::int32_t RecNo) {
  TLevRecord r;
  if (RecNo <= 0 || !ReadAndLock(RecNo, &r)) return false;
  // Nothing is written for a firm that already has the mark, so the lock has to be given back here
  // explicitly.
  if (r.IsSupplier) {
    UnlockRecord(&r);
    return true;
  }
  r.IsSupplier = 1;
  return WriteRecord(&r);
}

// The firm goes out in i1 and the count comes back in i2. A result of 0 can also mean that the
// person table is not bound yet or the request failed.
std::int32_t TdBLev::CountContactPersons(std::int32_t SupplierRecNo) {
  if (!dBLink || !dBPerson || dBPerson->TableNo <= 0) return 0;
  std::int32_t i1 = SupplierRecNo, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  if (!dBLink->QueryDataBase(dBPerson->TableNo, PersonFn::CountOfFirm, i1, i2, i3, s1, s2, s3))
    return 0;
  return i2;
}

std::int32_t TdBLev::FindByName(const std::string& Name) {
  if (!dBLink || TableNo <= 0 || StrIsBlank(Name)) return 0;
  std::int32_t i1 = 0, i2 = 0, i3 = 0;
  // The name is cut to 60 characters before it is sent, so longer names that agree in their first
  // 60 ask for the same firm.
  std::string s1 = Utf8Left(Name, 60), s2, s3;
  if (!dBLink->QueryDataBase(TableNo, LevFn::FindByName, i1, i2, i3, s1, s2, s3)) return 0;
  return i1 > 0 ? i1 : 0;
}

// Keeps the order of Fps and does not remove duplicates. Two firms with addresses A and B give
// "A;B;", with the separator after the last one too; no address at all gives an empty text.
std::string TdBLev::EmailRecipients(const std::vector<std::int32_t>& Fps) {
  std::string out;
  for (std::int32_t fp : Fps) {
    TLevRecord r;
    if (fp <= 0 || !GetRecord(fp, &r)) continue;
    const std::string mail = TrimText(r.EMail.get());
    if (!mail.empty()) out += mail + ";";
  }
  return out;
}
