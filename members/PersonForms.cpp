// The contact-person screens: the edit form, the titles dialog of the
// definable fields and the overview of a firm's persons.

#include "members/PersonForms.h"

#include <QComboBox>

#include <algorithm>
#include <cstring>

#include "foundation/entity/MyList.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/HookSlot.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "members/MyLev.h"
#include "members/MyPerson.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"
#include "ui/output/mapimail.h"

namespace {

// The number of relation texts (codes 1 to 6).
constexpr int kRelationCount = 6;

// Where the firm's edit form opens, right of and below the overview.
constexpr int kFirmOffset = 40;

// The width of the code lookups, in characters.
constexpr int kCodeWidth = 21;

}  // namespace

// ---------------------------------------------------------------------------
// TPersonEdit

TPersonEdit::TPersonEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                         std::int16_t TableNo, const void* Record, const std::string& Caption)
    : TBuiltEdit<TPersonRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  // Each builder call adds a row to the group or tab opened last, so the order of the statements
  // is the order on screen. The member pointers tie a control to a field of the record, and the
  // builder copies the value in both directions.
  setObjectName("PersonEdit");
  using R = TPersonRecord;
  auto& f = Fields;
  f.Group("Navn og Adresse");
  EFornavn = Named(f.Text("Fornavn", &R::FirstName, 30), "EFornavn");
  EEtternavn = Named(f.Text("Etternavn", &R::LastName, 30), "EEtternavn");
  EEtternavn->SetColor(RequiredFieldColor);
  MAdresse = MemoRow(f, "Adresse", &R::Address, "MAdresse", {.Width = 260, .Grows = true});
  FKLand = CodeRow(f, "Land", &R::Country, "CO", "FKLand", kCodeWidth);
  f.Group("Notat");
  MNotat = MemoRow(f, "", &R::Note, "MNotat", {.Width = 260, .Grows = true});
  f.EndGroup();

  f.Tab("Kontakt");
  f.Group("Personlig kontakt");
  ETelefon = Named(f.Text("Telefon", &R::PrivatePhone, 20), "ETelefon");
  EEMail = Named(f.Text("E-Mail", &R::PrivateEMail, 30), "EEMail");
  f.Group("Firma kontakt");
  EStilling = Named(f.Text("Stilling", &R::Position, 30), "EStilling");
  EFirmaTelefon = Named(f.Text("Telefon", &R::FirmPhone, 20), "EFirmaTelefon");
  // The firm is not bound to the record here: AfterFill and AfterRead move its name together with
  // the record number, and the edit is read-only, so that name and number stay a pair.
  EFirma = Named(new TMyEdit(Panel), "EFirma");
  EFirma->setMinimumWidth(f.CharWidth(30));
  EFirma->SetEditable(false);
  BtnFirma = Named(new TMyBitBtn("...", "...", "...", Panel), "BtnFirma");
  BtnFirma->setFixedWidth(28);
  f.Row("Firma", {EFirma, BtnFirma});
  EFirmaEMail = Named(f.Text("E-Mail", &R::FirmEMail, 30), "EFirmaEMail");
  EMobil = Named(f.Text("Mobil", &R::Mobile, 20), "EMobil");

  f.Tab("Pårørende");
  EKinName = Named(f.Text("Navn", &R::KinName, 30), "EKinName");
  CForhold = Named(new QComboBox(Panel), "CForhold");
  f.Row("Forhold", CForhold);
  // The list index is the relation code, with the empty line as 0. Codes outside the list select
  // nothing: with five lines a stored 6 gives index -1, and reading back leaves the 6 alone, while
  // choosing the empty line stores 0. The lines are added further down, so the form must not be
  // filled before they are there.
  f.Bind(
      CForhold,
      [this](const R& r) {
        CForhold->setCurrentIndex(r.KinRelation >= 0 && r.KinRelation < CForhold->count()
                                      ? r.KinRelation
                                      : -1);
      },
      [this](R& r) {
        // A relation outside the list stays as stored.
        if (CForhold->currentIndex() >= 0) r.KinRelation = CForhold->currentIndex();
        return true;
      });
  EKinTelefon = Named(f.Text("Telefon", &R::KinPhone, 20), "EKinTelefon");

  f.Tab("Div");
  FKDef1 = CodeRow(f, "Def 1", &R::Def1, "PX", "FKDef1", kCodeWidth);
  LDef[0] = f.CaptionOf(FKDef1);
  // Builds a text row for a definable field: index 1 gives the caption "Def 2" and fills LDef[1].
  // The inner lambdas copy e and field, because they are called after this helper has returned.
  auto text = [&](int i, ShortStr<40> R::*field, const char* name) {
    auto* e = Named(new TMyEdit(Panel), name);
    e->setMaxLength(40);
    e->setFixedWidth(f.CharWidth(30));
    LDef[i] = f.Row("Def " + std::to_string(i + 1), e);
    f.Bind(
        e, [=](const R& r) { e->SetStr((r.*field).get()); },
        [=](R& r) {
          (r.*field).set(e->GetStr());
          return true;
        });
    return e;
  };
  EDef2 = text(1, &R::Def2, "EDef2");
  EDef3 = text(2, &R::Def3, "EDef3");
  EDef4 = text(3, &R::Def4, "EDef4");
  EDef5 = DateTimeRow(f, "Def 5", &R::Def5, "EDef5");
  LDef[4] = f.CaptionOf(EDef5);
  EDef6 = AmountRow(f, "Def 6", &R::Def6, "EDef6", {.Decimals = 4});
  LDef[5] = f.CaptionOf(EDef6);
  CDef[0] = Named(f.Check("Def 7", &R::DefCheck1), "CDef7");
  CDef[1] = Named(f.Check("Def 8", &R::DefCheck2), "CDef8");
  CDef[2] = Named(f.Check("Def 9", &R::DefCheck3), "CDef9");
  BtnOppsett = Named(new TMyBitBtn("Oppsett", "Setup", "Oppsett", Panel), "BtnOppsett");
  f.Row("", BtnOppsett);
  FinishLayout();

  // The relation texts of the current language, up to the last one that
  // is not blank (the first line is no relation).
  int last = 0;
  for (int i = 1; i <= kRelationCount; ++i)
    if (!StrIsBlank(RelationText(static_cast<std::uint16_t>(CurrentLan), i))) last = i;
  CForhold->addItem(QString());
  for (int i = 1; i <= last; ++i)
    CForhold->addItem(
        QString::fromStdString(RelationText(static_cast<std::uint16_t>(CurrentLan), i)));

  connect(BtnFirma, &QPushButton::clicked, this, [this] {
    std::int32_t recNo = 0;
    std::string name;
    if (dBLev && dBLev->SelectSupplier(this, "", true, recNo, name)) SetFirm(recNo, name);
  });
  connect(BtnOppsett, &QPushButton::clicked, this, [this] { SetupTitles(); });
}

