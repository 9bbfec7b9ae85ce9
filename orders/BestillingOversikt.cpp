// The order overview.

#include "orders/BestillingOversikt.h"

#include <QComboBox>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyTime.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "orders/BestillingCalc.h"
#include "orders/BestillingIkkeLevert.h"
#include "orders/MyBestilling.h"
#include "orders/invoice/FakturaEditOpen.h"
#include "orders/invoice/Fakturering.h"
#include "orders/OrderDialogs.h"
#include "orders/PressFilter.h"
#include "products/MyVare.h"
#include "records/products/VareRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/Pickers.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/VelgPakkeri.h"
#include "ui/grid/MyView.h"

namespace {

// Shows a list of orders and lets the login act on the selected lines. The filter controls, the
// customer and the packery end up in ReloadList, which fetches the lines, sorts them and refreshes
// the sum; building_ holds that back until the constructor has set every control. Button clicks
// arrive in FormMessage by tag and go on to one handler each. Handlers that change order fields
// mostly pass a small function to ChangeSelected, which locks, changes, recalculates and saves
// order by order; others hand the whole view to dBBestilling. Lines are tied to orders by record
// number, and lines with number 0 are not orders.
constexpr const char* kClickForCustomer = "(¦Klikk for kunde¦Click for customer¦¦)";
// The view number whose list gets total lines from ReloadList and is fetched again after changes,
// see AfterLineChanges.
constexpr int kAmountsView = 7;

// The values count on from 2101 in the order written, so TagVisVare is 2102 and TagTool 2114.
// BuildControls gives them to the buttons and FormMessage switches on them; a new tag put in the
// middle moves all that follow.
enum : int {
  TagLever = 2101,
  TagVisVare,
  TagVisKunde,
  TagDelayInvoice,
  TagKanseller,
  TagTransferStatus,
  TagSettPris,
  TagOppdaterFraVare,
  TagRmFraktbrev,
  TagSetPakkeri,
  TagInvoice,
  TagFraktBrev,
  TagVisFaktura,
  TagTool,
};

// The right to see invoices (access area "Fakturering").
constexpr int kSeeInvoicesArea = 37;

// Keeps the year and replaces month and day: any day in 2024 gives the day number of 1 January
// 2024.
std::int32_t FirstOfYear(std::int32_t Today) {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(Today, y, m, d);
  return static_cast<std::int32_t>(EncodeDateValue(y, 1, 1));
}

// Takes the first day of the next month and steps back one day, so month lengths and leap years
// need no table: 10 February 2024 gives 1 March less one, 29 February. December has to roll over
// to January of the next year.
std::int32_t LastOfMonth(std::int32_t Today) {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(Today, y, m, d);
  const int ny = m == 12 ? y + 1 : y, nm = m == 12 ? 1 : m + 1;
  return static_cast<std::int32_t>(EncodeDateValue(ny, nm, 1)) - 1;
}

}  // namespace

// Unpacks the screen arguments for the full constructor. The numbered parameters go in falling
// order: P4 is the last day, P3 the first day, P2 the customer's record number and P1 the flags.
TBestillingsOversikt::TBestillingsOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TBestillingsOversikt(Owner, Args.Table, Args.ViewType, Args.ViewNo, Args.Caption, Args.P4,
                           Args.P3, Args.P2, Args.P1, Args.Options) {}

