// The settlement run form: choices, the member list, subgroups, the
// message text, locking and unlocking, and the buttons that start a run.
#include "settlement/run/AvreknVelg.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPalette>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "archive/MyDoc.h"
#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "settlement/MyPakkeTrekk.h"
#include "settlement/MyPayment.h"
#include "settlement/run/Avrekning.h"
#include "settlement/trekk/PakkeTrekkForms.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NoteMemo.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"
#include "ui/print/Print.h"

namespace {

// Server functions and lists of the member table used by the form.
constexpr std::int16_t kAvvLockCheckFn = 2020;   // S1 main group, I1 first day - 558, I2 last day
constexpr std::int16_t kAvvUnlockFn = 2027;      // S1 main group -> I1 count
// The same list of the member table serves both reading and locking: LagMedlemListe asks it for
// the growers to show, and BtnLockClick asks it again for one member with the letter S in the
// filter.
constexpr std::int16_t kAvvMemberList = 1021;    // the growers with something to settle
constexpr std::int16_t kAvvMemberListNo = 1001;
constexpr std::int16_t kAvvCodeList = 101;
constexpr std::int16_t kAvvTrekkList = 1002;
constexpr int kAvvTag1015 = 1015;
const char* const kAvvNoFinishRightText =
    "¦Du har ikke rett til å låse og ferdigstille avrekninger¦You have no right to lock and finish payments¦Du "
    "har ikkje rett til å låsa og ferdigstilla avrekningar¦¦";
// The column order is relied on by index elsewhere: 0 settlement number, 1 delivery number, 2
// member number, 3 name, 4 kg. LineSettlementNo, LineMemberNo, the merging of kg and the sort all
// count on it, so a new column must go last or those indexes must follow.
const char* const kAvvListHeader =
    "JF08Avr.Nr\r\nJF12Lev.Nr\r\nJF12Medl.Nr\r\nAS1025Navn\r\nIS0812Kg";

// Zeroes the record before it looks at the link, so without a connection the caller gets false and
// an all-zero record. Use the contents only when the result is true.
bool AvvLoadSystemConfig(TSystemConfigRecord& Config) {
  std::memset(static_cast<void*>(&Config), 0, sizeof Config);
  std::int32_t i1 = 0, i2 = 0;
  std::string text;
  return dBLink && dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, &Config,
                                          static_cast<std::int32_t>(sizeof Config));
}

// Takes a copy of the widget's own palette and changes one role in it, so the other colours stay
// as they were.
void AvvSetBase(QWidget* W, const QColor& Colour) {
  QPalette p = W->palette();
  p.setColor(QPalette::Base, Colour);
  W->setPalette(p);
}

void AvvSetTextColour(QWidget* W, const QColor& Colour) {
  QPalette p = W->palette();
  p.setColor(QPalette::WindowText, Colour);
  W->setPalette(p);
}

std::int32_t AvvYear(std::int32_t Day) {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(Day, y, m, d);
  return y;
}

}  // namespace

// The slot is a function static, made at the first call and shared by every form. Its default
// looks up the user's access to the settlement area; FinishAllowed goes through it, so a replaced
// rule reaches all the buttons at once.
THookSlot<bool()>& AvreknFinishRight() {
  static THookSlot<bool()> slot("AvreknFinishRight",
                                [] { return LoginProfile.Access[AvreknAccessArea]; });
  return slot;
}

// The order matters: the panels make the controls, SetDefaults fills them while no handler is
// connected yet, and Wire comes after. Defaults set after Wire would reload the list or mark the
// message text as edited while the form is still being built.
TAvreknVelg::TAvreknVelg(QWidget* Owner) : TMyOverlappedForm(Owner) {
  setObjectName("AvreknVelg");
  // Qt deletes the form when it closes, so it must be made with new and no pointer to it may be
  // used after closing.
  setAttribute(Qt::WA_DeleteOnClose, true);
  // Both the pallet view and the locking fetch their settlement through this function, so
  // replacing it changes the two together.
  Fetch = [](TAvrekning& A) { return A.FetchAvrekning(); };
  // The controls are made in the order the Tab key visits them, then laid
  // out panel by panel.
  auto* main = new QVBoxLayout(this);
  main->addWidget(ChoicesPanel());
  main->addWidget(SelectionPanel());
  main->addWidget(MessagePanel());
  // Adds to the main layout itself instead of returning a widget, because the list needs a stretch
  // factor there and its button row is a layout of its own.
  MemberListPanel(main);
  main->addLayout(RunPanel());
  SetDefaults();
  Wire();
  // The group is set before the handler below is called, since the handler reads the group back
  // from the control. Without the member table the group stays as it is and the handler still
  // runs.
  if (dBMedlem) FKHovedGruppe->SetItem(dBMedlem->GetDefaultHovedGruppe());
  // The main group's subgroups, way of settling and member list.
  FKHovedGruppeFKChanged();
  resize(1000, 760);
}

// Main group, sales organisation and where it is read, the period, the
// title and the two days of the statements.
QWidget* TAvreknVelg::ChoicesPanel() {
  auto* panel = new QWidget(this);
  FKHovedGruppe = new TFKLookup(panel);
  FKHovedGruppe->setObjectName("FKHovedGruppe");
  // The same code type, F1, is used by FKHovedGruppeFKChanged to read the group's record; SS below
  // is likewise the type used to look up the sales organisation's comment.
  FKHovedGruppe->SetFKCode("F1");
  FKHovedGruppe->setMinimumWidth(140);
  FKSalgOrg = new TFKLookup(panel);
  FKSalgOrg->setObjectName("FKSalgOrg");
  FKSalgOrg->SetFKCode("SS");
  FKSalgOrg->setMinimumWidth(140);
  RSalgsOrgProdusent = NamedRadio(panel, "RSalgsOrgProdusent", "På produsent", "On producer", "På produsent");
  RSalgsOrgLevering = NamedRadio(panel, "RSalgsOrgLevering", "På levering/sortering",
                                 "On delivery/sorting", "På levering/sortering");
  auto* salgGroup = new QButtonGroup(this);
  salgGroup->addButton(RSalgsOrgProdusent);
  salgGroup->addButton(RSalgsOrgLevering);
  Date1 = NamedDate(panel, "Date1", 100);
  Date2 = NamedDate(panel, "Date2", 100);
  ETittel = NamedEdit(panel, "ETittel", 200);
  ETittel->setMaxLength(40);
  DAvrek = NamedDate(panel, "DAvrek", 100);
  DBank = NamedDate(panel, "DBank", 100);

  TFormBuilder f(panel);
  f.Row("¦Hovedgruppe¦Main group¦Hovudgruppe¦¦", FKHovedGruppe);
  f.Row("¦Fra¦From¦Frå¦¦", Date1);
  f.Row("¦Tittel¦Title¦Tittel¦¦", ETittel);
  f.NextColumn();
  f.Row("¦Salgsorg¦SalesOrg¦Salsorg¦¦", {FKSalgOrg, RSalgsOrgProdusent, RSalgsOrgLevering});
  f.Row("¦Til¦To¦Til¦¦", Date2);
  f.Row("¦Avrekning¦Payment¦Avrekning¦¦",
        {DAvrek, NamedLabel(panel, "", "¦Betales¦Bank¦Betalast¦¦"), DBank});
  // The layout is looked up on the panel, so this has to come after the builder has put its rows
  // there.
  panel->layout()->setContentsMargins(0, 0, 0, 0);
  return panel;
}

// The subgroups, the price parts of the settlement and the overrides, side
// by side.
QWidget* TAvreknVelg::SelectionPanel() {
  auto* panel = new QWidget(this);
  TFormBuilder f(panel);
  f.Group("¦Undergrupper¦Sub groups¦Undergrupper¦¦")->setObjectName("GUnderGrupper");
  CheckListBox1 = new QListWidget(panel);
  CheckListBox1->setObjectName("CheckListBox1");
  CheckListBox1->setMinimumHeight(120);
  f.WideRow(CheckListBox1);
  // Starts as "Unselect all" because FyllUnderGrupper ticks each subgroup it adds.
  BtnSelUnderGruppe = NamedButton(panel, "BtnSelUnderGruppe", "Fjern merking", "Unselect all", "Fjern merking");
  f.WideRow(BtnSelUnderGruppe);

  f.NextColumn();
  f.Group("¦Prisgrunnlag og trekk akonto¦Prices to use and debt¦Prisgrunnlag og trekk akonto¦¦")
      ->setObjectName("GPris");
  f.WideRow(PricePartsPanel(panel));
  CAkonto = NamedCheck(panel, "CAkonto", "AKonto utbetaling", "Advance Payment", "AKonto utbetaling");
  f.WideRow(CAkonto);
  EKrPrKg = NamedEdit(panel, "EKrPrKg", 70, eReal);
  EKrSum = NamedEdit(panel, "EKrSum", 90, eReal);
  f.Row("Kr Pr Kg", {EKrPrKg, NamedLabel(panel, "", "¦(Klasse1)¦(Class1)¦(Klasse1)¦¦"),
                     NamedLabel(panel, "", "SUM"), EKrSum});

  f.NextColumn();
  f.Group("¦Overstyring¦Overide¦Overstyring¦¦")->setObjectName("GOverstyring");
  CIgnoreAvreknDay = NamedCheck(panel, "CIgnoreAvreknDay", "Tidlegere avregnet", "Already payed", "Tidlegare avrekna");
  CSortLevUpdateOnly = NamedCheck(panel, "CSortLevUpdateOnly", "Bare for oppdatering av kr pr kg",
                                  "Only to update kr per kg", "Berre for oppdatering av kr pr kg");
  CByDelivery = NamedCheck(panel, "CByDelivery", "Avregn på leveringsnummer", "By delivery", "Avrekn på leveringsnummer");
  CByDeliveryWithDateOutOnly =
      NamedCheck(panel, "CByDeliveryWithDateOutOnly", "Bare leveringer med dato ut av lager",
                 "Only deliveries with date out of store", "Berre leveringar med dato ut av lager");
  for (QWidget* w : std::initializer_list<QWidget*>{CIgnoreAvreknDay, CSortLevUpdateOnly, CByDelivery,
                                                     CByDeliveryWithDateOutOnly})
    f.WideRow(w);
  // The long text of the last check stands beside it as a label of
  // several lines.
  CAllPalletsOnFraktBrev = NamedCheck(panel, "CAllPalletsOnFraktBrev", "", "", "");
  // Not a buddy of the check box: clicks on it are caught in eventFilter, which is why it is a
  // member and has the filter installed in Wire.
  LAllPalletsOnFraktBrev =
      NamedLabel(panel, "LAllPalletsOnFraktBrev",
                 "¦For avregning på fraktbrev: Bare leveringer med ALLE paller på fraktbrev"
                 "¦Settling by waybill: only deliveries with ALL pallets on waybills"
                 "¦For avrekning på fraktbrev: Berre leveringar med ALLE paller på fraktbrev¦¦");
  LAllPalletsOnFraktBrev->setWordWrap(true);
  LAllPalletsOnFraktBrev->setMinimumWidth(260);
  auto* palletRow = new QWidget(panel);
  auto* palletLine = new QHBoxLayout(palletRow);
  palletLine->setContentsMargins(0, 0, 0, 0);
  palletLine->addWidget(CAllPalletsOnFraktBrev, 0, Qt::AlignTop);
  palletLine->addWidget(LAllPalletsOnFraktBrev, 1);
  f.WideRow(palletRow);
  panel->layout()->setContentsMargins(0, 0, 0, 0);
  return panel;
}

