// The picking list of the packing floor.

#include "orders/PlukkListe.h"

#include <QComboBox>
#include <QMenu>

#include <algorithm>
#include <cmath>
#include <map>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/HookSlot.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "orders/BestillingEdit.h"
#include "orders/BestillingIkkeLevert.h"
#include "orders/BestillingCalc.h"
#include "orders/HovedordreDialogs.h"
#include "orders/MyBestilling.h"
#include "orders/OrderLabels.h"
#include "orders/OrderSms.h"
#include "orders/PressFilter.h"
#include "products/MyVare.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "records/products/VareRecord.h"
#include "ui/print/Print.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/VelgPakkeri.h"
#include "ui/grid/MyView.h"
#include "ui/output/SmsGateway.h"

namespace {

constexpr std::int32_t kOrderColumn = 7;  // the order the list is shown in
constexpr std::int32_t kKgColumn = 8;
// The level the label, consignment-note and SMS buttons ask for.
constexpr int kPackerLevel = 6;

}  // namespace

// Puts an order under a main order and takes price and VAT per cent afresh from the item, so a
// price set by hand on the order is replaced. A blank Code removes the main order, and Discount is
// then ignored: a web order gets 2 per cent, other orders 0. The record is changed in memory only;
// the caller locks and saves it.
void SetMainOrder(TBestillingRecord& Order, const TVareRecord& Item, const std::string& Code,
                  double Discount) {
  Order.HovedOrdre.set(Utf8Left(TrimText(Code), 30));
  Order.Pris = Item.PrisUt;
  Order.MvaProsent = Item.MvaProsent;
  if (!StrIsBlank(Code))
    Order.Rabatt = Discount;
  else
    Order.Rabatt = Order.BestillingType == BestillingWeb ? 2 : 0;
  // The amount follows the new price and discount.
  CalcBestillingAmount(Order);
}

// Marks the whole ordered quantity as packed and returns how much that added: with 10 ordered and
// 4 packed before, it returns 6. The old packed count is overwritten, so a caller that needs it
// must copy the record first.
double PackOrder(TBestillingRecord& Order) {
  const double difference = Order.Antall - Order.AntallPakket;
  Order.AntallPakket = Order.Antall;
  Order.Pakket = 1;
  // A weight already on the order is kept. Only a weight of practically zero is worked out, for
  // example 10 units of 2.5 kg give 25 kg.
  if (Order.Kg < 0.0001) Order.Kg = Order.AntallPakket * Order.KgPrEnhet;
  return difference;
}

// Opened as a screen, the list takes its last delivery day from P4, and either of the two argument
// names hides the main-order and option controls.
TPlukkListe::TPlukkListe(QWidget* Owner, const TScreenArgs& Args)
    : TPlukkListe(Owner, Args.Table, Args.P4,
                  Args.Has("HideMainOrder") || Args.Has("HideOptionBoxes")) {}

// The order of the steps matters: the controls must exist before the date and visibility are set,
// and the packery number must be known before InitOverview, because ListFilter puts both the
// controls' values and gln_ into the filter text.
TPlukkListe::TPlukkListe(QWidget* Owner, TdbView* Table, std::int32_t LastDay, bool HideOptions)
    : TdBForm(Owner, Table, TBareTag{}) {
  SetFormName("PlukkListe");
  SetLanCaptions("Plukkliste (Ledig = antall etter at varen er tekjen frå lager)",
                 "Pick list (Available is after taken from stores)",
                 "Plukkliste (Ledig = antall etter at varen er tekjen frå lager)");
  BuildControls();
  // A value below 100 counts as no day given and is replaced by the default.
  Date1->SetDayNumber(LastDay >= 100 ? LastDay : DefaultLastDay(TodayDayNumber()));
  if (HideOptions) {
    for (QWidget* w : std::initializer_list<QWidget*>{cHovedOrdre, BtnHovedOrdre, CVisPakka,
                                                      CVisForLite})
      w->hide();
  }
  // The list starts with the packery of the login. Sub-packers do not see the packery choice, so
  // for them this number stays as it is.
  gln_ = LoginPakkeriGln();
  const bool subPacker = LoginProfile.SubPacker;
  LPakkeri->setVisible(!subPacker);
  ComboPakkeri->setVisible(!subPacker);
  if (BtnSetPakkeriGLN) BtnSetPakkeriGLN->setVisible(!subPacker);
  if (BtnOppdaterMVA) BtnOppdaterMVA->setVisible(IsSpecialOrderUser());
  if (BtnFraktBrev) BtnFraktBrev->setVisible(!PlukkListeSettings().NoOldWaybill);
  if (BtnSendSMS) BtnSendSMS->setVisible(LoginProfile.StaffLogin || subPacker);
  View->PrintLayouts = "W";
  HideAddCopy = true;
  HideDelete = true;
  // The kg total is recalculated whenever the grid reports a changed list; the lambda accepts and
  // ignores whatever arguments the event passes.
  View->OnListChanged = [this](auto&&...) { ShowKg(); };
  resize(std::max(width(), 1100), std::max(height(), 500));
  // UpdateView returns at once while building_ is set, so a control that changes during the
  // building starts no load. It is cleared just before the first real load below.
  building_ = false;
  InitOverview(ViewType, ViewNo, ListFlags(), 0, 0, Date1->GetDayNumber(), ListFilter(), 0);
  View->SortByColumn(kOrderColumn, true);
  ShowKg();
  AnchorAtCurrentSize(this);
}

