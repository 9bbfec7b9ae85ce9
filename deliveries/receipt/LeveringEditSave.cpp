// Saving the goods-receipt form: the save checks in their order, the rest
// delivery of a member's announcement, leaving unsaved after routing, and
// giving back a proposed number.

#include <QGroupBox>

#include <cmath>
#include <cstring>
#include <memory>

#include "deliveries/MyLevering.h"
#include "deliveries/receipt/LeveringEdit.h"
#include "deliveries/receipt/LeveringEditRules.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"

using leveringedit::TakesInput;

namespace {

bool Blank(const std::string& Text) { return TrimText(Text).empty(); }

}  // namespace

bool TLeveringEdit::Refuse(const std::string& Message, QWidget* Control) {
  UiBridge().MessageDlg(LanText(Message), TMsgDlgType::Error, mbOK);
  FocusOn(Control);
  return false;
}

bool TLeveringEdit::SaveChecks() {
  using namespace leveringedit;
  // 1.
  if (!CheckNumberUnique()) return false;
  // 2-7: the fruit and the number, each when it can be given.
  if (Blank(FKHovedGruppe->Text()) && TakesInput(FKHovedGruppe))
    return Refuse(kNoMainGroup, FKHovedGruppe);
  if (Blank(FKUnderGruppe->Text()) && TakesInput(FKUnderGruppe))
    return Refuse(kNoVariety, FKUnderGruppe);
  if (Blank(FKKlassifisering->Text()) && TakesInput(FKKlassifisering) &&
      FKKlassifisering->isVisibleTo(this) && MemberLogin() && settings_.Classification)
    return Refuse(kNoClassification, FKKlassifisering);
  if (Blank(FKEnhet->Text()) && TakesInput(FKEnhet)) return Refuse(kNoUnit, FKEnhet);
  if (!(Crates() > 0) && TakesInput(EAntall)) return Refuse(kNoCrates, EAntall);
  if (ENr->GetInt() == 0 && TakesInput(ENr)) return Refuse(kNoNumber, ENr);
  // 8. A producer grades the quality.
  if (LoginProfile.ProducerLogin && GroupKvalitet->isVisibleTo(this) &&
      GroupKvalitet->isEnabled() && RGood->isEnabled() && !RGood->isChecked() &&
      !RMedium->isChecked() && !RWeak->isChecked())
    return Refuse(kNoQuality, GroupKvalitet);
  // 9-10. The field.
  const bool noField = DBLookupFelt[0]->CurrentFp() <= 0;
  if (settings_.FieldRequired && TakesInput(DBLookupFelt[0]) && noField)
    return Refuse(kNoField, DBLookupFelt[0]);
  if (LoginProfile.ProducerLogin && CEcological->isChecked() && TakesInput(DBLookupFelt[0]) &&
      noField)
    return Refuse(kNoOrganicField, DBLookupFelt[0]);
  // 11.
  if (CVraket->isChecked() && TrimText(EVraketGrunn->GetStr()).size() < 2)
    return Refuse(kNoRejectReason, EVraketGrunn);
  // 12. The store distribution agrees with the delivery.
  double storeCrates = EKasserRest->GetFloat();
  double storeKg = EKgRest->GetFloat();
  for (int i = 0; i < 5; ++i) {
    storeCrates += EAnt[i]->GetFloat();
    storeKg += EKg[i]->GetFloat();
  }
  if (IsBulk()) {
    double kg = KgWeighed();
    if (kg < 0.1) kg = KgEstimated();
    if (std::fabs(kg - storeKg) > 0.1) return Refuse(kBulkKgInStore, EKg[0]);
  } else {
    if (std::fabs(Crates() - storeCrates) > 1.5) return Refuse(kCratesInStore, EAnt[0]);
    double kg = KgWeighed();
    if (EKgExtrapolert->isVisibleTo(this) && EKgExtrapolert->GetFloat() > 1)
      kg = EKgExtrapolert->GetFloat();
    if (kg < 1) kg = KgEstimated();
    if (std::fabs(kg - storeKg) > 1.5) return Refuse(kKgInStore, EKg[0]);
  }
  // 13. Staff: no more crates weighed than delivered.
  if (!MemberLogin() && !IsNewDelivery() && RoundUpInt(Crates()) < CratesWeighed())
    return Refuse(FloatText(0, CratesWeighed()) + kWeighedAboveCrates, EAntall);
  TLeveringRecord& r = Rec();
  if (std::fabs(Crates() - loaded_.Crates) > 0.1 ||
      std::fabs(KgEstimated() - loaded_.KgEstimated) > 0.1 ||
      std::fabs(KgWeighed() - loaded_.KgWeighed) > 0.1)
    SetRecChangeFlags(1, r);
  if (loaded_.Number > 0 && ENr->GetInt() != loaded_.Number) SetRecChangeFlags(2, r);
  return true;
}

