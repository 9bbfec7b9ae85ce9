// The item overview: filters, the list request and the bottom buttons.

#include "products/VareOversikt.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QMenu>
#include <QPointer>

#include <cstring>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "members/MyMedlem.h"
#include "records/members/LevRecord.h"
#include "products/VareBookOversikt.h"
#include "products/VareEdit.h"
#include "records/products/VareBookRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

constexpr int kTagButton = 1014;   // the bottom buttons, hidden with the filters
constexpr int kTagStaff = 1011;    // top-panel controls for staff use

std::int32_t Today() { return TodayDayNumber(); }

// The year sets the start of the periods opened by VisSalg and Justering. The day number goes in
// as a date value without a time part, and month and day are decoded but dropped.
int ThisYear() {
  int year = 0, month = 0, day = 0;
  DecodeDateValue(static_cast<double>(DayNumberToday()), year, month, day);
  return year;
}

// All three conditions must hold: the staff flag, no member login and no sub-packer. ShowForLogin
// and CurrentRecMask both ask here, so the controls shown and the items requested follow the same
// rule.
bool StaffLogin() {
  return LoginProfile.StaffLogin && !IsMemberLogin() && !LoginProfile.SubPacker;
}

// A caption in two languages around a name (nynorsk as bokmål).
std::string NamedCaption(const std::string& Bokmal, const std::string& English,
                         const std::string& Name, bool NameFirstInEnglish = false) {
  // The blanks around the name belong to the caller's strings. For a name "Laks", the call with
  // "Salg av ", " sold" and true gives "¦Salg av Laks¦Laks sold¦Salg av Laks¦¦"; without true,
  // "Purchase of " gives "Purchase of Laks" as the English part.
  const std::string en = NameFirstInEnglish ? Name + English : English + Name;
  return "¦" + Bokmal + Name + "¦" + en + "¦" + Bokmal + Name + "¦¦";
}

}  // namespace

THookSlot<bool(QWidget* Owner, std::int16_t ViewNo, std::int32_t& Fp)>& VareFindItem() {
  // The slot is a local static, made at the first call, so other parts can fill it during start-up
  // whatever the order in which their globals are built.
  static THookSlot<bool(QWidget*, std::int16_t, std::int32_t&)> slot("VareFindItem");
  return slot;
}

THookSlot<void(QWidget* Owner, const std::vector<std::int32_t>& Items)>& VareOrderFromItems() {
  static THookSlot<void(QWidget*, const std::vector<std::int32_t>&)> slot(
      "VareOrderFromItems", [](QWidget* Owner, const std::vector<std::int32_t>& Items) {
        std::string list;
        // The comma goes in front of every number but the first: items 7 and 12 give "Items=7,12",
        // and an empty list gives just "Items=".
        for (std::int32_t fp : Items) list += (list.empty() ? "" : ",") + std::to_string(fp);
        TScreenArgs a;
        a.Table = TableList.Find("PO");
        a.Options = {"Items=" + list};
        OpenScreen("TPOFromItems", Owner, a);
      });
  return slot;
}

// Each value is a separate bit and is added at most once, so adding works like OR. Staff with both
// boxes clear get 0x80001, staff with both ticked 0x50001. Other logins leave before the boxes are
// looked at and get 0xA0001 whatever those say.
std::uint32_t VareRecMask(bool Staff, bool OnlyInternal, bool WithDeactivated) {
  std::uint32_t mask = 1;
  if (!Staff) return mask + 0x20000 + 0x80000;
  if (OnlyInternal) mask += 0x10000;
  mask += WithDeactivated ? 0x40000 : 0x80000;
  return mask;
}

// The parts are told apart by position, so an empty one must keep its bar. No filter at all gives
// "F|||||", and only main group A gives "F|||A||".
std::string VareFilterText(const std::string& Location, const std::string& SalesOrg,
                           const std::string& MainGroup, const std::string& SubGroup,
                           const std::string& MainOrder) {
  return "F|" + Location + "|" + SalesOrg + "|" + MainGroup + "|" + SubGroup + "|" + MainOrder;
}

// ---------------------------------------------------------------------------

TVareOversikt::TVareOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TVareOversikt(Owner, Args.Table, Args.ViewType, Args.ViewNo == 0 ? 1 : Args.ViewNo, Args.P1,
                    Args.P2, Args.P3, Args.P4, Args.Text) {}

