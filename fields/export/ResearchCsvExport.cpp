// The research body's CSV files.

#include "fields/export/ResearchCsvExport.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

#include "codes/MyFK.h"
#include "foundation/entity/MyList.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/CsvFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "records/codes/FKRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/fields/FeltRecord.h"
#include "records/fields/FieldExportRecords.h"
#include "records/fields/JordProveRecord.h"
#include "records/fields/MiddelRecord.h"
#include "records/fields/SproytRecord.h"
#include "records/fields/TeigRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/products/VareRecord.h"
#include "records/settlement/PaymentRecord.h"
#include "records/shell/AvdelingRecord.h"
#include "ui/forms/Felles1.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// A record of a fixed layout read out of a buffer of the table's size (a
// shorter buffer leaves the rest zero).
template <class TRec>
TRec As(const TBytes& Data) {
  TRec r;
  // Zeroed before the copy because the copy may be shorter than the record; the bytes it does not
  // reach then read as 0 or empty text. A longer buffer is cut off at the size of TRec.
  std::memset(static_cast<void*>(&r), 0, sizeof r);
  std::memcpy(static_cast<void*>(&r), Data.data(), std::min(Data.size(), sizeof r));
  return r;
}

// A record read by its number; false when it is missing or deleted.
template <class TRec>
bool ReadRec(TdbView* Table, std::int32_t Fp, TRec& Rec) {
  // Cleared before the first return, so a caller that gets false holds a zeroed record and not the
  // contents of an earlier read.
  std::memset(static_cast<void*>(&Rec), 0, sizeof Rec);
  // A null table and a number of 0 or below both count as "not found". Callers can therefore pass
  // the result of Table() and an unset reference without testing them first.
  if (Table == nullptr || Fp <= 0) return false;
  // The buffer takes the larger of the table's record size and the struct. The read needs room for
  // a whole table record, and the copy below takes sizeof Rec bytes whatever the table says.
  TBytes buf(static_cast<std::size_t>(std::max<std::int32_t>(Table->RecordSize, sizeof(TRec))));
  if (!Table->GetActiveRecord(Fp, buf.data())) return false;
  std::memcpy(static_cast<void*>(&Rec), buf.data(), sizeof Rec);
  return true;
}

// Days of 0 or below give year 0 without being decoded, so a field whose RyddaDato is not set gets
// 0 in the column SisteÅr.
std::int32_t YearOfDay(std::int32_t Day) {
  if (Day <= 0) return 0;
  int y = 0, m = 0, d = 0;
  DecodeDateValue(Day, y, m, d);
  return y;
}

// A file of the export: date mode 2 (three fields), "." decimals, "-" dates.
std::unique_ptr<TCSVFile> NewFile(const std::string& Name) {
  return std::make_unique<TCSVFile>(ResearchExportPath(Name), 2, '.', "-");
}

void Titles(TCSVFile& File, std::initializer_list<const char*> Titles) {
  for (const char* t : Titles) File.AddText(t);
}

