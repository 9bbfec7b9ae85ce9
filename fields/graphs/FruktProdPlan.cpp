// The production plan.

#include "fields/graphs/FruktProdPlan.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "fields/MyFelt.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "platform/charts/ChartWidget.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"

namespace {

// Gives the first year of the plan; Refresh() and NumericText() both count their years from it.
int ThisYear() {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(static_cast<double>(DayNumberToday()), y, m, d);
  return y;
}

}  // namespace

// Adds the plan's own controls to those the base has made: the area in row 3 of the choices, and
// the correction and zero point groups in the top row. Flags() and Refresh() read these controls
// directly, so all of them must exist before DoneBuilding().
TFruktProdPlan::TFruktProdPlan(QWidget* Owner) : TCropGraphForm(Owner, true) {
  setObjectName("FruktProdPlan");
  SetLanCaptions("Produksjonsplan", "Production plan", "Produksjonsplan");
  SetCaption(LanText("¦Produksjonsplan¦Production plan¦Produksjonsplan¦¦"));
  FKOmrade = new TFKLookup(GVelg);
  FKOmrade->setObjectName("FKOmrade");
  FKOmrade->SetFKCode("MG");
  FKOmrade->setMinimumWidth(140);
  VelgGrid->addWidget(NamedLabel(GVelg, "LOmrade", "Område", "Area", "Område"), 3, 0);
  VelgGrid->addWidget(FKOmrade, 3, 1);

  GKorrigering = new TMyGroup("Korrigering", "Correction", "Korrigering", this);
  GKorrigering->setObjectName("GKorrigering");
  GKorrigering->SetLan(CurrentLan);
  auto* gk = new QVBoxLayout(GKorrigering);
  RIngen = NamedRadio(GKorrigering, "RIngen", "Ingen", "None", "Ingen");
  RForsteAar = NamedRadio(GKorrigering, "RForsteAar", "Første år", "First year", "Første år");
  RHeilePerioden = NamedRadio(GKorrigering, "RHeilePerioden", "Heile perioden", "Whole period",
                              "Heile perioden");
  // The starting choice, which Flags() turns into "3". It sends no clicked signal, since Qt sends
  // that for the user's clicks and not for setChecked().
  RHeilePerioden->setChecked(true);
  for (TMyRadio* r : {RIngen, RForsteAar, RHeilePerioden}) {
    gk->addWidget(r);
    connect(r, &QRadioButton::clicked, this, [this] { Redraw(); });
  }
  GNullpunkt = new TMyGroup("Graf nullpunkt", "Graph zero point", "Graf nullpunkt", this);
  GNullpunkt->setObjectName("GNullpunkt");
  GNullpunkt->SetLan(CurrentLan);
  auto* gn = new QVBoxLayout(GNullpunkt);
  CAutomatisk = NamedCheck(GNullpunkt, "CAutomatisk", "Automatisk", "Automatic", "Automatisk");
  gn->addWidget(CAutomatisk);
  connect(CAutomatisk, &QCheckBox::clicked, this, [this] { Redraw(); });
  // Both groups are put in at the same index, and the later one pushes the earlier to the right.
  // The row therefore reads correction, zero point, copies; swapping the two calls would swap the
  // groups.
  const int at = TopRow->indexOf(GKopier);
  TopRow->insertWidget(at, GNullpunkt);
  TopRow->insertWidget(at, GKorrigering);

  FKOmrade->OnFKChanged = [this](TFKLookup*) {
    // An area chosen means every producer of it.
    RAlle->setChecked(true);
    // Needed here because setting RAlle from code does not send clicked, so no click handler would
    // draw the graph.
    Redraw();
  };
  Chart->Chart().LeftAxisTitle = "Kg";
  Chart->Chart().Legend = TChartLegend::Hidden;
  DoneBuilding();
}

// The correction digit comes first and is always one character, so the letters start at the
// second. "Heile perioden" is the fallback when neither of the other two is chosen.
std::string TFruktProdPlan::Flags() const {
  const char* correction = RIngen->isChecked() ? "1" : RForsteAar->isChecked() ? "2" : "3";
  return correction + UseLetters();
}