// ShowForLogin hides controls that the three build steps create, so it must come after them.
// building_ is true from the start, which keeps the filter handlers from requesting the list while
// the controls are being filled. The mask given here goes to the base only; the request at the end
// works out its own from the login and the boxes.
TVareOversikt::TVareOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                             std::int16_t OversiktNr, std::uint32_t RecMask, std::int32_t L1,
                             std::int32_t L2, std::int32_t L3, const std::string& AStr)
    : TdBForm(Owner, Table, ViewType, OversiktNr, RecMask, L1, L2, L3, AStr),
      viewType_(VareView::ListType) {
  SetFormName("VareOversikt");
  SetLanCaptions("Oversikt varer", "List of items", "Oversikt varer");
  View->PrintLayouts = "FMWEL";
  HideDocuments = false;
  BuildFilters();
  BuildButtons();
  BuildToolsMenu();
  ShowForLogin();
  // The supplier filter comes with the first view parameter.
  if (L1 > 0) {
    TdbView* suppliers = TableList.Find("Lev");
    std::vector<std::uint8_t> rec(suppliers ? static_cast<std::size_t>(suppliers->RecordSize) : 0);
    std::string name;
    // A supplier that cannot be read still filters: its number is kept and only the name stays
    // empty.
    if (suppliers && suppliers->GetRecord(L1, rec.data())) suppliers->GetRecordText(rec.data(), name);
    // The two members are set before the lookup control because its LookupInit answers from them.
    supplierFp_ = L1;
    supplierName_ = name;
    LULev->SetValue(suppliers ? suppliers->TableNo : 0, name, L1);
  }
  // From here on a filter change requests the list itself. The call below makes the first request,
  // once all the filters are in place.
  building_ = false;
  RefreshList();
}

TVareOversikt::~TVareOversikt() {
  for (const auto& c : followed_) disconnect(c);
}

void TVareOversikt::RefreshOnClose(QWidget* Window, std::int32_t Fp) {
  (void)Fp;
  // Every booking or adjustment saved in the window reports its item, whose
  // line is brought up to date at once (not when the window closes).
  auto* overview = dynamic_cast<TVareBookPeriodOversikt*>(Window);
  if (!overview) return;
  // The opened window can outlive this overview. The guarded pointer then turns null and a late
  // report does nothing, where a plain this would point to a deleted form.
  QPointer<TVareOversikt> self(this);
  overview->OnItemChanged = [self](std::int32_t VareFp) {
    if (self) self->RefreshItemLine(VareFp);
  };
}

