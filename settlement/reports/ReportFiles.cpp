/*
 * Makes the class-1 subsidy text and the turnover XML, and merges selected lines of the lists
 * behind them. The merging works on the list itself: the sum goes into one kept line and the other
 * selected lines are deleted. For class 1 the kilos stand both in a column and inside the
 * fixed-width text, and the merge updates both, because the export sums the column but writes the
 * text. The delivery reference number is the one value kept between runs, in the local settings
 * file.
 */
#include "settlement/reports/ReportFiles.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "foundation/entity/MyList.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyXml.h"
#include "foundation/lib/WorkFolder.h"
#include "records/settlement/ReportLists.h"

namespace V = SettlementReportView;

namespace {

// A cell that cannot be read, or that reads as infinite or not a number, counts as 0, so that it
// cannot spoil a whole sum.
double CellNumber(const TStrFpList& Lines, std::int32_t Row, std::int32_t Col) {
  double value = 0;
  if (!ParseFloatText(Lines.SubString(Row, Col), value) || !std::isfinite(value)) return 0;
  return value;
}

// With width 6, 42 becomes "000042" and a negative value "000000". A number longer than Width is
// not cut.
std::string ZeroPadded(long long Value, std::size_t Width) {
  std::string text = std::to_string(std::max(Value, 0LL));
  if (text.size() < Width) text.insert(0, Width - text.size(), '0');
  return text;
}

// The selected lines, in list order.
std::vector<std::int32_t> SelectedRows(const TStrFpList& Lines) {
  std::vector<std::int32_t> rows;
  // NextSelected moves row on from the line it is given, so -1 starts before the first one.
  for (std::int32_t row = -1; Lines.NextSelected(row);) rows.push_back(row);
  return rows;
}

}  // namespace

// ---------------------------------------------------------------------------
// The class-1 subsidy file

bool Class1LineValid(const std::string& Line) {
  // Counts characters, not bytes: "Å" takes two bytes in UTF-8 but fills one position in the line.
  return Utf8Length(Line) == static_cast<std::size_t>(V::Class1LineLength);
}

// Goes through the whole list, selected or not. Blank lines are passed over uncounted; lines of
// the wrong length are counted as Invalid and stay out of the file, the producer count and the
// sums, so the summary describes just what the file holds.
TClass1Export BuildClass1Export(const TStrFpList& Lines) {
  TClass1Export out;
  std::set<std::string> producers;
  std::vector<std::pair<std::string, double>> perMain;  // in order of first appearance
  for (std::int32_t row = 0; row < Lines.Count(); ++row) {
    const std::string line = Lines.SubString(row, V::Class1LineColumn);
    if (TrimText(line).empty()) continue;
    if (!Class1LineValid(line)) {
      ++out.Invalid;
      continue;
    }
    ++out.Valid;
    // The line goes in untrimmed, since its spaces hold the fields in their positions.
    out.FileText += line + "\r\n";
    // A set, so a producer with several lines counts once.
    producers.insert(TrimText(Lines.SubString(row, V::Class1MemberColumn)));
    const std::string main = TrimText(Lines.SubString(row, V::Class1MainGroupColumn));
    auto at = std::find_if(perMain.begin(), perMain.end(),
                           [&](const auto& m) { return m.first == main; });
    // Inserting can move the vector's storage, so the iterator is taken from insert's result. Main
    // groups B, A, B give two sums, B first.
    if (at == perMain.end()) at = perMain.insert(perMain.end(), {main, 0.0});
    at->second += CellNumber(Lines, row, V::Class1KgColumn);
  }
  out.Summary = "Antall produsenter er " + std::to_string(producers.size()) + "\r\n";
  for (const auto& [main, kg] : perMain)
    out.Summary += "Sum " + main + " er " + FloatGroupedText(1, kg) + " kg\r\n";
  return out;
}

