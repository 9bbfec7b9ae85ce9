/*
 * Edits a pallet: its head (whereabouts, temperatures, switches) and a grid with one row per
 * pallet line. Head fields are bound to the pallet record and stored with OK, while a grid row
 * writes its line as soon as a cell is left, so a new pallet is stored when it is shown. Each row
 * keeps the last accepted count beside the cell's text, and the difference drives the stock. A new
 * pallet's packages are booked when it is saved. On OK the deliveries whose package counts changed
 * are reported, and waybills are updated when asked for.
 */
#include "pallets/edit/PalleEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "deliveries/LeveringSelectLeveringScreens.h"
#include "deliveries/MyLevering.h"
#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/labels/PalleLapp.h"
#include "pallets/thermo/ETI_BlueTooth.h"
#include "products/MyVare.h"
#include "products/ProductScreens.h"
#include "sorting/KontrollVegeScreens.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/print/LabelSetup.h"

// ---------------------------------------------------------------------------
// TLevKasseClass

TLevKasseClass::TRow& TLevKasseClass::RowOf(std::int32_t LevFp, std::int32_t VareFp) {
  // One row is kept per pair of delivery and item. The reference returned is good until the next
  // new pair is added, as that can move the rows; the callers use it at once.
  for (TRow& r : rows_)
    if (r.LevFp == LevFp && r.VareFp == VareFp) return r;
  rows_.push_back(TRow{LevFp, VareFp, 0, 0});
  return rows_.back();
}

// Packages without a delivery are not tracked, as there is no delivery to report to.
void TLevKasseClass::AddLoaded(std::int32_t LevFp, std::int32_t VareFp, std::int32_t Packages) {
  if (LevFp > 0) RowOf(LevFp, VareFp).Loaded += Packages;
}

void TLevKasseClass::AddSaved(std::int32_t LevFp, std::int32_t VareFp, std::int32_t Packages) {
  if (LevFp > 0) RowOf(LevFp, VareFp).Saved += Packages;
}

// Sums the loaded packages of the delivery over its items and forgets those rows, so a second call
// for the same delivery gives 0. The cursor is held within the shortened list.
std::int32_t TLevKasseClass::TakeDeliveryPackages(std::int32_t LevFp) {
  if (LevFp <= 0) return 0;
  std::int32_t sum = 0;
  for (auto it = rows_.begin(); it != rows_.end();) {
    if (it->LevFp == LevFp) {
      sum += it->Loaded;
      it = rows_.erase(it);
    } else {
      ++it;
    }
  }
  cursor_ = std::min(cursor_, rows_.size());
  return sum;
}

// Goes on from where the last call stopped; ResetCursor starts again. If 10 packages move from
// delivery 5 to 7, row 5 has 10 loaded and 0 saved, row 7 has 0 and 10, and both are returned. A
// delivery that changed for two items is returned twice.
bool TLevKasseClass::NextChangedDelivery(std::int32_t& LevFp) {
  while (cursor_ < rows_.size()) {
    const TRow& r = rows_[cursor_++];
    if (r.Loaded != r.Saved) {
      LevFp = r.LevFp;
      return true;
    }
  }
  LevFp = 0;
  return false;
}

// One set of settings for the program, made at the first call; the reference lets callers change
// it.
TPalleEditSettings& PalleEditSettings() {
  static TPalleEditSettings settings;
  return settings;
}

// ---------------------------------------------------------------------------
// Helpers

namespace palleedit {

// At most Count characters (whole UTF-8 characters).
std::string CutChars(const std::string& Text, std::size_t Count) {
  // Bytes of the form 10xxxxxx continue a character and are not counted. "blå" cut to 2 stops at
  // the first byte of "å" and gives "bl", so a character is not split.
  std::size_t chars = 0;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    if ((static_cast<unsigned char>(Text[i]) & 0xC0) != 0x80) {
      if (chars == Count) return Text.substr(0, i);
      ++chars;
    }
  }
  return Text;
}

// Blank or unreadable text gives 0, so a caller cannot tell it from a typed 0.
double ParseNumber(const TMyEdit* Edit) {
  double v = 0;
  if (!ParseFloatText(TrimText(Edit->GetStr()), v)) return 0;
  return v;
}

// Values below 1 stand for no time and show as empty text.
std::string TimeText(double DateTime) { return DateTime >= 1 ? DateTimeText(true, DateTime) : std::string(); }

double ParseTime(const TMyEdit* Edit) {
  const double v = ParseDateTimeText(TrimText(Edit->GetStr()));
  return v > 0 ? v : 0;
}

// What the edit holds: the old value when its text still reads as the old
// value's text (the texts round), else the value typed.
double KeptTime(const TMyEdit* Edit, double Old) {
  // A stored 14:30:25 shows as 14:30. Reading that text back would lose the seconds at each save,
  // so an untouched text returns the stored value.
  return TrimText(Edit->GetStr()) == TimeText(Old) ? Old : ParseTime(Edit);
}
// The same for numbers: a stored 12.34 shows as 12.3 and stays 12.34 unless the text is changed.
double KeptNumber(const TMyEdit* Edit, const std::string& OldText, double Old) {
  return TrimText(Edit->GetStr()) == OldText ? Old : ParseNumber(Edit);
}

// A measured 0 degrees has a time and is shown; a 0 without a time means not measured and stays
// empty. A value other than 0 is shown even without a time.
std::string TempText(double Value, double Time) {
  return Time >= 1 || Value != 0 ? FloatText(1, Value) : std::string();
}

// The combo of the pallet types.
class TComboFiller : public TCodeCombo {
 public:
  // Lets the code-list filler, which knows only the TCodeCombo interface, fill a Qt combo. The
  // combo is not owned.
  explicit TComboFiller(QComboBox* Combo) : combo_(Combo) {}
  void Clear() override { combo_->clear(); }
  void AddItem(const std::string& text) override { combo_->addItem(QString::fromStdString(text)); }
  int ItemCount() const override { return combo_->count(); }
  void SetItemIndex(int index) override { combo_->setCurrentIndex(index); }

 private:
  QComboBox* combo_;
};

}  // namespace palleedit

using namespace palleedit;

// ---------------------------------------------------------------------------
// The head

namespace {

using R = TPalleRecord;

// Width of a field of a date and time.
constexpr int kTimeWidth = 120;
// Width of a temperature.
constexpr int kTempWidth = 60;

// A date and time of the pallet shown as text. A text left as it was shown
// keeps the stored value (the text rounds to the minute); a text that reads
// as no date and time is 0. KeepWhenEmpty: such a text leaves the stored
// value alone.
TMyEdit* BindTime(TRecordBuilder<R>& F, TMyEdit* Edit, double R::*Field, bool KeepWhenEmpty = false) {
  const auto value = record_rows::FieldValue(Field);
  F.Bind(
      Edit, [=](const R& r) { Edit->SetStr(TimeText(value.Get(r))); },
      [=](R& r) {
        // The comparison needs the record's old value, so it is made before the new one is set.
        const double kept = KeptTime(Edit, value.Get(r));
        if (kept > 0 || !KeepWhenEmpty) value.Set(r, kept);
        return true;
      });
  return Edit;
}

// A number of the pallet shown with one decimal; a text left as it was
// shown keeps the stored value. Time: the measuring time of a temperature,
// whose value shows empty while it was never measured.
TMyEdit* BindNumber(TRecordBuilder<R>& F, TMyEdit* Edit, double R::*Field, double R::*Time = nullptr) {
  const auto value = record_rows::FieldValue(Field);
  auto shown = [=](const R& r) {
    if (!Time) return FloatText(1, value.Get(r));
    return TempText(value.Get(r), record_rows::FieldValue(Time).Get(r));
  };
  F.Bind(
      Edit, [=](const R& r) { Edit->SetStr(shown(r)); },
      [=](R& r) {
        // The text is built once more from the value still in the record and compared with the
        // edit; this has to come before the value is replaced.
        value.Set(r, KeptNumber(Edit, shown(r), value.Get(r)));
        return true;
      });
  return Edit;
}

// A memo that shows a text of the pallet and never changes it.
template <std::size_t N>
TMyMemo* ShowMemo(TRecordBuilder<R>& F, TMyMemo* Memo, ShortStr<N> R::*Field) {
  F.Bind(
      Memo, [=](const R& r) { Memo->SetText((r.*Field).get()); }, [](R&) { return true; });
  return Memo;
}

TMyMemo* NamedMemo(QWidget* Parent, const char* Name, int Width, int Height) {
  auto* m = new TMyMemo(Parent);
  m->setObjectName(Name);
  m->setFixedSize(Width, Height);
  return m;
}

}  // namespace