// The bar places the controls in the order of these calls, so moving a call moves the control on
// screen. The signals are connected last, after the controls have been created and tagged.
void TVareOversikt::BuildFilters() {
  // Two lines: the codes and the supplier above, the switches and the
  // search below, so that the filters fit a common screen's width.
  TFilterRow bar(TopPanel, "FilterBar", 34, 1000);
  bar.HiddenWhenPicking();
  LLokasjon = bar.Caption("¦Lokasjon¦Location¦Lokasjon¦¦");
  FKLokasjon = bar.Code("FKLokasjon", "VL", 90);
  bar.Caption("¦Salgs.Org¦Sale Org.¦Salgs.Org¦¦");
  FKSalgsOrg = bar.Code("FKSalgsOrg", "SS", 90);
  bar.Caption("¦Hovedgruppe¦Main Group¦Hovudgruppe¦¦");
  FKHovedGruppe = bar.Code("FKHovedGruppe", "V1", 90);
  bar.Caption("¦Undergruppe¦Sub Group¦Undergruppe¦¦");
  FKUnderGruppe = bar.Code("FKUnderGruppe", "V2|V1", 90);
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  LHovedOrdre = bar.Caption("¦HovedOrdre¦MainOrder¦HovudOrdre¦¦");
  FKHovedOrdre = bar.Code("FKHovedOrdre", "HO", 90);
  LLev = bar.Caption("¦Leverandør 1¦Supplier 1¦Leverandør 1¦¦");
  LULev = bar.Record("LULev", 120);
  LULev->CViewType = LevView::SelectType;
  LULev->COversiktNr = 101;
  LULev->CStr = "S";
  // Whenever the lookup asks for its start value it gets the supplier filter held by the form at
  // that moment, not a copy from when the filters were built. Table number 0 stands for a missing
  // supplier table.
  LULev->LookupInit = [this](TDBLookup*, std::int32_t& Table, std::string& Text, std::int32_t& Fp) {
    TdbView* suppliers = TableList.Find("Lev");
    Table = suppliers ? suppliers->TableNo : 0;
    Text = supplierName_;
    Fp = supplierFp_;
  };
  // Text without a record number behind it is not passed on, so a cleared or unmatched supplier
  // removes the filter.
  LULev->LookupChange = [this](TDBLookup*, const std::string& Text, std::int32_t Fp) {
    SetSupplier(Fp, Fp > 0 ? Text : std::string());
  };
  bar.NextLine();
  const char* internal = "Bare interne varer (vises normalt)";
  CBareInterne = bar.Check("CBareInterne", internal, internal, internal);
  CVisDeaktiverte = bar.Check("CVisDeaktiverte", "Vis deaktiverte varer", "Vis deaktiverte varer",
                              "Vis deaktiverte varer");
  LSok = bar.Caption("¦Søk¦Search¦Søk¦¦");
  ESok = bar.Edit("ESok", 120);
  ESok->setFixedWidth(120);
  bar.Finish();
  // ShowForLogin hides what is tagged here from other logins. Sales organisation, main group and
  // sub group are left untagged and stay usable for them. The casts give the list one element
  // type, which the loop needs.
  for (QWidget* w : {LLokasjon, static_cast<QWidget*>(FKLokasjon), LLev,
                     static_cast<QWidget*>(LULev), LHovedOrdre, static_cast<QWidget*>(FKHovedOrdre),
                     LSok, static_cast<QWidget*>(CBareInterne),
                     static_cast<QWidget*>(CVisDeaktiverte)})
    SetTagOf(w, kTagStaff);

  // These signals also come when the program changes a box, not just the user. That is why the
  // handlers test building_.
  for (TFKLookup* l : {FKLokasjon, FKSalgsOrg, FKHovedGruppe, FKUnderGruppe})
    connect(l, &QComboBox::currentTextChanged, this, [this] { LocationEtcChanged(); });
  connect(FKHovedOrdre, &QComboBox::currentTextChanged, this, [this] { MainOrderChanged(); });
  connect(CBareInterne, &QCheckBox::toggled, this, [this] {
    if (!building_) RefreshList();
  });
  connect(CVisDeaktiverte, &QCheckBox::toggled, this, [this] {
    if (!building_) RefreshList();
  });
  // The search works on the lines in the grid and is not part of the filter text, so typing makes
  // no new list request. Emptying the box leaves the grid where it is.
  connect(ESok, &QLineEdit::textChanged, this, [this] {
    const std::string text = ESok->GetStr();
    if (!text.empty()) View->SearchLinesToTop(text);
  });
  TopPanel->setFixedHeight(94);
  // Only ever enlarges: a width of 800 becomes 1000, while 1200 is kept.
  resize(std::max(width(), 1000), std::max(height(), 440));
}

void TVareOversikt::BuildButtons() {
  auto button = [this](const char* Name, const char* Bokmal, const char* English, int Level,
                       std::function<void()> Click) {
    TMyBitBtn* b = AddMsgButton(Bokmal, English, kTagButton, 96, Level);
    b->setObjectName(Name);
    // Removes whatever AddMsgButton connected to the click, so that a press runs the given action
    // and nothing else.
    disconnect(b, &QPushButton::clicked, nullptr, nullptr);
    connect(b, &QPushButton::clicked, this, std::move(Click));
    return b;
  };
  BtnBestill = button("BtnBestill", "Bestill fra lev.", "Order from suppl.", 6, [this] { Bestill(); });
  BtnBestill->SetLanHints("¦Lag bestillingsordre av merka varer til leverandør¦Create a PO from "
                          "selected items and send to dealer¦¦");
  BtnVisBestillinger = button("BtnVisBestillinger", "Vis Bestillinger", "Show orders", 2,
                              [this] { VisBestillinger(); });
  BtnInnPaaLager = button("BtnInnPaaLager", "Inn på lager", "Into store", 2, [this] { InnPaaLager(); });
  BtnVisSalg = button("BtnVisSalg", "Vis Salg", "Show sales", 2, [this] { VisSalg(); });
  BtnVerktoy = button("BtnVerktoy", "Verktøy", "Tools", 6, [this] { Verktoy(); });
  BtnJustering = button("BtnJustering", "Justering", "Adjust", 6, [this] { Justering(); });
  BtnUtAvLager = button("BtnUtAvLager", "Ut av lager", "Out of store", 4, [this] { UtAvLager(); });
}

