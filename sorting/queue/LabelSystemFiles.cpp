/*
 * Builds, names and writes the text files handed to the label system, and clears its folders.
 * BatchLabelOf copies what the records hold into a TBatchLabel, the caller adds the remaining
 * fields, BatchLabelLines turns it into key=value lines, and WriteLabelFile saves them under a
 * name from BatchLabelPrinterFileName. Text stays UTF-8 until WriteLabelFile converts it. Both the
 * writing and the moving resolve their label folder through LabelFolderFile. Nothing here keeps
 * state between calls.
 */
#include "sorting/queue/LabelSystemFiles.h"

#include <filesystem>
#include <system_error>

#include "codes/CodeFields.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"

namespace {

// A date in the system's date format.
std::string LabelDate(double Date) { return DateText(false, false, Date); }

std::string Line(const char* Key, const std::string& Value) { return std::string(Key) + "=" + Value; }

bool EndsWithTxt(const std::string& Name) {
  // Without this test the unsigned size minus 4 would wrap for a short name and substr would
  // throw.
  if (Name.size() < 4) return false;
  return UpperText(Name.substr(Name.size() - 4)) == ".TXT";
}

}  // namespace

// With Variety or Label null their fields keep the defaults, blank or 0, and BatchLabelLines still
// writes those keys. The harvest date comes from LeveringsDato and the delivery date from DatoInn,
// two dates that are easily swapped.
TBatchLabel BatchLabelOf(const TLeveringRecord& Delivery, const TMedlemRecord& Member,
                         const TFKRecord* Variety, const TFKRecord* Label) {
  TBatchLabel l;
  l.DeliveryNo = Delivery.LeveringNr;
  l.Fruit = Delivery.Hovedgruppe.get();
  l.Type = Delivery.Undergruppe.get();
  if (Variety) {
    l.Name = Variety->Name.get();
    l.FruitCode = SortVareKode1(*Variety);
  }
  l.ProducerNo = Delivery.MedlemNr;
  l.FirstName = Member.ForNavn.get();
  l.LastName = Member.EtterNavn.get();
  l.HarvestDate = Delivery.LeveringsDato;
  l.DeliveryDate = Delivery.DatoInn;
  l.Country = Member.Land.get();
  if (Label) {
    l.LabelName = EtikettLabelName(*Label);
    l.BarCode = EtikettBarCode(*Label);
    l.BagsInBox = EtikettAntKorger(*Label);
    l.KgInBox = EtikettKg(*Label);
    l.Info3 = EtikettText1(*Label);
    l.Info4 = EtikettText2(*Label);
  }
  l.Ecological = Delivery.Okologisk != 0;
  l.Historical = Delivery.Historisk != 0;
  l.KgEstimate = Delivery.KgEstimert;
  l.KgWeighted = Delivery.KgVegd;
  return l;
}

std::vector<std::string> BatchLabelLines(const TBatchLabel& l) {
  std::vector<std::string> lines;
  lines.push_back(Line("Status", l.Status));
  lines.push_back(Line("DeliveryNo", std::to_string(l.DeliveryNo)));
  lines.push_back(Line("LotNo", l.LotNo));
  lines.push_back(Line("Fruit", l.Fruit));
  lines.push_back(Line("Type", l.Type));
  lines.push_back(Line("Name", l.Name));
  lines.push_back(Line("FruitCode", l.FruitCode));
  lines.push_back(Line("ProducerNo", std::to_string(l.ProducerNo)));
  lines.push_back(Line("ProducerFirstName", l.FirstName));
  lines.push_back(Line("ProducerLastName", l.LastName));
  lines.push_back(Line("ProducerFullName", l.FirstName + " " + l.LastName));
  lines.push_back(Line("HarvestDate", LabelDate(l.HarvestDate)));
  lines.push_back(Line("DeliveryDate", LabelDate(l.DeliveryDate)));
  // The only line that can be absent; every other key is written even when its value is blank.
  if (l.WithPackingDate) lines.push_back(Line("PackingDate", LabelDate(l.PackingDate)));
  lines.push_back(Line("Organisation", Utf8Left(l.Organisation, 30)));
  lines.push_back(Line("Country", l.Country));
  lines.push_back(Line("LabelName", l.LabelName));
  lines.push_back(Line("BarCode", l.BarCode));
  lines.push_back(Line("BagsInBox", std::to_string(l.BagsInBox)));
  lines.push_back(Line("KgInBox", FloatText(3, l.KgInBox)));
  // Info1 and Info2 carry a fixed English word when the flag is set; otherwise the key stands with
  // nothing after "=".
  lines.push_back(Line("Info1", l.Ecological ? "Ecological" : ""));
  lines.push_back(Line("Info2", l.Historical ? "Historical" : ""));
  lines.push_back(Line("Info3", l.Info3));
  lines.push_back(Line("Info4", l.Info4));
  lines.push_back(Line("KgEstimate", FloatText(2, l.KgEstimate)));
  lines.push_back(Line("KgWeighted", FloatText(2, l.KgWeighted)));
  lines.push_back(Line("PackingFactory", l.PackingFactory));
  lines.push_back(Line("TimeStamp", LabelDate(l.TimeStamp) + " " + TimeToHHMMSS(l.TimeStamp)));
  return lines;
}

