/*
 * Lists pallets, for one waybill when its record number is given, narrowed by the filter row, and
 * changes the marked ones. Lookups, packing-house choice, update button and a one-minute timer
 * lead to Refresh, which fetches the list, checks it for duplicates and can save it as csv. The
 * setters share one path: ask for a value, pass a small function to ChangeMarked that alters one
 * pallet record, and hand the result to TellSkippedLines. PrintTourList works on a copy of the
 * shown lines, so printing leaves the list as it is.
 */
#include "pallets/waybill/FraktbrevPalleOversikt.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/MyList.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/store/PalleOversikt.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/VelgPakkeri.h"
#include "ui/grid/MarkedLines.h"
#include "ui/grid/MyView.h"
#include "ui/print/Print.h"

namespace {

constexpr int kMsgTour = 2201;
constexpr int kMsgTrack = 2202;
constexpr int kMsgTourList = 2203;
constexpr int kMsgPalletType = 2204;
constexpr int kMsgVarious = 2205;

// Index counted from 0 in the shown lines. PrintTourList uses it on the list and on its copy, in
// the copy only until columns 2 and 1 are deleted and the tour number has moved to index 1.
constexpr std::int32_t kTourColumn = 3;
constexpr std::int16_t kPalletLinesFormat = 1003;

}  // namespace

TFraktbrevPalleOversikt::TFraktbrevPalleOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TdBForm(Owner, Args.Table ? Args.Table : dBPalle, TBareTag{}) {
  // Without arguments the form opens with view type 1009, view number 1008 and waybill 0;
  // ShowPallets of the waybill overview gives its own three. gln_ and the lookups must be ready
  // before InitOverview, which is handed ListFilter's text.
  SetFormName("FraktbrevPalleOversikt");
  viewType_ = Args.ViewType > 0 ? Args.ViewType : 1009;
  viewNo_ = Args.ViewNo > 0 ? Args.ViewNo : 1008;
  waybillFp_ = std::max(0, Args.P2);
  if (LoginProfile.SubPacker) gln_ = LoginProfile.OwnGLN;

  TFilterRow bar(TopPanel, "FilterBar", 34, 1300);
  bar.Label("Salgs.Org", "Sales org.", "Salgs.Org");
  FKSalgOrg = bar.Code("FKSalgOrg", "SS", 90);
  bar.Label("Hovedgruppe", "Main group", "Hovudgruppe");
  FKHovedGruppe = bar.Code("FKHovedGruppe", "V1", 90);
  bar.Label("Undergruppe", "Sub group", "Undergruppe");
  FKUnderGruppe = bar.Code("FKUnderGruppe", "V2", 90);
  LPakkeri = bar.Caption("¦Pakkeri¦Packery¦Pakkeri¦¦", "LPakkeri");
  ComboPakkeri = bar.PackingHouses("ComboPakkeri", 140);
  BtnUpdate = bar.Refresh("BtnUpdate");
  bar.NextLine();
  CAutoUpdate = bar.Check("CAutoUpdate", "Oppdater automatisk hvert minutt", "Refresh every minute",
                          "Oppdater automatisk kvart minutt");
  CSaveAsCSV = bar.Check("CSaveAsCSV", "Lagre oversikt som csv fil ved oppdatering",
                         "Save the list as a csv file on refresh", "Lagre oversikt som csv fil ved oppdatering");
  bar.Finish();
  TopPanel->setFixedHeight(96);
  const bool choose = PakkeriMode() && !LoginProfile.SubPacker;
  LPakkeri->setVisible(choose);
  ComboPakkeri->setVisible(choose);

  TimerAutoupdate = new QTimer(this);
  TimerAutoupdate->setObjectName("TimerAutoupdate");
  TimerAutoupdate->setInterval(60000);
  // Single shot, so the next tick must be started anew: by the handler below while the box is
  // ticked, or by ticking it.
  TimerAutoupdate->setSingleShot(true);
  connect(TimerAutoupdate, &QTimer::timeout, this, [this] {
    // The next tick is set after this one's refresh, so ticks never
    // overlap.
    Refresh();
    if (CAutoUpdate->isChecked()) TimerAutoupdate->start();
  });
  connect(CAutoUpdate, &QCheckBox::clicked, this, [this] {
    if (CAutoUpdate->isChecked())
      TimerAutoupdate->start();
    else
      TimerAutoupdate->stop();
  });
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { Refresh(); });
  connect(ComboPakkeri, QOverload<int>::of(&QComboBox::activated), this, [this] {
    gln_ = ComboPakkeri->ChosenGln();
    Refresh();
  });
  for (TFKLookup* fk : {FKSalgOrg, FKHovedGruppe, FKUnderGruppe})
    fk->OnFKChanged = [this](TFKLookup*) { Refresh(); };

  InitOverview(viewType_, viewNo_, 1, waybillFp_, 0, 0, ListFilter(), 0);
  View->PrintLayouts = "WE";
  HideText = true;
  HideDocuments = true;
  HideAddCopy = true;
  HideDelete = true;

  BtnSetTurNr = NamedMsgButton(this, "BtnSetTurNr", "Sett tur/bil nr", "Set tour/car no", kMsgTour, 110, 0);
  BtnSetSpor = NamedMsgButton(this, "BtnSetSpor", "Set pallespor", "Set pallet track", kMsgTrack, 100, 0);
  BtnPrintTurListe = NamedMsgButton(this, "BtnPrintTurListe", "Turliste", "Tour list", kMsgTourList, 80, 0);
  BtnSetPalleType = NamedMsgButton(this, "BtnSetPalleType", "Set palletype", "Set pallet type", kMsgPalletType, 100, 0);
  BtnDiv = NamedMsgButton(this, "BtnDiv", "Diverse", "Various", kMsgVarious, 70, 6);
  if (BtnPrintTurListe) {
    BtnPrintTurListe->setToolTip(QString::fromStdString(
        LanText("¦Merk en palle for skrive turliste ¦Mark a pallet to print the tour list¦"
                "Merk ein pall for å skriva turliste¦¦")));
    BtnPrintTurListe->setVisible(waybillFp_ > 0);
  }

  building_ = false;
  Refresh();
  resize(std::max(width(), 1000), std::max(height(), 500));
}

