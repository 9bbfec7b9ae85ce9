// The full CSV exports of the multi-system overviews.

#include "shell/admin/MultiSystemCsv.h"

#include <QApplication>
#include <QLabel>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "deliveries/LeveringCalc.h"
#include "deliveries/MyLevering.h"
#include "records/deliveries/LeveringRecord.h"
#include "fields/MyFelt.h"
#include "fields/MySproyt.h"
#include "fields/MyTeig.h"
#include "records/fields/FeltRecord.h"
#include "records/fields/SproytRecord.h"
#include "records/fields/TeigRecord.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/CsvFile.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "shell/admin/dbFormMultiSystem.h"
#include "sorting/MySortering.h"
#include "records/sorting/SorteringRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/SmallDialogs.h"
#include "ui/grid/MyView.h"
#include "records/ui/ListViews.h"

namespace {

// One flag shared by the exports, on from the start. It is returned by reference so that
// SetMultiSystemCsvShowFile can assign through it.
bool& ShowFile() {
  static bool show = true;
  return show;
}

// The export file: the system's CSV layout, texts always quoted with their
// double quotes doubled.
class TCsvOut {
 public:
  explicit TCsvOut(const std::string& Path) : file_(Path, 2, '.', "-") {}
  TCSVFile& File() { return file_; }
  // Adds one cell to the pending line, with its closing comma: the value 5" net becomes "5"" net",
  // in the file.
  void Text(const std::string& Value) {
    file_.SetLine(file_.GetLine() + "\"" + ReplaceAllText(Value, "\"", "\"\"") + "\",");
  }
  // Takes 64 bits so that an unsigned 32-bit id above 2147483647 is written as a positive number.
  void Int(std::int64_t Value) { file_.SetLine(file_.GetLine() + std::to_string(Value) + ","); }
  void Float(int Decimals, double Value) { file_.AddFloat(Decimals, Value); }
  void Date(double Value) { file_.AddDate(Value); }
  // A date takes three titles: "DatoInn" gives DatoInnDay, DatoInnMnd and DatoInnYear. The header
  // must call this at the place where the row calls Date.
  void DateTitle(const std::string& Title) {
    for (const char* part : {"Day", "Mnd", "Year"}) Text(Title + part);
  }
  void Titles(std::initializer_list<const char*> List) {
    for (const char* t : List) Text(t);
  }
  void End() { file_.EndLine(); }

