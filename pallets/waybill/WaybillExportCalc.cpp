/*
 * Turns the cells of waybill export lines into the text of one of five delimited files. The kind
 * number selects the item text, name prefix, separator, header and column order, each in its own
 * function, so a new kind has to be handled in every one of them. WaybillExportLine builds one
 * record without a line end; WaybillExportFileBytes then joins the header and those records and
 * converts the whole from UTF-8 once. Nothing here touches the disk: the caller gets bytes and a
 * file name.
 */
#include "pallets/waybill/WaybillExportCalc.h"

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "records/pallets/WaybillExportList.h"

namespace {

namespace X = FraktBrevExportView;

// The result refers either into Cells or to the shared blank, so it must not outlive Cells. With 3
// cells, column 3 gives the blank.
const std::string& CellOf(const std::vector<std::string>& Cells, int Column) {
  static const std::string blank;
  return Column >= 0 && static_cast<std::size_t>(Column) < Cells.size() ? Cells[Column] : blank;
}

// A character of a file name that needs no replacement (UTF-8 lead and
// continuation bytes belong to letters such as Æ, Ø and Å).
bool SafeNameByte(unsigned char C) {
  return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '-' ||
         C == '_' || C >= 0x80;
}

}  // namespace

// Kind 5, kWaybillExportNone, falls to the default and gives an empty text.
std::string WaybillExportItem(int Kind) {
  switch (Kind) {
    case 0: return "¦Avregningsgrunnlag¦Payment data¦Avrekningsgrunnlag¦¦";
    case 1: return "¦Omsetning¦Volume¦Omsetnad¦¦";
    case 2: return "Zidezoreveduz ¦Avrekning¦Invoice¦Avrekning¦¦";
    case 3: return "Zidezoreveduz ¦Omsetning¦Volume¦Omsetnad¦¦";
    case 4: return "Zidezoreveduz ¦Kvantum¦Volume¦Kvantum¦¦";
    default: return {};
  }
}

std::string WaybillExportPrefix(int Kind) {
  switch (Kind) {
    case 0: return "Avrekning_";
    case 1: return "Omsetning_";
    case 2: return "GH_Avrekning_";
    case 3: return "GH_Omsetning_";
    case 4: return "GH_Kvantum_";
    default: return {};
  }
}

char WaybillExportSeparator(int Kind) { return Kind == 0 || Kind == 1 ? ',' : ';'; }

// The column names must stand in the same order as the fields WaybillExportLine pushes for that
// kind; nothing checks that the two agree.
std::string WaybillExportHeader(int Kind) {
  switch (Kind) {
    case 0:
      return "\"Dato\",\"ProdusentNr\",\"LeveringsNr\",\"FraktBrevNr\",\"OrdreNr\",\"VareNr\","
             "\"Kvantum\",\"Enhet\",\"PrisPrEnhet\",\"Sum\",\"ProdusentNrGrossist\","
             "\"LeverandørNrRegnskap\"";
    case 1:
      return "\"Dato\",\"ProdusentNr\",\"LeveringsNr\",\"FraktBrevNr\",\"OrdreNr\",\"VareNr\","
             "\"Kvantum\",\"Enhet\",\"PrisPrEnhet\",\"Sum\",\"ProdusentNrGrossist\","
             "\"AvregningsDato\",\"AvregningsNr\"";
    case 2:
      return "Produsentterminalnr;Følgeseddelnr;Mottaksnr;Produsentnr;Varenr;Kvantum;Notpris;"
             "Følgeseddeldato;Kommentar;OrdreNr";
    case 3:
      return "Organisasjonsnr;Avregningsnr;Avregningsdato;Produsentterminalnr;Følgeseddelnr;"
             "Produsentnr;Varenr;Kvantum;Notpris;Følgeseddeldato;Kommentar;OrdreNr";
    case 4:
      return "Produsentid;Produsentnavn;Varevariantid;Varevariantnavn;Opplastingsdato;Kvantum;"
             "KvantumEnh";
    default: return {};
  }
}