// The timer is a child object and is deleted only after this body has run, by the base class;
// stopped here, it can't start a Refresh on a form being taken down.
TFraktbrevPalleOversikt::~TFraktbrevPalleOversikt() { TimerAutoupdate->stop(); }

// The fields have fixed places, so an empty one keeps its bars: sales organisation 10, main group
// 20, no sub group and GLN 0 give "|10|20||0|". Blanks around a code are trimmed so that they
// don't become part of the value.
std::string TFraktbrevPalleOversikt::ListFilter() const {
  return "|" + TrimText(FKSalgOrg->Text()) + "|" + TrimText(FKHovedGruppe->Text()) + "|" +
         TrimText(FKUnderGruppe->Text()) + "|" + std::to_string(gln_) + "|";
}

void TFraktbrevPalleOversikt::Refresh() {
  if (building_) return;
  ++refreshes_;
  Create2(viewType_, viewNo_, 1, waybillFp_, 0, 0, ListFilter());
  View->SortByColumn(1, false);
  ListChanged();
  // The check gets the record numbers joined as "11,12,15" and runs on timer ticks too. It reports
  // only if the result isn't 0 and the text isn't blank; the text then replaces the clipboard's
  // content so that it can be pasted. While the message is open the csv file waits, and so does
  // the next tick, which is started after Refresh.
  if (dBPalle && View->LineCount() > 0) {
    std::string fps, text;
    for (std::int32_t i = 0; i < View->LineCount(); ++i) {
      if (View->LineFp(i) <= 0) continue;
      if (!fps.empty()) fps += ",";
      fps += std::to_string(View->LineFp(i));
    }
    if (dBPalle->CheckDuplicatePallets(fps, text) != 0 && !TrimText(text).empty()) {
      QApplication::clipboard()->setText(QString::fromStdString(text));
      LanMessageDlg(this, LanText("¦PALLE DUPLIKATER¦PALLET DUPLICATES¦¦\r\n") + text, TMsgDlgType::Warning, mbOK);
    }
  }
  if (CSaveAsCSV->isChecked()) ExportCsv("");
}

void TFraktbrevPalleOversikt::FormMessage(TViewButtonMsg& Msg) {
  switch (Msg.Msg) {
    case kMsgTour: SetTourNumber(); break;
    case kMsgTrack: SetTrack(); break;
    case kMsgTourList: PrintTourList(); break;
    case kMsgPalletType: SetPalletType(); break;
    case kMsgVarious: {
      QMenu* menu = BuildToolsMenu();
      menu->setAttribute(Qt::WA_DeleteOnClose);
      menu->popup(BtnDiv ? BtnDiv->mapToGlobal(QPoint(0, BtnDiv->height())) : QCursor::pos());
      break;
    }
    default: break;
  }
}

