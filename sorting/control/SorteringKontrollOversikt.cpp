/*
 * Lists sortings that match a chosen error check and lets the user correct the selected ones. The
 * check's index in CType is added to ControlVariantBase and kept in variant_, which full reloads
 * and single-line updates share, so a corrected line is fetched under the same check as the list.
 * Button tags arrive in FormMessage, which calls the matching handler. Booking out and swapping
 * price groups walk the selection, lock each record before changing it, and then write it or
 * release the lock. The swap gets its new group and old name from a separate modal dialog.
 */
#include "sorting/control/SorteringKontrollOversikt.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>

#include <algorithm>
#include <cmath>
#include <memory>

#include "deliveries/LeveringCalc.h"
#include "deliveries/MyLevering.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "products/MyPrisGruppe.h"
#include "records/products/PrisGruppeRecord.h"
#include "sorting/MySortering.h"
#include "sorting/correct/SorteringKorreksjonOpen.h"
#include "sorting/overview/SorteringOversikt.h"
#include "records/sorting/SorteringCalc.h"
#include "records/sorting/SorteringOverviewViews.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

// Each tag is given to a button in the constructor and matched in FormMessage; a new button needs
// an entry in both places.
enum : int {
  TagSkoUtFraLager = 2301,
  TagSkoKorriger,
  TagSkoVisLevering,
  TagSkoOvervekt,
  TagSkoPrisgruppe,
};

// Starts in lower case because SwapPriceGroup puts the number of skipped sortings in front of it.
constexpr const char* kSkoSettledSkipped =
    "¦sorteringer er avregnet og ble ikke endret¦sortings are settled and were not changed"
    "¦sorteringar er avrekna og vart ikkje endra¦¦";

}  // namespace

// ---------------------------------------------------------------------------
// TSorteringKontrollSwapPriceGroup

