#include "orders/invoice/FakturaSetDato.h"

#include <string>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"

namespace {

constexpr const char* kSetDatoBadDate = "¦Ugyldig dato¦Not a valid date¦Ugyldig dato¦¦";

}  // namespace

TFakturaSetDatoSentMottatt::TFakturaSetDatoSentMottatt(QWidget* Owner, std::int32_t Count)
    : TMyLanForm2(Owner) {
  setObjectName("FakturaSetDatoSentMottatt");
  const std::string caption = std::to_string(Count) + " ";
  SetLanCaptions(caption + LanString(1, "¦valgt¦selected¦valgt¦¦"),
                 caption + LanString(2, "¦valgt¦selected¦valgt¦¦"),
                 caption + LanString(3, "¦valgt¦selected¦valgt¦¦"));
  resize(330, 130);
  Panel1->setGeometry(8, 8, 314, 80);
  CSendt = NamedCheck(Panel1, "CSendt", "Sett dato sendt til", "Set day sent to",
                      "Sett dato sendt til");
  CSendt->setGeometry(8, 10, 190, 19);
  CSendt->setChecked(true);
  DDate1 = NamedDate(Panel1, "DDate1", 96);
  DDate1->setGeometry(206, 8, 96, 21);
  CMottatt = NamedCheck(Panel1, "CMottatt", "Sett dato mottatt til", "Set day received to",
                        "Sett dato motteke til");
  CMottatt->setGeometry(8, 44, 190, 19);
  CMottatt->setChecked(false);
  DDate2 = NamedDate(Panel1, "DDate2", 96);
  DDate2->setGeometry(206, 42, 96, 21);
  DDate1->SetDayNumber(TodayDayNumber());
  DDate2->SetDayNumber(TodayDayNumber());
  BtnCancel->setGeometry(8, 96, 75, 25);
  BtnOK->setGeometry(88, 96, 75, 25);
  // A checked day that is no date keeps the dialog open.
  BtnOK->SetModalResult(0);
  connect(BtnOK, &QPushButton::clicked, this, [this] {
    if ((CSendt->isChecked() && (!DDate1->IsValid() || DDate1->GetDayNumber() <= 0)) ||
        (CMottatt->isChecked() && (!DDate2->IsValid() || DDate2->GetDayNumber() <= 0))) {
      UiBridge().MessageDlg(LanText(kSetDatoBadDate), TMsgDlgType::Warning, mbOK);
      return;
    }
    SetModalResult(mrOk);
  });
  AnchorAtCurrentSize(this);
}

std::int32_t TFakturaSetDatoSentMottatt::SentDay() const {
  if (!CSendt->isChecked() || !DDate1->IsValid()) return 0;
  return DDate1->GetDayNumber() > 0 ? DDate1->GetDayNumber() : 0;
}

std::int32_t TFakturaSetDatoSentMottatt::ReceivedDay() const {
  if (!CMottatt->isChecked() || !DDate2->IsValid()) return 0;
  return DDate2->GetDayNumber() > 0 ? DDate2->GetDayNumber() : 0;
}