TPalleWhereabouts::TPalleWhereabouts(TRecordBuilder<R>& F) : TRecordPanel(F, TPanelBox::Here) {
  QWidget* at = F.Target();
  EPalleNr = Rule(Add("¦Pallenummer¦Pallet number¦Pallenummer¦¦", NamedEdit(at, "EPalleNr", 90, eInt)),
                  {.ReadOnly = true});
  EPalleNr->SetTag(TPalleEdit::PalleNrTag);
  // The number is the server's: shown, never read back.
  F.Bind(EPalleNr, [this](const R& r) { EPalleNr->SetInt(record_rows::FieldValue(&R::PalleNr).Get(r)); },
         [](R&) { return true; });
  // The time the pallet was made cannot be blanked: an empty or unreadable text leaves the stored
  // one. The sent and position times below can be cleared to 0.
  ELaget = BindTime(F, Add("¦Laget¦Made¦Laga¦¦", NamedEdit(at, "ELaget", kTimeWidth)), &R::DatoLaget, true);
  ESendt = BindTime(F, Add("¦Sendt¦Sent¦Sendt¦¦", NamedEdit(at, "ESendt", kTimeWidth)), &R::DatoSendt);
  EPos = TextField(&R::Pos, "EPos");
  EPos->setFixedWidth(kTimeWidth);
  EPosDato = BindTime(F, NamedEdit(at, "EPosDato", 110), &R::PosDato);
  AddRow("¦Posisjon¦Position¦Posisjon¦¦", {EPos, EPosDato});
  ESpor = Text("¦Spor¦Track¦Spor¦¦", &R::Spor, "ESpor");
  ETurNr = Text("¦Tur nr¦Trip no¦Tur nr¦¦", &R::TurNr, "ETurNr");
  ETranspFaktRef = Text("¦Trans.Fakt.¦Transp.Inv.¦Trans.Fakt.¦¦", &R::TranspFaktRef, "ETranspFaktRef");
  for (TMyEdit* e : {ESpor, ETurNr, ETranspFaktRef}) e->setFixedWidth(kTimeWidth);
  // The earlier positions are the server's log: shown, never typed.
  MPosHistorikk = ShowMemo(F, Add("", NamedMemo(at, "MPosHistorikk", 234, 69)), &R::PosHistorikk);
  SetMemoEditable(MPosHistorikk, false);
}

TPalleTemperatures::TPalleTemperatures(TRecordBuilder<R>& F) : TRecordPanel(F, TPanelBox::Column) {
  QWidget* at = F.Target();
  ETransport = BindNumber(F, Add("¦Transport¦Transport¦Transport¦¦", NamedEdit(at, "ETransport", kTempWidth)),
                          &R::TransportTemp);
  auto measured = [&](const std::string& Caption, const char* Name, double R::*Value, double R::*Time,
                      TMyEdit*& TimeEdit) {
    // The time edit takes the value's name with "Tid" added, as in "ETempInn" and "ETempInnTid".
    // The value is returned and the time edit handed out through the reference.
    TMyEdit* e = BindNumber(F, NamedEdit(at, Name, kTempWidth), Value, Time);
    TimeEdit = BindTime(F, NamedEdit(at, std::string(Name) + "Tid", 110), Time);
    AddRow(Caption, {e, TimeEdit});
    return e;
  };
  ETempInn = measured("¦Inn på lager¦Into store¦Inn på lager¦¦", "ETempInn", &R::TempInn, &R::TempInnTid,
                      ETempInnTid);
  ETempUt = measured("¦Ut av lager¦Out of store¦Ut av lager¦¦", "ETempUt", &R::TempUt, &R::TempUtTid,
                     ETempUtTid);
  ETempKontroll = measured("¦Kontroll¦Check¦Kontroll¦¦", "ETempKontroll", &R::TempKontroll,
                           &R::TempKontrollTid, ETempKontrollTid);
  CPalleType = Add("¦Palletype¦Pallet type¦Palletype¦¦", Named(new QComboBox(at), "CPalleType"));
  CPalleType->setFixedWidth(174);
  // Needed only while the combo is being filled, so it can be a local object.
  TComboFiller filler(CPalleType);
  FillPalleTypeCombo(static_cast<std::uint16_t>(CurrentLan), filler);
  // A type beyond the list shows the last entry, and a combo with nothing selected (-1) is read
  // back as 0.
  F.Bind(
      CPalleType,
      [this](const R& r) { CPalleType->setCurrentIndex(std::min<int>(r.PalleType, CPalleType->count() - 1)); },
      [this](R& r) {
        r.PalleType = static_cast<std::uint8_t>(std::max(0, CPalleType->currentIndex()));
        return true;
      });
  // Days usable are never negative.
  EDagerHoldbar = Count("¦Dager holdbar¦Days usable¦Dagar haldbar¦¦",
                        TEntryValue<R, std::int32_t>{
                            [](const R& r) { return record_rows::FieldValue(&R::DagerHoldbar).Get(r); },
                            [](R& r, std::int32_t v) { record_rows::FieldValue(&R::DagerHoldbar).Set(r, std::max(0, v)); }},
                        "EDagerHoldbar", {.Width = kTempWidth});
  // Typed only while the pallet is weighed (the form switches it).
  EKgNetto = BindNumber(F, NamedEdit(at, "EKgNetto", 80), &R::KgNetto);
  EKgNetto->SetEditable(false);
  // The boxes are the sum of the lines.
  EKasser = Rule(NamedEdit(at, "EKasser", 44, eInt), {.ReadOnly = true});
  // The box count is not bound to the record; RecordLoaded and UpdateTotals fill it from the rows.
  AddRow("¦Kg netto¦Kg net¦Kg netto¦¦",
         {EKgNetto, NamedLabel(at, "LKasser", "Kasser", "Boxes", "Kassar"), EKasser});
}

TPalleSwitches::TPalleSwitches(TRecordBuilder<R>& F) : TRecordPanel(F, TPanelBox::Column) {
  QWidget* at = F.Target();
  CDeaktiver = Check("¦Deaktiver¦Deactivate¦Deaktiver¦¦", &R::Deaktivert, "CDeaktiver");
  CHalvfabrikat = Check("¦Halvfabrikat¦Semi-finished¦Halvfabrikat¦¦", &R::Halvfabrikat, "CHalvfabrikat");
  CVeies = Check("¦Veies¦Weighed¦Vegast¦¦", &R::Veies, "CVeies");
  CVeies->setToolTip(QString::fromStdString(
      LanText("¦Overstyr kg (kun for storsekk/storkass/bulk)¦Override kg (only big bags, big boxes, bulk)¦"
              "Overstyr kg (berre for storsekk/storkasse/bulk)¦¦")));
  // The note takes typing; its lines are stored with CR LF.
  MMerknad = Memo("", &R::Merknad, "MMerknad", {.Width = 210, .Height = 69, .Wide = true});
  // The packing house that packed the pallet.
  LPakkeri = Add("", NamedLabel(at, "LPakkeri", ""));
  LPakkeri->setMinimumWidth(210);
  LPakkeri->setVisible(PalleEditSettings().PakkeriMode);
  F.Bind(LPakkeri, [this](const R& r) { LPakkeri->setText(QString::fromStdString(r.Pakkeri.get())); },
         [](R&) { return true; });
}

// ---------------------------------------------------------------------------
// Construction

