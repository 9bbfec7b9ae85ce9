// The product chooser of the treatment forms.

#include "fields/middel/MiddelSearch.h"

#include <QComboBox>
#include <QHBoxLayout>

#include <algorithm>

#include "fields/MyMiddel.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/grid/MyView.h"

namespace {

// Shows the register's products for a treatment type and product type, and hands back the one
// picked. The two filter boxes hold the state a list request is built from, and RefreshList turns
// them into that request; the search text only reorders the lines that came back. Select and a
// double click both end in BtnSelectClick, which stores the record number before it sets the modal
// result, so a caller reads ChosenFp after an OK and before deleting the form. Removal stores no
// product and is told apart by its result alone.
TMyBitBtn* MiddelSearchButton(QWidget* Panel, const char* Name, const char* Nb, const char* En,
                              const char* Nn, int Left, int Width) {
  auto* b = new TMyBitBtn(Nb, En, Nn, Panel);
  b->setObjectName(Name);
  b->setGeometry(Left, 4, Width, 25);
  // A focused auto-default button becomes a Qt dialog's default, so with this left on, Enter could
  // trigger removal instead of selection.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

TMiddelSearch::TMiddelSearch(QWidget* Owner, TdbView* Table, std::int32_t Treatment,
                             const std::string& ProductType)
    : TdBForm(Owner, Table, TBareTag{}) {
  SetFormName("MiddelSearch");
  resize(700, 420);
  TFilterRow bar(TopPanel, "FilterBar", 34, 680);
  bar.Label("Søk", "Search", "Søk");
  ESearch = bar.Edit("ESearch", 140);
  ESearch->setFixedWidth(140);
  FKMiddelType = bar.Code("FKMiddelType", "SG", 130);
  FKMiddelType->setFixedWidth(130);
  const std::string type = Utf8Left(TrimText(ProductType), 30);
  if (!type.empty()) FKMiddelType->SetItem(type);
  ComboType = bar.Combo("ComboType");
  ComboType->addItem(QString::fromStdString(LanText("¦Alle¦All¦¦")));
  // The entry for all types holds index 0, so type k lands on index k and the box index serves
  // directly as the treatment filter.
  for (int k = 1; k <= MiddelBehandlinger; ++k)
    ComboType->addItem(QString::fromStdString(SprayTypeText(CurrentLan, k)));
  // A value outside the list falls back to 0, all types: -1 gives 0, while 3 stays 3.
  ComboType->setCurrentIndex(Treatment >= 0 && Treatment <= MiddelBehandlinger ? Treatment : 0);
  bar.Finish();
  TopPanel->setFixedHeight(64);

  CloseBtn->setGeometry(8, 4, 100, 25);
  BtnSelect = MiddelSearchButton(MsgPanel, "BtnSelect", "&Velg", "&Select", "&Vel", 112, 100);
  BtnSelect->setDefault(true);
  BtnRemove = MiddelSearchButton(MsgPanel, "BtnRemove", "Fjern valgt middel fra sprøytingen",
                                 "Remove selected chemical from spraying",
                                 "Fjern valgt middel frå sprøytinga", 216, 260);
  BtnRemove->SetModalResult(RemoveResult);
  LastMsgButton = BtnRemove;

  connect(ESearch, &QLineEdit::textChanged, this, [this] {
    ApplySearch();
    UpdateSelectButton();
  });
  FKMiddelType->OnFKChanged = [this](TFKLookup*) { RefreshList(); };
  connect(ComboType, &QComboBox::currentIndexChanged, this, [this](int) { RefreshList(); });
  connect(BtnSelect, &QPushButton::clicked, this, [this] { BtnSelectClick(); });
  connect(BtnRemove, &QPushButton::clicked, this, [this] {
    if (!ShownModally()) close();
  });

  // RefreshList returns at once while this flag is set; from here on a filter change requests a
  // new list.
  building_ = false;
  // These arguments mirror the request in RefreshList, so the two must be changed together.
  InitOverview(MiddelView::ListType, MiddelView::SearchNo, 1, 0, 0,
               std::max(0, ComboType->currentIndex()), type, 0);
  View->PrintLayouts = "FWEL";
  View->MultiSelect = false;
  // A chooser: no copies, deletes, exports or texts from here.
  AllowAdd = AllowCopy = AllowDelete = false;
  HideAddCopy = true;
  HideDelete = true;
  HideText = true;
  AllowDocuments = true;
  TBtnExport->hide();
  TBtnExcel->hide();
  TBtnWord->hide();
  SetLanCaptions("Velg middel", "Select chemical", "Vel middel");
  AnchorAtCurrentSize(this);
  UpdateSelectButton();
}

// The arguments are ignored: the filter boxes alone decide what is listed.
void TMiddelSearch::Create2(std::int16_t, std::int16_t, std::uint32_t, std::int32_t, std::int32_t,
                            std::int32_t, const std::string&) {
  RefreshList();
}

void TMiddelSearch::RefreshList() {
  if (building_ || !Table()) return;
  const std::int32_t treatment = std::max(0, ComboType->currentIndex());
  const std::string type = Utf8Left(TrimText(FKMiddelType->Text()), 30);
  Table()->RequestView(MiddelView::ListType, MiddelView::SearchNo, 1, 0, 0, treatment, type,
                       *View);
  // A choice made in the previous list no longer counts once the filters change.
  chosenFp_ = 0;
  ApplySearch();
  UpdateSelectButton();
}

// An empty text leaves the line order as it is.
void TMiddelSearch::ApplySearch() {
  const std::string text = ESearch->GetStr();
  if (!text.empty()) View->SearchColumnToTop(1, text);
}

void TMiddelSearch::UpdateSelectButton() {
  BtnSelect->setEnabled(View->SelectedCount() == 1 && View->CurrentFp() > 0);
}

void TMiddelSearch::BtnSelectClick() {
  // Repeats the button's condition because a double click arrives here without passing the button.
  if (View->SelectedCount() != 1 || View->CurrentFp() <= 0) return;
  chosenFp_ = View->CurrentFp();
  SetModalResult(mrOk);
  if (!ShownModally()) close();
}

void TMiddelSearch::FormShow() {
  TdBForm::FormShow();
  ESearch->setFocus();
  ESearch->SetStr(SearchText);
  // A single typed character goes on after itself.
  ESearch->setCursorPosition(static_cast<int>(ESearch->text().size()));
  // Setting an empty text in an empty box emits no textChanged, so the button state is brought up
  // to date here as well.
  UpdateSelectButton();
}

void TMiddelSearch::ListClicked(std::int32_t LineNr, std::int32_t Fp) {
  TdBForm::ListClicked(LineNr, Fp);
  UpdateSelectButton();
}

// Fp only screens out lines without a record; the product taken is the view's current line.
void TMiddelSearch::ListDoubleClicked(std::int32_t, std::int32_t Fp) {
  if (Fp > 0) BtnSelectClick();
}

void TMiddelSearch::SelectionChanged() { UpdateSelectButton(); }

std::int32_t TMiddelSearch::Execute(QWidget* Owner, std::int32_t Treatment,
                                    const std::string& Search, std::int32_t& Fp) {
  if (!CheckWired(dBMiddel != nullptr, "the pesticide table of TMiddelSearch")) return mrCancel;
  auto* form = new TMiddelSearch(Owner, dBMiddel, Treatment);
  // The form must outlive its own closing, since ChosenFp is read afterwards and the delete below
  // frees it. Fp stays untouched unless the result is OK.
  form->SetFreeOnClose(false);
  form->SearchText = Search;
  const std::int32_t result = form->ShowModal();
  if (result == mrOk) Fp = form->ChosenFp();
  delete form;
  return result;
}

#include "moc_MiddelSearch.cpp"