 private:
  TCSVFile file_;
};

// Reads record Fp into Rec and tells whether Rec ends up with a record number. Most callers ignore
// the result and write the fields anyway, so Rec has to hold defined values on every path.
template <class TRec>
bool ReadRec(TdbView* Table, std::int32_t Fp, TRec& Rec) {
  // Cleared before the checks, so that a missing table, a number of 0 or a wrong record size
  // leaves zeros behind. The size check keeps GetRecord from filling a structure of another
  // length.
  std::memset(static_cast<void*>(&Rec), 0, sizeof Rec);
  if (!Table || Fp <= 0 || Table->RecordSize != static_cast<std::int32_t>(sizeof Rec)) return false;
  if (!Table->GetRecord(Fp, &Rec)) {
    // A record that cannot be read leaves a zeroed record for its columns.
    const bool active = (Rec.Header.Flags & RecFlagActive) != 0;
    // After a failed read the contents are kept if they are marked active or carry the number
    // asked for; anything else is cleared again.
    if (!active && Rec.Header.RecNo != Fp) std::memset(static_cast<void*>(&Rec), 0, sizeof Rec);
  }
  return Rec.Header.RecNo > 0;
}

// System id and record id of a record, asked from the server by its number.
void LinkedIds(TCsvOut& Out, TdbView* Table, std::int32_t Fp) {
  std::int32_t sys = 0, rec = 0;
  // The ids are used only if the call succeeds and neither is negative. Each way through the
  // function writes exactly two cells, so the columns after them stay in place.
  if (Table && Fp > 0 && dBLink && Table->TableNo > 0 &&
      dBLink->GetSysRecId(Table->TableNo, Fp, sys, rec) && sys >= 0 && rec >= 0) {
    Out.Int(static_cast<std::uint32_t>(sys));
    Out.Int(static_cast<std::uint32_t>(rec));
    return;
  }
  Out.Int(0);
  Out.Int(0);
}

// Takes the ids from a record already read, without asking the server. The cast writes them as
// unsigned: -1 comes out as 4294967295, and a cleared record gives 0 and 0.
void OwnIds(TCsvOut& Out, const TRecordHeader& H) {
  Out.Int(static_cast<std::uint32_t>(H.SysId));
  Out.Int(static_cast<std::uint32_t>(H.RecId));
}

// Splits at LF and drops every CR. Blank lines in between are kept, which matters where titles and
// values are matched by position: "A\r\n\r\nB" gives "A", "" and "B". A line break at the very end
// adds no extra entry.
std::vector<std::string> SplitLines(const std::string& Text) {
  std::vector<std::string> out;
  std::string line;
  for (char c : Text) {
    if (c == '\r') continue;
    if (c == '\n') {
      out.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) out.push_back(line);
  return out;
}

// What differs between the exports; RunExport supplies the common course. It calls Header once,
// Row for each chosen record until the user stops, and Finish once if it is set. Row has to write
// its cells in the order of the titles in Header.
struct TExportSpec {
  std::string Noun;          // " sorteringar ?", " leveringer ?", ...
  std::string ProgressNoun;  // " medlemmer" or " leveringer"
  // When false, the progress bar stays still while the rows are written; the window and its stop
  // test work as before.
  bool MoveProgress = true;
  // The header (left pending when DeferHeader: the first row ends it).
  std::function<void(TCsvOut&)> Header;
  bool DeferHeader = false;
  // Writes the row of one line's record; false when skipped.
  std::function<bool(TCsvOut&, std::int32_t Fp)> Row;
  // After the last row (the sorting export drops an unfinished header).
  std::function<void(TCsvOut&)> Finish;
};

// Collects the records, asks for confirmation, opens the file and writes header and rows. False
// means that the user declined or the file could not be opened. Stopping midway still gives true,
// and the rows written so far are kept.
bool RunExport(TdbFormMultiSystem& Form, const TExportSpec& Spec) {
  TView& view = *Form.View;
  std::vector<std::int32_t> fps;
  // With at least one line selected only the selected lines are exported, otherwise all of them.
  // The record numbers are gathered first, so events handled during the export cannot change which
  // records are taken.
  const bool marked = view.SelectedCount() > 0;
  for (std::int32_t i = 0; i < view.LineCount(); ++i) {
    if (marked && !view.IsSelected(i)) continue;
    const std::int32_t fp = view.LineFp(i);
    if (fp > 0) fps.push_back(fp);
  }
  const auto n = static_cast<std::int32_t>(fps.size());
  if (LanMessageDlg(&Form, "Eksportere " + IntText(n) + Spec.Noun, TMsgDlgType::Confirmation,
                    mbYes | mbNo) != mrYes)
    return false;
  // MultiSystemCsvPath builds the same name; change both together, or callers will look for the
  // file in the wrong place.
  const std::string path = "TMP\\" + CleanFileName(Form.Caption()) + ".csv";
  auto out = std::make_unique<TCsvOut>(path);
  if (!out->File().IsOpen()) {
    LanMessageDlg(&Form, "¦Kan ikke lage filen¦Can not create the file¦¦ " + path,
                  TMsgDlgType::Error, mbOK);
    return false;
  }
  auto progress = std::make_unique<TProgressWindow>(&Form);
  progress->SetMax(n);
  progress->LTitle->setText(QString::fromStdString(IntText(n) + Spec.ProgressNoun));
  progress->show();

  Spec.Header(*out);
  // A deferred header stays on the pending line, where the first written row completes and ends
  // it.
  if (!Spec.DeferHeader) out->End();
  std::int32_t written = 0;
  for (std::int32_t fp : fps) {
    // Lets the progress window repaint and receive a click on its stop button, which is tested
    // right after.
    QApplication::processEvents();
    if (progress->Stopped()) break;
    // A Row that returns false must not have written any cell: the line is not ended here, so its
    // cells would run into the next record's row.
    if (!Spec.Row(*out, fp)) continue;
    out->End();
    ++written;
    if (Spec.MoveProgress) progress->SetPosition(written);
  }
  if (Spec.Finish) Spec.Finish(*out);
  // The name has to be fetched before out is destroyed, and out is destroyed before the file is
  // shown, so that the writer is done with it by then.
  const std::string local = out->File().FileName();
  out.reset();
  progress->hide();
  progress.reset();
  if (ShowFile()) ShowInExplorer(local);
  return true;
}

}  // namespace

// Gives the local path of the file an export writes for a form with this caption, using the same
// folder and name cleaning as RunExport.
std::string MultiSystemCsvPath(const std::string& Caption) {
  return LocalPath("TMP\\" + CleanFileName(Caption) + ".csv");
}

// Holds for all later exports until it is set again.
void SetMultiSystemCsvShowFile(bool Show) { ShowFile() = Show; }

// ---------------------------------------------------------------------------
// Spraying

bool ExportSprayingCsv(TdbFormMultiSystem& Form) {
  TExportSpec s;
  s.Noun = " sorteringar ?";
  s.ProgressNoun = " medlemmer";
  s.MoveProgress = false;
  s.Header = [](TCsvOut& o) {
    o.Titles({"SysID", "RecID", "MedlemsNr", "MedlemNavn", "Medlem_SysID", "Medlem_RecID",
              "Felter"});
    o.DateTitle("");
    o.Titles({"Hovedgruppe", "Behandling", "Tittel", "LiterVatn"});
    // Each product row takes two columns, numbered from 0: Middel0_Navn, then Middel0_Kg/Liter/da.
    for (int i = 0; i < SproytMiddelRader; ++i) {
      o.Text("Middel" + IntText(i) + "_Navn");
      o.Text("Middel" + IntText(i) + "_Kg/Liter/da");
    }
  };
  TdbView* table = Form.Table();
  s.Row = [table](TCsvOut& o, std::int32_t Fp) {
    TSproytRecord r;
    // The result is not tested: a spraying that cannot be read still gets its row, filled from the
    // cleared record.
    ReadRec(table, Fp, r);
    OwnIds(o, r.Header);
    o.Int(r.MedlemsNr);
    o.Text(r.MedlemNavn.get());
    LinkedIds(o, dBMedlem, r.MedlemFp);
    std::string fields;
    // The field list is fetched by the number in the record read, so a cleared record sends no
    // request and leaves the cell empty.
    if (dBSproytLink && r.Header.RecNo > 0) {
      TStrFpList list;
      dBSproytLink->RequestList(ListView::Plain, SproytLinkView::FieldsOfSpraying, 1,
                                r.Header.RecNo, 0, 0, std::string(), list, false);
      // The first HeadLines entries are headings, not fields.
      for (std::int32_t i = list.HeadLines; i < list.Count(); ++i) {
        std::string cell = list.SubString(i, 0) + "-" + list.SubString(i, 1);
        // Spaces inside an entry are removed so that a space only separates entries: "A 1" and
        // "Nord" become "A1-Nord ", and the next field follows directly after.
        fields += ReplaceAllText(cell, " ", "") + " ";
      }
    }
    o.Text(fields);
    o.Date(r.Dato);
    o.Text(r.Hovedgruppe.get());
    o.Text(SprayTypeText(CurrentLan, r.JobType));
    o.Text(r.Tittel.get());
    o.Int(r.LiterVann);
    // The divisor belongs to the type of spraying and is the same for all product rows, so it is
    // fetched once.
    const double divisor = SprayTypeAmountDivisor(r.JobType);
    for (int i = 0; i < SproytMiddelRader; ++i) {
      const TSproytMiddel& m = r.Middel[i];
      o.Text(m.Navn.get());
      float amount = 0;
      // Copying the bytes into a local float works whatever the alignment of the field in the
      // record.
      std::memcpy(&amount, &m.Mengde, sizeof amount);
      float area = 0;
      std::memcpy(&area, &r.Areal, sizeof area);
      // Amount per area: 3000 with divisor 1000 and area 2 gives 1.5. The area can be 0, hence
      // SafeDivide. Unused product rows are written too, which keeps the column count fixed.
      o.Float(4, SafeDivide(amount / divisor, area));
    }
    return true;
  };
  return RunExport(Form, s);
}

// ---------------------------------------------------------------------------
// Sorting

bool ExportSortingCsv(TdbFormMultiSystem& Form) {
  TExportSpec s;
  s.Noun = " sorteringar ?";
  s.ProgressNoun = " medlemmer";
  // The server supplies further titles together with a record's values, so the header cannot be
  // ended until the first row is at hand.
  s.DeferHeader = true;
  s.Header = [](TCsvOut& o) {
    o.Titles({"SysID", "RecID", "MedlemsNr", "MedlemNavn", "Medlem_SysID", "Medlem_RecID"});
    o.DateTitle("Dato");
    o.Titles({"Hovedgruppe", "Undergruppe", "KgSortert", "KgKlasse1", "KgKlasse2", "KgUtkast",
              "Økologisk"});
    for (int i = 1; i <= SorteringLevRader; ++i)
      for (const char* t : {"LeverinsNr", "Levering_SysID", "Levering_RecID", "Kg"})
        o.Text(t + IntText(i));
  };
  // Shared because Row and Finish are stored as separate function objects; with a plain captured
  // bool each would have its own copy and Finish would not see what Row had done.
  auto headerDone = std::make_shared<bool>(false);
  TdbView* table = Form.Table();
  s.Row = [table, headerDone](TCsvOut& o, std::int32_t Fp) {
    TSorteringRecord r;
    ReadRec(table, Fp, r);
    // Skips sortings without weight, including those cleared by a failed read. It comes before any
    // cell is written, so the pending header is left untouched.
    if (r.KgSortert < 0.1) return false;
    std::vector<std::string> titles, values;
    // i1 carries the record number in and the server's answer out, so it is compared with 1 only
    // after the call. On failure both lists stay empty and the row has just the fixed columns.
    std::int32_t i1 = Fp, i2 = 0, i3 = 0;
    std::string s1, s2, s3;
    if (table && dBLink && table->TableNo > 0 &&
        dBLink->QueryDataBase(table->TableNo, SorteringFn::Extras, i1, i2, i3, s1, s2, s3) &&
        i1 == 1) {
      titles = SplitLines(s1);
      values = SplitLines(s2);
    }
    // The extra titles come from the first row that is written; later rows add only their values.
    // The header line has to be ended before this row's first cell.
    if (!*headerDone) {
      for (const auto& t : titles) o.Text(t);
      o.End();
      *headerDone = true;
    }
    // Only the first delivery is consulted for the "Økologisk" column.
    TLeveringRecord first;
    ReadRec(dBLevering, r.Levering[0].LeveringFp, first);
    TMedlemRecord member;
    // The member's number and ids come from the member record, whereas the name is the one stored
    // in the sorting.
    ReadRec(dBMedlem, r.MedlemFp, member);
    OwnIds(o, r.Header);
    o.Int(member.MedlemsNr);
    o.Text(r.MedlemNavn.get());
    OwnIds(o, member.Header);
    o.Date(r.Dato);
    o.Text(r.Hovedgruppe.get());
    o.Text(r.Undergruppe.get());
    // The weight is written less KgOvervekt: 500 and 20 give 480.
    o.Float(1, r.KgSortert - r.KgOvervekt);
    o.Float(1, r.KgKlasse1);
    o.Float(1, r.KgKlasse2);
    o.Float(1, r.KgUtkast);
    o.Text(first.Okologisk ? "X" : "");
    for (int e = 0; e < SorteringLevRader; ++e) {
      const TSorteringLevering& entry = r.Levering[e];
      if (entry.LeveringFp <= 0) {
        // An empty entry: no delivery number or ids, 0 kg.
        o.Text("");
        o.Text("");
        o.Text("");
        o.Float(1, 0);
        continue;
      }
      TLeveringRecord lev;
      ReadRec(dBLevering, entry.LeveringFp, lev);
      o.Int(lev.LeveringNr);
      OwnIds(o, lev.Header);
      o.Float(1, SafeDivide(entry.Kg * entry.Kg, r.KgSortert));
    }
    // The extra values go last, since their titles were appended after the fixed ones.
    for (const auto& v : values) o.Text(v);
    return true;
  };
  // Also runs when the user stops before the first row. The pending header is then cleared before
  // the file is closed.
  s.Finish = [headerDone](TCsvOut& o) {
    // No row was written: the header is not written either.
    if (!*headerDone) o.File().SetLine(std::string());
  };
  return RunExport(Form, s);
}

// ---------------------------------------------------------------------------
// Deliveries

bool ExportDeliveriesCsv(TdbFormMultiSystem& Form) {
  TExportSpec s;
  s.Noun = " leveringer ?";
  s.ProgressNoun = " leveringer";
  s.Header = [](TCsvOut& o) {
    o.Titles({"SysID", "RecID", "LeveringsNr", "Medlem_SysID", "Medlem_RecID"});
    o.DateTitle("DatoInn");
    o.DateTitle("DatoUt");
    o.Titles({"Heimepakka", "HovedGruppe", "UnderGruppe", "KgLevert", "KgSortert", "KgKl1",
              "KgKl2", "KgUtkast", "SumKrAvrekna", "SumKrTrekk", "Sort%", "KrPrKg", "TrekkPrKg",
              "KrPrKgKl1", "KrPrKgKl2", "KrPrKgPress", "KrPrKgUtkast"});
    // The titles count from 1, "Felt 1_Navn" to "Felt 1_Kg" and so on, while the row below walks
    // the same entries from 0.
    for (int i = 1; i <= LeveringFeltRader; ++i)
      for (const char* t : {"_Navn", "_SysID", "_RecID", "_Kg"})
        o.Text("Felt " + IntText(i) + t);
  };
  TdbView* table = Form.Table();
  s.Row = [table](TCsvOut& o, std::int32_t Fp) {
    TLeveringRecord r;
    ReadRec(table, Fp, r);
    TLeveringResultBlock block{};
    // The figures are computed by the server and asked for through the member table, though the
    // number sent is that of the delivery.
    if (dBMedlem && dBLink && dBMedlem->TableNo > 0) {
      std::int32_t i1 = Fp, i2 = 0;
      std::string text;
      // The server's answer goes straight into block, with its size passed along. A failed call
      // may have filled part of it, so it is cleared again and the sums become 0.
      if (!dBLink->QueryDatabase2(dBMedlem->TableNo, MedlemFn::LeveringResultBlock, i1, i2, text,
                                  &block, static_cast<std::int32_t>(sizeof block)))
        block = TLeveringResultBlock{};
    }
    // Deliveries without weight are skipped here, before the first cell is written.
    if (LeveringKg(r) < 0.1) return false;
    const double homeKg = block.KgHjemmePakket, delivered = block.KgLevert,
                 sorted = block.KgSortert, press = block.KgPress, rejected = block.KgUtkast,
                 kl1 = block.KgKlasse1, kl2 = block.KgKlasse2, settled = block.Avregnet,
                 deductions = block.Trekk, amKl1 = block.BelopKlasse1, amKl2 = block.BelopKlasse2,
                 amPress = block.BelopPress, amRejected = block.BelopUtkast;
    // The weight that the percentage and the two prices per kg are measured against. Home-packed
    // fruit uses its own weight in place of the sorted one.
    const double base = r.HjemmePakket ? homeKg : sorted;
    OwnIds(o, r.Header);
    o.Int(r.LeveringNr);
    LinkedIds(o, dBMedlem, r.MedlemFp);
    o.Date(r.DatoInn);
    o.Date(r.DatoUt);
    o.Text(r.HjemmePakket ? "X" : "");
    o.Text(r.Hovedgruppe.get());
    o.Text(r.Undergruppe.get());
    // The order must follow the titles from KgLevert to SumKrTrekk.
    for (double v : {delivered, sorted, kl1, kl2, rejected, settled, deductions}) o.Float(0, v);
    // With 1000 kg sorted, 600 kg in class 1 and 200 kg in class 2, this is 800 of 1000, or 80
    // percent; 5000 settled then gives 5.00 per kg on the next line.
    o.Float(1, PercentOf(kl1 + kl2, base));
    o.Float(2, SafeDivide(settled, base));
    o.Float(2, SafeDivide(deductions, base));
    // From here each amount is divided by the weight of its own class, not by base: 3000 for 600
    // kg in class 1 gives 5.0.
    o.Float(1, SafeDivide(amKl1, kl1));
    o.Float(1, SafeDivide(amKl2, kl2));
    o.Float(1, SafeDivide(amPress, press));
    o.Float(1, SafeDivide(amRejected, rejected));
    for (int e = 0; e < LeveringFeltRader; ++e) {
      const TLeveringFeltRad& f = r.FeltRad[e];
      o.Text(f.FeltNavn.get());
      LinkedIds(o, dBFelt, f.FeltFp);
      // LeveringGetFeltKg is given the row counted from 1, hence e + 1. An entry without a field
      // still fills its four columns, with ids 0 and 0.
      o.Float(1, LeveringGetFeltKg(r, e + 1));
    }
    return true;
  };
  return RunExport(Form, s);
}

// ---------------------------------------------------------------------------
// Fields

bool ExportFieldsCsv(TdbFormMultiSystem& Form) {
  TExportSpec s;
  s.Noun = " felt ?";
  s.ProgressNoun = " medlemmer";
  s.Header = [](TCsvOut& o) {
    o.Titles({"SysID", "RecID", "MedlemsNr", "TeigNavn", "Teig_SysID", "Teig_RecID", "FeltNamn",
              "Økologisk", "TypeFrukt", "Sort"});
    o.DateTitle("PlanteÅr");
    o.DateTitle("Gyldig fra");
    o.DateTitle("SisteÅr");
    o.Titles({"TotalArealTeig", "ArealFelt", "RadAvstand", "TreAvstand", "Stamme", "TalTre"});
  };
  TdbView* table = Form.Table();
  s.Row = [table](TCsvOut& o, std::int32_t Fp) {
    TFeltRecord r;
    ReadRec(table, Fp, r);
    TTeigRecord plot;
    // A field without a readable plot keeps its row; the plot's name, ids and area then come from
    // the cleared record.
    ReadRec(dBTeig, r.TeigFp, plot);
    OwnIds(o, r.Header);
    o.Int(r.MedlemsNr);
    o.Text(plot.Navn.get());
    OwnIds(o, plot.Header);
    o.Text(r.FeltNavn.get());
    // Written as the stored number, unlike the "X" of the sorting export.
    o.Int(r.Okologisk);
    o.Text(r.Hovedgruppe.get());
    o.Text(r.Undergruppe.get());
    o.Date(r.PlanteDato);
    // A valid-from value that is no date or lies before the planting is
    // written as no date.
    o.Date(r.GyldigFra < 1000 || r.GyldigFra < r.PlanteDato ? 0 : r.GyldigFra);
    o.Date(r.RyddaDato);
    // The area of the whole plot, repeated for each field on it, so adding up this column counts a
    // plot several times; the field's own area follows.
    o.Float(1, plot.TotaltAreal);
    o.Float(1, r.Areal);
    o.Float(2, r.RadAvstand);
    o.Float(2, r.TreAvstand);
    o.Text(r.Grunnstamme.get());
    o.Int(r.AntallTre);
    return true;
  };
  return RunExport(Form, s);
}

// ---------------------------------------------------------------------------
// Members

bool ExportMembersCsv(TdbFormMultiSystem& Form) {
  TExportSpec s;
  s.Noun = " medlemmer ?";
  s.ProgressNoun = " medlemmer";
  s.Header = [](TCsvOut& o) { o.Titles({"SysID", "RecID", "Navn", "ProdusentNr", "Område"}); };
  TdbView* table = Form.Table();
  s.Row = [table](TCsvOut& o, std::int32_t Fp) {
    TMedlemRecord r;
    ReadRec(table, Fp, r);
    OwnIds(o, r.Header);
    // The space is added even when one of the names is empty, so a cleared record gives a single
    // space in this column.
    o.Text(r.ForNavn.get() + " " + r.EtterNavn.get());
    o.Text(r.ProdusentNr.get());
    o.Text(r.Omraade.get());
    return true;
  };
  return RunExport(Form, s);
}