QPushButton* Button(QWidget* Parent, const char* Name, const std::string& Caption) {
  auto* b = new QPushButton(QString::fromStdString(Caption), Parent);
  b->setObjectName(Name);
  // In a dialog the Enter key can press an auto-default button; with this off, Enter does not
  // start an export by accident.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

// The constructor makes the folder from this path and NewFile opens the files through it, so the
// two stay together when the folder name is changed here.
std::string ResearchExportPath(const std::string& Name) {
  return LocalPath("EKSPORT\\" + Name);
}

TNilfEksport::TNilfEksport(QWidget* Owner) : TMyLanForm(Owner) {
  setObjectName("NilfEksport");
  setAttribute(Qt::WA_DeleteOnClose);
  SetLanCaptions("NIBIO eksport", "NIBIO export", "NIBIO eksport");
  auto* layout = new QVBoxLayout(this);
  CBAvdeling = new QComboBox(this);
  CBAvdeling->setObjectName("CBAvdeling");
  CBAvdeling->addItem(QString::fromStdString(LanString(CurrentLan, "¦(Velg pakkeri)¦(Choose packing house)¦(Vel pakkeri)¦¦")));
  // departmentFps_ runs parallel to the entries of CBAvdeling: the index in the list is the index
  // here. The 0 belongs to the prompt in entry 0.
  departmentFps_.push_back(0);
  // The departments (view type 1002, view 101, parameters 1, 0, 0, 0).
  if (TdbView* departments = Table("Avdeling"); departments != nullptr && departments->TableNo > 0) {
    TStrFpList list;
    if (departments->RequestList(1002, 101, 1, 0, 0, 0, "", list, false)) {
      for (std::int32_t i = 0; i < list.Count(); ++i) {
        // A line without a record number is left out of both the list and departmentFps_, which
        // keeps their indexes equal.
        if (list.GetFp(i) <= 0) continue;
        std::string text = list.GetLineText(i);
        // The line text can hold carriage returns between its parts; they become blanks so that an
        // entry stays on one line.
        std::replace(text.begin(), text.end(), '\r', ' ');
        CBAvdeling->addItem(QString::fromStdString(TrimText(text)));
        departmentFps_.push_back(list.GetFp(i));
      }
    }
  }
  layout->addWidget(CBAvdeling);
  auto* grid = new QGridLayout();
  BtnMedlem = Button(this, "BtnMedlem", "Medlemer");
  BtnFelt = Button(this, "BtnFelt", "Felt");
  BtnLevering = Button(this, "BtnLevering", "Levering");
  BtnVare = Button(this, "BtnVare", "Vare");
  BtnSalg = Button(this, "BtnSalg", "Salg");
  BtnJordprove = Button(this, "BtnJordprove", "Jordprøve");
  BtnSproyting = Button(this, "BtnSproyting", "Sprøyting/Gjødsling");
  BtnAvrekning = Button(this, "BtnAvrekning", "Avrekning");
  BtnAvbryt = Button(this, "BtnAvbryt", "Avbryt");
  QPushButton* const order[] = {BtnMedlem, BtnFelt, BtnLevering, BtnVare,
                                BtnSalg, BtnJordprove, BtnSproyting, BtnAvrekning};
  int n = 0;
  for (QPushButton* b : order) {
    // Two buttons to a row: n / 2 is the row and n % 2 the column, so BtnVare with n = 3 lands in
    // row 1, column 1.
    grid->addWidget(b, n / 2, n % 2);
    ++n;
  }
  layout->addLayout(grid);
  LAntall = new QLabel(this);
  LAntall->setObjectName("LAntall");
  LRecNo = new QLabel(this);
  LRecNo->setObjectName("LRecNo");
  LStatus = new QLabel(this);
  LStatus->setObjectName("LStatus");
  LStatus->setWordWrap(true);
  layout->addWidget(LAntall);
  layout->addWidget(LRecNo);
  layout->addWidget(LStatus);
  layout->addWidget(BtnAvbryt);

  // The activated signal comes from a choice made by the user, not from setting the index in code,
  // so a program that sets the index must also see to system_ and chosen_.
  connect(CBAvdeling, qOverload<int>(&QComboBox::activated), this,
          [this](int Index) { ChooseDepartment(Index); });
  // The export buttons all go through Run, which holds the checks, the busy flag and the reset of
  // the stop flag. An export called directly would skip these.
  connect(BtnMedlem, &QPushButton::clicked, this, [this] { Run([this] { ExportMembers(); }); });
  connect(BtnFelt, &QPushButton::clicked, this, [this] { Run([this] { ExportFields(); }); });
  connect(BtnLevering, &QPushButton::clicked, this, [this] { Run([this] { ExportDeliveries(); }); });
  connect(BtnVare, &QPushButton::clicked, this, [this] { Run([this] { ExportItems(); }); });
  connect(BtnSalg, &QPushButton::clicked, this, [this] { Run([this] { ExportSales(); }); });
  connect(BtnJordprove, &QPushButton::clicked, this, [this] { Run([this] { ExportSoilSamples(); }); });
  connect(BtnSproyting, &QPushButton::clicked, this, [this] { Run([this] { ExportSprayings(); }); });
  connect(BtnAvrekning, &QPushButton::clicked, this, [this] { Run([this] { ExportPayments(); }); });
  // Sets a flag and nothing more; the running export sees it at its next call of Progress. The
  // window stays open.
  connect(BtnAvbryt, &QPushButton::clicked, this, [this] { stop_ = true; });

  // The folder of the files exists from the start.
  std::error_code ec;
  // parent_path drops the name "x" again and leaves the folder. The overload with an error code
  // does not throw on a file system error, so such an error does not keep the form from opening.
  std::filesystem::create_directories(std::filesystem::path(ResearchExportPath("x")).parent_path(), ec);
}

// A table that is not in the list and one without a table number both come back as null, so one
// null test covers both cases.
TdbView* TNilfEksport::Table(const char* Name) {
  TdbView* t = TableList.Find(Name);
  return t != nullptr && t->TableNo > 0 ? t : nullptr;
}

void TNilfEksport::ChooseDepartment(int Index) {
  // The old choice is dropped first. Entry 0, an index out of range or a department that cannot be
  // read then leaves no choice at all, not the previous one.
  system_ = 0;
  chosen_ = false;
  if (Index <= 0 || Index >= static_cast<int>(departmentFps_.size())) return;
  TAvdelingRecord a;
  if (ReadRec(Table("Avdeling"), departmentFps_[static_cast<std::size_t>(Index)], a)) {
    system_ = static_cast<std::int32_t>(a.SystemId);
    // The choice has its own flag because the system id alone cannot tell "nothing chosen" from a
    // department whose SystemId is 0.
    chosen_ = true;
  }
}

void TNilfEksport::Run(const std::function<void()>& Export) {
  // Progress handles window events while an export runs, so a second call can arrive in the middle
  // of the first. It is turned away before it touches the status or the flags.
  if (busy_) return;
  // Emptied before the department check, so LastFinished() is empty also when the run ends there
  // without an export.
  lastFinished_.clear();
  LStatus->clear();
  // With several packing houses (departments) the files hold one packing
  // house's data: without a choice nothing is written.
  if (departmentFps_.size() > 1 && !chosen_) {
    const std::string text = LanString(CurrentLan, "¦Velg pakkeri først¦Choose a packing house "
                                                   "first¦Vel pakkeri først¦¦");
    LStatus->setText(QString::fromStdString(text));
    UiBridge().MessageDlg(text, TMsgDlgType::Information, mbOK);
    CBAvdeling->setFocus();
    return;
  }
  busy_ = true;
  // Reset here, since a press of "Avbryt" in an earlier run, or between runs, would otherwise stop
  // this one at its first record.
  stop_ = false;
  QPushButton* const buttons[] = {BtnMedlem, BtnFelt, BtnLevering, BtnVare,
                                  BtnSalg, BtnJordprove, BtnSproyting, BtnAvrekning};
  // BtnAvbryt is left out of the list on purpose of use: it has to stay clickable while the others
  // are disabled.
  for (QPushButton* b : buttons) b->setEnabled(false);
  Export();
  for (QPushButton* b : buttons) b->setEnabled(true);
  busy_ = false;
}

bool TNilfEksport::Progress(std::int32_t RecNo) {
  LRecNo->setText(QString::number(RecNo));
  // The export runs in the window's own thread. Without this call the click on "Avbryt" would not
  // be delivered until the export was over, and the labels would not be repainted.
  QApplication::processEvents();
  return !stop_;
}

// Callers come here after the file object is gone and when the export neither failed nor was
// stopped, so lastFinished_ names a file that was written to its end.
void TNilfEksport::Finished(const std::string& FileName) {
  lastFinished_ = FileName;
  LStatus->setText(QString::fromStdString(
      LanString(CurrentLan, "¦Ferdig: ¦Finished: ¦Ferdig: ¦¦") + FileName));
  ShowInExplorer(FileName);
}

// The sentence is put together from translated pieces around the table name and the number. For
// the table Felt and record 120 the English text is "Could not read the table Felt after record
// 120. The file is not complete."
void TNilfEksport::ReadFailed(const std::string& TableName, std::int32_t RecNo) {
  const std::string text =
      LanString(CurrentLan,
                "¦Kunne ikke lese tabellen ¦Could not read the table ¦Kunne ikkje lese tabellen ¦¦") +
      TableName + LanString(CurrentLan, "¦ etter post ¦ after record ¦ etter post ¦¦") +
      std::to_string(RecNo) +
      LanString(CurrentLan, "¦. Filen er ikke komplett.¦. The file is not complete.¦. Fila er ikkje komplett.¦¦");
  LStatus->setText(QString::fromStdString(text));
  UiBridge().MessageDlg(text, TMsgDlgType::Error, mbOK);
}

bool TNilfEksport::Scan(TdbView* T, const std::function<void(const TBytes&)>& Line) {
  // Exports pass the result of Table() straight in. A missing table gives false without a message,
  // and the caller then leaves out Finished.
  if (T == nullptr) return false;
  // This is the count for the whole table, so with a department chosen it can be higher than the
  // number of lines written.
  LAntall->setText(QString::number(T->RecordCount()));
  TBytes buf(static_cast<std::size_t>(T->RecordSize));
  std::int32_t pos = 0;
  while (true) {
    // ReadNext moves pos. The old value is kept to see whether it moved, and to name the last
    // record reached if the read fails.
    const std::int32_t before = pos;
    if (!T->ReadNext(pos, 0, 1, buf.data())) {
      // The server answers "no record" at the end; a read that got no
      // answer at all is a failure, told with the record reached.
      std::uint8_t info[TdbView::TableInfoSize];
      // ReadNext returns false both at the end and on a lost answer. A second, plain request tells
      // them apart: if the server answers it, the table has been read to its end.
      if (T->GetTableInfo(info)) return !stop_;
      ReadFailed(T->TableName, before);
      return false;
    }
    // Without this test a position that stays the same or goes back would make the loop run
    // forever.
    if (pos <= before) return !stop_;  // a server that does not move on
    if (!TdbView::IsActive(buf.data())) continue;
    const TRecordHeader h = RecordHeaderOf(buf.data());
    // Filtered here, before Progress and Line, so the exports need no system check of their own.
    // ExportDeliveriesOf does not use Scan and repeats the test itself.
    if (chosen_ && h.SysId != system_) continue;
    // Asked before Line, so the record at which the stop is seen is not written and no line is
    // left half done.
    if (!Progress(h.RecNo)) return false;
    Line(buf);
  }
}

// ---- Medlem.csv ------------------------------------------------------------

void TNilfEksport::ExportMembers() {
  TdbView* members = Table("Medlem");
  auto f = NewFile("Medlem.csv");
  // The titles and the Add calls below are two lists kept in step by hand: seventeen titles here,
  // seventeen values per member. A column added to one must be added at the same place in the
  // other.
  Titles(*f, {"SysID", "RecID", "MedlemsNr", "ProdusentNr", "OrgNr", "EtterNavn", "ForNavn", "EPost",
              "Mobil", "KommuneNr", "GårdsNr", "BruksNr", "Fruktlager", "MedlemSidan", "SalgsOrg",
              "InnLoggingSisteÅr", "FeltOppdateringsStatus"});
  f->EndLine();
  TdbView* fields = Table("Felt");
  const std::int32_t today = static_cast<std::int32_t>(DayNumberToday());
  const bool done = Scan(members, [&](const TBytes& Data) {
    const TMedlemRecord m = As<TMedlemRecord>(Data);
    // Members of other types are passed over without a line; Scan has already shown their record
    // number by then.
    if (m.MedlemType.get() != "PRODUSENT") return;
    f->AddInt(m.Header.SysId);
    f->AddInt(m.Header.RecId);
    f->AddInt(m.MedlemsNr);
    f->AddText(m.ProdusentNr.get());
    f->AddText(m.OrgNr.get());
    f->AddText(m.EtterNavn.get());
    f->AddText(m.ForNavn.get());
    f->AddText(m.EMail.get());
    f->AddText(m.Mobil.get());
    f->AddText(m.KommuneNr.get());
    f->AddInt(m.GardsNr);
    f->AddInt(m.BruksNr);
    // The name of the fruit store comes from the installation, not from the member, so it is the
    // same on all lines of the file.
    f->AddText(VersionInfo.CustomerText);
    f->AddText("0");
    f->AddText(m.SalgsOrg.get());
    // The logins of the member's user in the last year.
    std::int32_t i1 = m.Header.RecNo, i2 = today - 365, i3 = today;
    std::string s1, s2, s3;
    // On failure i1 must be set to 0, because it may still hold the record number, which would be
    // written as a count of logins.
    if (!dBLink->QueryDataBase(members->TableNo, MedlemFn::CountLogins, i1, i2, i3, s1, s2, s3) ||
        dBLink->LastQueryResult <= 0)
      i1 = 0;
    f->AddInt(i1);
    // The share of the member's fields confirmed in the last year.
    std::int32_t count = m.Header.RecNo, confirmed = 365, unused = 0;
    // The strings are shared with the login query, so what it may have left in them is removed
    // before the next call.
    s1.clear();
    s2.clear();
    s3.clear();
    // Without a field table the query is not made. Here and on failure both figures become 0;
    // otherwise the percentage would be worked out from 365 and the record number.
    if (fields == nullptr ||
        !dBLink->QueryDataBase(fields->TableNo, FeltFn::PeriodFigures, count, confirmed, unused, s1,
                               s2, s3) ||
        dBLink->LastQueryResult <= 0)
      count = confirmed = 0;
    f->AddText(PercentText(confirmed, count));
    f->EndLine();
  });
  // The name is fetched while the file object exists. The reset then destroys the object before
  // Finished opens the folder; the other exports that use Scan keep the same order.
  const std::string name = f->FileName();
  f.reset();
  if (done) Finished(name);
}

// ---- Felt.csv --------------------------------------------------------------

void TNilfEksport::ExportFields() {
  TdbView* plots = Table("Teig");
  auto f = NewFile("Felt.csv");
  Titles(*f, {"SysID", "RecID", "MedlemsNr", "TeigNavn", "Teig_SysID", "Teig_RecID", "FeltNamn",
              "Felt_SysID", "Felt_RecID", "Økologisk", "TypeFrukt", "Sort", "PlanteÅr", "SisteÅr",
              "TotalArealTeig", "ArealFelt", "RadAvstand", "TreAvstand", "Stamme", "TalTre"});
  f->EndLine();
  const bool done = Scan(Table("Felt"), [&](const TBytes& Data) {
    const TFeltRecord r = As<TFeltRecord>(Data);
    TTeigRecord t;
    // A field whose plot is missing or deleted still gets its line, with an empty plot name and 0
    // for the plot's ids and area.
    const bool plot = ReadRec(plots, r.TeigFp, t);
    f->AddInt(r.Header.SysId);
    f->AddInt(r.Header.RecId);
    f->AddInt(r.MedlemsNr);
    f->AddText(plot ? t.Navn.get() : std::string());
    f->AddInt(plot ? t.Header.SysId : 0);
    f->AddInt(plot ? t.Header.RecId : 0);
    f->AddText(r.FeltNavn.get());
    // The field's own ids are written a second time, since the titles have them both as SysID and
    // RecID and as Felt_SysID and Felt_RecID.
    f->AddInt(r.Header.SysId);
    f->AddInt(r.Header.RecId);
    f->AddInt(r.ForsteOkoAar);
    f->AddText(r.Hovedgruppe.get());
    f->AddText(r.Undergruppe.get());
    f->AddInt(YearOfDay(r.PlanteDato));
    f->AddInt(YearOfDay(r.RyddaDato));
    f->AddFloat(1, plot ? t.TotaltAreal : 0.0);
    f->AddFloat(1, r.Areal);
    f->AddFloat(2, r.RadAvstand);
    f->AddFloat(2, r.TreAvstand);
    f->AddText(r.Grunnstamme.get());
    f->AddInt(r.AntallTre);
    f->EndLine();
  });
  const std::string name = f->FileName();
  f.reset();
  if (done) Finished(name);
}

// ---- Levering_<kind>.csv ---------------------------------------------------

void TNilfEksport::ExportDeliveries() {
  std::vector<std::string> kinds;
  if (dBFK != nullptr) {
    TStrFpList list;
    // The fruit kinds are the codes of the type "F1". Blank codes and unreadable records are
    // dropped below, as the code becomes part of the file name.
    dBFK->ListCodes("F1", list, 101);
    for (std::int32_t i = 0; i < list.Count(); ++i) {
      TFKRecord code;
      if (ReadRec(static_cast<TdbView*>(dBFK), list.GetFp(i), code) &&
          !TrimText(code.Code.get()).empty())
        kinds.push_back(TrimText(code.Code.get()));
    }
  }
  bool going = true;
  std::string last;
  for (const std::string& kind : kinds) {
    // After a stop or a failure every remaining kind still gets its
    // (empty) file.
    going = ExportDeliveriesOf(kind, !going) && going;
    last = ResearchExportPath("Levering_" + kind + ".csv");
  }
  // Finished is called once for the whole set, with the file of the last kind. Without kinds, or
  // after a stop or failure, it is not called.
  if (going && !last.empty()) Finished(last);
}

bool TNilfEksport::ExportDeliveriesOf(const std::string& Kind, bool Skip) {
  auto f = NewFile("Levering_" + Kind + ".csv");
  // Tested after the file object is made, not before, so a skipped kind has its file too.
  // Returning false keeps going false in the caller.
  if (Skip) return false;
  TdbView* members = Table("Medlem");
  TdbView* deliveries = Table("Levering");
  TdbView* fields = Table("Felt");
  if (members == nullptr || deliveries == nullptr) return false;
  LAntall->setText(QString::number(deliveries->RecordCount()));
  bool titled = false;
  std::int32_t cursor = 0;
  while (true) {
    // The cursor goes in as the last delivery handled, and the number of the next one of this kind
    // comes back in i1, with its figures in s.
    std::int32_t i1 = cursor, i2 = 0;
    std::string text = Kind;
    TLeveringSammendrag s;
    std::memset(&s, 0, sizeof s);
    if (!dBLink->QueryDatabase2(members->TableNo, FieldExportFn::DeliveryWalk, i1, i2, text, &s,
                                LeveringSammendragSize)) {
      ReadFailed(deliveries->TableName, cursor);
      return false;
    }
    // A number of 0, or one that does not move past the cursor, ends the walk. This is the normal
    // end, and it also prevents an endless loop.
    if (i1 <= 0 || i1 <= cursor) return true;
    // Moved on before the filters below, so their continue goes to the next delivery and does not
    // ask for the same one again.
    cursor = i1;
    const double delivered = s.KgLevert;
    const double classes = static_cast<double>(s.KgKlasse1) + s.KgKlasse2 + s.KgUtkast;
    // Leaves out deliveries without weight or sorting, and those whose delivered weight is more
    // than a fifth above the classes. With 1000 kg in the classes the limit is 1200 kg: 1150 is
    // written, 1300 is not.
    if (delivered < 1 || classes < 1 || delivered > 1.2 * classes) continue;
    TLeveringRecord l;
    if (!ReadRec(deliveries, cursor, l)) continue;
    if (chosen_ && l.Header.SysId != system_) continue;
    if (!Progress(cursor)) return false;
    // The titles wait for the first delivery that passes the filters, so a kind without such
    // deliveries gets a file without a title line.
    if (!titled) {
      Titles(*f, {"SysID", "RecID", "LeveringsNr", "MedlemsNr"});
      f->AddDateTitle("Levering");
      Titles(*f, {"Type", "Sort", "KgLevert", "KgSortert", "KgKl1", "KgKl2", "KgUtkast", "Sort%",
                  "UtBetPrKg", "FeltNavn", "Felt_SysID", "Felt_RecNo", "Kg"});
      f->EndLine();
      titled = true;
    }
    // The first fourteen titles' worth of data, date included as one, is the same for all lines of
    // a delivery; it is written anew for each field, so the file can be read line by line.
    const auto head = [&] {
      f->AddInt(l.Header.SysId);
      f->AddInt(l.Header.RecId);
      f->AddInt(l.LeveringNr);
      f->AddInt(l.MedlemNr);
      // The whole part of the value is the day and the fraction the time; 45000.75 becomes 45000.
      f->AddDate(std::floor(l.LeveringsDato));
      f->AddText(l.Hovedgruppe.get());
      f->AddText(l.Undergruppe.get());
      f->AddFloat(0, delivered);
      f->AddFloat(0, s.KgSortert);
      f->AddFloat(0, s.KgKlasse1);
      f->AddFloat(0, s.KgKlasse2);
      f->AddFloat(0, s.KgUtkast);
      f->AddFloat(1, delivered > 1 ? PercentOf(s.KgKlasse1, delivered) : 0.0);
      f->AddFloat(1, delivered > 1 ? (static_cast<double>(s.Betalt1) + s.Betalt2) / delivered : 0.0);
    };
    // The kg of the delivery shared among its fields by their shares.
    const double kg = s.KgSortert >= 1 ? s.KgSortert : delivered;
    double shares = 0;
    int named = 0;
    for (const auto& r : l.FeltRad)
      if (r.FeltFp > 0) {
        // Counts all rows that name a field, also those whose field record turns out to be
        // unreadable below. Such a row keeps its part of the kg, and the others do not grow.
        shares += r.Kasser;
        ++named;
      }
    // One named field in the first row gets all the kg, even when its Kasser is 0 and a share
    // could not be worked out.
    const bool onlyFirst = named == 1 && l.FeltRad[0].FeltFp > 0;
    bool any = false;
    for (const auto& r : l.FeltRad) {
      TFeltRecord field;
      if (r.FeltFp <= 0 || !ReadRec(fields, r.FeltFp, field)) continue;
      head();
      f->AddText(field.FeltNavn.get());
      f->AddInt(field.Header.SysId);
      f->AddInt(field.Header.RecId);
      // With 900 kg and rows of 60 and 30 Kasser, shares is 90 and the fields get 900 / 90 * 60 =
      // 600 and 300 kg. A sum of 0 gives 0 kg and avoids the division.
      f->AddFloat(1, onlyFirst ? kg : (shares > 0 ? kg / shares * r.Kasser : 0.0));
      f->EndLine();
      any = true;
    }
    // A delivery without a readable field still gets one line, with an empty field name and 0 kg,
    // so its weights are not lost from the file.
    if (!any) {
      head();
      f->AddText("");
      f->AddInt(0);
      f->AddInt(0);
      f->AddFloat(1, 0.0);
      f->EndLine();
    }
  }
}

// ---- Vare.csv --------------------------------------------------------------

void TNilfEksport::ExportItems() {
  auto f = NewFile("Vare.csv");
  Titles(*f, {"SysID", "RecID", "VareNr", "VareNamn", "Enhet", "KgPrEnhet", "Pris", "Leverandør"});
  f->EndLine();
  // No record is dropped here beyond what Scan filters, and no second table is read.
  const bool done = Scan(Table("Vare"), [&](const TBytes& Data) {
    const TVareRecord v = As<TVareRecord>(Data);
    f->AddInt(v.Header.SysId);
    f->AddInt(v.Header.RecId);
    f->AddText(v.VareNr.get());
    f->AddText(v.Navn.get());
    f->AddText(v.Enhet.get());
    f->AddFloat(3, v.KgPrEnhet);
    f->AddFloat(2, v.PrisUt);
    f->AddText(v.Lev1Navn.get());
    f->EndLine();
  });
  const std::string name = f->FileName();
  f.reset();
  if (done) Finished(name);
}

// ---- Innsatsfaktor.csv -----------------------------------------------------

void TNilfEksport::ExportSales() {
  // GetMedlemByNr needs the member class itself. If the cast gives null, all customers count as
  // not being producers and the file holds its titles alone.
  auto* members = dynamic_cast<TdBMedlem*>(Table("Medlem"));
  TdbView* items = Table("Vare");
  auto f = NewFile("Innsatsfaktor.csv");
  Titles(*f, {"SysID", "RecID", "MedlemsNr", "VareNr", "VareNamn"});
  f->AddDateTitle("Bestilt");
  f->AddDateTitle("Levert");
  Titles(*f, {"Antall", "Eining", "Kg", "Pris", "Sum", "VareSysID", "VareRecID"});
  f->EndLine();
  // Whether each member number is a producer, asked once.
  std::map<std::int32_t, bool> producers;
  const bool done = Scan(Table("Bestilling"), [&](const TBytes& Data) {
    const TBestillingRecord b = As<TBestillingRecord>(Data);
    auto it = producers.find(b.KundeNr);
    if (it == producers.end()) {
      TBytes m(static_cast<std::size_t>(MedlemRecordSize));
      bool producer = false;
      if (members != nullptr && b.KundeNr > 0 && members->GetMedlemByNr(b.KundeNr, false, m.data()))
        producer = As<TMedlemRecord>(m).MedlemType.get() == "PRODUSENT";
      // The answer is stored also when it is false, so a customer who is not a producer, or not
      // found, is not looked up again for the next order.
      it = producers.emplace(b.KundeNr, producer).first;
    }
    if (!it->second) return;
    TVareRecord v;
    const bool item = ReadRec(items, b.VareFp, v);
    f->AddInt(b.Header.SysId);
    f->AddInt(b.Header.RecId);
    f->AddInt(b.KundeNr);
    // An order line whose item record is missing is kept under this fixed text. Its name still
    // comes from the order, while the item's ids and the kg become 0.
    f->AddText(item ? v.VareNr.get() : std::string("ANNA VARE"));
    f->AddText(b.VareTekst.get());
    f->AddDate(std::floor(b.BestillingsDato));
    f->AddDate(std::floor(b.LevertDato));
    f->AddFloat(1, b.AntallPakket);
    f->AddText(b.Enhet.get());
    // The weight needs the item's KgPrEnhet: 4 units of 25 kg give 100.0.
    f->AddFloat(1, b.Antall * (item ? v.KgPrEnhet : 0.0));
    f->AddFloat(2, b.Pris);
    f->AddFloat(2, b.Pris * b.AntallPakket);
    f->AddInt(item ? v.Header.SysId : 0);
    f->AddInt(item ? v.Header.RecId : 0);
    f->EndLine();
  });
  const std::string name = f->FileName();
  f.reset();
  if (done) Finished(name);
}

// ---- JordPrøve.csv ---------------------------------------------------------

void TNilfEksport::ExportSoilSamples() {
  auto f = NewFile("JordPrøve.csv");
  Titles(*f, {"SysID", "RecID"});
  // The date title has its own call, in the place where the lines call AddDate, because a date
  // takes three fields in this file's date mode. That is why the titles come in two parts.
  f->AddDateTitle("");
  Titles(*f, {"MedlemsNr", "TeigNamn", "Posisjon", "JordType", "Vekt", "Mold", "PH", "P-AL", "K-AL",
              "Mg-Al", "Ca-Al", "K-HNO3", "Na-Al"});
  f->EndLine();
  const bool done = Scan(Table("JordProve"), [&](const TBytes& Data) {
    const TJordProveRecord j = As<TJordProveRecord>(Data);
    f->AddInt(j.Header.SysId);
    f->AddInt(j.Header.RecId);
    f->AddDate(j.Dato);
    f->AddInt(j.MedlemsNr);
    f->AddText(j.TeigNavn.get());
    f->AddText(j.Posisjon.get());
    f->AddText(j.Jordtype.get());
    f->AddFloat(2, j.Vekt);
    f->AddFloat(0, j.Mold);
    f->AddFloat(1, j.Ph);
    // The order of the values in the braces must follow the last six titles, from P-AL to Na-Al.
    for (double v : {j.PAl, j.KAl, j.MgAl, j.CaAl, j.KHno3, j.NaAl}) f->AddFloat(0, v);
    f->EndLine();
  });
  const std::string name = f->FileName();
  f.reset();
  if (done) Finished(name);
}

// ---- Sprøyting.csv ---------------------------------------------------------

void TNilfEksport::ExportSprayings() {
  TdbView* links = Table("SproytLink");
  TdbView* fields = Table("Felt");
  TdbView* pesticides = Table("Middel");
  TdbView* items = Table("Vare");
  auto f = NewFile("Sprøyting.csv");
  Titles(*f, {"SysID", "RecID", "MedlemsNr", "Felter"});
  f->AddDateTitle("");
  Titles(*f, {"FruktType", "Tittel", "Behandling", "LiterVatn"});
  // Makes six titles per row, from Middel0_Navn to Middel0_Pris and so on. The loop over s.Middel
  // writes six values per row, so its length has to agree with SproytMiddelRader.
  for (int k = 0; k < SproytMiddelRader; ++k) {
    const std::string p = "Middel" + std::to_string(k);
    for (const char* s : {"_Navn", "_VareNr", "_SysID", "_RecID", "_Kg/Liter", "_Pris"})
      f->AddText(p + s);
  }
  f->EndLine();
  const bool done = Scan(Table("SPROYT"), [&](const TBytes& Data) {
    const TSproytRecord s = As<TSproytRecord>(Data);
    // The treatment's fields: system id "-" record id, each followed by a
    // blank.
    std::string felter;
    if (links != nullptr) {
      std::int32_t i1 = s.Header.RecNo, i2 = 0, i3 = 0;
      std::string s1, s2, s3;
      // The record number of the treatment goes in through i1, and the numbers of its fields come
      // back in s1, separated by commas. A failed query leaves the column empty.
      if (dBLink->QueryDataBase(links->TableNo, SproytLinkFn::FieldsOf, i1, i2, i3, s1, s2, s3) &&
          dBLink->LastQueryResult > 0) {
        std::string rest = s1;
        while (!rest.empty()) {
          std::int32_t fp = 0;
          // TakeField cuts the first part off rest, which ends the loop. "12,15" with fields of
          // system 3 and record ids 40 and 41 becomes "3-40 3-41 ".
          const std::string part = TrimText(TakeField(rest, U','));
          TFeltRecord field;
          // A part that is not a number, or whose field cannot be read, is left out and the rest
          // of the list goes on.
          if (ParseIntText(part, fp) && ReadRec(fields, fp, field))
            felter += std::to_string(field.Header.SysId) + "-" +
                      std::to_string(field.Header.RecId) + " ";
        }
      }
    }
    const double divisor = SprayTypeAmountDivisor(s.JobType);
    f->AddInt(s.Header.SysId);
    f->AddInt(s.Header.RecId);
    f->AddInt(s.MedlemsNr);
    f->AddText(felter);
    f->AddDate(s.Dato);
    f->AddText(s.Hovedgruppe.get());
    f->AddText(s.Tittel.get());
    f->AddText(SprayTypeText(CurrentLan, s.JobType));
    f->AddInt(s.LiterVann);
    // Unused rows are written too, with empty texts and zeros, so that the columns after them stay
    // under their titles.
    for (const TSproytMiddel& m : s.Middel) {
      TMiddelRecord p;
      const bool known = ReadRec(pesticides, m.MiddelFp, p);
      TVareRecord v;
      // The item is found through the pesticide record: MiddelFp leads to it and its VareFp to the
      // item. Without the first there is no number for the second, so item is false as well.
      const bool item = known && ReadRec(items, p.VareFp, v);
      f->AddText(known ? m.Navn.get() : std::string());
      f->AddText(item ? v.VareNr.get() : std::string());
      f->AddInt(item ? v.Header.SysId : 0);
      f->AddInt(item ? v.Header.RecId : 0);
      f->AddFloat(4, m.Mengde / divisor);
      // The amount is scaled by the same divisor as in the column before, so this is the cost of
      // the amount used and not the unit price. A price of 80 and 500 with divisor 1000 give 0.5
      // and 40.00. The cast keeps the product in double.
      f->AddFloat(2, static_cast<double>(m.Pris) * m.Mengde / divisor);
    }
    f->EndLine();
  });
  const std::string name = f->FileName();
  f.reset();
  if (done) Finished(name);
}

// ---- Avrekning.csv ---------------------------------------------------------

void TNilfEksport::ExportPayments() {
  auto f = NewFile("Avrekning.csv");
  Titles(*f, {"SysID", "RecID"});
  f->AddDateTitle("");
  Titles(*f, {"MedlemsNr", "AvrekningsNr", "FruktType", "AKonto", "Gjeld", "Avrekna", "AvreknaMVA",
              "Trekk", "TrekkMVA", "AkontoBrukt", "GjeldBrukt", "Kansellert", "HeimepakkaKr",
              "SortertKr"});
  f->EndLine();
  const bool done = Scan(Table("Payment"), [&](const TBytes& Data) {
    const TPaymentRecord p = As<TPaymentRecord>(Data);
    // Left out here and not in Scan, so the record number is shown for these payments though they
    // get no line.
    if (p.PaymentType == -2) return;
    f->AddInt(p.Header.SysId);
    f->AddInt(p.Header.RecId);
    f->AddDate(p.Dato);
    f->AddInt(p.MedlemNr);
    f->AddInt(p.AvrekNr);
    f->AddText(p.HovedGruppe.get());
    f->AddFloat(2, p.AKontoUtBetalt);
    f->AddFloat(2, p.Gjeld);
    // The settled sum is made from two parts that also stand alone in the last two columns:
    // 1200.00 and 300.00 give 1500.00 here.
    f->AddFloat(2, p.Heimepakka + p.Sortert);
    f->AddFloat(2, p.MvaLevering);
    f->AddFloat(2, p.Trekk);
    f->AddFloat(2, p.MvaTrekk);
    f->AddFloat(2, p.AkontoBrukt);
    f->AddFloat(2, p.GjeldBrukt);
    f->AddText(p.Kansellert ? "#Y" : "");
    f->AddFloat(2, p.Heimepakka);
    f->AddFloat(2, p.Sortert);
    f->EndLine();
  });
  const std::string name = f->FileName();
  f.reset();
  if (done) Finished(name);
}

#include "moc_ResearchCsvExport.cpp"
