/*
 * Provides a settings form and two list windows for the grower analysis. The settings form fills
 * its boxes from the global GrenvaktaSettings when built, and saving puts the box contents into
 * that global, writes it, and restores the old values if the write fails. The list windows build
 * on TdBForm: one shows the analyses with copying disabled, the other rebuilds its list from a
 * filter row. That second window must have its filter controls before its first list is made,
 * since their texts become the filter string, and it recomputes its totals from the listed cells
 * after each change.
 */
#include "fields/grenvakta/GrenvaktaViews.h"

#include <algorithm>
#include <cmath>

#include "fields/MyGrenvakta.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "records/fields/GrenvaktaRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

// ---------------------------------------------------------------------------
// TGrenvaktaSetup

TGrenvaktaSetup::TGrenvaktaSetup(QWidget* Owner) : TOverlappedEditForm(Owner) {
  setObjectName("GrenvaktaSetup");
  const std::string caption = TdBGrenvakta::Title() + " " + LanText("¦oppsett¦setup¦oppsett¦¦");
  // The caption is already resolved to the current language, so the same text serves for all
  // three.
  SetLanCaptions(caption, caption, caption);
  TFormBuilder rows(this);
  EStartAar = new TMyEdit(this);
  EStartAar->setObjectName("EStartAar");
  EStartAar->SetDataType(eInt);
  EStartAar->setFixedWidth(rows.CharWidth(6));
  EStartAar->SetInt(GrenvaktaSettings.StartYear);
  rows.Row("¦Startår statistikk¦Start year of the statistics¦Startår statistikk¦¦", EStartAar);
  // Object names count from 1 while the arrays and the settings count from 0, so ETittel1 shows
  // Groups[0].
  for (int g = 0; g < 5; ++g) {
    const TGrenvaktaGroup& group = GrenvaktaSettings.Groups[static_cast<std::size_t>(g)];
    auto* title = new TMyEdit(this);
    title->setObjectName(QString("ETittel%1").arg(g + 1));
    title->setMaxLength(20);
    title->setFixedWidth(rows.CharWidth(20));
    title->SetStr(group.Title);
    auto* main = new TFKLookup(this);
    main->setObjectName(QString("FKHovedGruppe%1").arg(g + 1));
    main->SetFKCode("V1");
    main->setMinimumWidth(rows.CharWidth(16));
    auto* sub = new TFKLookup(this);
    sub->setObjectName(QString("FKUnderGruppe%1").arg(g + 1));
    sub->SetFKCode("V2|V1");
    sub->setMinimumWidth(rows.CharWidth(16));
    // The stored sub group is put in last, after the link, the main group and the sub lookup's
    // master, so that nothing done for the main group can displace it.
    main->FKSlave = sub;
    main->SetItem(group.MainGroup);
    sub->SetMasterNameCode(group.MainGroup);
    sub->SetItem(group.SubGroup);
    ETittel[static_cast<std::size_t>(g)] = title;
    FKHovedGruppe[static_cast<std::size_t>(g)] = main;
    FKUnderGruppe[static_cast<std::size_t>(g)] = sub;
    // The number stands outside the language triple, so one triple serves the five rows.
    rows.Row("¦Gruppe¦Group¦Gruppe¦¦ " + std::to_string(g + 1), {title, main, sub});
  }
  rows.AddButtons({BtnCancel, BtnOK});
  BtnOK->SetCaptions("OK", "OK", "OK");
  BtnOK->setDefault(true);
  rows.Finish();
  SetFreeOnClose(true);
}

void TGrenvaktaSetup::DoSave() {
  // The old settings are kept for the rollback below. The new ones start as a copy of them, so a
  // setting without a box on this form is carried over unchanged.
  const TGrenvaktaSettings before = GrenvaktaSettings;
  TGrenvaktaSettings s = before;
  // Empty text is tested separately, so clearing the box also keeps the old year, whatever the
  // parser makes of an empty string.
  std::int32_t year = 0;
  // A year that is no number keeps the year as it was.
  if (ParseIntText(TrimText(EStartAar->GetStr()), year) && !TrimText(EStartAar->GetStr()).empty())
    s.StartYear = year;
  for (std::size_t g = 0; g < 5; ++g) {
    // The title is cut to the same 20 characters as its box allows; the two group codes are cut to
    // 30.
    s.Groups[g].Title = Utf8Left(ETittel[g]->GetStr(), 20);
    s.Groups[g].MainGroup = Utf8Left(TrimText(FKHovedGruppe[g]->Text()), 30);
    s.Groups[g].SubGroup = Utf8Left(TrimText(FKUnderGruppe[g]->Text()), 30);
  }
  // WriteSettings takes no arguments, so the new values must be in the global before the call.
  // When the write fails they are taken out again, so that the program doesn't go on with settings
  // that were never stored.
  GrenvaktaSettings = s;
  written_ = TdBGrenvakta::WriteSettings();
  if (!written_) {
    GrenvaktaSettings = before;
    LanMessageDlg(this,
                  "¦Oppsettet ble ikke lagret: ingen tilgang eller ingen kontakt med serveren¦The setup was "
                  "not saved: no access or no contact with the server¦Oppsettet vart ikkje lagra: ingen "
                  "tilgang eller ingen kontakt med tenaren¦¦",
                  TMsgDlgType::Error, mbOK);
  }
}

// ---------------------------------------------------------------------------
// TGrenvaktaOversikt

