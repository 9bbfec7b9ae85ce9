/*
 * Builds three read-only overviews of summed pallet lines and registers them, with some related
 * pallet screens, by name. Each constructor makes the filter row, puts in what the caller gave,
 * sets up the view and only then clears building_, so a control filled during set-up starts no
 * request. Afterwards a changed lookup, "Oppdater" or a chosen producer leads to the virtual
 * RefreshList, which asks for the list again with the text from the virtual ListFilter. Requests
 * with a period carry the last day before the first. The show-pallets button returns through
 * FormMessage to the virtual ShowPallets.
 */
#include "pallets/sums/PalleSumOversikt.h"

#include <QBoxLayout>
#include <QLayout>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/TextFields.h"
#include "foundation/lib/UiBridge.h"
#include "members/MedlemCalc.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "pallets/MyPalle.h"
#include "pallets/store/PalleOversikt.h"
#include "pallets/sums/LeveringSorteringPalleSammenlikning.h"
#include "pallets/sums/PalleOversiktSent.h"
#include "products/MyVare.h"
#include "records/members/MedlemRecord.h"
#include "records/products/VareRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UdBEdit.h"
#include "ui/grid/MyView.h"

namespace {

constexpr int kMsgShowPallets = 2001;
constexpr std::int16_t kSumVariant = 1001;
constexpr std::int16_t kStorePalletsOfItem = 1004;
constexpr std::int16_t kSentPalletsOfItem = 1006;
// The largest difference allowed between the last and the first day of the sums per day. The
// message in RefreshList spells the number out in three languages, so all of them change together.
constexpr std::int32_t kMaxDaysSummed = 400;
// Days before this are no period the caller chose.
constexpr std::int32_t kFirstRealDay = 30000;

// The plain overview of the pallets of one line of the sums.
constexpr const char* kPalletsOfLineScreen = "TPalleSumPaller";

// These titles are search keys: the columns are found by them after a fetch. If a title no longer
// matches its column, the list is not sorted by the screen, or the total lacks that figure.
constexpr const char* kTitleNr = "¦Nr¦No¦¦";
constexpr const char* kTitleVare = "¦Vare¦Part¦¦";
constexpr const char* kTitleKasser = "¦Kasser¦Boxes¦Kassar¦¦";
constexpr const char* kTitleKg = "¦Kg¦Kg¦Kg¦¦";

// A lookup's code; a lookup hidden from the login gives none.
std::string Code(const TFKLookup* Lookup) {
  // isHidden() is true for a lookup that was hidden on purpose, not for one whose window is still
  // to be shown, so a constructor can call this before the screen is visible.
  return Lookup && !Lookup->isHidden() ? TrimText(Lookup->Text()) : std::string();
}

std::string CodeAlways(const TFKLookup* Lookup) {
  // The code is sent even while the lookup is hidden, so one the caller has preset still takes
  // part in the filter.
  return Lookup ? TrimText(Lookup->Text()) : std::string();
}

// The packing-house GLN as one more field of the filter, for a packing
// house's login.
std::string GlnField() {
  const TPalletContext ctx = TdBPalle::CurrentContext();
  const std::int64_t gln = ctx.ErPakkeri ? ctx.PakkeriGln : 0;
  // The bar comes together with the number, so another login's filter has no extra field at all:
  // "|A|B|C" against "|A|B|C|123".
  return gln != 0 ? "|" + std::to_string(gln) : std::string();
}

// The first column titled Title in any language, of any kind; -1 when none.
std::int32_t TitledColumn(TView& View, const std::string& Title) {
  // The title is looked for among the columns of one kind at a time, and the lowest kind that has
  // it wins.
  for (std::int32_t kind = 0; kind <= 3; ++kind) {
    std::int32_t col = -1;
    if (View.FindColumn(Title, col, kind, false)) return col;
  }
  return -1;
}

void PaintRequired(QWidget* W) {
  QPalette p = W->palette();
  p.setColor(QPalette::Base, QColor(RedOf(RequiredFieldColor), GreenOf(RequiredFieldColor),
                                    BlueOf(RequiredFieldColor)));
  W->setPalette(p);
}

const char* ClickToChooseText() { return "¦Klikk for valg av produsent¦Click to select producer¦¦"; }

}  // namespace

