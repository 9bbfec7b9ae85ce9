// The edit form and overview of the settlement extras.

#include "settlement/extra/AvreknExtraForms.h"

#include <QPlainTextEdit>

#include <algorithm>
#include <cstring>
#include <memory>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "members/MedlemCalc.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "settlement/MyAvreknExtra.h"
#include "settlement/extra/AvreknExtraExport.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

// Stands in the overview's member box while no member is chosen.
const char* const kExtraNoMember = "¦(Klikk for medlem)¦(Click for member)¦¦";

// Guards the member search in both the edit form and the overview.
bool ExtraMayChooseMember() { return !LoginProfile.MemberLogin && !LoginProfile.WorkerLogin; }

// The member search for producers with Fp preselected: mrOk and the chosen
// member into M, 8 for "remove", anything else for cancel.
std::int32_t ExtraSearchMember(QWidget* Owner, std::int32_t Fp, TMedlemRecord& M) {
  if (!dBMedlem) return mrCancel;
  // Goes in as the preselected member and comes back as the chosen one.
  std::int32_t recNo = Fp;
  const std::int32_t result = SearchMedlem(Owner, dBMedlem, MedlemView::SearchDialog, "P", recNo);
  // An mrOk whose record can't be read ends as a cancel, so a caller that gets mrOk may rely on M
  // being filled.
  if (result == mrOk && recNo > 0 && dBMedlem->GetRecord(recNo, &M)) return mrOk;
  if (result == 8) return 8;
  return mrCancel;
}

}  // namespace

// ---------------------------------------------------------------------------
// TAvreknExtraEdit

TAvreknExtraEdit::TAvreknExtraEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                                   std::int16_t TableNo, const void* Record,
                                   const std::string& Caption)
    : TBuiltEdit<TAvreknExtraRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("AvreknExtraEdit");
  auto& f = Fields;
  using R = TAvreknExtraRecord;

  DDato = Named(f.Date("¦Dato¦Date¦Dato¦¦", &R::Dato), "DDato");
  EMedlem = NamedEdit(f.Target(), "EMedlem", f.CharWidth(30));
  ClickToChoose(EMedlem, [this] { EMedlemClick(); });
  f.Row("¦Medlem¦Member¦Medlem¦¦", EMedlem);
  // The box shows just the name, so record number, member number and name are kept in the form's
  // own fields and written back from there. The store step accepts any member, even none; CanSave
  // does the check.
  f.Bind(
      EMedlem,
      [this](const R& r) {
        medlemFp_ = r.MedlemFp;
        medlemNr_ = r.MedlemNr;
        medlemNavn_ = r.MedlemNavn.get();
        EMedlem->SetStr(medlemNavn_);
      },
      [this](R& r) {
        r.MedlemFp = medlemFp_;
        r.MedlemNr = medlemNr_;
        r.MedlemNavn.set(Utf8Left(medlemNavn_, 60));
        return true;
      });
  FKHovedGruppe = CodeRow(f, "¦Hovedgruppe¦Main Group¦Hovudgruppe¦¦", &R::HovedGruppe, "F1",
                          "FKHovedGruppe", 20);
  FKHovedGruppe->setToolTip(QString::fromStdString(LanText(
      "¦Kan begrenses til en hovedgruppe¦Can be limited to one main group¦Kan avgrensast til ei "
      "hovudgruppe¦¦")));
  ETittel = Named(f.Text("¦Tittel¦Title¦Tittel¦¦", &R::Tittel, 40), "ETittel");
  // The base amount takes four decimals, while the VAT and the total derived from it are shown
  // with two.
  EGrunnlag = AmountRow(f, "¦Grunnlag¦Base value¦Grunnlag¦¦", &R::Grunnlag, "EGrunnlag",
                        {.Decimals = 4});
  EGrunnlag->setToolTip(QString::fromStdString(LanText(
      "¦Positiv = tillegg, negativ = trekk¦Positive = addition, negative = deduction¦Positiv = "
      "tillegg, negativ = trekk¦¦")));
  EMVAProsent = AmountRow(f, "¦MVA %¦VAT %¦MVA %¦¦", &R::MvaProsent, "EMVAProsent");
  // This box and ESum are not bound to the record. RecalcSums fills them and UpdateEditState keeps
  // them closed to typing.
  EMVA = NamedEdit(f.Target(), "EMVA", f.CharWidth(12));
  f.Row("¦MVA¦VAT¦MVA¦¦", EMVA);
  ESum = NamedEdit(f.Target(), "ESum", f.CharWidth(12));
  f.Row("Sum", ESum);
  EMVAKode = Named(f.Text("¦MVA kode¦VAT code¦MVA kode¦¦", &R::MvaKode, 10), "EMVAKode");
  EMVAKode->setToolTip(QString::fromStdString(
      LanText("¦For regneskapssystem¦For the accounting system¦For rekneskapssystem¦¦")));
  EKonto = Named(f.Text("¦Konto¦Account¦Konto¦¦", &R::Konto, 10), "EKonto");
  MInfo = MemoRow(f, "¦Anmerk¦Info¦Merknad¦¦", &R::Info, "MInfo");
  CUtsett = Named(f.Check("¦Utsett tillegg / trekk¦Delay addon/cost¦Utset tillegg / trekk¦¦",
                          &R::Utsett),
                  "CUtsett");
  CUtsett->setToolTip(QString::fromStdString(LanText(
      "¦Avvent med å bruke trekk/tillegg på avregning¦Wait with using this on payments¦Vent med "
      "å bruke trekk/tillegg på avrekning¦¦")));
  EAvreknNr = CountRow(f, "¦Avregningsnr.¦Payment no.¦Avrekningsnr.¦¦", &R::AvreknNr, "EAvreknNr");
  DAvrekn = DateRow(f, "¦Avregnet dato¦Payment date¦Avrekna dato¦¦", &R::AvreknDato, "DAvrekn");
  DExport = Named(f.DateTime("¦Eksport dato¦Export date¦Eksport dato¦¦", &R::ExportTid), "DExport");
  EExportBy = Named(f.Text("¦Eksportert av¦Exported by¦Eksportert av¦¦", &R::ExportAv, 20),
                    "EExportBy");

  // VAT and total follow the base amount and the VAT percent while typed.
  for (TMyEdit* e : {EGrunnlag, EMVAProsent})
    connect(e, &QLineEdit::textEdited, this, [this] { RecalcSums(); });
  FinishLayout();
}

