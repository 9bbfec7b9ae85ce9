// The field and tree data to the buyer's fruit-plan service.

#include "fields/export/FruitPlanExport.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "fields/MyFelt.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/net/dBLink.h"
#include "platform/net/Soap.h"
#include "records/fields/FieldExportRecords.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"

namespace {

// Fetches the field and tree data of one sales organisation as XML, shows and saves it, and sends
// it to the fruit-plan service. The dialog's buttons follow that order, but sending takes whatever
// the memo holds at that moment, so the text may be edited first. document_ holds the exact text
// and shown_ the memo's version of it; the two are set together and let the sending tell an
// untouched text from an edited one. The settings live in one optional shared by the program,
// empty until they are first read or set.
std::optional<TFruitPlanSettings>& Stored() {
  static std::optional<TFruitPlanSettings> settings;
  return settings;
}

std::string Lan(const char* Text) { return LanString(CurrentLan, Text); }

QPushButton* Button(QWidget* Parent, const char* Name, const char* Caption) {
  auto* b = new QPushButton(QString::fromStdString(Lan(Caption)), Parent);
  b->setObjectName(Name);
  // Qt makes push buttons in a dialog auto-default, which would let Enter press one of them; a
  // step should start only when its own button is used.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

const TFruitPlanSettings& FruitPlanSettings() {
  // The file is read once, so later edits to it are not seen while the program runs. If
  // SetFruitPlanSettings comes first the file is not read at all. The timeouts are not taken from
  // the file and keep the defaults of the struct.
  if (!Stored()) {
    TFruitPlanSettings s;
    TIniFile ini(SettingsFolder + "FruktPlan.cfg");
    s.Address = TrimText(ini.GetStr("Address", ""));
    s.Namespace = TrimText(ini.GetStr("Namespace", ""));
    Stored() = s;
  }
  return *Stored();
}

void SetFruitPlanSettings(const TFruitPlanSettings& Settings) { Stored() = Settings; }

std::string FruitPlanServiceUrl(const std::string& Address) {
  std::string a = TrimText(Address);
  // The size test keeps the subtraction from wrapping round on a text shorter than the five
  // characters of ".asmx". Upper-casing makes the match ignore case.
  if (a.size() >= 5 && UpperText(a.substr(a.size() - 5)) == ".ASMX") return a;
  while (!a.empty() && a.back() == '/') a.pop_back();
  return a + FruitPlanServicePath;
}

std::string FruitPlanFileName(std::int32_t Day) {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(Day, y, m, d);
  char name[64];
  // The zero padding keeps the date at eight digits: 5 March 2024 gives "BV_TREDATA_20240305.XML".
  // A second export on the same day gets the same name and replaces the first.
  std::snprintf(name, sizeof name, "TMP\\BV_TREDATA_%04d%02d%02d.XML", y, m, d);
  return LocalPath(name);
}

TFeltEksportDlg::TFeltEksportDlg(QWidget* Owner) : TMyLanForm(Owner) {
  setObjectName("FeltEksportDlg");
  // Closing deletes the dialog, so a pointer to it must not be used after that.
  setAttribute(Qt::WA_DeleteOnClose);
  SetLanCaptions("Eksporter felt/tre data", "Export field data", "Eksporter felt/tre data");
  auto* layout = new QVBoxLayout(this);
  auto* orgRow = new QHBoxLayout();
  TMyLabel* orgLabel =
      NamedLabel(this, "LOrg", "¦1. Velg organisasjon¦1. Select organization¦1. Vel organisasjon¦¦");
  FKSalgsOrg = new TFKLookup(this);
  FKSalgsOrg->setObjectName("FKSalgsOrg");
  FKSalgsOrg->SetFKCode("SS");
  orgLabel->setBuddy(FKSalgsOrg);
  orgRow->addWidget(orgLabel);
  orgRow->addWidget(FKSalgsOrg, 1);
  layout->addLayout(orgRow);
  auto* steps = new QHBoxLayout();
  BtnKontroller = Button(this, "BtnKontroller", "¦2. Kontroller felter¦2. Check fields¦2. Kontroller felt¦¦");
  BtnLagEksport =
      Button(this, "BtnLagEksport", "¦3. Lag eksportdata¦3. Create export data¦3. Lag eksportdata¦¦");
  BtnEksporter = Button(this, "BtnEksporter",
                        "¦4. Eksporter til Zidezoreveduz¦4. Export to Zidezoreveduz¦4. Eksporter til "
                        "Zidezoreveduz¦¦");
  steps->addWidget(BtnKontroller);
  steps->addWidget(BtnLagEksport);
  steps->addWidget(BtnEksporter);
  layout->addLayout(steps);
  LInfo = new QLabel(this);
  LInfo->setObjectName("LInfo");
  LInfo->setWordWrap(true);
  layout->addWidget(LInfo);
  Memo = new QPlainTextEdit(this);
  Memo->setObjectName("Memo");
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(Memo, 1);
  auto* bottom = new QHBoxLayout();
  BtnKopier = Button(this, "BtnKopier", "¦Kopier¦Copy¦Kopier¦¦");
  BtnLukk = Button(this, "BtnLukk", "¦Lukk¦Close¦Lukk¦¦");
  bottom->addWidget(BtnKopier);
  bottom->addStretch(1);
  bottom->addWidget(BtnLukk);
  layout->addLayout(bottom);
  resize(640, 480);

  connect(BtnKontroller, &QPushButton::clicked, this, [this] { CheckFields(); });
  connect(BtnLagEksport, &QPushButton::clicked, this, [this] { CreateExportData(); });
  connect(BtnEksporter, &QPushButton::clicked, this, [this] { SendToService(); });
  connect(BtnKopier, &QPushButton::clicked, this,
          [this] { QApplication::clipboard()->setText(Memo->toPlainText()); });
  connect(BtnLukk, &QPushButton::clicked, this, [this] { close(); });
  // Sets the send button's tip from the start, before anything is pressed.
  ShowSendState();
}

void TFeltEksportDlg::ShowSendState() {
  const TFruitPlanSettings& s = FruitPlanSettings();
  const bool missing = s.Address.empty() || s.Namespace.empty();
  // The button stays enabled when a setting is missing; the tip tells why, and SendToService shows
  // the same text when pressed.
  BtnEksporter->setToolTip(
      missing ? QString::fromStdString(
                    Lan("¦Adressen og navnerommet til fruktplan-tjenesten mangler i innstillingene "
                        "(FruktPlan.cfg)¦The fruit-plan service's address and namespace are missing "
                        "in the settings (FruktPlan.cfg)¦Adressa og namnerommet til "
                        "fruktplan-tenesta manglar i innstillingane (FruktPlan.cfg)¦¦"))
              : QString());
}

void TFeltEksportDlg::CheckFields() {
  if (dBFelt == nullptr) return;
  TScreenArgs a;
  a.Table = dBFelt;
  a.ViewType = FieldExportView::SkippedType;
  a.ViewNo = FieldExportView::SkippedNo;
  a.P1 = 1;
  // The same trimmed organisation text goes to the export, so the check and the export are asked
  // about the same organisation.
  a.Text = TrimText(FKSalgsOrg->Text());
  a.Caption =
      "¦Felter som ikke blir eksportert pga feil¦Fields not exported because errors¦Felt som ikkje "
      "blir eksportert pga feil¦¦";
  a.Left = 130;
  a.Top = 120;
  a.Options = {"NoAddCopyDelete"};
  OpenScreen("TFeltEksportKontroll", this, a);
}

void TFeltEksportDlg::CreateExportData() {
  if (dBFelt == nullptr || dBFelt->TableNo <= 0) return;
  // The working folder is the program's own; nothing here changes the
  // process's current folder.
  std::int32_t skipped = 0, exported = 0, unused = 0;
  // s1 carries the organisation to the server and s2 brings the XML back, along with the counts of
  // skipped and exported fields.
  std::string s1 = TrimText(FKSalgsOrg->Text()), s2, s3;
  // If the query fails or gives no positive result, the memo, the file and the counts from an
  // earlier export are left as they were.
  if (!dBLink->QueryDataBase(dBFelt->TableNo, FieldExportFn::FruitPlanXml, skipped, exported, unused,
                             s1, s2, s3) ||
      dBLink->LastQueryResult <= 0)
    return;
  const std::string file = FruitPlanFileName(static_cast<std::int32_t>(DayNumberToday()));
  std::error_code ec;
  // With ec a failure does not throw; a folder that could not be made shows up below, when the
  // file can't be opened.
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
  {
    // Binary mode keeps the line ends as the server sent them, where text mode on Windows would
    // turn each LF into CR LF.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(s2.data(), static_cast<std::streamsize>(s2.size()));
    if (!out) {
      UiBridge().MessageDlg(Lan("¦Kunne ikke skrive filen ¦Could not write the file ¦Kunne ikkje skrive fila ¦¦") +
                                file,
                            TMsgDlgType::Error, mbOK);
    } else {
      // After a reported write error lastFile_ keeps its earlier value, yet the memo still gets
      // the new document, which can be copied or sent without the file.
      lastFile_ = file;
    }
  }
  Memo->setPlainText(QString::fromStdString(s2));
  document_ = s2;
  // Read back from the memo and not copied from s2, because the editor changes line ends: "a\r\nb"
  // comes back as "a\nb" and would otherwise look edited.
  shown_ = Memo->toPlainText();
  LInfo->setText(QString::fromStdString(
      std::to_string(exported) + " " + Lan("¦felt¦fields¦¦") + "\n" + std::to_string(skipped) +
      " " +
      Lan("¦hoppet over pga feil i Felt eller MedlemsNr mangler¦skipped because of error in field "
          "og members¦¦")));
}

void TFeltEksportDlg::SendToService() {
  const TFruitPlanSettings& s = FruitPlanSettings();
  if (s.Address.empty() || s.Namespace.empty()) {
    // The tip is brought up to date first, since the settings may have been replaced after the
    // dialog opened and the label takes its text from the tip.
    ShowSendState();
    LInfo->setText(BtnEksporter->toolTip());
    return;
  }
  LInfo->setText("Laster opp ......");
  // Lets the label be painted before the call below, which holds this method until the answer or
  // an error is there.
  QApplication::processEvents();
  TSoapEndpoint endpoint;
  endpoint.Url = FruitPlanServiceUrl(s.Address);
  endpoint.Namespace = s.Namespace;
  endpoint.ConnectTimeoutMs = s.ConnectTimeoutMs;
  endpoint.SendTimeoutMs = s.SendTimeoutMs;
  endpoint.ReceiveTimeoutMs = s.ReceiveTimeoutMs;
  // The memo's whole text, with the line ends the document came with.
  // (the editor shows CR LF as one line end; unchanged, the document goes
  // as it came).
  const QString shown = Memo->toPlainText();
  // An edited text goes out as the memo has it, with plain LF line ends; an untouched one goes out
  // as document_, byte for byte.
  const std::string text = shown == shown_ ? document_ : shown.toStdString();
  const TSoapResult answer = SoapCall(endpoint, "data", {{"xml", text}});
  if (!answer.Ok) {
    // The memo is left alone on failure, so the document is still there for another try.
    LInfo->setText("Error");
    return;
  }
  Memo->setPlainText(QString::fromStdString(answer.Result));
  // The answer takes the document's place in all three spots, so the comparison of shown_ with the
  // memo still holds.
  document_ = answer.Result;
  shown_ = Memo->toPlainText();
  LInfo->clear();
}

#include "moc_FruitPlanExport.cpp"