TPalleEdit::TPalleEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                       const void* Record, const std::string& Caption)
    : TBuiltEdit(Owner, SourceGrid, Table, TableNo, Record, Caption),
      Whereabouts(Fields),
      Temperatures(Fields),
      Switches(Fields) {
  // The three head panels are members built before this body runs. What follows adds the grid, the
  // buttons and the signals, with positions taken from the height the head ended up with.
  setObjectName("PalleEdit");
  Panel->setObjectName("Head");
  // The captions keep the names the screens know them by.
  const std::pair<QWidget*, const char*> captions[] = {
      {EPalleNr, "LPalleNr"},   {ELaget, "LLaget"},         {ESendt, "LSendt"},
      {EPos, "LPos"},           {ESpor, "LSpor"},           {ETurNr, "LTurNr"},
      {ETranspFaktRef, "LTranspFaktRef"}, {ETransport, "LTransport"}, {ETempInn, "LTempInn"},
      {ETempUt, "LTempUt"},     {ETempKontroll, "LTempKontroll"}, {CPalleType, "LPalleType"},
      {EDagerHoldbar, "LDagerHoldbar"}, {EKgNetto, "LKgNetto"}};
  // A field without a caption of its own is passed over.
  for (const auto& [field, name] : captions)
    if (TMyLabel* l = Fields.CaptionOf(field)) l->setObjectName(name);
  Panel->adjustSize();
  const int top = Panel->height() + 4;

  // The line grid below the head: its column heads and rows stand at fixed
  // places, the heads over their cells.
  static const struct {
    const char* name;
    const char* bokmal;
    const char* english;
    int x, w;
  } heads[] = {{"LHVare", "Vare", "Item", 0, 200},           {"LHAntall", "Antall", "Count", 202, 56},
               {"LHEnhet", "Enhet", "Unit", 260, 60},         {"LHLevNr", "Lev.nr", "Deliv.no", 322, 64},
               {"LHUnderGruppe", "Sort", "Variety", 388, 80}, {"LHMedlem", "Produsent", "Grower", 470, 180},
               {"LHFraktBrev", "Fraktbrev", "Waybill", 652, 64}, {"LHDato", "Dato", "Date", 718, 96}};
  // The x values count from the grid's left edge, which stands at 8 in the form. They repeat the
  // cell positions in AddRow, so a column must be moved in both places.
  for (const auto& h : heads) PlaceLabel(NamedLabel(this, h.name, h.bokmal, h.english, h.bokmal), 8 + h.x, top + 3, h.w);
  LRetur = PlaceLabel(NamedLabel(this, "LRetur", "Retur", "Returned", "Retur"), 8 + 816, top + 3, 50);
  // This label's hidden state also tells AddRow whether new rows show their returned packages.
  LRetur->setVisible(false);
  RowBox = new QScrollArea(this);
  RowBox->setObjectName("RowBox");
  // Has room for four rows; further rows are reached by scrolling.
  RowBox->setGeometry(8, top + 22, 884, RowHeight * 4 + 4);
  RowBox->setFrameShape(QFrame::NoFrame);
  rowPanel_ = new QWidget();
  rowPanel_->setObjectName("RowPanel");
  rowPanel_->resize(868, RowHeight);
  // The scroll area takes ownership of the panel, which was made without a parent for that reason.
  RowBox->setWidget(rowPanel_);

  // The buttons below the grid, beside cancel and save.
  const int by = RowBox->geometry().bottom() + 13;
  CloseBtn->move(8, by);
  OKBtn->move(88, by);
  auto button = [&](const char* Name, const char* Bokmal, const char* English, int Tag, int X, int W) {
    TMyBitBtn* b = NamedButton(this, Name, Bokmal, English, "");
    b->SetTag(Tag);
    b->SetUserLevel(0);
    b->setGeometry(X, by, W, 25);
    return b;
  };
  BtnProduktEtikett = button("BtnProduktEtikett", "Produktetikett", "Product label", 1, 168, 100);
  BtnProduktEtikettPrint = button("BtnProduktEtikettPrint", "Produktetikett", "Product label", 2, 272, 100);
  BtnProduktEtikettPrint->setToolTip(QString::fromStdString(LanText("¦Skriv ut direkte¦Print directly¦¦")));
  BtnTransportEtikett = button("BtnTransportEtikett", "Transportetikett", "Transport label", 1, 376, 110);
  BtnTransportEtikettPrint = button("BtnTransportEtikettPrint", "Transportetikett", "Transport label", 2, 490, 110);
  BtnEtikettOppsett = button("BtnEtikettOppsett", "Etikett oppsett", "Label setup", 0, 604, 100);
  BtnLeggTil = button("BtnLeggTil", "Legg til", "Add", 0, 708, 80);
  BtnOverstyr = button("BtnOverstyr", "Overstyr levering", "Override delivery", 0, 792, 110);
  ShowTransportLabelButtons(false);
  BtnEtikettOppsett->setVisible(false);
  BtnOverstyr->setVisible(false);
  resize(std::max(904, Panel->width() + 8), by + 35);
  baseHeight_ = height();

  connect(BtnProduktEtikett, &QPushButton::clicked, this, [this] { ProductLabel(false); });
  connect(BtnProduktEtikettPrint, &QPushButton::clicked, this, [this] { ProductLabel(true); });
  connect(BtnTransportEtikett, &QPushButton::clicked, this, [this] { TransportLabel(false); });
  connect(BtnTransportEtikettPrint, &QPushButton::clicked, this, [this] { TransportLabel(true); });
  connect(BtnLeggTil, &QPushButton::clicked, this, [this] { AddRow(); });
  connect(BtnEtikettOppsett, &QPushButton::clicked, this, [this] {
    TSetupLabelPrinter setup(this, PalletLabelSetupNr, "¦Palleetikett¦Pallet label¦¦");
    // The setup window is a local object and must not delete itself when it closes.
    setup.SetFreeOnClose(false);
    setup.ShowModal();
  });
  connect(BtnOverstyr, &QPushButton::clicked, this, [this] { OverstyrLevering(); });
  connect(CVeies, &QCheckBox::clicked, this, [this] { VeiesClicked(); });
  // The typed weight is spread on the rows only while weighing is switched on, and not while the
  // form is being destroyed.
  connect(EKgNetto, &QLineEdit::editingFinished, this, [this] {
    if (kgEditable_ && !closing_) KgNettoExit();
  });
  // Typing a temperature whose time is empty stamps the time.
  const std::pair<TMyEdit*, TMyEdit*> temps[] = {
      {ETempInn, ETempInnTid}, {ETempUt, ETempUtTid}, {ETempKontroll, ETempKontrollTid}};
  for (const auto& [value, time] : temps)
    connect(value, &QLineEdit::textEdited, this, [time] {
      if (TrimText(time->GetStr()).empty()) time->SetStr(TimeText(NowDateTime()));
    });

  TempTimer = new QTimer(this);
  // Checks for a new thermometer reading about three times a second.
  TempTimer->setInterval(300);
  connect(TempTimer, &QTimer::timeout, this, [this] { TempTimerTick(); });
  TempTimer->start();

  // From here on there is at least one row; RecordLoaded relies on that when it takes the first
  // one.
  AddRow();
  AnchorAtCurrentSize(this);
}

TPalleEdit::~TPalleEdit() {
  // Hiding the form while it goes moves the focus out of a cell; nothing
  // is to be written then.
  closing_ = true;
  // Stopped before the members go, so that no tick reaches a form half taken down.
  TempTimer->stop();
}

void TPalleEdit::ShowTransportLabelButtons(bool Visible) {
  BtnTransportEtikett->setVisible(Visible);
  BtnTransportEtikettPrint->setVisible(Visible);
}

// ---------------------------------------------------------------------------
// Rows

std::int32_t PalleEditRowOf(const TPalleEdit& Form, const QObject* Cell) {
  // Compares the object with each cell of each row and gives the row's index, or -1 when it
  // belongs to none. The signal handlers use this to find the row at the moment of the signal.
  for (std::size_t i = 0; i < Form.Rows.size(); ++i) {
    const TPalleEditRow& r = Form.Rows[i];
    for (const QObject* o : {static_cast<const QObject*>(r.EVare), static_cast<const QObject*>(r.EAntall),
                             static_cast<const QObject*>(r.EEnhet), static_cast<const QObject*>(r.ELevNr),
                             static_cast<const QObject*>(r.EUnderGruppe), static_cast<const QObject*>(r.EMedlem),
                             static_cast<const QObject*>(r.EFraktBrevNr), static_cast<const QObject*>(r.ERetur),
                             static_cast<const QObject*>(r.DDato)})
      if (o == Cell) return static_cast<std::int32_t>(i);
  }
  return -1;
}

// Makes the cells, connects them and puts the row last. Rows can move in memory when it grows, so
// a TPalleEditRow reference taken before this call must not be used after it.
std::int32_t TPalleEdit::AddRow() {
  const int index = static_cast<int>(Rows.size());
  const int y = index * RowHeight;
  // Names count from 1: the row with index 0 has the cells "EVare1", "EAntall1" and so on.
  const std::string n = std::to_string(index + 1);
  auto edit = [&](const std::string& Name, int X, int W) {
    auto* e = new TMyEdit(rowPanel_);
    e->setObjectName(QString::fromStdString(Name + n));
    e->setGeometry(X, y, W, 21);
    // A child widget added to a parent that is already visible stays hidden until it is shown
    // explicitly.
    e->show();
    return e;
  };
  TPalleEditRow row;
  row.EVare = edit("EVare", 0, 200);
  row.EAntall = edit("EAntall", 202, 56);
  row.EEnhet = edit("EEnhet", 260, 60);
  row.ELevNr = edit("ELevNr", 322, 64);
  row.EUnderGruppe = edit("EUnderGruppe", 388, 80);
  row.EMedlem = edit("EMedlem", 470, 180);
  row.EFraktBrevNr = edit("EFraktBrevNr", 652, 64);
  row.DDato = new TMyDate(rowPanel_);
  row.DDato->setObjectName(QString::fromStdString("DDato" + n));
  row.DDato->setGeometry(718, y, 96, 21);
  row.DDato->show();
  row.ERetur = edit("ERetur", 816, 50);
  // isHidden tells what was set on the label itself. isVisible would also be false while the whole
  // form is not shown yet.
  row.ERetur->setVisible(!LRetur->isHidden());
  // Packages, delivery number and returned packages are whole numbers.
  for (TMyEdit* e : {row.EAntall, row.ELevNr, row.ERetur}) e->SetDataType(eInt);
  row.EVare->SetEditable(false);  // chosen through the item search
  for (TMyEdit* e : {row.EEnhet, row.EUnderGruppe, row.EMedlem, row.EFraktBrevNr}) e->SetEditable(false);
  // The date of the row above, today for the first.
  row.DDato->SetDayNumber(Rows.empty() ? TodayDayNumber() : Rows.back().DDato->GetDayNumber());
  // Rows added after access was limited must be as closed as those that were there at the time.
  if (limited_) SetRowReadOnly(row, true);

  // Item and delivery open choosers on a click, which eventFilter catches for these two cells.
  row.EVare->installEventFilter(this);
  row.ELevNr->installEventFilter(this);
  // The handlers capture the cell and not the row: row is a local variable, and its copy in Rows
  // can move, while the widget stays where it is.
  TMyEdit* antall = row.EAntall;
  connect(antall, &QLineEdit::textEdited, this, [this, antall] {
    if (!closing_) PackagesChanged(PalleEditRowOf(*this, antall));
  });
  // Focus also leaves cells while rows are being replaced or the form is going; nothing may be
  // written then.
  connect(antall, &QLineEdit::editingFinished, this, [this, antall] {
    if (!loading_ && !closing_) PackagesExit(PalleEditRowOf(*this, antall));
  });
  TMyEdit* lev = row.ELevNr;
  // editingFinished also comes when the focus merely passes through. DeliveryExit clears a number
  // it does not find among recent deliveries, so without this mark an older delivery would be lost
  // by tabbing past it.
  connect(lev, &QLineEdit::textEdited, this, [lev] { lev->setProperty("typed", true); });
  connect(lev, &QLineEdit::editingFinished, this, [this, lev] {
    if (!loading_ && !closing_ && lev->property("typed").toBool()) {
      lev->setProperty("typed", false);
      DeliveryExit(PalleEditRowOf(*this, lev));
    }
  });
  TMyDate* date = row.DDato;
  connect(date, &QLineEdit::editingFinished, this, [this, date] {
    if (!loading_ && !closing_) DateExit(PalleEditRowOf(*this, date));
  });
  TMyEdit* retur = row.ERetur;
  connect(retur, &QLineEdit::editingFinished, this, [this, retur] {
    if (!loading_ && !closing_) ReturExit(PalleEditRowOf(*this, retur));
  });

  Rows.push_back(row);
  rowPanel_->resize(rowPanel_->width(), RowHeight * static_cast<int>(Rows.size()));
  return index;
}