QMenu* TFraktbrevPalleOversikt::BuildToolsMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName("DiverseMenu");
  auto add = [&](const char* Name, const std::string& Text, auto Slot) {
    QAction* a = menu->addAction(QString::fromStdString(LanText(Text)), this, Slot);
    a->setObjectName(Name);
  };
  if (IsViewDeveloperUser()) {
    add("MenuEksport", "¦Eksporter data¦Eksport data¦Eksporter data", [this] { ExportData(); });
    add("MenuGs1", "¦Oppdater palle SSCC fra GS1¦Update pallet SSCC from GS1", [this] { SetGs1Prefix(); });
  }
  add("MenuDatoProdusert", "¦Sett dato produsert¦Set date produced", [this] { SetDateProduced(); });
  add("MenuDatoSendt", "¦Sett dato sendt¦Set date sent", [this] { SetDateSent(); });
  return menu;
}

// ---- changing the selected pallets ----------------------------------------------

void TFraktbrevPalleOversikt::SetTourNumber() {
  if (!dBPalle || !View->RequireSelection(windowTitle().toStdString())) return;
  std::string tour;
  if (!AskShortStr(this, "Tur nr", "Fraktbrev", tour)) return;
  // TurNr is set before SetPalletPosition, which is handed the whole record and so finds the new
  // number in it. SetTrack keeps the same order for Spor.
  TellSkippedLines(ChangeMarked<TPalleRecord>(*dBPalle, *View, [&](TPalleRecord& p) {
    p.TurNr.set(tour);
    dBPalle->SetPalletPosition(p);
    return true;
  }));
  View->update();
}

void TFraktbrevPalleOversikt::SetTrack() {
  if (!dBPalle || !View->RequireSelection(windowTitle().toStdString())) return;
  std::string track;
  if (!AskShortStr(this, "Spor nr", "Palle", track)) return;
  TellSkippedLines(ChangeMarked<TPalleRecord>(*dBPalle, *View, [&](TPalleRecord& p) {
    p.Spor.set(track);
    dBPalle->SetPalletPosition(p);
    return true;
  }));
  View->update();
}

void TFraktbrevPalleOversikt::SetPalletType() {
  if (!dBPalle || !View->RequireSelection(windowTitle().toStdString())) return;
  TPalleVelgPalleType dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  const std::uint8_t type = dialog.Chosen();
  TellSkippedLines(ChangeMarked<TPalleRecord>(*dBPalle, *View, [&](TPalleRecord& p) {
    p.PalleType = type;
    return true;
  }));
  View->update();
}

void TFraktbrevPalleOversikt::SetDateProduced() {
  if (!dBPalle || !View->RequireSelection(windowTitle().toStdString())) return;
  std::int32_t day = static_cast<std::int32_t>(DayNumberToday());
  if (!AskDate(this, LanText("¦Vare produsert¦Item produced¦¦"), LanText("¦Dato¦Date¦¦"), day) || day <= 0) return;
  TellSkippedLines(ChangeMarked<TPalleRecord>(*dBPalle, *View, [&](TPalleRecord& p) {
    // Every line of the pallet gets the date; a line locked elsewhere is
    // named and left.
    TStrFpList lines;
    if (dBPalleItem && dBPalleItem->RequestList(0, kPalletLinesFormat, 1, p.Header.RecNo, 0, 0, "", lines)) {
      for (std::int32_t i = 0; i < lines.Count(); ++i) {
        if (lines.GetFp(i) <= 0) continue;
        auto l = std::make_unique<TPalleItemRecord>();
        if (dBPalleItem->ReadAndCheckLock(lines.GetFp(i), l.get())) {
          l->Dato = day;
          // A line whose write fails is unlocked at once, so it isn't held while the other lines
          // are done.
          if (!dBPalleItem->WriteRecord(l.get())) dBPalleItem->UnlockRecord(l.get());
        } else {
          LanMessageDlg(this,
                        LanText("¦Palledel er i bruk av noen annen, palle¦Palletitem is used by someone else, pallet¦¦ ") +
                            std::to_string(l->PalleFp) + ", " + std::to_string(l->Antall) + " " + l->VareNavn.get(),
                        TMsgDlgType::Warning, mbOK);
        }
      }
    }
    p.DatoLaget = day;
    return true;
  }));
  View->update();
}

