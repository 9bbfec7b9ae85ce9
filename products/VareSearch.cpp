/*
 * Lets a user pick an item from a filtered list, and lets the items of one main order be ordered
 * by typing counts into a sheet. The search turns its filter fields into a request text with "|"
 * between the fields, has the item table fill the grid, and gives the choice back as a modal
 * result and a record number. The sheet holds a main-order code, a delivery day and a current
 * member; a refresh loads the items and then lays the member's orders over them as counts. A
 * changed count goes to the order table at once, and the amount and the sum follow. The login
 * decides which columns, filters and buttons are offered.
 */
#include "foundation/lib/Clock.h"
#include "products/VareSearch.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/lib/Clock.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Accounting.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/Clock.h"
#include "foundation/net/dBLink.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "ui/forms/Felles1.h"
#include "foundation/lib/HookSlot.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "products/MyVare.h"
#include "products/VareOversikt.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

// The column the search's grid is sorted by (the item name).
constexpr std::int32_t kSortColumn = 3;
// The level above which a double click opens the item's edit form.
constexpr std::int32_t kEditLevel = 5;

// Either kind of login has the internal items left out of the search, through VareSearchRecMask.
bool MemberOrProducerLogin() { return LoginProfile.MemberLogin || LoginProfile.ProducerLogin; }

}  // namespace