std::vector<std::string> StopFileLines(std::int32_t DeliveryNo) {
  return {"DeliveryNo=" + std::to_string(DeliveryNo), "Stop=True"};
}

bool IsPlainFileName(const std::string& Name) {
  if (StrIsBlank(Name) || Name == "." || Name == "..") return false;
  if (Name.find('/') != std::string::npos || Name.find('\\') != std::string::npos) return false;
  // Refuses two dots anywhere, so "a..b" fails as well as a step to the parent folder.
  if (Name.find("..") != std::string::npos) return false;
  // A name is refused, not repaired: if stripping would change it at all, it is not plain.
  return StripFileNameChars(Name) == Name;
}

// Member 120, delivery 4501 and printer P1 give "120-4501_BatchLabel_P1.txt", while a printer
// named "A/B" is refused. The parts are tested for blanks first, because a name with an empty part
// could still pass as a plain file name. Why may be null, and is cleared on success.
std::string BatchLabelPrinterFileName(const std::string& MemberNo, const std::string& DeliveryNos,
                                      const std::string& Printer, std::string* Why) {
  const auto refuse = [Why](const std::string& Text) {
    if (Why) *Why = Text;
    return std::string();
  };
  if (StrIsBlank(MemberNo)) return refuse("no member number");
  if (StrIsBlank(DeliveryNos)) return refuse("no delivery number");
  if (StrIsBlank(Printer)) return refuse("no printer name");
  const std::string name = MemberNo + "-" + DeliveryNos + "_BatchLabel_" + Printer + ".txt";
  if (!IsPlainFileName(name)) return refuse("\"" + name + "\" is not a plain file name");
  if (Why) Why->clear();
  return name;
}

std::string LabelFolderFile(const std::string& Folder, const std::string& Name) {
  std::string folder = LocalPath(Folder);
  // An empty folder gets no "/", since that would turn the name into a path from the root. With an
  // empty Name the result is the folder itself, which MoveLabelFilesToReport relies on.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + Name;
}

bool WriteLabelFile(const std::string& Folder, const std::string& Name,
                    const std::vector<std::string>& Lines) {
  // The name is tested here too, because callers can pass names that did not come from
  // BatchLabelPrinterFileName. A blank folder is refused, as the file would otherwise land in the
  // current folder.
  if (StrIsBlank(Folder) || !IsPlainFileName(Name)) return false;
  std::string text;
  for (const std::string& line : Lines) text += line + "\r\n";
  return SaveStrToFile(Utf8ToCp1252(text), LabelFolderFile(Folder, Name));
}

// Failed is added to and not cleared, so one list can collect the failures of several calls.
// ReportFolder is used as given, without LocalPath, and is not created here; if it does not exist,
// each copy fails and the files stay.
int MoveLabelFilesToReport(const std::string& Folder, const std::string& ReportFolder,
                           std::vector<std::string>* Failed) {
  namespace fs = std::filesystem;
  if (StrIsBlank(Folder)) return 0;
  const fs::path from(LabelFolderFile(Folder, ""));
  const fs::path to(ReportFolder);
  std::error_code ec;
  if (!fs::is_directory(from, ec)) return 0;
  // The paths are gathered before the first move, because removing files while a directory
  // iterator runs leaves it unspecified whether the iterator sees the change.
  std::vector<fs::path> files;
  for (const fs::directory_entry& e : fs::directory_iterator(from, ec)) {
    std::error_code ignored;
    if (e.is_regular_file(ignored) && EndsWithTxt(e.path().filename().string()))
      files.push_back(e.path());
  }
  int moved = 0;
  for (const fs::path& file : files) {
    std::error_code copyError, removeError;
    // Copying and then removing also works when the two folders lie on different drives, where a
    // plain rename can fail.
    fs::copy_file(file, to / file.filename(), fs::copy_options::overwrite_existing, copyError);
    if (!copyError) fs::remove(file, removeError);
    // A file that was copied but could not be removed counts as failed, although its copy is
    // already in the report folder.
    if (copyError || removeError) {
      if (Failed) Failed->push_back(file.string());
      continue;
    }
    ++moved;
  }
  return moved;
}
