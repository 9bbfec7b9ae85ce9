// The member XML export.

#include "members/MedlemXml.h"

#include <algorithm>

#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/MyXml.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/WorkFolder.h"
#include "members/MyMedlem.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/udBForm.h"
#include "records/ui/ListViews.h"

namespace {

// Used when the caller gives no file name, and named in the form's error message.
constexpr const char* kExportFile = "TMP\\MEDLEM_EXPORT.XML";

// The table's XML name takes precedence; the table name stands in when there is none.
// WriteChildren and ExportMembersXml add "S" to it for the group tag.
std::string ElementOf(const TdbView& Table) {
  return Table.XmlName.empty() ? Table.TableName : Table.XmlName;
}

// One record's element: the tags and the server's XML text between them.
bool WriteRecord(TXMLDiskWriter& W, TdbView& Table, std::int32_t Fp, bool EvenWithoutText) {
  std::string xml;
  // A text that was fetched but is blank counts as not got. Such a record is skipped, or written
  // as an empty element when EvenWithoutText is set.
  const bool got = Table.GetRecordXml(Fp, xml) && !StrIsBlank(xml);
  if (!got && !EvenWithoutText) return false;
  while (!xml.empty() && (xml.back() == '\n' || xml.back() == '\r')) xml.pop_back();
  const std::string element = ElementOf(Table);
  W.WriteTag(element);
  if (got) W.AddLine(xml);
  W.WriteTag("/" + element);
  // Tells whether there was text, not whether an element was written, so an empty element gives
  // false.
  return got;
}

// The member's records of a child table (list view type 1002, view 1); the
// group only when the list holds a line. The records written.
std::int32_t WriteChildren(TXMLDiskWriter& W, const char* TableName, std::int32_t MemberFp,
                           std::int32_t From, std::int32_t To, const std::string& Filter) {
  // A table that is not registered or has no number yields 0 and no tags, so the export goes on
  // with the other tables.
  TdbView* table = TableList.Find(TableName);
  if (!table || table->TableNo <= 0) return 0;
  TStrFpList list;
  if (!table->RequestList(ListView::Filtered, 1, 1, MemberFp, From, To, Filter, list, false) ||
      list.Count() == 0)
    return 0;
  const std::string element = ElementOf(*table);
  std::int32_t written = 0;
  W.WriteTag(element + "S");
  // Lines without a record number are passed over. For lines with the numbers 7, 0 and 9, where 9
  // has no XML text, one element is written and the result is 1. The group tags are written even
  // if no record gives any text.
  for (std::int32_t row = 0; row < list.Count(); ++row)
    if (list.GetFp(row) > 0 && WriteRecord(W, *table, list.GetFp(row), false)) ++written;
  W.WriteTag("/" + element + "S");
  return written;
}

}  // namespace

std::string MedlemExportDeliveryFilter(bool InStoreOnly) {
  // Only the third character varies: "11 1AA" for deliveries in store only, "1111AA" for all. The
  // blank holds the place, so the characters after it do not move.
  return std::string("11") + (InStoreOnly ? " " : "1") + "1AA";
}

bool ExportMembersXml(const std::vector<std::int32_t>& Fps, const TMedlemExportOptions& O,
                      std::string& FileName, TMedlemExportCounts& Counts) {
  // Cleared first, so the counts are zero and not left from an earlier run when the file cannot be
  // opened.
  Counts = {};
  if (FileName.empty()) FileName = kExportFile;
  TXMLDiskWriter w(FileName, true);
  if (!w.IsOpen()) return false;
  // Hands back the name the writer really uses, which the caller needs to find the file.
  FileName = w.GetFileName();
  w.WriteTag("BACKUP");
  TBackupInfo info;
  info.Date = DateTimeText(false, NowDateTime());
  info.BackupType = "MEMBER W/DATA";
  info.BackupKind = 5;
  WriteBackupInfo(w, info);
  w.WriteNewLine();
  // The groups are written member by member, so each member's own group is followed directly by
  // that member's plots, fields and other data. Two members therefore give two member groups, not
  // one with both.
  for (std::int32_t fp : Fps) {
    if (O.Members && dBMedlem) {
      const std::string element = ElementOf(*dBMedlem);
      w.WriteTag(element + "S");
      // The element is written even without text, and the member is counted either way, unlike the
      // child records, which count only when they have text.
      WriteRecord(w, *dBMedlem, fp, true);
      w.WriteTag("/" + element + "S");
      ++Counts.Members;
    }
    // Plots, fields and soil samples are requested with 0 for both days; only deliveries and
    // sortings get the period.
    if (O.Plots) Counts.Plots += WriteChildren(w, "Teig", fp, 0, 0, "");
    if (O.Fields) Counts.Fields += WriteChildren(w, "Felt", fp, 0, 0, "");
    if (O.Deliveries)
      Counts.Deliveries += WriteChildren(w, "Levering", fp, O.FromDay, O.ToDay,
                                         MedlemExportDeliveryFilter(O.InStoreOnly));
    if (O.Sortings) Counts.Sortings += WriteChildren(w, "Sortering", fp, O.FromDay, O.ToDay, "");
    if (O.SoilSamples) Counts.SoilSamples += WriteChildren(w, "JordProve", fp, 0, 0, "");
  }
  w.WriteTag("/BACKUP");
  // Write errors do not stop the loop; they show up here, after the closing tag.
  return !w.Failed();
}