// Splits "sales org|main group|sub group" and trims each part. Parts left out stay empty: "|20"
// gives only the main group 20, and "10" only the sales organisation. Text after a third bar is
// dropped. An empty part means no restriction was given for that field.
TVareSearchFilter ParseVareSearchFilter(const std::string& Text) {
  TVareSearchFilter f;
  std::string parts[3];
  std::size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    const std::size_t bar = Text.find('|', start);
    // When the bar is the last character, start equals the length of the text; substr allows that
    // and gives an empty part.
    parts[i] = TrimText(Text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  f.SalgsOrg = parts[0];
  f.HovedGruppe = parts[1];
  f.UnderGruppe = parts[2];
  return f;
}

// Used for the first load and for every refresh alike, so that a change of filter cannot bring
// back items the login was not shown at first.
std::uint32_t VareSearchRecMask() {
  return 1 | VareListMask::NoDeactivated | (MemberOrProducerLogin() ? VareListMask::NoInternal : 0);
}

// HidePrices matters only for a producer login here; every other login gets the StaffSearch view.
std::int16_t VareSearchViewNo() {
  if (LoginProfile.ProducerLogin)
    return LoginProfile.HidePrices ? VareView::ProducerSearchNoPrices : VareView::ProducerSearch;
  return VareView::StaffSearch;
}

// The position carries the meaning: two empty fields, then sales organisation, main group and sub
// group. Filter 10, 20, 30 gives "||10|20|30"; an empty filter still gives its four bars, "||||".
std::string VareSearchRequestText(const TVareSearchFilter& F) {
  return "||" + F.SalgsOrg + "|" + F.HovedGruppe + "|" + F.UnderGruppe;
}

// The code stands in the sixth field, the same place SheetRequestText puts it, here with "F" in
// the first. Code 77 gives "F|||||77".
std::string VareMainOrderRequestText(const std::string& Code) { return "F|||||" + TrimText(Code); }

// ---------------------------------------------------------------------------
// TVareSearch

TVareSearch::TVareSearch(QWidget* Owner, TdbView* Table, const std::string& Filter,
                         std::int32_t PresetFp, std::int32_t Param3)
    : TdbSelectForm(Owner, Table, VareView::ListType, VareSearchViewNo(), VareSearchRecMask(),
                    PresetFp, Param3, 0, VareSearchRequestText(ParseVareSearchFilter(Filter)),
                    false, PresetFp > 0),
      chosenRecNo_(PresetFp),
      presetFp_(PresetFp) {
  setObjectName("VareSearch");
  resize(760, 420);
  // Parsed a second time because the base class needed its request text before any local variable
  // could exist.
  const TVareSearchFilter filter = ParseVareSearchFilter(Filter);

  // The filters: sales organisation, main group and its sub group.
  TFilterRow bar(TopPanel, "FilterBar", 2, 620);
  // Makes one filter combo. The preset value goes in before the change handler is attached, so
  // that presetting does not start a refresh while later combos are still missing; RefreshList
  // reads all three.
  auto lookup = [&](const char* category, const char* name, const std::string& value) {
    TFKLookup* e = bar.Code(name, category, 110);
    if (!value.empty()) e->SetItem(value);
    e->OnFKChanged = [this](TFKLookup*) { RefreshList(); };
    return e;
  };
  LSalgsOrg = bar.Label("Salgsorg", "Sales org", "Salgsorg", "LSalgsOrg");
  ESalgsOrg = lookup("SS", "ESalgsOrg", filter.SalgsOrg);
  LHovedGruppe = bar.Label("Hovedgruppe", "Main Group", "Hovedgruppe", "LHovedGruppe");
  EHovedGruppe = lookup("V1", "EHovedGruppe", filter.HovedGruppe);
  LUnderGruppe = bar.Label("Undergruppe", "Sub Group", "Undergruppe", "LUnderGruppe");
  // Made without its preset, because a sub group belongs to a main group that the combo does not
  // know yet. The value is set below, after the master code.
  EUnderGruppe = lookup("V2", "EUnderGruppe", {});
  bar.Finish();
  // The order counts: first the link from main group to sub group, then the master code, and the
  // preset sub group last.
  EHovedGruppe->FKSlave = EUnderGruppe;
  EUnderGruppe->SetMasterNameCode(filter.HovedGruppe);
  if (!filter.UnderGruppe.empty()) EUnderGruppe->SetItem(filter.UnderGruppe);
  LNavn->SetCaptions("Vare", "Item", "Vare");

  // Only staff choose another sales organisation; others choose with a
  // double click.
  const bool staff = !LoginProfile.MemberLogin && !LoginProfile.SubPacker;
  LSalgsOrg->setVisible(staff);
  ESalgsOrg->setVisible(staff);

  SetSearchCaption(filter.SalgsOrg);

  // "Velg" gives the item of the current line; "Fjern valg" none.
  BtnSelect->SetCaptions("&Velg", "&Select", "&Vel");
  // Clears the click connections to this form before its own is made, so that one click runs
  // BtnVelgClick alone and not a handler of the base form as well. The same is done for the remove
  // button.
  disconnect(BtnSelect, &QPushButton::clicked, this, nullptr);
  connect(BtnSelect, &QPushButton::clicked, this, [this] { BtnVelgClick(); });
  // A result of its own, different from mrOk, lets Execute's caller tell "no item" from a chosen
  // item and from a cancel.
  BtnRemove->SetModalResult(RemoveResult);
  disconnect(BtnRemove, &QPushButton::clicked, this, nullptr);
  connect(BtnRemove, &QPushButton::clicked, this, [this] { BtnFjernClick(); });
  BtnHelp->hide();
  BtnSelectAll->hide();

  if (Table) View->PrintTitle = Table->Caption2;
  View->PrintLayouts = "FWEL";
  View->SortByColumn(kSortColumn, true);
  ToolBar->hide();
  EText->clear();
  // Selects the preset item in the list as loaded now; FormShow does it once more after the base
  // form has had its turn.
  if (presetFp_ > 0) SelectFp(presetFp_);
}

// Builds the caption for each of the three languages. A blank sales organisation adds nothing to
// it.
void TVareSearch::SetSearchCaption(const std::string& SalgsOrg) {
  std::string captions[3];
  for (std::uint16_t lan = 1; lan <= 3; ++lan) {
    std::string c = LanString(lan, "¦Søk etter varer¦Search after items¦Søk etter varer¦¦");
    if (!StrIsBlank(SalgsOrg)) c += LanString(CurrentLan, "¦ i ¦ in ¦ i ¦¦") + SalgsOrg;
    // Languages are numbered from 1, the array from 0.
    captions[lan - 1] = c;
  }
  SetLanCaptions(captions[0], captions[1], captions[2]);
}

// Shows the search modally and returns its result. RecNo goes in as the item to pre-select and is
// overwritten on a choice or a removal; on a cancel it keeps its value, so callers must look at
// the result before they use it.
std::int32_t TVareSearch::Execute(QWidget* Owner, const std::string& Filter, std::int32_t& RecNo,
                                  std::int32_t Param3) {
  if (!CheckWired(dBVare != nullptr, "the table object dBVare of VareSearch")) return mrCancel;
  auto* form = new TVareSearch(Owner, dBVare, Filter, RecNo, Param3);
  // The form must outlive its closing, since the chosen number is read from it afterwards; it is
  // deleted here by hand.
  form->SetFreeOnClose(false);
  if (Owner) form->move(Owner->x() + 200, Owner->y() + 150);
  const std::int32_t result = form->ShowModal();
  if (result == mrOk || result == RemoveResult) RecNo = form->ChosenRecNo();
  delete form;
  return result;
}

// Loads the list again for the filters as they stand in the combos, with the same view number and
// mask as the first load.
void TVareSearch::RefreshList() {
  TVareSearchFilter f;
  f.SalgsOrg = TrimText(ESalgsOrg->Text());
  f.HovedGruppe = TrimText(EHovedGruppe->Text());
  f.UnderGruppe = TrimText(EUnderGruppe->Text());
  if (Table()) {
    // A copy, because the view itself is handed to RequestView, to be filled, in the same call
    // that passes its L1 and L2 on.
    const TViewCtl ctl = View->ViewCtl;
    Table()->RequestView(VareView::ListType, VareSearchViewNo(), VareSearchRecMask(), ctl.L1,
                         ctl.L2, 0, VareSearchRequestText(f), *View);
  }
  // New lines have to be sorted first and the search text applied after that; the other way round,
  // the sort would undo the lines moved to the top.
  View->SortByColumn(kSortColumn, true);
  const std::string text = EText->text().toStdString();
  if (!text.empty()) View->SearchLinesToTop(text);
  ViewListSelChanged();
}

// Accepts only exactly one selected line with a record number above 0; otherwise the form stays
// open and the earlier choice stands.
void TVareSearch::BtnVelgClick() {
  if (View->SelectedCount() != 1 || View->CurrentFp() <= 0) return;
  chosenRecNo_ = View->CurrentFp();
  SetModalResult(mrOk);
  // Under ShowModal the result ends the form; shown in any other way, it has to be closed here.
  if (!ShownModally()) close();
}

void TVareSearch::BtnFjernClick() {
  // The value -1 stands for "no item" and reaches the caller's RecNo through Execute, since that
  // copies the number on RemoveResult too.
  chosenRecNo_ = -1;
  SetModalResult(RemoveResult);
  if (!ShownModally()) close();
}

// The base form runs first, so the pre-selected line, the state that follows from it and the focus
// set here are the ones that last.
void TVareSearch::FormShow() {
  TdbSelectForm::FormShow();
  if (presetFp_ > 0) SelectFp(presetFp_);
  ViewListSelChanged();
  EText->setFocus();
}

void TVareSearch::ListClicked(std::int32_t, std::int32_t) { ViewListSelChanged(); }

void TVareSearch::ListDoubleClicked(std::int32_t, std::int32_t Fp) {
  if (Fp <= 0) return;
  // The same test as in the constructor: those who cannot change the sales organisation choose by
  // double click, while staff open the item instead.
  const bool staff = !LoginProfile.MemberLogin && !LoginProfile.SubPacker;
  if (!staff) {
    BtnVelgClick();
    return;
  }
  // Staff at level 6 and up get the item's form; at level 5 and below a double click does nothing.
  if (CurrentUser.Level > kEditLevel && Table())
    Table()->OpenFromView(View, Fp, y() + 40, x() + 40);
}

// ---------------------------------------------------------------------------
// TVareHovedOrdreOversikt

namespace {

// The part before the first bar, trimmed: "77|Spring" gives "77". Without a bar find returns npos,
// and the whole text is the code.
std::string CodeOf(const std::string& Text) { return TrimText(Text.substr(0, Text.find('|'))); }

// A new order of a member made from the main-order sheet: Count of the item
// at the main order's price, invoiced later.
void FillMainOrder(TBestillingRecord& o, const TVareRecord& v, const TMedlemRecord& m,
                   std::int32_t Count, double Discount, std::int32_t Day, double Now,
                   const std::string& User, bool MemberLogin) {
  o.Header.ChangedBy.set(User);
  o.Antall = Count;
  // The order time carries the time of day, the delivery a whole day number.
  o.BestillingsDato = Now;
  o.LeveringsDato = Day;
  o.BestillingType = MemberLogin ? BestillingWeb : BestillingPhone;
  o.KundeNr = m.MedlemsNr;
  o.MedlemFp = m.Header.RecNo;
  o.VareFp = v.Header.RecNo;
  o.LeveringsMetode.set(m.Rute.get());
  // Main order, location, note, unit, name, price and VAT are copied from the item, so the order
  // holds the values of the moment it was made.
  o.HovedOrdre.set(v.HovedOrdre.get());
  o.Lokasjon.set(v.Lokasjon.get());
  o.BestilltAv.set(User);
  o.Anmerkning.set(v.Anmerkning.get());
  o.Enhet.set(v.Enhet.get());
  o.KundeNavn.set(TrimText(m.EtterNavn.get()) + " " + TrimText(m.ForNavn.get()));
  o.VareTekst.set(v.Navn.get());
  o.Pris = VareMainOrderPrice(v);
  o.Rabatt = Discount;
  o.MvaProsent = v.MvaProsent;
  o.UtsettFakturering = 1;
  o.VareNr.set(v.VareNr.get());
}

// The sheet's item request: sales organisation of the login, main-order code.
std::string SheetRequestText(const std::string& Code) {
  // The login's sales organisation is in the third field and the code in the sixth: organisation
  // 10 and code 77 give "||10|||77". The organisation is cut to 30 with Utf8Left.
  return "||" + Utf8Left(TrimText(LoginProfile.SalesOrg), 30) + "|||" + Code;
}

// The part after the first bar, trimmed, or empty without one; the constructor then shows the code
// in place of the name.
std::string NameOf(const std::string& Text) {
  const std::size_t bar = Text.find('|');
  return bar == std::string::npos ? std::string() : TrimText(Text.substr(bar + 1));
}

}  // namespace

TVareHovedOrdreOversikt::TVareHovedOrdreOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TVareHovedOrdreOversikt(Owner, Args.Table, Args.ViewNo, Args.P1, Args.Text, Args.P4) {}

TVareHovedOrdreOversikt::TVareHovedOrdreOversikt(QWidget* Owner, TdbView* Table,
                                                 std::int16_t OversiktNr, std::uint32_t RecMask,
                                                 const std::string& Text, std::int32_t Day)
    : TdBForm(Owner, Table, TBareTag{}), code_(Utf8Left(CodeOf(Text), 30)) {
  SetFormName("VareHovedOrdreOversikt");
  setObjectName("VareHovedOrdreOversikt");
  // A day of 1 or less counts as not given, and today is used as the delivery day of new orders.
  day_ = Day > 1 ? Day : TodayDayNumber();
  View->PrintLayouts = "WE";
  std::string name = NameOf(Text);
  if (name.empty()) name = code_;

  TFilterRow bar(TopPanel, "FilterBar", 34, 1000);
  LMedlem = bar.Label("Produsent", "Producer", "Produsent", "LMedlem");
  EMedlem = bar.ReadOnlyEdit("EMedlem", 220);
  BtnFindMedlem = bar.Button("BtnFindMedlem", "Velg medlem", "Choose member", "Vel medlem");
  BtnAlle = bar.Button("BtnAlle", "Alle", "All", "Alle");
  LSum = bar.Figure("LSum", 160);
  LHint = bar.Label("Klikk i antall kolonne for å bestille", "Click in the number column to order",
                    "Klikk i antall kolonna for å bestille", "LHint");
  bar.Finish();
  TopPanel->setFixedHeight(66);

  BtnBestill = AddMsgButton("Bestill fra leverandør", "Order from supplier", TagBestill, 150, 6);
  BtnSettProsent = AddMsgButton("Set rabatt", "Set discount", TagSettProsent, 100, 6);
  BtnShowOrdes = AddMsgButton("Vis bestillinger", "Show orders", TagShowOrdes, 120, 6);
  // AddMsgButton's result is tested before use here and in the loop below that hides the buttons.
  if (BtnBestill) BtnBestill->setObjectName("BtnBestill");
  if (BtnSettProsent) BtnSettProsent->setObjectName("BtnSettProsent");
  if (BtnShowOrdes) BtnShowOrdes->setObjectName("BtnShowOrdes");

  EMedlem->setText(QString::fromStdString(LanText("¦Alle¦All¦Alle¦¦")));
  // A member login is bound to its own member: the member field is disabled, and the buttons for
  // another member, supplier orders, discounts and order lists are hidden.
  if (LoginProfile.MemberLogin) {
    memberFp_ = LoginProfile.MemberFp;
    ShowMemberCaption();
    EMedlem->setEnabled(false);
    LMedlem->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{BtnFindMedlem, BtnBestill, BtnSettProsent,
                                                      BtnShowOrdes, BtnAlle})
      if (w) w->hide();
  }
  connect(BtnFindMedlem, &QPushButton::clicked, this, [this] { BtnFindMedlemClick(); });
  connect(BtnAlle, &QPushButton::clicked, this, [this] { BtnAlleClick(); });
  // Text is passed on by reference, so ViewEditCellExit can put back the old value or a normalised
  // count in the cell. Only the count column is handled.
  View->OnEditCellExit = [this](TView*, std::int32_t Line, std::int32_t Col,
                                const std::string& Old, std::string& Text) {
    if (Col != VareView::SheetOrderedCol) return;
    if (!ViewEditCellExit(Line, Old, Text)) return;
  };

  // From here on RefreshSheet and FillCounts do their work; before this they return at once, since
  // a list change during construction could reach controls not made yet.
  built_ = true;
  InitOverview(VareView::ListType, OversiktNr, RecMask == 0 ? 1 : RecMask, memberFp_, 0, 0,
               SheetRequestText(code_), 0);
  AllowAdd = AllowCopy = AllowDelete = false;
  AllowDocuments = true;
  SetLanCaptions("Hovedordre for " + name + ", bestill ved å endre i Antall kolonnen",
                 "Main Order for " + name + ", order by changing the number in the number column",
                 "Hovedordre for " + name + ", bestill ved å endra i Antall kolonna");
  View->PrintTitle = "¦Hovedordre¦Main order¦Hovudordre¦¦ " + name;
  // RefreshSheet asks with mask_ and ovNr_, so both must be set before the call below. A mask of 0
  // becomes 1, as in InitOverview above.
  mask_ = RecMask == 0 ? 1 : RecMask;
  ovNr_ = OversiktNr;
  RefreshSheet();
}

