// The price-group and out-price table objects: lookups, pick dialogs,
// replacements on the tables that refer to price groups, and printouts.

#include "products/MyPrisGruppe.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "records/deliveries/LeveringRecord.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "records/members/MedlemRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "records/staff/HentingRecord.h"
#include "ui/forms/Pickers.h"
#include "ui/grid/MyView.h"
#include "ui/print/uPrintBase.h"

TdBPrisGruppe* dBPrisGruppe = nullptr;
TdBFruktUtPris* dBFruktUtPris = nullptr;

namespace {

// Copies the raw bytes into a real record object, so the fields can be read whatever the alignment
// of the buffer. Changes to the copy reach the caller's record only when they are copied back, as
// the InitNewRecord methods do.
template <class TRec>
TRec RecordOf(const void* Record) {
  TRec r;
  std::memcpy(&r, Record, sizeof r);
  return r;
}

// The bound number of a table of the table list (0: none or not bound).
std::int32_t BoundTable(const char* Name) {
  TdbView* t = TableList.Find(Name);
  return t ? t->TableNo : 0;
}

// A replacement query on a table: I1 the new group, I2..I3 the period, the
// texts as given; the reply's I1, 0 when the request fails or is refused.
// Skipped (when given) gets the settled records the server left unchanged:
// the reply's S3 as a whole number, 0 when the reply holds none (a text
// that is no count, or the sub group sent coming back unchanged).
std::int32_t ReplaceQuery(const char* Table, std::int16_t Function, std::int32_t NewFp,
                          std::int32_t FromDay, std::int32_t ToDay, const std::string& S1,
                          const std::string& S2, const std::string& S3,
                          std::int32_t* Skipped) {
  // Set before the first return, so a caller gets a count of 0 also when nothing was sent.
  if (Skipped) *Skipped = 0;
  const std::int32_t table = BoundTable(Table);
  if (!dBLink || table <= 0) return 0;
  std::int32_t i1 = NewFp, i2 = FromDay, i3 = ToDay;
  // Keeps the text exactly as it was sent. Comparing the reply with the uncut S3 would make a sub
  // group longer than 30 characters look changed when it comes back as sent.
  const std::string sent3 = Utf8Left(S3, 30);
  std::string s1 = S1, s2 = Utf8Left(S2, 30), s3 = sent3;
  if (!dBLink->QueryDataBase(table, Function, i1, i2, i3, s1, s2, s3)) return 0;
  if (dBLink->LastQueryResult <= 0) return 0;
  std::int32_t skipped = 0;
  // With "Aroma" sent, a reply of "3" gives 3 skipped records and an unchanged "Aroma" gives 0.
  // The comparison is needed for names that are numbers: a sub group "12" coming back as sent
  // would otherwise be read as 12 skipped records.
  if (Skipped && s3 != sent3 && ParseIntText(TrimText(s3), skipped) && skipped > 0)
    *Skipped = skipped;
  return i1;
}

// Where the pick dialogs open, right of and below their owner.
constexpr int kSelectLeft = 60;
constexpr int kSelectTop = 60;

// Holds one list for the whole program, built at the first call and handed out by reference. What
// SetAdditionTitles writes into it is therefore what AdditionTitle returns from then on.
std::array<std::string, FruktUtPrisTillegg>& AdditionTitles() {
  static std::array<std::string, FruktUtPrisTillegg> titles = [] {
    std::array<std::string, FruktUtPrisTillegg> t;
    t[0] = "Økologisk";
    t[1] = "Premium";
    t[2] = "Historisk";
    // n is the number shown in the title and the index is one lower, so t[3] holds "Tillegg 4".
    for (int n = 4; n <= FruktUtPrisTillegg; ++n) t[n - 1] = "Tillegg " + std::to_string(n);
    return t;
  }();
  return titles;
}

}  // namespace

// ---------------------------------------------------------------------------
// TdBPrisGruppe

TdBPrisGruppe::TdBPrisGruppe(TEntityWindow* Owner)
    : TTableForms(Owner, "PrisGruppe", PrisGruppeRecordSize) {
  Caption1 = "¦PrisGruppe¦Price Group¦PrisGruppe¦¦";
  Caption2 = "¦PrisGrupper¦Price Groups¦PrisGrupper¦¦";
}