// ---------------------------------------------------------------------------

TMedlemEksporterXML::TMedlemEksporterXML(QWidget* Owner, std::vector<std::int32_t> Fps)
    : TMyOverlappedForm(Owner), fps_(std::move(Fps)) {
  setObjectName("MedlemEksporterXML");
  SetLanCaptions("Eksporter medlemsdata", "Member eksport", "Eksporter medlemsdata");
  TFormBuilder f(this);
  // Builds one check box and adds it as a row of its own, so the order of the calls below is the
  // order on the form.
  auto check = [&](const char* Name, const char* Caption, bool On) {
    auto* c = new TMyCheck(this);
    c->setObjectName(Name);
    c->SetLanCaptions(Caption);
    c->SetLan(CurrentLan);
    c->setChecked(On);
    f.WideRow(c);
    return c;
  };
  CMedlem = check("CMedlem", "Medlemmer", true);
  CTeig = check("CTeig", "Teig", true);
  CFelt = check("CFelt", "Felt", true);
  CLevering = check("CLevering", "Leveringer", true);
  // Has an effect only together with "Leveringer", since the export reads it just for the delivery
  // filter.
  CLeveringBareInStore = check("CLeveringBareInStore", "Bare leveringar på lager", false);
  CSortering = check("CSortering", "Sorteringer", true);
  CJordProve = check("CJordProve", "Jordprøver", true);
  // The period: this year.
  int year = 0, month = 0, day = 0;
  DecodeDateValue(NowDateTime(), year, month, day);
  DDate1 = new TMyDate(this);
  DDate1->setObjectName("DDate1");
  // The date value is cut to a whole day number, which is what the date field takes.
  DDate1->SetDayNumber(static_cast<std::int32_t>(EncodeDateValue(year, 1, 1)));
  DDate2 = new TMyDate(this);
  DDate2->setObjectName("DDate2");
  DDate2->SetDayNumber(static_cast<std::int32_t>(EncodeDateValue(year, 12, 31)));
  auto* til = new TMyLabel(this);
  til->SetLanCaptions("til");
  til->SetLan(CurrentLan);
  f.Row("Leveringer og sorteringer i perioden", {DDate1, til, DDate2});
  auto buttons = f.Buttons({{"¦Avbryt¦Cancel¦Avbryt¦¦", [this] { close(); }, 0, 0, "BtnCancel"},
                            {"¦Eksporter¦Export¦Eksporter¦¦", [this] { BtnOKClick(); }, 10, 0,
                             "BtnOK"}});
  // The index follows the order of the list above: 0 is cancel, 1 is export. Adding a button in
  // front means changing it.
  BtnOK = buttons[1];
  f.Finish();
}

std::string TMedlemEksporterXML::BtnOKClick() {
  TMedlemExportOptions o;
  o.Members = CMedlem->isChecked();
  o.Plots = CTeig->isChecked();
  o.Fields = CFelt->isChecked();
  o.Deliveries = CLevering->isChecked();
  o.InStoreOnly = CLeveringBareInStore->isChecked();
  o.Sortings = CSortering->isChecked();
  o.SoilSamples = CJordProve->isChecked();
  // A negative day number becomes 0, the same value that the tables without a period are given.
  o.FromDay = std::max(0, DDate1->GetDayNumber());
  o.ToDay = std::max(0, DDate2->GetDayNumber());
  std::string file;
  TMedlemExportCounts n;
  // file is still empty here, so the export falls back to kExportFile and returns the real name in
  // it. That is why the error message can name the constant.
  if (!ExportMembersXml(fps_, o, file, n)) {
    UiBridge().MessageDlg("¦Kunne ikke skrive¦Could not write¦Kunne ikkje skrive¦¦ " +
                              std::string(kExportFile),
                          TMsgDlgType::Error, mbOK);
    return {};
  }
  UiBridge().MessageDlg("¦Eksportert¦Exported¦¦\r\n" + std::to_string(n.Members) +
                            " ¦Medlemmer¦Members¦¦\r\n" + std::to_string(n.Plots) +
                            " ¦Teiger¦Areas¦¦\r\n" + std::to_string(n.Fields) +
                            " ¦Felt¦Fields¦¦\r\n" + std::to_string(n.Deliveries) +
                            " ¦Levering¦Deliveries¦¦\r\n" + std::to_string(n.Sortings) +
                            " ¦Sorteringer¦Sorting¦¦\r\n" + std::to_string(n.SoilSamples) +
                            " ¦Jordprøver¦Soil samples¦¦",
                        TMsgDlgType::Information, mbOK);
  ShowInExplorer(file);
  // The form is not closed here, so another export can follow. An empty return value means that
  // the export failed.
  return file;
}

#include "moc_MedlemXml.cpp"