// Staff keep every button, and only adding, copying and deleting depend on the access right. Other
// logins lose the bottom buttons, the tagged filters and those three functions. It only hides and
// never shows again, so it fits one run per form.
void TVareOversikt::ShowForLogin() {
  if (StaffLogin()) {
    // Adding, copying and deleting items need the right to administer them.
    const bool admin = ProfileHasAccess(AccessVarelager);
    HideAddCopy = !admin;
    HideDelete = !admin;
    return;
  }
  for (QWidget* b : {BtnBestill, BtnJustering, BtnInnPaaLager, BtnUtAvLager, BtnVisBestillinger,
                     BtnVisSalg, BtnVerktoy})
    b->hide();
  // The search goes through nested children too, so controls inside the filter bar are found
  // although they need not sit directly on the panel.
  for (QWidget* w : TopPanel->findChildren<QWidget*>())
    if (TagOf(w) == kTagStaff) w->hide();
  HideAddCopy = true;
  HideDelete = true;
}

void TVareOversikt::HideFilterControls() {
  TdBForm::HideFilterControls();
  for (QWidget* b : {BtnBestill, BtnJustering, BtnInnPaaLager, BtnUtAvLager, BtnVisBestillinger,
                     BtnVisSalg, BtnVerktoy})
    b->hide();
}

void TVareOversikt::FormShow() {
  TdBForm::FormShow();
  ESok->setFocus();
}

// ---------------------------------------------------------------------------
// Filters and the list

std::uint32_t TVareOversikt::CurrentRecMask() const {
  return VareRecMask(StaffLogin(), CBareInterne->isChecked(), CVisDeaktiverte->isChecked());
}

// The codes are trimmed, so a box holding nothing but blanks counts as no filter.
std::string TVareOversikt::CurrentFilterText() const {
  return VareFilterText(TrimText(FKLokasjon->Text()), TrimText(FKSalgsOrg->Text()),
                        TrimText(FKHovedGruppe->Text()), TrimText(FKUnderGruppe->Text()),
                        TrimText(FKHovedOrdre->Text()));
}

// Keeps the view the user is in, with view 1 when none is set yet. The supplier is sent as the
// third number after the mask, although the constructor receives it as the first, L1. This method
// does not test building_; its callers do.
void TVareOversikt::RefreshList() {
  const TViewCtl& c = View->ViewCtl;
  Create2(viewType_, static_cast<std::int16_t>(c.OversiktNr == 0 ? 1 : c.OversiktNr),
          CurrentRecMask(), 0, 0, supplierFp_, CurrentFilterText());
}

// Location, sales organisation and the groups replace a main order filter, so choosing one of them
// empties that box. The supplier filter stays.
void TVareOversikt::LocationEtcChanged() {
  if (building_) return;
  building_ = true;
  FKHovedOrdre->SetItem("");
  building_ = false;
  RefreshList();
}

void TVareOversikt::MainOrderChanged() {
  if (building_) return;
  if (StrIsBlank(FKHovedOrdre->Text())) return;
  // Without this guard, emptying the first group box would call LocationEtcChanged, which would
  // clear the main order just chosen. It also turns the changes below into one list request
  // instead of several.
  building_ = true;
  FKHovedGruppe->SetItem("");
  FKUnderGruppe->SetItem("");
  FKLokasjon->SetItem("");
  supplierFp_ = 0;
  supplierName_.clear();
  LULev->SetValue(LULev->TableNo(), "", 0);
  building_ = false;
  RefreshList();
}

// A number of 0 or less clears the number and the name together, so a name never stays behind
// without its supplier. The text in the lookup control is not touched.
void TVareOversikt::SetSupplier(std::int32_t Fp, const std::string& Name) {
  supplierFp_ = Fp > 0 ? Fp : 0;
  supplierName_ = supplierFp_ > 0 ? Name : std::string();
  if (!building_) RefreshList();
}

