#include "orders/MyFaktura.h"

TdBFaktura* dBFaktura = nullptr;

TdBFaktura::TdBFaktura(TEntityWindow* Owner) : TdbView(Owner, "Faktura", FakturaRecordSize) {
  Caption1 = "¦Faktura¦Invoice¦¦";
  Caption2 = "¦Fakturaer¦Invoices¦¦";
}

bool TdBFaktura::GetLabelTexts(const void*, std::string& Title, std::string& Body) {
  Title = TableName;
  Body.clear();
  return true;
}

TRecordEditForm* TdBFaktura::CreateEditForm(TEntityWindow* Owner, TLinkView* View, std::int32_t Top,
                                            std::int32_t Left, std::int16_t TableNo, void* Record,
                                            const std::string& Caption) {
  if (!EditFormMaker().IsSet())
    return TdbView::CreateEditForm(Owner, View, Top, Left, TableNo, Record, Caption);
  return EditFormMaker()(Owner, View, this, TableNo, Record, Caption);
}

TEditFormMakerSlot<TdBFaktura>& TdBFaktura::EditFormMaker() {
  static TEditFormMakerSlot<TdBFaktura> slot("TdBFaktura::EditFormMaker");
  return slot;
}

void TdBFaktura::EditCaption(const void* Record, std::string& Caption) {
  TdbView::EditCaption(Record, Caption);
}

TEntityViewForm* TdBFaktura::CreateOverviewForm(TEntityWindow* Owner, std::int16_t ViewType,
                                                std::uint32_t RecMask, std::int32_t L1,
                                                std::int32_t L2, std::int32_t L3,
                                                const std::string& Filter) {
  if (!OverviewMaker().IsSet())
    return TdbView::CreateOverviewForm(Owner, ViewType, RecMask, L1, L2, L3, Filter);
  return OverviewMaker()(Owner, this, ViewType, RecMask, L1, L2, L3, Filter);
}

TOverviewMakerSlot<TdBFaktura>& TdBFaktura::OverviewMaker() {
  static TOverviewMakerSlot<TdBFaktura> slot("TdBFaktura::OverviewMaker");
  return slot;
}

std::int32_t TdBFaktura::NextInvoiceNo() { return 0; }
void TdBFaktura::GetSums(std::int32_t, bool, double&, double&) {}
bool TdBFaktura::GetServerSums(std::int32_t, double& SumA, double& SumB) {
  SumA = SumB = 0;
  return false;
}
bool TdBFaktura::ArchivePdf(TLinkView*, QWidget*, const TFakturaRecord&) { return false; }