bool TdBPrisGruppe::FindPriceGroupByName(const std::string& MainGroup, const std::string& Name,
                                         void* Record) {
  // Cleared before the first check, so the early returns leave an empty record behind. Record must
  // have room for PrisGruppeRecordSize bytes.
  std::memset(Record, 0, PrisGruppeRecordSize);
  if (StrIsBlank(Name) || StrIsBlank(MainGroup)) return false;
  if (!dBLink || !CheckBound("FindPriceGroupByName")) return false;
  std::int32_t i1 = 0, i2 = 0;
  // Each part is trimmed and cut before joining: main group " Eple " and name "Aroma" go out as
  // "Eple|Aroma".
  std::string text = Utf8Left(TrimText(MainGroup), 30) + "|" + Utf8Left(TrimText(Name), 30);
  if (!dBLink->QueryDatabase2(TableNo, PrisGruppeFn::FindByName, i1, i2, text, Record,
                              PrisGruppeRecordSize))
    return false;
  // A query can succeed without finding a group, so the record number in the reply decides.
  return RecordOf<TPrisGruppeRecord>(Record).Header.RecNo > 0;
}

std::int32_t TdBPrisGruppe::UpdateRecordsFromPriceGroup(std::int32_t RecNo, std::int32_t FromDay,
                                                        std::int32_t ToDay) {
  if (!dBLink || !CheckBound("UpdateRecordsFromPriceGroup")) return -1;
  std::int32_t i1 = RecNo, i2 = FromDay, i3 = ToDay;
  std::string s1, s2, s3;
  if (!dBLink->QueryDataBase(TableNo, PrisGruppeFn::UpdateRecords, i1, i2, i3, s1, s2, s3) ||
      dBLink->LastQueryResult <= 0)
    return -1;
  // i3 goes out as the last day and comes back as the result. The checks above keep the day that
  // was sent from being returned as an answer, and -1 stands for failure.
  return i3;
}

std::int32_t TdBPrisGruppe::CombinePriceGroup(std::int32_t Kept, std::int32_t Merged) {
  if (!dBLink || !CheckBound("CombinePriceGroup")) return -1;
  std::int32_t i1 = Kept, i2 = Merged, i3 = 0;
  std::string s1, s2, s3;
  if (!dBLink->QueryDataBase(TableNo, PrisGruppeFn::Combine, i1, i2, i3, s1, s2, s3) ||
      dBLink->LastQueryResult <= 0)
    return -1;
  // A merge concerns more than one group, so the whole cache is emptied and not just one entry.
  // Otherwise the merged group could still be read from it.
  Cache.Clear();
  return i3;
}

std::string TdBPrisGruppe::ListPriceGroupNames(const std::string& MainGroup, bool H, bool S,
                                               bool L) {
  if (!dBLink || !CheckBound("ListPriceGroupNames")) return {};
  std::int32_t i1 = 0, i2 = 0, i3 = 0;
  std::string s1 = Utf8Left(TrimText(MainGroup), 30), s2, s3;
  // The flags become letters in the fixed order H, S, L: H and L together send "HL", and no flag
  // sends an empty text. The reply then overwrites the letters in s2 with the names.
  if (H) s2 += "H";
  if (S) s2 += "S";
  if (L) s2 += "L";
  if (!dBLink->QueryDataBase(TableNo, PrisGruppeFn::ListNames, i1, i2, i3, s1, s2, s3) ||
      dBLink->LastQueryResult <= 0)
    return {};
  return s2;
}

