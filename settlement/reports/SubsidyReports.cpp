/*
 * Shows two yearly lists and turns their rows into the files for the agriculture directorate and
 * the tax authority. A chosen year goes through RefreshList to Create2, which refills the grid;
 * combining and exporting then work directly on View->Lines(), so combined totals reach the file
 * but are gone after the next refresh. The class-1 export writes a text file and hands it to a
 * mail or to the file explorer. The turnover export first asks for reference and contact data in
 * TSLF_Dialog, then writes XML and stores the used reference. Member logins can see the lists but
 * neither combine nor export.
 */
#include "settlement/reports/SubsidyReports.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/WorkFolder.h"
#include "members/MyMedlem.h"
#include "records/settlement/ReportLists.h"
#include "records/shell/SystemConfigRecord.h"
#include "settlement/payment/SettlementExport.h"
#include "settlement/reports/ReportFiles.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/ViewSelectOneLine.h"
#include "ui/grid/MyView.h"
#include "ui/output/mapimail.h"

namespace V = SettlementReportView;

namespace {

void ErrorBox(const std::string& Text) { UiBridge().MessageDlg(Text, TMsgDlgType::Error, mbOK); }
void InfoBox(const std::string& Text) {
  UiBridge().MessageDlg(Text, TMsgDlgType::Information, mbOK);
}

// The company's VAT identifier from the system settings; empty when the
// settings cannot be read.
std::string CompanyVatId() {
  auto config = std::make_unique<TSystemConfigRecord>();
  std::memset(static_cast<void*>(config.get()), 0, sizeof *config);
  // Both exports test for a missing identifier and stop before writing a file, so a failed read of
  // the settings ends there as well.
  if (!SettlementLoadSystemConfig(*config)) return {};
  return TrimText(config->OrgVat.get());
}

// The year choice of both reports, filled and set to the default year.
QComboBox* YearRow(TFilterRow& Bar) {
  Bar.Label("År", "Year", "År", "LYear");
  QComboBox* combo = Bar.Combo("CYear", 70);
  int thisYear = 0, m = 0, d = 0;
  DecodeDateValue(static_cast<double>(TodayDayNumber()), thisYear, m, d);
  // Offers 2006 up to the current year and selects the year from ReportDefaultYear. The
  // constructors connect the change signal only after this call, so the selection made here does
  // not fetch.
  FillYearCombo(2006, thisYear, combo, ReportDefaultYear(TodayDayNumber()), false);
  return combo;
}

// The combine dialog over the selected lines of View: the chosen line of
// the list, -1 when cancelled; Check decides whether the lines may be
// combined (false: Error said why and nothing was chosen).
std::int32_t ChooseTarget(QWidget* Owner, TView& View,
                          const std::function<bool(TViewSelectOneLine&)>& Check) {
  // Only an empty selection is refused here; that at least two lines are needed is checked by the
  // combine functions.
  if (View.Lines().SelectedCount() < 1) {
    ErrorBox(LanText("¦Merk linjene som skal slås sammen¦Select the lines to combine¦Merk linjene "
                     "som skal slåast saman¦¦"));
    return -1;
  }
  TViewSelectOneLine dialog(Owner, "¦Velg en¦Choose one¦Vel ein¦¦",
                            "¦Velg produsent som skal ha summen av alle tala¦Choose the producer "
                            "who is to have the sum of all the figures¦Vel produsent som skal ha "
                            "summen av alle tala¦¦",
                            View.Lines());
  // The check runs on the dialog's own copy of the question before it is shown, so the user is not
  // asked to choose among lines that may not be combined.
  if (!Check(dialog)) return -1;
  if (dialog.ShowModal() != mrOk) return -1;
  const std::int32_t fp = dialog.ChosenFp();
  // The chosen line in the overview's list: the selected line with the
  // chosen line's text and record number.
  const std::string text = dialog.View1->LineText(dialog.ChosenLine());
  // NextSelected moves row forward itself, starting from -1, so the loop has no step of its own.
  // Both the record number and the whole text must match; of identical selected lines the first is
  // returned.
  for (std::int32_t row = -1; View.Lines().NextSelected(row);)
    if (View.Lines().GetFp(row) == fp && View.Lines().GetLineText(row) == text) return row;
  // No match is reported like a cancelled dialog, and the callers then leave the list alone.
  return -1;
}

}  // namespace