// Shows number, EtterNavn and ForNavn. With no member, or when the record cannot be read, the
// field keeps the text it had.
void TVareHovedOrdreOversikt::ShowMemberCaption() {
  TMedlemRecord m{};
  if (memberFp_ > 0 && dBMedlem && dBMedlem->GetRecord(memberFp_, &m)) {
    const std::string shown = std::to_string(m.MedlemsNr) + " " + TrimText(m.EtterNavn.get()) +
                              " " + TrimText(m.ForNavn.get());
    EMedlem->setText(QString::fromStdString(shown));
  }
}

// The one place where the current member changes after construction. Zero or a negative number
// means all members: the sheet then shows no counts and its count column is locked.
void TVareHovedOrdreOversikt::SetMember(std::int32_t MedlemFp) {
  memberFp_ = MedlemFp > 0 ? MedlemFp : 0;
  if (memberFp_ == 0) {
    EMedlem->setText(QString::fromStdString(LanText("¦Alle¦All¦Alle¦¦")));
    SetLanCaptions("Levering for Alle", "Delivery for All", "Levering for Alle");
  } else {
    ShowMemberCaption();
    const std::string shown = EMedlem->text().toStdString();
    SetLanCaptions("Levering for " + shown, "Delivery for " + shown, "Levering for " + shown);
  }
  RefreshSheet();
}

