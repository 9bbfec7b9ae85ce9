#include "products/VareSearch.h"

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/HookSlot.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "products/MyVare.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

// The column the search's grid is sorted by (the item name).
constexpr std::int32_t kSortColumn = 3;
// The level above which a double click opens the item's edit form.
constexpr std::int32_t kEditLevel = 5;

bool MemberOrProducerLogin() { return LoginProfile.MemberLogin || LoginProfile.ProducerLogin; }

}  // namespace

TVareSearchFilter ParseVareSearchFilter(const std::string& Text) {
  TVareSearchFilter f;
  std::string parts[3];
  std::size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    const std::size_t bar = Text.find('|', start);
    parts[i] = TrimText(Text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  f.SalgsOrg = parts[0];
  f.HovedGruppe = parts[1];
  f.UnderGruppe = parts[2];
  return f;
}

std::uint32_t VareSearchRecMask() {
  return 1 | VareListMask::NoDeactivated | (MemberOrProducerLogin() ? VareListMask::NoInternal : 0);
}

std::int16_t VareSearchViewNo() {
  if (LoginProfile.ProducerLogin)
    return LoginProfile.HidePrices ? VareView::ProducerSearchNoPrices : VareView::ProducerSearch;
  return VareView::StaffSearch;
}

std::string VareSearchRequestText(const TVareSearchFilter& F) {
  return "||" + F.SalgsOrg + "|" + F.HovedGruppe + "|" + F.UnderGruppe;
}

std::string VareMainOrderRequestText(const std::string& Code) { return "F|||||" + TrimText(Code); }

// ---------------------------------------------------------------------------
// TVareSearch

TVareSearch::TVareSearch(QWidget* Owner, TdbView* Table, const std::string& Filter,
                         std::int32_t PresetFp, std::int32_t Param3)
    : TdbSelectForm(Owner, Table, VareView::ListType, VareSearchViewNo(), VareSearchRecMask(),
                    PresetFp, Param3, 0, VareSearchRequestText(ParseVareSearchFilter(Filter)),
                    false, PresetFp > 0),
      chosenRecNo_(PresetFp),
      presetFp_(PresetFp) {
  setObjectName("VareSearch");
  resize(760, 420);
  const TVareSearchFilter filter = ParseVareSearchFilter(Filter);

  // The filters: sales organisation, main group and its sub group.
  TFilterRow bar(TopPanel, "FilterBar", 2, 620);
  auto lookup = [&](const char* category, const char* name, const std::string& value) {
    TFKLookup* e = bar.Code(name, category, 110);
    if (!value.empty()) e->SetItem(value);
    e->OnFKChanged = [this](TFKLookup*) { RefreshList(); };
    return e;
  };
  LSalgsOrg = bar.Label("Salgsorg", "Sales org", "Salgsorg", "LSalgsOrg");
  ESalgsOrg = lookup("SS", "ESalgsOrg", filter.SalgsOrg);
  LHovedGruppe = bar.Label("Hovedgruppe", "Main Group", "Hovedgruppe", "LHovedGruppe");
  EHovedGruppe = lookup("V1", "EHovedGruppe", filter.HovedGruppe);
  LUnderGruppe = bar.Label("Undergruppe", "Sub Group", "Undergruppe", "LUnderGruppe");
  EUnderGruppe = lookup("V2", "EUnderGruppe", {});
  bar.Finish();
  EHovedGruppe->FKSlave = EUnderGruppe;
  EUnderGruppe->SetMasterNameCode(filter.HovedGruppe);
  if (!filter.UnderGruppe.empty()) EUnderGruppe->SetItem(filter.UnderGruppe);
  LNavn->SetCaptions("Vare", "Item", "Vare");

  // Only staff choose another sales organisation; others choose with a
  // double click.
  const bool staff = !LoginProfile.MemberLogin && !LoginProfile.SubPacker;
  LSalgsOrg->setVisible(staff);
  ESalgsOrg->setVisible(staff);

  SetSearchCaption(filter.SalgsOrg);

  // "Velg" gives the item of the current line; "Fjern valg" none.
  BtnSelect->SetCaptions("&Velg", "&Select", "&Vel");
  disconnect(BtnSelect, &QPushButton::clicked, this, nullptr);
  connect(BtnSelect, &QPushButton::clicked, this, [this] { BtnVelgClick(); });
  BtnRemove->SetModalResult(RemoveResult);
  disconnect(BtnRemove, &QPushButton::clicked, this, nullptr);
  connect(BtnRemove, &QPushButton::clicked, this, [this] { BtnFjernClick(); });
  BtnHelp->hide();
  BtnSelectAll->hide();

  if (Table) View->PrintTitle = Table->Caption2;
  View->PrintLayouts = "FWEL";
  View->SortByColumn(kSortColumn, true);
  ToolBar->hide();
  EText->clear();
  if (presetFp_ > 0) SelectFp(presetFp_);
}

void TVareSearch::SetSearchCaption(const std::string& SalgsOrg) {
  std::string captions[3];
  for (std::uint16_t lan = 1; lan <= 3; ++lan) {
    std::string c = LanString(lan, "¦Søk etter varer¦Search after items¦Søk etter varer¦¦");
    if (!StrIsBlank(SalgsOrg)) c += LanString(CurrentLan, "¦ i ¦ in ¦ i ¦¦") + SalgsOrg;
    captions[lan - 1] = c;
  }
  SetLanCaptions(captions[0], captions[1], captions[2]);
}

std::int32_t TVareSearch::Execute(QWidget* Owner, const std::string& Filter, std::int32_t& RecNo,
                                  std::int32_t Param3) {
  if (!CheckWired(dBVare != nullptr, "the table object dBVare of VareSearch")) return mrCancel;
  auto* form = new TVareSearch(Owner, dBVare, Filter, RecNo, Param3);
  form->SetFreeOnClose(false);
  if (Owner) form->move(Owner->x() + 200, Owner->y() + 150);
  const std::int32_t result = form->ShowModal();
  if (result == mrOk || result == RemoveResult) RecNo = form->ChosenRecNo();
  delete form;
  return result;
}

void TVareSearch::RefreshList() {
  TVareSearchFilter f;
  f.SalgsOrg = TrimText(ESalgsOrg->Text());
  f.HovedGruppe = TrimText(EHovedGruppe->Text());
  f.UnderGruppe = TrimText(EUnderGruppe->Text());
  if (Table()) {
    const TViewCtl ctl = View->ViewCtl;
    Table()->RequestView(VareView::ListType, VareSearchViewNo(), VareSearchRecMask(), ctl.L1,
                         ctl.L2, 0, VareSearchRequestText(f), *View);
  }
  View->SortByColumn(kSortColumn, true);
  const std::string text = EText->text().toStdString();
  if (!text.empty()) View->SearchLinesToTop(text);
  ViewListSelChanged();
}

void TVareSearch::BtnVelgClick() {
  if (View->SelectedCount() != 1 || View->CurrentFp() <= 0) return;
  chosenRecNo_ = View->CurrentFp();
  SetModalResult(mrOk);
  if (!ShownModally()) close();
}

void TVareSearch::BtnFjernClick() {
  chosenRecNo_ = -1;
  SetModalResult(RemoveResult);
  if (!ShownModally()) close();
}

void TVareSearch::FormShow() {
  TdbSelectForm::FormShow();
  if (presetFp_ > 0) SelectFp(presetFp_);
  ViewListSelChanged();
  EText->setFocus();
}

void TVareSearch::ListClicked(std::int32_t, std::int32_t) { ViewListSelChanged(); }

void TVareSearch::ListDoubleClicked(std::int32_t, std::int32_t Fp) {
  if (Fp <= 0) return;
  const bool staff = !LoginProfile.MemberLogin && !LoginProfile.SubPacker;
  if (!staff) {
    BtnVelgClick();
    return;
  }
  if (CurrentUser.Level > kEditLevel && Table())
    Table()->OpenFromView(View, Fp, y() + 40, x() + 40);
}

// ---------------------------------------------------------------------------
// TVareHovedOrdreOversikt

namespace {

std::string CodeOf(const std::string& Text) { return TrimText(Text.substr(0, Text.find('|'))); }

std::string NameOf(const std::string& Text) {
  const std::size_t bar = Text.find('|');
  return bar == std::string::npos ? std::string() : TrimText(Text.substr(bar + 1));
}

}  // namespace

TVareHovedOrdreOversikt::TVareHovedOrdreOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TVareHovedOrdreOversikt(Owner, Args.Table, Args.ViewNo, Args.P1, Args.Text, Args.P4) {}

TVareHovedOrdreOversikt::TVareHovedOrdreOversikt(QWidget* Owner, TdbView* Table,
                                                 std::int16_t OversiktNr, std::uint32_t RecMask,
                                                 const std::string& Text, std::int32_t Day)
    : TdBForm(Owner, Table, VareView::ListType, OversiktNr, RecMask == 0 ? 1 : RecMask, 0, 0, 0,
              VareMainOrderRequestText(CodeOf(Text))),
      code_(CodeOf(Text)) {
  setObjectName("VareHovedOrdreOversikt");
  std::string name = NameOf(Text);
  if (name.empty()) name = code_;
  const std::string day = Day > 0 ? " " + DateText(true, true, static_cast<double>(Day)) : "";
  SetLanCaptions("Hovedordre " + name + day, "Main order " + name + day,
                 "Hovudordre " + name + day);
  View->PrintTitle = "¦Hovedordre¦Main order¦Hovudordre¦¦ " + name;
}
