/*
 * Two list screens over the delivery tables. The first asks the delivery table for discarded kg by
 * sales organisation, main group and period, and turns the selected lines of its grid into a
 * semicolon-separated text file; the export reads the grid cells, so it works on what was last
 * listed. The second shows the weighing queue of one grading machine and reads it again each time
 * its timer fires. Both are opened by name through the registration at the end.
 */
#include "deliveries/LeveringKgUtkast.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "deliveries/MyDeliveryTables.h"
#include "deliveries/MyLevering.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/WorkFolder.h"
#include "members/MyMedlem.h"
#include "records/codes/FKRecord.h"
#include "records/deliveries/LeveringAnalyseLists.h"
#include "records/deliveries/LeveringVegdRecord.h"
#include "records/members/MedlemRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

namespace V = LeveringAnalyseView;

// Trimmed so that a lookup holding only spaces counts as empty in the checks and adds no spaces to
// a filter.
std::string KgCode(const TFKLookup* Lookup) { return TrimText(Lookup->Text()); }

std::int32_t KgFirstOfYear(std::int32_t Day) {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(static_cast<double>(Day), y, m, d);
  return EncodeDayNumber(1, 1, y);
}

// Spaces inside the text are dropped before parsing, so a grouped "1 250" reads as 1250. Text that
// is no number counts 0, which makes the export skip the line.
double KgCellNumber(const TView& View, std::int32_t Line, std::int32_t Column) {
  double v = 0;
  std::string text = TrimText(View.Cell(Line, Column));
  std::string digits;
  for (char c : text)
    if (c != ' ') digits += c;
  return ParseFloatText(digits, v) ? v : 0.0;
}

}  // namespace

std::string DiscardedItemNo() {
  TIniFile ini(SettingsFolder + kInstallationSettingsFile);
  std::string value;
  // A setting that can't be read and a blank one both give empty text, which BtnLagFilClick takes
  // as not set up.
  if (!ini.ReadValue(kDiscardedItemNoSetting, value)) return {};
  return TrimText(value);
}

std::string KgUtkastHeader() {
  // The nine names must stay in the order in which KgUtkastLineText writes its values; a column
  // added or moved here has to be changed there too.
  return "Produsentterminalnr;Følgeseddelnr;Mottaksnr;Produsentnr;Varenr;Kvantum;Notpris;"
         "Følgeseddeldato;Kommentar";
}

std::string KgUtkastLineText(const TKgUtkastLine& Line) {
  // The wholesaler reads "." decimals whatever the system's separator is.
  const std::string kg = FloatTextSep(1, U'.', Line.Kg);
  // The delivery number fills both the second and the third column, and the price is fixed at
  // 0.000. Unlike the header, a line ends with a semicolon.
  return Line.PakkeriNr + ";" + Line.FolgeseddelNr + ";" + Line.FolgeseddelNr + ";" +
         Line.ProdusentNr + ";" + Line.VareNr + ";" + kg + ";0.000;" + Line.Dato + ";" +
         Line.Kommentar + ";";
}

std::string KgUtkastFileBytes(const std::vector<TKgUtkastLine>& Lines) {
  // The text is put together as UTF-8 and converted once at the end, so that the "ø" of the header
  // becomes a single byte in the file. Every line, the last included, ends with CR LF; without
  // lines the result is the header alone.
  std::string text = KgUtkastHeader() + "\r\n";
  for (const TKgUtkastLine& line : Lines) text += KgUtkastLineText(line) + "\r\n";
  return Utf8ToCp1252(text);
}

// ---------------------------------------------------------------------------
// TBAMA_Overfor_KgUtkast