THookSlot<void(std::int32_t&, std::int32_t&)>& PalletSumDefaultPeriod() {
  // As a local static the slot is made at the first call, and each caller gets the same one
  // whichever module asks first.
  static THookSlot<void(std::int32_t&, std::int32_t&)> slot(
      "PalletSumDefaultPeriod", [](std::int32_t& First, std::int32_t& Last) {
        const std::int32_t today = TodayDayNumber();
        int y = 0, m = 0, d = 0;
        DecodeDateValue(static_cast<double>(today), y, m, d);
        // On 17 March the period becomes 1 March to 16 April: the end is counted in days from
        // today, not to the end of a month.
        First = EncodeDayNumber(1, m, y);
        Last = today + 30;
      });
  return slot;
}

std::string PalletSumTotalText(std::int64_t Boxes, double Kg) {
  // In English, 1250 boxes of 7500 kg read "1250 boxes, 7 500 kg"; the number of boxes is not
  // grouped. Kg without boxes gives no text either.
  if (Boxes <= 0) return {};
  return std::to_string(Boxes) + " " + LanText("¦kasser¦boxes¦kassar¦¦") + ", " +
         FloatGroupedText(0, Kg) + " kg";
}

// ---------------------------------------------------------------------------
// TPalleSumOversikt

TPalleSumOversikt::TPalleSumOversikt(QWidget* Owner, const TScreenArgs& Args, TSubclassTag)
    : TdBForm(Owner, Args.Table, TBareTag{}) {}

// For the store sums alone. While a base constructor runs, C++ calls the base's own ListFilter and
// not a descendant's, so the descendants come in through the tagged constructor and take these
// steps themselves.
TPalleSumOversikt::TPalleSumOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TdBForm(Owner, Args.Table, TBareTag{}) {
  SetFormName("PalleSumOversikt");
  viewType_ = Args.ViewType > 0 ? Args.ViewType : 1003;
  variant_ = Args.ViewNo > 0 ? Args.ViewNo : kSumVariant;
  // The lookups have to exist before ListFilter reads them for InitOverview below.
  BuildFilterRow(false, false);
  InitOverview(viewType_, variant_, 0, 0, 0, producerFp_, ListFilter(), 0);
  SetScreenCaption("¦Sum varer på pallelager¦Sum items in pallet store¦¦");
  building_ = false;
  ListChanged();
  resize(std::max(width(), 900), std::max(height(), 480));
}

// Call it once, before any lookup is read: the item lookups have no start value in the class.
// Controls a screen does not ask for (the dates, the delivery lookups, the per-producer box) stay
// null, which is why other code tests for them.
void TPalleSumOversikt::BuildFilterRow(bool Period, bool DeliveryLookups) {
  TFilterRow bar(TopPanel, "FilterBar", 34, 1200);
  if (Period) bar.Period(Date1, Date2);
  bar.Label("Vare:", "Item:", "Vare:", "LVare");
  FKSalgsOrg = bar.Code("FKSalgsOrg", "SS", 90);
  FKHovedGruppe = bar.Code("FKHovedGruppe", "V1", 90);
  FKUnderGruppe = bar.Code("FKUnderGruppe", "V2|V1", 90);
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  EProdusent = bar.MemberSearch("EProdusent", 220, [this] { ChooseProducer(); });
  EProdusent->SetStr("(" + LanText(ClickToChooseText()) + ")");
  if (DeliveryLookups) {
    bar.NextLine();
    bar.Label("Levering:", "Delivery:", "Levering:", "LLevering");
    FKLevSalgsOrg = bar.Code("FKLevSalgsOrg", "SS", 90);
    FKLevHovedGruppe = bar.Code("FKLevHovedGruppe", "F1", 90);
    FKLevUnderGruppe = bar.Code("FKLevUnderGruppe", "F2|F1", 90);
    FKLevHovedGruppe->FKSlave = FKLevUnderGruppe;
    CPrProdusent = bar.Check("CPrProdusent", "Vis pr produsent", "Show per producer",
                             "Vis pr produsent");
  }
  BtnOppdater = bar.Refresh("BtnOppdater");
  LSum = bar.Figure("LSum", 220);
  bar.Finish();
  TopPanel->setFixedHeight(DeliveryLookups ? 100 : 66);

  // Without DeliveryLookups the last three are null and are passed over. A change that arrives
  // while a constructor fills the lookups ends in Changed(), which drops it as long as building_
  // is set.
  for (TFKLookup* fk : {FKSalgsOrg, FKHovedGruppe, FKUnderGruppe, FKLevSalgsOrg, FKLevHovedGruppe,
                        FKLevUnderGruppe})
    if (fk) fk->OnFKChanged = [this](TFKLookup*) { Changed(); };
  if (CPrProdusent) connect(CPrProdusent, &QCheckBox::clicked, this, [this] { Changed(); });
  connect(BtnOppdater, &QPushButton::clicked, this, [this] { RefreshList(); });

  View->PrintLayouts = "WE";
  ReadOnlyView = true;
  HideAddCopy = true;
  HideDelete = true;
  HideText = true;
  HideDocuments = true;
  BtnVisPaller = AddMsgButton("Vis paller", "Show pallets", kMsgShowPallets, 90, 0);
  if (BtnVisPaller) BtnVisPaller->setObjectName("BtnVisPaller");
}

