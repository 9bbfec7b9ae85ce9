/*
 * Prepares the texts and values exchanged with the Greefa database and interprets what comes back,
 * without keeping any state. The parameter list built by GreefaSuppliedOrderParams serves twice:
 * its order is the order of binding, and GreefaResultText uses the same positions to turn a result
 * code into the parameter it concerns. The removal group functions work on one fixed array, where
 * blank names mark unused entries.
 */
#include "sorting/greefa/GreefaDbCalc.h"

#include <cmath>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/uLogging.h"

// For example, "a}b" becomes "{a}}b}": the doubled brace is read as a character and only the last
// one ends the value.
std::string OdbcValue(const std::string& Value) {
  std::string out = "{";
  for (const char c : Value) {
    out += c;
    if (c == '}') out += '}';
  }
  out += '}';
  return out;
}

std::string GreefaConnectionText(const TGreefaDbSettings& Settings, bool WithPassword) {
  std::string text = "DRIVER=" + OdbcValue(Settings.Driver) +
                     ";SERVER=" + OdbcValue(TrimText(Settings.Server)) +
                     ";PORT=" + std::to_string(Settings.Port) +
                     ";DATABASE=" + OdbcValue(Settings.Database) +
                     ";UID=" + OdbcValue(Settings.User);
  if (WithPassword) text += ";PWD=" + OdbcValue(Settings.Password);
  return text;
}

std::string WithoutSecret(std::string Text, const std::string& Secret) {
  if (Secret.empty()) return Text;
  // The search goes on behind the inserted mask. Starting at the same place could loop forever if
  // the secret also occurs within the mask.
  for (std::size_t at = Text.find(Secret); at != std::string::npos;
       at = Text.find(Secret, at + MaskedSecret.size()))
    Text.replace(at, Secret.size(), MaskedSecret);
  return Text;
}

std::vector<TGreefaParam> GreefaSuppliedOrderParams(const TGreefaOrderInput& In) {
  // The crates as a whole number, halves to the even neighbour.
  const double crates = std::nearbyint(In.Crates);
  // Order matters here: result codes 1-12 count these entries from one, so an input moved or
  // inserted shifts the parameter named in the error text.
  std::vector<TGreefaParam> p;
  p.reserve(GreefaProcedureParams);
  p.push_back({"@OrderNumber", std::to_string(In.LeveringNr)});
  p.push_back({"@CultivationTypeID", "0"});
  p.push_back({"@CultivationTypeDesc", In.Okologisk ? "Ecological" : "Conventional"});
  p.push_back({"@CultivationCertificate", "STD"});
  p.push_back({"@CultivationYear", std::to_string(In.Year)});
  p.push_back({"@FruitCooperativeID", "0"});
  p.push_back({"@OnHold", "0"});
  // The grader's own name ends with a blank.
  p.push_back({"@DateValue ", DateToYMDText(In.Today, "-")});
  p.push_back({"@TotalWeight", FloatText(0, In.Kg)});
  p.push_back({"@NumberOfBins", FloatText(0, crates)});
  p.push_back({"@VarietyCode", In.VarietyCode});
  p.push_back({"@MemberCode", std::to_string(In.MedlemNr)});
  TGreefaParam result{"@Result", "", true, true, 4};
  p.push_back(result);
  TGreefaParam mess{"@ResultMess", "", true, false, 255};
  p.push_back(mess);
  return p;
}

std::string GreefaResultText(std::int32_t Code, const std::vector<TGreefaParam>& Sent,
                             const std::string& ResultMess) {
  if (Code == 0) return {};
  // Code 8 picks Sent[7], "@DateValue ", and gives "Parameterfeil DateValue " and the date sent.
  // The size test keeps a shorter list from being read past its end.
  if (Code >= 1 && Code <= 12 && static_cast<std::size_t>(Code) <= Sent.size()) {
    const TGreefaParam& p = Sent[static_cast<std::size_t>(Code - 1)];
    std::string name = TrimText(p.Name);
    if (!name.empty() && name[0] == '@') name.erase(0, 1);
    return "Parameterfeil " + name + " " + p.Value;
  }
  return ResultMess;
}

// "A\B\C" gives "C"; a text without a backslash is returned whole, and one that ends in a
// backslash gives an empty name.
std::string GreefaProgramName(const std::string& SortingProgram) {
  const std::size_t cut = SortingProgram.find_last_of('\\');
  return cut == std::string::npos ? SortingProgram : SortingProgram.substr(cut + 1);
}

// The comparison is case-sensitive, and with duplicate names the lowest index wins.
int GreefaRemovalIndex(const TGreefaRemovalGroups& Groups, const std::string& Group) {
  if (Group.empty()) return -1;
  for (int i = 0; i < GreefaRemovalGroupCount; ++i)
    if (!Groups[static_cast<std::size_t>(i)].Name.empty() &&
        Groups[static_cast<std::size_t>(i)].Name == Group)
      return i;
  return -1;
}

std::string GreefaLotNote(const std::string& Lot, const TGreefaRemovalGroups& Groups) {
  std::string note = "LOT = " + Lot + "\r\n";
  for (const TGreefaRemovalGroup& g : Groups)
    if (g.Kg > 0.1) note += g.Name + " " + FloatText(1, g.Kg) + "\r\n";
  return note;
}

// Unlike the batch note, this writes unused groups and zero weights too, so group i always stands
// on line i + 1.
std::string GreefaDumpHead(const TGreefaRemovalGroups& Groups) {
  std::string text;
  for (int i = 0; i < GreefaRemovalGroupCount; ++i) {
    const TGreefaRemovalGroup& g = Groups[static_cast<std::size_t>(i)];
    text += std::to_string(i + 1) + "\t" + FloatText(0, g.Kg) + "\t" + g.Name + "\r\n";
  }
  return text;
}