// A view type of 0 becomes 1002 and flags of 0 become 1, so a caller may leave both out. The
// controls are built and preset first, then the login's rights are applied, and only then is the
// list fetched, once, with the finished filter.
TBestillingsOversikt::TBestillingsOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                                           std::int16_t OversiktNr, const std::string& Caption,
                                           std::int32_t ToDay, std::int32_t FromDay,
                                           std::int32_t MemberFp, std::uint32_t Flags,
                                           const std::vector<std::string>& Switches)
    : TdBForm(Owner, Table, TBareTag{}),
      viewType_(ViewType == 0 ? 1002 : ViewType),
      viewNo_(OversiktNr),
      flags_(Flags == 0 ? 1 : Flags),
      memberFp_(MemberFp),
      caption_(Caption) {
  SetFormName("BestillingsOversikt");
  BuildControls(Switches);
  const std::int32_t today = TodayDayNumber();
  // A day of 0 or less counts as not given. The period then runs from 1 January to the end of the
  // current month, so on 10 May it ends on 31 May.
  Date1->SetDayNumber(FromDay > 0 ? FromDay : FirstOfYear(today));
  Date2->SetDayNumber(ToDay > 0 ? ToDay : LastOfMonth(today));
  SetCaptionsFor(memberFp_ > 0 ? CustomerText(memberFp_) : "");
  if (memberFp_ > 0) {
    std::int32_t no = 0;
    EMedlem->SetStr(CustomerText(memberFp_, &no));
    SetCustomerPresets(*View, no, memberFp_);
  }
  // The delivered view starts on the delivered date, other views on the order date. A switch
  // overrides this: "DateChoice=1" picks the received date, and "DateChoice=7" is clamped to 2.
  // Both prefixes read with atoi are 11 characters long, hence the + 11.
  int dateChoice = (flags_ & BestillingDeliveredView) ? 2 : 0;
  for (const auto& s : Switches) {
    if (s.rfind("DateChoice=", 0) == 0) dateChoice = std::clamp(std::atoi(s.c_str() + 11), 0, 2);
    if (s.rfind("SortColumn=", 0) == 0) sortColumn_ = std::atoi(s.c_str() + 11);
    if (s == "SortDescending") sortDescending_ = true;
  }
  // Changing the index fires the reload connected in BuildControls; building_ is still set, so
  // nothing is fetched yet.
  CVelgDato->setCurrentIndex(dateChoice);
  View->PrintLayouts = "WE";

  // What the login may see and do.
  const bool member = LoginProfile.MemberLogin;
  const std::int32_t level = CurrentUser.Level;
  if (BtnKanseller) BtnKanseller->setVisible(level > 4);
  // Some buttons are created only when the switches ask for them, so the pointers are tested
  // before use throughout this part.
  for (TMyBitBtn* b : {BtnTool, BtnSettPris, BtnOppdaterFraVare})
    if (b) b->setVisible(!member && level > 8);
  if (BtnVisFaktura)
    BtnVisFaktura->setVisible(ProfileHasAccess(kSeeInvoicesArea) && (flags_ & BestillingDeliveredView));
  if (BtnRmFraktbrev) BtnRmFraktbrev->setVisible(level > 10);
  if (member && std::find(Switches.begin(), Switches.end(), "ReadOnlyForMembers") != Switches.end())
    ReadOnlyView = true;
  // A member login loses the buttons for delivery, consignment and invoice delay, and gets no
  // customer or sales organisation to choose. The sales organisation is emptied, so that part of
  // ListFilter stays blank.
  if (member) {
    for (TMyBitBtn* b : {BtnLever, BtnFraktBrev, BtnDelayInvoice})
      if (b) b->hide();
    EMedlem->SetStr(TrimText(LoginProfile.MemberName1 + " " + LoginProfile.MemberName2));
    EMedlem->hide();
    FKSalgsOrg->SetItem("");
    FKSalgsOrg->hide();
  } else if (!StrIsBlank(LoginProfile.SalesOrg)) {
    // The login's own sales organisation is preset and locked. ListFilter reads it from this
    // control, so each fetch carries it.
    FKSalgsOrg->SetItem(LoginProfile.SalesOrg);
    FKSalgsOrg->setEnabled(false);
  }
  // The login's packery is the starting filter; ComboPakkeriChange can replace it later, and the
  // combo is shown only to staff who are not sub-packers.
  gln_ = LoginPakkeriGln();
  const bool staff = LoginProfile.StaffLogin && !LoginProfile.SubPacker;
  ComboPakkeri->setVisible(staff);
  LPakkeri->setVisible(staff);
  if (BtnSetPakkeriGLN) BtnSetPakkeriGLN->setVisible(staff);
  // Keeps the printed sum in step when the view reports a changed list.
  View->OnListChanged = [this](TView*) { ViewListChanged(); };
  resize(std::max(width(), 1100), std::max(height(), 500));
  // Must come before ReloadList below, which returns at once while building_ is set.
  building_ = false;
  InitOverview(viewType_, viewNo_, flags_, memberFp_, Date1->GetDayNumber(), Date2->GetDayNumber(),
               ListFilter(), 0);
  ReloadList();
  AnchorAtCurrentSize(this);
}