// Before October the report is taken to concern the year before: 30 September 2024 gives 2023, 1
// October 2024 gives 2024.
std::int32_t ReportDefaultYear(double Day) {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(Day, y, m, d);
  return m < 10 ? y - 1 : y;
}

// A missing combo, a text that is not a number and a year of 0 or below all give the current year,
// not the one from ReportDefaultYear.
std::int32_t ReportYearOf(const QComboBox* Combo) {
  std::int32_t year = 0;
  if (!Combo || !ParseIntText(TrimText(Combo->currentText().toStdString()), year) || year <= 0) {
    int y = 0, m = 0, d = 0;
    DecodeDateValue(static_cast<double>(TodayDayNumber()), y, m, d);
    year = y;
  }
  return year;
}

// ---------------------------------------------------------------------------
// Class-1 kg for the production subsidy

TSumKl1TilskotOversikt::TSumKl1TilskotOversikt(QWidget* Owner, TdbView* Table,
                                               std::int16_t ViewType, std::int16_t ViewNo,
                                               std::int32_t MemberFp)
    : TdBForm(Owner, Table, TBareTag{}), memberFp_(std::max(MemberFp, 0)) {
  SetFormName("SumKl1TilskotOversikt");
  TFilterRow bar(TopPanel, "FilterBar", 34, 900);
  CYear = YearRow(bar);
  CShowErrors = bar.Check("CShowErrors", "Vis feilmeldinger", "Show error messages",
                          "Vis feilmeldingar");
  BtnCombine = bar.Button("BtnCombine", "Slå sammen linjer", "Combine lines", "Slå saman linjer");
  BtnExport = bar.Button("BtnExport", "Lag Eksportfil SLF", "Make export file SLF",
                         "Lag Eksportfil SLF");
  BtnEmail = bar.Button("BtnEmail", "Send E-post SLF", "E-mail to SLF", "Send E-post SLF");
  bar.Finish();
  TopPanel->setFixedHeight(66);
  View->PrintLayouts = "WE";
  ReadOnlyView = true;
  HideAddCopy = true;
  HideDelete = true;
  HideText = true;
  // A grower's own login sees its figures; combining and exporting are the
  // office's.
  if (LoginProfile.MemberLogin)
    for (TMyBitBtn* b : {BtnCombine, BtnExport, BtnEmail}) b->hide();

  connect(CYear, &QComboBox::currentIndexChanged, this, [this] { RefreshList(); });
  // Uses clicked, which Qt sends for a user's click but not when code sets the check mark.
  connect(CShowErrors, &QCheckBox::clicked, this, [this] { RefreshList(); });
  connect(BtnCombine, &QPushButton::clicked, this, [this] { BtnCombineClick(); });
  // Both buttons run the same export and write the same file; the flag only decides what happens
  // with the file afterwards.
  connect(BtnExport, &QPushButton::clicked, this, [this] { BtnExportClick(false); });
  connect(BtnEmail, &QPushButton::clicked, this, [this] { BtnExportClick(true); });

  // The year is passed as a plain number such as 2023, not as a day number. "E" is sent only while
  // the box for error messages is ticked.
  InitOverview(ViewType > 0 ? ViewType : V::Class1Type, ViewNo > 0 ? ViewNo : V::Class1No, 1,
               memberFp_, 0, ReportYearOf(CYear), CShowErrors->isChecked() ? "E" : "", 0);
  // After the overview's own caption.
  SetLanCaptions("Kg Produksjonstilskudd Landbruksdirektoratet",
                 "Kg Production support Landbruksdirektoratet",
                 "Kg Produksjonstilskot Landbruksdirektoratet");
  SetCaption(LanText("¦Kg Produksjonstilskudd Landbruksdirektoratet¦Kg Production support "
                     "Landbruksdirektoratet¦Kg Produksjonstilskot Landbruksdirektoratet¦¦"));
  View->PrintTitle = Caption();
  // Must be cleared before the call below, since RefreshList does nothing while building_ is set.
  building_ = false;
  RefreshList();
  resize(std::max(width(), 900), std::max(height(), 450));
}

void TSumKl1TilskotOversikt::RefreshList() {
  if (building_) return;
  // Emptying the grid also drops lines combined earlier, because combining changes only the list
  // held by the view. The view type and number are the fixed ones, whatever the screen was opened
  // with.
  View->ClearAll();
  Create2(V::Class1Type, V::Class1No, 1, memberFp_, 0, ReportYearOf(CYear),
          CShowErrors->isChecked() ? "E" : "");
  ListChanged();
}