// The base price and the ten additions of the settings in two columns, the
// debt deduction last.
QWidget* TAvreknVelg::PricePartsPanel(QWidget* Parent) {
  auto* panel = new QWidget(Parent);
  // Index 0 is the base price with a fixed caption. Indexes 1 to 10 are the additions and match
  // entry i - 1 in the settings, so part 3 takes its name from Tillegg[2].
  CAvrekn[0] = NamedCheck(panel, "CAvrekn0", "Grunnpris", "Base price", "Grunnpris");
  // The price parts are named by the settings (SetDefaults), each in the
  // three languages where it has them.
  for (int i = 1; i <= 10; ++i) {
    CAvrekn[i] = NamedCheck(panel, "CAvrekn" + std::to_string(i), "", "", "");
    SetPricePartCaption(i, "");
  }
  CTrekkAkonto = NamedCheck(panel, "CTrekkAkonto", "Trekk gjeld", "Deduct debt", "Trekk gjeld");
  TFormBuilder f(panel);
  // Parts 0 to 5 fill the first column and 6 to 10 the second, so the debt check makes both
  // columns six rows high.
  for (int i = 0; i <= 5; ++i) f.WideRow(CAvrekn[i]);
  f.NextColumn();
  for (int i = 6; i <= 10; ++i) f.WideRow(CAvrekn[i]);
  f.WideRow(CTrekkAkonto);
  panel->layout()->setContentsMargins(0, 0, 0, 0);
  return panel;
}

// One text carries all three languages and is split here into the captions of the check box.
// SetLan has to follow SetCaptions so the new caption is shown in the language in use. Part
// indexes CAvrekn directly and must be within the array; the callers pass 1 to 10.
void TAvreknVelg::SetPricePartCaption(int Part, const std::string& SettingsName) {
  const std::string text = AvreknPricePartCaption(Part, SettingsName);
  CAvrekn[Part]->SetCaptions(LanString(1, text), LanString(2, text), LanString(3, text));
  CAvrekn[Part]->SetLan(CurrentLan);
}

// The message printed on the statements: none, the sales organisation's,
// a text of the office's or both.
QWidget* TAvreknVelg::MessagePanel() {
  GMelding = new TMyGroup("Melding på avregning", "Message for the payment", "Melding på avrekning", this);
  GMelding->setObjectName("GMelding");
  MNote = new TNoteMemo(GMelding);
  MNote->setObjectName("MNote");
  MNote->setMaximumHeight(70);
  MNote->setMinimumWidth(420);
  RMsgNone = NamedRadio(GMelding, "RMsgNone", "Ingen tekst", "No text", "Ingen tekst");
  RMsgSalgsOrg = NamedRadio(GMelding, "RMsgSalgsOrg", "Fra salgsorganisasjon", "From sales organisation",
                            "Frå salsorganisasjon");
  RMsgText = NamedRadio(GMelding, "RMsgText", "Spsifiser tekst", "Specify text", "Spesifiser tekst");
  RMsgBoth = NamedRadio(GMelding, "RMsgBoth", "Salgsorg. og tekst", "Sales org. and text", "Salsorg. og tekst");
  // A group of its own keeps these four exclusive among themselves. It belongs to the form, and it
  // does not own the buttons.
  auto* msgGroup = new QButtonGroup(this);
  BtnVisHovedGruppe = NamedButton(GMelding, "BtnVisHovedGruppe", "Vis SalgsOrg.", "Show SalesOrg.", "Vis SalsOrg.");
  TFormBuilder f(GMelding);
  f.WideRow(MNote);
  f.NextColumn();
  for (TMyRadio* r : {RMsgNone, RMsgSalgsOrg, RMsgText, RMsgBoth}) {
    msgGroup->addButton(r);
    f.WideRow(r);
  }
  f.NextColumn();
  f.WideRow(BtnVisHovedGruppe);
  return GMelding;
}

// The growers to settle and the buttons under their list. The list takes
// the height the form has left.
void TAvreknVelg::MemberListPanel(QVBoxLayout* Main) {
  // The list is made here and must exist before SetDefaults and Wire run, and before the first
  // FKHovedGruppeFKChanged, which fills it.
  View1 = new TView(this);
  View1->setObjectName("View1");
  View1->setMinimumHeight(160);
  Main->addWidget(View1, 1);
  auto* listRow = new QHBoxLayout;
  LAnt = NamedLabel(this, "LAnt", "");
  listRow->addWidget(LAnt, 1);
  BtnSelect = NamedButton(this, "BtnSelect", "Velg alle", "Select all", "Vel alle");
  BtnUpdate = NamedButton(this, "BtnUpdate", "Oppdater", "Update", "Oppdater");
  BtnSetNr = NamedButton(this, "BtnSetNr", "Set nr", "Set No", "Set nr");
  BtnPakkeTrekk = NamedButton(this, "BtnPakkeTrekk", "Vis trekkk", "Show fee", "Vis trekk");
  BtnVisTillegg = NamedButton(this, "BtnVisTillegg", "Vis tillegg", "Show additions", "Vis tillegg");
  BtnVisPaller = NamedButton(this, "BtnVisPaller", "Vis paller", "Show pallets", "Vis paller");
  for (TMyBitBtn* b : {BtnSelect, BtnUpdate, BtnSetNr, BtnPakkeTrekk, BtnVisTillegg, BtnVisPaller})
    listRow->addWidget(b);
  Main->addLayout(listRow);
}

// The test runs, the final runs, and locking beside them with the close
// button at the bottom.
QHBoxLayout* TAvreknVelg::RunPanel() {
  auto* panel = new QWidget(this);
  TFormBuilder f(panel);
  f.Group("¦Forhåndsvisning¦Preview¦Førehandsvising¦¦")->setObjectName("GForhandsvisning");
  RKontroller = NamedRadio(panel, "RKontroller", "PDF - Vis med ev. feilmeldinger", "PDF - Show with errors",
                           "PDF - Vis med ev. feilmeldingar");
  RPDF1 = NamedRadio(panel, "RPDF1", "PDF - Avregning", "PDF - Payment", "PDF - Avrekning");
  RRapportVis = NamedRadio(panel, "RRapportVis", "Vis rapport", "Show report", "Vis rapport");
  BtnStart1 = NamedButton(panel, "BtnStart1", "Vis", "Show", "Vis");
  BtnLagTrekk = NamedButton(panel, "BtnLagTrekk", "Lag trekk", "Post extra", "Lag trekk");
  for (QWidget* w : std::initializer_list<QWidget*>{RKontroller, RPDF1, RRapportVis, BtnStart1, BtnLagTrekk})
    f.WideRow(w);
  f.NextColumn();
  GAvregning = f.Group("¦Avregning¦Payment¦Avrekning¦¦");
  GAvregning->setObjectName("GAvregning");
  RPrint = NamedRadio(panel, "RPrint", "Skriv ut alle", "Print all", "Skriv ut alle");
  RTransfer = NamedRadio(panel, "RTransfer", "Lag overføringsfil regneskap", "Make accounting transfer file",
                         "Lag overføringsfil rekneskap");
  RMarker = NamedRadio(panel, "RMarker", "Ferdigstill avregning", "Finish payment", "Ferdigstill avrekning");
  RRapport = NamedRadio(panel, "RRapport", "Lag rapport", "Make report", "Lag rapport");
  REpost = NamedRadio(panel, "REpost", "Send som Epost (skriv ut resten)", "Send as e-mail (print the rest)",
                      "Send som Epost (skriv ut resten)");
  BtnStart2 = NamedButton(panel, "BtnStart2", "Start", "Go", "Start");
  for (QWidget* w : std::initializer_list<QWidget*>{RPrint, RTransfer, RMarker, RRapport, REpost, BtnStart2})
    f.WideRow(w);
  // All eight modes share one exclusive group although they stand in two boxes. Picking a preview
  // therefore clears a final mode, and the other way round; BtnStartClick relies on this to find
  // at most one mode ticked.
  auto* runGroup = new QButtonGroup(this);
  for (TMyRadio* r : {RKontroller, RPDF1, RRapportVis, RPrint, RTransfer, RMarker, RRapport, REpost})
    runGroup->addButton(r);
  panel->layout()->setContentsMargins(0, 0, 0, 0);

  // Locking: the buttons, the state and what a run is doing (a text that may
  // be long: the column takes the width left).
  auto* runs = new QHBoxLayout;
  runs->addWidget(panel);
  auto* lockCol = new QVBoxLayout;
  BtnLock = NamedButton(this, "BtnLock", "Lås for avrekning", "Lock for payment", "Lås for avrekning");
  BtnUnlock = NamedButton(this, "BtnUnlock", "Fjern låser", "Fjern låser", "Fjern låser");
  LStatus = NamedLabel(this, "LStatus", "");
  LInfo = NamedLabel(this, "LInfo", "");
  BtnCancel = NamedButton(this, "BtnCancel", "Lukk", "Close", "Lukk");
  for (QWidget* w : std::initializer_list<QWidget*>{BtnLock, BtnUnlock, LStatus, LInfo}) lockCol->addWidget(w);
  lockCol->addStretch(1);
  lockCol->addWidget(BtnCancel);
  runs->addLayout(lockCol, 1);
  // SetTag1015Editable names these same seven widgets itself and does not read the property, so a
  // widget added to one list must be added to the other as well.
  for (QWidget* w : std::initializer_list<QWidget*>{RPrint, RTransfer, RMarker, RRapport, REpost, BtnStart2, BtnLock})
    w->setProperty("Tag", kAvvTag1015);
  return runs;
}

