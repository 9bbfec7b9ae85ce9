#include "deliveries/split/LeveringKontrollerKg.h"

#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <cstdlib>
#include <string>

#include "deliveries/LeveringCalc.h"
#include "deliveries/MyLevering.h"
#include "deliveries/MySilo.h"
#include "records/deliveries/DeliverySplitRecords.h"
#include "records/deliveries/LeveringRecord.h"
#include "deliveries/split/LeveringSplittCalc.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "records/sorting/SorteringRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/udBForm.h"

namespace levkgkontroll {

TMyEdit* KgEdit(QWidget* Parent, const char* Name, int X, int Y, int W = 90) {
  TMyEdit* e = NamedEdit(Parent, Name, W);
  e->setGeometry(X, Y, W, 21);
  e->SetTag(TLeveringKontrollerKg::ReadOnlyTag);
  e->SetEditable(false);
  return e;
}

}  // namespace levkgkontroll

using namespace levkgkontroll;

TLeveringKontrollerKg::TLeveringKontrollerKg(QWidget* Owner, std::int32_t LeveringFp)
    : TMyLanForm(Owner), fp_(LeveringFp), levering_(std::make_unique<TLeveringRecord>()) {
  setObjectName("LeveringKontrollerKg");
  SetLanCaptions("Kontroller kg", "Check kg", "Kontroller kg");
  resize(560, 330);
  PlaceLabel(NamedLabel(this, "LMedlem", "Medlem", "Member", ""), 12, 14, 120);
  EMedlem = KgEdit(this, "EMedlem", 140, 12, 400);
  PlaceLabel(NamedLabel(this, "LLev", "Levering", "Delivery", ""), 12, 40, 120);
  ELev = KgEdit(this, "ELev", 140, 38, 400);
  PlaceLabel(NamedLabel(this, "LDatoInn", "Inn på lager", "Into store", ""), 12, 66, 120);
  DDatoInn = NamedDate(this, "DDatoInn", 100);
  DDatoInn->setGeometry(140, 64, 100, 21);
  DDatoInn->setEnabled(false);
  SetTagOf(DDatoInn, ReadOnlyTag);
  PlaceLabel(NamedLabel(this, "LDatoUt", "Ut av lager", "Out of store", ""), 260, 66, 120);
  DDatoUt = NamedDate(this, "DDatoUt", 100);
  DDatoUt->setGeometry(350, 64, 100, 21);
  BtnDatoUt = NamedButton(this, "BtnDatoUt", "<-", "<-", "<-");
  BtnDatoUt->setGeometry(455, 62, 90, 25);

  PlaceLabel(NamedLabel(this, "LKg", "Kg", "Kg", ""), 140, 96, 120);
  PlaceLabel(NamedLabel(this, "LAvvikKg", "Avvik kg", "Difference kg", ""), 240, 96, 120);
  PlaceLabel(NamedLabel(this, "LAvvikPst", "Avvik %", "Difference %", ""), 340, 96, 120);
  PlaceLabel(NamedLabel(this, "LKgLev", "Levert", "Delivered", ""), 12, 118, 120);
  EKgLev = KgEdit(this, "EKgLev", 140, 116);
  PlaceLabel(NamedLabel(this, "LKgSortert", "Sortert", "Sorted", ""), 12, 144, 120);
  EKgSortert = KgEdit(this, "EKgSortert", 140, 142);
  EKgAvvikSortert1 = KgEdit(this, "EKgAvvikSortert1", 240, 142);
  EKgAvvikSortert2 = KgEdit(this, "EKgAvvikSortert2", 340, 142);
  PlaceLabel(NamedLabel(this, "LKl1Kl2", "Klasse 1 og 2", "Class 1 and 2", ""), 12, 170, 120);
  KgSortetKl1Kl2 = KgEdit(this, "KgSortetKl1Kl2", 140, 168);
  PlaceLabel(NamedLabel(this, "LKgPaller", "På paller", "On pallets", ""), 12, 196, 120);
  EKgPaller = KgEdit(this, "EKgPaller", 140, 194);
  EKgAvvikPaller1 = KgEdit(this, "EKgAvvikPaller1", 240, 194);
  EKgAvvikPaller2 = KgEdit(this, "EKgAvvikPaller2", 340, 194);
  PlaceLabel(NamedLabel(this, "LKgFraktBrev", "På fraktbrev", "On waybills", ""), 12, 222, 120);
  EKgFraktBrev = KgEdit(this, "EKgFraktBrev", 140, 220);
  EKgAvvikFraktbrev1 = KgEdit(this, "EKgAvvikFraktbrev1", 240, 220);
  EKgAvvikFraktbrev2 = KgEdit(this, "EKgAvvikFraktbrev2", 340, 220);
  PlaceLabel(NamedLabel(this, "LKgSilo", "I silo", "In silos", ""), 12, 248, 120);
  EKgSilo = KgEdit(this, "EKgSilo", 140, 246);

  BtnOK = NamedButton(this, "BtnOK", "&Lagre", "&Save", "&Lagre");
  BtnOK->setGeometry(12, 290, 80, 25);
  BtnOK->SetUserLevel(-1);
  BtnOK->setEnabled(false);
  BtnClose = NamedButton(this, "BtnClose", "Lukk", "Close", "Lukk");
  BtnClose->setGeometry(100, 290, 80, 25);
  BntVisPaller = NamedButton(this, "BntVisPaller", "Vis paller", "Show pallets", "Vis pallar");
  BntVisPaller->setGeometry(200, 290, 100, 25);
  BtnVisSortering = NamedButton(this, "BtnVisSortering", "Vis sortert", "Show sorted", "Vis sortert");
  BtnVisSortering->setGeometry(308, 290, 100, 25);
  BtnShowSilo = NamedButton(this, "BtnShowSilo", "Vis Silo", "Show silo", "Vis silo");
  BtnShowSilo->setGeometry(416, 290, 100, 25);

  BtnDatoUt->setText(QString::fromStdString("<- " + DateText(true, true, TodayDayNumber())));

  connect(BtnDatoUt, &QPushButton::clicked, this, [this] { BtnDatoUtClick(); });
  connect(DDatoUt, &QLineEdit::textEdited, this, [this] { BtnOK->setEnabled(true); });
  connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  connect(BtnClose, &QPushButton::clicked, this, [this] { close(); });
  connect(BntVisPaller, &QPushButton::clicked, this, [this] { BntVisPallerClick(); });
  connect(BtnVisSortering, &QPushButton::clicked, this, [this] { BtnVisSorteringClick(); });
  connect(BtnShowSilo, &QPushButton::clicked, this, [this] { BtnShowSiloClick(); });
  AnchorAtCurrentSize(this);
  ShowDelivery();
}