std::string Class1FileName(std::int32_t Year, const std::string& VatId) {
  // Only letters, digits and '-' of the identifier go into the name, so
  // that the setting can never lead the file out of its folder.
  std::string id;
  for (char ch : VatId)
    if ((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '-')
      id += ch;
  // Year 2024 and identifier "NO 12-3" give "RAPPORT\20240NO12-3.txt".
  return "RAPPORT\\" + std::to_string(Year) + "0" + id + ".txt";
}

// The text holds whole kilos, with halves rounded up: 1234.5 is written as 1235 with zeroes in
// front. A negative weight becomes 0.
void SetClass1LineKg(std::string& Line, double Kg) {
  const long long kg = std::llround(std::max(Kg, 0.0));
  SetLineField(CurrentLan, ZeroPadded(kg, V::Class1KgWidth), Line, V::Class1KgWidth,
               V::Class1KgFirst);
}

namespace {

// The common steps of combining: at least two selected lines of one main
// group; the target is the first selected line that Matches line Chosen.
bool CombineTarget(TStrFpList& Lines, std::int32_t Chosen, bool CheckMainGroup,
                   const std::function<bool(std::int32_t Row)>& Matches,
                   std::vector<std::int32_t>& Rows, std::int32_t& Target, std::string& Error) {
  // Fills Rows and Target for the caller and leaves the list unchanged. It returns false with
  // Error set when the selection cannot be combined.
  Rows = SelectedRows(Lines);
  if (Rows.size() < 2) {
    Error = "¦Merk minst to linjer¦Select at least two lines¦Merk minst to linjer¦¦";
    return false;
  }
  if (CheckMainGroup) {
    // Compared trimmed and in upper case, so "a1 " and "A1" are the same main group.
    const std::string main = UpperText(TrimText(Lines.SubString(Rows[0], V::Class1MainGroupColumn)));
    for (std::int32_t row : Rows)
      if (UpperText(TrimText(Lines.SubString(row, V::Class1MainGroupColumn))) != main) {
        Error = "¦Må være samme hovedgruppe¦Must be the same main group¦Må vere same hovudgruppe¦¦";
        return false;
      }
  }
  // The target is found by content, not by number: when an earlier selected line matches the
  // chosen one, the earlier line is kept. No match means that nothing selected corresponds to the
  // chosen line.
  Target = -1;
  for (std::int32_t row : Rows)
    if (Matches(row)) {
      Target = row;
      break;
    }
  if (Target < 0 || Chosen < 0 || Chosen >= Lines.Count()) {
    Error = "¦Velg en av de merkede linjene¦Choose one of the selected lines¦Vel ei av dei merkte linjene¦¦";
    return false;
  }
  return true;
}

// Deletes the selected rows other than Target, last first.
void DeleteOthers(TStrFpList& Lines, const std::vector<std::int32_t>& Rows, std::int32_t Target) {
  // Deleting a line moves up those after it. With rows 2, 5 and 7, taking 7 first leaves 2 and 5
  // correct. The target may move too, so callers write to it before they call this.
  for (auto it = Rows.rbegin(); it != Rows.rend(); ++it)
    if (*it != Target) Lines.DeleteLine(*it);
}

}  // namespace

// The kept line is the first selected one with the chosen line's key, and it gets the kilos of all
// selected lines, its own included. On false the list is unchanged.
bool CombineClass1Lines(TStrFpList& Lines, std::int32_t Chosen, std::string& Error) {
  // Tested before the key is read, since CombineTarget checks the range only after that.
  if (Chosen < 0 || Chosen >= Lines.Count()) {
    Error = "¦Velg en av de merkede linjene¦Choose one of the selected lines¦Vel ei av dei merkte linjene¦¦";
    return false;
  }
  const std::string key = Lines.SubString(Chosen, V::Class1KeyColumn);
  std::vector<std::int32_t> rows;
  std::int32_t target = -1;
  if (!CombineTarget(
          Lines, Chosen, true,
          [&](std::int32_t row) { return Lines.SubString(row, V::Class1KeyColumn) == key; }, rows,
          target, Error))
    return false;
  double kg = 0;
  for (std::int32_t row : rows) kg += CellNumber(Lines, row, V::Class1KgColumn);
  // The column keeps one decimal while the text is rounded to whole kilos: 10.4 and 20.3 give 30.7
  // in the column and 31 in the text.
  Lines.SetSubString(target, V::Class1KgColumn, FloatText(1, kg));
  std::string line = Lines.SubString(target, V::Class1LineColumn);
  // A blank text stays blank, so BuildClass1Export still passes over the line.
  if (!TrimText(line).empty()) {
    SetClass1LineKg(line, kg);
    Lines.SetSubString(target, V::Class1LineColumn, line);
  }
  DeleteOthers(Lines, rows, target);
  return true;
}

// Works as CombineClass1Lines does, but without the main group test, and a line matches when its
// whole text equals the chosen line's.
bool CombineTurnoverLines(TStrFpList& Lines, std::int32_t Chosen, std::string& Error) {
  if (Chosen < 0 || Chosen >= Lines.Count()) {
    Error = "¦Velg en av de merkede linjene¦Choose one of the selected lines¦Vel ei av dei merkte linjene¦¦";
    return false;
  }
  // Copied before the amount is rewritten, so the comparison uses the line as it was chosen.
  const std::string text = Lines.GetLineText(Chosen);
  std::vector<std::int32_t> rows;
  std::int32_t target = -1;
  if (!CombineTarget(
          Lines, Chosen, false, [&](std::int32_t row) { return Lines.GetLineText(row) == text; },
          rows, target, Error))
    return false;
  double kr = 0;
  for (std::int32_t row : rows) kr += CellNumber(Lines, row, V::TurnoverAmountColumn);
  Lines.SetSubString(target, V::TurnoverAmountColumn, FloatGroupedText(2, kr));
  DeleteOthers(Lines, rows, target);
  return true;
}

// ---------------------------------------------------------------------------
// The turnover XML

std::string TurnoverIdentity(const std::string& Text) {
  // "NO 123 MVA" becomes "123". The hyphen is kept, and it counts in the length that TurnoverXml
  // tests.
  std::string out;
  for (char ch : Text)
    if ((ch >= '0' && ch <= '9') || ch == '-') out += ch;
  return out;
}

std::string TurnoverDeliveryType(bool ListEmpty) { return ListEmpty ? "ingenoppgaver" : "ordinaer"; }

// Writes the sender, the contact, one "oppgave" per line and then the count and sum. The tags are
// opened and closed by hand, so a new element must go between the right pair and keep the order.
std::string TurnoverXml(std::int32_t Year, const TTurnoverSender& Sender,
                        const TTurnoverContact& Contact, const std::string& DeliveryType,
                        const std::vector<TTurnoverLine>& Lines) {
  TXMLMemoryWriter w;
  w.AddLine(
      "<melding xmlns=\"urn:ske:fastsetting:innsamling:jordoghagebruk:2.0\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"urn:ske:fastsetting:innsamling:jordoghagebruk:2.0 "
      "jordoghagebruk2.0.xsd\">");
  w.WriteTag("leveranse");
  w.WriteTextElement("kildesystem", "Brimvalden " + Sender.Version);
  w.WriteTag("oppgavegiver");
  w.WriteTextElement("organisasjonsnummer", TurnoverIdentity(Sender.VatId));
  w.WriteTextElement("organisasjonsnavn", Sender.CompanyName);
  w.WriteTag("kontaktinformasjon");
  w.WriteTextElement("navn", Contact.Name);
  w.WriteTextElement("telefonnummer", Contact.Phone);
  w.WriteTextElement("varselEpostadresse", Contact.EMail);
  w.WriteTextElement("varselSmsMobilnummer", Contact.Mobile);
  w.WriteTag("/kontaktinformasjon");
  w.WriteTag("/oppgavegiver");
  w.WriteIntElement("inntektsaar", Year);
  w.WriteTextElement("oppgavegiversLeveranseReferanse", Contact.Reference);
  w.WriteTextElement("leveransetype", DeliveryType);
  w.WriteTag("oppgaver");
  // The sum adds the amounts as the lines write them (one rounding, by the
  // same text formatting), in whole øre so that no binary remainder moves it.
  std::int64_t sumCents = 0;
  for (const TTurnoverLine& l : Lines) {
    const std::string id = TurnoverIdentity(l.Identity);
    w.WriteTag("oppgave");
    w.WriteTag("oppgaveeier");
    // A Norwegian organisation number has 9 digits and a national identity number 11, so a length
    // below 10 tells them apart, also when a hyphen makes the latter 12 characters.
    w.WriteTextElement(Utf8Length(id) < 10 ? "organisasjonsnummer" : "foedselsnummer", id);
    w.WriteTextElement("navn", l.Name);
    w.WriteTag("/oppgaveeier");
    w.WriteTextElement("produkt", l.Product);
    const double written = RoundViaText(2, l.Amount);
    w.WriteFloatSepElement("beloep", 2, '.', written);
    w.WriteTag("/oppgave");
    // 0.10 and 0.20 add up as 10 + 20 = 30 øre and give 0.30, where adding the doubles would give
    // slightly more.
    sumCents += std::llround(written * 100.0);
  }
  w.WriteTag("/oppgaver");
  w.WriteTag("oppgaveOppsummering");
  // The loop leaves out no line, so the size equals the number of "oppgave" elements written.
  w.WriteIntElement("antallOppgaver", static_cast<std::int32_t>(Lines.size()));
  w.WriteFloatSepElement("sumBeloep", 2, '.', static_cast<double>(sumCents) / 100.0);
  w.WriteTag("/oppgaveOppsummering");
  w.WriteTag("/leveranse");
  w.AddLine("</melding>");
  return w.GetDocText();
}

// Identifier "NO 123 MVA", year 2024, stamp "1" and type "ordinaer" give
// "jordoghagebruk_123_2024_1_ordinaer.XML".
std::string TurnoverFileName(const std::string& VatId, std::int32_t Year, const std::string& Stamp,
                             const std::string& DeliveryType) {
  return "jordoghagebruk_" + TurnoverIdentity(VatId) + "_" + std::to_string(Year) + "_" + Stamp +
         "_" + DeliveryType + ".XML";
}

// ---------------------------------------------------------------------------
// The delivery reference

std::string ProposedReference(std::int32_t Year, std::int32_t RefNo) {
  // Stored number 7 in 2024 gives "2024_8". The number is widened before 1 is added, so the
  // largest 32-bit value does not overflow.
  return std::to_string(Year) + "_" + std::to_string(static_cast<long long>(RefNo) + 1);
}

// Undoes the year part of ProposedReference: "2024_8" gives "8". The cut is at the first '_', so
// "2024_8_b" gives "8_b", and a text without one is kept whole.
std::string KeptReference(const std::string& Reference) {
  const std::size_t bar = Reference.find('_');
  return bar == std::string::npos ? Reference : Reference.substr(bar + 1);
}

// A missing, unreadable or negative entry counts as 0, so the proposed reference then ends in
// "_1".
std::int32_t StoredRefNo() {
  TIniFile ini(LocalPath(kSlfUserConfig));
  std::int32_t value = 0;
  if (!ParseIntText(TrimText(ini.GetStr(kSlfRefNoKey, "0")), value) || value < 0) value = 0;
  return value;
}

// Stores the text as it is given; whether it is a usable number is decided when StoredRefNo reads
// it back.
void StoreRefNo(const std::string& Kept) {
  TIniFile ini(LocalPath(kSlfUserConfig));
  ini.PutStr(kSlfRefNoKey, Kept);
}

// Gives an empty text when the setting is missing or blank.
std::string DirectorateEMail() {
  TIniFile ini(LocalPath(kSlfUserConfig));
  return TrimText(ini.GetStr(kSlfMailKey, ""));
}