// What the form shows when it opens: the settings' names of the additions,
// this year's period, today's statements, the way of settling the settings
// ask for.
void TAvreknVelg::SetDefaults() {
  // Kept so that CSortLevUpdateOnlyClick can put the normal caption back after it has renamed
  // RMarker. The texts must match those given to RMarker in RunPanel.
  markerCaption_[0] = "Ferdigstill avregning";
  markerCaption_[1] = "Finish payment";
  markerCaption_[2] = "Ferdigstill avrekning";
  SetLanCaptions("Avregn frukt/bær/grønnsaker til produsent: hjemmepakket og/eller godkjennte sorteringer",
                 "Pay fruit/berries/vegetables to producer: homepacked and/or approved sortings",
                 "Avrekn frukt/bær/grønnsaker til produsent: heimepakka og/eller godkjennte sorteringar");
  auto config = std::make_unique<TSystemConfigRecord>();
  const bool haveConfig = AvvLoadSystemConfig(*config);
  // Without settings the additions keep the captions that PricePartsPanel gave them from an empty
  // name, and their ticks are left alone here.
  for (int i = 1; i <= 10; ++i) {
    if (haveConfig) {
      SetPricePartCaption(i, config->Tillegg[i - 1].get());
      CAvrekn[i]->setChecked(config->TilleggOn[i - 1] != 0);
    }
  }
  closeQuestion_ = LanText(
      "¦Om avregninger er ferdig bøt du markere de som ferdig avregnet før du fortsetter, gå tilbake¦You "
      "should probably mark deliveries as finished, go back¦Om avrekninger er ferdige må du markera dei som "
      "ferdig avregkn før du fortset, gå tilbake¦¦") + " ?";
  const std::int32_t today = TodayDayNumber();
  // The period runs from 1 January of the current year to today. Opened on 14 March 2024 it
  // becomes 1 January to 14 March 2024.
  Date1->SetDayNumber(static_cast<std::int32_t>(EncodeDateValue(AvvYear(today), 1, 1)));
  Date2->SetDayNumber(today);
  // Remembered because a lock can move Date1 back; LagMedlemListe restores this day when the group
  // turns out not to be locked.
  savedFirstDay_ = Date1->GetDayNumber();
  savedLastDay_ = Date2->GetDayNumber();
  ETittel->SetStr(TrimText(LanText("¦Avregning¦Payment¦Avrekning¦¦ ")));
  LInfo->setText(QString());
  DAvrek->SetDayNumber(today);
  // The bank date is proposed a week after the settlement date; both can be changed by the user.
  DBank->SetDayNumber(today + 7);
  EKrPrKg->SetStr("0");
  EKrSum->SetStr("0");
  if (haveConfig) {
    if (config->SalgsOrgViaLevering) RSalgsOrgLevering->setChecked(true);
    if (config->LeveringMustBeOutOfStore) CByDeliveryWithDateOutOnly->setChecked(true);
  }
  // Defaults of the form.
  RKontroller->setChecked(true);
  RPrint->setChecked(false);
  RMsgNone->setChecked(true);
  // The settings above may already have chosen delivery/sorting, so the producer is ticked just
  // when they have not.
  if (!RSalgsOrgLevering->isChecked()) RSalgsOrgProdusent->setChecked(true);
  // Base price and additions 1 to 3 start ticked whatever the settings say, since this runs after
  // they are read. Additions 4 to 10 keep the tick from the settings.
  for (int i = 0; i <= 3; ++i) CAvrekn[i]->setChecked(true);
  CTrekkAkonto->setChecked(true);
  // Ticked from the start though it is disabled for groups not settled by pallets. OptionLetters
  // therefore tests both the tick and whether the box is enabled.
  CAllPalletsOnFraktBrev->setChecked(true);
  // Both amounts belong to an advance payment and are opened by CAkontoClick.
  EKrPrKg->setEnabled(false);
  EKrSum->setEnabled(false);
  // Opened by CheckListBox1ClickCheck, when a changed subgroup has emptied the list and it has to
  // be fetched again.
  BtnUpdate->setEnabled(false);
  BtnUnlock->setVisible(false);
  BtnVisPaller->setVisible(false);
  BtnSelUnderGruppe->setText(QString::fromStdString(LanText("¦Fjern merking¦Unselect all¦Fjern merking")));
  BtnSelect->setText(QString::fromStdString(LanText("¦Velg alle¦Select all")));
  // Overriding a settlement number is offered from level 10 upwards; level 9 does not see the
  // button.
  BtnSetNr->setVisible(CurrentUser.Level > 9);
  BtnUnlock->setVisible(TdbDoc::SpecialUser()());
}

// The check boxes and radio buttons are connected by clicked, which Qt does not send when code
// calls setChecked. That lets the handlers tick and untick other boxes, as UpdateMedlemListe does
// with RKontroller, without setting off a chain of reloads. Changing these to toggled would break
// that.
void TAvreknVelg::Wire() {
  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) { FKHovedGruppeFKChanged(); };
  FKSalgOrg->OnFKChanged = [this](TFKLookup*) { FKSalgOrgFKChanged(); };
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { UpdateMedlemListe(); });
  connect(RSalgsOrgProdusent, &QRadioButton::clicked, this, [this] { UpdateMedlemListe(); });
  connect(RSalgsOrgLevering, &QRadioButton::clicked, this, [this] { UpdateMedlemListe(); });
  View1->OnListChanged = [this](TView*) { View1ListSelChanged(); };
  View1->OnListSelChanged = [this](TView*) { View1ListSelChanged(); };
  connect(BtnSelect, &QPushButton::clicked, this, [this] { BtnSelectClick(); });
  connect(BtnSelUnderGruppe, &QPushButton::clicked, this, [this] { BtnSelUnderGruppeClick(); });
  // This signal also comes when code changes a tick, so the methods that fill or tick the whole
  // list block signals while they work.
  connect(CheckListBox1, &QListWidget::itemChanged, this, [this](QListWidgetItem*) { CheckListBox1ClickCheck(); });
  connect(CAkonto, &QCheckBox::clicked, this, [this] { CAkontoClick(); });
  // textEdited comes from typing alone, not from text set by code. The two amount fields reset
  // each other, and with textChanged they would call each other back and wipe what was just typed.
  connect(EKrPrKg, &QLineEdit::textEdited, this, [this] { EKrPrKgChange(); });
  connect(EKrSum, &QLineEdit::textEdited, this, [this] { EKrSumChange(); });
  connect(CSortLevUpdateOnly, &QCheckBox::clicked, this, [this] { CSortLevUpdateOnlyClick(); });
  connect(CByDelivery, &QCheckBox::clicked, this, [this] { CByDeliveryClick(); });
  connect(CByDeliveryWithDateOutOnly, &QCheckBox::clicked, this, [this] { CByDeliveryClick(); });
  connect(CAllPalletsOnFraktBrev, &QCheckBox::clicked, this, [this] { CByDeliveryClick(); });
  connect(RMsgNone, &QRadioButton::clicked, this, [this] { RMsgNoneClick(); });
  connect(RMsgSalgsOrg, &QRadioButton::clicked, this, [this] { RMsgSalgsOrgGruppeClick(); });
  connect(RMsgText, &QRadioButton::clicked, this, [this] { RMsgTextClick(); });
  connect(RMsgBoth, &QRadioButton::clicked, this, [this] { RMsgBothClick(); });
  // This fires for text set by code as well, so the message handlers clear noteChanged_ after each
  // SetText.
  connect(MNote, &QPlainTextEdit::textChanged, this, [this] { noteChanged_ = true; });
  MNote->installEventFilter(this);
  Date1->installEventFilter(this);
  Date2->installEventFilter(this);
  LAllPalletsOnFraktBrev->installEventFilter(this);
  connect(BtnVisHovedGruppe, &QPushButton::clicked, this, [this] { BtnVisHovedGruppeClick(); });
  connect(BtnPakkeTrekk, &QPushButton::clicked, this, [this] { BtnPakkeTrekkClick(); });
  connect(BtnVisTillegg, &QPushButton::clicked, this, [this] { BtnVisTilleggClick(); });
  connect(BtnVisPaller, &QPushButton::clicked, this, [this] { BtnVisPallerClick(); });
  connect(BtnSetNr, &QPushButton::clicked, this, [this] { BtnSetNrClick(); });
  connect(BtnLock, &QPushButton::clicked, this, [this] { BtnLockClick(); });
  connect(BtnUnlock, &QPushButton::clicked, this, [this] { BtnUnlockClick(); });
  connect(BtnStart1, &QPushButton::clicked, this, [this] { BtnStartClick(true); });
  connect(BtnStart2, &QPushButton::clicked, this, [this] { BtnStartClick(false); });
  connect(BtnLagTrekk, &QPushButton::clicked, this, [this] { BtnLagTrekkClick(); });
  connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });
}

TAvreknVelg::~TAvreknVelg() = default;

// Stands in for exit events on the message and the two dates, and for a click on the long label.
// The event is always passed on to the base class, so the widgets still handle their own focus and
// mouse.
bool TAvreknVelg::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::FocusOut) {
    if (Watched == MNote) MNoteExit();
    if (Watched == Date1) Date1Exit();
    if (Watched == Date2) Date2Exit();
  } else if (Event->type() == QEvent::MouseButtonRelease && Watched == LAllPalletsOnFraktBrev &&
             LAllPalletsOnFraktBrev->isEnabled()) {
    LAllPalletsOnFraktBrevClick();
  }
  return TMyOverlappedForm::eventFilter(Watched, Event);
}

// Reloads everything for the main group once more when the form is shown, so the lock state and
// the growers are fresh even if the form was made some time before. The final modes are shut first
// and opened by the reload if the group is locked.
void TAvreknVelg::FormShow() {
  TMyOverlappedForm::FormShow();
  SetTag1015Editable(false);
  FKHovedGruppeFKChanged();
  CByDeliveryWithDateOutOnly->setEnabled(true);
  BtnVisPaller->setVisible(avregnPaller_);
}

