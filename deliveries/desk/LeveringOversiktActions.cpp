// The delivery overview's buttons and menus: store, sorting, pallets, the
// show and tools menus, production year, packing house, delete, split,
// kg control and labels.

#include <QAction>
#include <QEvent>
#include <QVariant>
#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <memory>

#include "deliveries/LeveringCalc.h"
#include "deliveries/MyLevering.h"
#include "deliveries/SmallDialogs.h"
#include "deliveries/desk/DeliveryDeskActions.h"
#include "deliveries/desk/LeveringOversikt.h"
#include "deliveries/desk/LeveringOversiktCalc.h"
#include "records/deliveries/LeveringDeskRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "deliveries/split/DeliverySplitForms.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "records/pallets/PalleRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/VelgPakkeri.h"
#include "ui/grid/MyView.h"

namespace {

// These screens are opened by their registered name, so each action first asks IsScreenRegistered:
// an unknown name makes a button do nothing and leaves a menu entry greyed.
constexpr const char* kManualSortingScreen = "TSorteringManuell";
constexpr const char* kMakePalletsScreen = "TPalleLagPaller";
constexpr const char* kTestsScreen = "TProveOversikt";
constexpr const char* kPalletsOfDeliveryScreen = "TPalleoversiktForEnLevering";
constexpr const char* kLabelsScreen = "TLeveringPrintLabels";
// Pallets are not made of deliveries older than this many days.
constexpr std::int32_t kPalletAgeDays = 700;

// A sub packer is not counted as staff here even when StaffLogin is set; the menus test SubPacker
// on its own where both may see an entry.
bool LevDeskStaff() { return LoginProfile.StaffLogin && !LoginProfile.SubPacker; }

// Null covers no table, a record number of 0 or less and a failed read, so every caller has to
// test the result before using it. It serves the checks and captions; PalletsMade, which changes
// the delivery, reads through ReadAndCheckLock instead.
std::unique_ptr<TLeveringRecord> LevDeskRead(TdbView* Table, std::int32_t Fp) {
  auto l = std::make_unique<TLeveringRecord>();
  if (!Table || Fp <= 0 || !Table->GetRecord(Fp, l.get())) return nullptr;
  return l;
}

// Keeps what the make-pallets form shows of the crates still to do as the
// form closes.
class TLevDeskPalletWatch : public QObject {
 public:
  explicit TLevDeskPalletWatch(QObject* Parent) : QObject(Parent) {}
  // Starts at 1, not 0, because PalletsMade books the delivery only at exactly 0. A form that
  // never shows the property therefore counts as having crates left.
  double ToDo = 1;
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    // The value has to be taken while the form is still whole: when destroyed() is sent, only its
    // QObject part remains. Close and Hide may both come, and the later reading replaces the
    // earlier.
    if (Event->type() == QEvent::Close || Event->type() == QEvent::Hide) {
      const QVariant v = Watched->property("KasserPallerToDo");
      if (v.isValid()) ToDo = v.toDouble();
    }
    // False lets the event go on to the form, which would otherwise not close or hide as usual.
    return false;
  }
};

// The first marked line wins; with none marked, the line the cursor is on is taken. Starting at
// line -1 makes the search begin at the top of the list.
std::int32_t LevDeskSelectedFp(TView& Grid) {
  std::int32_t line = -1, fp = 0;
  if (Grid.NextSelectedFp(line, fp)) return fp;
  return Grid.CurrentFp();
}

}  // namespace

void TLeveringOversikt::IntoStore() {
  if (!Table() || !View->RequireSelection(Caption())) return;
  TLeveringInnPaLagerDato dialog(this);
  // The dialog lives on the stack and its choice and day are read after it has closed, so it must
  // not delete itself on closing.
  dialog.SetFreeOnClose(false);
  const std::string c = IntText(View->SelectedCount()) + LanText(" ¦merket¦selectet¦merka");
  dialog.SetLanCaptions(c, c, c);
  if (dialog.ShowModal() != mrOk) return;
  // Any choice other than the two dated ones ends as NoDate. The selected day is handed on in
  // every case, together with the choice that tells how to use it.
  const TLevDeskInStore how = dialog.Valg() == TInnPaLagerValg::DeliveryDate
                                  ? TLevDeskInStore::DeliveryDate
                              : dialog.Valg() == TInnPaLagerValg::SelectedDate
                                  ? TLevDeskInStore::SelectedDate
                                  : TLevDeskInStore::NoDate;
  LevDeskIntoStore(*Table(), *View, how, dialog.SelectedDay());
  UpdateSums();
}