TLeveringKontrollerKg::~TLeveringKontrollerKg() = default;

void TLeveringKontrollerKg::ShowDelivery() {
  TLeveringRecord& l = *levering_;
  if (!dBLevering || !dBLevering->GetRecord(fp_, &l)) {
    BtnShowSilo->setEnabled(false);
    return;
  }
  const double levKg = std::round(l.KgVegd) != 0 ? std::round(l.KgVegd) : std::round(l.KgEstimert);
  EMedlem->SetStr(IntText(l.MedlemNr) + " " + l.ProdusentNavn.get());
  ELev->SetStr(IntText(l.LeveringNr) + " " + FloatShortText(1, l.AntKasser) + " " +
               l.Enhet.get() + " " + l.Undergruppe.get());
  if (l.DatoInn >= 100)
    DDatoInn->SetDate(l.DatoInn);
  else
    DDatoInn->SetDateText("");
  if (l.DatoUt > 0)
    DDatoUt->SetDayNumber(l.DatoUt);
  else
    DDatoUt->SetDateText("");
  EKgLev->SetStr(FloatText(0, levKg));

  std::string s1;
  std::int32_t sorted = fp_, pallets = 0, waybills = 0;
  if (dBLink && dBLevering->TableNo > 0 &&
      dBLink->QueryS1I3(dBLevering->TableNo, LeveringSplitFn::DeliveryKgFigures, s1, sorted, pallets,
                        waybills)) {
    const double kl12 = std::strtod(s1.c_str(), nullptr);
    EKgSortert->SetStr(IntText(sorted));
    EKgPaller->SetStr(IntText(pallets));
    EKgFraktBrev->SetStr(IntText(waybills));
    KgSortetKl1Kl2->SetStr(FloatText(0, kl12));
    auto show = [](TMyEdit* Kg, TMyEdit* Pct, const TKgAvvik& a) {
      Kg->SetStr(FloatText(0, a.Kg));
      Pct->SetStr(FloatShortText(1, a.Prosent));
    };
    show(EKgAvvikSortert1, EKgAvvikSortert2, KgAvvik(sorted, levKg));
    show(EKgAvvikPaller1, EKgAvvikPaller2, KgAvvik(pallets, kl12));
    show(EKgAvvikFraktbrev1, EKgAvvikFraktbrev2, KgAvvik(waybills, kl12));
  } else {
    EKgSortert->SetStr("");
    EKgPaller->SetStr("");
    EKgFraktBrev->SetStr("");
  }
  const std::int32_t silo = dBSiloInnUt ? dBSiloInnUt->GetDeliveryKgInSilos(fp_) : 0;
  EKgSilo->SetStr(IntText(silo));
  BtnShowSilo->setEnabled(silo > 1);
}