namespace {

// The modal pick list of the price groups; the chosen record number (0:
// none), Result the dialog's modal result.
std::int32_t PickGroup(TdBPrisGruppe& Table, QWidget* Owner, const std::string& Filter,
                       std::int32_t CurrentFp, bool MainGroupDialog, std::int32_t& Result) {
  TdbSelectForm form(Owner, &Table, PrisGruppeView::ListType, PrisGruppeView::Select, 1, 0, 0, 0,
                     Filter, false, MainGroupDialog);
  form.setObjectName("PrisGruppeSelect");
  // The form is a local object and is still read after ShowModal has returned, so it must not
  // delete itself when it closes.
  form.SetFreeOnClose(false);
  if (MainGroupDialog) {
    // In this dialog adding and copying follow the user's setup right, while deleting is switched
    // off for everybody. Without MainGroupDialog the form keeps its own settings.
    const bool setup = ProfileHasAccess(kPriceGroupSetupRight);
    form.AllowAdd = form.AllowCopy = setup;
    form.AllowDelete = false;
    form.HideDelete = true;
  }
  if (CurrentFp > 0) form.SelectFp(CurrentFp);
  if (Owner) form.move(Owner->x() + kSelectLeft, Owner->y() + kSelectTop);
  Result = form.ShowModal();
  // Cancelling and removing the choice both give 0 here; the caller tells them apart by Result.
  if (Result != mrOk) return 0;
  // When the form reports no chosen record, the row on which the list stands counts as the choice.
  return form.ChosenFp() > 0 ? form.ChosenFp() : form.View->CurrentFp();
}

}  // namespace

bool TdBPrisGruppe::SelectPriceGroupBySubGroup(QWidget* Owner, const std::string& MainGroup,
                                               const std::string& SubGroup,
                                               std::int32_t CurrentFp, void* Record) {
  std::int32_t result = 0;
  const std::int32_t fp =
      PickGroup(*this, Owner,
                "SA|" + Utf8Left(TrimText(MainGroup), 30) + "|" + Utf8Left(TrimText(SubGroup), 30),
                CurrentFp, false, result);
  // Record is left untouched when nothing is picked, so the caller keeps the group it had. The
  // selection by main group clears it instead.
  if (result != mrOk || fp <= 0) return false;
  return GetRecord(fp, Record);
}

bool TdBPrisGruppe::SelectPriceGroupByMainGroup(QWidget* Owner, const std::string& MainGroup,
                                                std::int32_t CurrentFp, void* Record,
                                                bool* Removed) {
  std::int32_t result = 0;
  const std::int32_t fp = PickGroup(*this, Owner, "HA|" + Utf8Left(TrimText(MainGroup), 30),
                                    CurrentFp, true, result);
  // The remove-choice button closes the pick list with the result No.
  if (Removed) *Removed = result == mrNo;
  if (result != mrOk || fp <= 0) {
    // The record is cleared both when the user cancels and when the choice is removed. Only
    // Removed tells the two apart, so a caller should look at it before taking over the empty
    // record.
    std::memset(Record, 0, PrisGruppeRecordSize);
    return false;
  }
  return GetRecord(fp, Record);
}

// The old group goes out as its record number in text form. A result of 0 does not tell a failed
// request from a reply of 0, unlike the -1 of CombinePriceGroup.
std::int32_t TdBPrisGruppe::ReplaceOnDeliveries(std::int32_t NewFp, std::int32_t FromDay,
                                                std::int32_t ToDay, std::int32_t OldFp,
                                                const std::string& MainGroup,
                                                std::int32_t* Skipped) {
  return ReplaceQuery("Levering", LeveringFn::ReplaceGroupByFp, NewFp, FromDay, ToDay,
                      std::to_string(OldFp), MainGroup, {}, Skipped);
}

std::int32_t TdBPrisGruppe::ReplaceOnSortings(std::int32_t NewFp, std::int32_t FromDay,
                                              std::int32_t ToDay, std::int32_t OldFp,
                                              const std::string& MainGroup,
                                              std::int32_t* Skipped) {
  // The same request as for deliveries, sent to the sorting table with that table's own function
  // number.
  return ReplaceQuery("Sortering", SorteringFn::ReplaceGroupByFp, NewFp, FromDay, ToDay,
                      std::to_string(OldFp), MainGroup, {}, Skipped);
}

