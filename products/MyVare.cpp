/*
 * Implements the item table object: edit form set-up, texts, labels, printouts and the item
 * requests to the server. Untyped record buffers are turned into typed copies by VareOf before
 * their fields are read, and the page layout itself is left to the VarePrint functions. Most
 * server calls go through the local Query helper, whose integer arguments carry the request out
 * and are overwritten by the reply. The table must be bound to a server table first; until then
 * the requests fail and each method returns its own failure value.
 */
#include "products/MyVare.h"

#include <cstring>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/net/dBLink.h"
#include "products/VarePrint.h"
#include "ui/forms/UdBEdit.h"
#include "ui/forms/udBForm.h"

TdBVare* dBVare = nullptr;

// One shared object, created on the first call. It is returned by reference, so a change made
// through it is seen by later readers, such as TilleggTitle.
TVareSettings& VareSettings() {
  static TVareSettings settings;
  return settings;
}

// Null gives a value-initialised record instead of a crash, so a caller that must tell "no record"
// from an empty one has to test the pointer itself.
TVareRecord VareOf(const void* Record) {
  TVareRecord v{};
  if (Record) std::memcpy(&v, Record, sizeof v);
  return v;
}

namespace {

// Request 55 on the item table; false when the table is not bound, the
// exchange failed or the server refused the function (its reason is then in
// S1, not an answer).
bool Query(const TdBVare& T, std::int16_t Fn, std::int32_t& I1, std::int32_t& I2,
           std::int32_t& I3, std::string& S1) {
  // LastQueryResult is read only after the exchange succeeded, so that it belongs to this request.
  // The second and third reply texts are dropped.
  if (!dBLink || T.TableNo <= 0) return false;
  std::string s2, s3;
  return dBLink->QueryDataBase(T.TableNo, Fn, I1, I2, I3, S1, s2, s3) &&
         dBLink->LastQueryResult > 0;
}

}  // namespace

TdBVare::TdBVare(TEntityWindow* Owner) : TTableForms(Owner, "Vare", VareRecordSize) {
  Caption1 = "¦Vare¦Item¦¦";
  Caption2 = "¦Varer¦Items¦¦";
  InitRecord(&Vare);
}

// An index outside 0 to VareTilleggCount - 1 gives an empty text rather than reading past the
// array.
std::string TdBVare::TilleggTitle(int Index) {
  if (Index < 0 || Index >= VareTilleggCount) return {};
  return VareSettings().Tillegg[static_cast<std::size_t>(Index)];
}

// ---------------------------------------------------------------------------
// TdbView

TRecordEditForm* TdBVare::CreateEditForm(TEntityWindow* Owner, TLinkView* View, std::int32_t Top,
                                         std::int32_t Left, std::int16_t TableNo_, void* Record,
                                         const std::string& Caption) {
  TRecordEditForm* form = TTableForms::CreateEditForm(Owner, View, Top, Left, TableNo_, Record, Caption);
  // For a member login the OK button gets the level MemberSaveLevel. The cast is needed because
  // the button belongs to TdBEdit; other form types pass through unchanged.
  if (form && LoginProfile.MemberLogin)
    if (auto* edit = dynamic_cast<TdBEdit*>(form))
      if (edit->OKBtn) edit->OKBtn->SetUserLevel(MemberSaveLevel);
  return form;
}

void TdBVare::GetRecordText(const void* Record, std::string& Text) {
  if (!Record) {
    Text.clear();
    return;
  }
  const TVareRecord v = VareOf(Record);
  // Trimming removes the joining space when the number or the name is blank: number "120" without
  // a name gives "120".
  Text = TrimText(v.VareNr.get() + " " + v.Navn.get());
}

// Code is left unchanged when the answer is false, which includes an item with a blank GTIN.
bool TdBVare::GetLabelBarcode(const void* Record, std::string& Code) {
  if (!Record) return false;
  const std::string gtin = VareOf(Record).Gtin.get();
  if (StrIsBlank(gtin)) return false;
  Code = gtin;
  return true;
}

bool TdBVare::GetLabelTexts(const void* Record, std::string& Title, std::string& Body) {
  if (!Record) return false;
  const TVareRecord v = VareOf(Record);
  Title = v.Navn.get();
  // The price shown is the one VarePrisMedMva works out, with two decimals. The note comes last,
  // after the fixed lines.
  Body = "VareNr: " + v.VareNr.get() + "\r\n" + "Lev.Nr: " + v.LevVareNr.get() + "\r\n" +
         "Pris  : " + FloatText(2, VarePrisMedMva(v)) + "\r\n" + "Lager : " + v.Lokasjon.get() +
         "\r\n" + v.Anmerkning.get();
  return true;
}