// Acts when the mouse button is released, and returns true for a click it has used so that the
// cell does not handle it as well.
bool TPalleEdit::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::MouseButtonRelease) {
    const std::int32_t row = PalleEditRowOf(*this, Watched);
    if (row >= 0) {
      TPalleEditRow& r = Rows[static_cast<std::size_t>(row)];
      if (Watched == r.EVare && !limited_ && !ReadOnly()) {
        ItemCellClick(row);
        return true;
      }
      // A filled delivery cell does not open the chooser, so a click there can place the cursor
      // for typing.
      if (Watched == r.ELevNr && !r.ELevNr->isReadOnly() && TrimText(r.ELevNr->GetStr()).empty()) {
        DeliveryCellClick(row);
        return true;
      }
    }
  }
  return TdBEdit::eventFilter(Watched, Event);
}

// The cells not named here are read-only from the start and need no switching. The item cell is
// disabled, since it is filled by clicking and not by typing.
void TPalleEdit::SetRowReadOnly(TPalleEditRow& Row, bool ReadOnly) {
  for (TMyEdit* e : {Row.EAntall, Row.ELevNr, Row.ERetur}) e->SetEditable(!ReadOnly);
  Row.DDato->setReadOnly(ReadOnly);
  Row.EVare->setEnabled(!ReadOnly);
}

// Reads what the cell shows now. Row.Antall is the count last accepted when the cell was left; the
// two differ while the user types.
std::int32_t TPalleEdit::RowPackages(const TPalleEditRow& Row) const {
  return static_cast<std::int32_t>(std::lround(ParseNumber(Row.EAntall)));
}

// A weighed row keeps its weighed kg, say 735. Without one, 40 packages of 18 kg give 720.
double TPalleEdit::RowKg(const TPalleEditRow& Row) const {
  return Row.Kg > 0 ? Row.Kg : RowPackages(Row) * Row.KgPrEnhet;
}

// Works from the cell texts, so both totals follow each key typed. The net weight shown is
// replaced by the sum of the rows.
void TPalleEdit::UpdateTotals() {
  double kg = 0;
  std::int32_t packages = 0;
  for (const TPalleEditRow& r : Rows) {
    kg += RowKg(r);
    packages += RowPackages(r);
  }
  EKgNetto->SetStr(FloatText(1, kg));
  EKasser->SetInt(packages);
}

// Tells a move to the buttons from a move on in the grid: no further row is prepared when the user
// is about to save or cancel.
bool TPalleEdit::FocusOnSaveOrCancel() const {
  const QWidget* focus = QApplication::focusWidget();
  return focus == OKBtn || focus == CloseBtn;
}

// A pallet moves the stock only until it is sent and only while it was made less than StockDays
// ago; both limits apply to each booking that asks here.
bool PalletStockFollows(const TPalleRecord& Pallet) {
  return Pallet.DatoSendt < 1 && NowDateTime() - Pallet.DatoLaget < TPalleEdit::StockDays;
}

// Change is signed: packages put on the pallet are positive, packages taken off negative.
void BookPalletStock(const TPalleRecord& Pallet, std::int32_t VareFp, std::int32_t Change) {
  if (dBVare && VareFp > 0 && Change != 0 && PalletStockFollows(Pallet))
    dBVare->ChangeStock(VareFp, Change);
}

// The line is read before it is deleted, because its count is needed afterwards. Deleting a line
// of 40 packages books -40. If the delete is refused the stock is left alone, and a line that was
// already inactive or unreadable is not booked.
bool DeletePalletLineAndStock(std::int32_t LineFp, const TPalleRecord& Pallet) {
  if (LineFp <= 0 || !dBPalleItem) return false;
  auto line = std::make_unique<TPalleItemRecord>();
  const bool read = dBPalleItem->ReadRecordMode2(LineFp, line.get()) && TdbView::IsActive(line.get());
  if (!dBPalleItem->DeleteRecord(LineFp, 0, 0, 0, std::string())) return false;
  if (read) BookPalletStock(Pallet, line->VareFp, -line->Antall);
  return true;
}

// False for a new pallet, whose packages are booked together when it is saved; booking them row by
// row as well would count them twice.
bool TPalleEdit::StockFollows() const {
  const TPalleRecord& p = *static_cast<const TPalleRecord*>(const_cast<TPalleEdit*>(this)->EditRecord());
  return !newPallet_ && PalletStockFollows(p);
}

// The flag is added to those already set. newPallet_ is set too, because it is what the stock code
// of this form tests.
void TPalleEdit::MarkNewPallet() {
  TPalleRecord& p = Pallet();
  SetHeaderFlags(&p, static_cast<std::uint8_t>(HeaderFlags(&p) | RecFlagNew));
  newPallet_ = true;
}

// Setting stockBooked_ makes NewPalletStock empty from now on, so a second call books nothing.
void TPalleEdit::BookNewPalletIntoStock() {
  if (dBVare)
    for (const auto& [vareFp, packages] : NewPalletStock()) dBVare->ChangeStock(vareFp, packages);
  stockBooked_ = true;
}

// One pair of item and packages per row. An item on two rows gives two pairs, which add up when
// booked. Empty for an existing pallet, one already booked, or one that stock does not follow.
std::vector<std::pair<std::int32_t, std::int32_t>> TPalleEdit::NewPalletStock() const {
  std::vector<std::pair<std::int32_t, std::int32_t>> out;
  const TPalleRecord& p = *static_cast<const TPalleRecord*>(const_cast<TPalleEdit*>(this)->EditRecord());
  if (!newPallet_ || stockBooked_ || !PalletStockFollows(p)) return out;
  for (const TPalleEditRow& r : Rows) {
    const std::int32_t packages = RowPackages(r);
    if (r.VareFp > 0 && packages != 0) out.emplace_back(r.VareFp, packages);
  }
  return out;
}

void TPalleEdit::ChangeStock(std::int32_t VareFp, std::int32_t Change) {
  if (dBVare && VareFp > 0 && Change != 0) dBVare->ChangeStock(VareFp, Change);
}

bool TPalleEdit::EnsurePalletStored() { return EnsureRecNo(); }

// Removes stored lines that carry nothing. Both the accepted and the shown count must be 0, and
// the stored line is read again because returned packages or a settlement mark, which the row does
// not keep, are reasons to leave it.
void TPalleEdit::DropEmptyLines() {
  if (!dBPalleItem || limited_ || ReadOnly()) return;
  auto line = std::make_unique<TPalleItemRecord>();
  for (TPalleEditRow& r : Rows) {
    if (r.LineFp <= 0 || r.Antall != 0 || RowPackages(r) != 0) continue;
    if (!dBPalleItem->GetRecord(r.LineFp, line.get()) || line->Antall != 0 || line->Retur != 0 ||
        line->AvregnNr != 0)
      continue;
    if (dBPalleItem->DeleteRecord(r.LineFp, 0, 0, 0, std::string())) r.LineFp = 0;
  }
}

// Creates, updates or deletes the stored line so that it matches the row. Callers must have set
// r.Antall first, since that and not the cell's text is what is written. True also means that
// there was nothing to store.
bool TPalleEdit::WriteRowLine(std::int32_t Row) {
  if (Row < 0 || Row >= GetLineCount() || !dBPalleItem) return false;
  TPalleEditRow& r = Rows[static_cast<std::size_t>(Row)];
  // A row without packages carries nothing: it gets no line (the empty row
  // at the end, and a row prepared with the item of the row above), and a
  // line whose packages went to 0 goes, unless the grower settlement has
  // marked it (the mark stays with the line, at 0 packages).
  auto line = std::make_unique<TPalleItemRecord>();
  if (r.Antall == 0) {
    if (r.LineFp <= 0) return true;
    // A settled line falls through to the writing below and is stored with 0 packages.
    const bool settled = dBPalleItem->GetRecord(r.LineFp, line.get()) && line->AvregnNr != 0;
    if (!settled) {
      if (!dBPalleItem->DeleteRecord(r.LineFp, 0, 0, 0, std::string())) return false;
      r.LineFp = 0;
      return true;
    }
  }
  // The line points to its pallet by record number, so the pallet must have one before the line is
  // made.
  if (!EnsurePalletStored()) return false;
  // An existing line is read first so that fields the row does not hold, such as the waybill line
  // and returned packages, survive the write.
  if (r.LineFp <= 0 || !dBPalleItem->GetRecord(r.LineFp, line.get())) {
    dBPalleItem->InitRecord(line.get());
    line->Header.ChangedBy.set(CurrentUser.Code.get());
    line->PalleFp = Pallet().Header.RecNo;
    line->FraktBrevItemFp = 0;
  }
  line->VareFp = r.VareFp;
  line->VareNavn.set(r.EVare->GetStr());
  line->Enhet.set(r.EEnhet->GetStr());
  line->KgPrEnhet = r.KgPrEnhet;
  line->Antall = r.Antall;
  line->LevFp = r.LevFp;
  line->LevNr = r.LevNr;
  line->UnderGruppe.set(r.EUnderGruppe->GetStr());
  line->MedlemFp = r.MedlemFp;
  line->MedlemNr = r.MedlemNr;
  line->MedlemNavn.set(r.MedlemNavn);
  line->Dato = r.DDato->GetDayNumber();
  line->Kg = r.Kg;
  line->LinjeMerke = r.LinjeMerke;
  if (!dBPalleItem->WriteRecord(line.get())) return false;
  // Keeps the number a new line has got, so that the next write updates the same line instead of
  // making another.
  r.LineFp = line->Header.RecNo;
  return true;
}