void TLeveringOversikt::OutOfStore() {
  if (Table()) LevDeskBookOutMarked(this, *Table(), *View, Caption());
  UpdateSums();
}

void TLeveringOversikt::SetStorePosition() {
  if (!Table() || !View->RequireSelection(Caption())) return;
  TLeverEditRom dialog(this);
  dialog.SetFreeOnClose(false);
  if (dialog.ShowModal() != mrOk) return;
  LevDeskSetStorePosition(*Table(), *View, dialog.RoomCode(), dialog.Position());
}

// Collects the record numbers of the marked deliveries and hands them to the sorting screen as one
// text. Home packed crates are refused here, while MakePallets accepts nothing else, so a delivery
// goes one way or the other.
void TLeveringOversikt::ManualSorting() {
  if (!Table() || !View->RequireSelection(Caption())) return;
  std::string mainGroup, fps;
  std::int32_t line = -1, fp = 0;
  while (View->NextSelectedFp(line, fp)) {
    auto l = LevDeskRead(Table(), fp);
    if (!l) continue;
    if (l->HjemmePakket) {
      LanMessageDlg(this,
                    "¦Levert i hjemmepakket kasse, kan ikke sorteres¦Delivered in home packed box, "
                    "can not be sorted¦Levert i heimepakka kasse, kan ikkje sorterast",
                    TMsgDlgType::Error, mbOK);
      break;
    }
    // The first delivery read sets the main group that the following ones are held against,
    // compared without outer blanks and without regard to upper and lower case.
    if (mainGroup.empty()) {
      mainGroup = TrimText(l->Hovedgruppe.get());
    } else if (UpperText(mainGroup) != UpperText(TrimText(l->Hovedgruppe.get()))) {
      LanMessageDlg(this,
                    "¦Leveringer ikke samme hovedgruppe¦Deliveries not the same main "
                    "group¦Leveringar ikkje samme hovedgruppe",
                    TMsgDlgType::Error, mbOK);
      break;
    }
    // Builds a list with commas only between the numbers: deliveries 12, 15 and 31 give
    // "12,15,31".
    fps += (fps.empty() ? "" : ",") + IntText(fp);
  }
  if (fps.empty() || !IsScreenRegistered(kManualSortingScreen)) return;
  TScreenArgs a;
  a.Table = TableList.Find("Sortering");
  a.Text = fps;
  a.Left = 60;
  a.Top = 60;
  OpenScreen(kManualSortingScreen, this, a);
}

