/*
 * Adds to the field table what is special to fields: start values for new records, a printed
 * sheet, figures worked out by the server, arithmetic on week curves, changes to marked grid rows
 * and an XML export. Most server figures pass through Query, whose variables carry the arguments
 * out and the answers back; a failed request ends as zero or false. The tools for marked rows
 * share ChangeSelected, so locking, saving and updating the grid follow one pattern. The curve
 * functions work out their new cells before they write Result, which may therefore be one of the
 * input curves.
 */
#include "fields/MyFelt.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "fields/FeltCalc.h"
#include "fields/FeltGroupDlg.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/MyXml.h"
#include "foundation/net/dBLink.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"
#include "ui/print/uPrintBase.h"

TdBFelt* dBFelt = nullptr;

namespace {

// A text argument as the server takes it: at most 30 characters.
std::string Cut30(const std::string& Text) {
  ShortStr<30> s;
  s.set(Text);
  return s.get();
}

// Request 55 on the field table; false when the table is not bound, the
// exchange failed or the server refused the function.
bool Query(const TdBFelt& T, std::int16_t Fn, std::int32_t& I1, std::int32_t& I2,
           std::int32_t& I3, std::string& S1, std::string& S2, std::string& S3) {
  if (!dBLink || T.TableNo <= 0) return false;
  // LastQueryResult is looked at only after the exchange itself succeeded, so a result left from
  // an earlier request is not taken for this one.
  return dBLink->QueryDataBase(T.TableNo, Fn, I1, I2, I3, S1, S2, S3) &&
         dBLink->LastQueryResult > 0;
}

// The value of a curve's line: column 0 as a number; a missing line or a
// cell that is not a number counts as 0.
double CurveValue(const TStrFpList& Curve, std::int32_t Row) {
  // AverageCurves depends on this range test: when it shifts curves against each other it asks for
  // rows before the first and after the last.
  if (Row < 0 || Row >= Curve.Count()) return 0;
  double v = 0;
  return ParseFloatText(Curve.CellView(Row, 0), v) ? v : 0;
}

// Result := the header and all lines (texts, fps) of Source.
void CopyCurve(const TStrFpList& Source, TStrFpList& Result) {
  // Without this test a copy onto itself would be emptied by ClearAll before its lines were read.
  if (&Source == &Result) return;
  Result.ClearAll();
  Result.SetHeader(Source.GetHeader());
  Result.HeadLines = Source.HeadLines;
  Result.FootLines = Source.FootLines;
  for (std::int32_t row = 0; row < Source.Count(); ++row)
    Result.AddLine(Source.LineTextView(row), Source.GetFp(row));
}

// Sum ÷ N rounded to the nearest whole number, halves to the even one.
std::int32_t RoundedMean(std::int64_t Sum, std::int64_t N) {
  // Meant for sums of row numbers, which are not negative, with N above 0. Sum 5 over 2 gives q 2
  // and r 1, a tie with q even, so 2. Sum 7 over 2 gives q 3 and a tie with q odd, so 4.
  std::int64_t q = Sum / N, r = Sum % N;
  if (2 * r > N || (2 * r == N && (q % 2) != 0)) ++q;
  return static_cast<std::int32_t>(q);
}

}  // namespace

TdBFelt::TdBFelt(TEntityWindow* Owner) : TTableForms(Owner, "Felt", FeltRecordSize) {
  Caption1 = "¦Felt¦Field¦¦";
  Caption2 = "¦Felt¦Fields¦¦";
}

// ---------------------------------------------------------------------------
// The field forms

// ---------------------------------------------------------------------------
// TdbView

void TdBFelt::SetNewFieldDates(TFeltRecord& Rec, std::int32_t Today) {
  // The removal day is derived from the planting day, so a new field starts with both dates
  // filled.
  Rec.PlanteDato = Today;
  Rec.RyddaDato = FeltNewRemovalDay(Today);
}

bool TdBFelt::InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) {
  // The filter text is cut to its first 80 bytes before the base sees it.
  const std::string filter = FilterText.size() > 80 ? FilterText.substr(0, 80) : FilterText;
  if (!TdbView::InitNewRecord(filter, Record, View)) return false;
  // The dates are set after the base has prepared the record, so its defaults cannot overwrite
  // them.
  if (Record) SetNewFieldDates(*static_cast<TFeltRecord*>(Record), TodayDayNumber());
  return true;
}