// Gives the last day of the month five months ahead, by going to the first of the sixth month and
// one day back. A day in March gives 31 August; a day in October makes month 16, which becomes
// April of the next year and so gives 31 March.
std::int32_t TPlukkListe::DefaultLastDay(std::int32_t Today) {
  int year = 0, month = 0, day = 0;
  DecodeDateValue(Today, year, month, day);
  month += 6;
  while (month > 12) {
    month -= 12;
    ++year;
  }
  return static_cast<std::int32_t>(EncodeDateValue(year, month, 1)) - 1;
}

// Builds two filter rows and the button row, then connects the signals. The start values of the
// check boxes are set before the connections are made, and they decide what the first load shows.
void TPlukkListe::BuildControls() {
  TFilterRow top(TopPanel, "FilterRow34", 34, 1090);
  top.Label("Salgs.Org", "Sales org.", "Salgs.Org");
  FKSalgsOrg = top.Code("FKSalgsOrg", "SS", 90);
  top.Label("Rute", "Route", "Rute");
  FKRute = top.Code("FKRute", "LT", 90);
  top.Label("Hovedgruppe", "Main group", "Hovudgruppe");
  FKHovedGruppe = top.Code("FKHovedGruppe", "V1", 100);
  top.Label("Leveres før", "Deliver before", "Leverast før");
  Date1 = top.Date("Date1");
  CVisPakka = top.Check("CVisPakka", "Vis pakka varer", "Show packed items", "Vis pakka varer");
  CVisPakka->setChecked(true);
  CVisForLite = top.Check("CVisForLite", "Ignorer lagerstatus", "Ignore stock status",
                          "Ignorer lagerstatus");
  CVisForLite->setChecked(true);
  top.Finish();

  TFilterRow second(TopPanel, "FilterRow64", 64, 1090);
  cHovedOrdre = second.Check("cHovedOrdre", "Vis Hovedordre", "Show main orders",
                             "Vis Hovudordre");
  cHovedOrdre->setChecked(true);
  BtnHovedOrdre = second.Button("BtnHovedOrdre", "Velg hovedordre", "Choose main orders",
                                "Vel hovudordre");
  LPakkeri = second.Label("Pakkeri", "Packery", "Pakkeri", "LPakkeri");
  ComboPakkeri = second.Combo("ComboPakkeri", 140);
  second.Label("Søk", "Search", "Søk");
  EText = second.Edit("EText", 120);
  BtnUpdate = second.Refresh();
  LKg = second.Figure("LKg", 110);
  LKg->setObjectName("LKg");
  second.Finish();
  TopPanel->setFixedHeight(96);

  // The numbers 2001 to 2013 come back as Msg in FormMessage, which picks the handler by them. A
  // number changed here must be changed there too.
  BtnSkriv = AddMsgButton("Pakkeliste", "Packing list", 2001, 90, 0);
  BtnPakka = AddMsgButton("Pakka", "Packed", 2002, 70, 0);
  BtnLevert = AddMsgButton("Levert", "Delivered", 2003, 70, 0);
  BtnVisVare = AddMsgButton("Vis vare", "Show item", 2004, 80, 0);
  BtnVisKunde = AddMsgButton("Vis Kunde", "Show customer", 2005, 80, 0);
  BtnKanseller = AddMsgButton("Kanseller", "Cancel", 2006, 80, 0);
  BtnSetPakkeriGLN = AddMsgButton("Set Pakkeri", "Set Packery", 2007, 90, 0);
  BtnSortCustomerAndItem =
      AddMsgButton("Sorter kjøper og vare", "Sort buyer and item", 2008, 140, 0);
  BtnSettHovedOrdre = AddMsgButton("Sett hovedordre", "Set main order", 2009, 110, 0);
  BtnFraktBrev = AddMsgButton("Fraktbrev", "Consignment", 2010, 80, kPackerLevel);
  BtnSendSMS = AddMsgButton("Send SMS", "Send SMS", 2011, 80, kPackerLevel);
  BtnIFCOLabel = AddMsgButton("IFCO lapp", "IFCO label", 2012, 80, kPackerLevel);
  BtnOppdaterMVA = AddMsgButton("Oppdater MVA", "Update VAT", 2013, 100, 0);
  // The object names are set in one place, and a button that is null is passed over, as in the
  // constructor.
  for (auto [b, name] :
       {std::pair{BtnSkriv, "BtnSkriv"}, std::pair{BtnPakka, "BtnPakka"},
        std::pair{BtnLevert, "BtnLevert"}, std::pair{BtnVisVare, "BtnVisVare"},
        std::pair{BtnVisKunde, "BtnVisKunde"}, std::pair{BtnKanseller, "BtnKanseller"},
        std::pair{BtnSetPakkeriGLN, "BtnSetPakkeriGLN"},
        std::pair{BtnSortCustomerAndItem, "BtnSortCustomerAndItem"},
        std::pair{BtnSettHovedOrdre, "BtnSettHovedOrdre"}, std::pair{BtnFraktBrev, "BtnFraktBrev"},
        std::pair{BtnSendSMS, "BtnSendSMS"}, std::pair{BtnIFCOLabel, "BtnIFCOLabel"},
        std::pair{BtnOppdaterMVA, "BtnOppdaterMVA"}})
    if (b) b->setObjectName(name);
  // This menu belongs to the "Set Pakkeri" button and is opened from FormMessage. Its two entries
  // run the same routine, with true for the supplier and false for the one who handles the order.
  PakkeriMenu = new QMenu(this);
  QAction* deliver = PakkeriMenu->addAction(
      QString::fromStdString(LanText("¦Sett leveres av¦Sett deliver by¦Sett leveres av")));
  QAction* handle = PakkeriMenu->addAction(
      QString::fromStdString(LanText("¦Sett håndteres av¦Sett handle by¦Sett håndteres av")));
  connect(deliver, &QAction::triggered, this, [this] { SetPakkeri(true); });
  connect(handle, &QAction::triggered, this, [this] { SetPakkeri(false); });

  auto update = [this] { UpdateView(); };
  connect(BtnUpdate, &QPushButton::clicked, this, update);
  // currentTextChanged also fires when the text is set by code, unlike clicked on the check boxes,
  // so setting one of these lookups from the program reloads the list too.
  for (TFKLookup* l : {FKSalgsOrg, FKRute, FKHovedGruppe})
    connect(l, &QComboBox::currentTextChanged, this, update);
  connect(Date1, &TMyDate::editingFinished, this, update);
  for (TMyCheck* c : {CVisPakka, CVisForLite}) connect(c, &QCheckBox::clicked, this, update);
  connect(cHovedOrdre, &QCheckBox::clicked, this, [this](bool On) {
    // Main orders are chosen only while their lines are shown.
    BtnHovedOrdre->setEnabled(On);
    // Switching main orders off forgets the chosen codes. Switching them on again does not bring
    // them back: noMainOrderChosen_ stays set until codes are picked with the button.
    if (!On) {
      mainOrders_.clear();
      noMainOrderChosen_ = true;
    }
    UpdateView();
  });
  connect(BtnHovedOrdre, &QPushButton::clicked, this, [this] { BtnHovedOrdreClick(); });
  connect(ComboPakkeri, &QComboBox::activated, this, [this](int i) {
    // The entry's text is passed along with its index because the packery number is worked out
    // from both.
    gln_ = PakkeriGlnOfEntry(i, ComboPakkeri->itemText(i).toStdString());
    UpdateView();
  });
  ComboPakkeri->installEventFilter(new TPressFilter(ComboPakkeri, [this] {
    // The packeries are filled in at the first press instead of while the form is built. The flag
    // is set before the filling, so it is done once.
    if (!pakkeriFilled_) {
      pakkeriFilled_ = true;
      FillPakkeriCombo(*ComboPakkeri);
    }
    ComboPakkeri->showPopup();
  }));
  // textEdited fires for typing but not for text set by code. Typing searches the lines already
  // loaded and does not reload the list.
  connect(EText, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (EText->hasFocus()) View->SearchLinesToTop(t.toStdString());
  });
}