std::int32_t TdBPrisGruppe::ReplaceByNameOnDeliveries(std::int32_t NewFp, std::int32_t FromDay,
                                                      std::int32_t ToDay,
                                                      const std::string& OldName,
                                                      const std::string& MainGroup,
                                                      std::int32_t* Skipped) {
  // The name is replaced by two separate requests, one on deliveries and one on pickings, and
  // their results are added: 12 and 5 give 17. A request that fails adds 0 and does not undo the
  // other. The language leaves open which of the two runs first, so each has its own skipped
  // count.
  std::int32_t onDeliveries = 0, onPickings = 0;
  const std::int32_t n =
      ReplaceQuery("Levering", LeveringFn::ReplaceGroupByName, NewFp, FromDay, ToDay, OldName,
                   MainGroup, {}, &onDeliveries) +
      ReplaceQuery("Henting", HentingFn::ReplaceGroupByName, NewFp, FromDay, ToDay, OldName,
                   MainGroup, {}, &onPickings);
  // Both counts are collected in any case, because Skipped may be null.
  if (Skipped) *Skipped = onDeliveries + onPickings;
  return n;
}

std::int32_t TdBPrisGruppe::ReplaceByNameOnSortings(std::int32_t NewFp, std::int32_t FromDay,
                                                    std::int32_t ToDay,
                                                    const std::string& OldName,
                                                    const std::string& MainGroup,
                                                    std::int32_t* Skipped) {
  // One table is enough here, whereas the replacement by name on deliveries also covers the
  // pickings.
  return ReplaceQuery("Sortering", SorteringFn::ReplaceGroupByName, NewFp, FromDay, ToDay, OldName,
                      MainGroup, {}, Skipped);
}

std::int32_t TdBPrisGruppe::SwapPriceGroups(std::int32_t NewFp, std::int32_t FromDay,
                                            std::int32_t ToDay, std::int32_t OldFp,
                                            const std::string& MainGroup,
                                            const std::string& SubGroup, std::int32_t* Skipped) {
  // The request goes to the member table and is the one that fills S3 with a sub group. It is
  // therefore the case for which ReplaceQuery compares the returned S3 with the one sent.
  return ReplaceQuery("Medlem", MedlemFn::SwapPriceGroups, NewFp, FromDay, ToDay,
                      std::to_string(OldFp), MainGroup, SubGroup, Skipped);
}

void TdBPrisGruppe::GetRecordText(const void* Record, std::string& Text) {
  Text = Record ? RecordOf<TPrisGruppeRecord>(Record).Navn.get() : std::string();
}

bool TdBPrisGruppe::GetLabelTexts(const void*, std::string& Title, std::string& Body) {
  Title = TableName;
  Body.clear();
  return true;
}

bool TdBPrisGruppe::PrintRecord(TEntityWindow*, TEntityPrint* Print, const void* Record,
                                bool IncludeText) {
  auto* p = dynamic_cast<TPrintbase*>(Print);
  // Another kind of print object, or no record, prints nothing and leaves the position where it
  // was.
  if (!p || !Record) return false;
  const auto r = RecordOf<TPrisGruppeRecord>(Record);
  constexpr double x = 3, w = 40;
  // The position is carried in y from row to row, as each print call returns where the next one
  // starts. CurrentY is updated only after the last field.
  double y = p->CurrentY;
  p->SetFontSize(14);
  p->SetBold(true);
  y = p->PrintLabelValue(p->LanText("¦Navn¦Name¦Namn"), r.Navn.get(), x, y, w);
  y = p->PrintLabelValue(p->LanText("¦Type¦Type¦Type"), r.Hovedgruppe.get(), x, y, w);
  p->SetBold(false);
  // A class of 0 or below has no name to look up and prints as a blank value.
  y = p->PrintLabelValue(p->LanText("¦Sortering¦Sorting¦Sortering"),
                         r.Klasse > 0 ? SorteringKlasseName(r.Klasse) : std::string(), x, y, w);
  y = p->PrintCheckBox(p->LanText("¦Heimepakket¦Home packed¦Heimepakka"), r.Hjemmepakket != 0, x,
                       y);
  y = p->PrintCheckBox(p->LanText("¦Deaktivert¦Inactive¦Deaktivert"), r.Deaktiver != 0, x, y);
  y = p->PrintLabelValue(p->LanText("¦Frukt vekt¦Fruit Weight¦Frukt vekt"),
                         FloatText(3, static_cast<double>(r.Gram)), x, y, w);
  p->CurrentY = y;
  // The record's text starts 5 below the last field and is found by the record number.
  if (IncludeText) PrintRecordText(Print, r.Header.RecNo, x, y + 5);
  return true;
}