void TdBFelt::GetRecordText(const void* Record, std::string& Text) {
  Text = Record ? static_cast<const TFeltRecord*>(Record)->FeltNavn.get() : std::string();
}

// The record is not looked at: the title is the table's name and the body is empty.
bool TdBFelt::GetLabelTexts(const void*, std::string& Title, std::string& Body) {
  Title = TableName;
  Body.clear();
  return true;
}

bool TdBFelt::PrintRecord(TEntityWindow*, TEntityPrint* Print, const void* Record, bool) {
  // Printing needs the drawing calls of TPrintbase. Another kind of printer, or no record, returns
  // false before anything is drawn.
  auto* p = dynamic_cast<TPrintbase*>(Print);
  if (!p || !Record) return false;
  const TFeltRecord& r = *static_cast<const TFeltRecord*>(Record);
  double x = 3;
  constexpr double labelWidth = 25;
  // y is the running position down the page. Each print call returns the next free position, so
  // its result must be stored or the following row lands on top.
  double y = p->PrintHeader();
  // The lambda holds x and y by reference. Changing x further down therefore indents the rows that
  // follow, and each row moves y on by itself.
  auto row = [&](const char* label, const std::string& value) {
    y = p->PrintLabelValue(p->LanText(label), value, x, y, labelWidth);
  };
  auto gap = [&] { y += 2; };
  // Day 0 means no date and prints as an empty value.
  auto day = [](std::int32_t d) { return d > 0 ? DateText(true, true, d) : std::string(); };

  // The plot's name as the title, a thin rule below it.
  p->SetFontSize(14);
  p->SetBold(true);
  y = p->PrintAt(r.TeigNavn.get(), 0, x, y, 0);
  y += 0.5;
  p->SetPenWidth(1);
  p->MoveToMm(x, y);
  p->LineToMm(p->PrintableWidth(), y);
  y += 1;
  p->SetFontSize(12);
  p->SetBold(false);

  row("¦Frukt Type¦Fruit Type", r.Hovedgruppe.get());
  row("¦Sort¦Sort", r.Undergruppe.get());
  row("¦Stamme¦Stem", r.Grunnstamme.get());
  row("¦Opphav¦Origin", r.Opphav.get());
  row("¦Klone(Variant¦Clone/Variant", r.Klone.get());
  gap();
  row("¦Plantet¦Planted¦Planta", day(r.PlanteDato));
  row("¦Rydde dato¦End¦Rydde dato", day(r.RyddaDato));
  gap();
  row("¦Rad avstand¦Row distance¦Rad avstand", FloatText(1, r.RadAvstand));
  row("¦Tre avstand¦Tree distance¦Rad avstand", FloatText(1, r.TreAvstand));
  row("¦Antall tre¦No of trees¦Antal tre", std::to_string(r.AntallTre));
  row("¦Aktivt areal¦Active area¦Aktivt areal", FloatText(1, r.Areal));
  // Worked out from the tree count and not stored: 100 trees 1.5 apart give 150.
  row("¦Rad meter¦Row length¦Rad meter", FloatText(1, r.AntallTre * r.TreAvstand));
  gap();
  y = p->PrintCheckBox(p->LanText("¦Økologisk¦Ecological¦Økologisk¦¦:"), r.Okologisk != 0, x, y);
  // The first ecological year is printed only when the box is ticked.
  if (r.Okologisk)
    row("¦Øklogisk fra¦Ecological from¦Økologisk frå", std::to_string(r.ForsteOkoAar));
  gap();
  y = p->PrintAt(p->LanText("¦Vegetasjonsfri sone¦Vegetation free zone¦Vegatasjonsfri sone¦¦:"),
                 0, x, y, 0);
  // Indents the rows of the vegetation-free zone under their heading; x goes back to 3 after them.
  x = 6;
  row("¦Bredde¦Width¦Bredde", FloatText(1, r.VegFriBredde));
  row("¦Type¦Type¦Type", r.VegFriType.get());
  // Row length times the width of the zone: 100 trees 1.5 apart with a width of 2 give 300.
  row("¦Areal¦Area¦Areal", FloatText(1, r.AntallTre * r.VegFriBredde * r.TreAvstand));
  x = 3;
  gap();
  row("¦Anmerk¦Note", r.Anmerkning.get());
  gap();
  row("¦Forventet avling¦Expepcted crop¦Forventa avling", std::to_string(r.ForventetAvling));
  row("¦Bekreftet¦Confirmed¦Bekrefta", day(r.BekreftetDato));
  // Hands the position back to the printer, so that whatever is printed next can continue below
  // this field.
  p->CurrentY = y;
  return true;
}

