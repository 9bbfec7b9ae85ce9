// The spraying journal's table operations: new and copied treatments, the
// edit-form choice, the printout, the tank table and the server functions of
// the treatment and link tables.
#include "fields/MySproyt.h"

#include <algorithm>
#include <cstring>

#include "foundation/entity/MyList.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/net/dBLink.h"

namespace {

// Request 55 on a spraying table; false when the table is not bound, the
// exchange failed or the server refused the function.
bool SproytJournalQuery(const TdbView& T, std::int16_t Fn, std::int32_t& I1, std::int32_t& I2,
                        std::int32_t& I3, std::string& S1, std::string& S2, std::string& S3) {
  if (!dBLink || T.TableNo <= 0) return false;
  return dBLink->QueryDataBase(T.TableNo, Fn, I1, I2, I3, S1, S2, S3) &&
         dBLink->LastQueryResult > 0;
}

double SproytJournalNumber(const std::string& Text) {
  double v = 0;
  return ParseFloatText(Text, v) ? v : 0;
}

std::int32_t SproytJournalInt(const std::string& Text) {
  std::int32_t v = 0;
  return ParseIntText(Text, v) ? v : 0;
}

}  // namespace

void TdBSproyt::GetRecordText(const void* Record, std::string& Text) {
  const auto* r = static_cast<const TSproytRecord*>(Record);
  Text = r->MedlemNavn.get() + " " + r->Tittel.get();
  if (Text.size() > 71) Text.resize(71);
}
bool TdBSproyt::InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) {
  return TdbView::InitNewRecord(FilterText, Record, View);
}
void TdBSproyt::PrepareCopy(TLinkView* View, void* Record, std::int32_t SourceFp) {
  TdbView::PrepareCopy(View, Record, SourceFp);
}
TRecordEditForm* TdBSproyt::CreateEditForm(TEntityWindow* Owner, TLinkView* View, std::int32_t Top,
                                           std::int32_t Left, std::int16_t TableNo, void* Record,
                                           const std::string& Caption) {
  auto& maker = ExtendedJournal() ? EditFormMaker2() : EditFormMaker();
  if (!maker.IsSet()) return TdbView::CreateEditForm(Owner, View, Top, Left, TableNo, Record, Caption);
  return maker(Owner, View, this, TableNo, Record, Caption);
}
TEditFormMakerSlot<TdBSproyt>& TdBSproyt::EditFormMaker() {
  static TEditFormMakerSlot<TdBSproyt> slot("TdBSproyt::EditFormMaker");
  return slot;
}
TEditFormMakerSlot<TdBSproyt>& TdBSproyt::EditFormMaker2() {
  static TEditFormMakerSlot<TdBSproyt> slot("TdBSproyt::EditFormMaker2");
  return slot;
}
namespace {
bool sproytExtendedJournal = false;
}
bool TdBSproyt::ExtendedJournal() { return sproytExtendedJournal; }
void TdBSproyt::SetExtendedJournal(bool On) { sproytExtendedJournal = On; }
TEntityViewForm* TdBSproyt::CreateOverviewForm(TEntityWindow* Owner, std::int16_t ViewType,
                                               std::uint32_t RecMask, std::int32_t L1,
                                               std::int32_t L2, std::int32_t L3,
                                               const std::string& Filter) {
  if (!OverviewMaker().IsSet())
    return TdbView::CreateOverviewForm(Owner, ViewType, RecMask, L1, L2, L3, Filter);
  return OverviewMaker()(Owner, this, ViewType, RecMask, L1, L2, L3, Filter);
}
TOverviewMakerSlot<TdBSproyt>& TdBSproyt::OverviewMaker() {
  static TOverviewMakerSlot<TdBSproyt> slot("TdBSproyt::OverviewMaker");
  return slot;
}
THookSlot<bool(TLinkView*, TSproytOversiktDefaults&)>& TdBSproyt::OverviewDefaults() {
  static THookSlot<bool(TLinkView*, TSproytOversiktDefaults&)> slot("TdBSproyt::OverviewDefaults");
  return slot;
}
bool TdBSproyt::CanEdit(TRecordEditForm*, TLinkView*, const void*, std::string& Reason) {
  Reason.clear();
  return true;
}
bool TdBSproyt::GetLabelTexts(const void*, std::string& Title, std::string& Body) {
  Title.clear();
  Body.clear();
  return true;
}
bool TdBSproyt::PrintRecord(TEntityWindow*, TEntityPrint*, const void*, bool) { return false; }
std::int32_t TdBSproyt::CountTreatments(std::int32_t FromDay, std::int32_t ToDay,
                                        std::int32_t MedlemFp, std::int32_t Number,
                                        const std::string& Text) {
  std::int32_t i1 = MedlemFp, i2 = FromDay, i3 = ToDay;
  std::string s1 = Text, s2 = std::to_string(Number), s3;
  if (!SproytJournalQuery(*this, SproytFn::CountOfMember, i1, i2, i3, s1, s2, s3)) return 0;
  return i1;
}

TSproytGjodselInnhold TdBSproyt::GetFertilizerContent(std::int32_t Fp) {
  TSproytGjodselInnhold out;
  if (Fp <= 0 || !dBLink || TableNo <= 0) return out;
  std::uint8_t buffer[48] = {};
  std::int32_t i1 = Fp, i2 = 0;
  std::string text;
  if (!dBLink->QueryDatabase2(TableNo, SproytFn::FertilizerContent, i1, i2, text, buffer,
                              sizeof buffer) ||
      dBLink->LastQueryResult <= 0)
    return out;
  float v[6];
  std::memcpy(v, buffer, sizeof v);
  out.NitrogenNO3 = v[0];
  out.NitrogenNH4 = v[1];
  out.NitrogenTotal = v[2];
  out.Fosfor = v[3];
  out.Kalium = v[4];
  out.Kalsium = v[5];
  return out;
}