void TFraktbrevPalleOversikt::SetDateSent() {
  if (!dBPalle || !View->RequireSelection(windowTitle().toStdString())) return;
  std::int32_t day = static_cast<std::int32_t>(DayNumberToday());
  if (waybillFp_ > 0 && dBFraktBrev) {
    auto w = std::make_unique<TFraktBrevRecord>();
    // The waybill's date is offered instead of today's when the form shows one waybill and its
    // date is set. It is a proposal only; the day that comes back from AskDate is what gets
    // written.
    if (dBFraktBrev->GetRecord(waybillFp_, w.get()) && w->Dato > 0) day = static_cast<std::int32_t>(w->Dato);
  }
  if (!AskDate(this, LanText("¦Palle sendt¦Pallet sent¦¦"), LanText("¦Dato¦Date¦¦"), day) || day <= 0) return;
  TellSkippedLines(ChangeMarked<TPalleRecord>(*dBPalle, *View, [&](TPalleRecord& p) {
    p.DatoSendt = day;
    return true;
  }));
  View->update();
}

void TFraktbrevPalleOversikt::SetGs1Prefix() {
  if (!dBPalle || !View->RequireSelection(windowTitle().toStdString())) return;
  std::string text = std::to_string(TdBPalle::Settings().Gs1Prefix);
  if (!AskShortStr(this, "GS1 Nr", "Oppdater SSCC med GS1 nummer", text)) return;
  std::int64_t prefix = 0;
  // Read as 64 bits and tested before the cast to 32: 3000000000 parses but is above 2147483647,
  // and is refused instead of turning into another number. Blanks around the number are trimmed;
  // 0, a negative number or other text gets the same message.
  if (!ParseInt64Text(TrimText(text), prefix) || prefix <= 0 || prefix > 0x7FFFFFFF) {
    LanMessageDlg(this, "¦Ugyldig GS1 nummer¦Invalid GS1 number¦Ugyldig GS1 nummer¦¦", TMsgDlgType::Error, mbOK);
    return;
  }
  TellSkippedLines(ChangeMarked<TPalleRecord>(*dBPalle, *View, [&](TPalleRecord& p) {
    p.Gs1Prefix = static_cast<std::int32_t>(prefix);
    return true;
  }));
  View->update();
}

void TFraktbrevPalleOversikt::ExportData() {
  if (!dBPalle) return;
  // Takes the listed pallets that have a record number, marked or not, unlike the setters above.
  std::vector<std::int32_t> fps;
  for (std::int32_t i = 0; i < View->LineCount(); ++i)
    if (View->LineFp(i) > 0) fps.push_back(View->LineFp(i));
  std::int32_t pallets = 0, lines = 0;
  std::string file;
  const bool written = dBPalle->ExportPalletsXml(fps, pallets, file, lines);
  LanMessageDlg(this,
                LanText("¦Eksportert¦Exported¦¦") + "\r\n" + std::to_string(pallets) + LanText(" ¦Paller¦Pallets¦¦") +
                    "\r\n" + std::to_string(lines) + LanText(" ¦Palledeler¦Pallet items¦¦"),
                TMsgDlgType::Information, mbOK);
  if (written && pallets > 0) ShowInExplorer(file);
}

// ---- the tour list ----------------------------------------------------------------

