// The base of the multi-system overviews: department chooser, search field,
// filter row and the one refresh step.

#include "shell/admin/dbFormMultiSystem.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

#include <cstring>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/net/dBLink.h"
#include "shell/settings/uLocalConfig.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"
#include "records/ui/ListViews.h"

// Builds the filter panel for overviews that show one department at a time and turns the user's
// choices into refreshes of the grid. The constructor makes the department chooser and search
// field, then calls InitOverview; the Filter... helpers append further controls whose changes call
// RefreshView. The chosen department is shared state: ChooseDepartment stores it and SendRequest
// puts its record number in the view request. Typing in the search field sends no request from
// here, it only asks the grid to move matching lines to the top. Button clicks arrive as tagged
// messages in FormMessage.
bool MultiSystemCsvAllowed(std::uint32_t Id) { return Id == CsvExportSystemId; }

TdbFormMultiSystem::TdbFormMultiSystem(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                                       std::int16_t OversiktNr, std::uint32_t RecMask,
                                       std::int32_t L1, std::int32_t L2, std::int32_t L3,
                                       const std::string& AStr, std::int32_t Param)
    : TdBForm(Owner, Table, TBareTag{}), param_(Param) {
  FilterPanel = new QWidget(this);
  FilterPanel->setObjectName("FilterPanel");
  auto* rows = new QVBoxLayout(FilterPanel);
  rows->setContentsMargins(2, 4, 2, 4);
  // Without a vertical box layout on the form, the panel is still its child but gets no place in
  // the layout.
  if (auto* main = qobject_cast<QVBoxLayout*>(layout())) main->insertWidget(1, FilterPanel);
  // The bar keeps the width its controls need; the lines it gains make the
  // panel higher.
  filters_ = std::make_unique<TFilterRow>(FilterPanel, "FilterBar", 0, 600);
  rows->addWidget(filters_->Bar(), 0, Qt::AlignLeft);

  DBLookup1 = Filters().Record("DBLookup1", 180);
  DBLookup1->setFixedWidth(180);
  DBLookup1->setPlaceholderText(QString::fromUtf8("(Velg pakkeri)"));
  DBLookup1->LookupInit = [](TDBLookup*, std::int32_t& TableNo, std::string& Text,
                             std::int32_t& Fp) {
    // A missing table is reported as number -1; the lookup starts with no text and no record
    // chosen.
    TdbView* t = TableList.Find("Avdeling");
    TableNo = t ? t->TableNo : -1;
    Text.clear();
    Fp = 0;
  };
  // The departments come from their own list view type; the other request
  // values are the lookup's.
  DBLookup1->LookupFillList = [](TdBLookupBase*, std::int16_t, std::int16_t OversiktNr,
                                 std::uint32_t Mask, std::int32_t A1, std::int32_t A2,
                                 std::int32_t A3, const std::string& Text, TStrFpList& List) {
    // The list is left as it was passed in when the table is unknown, has no positive number, or
    // there is no server link.
    TdbView* t = TableList.Find("Avdeling");
    if (t && t->TableNo > 0 && dBLink)
      dBLink->RequestList(t->TableNo, ListView::Filtered, OversiktNr, Mask, A1, A2, A3, Text, List,
                          true);
  };
  DBLookup1->LookupChange = [this](TDBLookup*, const std::string& Text, std::int32_t Fp) {
    ChooseDepartment(Text, Fp);
  };

  LNavn = Filters().Caption("¦Søk¦Search¦Søk¦¦", "LNavn");
  EText = Filters().Edit("EText", 140);
  EText->setFixedWidth(140);
  // textChanged also fires when code sets the text, so the focus test limits the search to what
  // the user types.
  connect(EText, &QLineEdit::textChanged, this, [this] {
    if (EText->hasFocus()) SearchTextChanged();
  });

  // Kept last so that whatever it starts finds the panel, chooser and search field already in
  // place.
  InitOverview(ViewType, OversiktNr, RecMask, L1, L2, L3, AStr, 0);
}

TdbFormMultiSystem::~TdbFormMultiSystem() = default;

// Deliberately does nothing with its arguments, since the constructor does the setup through
// InitOverview.
void TdbFormMultiSystem::Create2(std::int16_t, std::int16_t, std::uint32_t, std::int32_t,
                                 std::int32_t, std::int32_t, const std::string&) {}

// Negative record numbers become 0, meaning no department: -1 is stored as 0, 57 stays 57. The old
// record is wiped first, so choosing none, or a table whose record size differs from the expected
// one, leaves zeros instead of the previous department's data.
void TdbFormMultiSystem::ChooseDepartment(const std::string& Text, std::int32_t Fp) {
  departmentText_ = TrimText(Text);
  departmentFp_ = Fp > 0 ? Fp : 0;
  std::memset(&department_, 0, sizeof department_);
  TdbView* t = TableList.Find("Avdeling");
  if (departmentFp_ > 0 && t && t->RecordSize == AvdelingRecordSize)
    t->GetRecord(departmentFp_, &department_);
  RefreshView();
}