TGrenvaktaOversikt::TGrenvaktaOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                                       std::int16_t ViewNo, std::uint32_t P1, std::int32_t P2,
                                       std::int32_t P3, std::int32_t P4, const std::string& Text)
    : TdBForm(Owner, Table, ViewType > 0 ? ViewType : GrenvaktaView::ListType,
              ViewNo > 0 ? ViewNo : GrenvaktaView::List, P1 > 0 ? P1 : 1, P2, P3, P4, Text) {
  SetFormName("GrenvaktaOversikt");
  // A virtual call made while the base constructor runs doesn't reach this class, so the override
  // is called here to have the copy button disabled from the start.
  ListChanged();
}

void TGrenvaktaOversikt::ListChanged() {
  // The base goes first, so that the button ends up disabled whatever the base does with it. This
  // is repeated at each list change.
  TdBForm::ListChanged();
  // A producer has one analysis: a copy would make a second.
  if (TBtnCopyRec) TBtnCopyRec->setEnabled(false);
}

// ---------------------------------------------------------------------------
// TGrenvaktaSoknadOversikt

TGrenvaktaSoknadOversikt::TGrenvaktaSoknadOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TdBForm(Owner, Args.Table, TBareTag{}) {
  SetFormName("GrenvaktaSoknadOversikt");
  SetScreenCaption("¦Oversikt søknader¦List of applications¦Oversikt søknader¦¦");
  // The filter controls are created ahead of InitOverview because ListFilter, called for its
  // arguments, reads all seven.
  TFilterRow bar(TopPanel, "FilterBar", 34, 1300);
  FKSalgOrg = bar.Code("FKSalgOrg", "SS", 90);
  FKHovedGruppe = bar.Code("FKHovedGruppe", "F1", 90);
  FKUnderGruppe = bar.Code("FKUnderGruppe", "F2|F1", 90);
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  bar.Caption("¦Søknad år¦Application year¦Søknad år¦¦", "LSoknadAar");
  ESoknadFra = bar.Edit("ESoknadFra", 50);
  ESoknadTil = bar.Edit("ESoknadTil", 50);
  bar.Caption("¦Søknad år¦Application year¦Søknad år¦¦", "LPlanteAar");
  EPlanteFra = bar.Edit("EPlanteFra", 50);
  EPlanteTil = bar.Edit("EPlanteTil", 50);
  for (TMyEdit* e : {ESoknadFra, ESoknadTil, EPlanteFra, EPlanteTil}) e->SetDataType(eInt);
  // Set before the first list is made, so the first filter already carries 2013 to 2018 for both
  // year spans.
  ESoknadFra->SetStr("2013");
  ESoknadTil->SetStr("2018");
  EPlanteFra->SetStr("2013");
  EPlanteTil->SetStr("2018");
  BtnUpdate = bar.Refresh();
  LSum = bar.Figure("LSum", 160);
  bar.Finish();
  TopPanel->setFixedHeight(66);
  // A login with a sales organisation lists that one only.
  if (!TrimText(LoginProfile.SalesOrg).empty()) {
    // Filled in before the change handlers are attached, so it triggers no refresh. With the box
    // disabled, the organisation stays the first part of each later filter.
    FKSalgOrg->SetItem(LoginProfile.SalesOrg);
    FKSalgOrg->setEnabled(false);
  }
  HideAddCopy = true;
  HideDelete = true;
  HideText = true;
  HideDocuments = true;
  // The three lookups refresh the list at once. The year boxes have no handler, so a new year
  // takes effect with the refresh button or the next lookup change.
  auto changed = [this](TFKLookup*) { RefreshList(); };
  FKSalgOrg->OnFKChanged = changed;
  FKHovedGruppe->OnFKChanged = changed;
  FKUnderGruppe->OnFKChanged = changed;
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { RefreshList(); });
  InitOverview(GrenvaktaView::ApplicationsType, GrenvaktaView::Applications, 0, 0, 0, 0, ListFilter(), 0);
  // Until this point RefreshList returns at once, so nothing set during construction can rebuild
  // the list. The call below then makes it once with the complete filter.
  building_ = false;
  RefreshList();
  resize(std::max(width(), 1000), std::max(height(), 450));
}

// The position of each part is its meaning, so an empty box still leaves its bar: with no lookup
// chosen and the years as they start, the text is "|||2013|2018|2013|2018".
std::string TGrenvaktaSoknadOversikt::ListFilter() const {
  auto text = [](TMyEdit* e) { return TrimText(e->GetStr()); };
  return TrimText(FKSalgOrg->Text()) + "|" + TrimText(FKHovedGruppe->Text()) + "|" +
         TrimText(FKUnderGruppe->Text()) + "|" + text(ESoknadFra) + "|" + text(ESoknadTil) + "|" +
         text(EPlanteFra) + "|" + text(EPlanteTil);
}

void TGrenvaktaSoknadOversikt::RefreshList() {
  if (building_) return;
  Create2(GrenvaktaView::ApplicationsType, GrenvaktaView::Applications, 0, 0, 0, 0, ListFilter());
  // Called explicitly so that the totals match the new lines.
  ListChanged();
}

void TGrenvaktaSoknadOversikt::ListChanged() {
  TdBForm::ListChanged();
  if (!LSum) return;
  // The sum has 64 bits because it adds up many 32-bit counts. Cells that don't parse as numbers
  // are passed over: "120", "" and "80" give 200 trees.
  std::int64_t trees = 0;
  double area = 0;
  for (std::int32_t line = 0; line < View->LineCount(); ++line) {
    std::int32_t t = 0;
    double a = 0;
    if (ParseIntText(TrimText(View->Cell(line, GrenvaktaView::ApplicationTreesColumn)), t)) trees += t;
    if (ParseFloatText(TrimText(View->Cell(line, GrenvaktaView::ApplicationAreaColumn)), a)) area += a;
  }
  LSum->setText(QString::fromStdString(std::to_string(trees) + " tre / " + FloatText(1, area) + " da"));
}

#include "moc_GrenvaktaViews.cpp"
