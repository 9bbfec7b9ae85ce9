// The order lines of a waybill day, weighed and packed per producer.

#include "orders/ProduserPlukk.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "orders/BestillingEdit.h"
#include "orders/MyBestilling.h"
#include "records/orders/BestillingRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"
#include "ui/print/Print.h"

namespace {

// Shows the order lines of one day, for one producer or for all, and lets the user weigh orders,
// type packed quantities and print a packing note, a customer list or item totals. The constructor
// builds the controls, reads the producer and loads the list; later changes of producer or day go
// through Refresh, which rebuilds the list and sets the buttons. The producer_ record is the
// shared state: without a record number in it the form shows all producers. Toolbar presses arrive
// in FormMessage as the button's tag. Weighing and typing change the order record first, and the
// list is then read again.
constexpr int kTagVege = 2101;
constexpr int kTagLever = 2102;
constexpr int kTagPakkseddel = 2103;
constexpr int kTagKundeliste = 2104;
constexpr int kTagVareliste = 2105;

// The customers of listed orders ("Medlem" list type 1022, view 1005).
constexpr std::int16_t kCustomerListType = 1022;
constexpr std::int16_t kCustomerListView = 1005;

constexpr const char* kNotANumber =
    "¦Pakka antall må vere eit tal¦The packed quantity must be a number¦Pakka tal må vere eit "
    "tal¦¦";

// A substring test without regard to case, so a unit such as "Kg" or "pr. kg" counts too. For
// these orders the packed quantity is itself a weight.
bool UnitIsKg(const TBestillingRecord& O) {
  return QString::fromStdString(O.Enhet.get()).contains("kg", Qt::CaseInsensitive);
}

// The last name comes first. The space between stays even when one of the names is blank.
std::string MemberName(const TMedlemRecord& M) {
  return TrimText(M.EtterNavn.get()) + " " + TrimText(M.ForNavn.get());
}

}  // namespace

TProduserPlukkIhhtLeveringsdato::TProduserPlukkIhhtLeveringsdato(QWidget* Owner,
                                                                 const TScreenArgs& Args)
    : TProduserPlukkIhhtLeveringsdato(Owner, Args.Table, Args.P1, Args.P2, Args.P3) {}

// Day 0 means today. The producer has to be in place before InitOverview and Refresh, since both
// choose the view from it.
TProduserPlukkIhhtLeveringsdato::TProduserPlukkIhhtLeveringsdato(QWidget* Owner, TdbView* Table,
                                                                 std::uint32_t P1,
                                                                 std::int32_t ProducerFp,
                                                                 std::int32_t Day)
    : TdBForm(Owner, Table, TBareTag{}), p1_(P1) {
  const std::int32_t wanted = ProducerFp;
  SetFormName("ProduserPlukkIhhtLeveringsdato");
  SetLanCaptions("Oversikt bestillinger på fraktbrevdato", "Orders after consignment date",
                 "Oversikt bestillingar på fraktbrevdato");
  BuildControls();
  // A producer that can't be read is treated as none: the cleared record has record number 0, and
  // the form opens on all producers.
  if (wanted > 0 && dBMedlem && dBMedlem->GetRecord(wanted, &producer_))
    EMedlem->SetStr(std::to_string(producer_.MedlemsNr) + " " + MemberName(producer_));
  else
    producer_ = TMedlemRecord{};
  Date->SetDayNumber(Day != 0 ? Day : TodayDayNumber());
  HideAddCopy = true;
  HideDelete = true;
  View->PrintLayouts = "WE";
  // Text is handed in by reference, so putting Old back undoes the cell when the value is refused.
  // Both texts are trimmed before they are compared, so added blanks alone don't cause a save.
  View->OnEditCellExit = [this](TView*, std::int32_t Line, std::int32_t Col, const std::string& Old,
                                std::string& Text) {
    if (Col != PackedColumn || TrimText(Text) == TrimText(Old)) return;
    if (!PackedTyped(Line, Text)) Text = Old;
  };
  resize(std::max(width(), 900), std::max(height(), 450));
  // Until this point Refresh returns at once, so a signal raised while the controls are being
  // filled can't request a list from a half-built form.
  building_ = false;
  const std::int32_t day = Date->GetDayNumber();
  const std::int32_t producer = producer_.Header.RecNo;
  InitOverview(ViewType, producer > 0 ? ProducerView : AllView, p1_, producer, day, day, "P|", 0);
  if (producer > 0) {
    const std::string who = std::to_string(producer_.MedlemsNr) + " " + MemberName(producer_);
    SetLanCaptions("Oversikt Bestillinger for " + who, "View Orders for " + who,
                   "Oversikt Bestillingar for " + who);
  }
  // Needed in addition to InitOverview: Refresh is what opens the packed column for typing and
  // sets the buttons to fit the producer.
  Refresh();
  AnchorAtCurrentSize(this);
}