// ---------------------------------------------------------------------------
// Server functions

double TdBFelt::GetArea(const std::string& KeyA, const std::string& KeyB, const std::string& KeyC,
                        std::int32_t MedlemFp, std::int32_t Year, std::int32_t Kind,
                        std::int32_t Extra) {
  std::int32_t i1 = MedlemFp, i2 = Year, i3 = Extra;
  // The three keys travel in one text as "A|B|C". Each is cut before joining, so a long key cannot
  // push out the ones after it.
  std::string s1 = Cut30(KeyA) + "|" + Cut30(KeyB) + "|" + Cut30(KeyC), s2 = std::to_string(Kind),
              s3;
  if (!Query(*this, FeltFn::Area, i1, i2, i3, s1, s2, s3)) return 0;
  // The answer replaces the member in i1 and is in hundredths: 1234 becomes 12.34.
  return i1 / 100.0;
}

double TdBFelt::GetFieldArea(std::int32_t FeltFp) {
  std::int32_t i1 = FeltFp, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  if (!Query(*this, FeltFn::FieldArea, i1, i2, i3, s1, s2, s3)) return 0;
  // Unlike GetArea, the answer is in i2 and in tenths: 125 becomes 12.5.
  return i2 / 10.0;
}

bool TdBFelt::IsOrganic(const std::string& FieldFps) {
  std::int32_t i1 = 0, i2 = 0, i3 = 0;
  std::string s1 = FieldFps, s2, s3;
  // A request that fails gives false, the same as a field that is not organic.
  return Query(*this, FeltFn::Organic, i1, i2, i3, s1, s2, s3) && i1 == 1;
}

bool TdBFelt::IsOrganicFields(const std::vector<std::int32_t>& FieldFps) {
  std::string text;
  std::size_t n = 0;
  for (std::int32_t fp : FieldFps) {
    // Skips record numbers that are not positive and takes at most five of the rest. {12, 0, 34}
    // becomes "12,34,", with a comma after the last number too.
    if (fp <= 0 || n == 5) continue;
    text += std::to_string(fp) + ",";
    ++n;
  }
  return IsOrganic(text);
}

bool TdBFelt::IsOrganicVariety(const std::string& Main, const std::string& Sub,
                               std::int32_t MedlemsNr) {
  // Uses the same server function as IsOrganic, but with the variety in s1 and s2 and the member's
  // number, not its record number, in i2.
  std::int32_t i1 = 0, i2 = MedlemsNr, i3 = 0;
  std::string s1 = Cut30(Main), s2 = Cut30(Sub), s3;
  return Query(*this, FeltFn::Organic, i1, i2, i3, s1, s2, s3) && i1 == 1;
}

bool TdBFelt::IsOrganicVarietyByFp(const std::string& Main, const std::string& Sub,
                                   std::int32_t MedlemFp) {
  std::int32_t i1 = MedlemFp, i2 = 0, i3 = 0;
  std::string s1 = Cut30(Main), s2 = Cut30(Sub), s3;
  // i1 carries the member's record number out, and the answer is read from i2. The two variety
  // functions must not be mixed up on this point.
  return Query(*this, FeltFn::OrganicByVariety, i1, i2, i3, s1, s2, s3) && i2 == 1;
}

bool TdBFelt::GetPeriodFigures(std::int32_t MedlemFp, std::int32_t Days, std::int32_t& First,
                               std::int32_t& Second, std::int32_t& Day1, std::int32_t& Day2) {
  std::int32_t i1 = MedlemFp, i2 = Days, i3 = 0;
  std::string s1, s2, s3;
  // On a failed request the caller's four variables keep their old values.
  if (!Query(*this, FeltFn::PeriodFigures, i1, i2, i3, s1, s2, s3)) return false;
  First = i1;
  Second = i2;
  // No date (no field confirmed yet) is day 0.
  Day1 = std::max<std::int32_t>(0, ParseDateText(s1));
  Day2 = std::max<std::int32_t>(0, ParseDateText(s2));
  // All four values are set by now, also when the first figure is 0 and the result is false.
  return i1 > 0;
}