// Only the text of a line already in the grid is replaced. An item not listed is ignored, and one
// that no longer fits the filters keeps its line until the list is requested again.
void TVareOversikt::RefreshItemLine(std::int32_t Fp) {
  std::int32_t line = -1;
  if (!Table() || !View->FindFp(Fp, line)) return;
  std::int16_t viewNo = static_cast<std::int16_t>(View->ViewCtl.OversiktNr);
  if (viewNo == 1) viewNo = 0;
  std::string text;
  Table()->GetViewLine(viewNo, Fp, text);
  // An answer of "?" is not shown; the old line stays instead.
  if (text != "?") View->SetLine(line, text, Fp);
}

std::vector<std::int32_t> TVareOversikt::MarkedFps() const {
  std::vector<std::int32_t> fps;
  // The search starts before the first row, and each call moves row on to the next marked line.
  // Marked lines without a positive record number are left out.
  std::int32_t row = -1, fp = 0;
  while (View->LinkLines().NextSelectedFp(row, fp))
    if (fp > 0) fps.push_back(fp);
  return fps;
}

// Reads the item from the table instead of relying on the grid's text. It returns false when not
// exactly one line is selected, the line has no record number or the read fails; callers must then
// not use Item, even if Fp has been set.
bool TVareOversikt::OneItem(TVareRecord& Item, std::int32_t& Fp) {
  if (!View->RequireOneSelected(Caption())) return false;
  std::int32_t row = -1;
  Fp = 0;
  if (!View->LinkLines().NextSelectedFp(row, Fp) || Fp <= 0 || !Table()) return false;
  return Table()->GetRecord(Fp, &Item);
}

// ---------------------------------------------------------------------------
// Bottom buttons

void TVareOversikt::Bestill() {
  if (!View->RequireSelection(Caption())) return;
  VareOrderFromItems()(this, MarkedFps());
}

QWidget* TVareOversikt::VisBestillinger() {
  // The record itself is not used below. Reading it makes sure that the selected item can still be
  // fetched before a window is opened for it.
  TVareRecord item{};
  std::int32_t fp = 0;
  if (!OneItem(item, fp)) return nullptr;
  TScreenArgs a;
  a.Table = TableList.Find("Bestilling");
  a.ViewType = 1006;
  a.ViewNo = 1010;
  a.P2 = fp;
  a.Left = 180;
  a.Top = 180;
  return OpenScreen("TBestillingIkkeLevertView", this, a);
}

QWidget* TVareOversikt::VisSalg() {
  TVareRecord item{};
  std::int32_t fp = 0;
  if (!OneItem(item, fp)) return nullptr;
  std::int32_t line = View->CurrentLine();
  std::string text = TrimText(item.Navn.get());
  (void)line;
  TScreenArgs a;
  a.Table = TableList.Find("Bestilling");
  a.ViewType = 1010;
  a.ViewNo = 1004;
  a.P1 = 1;
  a.P2 = fp;
  // The period runs from 1 January this year to today: on 15 March 2024 it covers 1 January to 15
  // March 2024.
  a.P3 = EncodeDayNumber(1, 1, ThisYear());
  a.P4 = Today();
  a.Caption = NamedCaption("Salg av ", " sold", text, true);
  a.Options = {"ViewVariant=4", "SortColumn=4"};
  a.Left = 60;
  a.Top = 60;
  return OpenScreen("TBestillingVisSalg", this, a);
}