void TAvreknExtraEdit::RecordLoaded(void* Record) {
  auto* r = static_cast<TAvreknExtraRecord*>(Record);
  // An extra without a date starts with today's; a date already set is kept.
  if (r->Dato == 0) r->Dato = TodayDayNumber();
}

// The textEdited signal fires when the user types, not when code sets the text, so the sums of a
// loaded record have to be computed here.
void TAvreknExtraEdit::AfterFill(const TAvreknExtraRecord&) { RecalcSums(); }

void TAvreknExtraEdit::AfterRead(TAvreknExtraRecord& Record) {
  // A settlement number of 0 leaves the extra open again.
  if (Record.AvreknNr == 0) Record.PaymentFp = 0;
}

// Works on the text in the boxes, not on the record, so it follows unsaved typing. Text that is no
// number counts as 0. A base of 300 with 25 % gives 75.00 and 375.00; a deduction of -120 gives
// -30.00 and -150.00. The total adds the VAT before it is rounded for display.
void TAvreknExtraEdit::RecalcSums() {
  double base = 0, pct = 0;
  if (!ParseFloatText(EGrunnlag->GetStr(), base)) base = 0;
  if (!ParseFloatText(EMVAProsent->GetStr(), pct)) pct = 0;
  const double vat = base * pct / 100.0;
  EMVA->SetStr(FloatText(2, vat));
  ESum->SetStr(FloatText(2, base + vat));
}

// Takes the values as given, without looking the member up; the record gets them when the form is
// read back.
void TAvreknExtraEdit::SetMember(std::int32_t Fp, std::int32_t Nr, const std::string& Name) {
  medlemFp_ = Fp;
  medlemNr_ = Nr;
  medlemNavn_ = Name;
  EMedlem->SetStr(Name);
}