void TPersonEdit::AfterFormCreate() {
  AddPrevNextButtons();
  AddPrintButton();
  // The titles must be loaded before ShowTitles copies them into the captions. A table of another
  // class is passed over, and the captions set in the constructor stay.
  if (auto* table = dynamic_cast<TdBPerson*>(Table())) table->LoadDefFieldTitles();
  ShowTitles();
}

// Asks for the titles again with each record loaded; within two minutes of the last read this
// costs no server call, so paging through records stays cheap.
void TPersonEdit::RecordLoaded(void*) {
  if (auto* table = dynamic_cast<TdBPerson*>(Table())) table->LoadDefFieldTitles();
  ShowTitles();
}

void TPersonEdit::ShowTitles() {
  auto* table = dynamic_cast<TdBPerson*>(Table());
  if (!table) return;
  for (int i = 0; i < 6; ++i) {
    if (!LDef[i]) continue;
    LDef[i]->SetLanCaptions(table->DefFieldTitles[i]);
    LDef[i]->SetLan(CurrentLan);
  }
  for (int i = 0; i < 3; ++i) {
    // Titles 0 to 5 went to the labels, so box i takes title 6 + i: index 8, the ninth title,
    // lands on CDef[2].
    CDef[i]->SetLanCaptions(table->DefFieldTitles[6 + i]);
    CDef[i]->SetLan(CurrentLan);
  }
}