// One letter for each option that is on, in the fixed order A, N, I. With no main order chosen,
// main orders hidden and stock status ignored, the result is "ANI"; with none of these it is
// empty.
std::string TPlukkListe::OptionLetters() const {
  std::string s;
  if (noMainOrderChosen_) s += "A";
  if (!cHovedOrdre->isChecked()) s += "N";
  if (CVisForLite->isChecked()) s += "I";
  return s;
}

std::string TPlukkListe::ListFilter() const {
  return OptionLetters() + "|" + Utf8Left(TrimText(FKSalgsOrg->Text()), 30) + "|" +
         Utf8Left(TrimText(FKRute->Text()), 30) + "|" +
         Utf8Left(TrimText(FKHovedGruppe->Text()), 30) + "|" + mainOrders_ + "|" +
         std::to_string(gln_);
}

// The check box is worded the other way round from the flag: HidePacked is added when "Vis pakka
// varer" is off.
std::uint32_t TPlukkListe::ListFlags() const {
  return CVisPakka->isChecked() ? Options : (Options | HidePacked);
}

// Loads the list again from the present state of the filter controls. The sorting and the kg total
// are redone after each load, since both depend on the lines that came back.
void TPlukkListe::UpdateView() {
  if (building_) return;
  Create2(ViewType, ViewNo, ListFlags(), 0, 0, Date1->GetDayNumber(), ListFilter());
  View->SortByColumn(kOrderColumn, true);
  ShowKg();
}

void TPlukkListe::ShowKg() {
  double kg = 0;
  const TStrFpList& lines = View->Lines();
  // The total covers all lines in the list, selected or not. With too few columns there is no kg
  // column to read, and the total shown is 0.
  if (View->ColumnCount() > kKgColumn)
    for (std::int32_t i = 0; i < lines.Count(); ++i) kg += lines.GetFloat(i, kKgColumn);
  LKg->setText(QString::fromStdString(FloatGroupedText(1, kg) + " kg"));
}