void TPalleSumOversikt::Changed() {
  if (building_) return;
  RefreshList();
}

std::string TPalleSumOversikt::ListFilter() const {
  // The text before the first bar is empty here; the sums sent or produced put their flags in that
  // place.
  return "|" + CodeAlways(FKSalgsOrg) + "|" + CodeAlways(FKHovedGruppe) + "|" +
         CodeAlways(FKUnderGruppe) + GlnField();
}

void TPalleSumOversikt::RefreshList() {
  if (building_) return;
  Create2(viewType_, variant_, 0, 0, 0, producerFp_, ListFilter());
  ListChanged();
}

void TPalleSumOversikt::SetProducer(std::int32_t Fp, const std::string& Text) {
  // The requests use producerFp_ and the user sees EProdusent, so the two are set together. With 0
  // no producer is chosen and the prompt comes back.
  producerFp_ = Fp;
  EProdusent->SetStr(Fp > 0 ? Text : "(" + LanText(ClickToChooseText()) + ")");
}

void TPalleSumOversikt::ChooseProducer() {
  // A producer's own login keeps its own producer.
  if (LoginProfile.MemberLogin) return;
  SearchMemberRecord(this, dBMedlem, producerFp_, [this](const TMedlemRecord* m) {
    if (m)
      SetProducer(m->Header.RecNo, std::to_string(m->MedlemsNr) + " " + MedlemName(*m));
    else
      SetProducer(0, "");
    RefreshList();
  });
}

void TPalleSumOversikt::ShowPallets() {
  if (!View->RequireOneSelected(windowTitle().toStdString())) return;
  std::int32_t row = -1, fp = 0;
  // The line's Fp is the record number of its item, the same number ListDoubleClicked looks up in
  // dBVare. Here it goes out as P3, but in the sums sent or produced as P4.
  if (!View->NextSelectedFp(row, fp)) return;
  TScreenArgs a;
  a.Table = Table();
  a.ViewType = kStorePalletsOfItem;
  a.ViewNo = kSumVariant;
  a.P1 = 1;
  a.P2 = 0;
  a.P3 = fp;
  a.P4 = producerFp_;
  a.Left = 60;
  a.Top = 60;
  a.Options = {"NoAddCopyDelete"};
  OpenScreen(kPalletsOfLineScreen, this, a);
}

void TPalleSumOversikt::FormMessage(TViewButtonMsg& Msg) {
  if (Msg.Msg == kMsgShowPallets) ShowPallets();
}

void TPalleSumOversikt::ListDoubleClicked(std::int32_t, std::int32_t Fp) {
  // The line's item in its edit form, read-only.
  if (!dBVare || Fp <= 0) return;
  TVareRecord item{};
  if (!dBVare->GetRecord(Fp, &item)) return;
  TRecordEditForm* form = dBVare->CreateEditFormForCopy(this, nullptr, y() + 60, x() + 60, &item,
                                                        std::string(), false);
  auto* edit = dynamic_cast<TdBEdit*>(form);
  if (!edit) return;
  // Set before the form is shown, so that the item cannot be changed from here.
  edit->SetReadOnly(true);
  edit->show();
}

// ---------------------------------------------------------------------------
// TPalleSumSendtOversikt

