// The store distribution of the goods-receipt form: the rows of the "Lager"
// tab kept in line with the delivery's crates and kg.
//
// Placeholder bodies: the rows are loaded and stored as they stand; the
// distribution itself is filled in here.

#include <cstring>

#include "deliveries/receipt/LeveringEdit.h"
#include "foundation/lib/ShortStr.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"

void TLeveringEdit::DistributeToStore(int ChangedRow) { (void)ChangedRow; }

void TLeveringEdit::SetStoreEditable() {}

void TLeveringEdit::SetBulkStore(double Kg) { (void)Kg; }

void TLeveringEdit::FillStoreDatesOut() {}

void TLeveringEdit::EKasserChange(int Row) { (void)Row; }

void TLeveringEdit::EKg1Change(int Row) { (void)Row; }

void TLeveringEdit::DDatoInnChange() {}

void TLeveringEdit::BtnDateOutClick(int Row) { (void)Row; }

void TLeveringEdit::DDatoUtPartChange(int Row) { (void)Row; }

void TLeveringEdit::BtnDatoUtClick() {}

void TLeveringEdit::DDatoUtChange() {}

void TLeveringEdit::BtnDatoInnClick() {}

void TLeveringEdit::EPosChange(int Row) { (void)Row; }

void TLeveringEdit::FKRomFKChanged(int Row) { (void)Row; }

void TLeveringEdit::StoreToForm(const TLeveringRecord& Record) {
  for (int i = 0; i < LeveringLagerRader; ++i) {
    const TLeveringLagerRad& r = Record.LagerRad[i];
    FKRom[i]->SetItem(r.Rom.get());
    EPos[i]->SetInt(r.Posisjon);
    EAnt[i]->SetFloat(r.Kasser);
    EKg[i]->SetInt(r.Kg);
    DDatoUt[i]->SetDayNumber(r.DatoUt);
    EAnm[i]->SetStr(r.Kommentar.get());
  }
  EKasserRest->SetFloat(Record.KasserHosProdusent);
  EKgRest->SetFloat(Record.KgHosProdusent);
  DDatoInn->SetDateTime(Record.DatoInn);
  DDatoUt0->SetDayNumber(Record.DatoUt);
}

void TLeveringEdit::StoreFromForm(TLeveringRecord& Record) {
  for (int i = 0; i < LeveringLagerRader; ++i) {
    TLeveringLagerRad& r = Record.LagerRad[i];
    r.Rom.set(FKRom[i]->currentText().toStdString());
    r.Posisjon = static_cast<std::int16_t>(EPos[i]->GetInt());
    r.Kasser = EAnt[i]->GetFloat();
    r.Kg = EKg[i]->GetInt();
    r.DatoUt = DDatoUt[i]->GetDayNumber();
    r.Kommentar.set(EAnm[i]->GetStr());
  }
  Record.KasserHosProdusent = EKasserRest->GetFloat();
  Record.KgHosProdusent = EKgRest->GetFloat();
  Record.DatoInn = DDatoInn->GetDateTime();
  Record.DatoUt = DDatoUt0->GetDayNumber();
}
