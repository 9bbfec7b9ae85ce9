/*
 * Lets the user list waybill lines by period, sales organisation, delivery group and packing
 * house, and writes the chosen ones to an export file. The filters become one text that the
 * waybill table turns into the lines of the view, and the view is then the working copy: merging,
 * removing and counting act on its cells and selection. Export reads the text of the cells, merges
 * first when asked, and saves the file in a local folder. Stamping the transfer date is a separate
 * step that writes to the pallet-line records, and that date decides which lines count as not yet
 * transferred.
 */
#include "pallets/waybill/FraktBrevLagGrunnlag.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "codes/MyFK.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/WorkFolder.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/waybill/WaybillExportCalc.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/WaybillExportList.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/VelgPakkeri.h"
#include "ui/grid/MyView.h"

namespace {

namespace X = FraktBrevExportView;

std::string CodeOf(const TFKLookup* Lookup) { return TrimText(Lookup->Text()); }

std::string SettingsPath() { return SettingsFolder + kWaybillExportSettingsFile; }

// A missing key gives 0 and so does a number outside 0 to kWaybillExportKinds - 1, so a settings
// file with an unknown kind still selects an item that exists in the combo box.
int StoredKind() {
  TIniFile ini(SettingsPath());
  const std::int32_t kind = ini.GetInt(kWaybillExportKindKey, 0);
  return kind >= 0 && kind < kWaybillExportKinds ? kind : 0;
}

// Stores the number as it comes; the range is checked when StoredKind reads it back.
void StoreKind(int Kind) {
  TIniFile ini(SettingsPath());
  ini.PutInt(kWaybillExportKindKey, Kind);
}

// Blank or unreadable cells count as 0, so one such cell does not stop a sum or a merge.
double CellNumber(const TView& View, std::int32_t Line, std::int32_t Column) {
  double v = 0;
  return ParseFloatText(TrimText(View.Cell(Line, Column)), v) ? v : 0.0;
}

QToolButton* ToolButton(QWidget* Parent, const char* Name, const std::string& Hint,
                        const std::string& Caption) {
  auto* b = new QToolButton(Parent);
  b->setObjectName(Name);
  b->setText(QString::fromStdString(LanText(Caption)));
  b->setToolTip(QString::fromStdString(LanText(Hint)));
  return b;
}

}  // namespace

// The slot is a function-local static, so it is built at the first call and shared by all callers
// through the reference. The default covers the first of the current month to 30 days ahead: on 15
// March that is 1 March to 14 April.
THookSlot<void(std::int32_t&, std::int32_t&)>& WaybillExportDefaultPeriod() {
  static THookSlot<void(std::int32_t&, std::int32_t&)> slot(
      "WaybillExportDefaultPeriod", [](std::int32_t& First, std::int32_t& Last) {
        const std::int32_t today = TodayDayNumber();
        int y = 0, m = 0, d = 0;
        DecodeDateValue(static_cast<double>(today), y, m, d);
        // The argument order here is day, month, year, the reverse of what DecodeDateValue fills
        // in above.
        First = EncodeDayNumber(1, m, y);
        Last = today + 30;
      });
  return slot;
}

