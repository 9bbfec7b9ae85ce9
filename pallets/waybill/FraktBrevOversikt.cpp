/*
 * Shows a filtered list of waybills and runs the operations of its buttons and tools menu on the
 * selected lines. Buttons send a number that FormMessage maps to a method, while menu entries and
 * filter controls call their methods directly. Customer, period and packing house reach the list
 * only through Refresh. Changing operations read a waybill with lock, alter it and hand it to
 * SaveWaybill, which stores it and renews its row or lets go of the lock. Sendt, LaastOpp,
 * Annulert and AsnDato tie the operations together: what one sets decides what another asks or
 * allows.
 */
#include "pallets/waybill/FraktBrevOversikt.h"

#include <QLabel>
#include <QMenu>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "archive/MyDoc.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/MyList.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "members/MedlemCalc.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/waybill/FraktbrevPalleOversikt.h"
#include "pallets/waybill/WaybillDispatch.h"
#include "records/archive/DocRecord.h"
#include "records/pallets/FraktbrevPrintLineRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/VelgPakkeri.h"
#include "ui/grid/MyView.h"
#include "ui/output/mapimail.h"
#include "ui/print/Print.h"

namespace {

// The number given to a button comes back as Msg.Msg in FormMessage, whose switch picks the
// operation. A new button needs a number here, a NamedMsgButton call in the constructor and a case
// there; without the case the press falls to default and does nothing.
constexpr int kMsgPrint = 2101;
constexpr int kMsgEmail = 2102;
constexpr int kMsgDetails = 2103;
constexpr int kMsgPallets = 2104;
constexpr int kMsgProducers = 2105;
constexpr int kMsgLabels = 2106;
constexpr int kMsgEdi = 2107;
constexpr int kMsgPool = 2108;
constexpr int kMsgSent = 2109;
constexpr int kMsgTools = 2110;

constexpr std::int16_t kWaybillList = 1002;
constexpr std::int16_t kPalletsOfSent = 1007;
constexpr std::int16_t kPalletsOfOpen = 1008;
constexpr std::uint8_t kSetBackOrdersAndPallets = 2;
constexpr std::int16_t kPalletLinesFormat = 1003;

// Rights of the user's rights string.
constexpr int kRightSettlement = 33;
constexpr int kRightUnlock = 49;
constexpr int kRightUnlockEdi = 50;

// Ends a list built as number plus comma: "101,102," becomes "101,102". The emptiness test stands
// first because back() must not be called on an empty string, so a list of commas and blanks only
// gives an empty text.
std::string WithoutTrailingCommas(std::string Text) {
  while (!Text.empty() && (Text.back() == ',' || Text.back() == ' ')) Text.pop_back();
  return Text;
}

bool IsSupportUser() { return IsViewDeveloperUser(); }

bool PackingHouseLogin() { return LoginProfile.SubPacker; }

}  // namespace

// The defaults are filled before the length is tested, so the last step also handles a last day
// that lies before the first. With today 15 March, 0 and 0 give 1 March to 31 December. Days 45200
// and 45200 differ by 0 and become 45193 to 45200; a difference of exactly 7 is kept.
void WaybillOverviewPeriod(std::int32_t Today, std::int32_t& FromDay, std::int32_t& ToDay) {
  int year = 0, month = 0, day = 0;
  DecodeDateValue(static_cast<double>(Today), year, month, day);
  if (FromDay == 0) FromDay = EncodeDayNumber(1, month, year);
  if (ToDay == 0) ToDay = EncodeDayNumber(31, 12, year);
  if (ToDay - FromDay < 7) FromDay = ToDay - 7;
}

// ---------------------------------------------------------------------------

