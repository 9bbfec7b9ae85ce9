// The irrigation overview, edit form and the dialog of irrigation on
// several plots.

#include "fields/VatningForms.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>
#include <cstring>
#include <memory>

#include "fields/MyTeig.h"
#include "fields/MyVatning.h"
#include "records/fields/TeigRecord.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "members/MedlemCalc.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

// Shows and edits irrigation records, filtered by grower, plot and period. The overview keeps the
// chosen grower and plot in its own fields; a change of either goes through SetGrower or SetPlot,
// which reload the list, and ListChanged then writes the new water total. The same fields prefill
// a new record, so what is added matches what is listed. While building_ is set, reloading and
// totalling are held back until the constructor has made its controls and the list. The edit form
// limits its plot chooser to the record's grower, and the small dialog just collects a date, an
// amount and a note for its caller.
constexpr const char* kGrowerSearchFilter = "VP";

// A login that is neither member nor staff also counts as outside, so the member's view is the
// fallback and the office view needs a staff login.
bool OutsideLogin() { return LoginProfile.MemberLogin || !LoginProfile.StaffLogin; }

// The part Index (0-based) of a text of parts joined by "|".
std::string BarPart(const std::string& Text, std::size_t Index) {
  // Each pass moves start past one more bar. For "|42" and Index 1 the bar is found at 0, start
  // becomes 1 and the result is "42"; Index 0 gives an empty text, and so does an Index beyond the
  // last part.
  std::size_t start = 0;
  for (std::size_t i = 0; i < Index; ++i) {
    const std::size_t bar = Text.find('|', start);
    if (bar == std::string::npos) return {};
    start = bar + 1;
  }
  const std::size_t end = Text.find('|', start);
  return Text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The plot lookup of one grower's plots.
TDBLookup* PlotLookup(QWidget* Parent, const char* Name) {
  auto* l = new TDBLookup(Parent);
  l->setObjectName(Name);
  l->CViewType = ListView::Lookup;
  l->COversiktNr = TeigView::LookupNo;
  l->setMinimumWidth(160);
  return l;
}

void SetPlotGrower(TDBLookup* Lookup, std::int32_t MedlemFp) {
  // The lookup is cleared when the grower differs from the one it already has, so filling a form
  // again for the same grower leaves it alone.
  if (Lookup->CL1 == MedlemFp) return;
  Lookup->CL1 = MedlemFp;
  Lookup->ClearKeepSelection();
}

}  // namespace

std::int32_t IrrigationFirstDay(std::int32_t Today) {
  int day = 0, month = 0, year = 0;
  // The day number is split by way of its date text to get month and year. 15 March 2024 gives
  // month 3 and so 1 February 2024; 15 January 2024 gives month 0 and so 1 December 2023.
  SplitDateText(DateText(true, true, Today), day, month, year);
  // Month 0 is December of the year before.
  return EncodeDayNumber(1, month - 1, year);
}

std::string IrrigationTotalText(double Sum) {
  return LanText("¦Totalt¦Total¦¦ ") + FloatText(0, Sum) + LanText(" ¦mm vann¦mm water¦mm vatn");
}

// ---------------------------------------------------------------------------
// TVatningSetOnTeigar

TVatningSetOnTeigar::TVatningSetOnTeigar(QWidget* Owner) : TMyLanForm2(Owner) {
  // The dialog writes no records: the caller sets LInfo before showing it and reads DDate, EmmVann
  // and ENote afterwards.
  setObjectName("VatningSetOnTeigar");
  SetLanCaptions("Vanning", "Irrigation", "Vatning");
  BtnOK->setDefault(true);
  TFormBuilder rows(Panel1);
  // What the irrigation is set on, written by the caller.
  LInfo = Named(new QLabel(Panel1), "LInfo");
  LInfo->setMinimumWidth(rows.CharWidth(40));
  rows.WideRow(LInfo);
  DDate = NamedDate(Panel1, "DDate", 100);
  rows.Row("¦Dato¦Date¦Dato¦¦", DDate);
  EmmVann = NamedEdit(Panel1, "EmmVann", 70, eInt);
  rows.Row("¦mm Vann¦mm Water¦mm Vatn¦¦", EmmVann);
  ENote = NamedEdit(Panel1, "ENote", rows.CharWidth(30));
  ENote->setMaxLength(255);
  rows.Row("¦Anmerk¦Note¦Merknad¦¦", ENote);
  FitToRows(360);
}

// ---------------------------------------------------------------------------
// TVatningEdit