// Marks the selected orders as packed after a confirmation. Each order is read under lock,
// changed, saved and then booked in stock on its own, so one that fails is passed over while the
// rest go on.
void TPlukkListe::BtnPakkaClick() {
  if (!View->RequireSelection(windowTitle().toStdString()) || !dBBestilling) return;
  const std::string question = "Endre status til Pakka for " +
                               std::to_string(View->SelectedCount()) + " bestillinger\r\n" +
                               "Samt sette Antall pakka lik antall Bestillt";
  if (LanMessageDlg(this, question, TMsgDlgType::Warning, mbYes | mbNo) != mrYes) return;
  std::int32_t line = -1, fp = 0;
  while (View->NextSelectedFp(line, fp)) {
    if (fp <= 0) continue;
    TBestillingRecord o{};
    if (!dBBestilling->ReadAndLock(fp, &o)) continue;
    // A successful read is not enough: the record must also carry this user's lock before it may
    // be changed.
    if (!TdbView::IsLockedByMe(&o)) continue;
    // PackOrder overwrites AntallPakket, and the stock booking needs the former value. For an
    // order of 10 with 4 packed before, the booking gets the new record with 10 and the old count
    // 4.
    const TBestillingRecord before = o;
    PackOrder(o);
    std::string text;
    // The order is written before its stock is booked: an order that could
    // not be written moves no stock.
    if (!dBBestilling->SaveRecord(&o, ViewNo, text, 3)) {
      // A failed save leaves the lock in place, so it is released here before going on to the next
      // order.
      dBBestilling->UnlockRecord(&o);
      continue;
    }
    dBBestilling->BookStockChange(o, before.AntallPakket);
  }
  // The lines come again as the list shows them (packed lines leave it
  // while "Vis pakka varer" is off).
  UpdateView();
}

void TPlukkListe::BtnLevertClick() {
  if (!View->RequireSelection(windowTitle().toStdString()) || !dBBestilling) return;
  // The question starts from the present time. One answer applies to all the selected orders, and
  // the list is loaded again only when SetDelivered returns true.
  double when = NowDateTime();
  if (!AskDateTime(this, LanText("¦Levert¦Deliver¦Levert"), LanText("¦Dato¦Date¦Dato"), when))
    return;
  if (dBBestilling->SetDelivered(View, when)) UpdateView();
}

void TPlukkListe::BtnVisVareClick() {
  if (dBBestilling) dBBestilling->ShowItemOfMarkedOrder(this, View);
}

void TPlukkListe::BtnVisKundeClick() {
  if (dBBestilling) dBBestilling->ShowCustomerOfMarkedOrder(this, View);
}

// Lets the user choose a packery and writes its number and name to the selected orders, as
// supplier or as handler. Nothing is changed when the chooser is cancelled.
void TPlukkListe::SetPakkeri(bool Supplier) {
  if (!View->RequireSelection(windowTitle().toStdString()) || !dBBestilling) return;
  TVelgPakkeri chooser(this, "", false);
  if (chooser.exec() != QDialog::Accepted) return;
  if (Supplier)
    dBBestilling->SetSupplierOfSelected(View, chooser.GetGLN(), chooser.GetPakkeriName());
  else
    dBBestilling->SetHandledByOfSelected(View, chooser.GetGLN(), chooser.GetPakkeriName());
  UpdateView();
}

void TPlukkListe::BtnSortCustomerAndItemClick() {
  // This rearranges the loaded lines only; the next UpdateView sorts by kOrderColumn again.
  View->SortGrouped(true, 4, 1, "");
  View->Paint();
}

void TPlukkListe::BtnHovedOrdreClick() {
  // The dialog works on a copy, so cancelling it leaves the present choice alone. Accepting it
  // with nothing chosen sets noMainOrderChosen_, which adds the letter A to the filter.
  std::string codes = mainOrders_;
  if (!ChooseMainOrders(this, codes)) return;
  mainOrders_ = codes;
  noMainOrderChosen_ = StrIsBlank(mainOrders_);
  UpdateView();
}

// Sets one main order and discount on the selected orders. Each order is locked and saved
// separately, and its line is replaced in the grid without a reload, so lines keep their places
// even if the filter would no longer pick them.
void TPlukkListe::BtnSettHovedOrdreClick() {
  if (!View->RequireSelection(windowTitle().toStdString()) || !dBBestilling) return;
  // The dialog starts from the current line's main order and discount.
  std::string code;
  double discount = 0;
  TBestillingRecord current{};
  // This read takes no lock, as it only gives the dialog its start values. With no current line
  // they stay blank and 0.
  if (const std::int32_t fp = CurrentLineFp(); fp > 0 && dBBestilling->GetRecord(fp, &current)) {
    code = TrimText(current.HovedOrdre.get());
    discount = current.Rabatt;
  }
  if (!AskMainOrderAndDiscount(this, code, discount,
                               "¦Sett hovedordre på valgte varer¦Set main order on selected items"))
    return;
  std::int32_t line = -1, fp = 0;
  while (View->NextSelectedFp(line, fp)) {
    TBestillingRecord o{};
    if (fp <= 0 || !dBBestilling->ReadAndLock(fp, &o)) continue;
    if (!TdbView::IsLockedByMe(&o)) continue;
    // Items not kept in stock have no main order; an item that cannot be
    // read leaves its order alone.
    TVareRecord item{};
    // The order is locked by now, so giving it up here must release the lock as well.
    if (o.AnnenVare != 0 || o.VareFp <= 0 || !dBVare || !dBVare->GetRecord(o.VareFp, &item)) {
      dBBestilling->UnlockRecord(&o);
      continue;
    }
    SetMainOrder(o, item, code, discount);
    std::string text;
    if (!dBBestilling->SaveRecord(&o, ViewNo, text, 3)) {
      dBBestilling->UnlockRecord(&o);
      continue;
    }
    // text was filled by SaveRecord with the order's new grid line.
    View->SetLine(line, text, fp);
  }
  View->Paint();
  ShowKg();
}