// Puts an item on the row, or removes it when Item is null, then stores the row and moves on to
// the count.
void TPalleEdit::SetRowItem(std::int32_t Row, const TVareRecord* Item) {
  if (Row < 0 || Row >= GetLineCount()) return;
  TPalleEditRow& r = Rows[static_cast<std::size_t>(Row)];
  if (Item) {
    ETransport->SetStr(FloatText(1, Item->Temperatur));
    // Days already given are kept: the item's shelf life is used only when the field is below 1.
    // The transport temperature above is replaced by each item chosen.
    if (EDagerHoldbar->GetInt() < 1 && Item->Holdbarhet > 0) EDagerHoldbar->SetInt(Item->Holdbarhet);
    r.VareFp = Item->Header.RecNo;
    r.EVare->SetStr(Item->Navn.get());
    r.EEnhet->SetStr(Item->Enhet.get());
    r.KgPrEnhet = Item->KgPrEnhet;
  } else {
    r.VareFp = 0;
    r.EVare->SetStr("");
    r.EEnhet->SetStr("");
    r.KgPrEnhet = 0;
  }
  // Only the first row is offered the item's number per pallet; further rows start with an empty
  // count. This fills the cell only: r.Antall changes when PackagesExit accepts the count.
  r.EAntall->SetStr(Row == 0 && Item && Item->AntPrPalle > 0 ? std::to_string(Item->AntPrPalle) : std::string());
  WriteRowLine(Row);
  r.EAntall->setFocus();
}

void TPalleEdit::ItemCellClick(std::int32_t Row) {
  if (Row < 0 || Row >= GetLineCount() || !dBVare) return;
  std::int32_t fp = Rows[static_cast<std::size_t>(Row)].VareFp;
  // fp goes in as the present item and comes back as the chosen one.
  const std::int32_t result = SearchVareWithClear(this, std::string(), fp);
  if (result == mrOk) {
    auto item = std::make_unique<TVareRecord>();
    if (dBVare->GetRecord(fp, item.get())) SetRowItem(Row, item.get());
  } else if (result == 3) {  // the choice cleared
    SetRowItem(Row, nullptr);
  }
}

// Runs for each key typed and stores nothing; the line and the stock wait until the cell is left.
// The row becomes the one that the override button works on.
void TPalleEdit::PackagesChanged(std::int32_t Row) {
  if (Row < 0) return;
  UpdateTotals();
  CurrentRow = Row;
}

// Takes over the typed count when the cell is left, writes the line and books the difference. An
// unchanged count writes nothing, so passing through the cell has no effect on the line.
void TPalleEdit::PackagesExit(std::int32_t Row, bool PrepareNext) {
  if (Row < 0 || Row >= GetLineCount()) return;
  TPalleEditRow& r = Rows[static_cast<std::size_t>(Row)];
  const std::int32_t packages = RowPackages(r);
  if (packages != r.Antall) {
    const std::int32_t old = r.Antall;
    // Must come before WriteRowLine, which stores this value and deletes the line when it is 0.
    r.Antall = packages;
    WriteRowLine(Row);
    // Only the difference is booked: from 40 to 46 packages adds 6, and from 46 to 0 takes 46
    // away.
    if (StockFollows()) ChangeStock(r.VareFp, packages - old);
  }
  if (PrepareNext && !FocusOnSaveOrCancel()) PrepareNextRow(Row);
}

void TPalleEdit::PrepareNextRow(std::int32_t Row) {
  if (Row < 0 || Row >= GetLineCount()) return;
  // The references below are taken after this, because adding a row can move the others.
  if (Row == GetLineCount() - 1) AddRow();
  TPalleEditRow& r = Rows[static_cast<std::size_t>(Row)];
  TPalleEditRow& next = Rows[static_cast<std::size_t>(Row + 1)];
  // Copies date, item, unit and weight down, so that the user need only type the next count. A
  // next row that already has an item is left as it is.
  if (r.VareFp > 0 && next.VareFp <= 0) {
    next.DDato->SetDayNumber(r.DDato->GetDayNumber());
    next.EVare->SetStr(r.EVare->GetStr());
    next.EEnhet->SetStr(r.EEnhet->GetStr());
    next.KgPrEnhet = r.KgPrEnhet;
    next.VareFp = r.VareFp;
    // Its line is written when it gets packages.
    next.Antall = 0;
  }
}

void TPalleEdit::DeliveryCellClick(std::int32_t Row) {
  if (Row < 0 || Row >= GetLineCount()) return;
  TPalleEditRow& r = Rows[static_cast<std::size_t>(Row)];
  if (r.ELevNr->isReadOnly()) return;
  CurrentRow = Row;
  // The chooser opens right below the cell, so the cell's lower left corner is turned into screen
  // coordinates.
  const QPoint below = r.ELevNr->mapToGlobal(QPoint(0, r.ELevNr->height()));
  auto chosen = std::make_unique<TLeveringRecord>();
  // The day the pallet was made, without the time of day, is where the chooser starts.
  const std::int32_t result =
      SelectLeveringForPallet(this, static_cast<std::int32_t>(std::floor(Pallet().DatoLaget)), r.LevFp, below.x(),
                              below.y(), *chosen);
  if (result == LeveringSelectChosen)
    SetRowDelivery(Row, *chosen);
  else if (result == LeveringSelectRemoved)
    ClearRowDelivery(Row);
}

// Looks the typed number up among the deliveries of the last 90 days. Exactly one hit is accepted;
// none, several, or a blank number clear the row's delivery.
void TPalleEdit::DeliveryExit(std::int32_t Row) {
  if (Row < 0 || Row >= GetLineCount() || !dBLevering) return;
  TPalleEditRow& r = Rows[static_cast<std::size_t>(Row)];
  CurrentRow = Row;
  const std::int32_t number = r.ELevNr->GetInt();
  const std::int32_t today = TodayDayNumber();
  std::int32_t count = 0;
  const std::int32_t fp = number > 0 ? dBLevering->FindLeveringByNr(0, number, today - 90, today, count) : 0;
  auto delivery = std::make_unique<TLeveringRecord>();
  if (fp > 0 && count == 1 && dBLevering->GetRecord(fp, delivery.get())) {
    SetRowDelivery(Row, *delivery);
    // After a hit the work goes on in the next row's count, unless the user has gone to save or
    // cancel.
    if (!FocusOnSaveOrCancel()) {
      PrepareNextRow(Row);
      if (Row + 1 < GetLineCount()) Rows[static_cast<std::size_t>(Row + 1)].EAntall->setFocus();
    }
  } else {
    ClearRowDelivery(Row);
  }
}

// Copies the delivery's number, producer and variety to the row and stores the line. The
// producer's name is also kept by itself, because the cell shows it joined with the member number.
void TPalleEdit::SetRowDelivery(std::int32_t Row, const TLeveringRecord& Delivery) {
  if (Row < 0 || Row >= GetLineCount()) return;
  TPalleEditRow& r = Rows[static_cast<std::size_t>(Row)];
  r.LevFp = Delivery.Header.RecNo;
  r.LevNr = Delivery.LeveringNr;
  r.MedlemFp = Delivery.MedlemFp;
  r.MedlemNr = Delivery.MedlemNr;
  r.MedlemNavn = Delivery.ProdusentNavn.get();
  r.ELevNr->SetStr(std::to_string(Delivery.LeveringNr));
  r.EUnderGruppe->SetStr(Delivery.Undergruppe.get());
  r.EMedlem->SetStr(std::to_string(Delivery.MedlemNr) + " " + Delivery.ProdusentNavn.get());
  // A home-packed delivery brings its own box count, rounded to whole packages (23.6 becomes 24),
  // but a count already typed on the row is not replaced.
  if (RowPackages(r) == 0 && Delivery.HjemmePakket) {
    const std::int32_t packages = static_cast<std::int32_t>(std::lround(Delivery.AntKasser));
    r.EAntall->SetStr(std::to_string(packages));
    r.Antall = packages;
    // A new pallet's packages go into stock when it is saved.
    if (packages > 0 && !newPallet_) ChangeStock(r.VareFp, packages);
    UpdateTotals();
  }
  WriteRowLine(Row);
}