void TVareHovedOrdreOversikt::BtnFindMedlemClick() {
  SearchMemberRecord(
      this, dBMedlem, memberFp_,
      [this](const TMedlemRecord* Chosen) {
        SetMember(Chosen ? Chosen->Header.RecNo : 0);
      },
      "VA");
  RefreshSheet();
}

void TVareHovedOrdreOversikt::BtnAlleClick() { SetMember(0); }

// Requests the items again with the current member and then lays the counts over them, because the
// loaded lines do not carry the member's orders.
void TVareHovedOrdreOversikt::RefreshSheet() {
  if (!built_ || !Table()) return;
  Create2(VareView::ListType, ovNr_, mask_, memberFp_, 0, 0, SheetRequestText(code_));
  FillCounts();
}

// The base form handles the new lines first; the counts are then filled in again, as the change
// may have replaced the lines that held them.
void TVareHovedOrdreOversikt::ListChanged() {
  TdBForm::ListChanged();
  FillCounts();
}

// Rebuilds the count and amount columns from the member's orders. Counts can be typed only with a
// member chosen, since an order needs someone to belong to.
void TVareHovedOrdreOversikt::FillCounts() {
  if (!built_) return;
  if (TViewColumn* col = View->Column(VareView::SheetOrderedCol)) col->Editable = memberFp_ > 0;
  // Every count starts from 0, because the orders are added on top; without this a second call
  // would double them.
  for (std::int32_t i = 0; i < View->LineCount(); ++i) View->SetCell(i, VareView::SheetOrderedCol, "0");
  TdbView* orders = TableList.Find("Bestilling");
  if (memberFp_ > 0 && orders) {
    TStrFpList list;
    if (orders->RequestList(BestillingView::MemberOrdersType, BestillingView::MemberOrders,
                            524289, memberFp_, 0, 0, "", list, false)) {
      for (std::int32_t r = 0; r < list.Count(); ++r) {
        std::int32_t item = 0, count = 0;
        if (!ParseIntText(std::string(list.CellView(r, 3)), item) ||
            !ParseIntText(std::string(list.CellView(r, 2)), count))
          continue;
        // Several orders for one item add up: 3 and 5 show as 8. An order for an item that is not
        // on the sheet is passed over.
        std::int32_t line = -1;
        if (View->FindFp(item, line)) View->AddToInt(line, VareView::SheetOrderedCol, count);
      }
    }
  }
  // Runs after all orders are added, so each amount uses the full count: 8 at a price of 12.50
  // gives 100.
  for (std::int32_t i = 0; i < View->LineCount(); ++i)
    View->SetCell(i, VareView::SheetAmountCol,
                  FloatText(1, View->CellFloat(i, VareView::SheetOrderedCol) *
                                   View->CellFloat(i, VareView::SheetPriceCol)));
  ShowSum();
}