// Returns the path of the written file, or an empty text when the export stopped before a file was
// saved.
std::string TSumKl1TilskotOversikt::BtnExportClick(bool Mail) {
  // Hiding the buttons only prevents clicks; this test also covers a direct call.
  if (LoginProfile.MemberLogin) return {};
  const std::int32_t year = ReportYearOf(CYear);
  // Works on the whole list, whether lines are selected or not.
  const TClass1Export file = BuildClass1Export(View->Lines());
  // This is a notice and does not stop the export: with 40 lines of which 2 have the wrong length,
  // the user is told about the 2 and the other 38 are written.
  if (file.Invalid > 0)
    ErrorBox(IntText(file.Invalid) + " " +
             LanText("¦linjer er ikke eksportert fordi antall tegn ikke er¦lines not exported "
                     "because length is not¦linjer er ikkje eksportert fordi antall tegn ikkje "
                     "er¦¦") + " 41");
  if (file.Valid == 0) {
    ErrorBox(LanText("¦Ingen gyldige linjer å eksportere¦No valid lines to export¦Ingen gyldige "
                     "linjer å eksportera¦¦"));
    return {};
  }
  const std::string vat = CompanyVatId();
  if (vat.empty()) {
    ErrorBox(LanText("¦Organisasjonsnummeret (MVA) mangler i systemoppsettet¦The organisation "
                     "number (VAT) is missing in the system settings¦Organisasjonsnummeret (MVA) "
                     "manglar i systemoppsettet¦¦"));
    return {};
  }
  // The name depends only on the year and the identifier: 2023 and "12-3" give
  // "RAPPORT\2023012-3.txt". A second export for the same year therefore goes to the same path.
  const std::string path = LocalPath(Class1FileName(year, vat));
  // The folder has to exist before the file can be saved in it.
  CreateDirPath(LocalPath("RAPPORT"));
  // Windows-1252 uses one byte per character, where a letter such as ø takes two in UTF-8.
  // Converting the text here keeps the fixed positions of the export line the same in bytes as in
  // characters.
  if (!SaveStrToFile(Utf8ToCp1252(file.FileText), path)) {
    ErrorBox(LanText("¦Kunne ikke skrive filen¦Could not write the file¦Kunne ikkje skriva fila¦¦") +
             " " + path);
    return {};
  }
  // The summary is put on the clipboard for the mail as well as for the plain export, but only
  // after the file was saved. The pointer is tested because the summary is an extra the export can
  // do without.
  if (QClipboard* clip = QGuiApplication::clipboard())
    clip->setText(QString::fromStdString(file.Summary));
  if (Mail) {
    SendEmail(DirectorateEMail(), "", "", "",
              "Omsetningsoppgave kg fra " + VersionInfo.CustomerText, file.Summary, path, true);
  } else {
    ShowInExplorer(path);
    InfoBox(LanText("¦Fil lagret som¦File saved as¦Fil lagra som¦¦") + " " + path + "\r\n\r\n" +
            file.Summary);
  }
  return path;
}

void TSumKl1TilskotOversikt::BtnCombineClick() {
  if (LoginProfile.MemberLogin) return;
  // The main groups are compared before the dialog appears. CombineClass1Lines applies the same
  // rule again and also refuses fewer than two selected lines.
  const std::int32_t chosen = ChooseTarget(this, *View, [](TViewSelectOneLine& d) {
    if (d.ColumnAllEqual(V::Class1MainGroupColumn)) return true;
    ErrorBox(LanText("¦Må være samme hovedgruppe¦Must be the same main group¦Må vere same "
                     "hovudgruppe¦¦"));
    return false;
  });
  if (chosen < 0) return;
  std::string error;
  if (!CombineClass1Lines(View->Lines(), chosen, error)) {
    // The error arrives as a text in three languages, so LanText has to pick one before it is
    // shown.
    ErrorBox(LanText(error));
    return;
  }
  // The lines were changed directly in the list, past the view, so the view must be told and its
  // rows redrawn.
  View->DoListChanged();
  View->InvalidateRows();
}

// ---------------------------------------------------------------------------
// Gross value paid per producer