// Runs in two halves. This one checks the delivery, asks about taking it into store and opens the
// form without waiting for it; PalletsMade does the booking after the form is gone. Nothing in the
// delivery is changed before that.
void TLeveringOversikt::MakePallets() {
  if (!Table() || !View->RequireOneSelected(Caption())) return;
  const std::int32_t fp = LevDeskSelectedFp(*View);
  auto l = LevDeskRead(Table(), fp);
  if (!l) return;
  if (!l->HjemmePakket) {
    LanMessageDlg(this,
                  "¦Skal sorteres, kan ikke lage paller fra levering¦To be sorted, cant make "
                  "pallets from delivery¦Skal sorterast, pallar lagas frå sortering",
                  TMsgDlgType::Error, mbOK);
    return;
  }
  // With today as day 45000 the limit is 44300: a delivery of day 44300 is still accepted, one of
  // day 44299 is refused.
  if (l->LeveringsDato < TodayDayNumber() - kPalletAgeDays) {
    LanMessageDlg(this, "¦Pallen er for gammel til å lage paller av¦Pallet too old¦Palle er for gammal",
                  TMsgDlgType::Error, mbOK);
    return;
  }
  // DatoInn holds a day number, and anything below 100, such as 0, is taken as not yet in store.
  // Answering no to the question stops the whole action; yes is remembered in intoStore until the
  // form has closed.
  const bool intoStore = l->DatoInn < 100;
  if (intoStore &&
      LanMessageDlg(this,
                    LanText("¦Levering er ikke tatt inn på lager, skal dette gjøres nå¦Delivery is "
                            "taken into store, do it now¦Levering er ikkje tatt inn på lager, skal "
                            "dette gjerast no¦¦") + " ?",
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  if (!IsScreenRegistered(kMakePalletsScreen)) return;
  TScreenArgs a;
  a.Table = TableList.Find("Palle");
  a.P2 = fp;
  a.Left = 200;
  a.Top = 200;
  a.Options.push_back("FromDelivery");
  QWidget* form = OpenScreen(kMakePalletsScreen, this, a);
  if (!form) return;
  // The form tells the crates still to do through its property; it is read
  // as the form closes, and the delivery updated once it is gone.
  auto* watch = new TLevDeskPalletWatch(this);
  form->installEventFilter(watch);
  // The watch is the context of the connection, so the call falls away if the watch is deleted
  // first. The number and the answer are captured by value because this method has returned long
  // before the form closes.
  connect(form, &QObject::destroyed, watch, [this, fp, intoStore, watch] {
    // Copied out first, as the watch is given up on the next line. deleteLater is used because the
    // code runs in a call made on behalf of the watch itself.
    const double toDo = watch->ToDo;
    watch->deleteLater();
    PalletsMade(fp, toDo, intoStore);
  });
}

// Does two separate things: the adjustment for a sub packer, whatever is left of crates, and the
// booking into store, only when no crates are left and the user agreed. Either way the line in the
// list is brought up to date at most once.
void TLeveringOversikt::PalletsMade(std::int32_t Fp, double KasserToDo, bool TakeIntoStore) {
  TdbView* t = Table();
  if (!t) return;
  const bool adjust = LoginProfile.SubPacker && LoginProfile.AdjustHomePacked != 0;
  // Sent before the delivery is read below, so that the record saved later is not one read before
  // the adjustment.
  if (adjust && dBLink && t->TableNo > 0) {
    std::int32_t i1 = Fp;
    dBLink->QueryI1(t->TableNo, LeveringDeskFn::SubPackerAdjust, i1);
  }
  bool saved = false;
  if (KasserToDo == 0 && TakeIntoStore) {
    auto l = std::make_unique<TLeveringRecord>();
    // From here the record is locked, and each way out must release it: through the save, or
    // through UnlockRecord when the save fails.
    if (t->ReadAndCheckLock(Fp, l.get())) {
      // Tested again on the fresh record, since somebody else may have taken the delivery into
      // store while the form was open. Its date is then left as it is.
      if (l->DatoInn < 100) {
        // A quarter of a day is added to the day number, so the value lies within today and is
        // well above the limit of 100 that marks a delivery as in store.
        l->DatoInn = TodayDayNumber() + 0.25;
        // Nothing left to put on pallets: out of store, as the goods
        // receipt does, with the note line saying so.
        LeveringBookOut(*l, l->DatoUt > 0 ? l->DatoUt : TodayDayNumber());
        // The new note goes on top and the old text follows on the next line. With no old text a
        // line break would be left at the end, which is why the end is trimmed.
        const std::string note = LanText("¦AutoUtAvLager konv. paller¦AutoBookOut conv pallets¦¦") +
                                 "\r\n" + l->Anmerkning.get();
        l->Anmerkning.set(TrimTrailingSeps(note));
      }
      std::string text;
      std::int32_t line = -1;
      if (t->SaveRecord(l.get(), View->ViewCtl.OversiktNr, text, 3)) {
        saved = true;
        // The save hands back the text of the line, so the list needs no new read. The line is
        // looked up by record number, as it may have moved or left the list meanwhile.
        if (View->FindFp(Fp, line)) View->SetLine(line, text, Fp);
      } else {
        t->UnlockRecord(l.get());
      }
    }
  }
  // After a save the line already shows the new text. Without one, the adjustment may still have
  // changed the delivery, so its line is read again.
  if (!saved && adjust) {
    std::int32_t line = -1;
    if (View->FindFp(Fp, line)) RefreshLine(line);
  }
}

// Builds the menu anew at each click, with the entries the login may see: sortings for everybody,
// pallets and finished kg also for producers, tests and silo only for staff and sub packers.
void TLeveringOversikt::ShowMenu() {
  auto* menu = new QMenu(this);
  // The menu deletes itself when it closes. LastMenu is a QPointer and turns null by then, so it
  // must be tested before use.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  LastMenu = menu;
  const bool staff = LevDeskStaff(), sub = LoginProfile.SubPacker,
             producer = LoginProfile.ProducerLogin;
  // Applies to all entries alike: at level 1 or lower they are shown but cannot be chosen.
  const bool enabled = CurrentUser.Level > 1;
  // Returns the action so that the caller can grey it further when its screen is not registered.
  // The object name stays the same in every language, unlike the caption.
  auto add = [&](const char* Name, const char* Caption, std::function<void()> Run) {
    QAction* a = menu->addAction(QString::fromStdString(LanText(Caption)));
    a->setObjectName(Name);
    a->setEnabled(enabled);
    connect(a, &QAction::triggered, this, std::move(Run));
    return a;
  };
  add("ActVisSorteringer", "¦Vis sorteringer¦Show sorting¦Vis sorteringar", [this] {
    if (!Table() || !View->RequireOneSelected(Caption())) return;
    LevDeskShowSortings(this, *Table(), *View, LoginProfile.MemberLogin ? 1004 : 2,
                        LevDeskStaff());
  });
  if (staff || sub) {
    QAction* a = add("ActVisTester", "¦Vis tester¦Show tests¦Vis testar", [this] {
      if (!View->RequireOneSelected(Caption())) return;
      TScreenArgs s;
      s.Table = TableList.Find("Prove");
      s.ViewType = 1002;
      s.ViewNo = 1;
      s.P2 = LevDeskSelectedFp(*View);
      // The period runs from 1 January 2000 to today, so that the period does not hide older tests
      // of the delivery.
      s.P3 = static_cast<std::int32_t>(EncodeDateValue(2000, 1, 1));
      s.P4 = TodayDayNumber();
      s.Left = 100;
      s.Top = 150;
      s.Options.push_back("HideFilter");
      OpenScreen(kTestsScreen, this, s);
    });
    if (!IsScreenRegistered(kTestsScreen)) a->setEnabled(false);
  }
  if (staff || sub || producer) {
    QAction* a = add("ActVisPaller", "¦Vis paller¦Show pallets¦Vis pallar", [this] {
      if (!View->RequireOneSelected(Caption())) return;
      const std::int32_t fp = LevDeskSelectedFp(*View);
      auto l = LevDeskRead(Table(), fp);
      if (!l) return;
      // Reads as delivery number, unit, a slash, member number and producer name. The same text is
      // put into each language part of the caption below.
      const std::string rest = IntText(l->LeveringNr) + " " + TrimText(l->Enhet.get()) + " / " +
                               IntText(l->MedlemNr) + " " + TrimText(l->ProdusentNavn.get());
      TScreenArgs s;
      s.Table = TableList.Find("Palle");
      s.ViewType = 1010;
      s.ViewNo = 1011;
      s.P2 = fp;
      s.Caption = "¦Paller for " + rest + "¦Pallets for " + rest + "¦Pallar for " + rest + "¦¦";
      s.Left = 120;
      s.Top = 90;
      QWidget* w = OpenScreen(kPalletsOfDeliveryScreen, this, s);
      // For such a sub packer, work on the pallets may change the delivery, so its line is read
      // again once the pallet screen is gone.
      if (w && LoginProfile.SubPacker && LoginProfile.AdjustHomePacked) {
        QPointer<TLeveringOversikt> self(this);
        connect(w, &QObject::destroyed, this, [self, fp] {
          std::int32_t line = -1;
          // Only the record number is kept; the line number is found afresh, because the list may
          // have been refreshed or sorted while the screen was open.
          if (self && self->View->FindFp(fp, line)) self->RefreshLine(line);
        });
      }
    });
    if (!IsScreenRegistered(kPalletsOfDeliveryScreen)) a->setEnabled(false);
  }
  if (staff || sub) {
    add("ActVisSilo", "¦Vis silo¦Show silo¦Vis silo", [this] {
      TdbView* silo = TableList.Find("SiloInnUt");
      if (!silo || !View->RequireOneSelected(Caption())) return;
      auto* f = new TdBForm(this, silo, 1005, 13, 1, LevDeskSelectedFp(*View), 0, 0, "");
      f->move(x() + 200, y() + 120);
      f->show();
    });
  }
  if (staff || sub || producer) {
    add("ActVisKgFerdigvarer", "¦Vis kg ferdigvarer¦Show kg items¦Vis kg ferdigvarer", [this] {
      TdbView* pallets = TableList.Find("Palle");
      if (!pallets || !View->RequireOneSelected(Caption())) return;
      // The sums of the finished items made from the delivery: the pallet
      // list's last day first (a hundred days ahead), then its first day (a
      // year back); no producer of its own (a member's login sees its own
      // lines), the delivery in the filter's eighth field.
      const std::int32_t today = TodayDayNumber();
      auto* f = new TdBForm(this, pallets, 1005, 1001, 1, today + 100, today - 365, 0,
                            "|||||||" + IntText(LevDeskSelectedFp(*View)));
      f->setObjectName("KgFerdigvarer");
      f->ReadOnlyView = true;
      // The information line above the list: the kg of its lines.
      auto* info = new TMyLabel(f->TopPanel);
      info->setObjectName("LInfo");
      info->move(240, 8);
      std::int32_t col = -1, lines = 0;
      double kg = 0;
      // The column stays -1 when the list has no "Kg"; the loop is then skipped and the label
      // hidden.
      f->View->FindColumn("Kg", col, 1, false);
      for (std::int32_t i = 0; col >= 0 && i < f->View->LineCount(); ++i)
        if (f->View->LineFp(i) > 0) {
          // Lines without a record number are left out of both the count and the sum.
          ++lines;
          kg += f->View->CellFloat(i, col);
        }
      info->setText(QString::fromStdString(FloatGroupedText(0, kg) + " kg"));
      info->adjustSize();
      // With a single line the total would only repeat that line's own kg. Two lines of 120 and 80
      // show 200 kg.
      info->setVisible(col >= 0 && lines > 1);
      f->move(x() + 100, y() + 150);
      f->show();
    });
  }
  // popup returns at once, which is why the menu is made on the heap. It opens just under the
  // button, or at the mouse when the button was not made for this login.
  menu->popup(BtnVis ? BtnVis->mapToGlobal(QPoint(0, BtnVis->height())) : QCursor::pos());
}

void TLeveringOversikt::ToolsMenu() {
  // The tools need the delivery table's own class, not just any table view; with another one, or
  // none, no menu appears.
  auto* table = dynamic_cast<TdBLevering*>(Table());
  if (!table) return;
  TLevDeskToolRules rules;
  rules.DeskLevels = true;
  // The packing house tool needs all three: staff, the in-store view and packing house mode. The
  // rules are worked out at each click, so a change of view counts the next time the menu opens.
  rules.SetPakkeri = LevDeskStaff() && viewNo_ == LeveringView::InStore && PakkeriMode();
  rules.MaintenanceUser = IsViewDeveloperUser();
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  LastMenu = menu;
  for (TLevDeskTool& t :
       LevDeskToolEntries(this, *table, *View, Caption(), [this] { return Code(FKHovedGruppe); }, rules)) {
    QAction* a = menu->addAction(QString::fromStdString(LanText(t.Caption)));
    // The tool's function is copied into the connection, because the list of entries is gone when
    // the loop ends while the menu still stands open.
    connect(a, &QAction::triggered, this, [run = t.Run] { run(); });
  }
  menu->popup(BtnDiv ? BtnDiv->mapToGlobal(QPoint(0, BtnDiv->height())) : QCursor::pos());
}

void TLeveringOversikt::SetProdYear() {
  if (!Table() || !View->RequireSelection(Caption())) return;
  int y0 = 0, m0 = 0, d0 = 0;
  DecodeDateValue(TodayDayNumber(), y0, m0, d0);
  // The year of today is the suggestion; the same string then brings back what the user typed.
  std::string text = IntText(y0);
  if (!AskShortStr(this, LanText("¦Year¦År¦¦"), LanText("¦Set produksjonsår¦Set production year¦¦ "),
                   text))
    return;
  std::int32_t year = 0;
  // 1 and 2 are the two refusals, text that is in error and a year that is not accepted; both show
  // the typed text and leave the deliveries untouched. Any other result means year is filled in
  // and can be used.
  switch (CheckLevProdYear(text, year)) {
    case 1:
      LanMessageDlg(this, LanText("¦Feil i år¦Error in year¦¦ ") + text, TMsgDlgType::Error, mbOK);
      return;
    case 2:
      LanMessageDlg(this, LanText("¦Ikke gyldig år¦Year not accepted¦¦ ") + text,
                    TMsgDlgType::Error, mbOK);
      return;
    default: break;
  }
  LevDeskSetProdYear(*Table(), *View, year);
}

void TLeveringOversikt::SetPackingHouse() {
  if (!Table() || !View->RequireSelection(Caption())) return;
  TVelgPakkeri dialog(this, "", false);
  dialog.SetFreeOnClose(false);
  if (dialog.ShowModal() != mrOk) return;
  // Number and name come from the same choice in the dialog and are set together on the marked
  // deliveries.
  LevDeskSetPakkeri(*Table(), *View, dialog.GetGLN(), dialog.GetPakkeriName());
}

void TLeveringOversikt::DeleteMarked() {
  // Only the maintenance user, whatever the button's state.
  if (!IsViewDeveloperUser() || !Table()) return;
  LevDeskDeleteMarked(this, *Table(), *View, Caption());
  UpdateSums();
}

// The record numbers are gathered before the form opens, so it works on the lines marked at the
// click and not on later markings.
void TLeveringOversikt::Split() {
  if (!View->RequireSelection(Caption())) return;
  std::vector<std::int32_t> fps;
  std::int32_t line = -1, fp = 0;
  while (View->NextSelectedFp(line, fp))
    if (fp > 0) fps.push_back(fp);
  OpenLeveringSplitt(this, fps);
}

void TLeveringOversikt::ControlKg() {
  if (!View->RequireOneSelected(Caption())) return;
  OpenLeveringKontrollerKg(this, LevDeskSelectedFp(*View));
}

void TLeveringOversikt::PrintLabels() {
  if (!View->RequireOneSelected(Caption())) return;
  const std::int32_t fp = LevDeskSelectedFp(*View);
  auto l = LevDeskRead(Table(), fp);
  if (!l) return;
  // A planned delivery has no delivery number yet, so 0 stops here with a message telling the user
  // to open and confirm it first.
  if (l->LeveringNr <= 0) {
    LanMessageDlg(this,
                  "¦Planlagt innmelding, du må åpne den først for bekreftelse¦Planned delivery, "
                  "open first to confirm¦Planlagt innmelding, åpne den først for bekreftelse¦¦",
                  TMsgDlgType::Error, mbOK);
    return;
  }
  if (!IsScreenRegistered(kLabelsScreen)) return;
  TScreenArgs a;
  a.Table = Table();
  a.P2 = fp;
  a.Left = 300;
  a.Top = 200;
  OpenScreen(kLabelsScreen, this, a);
}