// Adds up the amount cells as they stand instead of multiplying again, so the total agrees with
// the column. It must be called after the cells are set.
void TVareHovedOrdreOversikt::ShowSum() {
  double sum = 0;
  for (std::int32_t i = 0; i < View->LineCount(); ++i)
    sum += View->CellFloat(i, VareView::SheetAmountCol);
  LSum->setText(QString::fromStdString("SUM = " + FloatText(2, sum)));
}

// Stores a typed count as the member's order for the item on that line: it changes the order
// found, deletes it at 0, or makes a new one. Text goes back to the cell. True means the edit was
// dealt with, false that it was not stored.
bool TVareHovedOrdreOversikt::ViewEditCellExit(std::int32_t LineNr, const std::string& Old,
                                               std::string& Text) {
  const std::string typed = TrimText(Text);
  if (typed == TrimText(Old)) return true;
  double value = 0;
  // A leading minus is taken off for the digit check only; the number itself is parsed from the
  // full text. An emptied cell skips the parsing and counts as 0.
  const std::string digits = typed.rfind('-', 0) == 0 ? typed.substr(1) : typed;
  const bool number = typed.empty() || (HasDigit(digits) && IsNumberText(digits) &&
                                        ParseFloatText(typed, value));
  if (!number) {
    // A typed text that is no number: the cell shows what it held, and the
    // user is told why.
    LanMessageDlg(this,
                  "¦Antall må være et tall¦The number must be a number¦Talet må vere eit tal¦¦ (" +
                      typed + ")",
                  TMsgDlgType::Error, mbOK);
    Text = Old;
    View->setFocus();
    return false;
  }
  // Rounded to the nearest whole number, halves upwards: 2.4 gives 2 and 2.5 gives 3.
  const std::int32_t count = static_cast<std::int32_t>(std::floor(value + 0.5));
  const std::int32_t item = View->LineFp(LineNr);
  TdbView* orders = TableList.Find("Bestilling");
  if (!orders || item <= 0 || memberFp_ <= 0) return false;
  // The query takes item and member in i2 and i3 and answers in i1 with the record number of the
  // order, or 0 when there is none.
  std::int32_t i1 = 0, i2 = item, i3 = memberFp_;
  // A failed query must be told apart from "no order": i1 would still be 0, and going on would
  // make a second order beside one that may exist.
  if (!dBLink || !dBLink->QueryI3(orders->TableNo, BestillingFn::MemberItemOrder, i1, i2, i3) ||
      dBLink->LastQueryResult <= 0) {
    // No answer to the order query: nothing is written.
    LanMessageDlg(this,
                  "¦Serveren svarte ikke; bestillingen er ikke lagret¦The server did not answer; "
                  "the order is not stored¦Tenaren svara ikkje; bestillinga er ikkje lagra¦¦",
                  TMsgDlgType::Error, mbOK);
    Text = Old;
    return false;
  }
  const std::int32_t orderFp = i1;
  const double price = View->CellFloat(LineNr, VareView::SheetPriceCol);
  if (orderFp > 0) {
    // An existing order is read under lock and only its count is changed, so price, discount and
    // dates stay as they were ordered. When the read or the write fails, the lock is given up
    // before leaving.
    TBestillingRecord o{};
    if (!orders->ReadAndCheckLock(orderFp, &o)) {
      orders->UnlockRecord(&o);
      return false;
    }
    o.Antall = count;
    if (!orders->WriteRecord(&o)) {
      orders->UnlockRecord(&o);
      return false;
    }
    // The count is written first and the order deleted after that, so the stored order already
    // holds the new count when it is removed.
    if (count <= 0) orders->DeleteRecord(orderFp, 0, 0, 0, "");
    Text = std::to_string(std::max(count, 0));
    View->SetCell(LineNr, VareView::SheetAmountCol, FloatText(1, count * price));
    ShowSum();
    return true;
  }
  // No order exists and none is wanted, so nothing is sent to the server.
  if (count <= 0) {
    Text = "0";
    return true;
  }
  TVareRecord v{};
  TMedlemRecord m{};
  // Both records are needed, the item for price and texts and the member for customer number,
  // route and name; without either no order is made.
  if (!Table()->GetRecord(item, &v) || !dBMedlem || !dBMedlem->GetRecord(memberFp_, &m))
    return false;
  // At least as large as the struct, and larger when the table's own record size is, since
  // InitRecord works on a full record of the table through a bare pointer.
  std::vector<char> buffer(std::max<std::size_t>(sizeof(TBestillingRecord),
                                                 static_cast<std::size_t>(orders->RecordSize)));
  orders->InitRecord(buffer.data());
  auto& o = *reinterpret_cast<TBestillingRecord*>(buffer.data());
  FillMainOrder(o, v, m, count, View->CellFloat(LineNr, VareView::SheetDiscountCol), day_,
                NowDateTime(), CurrentUser.Name.get(), LoginProfile.MemberLogin);
  // The new order is written with its lock kept, hence the unlock that follows; without it the
  // order would stay locked for the next change.
  if (!orders->WriteKeepLock(buffer.data())) return false;
  orders->UnlockRecord(buffer.data());
  Text = std::to_string(count);
  // Uses the price that FillMainOrder has just put in the order, so the amount matches what was
  // stored.
  View->SetCell(LineNr, VareView::SheetAmountCol, FloatText(1, count * VareMainOrderPrice(v)));
  ShowSum();
  return true;
}