// The question asks whether to go back, so Yes is the answer that keeps the form open, and No lets
// the base class go on closing.
void TAvreknVelg::FormClose(TCloseAction& Action) {
  if (askOnClose_ &&
      LanMessageDlg(this, closeQuestion_, TMsgDlgType::Confirmation, mbYes | mbNo) == mrYes) {
    Action = TCloseAction::None;
    return;
  }
  TMyOverlappedForm::FormClose(Action);
}

// The loop gives all seven widgets the same state, and the two lines after it then overrule it for
// BtnLock and BtnStart2; the order cannot be turned. Example: not locked, three growers selected,
// user may finish, Editable false: the final modes are shut, while BtnLock is open.
void TAvreknVelg::SetTag1015Editable(bool Editable) {
  for (QWidget* w : std::initializer_list<QWidget*>{RPrint, RTransfer, RMarker, RRapport, REpost, BtnStart2, BtnLock})
    w->setEnabled(Editable);
  // Locking is offered while the selection is not locked, to a user who may
  // finish; the final modes only for a locked one.
  BtnLock->setEnabled(!laast_ && View1 && View1->SelectedCount() > 0 && FinishAllowed());
  BtnStart2->setEnabled(Editable && View1 && View1->SelectedCount() > 0);
}

bool TAvreknVelg::FinishAllowed() const { return AvreknFinishRight()(); }

// Runs when the main group changes, and is also called by the constructor and FormShow. The
// subgroups are filled before the list is fetched, because the list's filter is built from their
// ticks. The group's own record then decides whether it is settled by pallets or by deliveries.
void TAvreknVelg::FKHovedGruppeFKChanged() {
  askOnClose_ = false;
  const std::string group = TrimText(FKHovedGruppe->Text());
  // Remembers the group as the user's default; the constructor starts the next form from it.
  if (dBMedlem) dBMedlem->SetDefaultHovedGruppe(group);
  FyllUnderGrupper();
  UpdateMedlemListe();
  CAllPalletsOnFraktBrev->setEnabled(false);
  LAllPalletsOnFraktBrev->setEnabled(false);
  avregnPaller_ = false;
  sortProsentAlt_ = false;
  SetLanCaptions("Avregner leveringer/sortering", "Paying deliveries/sorting", "Avreknar leveringar/sorteringar");
  // With no group chosen, no code table or an unknown code, the form stays in the delivery state
  // set just above: no pallet button rule, and the waybill check disabled.
  if (!dBFK || group.empty()) return;
  auto code = std::make_unique<TFKRecord>();
  std::memset(static_cast<void*>(code.get()), 0, sizeof(TFKRecord));
  if (!dBFK->GetCode("F1", group, code.get())) return;
  if (HovedGruppeAvregnPaller(*code)) {
    SetLanCaptions("Avregner paller/fraktbrev", "Paying via pallets/consignment letter", "Avreknar paller/fraktbrev");
    avregnPaller_ = true;
    // The view of pallets is built for one grower, so the button is shown with exactly one line
    // selected. View1ListSelChanged keeps the same rule when the selection changes.
    BtnVisPaller->setVisible(View1->SelectedCount() == 1);
    CAllPalletsOnFraktBrev->setEnabled(true);
    LAllPalletsOnFraktBrev->setEnabled(true);
  }
  sortProsentAlt_ = HovedGruppeSortProsentAlt(*code) > 0;
}

// The grower list is filtered by sales organisation, so it is fetched again. The message is
// rebuilt in the two modes that include the organisation's comment; in the other two it does not
// depend on the choice.
void TAvreknVelg::FKSalgOrgFKChanged() {
  UpdateMedlemListe();
  BtnVisHovedGruppe->setEnabled(!TrimText(FKSalgOrg->Text()).empty());
  if (RMsgSalgsOrg->isChecked()) RMsgSalgsOrgGruppeClick();
  if (RMsgBoth->isChecked()) RMsgBothClick();
}