TBAMA_Overfor_KgUtkast::TBAMA_Overfor_KgUtkast(QWidget* Owner) : TMyOverlappedForm(Owner) {
  setObjectName("BAMA_Overfor_KgUtkast");
  SetLanCaptions("Overfør kg utkast til ZADO", "Transfer kg disposed to ZADO",
                 "Overfør kg utkast til ZADO");
  SetCaption(LanText("¦Overfør kg utkast til ZADO¦Transfer kg disposed to ZADO¦Overfør kg utkast "
                     "til ZADO¦¦"));
  resize(1000, 560);
  auto* main = new QVBoxLayout(this);
  auto* grid = new QGridLayout();
  main->addLayout(grid);
  Date1 = NamedDate(this, "Date1", 100);
  Date2 = NamedDate(this, "Date2", 100);
  FKHovedGruppe = new TFKLookup(this);
  FKHovedGruppe->setObjectName("FKHovedGruppe");
  FKHovedGruppe->SetFKCode("F1");
  FKSalgOrg = new TFKLookup(this);
  FKSalgOrg->setObjectName("FKSalgOrg");
  // BtnLagFilClick reads the chosen code under this same kind "SS", so the two must be changed
  // together.
  FKSalgOrg->SetFKCode("SS");
  // The colour marks the two lookups that RefreshList needs before it lists anything.
  for (TFKLookup* required : {FKHovedGruppe, FKSalgOrg})
    required->setStyleSheet("background-color: #ffffc0;");
  EAnmerk = NamedEdit(this, "EAnmerk", 300);
  BtnUpdate = NamedButton(this, "BtnUpdate", "Oppdater", "Refresh", "Oppdater");
  BtnLagFil = NamedButton(this, "BtnLagFil", "Lag fil", "Create file", "Lag fil");
  grid->addWidget(NamedLabel(this, "LFra", "Fra", "From", "Frå"), 0, 0);
  grid->addWidget(Date1, 0, 1);
  grid->addWidget(NamedLabel(this, "LTil", "Til", "To", "Til"), 0, 2);
  grid->addWidget(Date2, 0, 3);
  grid->addWidget(NamedLabel(this, "LHovedGruppe", "Hovedgruppe Frukt", "Main group fruit",
                             "Hovudgruppe Frukt"),
                  1, 0);
  grid->addWidget(FKHovedGruppe, 1, 1);
  grid->addWidget(NamedLabel(this, "LSalgOrg", "Salgsorganisasjon på innlevering",
                             "Sales organisation of the delivery", "Salsorganisasjon på innlevering"),
                  1, 2);
  grid->addWidget(FKSalgOrg, 1, 3);
  grid->addWidget(NamedLabel(this, "LAnmerk", "Anmerk", "Note", "Merknad"), 2, 0);
  grid->addWidget(EAnmerk, 2, 1, 1, 3);
  grid->addWidget(BtnUpdate, 0, 4);
  grid->addWidget(BtnLagFil, 1, 4);
  grid->setColumnStretch(5, 1);
  View1 = new TView(this);
  View1->setObjectName("View1");
  main->addWidget(View1, 1);
  main->addWidget(NamedLabel(this, "LInfo", "Merkede linjer med kg utkast > 0 blir tatt med i eksportfil",
                             "Marked lines with discarded kg > 0 go into the export file",
                             "Merkte linjer med kg utkast > 0 blir tekne med i eksportfila"));

  // The opening values are set before the handlers below are attached, so filling in the main
  // group does not start a refresh. The period runs from 1 January of this year to today.
  const std::int32_t today = TodayDayNumber();
  Date1->SetDayNumber(KgFirstOfYear(today));
  Date2->SetDayNumber(today);
  if (dBMedlem) FKHovedGruppe->SetItem(dBMedlem->GetDefaultHovedGruppe());
  EAnmerk->SetStr("");

  // A new code in either lookup refreshes at once, while a changed date waits for BtnUpdate.
  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) { RefreshList(); };
  FKSalgOrg->OnFKChanged = [this](TFKLookup*) { RefreshList(); };
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { RefreshList(); });
  connect(BtnLagFil, &QPushButton::clicked, this, [this] { BtnLagFilClick(); });
}

std::string TBAMA_Overfor_KgUtkast::ListFilter() const {
  // The parts are read by position, so the empty fourth one must stay: organisation 12 and main
  // group 3 give "S|12|3||0".
  return "S|" + KgCode(FKSalgOrg) + "|" + KgCode(FKHovedGruppe) + "||0";
}

