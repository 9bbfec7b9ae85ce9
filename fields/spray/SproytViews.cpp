// When each field was last treated, and the product usage of a year.

#include "fields/spray/SproytViews.h"

#include <QComboBox>
#include <QHBoxLayout>

#include <algorithm>

#include "fields/MySproyt.h"
#include "fields/spray/SproytViewsCommon.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

// Builds two lists without adding or copying: when fields were last treated, and how much product
// was used in a year. Filter changes and a newly chosen grower lead to RefreshList, which requests
// the view from the stored grower and the current boxes, sorts by the first column and calls
// ListChanged. The usage list overrides ListChanged so that its total follows the lines. As long
// as building_ is true RefreshList does nothing, so each constructor clears it just before
// InitOverview.
constexpr const char* kSproytSelectProducer = "¦Velg produsent¦Select Producer¦Vel produsent";
constexpr const char* kSproytClickProducer =
    "(¦Klikk for å velge produsent¦Click to select¦Klikk for å velja produsent¦¦)";

// Trims before cutting to 30, so blanks around the text do not count towards the length.
std::string SproytViewCode(const TFKLookup* Lookup) {
  return Utf8Left(TrimText(Lookup->Text()), 30);
}

}  // namespace

// ---------------------------------------------------------------------------
// TSproytShowLastSpraying

TSproytShowLastSpraying::TSproytShowLastSpraying(QWidget* Owner, const TScreenArgs& Args)
    : TSproytShowLastSpraying(Owner, Args.Table, Args.P2) {
  // Comes after the delegated constructor, so a caption from the caller wins over the title with
  // the current year.
  if (!Args.Caption.empty()) SetScreenCaption(Args.Caption);
}

// A member login takes its grower from the login and ignores MedlemFp. For other logins the number
// is kept only if the grower's record can be read, so an unreadable one is not used for the list.
TSproytShowLastSpraying::TSproytShowLastSpraying(QWidget* Owner, TdbView* Table,
                                                 std::int32_t MedlemFp)
    : TdBForm(Owner, Table, TBareTag{}) {
  SetFormName("SproytShowLastSpraying");
  TFilterRow bar(TopPanel, "FilterBar", 34, 900);
  EMedlem = SproytBarMemberBox(bar);
  FKHovedGruppe = SproytBarLookup(bar, "FKHovedGruppe", "F1",
                                  "Hovedgruppe", "Main group", "Hovudgruppe");
  FKUnderGruppe = SproytBarLookup(bar, "FKUnderGruppe", "F2|F1",
                                  "Undergruppe", "Sub group", "Undergruppe");
  // Both lookups must exist before they are tied together; the sub group is the slave of the main
  // group.
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  CTreatment = SproytBarCombo(bar, "CTreatment", "Behandling", "Treatment", "Behandling");
  bar.Finish();
  TopPanel->setFixedHeight(64);

  if (LoginProfile.MemberLogin) {
    const TSproytGrower g = SproytLoginGrower();
    medlemFp_ = g.MedlemFp;
    navn_ = g.Navn;
  } else if (MedlemFp > 0) {
    TSproytGrower g;
    if (SproytReadGrower(MedlemFp, g)) {
      medlemFp_ = g.MedlemFp;
      navn_ = g.Navn;
    }
  }
  SproytFillGroupCombo(CTreatment);
  // Connected after the combo box is filled, so filling it does not trigger the handler.
  connect(CTreatment, &QComboBox::currentIndexChanged, this, [this](int) { RefreshList(); });
  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) { RefreshList(); };
  FKUnderGruppe->OnFKChanged = [this](TFKLookup*) { RefreshList(); };
  EMedlem->installEventFilter(new TSproytPressFilter(EMedlem, [this] { EMedlemClick(); }));

  building_ = false;
  // The two zeros stand where RefreshList sends the treatment index and a constant 0, so the first
  // list uses treatment index 0.
  InitOverview(1005, 1001, 1, medlemFp_, 0, 0, FilterText(), 0);
  AllowAdd = AllowCopy = false;
  HideAddCopy = true;
  // The year appears in the title only; the request in RefreshList carries no year or dates.
  const std::string year = std::to_string(SproytCurrentYear());
  SetLanCaptions("Oversikt når feltene var behandlet sist i " + year,
                 "Check when the fields were last treated in " + year,
                 "Oversikt når felta vart sist behandla i " + year);
  ShowGrower();
  AnchorAtCurrentSize(this);
}

// The bar is written even when a part is empty, which keeps the positions fixed: main group "Eple"
// without a sub group gives "Eple|", and a sub group "Aroma" alone gives "|Aroma".
std::string TSproytShowLastSpraying::FilterText() const {
  return SproytViewCode(FKHovedGruppe) + "|" + SproytViewCode(FKUnderGruppe);
}