// Works in a fixed order: build the controls, set their starting values, then attach the handlers.
// Because the handlers come last, the starting values do not set off RefreshList, and the view
// stays empty until the user refreshes or changes a filter.
TFraktBrevLagGrunnlag::TFraktBrevLagGrunnlag(QWidget* Owner) : TMyOverlappedForm(Owner) {
  setObjectName("FraktBrevLagGrunnlag");
  SetLanCaptions("Overfør grunnlag", "Transfer basis", "Overfør grunnlag");
  SetCaption(LanText("¦Overfør grunnlag¦Transfer basis¦Overfør grunnlag¦¦"));
  resize(1180, 640);
  auto* main = new QVBoxLayout(this);

  // The filters, the prices and the packing house.
  auto* top = new QWidget(this);
  top->setObjectName("TopPanel");
  TFilterRow bar(top, "FilterBar", 0, 1160);
  bar.Period(Date1, Date2);
  bar.Label("Salgsorg kunde", "Sales org customer", "Salsorg kunde", "LSalgOrgKunde");
  FKSalgOrgKunde = bar.Code("FKSalgOrgKunde", "SS", 90);
  bar.Label("Salgsorg produsent", "Sales org producer", "Salsorg produsent", "LSalgOrgProdusent");
  FKSalgOrgProdusent = bar.Code("FKSalgOrgProdusent", "SS", 90);
  BtnUpdate = bar.Refresh("BtnUpdate");
  bar.Stretch();
  bar.NextLine();
  bar.Label("Levering hovedgruppe", "Delivery main group", "Levering hovudgruppe", "LHovedGruppe");
  FKHovedGruppe = bar.Code("FKHovedGruppe", "F1", 110);
  bar.Label("Levering undergruppe", "Delivery sub group", "Levering undergruppe", "LUnderGruppe");
  FKUnderGruppe = bar.Code("FKUnderGruppe", "F2|F1", 110);
  LPakkeri = bar.Caption("¦Pakkeri¦Packery¦Pakkeri¦¦", "LPakkeri");
  ComboPakkeri = bar.PackingHouses("ComboPakkeri", 160);
  bar.Stretch();
  bar.NextLine();
  bar.Label("Priser:", "Prices:", "Prisar:", "LPriser");
  const std::vector<TMyRadio*> prices =
      bar.Radios({{"CPrisBest", "¦Fra bestillinger¦From orders¦Frå bestillingar¦¦"},
                  {"CPrisVare", "¦Fra vareregister¦From Items¦Frå vareregister¦¦"},
                  {"RPrisNull", "¦Pris settes til 0,00¦Set price to 0,00¦Pris blir sett til 0,00¦¦"}});
  CPrisBest = prices[0];
  CPrisVare = prices[1];
  RPrisNull = prices[2];
  // Zero prices are the starting choice, so PriceMode returns PriceZero until the user picks
  // another button.
  RPrisNull->setChecked(true);
  bar.Finish();
  top->setFixedHeight(bar.Bar()->height() + 4);
  top->setMinimumWidth(760);
  main->addWidget(top);

  // The toolbar over the list: remove lines, spreadsheet, print.
  auto* tools = new QHBoxLayout();
  ToolButtonDelete = ToolButton(this, "ToolButtonDelete",
                                "¦Fjern merkede linjer fra oversikten¦Remove the selected lines from "
                                "the view¦Fjern merkte linjer frå oversikten¦¦",
                                "¦Fjern¦Remove¦Fjern¦¦");
  ToolButtonAdd = ToolButton(this, "ToolButtonAdd", "¦Til regneark¦To spreadsheet¦Til rekneark¦¦",
                             "¦Regneark¦Spreadsheet¦Rekneark¦¦");
  ToolButtonPrint = ToolButton(this, "ToolButtonPrint", "¦Skriv ut listen¦Print the list¦Skriv ut "
                                                        "lista¦¦",
                               "¦Skriv ut¦Print¦Skriv ut¦¦");
  tools->addWidget(ToolButtonDelete);
  tools->addWidget(ToolButtonAdd);
  tools->addWidget(ToolButtonPrint);
  LAnt = NamedLabel(this, "LAnt", "", "", "");
  LLines = NamedLabel(this, "LLines", "", "", "");
  LAntSel = NamedLabel(this, "LAntSel", "", "", "");
  tools->addSpacing(20);
  tools->addWidget(LAnt);
  tools->addSpacing(20);
  tools->addWidget(LLines);
  tools->addSpacing(20);
  tools->addWidget(LAntSel);
  tools->addStretch(1);
  main->addLayout(tools);

  View1 = new TView(this);
  View1->setObjectName("View1");
  main->addWidget(View1, 1);

  // The note, the export kind and the actions.
  auto* bottom = new QHBoxLayout();
  auto* noteCaption = NamedLabel(this, "LAnmerk", "Anmerkning", "Note", "Merknad");
  EAnmerk = new QPlainTextEdit(this);
  // Tab moves on to the next control instead of typing a tab character into the note, which ends
  // up in the lines of the file.
  EAnmerk->setTabChangesFocus(true);
  EAnmerk->setObjectName("EAnmerk");
  EAnmerk->setToolTip(QString::fromStdString(
      LanText("¦Blir lagt ved kvar linje i filen¦Added to every line of the file¦Blir lagt ved kvar "
              "linje i fila¦¦")));
  EAnmerk->setFixedHeight(48);
  EAnmerk->setMinimumWidth(220);
  bottom->addWidget(noteCaption);
  bottom->addWidget(EAnmerk, 1);
  auto* exportCaption = NamedLabel(this, "LEksport", "Eksporter", "Export", "Eksporter");
  ComboBoxEksport = new QComboBox(this);
  ComboBoxEksport->setObjectName("ComboBoxEksport");
  // Items are added in the order of the kind numbers, so the index in the combo box is the kind
  // itself. StoredKind, StoreKind and ComboBoxEksportSelect depend on this.
  for (int k = 0; k < kWaybillExportKinds; ++k)
    ComboBoxEksport->addItem(QString::fromStdString(LanText(WaybillExportItem(k))));
  bottom->addWidget(exportCaption);
  bottom->addWidget(ComboBoxEksport);
  CKomprimer = NamedCheck(this, "CKomprimer", "Komprimer", "Compress", "Komprimer");
  CKomprimer->setToolTip(QString::fromStdString(
      LanText("¦Slå sammen linjer med samme leveringsnummer, varenummer og fraktbrevnummer¦Merge "
              "lines of the same delivery number, item number and waybill number¦Slå saman linjer "
              "med same leveringsnummer, varenummer og fraktbrevnummer¦¦")));
  bottom->addWidget(CKomprimer);
  BtnLagFil1 = NamedButton(this, "BtnLagFil1", "Lag fil", "Create file", "Lag fil");
  BtnLagFil1->setToolTip(QString::fromStdString(
      LanText("¦Detaljert omsetningsoversikt¦Detailed turnover¦Detaljert omsetnadsoversikt¦¦")));
  BtnSetDate = NamedButton(this, "BtnSetDate", "Marker dato", "Mark date", "Marker dato");
  BtnAutoSelect = NamedButton(this, "BtnAutoSelect", "Auto merk", "Auto select", "Auto merk");
  BtnAutoSelect->setToolTip(QString::fromStdString(
      LanText("¦Merk pallelinjer uten dato for overføring men med vare og leveringsnr¦Select pallet "
              "lines without a transfer date but with item and delivery number¦Merk pallelinjer "
              "utan dato for overføring men med vare og leveringsnr¦¦")));
  BtnCancel = NamedButton(this, "BtnCancel", "Lukk", "Close", "Lukk");
  for (QWidget* b : {static_cast<QWidget*>(BtnLagFil1), static_cast<QWidget*>(BtnSetDate),
                     static_cast<QWidget*>(BtnAutoSelect), static_cast<QWidget*>(BtnCancel)})
    bottom->addWidget(b);
  main->addLayout(bottom);

  // Start: the default period, the buyers' sales organisation, the kind
  // chosen last time.
  std::int32_t first = 0, last = 0;
  WaybillExportDefaultPeriod()(first, last);
  Date1->SetDayNumber(first);
  Date2->SetDayNumber(last);
  FKSalgOrgKunde->SetItem("ZADO");
  ComboBoxEksport->setCurrentIndex(StoredKind());
  kind_ = ComboBoxEksport->currentIndex() >= 0 ? ComboBoxEksport->currentIndex() : kWaybillExportNone;
  // Kind 2 starts with merging ticked, the others without; the user can still change the tick
  // before creating the file.
  CKomprimer->setChecked(kind_ == 2);

  // The packing-house filter: shown with the sub-packer switch on, for
  // staff to choose and fixed to a packing house's own login.
  const TPalletContext ctx = TdBPalle::CurrentContext();
  // Three outcomes. With PakkeriMode off, or for a login that is neither a packing house nor
  // staff, the filter is hidden and pakkeriGln_ stays 0. Staff see the list, and pakkeriGln_ stays
  // 0 until they choose. A packing house sees its own name, with its number already in the filter.
  // The packing-house test comes first, so a login that is both is treated as a packing house.
  const bool pakkeriOn = PakkeriMode();
  const bool packingHouseLogin = pakkeriOn && (LoginProfile.SubPacker || ctx.ErPakkeri);
  const bool staffChooses = pakkeriOn && !packingHouseLogin && LoginProfile.StaffLogin;
  LPakkeri->setVisible(staffChooses || packingHouseLogin);
  ComboPakkeri->setVisible(staffChooses || packingHouseLogin);
  pakkeriGln_ = 0;
  if (packingHouseLogin) {
    pakkeriGln_ = ctx.PakkeriGln;
    // The list is replaced by the user's own name and disabled, so the user cannot set off
    // ComboPakkeriChange and replace the number taken from the context.
    ComboPakkeri->clear();
    ComboPakkeri->addItem(QString::fromStdString(CurrentUser.Name.get()));
    SetComboEditable(ComboPakkeri, false);
    ComboPakkeri->setEnabled(false);
  }

  for (TFKLookup* fk : {FKSalgOrgKunde, FKSalgOrgProdusent, FKHovedGruppe, FKUnderGruppe})
    fk->OnFKChanged = [this](TFKLookup*) { RefreshList(); };
  // Replaces the handler the loop above gave this control, so it must come after the loop. The sub
  // group gets its new master code before the list is requested, because ListFilter reads both
  // controls.
  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) {
    FKUnderGruppe->SetMasterNameCode(CodeOf(FKHovedGruppe));
    RefreshList();
  };
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { BtnUpdateClick(); });
  connect(BtnLagFil1, &QPushButton::clicked, this, [this] { BtnLagFil1Click(); });
  connect(BtnSetDate, &QPushButton::clicked, this, [this] { BtnSetDateClick(); });
  connect(BtnAutoSelect, &QPushButton::clicked, this, [this] { BtnAutoSelectClick(); });
  connect(BtnCancel, &QPushButton::clicked, this, [this] { close(); });
  // The activated signal comes from a choice by the user, not from setCurrentIndex, so restoring
  // the stored kind does not write it back to the settings.
  connect(ComboBoxEksport, QOverload<int>::of(&QComboBox::activated), this,
          [this](int Index) { ComboBoxEksportSelect(Index); });
  connect(ComboPakkeri, QOverload<int>::of(&QComboBox::activated), this,
          [this] { ComboPakkeriChange(); });
  connect(ToolButtonDelete, &QToolButton::clicked, this, [this] { ToolButtonDeleteClick(); });
  connect(ToolButtonAdd, &QToolButton::clicked, this, [this] { View1->ExportToSpreadsheet(); });
  connect(ToolButtonPrint, &QToolButton::clicked, this, [this] {
    View1->PrintList("Fraktbrev avregningsgrunnlag", false, true);
  });
  View1->OnListSelChanged = [this](TView*) { View1ListSelChanged(); };
  View1->OnListDoubleClicked = [this](TView*, std::int32_t LineNr, std::int32_t) {
    View1ListDoubleClicked(LineNr);
  };
}