TPalleSumSendtOversikt::TPalleSumSendtOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TPalleSumOversikt(Owner, Args, TSubclassTag{}) {
  SetFormName("PalleSumSendtOversikt");
  viewType_ = Args.ViewType > 0 ? Args.ViewType : 1005;
  variant_ = Args.ViewNo > 0 ? Args.ViewNo : kSumVariant;
  // The caller's text has the field order ListFilter writes: the flags, three item codes, three
  // delivery codes. The flag is compared in upper case, so "produced" works as well as
  // "Produced,".
  const std::vector<std::string> f = TrimmedFields(Args.Text);
  produced_ = UpperText(FieldAt(f, 0)).find("PRODUCED") != std::string::npos;
  BuildFilterRow(true, true);
  FKSalgsOrg->SetItem(FieldAt(f, 1));
  FKHovedGruppe->SetItem(FieldAt(f, 2));
  FKUnderGruppe->SetItem(FieldAt(f, 3));
  FKLevSalgsOrg->SetItem(FieldAt(f, 4));
  FKLevHovedGruppe->SetItem(FieldAt(f, 5));
  FKLevUnderGruppe->SetItem(FieldAt(f, 6));

  // The caller's period, unless either end is no real day.
  std::int32_t first = Args.P3, last = Args.P4;
  // Both ends are replaced together: P3 0 with P4 46000 gives the default period, not one that
  // ends on day 46000.
  if (first < kFirstRealDay || last < kFirstRealDay) PalletSumDefaultPeriod()(first, last);
  Date1->SetDayNumber(first);
  Date2->SetDayNumber(last);

  if (LoginProfile.MemberLogin && LoginProfile.ProducerLogin) {
    // A producer sees its own pallets: the item groups and the delivery's
    // sales organisation are not its choice.
    producerFp_ = LoginProfile.MemberFp;
    // ChooseProducer returns at once for a member's login, so the user cannot change this
    // producer.
    EProdusent->SetStr(std::to_string(LoginProfile.MemberNo) + " " + LoginProfile.MemberName1 +
                       " " + LoginProfile.MemberName2);
    // Hiding also acts on the filter: Code() gives nothing for a hidden lookup, so item groups and
    // a delivery sales organisation preset by the caller are left out of this login's list.
    FKHovedGruppe->hide();
    FKUnderGruppe->hide();
    FKLevSalgsOrg->hide();
    if (BtnVisPaller) BtnVisPaller->hide();
    // The delivery's main group and sub-group take the item groups' places.
    QWidget* bar = TopPanel->findChild<QWidget*>("FilterBar");
    QLayoutItem* first = bar && bar->layout() ? bar->layout()->itemAt(0) : nullptr;
    if (auto* line = first ? qobject_cast<QBoxLayout*>(first->layout()) : nullptr) {
      // The hidden lookup still holds its place in the line, and its index tells where the
      // delivery's groups go.
      const int at = line->indexOf(FKHovedGruppe);
      for (QWidget* w : {static_cast<QWidget*>(FKLevHovedGruppe), static_cast<QWidget*>(FKLevUnderGruppe)})
        if (QLayout* old = w->parentWidget() ? w->parentWidget()->layout() : nullptr) {
          // A widget sits in one layout at a time, so it leaves its old line before it is put into
          // the first. Removing it from a line that does not hold it changes nothing, so each line
          // can be asked.
          for (int i = 0; i < old->count(); ++i)
            if (QLayout* sub = old->itemAt(i)->layout()) sub->removeWidget(w);
        }
      if (at >= 0) {
        line->insertWidget(at, FKLevHovedGruppe);
        line->insertWidget(at + 1, FKLevUnderGruppe);
      }
    }
  } else if (Args.P2 > 0 && dBMedlem) {
    TMedlemRecord m{};
    // P2 is the producer's record number. If the record cannot be read, the screen starts with no
    // producer chosen.
    if (dBMedlem->GetRecord(Args.P2, &m))
      SetProducer(Args.P2, std::to_string(m.MedlemsNr) + " " + MedlemName(m));
  }
  InitOverview(viewType_, variant_, 0, Date2->GetDayNumber(), Date1->GetDayNumber(), producerFp_,
               ListFilter(), 0);
  SetScreenCaption(produced_ ? "¦Sum varer på paller produsert (velg hovedgruppe)"
                               "¦Sum items on pallets produced (select main group)"
                               "¦Sum varer på pallar produsert (vel hovedgruppe)¦¦"
                             : "¦Sum varer på paller sendt (velg hovedgruppe)"
                               "¦Sum items on pallets sent (select main group)"
                               "¦Sum varer på pallar sendt (vel hovedgruppe)¦¦");
  building_ = false;
  // InitOverview alone neither sorts nor adds up, so the list is fetched through RefreshList,
  // which does nothing until building_ is false.
  RefreshList();
  resize(std::max(width(), 1000), std::max(height(), 500));
}

