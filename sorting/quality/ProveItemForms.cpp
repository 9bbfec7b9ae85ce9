/*
 * Builds the edit form of one defect category and the list of categories of one test type, and
 * registers both by name. The test type lookup is the list's filter: a change there runs
 * RefreshList, which rebuilds the view from ListFilter. OpenProveItemOversikt asks the screen
 * registry for the list instead of constructing it, so RegisterProveItemScreens has to run before
 * it. An opener can set OnListClosed to hear when the list is closed.
 */
#include "sorting/quality/ProveItemForms.h"


#include <algorithm>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "sorting/MyProve.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/Felles1.h"

// ---------------------------------------------------------------------------
// TProveItemEdit

TProveItemEdit::TProveItemEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                               std::int16_t TableNo, const void* Record,
                               const std::string& Caption)
    : TBuiltEdit<TProveItemRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("ProveItemEdit");
  auto& f = Fields;
  using R = TProveItemRecord;
  f.Group("¦Prøve underdel¦Test item¦Prøve underdel¦¦");
  FKTestGruppe = CodeRow(f, "¦Prøvetype¦Test type¦Prøvetype¦¦", &R::TestGruppe, "PT",
                         "FKTestGruppe", 20);
  ETittel = Named(f.Text("¦Navn¦Name¦Namn¦¦", &R::Tittel, 30), "ETittel");
  EFaktor = Named(f.Float("¦Faktor¦Factor¦Faktor¦¦", &R::Faktor, 2), "EFaktor");
  CIkkeIBruk = Named(f.Check("¦Ikke i bruk¦Not in use¦Ikkje i bruk¦¦", &R::IkkeIBruk), "CIkkeIBruk");
  f.EndGroup();
  FinishLayout();
}

// Both texts are trimmed first, so a field of blanks counts as missing. The checks stop at the
// first failure: one message, with the focus on the field to fill.
bool TProveItemEdit::CanSave() {
  if (TrimText(ETittel->text().toStdString()).empty()) {
    LanMessageDlg(this, LanText("¦Navn mangler¦Name missing¦Namn manglar¦¦"), TMsgDlgType::Error,
                  mbOK);
    ETittel->setFocus();
    return false;
  }
  if (TrimText(FKTestGruppe->Text()).empty()) {
    LanMessageDlg(this, LanText("¦Gruppe mangler¦Group missing¦¦"), TMsgDlgType::Error, mbOK);
    FKTestGruppe->setFocus();
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// TProveItemOversikt

TProveItemOversikt::TProveItemOversikt(QWidget* Owner, TdbView* Table,
                                       const std::string& TestType, const std::string& MainGroup)
    : TdBForm(Owner, Table, TBareTag{}), mainGroup_(TrimText(MainGroup)) {
  SetFormName("ProveItemOversikt");
  TFilterRow bar(TopPanel, "FilterBar", 34, 400);
  LTestGruppe = bar.Label("Prøvetype", "Test type", "Prøvetype", "LTestGruppe");
  // The test types of the caller's main group.
  FKTestGruppe = bar.Code("FKTestGruppe", mainGroup_.empty() ? "PT" : "PT|F1", 140);
  // With a main group the lookup is made as "PT|F1" and takes the group here as its master;
  // without one it is plain "PT" and this sets an empty text.
  FKTestGruppe->SetMasterNameCode(mainGroup_);
  bar.Finish();
  TopPanel->setFixedHeight(66);
  // Set before OnFKChanged is attached and before InitOverview, so the first list is already
  // filtered on the caller's type.
  FKTestGruppe->SetItem(TrimText(TestType));
  SetScreenCaption("¦Prøve underdeler¦Test items¦Prøve underdeler¦¦");
  HideText = true;
  HideDocuments = true;
  FKTestGruppe->OnFKChanged = [this](TFKLookup*) { RefreshList(); };
  InitOverview(ProveView::ItemListType, 1, 1, 0, 0, 0, ListFilter(), 0);
  // Until here RefreshList returns at once, so a change during construction can't call Create2
  // ahead of InitOverview.
  building_ = false;
  resize(std::max(width(), 520), std::max(height(), 400));
}

std::string TProveItemOversikt::TestType() const { return TrimText(FKTestGruppe->Text()); }

// Type "SKADE" gives "A|SKADE"; an empty lookup gives "A|".
std::string TProveItemOversikt::ListFilter() const { return "A|" + TestType(); }

void TProveItemOversikt::RefreshList() {
  if (building_) return;
  // The type and the numbers are the same as in the constructor's InitOverview call; only the
  // filter differs from one refresh to the next.
  Create2(ProveView::ItemListType, 1, 1, 0, 0, 0, ListFilter());
  ListChanged();
}

void TProveItemOversikt::FormClose(TCloseAction& Action) {
  TdBForm::FormClose(Action);
  if (closedTold_) return;
  // Set before the callback runs, so a callback that leads to another close isn't called again.
  closedTold_ = true;
  if (OnListClosed) OnListClosed();
}

TProveItemOversikt* OpenProveItemOversikt(QWidget* Owner, const std::string& TestType,
                                          const std::string& MainGroup) {
  TScreenArgs a;
  a.Table = dBProveItem;
  a.Text = TrimText(TestType);
  // The option's name must match the one the registered maker reads with a.Value.
  a.Options.push_back("HovedGruppe=" + TrimText(MainGroup));
  a.Left = 60;
  a.Top = 60;
  // Null also when the screen is of another class, so callers test the result.
  return qobject_cast<TProveItemOversikt*>(OpenScreen(ProveItemOversiktScreen, Owner, a));
}

// ---------------------------------------------------------------------------
// Registration

void RegisterProveItemScreens() {
  SetEditFormMaker<TProveItemEdit>(TdBProveItem::EditFormMaker());
  RegisterScreen(ProveItemOversiktScreen, [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    TdbView* table = ScreenTable(a, dBProveItem, ProveItemOversiktScreen);
    if (!table) return nullptr;
    return new TProveItemOversikt(Owner, table, a.Text, a.Value("HovedGruppe"));
  });
}

void RegisterProveItemFormsForLayout() {
  RegisterForm(
      "TProveItemEdit",
      [](QWidget* Owner) -> QWidget* {
        static TProveItemRecord record{};
        record.Header.Flags = 1;
        record.Header.RecNo = 4;
        record.TestGruppe.set("SKADE");
        record.Tittel.set("Skurv");
        record.Faktor = 2;
        // Static because the form is handed its address and lives on after this function returns.
        static TdBProveItem table;
        auto* form = new TProveItemEdit(Owner, nullptr, &table, 0, &record, "ProveItem");
        form->FormCreated();
        return form;
      },
      "A defect category of a test type");
}

#include "moc_ProveItemForms.cpp"