bool TdbFormMultiSystem::SendRequest(std::int16_t ViewType, std::int16_t ViewNo, std::int32_t L2,
                                     std::int32_t L3, const std::string& Filter,
                                     std::int32_t HeaderParam) {
  // False here means that nothing was sent.
  if (!Table() || !dBLink || Table()->TableNo <= 0) return false;
  return dBLink->RequestView(Table()->TableNo, ViewType, ViewNo, 1, departmentFp_, L2, L3, Filter,
                             *View, HeaderParam);
}

void TdbFormMultiSystem::SearchTextChanged() {
  const std::string text = TrimText(EText->GetStr());
  if (!text.empty()) View->SearchLinesToTop(text);
}

void TdbFormMultiSystem::FormMessage(TViewButtonMsg& Msg) {
  if (Msg.Msg == TagCsvExport)
    CsvExport();
  else if (Msg.Msg == TagRefresh)
    RefreshView();
}

// The box is set before the handler is connected, and clicked fires only on user action, so
// neither the initial state nor a later setChecked causes a refresh.
TMyCheck* TdbFormMultiSystem::FilterCheck(const std::string& Triple, const char* Name,
                                          bool Checked) {
  auto* c = new TMyCheck(FilterPanel);
  c->setObjectName(Name);
  c->SetLanCaptions(Triple);
  c->SetLan(CurrentLan);
  c->setChecked(Checked);
  Filters().Add(c);
  connect(c, &QCheckBox::clicked, this, [this] { RefreshView(); });
  return c;
}

TFKLookup* TdbFormMultiSystem::FilterCodeLookup(const char* Name, const std::string& Category) {
  TFKLookup* l = Filters().Code(Name, Category.c_str(), 120);
  l->setFixedWidth(120);
  l->OnFKChanged = [this](TFKLookup*) { RefreshView(); };
  return l;
}

TMyDate* TdbFormMultiSystem::FilterDate(const char* Name, std::int32_t Day) {
  TMyDate* d = Filters().Date(Name, Day);
  d->setFixedWidth(90);
  d->SetDayNumber(Day);
  connect(d, &QLineEdit::editingFinished, this, [this] { RefreshView(); });
  return d;
}

// L3 alone decides: with L2 = 100 and L3 = 0 the 100 is ignored and the default period is used,
// while L2 = 0 and L3 = 200 sets both fields from the arguments.
void TdbFormMultiSystem::FilterPeriod(TMyDate*& From, TMyDate*& To, std::int32_t L2,
                                      std::int32_t L3) {
  From = FilterDate("Date1", 0);
  To = FilterDate("Date2", 0);
  if (L3 != 0) {
    From->SetDayNumber(L2);
    To->SetDayNumber(L3);
    return;
  }
  double from = 0, to = 0;
  DefaultPeriod(false, from, to);
  From->SetDate(from);
  To->SetDate(to);
}

void TdbFormMultiSystem::AddCsvButton(bool Visible) {
  // AddMsgButton may give no button, hence the null test. The last argument, 4, stands where
  // AddToolsButton passes its user level.
  BtnCsv = AddMsgButton("Full CSV Eksport", "CSV Export", TagCsvExport, 110, 4);
  if (BtnCsv) {
    BtnCsv->setObjectName("BtnCsv");
    BtnCsv->setVisible(Visible);
  }
}

void TdbFormMultiSystem::AddToolsButton(int UserLevel, bool Visible) {
  BtnTools = AddMsgButton("Verktøy", "Tools", TagTools, 80, UserLevel);
  if (BtnTools) {
    BtnTools->setObjectName("BtnTools");
    BtnTools->setVisible(Visible);
  }
}

void TdbFormMultiSystem::PopupTools(QObject* Button, const std::vector<TToolEntry>& Entries) {
  if (!ToolsMenu) {
    ToolsMenu = new QMenu(this);
    ToolsMenu->setObjectName("ToolsMenu");
  }
  // The one menu is reused; clearing it deletes the actions it owns, and their connections go with
  // them.
  ToolsMenu->clear();
  for (const TToolEntry& e : Entries) {
    QAction* a = ToolsMenu->addAction(QString::fromStdString(LanText(e.Caption)));
    // Copied because popup returns at once, and the caller's entries may be gone when the user
    // picks one.
    const std::function<void()> run = e.Run;
    connect(a, &QAction::triggered, this, [run] {
      if (run) run();
    });
  }
  QWidget* under = qobject_cast<QWidget*>(Button);
  if (!under) under = BtnTools;
  // The menu opens at the button's lower left corner, for a height of 25 at (0, 25) within it, or
  // at the mouse pointer when there is no button.
  const QPoint at = under ? under->mapToGlobal(QPoint(0, under->height())) : QCursor::pos();
  ToolsMenu->popup(at);
}

#include "moc_dbFormMultiSystem.cpp"