// Opens the list of the item's bookings and, in front of it, an edit form with a new booking
// filled in. In picks the table, the screen, the caption and the record type together, and these
// must match. The list window is returned, not the edit form.
QWidget* TVareOversikt::OpenBookings(bool In) {
  TVareRecord item{};
  std::int32_t fp = 0;
  if (!OneItem(item, fp)) return nullptr;
  const std::string name = TrimText(item.Navn.get());
  TScreenArgs a;
  a.Table = TableList.Find(In ? "VareBookIn" : "VareBookUt");
  a.ViewType = VareBookView::PeriodType;
  a.ViewNo = 2;
  a.P1 = 1;
  a.P2 = fp;
  a.Left = 170;
  a.Top = 170;
  a.Caption = In ? NamedCaption("Innkjøp av ", "Purchase of ", name)
                 : NamedCaption("Forbruk av ", "Usage of ", name);
  QWidget* overview = OpenScreen(In ? "TVareBookInOversikt" : "TVareBookUtOversikt", this, a);
  RefreshOnClose(overview, fp);
  // A new booking of one unit of the item, with the stock flag set.
  TdbView* bookings = a.Table;
  // Without the booking table there is no record to prepare, so only the result of opening the
  // list is returned.
  if (!bookings) return overview;
  std::vector<std::uint8_t> rec(static_cast<std::size_t>(bookings->RecordSize));
  // The table sets its starting values first; the fields assigned below replace just a few of
  // them.
  bookings->InitRecord(rec.data());
  // The fields are filled only when the table's record size equals the structure's, so the copies
  // cannot run past the buffer. Otherwise the form gets the starting record unchanged. The bytes
  // are copied to a real structure and back because the buffer is plain bytes, not an object of
  // that type.
  if (In && rec.size() == sizeof(TVareBookInRecord)) {
    TVareBookInRecord b;
    std::memcpy(&b, rec.data(), sizeof b);
    b.Dato = NowDateTime();
    b.VareFp = fp;
    b.VareNavn.set(Utf8Left(name, 40));
    b.Enhet.set(Utf8Left(item.Enhet.get(), 20));
    b.Antall = 1;
    b.Lager = 1;
    std::memcpy(rec.data(), &b, sizeof b);
  } else if (!In && rec.size() == sizeof(TVareBookUtRecord)) {
    TVareBookUtRecord b;
    std::memcpy(&b, rec.data(), sizeof b);
    b.Dato = NowDateTime();
    b.VareFp = fp;
    b.VareNavn.set(Utf8Left(name, 40));
    b.Enhet.set(Utf8Left(item.Enhet.get(), 20));
    b.Antall = 1;
    b.Lager = 1;
    std::memcpy(rec.data(), &b, sizeof b);
  }
  // The position is counted from this window's corner. With the list at x 180 and this window at
  // 10, left is 180 + 300 - 10 = 470. Without a list window, the fallback gives 470 and 240
  // wherever this window stands.
  const int left = (overview ? overview->x() : x() + 170) + 300 - x();
  const int top = (overview ? overview->y() : y() + 170) + 70 - y();
  // The booking belongs to its list: opened from it, saved into it, and in
  // front of it with the focus.
  auto* list = dynamic_cast<TEntityViewForm*>(overview);
  TRecordEditForm* form = bookings->OpenEditFormForCopy(list, list, top, left, rec.data(), "");
  // The cast gives null both when no form was opened and when it is not a widget, so neither case
  // needs a test of its own.
  if (auto* w = dynamic_cast<QWidget*>(form)) {
    w->raise();
    w->activateWindow();
  }
  return overview;
}

QWidget* TVareOversikt::InnPaaLager() { return OpenBookings(true); }
QWidget* TVareOversikt::UtAvLager() { return OpenBookings(false); }

QWidget* TVareOversikt::Justering() {
  TVareRecord item{};
  std::int32_t fp = 0;
  if (!OneItem(item, fp)) return nullptr;
  TScreenArgs a;
  a.Table = TableList.Find("VareJustering");
  a.ViewType = VareJusteringView::PeriodType;
  a.ViewNo = 1;
  a.P1 = 1;
  a.P2 = fp;
  // The period starts on 1 January two years back: in 2024 it begins on 1 January 2022 and so
  // covers two full years and the current one.
  a.P3 = EncodeDayNumber(1, 1, ThisYear() - 2);
  a.P4 = Today();
  a.Caption = NamedCaption("Varejustering av ", "Stock change of ", TrimText(item.Navn.get()));
  a.Left = 100;
  a.Top = 140;
  QWidget* w = OpenScreen("TVareJusteringOversikt", this, a);
  RefreshOnClose(w, fp);
  return w;
}

void TVareOversikt::Verktoy() {
  if (!View->RequireSelection(Caption())) return;
  // The menu's corner is placed at the button's lower left, converted to screen coordinates. popup
  // returns at once, so the chosen tool runs after this method has ended.
  ToolsMenu->popup(BtnVerktoy->mapToGlobal(QPoint(0, BtnVerktoy->height())));
}

#include "moc_VareOversikt.cpp"