bool TAvreknExtraEdit::EMedlemClick() {
  // The box is read-only at all times, so that flag can't tell whether the extra is locked; the
  // "Locked" property set by UpdateEditState does.
  if (!ExtraMayChooseMember() || EMedlem->property("Locked").toBool()) return false;
  auto m = std::make_unique<TMedlemRecord>();
  const std::int32_t result = ExtraSearchMember(this, medlemFp_, *m);
  if (result == mrOk) {
    SetMember(m->Header.RecNo, m->MedlemsNr, MedlemName(*m));
    return true;
  }
  // The search's "remove" answer empties the member. This counts as a change, but CanSave refuses
  // the extra until a member is chosen again.
  if (result == 8) {
    SetMember(0, 0, "");
    return true;
  }
  return false;
}

void TAvreknExtraEdit::UpdateEditState() {
  // The base class runs first, so that the settings below have the last word.
  TBuiltEdit<TAvreknExtraRecord>::UpdateEditState();
  const TAvreknExtraRecord r = Current();
  const bool locked = AvreknExtraLocked(r);
  for (QWidget* w : {static_cast<QWidget*>(EMVA), static_cast<QWidget*>(ESum)})
    SetControlEditable(w, false);
  // The note and the delay mark are not in this list; a locked extra leaves them as the base class
  // set them.
  if (locked) {
    for (QWidget* w : std::initializer_list<QWidget*>{DDato, EMedlem, FKHovedGruppe, ETittel,
                                                      EGrunnlag, EMVAProsent, EMVAKode, EKonto})
      SetControlEditable(w, false);
  }
  EMedlem->setReadOnly(true);  // chosen by the search only
  // Carries the lock to EMedlemClick, which reads it before opening the search.
  EMedlem->setProperty("Locked", locked);
  // Settlement number and date are open to developer users alone, since changing the number to 0
  // reopens the extra.
  const bool support = IsViewDeveloperUser();
  SetControlEditable(EAvreknNr, support);
  SetControlEditable(DAvrekn, support);
  // The export stamp can be corrected from level 11 upwards; level 10 is not enough.
  const bool high = CurrentUser.Level > 10;
  SetControlEditable(DExport, high);
  SetControlEditable(EExportBy, high);
}