bool TdBVare::PrintRecord(TEntityWindow*, TEntityPrint* Print, const void* Record,
                          bool IncludeText) {
  if (Record) PrintVareFull(*this, Print, VareOf(Record), IncludeText);
  return false;
}

void TdBVare::CompactPrintCaption(std::int32_t, std::string& Caption) { Caption = "Teljeliste"; }

bool TdBVare::CompactPrintLandscape() { return true; }

double TdBVare::PrintRecordCompact(TEntityWindow*, TEntityPrint* Print, std::int32_t Fp,
                                   std::int32_t Index, double Y) {
  // A record that cannot be read prints an empty row.
  std::vector<std::uint8_t> buffer(VareRecordSize);
  // The buffer is initialised again after a failed read, so the row does not depend on what that
  // read left in it.
  if (!GetRecord(Fp, buffer.data())) InitRecord(buffer.data());
  return PrintVareCountRow(Print, VareOf(buffer.data()), Index, Y);
}

// ---------------------------------------------------------------------------
// Server functions

bool TdBVare::FindVareByNr(const std::string& VareNr, std::int32_t& Fp, std::int32_t& Count) {
  // Cleared before the request, so a failure leaves 0 in both and no old values.
  Fp = 0;
  Count = 0;
  std::int32_t i1 = 0, i2 = 0, i3 = 0;
  std::string s1 = VareNr;
  if (!Query(*this, VareFn::FindByNr, i1, i2, i3, s1)) return false;
  Fp = i1;
  Count = i2;
  // Several matches also answer true, so a caller that needs a unique item must check that Count
  // is 1.
  return Count >= 1;
}

// Uses QueryDatabase2 because the reply fills a record as well; Record must have room for
// VareRecordSize bytes. i2 goes out as 0 and must come back above 0 for a hit.
bool TdBVare::GetVareByGtin(const std::string& Gtin, bool Flag, void* Record) {
  if (!Record || StrIsBlank(Gtin) || !dBLink || TableNo <= 0) return false;
  std::int32_t i1 = Flag ? 1 : 0, i2 = 0;
  std::string text = Gtin;
  if (!dBLink->QueryDatabase2(TableNo, VareFn::GetByGtin, i1, i2, text, Record, VareRecordSize))
    return false;
  return i2 > 0;
}

std::int32_t TdBVare::CombineItems(std::int32_t KeptFp, std::int32_t MergedFp) {
  std::int32_t i1 = KeptFp, i2 = MergedFp, i3 = 0;
  std::string s1;
  // -1 marks a failed request, which keeps it apart from a reply of 0.
  if (!Query(*this, VareFn::Combine, i1, i2, i3, s1)) return -1;
  return i3;
}

// Change is a difference, not a new stock level. The result is the server's i2, but 0 also stands
// for an invalid item, no change or a failed request.
std::int32_t TdBVare::ChangeStock(std::int32_t Fp, std::int32_t Change) {
  if (Fp <= 0 || Change == 0) return 0;
  std::int32_t i1 = Fp, i2 = Change, i3 = 0;
  std::string s1;
  if (!Query(*this, VareFn::ChangeStock, i1, i2, i3, s1)) return 0;
  return i2;
}

double TdBVare::GetKgPerUnit(std::int32_t Fp) {
  if (Fp <= 0) return 0;
  std::int32_t i1 = Fp, i2 = 0, i3 = 0;
  std::string s1;
  if (!Query(*this, VareFn::GramsPerUnit, i1, i2, i3, s1)) return 0;
  // i1 went out as the record number and returns as grams: 250 gives 0.25 kg.
  return i1 / 1000.0;
}

// The default rate is used only when no item can be read; a rate of 0 stored on the item is
// returned as 0.
double TdBVare::GetMvaProsent(std::int32_t Fp) {
  std::vector<std::uint8_t> buffer(VareRecordSize);
  if (Fp <= 0 || !GetRecord(Fp, buffer.data())) return DefaultMvaProsent;
  return VareOf(buffer.data()).MvaProsent;
}

// A failed request and an empty list both give an empty text.
std::string TdBVare::GetMainOrderList() {
  std::int32_t i1 = 0, i2 = 0, i3 = 0;
  std::string s1;
  if (!Query(*this, VareFn::MainOrderList, i1, i2, i3, s1)) return {};
  return s1;
}