std::int32_t TdBFelt::GetNormalCrop(const std::string& Variety, const std::string& Rootstock,
                                    std::int32_t Year) {
  std::int32_t i1 = Year, i2 = 0, i3 = 0;
  std::string s1 = Cut30(Variety), s2 = Cut30(Rootstock), s3;
  if (!Query(*this, FeltFn::NormalCrop, i1, i2, i3, s1, s2, s3)) return 0;
  // The year went out in i1 and the crop comes back in i2. A result of 0 can mean either no crop
  // or a failed request.
  return i2;
}

std::int32_t TdBFelt::GetVarietyCrop(std::int32_t MedlemFp, std::int32_t FromDay,
                                     std::int32_t ToDay, const std::string& Main,
                                     const std::string& Sub) {
  std::int32_t i1 = MedlemFp, i2 = FromDay, i3 = ToDay;
  std::string s1 = Cut30(Main), s2 = Cut30(Sub), s3;
  if (!Query(*this, FeltFn::VarietyCrop, i1, i2, i3, s1, s2, s3)) return 0;
  // The crop comes back in i1, in place of the member's record number.
  return i1;
}

std::int32_t TdBFelt::NextFeltNr(std::int32_t MedlemFp) {
  std::int32_t i1 = MedlemFp, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  // 0 means that no number was obtained, so a caller should not use it as a field number.
  if (!Query(*this, FeltFn::NextFeltNr, i1, i2, i3, s1, s2, s3)) return 0;
  return i1;
}

void TdBFelt::GetYearForecast(const std::string& SalgOrg, const std::string& Main,
                              const std::string& Sub, const std::string& Area,
                              std::int32_t Years, TFeltForecast& Block, std::int32_t MedlemFp,
                              std::int32_t AvdelingFp, const std::string& Flags) {
  // Never stale figures: the block is zero until the server fills it.
  Block.fill(0);
  if (!dBLink || TableNo <= 0) return;
  std::int32_t i1 = MedlemFp, i2 = 0;
  // The server gets all the texts and two of the numbers in one string, so the order of the parts
  // is fixed: flags, sales organisation, main group, sub group, area, years, department.
  std::string text = Flags + "|" + Cut30(SalgOrg) + "|" + Cut30(Main) + "|" + Cut30(Sub) + "|" +
                     Cut30(Area) + "|" + std::to_string(Years) + "|" + std::to_string(AvdelingFp);
  // The reply is received in a buffer of its own, so an exchange that breaks off cannot leave half
  // the figures in Block.
  std::uint8_t buffer[FeltForecastBlockSize] = {};
  if (!dBLink->QueryDatabase2(TableNo, FeltFn::YearForecast, i1, i2, text, buffer,
                              FeltForecastBlockSize)) {
    Block.fill(0);
    return;
  }
  // Copies raw bytes, so Block must be at least FeltForecastBlockSize bytes long and laid out as
  // the server sends it.
  std::memcpy(Block.data(), buffer, FeltForecastBlockSize);
}

// ---------------------------------------------------------------------------
// The field lookup list

std::string TdBFelt::FieldLookupFilter(const std::string& Main, const std::string& Sub) {
  // The leading bar leaves the first part of the filter empty: "Eple" and "Aroma" give
  // "|Eple|Aroma".
  return "|" + Cut30(Main) + "|" + Cut30(Sub);
}

void TdBFelt::SetFieldLookup(TDBLookup& Lookup, std::int32_t MedlemFp, std::int32_t Day,
                             const std::string& Main, const std::string& Sub) {
  Lookup.SetTableNo(TableNo);
  Lookup.CViewType = FeltView::ListType;
  Lookup.COversiktNr = FeltView::Lookup;
  Lookup.CRecMask = 1;
  Lookup.CL1 = MedlemFp;
  Lookup.CL2 = 0;
  Lookup.CL3 = Day;
  Lookup.CStr = FieldLookupFilter(Main, Sub);
  // Comes last, when all the search values above are in place.
  Lookup.ClearKeepSelection();
}