TSorteringKontrollSwapPriceGroup::TSorteringKontrollSwapPriceGroup(QWidget* Owner,
                                                                   const std::string& MainGroup)
    : QDialog(Owner) {
  setObjectName("SorteringKontrollSwapPriceGroup");
  setWindowTitle(QString::fromStdString(LanText("¦Bytt prisgruppe¦Swap price group¦¦")));
  auto* grid = new QGridLayout(this);
  grid->addWidget(NamedLabel(this, "", "Hovedgruppe", "Main group", "Hovedgruppe"), 0, 0);
  FKHovedGruppe = new TFKLookup(this);
  FKHovedGruppe->setObjectName("FKHovedGruppe");
  FKHovedGruppe->SetFKCode("F1");
  FKHovedGruppe->setMinimumWidth(160);
  grid->addWidget(FKHovedGruppe, 0, 1);
  grid->addWidget(NamedLabel(this, "", "Ny prisgruppe", "New price group", "Ny prisgruppe"), 1, 0);
  LookupPrisGruppe = new TDBLookup(this);
  LookupPrisGruppe->setObjectName("LookupPrisGruppe");
  LookupPrisGruppe->setMinimumWidth(200);
  LookupPrisGruppe->CViewType = PrisGruppeView::ListType;
  LookupPrisGruppe->COversiktNr = 2;
  // Without a price group table the lookup gets no table number; SwapPriceGroup also gives up with
  // -1 in that case.
  if (dBPrisGruppe) LookupPrisGruppe->SetTableNo(dBPrisGruppe->TableNo);
  grid->addWidget(LookupPrisGruppe, 1, 1);
  auto* head = new TMyLabel("Bytt ut prisgrupper på navn", "Replace price groups by name",
                            "Byt ut prisgrupper på namn", this);
  head->SetLan(CurrentLan);
  grid->addWidget(head, 2, 0, 1, 2);
  grid->addWidget(NamedLabel(this, "", "Gammel prisgruppe", "Old price group", "Gammel prisgruppe"), 3, 0);
  EGammelNavn = new TMyEdit(this);
  EGammelNavn->setObjectName("EGammelNavn");
  grid->addWidget(EGammelNavn, 3, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName("Buttons");
  grid->addWidget(buttons, 4, 0, 1, 2);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { BtnOKClick(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The main group is set before its handler is assigned, and MainGroupChanged is then called once
  // by hand. That call is needed to give the price group lookup its first filter.
  FKHovedGruppe->SetItem(MainGroup);
  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) { MainGroupChanged(); };
  MainGroupChanged();
}

std::string TSorteringKontrollSwapPriceGroup::MainGroup() const {
  return Utf8Left(TrimText(FKHovedGruppe->Text()), 30);
}

std::int32_t TSorteringKontrollSwapPriceGroup::NewPriceGroupFp() const {
  return LookupPrisGruppe->SelectedFp();
}

std::string TSorteringKontrollSwapPriceGroup::OldName() const { return EGammelNavn->GetStr(); }

void TSorteringKontrollSwapPriceGroup::MainGroupChanged() {
  // The main group is part of the lookup's filter, so items fetched for the former group must be
  // cleared when it changes.
  LookupPrisGruppe->CStr = "SA|" + MainGroup();
  LookupPrisGruppe->ClearItems();
}

// accept is reached only with both a price group and an old name; otherwise the dialog stays open
// with the focus on the field that lacks a value. The old name isn't trimmed, since SwapPriceGroup
// compares it character by character.
void TSorteringKontrollSwapPriceGroup::BtnOKClick() {
  if (NewPriceGroupFp() <= 0) {
    UiBridge().MessageDlg(LanText("¦Mangler prisgruppe¦Price group missing¦¦"), TMsgDlgType::Error, mbOK);
    LookupPrisGruppe->setFocus();
    return;
  }
  if (OldName().empty()) {
    UiBridge().MessageDlg(LanText("¦Mangler gammel prisgruppenavn¦Old price group name missing¦¦"),
                  TMsgDlgType::Error, mbOK);
    EGammelNavn->setFocus();
    return;
  }
  accept();
}

// ---------------------------------------------------------------------------
// TSorteringKontrollOversikt

TSorteringKontrollOversikt::TSorteringKontrollOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TSorteringKontrollOversikt(Owner, Args.Table, Args.P3, Args.P4) {}

TSorteringKontrollOversikt::TSorteringKontrollOversikt(QWidget* Owner, TdbView* Table,
                                                       std::int32_t FromDay, std::int32_t ToDay)
    : TdBForm(Owner, Table, TBareTag{}) {
  SetFormName("SorteringKontrollOversikt");
  SetLanCaptions("Oversikt mulige feil", "Errors", "Oversikt moglege feil");
  TFilterRow row(TopPanel, "FilterRow", 34, 1000);
  row.Period(Date1, Date2);
  row.Label("Salgs.Org", "Sales org.", "Salgs.Org");
  FKSalgsOrg = row.Code("FKSalgsOrg", "SS", 90);
  row.Label("Hovedgruppe", "Main group", "Hovudgruppe");
  FKHovedGruppe = row.Code("FKHovedGruppe", "F1", 90);
  FKUnderGruppe = row.Code("FKUnderGruppe", "F2|F1", 90);
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  row.Label("Type", "Type", "Type");
  CType = row.Combo("CType", 260);
  for (std::int32_t i = 0; i < SorteringView::ControlChecks; ++i) {
    const std::string text = SorteringErrorText(CurrentLan, i);
    // Stops at the first check without a text instead of skipping it. The index in the combo must
    // equal the check's number, because variant_ is worked out from it; a skipped entry would
    // shift those after it.
    if (text.empty()) break;
    CType->addItem(QString::fromStdString(text));
  }
  CType->setCurrentIndex(0);
  BtnOppdater = row.Button("BtnOppdater", "Oppdater", "Refresh", "Oppdater");
  row.Stretch();
  TopPanel->setFixedHeight(66);

  auto button = [this](const char* Name, const char* Nb, const char* En, int Tag, int Width,
                       int Level) { return NamedMsgButton(this, Name, Nb, En, Tag, Width, Level); };
  BtnUtFraLager = button("BtnUtFraLager", "Ut fra lager", "Out of store", TagSkoUtFraLager, 90, 4);
  BtnKorriger = button("BtnKorriger", "Korriger", "Correct", TagSkoKorriger, 75, 8);
  BtnVisLevering = button("BtnVisLevering", "Vis levering", "Show delivery", TagSkoVisLevering, 90, 8);
  BtnOvervekt = button("BtnOvervekt", "Set Overvekt%", "Set Overweight%", TagSkoOvervekt, 100, 8);
  BtnPrisgruppe = button("BtnPrisgruppe", "Set prisgruppe", "Set price group", TagSkoPrisgruppe, 100, 8);

  std::int32_t from = 0, to = 0;
  SortingDefaultPeriod(TodayDayNumber(), from, to);
  // Each end falls back by itself: a given FromDay with ToDay 0 keeps the first day and takes the
  // last from the default period.
  Date1->SetDayNumber(FromDay > 0 ? FromDay : from);
  Date2->SetDayNumber(ToDay > 0 ? ToDay : to);
  if (dBMedlem) FKHovedGruppe->SetItem(dBMedlem->GetDefaultHovedGruppe());

  auto reload = [this] {
    if (!building_) RefreshList();
  };
  // The handlers are assigned after the fields have their starting values, so filling them causes
  // no reload. reload is copied into each handler and captures just this, so it stays valid after
  // the constructor returns.
  for (TFKLookup* l : {FKSalgsOrg, FKHovedGruppe, FKUnderGruppe})
    l->OnFKChanged = [reload](TFKLookup*) { reload(); };
  connect(CType, &QComboBox::currentIndexChanged, this, reload);
  connect(BtnOppdater, &QPushButton::clicked, this, reload);

  View->PrintLayouts = "FWEL";
  HideText = true;
  HideDocuments = true;
  ReadOnlyView = true;
  // Must be set before InitOverview, which loads the list with this variant.
  variant_ = static_cast<std::int16_t>(SorteringView::ControlVariantBase + CType->currentIndex());
  building_ = false;
  InitOverview(SorteringView::ControlType, variant_, 1, Date2->GetDayNumber(),
               Date1->GetDayNumber(), 0, ListFilter(), 0);
  SetLanCaptions("Oversikt mulige feil", "Errors", "Oversikt moglege feil");
  resize(std::max(width(), 1000), std::max(height(), 420));
  AnchorAtCurrentSize(this);
}

std::string TSorteringKontrollOversikt::MainGroup() const {
  return Utf8Left(TrimText(FKHovedGruppe->Text()), 30);
}

std::string TSorteringKontrollOversikt::ListFilter() const {
  return Utf8Left(TrimText(FKSalgsOrg->Text()), 30) + "|" + MainGroup() + "|" +
         Utf8Left(TrimText(FKUnderGruppe->Text()), 30);
}

void TSorteringKontrollOversikt::RefreshList() {
  if (building_) return;
  // An empty combo has index -1; max turns that into 0, so the variant never falls below the base.
  variant_ = static_cast<std::int16_t>(SorteringView::ControlVariantBase +
                                       std::max(CType->currentIndex(), 0));
  Create2(SorteringView::ControlType, variant_, 1, Date2->GetDayNumber(), Date1->GetDayNumber(), 0,
          ListFilter());
}

// Fetches one line again under the current check. The "?" is put in beforehand so that a request
// which leaves the text untouched can be told from one that answers with an empty text. An empty
// answer blanks the text column but keeps the line; other text replaces the whole line.
void TSorteringKontrollOversikt::RefreshSortingLine(std::int32_t LineNr) {
  const std::int32_t fp = View->LineFp(LineNr);
  if (!Table() || fp <= 0) return;
  std::string text = "?";
  Table()->GetViewLine(variant_, fp, text);
  if (text == "?") return;  // the request failed: the line stays
  if (text.empty())
    View->SetCell(LineNr, SorteringView::ControlTextColumn, "");
  else
    View->SetLine(LineNr, text, fp);
}

void TSorteringKontrollOversikt::BtnUtFraLagerClick() {
  if (!View->RequireSelection(Caption()) || !Table() || !dBLevering) return;
  if (UiBridge().MessageDlg(LanText("Ta ut " + std::to_string(View->SelectedCount()) + " Sorteringsparti ut fra lager"),
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  auto rec = std::make_unique<TSorteringRecord>();
  auto lev = std::make_unique<TLeveringRecord>();
  std::int32_t line = -1, fp = 0;
  // Starting at line -1 makes the walk begin before the first line; NextSelectedFp moves both line
  // and fp on and returns false at the end.
  while (View->NextSelectedFp(line, fp)) {
    // The sorting is read without a lock because just its deliveries are changed here.
    if (fp <= 0 || !Table()->GetRecord(fp, rec.get())) continue;
    for (int i = 0; i < SorteringLevRader; ++i) {
      const std::int32_t levFp = rec->Levering[i].LeveringFp;
      // Empty delivery slots, and deliveries that can't be read and locked, are passed over
      // without a message; the rest of the sorting's deliveries are still handled.
      if (levFp <= 0 || !dBLevering->ReadAndLock(levFp, lev.get())) continue;
      // A delivery without an in date gets its delivery date before it is booked out. floor drops
      // the time of day: 45000.75 becomes 45000.
      if (lev->DatoInn == 0) lev->DatoInn = std::floor(lev->LeveringsDato);
      LeveringBookOut(*lev, 0);
      // A failed write leaves the lock to be released here, or the delivery would stay locked.
      if (!dBLevering->WriteRecord(lev.get())) dBLevering->UnlockRecord(lev.get());
    }
    // The line is fetched once, after all the sorting's deliveries, since each of them can affect
    // what the check says.
    RefreshSortingLine(line);
  }
}

void TSorteringKontrollOversikt::BtnKorrigerClick() {
  if (!View->RequireSelection(Caption())) return;
  OpenSorteringKorreksjon(this, View);
}

void TSorteringKontrollOversikt::BtnVisLeveringClick() {
  if (!View->RequireOneSelected(Caption()) || !Table()) return;
  std::int32_t line = -1, fp = 0;
  if (!View->NextSelectedFp(line, fp)) return;
  auto rec = std::make_unique<TSorteringRecord>();
  TdbView* deliveries = TableList.Find("Levering");
  if (!deliveries || !Table()->GetRecord(fp, rec.get())) return;
  for (int i = 0; i < SorteringLevRader; ++i) {
    const std::int32_t lev = rec->Levering[i].LeveringFp;
    if (lev <= 0) continue;
    // Staggers the windows so that they don't cover each other: slot 0 opens 150 from this form's
    // top and left, slot 1 at 200. The offset follows the slot number, so an empty slot leaves a
    // gap.
    const int offset = (i + 1) * 50 + 100;
    if (TRecordEditForm* f = deliveries->OpenEditFormByFp(this, lev, y() + offset, x() + offset, ""))
      if (auto* w = dynamic_cast<QWidget*>(f)) w->show();
  }
}

void TSorteringKontrollOversikt::BtnOvervektClick() {
  // SetOvervektProsent belongs to TdBSortering, hence the cast. It gives null for a missing table
  // as well as for one of another kind, so one test covers both.
  auto* table = dynamic_cast<TdBSortering*>(Table());
  if (!table || !View->RequireSelection(Caption())) return;
  table->SetOvervektProsent(this, MainGroup(), View, 0);
}

// Returns -1 when nothing was selected or the dialog was cancelled, otherwise what SwapPriceGroup
// returns. There 0 means that the swap ran but found no output with the old name.
int TSorteringKontrollOversikt::BtnPrisgruppeClick() {
  if (!View->RequireSelection(Caption())) return -1;
  TSorteringKontrollSwapPriceGroup dialog(this, MainGroup());
  if (dialog.exec() != QDialog::Accepted) return -1;
  return SwapPriceGroup(dialog.NewPriceGroupFp(), dialog.OldName());
}

int TSorteringKontrollOversikt::SwapPriceGroup(std::int32_t NewFp, const std::string& OldName) {
  auto* table = dynamic_cast<TdBSortering*>(Table());
  if (!table || !dBPrisGruppe) return -1;
  auto group = std::make_unique<TPrisGruppeRecord>();
  // The new group is read before any sorting is locked, so an unknown group ends the swap with
  // nothing changed.
  if (!dBPrisGruppe->GetRecord(NewFp, group.get())) return -1;
  const std::string newName = Utf8Left(group->Navn.get(), 15);
  // Clamped before the cast because a byte would wrap: 300 becomes 255 and not 44, and -1 becomes
  // 0 and not 255.
  const auto klasse = static_cast<std::uint8_t>(std::clamp(group->Klasse, 0, 255));
  auto rec = std::make_unique<TSorteringRecord>();
  int changed = 0, settled = 0;
  std::int32_t line = -1, fp = 0;
  while (View->NextSelectedFp(line, fp)) {
    if (fp <= 0 || !table->ReadAndCheckLock(fp, rec.get())) continue;
    // The record is already locked here, so a sorting this user may not change must be unlocked
    // before going on. It is counted for the closing message.
    if (!SorteringMayChange(*rec, CurrentUser.Level)) {
      table->UnlockRecord(rec.get());
      ++settled;
      continue;
    }
    for (TSorteringUtgang& u : rec->Utgang) {
      // The name must match exactly: letter case and length count.
      if (u.PrisGruppeNavn.get() != OldName) continue;
      // Number, name and class are set together, so that the output doesn't mix values of the old
      // and the new group.
      u.PrisGruppe = group->Header.RecNo;
      u.PrisGruppeNavn.set(newName);
      u.Klasse = klasse;
      // Counts outputs and not sortings: three matching outputs in one sorting add 3.
      ++changed;
    }
    std::string text;
    // Saving also hands back the line's text for variant_, so no separate fetch through
    // RefreshSortingLine is needed. As there, an empty text blanks the text column and keeps the
    // line.
    if (table->SaveRecord(rec.get(), variant_, text, 3)) {
      if (text.empty())
        View->SetCell(line, SorteringView::ControlTextColumn, "");
      else
        View->SetLine(line, text, fp);
    } else {
      table->UnlockRecord(rec.get());
    }
  }
  View->update();
  std::string message =
      std::to_string(changed) + " " + LanText("¦prisgrupper oppdatert¦price groups updated¦¦");
  // The second line of the message appears just when sortings were skipped as settled.
  if (settled > 0) message += "\r\n" + std::to_string(settled) + " " + LanText(kSkoSettledSkipped);
  UiBridge().MessageDlg(LanText(message), TMsgDlgType::Information, mbOK);
  return changed;
}

void TSorteringKontrollOversikt::FormMessage(TViewButtonMsg& Msg) {
  switch (Msg.Msg) {
    case TagSkoUtFraLager: BtnUtFraLagerClick(); break;
    case TagSkoKorriger: BtnKorrigerClick(); break;
    case TagSkoVisLevering: BtnVisLeveringClick(); break;
    case TagSkoOvervekt: BtnOvervektClick(); break;
    // The returned count is dropped here, as SwapPriceGroup has already shown it to the user.
    case TagSkoPrisgruppe: BtnPrisgruppeClick(); break;
    default: break;
  }
}

#include "moc_SorteringKontrollOversikt.cpp"
