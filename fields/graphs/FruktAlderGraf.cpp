// The tree-age graph.

#include "fields/graphs/FruktAlderGraf.h"

#include <cstring>

#include "fields/MyFelt.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "platform/charts/ChartWidget.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/udBForm.h"

namespace {

// Read from the clock at each call and not kept, so a form left open over New Year moves to the
// new year at its next use.
int ThisYear() {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(static_cast<double>(DayNumberToday()), y, m, d);
  return y;
}

}  // namespace

// The base, told false for Plan, has made the common controls before this body runs, so GProdusent
// and Chart can be used at once. The body adds what only the age graph has: the button for
// choosing a producer and the click on a bar.
TFruktAlderGraf::TFruktAlderGraf(QWidget* Owner) : TCropGraphForm(Owner, false) {
  setObjectName("FruktAlderGraf");
  SetLanCaptions("Aldersfordeling", "Age distribution", "Aldersfordeling");
  SetCaption(LanText("¦Aldersfordeling¦Age distribution¦Aldersfordeling¦¦"));
  BtnVelgProdusent = NamedButton(GProdusent, "BtnVelgProdusent", "Velg produsent",
                                 "Choose producer", "Vel produsent");
  GProdusent->layout()->addWidget(BtnVelgProdusent);
  // A member's login draws its own fields or every member's sums.
  BtnVelgProdusent->setVisible(!LoginProfile.MemberLogin);
  Chart->setToolTip(QString::fromStdString(
      LanText("¦Klikk på ein graf for å visa plantingar dette året¦Click on a bar to show the "
              "plantings of that year¦Klikk på ein graf for å visa plantingar dette året¦¦")));
  Chart->Chart().LeftAxisTitle = LanText("¦Antall tre¦Trees¦Tal tre¦¦");
  Chart->Chart().BottomAxisTitle = LanText("¦Alder¦Age¦Alder¦¦");
  // There is a single series, which the axis titles already explain.
  Chart->Chart().Legend = TChartLegend::Hidden;
  connect(BtnVelgProdusent, &QPushButton::clicked, this, [this] { ChooseProducer(); });
  // Point is the bar's index from 0, so the first age is added to get the age. With a first age of
  // -5, point 0 is age -5 and point 7 is age 2.
  connect(Chart, &TChartWidget::SeriesClicked, this, [this](int, int Point) {
    OpenPlantings(FeltAgeFn::FirstAge + Point);
  });
  // Comes last because the base starts with building_ true; by now the controls and their handlers
  // are in place.
  DoneBuilding();
}

// The search opens only when no producer is held, so a second click on "Ein produsent" keeps the
// earlier choice. The graph is drawn in every case, also after a cancelled search, when the record
// number asked for is 0.
void TFruktAlderGraf::OneProducerClicked() {
  // In a member's login the producer is the member itself.
  if (LoginProfile.MemberLogin && producer_.Header.RecNo == 0) {
    producer_.Header.RecNo = LoginProfile.MemberFp;
    producer_.MedlemsNr = LoginProfile.MemberNo;
    producer_.EtterNavn.set(LoginProfile.MemberName1);
    producer_.ForNavn.set(LoginProfile.MemberName2);
    ShowProducer();
  } else if (producer_.MedlemsNr == 0) {
    SearchProducer();
  }
  Refresh();
}

void TFruktAlderGraf::ChooseProducer() {
  if (LoginProfile.MemberLogin) return;
  // The order of the test matters: the organisation is cleared only after a producer was really
  // chosen, and only where the box is open for change. A cancelled search leaves it as it was.
  if (SearchProducer() && FKSalgsOrg->isEnabled()) FKSalgsOrg->SetItem("");
  // Also after a cancel, since that empties the producer held and the graph must follow.
  Refresh();
}