// Creates the filter rows, the buttons and their connections. The switches decide whether the
// deliver and invoice buttons exist at all and whether the invoice-per-consignment check is shown.
void TBestillingsOversikt::BuildControls(const std::vector<std::string>& Switches) {
  auto has = [&](const char* s) { return std::find(Switches.begin(), Switches.end(), s) != Switches.end(); };
  TFilterRow row1(TopPanel, "FilterRow34", 34, 1090);
  row1.Period(Date1, Date2);
  CVelgDato = row1.Combo("CVelgDato");
  // The order of these entries is used by index elsewhere: ListFilter maps 0, 1 and 2 to the
  // letters B, P and F, ReloadList picks the sort column from it, and the DateChoice switch gives
  // the same numbers. Move an entry and all three must follow.
  for (const char* item : {"¦Bestillt dato¦Order date¦¦", "¦Mottas dato¦Received date¦¦",
                           "¦Levert dato¦Delivered date¦¦"})
    CVelgDato->addItem(QString::fromStdString(LanText(item)));
  row1.Label("Salgs.Org", "Sales org.", "Salgs.Org");
  FKSalgsOrg = row1.Code("FKSalgsOrg", "SS", 100);
  row1.Label("Hovedgruppe", "Main group", "Hovudgruppe");
  FKHovedGruppe = row1.Code("FKHovedGruppe", "V1", 100);
  FKUnderGruppe = row1.Code("FKUnderGruppe", "V2|V1", 100);
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  row1.Stretch();

  TFilterRow row2(TopPanel, "FilterRow64", 64, 1090);
  EMedlem = row2.ReadOnlyEdit("EMedlem", 200);
  EMedlem->SetStr(LanText(kClickForCustomer));
  LPakkeri = row2.Label("Pakkeri", "Packery", "Pakkeri", "LPakkeri");
  ComboPakkeri = row2.Combo("ComboPakkeri", 140);
  LNavn = row2.Label("Søk", "Search", "Søk", "LNavn");
  EText = row2.Edit("EText", 120);
  BtnUpdate = row2.Button("BtnUpdate", "Oppdater", "Refresh", "Oppdater");
  CFakturerPrFraktbrev = row2.Check("CFakturerPrFraktbrev",
                                    "Fakturer pr fraktbrev (splitt pr EDI bestilling)",
                                    "Invoice pr consignment (EDI split)",
                                    "Fakturer pr fraktbrev (splitt pr EDI bestilling)");
  // "Fakturer pr fraktbrev" where the menu row asks for it.
  CFakturerPrFraktbrev->setVisible(has("ShowInvoicePerWaybill"));
  LPrintSum = row2.Figure("LPrintSum", 150);
  row2.Stretch();
  TopPanel->setFixedHeight(96);

  auto button = [this](const char* Name, const char* Nb, const char* En, int Tag, int Width) {
    return NamedMsgButton(this, Name, Nb, En, Tag, Width, 0);
  };
  if (!has("HideDeliverButton")) BtnLever = button("BtnLever", "Levert", "Delivered", TagLever, 75);
  if (has("ShowInvoiceButton"))
    BtnInvoice = button("BtnInvoice", "Fakturer", "Invoice", TagInvoice, 80);
  BtnFraktBrev = button("BtnFraktBrev", "Fraktbrev", "Consignment", TagFraktBrev, 80);
  BtnVisVare = button("BtnVisVare", "Vis Vare", "Show item", TagVisVare, 80);
  BtnVisKunde = button("BtnVisKunde", "Vis Kunde", "Show customer", TagVisKunde, 90);
  BtnVisFaktura = button("BtnVisFaktura", "Vis faktura", "Show invoice", TagVisFaktura, 90);
  BtnDelayInvoice = button("BtnDelayInvoice", "Utsett Faktura", "Delay Invoice", TagDelayInvoice, 100);
  BtnKanseller = button("BtnKanseller", "Kanseller", "Cancel", TagKanseller, 80);
  BtnTransferStatus = button("BtnTransferStatus", "Endre status", "Ch.Status", TagTransferStatus, 90);
  BtnTool = button("BtnTool", "Bytt vare", "Replace item", TagTool, 80);
  BtnSettPris = button("BtnSettPris", "Sett pris", "Set price", TagSettPris, 80);
  BtnOppdaterFraVare =
      button("BtnOppdaterFraVare", "Oppdater frå vare", "Update from item", TagOppdaterFraVare, 120);
  BtnRmFraktbrev = button("BtnRmFraktbrev", "Rm Consignm ref", "Rm Consignm ref", TagRmFraktbrev, 110);
  BtnSetPakkeriGLN = button("BtnSetPakkeriGLN", "Set Pakkeri", "Set Packery", TagSetPakkeri, 90);
  PakkeriMenu = new QMenu(this);
  QAction* deliver = PakkeriMenu->addAction(
      QString::fromStdString(LanText("¦Sett leveres av¦Sett deliver by¦Sett leveres av")));
  QAction* handle = PakkeriMenu->addAction(
      QString::fromStdString(LanText("¦Sett håndteres av¦Sett handle by¦Sett håndteres av")));
  deliver->setObjectName("ActSetSupplier");
  handle->setObjectName("ActSetHandledBy");
  connect(deliver, &QAction::triggered, this, [this] { SetSupplier(); });
  connect(handle, &QAction::triggered, this, [this] { SetHandledBy(); });

  auto reload = [this] {
    if (!building_) ReloadList();
  };
  connect(BtnUpdate, &QPushButton::clicked, this, reload);
  connect(CVelgDato, &QComboBox::currentIndexChanged, this, reload);
  for (TFKLookup* l : {FKSalgsOrg, FKHovedGruppe, FKUnderGruppe})
    connect(l, &QComboBox::currentTextChanged, this, reload);
  // The activated signal comes only from a choice by the user, so filling the combo in code does
  // not start a reload.
  connect(ComboPakkeri, &QComboBox::activated, this, [this](int i) { ComboPakkeriChange(i); });
  // The press is caught so that ComboPakkeriDropDown can fill the entries before the popup opens;
  // the popup is then opened here by hand.
  ComboPakkeri->installEventFilter(new TPressFilter(ComboPakkeri, [this] {
    ComboPakkeriDropDown();
    ComboPakkeri->showPopup();
  }));
  EMedlem->installEventFilter(new TPressFilter(EMedlem, [this] { EMedlemClick(); }));
  // Typing only rearranges the lines already in the view; ListFilter does not include this text,
  // so no new fetch is made.
  connect(EText, &QLineEdit::textEdited, this,
          [this](const QString& t) { View->SearchLinesToTop(t.toStdString()); });
  // The buttons' clicks come through MsgButtonClick to FormMessage.
}