// The dialog works on its own edits, so leaving it without OK changes nothing. The new titles must
// be in DefFieldTitles before SaveDefFieldTitles, which writes that array, and before ShowTitles,
// which reads it.
bool TPersonEdit::SetupTitles() {
  auto* table = dynamic_cast<TdBPerson*>(Table());
  if (!table) return false;
  TPersonSetupDefFields dialog(this, table->DefFieldTitles);
  if (dialog.ShowModal() != mrOk) return false;
  table->DefFieldTitles = dialog.Titles();
  const bool saved = table->SaveDefFieldTitles();
  ShowTitles();
  table->TitlesSaved();
  return saved;
}

// Changes the form only; the record gets both values when AfterRead runs.
void TPersonEdit::SetFirm(std::int32_t RecNo, const std::string& Name) {
  firmRecNo_ = RecNo;
  EFirma->SetStr(Name);
}

void TPersonEdit::AfterFill(const TPersonRecord& Record) {
  firmRecNo_ = Record.Header.LinkKey1;
  EFirma->SetStr(Record.FirmName.get());
}

// Writes the pair held by the form into the record. LinkKey1 is the field that InitNewRecord fills
// from the grid and by which ShowFirm opens the firm.
void TPersonEdit::AfterRead(TPersonRecord& Record) {
  Record.Header.LinkKey1 = firmRecNo_;
  Record.FirmName.set(EFirma->GetStr());
}

// ---------------------------------------------------------------------------
// TPersonSetupDefFields

TPersonSetupDefFields::TPersonSetupDefFields(
    QWidget* Owner, const std::array<std::string, PersonDefFieldCount>& Titles)
    : TMyLanForm2(Owner) {
  setObjectName("PersonSetupDefFields");
  SetLanCaption(1, "Person valgfrie felt");
  SetLanCaption(2, "Person definable fields");
  SetLanCaption(3, "Person valfrie felt");
  SetCaption(LanText("¦Person valgfrie felt¦Person definable fields¦Person valfrie felt"));
  TFormBuilder rows(Panel1);
  for (int i = 0; i < PersonDefFieldCount; ++i) {
    auto* e = new TMyEdit(Panel1);
    e->setObjectName(QString("ETitle%1").arg(i + 1));
    // The same limit as in TitlesText, which cuts longer titles when they are written.
    e->setMaxLength(255);
    e->setMinimumWidth(rows.CharWidth(30));
    e->SetStr(Titles[i]);
    rows.Row("¦Tittel " + std::to_string(i + 1) + "¦Title " + std::to_string(i + 1) + "¦Tittel " +
                 std::to_string(i + 1),
             e);
    ETitle[i] = e;
  }
  FitToRows(280);
}

std::array<std::string, PersonDefFieldCount> TPersonSetupDefFields::Titles() const {
  std::array<std::string, PersonDefFieldCount> out;
  for (int i = 0; i < PersonDefFieldCount; ++i) out[i] = ETitle[i]->GetStr();
  return out;
}

// ---------------------------------------------------------------------------
// TPersonOversikt

TPersonOversikt::TPersonOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TPersonOversikt(Owner, Args.Table, Args.ViewType, Args.ViewNo > 0 ? Args.ViewNo : 1, Args.P1,
                      Args.P2, Args.P3, Args.P4, Args.Text) {}

TPersonOversikt::TPersonOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                                 std::int16_t ViewNo, std::uint32_t P1, std::int32_t P2,
                                 std::int32_t P3, std::int32_t P4, const std::string& Text)
    : TdBForm(Owner, Table, ViewType, ViewNo, P1, P2, P3, P4, Text) {
  SetFormName("PersonOversikt");
  View->PrintLayouts = "FWEL";
  ESeek = AddSeekField(this);
  BtnFirma = AddMsgButton("Leveran&dør", "&Dealer", TagFirm, 90, 0);
  BtnEmail = AddMsgButton("E-Mail", "E-Mail", TagEmail, 75, 0);
  if (BtnFirma) BtnFirma->setObjectName("BtnFirma");
  if (BtnEmail) BtnEmail->setObjectName("BtnEmail");
}

