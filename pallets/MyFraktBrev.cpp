#include "pallets/MyFraktBrev.h"

TdBFraktBrev* dBFraktBrev = nullptr;
TdBFraktbrevItem* dBFraktbrevItem = nullptr;

TdBFraktBrev::TdBFraktBrev(TEntityWindow* Owner)
    : TdbView(Owner, "FraktBrev", FraktBrevRecordSize) {
  Caption1 = "¦FraktBrev¦Consignment¦FraktBrev¦¦";
  Caption2 = "¦FraktBrev¦Consignments¦FraktBrev¦¦";
  NumberOnOpen = true;
  DocsAsIndex = true;
}

void TdBFraktBrev::GetRecordText(const void*, std::string& Text) { Text.clear(); }
void TdBFraktBrev::PrepareCopy(TLinkView*, void* Record, std::int32_t) {
  static_cast<TFraktBrevRecord*>(Record)->FraktBrevNr = 0;
}
bool TdBFraktBrev::PrintRecord(TEntityWindow*, TEntityPrint*, const void*, bool) { return false; }
bool TdBFraktBrev::CanEdit(TRecordEditForm* EditForm, TLinkView* View, const void* Record,
                           std::string& Reason) {
  return TdbView::CanEdit(EditForm, View, Record, Reason);
}
void TdBFraktBrev::InitRecord(void* Record) { TdbView::InitRecord(Record); }
void TdBFraktBrev::SetSenderFromMember(TFraktBrevRecord&, const TMedlemRecord&) {}
void TdBFraktBrev::SetBuyerFromMember(TFraktBrevRecord&, const TMedlemRecord&) {}
bool TdBFraktBrev::GetFraktBrevNr(std::int32_t, std::int32_t& Nr, std::string& Code,
                                  std::string& Error) {
  Nr = 0;
  Code.clear();
  Error = "ERROR";
  return false;
}
std::int32_t TdBFraktBrev::GetFraktBrevNrOfFp(std::int32_t) { return 0; }
bool TdBFraktBrev::GetFinishedState(std::int32_t, std::int32_t& Pallets, std::string& Reason,
                                    std::int32_t& Reported) {
  Pallets = Reported = 0;
  Reason.clear();
  return false;
}
bool TdBFraktBrev::ConfirmIfUnfinished(QWidget*, std::int32_t, const std::string&) { return true; }
std::string TdBFraktBrev::GetOrderNumbersText(std::int32_t) { return {}; }
bool TdBFraktBrev::GetPalletPoolMessage(std::int32_t, std::string& Text) {
  Text.clear();
  return false;
}
bool TdBFraktBrev::CheckForDispatch(std::int32_t, std::string& Errors) {
  Errors.clear();
  return false;
}
bool TdBFraktBrev::UpdateFromPallet(std::int32_t) { return false; }
bool TdBFraktBrev::ChooseOrder(QWidget*, std::int16_t, const std::string&, std::int32_t&) {
  return false;
}

TdBFraktbrevItem::TdBFraktbrevItem(TEntityWindow* Owner)
    : TdbView(Owner, "FraktbrevItem", FraktbrevItemRecordSize) {
  Caption1 = "¦FraktbrevItem¦Consignment Item¦FraktbrevItem¦¦";
  Caption2 = "¦FraktbrevItem¦Consignment Items¦FraktbrevItem¦¦";
}

void TdBFraktbrevItem::GetRecordText(const void*, std::string& Text) { Text.clear(); }
bool TdBFraktbrevItem::PrintRecord(TEntityWindow*, TEntityPrint*, const void*, bool) {
  return false;
}
bool TdBFraktbrevItem::CanEdit(TRecordEditForm* EditForm, TLinkView* View, const void* Record,
                               std::string& Reason) {
  return TdbView::CanEdit(EditForm, View, Record, Reason);
}
TRecordEditForm* TdBFraktbrevItem::CreateEditForm(TEntityWindow*, TLinkView*, std::int32_t,
                                                  std::int32_t, std::int16_t, void*,
                                                  const std::string&) {
  return nullptr;
}
bool TdBFraktbrevItem::GetPrintLine(std::int32_t, void*) { return false; }