// In a member's login the record is emptied and filled anew at each click, so nothing from an
// earlier producer remains. Other logins search only when no producer is held. The sales
// organisation is set before Refresh(), which reads it for the request.
void TFruktProdPlan::OneProducerClicked() {
  if (LoginProfile.MemberLogin) {
    producer_ = TMedlemRecord{};
    producer_.Header.RecNo = LoginProfile.MemberFp;
    producer_.MedlemsNr = LoginProfile.MemberNo;
    producer_.EtterNavn.set(LoginProfile.MemberName1);
    producer_.ForNavn.set(LoginProfile.MemberName2);
    ShowProducer();
  } else if (producer_.Header.RecNo == 0) {
    SearchProducer();
  }
  // The login's sales organisation (none for most staff logins).
  FKSalgsOrg->SetItem(LoginProfile.SalesOrg);
  Refresh();
}

// Asks for ten yearly figures from this year on, and keeps them in values_ as well as in the line,
// so that the text copy needs no new request.
void TFruktProdPlan::Refresh() {
  const std::string main = TrimText(FKHovedGruppe->Text());
  // Returns before anything is changed, so the last drawing and its flags remain.
  if (main.empty() || !dBFelt) return;
  const std::string sub = TrimText(FKUnderGruppe->Text());
  const int year = ThisYear();
  // The choices offer the kinds and varieties of the plan's ten years.
  const auto first = static_cast<std::int32_t>(EncodeDateValue(year, 1, 1));
  // The last year is year + 9, as this year counts as the first of the ten: in 2024 the span is 1
  // January 2024 to 31 December 2033.
  const auto last = static_cast<std::int32_t>(EncodeDateValue(year + Years - 1, 12, 31));
  for (TFKLookup* l : {FKHovedGruppe, FKUnderGruppe}) {
    l->L1 = first;
    l->L2 = last;
  }
  const std::string org = FKSalgsOrg->isHidden() ? std::string() : TrimText(FKSalgsOrg->Text());
  // Kept before the request and passed on from the same string, so LastFlags() gives exactly what
  // was asked, even if a button is changed afterwards.
  lastFlags_ = Flags();
  // Starts out empty, so a year that gets no figure is drawn as 0.
  TFeltForecast block{};
  dBFelt->GetYearForecast(org, main, sub, TrimText(FKOmrade->Text()), Years, block,
                          RequestedMember(), DepartmentFp(), lastFlags_);
  TChart& chart = Chart->Chart();
  chart.Series.clear();
  TChartSeries& line = chart.AddSeries(TChartSeriesKind::Line, "Kg");
  // Index i stands for the year this year + i, in the block, in values_ and along the axis alike.
  for (int i = 0; i < Years; ++i) {
    values_[static_cast<std::size_t>(i)] = block[static_cast<std::size_t>(i)];
    // The axis names each year as a year is written, without grouping.
    line.Points.push_back({static_cast<double>(year + i),
                           static_cast<double>(block[static_cast<std::size_t>(i)]),
                           std::to_string(year + i)});
  }
  // Read from the box at each drawing, so the chart follows a change of the tick the next time it
  // is drawn.
  chart.AutomaticMinimum = CAutomatisk->isChecked();
  std::string title = "Produksjonsplan " + main;
  if (!sub.empty()) title += ", " + sub;
  chart.Title = title + TitleFor();
  Chart->Redraw();
}

std::string TFruktProdPlan::NumericText() const {
  const int year = ThisYear();
  std::string text = Title() + "\r\n" + TrimText(FKHovedGruppe->Text()) + "\t" +
                     TrimText(FKUnderGruppe->Text()) + "\r\nÅR:";
  // Writes eleven years, in 2024 the years 2024 to 2034. The loop for the kg must have the same
  // bounds, or the figures would no longer stand under their years.
  for (int i = 0; i <= Years; ++i) text += "\t" + std::to_string(year + i);
  text += "\r\nKG:";
  // The eleventh year has no figure.
  for (int i = 0; i <= Years; ++i)
    text += "\t" + std::to_string(i < Years ? values_[static_cast<std::size_t>(i)] : 0);
  return text;
}

#include "moc_FruktProdPlan.cpp"