TVatningEdit::TVatningEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                           std::int16_t TableNo, const void* Record, const std::string& Caption)
    : TBuiltEdit<TVatningRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("VatningEdit");
  using R = TVatningRecord;
  auto& f = Fields;
  DDate = DateRow(f, "¦Dato¦Date¦Dato", &R::Dato, "DDate");
  DbTeigLookup = RecordRow(f, "¦Teig¦Plot¦Teig", "Teig", &R::TeigNavn, &R::TeigFp, "DbTeigLookup");
  // These two settings match those in PlotLookup, so the form and the overview's filter row choose
  // from the same plot list.
  DbTeigLookup->CViewType = ListView::Lookup;
  DbTeigLookup->COversiktNr = TeigView::LookupNo;
  EmmVann = CountRow(f, "¦mm Vann¦mm Water¦mm Vatn", &R::MmVann, "EmmVann");
  ENote = Named(f.Text("¦Anmerk¦Note¦Merknad", &R::Anmerk, 40), "ENote");
  FinishLayout();
}

void TVatningEdit::AfterFormCreate() {
  AddPrevNextButtons();
  AddPrintButton();
}

void TVatningEdit::AfterFill(const TVatningRecord& Record) {
  // The chooser offers the plots of the record's grower.
  SetPlotGrower(DbTeigLookup, Record.MedlemFp);
}

// ---------------------------------------------------------------------------
// TVatningOversikt

TVatningOversikt::TVatningOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TVatningOversikt(Owner, Args.Table, Args.P2, Args.P3, Args.P4, Args.Text,
                       Args.Has("GrowerReadOnly")) {}

TVatningOversikt::TVatningOversikt(QWidget* Owner, TdbView* Table, std::int32_t MedlemFp,
                                   std::int32_t FromDay, std::int32_t ToDay,
                                   const std::string& Text, bool GrowerReadOnly)
    : TdBForm(Owner, Table, TBareTag{}) {
  SetFormName("VatningOversikt");
  TFilterRow bar(TopPanel, "FilterBar", 34, 1000);
  bar.Label("Medlem", "Member", "Medlem");
  EMedlem = bar.MemberSearch("EMedlem", 180, [this] { ChooseGrower(); });
  bar.Label("Teig", "Plot", "Teig");
  DBTeigLookup = PlotLookup(bar.Bar(), "dBTeigLookup");
  bar.Add(DBTeigLookup);
  bar.Period(Date1, Date2);
  BtnUpdate = bar.Refresh();
  LTot = bar.Figure("LTot", 130);
  bar.Finish();
  TopPanel->setFixedHeight(66);

  // The period; no last day means today.
  const auto today = static_cast<std::int32_t>(DayNumberToday());
  Date1->SetDayNumber(FromDay);
  Date2->SetDayNumber(ToDay > 0 ? ToDay : today);

  // The grower.
  growerFixed_ = GrowerReadOnly || OutsideLogin();
  std::int32_t grower = MedlemFp;
  // An outside login's own member record replaces the grower passed in, whatever the caller asked
  // for.
  if (OutsideLogin() && LoginProfile.MemberFp > 0) grower = LoginProfile.MemberFp;
  TMedlemRecord m{};
  if (grower > 0 && dBMedlem && dBMedlem->GetRecord(grower, &m)) {
    medlemFp_ = grower;
    medlemsNr_ = m.MedlemsNr;
    EMedlem->SetStr(MedlemName(m));
  } else if (grower > 0) {
    // When the record can't be read the list is still filtered on this grower, but the member
    // number stays 0 and the name box is not filled.
    medlemFp_ = grower;
  }
  SetPlotGrower(DBTeigLookup, medlemFp_);

  // The plot.
  std::int32_t plot = 0;
  ParseIntText(TrimText(BarPart(Text, 1)), plot);
  if (plot > 0 && dBTeig) {
    TTeigRecord p{};
    // The plot number is set before the record is read, so the list is limited to the plot even if
    // its name can't be found.
    teigFp_ = plot;
    if (dBTeig->GetRecord(plot, &p)) teigNavn_ = p.Navn.get();
    DBTeigLookup->SetValue(dBTeig->TableNo, teigNavn_, plot);
  } else if (dBTeig) {
    DBTeigLookup->SetTableNo(dBTeig->TableNo);
  }
  // Attached after the lookup got its first value, so SetPlot answers later choices and not the
  // one made here.
  DBTeigLookup->LookupChange = [this](TDBLookup*, const std::string& Name, std::int32_t Fp) {
    SetPlot(Fp, Name);
  };
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { RefreshList(); });

  // The filter values must stay in step with those in RefreshList, which rebuilds the same list.
  // The plot travels as the second bar part: plot 42 is sent as "|42", every plot as "|0".
  InitOverview(VatningView::ListType,
               OutsideLogin() ? VatningView::MemberNo : VatningView::OfficeNo, 1, medlemFp_,
               Date1->GetDayNumber(), Date2->GetDayNumber(), "|" + std::to_string(teigFp_), 0);
  View->PrintLayouts = "WE";
  HideText = true;
  HideDocuments = true;
  // Cleared once the list exists; the ListChanged call below can then write the first total, which
  // was skipped until now.
  building_ = false;
  resize(std::max(width(), 1010), std::max(height(), 420));
  ListChanged();
}