// Five fields, each with a bar in front, in the order the view request expects them. Empty codes
// keep their place: with ZADO as the buyers' organisation and nothing else chosen the text is
// "|ZADO||||0". Leaving out an empty field would shift the ones after it.
std::string TFraktBrevLagGrunnlag::ListFilter() const {
  return "|" + CodeOf(FKSalgOrgKunde) + "|" + CodeOf(FKSalgOrgProdusent) + "|" +
         CodeOf(FKHovedGruppe) + "|" + CodeOf(FKUnderGruppe) + "|" + std::to_string(pakkeriGln_);
}

// PriceNone is returned when none of the three buttons is checked. The result goes along with the
// request, so a new price choice shows in the list at the next refresh.
std::int32_t TFraktBrevLagGrunnlag::PriceMode() const {
  if (RPrisNull->isChecked()) return X::PriceZero;
  if (CPrisVare->isChecked()) return X::PriceFromItems;
  if (CPrisBest->isChecked()) return X::PriceFromOrders;
  return X::PriceNone;
}

// The main group is asked for when the user presses the button; a changed filter goes straight to
// RefreshList.
void TFraktBrevLagGrunnlag::BtnUpdateClick() {
  if (CodeOf(FKHovedGruppe).empty()) {
    UiBridge().MessageDlg(LanText("¦Hovedgruppe mangler¦Main Group Missing¦Hovedgruppe manglar"),
                          TMsgDlgType::Warning, mbOK);
    FKHovedGruppe->setFocus();
    return;
  }
  RefreshList();
}