TFraktBrevOversikt::TFraktBrevOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TdBForm(Owner, Args.Table ? Args.Table : dBFraktBrev, TBareTag{}) {
  // The steps build on each other: the arguments settle customer and period, the filter row then
  // gets its controls, gln_ is set, and only then does InitOverview read the dates and ListFilter.
  // A negative customer number counts as none.
  SetFormName("FraktBrevOversikt");
  viewNo_ = Args.ViewNo > 0 ? Args.ViewNo : 1;
  customerFp_ = std::max(0, Args.P2);
  std::int32_t from = Args.P3, to = Args.P4;
  // Opened for one waybill (the pallet linking's "Vis fraktbrev"): its buyer
  // and the week up to its date, with its line chosen.
  std::int32_t shownFp = 0;
  // The text must be a number to its end: "512" is taken, while "512a" stops strtol at the a and
  // is passed over. The upper bound keeps the value within 32 bits before the cast. If the record
  // can't be read, customer and period stay as given.
  if (const std::string given = Args.Value("FraktBrevFp"); !given.empty() && dBFraktBrev) {
    char* end = nullptr;
    const long fp = std::strtol(given.c_str(), &end, 10);
    auto w = std::make_unique<TFraktBrevRecord>();
    if (end && *end == '\0' && fp > 0 && fp <= 0x7fffffff &&
        dBFraktBrev->GetRecord(static_cast<std::int32_t>(fp), w.get())) {
      shownFp = static_cast<std::int32_t>(fp);
      customerFp_ = std::max(0, w->BuyerFp);
      from = to = static_cast<std::int32_t>(w->Dato);
    }
  }
  WaybillOverviewPeriod(static_cast<std::int32_t>(DayNumberToday()), from, to);

  TFilterRow bar(TopPanel, "FilterBar", 34, 1300);
  EMedlem = bar.MemberSearch("EMedlem", 220, [this] { ChooseCustomer(); });
  bar.Period(Date1, Date2);
  BtnUpdate = bar.Refresh("BtnUpdate");
  LPakkeri = bar.Caption("¦Pakkeri¦Packery¦Pakkeri¦¦", "LPakkeri");
  ComboPakkeri = bar.PackingHouses("ComboPakkeri", 160);
  BtnResetEDIItemDate = bar.Button("BtnResetEDIItemDate", "Fjerne EDI Fraktbrev ref",
                                   "Fjerne EDI Fraktbrev ref", "Fjerne EDI Fraktbrev ref");
  bar.Finish();
  TopPanel->setFixedHeight(66);
  Date1->SetDayNumber(from);
  Date2->SetDayNumber(to);
  if (customerFp_ > 0 && dBMedlem) {
    auto m = std::make_unique<TMedlemRecord>();
    if (dBMedlem->GetRecord(customerFp_, m.get())) EMedlem->SetStr(MedlemNrAndName(*m));
  }

  // The packing house: a packing-house login sees its own waybills only;
  // other logins choose one while the sub-packer switch is on.
  const bool choose = PakkeriMode() && !PackingHouseLogin();
  // A packing-house login gets its own GLN and no visible combo box to change it with. This must
  // come before InitOverview, since ListFilter builds its text from gln_.
  if (PakkeriMode() && PackingHouseLogin()) gln_ = LoginProfile.OwnGLN;
  LPakkeri->setVisible(choose);
  ComboPakkeri->setVisible(choose);
  BtnResetEDIItemDate->setVisible(IsSupportUser());
  BtnResetEDIItemDate->SetUserLevel(4);

  connect(BtnUpdate, &QPushButton::clicked, this, [this] { Refresh(); });
  connect(ComboPakkeri, QOverload<int>::of(&QComboBox::activated), this, [this] { PakkeriChosen(); });
  connect(BtnResetEDIItemDate, &QPushButton::clicked, this, [this] { RemoveSendStatus(); });

  InitOverview(kWaybillList, viewNo_, 1, customerFp_, Date1->GetDayNumber(), Date2->GetDayNumber(),
               ListFilter(), 0);
  View->PrintLayouts = "WE";
  HideText = true;
  HideDocuments = true;
  AllowCopy = false;
  AllowDelete = CurrentUser.Level >= 7;

  BtnPrintFraktBrev = NamedMsgButton(this, "BtnPrintFraktBrev", "Fraktbrev", "Consignment", kMsgPrint, 80, 0);
  BtnEmailFraktBrev = NamedMsgButton(this, "BtnEmailFraktBrev", "Fraktbrev", "Consignment", kMsgEmail, 80, 0);
  if (BtnEmailFraktBrev)
    BtnEmailFraktBrev->setToolTip(QString::fromStdString(LanText("¦Send som e-post¦Send as e-mail¦Send som e-post¦¦")));
  BtnPrintDetaljer = NamedMsgButton(this, "BtnPrintDetaljer", "Detaljer", "Details", kMsgDetails, 70, 0);
  BtnAllePaller = NamedMsgButton(this, "BtnAllePaller", "Palleoversikt", "Pallet View", kMsgPallets, 90, 0);
  BtnVisProdusenter = NamedMsgButton(this, "BtnVisProdusenter", "Produsenter", "Producers", kMsgProducers, 80, 0);
  BtnPrintTrnasportLapp =
      NamedMsgButton(this, "BtnPrintTrnasportLapp", "Transportlapp", "Transportlabel", kMsgLabels, 90, 0);
  BtnEDIOrdreSeddel = NamedMsgButton(this, "BtnEDIOrdreSeddel", "EDI Fraktbrev", "EDI Consign.", kMsgEdi, 90, 4);
  BtnPallePool = NamedMsgButton(this, "BtnPallePool", "Paller", "Pallets", kMsgPool, 60, 4);
  BtnMarkAsSent = NamedMsgButton(this, "BtnMarkAsSent", "Marker som sendt", "Mark as sent", kMsgSent, 110, 0);
  BtnDiv = NamedMsgButton(this, "BtnDiv", "Verktøy", "Tools", kMsgTools, 70, 0);
  if (WaybillDispatch().LoadWebServiceLogin) WaybillDispatch().LoadWebServiceLogin();

  // Until here Refresh returns at once, so a signal from a control being filled can't request a
  // list for a half-built form. The flag must fall before the first Refresh, and a given waybill
  // can be selected only after it, when its row is in the list.
  building_ = false;
  Refresh();
  if (shownFp > 0) View->SelectFp(shownFp);
  resize(std::max(width(), 1150), std::max(height(), 500));
}

std::string TFraktBrevOversikt::ListFilter() const { return "|" + std::to_string(gln_); }

// Create2 gets the same arguments as InitOverview in the constructor, read afresh from the
// controls, so the two calls must be kept alike. Sorting follows the fill because new lines have
// replaced the sorted ones, and ListChanged comes last, when the order is final.
void TFraktBrevOversikt::Refresh() {
  if (building_) return;
  Create2(kWaybillList, viewNo_, 1, customerFp_, Date1->GetDayNumber(), Date2->GetDayNumber(), ListFilter());
  View->SortByColumn(0, false);
  ListChanged();
}