// Receives the button messages and sends them to their handlers by number. A message carries one
// number, so at most one of the tests applies.
void TPlukkListe::FormMessage(TViewButtonMsg& Msg) {
  if (Msg.Msg == 2001) BtnSkrivClick();
  if (Msg.Msg == 2002) BtnPakkaClick();
  if (Msg.Msg == 2003) BtnLevertClick();
  if (Msg.Msg == 2004) BtnVisVareClick();
  if (Msg.Msg == 2005) BtnVisKundeClick();
  if (Msg.Msg == 2006 && dBBestilling) {
    dBBestilling->CancelOrder(View);
    ShowKg();
  }
  if (Msg.Msg == 2007 && !LoginProfile.SubPacker && BtnSetPakkeriGLN) {
    // The menu opens for lower levels too, but its entries are grey unless the user's level is
    // above 8.
    const bool allowed = CurrentUser.Level > 8;
    for (QAction* a : PakkeriMenu->actions()) a->setEnabled(allowed);
    // popup returns at once; the work is done later by the actions connected in BuildControls. The
    // point given is the button's lower left corner.
    PakkeriMenu->popup(BtnSetPakkeriGLN->mapToGlobal(QPoint(0, BtnSetPakkeriGLN->height())));
  }
  if (Msg.Msg == 2008) BtnSortCustomerAndItemClick();
  if (Msg.Msg == 2009) BtnSettHovedOrdreClick();
  if (Msg.Msg == 2010 && dBBestilling) dBBestilling->MakeFraktBrevFromOrders(this, View);
  if (Msg.Msg == 2011) BtnSendSMSClick();
  if (Msg.Msg == 2012) BtnIFCOLabelClick();
  if (Msg.Msg == 2013) BtnOppdaterMVAClick();
}

// Gathers mobile numbers from the customers of the selected orders and opens the SMS form with an
// empty message. Orders without a customer are passed over, and the form is not shown when no
// number was accepted.
void TPlukkListe::BtnSendSMSClick() {
  if (!View->RequireSelection(windowTitle().toStdString()) || !dBBestilling || !dBMedlem) return;
  TTlfNrList recipients;
  std::vector<std::int32_t> customers;
  std::int32_t line = -1, fp = 0;
  while (View->NextSelectedFp(line, fp)) {
    TBestillingRecord o{};
    if (fp <= 0 || !dBBestilling->GetRecord(fp, &o) || o.MedlemFp <= 0) continue;
    // One message per customer, however many of its lines are chosen.
    if (std::find(customers.begin(), customers.end(), o.MedlemFp) != customers.end()) continue;
    // The customer is noted before the member is read, so a member that cannot be read is not
    // tried again for the customer's other lines.
    customers.push_back(o.MedlemFp);
    TMedlemRecord m{};
    if (!dBMedlem->GetRecord(o.MedlemFp, &m)) continue;
    // The grid line goes with the number so that the form can mark it. It is the first selected
    // line of that customer.
    recipients.AddNumbers(m.Mobil.get(), line, m.ForNavn.get() + " " + m.EtterNavn.get());
  }
  if (recipients.Count() == 0) {
    LanMessageDlg(this, "¦Ingen gyldige telefonnummer¦No valid telephone numbers found¦¦",
                  TMsgDlgType::Error, mbOK);
    return;
  }
  SendOrderSms(this, View, recipients, "", "PlukkListeSms");
}

void TPlukkListe::BtnIFCOLabelClick() {
  if (!View->RequireSelection(windowTitle().toStdString())) return;
  std::vector<std::int32_t> orders;
  std::int32_t line = -1, fp = 0;
  while (View->NextSelectedFp(line, fp))
    if (fp > 0) orders.push_back(fp);
  // The label form is made by the layer above through the hook. The orders keep the grid's
  // sequence, and a null form is simply not shown.
  if (QWidget* form = OrdersLabelForm()(this, orders)) form->show();
}