// The message buttons do not call their handlers directly; they send the tag given to AddMsgButton
// in the constructor, and it is matched here.
void TVareHovedOrdreOversikt::FormMessage(TViewButtonMsg& Msg) {
  if (Msg.Msg == TagSettProsent)
    BtnSettProsentClick();
  else if (Msg.Msg == TagBestill)
    BtnBestillClick();
  else if (Msg.Msg == TagShowOrdes)
    BtnShowOrdesClick();
}

// Works on the marked lines, or with none marked on those with a count above 0, which it marks, so
// the user sees what is being ordered.
void TVareHovedOrdreOversikt::BtnBestillClick() {
  if (LoginProfile.MemberLogin) return;
  // Nothing marked: the lines with an ordered count.
  if (View->SelectedCount() == 0)
    for (std::int32_t i = 0; i < View->LineCount(); ++i)
      if (View->CellFloat(i, VareView::SheetOrderedCol) > 0) View->AddToSelection(i);
  std::vector<std::int32_t> fps;
  std::int32_t line = -1, fp = 0;
  while (View->NextSelectedFp(line, fp))
    if (fp > 0) fps.push_back(fp);
  // Nothing marked and nothing counted: no order is started.
  if (fps.empty()) return;
  // The function that VareOrderFromItems returns is called with this form and the record numbers
  // of the items.
  VareOrderFromItems()(this, fps);
}