void TProduserPlukkIhhtLeveringsdato::BuildControls() {
  TFilterRow top(TopPanel, "FilterRow34", 34, 900);
  top.Label("Produsent", "Producer", "Produsent");
  EMedlem = top.MemberSearch("EMedlem", 220, [this] { EMedlemClick(); });
  EMedlem->setPlaceholderText(
      QString::fromStdString(LanText("¦Klikk for produsent¦Click for producer")));
  top.Label("Dato", "Date", "Dato");
  Date = top.Date("Date");
  BtnUpdate = top.Refresh();
  top.Finish();
  TopPanel->setFixedHeight(66);
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { Refresh(); });
  connect(Date, &TMyDate::editingFinished, this, [this] { Refresh(); });

  // The tag given here is the value FormMessage switches on, so a new button needs a case there as
  // well.
  auto button = [this](const char* Name, const char* Nb, const char* En, int Tag, int Width) {
    return NamedMsgButton(this, Name, Nb, En, Tag, Width, 0);
  };
  BtnVege = button("BtnVege", "Veie", "Weigh", kTagVege, 70);
  BtnLever = button("BtnLever", "Levert", "Delivered", kTagLever, 70);
  BtnPakkseddel = button("BtnPakkseddel", "Pakkseddel", "Packing note", kTagPakkseddel, 90);
  BtnKundeliste = button("BtnKundeliste", "Kundeliste", "Customer list", kTagKundeliste, 90);
  BtnVareliste = button("BtnVareliste", "Vareliste", "Item list", kTagVareliste, 80);
}

// The columns are cleared first because the two views are different lists. The editable mark sits
// on the column and has to be set again after each Create2. It is set only for a single producer;
// the list of all producers is not opened for typing here.
void TProduserPlukkIhhtLeveringsdato::Refresh() {
  if (building_) return;
  View->ClearColumns();
  const bool one = ProducerFp() > 0;
  const std::int32_t day = Date->GetDayNumber();
  Create2(ViewType, one ? ProducerView : AllView, p1_, ProducerFp(), day, day, "P|");
  if (one)
    if (TViewColumn* c = View->Column(PackedColumn)) c->Editable = true;
  ShowButtons();
}

// Weighing, delivery and the note are greyed out without a producer who has a member number, while
// the customer and item lists disappear when one is chosen. Call it after anything that changes
// the producer or enables the toolbar.
void TProduserPlukkIhhtLeveringsdato::ShowButtons() {
  const bool one = ProducerFp() > 0;
  for (TMyBitBtn* b : {BtnVege, BtnLever, BtnPakkseddel})
    if (b) b->setEnabled(one && producer_.MedlemsNr > 0);
  for (TMyBitBtn* b : {BtnKundeliste, BtnVareliste})
    if (b) b->setVisible(!one);
}

void TProduserPlukkIhhtLeveringsdato::FormShow() {
  TdBForm::FormShow();
  // Showing enables the toolbar by the user's level: weighing and the note
  // stay for a chosen producer.
  ShowButtons();
}

// Result 0 leaves everything as it was, mrOk takes the chosen member, and 8 clears the producer so
// that all are shown.
void TProduserPlukkIhhtLeveringsdato::EMedlemClick() {
  if (!dBMedlem) return;
  std::int32_t recNo = ProducerFp();
  const std::int32_t result = SearchMedlem(this, dBMedlem, MedlemView::SearchDialog, "V", recNo,
                                           recNo);
  if (result == 0) return;
  if (result == mrOk && recNo > 0) {
    // Read into a local record, so that a failed read leaves the present producer untouched.
    TMedlemRecord m{};
    if (dBMedlem->GetRecord(recNo, &m)) producer_ = m;
  } else if (result == 8) {
    producer_ = TMedlemRecord{};
  }
  ShowProducer();
  Refresh();
}

