#include "pallets/MyPalle.h"

TdBPalle* dBPalle = nullptr;

TdBPalle::TdBPalle(TEntityWindow* Owner) : TdbView(Owner, "Palle", PalleRecordSize) {
  Caption1 = "¦Palle¦Pallet¦Palle¦¦";
  Caption2 = "¦Paller¦Pallets¦Pallar¦¦";
}

TEditFormMakerSlot<TdBPalle>& TdBPalle::EditFormMaker() {
  static TEditFormMakerSlot<TdBPalle> slot("TPalleEdit");
  return slot;
}

TPalletContext TdBPalle::CurrentContext() { return {}; }

void TdBPalle::GetRecordText(const void* Record, std::string& Text) {
  Text = std::to_string(static_cast<const TPalleRecord*>(Record)->PalleNr);
}

void TdBPalle::PrepareCopy(TLinkView*, void* Record, std::int32_t) {
  static_cast<TPalleRecord*>(Record)->PalleNr = 0;
}

bool TdBPalle::PrintRecord(TEntityWindow*, TEntityPrint*, const void*, bool) { return false; }

TRecordEditForm* TdBPalle::CreateEditForm(TEntityWindow* Owner, TLinkView* View, std::int32_t Top,
                                          std::int32_t Left, std::int16_t TableNo, void* Record,
                                          const std::string& Caption) {
  return TdbView::CreateEditForm(Owner, View, Top, Left, TableNo, Record, Caption);
}

bool TdBPalle::CanEdit(TRecordEditForm* EditForm, TLinkView* View, const void* Record,
                       std::string& Reason) {
  return TdbView::CanEdit(EditForm, View, Record, Reason);
}

void TdBPalle::InitRecord(void* Record) { TdbView::InitRecord(Record); }

std::int32_t TdBPalle::RequiredEditLevel(double, double) { return 5; }
bool TdBPalle::EditRule(const TPalleRecord&, bool, std::int32_t, double, std::string& Reason) {
  Reason.clear();
  return true;
}
void TdBPalle::InitPallet(TPalleRecord&, const TPalletContext&, double) {}
void TdBPalle::MovePallet(TPalleRecord&, const TPalletContext&, double) {}
std::string TdBPalle::AppendPosHistory(const std::string& History, const std::string&) {
  return History;
}
std::string TdBPalle::Sscc(const TPalleRecord&) { return {}; }
std::string TdBPalle::PalletTypeText(std::uint8_t) { return {}; }
std::string TdBPalle::PalletBatchStampAt(double) { return {}; }
void TdBPalle::PalletBatchStamp(std::string& Text) { Text.clear(); }
std::int32_t TdBPalle::FindPalletFp(std::int32_t, std::int32_t) { return 0; }
bool TdBPalle::GetPalletSummary(const TPalleRecord&, TPalletSummary& Summary) {
  Summary = {};
  return false;
}
std::int32_t TdBPalle::GetPackageCount(const TPalleRecord&) { return 0; }
void TdBPalle::GetPalletKgAndBoxes(const TPalleRecord&, std::int32_t& Packages, double& Kg) {
  Packages = 0, Kg = 0;
}
bool TdBPalle::GetPalletFraktBrevFp(std::int32_t, std::int32_t& FraktBrevFp) {
  FraktBrevFp = 0;
  return false;
}
std::int32_t TdBPalle::CheckDuplicatePallets(const std::string&, std::string& Text) {
  Text.clear();
  return 0;
}
bool TdBPalle::CountPalletsForDelivery(std::int32_t, std::int32_t& Count) {
  Count = 0;
  return false;
}
bool TdBPalle::GetDeliveryPalletCounts(std::int32_t, std::int32_t& N1, std::int32_t& N2,
                                       std::int32_t& N3) {
  N1 = N2 = N3 = 0;
  return false;
}
std::int32_t TdBPalle::GetPalletContentCount(std::int32_t) { return 0; }
bool TdBPalle::GetPalletLockInfo(std::int32_t, TPalleLockInfo& Info) {
  Info = {};
  return false;
}
void TdBPalle::SetPalletPosition(TPalleRecord&) {}
void TdBPalle::PrintPalletSheet(TEntityWindow*, TEntityPrint*, const TPalleRecord&) {}
bool TdBPalle::ExportPalletsXml(const std::vector<std::int32_t>&, std::int32_t& PalletCount,
                                std::string&, std::int32_t& LineCount) {
  PalletCount = LineCount = 0;
  return false;
}