TSumBruttLevering::TSumBruttLevering(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                                     std::int16_t ViewNo)
    : TdBForm(Owner, Table, TBareTag{}) {
  SetFormName("SumBruttLevering");
  TFilterRow bar(TopPanel, "FilterBar", 34, 900);
  CYear = YearRow(bar);
  BtnCombine = bar.Button("BtnCombine", "Slå sammen linjer", "Combine lines", "Slå saman linjer");
  BtnExport = bar.Button("BtnExport", "Lag Eksportfil Skattedirektoratet", "Export file Payed Kr",
                         "Lag Eksportfil Skattedirektoratet");
  bar.Finish();
  TopPanel->setFixedHeight(66);
  View->PrintLayouts = "WE";
  ReadOnlyView = true;
  HideAddCopy = true;
  HideDelete = true;
  HideText = true;
  if (LoginProfile.MemberLogin)
    for (TMyBitBtn* b : {BtnCombine, BtnExport}) b->hide();

  connect(CYear, &QComboBox::currentIndexChanged, this, [this] { RefreshList(); });
  connect(BtnCombine, &QPushButton::clicked, this, [this] { BtnCombineClick(); });
  connect(BtnExport, &QPushButton::clicked, this, [this] { BtnExportClick(); });

  // No member number is sent here, unlike in the class-1 list; the year is the only value that
  // varies between fetches.
  InitOverview(ViewType > 0 ? ViewType : V::TurnoverType, ViewNo > 0 ? ViewNo : V::TurnoverNo, 0,
               0, 0, ReportYearOf(CYear), "", 0);
  // After the overview's own caption.
  SetLanCaptions("Sum Kr Brutto Levering", "Sum NOK Fruit Delivery", "Sum Kr Brutto Levering");
  SetCaption(LanText("¦Sum Kr Brutto Levering¦Sum NOK Fruit Delivery¦Sum Kr Brutto Levering¦¦"));
  View->PrintTitle = Caption();
  building_ = false;
  RefreshList();
  resize(std::max(width(), 900), std::max(height(), 450));
}

void TSumBruttLevering::RefreshList() {
  if (building_) return;
  View->ClearAll();
  Create2(V::TurnoverType, V::TurnoverNo, 0, 0, 0, ReportYearOf(CYear), "");
  ListChanged();
}

