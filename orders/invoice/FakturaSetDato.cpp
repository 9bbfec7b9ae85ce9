/*
 * Builds a small dialog with two pairs of check box and date and hands the answer out as two day
 * numbers. The OK button has no result of its own: its click handler checks the ticked dates and
 * only then closes the dialog with mrOk. SentDay and ReceivedDay read the controls directly, so
 * they are to be asked while the dialog object still exists.
 */
#include "orders/invoice/FakturaSetDato.h"

#include <string>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"

namespace {

constexpr const char* kSetDatoBadDate = "¦Ugyldig dato¦Not a valid date¦Ugyldig dato¦¦";

}  // namespace

TFakturaSetDatoSentMottatt::TFakturaSetDatoSentMottatt(QWidget* Owner, std::int32_t Count)
    : TMyLanForm2(Owner) {
  setObjectName("FakturaSetDatoSentMottatt");
  // The count leads the caption in all three languages, for example "3 valgt" or "3 selected".
  const std::string caption = std::to_string(Count) + " ";
  SetLanCaptions(caption + LanString(1, "¦valgt¦selected¦valgt¦¦"),
                 caption + LanString(2, "¦valgt¦selected¦valgt¦¦"),
                 caption + LanString(3, "¦valgt¦selected¦valgt¦¦"));
  Panel1->hide();
  TFormBuilder f(this);
  // Each day beside its check box: the box says which day is set.
  CSendt = NamedCheck(f.Target(), "CSendt", "Sett dato sendt til", "Set day sent to",
                      "Sett dato sendt til");
  CSendt->setChecked(true);
  DDate1 = NamedDate(f.Target(), "DDate1", 96);
  f.Row("", {CSendt, DDate1});
  CMottatt = NamedCheck(f.Target(), "CMottatt", "Sett dato mottatt til", "Set day received to",
                        "Sett dato motteke til");
  CMottatt->setChecked(false);
  DDate2 = NamedDate(f.Target(), "DDate2", 96);
  f.Row("", {CMottatt, DDate2});
  DDate1->SetDayNumber(TodayDayNumber());
  DDate2->SetDayNumber(TodayDayNumber());
  f.AddButtons({BtnCancel, BtnOK});
  f.Finish();
  // A checked day that is no date keeps the dialog open.
  BtnOK->SetModalResult(0);
  connect(BtnOK, &QPushButton::clicked, this, [this] {
    // Only ticked rows are tested, so a bad date beside an empty box does not stop OK. With both
    // boxes off the dialog closes with mrOk and both days are 0.
    if ((CSendt->isChecked() && (!DDate1->IsValid() || DDate1->GetDayNumber() <= 0)) ||
        (CMottatt->isChecked() && (!DDate2->IsValid() || DDate2->GetDayNumber() <= 0))) {
      UiBridge().MessageDlg(LanText(kSetDatoBadDate), TMsgDlgType::Warning, mbOK);
      return;
    }
    SetModalResult(mrOk);
  });
}

std::int32_t TFakturaSetDatoSentMottatt::SentDay() const {
  // Tests the same things as the OK handler, because the methods can also be called when that
  // check has not run.
  if (!CSendt->isChecked() || !DDate1->IsValid()) return 0;
  return DDate1->GetDayNumber() > 0 ? DDate1->GetDayNumber() : 0;
}

std::int32_t TFakturaSetDatoSentMottatt::ReceivedDay() const {
  if (!CMottatt->isChecked() || !DDate2->IsValid()) return 0;
  return DDate2->GetDayNumber() > 0 ? DDate2->GetDayNumber() : 0;
}

#include "moc_FakturaSetDato.cpp"