// Takes the delivery and the producer off the row and its stored line; item and packages stay.
void TPalleEdit::ClearRowDelivery(std::int32_t Row) {
  if (Row < 0 || Row >= GetLineCount()) return;
  TPalleEditRow& r = Rows[static_cast<std::size_t>(Row)];
  r.LevFp = r.LevNr = r.MedlemFp = r.MedlemNr = 0;
  r.MedlemNavn.clear();
  r.ELevNr->SetStr("");
  r.EUnderGruppe->SetStr("");
  r.EMedlem->SetStr("");
  // Writes just the delivery fields into the stored line and does not go through WriteRowLine. A
  // row without a line is cleared on the form alone.
  if (r.LineFp > 0 && dBPalleItem) {
    auto line = std::make_unique<TPalleItemRecord>();
    if (dBPalleItem->GetRecord(r.LineFp, line.get())) {
      line->LevFp = line->LevNr = line->MedlemFp = line->MedlemNr = 0;
      line->UnderGruppe.set("");
      line->MedlemNavn.set("");
      dBPalleItem->WriteRecord(line.get());
    }
  }
}

void TPalleEdit::DateExit(std::int32_t Row) {
  if (Row < 0 || Row >= GetLineCount()) return;
  // Without a stored line the date waits in its cell; WriteRowLine takes it from there when the
  // line is made.
  if (Rows[static_cast<std::size_t>(Row)].LineFp > 0) WriteRowLine(Row);
}

// Returned packages are written straight to the stored line, as the row does not keep them. A row
// without a line, or an unchanged number, writes nothing.
void TPalleEdit::ReturExit(std::int32_t Row) {
  if (Row < 0 || Row >= GetLineCount() || !dBPalleItem) return;
  TPalleEditRow& r = Rows[static_cast<std::size_t>(Row)];
  if (r.LineFp <= 0) return;
  auto line = std::make_unique<TPalleItemRecord>();
  if (!dBPalleItem->GetRecord(r.LineFp, line.get())) return;
  const std::int32_t retur = r.ERetur->GetInt();
  if (retur == line->Retur) return;
  line->Retur = retur;
  SetRecChangeFlags(1, *line);
  dBPalleItem->WriteRecord(line.get());
}

// ---------------------------------------------------------------------------
// Builders' operations

bool TPalleEdit::FindLineRow(std::int32_t LineFp, std::int32_t& Row) const {
  // Row is -1 when no row has the line, also for a LineFp of 0, which would otherwise match rows
  // not stored yet.
  Row = -1;
  if (LineFp <= 0) return false;
  for (std::size_t i = 0; i < Rows.size(); ++i)
    if (Rows[i].LineFp == LineFp) {
      Row = static_cast<std::int32_t>(i);
      return true;
    }
  return false;
}

void TPalleEdit::FocusLineCount(std::int32_t Row) {
  // Does nothing while the form is not shown.
  if (isVisible() && Row >= 0 && Row < GetLineCount()) Rows[static_cast<std::size_t>(Row)].EAntall->setFocus();
}

std::int32_t TPalleEdit::GetRowPackages(std::int32_t Row) const {
  if (Row < 0 || Row >= GetLineCount()) return 0;
  return RowPackages(Rows[static_cast<std::size_t>(Row)]);
}

bool TPalleEdit::GetLine(std::int32_t Row, TPalleEditRow& Out) const {
  if (Row < 0 || Row >= GetLineCount()) return false;
  // A copy of the row: its numbers no longer follow the form, but its cell pointers still lead to
  // the form's own widgets.
  Out = Rows[static_cast<std::size_t>(Row)];
  return true;
}

// ---------------------------------------------------------------------------
// Net weight

void TPalleEdit::VeiesClicked() {
  // Ticking opens the net weight for typing if the rows with an item all have the same one,
  // because the weight is later shared out per package. Unticking drops the weighed kg and goes
  // back to the items' own weights.
  if (CVeies->isChecked()) {
    std::int32_t first = 0;
    for (const TPalleEditRow& r : Rows) {
      if (r.VareFp <= 0) continue;
      if (first == 0) first = r.VareFp;
      if (r.VareFp != first) {
        UiBridge().MessageDlg(
            "¦Vekt kan bare settes om det er samme vare på pallen¦Weight can only be set on similar items¦"
            "Vekt kan berre registrerast om det er samme vare på pallen¦¦",
            TMsgDlgType::Error, mbOK);
        // Unticking by code emits no click, so this does not lead back into the handler.
        CVeies->setChecked(false);
        return;
      }
    }
    kgEditable_ = true;
    EKgNetto->SetEditable(true);
    return;
  }
  double kgPerPackage = 0;
  std::int32_t packages = 0;
  for (TPalleEditRow& r : Rows) {
    packages += RowPackages(r);
    // The last row that has a weight per package sets it for the total: 40 packages at 18 kg show
    // 720.
    if (r.KgPrEnhet > 0) kgPerPackage = r.KgPrEnhet;
    r.Kg = 0;
    // The pointer difference gives the row's index in Rows.
    if (r.LineFp > 0) WriteRowLine(static_cast<std::int32_t>(&r - Rows.data()));
  }
  kgEditable_ = false;
  EKgNetto->SetEditable(false);
  EKgNetto->SetStr(FloatText(1, packages * kgPerPackage));
}

// Shares the typed net weight by packages: 735 kg on rows of 30 and 19 packages is 15 kg each, so
// the rows get 450 and 285.
void TPalleEdit::KgNettoExit() {
  std::int32_t packages = 0;
  for (const TPalleEditRow& r : Rows) packages += RowPackages(r);
  const double net = ParseNumber(EKgNetto);
  const double perPackage = packages > 0 ? net / packages : 0;
  // With weighing off, no packages, or 0.01 kg or less per package, the rows get 0, which makes
  // RowKg use the item's weight again.
  const bool weighed = CVeies->isChecked() && perPackage > 0.01;
  for (std::size_t i = 0; i < Rows.size(); ++i) {
    TPalleEditRow& r = Rows[i];
    r.Kg = weighed ? perPackage * RowPackages(r) : 0;
    if (r.LineFp > 0) WriteRowLine(static_cast<std::int32_t>(i));
  }
}

// ---------------------------------------------------------------------------
// Override delivery

void TPalleEdit::OverstyrLevering() {
  // Works on the row last used, and only if that row has a stored line to change.
  if (CurrentRow < 0 || CurrentRow >= GetLineCount() || !dBPalleItem || !dBLevering) return;
  TPalleEditRow& r = Rows[static_cast<std::size_t>(CurrentRow)];
  if (r.LineFp <= 0) return;
  auto line = std::make_unique<TPalleItemRecord>();
  if (!dBPalleItem->GetRecord(r.LineFp, line.get())) return;
  const std::string who = std::to_string(line->LevNr) + " (" + std::to_string(line->MedlemNr) + " " +
                          line->MedlemNavn.get() + ")";
  // A line the producer has been settled for keeps its delivery.
  if (line->AvregnNr >= 1) {
    UiBridge().MessageDlg(who +
                              " ¦er avregnet, kan ikke endre¦producer is payed, can not change¦"
                              "er avrekna, kan ikkje endrast¦¦",
                          TMsgDlgType::Error, mbOK);
    return;
  }
  auto old = std::make_unique<TLeveringRecord>();
  // The present delivery gives the day for the search and the groups that the new one is compared
  // with.
  dBLevering->GetRecord(line->LevFp, old.get());
  std::string answer;
  if (!AskShortStr(this, "¦Nummer¦Number¦Nummer", "¦Bytte¦Replace¦Bytta¦¦ " + who, answer)) return;
  // Text that is not a number gives 0 here.
  const std::int32_t number = static_cast<std::int32_t>(std::lround(std::atof(TrimText(answer).c_str())));
  const std::int32_t oldDay = static_cast<std::int32_t>(std::floor(old->LeveringsDato));
  std::int32_t fp = 0;
  // Searches the producer's deliveries from 180 days before the present delivery until 10 days
  // ahead of today: with the present one on day 45000 the search starts at day 44820.
  if (!dBLevering->SelectLeveringByNr(this, line->MedlemFp, number, oldDay - 180, TodayDayNumber() + 10, fp))
    return;
  auto chosen = std::make_unique<TLeveringRecord>();
  if (!dBLevering->GetRecord(fp, chosen.get())) return;
  auto refuse = [](const std::string& Text) { UiBridge().MessageDlg(Text, TMsgDlgType::Error, mbOK); };
  // Producer, main group and sub group must all match, so the change moves the line between like
  // deliveries and the other fields of the line stay right.
  if (chosen->MedlemFp != line->MedlemFp) {
    refuse("¦Levering må være fra samme produsent¦Delivery must be from the same producer¦¦");
    return;
  }
  if (chosen->Hovedgruppe.get() != old->Hovedgruppe.get()) {
    refuse("¦Hovedgruppe må være lik¦Main group must match¦¦ " + old->Hovedgruppe.get() + " <> " +
           chosen->Hovedgruppe.get());
    return;
  }
  if (chosen->Undergruppe.get() != old->Undergruppe.get()) {
    refuse("¦Undergruppe må være lik¦Sub group must match¦¦ " + old->Undergruppe.get() + " <> " +
           chosen->Undergruppe.get());
    return;
  }
  // The line is read again with its lock just before the change, since the questions above can
  // have taken a while.
  if (!dBPalleItem->ReadAndCheckLock(r.LineFp, line.get())) {
    refuse("¦Palledel er låst, kan ikke endres¦Pallet item is locked, can not change¦"
           "Palledel er låst, kan ikkje endrast¦¦");
    return;
  }
  const std::int32_t oldNumber = line->LevNr;
  line->LevFp = chosen->Header.RecNo;
  line->LevNr = chosen->LeveringNr;
  dBPalleItem->WriteRecord(line.get());
  r.LevFp = line->LevFp;
  r.LevNr = line->LevNr;
  r.ELevNr->SetStr(std::to_string(line->LevNr));
  // The line is already stored at this point; the note stays in the form's memo until the pallet
  // is saved.
  const std::string note = LanText("¦Byttet levering fra¦Swapped delivery from¦Bytta levering frå¦¦ ") +
                           std::to_string(oldNumber) + LanText(" ¦til¦to¦¦ ") + std::to_string(line->LevNr) +
                           LanText(" ¦i pos¦in pos¦¦ ") + std::to_string(CurrentRow) + "\r\n";
  const std::string kept = StoredLines(MMerknad->toPlainText().toStdString());
  // The newest note goes first and the text is cut to 120 characters, so it is the end of the
  // older text that falls away.
  MMerknad->setPlainText(QString::fromStdString(MemoText(CutChars(note + kept, 120))));
}