// Runs in a fixed order: count invalid lines, confirm a partial selection, ask for the contact
// data, check the identifier, collect the lines, write the file, store the reference. Each early
// return gives an empty text and leaves the stored reference as it was.
std::string TSumBruttLevering::BtnExportClick() {
  if (LoginProfile.MemberLogin) return {};
  TStrFpList& lines = View->Lines();
  const std::int32_t year = ReportYearOf(CYear);
  const std::int32_t count = lines.Count();
  const std::int32_t selected = lines.SelectedCount();
  std::int32_t considered = 0, invalid = 0;
  // Goes through the selected lines, or through the whole list when none is selected, so the count
  // matches what will be reported later.
  for (std::int32_t row = -1; lines.NextSelectedOrAny(row);) {
    ++considered;
    if (TrimText(lines.SubString(row, V::TurnoverValidColumn)) != V::TurnoverValidMark) ++invalid;
  }
  if (invalid > 0)
    ErrorBox(IntText(invalid) + " " +
             LanText("¦linjer er ikkje gyldige og blir ikke tatt med¦lines not valid and will be "
                     "skipped¦linjer er ikkje gyldige og blir ikkje tatt med¦¦"));
  // Asked only for a real part of the list. With 10 lines, 4 selected and 1 of those invalid, the
  // question names 3 producers; with none or all selected it is skipped.
  if (count > 0 && selected > 0 && selected < count) {
    const std::string question =
        LanText("¦Sende oppgave for¦Send report for¦¦") + " " + IntText(selected - invalid) + " " +
        LanText("¦produsenter¦producers¦produsentar¦¦") + " ";
    if (UiBridge().MessageDlg(question, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
      return {};
  }
  TSLF_Dialog dialog(this, year);
  if (dialog.ShowModal() != mrOk) return {};
  TTurnoverContact contact;
  contact.Reference = TrimText(dialog.ERef->GetStr());
  contact.Name = TrimText(dialog.EName->GetStr());
  contact.Phone = TrimText(dialog.ETlf->GetStr());
  contact.EMail = TrimText(dialog.EEmail->GetStr());
  contact.Mobile = TrimText(dialog.EMob->GetStr());
  TTurnoverSender sender;
  sender.VatId = CompanyVatId();
  sender.CompanyName = VersionInfo.CustomerText;
  sender.Version = VersionInfo.VersionText;
  // Tested in its reported form, digits and '-' only, so an identifier made up of letters alone
  // counts as missing too.
  if (TurnoverIdentity(sender.VatId).empty()) {
    ErrorBox(LanText("¦Organisasjonsnummeret (MVA) mangler i systemoppsettet¦The organisation "
                     "number (VAT) is missing in the system settings¦Organisasjonsnummeret (MVA) "
                     "manglar i systemoppsettet¦¦"));
    return {};
  }
  // With nothing selected, every line is reported.
  if (selected == 0) lines.SelectAll();
  std::vector<TTurnoverLine> report;
  std::int32_t selectedNow = 0;
  for (std::int32_t row = -1; lines.NextSelected(row);) {
    // Counts invalid lines as well, so that the difference from the report's size below gives the
    // number left out.
    ++selectedNow;
    if (TrimText(lines.SubString(row, V::TurnoverValidColumn)) != V::TurnoverValidMark) continue;
    TTurnoverLine l;
    l.Identity = lines.SubString(row, V::TurnoverIdColumn);
    l.Name = TrimText(lines.SubString(row, V::TurnoverNameColumn));
    l.Product = TrimText(lines.SubString(row, V::TurnoverProductColumn));
    double amount = 0;
    // An amount that cannot be read is set to 0, and the line stays in the report.
    if (!ParseFloatText(lines.SubString(row, V::TurnoverAmountColumn), amount)) amount = 0;
    l.Amount = amount;
    report.push_back(std::move(l));
  }
  // SelectAll may have changed the marks, so the rows are redrawn.
  View->InvalidateRows();
  // The type follows the whole list, not the selection. A year without lines passes the steps
  // above with nothing to report and still produces a file, of the type "ingenoppgaver".
  const std::string type = TurnoverDeliveryType(count == 0);
  const std::string doc = TurnoverXml(year, sender, contact, type, report);
  // Selected lines minus reported lines: 10 selected and 8 collected gives a message about 2.
  const std::int32_t left = selectedNow - static_cast<std::int32_t>(report.size());
  if (left > 0)
    ErrorBox(IntText(left) + " " +
             LanText("¦linjer er ikke eksportert¦lines not exported¦linjer er ikkje eksportert¦¦"));
  CreateDirPath(LocalPath("RAPPORT"));
  // The first free counter of this minute's stamp: an export made within
  // the same minute keeps the file made before it.
  std::string path;
  for (int counter = 1; counter <= 9999; ++counter) {
    // The counter is padded to four digits, so the first try ends in "_0001" and, if that file
    // exists, the next in "_0002". The stamp is made anew in each round.
    const std::string stamp = FileStampText(false, false) + "_" + PadLeftChar(4, U'0', IntText(counter));
    path = LocalPath("RAPPORT\\" + TurnoverFileName(sender.VatId, year, stamp, type));
    if (!std::filesystem::exists(path)) break;
  }
  // The document is saved as it stands, in UTF-8, without the conversion the class-1 file needs.
  if (!SaveStrToFile(doc, path)) {
    ErrorBox(LanText("¦Kunne ikke skrive filen¦Could not write the file¦Kunne ikkje skriva fila¦¦") +
             " " + path);
    return {};
  }
  ShowInExplorer(path);
  // Stored only once the file is saved, so a cancelled or failed export proposes the same number
  // again. A used reference "2023_8" is kept as "8", and the next proposal for 2023 is "2023_9".
  StoreRefNo(KeptReference(contact.Reference));
  return path;
}

void TSumBruttLevering::BtnCombineClick() {
  if (LoginProfile.MemberLogin) return;
  // No rule is applied before the dialog is shown; whether the lines fit together is left to
  // CombineTurnoverLines, which returns its reason in error.
  const std::int32_t chosen = ChooseTarget(this, *View, [](TViewSelectOneLine&) { return true; });
  if (chosen < 0) return;
  std::string error;
  if (!CombineTurnoverLines(View->Lines(), chosen, error)) {
    ErrorBox(LanText(error));
    return;
  }
  // As with the class-1 list, the view does not notice changes made directly in its lines.
  View->DoListChanged();
  View->InvalidateRows();
}

// ---------------------------------------------------------------------------
// The delivery reference and contact data

TSLF_Dialog::TSLF_Dialog(QWidget* Owner, std::int32_t Year) : TMyLanForm2(Owner) {
  setObjectName("SLF_Dialog");
  SetLanCaptions("Innsending Skattedirektoratet", "Delivery to the tax authority",
                 "Innsending Skattedirektoratet");
  SetCaption(LanText("¦Innsending Skattedirektoratet¦Delivery to the tax authority¦Innsending "
                     "Skattedirektoratet¦¦"));
  TFormBuilder rows(Panel1);
  // Creates each field with Panel1 as its parent, so Qt deletes it together with the panel, and
  // gives all of them the same minimum width.
  const auto edit = [this, &rows](const char* Name) {
    auto* e = new TMyEdit(Panel1);
    e->setObjectName(Name);
    e->setMinimumWidth(rows.CharWidth(30));
    return e;
  };
  ERef = edit("ERef");
  EName = edit("EName");
  EEmail = edit("EEmail");
  ETlf = edit("ETlf");
  EMob = edit("EMob");
  rows.Row("¦Ref.Nr¦Ref.No¦Ref.Nr", ERef);
  rows.Row("¦Ditt navn¦Your name¦Namnet ditt", EName);
  rows.Row("¦E-Post¦E-mail¦E-Post", EEmail);
  rows.Row("¦Telefon¦Phone¦Telefon", ETlf);
  auto* note = new TMyLabel(Panel1);
  note->setObjectName("LMobNote");
  note->SetCaptions("For SMS tilbakemelding", "For SMS reply", "For SMS tilbakemelding");
  rows.Row("¦Mobil¦Mobile¦Mobil", {EMob, note});
  LInfo = new TMyLabel(Panel1);
  LInfo->setObjectName("LInfo");
  LInfo->setWordWrap(true);
  LInfo->SetCaptions(
      "Alle innleveringer skal ha et UNIKT referansenummer. Dette kan brukes senere til å "
      "kansellere eller erstatte en innsending",
      "All deliveries should have a unique reference number, which can be used to cancel or "
      "replace earlier deliveries.",
      "Alle innleveringer skal ha et UNIKT referansenummer. Dette kan brukes senere til å "
      "kansellere eller erstatte en innsending");
  rows.WideRow(LInfo);
  FitToRows(420);

  // With 8 stored and the year 2023 the proposal is "2023_9"; with nothing stored it is "2023_1".
  // It is only a proposal: the export uses what stands in the field at OK.
  ERef->SetStr(ProposedReference(Year, StoredRefNo()));
  EEmail->SetStr(TrimText(CurrentUser.EMail.get()));
  EMob->SetStr(TrimText(LoginProfile.Phone));
  EName->SetStr(TrimText(CurrentUser.Name.get()));
  // The name comes from the logged-in user and cannot be changed here, while the address and
  // mobile number are only suggestions.
  SetMaskEditEditable(EName, false);
  // OK closes only when the fields it needs are filled.
  BtnOK->SetModalResult(mrNone);
  connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  ERef->setFocus();
}

// Reference, e-mail and mobile number must not be blank; name and phone may be. The first blank
// field in that order gets the focus and the dialog stays open. Only presence is tested, not the
// form of the values.
void TSLF_Dialog::BtnOKClick() {
  for (TMyEdit* e : {ERef, EEmail, EMob})
    if (TrimText(e->GetStr()).empty()) {
      e->setFocus();
      return;
    }
  SetModalResult(mrOk);
}

// ---------------------------------------------------------------------------
// Screens

void RegisterSubsidyReportScreens() {
  // P2 is the member number, which the constructor raises to 0 when it is negative. Without a
  // table the factory returns null and no screen is built.
  RegisterScreen("TSumKl1TilskotOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    TdbView* table = ScreenTable(a, dBMedlem, "TSumKl1TilskotOversikt");
    return table ? new TSumKl1TilskotOversikt(Owner, table, a.ViewType, a.ViewNo, a.P2) : nullptr;
  });
  // Passes on only the view type and number, since this list takes no member.
  RegisterScreen("TSumBruttLevering", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    TdbView* table = ScreenTable(a, dBMedlem, "TSumBruttLevering");
    return table ? new TSumBruttLevering(Owner, table, a.ViewType, a.ViewNo) : nullptr;
  });
}

#include "moc_SubsidyReports.cpp"
