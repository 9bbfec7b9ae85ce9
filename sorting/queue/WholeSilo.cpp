/*
 * Splits the sorting of a whole silo among the deliveries that were put into it. TWholeSilo reads
 * the silo's contents as an ordered list of movement, delivery and kg, and answers which delivery
 * a given kg falls in and how much there is in total. WholeSiloShare gives one entry's part of a
 * sorted weight, and WholeSiloShareSorting turns such a part into a sorting record of its own by
 * scaling the running batch. The dialog lists the deliveries with their silo and sorted kg, lets
 * the operator correct the sorted kg, and hands the lines back through ReadLines.
 */
#include "sorting/queue/WholeSilo.h"

#include <QVBoxLayout>

#include <cmath>
#include <cstring>

#include "deliveries/MyLevering.h"
#include "deliveries/MySilo.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "records/deliveries/SiloInnUtRecord.h"
#include "records/sorting/SorteringCalc.h"
#include "ui/forms/Felles1.h"
#include "ui/grid/MyView.h"

// ---------------------------------------------------------------------------
// The producers' shares

std::int32_t WholeKg(double Kg) {
  // Infinity and NaN become 0, since converting them to an integer is undefined. In the default
  // rounding mode halves go to the even number: 2.5 gives 2 and 3.5 gives 4.
  if (!std::isfinite(Kg)) return 0;
  return static_cast<std::int32_t>(std::nearbyint(Kg));
}

double WholeSiloShare(double SortedKg, std::int32_t TotalKg, std::int32_t EntryKg) {
  // The entry's share follows its part of the silo: 9000 kg sorted from a silo of 10000 kg gives
  // an entry of 2500 kg 2250 kg. The division is done in double, so nothing is cut off, and an
  // empty silo gives 0.
  if (TotalKg == 0) return 0;
  return SortedKg / TotalKg * EntryKg;
}

std::unique_ptr<TWholeSilo> TWholeSilo::Create(std::int32_t SiloFp) {
  // Null means the contents could not be read, which differs from a silo object without entries.
  if (!dBSiloInnUt || SiloFp <= 0) return nullptr;
  TStrFpList list;
  if (!dBSiloInnUt->RequestList(SiloInnUtView::ContentsType, SiloInnUtView::WholeSiloNo, 1, SiloFp,
                                1, 14, "", list, false))
    return nullptr;
  auto silo = std::make_unique<TWholeSilo>(SiloFp);
  silo->LoadFromList(list);
  return silo;
}

void TWholeSilo::LoadFromList(TStrFpList& List) {
  entries_.clear();
  // The sort reorders the caller's list, and the entries keep that order, which FindProducerAtKg
  // counts through. A text that is not a number counts as 0, but its row still becomes an entry.
  List.SortByColumn(0, true);
  for (std::int32_t row = 0; row < List.Count(); ++row) {
    double delivery = 0, kg = 0;
    if (!ParseFloatText(TrimText(List.SubString(row, 1)), delivery)) delivery = 0;
    if (!ParseFloatText(TrimText(List.SubString(row, 2)), kg)) kg = 0;
    AddEntry(List.GetFp(row), WholeKg(delivery), WholeKg(kg));
  }
}

int TWholeSilo::AddEntry(std::int32_t Movement, std::int32_t Delivery, std::int32_t Kg) {
  entries_.push_back({Movement, Delivery, Kg});
  return Count() - 1;
}

bool TWholeSilo::FindProducerAtKg(std::int32_t Kg, std::int32_t& Delivery) const {
  std::int64_t sum = 0;
  for (const TEntry& e : entries_) {
    sum += e.Kg;
    // Kg is counted from the first entry, and an entry ends just before its running sum. With
    // entries of 100 and 200 kg, 99 finds the first, 100 the second, and 300 finds none. Delivery
    // is left untouched when nothing is found.
    if (sum > Kg) {
      Delivery = e.Delivery;
      return true;
    }
  }
  return false;
}

std::int32_t TWholeSilo::DeliveryFp(int Index) const {
  // An index out of range gives 0, which AddLine refuses as a delivery.
  return Index >= 0 && Index < Count() ? entries_[Index].Delivery : 0;
}

std::int32_t TWholeSilo::EntryKg(int Index) const {
  return Index >= 0 && Index < Count() ? entries_[Index].Kg : 0;
}

void TWholeSilo::GetEntry(int Index, std::int32_t& Movement, std::int32_t& Kg,
                          std::int32_t& Delivery) const {
  const TEntry e = Index >= 0 && Index < Count() ? entries_[Index] : TEntry{};
  Movement = e.Movement;
  Kg = e.Kg;
  Delivery = e.Delivery;
}

std::int32_t TWholeSilo::TotalKg() const {
  std::int64_t sum = 0;
  for (const TEntry& e : entries_) sum += e.Kg;
  return static_cast<std::int32_t>(sum);
}