// ---------------------------------------------------------------------------
// Week curves

std::int32_t TdBFelt::CurveStart(const TStrFpList& Curve) {
  double total = 0;
  for (std::int32_t row = 0; row < Curve.Count(); ++row) total += CurveValue(Curve, row);
  // The curve starts at the first row above one hundredth of its total, which passes over stray
  // small values. For 0, 1, 50, 149 the total is 200 and the limit 2, so the start is row 2. An
  // empty or all-zero curve has no row above the limit and starts at 0.
  const double threshold = total / 100;
  for (std::int32_t row = 0; row < Curve.Count(); ++row)
    if (CurveValue(Curve, row) > threshold) return row;
  return 0;
}

// Lines the curves up by their starts before averaging, so that an early and a late season do not
// flatten each other's peak. The average begins at the mean of the starts.
void TdBFelt::AverageCurves(const std::vector<const TStrFpList*>& Curves, TStrFpList& Result,
                            std::vector<std::int32_t>* Starts) {
  if (Starts) Starts->clear();
  // Without a first curve there is no model for the lines, so Result is left as it is and Starts
  // stays empty.
  if (Curves.empty() || !Curves.front()) return;
  const std::int64_t n = static_cast<std::int64_t>(Curves.size());
  std::vector<std::int32_t> starts;
  std::int64_t sum = 0;
  for (const TStrFpList* c : Curves) {
    // A null curve counts as starting at row 0 and adds nothing to the totals, but it is still
    // part of the divisor n.
    starts.push_back(c ? CurveStart(*c) : 0);
    sum += starts.back();
  }
  // Means first: Result may be one of the curves.
  const std::int32_t m = RoundedMean(sum, n);
  const std::int32_t lines = Curves.front()->Count();
  // Rows before the mean start are not calculated below and keep this "0".
  std::vector<std::string> cells(lines > 0 ? lines : 0, "0");
  for (std::int32_t row = m; row < lines; ++row) {
    double total = 0;
    // Row m of the result takes each curve at its own start. With starts 2 and 5 the mean 3.5 is
    // rounded to 4, so row 4 averages row 2 of the first curve and row 5 of the second, and row 5
    // averages rows 3 and 6.
    for (std::size_t i = 0; i < Curves.size(); ++i)
      if (Curves[i]) total += CurveValue(*Curves[i], row - m + starts[i]);
    cells[row] = FloatText(0, total / static_cast<double>(n));
  }
  // Header, row count and remaining columns come from the first curve; only column 0 is then
  // replaced.
  CopyCurve(*Curves.front(), Result);
  for (std::int32_t row = 0; row < Result.Count(); ++row) Result.SetSubString(row, 0, cells[row]);
  if (Starts) *Starts = std::move(starts);
}

void TdBFelt::ScaleCurveToTotal(const TStrFpList& Curve, TStrFpList& Result, double Total) {
  double sum = 0;
  for (std::int32_t row = 0; row < Curve.Count(); ++row) sum += CurveValue(Curve, row);
  // A curve with a sum below 1 becomes all zeros, which also avoids dividing by zero. Otherwise 10
  // and 30 scaled to 200 get the factor 5 and become 50 and 150.
  const double factor = sum >= 1 ? Total / sum : 0;
  std::vector<std::string> cells;
  for (std::int32_t row = 0; row < Curve.Count(); ++row)
    cells.push_back(FloatText(4, CurveValue(Curve, row) * factor));
  // Only now is Result written, so it may be the same list as Curve.
  CopyCurve(Curve, Result);
  for (std::int32_t row = 0; row < Result.Count(); ++row) Result.SetSubString(row, 0, cells[row]);
}

// ---------------------------------------------------------------------------
// Tools of the field overview