// A customer's name takes precedence over the caption given by the caller, and that over the
// standard title. Removing the customer therefore brings the caller's caption back.
void TBestillingsOversikt::SetCaptionsFor(const std::string& Customer) {
  if (!Customer.empty()) {
    SetLanCaptions("Oversikt Bestillinger for " + Customer, "View Orders for " + Customer,
                   "Oversikt Bestillingar for " + Customer);
  } else if (!caption_.empty()) {
    SetScreenCaption(caption_);
  } else {
    SetLanCaptions("Oversikt Bestillinger", "View Orders", "Oversikt Bestillingar");
  }
}

// Builds the filter as date letter, sales organisation, main group, sub group and packery number,
// parted by bars. Received date with sales organisation "A1", no groups and packery 0 gives
// "P|A1|||0"; empty parts keep their bars so the positions hold. The clamp turns an index of -1,
// no choice, into the order date.
std::string TBestillingsOversikt::ListFilter() const {
  static const char* letters[] = {"B", "P", "F"};
  return std::string(letters[std::clamp(CVelgDato->currentIndex(), 0, 2)]) + "|" +
         Utf8Left(TrimText(FKSalgsOrg->Text()), 30) + "|" +
         Utf8Left(TrimText(FKHovedGruppe->Text()), 30) + "|" +
         Utf8Left(TrimText(FKUnderGruppe->Text()), 30) + "|" + std::to_string(gln_);
}

// Fetches the list from the current controls, then sorts, adds totals and refreshes the sum, in
// that order. Anything that changes a filter must store its value first and then call this.
void TBestillingsOversikt::ReloadList() {
  if (building_) return;
  Create2(viewType_, viewNo_, flags_, memberFp_, Date1->GetDayNumber(), Date2->GetDayNumber(),
          ListFilter());
  std::int32_t col = -1;
  // Sorting goes by order date unless this is the delivered view, where it follows the chosen date
  // so that the list is ordered by the date it was filtered on.
  const char* sortTitle = "¦Bestillt¦Ordered¦¦";
  if (flags_ & BestillingDeliveredView) {
    if (CVelgDato->currentIndex() == 1) sortTitle = "¦Leveres¦Deliver¦¦";
    if (CVelgDato->currentIndex() == 2) sortTitle = "¦Levert¦Delivered¦¦";
  }
  // A sort column from the switches wins if the view has such a column. Otherwise the date column
  // is looked up by its title, and the list keeps the fetched order if it is not found.
  if (sortColumn_ >= 0 && sortColumn_ < View->ColumnCount())
    View->SortByColumn(sortColumn_, !sortDescending_);
  else if (View->FindColumn(sortTitle, col, 2, false))
    View->SortByColumn(col, true);
  if (viewNo_ == kAmountsView) {
    // The totals are added after the sort, or they would be sorted in among the orders.
    TStrFpList& lines = View->Lines();
    double a = 0, b = 0;
    for (std::int32_t i = 0; i < lines.Count(); ++i) {
      if (lines.GetFp(i) <= 0) continue;
      a += lines.GetFloat(i, 5);
      b += lines.GetFloat(i, 6);
    }
    // Both added lines have record number 0, which keeps them out of the sums here and in
    // ViewListChanged and out of ChangeSelected. The leading separators put the label in column 4
    // and the figures in 5, 6 and 7: 100 and 25 give 125 in the last one.
    View->AddLine("", 0);
    View->AddLine(std::string("\r\r\r\rSUM :\r") + FloatText(2, a) + "\r" + FloatText(2, b) + "\r" +
                      FloatText(2, a + b),
                  0);
  }
  ViewListChanged();
}

// Finds the column by its title "Sum", with two different search arguments in turn. A view without
// such a column gets an empty label.
void TBestillingsOversikt::ViewListChanged() {
  std::int32_t col = -1;
  if (!View->FindColumn("Sum", col, 1, false) && !View->FindColumn("Sum", col, 0, false)) {
    LPrintSum->setText("");
    return;
  }
  double sum = 0;
  const TStrFpList& lines = View->Lines();
  // Lines without a record number, such as the totals from ReloadList, are skipped; counting them
  // would add the same amounts twice.
  for (std::int32_t i = 0; i < lines.Count(); ++i)
    if (lines.GetFp(i) > 0) sum += lines.GetFloat(i, col);
  LPrintSum->setText(QString::fromStdString("Sum = " + FloatGroupedText(1, sum)));
}