// Opens the undelivered orders of the one marked item within this main order. Gives null when not
// exactly one line is marked or the line has no record number.
QWidget* TVareHovedOrdreOversikt::BtnShowOrdesClick() {
  if (!View->RequireOneSelected("¦Vis bestillinger¦Show orders¦Vis bestillingar¦¦")) return nullptr;
  std::int32_t line = -1, fp = 0;
  if (!View->NextSelectedFp(line, fp) || fp <= 0) return nullptr;
  TScreenArgs a;
  a.Table = TableList.Find("Bestilling");
  a.ViewType = 1006;
  a.ViewNo = 1010;
  a.P1 = 1;
  a.P2 = fp;
  // The undelivered orders' filter: no sales organisation, main group or
  // sub group, this main order.
  a.Text = "|||" + code_;
  a.Left = 100;
  a.Top = 120;
  QWidget* shown = OpenScreen("TBestillingIkkeLevertView", this, a);
  // The item and the main order are given: the view's filter controls are
  // not offered.
  if (auto* form = dynamic_cast<TViewForm*>(shown)) form->TopPanel->hide();
  return shown;
}

// Sets the campaign price of every marked item from one discount in percent. Cancelling the
// question, or a text that is no number, changes nothing.
void TVareHovedOrdreOversikt::BtnSettProsentClick() {
  if (!View->RequireSelection("¦Set rabatt¦Set discount¦Set rabatt¦¦")) return;
  std::string text = "10,00";
  if (!AskShortStr(this, "Sett Rabatt", "Rabatt", text)) return;
  double discount = 0;
  if (!ParseFloatText(TrimText(text), discount)) return;
  std::int32_t line = -1, fp = 0;
  while (View->NextSelectedFp(line, fp)) {
    TVareRecord v{};
    // Each item is locked, changed and saved by itself, so one that cannot be read is skipped and
    // the rest still get their price.
    if (fp <= 0 || !Table()->ReadAndCheckLock(fp, &v)) {
      Table()->UnlockRecord(&v);
      continue;
    }
    // Always worked out from the price out, not from an earlier campaign price, so a repeated
    // discount does not pile up: 10 percent on 250 gives 225, however often it is set.
    v.KampanjePris = AccRoundAmount((100.0 - discount) / 100.0 * v.PrisUt);
    std::string lineText;
    // The lock is given up here only when saving fails.
    if (!Table()->SaveRecord(&v, ovNr_, lineText, 3)) Table()->UnlockRecord(&v);
  }
  // The sheet is filled again: its lines carry the member's counts beside
  // the item's fields.
  RefreshSheet();
}

#include "moc_VareSearch.cpp"
