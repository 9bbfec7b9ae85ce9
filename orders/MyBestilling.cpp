#include "orders/MyBestilling.h"

TdBBestilling* dBBestilling = nullptr;

TdBBestilling::TdBBestilling(TEntityWindow* Owner)
    : TdbView(Owner, "Bestilling", BestillingRecordSize) {
  Caption1 = "¦Bestilling¦Orders¦Bestilling¦¦";
  Caption2 = "¦Bestillingar¦Orders¦Bestillingar¦¦";
}

TEditFormMakerSlot<TdBBestilling>& TdBBestilling::EditFormMaker() {
  static TEditFormMakerSlot<TdBBestilling> slot("TdBBestilling::EditFormMaker");
  return slot;
}

TOverviewMakerSlot<TdBBestilling>& TdBBestilling::OverviewMaker() {
  static TOverviewMakerSlot<TdBBestilling> slot("TdBBestilling::OverviewMaker");
  return slot;
}

TdBBestilling::TEditFormKind TdBBestilling::ChooseEditForm(const TBestillingRecord&, std::int32_t) {
  return TEditFormKind::Edit;
}
std::int32_t TdBBestilling::LoggedInMemberNo() { return 0; }
void TdBBestilling::GetRecordText(const void* Record, std::string& Text) {
  TdbView::GetRecordText(Record, Text);
}
void TdBBestilling::PrepareCopy(TLinkView* View, void* Record, std::int32_t SourceFp) {
  TdbView::PrepareCopy(View, Record, SourceFp);
}
bool TdBBestilling::PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                                bool IncludeText) {
  return TdbView::PrintRecord(Form, Print, Record, IncludeText);
}
bool TdBBestilling::GetLabelTexts(const void* Record, std::string& Title, std::string& Body) {
  return TdbView::GetLabelTexts(Record, Title, Body);
}
bool TdBBestilling::InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) {
  return TdbView::InitNewRecord(FilterText, Record, View);
}
TRecordEditForm* TdBBestilling::CreateEditForm(TEntityWindow* Owner, TLinkView* View,
                                               std::int32_t, std::int32_t, std::int16_t TableNo_,
                                               void* Record, const std::string& Caption) {
  return EditFormMaker()(Owner, View, this, TableNo_, Record, Caption);
}
bool TdBBestilling::CanEdit(TRecordEditForm* EditForm, TLinkView* View, const void* Record,
                            std::string& Reason) {
  return TdbView::CanEdit(EditForm, View, Record, Reason);
}
void TdBBestilling::InitRecord(void* Record) { TdbView::InitRecord(Record); }
TEntityViewForm* TdBBestilling::CreateOverviewForm(TEntityWindow* Owner, std::int16_t ViewType,
                                                   std::uint32_t RecMask, std::int32_t L1,
                                                   std::int32_t L2, std::int32_t L3,
                                                   const std::string& Filter) {
  return OverviewMaker()(Owner, this, ViewType, RecMask, L1, L2, L3, Filter);
}
void TdBBestilling::AddOrdersFromItems(TEntityWindow*, const std::string&, TLinkView*,
                                       const std::string&, std::int32_t, std::int32_t,
                                       std::int32_t) {}
bool TdBBestilling::SetDelivered(TLinkView*, double) { return false; }
void TdBBestilling::CancelOrder(TLinkView*) {}
std::int32_t TdBBestilling::SetSupplierOfSelected(TLinkView*, std::int64_t, const std::string&) {
  return 0;
}
std::int32_t TdBBestilling::SetHandledByOfSelected(TLinkView*, std::int64_t, const std::string&) {
  return 0;
}
std::int32_t TdBBestilling::BookStockChange(const TBestillingRecord&, double) { return 0; }
std::int32_t TdBBestilling::StockUnits(double) { return 0; }
TBestillingLocks TdBBestilling::GetLocks(const TBestillingRecord&) { return {}; }
double TdBBestilling::GetPeriodSum(const std::string&, const std::string&, std::int32_t,
                                   std::int32_t, std::int32_t, const std::string&) {
  return 0;
}
double TdBBestilling::GetPurchaseSum(std::int32_t, std::int32_t, std::int32_t, const std::string&,
                                     const std::string&) {
  return 0;
}
bool TdBBestilling::GetLockState(std::int32_t, bool& FlagR, bool& FlagA) {
  FlagR = FlagA = false;
  return false;
}
bool TdBBestilling::GetCrateProgress(std::int32_t, double& Ordered, double& Made,
                                     std::int32_t& Count) {
  Ordered = Made = 0;
  Count = 0;
  return false;
}