// Zero or a negative number removes the customer and brings back the prompt text. memberFp_ is set
// first because ReloadList passes it on to the fetch.
void TBestillingsOversikt::SetCustomer(std::int32_t MemberFp) {
  memberFp_ = std::max(MemberFp, 0);
  std::int32_t no = 0;
  const std::string text = CustomerText(memberFp_, &no);
  EMedlem->SetStr(memberFp_ > 0 ? text : LanText(kClickForCustomer));
  SetCustomerPresets(*View, no, memberFp_);
  SetCaptionsFor(text);
  ReloadList();
}

// Member, customer, producer and worker logins cannot change the customer. In the search dialog,
// result 8 means no customer and clears the choice; mrOk counts only with a record number, and
// other results leave the list as it is.
void TBestillingsOversikt::EMedlemClick() {
  if (LoginProfile.MemberLogin || LoginProfile.CustomerLogin || LoginProfile.ProducerLogin ||
      LoginProfile.WorkerLogin || !dBMedlem)
    return;
  std::int32_t recNo = memberFp_;
  const std::int32_t result = SearchMedlem(this, dBMedlem, MedlemView::SearchDialog, "A", recNo);
  if (result == 8)
    SetCustomer(0);
  else if (result == mrOk && recNo > 0)
    SetCustomer(recNo);
}

void TBestillingsOversikt::ComboPakkeriDropDown() {
  if (pakkeriFilled_ || View->LineCount() > 0) return;
  pakkeriFilled_ = true;
  FillPakkeriCombo(*ComboPakkeri);
}

void TBestillingsOversikt::ComboPakkeriChange(int Index) {
  SetPakkeriGlnFilter(PakkeriGlnOfEntry(Index, ComboPakkeri->itemText(Index).toStdString()));
}

// gln_ becomes the last part of ListFilter, so it must be stored before the reload.
void TBestillingsOversikt::SetPakkeriGlnFilter(std::int64_t Gln) {
  gln_ = Gln;
  ReloadList();
}

// ---------------------------------------------------------------------------
// The buttons

int TBestillingsOversikt::ChangeSelected(const std::function<bool(TBestillingRecord&)>& Change) {
  if (!dBBestilling) return 0;
  int saved = 0;
  std::int32_t line = -1, fp = 0;
  while (View->NextSelectedFp(line, fp)) {
    if (fp <= 0) continue;
    TBestillingRecord o{};
    if (!dBBestilling->ReadAndLock(fp, &o)) continue;
    if (!Change(o)) {
      // A refused order is not written, so its lock has to be released here or the record would
      // stay locked.
      dBBestilling->UnlockRecord(&o);
      continue;
    }
    // Recalculated between the change and the save, so that the stored amounts follow a new price,
    // discount or weight.
    CalcBestillingAmount(o);
    std::string text;
    if (!dBBestilling->SaveRecord(&o, viewNo_, text, 3)) {
      dBBestilling->UnlockRecord(&o);
      continue;
    }
    // SaveRecord has filled text with the order's new list line. It replaces the old one in place,
    // under the same record number, so the walk through the selection can go on from the same
    // line.
    View->SetLine(line, text, fp);
    ++saved;
  }
  AfterLineChanges();
  return saved;
}

void TBestillingsOversikt::AfterLineChanges() {
  // The amounts view has columns of its own and its sum lines: the saved
  // lines came in the table's plain line form, so the list is fetched again.
  if (viewNo_ == kAmountsView)
    ReloadList();
  else
    ViewListChanged();
}

void TBestillingsOversikt::BtnLeverClick() {
  if (!dBBestilling || !View->RequireSelection(Caption())) return;
  // The dialog starts at the present time and writes the chosen time back into the same variable;
  // cancelling leaves the orders untouched.
  double when = NowDateTime();
  if (!AskDateTime(this, LanText("¦Levert¦Deliver¦Levert"), LanText("¦Dato¦Date¦Dato"), when)) return;
  dBBestilling->SetDelivered(View, when);
  AfterLineChanges();
}

void TBestillingsOversikt::BtnKansellerClick() {
  if (!dBBestilling) return;
  dBBestilling->CancelOrder(View);
  AfterLineChanges();
}

void TBestillingsOversikt::BtnVisKundeClick() {
  if (!View->RequireOneSelected(Caption()) || !dBBestilling || !dBMedlem) return;
  std::int32_t line = -1, fp = 0;
  if (!View->NextSelectedFp(line, fp)) return;
  // The list line holds only the order's record number, so the order is read first to find its
  // customer. Without a customer nothing opens.
  TBestillingRecord o{};
  if (!dBBestilling->GetRecord(fp, &o) || o.MedlemFp <= 0) return;
  if (TRecordEditForm* f = dBMedlem->OpenEditFormByFp(this, o.MedlemFp, y() + 60, x() + 60, ""))
    if (auto* w = dynamic_cast<QWidget*>(f)) w->show();
}

