// The fruit out-price edit form, the overview "Prisar" and its dialogs.

#include "products/FruktUtPrisForms.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "products/MyPrisGruppe.h"
#include "products/PrisGruppeFields.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MarkedLines.h"
#include "ui/grid/MyView.h"

namespace {

// The additions are doubles lying one after the other from Tillegg on, and n counts from 0: with
// 8-byte doubles, n = 2 reads 16 bytes further on. n is not checked, so callers keep it below
// FruktUtPrisTillegg. Copying the bytes works whatever the alignment of the field.
double AdditionOf(const TFruktUtPrisRecord& r, int n) {
  double v = 0;
  std::memcpy(&v, reinterpret_cast<const char*>(&r.Tillegg) + n * sizeof v, sizeof v);
  return v;
}
// Counterpart of AdditionOf, with the same numbering from 0 and the same demand on n.
void SetAddition(TFruktUtPrisRecord& r, int n, double v) {
  std::memcpy(reinterpret_cast<char*>(&r.Tillegg) + n * sizeof v, &v, sizeof v);
}

// The price-group lookup of the out-price screens: view 1002, list 2, the
// packed and sorted groups of a main group.
void ListPrisGrupper(TDBLookup* Lookup) {
  Lookup->CViewType = PrisGruppeView::ListType;
  Lookup->COversiktNr = 2;
  // Nothing after the bar means that no main group is chosen yet. UpdateGroupFilter and
  // GroupsChanged later set the same text with the main group added.
  Lookup->CStr = "HSA|";
  // Without the price-group table the lookup is still created, but gets no table number.
  if (dBPrisGruppe) Lookup->SetTableNo(dBPrisGruppe->TableNo);
}

TDBLookup* NewPrisGruppeLookup(QWidget* Parent) {
  auto* l = new TDBLookup(Parent);
  l->setObjectName("SorteringLookup");
  l->setMinimumWidth(180);
  ListPrisGrupper(l);
  return l;
}

// The parent widget owns the new control, so nobody deletes it by hand.
TFKLookup* NewCode(QWidget* Parent, const char* Name, const char* Category, int Width = 120) {
  auto* l = new TFKLookup(Parent);
  l->setObjectName(Name);
  l->SetFKCode(Category);
  l->setMinimumWidth(Width);
  return l;
}

}  // namespace

// ---------------------------------------------------------------------------
// TFruktUtPrisEdit