void TdBSproyt::GetFertigationWater(std::int32_t Fp, std::int32_t& LiterPrDag,
                                    std::int32_t& MaxLiterPrTime) {
  LiterPrDag = MaxLiterPrTime = 0;
  if (Fp < 1) return;
  std::int32_t i1 = Fp, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  if (!SproytJournalQuery(*this, SproytFn::FertigationWater, i1, i2, i3, s1, s2, s3)) return;
  LiterPrDag = i1;
  MaxLiterPrTime = i2;
}

void TdBSproyt::BuildTankTable(const TSproytRecord& Record, TStrFpList& List) {
  const double factor = Record.KonsFaktor > 1 ? Record.KonsFaktor : 1.0;
  // At least five product columns: up to the last named of slots 5-9.
  int last = 4;
  for (int i = SproytMiddelRader - 1; i >= 5; --i) {
    if (StrNotBlank(Record.Middel[i].Navn.get())) {
      last = i;
      break;
    }
  }
  List.Clear();
  std::string header = "JF05Tank\r\nJF05Liter";
  for (int i = 0; i <= last; ++i) header += "\r\nJF11" + Record.Middel[i].Navn.get();
  List.SetHeader(header);
  const double total = Record.LiterVann;
  double fluid = total / factor;
  if (fluid <= 0) return;
  const double tank = Record.TankVolum < 5 ? 600.0 : static_cast<double>(Record.TankVolum);
  for (int n = 1; fluid > 0; ++n) {
    const double litres = std::min(fluid, tank);
    fluid -= litres;
    std::string line = std::to_string(n) + "\r\n" + FloatText(0, litres);
    for (int i = 0; i <= last; ++i)
      line += "\r\n" + FloatText(0, Record.Middel[i].Mengde * litres * factor / total);
    List.AddLine(line, 0);
  }
}

TRecordEditForm* TdBSproytLink::CreateEditForm(TEntityWindow*, TLinkView*, std::int32_t, std::int32_t,
                                               std::int16_t, void*, const std::string&) {
  return nullptr;
}
bool TdBSproytLink::GetFieldLinks(std::int32_t SproytFp, std::string& Text) {
  Text.clear();
  std::int32_t i1 = SproytFp, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  if (!SproytJournalQuery(*this, SproytLinkFn::FieldsOf, i1, i2, i3, s1, s2, s3)) return false;
  Text = s1;
  return true;
}

void TdBSproytLink::SetFieldLinks(std::int32_t SproytFp, std::int32_t Day,
                                  const std::string& FieldText) {
  std::int32_t i1 = SproytFp, i2 = Day, i3 = 0;
  std::string s1 = FieldText, s2, s3;
  SproytJournalQuery(*this, SproytLinkFn::SetLinks, i1, i2, i3, s1, s2, s3);
}

void TdBSproytLink::SetFieldLinksWithSums(std::int32_t SproytFp, std::int32_t Day,
                                          const std::string& FieldText, double& Areal,
                                          double& StripeAreal, double& RadLengde,
                                          std::int32_t& AntTre, std::int32_t& Minutter) {
  Areal = StripeAreal = RadLengde = 0;
  AntTre = Minutter = 0;
  std::int32_t i1 = SproytFp, i2 = Day, i3 = 0;
  std::string s1 = FieldText, s2, s3;
  if (!SproytJournalQuery(*this, SproytLinkFn::SetLinks, i1, i2, i3, s1, s2, s3)) return;
  // "area|stripe area|row length|trees|minutes"; a missing value reads 0.
  std::string rest = s1;
  Areal = SproytJournalNumber(TakeField(rest, U'|'));
  StripeAreal = SproytJournalNumber(TakeField(rest, U'|'));
  RadLengde = SproytJournalNumber(TakeField(rest, U'|'));
  AntTre = SproytJournalInt(TakeField(rest, U'|'));
  Minutter = SproytJournalInt(TakeField(rest, U'|'));
}

std::int32_t TdBSproytLink::LinkGroupFields(std::int32_t MedlemFp, std::int32_t SproytFp,
                                            std::int32_t Day, const std::string& HovedGruppe,
                                            double& Areal, double& StripeAreal,
                                            double& RadLengde, std::int32_t& AntTre) {
  Areal = StripeAreal = RadLengde = 0;
  AntTre = 0;
  if (MedlemFp == 0 || SproytFp == 0 || Day < 100 || StrIsBlank(HovedGruppe)) return 0;
  ShortStr<30> group;
  group.set(HovedGruppe);
  std::int32_t i1 = MedlemFp, i2 = SproytFp, i3 = Day;
  std::string s1 = group.get(), s2, s3;
  if (!SproytJournalQuery(*this, SproytLinkFn::LinkGroupFields, i1, i2, i3, s1, s2, s3)) return 0;
  Areal = i1 / 100.0;
  RadLengde = i2 / 100.0;
  AntTre = i3;
  StripeAreal = SproytJournalNumber(s2);
  return SproytJournalInt(s1);
}

bool TdBSproytLink::RemoveLinksForYearChange(std::int32_t SproytFp) {
  std::int32_t i1 = SproytFp, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  return SproytJournalQuery(*this, SproytLinkFn::RemoveForYearChange, i1, i2, i3, s1, s2, s3);
}