std::int32_t TFraktBrevOversikt::RowOf(std::int32_t Fp) const {
  std::int32_t row = -1;
  return View->FindFp(Fp, row) ? row : -1;
}

// NextSelectedFp goes on from the row it is handed, so -1 starts the walk before the first line.
// The result is a copy: MarkAsSent and Email walk it twice and thus meet the same waybills both
// times, whatever happens to the marking in between.
std::vector<std::pair<std::int32_t, std::int32_t>> TFraktBrevOversikt::Selected() const {
  std::vector<std::pair<std::int32_t, std::int32_t>> out;
  std::int32_t row = -1, fp = 0;
  while (View->NextSelectedFp(row, fp))
    if (fp > 0) out.emplace_back(row, fp);
  return out;
}

// Tests dBFraktBrev on behalf of the one-waybill operations, which use it afterwards without a
// test of their own. Row and Fp are filled before the last check, so on false they may hold a line
// without a record number and must not be used.
bool TFraktBrevOversikt::OneSelected(std::int32_t& Row, std::int32_t& Fp) {
  if (!dBFraktBrev || !View->RequireOneSelected(windowTitle().toStdString())) return false;
  Row = View->CurrentLine();
  Fp = View->CurrentFp();
  return Fp > 0;
}

// Callers take the lock with ReadAndCheckLock and must end in this method or in UnlockRecord.
// After false they must not unlock again. The row bounds are tested because the list may have
// become shorter since the row was read.
bool TFraktBrevOversikt::SaveWaybill(TFraktBrevRecord& Waybill, std::int32_t Row) {
  std::string line;
  if (!dBFraktBrev->SaveRecord(&Waybill, viewNo_, line, 3)) {
    dBFraktBrev->UnlockRecord(&Waybill);
    return false;
  }
  if (Row >= 0 && Row < View->LineCount()) View->SetLine(Row, line, Waybill.Header.RecNo);
  return true;
}

void TFraktBrevOversikt::FormMessage(TViewButtonMsg& Msg) {
  switch (Msg.Msg) {
    case kMsgPrint: Print(); break;
    case kMsgEmail: Email(); break;
    case kMsgDetails: Details(); break;
    case kMsgPallets: ShowPallets(); break;
    case kMsgProducers: PrintProducers(); break;
    case kMsgLabels: PrintTransportLabels(); break;
    case kMsgEdi: SendDespatchAdvice(); break;
    case kMsgPool: ReportPalletPool(); break;
    case kMsgSent: MarkAsSent(); break;
    case kMsgTools: {
      QMenu* menu = BuildToolsMenu();
      // popup returns at once while the menu is still open, so the menu lives on the heap and
      // deletes itself on close. As a child of the form it would otherwise pile up with each press
      // until the form goes.
      menu->setAttribute(Qt::WA_DeleteOnClose);
      menu->popup(BtnDiv ? BtnDiv->mapToGlobal(QPoint(0, BtnDiv->height() - 3)) : QCursor::pos());
      break;
    }
    default: break;
  }
}

QMenu* TFraktBrevOversikt::BuildToolsMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName("ToolsMenu");
  const bool unlock = ProfileHasAccess(kRightUnlock) || ProfileHasAccess(kRightUnlockEdi);
  auto add = [&](const char* Name, const std::string& Text, bool Enabled, auto Slot) {
    QAction* a = menu->addAction(QString::fromStdString(LanText(Text)), this, Slot);
    a->setObjectName(Name);
    a->setEnabled(Enabled);
  };
  add("MenuAnnuler", "¦Annuler¦Cancel", unlock, [this] { Cancel(); });
  add("MenuLaasOpp", "¦Lås opp¦Un-Lock", unlock, [this] { Unlock(); });
  if (PakkeriMode() && !PackingHouseLogin()) {
    const bool settlement = ProfileHasAccess(kRightSettlement);
    add("MenuLeveresAv", "¦Sett leveres av¦Sett deliver by¦Sett leveres av", settlement,
        [this] { SetDeliveredBy(); });
    add("MenuHaandteresAv", "¦Sett håndteres av¦Sett handle by¦Sett håndteres av", settlement,
        [this] { SetHandledBy(); });
  }
  if (CurrentUser.Level > 10 && IsSupportUser())
    add("MenuFjernSendStatus", "¦Fjern fraktbrev send status¦Remove consignment send status", true,
        [this] { RemoveSendStatus(); });
  return menu;
}

// ---- filters ----------------------------------------------------------------------

void TFraktBrevOversikt::ChooseCustomer() {
  SearchMemberRecord(
      this, dBMedlem, customerFp_,
      [this](const TMedlemRecord* m) {
        customerFp_ = m ? m->Header.RecNo : 0;
        EMedlem->SetStr(m ? MedlemNrAndName(*m) : std::string());
        Refresh();
      },
      "VA");
}

void TFraktBrevOversikt::PakkeriChosen() {
  gln_ = ComboPakkeri->ChosenGln();
  Refresh();
}

// ---- one waybill ------------------------------------------------------------------