// Writes the item's present VAT per cent to the selected orders, one locked record at a time, and
// refreshes their lines in place.
void TPlukkListe::BtnOppdaterMVAClick() {
  if (!View->RequireSelection(windowTitle().toStdString()) || !dBBestilling) return;
  std::int32_t line = -1, fp = 0;
  while (View->NextSelectedFp(line, fp)) {
    TBestillingRecord o{};
    if (fp <= 0 || !dBBestilling->ReadAndLock(fp, &o)) continue;
    if (!TdbView::IsLockedByMe(&o)) continue;
    // The item's VAT percent; 25 when the item cannot be read.
    o.MvaProsent = dBVare ? dBVare->GetMvaProsent(o.VareFp) : TdBVare::DefaultMvaProsent;
    std::string text;
    if (!dBBestilling->SaveRecord(&o, ViewNo, text, 3)) {
      dBBestilling->UnlockRecord(&o);
      continue;
    }
    View->SetLine(line, text, fp);
  }
  View->Paint();
}

void TPlukkListe::FormShow() {
  TdBForm::FormShow();
  // The constructor decides whether the SMS button is seen, while this decides whether it can be
  // pressed, judged anew at each showing.
  if (BtnSendSMS) BtnSendSMS->setEnabled(CurrentUser.MaySendSms);
  // Main orders are chosen only while their lines are shown.
  BtnHovedOrdre->setEnabled(cHovedOrdre->isChecked());
  // The search field acts on typing only while it has the focus, so a search can start straight
  // away.
  EText->setFocus();
}

// ---------------------------------------------------------------------------
// Settings and the van summary

TPlukkListeSettings& PlukkListeSettings() {
  // One object shared by the whole program, returned by reference so that it can be changed.
  // NoOldWaybill is read when a list is built, the stock and price settings at each printing.
  static TPlukkListeSettings settings;
  return settings;
}

namespace {

// Up to 2 decimals, without trailing zeros.
std::string Quantity(double Value) { return FloatShortText(2, Value); }

}  // namespace

// Sets up the columns of the van's list. The lines put together in Add must keep the same seven
// fields in the same order.
TVanSummary::TVanSummary() {
  list_.SetHeader(
      "JS0406¦Ref¦Ref¦¦\r\nAS1040¦Vare¦Part¦¦\r\nIS0409¦Antall¦Ordered¦¦\r\nAS0408¦Enhet¦Unit¦¦"
      "\r\nJS0610¦Paller¦Pallets¦¦\r\nAS1220¦Lokasjon¦Location¦¦\r\nAS1220¦Leverandør¦Supplier¦¦");
  // These three columns are kept in the list but not printed. The supplier column is still needed,
  // as Add finds its line by it.
  for (const std::int32_t c : {Paller, Lokasjon, Leverandor})
    if (TColumnCtl* col = list_.Column(c)) col->Printed = false;
}

// Adds one order to the van's list. Orders of the same item from the same supplier share a line,
// while orders without a stocked item each get a line of their own.
void TVanSummary::Add(const TBestillingRecord& Order, const TVareRecord* Item) {
  if (Item == nullptr) {
    // Such a line has record number 0 and dashes for pallets, since no pallet size is known
    // without an item.
    list_.AddLine("ANNA\r" + Order.VareTekst.get() + "\r" + FloatText(2, Order.Antall) + "\r" +
                      Order.Enhet.get() + "\r---\r" + Order.Lokasjon.get() + "\r",
                  0);
    entries_.push_back({0, "", Order.Antall, 0});
    return;
  }
  const std::int32_t fp = Item->Header.RecNo;
  const std::string supplier = Order.LeverandorNavn.get();
  const std::int32_t perPallet = Item->AntPrPalle;
  auto entry = std::find_if(entries_.begin(), entries_.end(), [&](const TEntry& e) {
    // The supplier is part of the key because pallets are counted per supplier; the same item from
    // two suppliers gives two lines.
    return e.ItemFp == fp && e.Supplier == supplier;
  });
  if (entry != entries_.end()) {
    entry->Quantity += Order.Antall;
    // The line is looked up by item and supplier instead of by the entry's position, so the list
    // and entries_ need not be in the same order.
    for (std::int32_t i = 0; i < list_.Count(); ++i) {
      if (list_.GetFp(i) != fp || list_.SubString(i, Leverandor) != supplier) continue;
      list_.SetSubString(i, Antall, Quantity(entry->Quantity));
      // Worked out from the summed quantity, not by adding rounded figures: 50 and then 30 units
      // at 40 to a pallet give 80 / 40, shown as 2.0.
      if (perPallet > 0) list_.SetSubString(i, Paller, FloatText(1, entry->Quantity / perPallet));
      break;
    }
    return;
  }
  entries_.push_back({fp, supplier, Order.Antall, perPallet});
  const std::string pallets = perPallet > 0 ? FloatText(1, Order.Antall / perPallet) : "";
  list_.AddLine(std::to_string(fp) + "\r" + Item->Navn.get() + "\r" + Quantity(Order.Antall) +
                    "\r" + Item->Enhet.get() + "\r" + pallets + "\r" + Item->Lokasjon.get() +
                    "\r" + supplier,
                fp);
}