bool TdBPrisGruppe::InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) {
  TdbView::InitNewRecord(FilterText, Record, View);
  // The overview's filter: letters, "|", main group.
  auto r = RecordOf<TPrisGruppeRecord>(Record);
  // The inner call drops the letters and the outer one a possible sub group, so both "HA|Eple" and
  // "SA|Eple|Aroma" give the main group "Eple". A group added from a pick list thus starts in the
  // main group that is listed.
  r.Hovedgruppe.set(Utf8Left(TrimText(TextBeforeChar(TextAfterChar(FilterText, U'|'), U'|')), 30));
  std::memcpy(Record, &r, sizeof r);
  return true;
}

bool TdBPrisGruppe::CanEdit(TRecordEditForm* EditForm, TLinkView* View, const void* Record,
                            std::string& Reason) {
  // The inherited check comes first, so its refusal and its reason stand even for a user who has
  // the setup right.
  if (!TdbView::CanEdit(EditForm, View, Record, Reason)) return false;
  if (ProfileHasAccess(kPriceGroupSetupRight)) return true;
  Reason = "¦Du har ikke rettighet til å endre prisgrupper¦No access to change price groups¦Du har "
           "ikkje rett til å endre prisgrupper¦¦";
  return false;
}

// ---------------------------------------------------------------------------
// TdBFruktUtPris

TdBFruktUtPris::TdBFruktUtPris(TEntityWindow* Owner)
    : TTableForms(Owner, "FruktUtPris", FruktUtPrisRecordSize) {
  Caption1 = "¦FruktUtPris¦Fruit Price¦FruktUtPris¦¦";
  Caption2 = "¦FruktUtPrisr¦Fruit Prices¦FruktUtPrisr¦¦";
}

bool TdBFruktUtPris::FindPrice(std::int32_t Day, const std::string& SalesOrg,
                               const std::string& MainGroup, const std::string& SubGroup,
                               std::int32_t& RecNo, double& Price) {
  if (!dBLink || !CheckBound("FindPrice")) return false;
  std::int32_t i1 = Day, i2 = 0, i3 = 0;
  std::string s1 = Utf8Left(SalesOrg, 30), s2 = Utf8Left(MainGroup, 30),
              s3 = Utf8Left(SubGroup, 30);
  if (!dBLink->QueryDataBase(TableNo, FruktUtPrisFn::FindPrice, i1, i2, i3, s1, s2, s3) ||
      dBLink->LastQueryResult <= 0)
    return false;
  // From here on RecNo and Price are overwritten, even when the reply holds no price record and
  // the result is false. The earlier returns leave both unchanged.
  RecNo = i1;
  // The price travels as a whole number of thousandths: 12750 becomes 12.75. The divisor must stay
  // a floating-point number, or the decimals would be cut off.
  Price = i2 / 1000.0;
  return i1 > 0;
}

const std::string& TdBFruktUtPris::AdditionTitle(int Index) {
  // Static, because the method returns a reference that must outlive the call.
  static const std::string none;
  if (Index < 0 || Index >= FruktUtPrisTillegg) return none;
  // Refers into the shared list, so a later SetAdditionTitles changes the text behind a reference
  // that a caller still holds.
  return AdditionTitles()[static_cast<std::size_t>(Index)];
}

void TdBFruktUtPris::SetAdditionTitles(const std::array<std::string, FruktUtPrisTillegg>& Titles) {
  auto& t = AdditionTitles();
  for (std::size_t i = 0; i < t.size(); ++i) {
    // A blank title brings the default back instead of keeping the previous text: a blank at index
    // 3 gives "Tillegg 4". The defaults below must match those in AdditionTitles.
    if (!StrIsBlank(Titles[i]))
      t[i] = TrimText(Titles[i]);
    else
      t[i] = i == 0 ? "Økologisk" : i == 1 ? "Premium" : i == 2 ? "Historisk"
                                                                : "Tillegg " + std::to_string(i + 1);
  }
}

