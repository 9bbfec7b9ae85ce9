/*
 * Names and pre-fills the records of the table "KontrollVege", and packs and unpacks the filter
 * text that carries a type from an overview to a new record. Records arrive as raw bytes, so the
 * methods copy them into a TKontrollVegeRecord and, where they change something, copy the result
 * back. A new record goes through the base set-up first, then gets the filter's type and that
 * type's weight limits from the code table.
 */
#include "sorting/MyKontrollVege.h"

#include <cstring>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"

TdBKontrollVege* dBKontrollVege = nullptr;

namespace {
TKontrollVegeRecord AsCheck(const void* Record) {
  TKontrollVegeRecord r;
  std::memcpy(&r, Record, sizeof r);
  return r;
}
}  // namespace

std::string KontrollVegeFilterType(const std::string& FilterText) {
  // Both "|KASSE|0" and "|KASSE" give "KASSE"; a text without any bar gives an empty type.
  const std::size_t first = FilterText.find('|');
  if (first == std::string::npos) return {};
  const std::size_t second = FilterText.find('|', first + 1);
  return FilterText.substr(first + 1, second == std::string::npos ? std::string::npos
                                                                  : second - first - 1);
}

std::string KontrollVegeFilter(const std::string& Type, std::int64_t PakkeriGln) {
  return "|" + Type + "|" + std::to_string(PakkeriGln);
}

TdBKontrollVege::TdBKontrollVege(TEntityWindow* Owner)
    : TTableForms(Owner, "KontrollVege", KontrollVegeRecordSize) {
  Caption1 = "¦KontrollVeging¦CheckWeight¦KontrollVeging¦¦";
  Caption2 = "¦KontrollVeginger¦CheckWeights¦KontrollVegingar¦¦";
}

void TdBKontrollVege::GetRecordText(const void* Record, std::string& Text) {
  const TKontrollVegeRecord r = AsCheck(Record);
  Text = r.VegeType.get();
  // A record without a date shows the type alone, and the space is added only when a type stands
  // before the date.
  if (r.Dato > 0) Text += (Text.empty() ? "" : " ") + DateText(true, true, r.Dato);
}

bool TdBKontrollVege::GetLabelTexts(const void*, std::string& Title, std::string& Body) {
  Title = TableName;
  Body.clear();
  return true;
}

bool TdBKontrollVege::PrintRecord(TEntityWindow*, TEntityPrint*, const void*, bool) {
  return false;
}

void TdBKontrollVege::InitRecord(void* Record) {
  // The base clearing has to come first, or it would wipe the packing house set below.
  TdbView::InitRecord(Record);
  TKontrollVegeRecord r = AsCheck(Record);
  if (LoginProfile.SubPacker) {
    r.PakkeriGln = LoginProfile.OwnGLN;
    r.PakkeriNavn.set(Utf8Left(CurrentUser.Name.get(), 30));
  } else {
    r.PakkeriGln = OwnPakkeri().Gln;
    r.PakkeriNavn.set(Utf8Left(OwnPakkeri().Name, 30));
  }
  std::memcpy(Record, &r, sizeof r);
}

bool TdBKontrollVege::ApplyTypeLimits(const std::string& Type, TKontrollVegeRecord& Record) {
  if (!dBFK || TrimText(Type).empty()) return false;
  // The code is read into a local record, so Record is not touched until the type has been found.
  TFKRecord code{};
  if (!dBFK->GetCode("KV", Type, &code)) return false;
  Record.KgForventa = KontrollVegeKgForventa(code);
  Record.KgMin1 = KontrollVegeKgMin1(code);
  Record.KgMin2 = KontrollVegeKgMin2(code);
  Record.KgMinSnitt = KontrollVegeKgMinSnitt(code);
  return true;
}

bool TdBKontrollVege::InitNewRecord(const std::string& FilterText, void* Record,
                                    TLinkView* View) {
  if (!TdbView::InitNewRecord(FilterText, Record, View)) return false;
  TKontrollVegeRecord r = AsCheck(Record);
  const std::string type = TrimText(KontrollVegeFilterType(FilterText));
  if (!type.empty()) {
    r.VegeType.set(Utf8Left(type, 30));
    // The result can be ignored: a type missing from the code table still stays on the record,
    // just without limits.
    ApplyTypeLimits(type, r);
  }
  std::memcpy(Record, &r, sizeof r);
  return true;
}