std::string TPalleSumSendtOversikt::ListFilter() const {
  std::string flags;
  if (produced_) flags += "Produced,";
  if (CPrProdusent && CPrProdusent->isChecked()) flags += "PrProducer,";
  // Produced pallets per producer, with ZADO and EPLE as the item's codes and nothing else chosen,
  // give "Produced,PrProducer,|ZADO|EPLE|||||0". Empty codes keep their bars, so each field stays
  // in its place.
  return flags + "|" + CodeAlways(FKSalgsOrg) + "|" + Code(FKHovedGruppe) + "|" +
         Code(FKUnderGruppe) + "|" + Code(FKLevSalgsOrg) + "|" + CodeAlways(FKLevHovedGruppe) +
         "|" + CodeAlways(FKLevUnderGruppe) + "|0" + GlnField();
}

void TPalleSumSendtOversikt::RefreshList() {
  if (building_) return;
  // The columns are dropped before each request, so column numbers from an earlier list no longer
  // hold and are looked up by title below.
  View->ClearColumns();
  Create2(viewType_, variant_, 0, Date2->GetDayNumber(), Date1->GetDayNumber(), producerFp_,
          ListFilter());
  const bool perProducer = CPrProdusent && CPrProdusent->isChecked();
  // Lines per producer are sorted by the "Nr" column, lines per item by the item's name.
  const std::int32_t sortCol = TitledColumn(*View, perProducer ? kTitleNr : kTitleVare);
  if (sortCol >= 0) View->SortByColumn(sortCol, true);
  // The total of boxes and kg, each cell as the nearest whole number.
  boxes_ = 0;
  kg_ = 0;
  std::int32_t boxCol = -1, kgCol = -1;
  const bool haveBoxes = View->FindColumn(kTitleKasser, boxCol, 1, true);
  const bool haveKg = View->FindColumn(kTitleKg, kgCol, 1, true);
  // A cell that is blank or no whole number adds nothing: box cells of 12, blank and 30 give 42. A
  // column that was not found leaves its total at 0.
  for (std::int32_t line = 0; line < View->LineCount(); ++line) {
    std::int32_t v = 0;
    if (haveBoxes && ParseIntText(TrimText(View->Cell(line, boxCol)), v)) boxes_ += v;
    if (haveKg && ParseIntText(TrimText(View->Cell(line, kgCol)), v)) kg_ += v;
  }
  LSum->setText(QString::fromStdString(PalletSumTotalText(boxes_, kg_)));
  ListChanged();
}

void TPalleSumSendtOversikt::ShowPallets() {
  if (!View->RequireOneSelected(windowTitle().toStdString())) return;
  std::int32_t row = -1, fp = 0;
  if (!View->NextSelectedFp(row, fp)) return;
  // The line's producer when the lines are per producer; the view's own
  // producer choice stays as it is.
  const std::int32_t member =
      CPrProdusent && CPrProdusent->isChecked() ? View->LineTag(row) : 0;
  TScreenArgs a;
  a.Table = Table();
  a.ViewType = kSentPalletsOfItem;
  a.ViewNo = kSumVariant;
  a.P1 = 1;
  a.P2 = Date2->GetDayNumber();
  a.P3 = Date1->GetDayNumber();
  a.P4 = fp;
  // With producer 57 and no delivery codes this is "M=57,Produced|||" for produced pallets; a list
  // per item of pallets sent gives "M=0,|||".
  a.Text = "M=" + std::to_string(member) + "," + (produced_ ? "Produced" : "") + "|" +
           CodeAlways(FKLevSalgsOrg) + "|" + CodeAlways(FKLevHovedGruppe) + "|" +
           CodeAlways(FKLevUnderGruppe);
  a.Left = 60;
  a.Top = 60;
  a.Options = {"NoAddCopyDelete"};
  OpenScreen(kPalletsOfLineScreen, this, a);
}

// ---------------------------------------------------------------------------
// TPalleSumOversiktSendtPrDag