// ---------------------------------------------------------------------------
// Labels

void TPalleEdit::ProductLabel(bool Direct) {
  // A label needs the pallet's number, so a pallet that cannot get one prints nothing.
  if (!dBPalle || !EnsureRecNo()) return;
  // The form's present values are read into a copy. The label then shows what is typed, while the
  // record being edited stays untouched.
  auto copy = std::make_unique<TPalleRecord>(Pallet());
  FormToRecord(copy.get());
  // With a PDF file name set the label goes there, and Direct has no effect.
  const TPalletLabelOutput output =
      LabelPdfFile.empty() ? TPalletLabelOutput::ToPrinter(Direct) : TPalletLabelOutput::ToPdf(LabelPdfFile);
  PrintPalletLabel(*dBPalle, this, *copy, ProductLabelExtraText, output);
  // Remembered so that AskKeepPalletOfPrintedLabel can ask what to do if the form is left without
  // saving.
  LabelPrinted = true;
}

void TPalleEdit::TransportLabel(bool Direct) {
  // The pallet is named to the print job by its record number, while the transport temperature is
  // taken from the form through the copy. Sender, receiver and the rest come from texts that must
  // be set on the form beforehand.
  if (!dBPalle || !EnsureRecNo()) return;
  auto copy = std::make_unique<TPalleRecord>(Pallet());
  FormToRecord(copy.get());
  TTransportLabelTexts texts;
  texts.SenderName = TranspSenderName;
  texts.SenderAddress = TranspSenderAddress;
  texts.SenderPostNo = TranspSenderPostNo;
  texts.SenderPlace = TranspSenderPlace;
  texts.BuyerRef = TranspBuyerRef;
  texts.ReceiverName = TranspReceiverName;
  texts.ReceiverAddress = TranspReceiverAddress;
  texts.ReceiverPostNo = TranspReceiverPostNo;
  texts.ReceiverPlace = TranspReceiverPlace;
  texts.ViaName = TranspViaName;
  texts.ViaAddress = TranspViaAddress;
  texts.ViaPostNo = TranspViaPostNo;
  texts.ViaPlace = TranspViaPlace;
  texts.WaybillDate = TranspWaybillDate;
  texts.WaybillNo = TranspWaybillNo;
  const TPalletLabelOutput output =
      LabelPdfFile.empty() ? TPalletLabelOutput::ToPrinter(Direct) : TPalletLabelOutput::ToPdf(LabelPdfFile);
  PrintTransportLabelJob(*dBPalle, this, copy->Header.RecNo, copy->TransportTemp, texts, output);
}

// ---------------------------------------------------------------------------
// Thermometer

void TPalleEdit::TempTimerTick() {
  // Without a thermometer, or without a fresh reading, the fields are left alone.
  TETI_BlueTooth* thermo = EtiThermometers();
  if (!thermo) return;
  double celsius = 0;
  if (!thermo->LastFreshTemperature(celsius)) return;
  // The reading goes into the temperature field that has the focus, and its time is renewed with
  // it. With the focus elsewhere nothing changes.
  const QWidget* focus = QApplication::focusWidget();
  const std::pair<TMyEdit*, TMyEdit*> temps[] = {
      {ETempInn, ETempInnTid}, {ETempUt, ETempUtTid}, {ETempKontroll, ETempKontrollTid}};
  for (const auto& [value, time] : temps)
    if (focus == value) {
      value->SetStr(FloatText(1, celsius));
      time->SetStr(TimeText(NowDateTime()));
    }
}

// ---------------------------------------------------------------------------
// Record and form

void TPalleEdit::RecordLoaded(void* Record) {
  // Rebuilds the grid from the stored lines, also when the form moves to another pallet. loading_
  // keeps the cells' handlers from writing while their contents are replaced.
  TdBEdit::RecordLoaded(Record);
  loading_ = true;
  // All rows but the first go; the first is cleared.
  while (Rows.size() > 1) {
    // The row is taken out of Rows before its cells are deleted, so a signal sent by a dying cell
    // finds no row.
    TPalleEditRow r = Rows.back();
    Rows.pop_back();
    for (QWidget* w : std::initializer_list<QWidget*>{r.EVare, r.EAntall, r.EEnhet, r.ELevNr, r.EUnderGruppe,
                                                      r.EMedlem, r.EFraktBrevNr, r.ERetur, r.DDato})
      delete w;
  }
  TPalleEditRow& first = Rows.front();
  for (TMyEdit* e : {first.EVare, first.EAntall, first.EEnhet, first.ELevNr, first.EUnderGruppe, first.EMedlem,
                     first.EFraktBrevNr, first.ERetur})
    e->SetStr("");
  first.DDato->SetDayNumber(TodayDayNumber());
  // Names only the cells, so that assigning it resets the row's record numbers, counts and weights
  // while the widgets are kept.
  const TPalleEditRow blank{first.EVare, first.EAntall, first.EEnhet, first.ELevNr, first.EUnderGruppe,
                            first.EMedlem, first.EFraktBrevNr, first.ERetur, first.DDato};
  first = blank;
  LevKasse.Clear();

  const TPalleRecord& pallet = *static_cast<const TPalleRecord*>(Record);
  std::int32_t total = 0;
  bool ok = true;
  if (pallet.Header.RecNo > 0) {
    if (!dBPalleItem) {
      ok = false;
    } else {
      const std::vector<std::int32_t> lines = dBPalleItem->LinesOfPallet(pallet.Header.RecNo);
      auto line = std::make_unique<TPalleItemRecord>();
      for (const std::int32_t fp : lines) {
        if (!dBPalleItem->GetRecord(fp, line.get())) continue;
        // A line without a date gets the day the pallet was made, and this is stored if the line
        // can be locked.
        if (line->Dato == 0 && dBPalleItem->ReadAndCheckLock(fp, line.get())) {
          line->Dato = static_cast<std::int32_t>(std::floor(pallet.DatoLaget));
          dBPalleItem->WriteRecord(line.get());
        }
        // Each line fills the last, empty row and then adds a new one, so three lines give four
        // rows and there is an empty row at the end to type in.
        const std::int32_t row = GetLineCount() - 1;
        TPalleEditRow& r = Rows[static_cast<std::size_t>(row)];
        r.EVare->SetStr(line->VareNavn.get());
        r.EAntall->SetStr(std::to_string(line->Antall));
        r.EEnhet->SetStr(line->Enhet.get());
        r.ELevNr->SetStr(line->LevNr > 0 ? std::to_string(line->LevNr) : std::string());
        r.EUnderGruppe->SetStr(line->UnderGruppe.get());
        r.EMedlem->SetStr(line->MedlemNr > 0 ? std::to_string(line->MedlemNr) + " " + line->MedlemNavn.get()
                                             : std::string());
        r.EFraktBrevNr->SetStr(line->FraktBrevNr > 0 ? std::to_string(line->FraktBrevNr) : std::string());
        r.ERetur->SetStr(line->Retur != 0 ? std::to_string(line->Retur) : std::string());
        r.DDato->SetDayNumber(line->Dato);
        r.MedlemNr = line->MedlemNr;
        r.MedlemFp = line->MedlemFp;
        r.MedlemNavn = line->MedlemNavn.get();
        r.LevFp = line->LevFp;
        r.LevNr = line->LevNr;
        r.LineFp = line->Header.RecNo;
        r.Antall = line->Antall;
        r.VareFp = line->VareFp;
        r.KgPrEnhet = line->KgPrEnhet;
        r.LinjeMerke = line->LinjeMerke;
        r.Kg = line->Kg;
        total += line->Antall;
        // Remembers the packages per delivery as they were stored; saving compares the form with
        // this.
        LevKasse.AddLoaded(line->LevFp, line->VareFp, line->Antall);
        AddRow();
      }
    }
  }
  EKasser->SetInt(total);
  loading_ = false;
  if (!ok) {
    UiBridge().MessageDlg("Pallet Edit ERROR in Next/Prev, please notify Brimvalden", TMsgDlgType::Error, mbOK);
    // The close waits until control is back in the event loop, since the form is still being
    // loaded here.
    QTimer::singleShot(0, this, [this] { UnlockAndClose(); });
  }
}