// Replaces the contents of Out with one line per supplier, sorted by name because the map is. The
// rounding up comes after the summing, so 0.5 and 0.3 pallets from one supplier count as 1 and not
// as 2.
void TVanSummary::PalletsPerSupplier(TStrFpList& Out) const {
  Out.ClearAll();
  Out.SetHeader("AF25Leverandør\r\nIF12Paller");
  // Summed from the exact quantities: pallets written with one decimal
  // would lose what fills a further pallet (2.02 shows as 2.0).
  std::map<std::string, double> pallets;
  for (const TEntry& e : entries_) {
    // Looking the supplier up creates its sum at 0, so a supplier without any pallet size is still
    // listed, with 0 pallets.
    double& sum = pallets[e.Supplier];
    if (e.PerPallet > 0) sum += e.Quantity / e.PerPallet;
  }
  for (const auto& [supplier, sum] : pallets)
    Out.AddLine(supplier + "\r" + std::to_string(RoundUpInt(sum)), 0);
}

// ---------------------------------------------------------------------------
// The packing list

namespace {

constexpr const char* kFont = "Times New Roman";

// The customer's head: number and name, then phone, mobile, address,
// route and remark under a 25 mm label column, and a rule. The y below.
double PrintCustomerHead(TPrint& P, const TMedlemRecord& M, double Y) {
  // Font size and weight stay set on the print object, so they are set here and again in
  // PrintOrderBlock instead of being taken over from whatever was printed last.
  P.SetFontName(kFont);
  P.SetFontSize(16);
  P.SetBold(true);
  Y = P.PrintAt(std::to_string(M.MedlemsNr) + " " + M.ForNavn.get() + " " + M.EtterNavn.get(), 0,
                5, Y, 0);
  P.SetFontSize(14);
  P.SetBold(false);
  Y = P.PrintLabelValue("Telefon", M.Telefon.get(), 5, Y, 25);
  Y = P.PrintLabelValue("Mobil", M.Mobil.get(), 5, Y, 25);
  Y = P.PrintLabelValue("Adresse", M.Adresse.get(), 5, Y + 1, 25);
  Y = P.PrintLabelValue("Rute", M.Rute.get(), 5, Y, 25);
  Y = P.PrintLabelValue("Anmerk", M.Anmerk.get(), 5, Y, 25);
  P.DrawLine(0, Y + 1, P.PrintableWidth(), Y + 1, 0.1);
  // The rule lies 1 below the text, and 3 more are left before the first order.
  return Y + 1 + 3;
}

// One order's block; the y below its closing rule.
double PrintOrderBlock(TPrint& P, const TBestillingRecord& O, const TVareRecord* Item, double Y) {
  // An order is laid out on rows r0 and r1, with r2 for the order reference and the note. end
  // follows the lowest row used, so the closing rule falls below whatever was printed.
  const TPlukkListeSettings& settings = PlukkListeSettings();
  P.SetFontName(kFont);
  P.SetFontSize(13);
  P.SetBold(true);
  const double h = P.LineHeight();
  const double r0 = Y, r1 = r0 + h, r2 = r1 + h;
  const std::string name = Item ? Item->Navn.get() : O.VareTekst.get();
  const std::string unit = Item ? Item->Enhet.get() : O.Enhet.get();
  P.PrintAt(name, 0, 1, r0, 90);
  P.PrintAt("Leveres : " + DateTimeText(true, O.LeveringsDato), 0, 1, r1, 90);
  std::string ordered = "Bestillt: " + FloatText(2, O.Antall) + " " + unit;
  // The number of pallets is added only when the pallet size is known, which also avoids dividing
  // by zero. 100 units at 40 to a pallet give 2.5.
  if (Item && Item->AntPrPalle > 0)
    ordered += " (" + FloatShortText(1, O.Antall / Item->AntPrPalle) + " paller)";
  P.PrintAt(ordered, 0, 92, r1, 0);
  P.PrintAt("Levert:  ________", 0, 92, r0, 0);
  double end = r1 + h;
  if (!Item) {
    P.PrintAt("(Ikkje lagerført vare)", 0, 160, r0, 0);
  } else {
    // Stock and price use the same place on the page, so stock wins when both settings are on.
    if (settings.ShowStock) {
      P.PrintAt("På lager: " + std::to_string(Item->PaaLager), 0, 160, r0, 0);
      P.PrintAt("Ledig: " + std::to_string(Item->Tilgjengelig), 0, 160, r1, 0);
    } else if (settings.ShowPrice) {
      // The price is shown after discount: 200 with 10 per cent off gives 90 * 200 / 100 = 180.
      P.PrintAt("Pris  : " + FloatText(2, (100 - O.Rabatt) * O.Pris / 100), 0, 160, r0, 0);
      P.PrintAt("Rabatt: " + FloatText(1, O.Rabatt), 0, 160, r1, 0);
    }
    if (!StrIsBlank(O.OrdreNr.get())) {
      P.PrintAt("OrdreRef: " + O.OrdreNr.get(), 0, 1, r2, 90);
      end = r2 + h;
    }
  }
  if (!StrIsBlank(O.Anmerkning.get())) {
    std::int32_t lineIndex = 0;
    const double bottom = P.PrintableHeight() - 10;
    const double noteEnd =
        P.PrintLabelBlock("", O.Anmerkning.get(), 60, r2, 0, bottom, lineIndex, 100, true);
    // The note and the order reference both use the third row, so the longer of the two decides
    // where the block ends.
    end = std::max(end, noteEnd);
  }
  end += 1;
  P.DrawLine(0, end, P.PrintableWidth(), end, 0.1);
  return end + 3;
}

}  // namespace