void TFraktbrevPalleOversikt::PrintTourList() {
  // The tour is that of the current line. RequireOneSelected is called here for the message it can
  // show; its answer isn't needed, since the print ends either way.
  const std::int32_t current = View->CurrentLine();
  if (!dBPalle || current < 0 || current >= View->LineCount() || View->LineFp(current) <= 0) {
    View->RequireOneSelected(windowTitle().toStdString());
    return;
  }
  const std::string tour = TrimText(View->Cell(current, kTourColumn));
  // A blank tour number is refused only if some line does have one. When the whole column is
  // blank, tour stays empty, the filter below matches blank against blank, and the listed pallets
  // are printed together.
  if (tour.empty())
    for (std::int32_t i = 0; i < View->LineCount(); ++i)
      if (!TrimText(View->Cell(i, kTourColumn)).empty()) {
        LanMessageDlg(this,
                      "¦Ingen turnummer på valgt palle¦No tour no on selected pallet¦Ingen turnummer på valgt palle¦¦",
                      TMsgDlgType::Warning, mbOK);
        return;
      }
  auto w = std::make_unique<TFraktBrevRecord>();
  std::int32_t waybill = 0;
  std::string number;
  // The waybill is looked up from the pallet, not taken from waybillFp_. It is set back to 0 if a
  // step fails, so a value above 0 later proves that w was read and that dBFraktBrev can be used
  // for the order numbers.
  if (dBPalle->GetPalletFraktBrevFp(View->LineFp(current), waybill) && waybill > 0 && dBFraktBrev &&
      dBFraktBrev->GetRecord(waybill, w.get()))
    number = std::to_string(w->FraktBrevNr);
  else
    waybill = 0;

  TPrint* print = TPrint::StartReport(this,
                                      LanText("¦FRAKTBREV¦CONSIGNMENT¦¦ ") + number + ": " +
                                          LanText("¦TURLISTE¦TOUR LIST¦¦ ") + tour,
                                      false, "");
  if (!print) return;
  TPrint& P = *print;
  const double x0 = 1;
  const double half = std::floor(P.PrintableWidth() / 2);
  double y = P.PrintHeader();
  const double top = y;
  // Both blocks start at top and return the height where their text ends; the longer one decides
  // where the page goes on. If they end at 48 and 43, y becomes 48 and the upright line between
  // them reaches down to it.
  auto block = [&](double X, const std::string& Caption, const std::string& Name, const std::string& Address,
                   const std::string& PostNr, const std::string& Place) {
    P.SetFontSize(10);
    double yy = P.PrintAt(P.LanText(Caption), 0, X, top, -1);
    P.SetFontSize(13);
    yy = P.PrintAt(Name, 0, X, yy, -1);
    yy = P.PrintAt(Address, 0, X, yy, -1);
    yy = P.PrintAt(TrimText(Utf8Left(PostNr, 10) + " " + Utf8Left(Place, 40)), 0, X, yy, -1);
    return yy;
  };
  const double left = block(x0, "¦Mottaker¦Customer¦¦", w->BuyerName.get(), w->BuyerAdr.get(), w->BuyerPostNr.get(),
                            w->BuyerSted.get());
  const double right = block(half, "¦Leveres til¦Deliver to¦¦", w->DeliverToName.get(), w->DeliverToAdr.get(),
                             w->DeliverToPostNr.get(), w->DeliverToSted.get());
  y = std::max(left, right);
  P.DrawLine(x0, y, P.PrintableWidth() - 1, y, 0.1);
  P.DrawLine(half - 1, top - 1, half - 1, y, 0.1);
  y += 2;

  // The lines of this tour, without the made and sent columns, by number.
  TStrFpList lines;
  lines.AppendLinesFrom(View->Lines(), true, false);
  // Runs from the last line to the first because deleting moves the following lines up; forwards,
  // the line after a deleted one would be passed over. Must come before the columns are deleted,
  // as kTourColumn counts them.
  for (std::int32_t i = lines.Count() - 1; i >= 0; --i) {
    const std::string cell(lines.CellView(i, kTourColumn));
    if (TrimText(cell) != tour || lines.GetFp(i) <= 0) lines.DeleteLine(i);
  }
  // Column 2 goes first: with column 1 deleted before it, index 2 would be the tour number and the
  // wrong column would go.
  lines.DeleteColumn(2);
  lines.DeleteColumn(1);
  lines.SortByColumn(0, true);
  P.SetFontSize(10);
  const std::string orders = waybill > 0 ? dBFraktBrev->GetOrderNumbersText(waybill) : std::string();
  // The count is taken after the deletions and so covers the printed lines only, while the order
  // numbers are asked for the whole waybill.
  y = P.PrintTable(std::to_string(lines.Count()) + P.LanText(" ¦paller. Ordrenummer¦pallets. Order no¦¦: ") + orders,
                   lines, x0, y, 0, false, 0, true, false, false) +
      5;
  // The tour, car and signature lines belong together, so they move to a new page when less than
  // 20 is left.
  if (y > P.PrintableHeight() - 20) {
    P.NewPage();
    y = P.PrintHeader();
  }
  P.SetFontName("Times New Roman");
  P.SetFontSize(12);
  P.PrintAt(P.LanText("¦Tur Nr¦Tour No¦¦") + ": __________________ " + tour, 0, 10, y, -1);
  y += 4 + P.LineHeight();
  P.PrintAt(P.LanText("¦Bil Nr¦Car No¦¦") + ": __________________ " + tour, 0, 10, y, -1);
  P.PrintAt("Signatur: _______________________________", 0, 80, y, -1);
  P.Document->Title = QString::fromStdString(P.Title);
  P.FinishDoc();
  lastTourList_ = print;
  // The print can be closed while the form lives on, so the pointer is cleared with it. The
  // comparison matters once a second tour list has been made: closing the first must not clear the
  // pointer to the second.
  connect(print, &QObject::destroyed, this, [this, print] {
    if (lastTourList_ == print) lastTourList_ = nullptr;
  });
  print->show();
}

#include "moc_FraktbrevPalleOversikt.cpp"