void TPalleEdit::RecordToForm(const void* Record) {
  TPalleRecord& p = Pallet();
  // The edit record may be the very one passed in; copying memory onto itself is not allowed with
  // memcpy.
  if (Record != &p) std::memcpy(&p, Record, sizeof p);
  // A pallet without a time made gets the present one, before it is stored.
  if (p.DatoLaget < 1) p.DatoLaget = NowDateTime();
  // A new pallet is stored at once so that it has its numbers.
  if (p.Header.RecNo <= 0 && AppendNewRecord()) appendedFp_ = p.Header.RecNo;
  // New when this form stored it, or when a builder handed it over as a
  // new record.
  newPallet_ = (appendedFp_ > 0 && p.Header.RecNo == appendedFp_) ||
               (HeaderFlags(&p) & RecFlagNew) != 0;
  stockBooked_ = false;
  // Lets the save ask its question only when the pallet was deactivated during this edit.
  wasDeactivated_ = p.Deaktivert != 0;
  // Passes the form's own record on, because it may just have got its number and its time.
  TBuiltEdit::RecordToForm(&p);
}

void TPalleEdit::AfterFill(const TPalleRecord& p) {
  // A pallet stored as weighed opens with its net weight ready for typing.
  kgEditable_ = p.Veies != 0;
  EKgNetto->SetEditable(kgEditable_);
  const bool sent = p.DatoSendt > 100;
  // Returned packages exist only for a pallet that has been sent, so the column is hidden until
  // then.
  LRetur->setVisible(sent);
  for (TPalleEditRow& r : Rows) r.ERetur->setVisible(sent);
  if (sent) {
    // Once the pallet is sent, its made and sent times can be changed only by users with a level
    // below 11.
    const bool editable = CurrentUser.Level < 11;
    ELaget->SetEditable(editable);
    ESendt->SetEditable(editable);
  }
  // A sent pallet can be deactivated only when the Rett26 setting is on.
  CDeaktiver->setEnabled(p.DatoSendt < 100 || PalleEditSettings().Rett26);
  if (PalleEditSettings().SporPaakrevd && !sent) ESpor->setProperty("required", true);
}

void TPalleEdit::FormShow() {
  // The focus stays where the edit form puts it (the pallet is filled
  // line by line, not from its head).
  TdBEdit::FormShow();
  TPalleRecord& p = Pallet();
  if (!newPallet_) {
    // Asked for only when the opener has not already given the lock information.
    if (!LockInfoGiven && dBPalle) dBPalle->GetPalletLockInfo(p.Header.RecNo, LockInfo);
    ApplyLimitedAccess();
  }
  UpdateTotals();
  if (newPallet_) OpenCheckWeighing();
}

// Closes the fields that a locked waybill or an invoice depends on and gives the reason in the
// caption, for instance "(Consignment 812 is locked/sent, Invoice 3390)". With neither of them the
// form stays open for editing.
void TPalleEdit::ApplyLimitedAccess() {
  const bool waybill = LockInfo.FraktBrevLaast != 0;
  const bool invoiced = LockInfo.Fakturert != 0;
  if (!waybill && !invoiced) return;
  // Besides the cells closed below, this stops the item search and the removal of empty lines, and
  // closes rows added later.
  limited_ = true;
  std::string caption = "¦Begrenset tilgang pga¦Limited access because¦Begrensa adgang pga¦¦: (";
  std::string text = LanText(caption);
  if (waybill)
    text += LanText("¦Fraktbrev¦Consignment¦¦ ") + std::to_string(LockInfo.FraktBrevNr) +
            LanText(" ¦er låst/sendt¦is locked/sent¦¦");
  if (waybill && invoiced) text += ", ";
  if (invoiced) text += LanText("¦Faktura¦Invoice¦¦ ") + std::to_string(LockInfo.FakturaNr);
  text += ")";
  SetCaption(text);
  ESendt->SetEditable(false);
  EKgNetto->SetEditable(false);
  kgEditable_ = false;
  CVeies->setEnabled(false);
  CPalleType->setEnabled(false);
  for (TPalleEditRow& r : Rows) SetRowReadOnly(r, true);
  BtnLeggTil->setVisible(false);
  // With access limited, changing a line's delivery is left as a separate operation for those with
  // the Rett51 setting.
  BtnOverstyr->setVisible(PalleEditSettings().Rett51);
}

void TPalleEdit::OpenCheckWeighing() {
  const TPalleEditSettings& s = PalleEditSettings();
  const std::int32_t every = s.KontrollVegPalleAnt;
  const std::int32_t number = Pallet().PalleNr;
  // With 50 set, pallet 150 opens the check weighing and 151 does not. A setting of 0 or below
  // turns it off.
  if (every <= 0 || number <= 0 || number % every != 0) return;
  TScreenArgs args;
  args.Text = s.KontrollVegPalleFK;
  args.Left = x() + 100;
  args.Top = y() + 100;
  args.Place = false;
  QWidget* form = OpenScreen(KontrollVegeNewScreen, this, args);
  if (form) form->move(x() + 100, y() + 100);
  CheckWeighingForm = form;
}

// Saves in a fixed order: the question, the empty lines, the changed deliveries, the base class's
// save, and last the stock and the waybills, which need the pallet stored. Any other sender goes
// straight to the base class.
void TPalleEdit::OKBtnClick(QObject* Sender) {
  if (Sender && Sender != OKBtn) {
    TdBEdit::OKBtnClick(Sender);
    return;
  }
  TPalleRecord& p = Pallet();
  // Asked when a sent pallet was active at loading and has now been ticked as deactivated;
  // anything but yes leaves the form open and unsaved.
  if (!wasDeactivated_ && CDeaktiver->isChecked() && p.DatoSendt > 100 &&
      UiBridge().MessageDlg("¦Sette palle som er sendt inaktiv¦Set sent pallet as inactive¦"
                            "Setja sendt palle som inaktiv¦¦ ?",
                            TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  SetRecChangeFlags(1, p);
  DropEmptyLines();
  // Sets the form's counts against those loaded; after this, the rows whose two counts differ name
  // the deliveries to report.
  for (const TPalleEditRow& r : Rows) LevKasse.AddSaved(r.LevFp, r.VareFp, RowPackages(r));
  LevKasse.ResetCursor();
  std::int32_t levFp = 0;
  while (LevKasse.NextChangedDelivery(levFp))
    if (dBLevering) dBLevering->NotifyPalletsChanged(levFp);
  const TPalleEditSettings& s = PalleEditSettings();
  if (s.ErPakkeri && s.JusterLevKasser && !(dBPalle && dBPalle->BuildingFromDelivery)) SetRecChangeFlags(4, p);
  // The record number, the waybill switch and the stock changes are taken now, because the form
  // may be deleted by the time the save returns.
  const std::int32_t fp = p.Header.RecNo;
  const bool updateWaybills = UpdateWaybillsOnSave;
  const auto intoStock = NewPalletStock();
  // Becomes null if the form is deleted during the save.
  QPointer<TPalleEdit> self(this);
  TdBEdit::OKBtnClick(OKBtn);
  // Saved when the form has closed.
  const bool saved = !self || self->Closed();
  if (saved && dBVare) {
    for (const auto& [vareFp, packages] : intoStock) dBVare->ChangeStock(vareFp, packages);
    if (self) self->stockBooked_ = true;
  }
  if (updateWaybills && dBFraktBrev && fp > 0 && saved) dBFraktBrev->UpdateFromPallet(fp);
}

// For a form left without saving after its label was printed. Undo means that the pallet can be
// dropped, Stored that it was kept, and NotStored that the user wanted it kept but the write
// failed.
TPrintedLabelAnswer AskKeepPalletOfPrintedLabel(TPalleEdit* Form) {
  if (!Form || !Form->LabelPrinted || !dBPalle) return TPrintedLabelAnswer::Undo;
  const std::string question =
      LanText("¦Pallelapp er skrevet ut men palle ikke lagret¦Label printed but pallet not "
              "stored¦Pallelapp er skreven ut men palle ikkje lagret¦¦") +
      "\r\n" +
      LanText("¦Bruk pallelapp og lagre pallen¦Use label and save pallet¦Bruk pallelappen "
              "og lagre pallen¦¦");
  if (UiBridge().MessageDlg(question, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return TPrintedLabelAnswer::Undo;
  auto pallet = std::make_unique<TPalleRecord>();
  std::memcpy(pallet.get(), Form->EditRecord(), sizeof *pallet);
  bool stored = dBPalle->WriteRecord(pallet.get());
  if (!stored && pallet->Header.RecNo > 0) {
    // The form gave the lock up when it closed: taken again for the write.
    auto held = std::make_unique<TPalleRecord>();
    if (dBPalle->ReadAndLock(pallet->Header.RecNo, held.get()) && TdbView::IsLockedByMe(held.get())) {
      // The header just read belongs to the lock now held, so it is put back after the form's
      // contents have been copied over the record.
      const TRecordHeader header = held->Header;
      std::memcpy(held.get(), Form->EditRecord(), sizeof *held);
      held->Header = header;
      stored = dBPalle->WriteRecord(held.get());
      if (stored) *pallet = *held;
    }
  }
  if (!stored) return TPrintedLabelAnswer::NotStored;
  // Kept as saved: a new pallet's packages go into stock.
  Form->BookNewPalletIntoStock();
  // The record now counts as an ordinary stored pallet: neither new nor locked. The other flags
  // are kept.
  SetHeaderFlags(pallet.get(),
                 static_cast<std::uint8_t>(HeaderFlags(pallet.get()) & ~(RecFlagNew | RecFlagLocked)));
  // Gives the form's record the stored state, including its present header.
  std::memcpy(Form->EditRecord(), pallet.get(), sizeof *pallet);
  return TPrintedLabelAnswer::Stored;
}

#include "moc_PalleEdit.cpp"