void TSproytShowLastSpraying::Create2(std::int16_t, std::int16_t, std::uint32_t, std::int32_t,
                                      std::int32_t, std::int32_t, const std::string&) {
  RefreshList();
}

void TSproytShowLastSpraying::RefreshList() {
  if (building_ || !Table()) return;
  // The treatment index travels as a number of its own here, not inside the filter text. A combo
  // box without a selection gives -1, which is sent as 0.
  Table()->RequestView(1005, 1001, 1, medlemFp_, std::max(0, CTreatment->currentIndex()), 0,
                       FilterText(), *View);
  if (View->ColumnCount() > 0) View->SortByColumn(0, true);
  ListChanged();
}

void TSproytShowLastSpraying::ShowGrower() {
  // A member sees his own number and name; a chosen grower shows his name.
  if (LoginProfile.MemberLogin)
    EMedlem->SetStr(SproytLoginGrower().Text());
  else
    EMedlem->SetStr(medlemFp_ > 0 ? navn_ : LanText(kSproytSelectProducer));
}

void TSproytShowLastSpraying::EMedlemClick() {
  // Member, producer and worker logins cannot change the grower here; the search also needs the
  // member table.
  if (LoginProfile.MemberLogin || LoginProfile.ProducerLogin || LoginProfile.WorkerLogin ||
      !dBMedlem)
    return;
  std::int32_t recNo = medlemFp_;
  const std::int32_t result = SproytSearchGrower(this, recNo);
  // Result 8 clears the grower, and the list is then requested with grower 0. An mrOk with a
  // positive number switches grower, but only after the record has been read. Every other outcome
  // leaves the method early, with the box and the list untouched.
  if (result == 8) {
    medlemFp_ = 0;
    navn_.clear();
  } else if (result == mrOk && recNo > 0) {
    TSproytGrower g;
    if (!SproytReadGrower(recNo, g)) return;
    medlemFp_ = g.MedlemFp;
    navn_ = g.Navn;
  } else {
    return;
  }
  ShowGrower();
  RefreshList();
}

// ---------------------------------------------------------------------------
// TSproytForbrukOversikt

std::string SproytForbrukSumText(double Kg, double Kr) {
  return FloatText(1, Kg) + " kg middel til kr " + FloatText(0, Kr);
}

TSproytForbrukOversikt::TSproytForbrukOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TSproytForbrukOversikt(Owner, Args.Table, Args.P2) {
  if (!Args.Caption.empty()) SetScreenCaption(Args.Caption);
}

// Unlike the last-treated list, this one takes the caller's number before reading the record, so
// the first list is requested for it even if the number and name cannot be fetched afterwards.
TSproytForbrukOversikt::TSproytForbrukOversikt(QWidget* Owner, TdbView* Table,
                                               std::int32_t MedlemFp)
    : TdBForm(Owner, Table, TBareTag{}) {
  SetFormName("SproytForbrukOversikt");
  TFilterRow bar(TopPanel, "FilterBar", 34, 1000);
  EMedlem = SproytBarMemberBox(bar);
  EMedlem->SetTag(1013);
  CYear = SproytBarCombo(bar, "CYear", "År", "Year", "År");
  FKHovedGruppe = SproytBarLookup(bar, "FKHovedGruppe", "F1",
                                  "Hovedgruppe", "Main group", "Hovudgruppe");
  FKMiddelType = SproytBarLookup(bar, "FKMiddelType", "SG",
                                 "Type", "Type", "Type");
  // Must be created before the first list arrives, because UpdateSum writes to it whenever
  // ListChanged runs.
  LSum = new TMyLabel(bar.Bar());
  LSum->setObjectName("LSum");
  LSum->setMinimumWidth(220);
  bar.Add(LSum);
  bar.Finish();
  TopPanel->setFixedHeight(64);

  if (LoginProfile.MemberLogin) {
    const TSproytGrower g = SproytLoginGrower();
    medlemFp_ = g.MedlemFp;
    medlemsNr_ = g.MedlemsNr;
    navn_ = g.Navn;
  } else {
    medlemFp_ = std::max(MedlemFp, 0);
  }
  // Filled before the handler is connected and before InitOverview, which needs the chosen year
  // for its period.
  FillYearCombo(2006, 0, CYear, 0, false);
  connect(CYear, &QComboBox::currentIndexChanged, this, [this](int) { RefreshList(); });
  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) { RefreshList(); };
  FKMiddelType->OnFKChanged = [this](TFKLookup*) { RefreshList(); };
  EMedlem->installEventFilter(new TSproytPressFilter(EMedlem, [this] { EMedlemClick(); }));

  building_ = false;
  // Uses the same view numbers and argument order as RefreshList; the two must be changed
  // together.
  InitOverview(1004, 1, 1, medlemFp_, SproytFirstDay(Year()), SproytLastDay(Year()),
               FilterText(), 0);
  View->PrintLayouts = "WE";
  addRight_ = AllowAdd;
  // Switched off after InitOverview, so its settings do not bring adding or copying back.
  AllowAdd = AllowCopy = false;
  HideAddCopy = true;
  SetLanCaptions("Forbrukt av sprøytemiddel / gjødsel", "Chemical / Fertilizer usage",
                 "Forbrukt av sprøytemiddel / gjødsel");
  // After the first list: the grower's number and name when his record
  // can be read.
  TSproytGrower g;
  if (medlemFp_ > 0 && SproytReadGrower(medlemFp_, g)) {
    medlemsNr_ = g.MedlemsNr;
    // A member keeps the name from the login and takes just the number from the record. Other
    // logins have no name yet and get it here.
    if (!LoginProfile.MemberLogin) navn_ = g.Navn;
  }
  ShowGrower();
  AnchorAtCurrentSize(this);
}