void TVatningOversikt::ChooseGrower() {
  if (growerFixed_ || OutsideLogin() || !dBMedlem) return;
  std::int32_t fp = medlemFp_;
  // The search starts from the current grower in fp. After mrOk fp is taken as the new choice, a
  // result of 8 removes the grower, and any other result leaves the overview as it was.
  const std::int32_t result =
      SearchMedlem(this, dBMedlem, MedlemView::SearchDialog, kGrowerSearchFilter, fp);
  if (result == mrOk)
    SetGrower(fp);
  else if (result == 8)
    SetGrower(0);
}

void TVatningOversikt::SetGrower(std::int32_t MedlemFp) {
  if (growerFixed_) return;
  // Both numbers are reset first, so a grower whose record can't be read ends as no grower, with
  // an empty name box, and never as a mix of the old and the new.
  medlemFp_ = 0;
  medlemsNr_ = 0;
  TMedlemRecord m{};
  if (MedlemFp > 0 && dBMedlem && dBMedlem->GetRecord(MedlemFp, &m)) {
    medlemFp_ = MedlemFp;
    medlemsNr_ = m.MedlemsNr;
    EMedlem->SetStr(MedlemName(m));
  } else {
    EMedlem->SetStr("");
  }
  SetPlotGrower(DBTeigLookup, medlemFp_);
  RefreshList();
}

void TVatningOversikt::SetPlot(std::int32_t TeigFp, const std::string& Name) {
  // A negative number counts as no plot, and the name is dropped with it so that a new record
  // can't get a name without a plot.
  teigFp_ = std::max(0, TeigFp);
  teigNavn_ = teigFp_ > 0 ? Name : std::string();
  RefreshList();
}

void TVatningOversikt::RefreshList() {
  if (building_) return;
  Create2(VatningView::ListType, OutsideLogin() ? VatningView::MemberNo : VatningView::OfficeNo, 1,
          medlemFp_, Date1->GetDayNumber(), Date2->GetDayNumber(), "|" + std::to_string(teigFp_));
  ListChanged();
}

double TVatningOversikt::WaterSum() const {
  const TStrFpList& lines = View->Lines();
  // The column is found by its title in the current language and not by position, so the sum
  // follows the column if the layout moves it.
  const std::int32_t col = lines.FindColumnByTitle(LanText(VatningView::WaterTitle));
  return col < 0 ? 0 : lines.ColumnSum(col);
}

void TVatningOversikt::ListChanged() {
  // The base class handles the change first; the total is then taken from the lines now in the
  // view.
  TdBForm::ListChanged();
  if (building_ || !LTot) return;
  LTot->setText(QString::fromStdString(IrrigationTotalText(WaterSum())));
}

void TVatningOversikt::DoAdd() {
  // A grower is required because BeforeNewRecordForm stamps medlemFp_ on the record. A plot is
  // not: it can be picked in the edit form.
  if (medlemFp_ <= 0) {
    LanMessageDlg(this, LanText("¦Medlem er ikke valgt¦Producer not selected¦Medlem ikkje valgt¦¦"),
                          TMsgDlgType::Error, mbOK);
    return;
  }
  TdBForm::DoAdd();
}

void TVatningOversikt::BeforeNewRecordForm(void* Record) {
  TdBForm::BeforeNewRecordForm(Record);
  TVatningRecord r;
  // Record is an untyped buffer, so it is copied into a real TVatningRecord, changed there and
  // copied back. It must hold at least sizeof r bytes, and the fields not set here keep what the
  // base class left in them.
  std::memcpy(&r, Record, sizeof r);
  r.Dato = static_cast<std::int32_t>(DayNumberToday());
  r.MedlemFp = medlemFp_;
  r.MedlemsNr = medlemsNr_;
  r.TeigFp = teigFp_;
  r.TeigNavn.set(teigNavn_);
  std::memcpy(Record, &r, sizeof r);
}

#include "moc_VatningForms.cpp"