TSorteringRecord WholeSiloShareSorting(const TSorteringRecord& Running,
                                       const TLeveringRecord& Delivery, const std::string& SiloName,
                                       double SiloKg, double LineSortedKg, double TotalSortedKg,
                                       const std::string& Memo2) {
  // The record starts as a copy of the running batch, so whatever is not replaced below is carried
  // over to the producer's share.
  TSorteringRecord s = Running;
  s.MedlemsNr = Delivery.MedlemNr;
  s.MedlemNavn.set(Utf8Left(Delivery.ProdusentNavn.get(), 40));
  s.MedlemFp = Delivery.MedlemFp;
  s.Hovedgruppe = Delivery.Hovedgruppe;
  s.Undergruppe = Delivery.Undergruppe;
  s.KassarInnveid = 0;
  s.KgInnveid = SiloKg;
  s.Levering[0].LeveringFp = Delivery.Header.RecNo;
  s.Levering[0].LeveringNr = Delivery.LeveringNr;
  s.Levering[0].Kassar = 0;
  s.Levering[0].Kg = SiloKg;
  const std::string note = LanText("¦Fellessortert¦Common sorting of¦¦ ") + SiloName + "\r\n" +
                           LanText("¦Kg Silo¦Kg Silo¦¦ = ") + FloatText(0, SiloKg) + "\r\n" +
                           LanText("¦Justert til¦Adjusted to¦¦ = ") + FloatText(0, LineSortedKg) +
                           "\r\n" + Utf8Left(Memo2, 200);
  s.AnmerkningLager.set(note);
  // Each exit is scaled by the line's part of the total: 300 of 1200 kg gives 0.25, so an exit
  // with 80 kg becomes 20. A total of 0 gives every exit 0 instead of a division by zero.
  const double factor = TotalSortedKg > 0 ? LineSortedKg / TotalSortedKg : 0;
  for (int i = 0; i < SorteringUtganger; ++i) {
    const double kg = Running.Utgang[i].Kg * factor;
    s.Utgang[i].Kg = static_cast<float>(kg);
    s.OrgKg[i] = static_cast<float>(kg);
  }
  // The sums come last, because they must follow the scaled exits and not the whole batch copied
  // at the start.
  CalcSorteringSums(s);
  return s;
}

// ---------------------------------------------------------------------------
// The dialog

namespace {

constexpr const char* kFordelHeader =
    "AS1015¦Medlem¦Producer¦¦\r\nIS0810¦Levering¦Delivery¦¦\r\nIS0810¦Silo kg¦Silo kg¦¦\r\n"
    "CIS0810¦Sortert kg¦Sorted kg¦¦";
// Counted from 0, this is the last column of kFordelHeader and the last text AddLine writes. The
// edit rule and ReadLines depend on it too, so they must change together.
constexpr int kSortedColumn = 3;

}  // namespace

TSorteringFordelSilo::TSorteringFordelSilo(QWidget* Owner) : TMyLanForm2(Owner) {
  setObjectName("SorteringFordelSilo");
  SetLanCaptions("Fellessortering fra silo", "Common sorting from silo",
                 "Fellessortering frå silo");
  auto* layout = new QVBoxLayout(Panel1);
  layout->setContentsMargins(0, 0, 0, 0);
  View1 = new TView(Panel1);
  View1->setObjectName("View1");
  View1->setMinimumSize(460, 200);
  View1->SetHeader(kFordelHeader);
  View1->OnEditCellAllow = [](TView*, std::int32_t, std::int32_t Col, bool& Allow) {
    Allow = Col == kSortedColumn;
  };
  layout->addWidget(View1);
  FitToRows(480);
}

bool TSorteringFordelSilo::AddLine(std::int32_t DeliveryFp, double SortedKg,
                                   std::int32_t SiloKg) {
  TLine line;
  // A delivery that cannot be read adds neither a row nor an entry in lines_.
  if (!dBLevering || DeliveryFp <= 0 || !dBLevering->GetRecord(DeliveryFp, &line.Delivery))
    return false;
  line.SiloKg = SiloKg;
  line.SortedKg = SortedKg;
  const std::int32_t row =
      View1->AddLine(line.Delivery.ProdusentNavn.get() + "\r\n" +
                         std::to_string(line.Delivery.LeveringNr) + "\r\n" +
                         FloatText(0, SiloKg) + "\r\n" + FloatText(0, SortedKg),
                     DeliveryFp);
  // A producer may have put several deliveries in: the line knows its own.
  View1->SetLineTag(row, static_cast<std::int32_t>(lines_.size()));
  lines_.push_back(line);
  return true;
}

bool TSorteringFordelSilo::ReadLines(std::vector<TLine>& Lines, std::string& Bad) const {
  Lines.clear();
  for (std::int32_t row = 0; row < View1->LineCount(); ++row) {
    // The tag and not the row number leads back to the stored line, so the result follows the
    // grid's order. Rows with a tag outside lines_ are skipped.
    const std::int32_t index = View1->LineTag(row);
    if (index < 0 || index >= static_cast<std::int32_t>(lines_.size())) continue;
    TLine line = lines_[static_cast<std::size_t>(index)];
    const std::string cell = TrimText(View1->Cell(row, kSortedColumn));
    // Only the sorted kg is taken from the grid, into a copy, so lines_ keeps its own values. The
    // first cell that is not a finite number ends the reading with the producer and the text in
    // Bad, and Lines then holds just the rows before it.
    if (!ParseFloatText(cell, line.SortedKg) || !std::isfinite(line.SortedKg)) {
      Bad = line.Delivery.ProdusentNavn.get() + ": " + cell;
      return false;
    }
    Lines.push_back(line);
  }
  return true;
}

#include "moc_WholeSilo.cpp"
