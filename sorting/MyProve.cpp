#include "sorting/MyProve.h"

#include <cstring>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyString.h"
#include "foundation/net/dBLink.h"

TdBProve* dBProve = nullptr;
TdBProveItem* dBProveItem = nullptr;

TdBProve::TdBProve(TEntityWindow* Owner) : TdbView(Owner, "Prove", ProveRecordSize) {
  Caption1 = "¦Prøve¦Test¦Prøve¦¦";
  Caption2 = "¦Prøver¦Tests¦Prøver¦¦";
}

TEditFormMakerSlot<TdBProve>& TdBProve::EditFormMaker() {
  static TEditFormMakerSlot<TdBProve> slot("TdBProve::EditFormMaker");
  return slot;
}

TOverviewMakerSlot<TdBProve>& TdBProve::OverviewMaker() {
  static TOverviewMakerSlot<TdBProve> slot("TdBProve::OverviewMaker");
  return slot;
}

TRecordEditForm* TdBProve::CreateEditForm(TEntityWindow* Owner, TLinkView* View, std::int32_t,
                                          std::int32_t, std::int16_t TableNo, void* Record,
                                          const std::string& Caption) {
  return EditFormMaker()(Owner, View, this, TableNo, Record, Caption);
}

TEntityViewForm* TdBProve::CreateOverviewForm(TEntityWindow* Owner, std::int16_t ViewType,
                                              std::uint32_t RecMask, std::int32_t L1,
                                              std::int32_t L2, std::int32_t L3,
                                              const std::string& Filter) {
  return OverviewMaker()(Owner, this, ViewType, RecMask, L1, L2, L3, Filter);
}

bool TdBProve::GetLabelTexts(const void*, std::string& Title, std::string& Body) {
  Title = TableName;
  Body.clear();
  return true;
}

void TdBProve::InitRecord(void* Record) {
  TdbView::InitRecord(Record);
  TProveRecord r;
  std::memcpy(&r, Record, sizeof r);
  if (LoginProfile.SubPacker) {
    r.PakkeriGln = LoginProfile.OwnGLN;
    r.PakkeriNavn.set(Utf8Left(CurrentUser.Name.get(), 30));
  } else {
    r.PakkeriGln = OwnPakkeri().Gln;
    r.PakkeriNavn.set(Utf8Left(OwnPakkeri().Name, 30));
  }
  std::memcpy(Record, &r, sizeof r);
}

bool TdBProve::AgeLocked(const TProveRecord& Record, double Now, std::int32_t Level,
                         std::string& Reason) {
  if (Record.Header.RecNo <= 0 || Record.DatoProve <= 0 || Level > 10) return false;
  if (Now - Record.DatoProve <= Level) return false;
  Reason = LanString(CurrentLan, "¦Du kan ikke endre etter¦You cannot change after¦Du kan ikkje endra etter¦¦") +
           " " + std::to_string(Level) + " " + LanString(CurrentLan, "¦dager¦days¦dager¦¦");
  return true;
}

bool TdBProve::CanEdit(TRecordEditForm* EditForm, TLinkView* View, const void* Record,
                       std::string& Reason) {
  if (!TdbView::CanEdit(EditForm, View, Record, Reason)) return false;
  if (!LoginProfile.StaffLogin && !LoginProfile.SubPacker) {
    Reason = LanString(CurrentLan, "¦Kun lesetilgang¦Read only¦Berre lesetilgang¦¦");
    return false;
  }
  TProveRecord r;
  std::memcpy(&r, Record, sizeof r);
  return !AgeLocked(r, NowDateTime(), CurrentUser.Level, Reason);
}

std::string TdBProve::TitlesUsed() {
  std::string text;
  if (dBLink == nullptr || !dBLink->QueryS1(TableNo, ProveView::TitlesFunction, text)) return {};
  if (dBLink->LastQueryResult <= 0) return {};
  return text;
}

TdBProveItem::TdBProveItem(TEntityWindow* Owner)
    : TdbView(Owner, "ProveItem", ProveItemRecordSize) {
  Caption1 = "¦Prøve underdel¦Test item¦Prøve underdel¦¦";
  Caption2 = "¦Prøve underdeler¦Test items¦Prøve underdeler¦¦";
}