// Replaces the list with the subgroups of the chosen main group, all ticked. Signals are blocked
// throughout, since each new tick would otherwise run CheckListBox1ClickCheck and empty the grower
// list. With no group or no connection the list ends up empty.
void TAvreknVelg::FyllUnderGrupper() {
  CheckListBox1->blockSignals(true);
  CheckListBox1->clear();
  const std::string group = TrimText(FKHovedGruppe->Text());
  if (dBLink && dBFK && dBFK->TableNo > 0 && !group.empty()) {
    TStrFpList list;
    // The code list of the sub groups under the main group, as the lookups
    // ask for it.
    if (dBLink->RequestList(dBFK->TableNo, kAvvCodeList, kAvvCodeList, 1, 0, 0, 0, "F2|F1|" + group, list,
                            false)) {
      // If the first of two or more columns is titled "T", the code is read from the second
      // column; otherwise from the first.
      const int column = list.ColumnCount() >= 2 && list.ColumnTitle(0) == "T" ? 1 : 0;
      for (std::int32_t r = list.HeadLines; r < list.Count(); ++r) {
        const std::string text = TrimText(list.SubString(r, column));
        if (text.empty()) continue;
        // Giving the list as parent appends the item and makes the list its owner, so the pointer
        // needs no delete.
        auto* item = new QListWidgetItem(QString::fromStdString(text), CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
      }
    }
  }
  CheckListBox1->blockSignals(false);
}

// Puts the separator before, between and after the ticked codes. With a tab and the codes A and B
// ticked the result is tab A tab B tab; with nothing ticked it is a single tab, not an empty text.
std::string TAvreknVelg::UnderGruppeTekst(const std::string& Separator) const {
  std::string text = Separator;
  for (int i = 0; i < CheckListBox1->count(); ++i) {
    const QListWidgetItem* item = CheckListBox1->item(i);
    if (item->checkState() != Qt::Checked) continue;
    std::string code = Utf8Left(item->text().toStdString(), 30);
    code = Utf8Left(TrimText(code), 30);
    text += code + Separator;
  }
  return text;
}

// An empty list counts as all ticked, so a main group without subgroups is not treated as a
// limited choice.
bool TAvreknVelg::AlleUnderGrupper() const {
  for (int i = 0; i < CheckListBox1->count(); ++i)
    if (CheckListBox1->item(i)->checkState() != Qt::Checked) return false;
  return true;
}

// The letters end both the list filter and the Valg field of the parameters, so the server list
// and the settlement follow the same choices. Delivery with date out and all pallets on waybills
// gives "OP". P needs the box to be enabled too, as it stays ticked for groups where it does not
// apply.
std::string TAvreknVelg::OptionLetters() const {
  std::string letters;
  if (CByDeliveryWithDateOutOnly->isChecked()) letters += "O";
  if (CByDelivery->isChecked()) letters += "D";
  if (CAllPalletsOnFraktBrev->isChecked() && CAllPalletsOnFraktBrev->isEnabled()) letters += "P";
  return letters;
}

// Fills what is common to a whole selection. Modus, MedlemFp, LeveringRef and BareDatoUtAvLager
// are left at zero for the caller to set per member: BtnVisPallerClick uses Modus 1 and
// BtnLockClick Modus 2. The zeroing comes first so that fields not named here are zero as well.
void TAvreknVelg::FillAvreknParam(TAvreknParam& P) const {
  std::memset(static_cast<void*>(&P), 0, sizeof P);
  // Counts just for an advance payment; a negative price is taken as 0.
  P.AKontoKrPrKg = CAkonto->isChecked() ? std::max(0.0, EKrPrKg->GetFloat()) : 0.0;
  P.SalgOrg.set(Utf8Left(TrimText(FKSalgOrg->Text()), 30));
  P.HovedGruppe.set(Utf8Left(TrimText(FKHovedGruppe->Text()), 30));
  P.Alltid1 = 1;
  P.TidligereAvregnet = CIgnoreAvreknDay->isChecked() ? 1 : 0;
  P.Laast = laast_ ? 1 : 0;
  P.BareDatoUtAvLager = 0;
  P.AvregnPaller = avregnPaller_ ? 1 : 0;
  P.SortProsentAlt = sortProsentAlt_ ? 1 : 0;
  P.SalgOrgFraProdusent = RSalgsOrgProdusent->isChecked() ? 1 : 0;
  // The subgroup text goes on the wire in the server's code page.
  const std::string under = Utf8ToCp1252(UnderGruppeTekst("\t"));
  // Copies at most one byte less than the field holds, so the zero from the memset above still
  // ends the text. A list of codes longer than that is cut.
  std::memcpy(P.UnderGrupper, under.data(), std::min<std::size_t>(under.size(), sizeof P.UnderGrupper - 1));
  P.AlleUnderGrupper = AlleUnderGrupper() ? 1 : 0;
  P.FraDato = Date1->GetDayNumber();
  P.TilDato = Date2->GetDayNumber();
  P.MedlemFp = 0;
  P.Spraak = CurrentLan;
  P.Null4190 = 0;
  P.En4191 = 1;
  P.En4192 = 1;
  // The ticks are copied by position, so CAvrekn and PrisDeler must keep the same order. The debt
  // deduction has its own slot and is written after the loop.
  for (int i = 0; i <= 10; ++i) P.PrisDeler[i] = CAvrekn[i]->isChecked() ? 1 : 0;
  P.PrisDeler[AvreknPrisDel::TrekkGjeld] = CTrekkAkonto->isChecked() ? 1 : 0;
  P.Modus = 0;
  P.LeveringRef = 0;
  P.Valg.set(OptionLetters());
}

// Asks the server whether a main group has a locked settlement in the period. The arguments go
// both ways: the first number comes back as 1 for locked, the second as the day of the lock, and
// the group may come back as another one. LockDay is written just when the server has answered, so
// callers start it at 0.
bool TAvreknVelg::LockCheck(const std::string& Group, std::string& LockedGroup, std::int32_t& LockDay) {
  LockedGroup = Group;
  // The search begins 558 days before the chosen first day, so a lock from an earlier period is
  // found too. From 1 January 2024 it looks back to 22 June 2022.
  std::int32_t i1 = Date1->GetDayNumber() - 558;
  std::int32_t i2 = Date2->GetDayNumber();
  if (!dBLink || !dBMedlem || dBMedlem->TableNo <= 0) return false;
  if (!dBLink->QueryS1I2(dBMedlem->TableNo, kAvvLockCheckFn, LockedGroup, i1, i2)) return false;
  if (dBLink->LastQueryResult <= 0) {
    // Refused: its reason is no main group.
    LockedGroup = Group;
    return false;
  }
  LockDay = i2;
  return i1 == 1;
}

// Builds the letters that open the filter. Lock asks the server to lock (S) and goes before L,
// which marks a selection already locked. By producer, locking, with the waybill check in force:
// "UNSP". The same choices when just reading an unlocked list: "UNP".
std::string TAvreknVelg::FilterLetters(bool Lock) const {
  std::string f;
  if (RSalgsOrgProdusent->isChecked()) f += "U";
  f += "N";
  if (CIgnoreAvreknDay->isChecked()) f += "A";
  if (Lock)
    f += "S";
  else if (laast_)
    f += "L";
  return f + OptionLetters();
}

// Settles the lock state first and builds the list afterwards, because the filter letters, the
// dates and the numbers shown all depend on laast_. It ends with nothing selected and the final
// modes open or shut according to the lock.
void TAvreknVelg::LagMedlemListe() {
  const std::string group = TrimText(FKHovedGruppe->Text());
  if (!group.empty()) {
    std::string lockedGroup;
    std::int32_t lockDay = 0;
    // Cleared before asking, so the state comes from the server's answer and not from the group
    // shown before.
    laast_ = false;
    AvvSetBase(Date1, palette().color(QPalette::Base));
    if (LockCheck(group, lockedGroup, lockDay)) {
      laast_ = true;
      const std::string locked = TrimText(lockedGroup);
      // The server may name another group than the one asked for; the form then moves to the group
      // that holds the lock.
      if (!locked.empty() && UpperText(locked) != UpperText(group)) FKHovedGruppe->SetItem(locked);
      // The period must reach back to the locked settlement or its deliveries would fall outside.
      // Date1 is moved and coloured green to show that the form changed it: a lock on 5 January
      // with Date1 at 1 February gives 5 January.
      if (lockDay > 0 && lockDay < Date1->GetDayNumber()) {
        Date1->SetDayNumber(lockDay);
        AvvSetBase(Date1, QColor(0, 255, 0));
      }
    } else if (savedFirstDay_ > 0) {
      // Takes back an earlier move to a lock day, returning to the day the user last left in the
      // field.
      Date1->SetDayNumber(savedFirstDay_);
    }
  }
  if (laast_) {
    LStatus->setText(QString::fromStdString(LanText("¦Låst og klar til ferdigstilling¦Locked and ready to finish")));
    AvvSetTextColour(LStatus, QColor(0, 128, 0));
  } else {
    LStatus->setText(QString::fromStdString(LanText("¦Kan avregnes¦Can be payed")));
    AvvSetTextColour(LStatus, QColor(0, 0, 0));
  }
  // Six fields parted by bars: letters, sales organisation, main group, settlement number,
  // subgroups, delivery reference. The number is 0 when reading; BtnLockClick builds the same six
  // with a real number, so the two must keep one order.
  const std::string filter = FilterLetters(false) + "|" + TrimText(FKSalgOrg->Text()) + "|" + group + "|0|" +
                             UnderGruppeTekst("\t") + "|" + std::to_string(leveringRef_);
  View1->ClearAll();
  View1->SetHeader(kAvvListHeader);
  TStrFpList reply;
  const bool byDelivery = CByDelivery->isChecked();
  if (dBLink && dBMedlem && dBMedlem->TableNo > 0 &&
      dBLink->RequestList(dBMedlem->TableNo, kAvvMemberList, kAvvMemberListNo, 1, 0, Date1->GetDayNumber(),
                          Date2->GetDayNumber(), Utf8ToCp1252(filter), reply, false)) {
    // Columns in the reply: 0 delivery, 1 member number, 2 name, 3 kg, 4 settlement number, 5
    // delivery reference. They are not in the order of the columns shown.
    for (std::int32_t r = 0; r < reply.Count(); ++r) {
      const std::int32_t delivery = reply.GetInt(r, 0);
      const std::string memberNo = TrimText(reply.SubString(r, 1));
      const std::string name = TrimText(reply.SubString(r, 2));
      const double kg = reply.GetFloat(r, 3);
      const std::int32_t settlementNo = reply.GetInt(r, 4);
      const std::int32_t ref = reply.GetInt(r, 5);
      std::int32_t found = -1;
      // Gathers the rows to one line per member, or per member and delivery reference when
      // settling by delivery. Rows of 120.5 kg and 79.5 kg for the same member become one line of
      // 200 kg. The line keeps the name and settlement number of the first row.
      for (std::int32_t l = 0; l < View1->LineCount(); ++l) {
        if (TrimText(View1->Cell(l, 2)) != memberNo) continue;
        if (byDelivery && View1->LineTag(l) != ref) continue;
        found = l;
        break;
      }
      if (found >= 0) {
        View1->SetCell(found, 4, FloatText(1, View1->CellFloat(found, 4) + kg));
        continue;
      }
      // A number from an earlier settlement is hidden while already settled deliveries are taken
      // in and nothing is locked, as the new settlement will get its own. Number 57 then shows as
      // "---", but as 57 once the selection is locked.
      const std::string avrNr =
          settlementNo > 0 && !(CIgnoreAvreknDay->isChecked() && !laast_) ? std::to_string(settlementNo) : "---";
      const std::string levNr = byDelivery ? std::to_string(delivery) : "---";
      const std::int32_t line =
          View1->AddLine(avrNr + "\r" + levNr + "\r" + memberNo + "\r" + name + "\r" + FloatText(1, kg),
                         reply.GetFp(r));
      // The delivery reference is kept as the line's tag, out of sight. The merging above, the
      // pallet view and the locking read it from there.
      if (line >= 0) View1->SetLineTag(line, ref);
    }
  }
  View1->FitColumnsToWidth();
  View1->SortByColumn(2, true);
  View1->update();
  // Tag 0 makes the next click unselect, so the call clears the selection and leaves the button
  // offering to select all.
  BtnSelect->setProperty("Tag", 0);
  BtnSelectClick();
  SetTag1015Editable(laast_ && FinishAllowed());
}

// The refresh used after a change of choices. A single grower is selected at once, and the mode
// goes back to the preview so a final mode picked for the former list is not carried over to the
// new one.
void TAvreknVelg::UpdateMedlemListe() {
  LagMedlemListe();
  if (View1->LineCount() == 1) View1->SelectAll();
  RKontroller->setChecked(true);
  askOnClose_ = false;
  View1ListSelChanged();
}

// The one place where the buttons follow the selection. BtnStart2 needs a locked selection and
// BtnLock an unlocked one, so the two are not open together here; both also need the right to
// finish.
void TAvreknVelg::View1ListSelChanged() {
  const std::int32_t selected = View1->SelectedCount();
  LAnt->setText(QString::fromStdString(LanText(" ¦Valgt¦Selectet¦Valgt¦¦ ") + std::to_string(selected) +
                                       LanText(" ¦av¦of¦av¦¦ ") + std::to_string(View1->LineCount())));
  BtnStart1->setEnabled(selected > 0);
  BtnStart2->setEnabled(selected > 0 && laast_ && FinishAllowed());
  BtnLock->setEnabled(selected > 0 && !laast_ && FinishAllowed());
  BtnSetNr->setEnabled(selected == 1);
  BtnVisPaller->setVisible(avregnPaller_ && selected == 1);
}

// The Tag property tells what the next click does: 0 unselects all, 1 selects all. LagMedlemListe
// sets it to 0 and calls this to clear the selection, so the meaning of the values must not be
// swapped.
void TAvreknVelg::BtnSelectClick() {
  if (BtnSelect->property("Tag").toInt() < 1) {
    View1->UnselectAll();
    BtnSelect->setText(QString::fromStdString(LanText("¦Merk alle¦Select all")));
    BtnSelect->setProperty("Tag", 1);
  } else {
    View1->SelectAll();
    BtnSelect->setText(QString::fromStdString(LanText("¦Fjern merking¦Select none")));
    BtnSelect->setProperty("Tag", 0);
  }
  View1->update();
  View1ListSelChanged();
}

// A Tag other than 0 means the next click ticks all; before the first click there is no Tag, which
// reads as 0 and unticks. Signals are blocked so the whole list gives one reaction, not one per
// item. Ticking all fetches the growers at once, unticking all leaves the list empty.
void TAvreknVelg::BtnSelUnderGruppeClick() {
  const bool tickAll = BtnSelUnderGruppe->property("Tag").toInt() != 0;
  CheckListBox1->blockSignals(true);
  for (int i = 0; i < CheckListBox1->count(); ++i)
    CheckListBox1->item(i)->setCheckState(tickAll ? Qt::Checked : Qt::Unchecked);
  CheckListBox1->blockSignals(false);
  if (tickAll) {
    BtnSelUnderGruppe->setText(QString::fromStdString(LanText("¦Fjern merking¦Unselect all¦Fjern merking")));
    BtnSelUnderGruppe->setProperty("Tag", 0);
    UpdateMedlemListe();
  } else {
    BtnSelUnderGruppe->setText(QString::fromStdString(LanText("¦Merk Alle¦Select All¦Merk Alle")));
    BtnSelUnderGruppe->setProperty("Tag", 1);
    CheckListBox1ClickCheck();
  }
}

void TAvreknVelg::CheckListBox1ClickCheck() {
  // The list is refreshed with "Oppdater".
  View1->ClearLines();
  View1->update();
  BtnUpdate->setEnabled(true);
  View1ListSelChanged();
}

// Keeps the day the user left in the field, so LagMedlemListe can return to it. The list itself is
// not fetched here.
void TAvreknVelg::Date1Exit() { savedFirstDay_ = Date1->GetDayNumber(); }
void TAvreknVelg::Date2Exit() { savedLastDay_ = Date2->GetDayNumber(); }

// An advance payment takes in deliveries already settled and leaves the debt alone; an ordinary
// settlement does the opposite. An amount left in a field after the box is unticked has no effect,
// since FillAvreknParam and BtnLockClick look at CAkonto first.
void TAvreknVelg::CAkontoClick() {
  if (CAkonto->isChecked()) {
    ETittel->SetStr("AKonto utbetaling");
    EKrPrKg->setEnabled(true);
    EKrSum->setEnabled(true);
    CTrekkAkonto->setChecked(false);
    CIgnoreAvreknDay->setChecked(true);
  } else {
    ETittel->SetStr("Avrekning");
    EKrPrKg->SetStr("0.00");
    EKrPrKg->setEnabled(false);
    EKrSum->setEnabled(false);
    CTrekkAkonto->setChecked(true);
    CIgnoreAvreknDay->setChecked(false);
  }
}

// An advance is either a price per kg or a fixed sum, so typing one resets the other. BtnLockClick
// uses whichever is above 0.
void TAvreknVelg::EKrPrKgChange() { EKrSum->SetStr("0,00"); }
void TAvreknVelg::EKrSumChange() { EKrPrKg->SetStr("0,00"); }

// Updating kr per kg is allowed without a lock, so the final modes are opened here and
// BtnStartClick accepts this box in place of laast_. RMarker is renamed to say what it will do.
void TAvreknVelg::CSortLevUpdateOnlyClick() {
  const bool on = CSortLevUpdateOnly->isChecked();
  if (on) {
    RMarker->SetCaptions("Oppdater pris Levering/Sortering", "Oppdater pris Levering/Sortering",
                         "Oppdater pris Levering/Sortering");
  } else {
    RMarker->SetCaptions(markerCaption_[0], markerCaption_[1], markerCaption_[2]);
  }
  RMarker->SetLan(CurrentLan);
  for (QWidget* w : std::initializer_list<QWidget*>{RMarker, RRapportVis, RPrint, REpost, RTransfer, RRapport,
                                                     CTrekkAkonto, BtnStart2})
    w->setEnabled(on);
  MNote->setEnabled(!on);
  if (!on) {
    // Back to the lock state's rule for the final modes.
    SetTag1015Editable(laast_ && FinishAllowed());
    // The loop above has disabled these two, and they are not among the widgets SetTag1015Editable
    // handles, so they are opened again by hand.
    RRapportVis->setEnabled(true);
    CTrekkAkonto->setEnabled(true);
  }
}

void TAvreknVelg::CByDeliveryClick() { UpdateMedlemListe(); }

void TAvreknVelg::LAllPalletsOnFraktBrevClick() { CByDeliveryClick(); }

// Gives an empty text when there is no code table, no code or no such code; the callers show that
// as an empty comment and raise no error.
std::string TAvreknVelg::SalgOrgComment(const std::string& Code) const {
  if (!dBFK || TrimText(Code).empty()) return {};
  auto code = std::make_unique<TFKRecord>();
  std::memset(static_cast<void*>(code.get()), 0, sizeof(TFKRecord));
  if (!dBFK->GetCode("SS", TrimText(Code), code.get())) return {};
  return code->Str440.get();
}

// False means the file could not be read. RMsgTextClick ignores this and shows whatever text it
// got, while RMsgBothClick adds the text just when the reading succeeded.
bool TAvreknVelg::ReadTextFile(std::string& Text) const {
  Text.clear();
  if (!LoadStrFromFile(kAvreknTextFile, Text)) return false;
  return true;
}

void TAvreknVelg::RMsgNoneClick() {
  MNote->SetText("");
  // SetText has just raised textChanged. Without clearing the flag, leaving the field would treat
  // the text filled in by the form as the user's own.
  noteChanged_ = false;
}

void TAvreknVelg::RMsgSalgsOrgGruppeClick() {
  MNote->SetText(SalgOrgComment(FKSalgOrg->Text()));
  noteChanged_ = false;
}

void TAvreknVelg::RMsgTextClick() {
  std::string text;
  ReadTextFile(text);
  MNote->SetText(text);
  noteChanged_ = false;
}

// Shows the organisation's comment in parentheses and the office's text on the line after.
// MNoteExit depends on this form: it saves what comes after the closing parenthesis. With no
// organisation chosen a fixed notice stands in the parentheses.
void TAvreknVelg::RMsgBothClick() {
  const std::string comment = SalgOrgComment(FKSalgOrg->Text());
  std::string text = comment.empty() && TrimText(FKSalgOrg->Text()).empty()
                         ? "(Text will automatically be inserted)"
                         : "(" + comment + ")";
  std::string file;
  if (ReadTextFile(file)) text += "\r\n" + file;
  MNote->SetText(text);
  noteChanged_ = false;
}

// Saves the office's text when the field is left, if the user has changed it and the mode includes
// such a text. The flag is cleared first, so one edit gives one attempt to save, also when it
// fails.
void TAvreknVelg::MNoteExit() {
  if (!noteChanged_) return;
  noteChanged_ = false;
  if (!RMsgText->isChecked() && !RMsgBoth->isChecked()) return;
  std::string text = MNote->Text();
  // The part in parentheses belongs to the sales organisation and is not written to the file.
  // "(Hello)", a line break and "Bye" saves "Bye"; if the user has removed the parenthesis, the
  // whole text is saved.
  if (RMsgBoth->isChecked()) {
    const auto close = text.find(')');
    text = close == std::string::npos ? TrimText(text) : TrimText(text.substr(close + 1));
  }
  // The folder is made before the file is written, so the first save does not depend on it being
  // there.
  CreateDirPath("CONFIG");
  if (!SaveStrToFile(text, kAvreknTextFile))
    LanMessageDlg(this,
                  LanText("¦Kunne ikke lagre teksten i¦Could not save the text in¦Kunne ikkje lagra teksten i¦¦ ") +
                      kAvreknTextFile,
                  TMsgDlgType::Error, mbOK);
}

void TAvreknVelg::BtnVisHovedGruppeClick() {
  const std::string code = TrimText(FKSalgOrg->Text());
  if (!dBFK || code.empty()) return;
  auto rec = std::make_unique<TFKRecord>();
  std::memset(static_cast<void*>(rec.get()), 0, sizeof(TFKRecord));
  if (!dBFK->GetCodeMode1("SS", code, rec.get())) return;
  TRecordEditForm* form = dBFK->OpenEditFormByFp(dynamic_cast<TEntityWindow*>(this), rec->Header.RecNo,
                                                  y() + 200, x() + 200, code);
  auto* w = dynamic_cast<QWidget*>(form);
  if (!w) return;
  // When the code form is done, its comment goes into the message.
  connect(w, &QObject::destroyed, this, [this] {
    if (RMsgSalgsOrg->isChecked()) RMsgSalgsOrgGruppeClick();
    if (RMsgBoth->isChecked()) RMsgBothClick();
  });
  w->show();
}

void TAvreknVelg::BtnPakkeTrekkClick() {
  if (!dBPakkeTrekk) return;
  auto* f = new TPakkeTrekkOversikt(this, dBPakkeTrekk, 0, 1, 0, 0, 0, 0, "");
  f->move(x() + 60, y() + 60);
  f->show();
}

// Opens the same window as BtnPakkeTrekkClick; the "A" as last argument is the one difference.
void TAvreknVelg::BtnVisTilleggClick() {
  if (!dBPakkeTrekk) return;
  auto* f = new TPakkeTrekkOversikt(this, dBPakkeTrekk, 0, 1, 0, 0, 0, 0, "A");
  f->move(x() + 60, y() + 60);
  f->show();
}

// Builds a settlement for the one selected grower without locking anything and shows its lines
// gathered by pallet. It stops without a message if the group is not settled by pallets, the
// selection is not exactly one or the member is not found.
void TAvreknVelg::BtnVisPallerClick() {
  if (!avregnPaller_ || View1->SelectedCount() != 1 || !dBMedlem) return;
  std::int32_t line = -1;
  if (!View1->NextSelected(line)) return;
  std::int32_t fp = 0;
  if (!dBMedlem->FindMedlemFpByNr(LineMemberNo(line), fp) || fp <= 0) return;
  TAvreknParam p;
  FillAvreknParam(p);
  p.Modus = 1;
  p.MedlemFp = fp;
  // The reference narrows the settlement to the line's delivery; 0 is passed when the list is not
  // by delivery.
  p.LeveringRef = CByDelivery->isChecked() ? View1->LineTag(line) : 0;
  p.BareDatoUtAvLager = CByDeliveryWithDateOutOnly->isChecked() ? 1 : 0;
  TAvrekning a(p);
  a.SetAvrekningDato(DAvrek->GetDayNumber());
  a.SetBankDato(DBank->GetDayNumber());
  a.HovedGruppe = Utf8Left(TrimText(FKHovedGruppe->Text()), 30);
  a.AvregnPaller = avregnPaller_;
  Fetch(a);
  TdbView* pallets = TableList.Find("Palle");
  if (!pallets) return;
  TdBForm* form = TdBForm::CreateForRecord(this, pallets, 1, 0);
  if (!form) return;
  TView& v = *form->View;
  v.ClearAll();
  v.SetHeader("JS0610¦PalleNr¦PalleNo¦¦\r\nIS0610¦Kg¦Kg¦¦\r\nAS4060¦Vare¦Item¦¦");
  for (const TAvreknLinje& l : a.Linjer) {
    const std::string item = std::to_string(l.VareNr) + " " + TrimText(l.VareNavn.get());
    std::int32_t found = -1;
    // One line per pallet: kg is added up and the items are listed after each other. A pallet with
    // 300 kg of item 12 and 200 kg of item 15 shows 500 kg and both items, parted by a comma.
    for (std::int32_t i = 0; i < v.LineCount(); ++i)
      if (v.LineFp(i) == l.PalleFp) {
        found = i;
        break;
      }
    if (found >= 0) {
      v.SetCell(found, 1, FloatText(0, v.CellFloat(found, 1) + l.PalleKg));
      v.SetCell(found, 2, v.Cell(found, 2) + ", " + item);
    } else {
      v.AddLine(std::to_string(l.PalleNr) + "\r" + FloatText(0, l.PalleKg) + "\r" + item, l.PalleFp);
    }
  }
  v.update();
  form->show();
}

// Reads the number from the text shown, so a number overridden with BtnSetNrClick is what comes
// back. "---" and anything that is not a number give 0.
std::int32_t TAvreknVelg::LineSettlementNo(std::int32_t Line) const {
  const std::string t = TrimText(View1->Cell(Line, 0));
  std::int32_t n = 0;
  if (t == "---" || !ParseIntText(t, n)) return 0;
  return n;
}

std::int32_t TAvreknVelg::LineMemberNo(std::int32_t Line) const {
  std::int32_t n = 0;
  return ParseIntText(TrimText(View1->Cell(Line, 2)), n) ? n : 0;
}

// Changes the number in the list shown and nothing on the server; the next rebuild of the list
// replaces it. Digits alone are accepted, so a sign, a space inside or a letter leaves the cell as
// it was.
void TAvreknVelg::BtnSetNrClick() {
  if (!View1->RequireOneSelected(windowTitle().toStdString())) return;
  std::int32_t line = -1;
  if (!View1->NextSelected(line)) return;
  std::string value;
  if (!AskShortStr(this, "Nr", "Overstyr", value)) return;
  value = TrimText(value);
  if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos) return;
  std::int32_t n = 0;
  if (!ParseIntText(value, n)) return;
  View1->SetCell(line, 0, std::to_string(n));
  View1->update();
}