void TFraktBrevOversikt::Print() {
  std::int32_t row = -1, fp = 0;
  if (!OneSelected(row, fp)) return;
  if (!dBFraktBrev->ConfirmIfUnfinished(this, fp, LanText("¦Utskrift¦Print¦Utskrift¦¦"))) return;
  auto w = std::make_unique<TFraktBrevRecord>();
  if (!dBFraktBrev->GetRecord(fp, w.get())) return;
  // An EDI waybill without a confirmation date is printed only after a Yes. With EdiType 1 and
  // AsnDato 0 the question comes; with EdiType 0 the first test settles it and no question is
  // asked.
  if (w->EdiType != 0 && !(w->AsnDato > 1.0) &&
      LanMessageDlg(this,
                    "¦EDI bekreftelse (fraktbrev) bør sendes først, vil du fortsette med utskrift ?"
                    "¦EDI confirmation missing, continue to print ?"
                    "¦EDI bekreftelse (fraktbrev) manglar, vil du gå vidare til utskrift ?¦¦",
                    TMsgDlgType::Warning, mbYes | mbNo) != mrYes)
    return;
  dBFraktBrev->PrintFraktBrevPdf(this, *w, "", false, "", row, ViewGrid());
}

void TFraktBrevOversikt::Details() {
  std::int32_t row = -1, fp = 0;
  if (!OneSelected(row, fp)) return;
  auto w = std::make_unique<TFraktBrevRecord>();
  if (dBFraktBrev->GetRecord(fp, w.get())) dBFraktBrev->ShowOrderOverview(this, *w);
}

void TFraktBrevOversikt::ShowPallets() {
  std::int32_t row = -1, fp = 0;
  if (!OneSelected(row, fp)) return;
  auto w = std::make_unique<TFraktBrevRecord>();
  if (!dBFraktBrev->GetRecord(fp, w.get())) return;
  TScreenArgs a;
  a.Table = dBPalle;
  a.ViewType = kPalletsOfSent;
  // A waybill once locked keeps view number 1007 even after it is unlocked, because Unlock clears
  // Sendt but leaves LaastOpp at 1. Sendt 0 with LaastOpp 0 gives 1008.
  a.ViewNo = (w->Sendt != 0 || w->LaastOpp != 0) ? kPalletsOfSent : kPalletsOfOpen;
  a.P1 = 1;
  a.P2 = fp;
  std::string caption = LanText("¦Paller for fraktbrev nr¦Pallets for consignment¦Pallar for fraktbrev nr¦¦ ") +
                        std::to_string(w->FraktBrevNr);
  std::int32_t pallets = 0, reported = 0;
  std::string reason;
  if (!dBFraktBrev->GetFinishedState(fp, pallets, reason, reported)) caption += " INCOMPLETE";
  a.Caption = caption;
  a.Left = 100;
  a.Top = 140;
  OpenScreen("TFraktbrevPalleOversikt", this, a);
}

void TFraktBrevOversikt::PrintTransportLabels() {
  std::int32_t row = -1, fp = 0;
  if (!OneSelected(row, fp)) return;
  if (!dBFraktBrev->ConfirmIfUnfinished(
          this, fp, LanText("¦å skrive ut transportlapper¦to print transport labels¦å skriva ut transportetikettar¦¦")))
    return;
  auto w = std::make_unique<TFraktBrevRecord>();
  if (!dBFraktBrev->GetRecord(fp, w.get())) return;
  // Every line of the waybill: the labels of all its pallets.
  TStrFpList lines;
  std::vector<std::int32_t> lineFps;
  if (dBFraktbrevItem &&
      dBFraktbrevItem->RequestList(FraktbrevItemView::LinesOfWaybill, FraktbrevItemView::LinesFormat, 1, fp, 0, 0,
                                   "", lines))
    for (std::int32_t i = 0; i < lines.Count(); ++i)
      if (lines.GetFp(i) > 0) lineFps.push_back(lines.GetFp(i));
  dBFraktBrev->PrintTransportLabels(this, *w, true, {}, nullptr, lineFps);
}

void TFraktBrevOversikt::SendDespatchAdvice() {
  std::int32_t row = -1, fp = 0;
  if (!OneSelected(row, fp)) return;
  if (!WaybillDispatch().SendDespatchAdvice) {
    LanMessageDlg(this, "¦Ikke tilgjengelig i denne installasjonen ennå¦Not available in this installation yet"
                        "¦Ikkje tilgjengeleg i denne installasjonen enno¦¦",
                  TMsgDlgType::Information, mbOK);
    return;
  }
  // The callback may run after the list has been filled or sorted again, so it looks the row up by
  // record number instead of keeping the row from the selection. The line is replaced only if the
  // waybill still has a row and OwnLine succeeds; ReportPalletPool does the same.
  WaybillDispatch().SendDespatchAdvice(this, *dBFraktBrev, fp, [this, fp] {
    std::string line;
    bool listed = true;
    const std::int32_t r = RowOf(fp);
    if (r >= 0 && OwnLine(dBFraktBrev->TableNo, fp, line, listed) && listed) View->SetLine(r, line, fp);
  });
}