void TProduserPlukkIhhtLeveringsdato::ShowProducer() {
  if (ProducerFp() <= 0) {
    EMedlem->clear();
    SetLanCaptions("Oversikt bestillinger på fraktbrevdato", "Orders after consignment date",
                   "Oversikt bestillingar på fraktbrevdato");
    return;
  }
  const std::string who = std::to_string(producer_.MedlemsNr) + " " + MemberName(producer_);
  EMedlem->SetStr(who);
  SetLanCaptions("Levering for " + who, "Delivery for " + who, "Levering for " + who);
}

// Stores a quantity typed in the list. False means nothing was saved, and the caller then puts the
// old text back.
bool TProduserPlukkIhhtLeveringsdato::PackedTyped(std::int32_t Line, const std::string& Text) {
  double packed = 0;
  if (!ParseFloatText(TrimText(Text), packed)) {
    LanMessageDlg(this, kNotANumber, TMsgDlgType::Error, mbOK);
    return false;
  }
  const std::int32_t fp = View->LineFp(Line);
  TBestillingRecord o{};
  if (!dBBestilling || fp <= 0 || !dBBestilling->ReadRecordMode2(fp, &o)) return false;
  o.AntallPakket = packed;
  // The weight follows the typed quantity: 12 units of 2.5 kg give 30 kg.
  o.Kg = packed * o.KgPrEnhet;
  std::string text;
  if (!dBBestilling->SaveRecord(&o, ProducerView, text, 3)) return false;
  // The list again once the cell editor has closed: the line's kg follows.
  QTimer::singleShot(0, this, [self = QPointer<TProduserPlukkIhhtLeveringsdato>(this)] {
    // The pointer is null if the form has been destroyed before the timer fires.
    if (self) self->Refresh();
  });
  return true;
}

// Weighs exactly one selected order. The scale screen gets the order's present state as text
// options and hands its result back in widget properties; the record isn't locked until the
// weighing is finished.
void TProduserPlukkIhhtLeveringsdato::BtnVegeClick() {
  if (!View->RequireOneSelected(windowTitle().toStdString()) || !dBBestilling) return;
  std::int32_t line = -1, fp = 0;
  if (!View->NextSelectedFp(line, fp) || fp <= 0) return;
  TBestillingRecord o{};
  if (!dBBestilling->GetRecord(fp, &o)) return;
  // Weighed so far: one weighing of the kg for an order in kg (none before
  // any kg is stored), else the packed quantity rounded up, sharing the kg.
  const std::int32_t weighings =
      UnitIsKg(o) ? (o.Kg > 0.0001 ? 1 : 0)
                  : static_cast<std::int32_t>(std::ceil(o.AntallPakket - 1e-9));
  TScreenArgs args;
  args.Text = std::string("CONFIG\\") + kOrderScaleSettingsName;
  args.Modal = true;
  args.Left = width() - 50;
  args.Top = -50;
  // For units other than kg, 2.3 packed counts as 3 weighings. The 1e-9 taken off before rounding
  // up keeps a 2 held as 2.0000000001 from becoming 3, and a negative quantity is sent as 0.
  args.Options = {"OrderFp=" + std::to_string(fp), "VareFp=" + std::to_string(o.VareFp),
                  "Packed=" + std::to_string(std::max(weighings, 0)),
                  "Kg=" + FloatText(3, o.Kg), "KgPerUnit=" + FloatText(6, o.KgPrEnhet)};
  // The result is read straight after this call, so it must not return before the modal screen is
  // done, and the widget must still exist then.
  QPointer<QWidget> scale = OpenScreen(kOrderWeighingScreen, this, args);
  if (!scale) return;
  const bool ok = scale->property("WeighedOk").toBool();
  const std::int32_t count = scale->property("WeighedCount").toInt();
  const double kg = scale->property("WeighedKg").toDouble();
  // The properties are copied by now. Releasing the screen before the test below covers the
  // cancelled weighing too.
  scale->deleteLater();
  if (!ok) return;
  // The order may have been changed during the weighing, so it is read again under lock and only
  // the weighing's fields are set on the new copy.
  TBestillingRecord fresh{};
  if (!dBBestilling->ReadAndLock(fp, &fresh) || !TdbView::IsLockedByMe(&fresh)) {
    LanMessageDlg(this,
                  "¦Bestillinga kunne ikkje lagrast¦The order could not be saved¦Bestillinga kunne "
                  "ikkje lagrast¦¦",
                  TMsgDlgType::Error, mbOK);
    return;
  }
  fresh.AntallPakket = count;
  fresh.Kg = kg;
  fresh.KgVeid = 1;
  // Has to follow the count set above. Three weighings of 24.6 kg in all give a packed quantity of
  // 24.6 for an order in kg, and 3 for other units.
  if (UnitIsKg(fresh)) fresh.AntallPakket = kg;
  fresh.LevertAv.set(Utf8Left(CurrentUser.Name.get(), 40));
  std::string text;
  if (!dBBestilling->SaveRecord(&fresh, ProducerView, text, 3)) {
    // The lock is given back before the message, which would otherwise hold the order for as long
    // as it stays open.
    dBBestilling->UnlockRecord(&fresh);
    LanMessageDlg(this,
                  "¦Bestillinga kunne ikkje lagrast¦The order could not be saved¦Bestillinga kunne "
                  "ikkje lagrast¦¦",
                  TMsgDlgType::Error, mbOK);
    return;
  }
  Refresh();
}