void TBestillingsOversikt::BtnVisVareClick() {
  if (!View->RequireOneSelected(Caption()) || !dBBestilling || !dBVare) return;
  std::int32_t line = -1, fp = 0;
  if (!View->NextSelectedFp(line, fp)) return;
  TBestillingRecord o{};
  if (!dBBestilling->GetRecord(fp, &o)) return;
  // Such an order has no item record to open, so the user is told instead.
  if (o.AnnenVare || o.VareFp <= 0) {
    LanMessageDlg(this, "Vare er ANNA VARE, dvs den er ikkje lagerført", TMsgDlgType::Information,
                  mbOK);
    return;
  }
  if (TRecordEditForm* f = dBVare->OpenEditFormByFp(this, o.VareFp, y() + 60, x() + 60, ""))
    if (auto* w = dynamic_cast<QWidget*>(f)) {
      // When the item form is gone the order's line is fetched again. The record number is
      // captured, not the line index, since the list may have been sorted or reloaded meanwhile;
      // with this as context, Qt drops the connection if the overview is destroyed first.
      QObject::connect(w, &QObject::destroyed, this, [this, fp] { RefreshOrderLine(fp); });
      w->show();
    }
}

// Looks the order up by record number and does nothing if it is no longer listed. An answer of "?"
// is not shown; the old line stays.
void TBestillingsOversikt::RefreshOrderLine(std::int32_t Fp) {
  std::int32_t line = -1;
  if (!dBBestilling || !View->FindFp(Fp, line)) return;
  std::string text;
  dBBestilling->GetViewLine(viewNo_, Fp, text);
  if (text != "?") View->SetLine(line, text, Fp);
}

void TBestillingsOversikt::BtnDelayInvoiceClick() {
  if (!View->RequireSelection(Caption())) return;
  TBestillingDelayTransfer dialog(this);
  const int result = dialog.exec();
  // Yes sets the delay and No lifts it, so both are real answers; only other results leave the
  // orders alone.
  if (result != mrYes && result != mrNo) return;
  const std::uint8_t hold = result == mrYes ? 1 : 0;
  ChangeSelected([hold](TBestillingRecord& o) {
    o.UtsettFakturering = hold;
    return true;
  });
}

void TBestillingsOversikt::BtnTransferStatusClick() {
  if (!View->RequireSelection(Caption())) return;
  TAvreknEndreOverforStatus dialog(this);
  dialog.LInfo->setText(QString::fromStdString(
      LanText("¦Endre status for¦Change status for¦¦ ") + std::to_string(View->SelectedCount()) +
      " " + LanText("¦liner¦lines")));
  if (dialog.exec() != QDialog::Accepted) return;
  // Marking as transferred stores today's day number, and the other choice stores 0, which clears
  // it.
  const std::int32_t day = dialog.ROverfort->isChecked() ? TodayDayNumber() : 0;
  ChangeSelected([day](TBestillingRecord& o) {
    o.OverfortDag = day;
    return true;
  });
}

// Sets price, discount or both on the selected orders, which must all be of one item. The first
// selected order supplies the values the dialog opens with.
void TBestillingsOversikt::BtnSettPrisClick() {
  if (!View->RequireSelection(Caption()) || !dBBestilling) return;
  // One item only: every selected line shows the same item text.
  std::int32_t line = -1, firstFp = 0;
  std::string item;
  bool first = true;
  // Compares the item text in column 2 of every selected line with the first one and stops at the
  // first difference, before anything is changed.
  for (std::int32_t l = -1, fp = 0; View->NextSelectedFp(l, fp);) {
    const std::string text = View->Cell(l, 2);
    if (first) {
      item = text;
      firstFp = fp;
      line = l;
      first = false;
    } else if (text != item) {
      LanMessageDlg(this,
                    LanText("¦Du kan bare velge leveringer av en vare¦Select deliveries from one "
                            "item only¦¦"),
                    TMsgDlgType::Error, mbOK);
      return;
    }
  }
  (void)line;
  TBestillingRecord o{};
  if (!dBBestilling->GetRecord(firstFp, &o)) return;
  // The order's own weight per unit is used first, then the item's, and 1 if neither is above
  // zero: 0 on the order and 12.5 on the item gives 12.5. The fallback also keeps the dialog from
  // working with a zero weight.
  double kgPerUnit = o.KgPrEnhet;
  if (!(kgPerUnit > 0) && dBVare) kgPerUnit = dBVare->GetKgPerUnit(o.VareFp);
  TBestillingSettPrisOgRabatt dialog(this);
  dialog.KgPrEnhet = kgPerUnit > 0 ? kgPerUnit : 1;
  dialog.LEnhet->setText(QString::fromStdString(o.Enhet.get()));
  dialog.SetPricePerUnit(o.Pris);
  dialog.SetDiscount(o.Rabatt);
  dialog.LInfo->setText(QString::fromStdString(LanText("¦Sett pris/rabatt på¦Set price/discount on¦¦ ") +
                                               std::to_string(View->SelectedCount())));
  if (dialog.exec() != QDialog::Accepted) return;
  const bool setPrice = dialog.COppdaterPris->isChecked();
  const bool setDiscount = dialog.COppdaterRabatt->isChecked();
  const double price = dialog.PricePerUnit(), discount = dialog.Discount();
  ChangeSelected([&](TBestillingRecord& r) {
    if (setPrice) {
      r.Pris = price;
      // PrisFast is set only together with a price; changing the discount alone leaves it as it
      // was.
      r.PrisFast = 1;
    }
    if (setDiscount) r.Rabatt = discount;
    return true;
  });
}