// Old lines are cleared before the request fills the same view. Afterwards both the sums and the
// selection count are written anew, since they described the old lines. If the waybill table is
// not wired, the method returns before anything is cleared.
void TFraktBrevLagGrunnlag::RefreshList() {
  if (!CheckWired(dBFraktBrev != nullptr, "the waybill table of TFraktBrevLagGrunnlag")) return;
  View1->ClearAll();
  // The end of the period is passed before its start: Date2, then Date1.
  dBFraktBrev->RequestView(X::ListType, X::Header, static_cast<std::uint32_t>(PriceMode()),
                           Date2->GetDayNumber(), Date1->GetDayNumber(), 1, ListFilter(), *View1);
  View1->update();
  ShowSums();
  View1ListSelChanged();
}

// Adds up the count column over all lines in the view, selected or not. The column is found by its
// title; if it is not there, LAnt keeps its text while the line count is still updated. Call this
// after lines are added, merged or removed.
void TFraktBrevLagGrunnlag::ShowSums() {
  std::int32_t column = -1;
  if (View1->FindColumn(X::CountTitle, column, 1, true)) {
    double sum = 0;
    for (std::int32_t i = 0; i < View1->LineCount(); ++i) sum += CellNumber(*View1, i, column);
    LAnt->setText(QString::fromStdString(LanText("¦Ant¦Items¦¦") + " = " + FloatGroupedText(0, sum)));
  }
  LLines->setText(
      QString::fromStdString(LanText("¦Linjer¦Lines¦¦") + " =" + std::to_string(View1->LineCount())));
}