TFruktUtPrisEdit::TFruktUtPrisEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                                   std::int16_t TableNo, const void* Record,
                                   const std::string& Caption)
    : TBuiltEdit<TFruktUtPrisRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("FruktUtPrisEdit");
  using R = TFruktUtPrisRecord;
  auto& f = Fields;
  f.Group("¦Frukt detaljer¦Fruit details¦Frukt detaljar¦¦");
  FKSalgOrg = CodeRow(f, "¦Salgs.Org¦Sale Org.¦Salgs.Org¦¦", &R::SalgsOrg, "SS", "FKSalgOrg", 20);
  FKHovedGruppe =
      CodeRow(f, "¦Hovedgruppe¦Main Group¦Hovudgruppe¦¦", &R::Hovedgruppe, "F1", "FKHovedGruppe", 20);
  FKUnderGruppe = CodeRow(f, "¦Undergruppe¦Sub Group¦Undergruppe¦¦", &R::Undergruppe, "F2|F1",
                          "FKUnderGruppe", 20);
  // Ties the sub group to the main group, so that the main group steers what the sub group offers.
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  // The row is bound to two fields, the name of the price group and its record number, so both are
  // filled and saved together.
  SorteringLookup = RecordRow(f, "¦Prisgruppe¦Price group¦Prisgruppe¦¦", "PrisGruppe",
                              &R::PrisGruppeNavn, &R::PrisGruppeFp, "SorteringLookup", 24);
  // Starts without a main group; AfterFill narrows the list once the record's main group is in its
  // field.
  ListPrisGrupper(SorteringLookup);
  DDate = Named(f.Date("¦Gjelder fra¦Valid from¦Gjeld frå¦¦", &R::DatoFra), "DDate");
  DEnd = Named(f.Date("¦Gjelder til¦Valid to¦Gjeld til¦¦", &R::DatoTil), "DEnd");
  DEnd->SetLanHints(
      "¦Pris på undersort kan begrenses i tidsrom, dvs at generell pris gjelder¦Price for subsort "
      "can be limited in time, when the standard price for the fruit type is valid again¦Pris på "
      "undersort kan begrenses i tidsrom, dvs at generell pris gjelder¦¦");
  EPris = Named(f.Float("¦Grunnpris¦Base price¦Grunnpris¦¦", &R::Grunnpris, 2), "EPris");
  RPrisPrKg = Named(new TMyRadio("Pris er pr kg", "Price is pr kg", "Pris er pr kg", f.Target()),
                    "RPrisPrKg");
  RPrisPrEnhet = Named(new TMyRadio("Pris er pr underenhet i kasse", "Price is per box sub unit",
                                    "Pris er pr undereining i kasse", f.Target()),
                       "RPrisPrEnhet");
  RPrisPrKg->SetLan(CurrentLan);
  RPrisPrEnhet->SetLan(CurrentLan);
  f.WideRow(RPrisPrKg);
  f.WideRow(RPrisPrEnhet);
  auto* note = new TMyLabel("(For avregning av hjemmepakkede  leveringer)",
                            "(For settlement of home-packed deliveries)",
                            "(For avrekning av heimepakka leveringar)", f.Target());
  note->SetLan(CurrentLan);
  f.WideRow(note);
  // One binding, hung on the first button, serves both. Only the value 1 selects the price per sub
  // unit and anything else shows as per kg, so a stored 2 is shown as per kg and saved as 0.
  f.Bind(
      RPrisPrKg,
      [this](const R& r) {
        RPrisPrEnhet->setChecked(r.PrisPrEnhet == 1);
        RPrisPrKg->setChecked(r.PrisPrEnhet != 1);
      },
      [this](R& r) {
        r.PrisPrEnhet = RPrisPrEnhet->isChecked() ? 1 : 0;
        return true;
      });
  f.NextColumn();
  f.Group("¦Tillegg¦Additions¦Tillegg¦¦");
  for (int n = 0; n < FruktUtPrisTillegg; ++n) {
    auto* e = new TMyEdit(f.Target());
    // Object names count from 1 while n counts from 0: ETillegg1 holds addition 0 of the record.
    e->setObjectName(QString("ETillegg%1").arg(n + 1));
    e->SetDataType(eReal);
    e->SetDecimals(2);
    e->setFixedWidth(f.CharWidth(10));
    f.Row(TdBFruktUtPris::AdditionTitle(n), e);
    // The edit and its number are captured by value, because both functions run long after this
    // loop has ended.
    f.Bind(
        e, [e, n](const R& r) { e->SetFloat(AdditionOf(r, n)); },
        [e, n](R& r) {
          double v = 0;
          // Text that is not a number gives false and leaves the addition in the record as it was.
          if (!ParseFloatText(e->GetStr(), v)) return false;
          SetAddition(r, n, v);
          return true;
        });
    ETillegg[n] = e;
  }
  f.EndGroup();
  FinishLayout();
  OKBtn->SetUserLevel(SaveLevel);

  // Connected last, when the lookup and the date field that the two updates touch exist. A change
  // of main group narrows the price groups, and the end date is looked at again with it.
  connect(FKHovedGruppe, &QComboBox::currentTextChanged, this, [this] {
    UpdateGroupFilter();
    UpdateEndDate();
  });
  // The sub group decides whether the price may have an end date at all.
  connect(FKUnderGruppe, &QComboBox::currentTextChanged, this, [this] {
    UpdateGroupFilter();
    UpdateEndDate();
  });
}

void TFruktUtPrisEdit::AfterFormCreate() {
  AddPrevNextButtons();
  AddPrintButton();
}

// The base class sets the state of the controls first; the rule for the end date comes after it
// and so has the last word on DEnd.
void TFruktUtPrisEdit::UpdateEditState() {
  TdBEdit::UpdateEditState();
  UpdateEndDate();
}