void TBAMA_Overfor_KgUtkast::RefreshList() {
  // Both codes are required. The return comes before the grid is cleared, so lines already shown
  // stay there.
  if (KgCode(FKSalgOrg).empty() || KgCode(FKHovedGruppe).empty()) return;
  if (!CheckWired(dBLevering != nullptr, "the delivery table of TBAMA_Overfor_KgUtkast")) return;
  View1->ClearAll();
  // The last day goes before the first day in this call; swapping them would turn the period
  // round.
  dBLevering->RequestView(V::DiscardedType, V::DiscardedNo, 0, Date2->GetDayNumber(),
                          Date1->GetDayNumber(), 0, ListFilter(), *View1);
  View1->Lines().AutoColumnWidths(View1->width());
  View1->update();
}

std::string TBAMA_Overfor_KgUtkast::BtnLagFilClick() {
  // Checked before anything else is read, since every line of the file carries this number. The
  // empty text returned here and after a failed write tells the caller that no file was made.
  const std::string itemNo = DiscardedItemNo();
  if (itemNo.empty()) {
    UiBridge().MessageDlg(
        LanText("¦Grossistens varenummer for utkast (UtkastVarenr i Installation.cfg) er ikke "
                "satt opp. Filen ble ikke laget.¦The wholesaler's item number for discarded "
                "fruit (UtkastVarenr in Installation.cfg) is not set up. No file was made.¦"
                "Grossistens varenummer for utkast (UtkastVarenr i Installation.cfg) er ikkje "
                "sett opp. Fila vart ikkje laga.¦¦"),
        TMsgDlgType::Warning, mbOK);
    return {};
  }
  // Stays empty when the organisation's record is not found; the export goes on with an empty
  // first column.
  std::string pakkeriNr;
  auto org = std::make_unique<TFKRecord>();
  if (dBFK && dBFK->GetCode("SS", KgCode(FKSalgOrg), org.get()))
    pakkeriNr = TrimText(SalgsOrgPakkeriNr(*org));

  std::vector<TKgUtkastLine> lines;
  auto m = std::make_unique<TMedlemRecord>();
  // Starts before the first line. NextSelected moves it on from its current value, so the loop
  // body must leave it alone.
  std::int32_t line = -1;
  while (View1->NextSelected(line)) {
    // Rounded before the test, halves away from zero: 0.4 kg becomes 0 and is skipped, 0.5 kg goes
    // into the file as 1.
    const double kg = std::round(KgCellNumber(*View1, line, V::DiscardedKgColumn));
    if (kg <= 0) continue;
    TKgUtkastLine out;
    out.PakkeriNr = pakkeriNr;
    out.FolgeseddelNr = TrimText(View1->Cell(line, V::DiscardedNumberColumn));
    // Stays 0 when the cell holds no number; the member is then not looked up and the producer
    // number is left empty.
    std::int32_t memberNo = 0;
    ParseIntText(TrimText(View1->Cell(line, V::DiscardedMemberColumn)), memberNo);
    // One record serves all lines, so it is cleared each time to keep an earlier member's data
    // from showing through.
    std::memset(static_cast<void*>(m.get()), 0, sizeof *m);
    if (dBMedlem && memberNo > 0 && dBMedlem->GetMedlemByNr(memberNo, false, m.get()))
      out.ProdusentNr = TrimText(m->ZidezoreveduzNr.get());
    out.VareNr = itemNo;
    out.Kg = kg;
    out.Dato = TrimText(View1->Cell(line, V::DiscardedDateColumn));
    out.Kommentar = EAnmerk->GetStr();
    lines.push_back(std::move(out));
  }
  const std::string folder = LocalPath("AVREKNING");
  const std::string path = folder + "/GH-Utkast_" + FileStampText(false, false) + ".txt";
  // Successful calls do not reset errno, so it is cleared first; otherwise the message could give
  // the reason of some earlier failure. If the folder can't be made, the write is not tried.
  errno = 0;
  if (!CreateDirPath(folder) || !SaveStrToFile(KgUtkastFileBytes(lines), path)) {
    const std::string why = errno != 0 ? std::string(std::strerror(errno)) : std::string();
    UiBridge().MessageDlg(LanText("¦Kan ikke skrive filen¦Can not write the file¦Kan ikkje skrive "
                                  "fila¦¦") +
                              " " + path + (why.empty() ? "" : ": " + why),
                          TMsgDlgType::Error, mbOK);
    return {};
  }
  // Set only after a successful write, so a failed export keeps the path of the one before.
  lastFile_ = path;
  ShowInExplorer(path);
  return path;
}