// Also called directly after the code itself changes the selection or the lines, so the label does
// not depend on the view reporting such changes.
void TFraktBrevLagGrunnlag::View1ListSelChanged() {
  LAntSel->setText(QString::fromStdString(
      std::to_string(View1->SelectedCount()) +
      " " + LanText("¦linjer merket¦lines selected¦linjer merka¦¦")));
}

// Ctrl+A works as a switch: with 3 of 10 lines selected it selects all 10, and pressed again it
// clears them. An empty list takes the second branch and nothing is selected. Other keys go on to
// the base form.
void TFraktBrevLagGrunnlag::keyPressEvent(QKeyEvent* Event) {
  if ((Event->modifiers() & Qt::ControlModifier) && Event->key() == Qt::Key_A) {
    if (View1->SelectedCount() < View1->LineCount())
      View1->SelectAll();
    else
      View1->UnselectAll();
    View1->update();
    View1ListSelChanged();
    Event->accept();
    return;
  }
  TMyOverlappedForm::keyPressEvent(Event);
}

void TFraktBrevLagGrunnlag::CompressLines() {
  std::vector<std::int32_t> selected;
  for (std::int32_t line = -1; View1->NextSelected(line);) selected.push_back(line);
  const auto key = [&](std::int32_t Line, int Column) { return TrimText(View1->Cell(Line, Column)); };
  const int keys[] = {X::ColLeveringsNr, X::ColProdusentNr, X::ColVareNr, X::ColFraktBrevNr};
  // Lines are compared and deleted from the bottom up, so the line numbers
  // of the lines still to compare stay as they were.
  std::vector<bool> gone(selected.size(), false);
  // Written as i + 1 < size() because size() - 1 would wrap round to a huge number when the
  // selection is empty.
  for (std::size_t i = 0; i + 1 < selected.size(); ++i) {
    if (gone[i]) continue;
    for (std::size_t j = i + 1; j < selected.size(); ++j) {
      if (gone[j]) continue;
      bool same = true;
      for (int c : keys) {
        const std::string a = key(selected[j], c);
        // A blank in one of the four columns keeps the line apart, even when both lines are blank
        // there; otherwise lines lacking a delivery number could be merged as if they belonged
        // together.
        if (a.empty() || a != key(selected[i], c)) {
          same = false;
          break;
        }
      }
      if (!same) continue;
      const std::int32_t li = selected[i], lj = selected[j];
      // The total goes back into the cell as text and is parsed again for the next match, so a
      // third line adds to the sum of the first two. Quantity is written with 0 decimals, kg and
      // sum with 2.
      View1->SetCell(li, X::ColKvantum,
                     FloatText(0, CellNumber(*View1, li, X::ColKvantum) + CellNumber(*View1, lj, X::ColKvantum)));
      View1->SetCell(li, X::ColKg,
                     FloatText(2, CellNumber(*View1, li, X::ColKg) + CellNumber(*View1, lj, X::ColKg)));
      View1->SetCell(li, X::ColSum,
                     FloatText(2, CellNumber(*View1, li, X::ColSum) + CellNumber(*View1, lj, X::ColSum)));
      gone[j] = true;
    }
  }
  for (std::size_t k = selected.size(); k-- > 0;)
    if (gone[k]) View1->DeleteLine(selected[k]);
  View1->update();
  ShowSums();
  View1ListSelChanged();
}