void TFruktUtPrisEdit::AfterFill(const TFruktUtPrisRecord& Record) {
  // A new price is valid from today.
  if (Record.DatoFra == 0) DDate->SetDayNumber(TodayDayNumber());
  // Both updates follow the filling because they work on what now stands in the group fields and
  // not on the record.
  UpdateGroupFilter();
  UpdateEndDate();
}

// Rebuilds the filter of the price-group lookup from the main group, cut to 30: "Eple" gives
// "HSA|Eple". A change of sub group also comes here, and since the filter is then the same, the
// loaded items are left alone.
void TFruktUtPrisEdit::UpdateGroupFilter() {
  const std::string filter = "HSA|" + Utf8Left(TrimText(FKHovedGruppe->Text()), 30);
  if (SorteringLookup->CStr != filter) {
    SorteringLookup->CStr = filter;
    // Drops the items of the old main group but keeps the chosen price group, so that opening a
    // saved price does not lose it.
    SorteringLookup->ClearKeepSelection();
  }
}

// Keeps the rule that only a price for a sub group can end. Without one the date is set to 0 and
// locked; with one, a missing date becomes 31 December of the price year and a date already there
// stays. Emptying the sub group and filling it again therefore replaces a typed date by the year
// end.
void TFruktUtPrisEdit::UpdateEndDate() {
  const bool withSub = !StrIsBlank(FKUnderGruppe->Text());
  if (!withSub) {
    DEnd->SetDayNumber(0);
  } else if (DEnd->GetDayNumber() <= 0) {
    DEnd->SetDayNumber(PriceDec31(PriceCurrentYear()));
  }
  // A form that is read-only keeps the date locked even when there is a sub group.
  SetControlEditable(DEnd, withSub && !ReadOnly());
}