namespace {

// Every marked field is read with lock, changed by Change, saved for the
// grid's view number with flags 3 and its line replaced; a field that
// cannot be read is skipped, a field whose save fails keeps its line.
std::int32_t ChangeSelected(TdBFelt& T, TView& View,
                            const std::function<void(TFeltRecord&)>& Change) {
  std::int32_t changed = 0;
  std::int32_t line = -1, fp = 0;
  while (View.NextSelectedFp(line, fp)) {
    TFeltRecord rec{};
    if (fp <= 0 || !T.ReadAndCheckLock(fp, &rec)) continue;
    // Change works on the record as just read under the lock, not on what the grid shows, so newer
    // values in other fields are kept.
    Change(rec);
    std::string text;
    if (T.SaveRecord(&rec, View.ViewCtl.OversiktNr, text, 3)) {
      // The line is replaced without a redraw; one InvalidateRows after the loop redraws them
      // together.
      View.SetLineNoRefresh(line, text, fp);
      ++changed;
    } else {
      // The lock taken by the read must be given back when the save fails, or the field would stay
      // locked.
      T.UnlockRecord(&rec);
    }
  }
  View.InvalidateRows();
  return changed;
}

}  // namespace

void TdBFelt::ChangeGroupsOnSelected(QWidget* Owner, TView& View) {
  const std::string caption = "¦Sett hovedgruppe/UnderGruppee¦Set main / sub groups";
  if (!View.RequireSelection(LanText(caption))) return;
  TFeltGroupDlg dlg(Owner);
  if (dlg.ShowModal() != mrOk) return;
  // The change itself is a separate method, so it can also be run without the dialog.
  SetGroupsOnSelected(View, dlg.MainGroup(), dlg.SubGroup());
}

std::int32_t TdBFelt::SetGroupsOnSelected(TView& View, const std::string& Main,
                                          const std::string& Sub) {
  return ChangeSelected(*this, View, [&](TFeltRecord& rec) {
    rec.Hovedgruppe.set(Main);
    rec.Undergruppe.set(Sub);
  });
}

std::int32_t TdBFelt::ApproveSelected(TView& View, std::int32_t Day) {
  // The day given is stored as it is; PrintRecord shows a day of 0 as not confirmed.
  return ChangeSelected(*this, View, [&](TFeltRecord& rec) { rec.BekreftetDato = Day; });
}

std::int32_t TdBFelt::SetProducerOnSelected(TView& View, std::int32_t MedlemsNr,
                                            std::int32_t MedlemFp) {
  return ChangeSelected(*this, View, [&](TFeltRecord& rec) {
    // Number and record number must be set together, since both identify the producer.
    rec.MedlemsNr = MedlemsNr;
    rec.MedlemFp = MedlemFp;
  });
}

// ---------------------------------------------------------------------------
// XML export

bool TdBFelt::ExportFeltXml(const TStrFpList& List, std::int32_t& Count, std::string& FileName) {
  Count = 0;
  if (StrIsBlank(FileName)) FileName = DefaultExportFile;
  TXMLDiskWriter w(FileName, false);
  // The name is taken back from the writer, so the caller learns which file was used even when
  // opening it fails.
  FileName = w.GetFileName();
  if (!w.IsOpen()) return false;
  const std::string element = XmlName.empty() ? TableName : XmlName;
  w.WriteTag("BACKUP");
  TBackupInfo info;
  info.Date = DateTimeText(false, NowDateTime());
  info.BackupType = "FELT DATA";
  info.BackupKind = 5;
  WriteBackupInfo(w, info);
  w.WriteNewLine();
  std::int32_t row = -1, fp = 0;
  while (List.NextSelectedFp(row, fp)) {
    // Each field gets its own outer and inner element; with the element name "Felt" that is
    // "Felts" around "Felt".
    w.WriteTag(element + "S");
    w.WriteTag(element);
    std::string xml;
    if (fp > 0 && GetRecordXml(fp, xml) && !StrIsBlank(xml)) {
      while (!xml.empty() && (xml.back() == '\n' || xml.back() == '\r')) xml.pop_back();
      w.AddLine(xml);
    }
    w.WriteTag("/" + element);
    w.WriteTag("/" + element + "S");
    // Counts marked rows, including those for which no XML was obtained and whose element is
    // empty.
    ++Count;
  }
  w.WriteTag("/BACKUP");
  // An export without any marked row returns false, although the file then exists with its BACKUP
  // frame.
  return Count > 0 && !w.Failed();
}

std::int32_t TdBFelt::ExportSelectedAndShow(TView& View) {
  std::int32_t count = 0;
  // The empty name makes ExportFeltXml choose the default file, and the name it hands back is the
  // one shown to the user.
  std::string file;
  ExportFeltXml(View.Lines(), count, file);
  if (!file.empty()) ShowInExplorer(file);
  return count;
}
