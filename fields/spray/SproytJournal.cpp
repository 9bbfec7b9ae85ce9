// The spraying journal's table operations: new and copied treatments, the
// edit-form choice, the printout, the tank table and the server functions of
// the treatment and link tables.
#include "fields/MySproyt.h"

void TdBSproyt::GetRecordText(const void* Record, std::string& Text) {
  TdbView::GetRecordText(Record, Text);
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
std::int32_t TdBSproyt::CountTreatments(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                        const std::string&) {
  return 0;
}
TSproytGjodselInnhold TdBSproyt::GetFertilizerContent(std::int32_t) { return {}; }
void TdBSproyt::GetFertigationWater(std::int32_t, std::int32_t& LiterPrDag,
                                    std::int32_t& MaxLiterPrTime) {
  LiterPrDag = MaxLiterPrTime = 0;
}
void TdBSproyt::BuildTankTable(const TSproytRecord&, TStrFpList&) {}

TRecordEditForm* TdBSproytLink::CreateEditForm(TEntityWindow*, TLinkView*, std::int32_t, std::int32_t,
                                               std::int16_t, void*, const std::string&) {
  return nullptr;
}
bool TdBSproytLink::GetFieldLinks(std::int32_t, std::string& Text) {
  Text.clear();
  return false;
}
void TdBSproytLink::SetFieldLinks(std::int32_t, std::int32_t, const std::string&) {}
void TdBSproytLink::SetFieldLinksWithSums(std::int32_t, std::int32_t, const std::string&,
                                          double& Areal, double& StripeAreal, double& RadLengde,
                                          std::int32_t& AntTre, std::int32_t& Minutter) {
  Areal = StripeAreal = RadLengde = 0;
  AntTre = Minutter = 0;
}
std::int32_t TdBSproytLink::LinkGroupFields(std::int32_t, std::int32_t, std::int32_t,
                                            const std::string&, double& Areal,
                                            double& StripeAreal, double& RadLengde,
                                            std::int32_t& AntTre) {
  Areal = StripeAreal = RadLengde = 0;
  AntTre = 0;
  return 0;
}
bool TdBSproytLink::RemoveLinksForYearChange(std::int32_t) { return false; }