void TFraktBrevOversikt::ReportPalletPool() {
  std::int32_t row = -1, fp = 0;
  if (!OneSelected(row, fp)) return;
  if (!WaybillDispatch().ReportPalletPool) {
    LanMessageDlg(this, "¦Ikke tilgjengelig i denne installasjonen ennå¦Not available in this installation yet"
                        "¦Ikkje tilgjengeleg i denne installasjonen enno¦¦",
                  TMsgDlgType::Information, mbOK);
    return;
  }
  WaybillDispatch().ReportPalletPool(this, *dBFraktBrev, fp, [this, fp] {
    std::string line;
    bool listed = true;
    const std::int32_t r = RowOf(fp);
    if (r >= 0 && OwnLine(dBFraktBrev->TableNo, fp, line, listed) && listed) View->SetLine(r, line, fp);
  });
}

// ---- the states -------------------------------------------------------------------

void TFraktBrevOversikt::MarkAsSent() {
  // Works in two passes: the first gathers the unfinished waybills, the second locks and writes.
  // No lock is thus taken until both questions are answered, and a No to either ends the method
  // before the second pass.
  if (!dBFraktBrev || !View->RequireSelection(windowTitle().toStdString())) return;
  const auto selected = Selected();
  // Every selected waybill is checked; the unfinished ones are named in one
  // question.
  std::string unfinished;
  int count = 0;
  for (const auto& [row, fp] : selected) {
    std::int32_t pallets = 0, reported = 0;
    std::string reason;
    if (dBFraktBrev->GetFinishedState(fp, pallets, reason, reported)) continue;
    ++count;
    const std::int32_t nr = dBFraktBrev->GetFraktBrevNrOfFp(fp);
    unfinished += std::to_string(nr) + (TrimText(reason).empty() ? "" : " (" + TrimText(reason) + ")") + "\r\n";
  }
  if (count > 0 &&
      LanMessageDlg(this,
                    LanText("¦Fraktbrev er ikke ferdig¦Consignment not finished¦Fraktbrev er ikkje ferdig¦¦") + ":\r\n" +
                        unfinished + LanText("¦Vil du fortsette¦Do you want to continue¦Vil du halde fram¦¦") + " " +
                        LanText("¦å markere som sendt¦to mark as sent¦å markera som sendt¦¦") + " ?",
                    TMsgDlgType::Warning, mbYes | mbNo) != mrYes)
    return;
  if (LanMessageDlg(this,
                    LanText("¦Marker¦Mark¦Marker¦¦ ") + std::to_string(selected.size()) +
                        LanText(" ¦fraktbrev som sendt¦items as sent¦fraktbrev som sendt¦¦"),
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  for (const auto& [row, fp] : selected) {
    auto w = std::make_unique<TFraktBrevRecord>();
    // A record that can't be read with lock is passed over and the others still go through, so
    // fewer may be marked than the question counted.
    if (!dBFraktBrev->ReadAndCheckLock(fp, w.get())) continue;
    w->FraktbrevSendt = 1;
    // Only the step from 0 to 1 makes a PDF. A waybill that Email has already locked just gets
    // FraktbrevSendt set and is saved.
    if (w->Sendt == 0) {
      w->Sendt = 1;
      dBFraktBrev->MakePdf(this, *w, "Sent");
    }
    SaveWaybill(*w, row);
  }
  View->update();
}

// The first pass counts the waybills with Sendt 0 and asks once for them together; the second
// locks them if wanted, makes the PDF files and collects their paths for one mail. Yes locks and
// mails, No mails only those already locked, and another answer ends it before a record is
// changed.
void TFraktBrevOversikt::Email() {
  if (!dBFraktBrev || !View->RequireSelection(windowTitle().toStdString())) return;
  const auto selected = Selected();
  int count = 0;
  std::string open;
  for (const auto& [row, fp] : selected) {
    if (!dBFraktBrev->ConfirmIfUnfinished(this, fp, LanText("¦å sende epost¦to send as email¦å senda epost¦¦")))
      break;
    auto w = std::make_unique<TFraktBrevRecord>();
    if (!dBFraktBrev->GetRecord(fp, w.get())) continue;
    if (w->Sendt == 0) {
      ++count;
      open += std::to_string(w->FraktBrevNr) + ",";
    }
  }
  open = WithoutTrailingCommas(open);
  std::int32_t answer = mrYes;
  if (count >= 1) {
    answer = LanMessageDlg(
        this,
        std::to_string(count) +
            LanText(" ¦fraktbrev er ikke ferdige (sendt)¦consignment notes are not finished (sendt)"
                    "¦fraktbrev er ikkje ferdige (sendt)¦¦") +
            "\r\n" + LanText("¦Låse fraktbrev¦Lock consignment note¦Låsa fraktbrev¦¦ ") + open,
        TMsgDlgType::Confirmation, mbYes | mbNo | mbAbort);
    if (answer != mrYes && answer != mrNo) return;
  }
  std::string attachments, numbers;
  for (const auto& [row, fp] : selected) {
    auto w = std::make_unique<TFraktBrevRecord>();
    if (!dBFraktBrev->GetRecord(fp, w.get())) continue;
    // The record has been read again because the question may have stood open for long: one locked
    // meanwhile goes straight to its PDF, even after a No. One still open is read with lock before
    // Sendt is set, and is mailed only if SaveWaybill stored it.
    if (w->Sendt == 0) {
      if (answer == mrNo) continue;
      if (!dBFraktBrev->ReadRecordMode2(fp, w.get())) continue;
      if (!dBFraktBrev->ReadAndCheckLock(fp, w.get())) continue;
      w->Sendt = 1;
      dBFraktBrev->MakePdf(this, *w, "Email-locked");
      if (!SaveWaybill(*w, row)) continue;
    }
    // Print and mail use the same file: waybill 1201 gives TMP\1201.pdf, and LocalPath turns that
    // name into the path for the attachment. A failed print skips both path and number, so the
    // subject names only waybills that are attached.
    const std::string file = "TMP\\" + std::to_string(w->FraktBrevNr) + ".pdf";
    if (!dBFraktBrev->PrintFraktBrevPdf(this, *w, "", false, file)) continue;
    if (!attachments.empty()) attachments += "\r\n";
    attachments += LocalPath(file);
    numbers += std::to_string(w->FraktBrevNr) + ",";
  }
  numbers = WithoutTrailingCommas(numbers);
  if (attachments.empty()) return;
  SendEmail("", "", "", "", OwnPakkeri().Name + " Fraktbrev " + numbers, "", attachments, true);
}

void TFraktBrevOversikt::Cancel() {
  std::int32_t row = -1, fp = 0;
  if (!OneSelected(row, fp)) return;
  if (LanMessageDlg(this,
                    "¦Annulere fraktbrevet og sette tilbake bestilling og paller"
                    "¦Cancel the consignment note and set back orders and pallets"
                    "¦Annulera fraktbrevet og setja tilbake bestilling og pallar",
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  auto w = std::make_unique<TFraktBrevRecord>();
  // The lock is taken after the question, so the waybill isn't held while the user thinks. That is
  // also why Annulert is tested on the locked record: another user may have cancelled it
  // meanwhile, and it must not be cancelled twice.
  if (!dBFraktBrev->ReadAndCheckLock(fp, w.get())) return;
  if (w->Annulert != 0) {
    // Unlocked before the message is shown, or the record would be held for as long as the box
    // stays open.
    dBFraktBrev->UnlockRecord(w.get());
    LanMessageDlg(this,
                  "¦Fraktbrevet er allerede annulert¦The consignment note is already canselled"
                  "¦Fraktbrevet er allerede annulert",
                  TMsgDlgType::Error, mbOK);
    return;
  }
  // The lines as they stood, each with its record number.
  std::string lines;
  TStrFpList list;
  if (dBFraktbrevItem &&
      dBFraktbrevItem->RequestList(FraktbrevItemView::LinesOfWaybill, FraktbrevItemView::LinesFormat, 1, fp, 0, 0, "",
                                   list))
    lines = list.GetTabText(false, true);
  // The text is cut first and converted after; Cp1252 takes one byte a character. The field is
  // cleared and the copy stops one byte short of its size, so the last byte stays zero and ends
  // the text, however many lines the waybill has.
  lines = Utf8Left(lines, sizeof(w->AnnulertLinjer) - 1);
  std::memset(w->AnnulertLinjer, 0, sizeof(w->AnnulertLinjer));
  const std::string bytes = Utf8ToCp1252(lines);
  std::memcpy(w->AnnulertLinjer, bytes.data(), std::min(bytes.size(), sizeof(w->AnnulertLinjer) - 1));
  w->Annulert = 1;
  // The flag is set on the record before SaveWaybill, so that it goes along with Annulert and the
  // kept lines in one save.
  SetRecChangeFlags(kSetBackOrdersAndPallets, *w);
  // The document is renamed only once the cancelling is stored; otherwise a waybill still in force
  // would have a printout titled as cancelled.
  if (!SaveWaybill(*w, row)) return;
  // The archived printout is named cancelled.
  std::int32_t docFp = 0;
  if (dbDocIdx && dbDoc && dbDocIdx->FindFirstDoc(fp, dBFraktBrev->DocKey, docFp) && docFp > 0) {
    auto doc = std::make_unique<TDocRecord>();
    if (dbDoc->ReadAndCheckLock(docFp, doc.get())) {
      doc->Tittel.set(Utf8Left(doc->Tittel.get() + LanText(" ¦ANNULERT¦CANCELLED¦¦"), 60));
      if (!dbDoc->WriteRecord(doc.get())) dbDoc->UnlockRecord(doc.get());
    }
  }
}

void TFraktBrevOversikt::Unlock() {
  std::int32_t row = -1, fp = 0;
  if (!OneSelected(row, fp)) return;
  auto w = std::make_unique<TFraktBrevRecord>();
  if (!dBFraktBrev->GetRecord(fp, w.get())) return;
  if (w->Sendt == 0) {
    LanMessageDlg(this, "¦Er ikke låst¦Is not locked¦Er ikkje låst¦¦", TMsgDlgType::Warning, mbOK);
    return;
  }
  // A waybill with such a date passes two gates: right 50 with a question of its own, then right
  // 49 with the common one. Holding only 50 therefore unlocks nothing, while holding only 49
  // unlocks waybills whose AsnDato is 200 or less.
  if (w->AsnDato > 200.0) {
    if (!ProfileHasAccess(kRightUnlockEdi)) {
      LanMessageDlg(this,
                    "¦EDI fraktbrev er sendt, du kan ikke låse opp¦EDI consignment sent, you can not unlock"
                    "¦EDI fraktbrev sendt, du kan ikkje låse opp¦¦",
                    TMsgDlgType::Warning, mbOK);
      return;
    }
    if (LanMessageDlg(this,
                      "¦EDI fraktbrev er sendt, vil du låse opp¦EDI consignment sent, do you really want to unlock¦¦",
                      TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
      return;
  }
  if (!ProfileHasAccess(kRightUnlock)) {
    LanMessageDlg(this,
                  "¦Du kan ikke låse opp fraktbrev¦You can not unlock consignment¦Du kan ikkje låsa opp fraktbrev¦¦",
                  TMsgDlgType::Warning, mbOK);
    return;
  }
  if (LanMessageDlg(this, LanText("¦Låse opp fraktbrev¦Unlock consignment¦¦") + " ?", TMsgDlgType::Confirmation,
                    mbYes | mbNo) != mrYes)
    return;
  if (!dBFraktBrev->ReadAndCheckLock(fp, w.get())) return;
  // Sendt is tested on the copy just read with lock, not on the one the questions were based on,
  // so LaastOpp is set only if this call does the unlocking. It stays as a trace of the earlier
  // lock, which ShowPallets reads.
  if (w->Sendt != 0) w->LaastOpp = 1;
  w->Sendt = 0;
  SaveWaybill(*w, row);
}

// One dialog answer is written to the selected waybills: true fills SupplierGln and SupplierName,
// false PakkeriGln and PakkeriNavn. Only the first case refuses EDI waybills; these are unlocked,
// counted and reported in one message at the end, so a long selection isn't interrupted.
void TFraktBrevOversikt::ChangePakkeri(bool Supplier) {
  if (!dBFraktBrev || !View->RequireSelection(windowTitle().toStdString())) return;
  TVelgPakkeri dialog(this, "", false);
  // The dialog lives on the stack, so it must not delete itself on close, and its GLN and name are
  // still read after ShowModal.
  dialog.SetFreeOnClose(false);
  if (dialog.ShowModal() != mrOk) return;
  const std::int64_t gln = dialog.GetGLN();
  const std::string name = dialog.GetPakkeriName();
  int edi = 0;
  for (const auto& [row, fp] : Selected()) {
    auto w = std::make_unique<TFraktBrevRecord>();
    if (!dBFraktBrev->ReadAndCheckLock(fp, w.get())) continue;
    if (Supplier) {
      if (w->EdiType != 0) {
        dBFraktBrev->UnlockRecord(w.get());
        ++edi;
        continue;
      }
      w->SupplierGln = gln;
      w->SupplierName.set(Utf8Left(name, 60));
    } else {
      w->PakkeriGln = gln;
      w->PakkeriNavn.set(Utf8Left(name, 40));
    }
    SaveWaybill(*w, row);
  }
  if (edi > 0)
    LanMessageDlg(this,
                  std::to_string(edi) +
                      LanText(" ¦poster kan ikke endres fordi de er EDI fraktbrev"
                              "¦records can not be changed because they are EDI consignments"
                              "¦poster kan ikkje endrast fordi dei er EDI fraktbrev¦¦"),
                  TMsgDlgType::Error, mbOK);
}

void TFraktBrevOversikt::SetDeliveredBy() { ChangePakkeri(true); }
void TFraktBrevOversikt::SetHandledBy() { ChangePakkeri(false); }

void TFraktBrevOversikt::RemoveSendStatus() {
  std::int32_t row = -1, fp = 0;
  if (!OneSelected(row, fp)) return;
  if (LanMessageDlg(this,
                    LanText("¦ER DU SIKKER PÅ AT DU VIL FJERNE EDI DATO SENDT¦ARE YOU SURE YOU WANT TO REMOVE EDI "
                            "DATE SENT¦ER DU SIKKER PÅ AT DU VIL FJERNA EDI DATO SENDT¦¦") +
                        " ?",
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  auto w = std::make_unique<TFraktBrevRecord>();
  if (!dBFraktBrev->ReadAndCheckLock(fp, w.get())) return;
  // With AsnDato back at 0, Print asks again about the missing confirmation if EdiType isn't 0,
  // and Unlock no longer needs right 50.
  w->AsnDato = 0;
  w->AsnSendtAv.set("");
  if (!SaveWaybill(*w, row)) return;
  int reset = 0;
  TStrFpList pallets;
  if (dBPalle && dBPalle->RequestList(kPalletsOfSent, kPalletsOfOpen, 1, fp, 0, 0, "", pallets)) {
    for (std::int32_t i = 0; i < pallets.Count(); ++i) {
      auto p = std::make_unique<TPalleRecord>();
      if (pallets.GetFp(i) <= 0 || !dBPalle->ReadAndCheckLock(pallets.GetFp(i), p.get())) continue;
      if (p->AsnMerke > 0) {
        ++reset;
        p->AsnMerke = 0;
      }
      // Stands outside the test of AsnMerke, since the pallet was read with lock whatever its mark
      // and must be either written or unlocked.
      if (!dBPalle->WriteRecord(p.get())) dBPalle->UnlockRecord(p.get());
    }
  }
  LanMessageDlg(this, std::to_string(reset) + LanText(" ¦Paller resatt¦Pallets reset¦Paller resatt¦¦"),
                TMsgDlgType::Information, mbOK);
}

// Walks the pallets and then the lines of each, reading the full records, since the lists are used
// for their record numbers only. y is the running height on the page and is handed from one step
// to the next, so the order of the calls is the layout.
void TFraktBrevOversikt::PrintProducers() {
  std::int32_t row = -1, fp = 0;
  if (!OneSelected(row, fp)) return;
  auto w = std::make_unique<TFraktBrevRecord>();
  if (!dBFraktBrev->GetRecord(fp, w.get())) return;
  TPrint* print = TPrint::StartReport(
      this, LanText("¦Fraktbrev¦Consignment letter¦¦ ") + std::to_string(w->FraktBrevNr), false, "");
  if (!print) return;
  TPrint& P = *print;
  double y = P.PrintHeader();
  P.SetFontSize(14);
  y = P.PrintLabelValue("Kunde", w->BuyerName.get(), 0, y, 40);
  y = P.PrintLabelValue("Levert", w->Dato > 0 ? DateText(true, true, w->Dato) : "", 0, y, 40);
  y = P.PrintLabelValue("Mottas", w->DatoMottas > 0 ? DateText(true, true, w->DatoMottas) : "", 0, y, 40);
  y = P.DrawLine(0, y, P.PrintableWidth(), y, 0.1) + 5;
  P.SetFontSize(12);
  P.SetBold(true);
  y = P.PrintAt("OVERSIKT PALLER - PRODUSENTER", 0, 0, y, -1) + 2;
  // The columns (mm) and their titles.
  const double cols[] = {1, 18, 88, 102, 122, 144};
  const char* titles[] = {"¦PalleNr¦Pallet No¦¦", "¦Varenavn¦Item name¦¦", "¦Antall¦No items¦¦",
                          "¦Enhet¦Unit¦¦",        "¦Levering¦Delivery¦¦",  "¦Name¦Navn¦¦"};
  for (int i = 0; i < 6; ++i) P.PrintAt(P.LanText(titles[i]), 0, cols[i], y, -1);
  y += P.LineHeight() + 0.5;
  y = P.DrawLine(0, y, P.PrintableWidth(), y, 0.1) + 0.5;
  P.SetBold(false);
  TStrFpList pallets;
  dBFraktBrev->RequestList(FraktBrevView::PalletsOfWaybill, 0, 1, fp, 0, 0, "", pallets);
  for (std::int32_t i = 0; i < pallets.Count(); ++i) {
    auto p = std::make_unique<TPalleRecord>();
    if (pallets.GetFp(i) <= 0 || !dBPalle || !dBPalle->GetRecord(pallets.GetFp(i), p.get())) continue;
    P.PrintAt(std::to_string(p->PalleNr), 0, cols[0], y, -1);
    TStrFpList lines;
    if (dBPalleItem) dBPalleItem->RequestList(0, kPalletLinesFormat, 1, p->Header.RecNo, 0, 0, "", lines);
    for (std::int32_t j = 0; j < lines.Count(); ++j) {
      auto l = std::make_unique<TPalleItemRecord>();
      if (lines.GetFp(j) <= 0 || !dBPalleItem->GetRecord(lines.GetFp(j), l.get())) continue;
      // The right edge is the next column's start less 1: the name runs from 18 to 87, the number
      // of items from 88 to 101. Longer text is clipped there instead of running into its
      // neighbour.
      P.PrintClipped(l->VareNavn.get(), cols[1], y, cols[2] - 1);
      P.PrintClipped(std::to_string(l->Antall), cols[2], y, cols[3] - 1);
      P.PrintClipped(p->KasseNr >= 1 ? P.LanText("¦Kasse¦Box¦¦ ") + std::to_string(p->KasseNr) : l->Enhet.get(),
                     cols[3], y, cols[4] - 1);
      P.PrintClipped(l->LevNr > 0 ? std::to_string(l->LevNr) : std::string(), cols[4], y, cols[5] - 1);
      P.PrintClipped(l->MedlemNavn.get(), cols[5], y, P.PrintableWidth());
      y += P.LineHeight();
      if (y > P.PrintableHeight() - 4) {
        P.NewPage();
        y = P.PrintHeader();
      }
    }
    // A pallet without lines still takes the height its number used; otherwise the next one would
    // come only 4 lower and could run into it.
    if (lines.Count() == 0) y += P.LineHeight();
    y += 4;
  }
  P.Document->Title = QString::fromStdString(P.Title);
  P.FinishDoc();
  print->show();
}

// The names must match those given to OpenScreen: ShowPallets asks for "TFraktbrevPalleOversikt".
// dBFraktBrev and dBPalle are read inside the functions, thus when a screen is opened and not when
// it is registered.
void RegisterWaybillOverviewScreens() {
  RegisterScreen("TFraktBrevOversikt", [](QWidget* Owner, const TScreenArgs& Args) -> QWidget* {
    return NewOverview<TFraktBrevOversikt>(Owner, Args, dBFraktBrev, "TFraktBrevOversikt");
  });
  RegisterScreen("TFraktbrevPalleOversikt", [](QWidget* Owner, const TScreenArgs& Args) -> QWidget* {
    return NewOverview<TFraktbrevPalleOversikt>(Owner, Args, dBPalle, "TFraktbrevPalleOversikt");
  });
}

#include "moc_FraktBrevOversikt.cpp"