TPalleSumOversiktSendtPrDag::TPalleSumOversiktSendtPrDag(QWidget* Owner, const TScreenArgs& Args)
    : TPalleSumOversikt(Owner, Args, TSubclassTag{}) {
  SetFormName("PalleSumOversiktSendtPrDag");
  viewType_ = Args.ViewType > 0 ? Args.ViewType : 1011;
  variant_ = Args.ViewNo > 0 ? Args.ViewNo : kSumVariant;
  BuildFilterRow(true, false);
  const std::int32_t today = TodayDayNumber();
  Date1->SetDayNumber(today);
  Date2->SetDayNumber(today);
  PaintRequired(FKSalgsOrg);
  PaintRequired(FKHovedGruppe);
  // This screen asks for neither a sub-group nor a producer: ListFilter leaves the sub-group out
  // and the requests send 0 as the producer.
  FKUnderGruppe->hide();
  EProdusent->hide();
  if (BtnVisPaller) BtnVisPaller->hide();
  InitOverview(viewType_, variant_, 0, today, today, 0, ListFilter(), 0);
  SetScreenCaption("¦Sum varer sendt pr dag¦Sum items sent per day¦¦");
  building_ = false;
  ListChanged();
  resize(std::max(width(), 900), std::max(height(), 480));
}

std::string TPalleSumOversiktSendtPrDag::ListFilter() const {
  return "|" + CodeAlways(FKSalgsOrg) + "|" + CodeAlways(FKHovedGruppe) + GlnField();
}

void TPalleSumOversiktSendtPrDag::RefreshList() {
  if (building_) return;
  const std::int32_t from = Date1->GetDayNumber(), to = Date2->GetDayNumber();
  // A refused period leaves the list as it was, since the check comes before the request.
  if (to - from > kMaxDaysSummed) {
    UiBridge().MessageDlg(
        "¦Max 400 dager kan summeres¦Max 400 days can be summed¦Max 400 dagar kan summerast¦¦",
        TMsgDlgType::Error, mbOK);
    return;
  }
  Create2(viewType_, variant_, 0, to, from, 0, ListFilter());
  ListChanged();
}

// Takes the place of the base's item form, so a double click opens nothing here.
void TPalleSumOversiktSendtPrDag::ListDoubleClicked(std::int32_t, std::int32_t) {}

// ---------------------------------------------------------------------------
// Screens

void RegisterPalletSumScreens() {
  // The function given here runs when the screen is opened and reads dBPalle then, so the table
  // need only exist by that time.
  RegisterScreen(PalleSumOversiktScreen, [](QWidget* Owner, const TScreenArgs& Args) -> QWidget* {
    return NewOverview<TPalleSumOversikt>(Owner, Args, dBPalle, PalleSumOversiktScreen);
  });
  RegisterScreen(PalleSumSendtOversiktScreen, [](QWidget* Owner, const TScreenArgs& Args) -> QWidget* {
    return NewOverview<TPalleSumSendtOversikt>(Owner, Args, dBPalle, PalleSumSendtOversiktScreen);
  });
  RegisterScreen(PalleSumOversiktSendtPrDagScreen,
                 [](QWidget* Owner, const TScreenArgs& Args) -> QWidget* {
                   return NewOverview<TPalleSumOversiktSendtPrDag>(
                       Owner, Args, dBPalle, PalleSumOversiktSendtPrDagScreen);
                 });
  // The pallets of one line: the plain overview of the pallet table.
  RegisterScreen(kPalletsOfLineScreen, [](QWidget* Owner, const TScreenArgs& Args) -> QWidget* {
    return NewOverview<TdBForm>(Owner, Args, dBPalle, kPalletsOfLineScreen);
  });
  RegisterComparisonScreens();
  // The pallets by the day sent or made.
  for (const char* name : {PalleOversiktSentScreen, "TPalleOversiktSent"})
    RegisterScreen(name, [](QWidget* Owner, const TScreenArgs& Args) -> QWidget* {
      // Both names open the same screen, and it is given the one name PalleOversiktSentScreen in
      // either case.
      return NewOverview<TPalleOversiktSent>(Owner, Args, dBPalle, PalleOversiktSentScreen);
    });
  // The store overview also under the name the pallet-building row gives it.
  RegisterScreen("TPalleBuildOversikt", [](QWidget* Owner, const TScreenArgs& Args) -> QWidget* {
    return NewOverview<TPalleOversikt>(Owner, Args, dBPalle, "TPalleBuildOversikt");
  });
}

#include "moc_PalleSumOversikt.cpp"