// A base price below 0 or above MaxPrice is only questioned, not forbidden: Yes returns to the
// field and stops the saving, No saves the price as typed. Exactly 0 and exactly MaxPrice pass
// without a question, and so does text that is not a number, which counts as 0 here.
bool TFruktUtPrisEdit::CanSave() {
  double price = 0;
  if (!ParseFloatText(EPris->GetStr(), price)) price = 0;
  if (price < 0 || price > MaxPrice) {
    const std::int32_t answer =
        UiBridge().MessageDlg("Pris er " + EPris->GetStr() + " vil du retta",
                              TMsgDlgType::Confirmation, mbYes | mbNo);
    if (answer == mrYes) {
      EPris->setFocus();
      return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// TFruktUtPrisOversikt

TFruktUtPrisOversikt::TFruktUtPrisOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TFruktUtPrisOversikt(Owner, Args.Table, Args.P3, Args.P4) {}

// The other constructor leads here with P3 as the first day and P4 as the last. A day of 0 or less
// means not given, and is replaced by 1 January of the price year or by today.
TFruktUtPrisOversikt::TFruktUtPrisOversikt(QWidget* Owner, TdbView* Table, std::int32_t FromDay,
                                           std::int32_t ToDay)
    : TdBForm(Owner, Table, TBareTag{}) {
  SetFormName("FruktUtPrisOversikt");
  View->PrintLayouts = "WE";
  AllowDocuments = false;
  HideDocuments = true;
  TFilterRow bar(TopPanel, "FilterBar", 34, 1150);
  bar.Label("Hovedgruppe", "Main Group", "Hovedgruppe");
  FKHovedGruppe = bar.Code("FKHovedGruppe", "F1", 120);
  bar.Label("Undergruppe", "Sub Group", "Undergruppe");
  FKUnderGruppe = bar.Code("FKUnderGruppe", "F2|F1", 120);
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  bar.Label("Salgs.Org", "Sale Org.", "Salgs.Org");
  FKSalgOrg = bar.Code("FKSalgOrg", "SS", 90);
  bar.Label("Fra", "From", "Fra");
  DFra = bar.Date("DFra", FromDay > 0 ? FromDay : PriceJan1(PriceCurrentYear()));
  DFra->setFixedWidth(90);
  bar.Label("Til", "To", "Til");
  DTil = bar.Date("DTil", ToDay > 0 ? ToDay : TodayDayNumber());
  DTil->setFixedWidth(90);
  bar.Label("Prisgruppe", "Price group", "Prisgruppe");
  LookupPrisGruppe = NewPrisGruppeLookup(bar.Bar());
  // Replaces the name "SorteringLookup" that NewPrisGruppeLookup gave it, so that it is found
  // under its own name in this form.
  LookupPrisGruppe->setObjectName("LookupPrisGruppe");
  bar.Add(LookupPrisGruppe);
  bar.Finish();
  TopPanel->setFixedHeight(66);

  // A login that names a sales organisation sees only its prices.
  if (!StrIsBlank(LoginProfile.SalesOrg)) {
    // Set before the signals are connected, so it starts no refresh. The field is then locked, and
    // ListFilter passes the organisation on with each list.
    FKSalgOrg->SetItem(Utf8Left(TrimText(LoginProfile.SalesOrg), 30));
    FKSalgOrg->SetEditable(false);
  }

  BtnCopy = AddMsgButton("Kopier priser", "Copy prices", TagCopy, 100, 6);
  BtnEndDate = AddMsgButton("Set DatoTil", "Set End Date", TagEndDate, 100, 6);
  for (auto* b : {BtnCopy, BtnEndDate}) {
    // AddMsgButton may give no button, hence the test here and before the names are set.
    if (!b) continue;
    b->SetLanHints("¦Kopier valgte prisar til ei ny undergruppe¦Copy selected prices and set new "
                   "sub group¦Kopier valgte prisar til ei ny undergruppe¦¦");
  }
  if (BtnCopy) BtnCopy->setObjectName("BtnCopy");
  if (BtnEndDate) BtnEndDate->setObjectName("BtnEndDate");

  // Leaving an edited cell hands its text to StoreCell, which writes that one price to the table.
  View->OnEditCellExit = [this](TView*, std::int32_t line, std::int32_t col, const std::string&,
                                std::string& text) { StoreCell(line, col, text); };

  // Main group and sales organisation go through GroupsChanged, which also empties the price-group
  // lookup. The other filters only fetch the list again. Connecting after the fields got their
  // first values keeps the setting up from fetching lists.
  connect(FKHovedGruppe, &QComboBox::currentTextChanged, this, [this] { GroupsChanged(); });
  connect(FKSalgOrg, &QComboBox::currentTextChanged, this, [this] { GroupsChanged(); });
  connect(FKUnderGruppe, &QComboBox::currentTextChanged, this, [this] { RefreshList(); });
  connect(DFra, &TMyDate::editingFinished, this, [this] { RefreshList(); });
  connect(DTil, &TMyDate::editingFinished, this, [this] { RefreshList(); });
  LookupPrisGruppe->LookupChange = [this](TDBLookup*, const std::string&, std::int32_t) {
    RefreshList();
  };
  // Up to here RefreshList and GroupsChanged return at once, because the controls they read might
  // not exist yet.
  built_ = true;
  // The same list type and numbers as in RefreshList, with the last day before the first. The 0
  // after the days stands where RefreshList passes the price group: none is chosen at the start.
  InitOverview(FruktUtPrisView::ListType, 1, 1, DTil->GetDayNumber(), DFra->GetDayNumber(), 0,
               ListFilter(), 0);
  AllowDelete = CurrentUser.Level > 4;
  resize(std::max(width(), 1000), std::max(height(), 420));
}

// Joins sales organisation, main group and sub group in this order, each trimmed and cut to 30. An
// empty filter keeps its place between the bars: with only the main group "Eple" chosen the text
// is "|Eple|".
std::string TFruktUtPrisOversikt::ListFilter() const {
  auto code = [](TFKLookup* l) { return Utf8Left(TrimText(l->Text()), 30); };
  return code(FKSalgOrg) + "|" + code(FKHovedGruppe) + "|" + code(FKUnderGruppe);
}

void TFruktUtPrisOversikt::RefreshList() {
  if (!built_) return;
  // A negative record number from the lookup is passed on as 0, the same value as no price group.
  const std::int32_t group = std::max(0, LookupPrisGruppe->CurrentFp());
  Create2(FruktUtPrisView::ListType, 1, 1, DTil->GetDayNumber(), DFra->GetDayNumber(), group,
          ListFilter());
  MakePriceColumnsEditable();
}

// The lookup is emptied before the list is fetched, so that RefreshList does not filter on a price
// group belonging to the former main group.
void TFruktUtPrisOversikt::GroupsChanged() {
  if (!built_) return;
  LookupPrisGruppe->CStr = "HSA|" + Utf8Left(TrimText(FKHovedGruppe->Text()), 30);
  LookupPrisGruppe->ClearItems();
  RefreshList();
}

// Marks the columns again after the base class has dealt with the new list, so editing also works
// when the list changed without RefreshList.
void TFruktUtPrisOversikt::ListChanged() {
  TdBForm::ListChanged();
  MakePriceColumnsEditable();
}

// The column right after the base price is passed over and stays as it is. With ten additions, the
// editable columns are BasePriceColumn and BasePriceColumn + 2 up to + 11. A column that the view
// does not have is skipped.
void TFruktUtPrisOversikt::MakePriceColumnsEditable() {
  for (std::int32_t c = BasePriceColumn; c <= BasePriceColumn + 1 + FruktUtPrisTillegg; ++c) {
    if (c == BasePriceColumn + 1) continue;
    if (TViewColumn* col = View->Column(c)) col->Editable = true;
  }
}

// Stores one cell and returns false when it was not stored. BasePriceColumn + 2 gives addition 1,
// which is number 0 in the record; BasePriceColumn + 1 gives 0 and is refused, as is a line
// without a record number.
bool TFruktUtPrisOversikt::StoreCell(std::int32_t LineNr, std::int32_t ColNr,
                                     const std::string& Text) {
  const std::int32_t fp = View->LineFp(LineNr);
  const bool base = ColNr == BasePriceColumn;
  const int addition = ColNr - BasePriceColumn - 1;  // 1-10
  if (fp <= 0 || (!base && (addition < 1 || addition > FruktUtPrisTillegg))) return false;
  double value = 0;
  // Tested before the record is read, so that bad text never takes a lock.
  if (!ParseFloatText(Text, value)) return false;
  TFruktUtPrisRecord r;
  // The record is read afresh under the lock and only one field is changed, so changes others
  // saved in the meantime are kept. If the lock belongs to someone else, nothing is written.
  if (!Table()->ReadAndLock(fp, &r) || !TdbView::IsLockedByMe(&r)) return false;
  if (base)
    r.Grunnpris = value;
  else
    SetAddition(r, addition - 1, value);
  return Table()->WriteRecord(&r);
}

void TFruktUtPrisOversikt::FormMessage(TViewButtonMsg& Msg) {
  if (Msg.Msg == TagCopy)
    CopyPrices();
  else if (Msg.Msg == TagEndDate)
    SetEndDate();
}

// Copies the selected prices with the changes made in the dialog. Returns the number of copies
// saved, or -1 when nothing was selected or the dialog was cancelled. It can be lower than the
// number selected, since prices that cannot be read or saved are passed over.
std::int32_t TFruktUtPrisOversikt::CopyPrices() {
  if (!View->RequireSelection("¦Kopier priser¦Copy prices¦Kopier prisar¦¦")) return -1;
  TFruktUtPrisKopier dlg(this, View->SelectedCount(), TrimText(FKHovedGruppe->Text()),
                         TrimText(FKUnderGruppe->Text()));
  // The dialog lives on the stack and is still read after closing, so it must not delete itself.
  dlg.SetFreeOnClose(false);
  if (dlg.ShowModal() != mrOk) return -1;
  // The record numbers are collected before any copy is made, because InsertLine below shifts the
  // lines that NextSelectedFp walks through.
  std::vector<std::int32_t> sources;
  std::int32_t line = -1, fp = 0;
  while (View->NextSelectedFp(line, fp)) sources.push_back(fp);
  std::vector<std::int32_t> made;
  for (std::int32_t source : sources) {
    TFruktUtPrisRecord r;
    if (source <= 0 || !Table()->GetRecord(source, &r)) continue;
    // Without its numbers the record is saved as a new one and the source stays untouched. The
    // lock flag is cleared too, or the copy could carry over a lock set on the source.
    r.Header.RecNo = 0;
    r.Header.RecId = 0;
    r.Header.SysId = 0;
    r.Header.Flags = static_cast<std::uint8_t>(r.Header.Flags & ~RecFlagLocked);
    // Only the ticked fields are changed; the rest, the additions among them, comes from the
    // source.
    dlg.Apply(r);
    std::string text;
    if (!Table()->SaveRecord(&r, View->ViewCtl.OversiktNr, text)) continue;
    // SaveRecord has by now put the new number into the header. Each copy goes in just below the
    // head lines, so the last one made ends up on top.
    View->InsertLine(View->Lines().HeadLines, text, r.Header.RecNo);
    made.push_back(r.Header.RecNo);
  }
  // The selection moves from the sources to the copies only now, when all lines are in place and
  // the positions from FindFp no longer shift.
  View->UnselectAll();
  for (std::int32_t n : made) {
    std::int32_t at = -1;
    if (View->FindFp(n, at)) View->AddToSelection(at);
  }
  View->InvalidateRows();
  return static_cast<std::int32_t>(made.size());
}

// Gives all selected prices the same end date. Returns the number changed, or -1 when nothing was
// selected, the dialog was cancelled or there is no table.
std::int32_t TFruktUtPrisOversikt::SetEndDate() {
  if (!View->RequireSelection("¦Sett prisdato¦Set price date¦Sett prisdato¦¦")) return -1;
  TAskDate ask(this, "Sett prisdato", "Dato til", PriceDec31(PriceCurrentYear()));
  ask.SetFreeOnClose(false);
  if (ask.ShowModal() != mrOk) return -1;
  // Reading the field after closing works because the dialog was told not to free itself.
  const std::int32_t day = ask.DDate->GetDayNumber();
  if (!Table()) return -1;
  // A price locked elsewhere or deleted meanwhile is skipped, and the user
  // is told how many were.
  const TMarkedChange done =
      ChangeMarked<TFruktUtPrisRecord>(*Table(), *View, [day](TFruktUtPrisRecord& r) {
        // An emptied date field is stored as 0, the value for no end date.
        r.DatoTil = day > 0 ? day : 0;
        return true;
      });
  TellSkippedLines(done);
  return done.Changed;
}

// ---------------------------------------------------------------------------
// TFruktUtPrisKopier

TFruktUtPrisKopier::TFruktUtPrisKopier(QWidget* Owner, std::int32_t Count,
                                       const std::string& MainGroup, const std::string& SubGroup)
    : TMyLanForm(Owner) {
  setObjectName("FruktUtPrisKopier");
  const std::string n = std::to_string(Count);
  SetLanCaptions(n + " priser", n + " prices", n + " prisar");
  auto* layout = new QVBoxLayout(this);
  auto* title = new TMyLabel("Kopier valgte priser, med ny undergruppe og pris",
                             "Copy selected prices, with new sub group and prices",
                             "Kopier valde prisar, med ny undergruppe og pris", this);
  title->SetLan(CurrentLan);
  layout->addWidget(title);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  auto* update = new TMyLabel("Oppdater", "Update", "Oppdater", this);
  update->SetLan(CurrentLan);
  grid->addWidget(update, 0, 2);
  FKHovedGruppe = NewCode(this, "FKHovedGruppe", "F1");
  FKUnderGruppe = NewCode(this, "FKUnderGruppe", "F2|F1");
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  // The main group goes in first, since the sub group depends on it through FKSlave.
  FKHovedGruppe->SetItem(MainGroup);
  FKUnderGruppe->SetItem(SubGroup);
  EPris = new TMyEdit(this);
  EPris->setObjectName("EPris");
  EPris->SetDataType(eReal);
  EPris->SetDecimals(2);
  DFra = new TMyDate(this);
  DFra->setObjectName("DFra");
  DFra->SetDayNumber(TodayDayNumber());
  DTil = new TMyDate(this);
  DTil->setObjectName("DTil");
  DTil->SetDayNumber(PriceDec31(PriceCurrentYear()));
  // A row a value: its caption, the value and whether it is changed.
  const struct {
    const char* Caption;
    QWidget* Control;
    // Address of the form's own member: the loop below creates the check box and stores it there,
    // where Apply finds it.
    TMyCheck** Check;
    const char* CheckName;
    // Whether the box is ticked at the start: main group and price are, while sub group and dates
    // keep the source's values unless the user ticks them.
    bool On;
  } rows[] = {
      {"¦Hovedgruppe¦Main Group¦Hovedgruppe¦¦", FKHovedGruppe, &CHovedGruppe, "CHovedGruppe", true},
      {"¦Undergruppe¦Sub Group¦Undergruppe¦¦", FKUnderGruppe, &CUnderGruppe, "CUnderGruppe", false},
      {"¦Pris¦Price¦Pris¦¦", EPris, &CPris, "CPris", true},
      {"¦Gjelder fra¦Valid from¦Gjelder fra¦¦", DFra, &CFra, "CFra", false},
      {"¦Gjelder til¦Valid to¦Gjelder til¦¦", DTil, &CTil, "CTil", false}};
  // Row 0 holds the heading above the check boxes.
  int r = 1;
  for (const auto& row : rows) {
    *row.Check = NamedCheck(this, row.CheckName, "", "", "");
    (*row.Check)->setChecked(row.On);
    AddCaptioned(grid, r, 0, row.Caption, row.Control);
    // The row number moves on only here, after the caption, the value and the check box have all
    // used it.
    grid->addWidget(*row.Check, r++, 2);
  }
  auto* buttons = new QHBoxLayout;
  BtnCancel = new TMyBitBtn("Avbryt", "Cancel", "Avbryt", this);
  BtnCancel->setObjectName("BtnCancel");
  BtnCancel->SetModalResult(mrCancel);
  BtnOK = new TMyBitBtn("OK", "OK", "OK", this);
  BtnOK->setObjectName("BtnOK");
  // CopyPrices goes on only with this result; anything else leaves the prices alone.
  BtnOK->SetModalResult(mrOk);
  BtnCancel->SetLan(CurrentLan);
  BtnOK->SetLan(CurrentLan);
  buttons->addWidget(BtnCancel);
  buttons->addWidget(BtnOK);
  buttons->addStretch(1);
  layout->addLayout(buttons);
}

// Writes the ticked values into the record and leaves the others as they came from the source. For
// a source with base price 12 and a sub group, a ticked price of 14 changes the price and keeps
// the sub group. A ticked group with an empty field clears the group.
void TFruktUtPrisKopier::Apply(TFruktUtPrisRecord& Record) const {
  if (CHovedGruppe->isChecked()) Record.Hovedgruppe.set(Utf8Left(TrimText(FKHovedGruppe->Text()), 30));
  if (CUnderGruppe->isChecked()) Record.Undergruppe.set(Utf8Left(TrimText(FKUnderGruppe->Text()), 30));
  if (CPris->isChecked()) {
    double v = 0;
    // A ticked price that is not a number leaves the source's base price standing.
    if (ParseFloatText(EPris->GetStr(), v)) Record.Grunnpris = v;
  }
  // A day number below 0 is stored as 0, here and for the end date.
  if (CFra->isChecked()) Record.DatoFra = std::max(0, DFra->GetDayNumber());
  if (CTil->isChecked()) Record.DatoTil = std::max(0, DTil->GetDayNumber());
}

// ---------------------------------------------------------------------------
// TAskDate

TAskDate::TAskDate(QWidget* Owner, const std::string& Caption, const std::string& Label,
                   std::int32_t Day)
    : TMyLanForm2(Owner) {
  setObjectName("AskDate");
  // The text is resolved once and given for all three languages, so it stays the same in each.
  SetLanCaptions(LanText(Caption), LanText(Caption), LanText(Caption));
  TFormBuilder rows(Panel1);
  DDate = Named(new TMyDate(Panel1), "DDate");
  DDate->SetDayNumber(Day);
  LDate = rows.Row(Label, DDate);
  LDate->setObjectName("LDate");
  // Comes last because the size depends on the row added above.
  FitToRows();
}

#include "moc_FruktUtPrisForms.cpp"
