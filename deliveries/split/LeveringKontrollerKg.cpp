/*
 * Compares what was delivered with what became of it: kg sorted, put on pallets, sent on waybills
 * and left in silos. The constructor builds every control, connects the buttons and lastly calls
 * ShowDelivery, which reads the delivery into levering_ and fetches the other figures by one query
 * and one silo lookup. The buttons for pallets, sortings and silos open further windows for the
 * same record number, fp_. Only the date out of store can be changed, and saving it works on a
 * freshly locked copy of the record, not on levering_.
 */
#include "deliveries/split/LeveringKontrollerKg.h"

#include <QGridLayout>
#include <QHBoxLayout>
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

// A figure the form shows, never typed.
TMyEdit* KgEdit(QWidget* Parent, const char* Name, int W = 90) {
  TMyEdit* e = NamedEdit(Parent, Name, W);
  // Sets both the tag and the editable flag, since the tag marks the field as a figure and
  // SetEditable stops the typing.
  e->SetTag(TLeveringKontrollerKg::ReadOnlyTag);
  e->SetEditable(false);
  return e;
}

}  // namespace levkgkontroll

using namespace levkgkontroll;

// ShowDelivery has to stay the last call: it writes to the controls created here and uses them
// without testing for null. The destructor is defined in this source file because the header only
// forward declares TLeveringRecord, which unique_ptr needs complete to delete.
TLeveringKontrollerKg::TLeveringKontrollerKg(QWidget* Owner, std::int32_t LeveringFp)
    : TMyLanForm(Owner), fp_(LeveringFp), levering_(std::make_unique<TLeveringRecord>()) {
  setObjectName("LeveringKontrollerKg");
  SetLanCaptions("Kontroller kg", "Check kg", "Kontroller kg");
  // The delivery and its dates, then a table of kg: a line per place the
  // fruit went, its kg and its difference from the delivered kg in kg and
  // per cent; the buttons below.
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(12, 10, 12, 10);
  grid->addWidget(NamedLabel(this, "LMedlem", "Medlem", "Member", ""), 0, 0);
  EMedlem = KgEdit(this, "EMedlem", 400);
  grid->addWidget(EMedlem, 0, 1, 1, 3);
  grid->addWidget(NamedLabel(this, "LLev", "Levering", "Delivery", ""), 1, 0);
  ELev = KgEdit(this, "ELev", 400);
  grid->addWidget(ELev, 1, 1, 1, 3);
  grid->addWidget(NamedLabel(this, "LDatoInn", "Inn på lager", "Into store", ""), 2, 0);
  DDatoInn = NamedDate(this, "DDatoInn", 100);
  // A date field does not come from KgEdit, so it is locked and tagged by hand.
  DDatoInn->setEnabled(false);
  SetTagOf(DDatoInn, ReadOnlyTag);
  grid->addWidget(DDatoInn, 2, 1);
  auto* out = new QHBoxLayout;
  out->addWidget(NamedLabel(this, "LDatoUt", "Ut av lager", "Out of store", ""));
  DDatoUt = NamedDate(this, "DDatoUt", 100);
  out->addWidget(DDatoUt);
  BtnDatoUt = NamedButton(this, "BtnDatoUt", "<-", "<-", "<-");
  out->addWidget(BtnDatoUt);
  out->addStretch(1);
  grid->addLayout(out, 2, 2, 1, 3);

  grid->addWidget(NamedLabel(this, "LKg", "Kg", "Kg", ""), 3, 1);
  grid->addWidget(NamedLabel(this, "LAvvikKg", "Avvik kg", "Difference kg", ""), 3, 2);
  grid->addWidget(NamedLabel(this, "LAvvikPst", "Avvik %", "Difference %", ""), 3, 3);
  // A line per place the fruit went: its caption, its kg and, where it has
  // them, its differences in kg and per cent; the fields named as before.
  const struct {
    const char* Caption;  // object name
    const char* Bokmal;
    const char* English;
    // The address of the form's own field, so that the loop below can both create the control and
    // store it in its member.
    TMyEdit** Kg;
    const char* KgName;
    TMyEdit** DifferenceKg;  // null: none
    const char* DifferenceKgName;
    TMyEdit** DifferencePct;
    const char* DifferencePctName;
  } lines[] = {
      {"LKgLev", "Levert", "Delivered", &EKgLev, "EKgLev", nullptr, "", nullptr, ""},
      {"LKgSortert", "Sortert", "Sorted", &EKgSortert, "EKgSortert", &EKgAvvikSortert1,
       "EKgAvvikSortert1", &EKgAvvikSortert2, "EKgAvvikSortert2"},
      {"LKl1Kl2", "Klasse 1 og 2", "Class 1 and 2", &KgSortetKl1Kl2, "KgSortetKl1Kl2", nullptr, "",
       nullptr, ""},
      {"LKgPaller", "På paller", "On pallets", &EKgPaller, "EKgPaller", &EKgAvvikPaller1,
       "EKgAvvikPaller1", &EKgAvvikPaller2, "EKgAvvikPaller2"},
      {"LKgFraktBrev", "På fraktbrev", "On waybills", &EKgFraktBrev, "EKgFraktBrev",
       &EKgAvvikFraktbrev1, "EKgAvvikFraktbrev1", &EKgAvvikFraktbrev2, "EKgAvvikFraktbrev2"},
      {"LKgSilo", "I silo", "In silos", &EKgSilo, "EKgSilo", nullptr, "", nullptr, ""},
  };
  // The six lines take the grid rows 4 to 9; row 10 stretches and row 11 holds the buttons.
  // Another line in the table therefore means moving those two rows down as well.
  int row = 4;
  for (const auto& line : lines) {
    grid->addWidget(NamedLabel(this, line.Caption, line.Bokmal, line.English, ""), row, 0);
    grid->addWidget(*line.Kg = KgEdit(this, line.KgName), row, 1);
    // Only the kg pointer is tested, so a line must give both difference fields or neither.
    if (line.DifferenceKg) {
      grid->addWidget(*line.DifferenceKg = KgEdit(this, line.DifferenceKgName), row, 2);
      grid->addWidget(*line.DifferencePct = KgEdit(this, line.DifferencePctName), row, 3);
    }
    ++row;
  }
  grid->setColumnStretch(4, 1);
  grid->setRowStretch(10, 1);

  auto* buttons = new QHBoxLayout;
  BtnOK = NamedButton(this, "BtnOK", "&Lagre", "&Save", "&Lagre");
  BtnOK->SetUserLevel(-1);
  // Stays off until the date out is typed or set by BtnDatoUt, so an unchanged delivery is not
  // written.
  BtnOK->setEnabled(false);
  BtnClose = NamedButton(this, "BtnClose", "Lukk", "Close", "Lukk");
  BntVisPaller = NamedButton(this, "BntVisPaller", "Vis paller", "Show pallets", "Vis pallar");
  BtnVisSortering = NamedButton(this, "BtnVisSortering", "Vis sortert", "Show sorted", "Vis sortert");
  BtnShowSilo = NamedButton(this, "BtnShowSilo", "Vis Silo", "Show silo", "Vis silo");
  for (QWidget* b : {static_cast<QWidget*>(BtnOK), static_cast<QWidget*>(BtnClose),
                     static_cast<QWidget*>(BntVisPaller), static_cast<QWidget*>(BtnVisSortering),
                     static_cast<QWidget*>(BtnShowSilo)})
    buttons->addWidget(b);
  buttons->addStretch(1);
  grid->addLayout(buttons, 11, 0, 1, 5);
  resize(560, 330);

  // The button names the day it sets, in every language (its caption, so
  // that showing or translating the form keeps the day).
  const std::string today = "<- " + DateText(true, true, TodayDayNumber());
  BtnDatoUt->SetCaptions(today, today, today);
  BtnDatoUt->SetLan(CurrentLan);

  connect(BtnDatoUt, &QPushButton::clicked, this, [this] { BtnDatoUtClick(); });
  // Qt sends textEdited for typing only, not for text set by the program. ShowDelivery can thus
  // fill in the date without enabling the save button, and BtnDatoUtClick has to enable it itself.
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

// Fills the form from the record first, then from the query and the silo table. Each source may be
// absent: without the record the form stays empty, without the query's answer the figures read
// from the record still stand.
void TLeveringKontrollerKg::ShowDelivery() {
  TLeveringRecord& l = *levering_;
  if (!dBLevering || !dBLevering->GetRecord(fp_, &l)) {
    BtnShowSilo->setEnabled(false);
    return;
  }
  // The weighed kg counts when it rounds to something other than 0, otherwise the estimate does.
  // With 0.4 weighed and 812.6 estimated the delivery shows 813 kg; with 790.2 weighed it shows
  // 790.
  const double levKg = std::round(l.KgVegd) != 0 ? std::round(l.KgVegd) : std::round(l.KgEstimert);
  EMedlem->SetStr(IntText(l.MedlemNr) + " " + l.ProdusentNavn.get());
  ELev->SetStr(IntText(l.LeveringNr) + " " + FloatShortText(1, l.AntKasser) + " " +
               l.Enhet.get() + " " + l.Undergruppe.get());
  // DatoInn is a date value and anything below 100 counts as not set, the same limit as in
  // BtnOKClick. DatoUt is a day number, where 0 means still in store.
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
  // sorted goes into the query as the delivery's record number and comes back as the sorted kg, so
  // it may be read as kg only after the query has succeeded.
  std::int32_t sorted = fp_, pallets = 0, waybills = 0;
  if (dBLink && dBLevering->TableNo > 0 &&
      dBLink->QueryS1I3(dBLevering->TableNo, LeveringSplitFn::DeliveryKgFigures, s1, sorted, pallets,
                        waybills)) {
    // The kg of class 1 and 2 comes back as text in s1, beside the three whole numbers.
    const double kl12 = std::strtod(s1.c_str(), nullptr);
    EKgSortert->SetStr(IntText(sorted));
    EKgPaller->SetStr(IntText(pallets));
    EKgFraktBrev->SetStr(IntText(waybills));
    KgSortetKl1Kl2->SetStr(FloatText(0, kl12));
    auto show = [](TMyEdit* Kg, TMyEdit* Pct, const TKgAvvik& a) {
      Kg->SetStr(FloatText(0, a.Kg));
      Pct->SetStr(FloatShortText(1, a.Prosent));
    };
    // The base differs: sorted kg is held against the delivered kg, while pallets and waybills are
    // held against the sorted kg of class 1 and 2.
    show(EKgAvvikSortert1, EKgAvvikSortert2, KgAvvik(sorted, levKg));
    show(EKgAvvikPaller1, EKgAvvikPaller2, KgAvvik(pallets, kl12));
    show(EKgAvvikFraktbrev1, EKgAvvikFraktbrev2, KgAvvik(waybills, kl12));
  } else {
    EKgSortert->SetStr("");
    EKgPaller->SetStr("");
    EKgFraktBrev->SetStr("");
  }
  // Asked for separately, so the silo line is filled even when the query above gave nothing.
  const std::int32_t silo = dBSiloInnUt ? dBSiloInnUt->GetDeliveryKgInSilos(fp_) : 0;
  EKgSilo->SetStr(IntText(silo));
  BtnShowSilo->setEnabled(silo > 1);
}

void TLeveringKontrollerKg::BtnDatoUtClick() {
  DDatoUt->SetDayNumber(TodayDayNumber());
  BtnOK->setEnabled(true);
}

// Reads the record again under lock, so that what others saved since the form opened is kept and
// only the store dates are worked on. Without the lock nothing is written.
void TLeveringKontrollerKg::BtnOKClick() {
  auto l = std::make_unique<TLeveringRecord>();
  if (dBLevering && dBLevering->ReadAndLock(fp_, l.get())) {
    // A delivery booked out needs a date into store; one that has none gets the present time
    // before LeveringBookOut runs.
    if (l->DatoInn < 100) l->DatoInn = NowDateTime();
    LeveringBookOut(*l, DDatoUt->GetDayNumber());
    dBLevering->WriteRecord(l.get());
  }
  close();
}

// Opens the pallet overview by its registered name, so this file does not depend on that form's
// class. The caption carries its language versions between broken bars, each ending in the same
// delivery and member text.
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

// Builds the caption once per language, since SetLanCaptions takes finished texts; the home-packed
// note is picked by LanString for the same language number. Without a sorting table nothing opens.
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

// Shows the delivery's silo movements in a general table window, placed a little inside this one.
void TLeveringKontrollerKg::BtnShowSiloClick() {
  if (!dBSiloInnUt) return;
  auto* f = new TdBForm(this, dBSiloInnUt, 1004, 12, 1, fp_, 0, 0, std::string());
  f->setObjectName("SiloForDelivery");
  f->move(x() + 200, y() + 120);
  f->show();
}

// Built with record number 0 instead of a chosen delivery. The sample texts are set after
// construction because the constructor has already run ShowDelivery by then.
void RegisterLeveringKontrollerKgForLayout() {
  RegisterForm("TLeveringKontrollerKg", [](QWidget* Owner) -> QWidget* {
    auto* f = new TLeveringKontrollerKg(Owner, 0);
    f->EMedlem->SetStr("101 Nordgard Kari");
    f->ELev->SetStr("1042 7 KASSE AKANE");
    return f;
  });
}

#include "moc_LeveringKontrollerKg.cpp"