// Stops at the first failed check, tells the user and puts the focus on the control to correct.
bool TAvreknExtraEdit::CanSave() {
  if (medlemFp_ <= 0) {
    UiBridge().MessageDlg("¦Medlem ikke valgt¦Member not selected¦Medlem ikkje valgt¦¦",
                          TMsgDlgType::Error, mbOK);
    EMedlem->setFocus();
    return false;
  }
  // A negative day number is taken as an empty date and gets its own message, apart from a date
  // out of range.
  const std::int32_t day = DDato->GetDayNumber();
  if (day < 0) {
    UiBridge().MessageDlg("¦Dato mangler¦Date missing¦Dato manglar¦¦", TMsgDlgType::Error, mbOK);
    DDato->setFocus();
    return false;
  }
  const std::int32_t first = static_cast<std::int32_t>(EncodeDateValue(2000, 1, 1));
  const std::int32_t last = static_cast<std::int32_t>(EncodeDateValue(2100, 12, 31));
  if (day < first || day > last) {
    UiBridge().MessageDlg("¦Ugyldig dato¦Invalid date¦Ugyldig dato¦¦", TMsgDlgType::Error, mbOK);
    DDato->setFocus();
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// TAvreknExtraOversikt

TAvreknExtraOversikt::TAvreknExtraOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TAvreknExtraOversikt(Owner, Args.Table,
                           Args.ViewType ? Args.ViewType : AvreknExtraView::Extras,
                           Args.ViewNo > 0 ? Args.ViewNo : 1, 1, Args.P2, Args.P3, Args.P4,
                           Args.Text) {}

// P2 is the member to start with, P3 and P4 are the first and last day of the period. Days of 0 or
// less give the default period.
TAvreknExtraOversikt::TAvreknExtraOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                                           std::int16_t ViewNo, std::uint32_t P1, std::int32_t P2,
                                           std::int32_t P3, std::int32_t P4,
                                           const std::string& Text)
    : TdBForm(Owner, Table, ViewType, ViewNo, P1, P2, P3, P4, Text) {
  SetFormName("AvreknExtraOversikt");
  SetLanCaptions("Ekstra trekk som kommer på neste avregning",
                 "Extra cost which will be added to the next payment",
                 "Extra trekk som kjem på neste avrekning");
  // These buttons come from the base class and may be null, hence the tests.
  if (TBtnText) TBtnText->hide();
  if (TBtnDoc) TBtnDoc->hide();

  TFilterRow bar(TopPanel, "FilterBar", 34, 900);
  const std::int32_t today = TodayDayNumber();
  int y = 0, m = 0, d = 0;
  DecodeDateValue(today, y, m, d);
  bar.Period(Date1, Date2);
  // The default period runs from 1 January of last year to 31 December of this year: opened in May
  // 2024, it covers 1 January 2023 to 31 December 2024.
  Date1->SetDayNumber(P3 > 0 ? P3 : static_cast<std::int32_t>(EncodeDateValue(y - 1, 1, 1)));
  Date2->SetDayNumber(P4 > 0 ? P4 : static_cast<std::int32_t>(EncodeDateValue(y, 12, 31)));
  EMedlem = bar.MemberSearch("EMedlem", 220, [this] { EMedlemClick(); });
  EText = bar.Edit("EText", 140);
  BtnUpdate = bar.Refresh();
  BtnUpdate->setDefault(true);
  bar.Finish();
  TopPanel->setFixedHeight(66);
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { Refresh(); });
  // Typing searches the lines already in the list and requests nothing from the table. Text set by
  // code is left out.
  connect(EText, &QLineEdit::textEdited, this, [this] {
    if (EText->hasFocus()) View->SearchLinesToTop(EText->GetStr());
  });

  // The tag given here comes back as Msg.Msg in FormMessage, which starts the export. The button
  // may be null, so it is tested before it is named.
  BtnMakeTransferFile = AddMsgButton("Lag overføringsfil regnskap", "Create accounting file",
                                     TagMakeTransferFile, 170, 3);
  BtnSendFiles = AddMsgButton("Send FTP til regnskap", "Send FTP to accounting", TagSendFiles, 150, 3);
  if (BtnMakeTransferFile) BtnMakeTransferFile->setObjectName("BtnMakeTransferFile");
  if (BtnSendFiles) BtnSendFiles->setObjectName("BtnSendFiles");

  // A member's login sees only its own extras and cannot choose another
  // (every member record number counts, the first one too).
  std::int32_t member = 0;
  if (LoginProfile.MemberLogin && LoginProfile.MemberFp > 0)
    member = LoginProfile.MemberFp;
  else if (!LoginProfile.MemberLogin && P2 > 1)
    member = P2;
  resize(std::max(width(), 1000), std::max(height(), 420));
  // Must be set before Refresh, which returns at once while it is false. SetMember comes between
  // them because the request is made with the member it stores.
  built_ = true;
  SetMember(member);
  Refresh();
}

std::string TAvreknExtraOversikt::ListFilter() const {
  // Days 100 and 200 give "|100|200"; the part before the first bar stays empty.
  return "|" + IntText(Date1->GetDayNumber()) + "|" + IntText(Date2->GetDayNumber());
}

std::string TAvreknExtraOversikt::FilterText() { return ListFilter(); }

void TAvreknExtraOversikt::SetMember(std::int32_t Fp) {
  // Cleared before the lookup, so that a member who can't be read ends as no member instead of
  // leaving the former one. The list itself is not requested here; the caller does that with
  // Refresh.
  medlemFp_ = 0;
  medlemNr_ = 0;
  medlemNavn_.clear();
  auto m = std::make_unique<TMedlemRecord>();
  if (Fp > 0 && dBMedlem && dBMedlem->GetRecord(Fp, m.get())) {
    medlemFp_ = Fp;
    medlemNr_ = m->MedlemsNr;
    medlemNavn_ = MedlemName(*m);
    EMedlem->SetStr(MedlemNrAndName(*m));
  } else {
    EMedlem->SetStr(LanText(kExtraNoMember));
  }
}

void TAvreknExtraOversikt::Refresh() {
  if (!built_) return;
  // Keeps the view number the list now has, or takes 1 when there is none. The period travels in
  // the filter text, the member as a number of its own.
  const TViewCtl c = View->ViewCtl;
  Create2(AvreknExtraView::Extras, static_cast<std::int16_t>(c.OversiktNr > 0 ? c.OversiktNr : 1),
          1, medlemFp_, 0, 0, ListFilter());
}