int TSproytForbrukOversikt::Year() const { return SproytComboYear(CYear); }

std::string TSproytForbrukOversikt::FilterText() const {
  return SproytViewCode(FKHovedGruppe) + "|" + SproytViewCode(FKMiddelType);
}

// Ignores what it is passed; the stored grower and the boxes decide the list.
void TSproytForbrukOversikt::Create2(std::int16_t, std::int16_t, std::uint32_t, std::int32_t,
                                     std::int32_t, std::int32_t, const std::string&) {
  RefreshList();
}

void TSproytForbrukOversikt::RefreshList() {
  if (building_ || !Table()) return;
  const int year = Year();
  Table()->RequestView(1004, 1, 1, medlemFp_, SproytFirstDay(year), SproytLastDay(year),
                       FilterText(), *View);
  if (View->ColumnCount() > 0) View->SortByColumn(0, true);
  ListChanged();
}

// The base class handles the change first, then the total is worked out again. RefreshList ends
// here, so a new year, group or grower also gives a new total.
void TSproytForbrukOversikt::ListChanged() {
  TdBForm::ListChanged();
  UpdateSum();
}

void TSproytForbrukOversikt::UpdateSum() {
  // Every line of the list counts, head and foot lines included.
  double kg = 0, kr = 0;
  // Column 1 is added up as kilos and column 2 as kroner. Lines with 2.5 and 300, and 1.5 and 200,
  // give 4 kg and 500 kr. A missing column adds nothing, and an empty list gives zero for both.
  for (std::int32_t i = 0; i < View->LineCount(); ++i) {
    if (View->ColumnCount() > 1) kg += View->CellFloat(i, 1);
    if (View->ColumnCount() > 2) kr += View->CellFloat(i, 2);
  }
  LSum->setText(QString::fromStdString(SproytForbrukSumText(kg, kr)));
}

void TSproytForbrukOversikt::ShowGrower() {
  // A record number alone is not enough: without a member number or a name there is nothing to
  // display, so the prompt to choose a grower is shown.
  if (medlemFp_ > 0 && (medlemsNr_ > 0 || !navn_.empty()))
    EMedlem->SetStr(TSproytGrower{medlemsNr_, medlemFp_, navn_}.Text());
  else
    EMedlem->SetStr(LanText(kSproytClickProducer));
}

// The fields change only after a successful read, and they must be set before ShowGrower and
// RefreshList, which both use them. The title now names the grower; the constructor does not come
// through here and keeps the general title.
bool TSproytForbrukOversikt::SetGrower(std::int32_t Fp) {
  TSproytGrower g;
  if (!SproytReadGrower(Fp, g)) return false;
  medlemFp_ = g.MedlemFp;
  medlemsNr_ = g.MedlemsNr;
  navn_ = g.Navn;
  const std::string title = "Sprøyting/Gjødsling for " + g.Text();
  SetLanCaptions(title, title, title);
  ShowGrower();
  RefreshList();
  return true;
}

void TSproytForbrukOversikt::EMedlemClick() {
  if (LoginProfile.MemberLogin || !dBMedlem) return;
  std::int32_t recNo = medlemFp_;
  const std::int32_t result = SproytSearchGrower(this, recNo);
  // Without mrOk and a positive number the present grower and list remain. The result of SetGrower
  // is not needed, since a failed read changes nothing.
  if (result == mrOk && recNo > 0) SetGrower(recNo);
}

#include "moc_SproytViews.cpp"