std::string WaybillExportField(std::string_view Text, char Separator, bool Quoted) {
  // The separator decides: 12,50 is put in quotes when the separator is a comma but stays bare
  // when it is a semicolon.
  const bool needs =
      Quoted || Text.find_first_of(std::string{Separator, '"', '\r', '\n'}) != std::string_view::npos;
  if (!needs) return std::string(Text);
  std::string out = "\"";
  for (char c : Text) {
    // The extra quote goes in before the original, so a"b is written as "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string WaybillExportLine(int Kind, const std::vector<std::string>& Cells,
                              const std::string& Note) {
  const char sep = WaybillExportSeparator(Kind);
  std::vector<std::string> fields;
  const auto plain = [&](int Column) { fields.push_back(WaybillExportField(CellOf(Cells, Column), sep, false)); };
  const auto quoted = [&](int Column) { fields.push_back(WaybillExportField(CellOf(Cells, Column), sep, true)); };
  // The decimal separator is replaced before the field is written, so that a decimal comma is seen
  // when quoting is decided. Kinds 0 and 1 force the quotes because their separator is itself a
  // comma.
  const auto number = [&](int Column, bool Quoted) {
    fields.push_back(WaybillExportField(LocalDecimalSep(CellOf(Cells, Column)), sep, Quoted));
  };
  // The note goes on one line of the file whatever the user typed.
  const std::string note = WaybillExportField(ReplaceLineBreaks(Note, ", "), sep, false);
  switch (Kind) {
    case 0:
    case 1:
      quoted(X::ColDato);
      plain(X::ColProdusentNr);
      plain(X::ColLeveringsNr);
      plain(X::ColFraktBrevNr);
      plain(X::ColOrdreNr);
      plain(X::ColVareNr);
      plain(X::ColKvantum);
      quoted(X::ColEnhet);
      number(X::ColPris, true);
      number(X::ColSum, true);
      plain(X::ColProdusentNrGrossist);
      // The two kinds share the first eleven columns; kind 0 ends after one more, kind 1 after
      // two.
      if (Kind == 0) {
        plain(X::ColRegnskapNr);
      } else {
        quoted(X::ColAvregningsDato);
        plain(X::ColAvregningsNr);
      }
      break;
    case 2:
      plain(X::ColTerminalNr);
      plain(X::ColFraktBrevNr);
      plain(X::ColLeveringsNr);
      plain(X::ColProdusentNrGrossist);
      plain(X::ColVareNr);
      plain(X::ColKvantum);
      number(X::ColPris, false);
      plain(X::ColDato);
      // The note is already written as a field, so it is pushed directly; a second pass would
      // double its quotes.
      fields.push_back(note);
      plain(X::ColOrdreNr);
      break;
    case 3:
      plain(X::ColOrgNr);
      plain(X::ColAvregningsNr);
      plain(X::ColAvregningsDato);
      plain(X::ColTerminalNr);
      plain(X::ColFraktBrevNr);
      plain(X::ColProdusentNrGrossist);
      plain(X::ColVareNr);
      plain(X::ColKvantum);
      number(X::ColPris, false);
      plain(X::ColDato);
      fields.push_back(note);
      plain(X::ColOrdreNr);
      break;
    case 4:
      plain(X::ColProdusentNrGrossist);
      plain(X::ColProdusentNavn);
      plain(X::ColVareNr);
      plain(X::ColVareNavn);
      plain(X::ColDato);
      plain(X::ColKvantum);
      plain(X::ColEnhet);
      break;
    default: return {};
  }
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // Blank fields keep their separators, so a kind 4 line has 7 fields and 6 separators even when
    // cells are missing.
    if (i > 0) line += sep;
    line += fields[i];
  }
  return line;
}

// The last line also ends in CR LF, so Lines must come without line ends of their own.
std::string WaybillExportFileBytes(int Kind, const std::vector<std::string>& Lines) {
  std::string text = WaybillExportHeader(Kind) + "\r\n";
  for (const std::string& line : Lines) text += line + "\r\n";
  return Utf8ToCp1252(text);
}

// Works byte by byte and keeps the length: "A.B C" becomes "A_B_C", while both bytes of an Ø pass
// unchanged.
std::string WaybillExportSafeName(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  for (char c : Text) out += SafeNameByte(static_cast<unsigned char>(c)) ? c : '_';
  return out;
}

// Trimming comes first, or outer blanks would turn into underscores. Stamp is inserted as given,
// so the caller must pass one that is valid in a file name.
std::string WaybillExportFileName(int Kind, const std::string& SalesOrg,
                                  const std::string& MainGroup, const std::string& Stamp) {
  return WaybillExportPrefix(Kind) + WaybillExportSafeName(TrimText(SalesOrg)) + "_" +
         WaybillExportSafeName(TrimText(MainGroup)) + "_" + Stamp + ".csv";
}