void TLeveringKontrollerKg::BtnDatoUtClick() {
  DDatoUt->SetDayNumber(TodayDayNumber());
  BtnOK->setEnabled(true);
}

void TLeveringKontrollerKg::BtnOKClick() {
  auto l = std::make_unique<TLeveringRecord>();
  if (dBLevering && dBLevering->ReadAndLock(fp_, l.get())) {
    if (l->DatoInn < 100) l->DatoInn = NowDateTime();
    LeveringBookOut(*l, DDatoUt->GetDayNumber());
    dBLevering->WriteRecord(l.get());
  }
  close();
}

void TLeveringKontrollerKg::BntVisPallerClick() {
  const TLeveringRecord& l = *levering_;
  const std::string text = IntText(l.LeveringNr) + " " + l.Undergruppe.get() + " / " +
                           IntText(l.MedlemNr) + " " + l.ProdusentNavn.get();
  TScreenArgs a;
  a.Table = TableList.Find("Palle");
  a.ViewType = PalleSplitView::OfDeliveryType;
  a.ViewNo = PalleSplitView::OfDelivery;
  a.P1 = 1;
  a.P2 = fp_;
  a.P3 = fp_;
  a.Caption = "¦Paller for " + text + "¦Pallets for " + text + "¦Pallar for " + text + "¦¦";
  a.Left = 120;
  a.Top = 90;
  OpenScreen("TPalleoversiktForEnLevering", this, a);
}

void TLeveringKontrollerKg::BtnVisSorteringClick() {
  TdbView* sortings = TableList.Find("Sortering");
  if (!sortings) return;
  const TLeveringRecord& l = *levering_;
  const std::string text =
      IntText(l.LeveringNr) + " - " + IntText(l.MedlemNr) + " " + l.ProdusentNavn.get();
  auto caption = [&](int Lan, const char* Prefix) {
    return Prefix + text +
           (l.HjemmePakket ? LanString(Lan, " -- ¦HJEMMEPAKKA¦HOME PACKED¦HEIMEPAKKA¦¦ --")
                           : std::string());
  };
  auto* f = new TdBForm(this, sortings, SorteringView::OfDeliveryType, 1, 1, fp_, 0, 0,
                        std::string());
  f->setObjectName("SortedForDelivery");
  f->SetLanCaptions(caption(1, "Sorteringer for "), caption(2, "Sorterings for "),
                    caption(3, "Sorteringar for "));
  f->move(x() + 90, y() + 110);
  f->show();
}

void TLeveringKontrollerKg::BtnShowSiloClick() {
  if (!dBSiloInnUt) return;
  auto* f = new TdBForm(this, dBSiloInnUt, 1004, 12, 1, fp_, 0, 0, std::string());
  f->setObjectName("SiloForDelivery");
  f->move(x() + 200, y() + 120);
  f->show();
}

void RegisterLeveringKontrollerKgForLayout() {
  RegisterForm("TLeveringKontrollerKg", [](QWidget* Owner) -> QWidget* {
    auto* f = new TLeveringKontrollerKg(Owner, 0);
    f->EMedlem->SetStr("101 Nordgard Kari");
    f->ELev->SetStr("1042 7 KASSE AKANE");
    return f;
  });
}