// Copies the ticked fields from each order's own item, so the selection may hold different items.
void TBestillingsOversikt::BtnOppdaterFraVareClick() {
  if (!View->RequireSelection(Caption()) || !dBVare) return;
  TDlgBestillingOppdaterFraVare dialog(this);
  const std::string n = std::to_string(View->SelectedCount());
  dialog.SetLanCaptions(n + " leveringer", n + " deliveries", n + " leveringar");
  if (dialog.exec() != QDialog::Accepted) return;
  ChangeSelected([&](TBestillingRecord& o) {
    TVareRecord v{};
    // An order without an item, or whose item cannot be read, is refused, and ChangeSelected then
    // releases it unchanged.
    if (o.VareFp <= 0 || !dBVare->GetRecord(o.VareFp, &v)) return false;
    if (dialog.CPris->isChecked()) o.Pris = v.PrisUt;
    // Texts are cut to a fixed length before they are stored in the order: 60 for the name, 20 for
    // the unit and 30 for the location.
    if (dialog.CNavn->isChecked()) o.VareTekst.set(Utf8Left(v.Navn.get(), 60));
    if (dialog.CEnhet->isChecked()) o.Enhet.set(Utf8Left(v.Enhet.get(), 20));
    if (dialog.CKgPrEnhet->isChecked()) o.KgPrEnhet = v.KgPrEnhet;
    if (dialog.CLokasjon->isChecked()) o.Lokasjon.set(Utf8Left(v.Lokasjon.get(), 30));
    if (dialog.CMVA->isChecked()) o.MvaProsent = v.MvaProsent;
    // Orders with KgVeid set keep their weight. This must come after the weight per unit is copied
    // above, so that a new value counts: 12.5 per unit and 4 packed gives 50.
    if (!o.KgVeid && dialog.CKg->isChecked()) o.Kg = o.KgPrEnhet * o.AntallPakket;
    return true;
  });
}