// Puts a CR in front of each LF, so "a" and "b" on two lines become a, CR, LF, b; nothing is added
// at the end. Going through the UTF-8 text byte by byte is fine, since the LF byte does not occur
// inside a longer character.
std::string TFraktBrevLagGrunnlag::NoteText() const {
  // The note's lines end in CR LF in the file's world.
  const std::string note = EAnmerk->toPlainText().toStdString();
  std::string out;
  for (char c : note) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The order matters: settle the selection, merge, collect the cells, write. Merging before the
// selection is settled would find nothing to merge when the user selected nothing. Lines the user
// selected are exported even if they have a transfer date; the date is looked at when the
// selection is empty.
void TFraktBrevLagGrunnlag::BtnLagFil1Click() {
  if (kind_ < 0 || kind_ >= kWaybillExportKinds) return;
  // Nothing selected means every line not yet transferred (also for the
  // merge): a line marked with its transfer date went to the buyer before.
  if (View1->SelectedCount() == 0) {
    for (std::int32_t line = 0; line < View1->LineCount(); ++line)
      if (!Transferred(line)) View1->AddToSelection(line);
    // Still empty after the loop means that there was no untransferred line, so the user is told
    // and no file is made.
    if (View1->SelectedCount() == 0) {
      View1->update();
      View1ListSelChanged();
      UiBridge().MessageDlg(LanText("¦Alle linjene er overført før¦Every line has been transferred before"
                                    "¦Alle linjene er overførte før¦¦"),
                            TMsgDlgType::Information, mbOK);
      return;
    }
  }
  if (CKomprimer->isChecked()) CompressLines();

  const std::string note = NoteText();
  std::vector<std::string> lines;
  // Cells are copied by their fixed column numbers, so WaybillExportLine can pick out what its
  // kind needs. This happens after the merge, which changes both line numbers and totals.
  for (std::int32_t line = -1; View1->NextSelected(line);) {
    std::vector<std::string> cells(X::ColumnCount);
    for (int c = 0; c < X::ColumnCount; ++c) cells[c] = View1->Cell(line, c);
    lines.push_back(WaybillExportLine(kind_, cells, note));
  }
  const std::string folder = LocalPath("AVREKNING");
  const std::string path =
      folder + "/" +
      WaybillExportFileName(kind_, CodeOf(FKSalgOrgKunde), CodeOf(FKHovedGruppe),
                            FileStampText(false, false));
  // Cleared first so that an error left by an earlier call is not shown as the reason. If errno is
  // still 0 after a failure, the message gives just the path.
  errno = 0;
  if (!CreateDirPath(folder) || !SaveStrToFile(WaybillExportFileBytes(kind_, lines), path)) {
    const std::string why = errno != 0 ? std::string(std::strerror(errno)) : std::string();
    UiBridge().MessageDlg(LanText("¦Kan ikke skrive filen¦Can not write the file¦Kan ikkje skrive "
                                  "fila¦¦") +
                              " " + path + (why.empty() ? "" : ": " + why),
                          TMsgDlgType::Error, mbOK);
    return;
  }
  // Set once the file has been saved, so a failed attempt leaves the previous path in place. The
  // selection is kept, so the user can go on to mark the same lines with a date.
  lastFile_ = path;
  View1->update();
  View1ListSelChanged();
  ShowInExplorer(path);
}

// Asks for one date, with today suggested, and writes it to the pallet line behind each selected
// view line. Without a selection, or when the date question is cancelled, no record is touched.
void TFraktBrevLagGrunnlag::BtnSetDateClick() {
  if (!View1->RequireSelection(LanText("¦Marker dato¦Mark date¦Marker dato¦¦"))) return;
  std::int32_t day = TodayDayNumber();
  if (!AskDate(this, LanText("¦Overført¦Transfer¦Overført¦¦"), LanText("¦Dato¦Date¦¦"), day)) return;
  if (!CheckWired(dBPalleItem != nullptr, "the pallet-line table of TFraktBrevLagGrunnlag")) return;
  auto r = std::make_unique<TPalleItemRecord>();
  for (std::int32_t line = -1; View1->NextSelected(line);) {
    const std::int32_t fp = View1->LineFp(line);
    // A line that someone else holds is left as it is.
    if (fp <= 0 || !dBPalleItem->ReadAndCheckLock(fp, r.get())) continue;
    // The record is read with its lock just before this, so the other fields written back are
    // fresh ones. The cell follows when the write succeeds, which keeps the list in step with the
    // table.
    r->OverfortDato = day;
    if (dBPalleItem->WriteRecord(r.get()))
      View1->SetCell(line, X::ColOverfort, day > 0 ? DateText(true, true, day) : std::string());
  }
  View1->update();
}

// Judged by the cell and not by the record, so a date just set by BtnSetDateClick counts at once,
// without a refresh. A cell left blank makes the line count as not transferred.
bool TFraktBrevLagGrunnlag::Transferred(std::int32_t Line) const {
  return !TrimText(View1->Cell(Line, X::ColOverfort)).empty();
}

// The lines without a transfer date but with the producer's number at the
// buyer and a delivery number: what the buyer has not had yet, whatever the
// price mode puts in the sum.
void TFraktBrevLagGrunnlag::BtnAutoSelectClick() {
  // Starts afresh, so an earlier selection by the user is dropped. The choice is narrower than the
  // one BtnLagFil1Click makes for an empty selection, which looks at the transfer date alone.
  View1->UnselectAll();
  for (std::int32_t line = 0; line < View1->LineCount(); ++line) {
    if (!Transferred(line) &&
        !TrimText(View1->Cell(line, X::ColProdusentNrGrossist)).empty() &&
        !TrimText(View1->Cell(line, X::ColLeveringsNr)).empty())
      View1->AddToSelection(line);
  }
  View1->update();
  View1ListSelChanged();
}

// Each choice sets the merge tick again: kind 2 ticks it and another kind removes it, whatever the
// user had set by hand.
void TFraktBrevLagGrunnlag::ComboBoxEksportSelect(int Index) {
  StoreKind(Index);
  kind_ = Index >= 0 && Index < kWaybillExportKinds ? Index : kWaybillExportNone;
  CKomprimer->setChecked(kind_ == 2);
}

// The number is kept in pakkeriGln_ because ListFilter reads it from there, so it must be set
// before the refresh.
void TFraktBrevLagGrunnlag::ComboPakkeriChange() {
  pakkeriGln_ = ComboPakkeri->ChosenGln();
  RefreshList();
}

// Goes from the view line to its pallet-line record, and from that to the pallet, whose form is
// opened 100 pixels down and to the right of this one. A step that finds nothing ends the method
// without a message. The record is just looked up, not read with ReadAndCheckLock, as nothing is
// written to it.
void TFraktBrevLagGrunnlag::View1ListDoubleClicked(std::int32_t LineNr) {
  if (!dBPalleItem || !dBPalle) return;
  const std::int32_t fp = View1->LineFp(LineNr);
  auto r = std::make_unique<TPalleItemRecord>();
  if (fp <= 0 || !dBPalleItem->GetRecord(fp, r.get()) || r->PalleFp <= 0) return;
  if (auto* w = dynamic_cast<QWidget*>(
          dBPalle->OpenEditFormByFp(nullptr, r->PalleFp, y() + 100, x() + 100, "")))
    w->show();
}

// Takes the lines out of the view after a question; the records stay, so a refresh with the same
// filters can bring the lines back.
void TFraktBrevLagGrunnlag::ToolButtonDeleteClick() {
  const std::int32_t count = View1->SelectedCount();
  if (count <= 0) return;
  const std::string question = LanText("¦Slette¦Delete¦Sletta¦¦") + " " + std::to_string(count) + " " +
                               LanText("¦linjer fra oversikten¦lines from the view¦linjer frå "
                                       "oversikten¦¦");
  if (UiBridge().MessageDlg(question, TMsgDlgType::Warning, mbYes | mbNo) != mrYes) return;
  // Counts down because deleting a line moves those below it up; going upwards would skip the line
  // after each deleted one.
  for (std::int32_t line = View1->LineCount(); line-- > 0;)
    if (View1->IsSelected(line)) View1->DeleteLine(line);
  View1->update();
  ShowSums();
  View1ListSelChanged();
}

// Makes the form available under its name in the screen registry. The screen arguments are
// ignored, so it opens with its own defaults.
void RegisterWaybillExportScreens() {
  RegisterScreen("TFraktBrevLagGrunnlag", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TFraktBrevLagGrunnlag(Owner);
  });
}

// Registers the same form in the form registry, whose factory takes just an owner.
void RegisterWaybillExportFormsForLayout() {
  RegisterForm("TFraktBrevLagGrunnlag",
               [](QWidget* Owner) -> QWidget* { return new TFraktBrevLagGrunnlag(Owner); });
}

#include "moc_FraktBrevLagGrunnlag.cpp"