// Prints the packing list as a PDF and returns its full path, or an empty string when nothing was
// saved. The chosen lines are printed customer by customer, each customer on a new page, while
// TVanSummary collects the totals for the closing tables.
std::string TPlukkListe::BtnSkrivClick() {
  if (!dBBestilling || View->LineCount() == 0) return {};
  EnsureFolder("PAKKELISTE");
  const std::string file = "PAKKELISTE\\PakkeListe_" + FileStampText(false, false) + ".pdf";
  TPrint* print = TPrint::StartReport(this, "Pakkeliste " + DateText(true, true, TodayDayNumber()),
                                      false, "");
  if (!print) return {};
  TPrint& p = *print;
  // The work set: the selected lines, or all of them.
  TStrFpList& lines = View->Lines();
  // The marks serve as a list of work left to do. They are cleared as lines are printed, and the
  // user's selection is used only to set them.
  if (lines.SelectedCount() > 0)
    lines.MarkSelected();
  else
    lines.MarkAll();
  TVanSummary summary;
  double y = p.PrintHeader();
  bool firstCustomer = true;
  auto printLine = [&](std::int32_t Row) {
    TBestillingRecord o{};
    // An order that cannot be read is left out of both the page and the van's totals, and y stays
    // where it was.
    if (!dBBestilling->GetRecord(lines.GetFp(Row), &o)) return;
    TVareRecord item{};
    // An order whose item is not kept in stock or cannot be read is printed from its own text, and
    // goes to the summary with a null item.
    const bool stocked = o.AnnenVare == 0 && o.VareFp > 0 && dBVare &&
                         dBVare->GetRecord(o.VareFp, &item);
    y = PrintOrderBlock(p, o, stocked ? &item : nullptr, y);
    summary.Add(o, stocked ? &item : nullptr);
  };
  std::int32_t row = -1;
  while (lines.NextMarked(row)) {
    // Clearing the mark is what brings the loop to its end, since the search starts from the top
    // for each customer.
    lines.SetMark(row, 0);
    const std::string customer = lines.SubString(row, 0);
    TMedlemRecord m{};
    const std::int32_t no = lines.GetInt(row, 0);
    // If the member is not found, the head is still printed with the customer number taken from
    // the line.
    if (!(dBMedlem && dBMedlem->GetMedlemByNr(no, false, &m))) m.MedlemsNr = no;
    if (!firstCustomer) {
      p.NewPage();
      y = p.PrintHeader();
    }
    firstCustomer = false;
    y = PrintCustomerHead(p, m, y);
    printLine(row);
    // The search for the customer's other lines can begin at row, as row was the first line still
    // marked. The lines need not be sorted by customer.
    for (std::int32_t other = row; lines.NextMarked(other);) {
      if (lines.SubString(other, 0) != customer) continue;
      lines.SetMark(other, 0);
      printLine(other);
      // The room is checked after a line is printed, and a new page begins when less than 10 is
      // left, so the next order does not start at the very bottom.
      if (y + 10 > p.PrintableHeight()) {
        p.NewPage();
        y = p.PrintHeader();
      }
    }
    // Back to the top, to find the first line of a customer not yet printed.
    row = -1;
  }
  // The van's total list and the pallets per supplier.
  summary.List().SortByColumn(TVanSummary::Vare, true);
  // The orientation is set before NewPage so that it applies to the page about to begin and gives
  // the wide table room.
  p.Document->SetOrientation(TAllBoxOrientation::Landscape);
  p.NewPage();
  y = p.PrintHeader();
  p.SetFontName(kFont);
  p.SetFontSize(14);
  p.SetBold(false);
  y = p.PrintTable(p.LanText("¦SAMLELISTE FOR BIL¦TOTAL PACKING LIST FOR THE VAN"),
                   summary.List(), 5, y, 0, false, 0, false, false, false);
  y += 10;
  TStrFpList suppliers;
  summary.PalletsPerSupplier(suppliers);
  // Estimates the height of the supplier table so that it is not split: with a line height of 6
  // and 3 suppliers it needs 7 * 5 + 6 = 41. If less is left, it goes on a new page.
  if ((p.LineHeight() + 1) * (suppliers.Count() + 2) + 6 > p.PrintableHeight() - y) {
    p.NewPage();
    y = p.PrintHeader();
  }
  p.PrintTable(p.LanText("¦PALLER¦PALLETS"), suppliers, 5, y, 70, false, 0, false, false, false);
  // The document is finished before it is saved. SetPdfFileName then turns the relative name into
  // the full path used for saving.
  p.FinishDoc();
  std::string full;
  p.SetPdfFileName(file, full);
  if (!p.Document->SavePdf(QString::fromStdString(full))) {
    LanMessageDlg(this, p.Document->LastError().toStdString(), TMsgDlgType::Error, mbOK);
    // An empty result tells the caller that no file was written; the report window is still shown
    // below.
    full.clear();
  }
  p.show();
  return full;
}

// The one slot for the label form of several orders, created at first use, so the label layer can
// set it whatever the order of start-up.
TOrdersLabelForm& OrdersLabelForm() {
  static TOrdersLabelForm slot("OrdersLabelForm");
  return slot;
}

#include "moc_PlukkListe.cpp"