// ---------------------------------------------------------------------------
// TLeveringVegdOversikt

TLeveringVegdOversikt::TLeveringVegdOversikt(QWidget* Owner, QTimer* Timer)
    : TMyOverlappedForm(Owner) {
  setObjectName("LeveringVegdOversikt");
  SetLanCaptions("Sorteringsmaskin vegekø", "Grading machine queue", "Sorteringsmaskin vegekø");
  SetCaption(LanText("¦Sorteringsmaskin vegekø¦Grading machine queue¦Sorteringsmaskin vegekø¦¦"));
  resize(700, 500);
  auto* main = new QVBoxLayout(this);
  auto* top = new QHBoxLayout();
  main->addLayout(top);
  FKMaskin = new TFKLookup(this);
  FKMaskin->setObjectName("FKMaskin");
  FKMaskin->SetFKCode("SM");
  BtnPrint = NamedButton(this, "BtnPrint", "Skriv liste", "Print list", "Skriv liste");
  // Printing takes user level 6. The level is compared once, as the screen is built, so a user at
  // level 5 gets a disabled button.
  BtnPrint->SetUserLevel(6);
  BtnPrint->setEnabled(CurrentUser.Level >= 6);
  top->addWidget(NamedLabel(this, "LMaskin", "Sorteringsmaskin", "Grading machine",
                            "Sorteringsmaskin"));
  top->addWidget(FKMaskin);
  top->addStretch(1);
  top->addWidget(BtnPrint);
  View1 = new TView(this);
  View1->setObjectName("View1");
  main->addWidget(View1, 1);

  // A timer handed in keeps its own interval and is not started here; that is left to whoever
  // passed it. Without one the form makes its own, firing every 2 seconds and deleted with the
  // form as its child.
  Timer1 = Timer;
  if (!Timer1) {
    Timer1 = new QTimer(this);
    Timer1->setInterval(2000);
  }
  // The form is the context of the connection, so it ends with the form even when a timer from
  // outside lives on.
  connect(Timer1, &QTimer::timeout, this, [this] { RefreshList(); });
  FKMaskin->OnFKChanged = [this](TFKLookup*) { RefreshList(); };
  connect(BtnPrint, &QPushButton::clicked, this, [this] {
    View1->PrintList(KgCode(FKMaskin), false, false);
  });
  if (!Timer) Timer1->start();
}

void TLeveringVegdOversikt::RefreshList() {
  if (!CheckWired(dBLeveringVegd != nullptr, "the queue table of TLeveringVegdOversikt")) return;
  ++refreshes_;
  // The grid is emptied and filled again on each tick, so the current line is remembered here to
  // keep the user's place.
  const std::int32_t keep = View1->CurrentLineNr;
  View1->ClearAll();
  // The machine code goes along even when empty; unlike the discarded-kg list, this one does not
  // require a choice.
  dBLeveringVegd->RequestView(LeveringVegdView::ListType, LeveringVegdView::MachineQueue, 1, 0, 0, 0,
                              KgCode(FKMaskin), *View1);
  View1->SortGrouped(true, 1, 0, "");
  if (keep >= 0 && keep < View1->LineCount()) View1->CurrentLineNr = keep;
  View1->update();
}

// Must run before either screen can be opened by its name. The screen arguments are not used; both
// forms are built from the owner alone.
void RegisterDiscardedKgScreens() {
  RegisterScreen("TBAMA_Overfor_KgUtkast", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TBAMA_Overfor_KgUtkast(Owner);
  });
  RegisterScreen("TLeveringVegdOversikt", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TLeveringVegdOversikt(Owner);
  });
}

#include "moc_LeveringKgUtkast.cpp"