// Builds one request from the choices, reads the answer as a row of 32-bit counts, and fills the
// bars and counts_ from it in the same loop, so that NumericText() gives the numbers drawn.
void TFruktAlderGraf::Refresh() {
  const std::string kind = TrimText(FKHovedGruppe->Text());
  const std::string variety = TrimText(FKUnderGruppe->Text());
  TChart& chart = Chart->Chart();
  // Without a fruit kind there is nothing to ask for; the bars, the counts and the title stay as
  // they are.
  if (kind.empty()) return;
  std::uint8_t buffer[FeltAgeFn::BlockSize] = {};
  std::int32_t i1 = RequestedMember(), i2 = 0;
  // The multi-system variants choose a department in place of the sales
  // organisation.
  const std::string org = FKSalgsOrg->isHidden() ? std::string() : TrimText(FKSalgsOrg->Text());
  // Five parts split by "|": letters, kind, variety, organisation, department. An empty part keeps
  // its place, so a kind alone ends in "|||0".
  std::string text = Flags() + "|" + kind + "|" + variety + "|" + org + "|" +
                     std::to_string(DepartmentFp());
  TdbView* fields = dBFelt;
  if (fields && fields->TableNo > 0 && dBLink &&
      dBLink->QueryDatabase2(fields->TableNo, FeltAgeFn::AgeCounts, i1, i2, text, buffer,
                             FeltAgeFn::BlockSize)) {
    // Cleared only once the answer is in, so the old bars are not lost to a failed request.
    chart.Series.clear();
    TChartSeries& bars = chart.AddSeries(TChartSeriesKind::Bar, LanText("¦Tre¦Trees¦Tre¦¦"));
    for (int x = FeltAgeFn::FirstAge; x <= FeltAgeFn::LastAge; ++x) {
      std::int32_t n = 0;
      // Each count takes four bytes in age order: age -5 at offset 0, age 0 at 20, age 40 at 180.
      // It is copied out because a byte buffer need not be aligned for a 32-bit read.
      std::memcpy(&n, buffer + 4 * (x - FeltAgeFn::FirstAge), sizeof n);
      counts_[static_cast<std::size_t>(x - FeltAgeFn::FirstAge)] = n;
      bars.Points.push_back({static_cast<double>(x), static_cast<double>(n)});
    }
  }
  // The title also when the request failed.
  std::string title = "Aldersfordeling " + kind;
  if (!variety.empty()) title += ", " + variety;
  chart.Title = title + TitleFor();
  Chart->Redraw();
}

// Gives tab-separated rows that paste into a spreadsheet. The row of years and the row of trees
// both run from the first age to the last, so each count stands under its year.
std::string TFruktAlderGraf::NumericText() const {
  // Each bar is labelled with its planting year (this year - age), the
  // year a click on the bar lists.
  const int year = ThisYear();
  std::string text = Title() + "\r\n" + TrimText(FKHovedGruppe->Text()) + "\t" +
                     TrimText(FKUnderGruppe->Text()) + "\r\n" + LanText("¦ÅR¦YEAR¦ÅR¦¦") + ":";
  // The years fall as the age rises: in 2024, age -5 gives 2029 and age 40 gives 1984.
  for (int x = FeltAgeFn::FirstAge; x <= FeltAgeFn::LastAge; ++x)
    text += "\t" + std::to_string(year - x);
  text += "\r\n" + LanText("¦ANT TRE¦TREES¦TAL TRE¦¦") + ":";
  for (std::int32_t n : counts_) text += "\t" + std::to_string(n);
  return text;
}

// Takes an age, not a bar index. The range test also covers callers other than the click on a bar.
QWidget* TFruktAlderGraf::OpenPlantings(int Age) {
  if (LoginProfile.MemberLogin && RAlle->isChecked()) return nullptr;
  if (Age < FeltAgeFn::FirstAge || Age > FeltAgeFn::LastAge || !dBFelt) return nullptr;
  const std::string kind = TrimText(FKHovedGruppe->Text());
  const std::string variety = TrimText(FKUnderGruppe->Text());
  if (kind.empty()) return nullptr;
  // The list gets the same member, department, letters, kind and variety as the graph, with the
  // age added to pick out one bar.
  auto* list = new TdBForm(this, dBFelt, FeltAgeView::PlantingsType, FeltAgeView::Plantings, 1,
                           RequestedMember(), Age, DepartmentFp(),
                           Flags() + "|" + kind + "|" + variety);
  list->HideAddCopy = true;
  list->AllowAdd = false;
  list->AllowCopy = false;
  list->ReadOnlyView = true;
  const std::string year = std::to_string(ThisYear() - Age);
  const std::string what = kind + " " + variety;
  list->SetScreenCaption("¦Plantinger av " + what + " i " + year + "¦Planting of " + what +
                         " in " + year + "¦Plantingar av " + what + " i " + year + "¦¦");
  // The list deletes itself when closed, so a caller must not keep the returned pointer beyond
  // that. Until then this form is its parent and would delete it along with itself.
  list->setAttribute(Qt::WA_DeleteOnClose);
  list->move(x() + 60, y() + 60);
  list->show();
  return list;
}

#include "moc_FruktAlderGraf.cpp"