// Prints the note for the chosen producer and returns the path of the PDF file, or an empty string
// when there is nothing to print, the report isn't started or the file can't be saved.
std::string TProduserPlukkIhhtLeveringsdato::BtnPakkseddelClick() {
  if (ProducerFp() <= 0 || View->LineCount() == 0) return {};
  TStrFpList& lines = View->Lines();
  // The waybill of the lines when they all share one, else empty.
  std::string key;
  bool first = true, same = true;
  const bool some = lines.SelectedCount() > 0;
  // With lines selected only those are compared, otherwise all. A blank waybill counts as a value
  // of its own: "1001", "1001" and "" differ, so the title and file name carry no waybill.
  for (std::int32_t i = 0; i < lines.Count(); ++i) {
    if (some && !lines.IsSelected(i)) continue;
    const std::string k = TrimText(lines.SubString(i, WaybillColumn));
    if (first) key = k;
    else if (k != key) same = false;
    first = false;
  }
  if (!same) key.clear();
  EnsureFolder("PAKKELISTE");
  const std::string file = "PAKKELISTE\\PakkeListe_" + std::to_string(producer_.MedlemsNr) + " " +
                           key + " " + FileStampText(false, false) + ".pdf";
  TPrint* print =
      TPrint::StartReport(this, LanText("¦PAKKELISTE¦PACKING LIST¦¦") + " " + key, false, "");
  if (!print) return {};
  TPrint& p = *print;
  // Each print call returns the height at which the next one starts, so y must be carried from
  // call to call.
  double y = p.PrintHeader();
  p.SetFontSize(14);
  p.SetBold(true);
  y = p.PrintLabelValue(LanText("¦Navn¦Name¦Namn"), MemberName(producer_), 0, y, 25);
  p.SetBold(false);
  y = p.PrintLabelValue(LanText("¦Telefon¦Tel.¦Telefon"), producer_.Telefon.get(), 0, y, 25);
  y = p.PrintLabelValue(LanText("¦Mobil¦Mobile¦¦"), producer_.Mobil.get(), 0, y, 25);
  y = p.PrintLabelValue(LanText("¦Adresse¦Address"), producer_.Adresse.get(), 0, y + 1, 25);
  y = p.PrintLabelValue(LanText("¦Rute¦Route"), producer_.Rute.get(), 0, y, 25);
  y = p.PrintLabelValue(LanText("¦Anmerk¦Note"), producer_.Anmerk.get(), 0, y, 25);
  p.SetFontSize(10);
  p.PrintTable("", lines, 0, y + 4, 0, false, 0, true, false, false);
  p.FinishDoc();
  std::string full;
  p.SetPdfFileName(file, full);
  // A failed save is reported and empties the returned path, but the preview is still shown so the
  // note can be seen.
  if (!p.Document->SavePdf(QString::fromStdString(full))) {
    LanMessageDlg(this, p.Document->LastError().toStdString(), TMsgDlgType::Error, mbOK);
    full.clear();
  }
  p.show();
  return full;
}