void TBestillingsOversikt::BtnRmFraktbrevClick() {
  if (!View->RequireSelection(Caption()) || !dBBestilling) return;
  const std::string question = "Fjern fraktbrevref og levering på " +
                               std::to_string(View->SelectedCount()) + " poster";
  if (LanMessageDlg(this, question, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes) return;
  std::int32_t line = -1, fp = 0;
  while (View->NextSelectedFp(line, fp)) {
    TBestillingRecord o{};
    // A line without an order is skipped before any lock is tried.
    if (fp <= 0 || !dBBestilling->ReadAndLock(fp, &o)) continue;
    // All three consignment references go together with the packed quantity and the delivery date,
    // so no part of the old delivery stays on the order.
    o.FraktBrevNr = 0;
    o.FraktBrevFp = 0;
    o.FraktBrevLinjeFp = 0;
    o.AntallPakket = 0;
    o.LevertDato = 0;
    // A failed write leaves the record to be unlocked here; the loop then goes on with the next
    // order.
    if (!dBBestilling->WriteRecord(&o)) dBBestilling->UnlockRecord(&o);
  }
}

// Puts one chosen item on all selected orders, through BestillingSetVare. The item is picked and
// read before any order is locked.
void TBestillingsOversikt::BtnToolClick() {
  if (!View->RequireSelection(Caption()) || !dBVare || !dBBestilling) return;
  const std::string n = std::to_string(View->SelectedCount());
  TdbSelectForm pick(this, dBVare, VareView::ListType, VareView::StaffSearch, 1, 0, 0, 0, "",
                     false, false);
  pick.setObjectName("BestillingVelgVare");
  // The form is a local variable and its choice is read after it closes, so closing must not
  // delete it.
  pick.SetFreeOnClose(false);
  pick.SetLanCaptions("Velg vare som skal settes på " + n + " bestillinger",
                      "Select item for " + n + " orders",
                      "Velg vare som skal settes på " + n + " bestillingar");
  if (pick.ShowModal() != mrOk) return;
  // If the form reports no chosen item, the line its list stands on is used.
  const std::int32_t itemFp = pick.ChosenFp() > 0 ? pick.ChosenFp() : pick.View->CurrentFp();
  TVareRecord v{};
  if (itemFp <= 0 || !dBVare->GetRecord(itemFp, &v)) return;
  // An order on an invoice is changed only by those who may change
  // invoiced orders (as in the order form); the invoice keeps its lines.
  const bool mayChangeInvoiced = CurrentUser.Level >= TdBBestilling::InvoicedEditLevel;
  int invoiced = 0;
  ChangeSelected([&](TBestillingRecord& o) {
    // Counts the invoiced orders this login may not change and leaves them as they are. With five
    // selected and two of them invoiced, three are changed and the message names two.
    if (o.FakturaFp > 0 && !mayChangeInvoiced) {
      ++invoiced;
      return false;
    }
    BestillingSetVare(v, o);
    return true;
  });
  if (invoiced > 0)
    LanMessageDlg(this,
                  std::to_string(invoiced) +
                      LanText("¦ bestillinger er fakturert og kan ikke endres¦ orders are invoiced "
                              "and cannot be changed¦ bestillingar er fakturert og kan ikkje "
                              "endrast¦¦"),
                  TMsgDlgType::Warning, mbOK);
}

void TBestillingsOversikt::BtnVisFakturaClick() {
  if (!View->RequireOneSelected(Caption()) || !dBBestilling) return;
  std::int32_t line = -1, fp = 0;
  if (!View->NextSelectedFp(line, fp)) return;
  TBestillingRecord o{};
  if (!dBBestilling->GetRecord(fp, &o)) return;
  ShowOrderInvoice(this, o.FakturaFp, x() + 100, y() + 100);
}

// Choosing a packery sets it as supplier on the selected orders; SetHandledBy does the same for
// who handles them. Both are reached from the packery menu.
void TBestillingsOversikt::SetSupplier() {
  if (!View->RequireSelection(Caption()) || !dBBestilling) return;
  TVelgPakkeri chooser(this, "", false);
  if (chooser.exec() != QDialog::Accepted) return;
  dBBestilling->SetSupplierOfSelected(View, chooser.GetGLN(), chooser.GetPakkeriName());
  AfterLineChanges();
}

void TBestillingsOversikt::SetHandledBy() {
  if (!View->RequireSelection(Caption()) || !dBBestilling) return;
  TVelgPakkeri chooser(this, "", false);
  if (chooser.exec() != QDialog::Accepted) return;
  dBBestilling->SetHandledByOfSelected(View, chooser.GetGLN(), chooser.GetPakkeriName());
  AfterLineChanges();
}

// Runs the handler that belongs to the clicked button's tag. Unknown tags are ignored, so a new
// button needs both a tag above and a case here.
void TBestillingsOversikt::FormMessage(TViewButtonMsg& Msg) {
  switch (Msg.Msg) {
    case TagLever: BtnLeverClick(); break;
    case TagInvoice: BtnFakturerClick(); break;
    case TagVisVare: BtnVisVareClick(); break;
    case TagVisKunde: BtnVisKundeClick(); break;
    case TagDelayInvoice: BtnDelayInvoiceClick(); break;
    case TagKanseller: BtnKansellerClick(); break;
    case TagTransferStatus: BtnTransferStatusClick(); break;
    case TagSettPris: BtnSettPrisClick(); break;
    case TagOppdaterFraVare: BtnOppdaterFraVareClick(); break;
    case TagRmFraktbrev: BtnRmFraktbrevClick(); break;
    case TagFraktBrev:
      if (dBBestilling) dBBestilling->MakeFraktBrevFromOrders(this, View);
      break;
    case TagTool: BtnToolClick(); break;
    case TagVisFaktura: BtnVisFakturaClick(); break;
    case TagSetPakkeri: {
      // Logins at level 8 or below see the menu with its entries disabled. The state is set at
      // each opening, just before the menu is shown under the button.
      const bool allowed = CurrentUser.Level > 8;
      for (QAction* a : PakkeriMenu->actions()) a->setEnabled(allowed);
      if (!LoginProfile.SubPacker && BtnSetPakkeriGLN)
        PakkeriMenu->popup(BtnSetPakkeriGLN->mapToGlobal(QPoint(0, BtnSetPakkeriGLN->height())));
      break;
    }
    default: break;
  }
}

void TBestillingsOversikt::FormShow() {
  TdBForm::FormShow();
  // Set after the base class has shown the form, so the user can type a search at once.
  EText->setFocus();
}

void TBestillingsOversikt::BtnFakturerClick() {
  TFakturering run(this, this, View, CFakturerPrFraktbrev->isChecked());
  run.Run();
  // The run object ends with this method, so its invoice overview is taken over here first.
  LastInvoiceOverview = run.InvoiceOverview;
  ViewListChanged();
}

// Uses a fresh run with the same view and consignment setting as BtnFakturerClick. VatSum and
// NetSum are references passed straight on, so changes made to them there reach the caller.
void TBestillingsOversikt::AddPackagingOrders(TStrFpList& List, std::int32_t MidDay,
                                              const TFakturaRecord& Invoice, double& VatSum,
                                              double& NetSum) {
  TFakturering run(this, this, View, CFakturerPrFraktbrev->isChecked());
  run.AddPackagingOrders(List, MidDay, Invoice, VatSum, NetSum);
}

#include "moc_BestillingOversikt.cpp"