// Locks the selected growers one by one, each under its own settlement number. All checks and
// questions come before the first number is fetched, so a refusal or a No changes nothing on the
// server. What went wrong in the loop is gathered and told after the list has been rebuilt.
void TAvreknVelg::BtnLockClick() {
  // The form remembers one delivery reference, leveringRef_, and the list after locking is
  // filtered by it, so more than one delivery could not be shown again.
  if (CByDelivery->isChecked() && View1->SelectedCount() > 1) {
    LanMessageDlg(this,
                  "¦Avregning på leveringsnummer: Kun en levering om gangen¦Payment by delivery number: Only one at a "
                  "time¦Avrekning på leveringsnummer: Berre ein om gongen¦¦",
                  TMsgDlgType::Error, mbOK);
    return;
  }
  if (!View1->RequireSelection(windowTitle().toStdString())) return;
  // The button says so too; a click that slips through is refused here.
  if (laast_) {
    LanMessageDlg(this,
                  "¦Utvalget er allerede låst for avrekning¦The selection is already locked for payment¦Utvalet er "
                  "allereie låst for avrekning¦¦",
                  TMsgDlgType::Warning, mbOK);
    return;
  }
  if (!FinishAllowed()) {
    LanMessageDlg(this, kAvvNoFinishRightText, TMsgDlgType::Warning, mbOK);
    return;
  }
  // The settlement date must lie in this year or the last. In 2024 the year 2024 passes, 2023 is
  // asked about, and 2022 or 2025 is refused.
  const std::int32_t thisYear = AvvYear(TodayDayNumber());
  const std::int32_t year = AvvYear(DAvrek->GetDayNumber());
  if (year != thisYear) {
    if (year == thisYear - 1) {
      if (LanMessageDlg(this,
                        "¦Avrekningsdato i fjor, fortsette¦Payment date last year, continue¦Avrekningsdato i fjor, "
                        "fortsette¦¦",
                        TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    } else {
      LanMessageDlg(this,
                    LanText("¦Årstall for avregning som du har valgt er¦Year in payment date is¦Årstall for "
                            "avrekning som du har valgt er¦¦ ") +
                        std::to_string(year) + "\r\n" +
                        LanText("¦Du kan bare avregne for¦You can only pay for¦Du kan berre avrekna for¦¦ ") +
                        std::to_string(thisYear - 1) + LanText(" ¦og¦and¦og¦¦ ") + std::to_string(thisYear),
                    TMsgDlgType::Error, mbOK);
      return;
    }
  }
  if (LanMessageDlg(this,
                    LanText("¦Låse¦Lock¦Låse¦¦ ") + std::to_string(View1->SelectedCount()) +
                        LanText(" ¦for avrekning¦for payment¦for avrekning¦¦"),
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  const std::string group = TrimText(FKHovedGruppe->Text());
  if (!laast_) {
    std::string lockedGroup;
    std::int32_t lockDay = 0;
    // Asked with an empty group, so the answer is not tied to the main group chosen here. If some
    // group has an unfinished settlement, it is named and must be finished first.
    if (LockCheck("", lockedGroup, lockDay)) {
      if (lockDay > 0 && lockDay < Date1->GetDayNumber()) {
        Date1->SetDayNumber(lockDay);
        AvvSetBase(Date1, QColor(0, 255, 0));
      }
      LanMessageDlg(this,
                    TrimText(lockedGroup) +
                        LanText(" ¦har avreginger som ikke er ferdigstilt¦has un-finihsed payments¦har avrekingar "
                                "som ikkje er ferdigstilt¦¦.") +
                        "\r\n" + LanText("¦Ferdigstill¦Finish¦Ferdigstill¦¦ ") + TrimText(lockedGroup) +
                        LanText(" ¦og du kan fortsette her¦and you can continue here¦og du kan gå vidare her¦¦."),
                    TMsgDlgType::Error, mbOK);
      return;
    }
  }
  const std::string letters = FilterLetters(true);
  // Goes in as the year and comes back as the first settlement number to use. A failed query or a
  // missing table is turned into 0, which stops the locking below.
  std::int32_t settlementNo = year;
  if (!dBLink || !dBPayment || dBPayment->TableNo <= 0 ||
      !dBLink->QueryI1(dBPayment->TableNo, PaymentFn::FirstSettlementNo, settlementNo))
    settlementNo = 0;
  if (settlementNo <= 0) {
    LanMessageDlg(this,
                  "¦Fikk ikke avregningsnummer fra tjeneren¦No settlement number from the server¦Fekk ikkje "
                  "avrekningsnummer frå tenaren¦¦",
                  TMsgDlgType::Error, mbOK);
    return;
  }
  std::int32_t ignored = 0;
  std::string unknown, failed, notLocked;
  const bool byDelivery = CByDelivery->isChecked();
  std::int32_t line = -1;
  while (View1->NextSelected(line)) {
    const std::int32_t memberNo = LineMemberNo(line);
    std::int32_t fp = 0;
    if (!dBMedlem || !dBMedlem->FindMedlemFpByNr(memberNo, fp) || fp <= 0) {
      unknown = std::to_string(memberNo);
      // An unknown member ends the loop, so the lines after it are not tried. Those locked before
      // it stay locked, and the message says where it stopped.
      break;
    }
    const std::int32_t ref = byDelivery ? View1->LineTag(line) : 0;
    TAvreknParam p;
    FillAvreknParam(p);
    p.Modus = 2;
    p.MedlemFp = fp;
    p.LeveringRef = ref;
    p.BareDatoUtAvLager = 0;
    TAvrekning a(p);
    a.SetAvrekningDato(DAvrek->GetDayNumber());
    a.SetBankDato(DBank->GetDayNumber());
    a.AvregnPaller = avregnPaller_;
    a.HovedGruppe = Utf8Left(group, 30);
    a.AvrekningNr = 0;
    // Both amounts are tested on their own, but typing in one field resets the other, so normally
    // one applies. The price per kg is set together with the kg shown on the line.
    if (CAkonto->isChecked()) {
      if (EKrPrKg->GetFloat() > 0) {
        a.SetKrPrKg(EKrPrKg->GetFloat());
        a.SetKgGrunnlag(View1->CellFloat(line, 4));
      }
      if (EKrSum->GetFloat() > 0) a.SetFastSum(EKrSum->GetFloat());
    }
    if (!Fetch(a)) {
      // A settlement that could not be fetched is never locked.
      failed += (failed.empty() ? "" : ", ") + std::to_string(memberNo);
      continue;
    }
    // Less than 0.1 kg or a payment below -0.1 is skipped and counted. The small margin lets a sum
    // of zero, or one just under it from rounding, be locked.
    if (a.KgLevert() < 0.1 || a.Utbetalt() < -0.1) {
      ++ignored;
      continue;
    }
    TStrFpList reply;
    const std::string filter = letters + "|" + TrimText(FKSalgOrg->Text()) + "|" + group + "|" +
                               std::to_string(settlementNo) + "|" + UnderGruppeTekst("\t") + "|" +
                               std::to_string(ref);
    // The request that does the locking: the member list again, now for one member, with the
    // letter S and the number to give it.
    const bool sent = dBLink->RequestList(dBMedlem->TableNo, kAvvMemberList, kAvvMemberListNo, 1, fp,
                                          Date1->GetDayNumber(), Date2->GetDayNumber(), Utf8ToCp1252(filter),
                                          reply, false);
    // The server answers with the member's line under its new number; a
    // member it did not lock is named, and the number is used all the same.
    bool locked = false;
    // When nothing was sent the loop does not run, so a lost request is reported the same way as a
    // member the server did not lock.
    for (std::int32_t r = 0; sent && r < reply.Count() && !locked; ++r)
      locked = reply.GetInt(r, 4) == settlementNo;
    if (!locked) notLocked += (notLocked.empty() ? "" : ", ") + std::to_string(memberNo);
    if (byDelivery) leveringRef_ = ref;
    // Members skipped above use no number, as they leave the loop body before this. Starting at
    // 100 with the second of three skipped, the first gets 100 and the third 101.
    ++settlementNo;
  }
  BtnSelect->setProperty("Tag", 0);
  BtnSelectClick();
  // With a main group chosen, LagMedlemListe asks the server again and sets the flag by the
  // answer, so the buttons follow what was really locked.
  laast_ = true;
  LagMedlemListe();
  // The rebuild leaves nothing selected. Selecting all makes the locked growers ready for the
  // final run, with printing as the proposed mode.
  View1->SelectAll();
  View1ListSelChanged();
  SetTag1015Editable(laast_ && FinishAllowed());
  RPrint->setChecked(true);
  if (!unknown.empty())
    LanMessageDlg(this,
                  LanText("¦Ukjent medlemsnummer¦Unknown member number¦Ukjent medlemsnummer¦¦ ") + unknown +
                      LanText(": ¦låsingen stoppet her¦locking stopped here¦låsinga stoppa her¦¦"),
                  TMsgDlgType::Error, mbOK);
  if (!notLocked.empty())
    LanMessageDlg(this,
                  LanText("¦Tjeneren låste ikke avregningen for¦The server did not lock the payment of¦Tenaren låste "
                          "ikkje avrekninga for¦¦ ") +
                      notLocked,
                  TMsgDlgType::Error, mbOK);
  if (!failed.empty())
    LanMessageDlg(this,
                  LanText("¦Avregningen kunne ikke hentes for¦The settlement could not be fetched for¦Avrekninga "
                          "kunne ikkje hentast for¦¦ ") +
                      failed,
                  TMsgDlgType::Error, mbOK);
  if (ignored > 0)
    LanMessageDlg(this,
                  std::to_string(ignored) +
                      LanText(" ¦Avrekninger med negativ sum er ignorert¦payments with negative sum are "
                              "ignored¦Avrekningar med negativ sum er ignorert¦¦"),
                  TMsgDlgType::Error, mbOK);
}

// Tests the right again though the button is hidden for others. Removes all locks of the main
// group, then fetches the list so that the form shows the new state.
void TAvreknVelg::BtnUnlockClick() {
  if (!TdbDoc::SpecialUser()()) return;
  const std::string group = TrimText(FKHovedGruppe->Text());
  if (LanMessageDlg(this, "Fjerne alle låser for " + group, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  if (group.empty() || !dBLink || !dBMedlem || dBMedlem->TableNo <= 0) return;
  // Goes in as the group and comes back with the reason when the server refuses, so the message
  // below can show it.
  std::string s = group;
  std::int32_t count = 0;
  if (!dBLink->QueryS1I1(dBMedlem->TableNo, kAvvUnlockFn, s, count)) return;  // the link reports a lost line
  if (dBLink->LastQueryResult <= 0) {
    // Refused (administrators only): the server's reason, never a count.
    LanMessageDlg(this,
                  LanText("¦Låsene ble ikke fjernet¦The locks were not removed¦Låsane vart ikkje fjerna¦¦") +
                      (s.empty() ? std::string() : ": " + s),
                  TMsgDlgType::Error, mbOK);
    return;
  }
  LanMessageDlg(this, std::to_string(count) + " locks removed", TMsgDlgType::Information, mbOK);
  UpdateMedlemListe();
}

// Start1 tells which of the two start buttons was pressed. Returns the mode that was run, or 0
// when something was missing, refused or answered with No.
std::int32_t TAvreknVelg::BtnStartClick(bool Start1) {
  akontoKrPrKg_ = EKrPrKg->GetFloat();
  if (TrimText(ETittel->GetStr()).empty()) {
    LanMessageDlg(this, "Mangler tittel", TMsgDlgType::Warning, mbOK);
    ETittel->setFocus();
    return 0;
  }
  if (View1->SelectedCount() < 1) {
    LanMessageDlg(this, "Ingen medlemer er merka", TMsgDlgType::Warning, mbOK);
    return 0;
  }
  // The ticks are copied at the moment of the click, by the same positions as in FillAvreknParam,
  // with the debt deduction in its own slot.
  for (int i = 0; i <= 10; ++i) prisDeler_[i] = CAvrekn[i]->isChecked() ? 1 : 0;
  prisDeler_[AvreknPrisDel::TrekkGjeld] = CTrekkAkonto->isChecked() ? 1 : 0;
  std::int32_t mode = 0;
  if (Start1) {
    // The preview modes are 2, 1 and 7, the final ones 3 to 7; both report choices give 7.
    // BtnLagTrekkClick uses 8 and does not pass through here.
    if (RKontroller->isChecked()) mode = 2;
    if (RPDF1->isChecked()) mode = 1;
    if (RRapportVis->isChecked()) mode = 7;
  } else {
    // The final modes only for a locked selection and a user who may
    // finish (the buttons say so too; a click that slips through is
    // refused here).
    if (!(laast_ || CSortLevUpdateOnly->isChecked())) {
      LanMessageDlg(this,
                    "¦Utvalget er ikke låst for avrekning¦The selection is not locked for payment¦Utvalet er ikkje "
                    "låst for avrekning¦¦",
                    TMsgDlgType::Warning, mbOK);
      return 0;
    }
    // Updating kr per kg gets past the demand for a lock, but not past the right to finish.
    if (!FinishAllowed()) {
      LanMessageDlg(this, kAvvNoFinishRightText, TMsgDlgType::Warning, mbOK);
      return 0;
    }
    if (RTransfer->isChecked()) mode = 3;
    if (RPrint->isChecked()) mode = 4;
    if (REpost->isChecked()) mode = 5;
    if (RMarker->isChecked()) mode = 6;
    if (RRapport->isChecked()) mode = 7;
    if (RMarker->isChecked()) {
      const std::string n = std::to_string(View1->SelectedCount());
      const std::string q =
          CSortLevUpdateOnly->isChecked()
              ? LanText("¦Oppdatere kr avregnet på leveringer/sorteringer¦Update sum payed for "
                        "deliveries/sortings¦Oppdatera kr avrekna på leveringar/sorteringar¦¦ ") +
                    n + LanText(" ¦avrekninger¦payments¦avrekningar¦¦")
              : LanText("¦Ferdigstille¦Finish¦Ferdigstille¦¦ ") + n + LanText(" ¦avrekninger¦payments¦avrekningar¦¦");
      if (LanMessageDlg(this, q, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes) return 0;
    }
  }
  // The two start buttons share one set of modes, so the ticked one may belong to the other
  // button. With "Print all" chosen, "Show" finds no mode of its own and nothing is run.
  if (mode == 0) return 0;
  RunSettlement(mode);
  // After finishing, the mode goes back to the preview, so a second click on the same button gives
  // mode 0 and does not finish again.
  if (!Start1 && RMarker->isChecked()) RKontroller->setChecked(true);
  return mode;
}

// Posts one extra deduction or addition towards the next settlement. It demands that no price part
// and no debt deduction is ticked, that growers are selected, and that the server lists exactly
// one active entry, whose key is kept in trekkFp_ for the run.
void TAvreknVelg::BtnLagTrekkClick() {
  TMyCheck* active = nullptr;
  // Goes downwards so the lowest ticked part is the one left: with 2 and 5 ticked, part 2 is named
  // and gets the focus. A ticked debt deduction is named before any of them.
  for (int i = 10; i >= 0; --i)
    if (CAvrekn[i]->isChecked()) active = CAvrekn[i];
  if (CTrekkAkonto->isChecked()) active = CTrekkAkonto;
  if (active) {
    LanMessageDlg(this,
                  active->text().toStdString() +
                      LanText(" ¦kan ikke være aktivert for å lage ekstra trekk¦can not be activated to post an extra "
                              "cost¦kan ikkje vera aktivert for å laga eit ektra trekk for neste avrekning¦¦"),
                  TMsgDlgType::Error, mbOK);
    active->setFocus();
    return;
  }
  if (View1->SelectedCount() < 1) {
    LanMessageDlg(this, "¦Ingen produsenter valgt¦No producer selected¦Ingen produsent valgt¦¦", TMsgDlgType::Error,
                  mbOK);
    return;
  }
  TStrFpList list;
  const bool ok = dBLink && dBPakkeTrekk && dBPakkeTrekk->TableNo > 0 &&
                  dBLink->RequestList(dBPakkeTrekk->TableNo, kAvvTrekkList, kAvvCodeList, 1, 0, 0, 0, "AT", list, false);
  if (ok && list.Count() == 1) {
    trekkFp_ = list.GetFp(0);
    RunSettlement(8);
    return;
  }
  LanMessageDlg(this,
                "¦Bare et trekk eller tillegg kan være aktivt for å postere en sum mot neste avregning¦Only one cost/add "
                "can be active to post a sum for the next payment¦Berre eit trekk eller tillegg kan vera aktivt for å "
                "postere ein sum mot neste avrekning¦¦",
                TMsgDlgType::Error, mbOK);
}

// Warns about choices that the user must make again when the settlement is finished later, and
// then closes the form.
void TAvreknVelg::BtnCancelClick() {
  // A price part that differs from the system settings' default.
  bool changed = false;
  auto config = std::make_unique<TSystemConfigRecord>();
  // If the settings cannot be read, nothing counts as changed and the warning rests on the other
  // tests.
  if (AvvLoadSystemConfig(*config))
    for (int i = 1; i <= 10; ++i)
      if ((config->TilleggOn[i - 1] != 0) != CAvrekn[i]->isChecked()) changed = true;
  const bool akonto = CAkonto->isChecked();
  std::string warning;
  switch (CurrentLan) {
    case 2:
      warning = akonto ? "Advance payment is selected, when you finish the payment later you MUST remember to "
                         "re-select \"Advance payment\""
                       : "Base price, Extra price(s) or Deduct debt are not default, when you finish the payment "
                         "later you MUST remember to re-select these items";
      warning += "\r\nDo still want to close ?";
      break;
    case 3:
      warning = akonto ? "AKonto er valgt, om du avsluttar no MÅ du hugse å velgja AKONTO på nytt før ferdigstilling "
                         "seinare"
                       : "Grunnpris, ekstra tilleggspriser eller trekk gjeld er endra, om du avsluttar no og vil "
                         "gjera den ferdig seinere MÅ du å velgja dette på nytt før ferdigstilling";
      warning += "\r\nVil du fortsatt avslutta ?";
      break;
    default:
      warning = akonto ? "AKonto er valgt, om du avslutter no og vil gjøre den ferdig senere MÅ du huske å velge "
                         "AKONTO på nytt før ferdigstilling"
                       : "Grunnpris, ekstra tilleggspriser eller trekk gjeld er endra, om du avslutter nå og vil "
                         "gjøre den ferdig senere MÅ du huske å velge dette på nytt før ferdigstilling";
      warning += "\r\nVil du fortsatt avslutte ?";
      break;
  }
  bool ask;
  // A locked list asks when an advance or a changed addition is in play. In all other cases it
  // asks if the base price or the debt deduction is unticked. CAkontoClick unticks the debt, so an
  // advance normally gives the warning without a lock too.
  if (laast_ && View1->LineCount() > 0 && (akonto || changed))
    ask = true;
  else
    ask = !(CAvrekn[0]->isChecked() && CTrekkAkonto->isChecked());
  if (ask && LanMessageDlg(this, warning, TMsgDlgType::Warning, mbYes | mbNo) != mrYes) return;
  close();
}

// ---------------------------------------------------------------------------

void RegisterAvreknVelgScreens() {
  RegisterScreen("TAvreknVelg", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    // The member and payment tables are needed for the list and for the settlement numbers, so the
    // screen is not opened without them.
    if (!CheckWired(dBMedlem != nullptr && dBPayment != nullptr, "the member and payment tables of TAvreknVelg"))
      return nullptr;
    auto* form = new TAvreknVelg(Owner);
    if (Owner) form->move(Owner->x() + 120, Owner->y() + 100);
    return form;
  });
}

void RegisterAvreknVelgFormsForLayout() {
  // Makes the form without testing the tables, so the constructor and what it calls must manage
  // with the table pointers being null.
  RegisterForm(
      "TAvreknVelg", [](QWidget* Owner) -> QWidget* { return new TAvreknVelg(Owner); },
      "The settlement run: choices, growers to settle, lock and run");
}

#include "moc_AvreknVelg.cpp"