void TPersonOversikt::FormShow() {
  TdBForm::FormShow();
  // Clearing by code does not emit textEdited, so the grid is not searched here. Focus is set last
  // so that typing seeks at once.
  ESeek->clear();
  ESeek->setFocus();
}

void TPersonOversikt::FormMessage(TViewButtonMsg& Msg) {
  if (Msg.Msg == TagFirm)
    ShowFirm();
  else if (Msg.Msg == TagEmail)
    MailToRecipients(MarkedEmails());
}

// Follows the selected line to its person record, and that record's LinkKey1 to the firm. No line,
// no table, a failed read or a person without a firm each give null, and no form opens.
TRecordEditForm* TPersonOversikt::ShowFirm() {
  const std::int32_t fp = View->CurrentFp();
  if (fp <= 0 || !dBLev || !Table()) return nullptr;
  TPersonRecord r;
  if (!Table()->GetRecord(fp, &r) || r.Header.LinkKey1 <= 0) return nullptr;
  // The vertical position is passed first: an overview at x 100, y 60 gives 100 and then 140.
  TRecordEditForm* form =
      dBLev->OpenEditFormByFp(this, r.Header.LinkKey1, y() + kFirmOffset, x() + kFirmOffset, "");
  if (form) form->ShowForm();
  return form;
}

std::string TPersonOversikt::MarkedEmails() {
  auto* table = dynamic_cast<TdBPerson*>(Table());
  return table ? table->EmailRecipients(MarkedFps(this)) : std::string();
}

// ---------------------------------------------------------------------------

TPersonOversikt* OpenContactPersons(QWidget* Owner, std::int32_t FirmRecNo,
                                    const std::string& FirmName, int Left, int Top) {
  if (!CheckWired(dBPerson != nullptr, "the table object dBPerson of PersonForms")) return nullptr;
  // View type, view number and P1 are all 1; the firm's record number is P2.
  auto* form = new TPersonOversikt(Owner, dBPerson, 1, 1, 1, FirmRecNo, 0, 0, std::string());
  const std::string bokmal = "Oversikt over kontaktpersoner til " + FirmName;
  const std::string english = "Contact Persons for " + FirmName;
  form->SetLanCaption(1, bokmal);
  form->SetLanCaption(2, english);
  form->SetLanCaption(3, bokmal);
  // Only language 2 gets the English caption; language 3 and any other value get the Bokmål text.
  form->SetCaption(CurrentLan == 2 ? english : bokmal);
  // Lets InitNewRecord give the firm to persons added in this grid, so it is done before the form
  // is shown.
  SetGridFirm(form->View, FirmRecNo, FirmName);
  form->View->SortByColumn(0, true);
  form->move(Left, Top);
  form->show();
  return form;
}

TMyEdit* AddSeekField(TViewForm* Form) {
  // Right of the toolbar's buttons.
  TFilterRow bar(Form->TopPanel, "SeekBar", 2, 180);
  bar.Bar()->move(326, 2);
  bar.Label("Søk", "Seek", "Søk");
  TMyEdit* edit = bar.Edit("ESeek", 120);
  bar.Finish();
  // textEdited fires for typing, not for text set by code. Form is the context object, so the
  // connection ends when the form is destroyed and the lambda is not called with a dead pointer.
  // Emptying the field starts no search and leaves the list where it is.
  QObject::connect(edit, &QLineEdit::textEdited, Form, [Form, edit] {
    const std::string text = edit->GetStr();
    if (!text.empty()) Form->View->SearchLinesToTop(text);
  });
  return edit;
}

std::vector<std::int32_t> MarkedFps(TViewForm* Form) {
  std::vector<std::int32_t> out;
  const TStrFpList& lines = Form->View->Lines();
  // Lines without a record number above 0 are left out even when marked. The numbers come in grid
  // order, which is also the order of the recipients.
  for (std::int32_t row = 0; row < lines.Count(); ++row)
    if (lines.IsSelected(row) && lines.GetFp(row) > 0) out.push_back(lines.GetFp(row));
  return out;
}

bool MailToRecipients(const std::string& Recipients) {
  // With no address the mail program is not called and the result is false, as when no marked
  // person has an e-mail.
  if (Recipients.empty()) return false;
  return SendEmail("", "", Recipients, "", " ", " ", "", true);
}
