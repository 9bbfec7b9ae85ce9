/*
 * Creates, opens and prints grower analyses and fetches their figures from the server.
 * OpenForProducer ties the parts together: it looks up the member's analysis and opens it, or
 * prepares a new record with InitNewRecord and fills in the producer. The server functions check
 * the link and the table number, send local variables and read the answer from those same
 * variables. The settings are one global object that ReadSettings fills and WriteSettings sends
 * back, so it must be read before it is changed and written.
 */
#include "fields/MyGrenvakta.h"

#include <cstring>
#include <vector>

#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/net/dBLink.h"
#include "ui/print/uPrintBase.h"

TdBGrenvakta* dBGrenvakta = nullptr;

TdBGrenvakta::TdBGrenvakta(TEntityWindow* Owner)
    : TTableForms(Owner, "Grenvakta", GrenvaktaRecordSize) {
  // The option may have been set before the table existed, so the current flag is applied to the
  // new object's captions here.
  SetAltTitle(AltTitle, this);
}

void TdBGrenvakta::SetAltTitle(bool On, TdBGrenvakta* Table) {
  AltTitle = On;
  // Without a table only the flag is kept; the constructor picks it up later.
  if (!Table) return;
  Table->Caption1 = On ? "¦Hagesyn Pluss¦Hagesyn Pluss¦¦" : "¦Analyse¦Analysis¦¦";
  Table->Caption2 = On ? "¦Hagesyn Pluss¦Hagesyn Pluss¦¦" : "¦Analyser¦Analysis¦¦";
}

// Record is raw memory, so it is copied into a typed local, changed and copied back whole. It must
// hold at least sizeof(TGrenvaktaRecord) bytes.
bool TdBGrenvakta::InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) {
  if (!TdbView::InitNewRecord(FilterText, Record, View)) return false;
  TGrenvaktaRecord r;
  std::memcpy(&r, Record, sizeof r);
  r.Opprettet = NowDateTime();
  r.OpprettetAv.set(CurrentUser.Name.get());
  std::memcpy(Record, &r, sizeof r);
  return true;
}

void TdBGrenvakta::EditCaption(const void* Record, std::string& Caption) {
  TGrenvaktaRecord r;
  std::memcpy(&r, Record, sizeof r);
  Caption = Title() + " for " + r.Navn.get();
}

// Only a TPrintbase can draw this; with another printer or no record nothing is printed. CurrentY
// is left 1 below the rule, where further output can go on.
bool TdBGrenvakta::PrintRecord(TEntityWindow*, TEntityPrint* Print, const void* Record, bool) {
  auto* p = dynamic_cast<TPrintbase*>(Print);
  if (!p || !Record) return false;
  TGrenvaktaRecord r;
  std::memcpy(&r, Record, sizeof r);
  double y = p->PrintHeader();
  p->SetFontSize(14);
  p->SetBold(true);
  y = p->PrintAt(r.Navn.get(), 0, 0, y, 0);
  y += 0.5;
  p->DrawLine(0, y, p->PrintableWidth(), y, 0.1);
  p->SetFontSize(12);
  p->SetBold(false);
  p->CurrentY = y + 1;
  return true;
}

bool TdBGrenvakta::FindFpByMedlem(std::int32_t MedlemFp, std::int32_t& Fp) {
  Fp = 0;
  if (!dBLink || !CheckBound("FindFpByMedlem")) return false;
  std::int32_t i1 = MedlemFp, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  if (!dBLink->QueryDataBase(TableNo, GrenvaktaFn::FindFpByMedlem, i1, i2, i3, s1, s2, s3))
    return false;
  // The record number comes back in i2, which went out as 0, so an answer of 0 or less counts as
  // no analysis and Fp stays 0.
  if (i2 <= 0) return false;
  Fp = i2;
  return true;
}

TRecordEditForm* TdBGrenvakta::OpenForProducer(TEntityWindow* Owner,
                                               const TGrenvaktaProducer& Producer,
                                               std::int32_t Left, std::int32_t Top) {
  std::int32_t fp = 0;
  // Once an analysis is found, the result of opening it is final: a null form, for instance for a
  // locked record, does not lead on to a second analysis for the same member.
  if (Producer.MedlemFp > 0 && FindFpByMedlem(Producer.MedlemFp, fp))
    return OpenEditFormByFp(Owner, fp, Top, Left, std::string());
  TGrenvaktaRecord r;
  if (!InitNewRecord(std::string(), &r, nullptr)) return nullptr;
  // The producer's data goes in after the initialisation, so that the initialisation cannot
  // overwrite it.
  r.MedlemFp = Producer.MedlemFp;
  r.MedlemsNr = Producer.MedlemsNr;
  r.Navn.set(Producer.Navn);  // cut to 60 characters
  r.Adresse.set(Producer.Adresse);
  r.Mobil.set(Producer.Mobil);
  return OpenEditFormForCopy(Owner, nullptr, Top, Left, &r, std::string());
}