bool TLeveringEdit::OfferRestDelivery() {
  const TLeveringRecord& r = Rec();
  const double missing = loaded_.Crates - Crates();
  if (!(loaded_.Number == 0 && loaded_.Crates > 0 && missing > 0 && !IsNewDelivery() &&
        MemberLogin() && DDatoInn->GetDateTime() < 100))
    return true;
  const std::int32_t answer = UiBridge().MessageDlg(
      LanText("¦Skal det lages en restinnlevering på¦Make rest delivery of¦Lage restinnlevering på¦¦ ") +
          FloatText(1, missing) +
          LanText(" ¦planlagte kasser¦planned boxes¦planlagte kassar¦¦"),
      TMsgDlgType::Confirmation, mbYes | mbNo);
  if (answer != mrYes) return true;
  auto rest = std::make_unique<TLeveringRecord>(r);
  FormToRecord(rest.get());
  TLeveringRecord& n = *rest;
  n.Header.RecNo = 0;
  n.Header.RecId = 0;
  n.Header.SysId = 0;
  n.Header.Flags = 0;
  n.LeveringNr = 0;
  n.AntKasser = missing;
  n.KgEstimert = missing * r.KgPrKasse;
  n.KgVegd = 0;
  n.LeveringsDato = NowDateTime();
  n.DatoInn = 0;
  for (TLeveringLagerRad& part : n.LagerRad) {
    part.Kasser = 0;
    part.Kg = 0;
    part.DatoUt = 0;
  }
  n.KasserHosProdusent = missing;
  n.KgHosProdusent = n.KgEstimert;
  n.DatoUt = 0;
  n.KasserVegd = 0;
  n.Header.ChangedBy.set(Utf8Left(CurrentUser.Code.get(), 16));
  n.LevertSelv = 0;
  const std::string note =
      LanText("¦Rest fra innmelding¦Remains from delivery¦Rest frå innmelding¦¦ ") +
      std::to_string(ENr->GetInt()) + LanText(" ¦som var på¦which was¦som var på¦¦ ") +
      FloatText(1, loaded_.Crates) + LanText(" ¦kasser¦boxes¦kassar¦¦") + "\r\n" +
      MAnmerk->toPlainText().toStdString();
  n.Anmerkning.set(Utf8Left(note, 255));
  if (!Table() || !Table()->WriteRecord(&n)) {
    UiBridge().MessageDlg(LanText("¦Restinnlevering ble ikke lagret¦The rest delivery was not saved"
                                  "¦Restinnleveringa vart ikkje lagra¦¦"),
                          TMsgDlgType::Error, mbOK);
    return false;
  }
  return true;
}

void TLeveringEdit::OKBtnClick(QObject* Sender) {
  if (Sender != nullptr && Sender != OKBtn) {
    OKBtn->click();
    return;
  }
  // A count saved without leaving its field is given all the same.
  if (EAntall->hasFocus()) EAntallCommitted();
  if (!SaveChecks()) return;
  if (!OfferRestDelivery()) return;
  TdBEdit::OKBtnClick(Sender);
}

bool TLeveringEdit::CanClose() {
  if (!SentToGrading && !SentToSilo) return true;
  std::string where;
  if (SentToGrading) where = LanText("¦Sortering¦Sorting¦Sortering¦¦");
  if (SentToSilo) where += (where.empty() ? "" : "/") + LanText("Silo");
  const std::string question =
      LanText("¦Levering er sendt til " + where + ", men du har ikke lagret levering¦Delivery sent to " +
              where + ", but you have not saved delivery¦Levering er sendt til " + where +
              ", men du har ikkje lagra levering¦¦") +
      "\r\n\r\n" +
      LanText("¦Slette levering og fjerne levering fra¦Delete delivery and remove delivery from"
              "¦Slette levering og fjerna levering i frå¦¦ ") +
      where;
  if (UiBridge().MessageDlg(question, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes) return false;
  UndoRouting();
  return true;
}

void TLeveringEdit::EditDone(int Cancelled) {
  if (Cancelled == 0) return;
  // A new delivery abandoned: its proposed number goes back to the member's
  // series.
  auto* table = dynamic_cast<TdBLevering*>(Table());
  // The number proposed when the form opened (the buffer may already be
  // reset by the cancel), else the one shown.
  const std::int32_t number = proposedNumber_ > 0 ? proposedNumber_ : ENr->GetInt();
  // An announcement opened without a number and left gives back the number
  // it was offered too, so that the member's series has no gap.
  const bool offered = proposedNumber_ > 0;
  if (table && number > 0 && (offered || (IsNewDelivery() && (Appended() || NumberedOnOpen)))) {
    table->ReleaseNumber(number);
    // The abandoned record leaves without the number it was only offered.
    Rec().LeveringNr = 0;
  }
}

void TLeveringEdit::IsRecLockedTimerTimer() {
  // While weighing runs the lock stays fresh: the edit clock restarts before
  // the base's 30-minute check.
  if (WeighingRunning) RestartEditClock();
  TdBEdit::IsRecLockedTimerTimer();
}