bool TdBFruktUtPris::InitNewRecord(const std::string& FilterText, void* Record,
                                   TLinkView* View) {
  TdbView::InitNewRecord(FilterText, Record, View);
  auto r = RecordOf<TFruktUtPrisRecord>(Record);
  // A working copy, because TakeField removes each field it returns. The three calls below must
  // therefore keep the order of the filter: "Org|Eple|Aroma" gives the sales organisation, then
  // the main group, then the sub group.
  std::string rest = FilterText;
  r.SalgsOrg.set(Utf8Left(TrimText(TakeField(rest, U'|')), 30));
  r.Hovedgruppe.set(Utf8Left(TrimText(TakeField(rest, U'|')), 30));
  r.Undergruppe.set(Utf8Left(TrimText(TakeField(rest, U'|')), 30));
  std::memcpy(Record, &r, sizeof r);
  return true;
}

void TdBFruktUtPris::GetRecordText(const void* Record, std::string& Text) {
  if (!Record) {
    Text.clear();
    return;
  }
  const auto r = RecordOf<TFruktUtPrisRecord>(Record);
  // The two groups are joined before trimming, so that an empty one leaves no stray blank: "Eple"
  // without a sub group gives "Eple", one blank and the date.
  Text = TrimText(r.Hovedgruppe.get() + " " + r.Undergruppe.get()) + " " +
         DateText(true, true, static_cast<double>(r.DatoFra));
}

bool TdBFruktUtPris::GetLabelTexts(const void*, std::string& Title, std::string& Body) {
  Title = TableName;
  Body.clear();
  return true;
}

bool TdBFruktUtPris::PrintRecord(TEntityWindow*, TEntityPrint* Print, const void* Record,
                                 bool IncludeText) {
  auto* p = dynamic_cast<TPrintbase*>(Print);
  if (!p || !Record) return false;
  const auto r = RecordOf<TFruktUtPrisRecord>(Record);
  constexpr double x = 3, w = 45;
  double y = p->CurrentY;
  p->SetFontSize(14);
  p->SetBold(true);
  // Prints one row and moves y on through the captured reference, so the rows appear in the order
  // of the calls.
  auto row = [&](const std::string& label, const std::string& value) {
    y = p->PrintLabelValue(label, value, x, y, w);
  };
  // A day number of 0 or below stands for no date and prints blank, not as a calendar date.
  auto day = [](std::int32_t d) { return d > 0 ? DateText(true, true, d) : std::string(); };
  row(p->LanText("¦SalgsOrg¦SalesOrg¦SalgsOrg"), r.SalgsOrg.get());
  row(p->LanText("¦Hovedgruppe¦Main Group¦HovedGruppe"), r.Hovedgruppe.get());
  row(p->LanText("¦Undergruppe¦Sub Group¦UnderGruppe"), r.Undergruppe.get());
  y += 2;
  row(p->LanText("¦Fra dato¦From date¦Fro dato"), day(r.DatoFra));
  row(p->LanText("¦Gjelder til¦Valid to¦Gjeld til"), day(r.DatoTil));
  y += 2;
  row(p->LanText("¦Pris¦Price¦Pris"), FloatText(2, r.Grunnpris));
  y += 2;
  // A label without a value, serving as the heading of the additions below.
  y = p->PrintLabelValue(p->LanText("¦Tillegg¦Extra"), "", x, y, w);
  for (int n = 0; n < FruktUtPrisTillegg; ++n) {
    double v = 0;
    // The additions are read as a run of doubles from the start of Tillegg: with 8-byte doubles, n
    // = 2 reads at byte 16. Titles and values share the index, so reordering one means reordering
    // the other.
    std::memcpy(&v, reinterpret_cast<const char*>(&r.Tillegg) + n * sizeof v, sizeof v);
    row(AdditionTitle(n), FloatText(2, v));
  }
  p->CurrentY = y;
  if (IncludeText) PrintRecordText(Print, r.Header.RecNo, x, y + 5);
  return true;
}