// ---------------------------------------------------------------------------
// Settings and server functions

TGrenvaktaSettings GrenvaktaSettings;

void TdBGrenvakta::ReadSettings() {
  std::string text;
  // A failed read may leave something in text; clearing it makes the settings come from an empty
  // text instead of half a file.
  if (!dBLink || !dBLink->ReadServerConfig(GrenvaktaConfigFile, text)) text.clear();
  GrenvaktaSettings = GrenvaktaSettingsOf(text);
}

bool TdBGrenvakta::WriteSettings() {
  return dBLink && dBLink->WriteServerConfig(GrenvaktaConfigFile,
                                             GrenvaktaSettingsText(GrenvaktaSettings));
}

bool TdBGrenvakta::DeliveryFigures(TGvDeliveryBuffer& Buffer) {
  if (!dBLink || !CheckBound("DeliveryFigures")) return false;
  std::int32_t i1 = 0, i2 = 0;
  std::string s;
  // Buffer holds the request and later the answer. The query works on a copy, so the caller's
  // buffer is unchanged when the request fails or i1 comes back as 0 or less.
  TGvDeliveryBuffer reply = Buffer;
  if (!dBLink->QueryDatabase2(TableNo, GrenvaktaFn::DeliveryFigures, i1, i2, s, &reply,
                              sizeof reply) ||
      i1 <= 0)
    return false;
  Buffer = reply;
  return true;
}

bool TdBGrenvakta::TurnoverAnalysis(TGvTurnoverBuffer& Buffer, std::int32_t ProductionType,
                                    std::int32_t IgnoreYears) {
  if (!dBLink || !CheckBound("TurnoverAnalysis")) return false;
  // Counted after the checks, so calls without a link or a bound table are left out; PurchaseSum
  // counts its calls before its checks.
  ++TurnoverRequests;
  // i1 takes the production type out and is tested as the result code afterwards.
  std::int32_t i1 = ProductionType, i2 = IgnoreYears;
  std::string s;
  TGvTurnoverBuffer reply = Buffer;
  if (!dBLink->QueryDatabase2(TableNo, GrenvaktaFn::TurnoverAnalysis, i1, i2, s, &reply,
                              sizeof reply) ||
      i1 <= 0)
    return false;
  Buffer = reply;
  return true;
}

std::vector<std::string> TdBGrenvakta::EquipmentNames(std::int32_t Kind) {
  std::vector<std::string> names;
  if (!dBLink || !CheckBound("EquipmentNames")) return names;
  std::int32_t i1 = Kind, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  if (!dBLink->QueryDataBase(TableNo, GrenvaktaFn::EquipmentNames, i1, i2, i3, s1, s2, s3) ||
      dBLink->LastQueryResult <= 0)
    return names;
  // The reply holds one name per line; blank lines are dropped and the rest trimmed. An empty list
  // can mean a failed request as well as no names.
  for (const std::string& line : SplitTextLines(s1))
    if (!TrimText(line).empty()) names.push_back(TrimText(line));
  return names;
}

double TdBGrenvakta::PurchaseSum(std::int32_t MemberNo, std::int32_t FromDay, std::int32_t ToDay,
                                 const std::string& MainGroup, const std::string& SubGroup) {
  ++PurchaseRequests;
  // The request goes to the order table, so it needs that table's number, not this one's. Until
  // that table is listed and bound, the sum is 0.
  TdbView* orders = TableList.Find("Bestilling");
  if (!dBLink || !orders || orders->TableNo <= 0) return 0;
  std::int32_t i1 = MemberNo, i2 = FromDay, i3 = ToDay;
  std::string s1, s2 = MainGroup, s3 = SubGroup;
  // "Bestilling" 2007: the order table's purchase sum.
  if (!dBLink->QueryDataBase(orders->TableNo, 2007, i1, i2, i3, s1, s2, s3) ||
      dBLink->LastQueryResult <= 0)
    return 0;
  double value = 0;
  // The sum arrives as text in s1; text that is not a number gives 0, the same answer as a failed
  // request.
  return ParseFloatText(TrimText(s1), value) ? value : 0;
}