bool TAvreknExtraOversikt::EMedlemClick() {
  if (!ExtraMayChooseMember()) return false;
  auto m = std::make_unique<TMedlemRecord>();
  const std::int32_t result = ExtraSearchMember(this, medlemFp_, *m);
  // SetMember gets the record number and reads the member again. On cancel, the member and the
  // list stay as they are.
  if (result == mrOk)
    SetMember(m->Header.RecNo);
  else if (result == 8)
    SetMember(0);
  else
    return false;
  Refresh();
  return true;
}

void TAvreknExtraOversikt::BeforeNewRecordForm(void* Record) {
  auto* r = static_cast<TAvreknExtraRecord*>(Record);
  // A copy keeps the member of its source.
  if ((r->Header.Flags & RecFlagCopy) != 0 || medlemFp_ <= 0) return;
  r->MedlemFp = medlemFp_;
  r->MedlemNr = medlemNr_;
  // Cut to 60, as in the edit form, which stores the same field.
  r->MedlemNavn.set(Utf8Left(medlemNavn_, 60));
}

void TAvreknExtraOversikt::FormMessage(TViewButtonMsg& Msg) {
  // Built anew for each message, so the export works with the list and the ShowFile in force at
  // the click.
  TAvreknExtraExportContext ctx;
  ctx.Form = this;
  ctx.View = View;
  ctx.ShowFile = ShowFile;
  switch (Msg.Msg) {
    case TagMakeTransferFile: AvreknExtraMakeTransferFile(ctx); break;
    case TagSendFiles: AvreknExtraSendFiles(ctx); break;
    // Messages other than the two export tags belong to the base class.
    default: TdBForm::FormMessage(Msg); break;
  }
}

// ---------------------------------------------------------------------------
// Registration

void RegisterAvreknExtraScreens() {
  SetEditFormMaker<TAvreknExtraEdit>(TdBAvreknExtra::EditFormMaker());
  // L1 becomes P2, the member to start with; the two zeros after it give the default period.
  TdBAvreknExtra::OverviewMaker().Set(
      [](TEntityWindow* Owner, TdBAvreknExtra* Table, std::int16_t ViewType, std::uint32_t,
         std::int32_t L1, std::int32_t, std::int32_t, const std::string& Filter) -> TEntityViewForm* {
        return new TAvreknExtraOversikt(WindowWidget(Owner), Table,
                                        ViewType ? ViewType : AvreknExtraView::Extras, 1, 1, L1, 0,
                                        0, Filter);
      });
  RegisterScreen("TAvreknExtraOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TAvreknExtraOversikt>(Owner, a, dBAvreknExtra, "TAvreknExtraOversikt");
  });
}

void RegisterAvreknExtraFormsForLayout() {
  // The loop registers one open and one settled sample. The lambda takes settled by value because
  // it runs after the loop variable is gone.
  for (const bool settled : {false, true}) {
    RegisterForm(
        settled ? "TAvreknExtraEdit.Avregnet" : "TAvreknExtraEdit",
        [settled](QWidget* Owner) -> QWidget* {
          // Both registered makers come from the same lambda and so share this one static record.
          // Whatever differs between the samples must therefore be set on every call, also when
          // the value is 0.
          static TAvreknExtraRecord record{};
          record.Header.Flags = 1;
          record.Header.RecNo = 4;
          record.MedlemFp = 2;
          record.MedlemNr = 101;
          record.MedlemNavn.set("Aasen Kari");
          record.Dato = TodayDayNumber();
          record.Tittel.set(settled ? "Frakt" : "Premie");
          record.Grunnlag = settled ? -120 : 300;
          record.MvaProsent = 25;
          // The settled sample has both a payment and a settlement number; the open one has 0 in
          // both.
          record.PaymentFp = settled ? 9 : 0;
          record.AvreknNr = settled ? 3 : 0;
          // An unbound table object gives the form its record size.
          static TdBAvreknExtra table;
          auto* form = new TAvreknExtraEdit(Owner, nullptr, &table, 0, &record, "AvreknExtra");
          form->FormCreated();
          return form;
        },
        settled ? "A settled extra, its business fields read-only"
                : "A one-off addition or deduction for the next settlement");
  }
}

#include "moc_AvreknExtraForms.cpp"