// Covers every line in the list, whatever is selected. The record numbers are sent as one text
// such as "12,15,40", and the request answers with the customers, sorted here by column 1.
void TProduserPlukkIhhtLeveringsdato::BtnKundelisteClick() {
  if (!dBMedlem || View->LineCount() == 0) return;
  std::string fps;
  for (std::int32_t i = 0; i < View->LineCount(); ++i) {
    if (View->LineFp(i) <= 0) continue;
    if (!fps.empty()) fps += ",";
    fps += std::to_string(View->LineFp(i));
  }
  if (fps.empty()) return;
  TStrFpList customers;
  if (!dBMedlem->RequestList(kCustomerListType, kCustomerListView, 0, 0, 0, 0, fps, customers))
    return;
  customers.SortByColumn(1, true);
  TPrint* print = TPrint::StartReport(this, LanText("¦KUNDELISTE¦CUSTOMER LIST¦¦"), false, "");
  if (!print) return;
  double y = print->PrintHeader();
  print->PrintTable("", customers, 0, y, 0, false, 0, true, false, false);
  print->FinishDoc();
  print->show();
}

// Adds up the quantities per item, for the selected lines or for all when none is selected. The
// quantity comes from the list line, but the item number comes from the order record, so a line
// whose order can't be read is left out.
void TProduserPlukkIhhtLeveringsdato::ItemSums(TStrFpList& Out) {
  Out.ClearAll();
  Out.SetHeader("JS1016¦Antall¦No Items¦¦\r\nAS3040¦Vare¦Item¦¦");
  std::vector<std::pair<std::int32_t, double>> sums;  // item, quantity
  TStrFpList& lines = View->Lines();
  const bool some = lines.SelectedCount() > 0;
  for (std::int32_t i = 0; i < lines.Count(); ++i) {
    if (some && !lines.IsSelected(i)) continue;
    TBestillingRecord o{};
    if (!dBBestilling || lines.GetFp(i) <= 0 || !dBBestilling->GetRecord(lines.GetFp(i), &o))
      continue;
    const double quantity = lines.GetFloat(i, QuantityColumn);
    std::int32_t row = -1;
    for (std::int32_t r = 0; r < Out.Count(); ++r)
      if (Out.GetFp(r) == o.VareFp) row = r;
    // Every row in Out was added together with an entry in sums, so the search finds one. The
    // total is kept there as a number and the row text is written anew from it, so rounding in the
    // text doesn't build up: 2.5 and then 1.25 show 3.75.
    if (row >= 0) {
      auto it = std::find_if(sums.begin(), sums.end(), [&](auto& s) { return s.first == o.VareFp; });
      it->second += quantity;
      Out.SetSubString(row, 0, FloatText(3, it->second));
    } else {
      sums.emplace_back(o.VareFp, quantity);
      Out.AddLine(FloatText(3, quantity) + "\r" + lines.SubString(i, ItemColumn), o.VareFp);
    }
  }
  Out.SortByColumn(1, true);
}

void TProduserPlukkIhhtLeveringsdato::BtnVarelisteClick() {
  TStrFpList items;
  ItemSums(items);
  // The title counts order lines, not items: five lines of two items print as 5 above a table of
  // two rows.
  const std::int32_t count =
      View->Lines().SelectedCount() > 0 ? View->Lines().SelectedCount() : View->LineCount();
  TPrint* print = TPrint::StartReport(
      this,
      LanText("¦VARELISTE av¦ITEM LIST of¦¦") + " " + std::to_string(count) + " " +
          LanText("¦ordrelinjer¦orders¦¦"),
      false, "");
  if (!print) return;
  double y = print->PrintHeader();
  print->PrintTable("", items, 10, y, 120, false, 0, true, false, false);
  print->FinishDoc();
  print->show();
}

void TProduserPlukkIhhtLeveringsdato::FormMessage(TViewButtonMsg& Msg) {
  switch (Msg.Msg) {
    case kTagVege:
    case kTagLever: BtnVegeClick(); break;
    case kTagPakkseddel: BtnPakkseddelClick(); break;
    case kTagKundeliste: BtnKundelisteClick(); break;
    case kTagVareliste: BtnVarelisteClick(); break;
    default: break;
  }
}

// Has to run before the screen can be opened by this name. The order table is looked up when the
// screen is opened, not when it is registered.
void RegisterProduserPlukkScreen() {
  RegisterScreen("TProduserPlukkIhhtLeveringsdato",
                 [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
                   return NewOverview<TProduserPlukkIhhtLeveringsdato>(
                       Owner, a, dBBestilling, "TProduserPlukkIhhtLeveringsdato");
                 });
}

#include "moc_ProduserPlukk.cpp"
