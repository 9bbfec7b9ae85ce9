// The work list of undelivered orders, the undelivered orders of one item
// and the "update from item" dialog.

#include "orders/BestillingIkkeLevert.h"

#include <QComboBox>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/MyList.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/WorkFolder.h"
#include "members/MemberScreens.h"
#include "members/MedlemCalc.h"
#include "members/MyMedlem.h"
#include "orders/MyBestilling.h"
#include "orders/PressFilter.h"
#include "products/MyVare.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/VelgPakkeri.h"
#include "ui/grid/MyView.h"

namespace {

constexpr const char* kClickForCustomer = "(¦Klikk for kunde¦Click for customer¦¦)";
constexpr const char* kEdiRefused =
    " ¦bestillinger er styrt av EDI og kan ikke endres¦orders are controlled by EDI an can not be "
    "changed¦bestillingar er styrt av EDI og kan ikkje endrast¦¦";
// Ten seconds between background updates, counted from the end of the previous one, because
// BackgroundUpdate stops the timer while it works.
constexpr int kIntervalMs = 10000;

// The customer field of a filter bar: read-only, chosen by a click.
TMyEdit* CustomerField(TFilterRow& Row) {
  TMyEdit* e = Row.ReadOnlyEdit("EMedlem", 200);
  e->SetStr(LanText(kClickForCustomer));
  return e;
}

// Member, producer and customer logins may not change the customer; for them a click on the field
// does nothing.
bool MayChooseCustomer() {
  return !LoginProfile.MemberLogin && !LoginProfile.ProducerLogin && !LoginProfile.CustomerLogin;
}

// The member search (filter "A") from Current; true with the choice (0:
// all) when the user chose or removed one.
bool ChooseMember(QWidget* Owner, std::int32_t Current, std::int32_t& Chosen) {
  if (!dBMedlem) return false;
  std::int32_t recNo = Current;
  const std::int32_t result = SearchMedlem(Owner, dBMedlem, MedlemView::SearchDialog, "A", recNo);
  // This result removes the customer. Chosen is written only when the function returns true, so a
  // cancelled search leaves the caller's value alone.
  if (result == 8) {
    Chosen = 0;
    return true;
  }
  if (result != mrOk || recNo <= 0) return false;
  Chosen = recNo;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Helpers shared by the order overviews

std::int64_t PakkeriGlnOfEntry(int Index, const std::string& Name) {
  // The first entry stands for the own packing house, whatever its text. Other entries are looked
  // up by name, and the blank entry gives 0, no packing house.
  if (Index == 0) return OwnPakkeri().Gln;
  return StrIsBlank(Name) ? 0 : PakkeriGln(TrimText(Name));
}

// Puts a blank entry after the packing houses and selects it: with three houses they are entries 0
// to 2 and the blank is 3. PakkeriGlnOfEntry relies on this order. Signals are blocked so that
// filling the list does not look like a choice.
void FillPakkeriCombo(QComboBox& Combo) {
  const QSignalBlocker block(&Combo);
  Combo.clear();
  for (const TPakkeri& p : PakkeriList()) Combo.addItem(QString::fromStdString(p.Name));
  Combo.addItem(" ");
  Combo.setCurrentIndex(Combo.count() - 1);
}

std::string CustomerText(std::int32_t MemberFp, std::int32_t* MemberNo) {
  // Zeroed first, so that each early return below leaves the caller with member number 0 and an
  // empty text.
  if (MemberNo) *MemberNo = 0;
  if (MemberFp <= 0 || !dBMedlem) return {};
  TMedlemRecord m{};
  if (!dBMedlem->GetRecord(MemberFp, &m)) return {};
  if (MemberNo) *MemberNo = m.MedlemsNr;
  return MedlemNrAndName(m);
}

// A sub-packer is held to its own GLN; other logins start with 0, no packing house.
std::int64_t LoginPakkeriGln() { return LoginProfile.SubPacker ? LoginProfile.OwnGLN : 0; }

void SetCustomerPresets(TView& Grid, std::int32_t MemberNo, std::int32_t MemberFp) {
  // Read, changed and written back, so the presets not named here keep their values.
  TBestillingPresets p = TdBBestilling::PresetsOf(&Grid);
  p.KundeNr = MemberNo;
  p.MedlemFp = MemberFp;
  p.OrderDay = 0;  // a new order is dated today
  TdBBestilling::SetPresets(&Grid, p);
}

// ---------------------------------------------------------------------------
// The background merge

TWorkListMerge MergeWorkListLines(TView& Grid, const TStrFpList& Fresh, std::int32_t AntallCol,
                                  std::int32_t EndringCol) {
  // Matches by record number in three steps: fresh lines update the grid's lines, grid lines not
  // listed are marked vanished, and unknown orders are inserted. Insertion comes last because the
  // arrays here hold line indexes that it would shift. Example: the grid has A with baseline 10
  // and B with 5, and the fresh list has A with 12 and C with 7. Then A is changed by 2, B has
  // vanished and C is new.
  TWorkListMerge result;
  TStrFpList& lines = Grid.Lines();
  const std::int32_t before = lines.Count();
  // Record number -> the grid's lines of that record (a chain through next).
  std::unordered_map<std::int32_t, std::int32_t> first;
  first.reserve(static_cast<std::size_t>(before) * 2);
  std::vector<std::int32_t> next(static_cast<std::size_t>(before), -1);
  for (std::int32_t i = before - 1; i >= 0; --i) {
    const std::int32_t fp = lines.GetFp(i);
    if (fp <= 0) continue;
    auto [it, added] = first.emplace(fp, i);
    if (!added) {
      next[static_cast<std::size_t>(i)] = it->second;
      it->second = i;
    }
  }
  std::vector<char> seen(static_cast<std::size_t>(before), 0);
  std::vector<std::int32_t> fresh;  // fresh lines the grid lacks
  for (std::int32_t l = 0; l < Fresh.Count(); ++l) {
    const std::int32_t fp = Fresh.GetFp(l);
    // Lines without a record number cannot be matched, and they are not inserted either.
    auto it = fp > 0 ? first.find(fp) : first.end();
    if (it == first.end()) {
      if (fp > 0) fresh.push_back(l);
      continue;
    }
    const std::int32_t c = Fresh.GetInt(l, AntallCol);
    const std::string_view text = Fresh.LineTextView(l);
    // The same order can stand on several grid lines, and each of them is brought up to date.
    for (std::int32_t g = it->second; g >= 0; g = next[static_cast<std::size_t>(g)]) {
      seen[static_cast<std::size_t>(g)] = 1;
      std::uint16_t flags = lines.GetFlags(g);
      if (flags & WorkListVanished) {
        // Listed again: the vanished mark no longer holds.
        flags = static_cast<std::uint16_t>(flags & ~WorkListVanished);
        lines.SetFlags(g, flags);
      }
      // The line tag holds the count from the last full refresh. It is not moved here, so changes
      // add up against that baseline: 10, then 12, then 15 is shown as 5, not 3.
      const std::int32_t d = lines.GetLineTag(g);
      // Compared first, so an unchanged line is not rewritten. The line keeps its record number.
      if (lines.LineTextView(g) != text) lines.SetLine(g, text, KeepLineFp);
      // A line already marked changed or new is not counted again. Its text was renewed above, and
      // DrawCell works the difference out from count and tag.
      if (c == d || (flags & (WorkListChanged | WorkListNew))) continue;
      // Keeps the low byte and replaces the marks above it, so that a line has one mark at a time.
      lines.SetFlags(g, static_cast<std::uint16_t>((flags & 0xFF) | WorkListChanged));
      lines.SetSubString(g, EndringCol, std::to_string(c - d));
      ++result.Changed;
    }
  }
  for (std::int32_t g = 0; g < before; ++g) {
    if (seen[static_cast<std::size_t>(g)] || lines.GetFp(g) <= 0) continue;
    const std::uint16_t flags = lines.GetFlags(g);
    // Marked in an earlier round, so it is not counted again. A vanished order stays in the grid
    // until a full refresh.
    if (flags & WorkListVanished) continue;
    lines.SetFlags(g, static_cast<std::uint16_t>((flags & 0xFF) | WorkListVanished));
    ++result.Vanished;
  }
  // New orders go in just below the top line, where the user is looking. The clamp covers an empty
  // grid, where the only place is 0.
  const std::int32_t at = std::clamp(Grid.TopLine + 1, 0, lines.Count());
  // Inserted in reverse, so that the new orders keep the list's order.
  for (auto it = fresh.rbegin(); it != fresh.rend(); ++it) {
    const std::int32_t row = lines.InsertLine(at, Fresh.LineTextView(*it), Fresh.GetFp(*it));
    lines.SetFlags(row, WorkListNew);
    // A baseline of 0 makes the whole count of a new order its change.
    lines.SetLineTag(row, 0);
    ++result.Added;
  }
  return result;
}

// ---------------------------------------------------------------------------
// TBestillingsOversiktIkkeLevert

TBestillingsOversiktIkkeLevert::TBestillingsOversiktIkkeLevert(QWidget* Owner,
                                                               const TScreenArgs& Args)
    : TBestillingsOversiktIkkeLevert(Owner, Args.Table, Args.P2, Args.P3, Args.P4) {}

// Sets dates, customer, sales organisation and packing house before InitOverview requests the
// list, since ListFilter and the request read them. While building_ is set, changes in the filter
// controls do not refresh. The timer starts last, because a merge needs the columns and tags that
// TakeBaseline stores.
TBestillingsOversiktIkkeLevert::TBestillingsOversiktIkkeLevert(QWidget* Owner, TdbView* Table,
                                                               std::int32_t MemberFp,
                                                               std::int32_t FromDay,
                                                               std::int32_t ToDay)
    : TdBForm(Owner, Table, TBareTag{}), memberFp_(MemberFp) {
  SetFormName("BestillingsOversiktIkkeLevert");
  SetLanCaptions("Bestillinger som ikke er levert - med automatisk oppdatering",
                 "Orders to be delivered - with automatic update",
                 "Bestillingar som ikkje er levert - med automatisk oppdatering");
  BuildControls();
  const std::int32_t today = TodayDayNumber();
  // A day that is not given becomes today; with neither given the period is today alone.
  Date1->SetDayNumber(FromDay > 0 ? FromDay : today);
  Date2->SetDayNumber(ToDay > 0 ? ToDay : today);
  if (memberFp_ > 0) {
    std::int32_t no = 0;
    const std::string text = CustomerText(memberFp_, &no);
    EMedlem->SetStr(text);
    SetLanCaptions("Oversikt Bestillinger for " + text, "View Orders for " + text,
                   "Oversikt Bestillinger for " + text);
  }
  View->PrintLayouts = "FWE";
  HideAddCopy = false;
  HideDelete = false;
  HideDocuments = true;
  // A login tied to a sales organisation gets it preset and cannot change it.
  if (!StrIsBlank(LoginProfile.SalesOrg)) {
    FKSalgsOrg->SetItem(LoginProfile.SalesOrg);
    FKSalgsOrg->setEnabled(false);
  }
  gln_ = LoginPakkeriGln();
  // Only staff who are not sub-packers may choose a packing house. For the others the controls are
  // hidden and gln_ stays as the login gave it.
  const bool staff = LoginProfile.StaffLogin && !LoginProfile.SubPacker;
  ComboPakkeri->setVisible(staff);
  LPakkeri->setVisible(staff);
  if (BtnSetPakkeriGLN) BtnSetPakkeriGLN->setVisible(staff);
  View->OnDrawCell = [this](QPainter& Canvas, std::int32_t LineNr, std::int32_t ColNr, int x,
                            int y, const QRect& Rect, const std::string& s) {
    DrawCell(Canvas, LineNr, ColNr, x, y, Rect, s);
  };
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(kIntervalMs);
  connect(Timer1, &QTimer::timeout, this, [this] { BackgroundUpdate(); });
  resize(std::max(width(), 1033), std::max(height(), 500));
  building_ = false;
  InitOverview(ViewType, ViewNo, Options, memberFp_, Date1->GetDayNumber(), Date2->GetDayNumber(),
               ListFilter(), 0);
  TakeBaseline();
  AnchorAtCurrentSize(this);
  Timer1->start();
}

TBestillingsOversiktIkkeLevert::~TBestillingsOversiktIkkeLevert() {
  if (Timer1) Timer1->stop();
}

void TBestillingsOversiktIkkeLevert::BuildControls() {
  TFilterRow top(TopPanel, "FilterRow34", 34, 1020);
  top.Period(Date1, Date2);
  // The order of these choices is shared with the letters in ListFilter and the sort titles in
  // TakeBaseline, which use the same index.
  CVelgDato = top.Choices("CVelgDato", {"¦Bestillt dato¦Order date¦¦", "¦Sendes dato¦Send date¦¦",
                                        "¦Mottas dato¦Received date¦¦"});
  // Send date is the start value. It is set before the signals are connected, so it causes no
  // refresh.
  CVelgDato->setCurrentIndex(1);
  top.Label("Salgs.Org", "Sales org.", "Salgs.Org");
  FKSalgsOrg = top.Code("FKSalgsOrg", "SS", 90);
  top.Label("Hovedgruppe", "Main group", "Hovudgruppe");
  FKHovedGruppe = top.Code("FKHovedGruppe", "V1", 100);
  FKUnderGruppe = top.Code("FKUnderGruppe", "V2|V1", 100);
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  top.Finish();

  TFilterRow second(TopPanel, "FilterRow64", 64, 1020);
  LPakkeri = second.Label("Pakkeri", "Packery", "Pakkeri", "LPakkeri");
  ComboPakkeri = second.Combo("ComboPakkeri", 140);
  EMedlem = CustomerField(second);
  second.Label("Søk", "Search", "Søk");
  EText = second.Edit("EText", 120);
  BtnUpdate = second.Refresh();
  BtnUpdate->setDefault(true);
  second.Finish();
  TopPanel->setFixedHeight(96);

  BtnVisVare = AddMsgButton("Vis Vare", "Show item", 2001, 90, 0);
  BtnVisKunde = AddMsgButton("Vis Kunde", "Show customer", 2002, 90, 0);
  BtnSetPakkeriGLN = AddMsgButton("Set Pakkeri", "Set Packery", 2003, 100, 0);
  for (auto [b, name] : {std::pair{BtnVisVare, "BtnVisVare"}, std::pair{BtnVisKunde, "BtnVisKunde"},
                         std::pair{BtnSetPakkeriGLN, "BtnSetPakkeriGLN"}})
    if (b) b->setObjectName(name);
  PakkeriMenu = new QMenu(this);
  QAction* deliver = PakkeriMenu->addAction(
      QString::fromStdString(LanText("¦Sett leveres av¦Sett deliver by¦Sett leveres av")));
  QAction* handle = PakkeriMenu->addAction(
      QString::fromStdString(LanText("¦Sett håndteres av¦Sett handle by¦Sett håndteres av")));
  connect(deliver, &QAction::triggered, this, [this] { SetSupplier(); });
  connect(handle, &QAction::triggered, this, [this] { SetHandledBy(); });

  auto refresh = [this] {
    if (!building_) FullRefresh();
  };
  connect(BtnUpdate, &QPushButton::clicked, this, refresh);
  connect(CVelgDato, &QComboBox::currentIndexChanged, this, refresh);
  for (TFKLookup* l : {FKSalgsOrg, FKHovedGruppe, FKUnderGruppe})
    connect(l, &QComboBox::currentTextChanged, this, refresh);
  // Qt sends this signal when the user picks an entry, not when code sets the index, so filling
  // the list does not start a refresh.
  connect(ComboPakkeri, &QComboBox::activated, this, [this](int i) { ComboPakkeriChange(i); });
  // The list is filled at the first press, before the popup opens.
  ComboPakkeri->installEventFilter(new TPressFilter(ComboPakkeri, [this] {
    ComboPakkeriDropDown();
    ComboPakkeri->showPopup();
  }));
  EMedlem->installEventFilter(new TPressFilter(EMedlem, [this] { EMedlemClick(); }));
  // Searches the lines already in the grid; typing makes no new request.
  connect(EText, &QLineEdit::textEdited, this,
          [this](const QString& t) { View->SearchLinesToTop(t.toStdString()); });
}

// Five fields parted by bars: date kind, sales organisation, main group, sub group, GLN. Send date
// with sales organisation X and nothing else chosen gives "S|X|||0". No choice in the date box,
// index -1, counts as the first one.
std::string TBestillingsOversiktIkkeLevert::ListFilter() const {
  static const char* letters[] = {"B", "S", "M"};
  const int i = std::clamp(CVelgDato->currentIndex(), 0, 2);
  return std::string(letters[i]) + "|" + Utf8Left(TrimText(FKSalgsOrg->Text()), 30) + "|" +
         Utf8Left(TrimText(FKHovedGruppe->Text()), 30) + "|" +
         Utf8Left(TrimText(FKUnderGruppe->Text()), 30) + "|" + std::to_string(gln_);
}

// The name is made from the window title, so it changes with the caption. WriteCsv builds the same
// name and the two must stay alike.
std::string TBestillingsOversiktIkkeLevert::CsvPath() const {
  return LocalPath("TMP\\" + CleanFilePath(windowTitle().toStdString(), true) + ".csv");
}

bool TBestillingsOversiktIkkeLevert::WriteCsv() {
  return View->ExportCsv("TMP\\" + CleanFilePath(windowTitle().toStdString(), true) + ".csv",
                         windowTitle().toStdString());
}

// Reads the list anew and drops all marks. The timer rests meanwhile, so that no merge compares
// the new list with old tags, and it is started again only if it was running.
void TBestillingsOversiktIkkeLevert::FullRefresh() {
  if (building_) return;
  const bool running = Timer1 && Timer1->isActive();
  if (running) Timer1->stop();
  Create2(ViewType, ViewNo, Options, memberFp_, Date1->GetDayNumber(), Date2->GetDayNumber(),
          ListFilter());
  TakeBaseline();
  if (running) Timer1->start();
}

// Makes the present list the one that later merges are compared with. It must follow each full
// read, because the column positions, sort order and tags belong to that list.
void TBestillingsOversiktIkkeLevert::TakeBaseline() {
  // A list that came without columns (the request failed) has said why.
  const bool columns = View->ColumnCount() > 0;
  View->FindColumn("¦Antall¦Count¦¦", antallCol_, 1, columns);
  View->FindColumn("¦Endring¦Change¦¦", endringCol_, 1, columns);
  static const char* sortTitles[] = {"¦Bestillt¦Ordered¦¦", "¦Leveres¦Deliver¦¦",
                                     "¦Mottas¦Receives¦¦"};
  std::int32_t sortCol = -1;
  if (View->FindColumn(sortTitles[std::clamp(CVelgDato->currentIndex(), 0, 2)], sortCol, 2, false))
    View->SortByColumn(sortCol, true);
  TStrFpList& lines = View->Lines();
  for (std::int32_t i = 0; i < lines.Count(); ++i) {
    // Clears the work list's marks, which lie above the low byte.
    lines.SetFlags(i, static_cast<std::uint16_t>(lines.GetFlags(i) & 0xFF));
    // An order listed with 40 gets tag 40; if a later merge finds 45, its change is 5. Without a
    // count column the tag is 0.
    lines.SetLineTag(i, antallCol_ >= 0 ? lines.GetInt(i, antallCol_) : 0);
  }
  View->Paint();
  WriteCsv();
}

// Fetches the list with the filters now set and merges it into the grid without rebuilding it.
// Returns true when the list was read. After a failed request the grid stays as it was and the
// next tick tries again.
bool TBestillingsOversiktIkkeLevert::BackgroundUpdate() {
  // Without both columns there is nothing to compare or write to.
  if (!Timer1 || antallCol_ < 0 || endringCol_ < 0) return false;
  Timer1->stop();
  TStrFpList fresh;
  const bool ok = Table() && Table()->RequestList(ViewType, ViewNo, Options, memberFp_,
                                                  Date1->GetDayNumber(), Date2->GetDayNumber(),
                                                  ListFilter(), fresh, false);
  if (ok) {
    const TWorkListMerge m = MergeWorkListLines(*View, fresh, antallCol_, endringCol_);
    if (m.Added > 0 || m.Vanished > 0 || m.Changed > 0) {
      View->UpdateScrollRange();
      View->Paint();
    }
    if (m.Added > 0 || m.Vanished > 0) WriteCsv();
  }
  Timer1->start();
  return ok;
}

void TBestillingsOversiktIkkeLevert::DrawCell(QPainter& Canvas, std::int32_t LineNr,
                                              std::int32_t ColNr, int x, int y, const QRect& Rect,
                                              const std::string& s) {
  // The figures are worked out while drawing. A vanished line still holds its last count, so 40 is
  // drawn as 0 with change -40. A new line of 7 shows 7 and 7. A changed line, 45 against tag 40,
  // shows 5 in the change cell, and its count is drawn as usual.
  const std::uint16_t flags = View->LineFlags(LineNr);
  const bool antall = ColNr == antallCol_, endring = ColNr == endringCol_;
  std::string text;
  bool red = false;
  const std::int32_t t = View->LineTag(LineNr);
  const std::int32_t c = antallCol_ >= 0 ? View->Lines().GetInt(LineNr, antallCol_) : 0;
  if ((flags & WorkListVanished) && (antall || endring)) {
    text = antall ? "0" : std::to_string(-c);
    red = true;
  } else if ((flags & WorkListNew) && (antall || endring)) {
    text = antall ? s : std::to_string(c);
    red = true;
  } else if ((flags & WorkListChanged) && endring) {
    text = std::to_string(c - t);
    red = true;
  }
  if (!red) {
    View->DrawCellDefault(Canvas, LineNr, ColNr, x, y, Rect, s);
    return;
  }
  Canvas.fillRect(Rect, QColor(Qt::red));
  Canvas.setPen(Qt::white);
  Canvas.drawText(Rect.adjusted(2, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter,
                  QString::fromStdString(text));
}

void TBestillingsOversiktIkkeLevert::SetCustomer(std::int32_t MemberFp) {
  // Negative numbers become 0, which means all customers.
  memberFp_ = std::max(MemberFp, 0);
  std::int32_t no = 0;
  const std::string text = CustomerText(memberFp_, &no);
  EMedlem->SetStr(text);
  // Orders created from this grid start with the chosen customer.
  SetCustomerPresets(*View, no, memberFp_);
  // The caption is set before the refresh, because the refresh writes the CSV file under the
  // window title.
  const std::string caption = "Levering for " + text;
  SetLanCaptions(caption, caption, caption);
  FullRefresh();
}

void TBestillingsOversiktIkkeLevert::EMedlemClick() {
  if (!MayChooseCustomer()) return;
  std::int32_t chosen = 0;
  if (ChooseMember(this, memberFp_, chosen)) SetCustomer(chosen);
}

void TBestillingsOversiktIkkeLevert::ComboPakkeriDropDown() {
  // Filled once. Filling again would put the choice back on the blank entry.
  if (pakkeriFilled_) return;
  pakkeriFilled_ = true;
  FillPakkeriCombo(*ComboPakkeri);
}

void TBestillingsOversiktIkkeLevert::ComboPakkeriChange(int Index) {
  // The index decides for the own packing house; for the rest the entry's text is looked up.
  gln_ = PakkeriGlnOfEntry(Index, ComboPakkeri->itemText(Index).toStdString());
  FullRefresh();
}

void TBestillingsOversiktIkkeLevert::SetPakkeriOfSelected(std::int64_t Gln,
                                                          const std::string& Name,
                                                          bool Supplier) {
  if (!dBBestilling) return;
  const std::int32_t refused = Supplier ? dBBestilling->SetSupplierOfSelected(View, Gln, Name)
                                        : dBBestilling->SetHandledByOfSelected(View, Gln, Name);
  (void)refused;  // the table's operation reports the EDI orders it skipped
  // The saved lines came in the table's plain line form; the work list's
  // own lines of those orders are fetched again (their marks stay).
  BackgroundUpdate();
}

void TBestillingsOversiktIkkeLevert::SetSupplier() {
  // The selection is checked before the chooser opens, so that the user does not pick a packing
  // house for nothing. Cancelling the chooser changes no orders. SetHandledBy takes the same
  // steps.
  if (!View->RequireSelection(windowTitle().toStdString())) return;
  TVelgPakkeri chooser(this, "", false);
  if (chooser.exec() != QDialog::Accepted) return;
  SetPakkeriOfSelected(chooser.GetGLN(), chooser.GetPakkeriName(), true);
}

void TBestillingsOversiktIkkeLevert::SetHandledBy() {
  if (!View->RequireSelection(windowTitle().toStdString())) return;
  TVelgPakkeri chooser(this, "", false);
  if (chooser.exec() != QDialog::Accepted) return;
  SetPakkeriOfSelected(chooser.GetGLN(), chooser.GetPakkeriName(), false);
}

void TBestillingsOversiktIkkeLevert::BtnVisVareClick() {
  if (dBBestilling) dBBestilling->ShowItemOfMarkedOrder(this, View);
}

void TBestillingsOversiktIkkeLevert::BtnVisKundeClick() {
  if (dBBestilling) dBBestilling->ShowCustomerOfMarkedOrder(this, View);
}

// The numbers are those given to AddMsgButton in BuildControls.
void TBestillingsOversiktIkkeLevert::FormMessage(TViewButtonMsg& Msg) {
  if (Msg.Msg == 2001) BtnVisVareClick();
  if (Msg.Msg == 2002) BtnVisKundeClick();
  if (Msg.Msg == 2003) {
    // Both menu entries need a level above 8. With a lower level the menu still opens, but its
    // entries are disabled.
    const bool allowed = CurrentUser.Level > 8;
    for (QAction* a : PakkeriMenu->actions()) a->setEnabled(allowed);
    if (!LoginProfile.SubPacker && BtnSetPakkeriGLN)
      PakkeriMenu->popup(BtnSetPakkeriGLN->mapToGlobal(QPoint(0, BtnSetPakkeriGLN->height())));
  }
}

void TBestillingsOversiktIkkeLevert::FormShow() {
  TdBForm::FormShow();
  EText->setFocus();
}

// ---------------------------------------------------------------------------
// TBestillingIkkeLevertView

TBestillingIkkeLevertView::TBestillingIkkeLevertView(QWidget* Owner, const TScreenArgs& Args)
    : TBestillingIkkeLevertView(Owner, Args.Table, Args.P2, Args.P3, Args.Text) {}

TBestillingIkkeLevertView::TBestillingIkkeLevertView(QWidget* Owner, TdbView* Table,
                                                     std::int32_t ItemFp, std::int32_t MemberFp,
                                                     const std::string& Filter)
    : TdBForm(Owner, Table, TBareTag{}), itemFp_(ItemFp), memberFp_(MemberFp) {
  SetFormName("BestillingIkkeLevertView");
  SetLanCaptions("Bestillinger som ikke er levert", "Orders not delivered",
                 "Bestillingar som ikkje er levert");
  // Starts with one empty part, so an empty filter is handled too. Cut or padded to four, "A|B"
  // gives A, B and two blanks: sales organisation, main group, sub group and main order.
  std::vector<std::string> parts(1);
  for (char ch : Filter) {
    if (ch == '|')
      parts.emplace_back();
    else
      parts.back() += ch;
  }
  parts.resize(4);
  for (auto& p : parts) p = Utf8Left(p, 30);
  mainOrder_ = TrimText(parts[3]);

  TFilterRow row(TopPanel, "FilterRow34", 34, 1020);
  row.Label("Salgs.Org", "Sales org.", "Salgs.Org");
  FKSalgsOrg = row.Code("FKSalgsOrg", "SS", 90);
  LHovedGruppe = row.Label("Hovedgruppe", "Main group", "Hovudgruppe");
  FKHovedGruppe = row.Code("FKHovedGruppe", "V1", 100);
  FKUnderGruppe = row.Code("FKUnderGruppe", "V2|V1", 100);
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  LPakkeri = row.Label("Pakkeri", "Packery", "Pakkeri", "LPakkeri");
  ComboPakkeri = row.Combo("ComboPakkeri", 140);
  EMedlem = CustomerField(row);
  row.Finish();
  TopPanel->setFixedHeight(66);
  // Set before the signals are connected below, so the presets do not request the list. The main
  // group comes before the sub group that is coded under it.
  FKSalgsOrg->SetItem(parts[0]);
  FKHovedGruppe->SetItem(parts[1]);
  FKUnderGruppe->SetItem(parts[2]);
  gln_ = LoginPakkeriGln();
  const bool staff = LoginProfile.StaffLogin && !LoginProfile.SubPacker;
  ComboPakkeri->setVisible(staff);
  LPakkeri->setVisible(staff);
  if (itemFp_ > 0) {
    // One item: its groups are given; the packing house takes their place.
    for (QWidget* w : std::initializer_list<QWidget*>{LHovedGruppe, FKHovedGruppe, FKUnderGruppe})
      w->hide();
  }
  // Without a customer the field keeps its prompt to click.
  if (memberFp_ > 0) EMedlem->SetStr(CustomerText(memberFp_));
  for (TFKLookup* l : {FKSalgsOrg, FKHovedGruppe, FKUnderGruppe})
    connect(l, &QComboBox::currentTextChanged, this, [this] { ParamChanged(); });
  connect(ComboPakkeri, &QComboBox::activated, this, [this](int i) { ComboPakkeriChange(i); });
  ComboPakkeri->installEventFilter(new TPressFilter(ComboPakkeri, [this] {
    ComboPakkeriDropDown();
    ComboPakkeri->showPopup();
  }));
  EMedlem->installEventFilter(new TPressFilter(EMedlem, [this] { EMedlemClick(); }));
  resize(std::max(width(), 900), std::max(height(), 450));
  building_ = false;
  InitOverview(ViewType, ViewNo, 1, itemFp_, memberFp_, 0, ListFilter(), 0);
  AnchorAtCurrentSize(this);
}

// The first field is left empty; the work list has its date letter there. Sales organisation X and
// main order 77 with nothing else give "|X|||77|0".
std::string TBestillingIkkeLevertView::ListFilter() const {
  return "|" + Utf8Left(TrimText(FKSalgsOrg->Text()), 30) + "|" +
         Utf8Left(TrimText(FKHovedGruppe->Text()), 30) + "|" +
         Utf8Left(TrimText(FKUnderGruppe->Text()), 30) + "|" + mainOrder_ + "|" +
         std::to_string(gln_);
}

// Requests the whole list again. This view has no timer and keeps no marks, so nothing else has to
// be renewed.
void TBestillingIkkeLevertView::ParamChanged() {
  if (building_) return;
  Create2(ViewType, ViewNo, 1, itemFp_, memberFp_, 0, ListFilter());
}

void TBestillingIkkeLevertView::SetCustomer(std::int32_t MemberFp) {
  memberFp_ = std::max(MemberFp, 0);
  EMedlem->SetStr(CustomerText(memberFp_));
  ParamChanged();
}

void TBestillingIkkeLevertView::EMedlemClick() {
  if (!MayChooseCustomer()) return;
  std::int32_t chosen = 0;
  if (ChooseMember(this, memberFp_, chosen)) SetCustomer(chosen);
}

void TBestillingIkkeLevertView::ComboPakkeriDropDown() {
  // Filled at the first press only, so that the user's choice survives later ones.
  if (pakkeriFilled_) return;
  pakkeriFilled_ = true;
  FillPakkeriCombo(*ComboPakkeri);
}

void TBestillingIkkeLevertView::ComboPakkeriChange(int Index) {
  gln_ = PakkeriGlnOfEntry(Index, ComboPakkeri->itemText(Index).toStdString());
  ParamChanged();
}

// Gives a new order what the view is limited to. The base runs first so that its values do not
// replace these, and a limit that is not set leaves the base's value. Record must point to a
// TBestillingRecord, as the cast does not check it.
void TBestillingIkkeLevertView::InitNewRecordForm(void* Record) {
  TdBForm::InitNewRecordForm(Record);
  auto* o = static_cast<TBestillingRecord*>(Record);
  if (memberFp_ > 0) o->MedlemFp = memberFp_;
  if (itemFp_ > 0) o->VareFp = itemFp_;
  if (gln_ != 0) o->LeverandorGln = gln_;
}

// ---------------------------------------------------------------------------
// TDlgBestillingOppdaterFraVare

TDlgBestillingOppdaterFraVare::TDlgBestillingOppdaterFraVare(QWidget* Owner) : TMyLanForm2(Owner) {
  setObjectName("DlgBestillingOppdaterFraVare");
  SetLanCaptions("Oppdater frå vare", "Update from item", "Oppdater frå vare");
  Panel1->hide();
  TFormBuilder f(this);
  TMyGroup* group = f.Group("¦Oppdater:¦Update:¦Oppdater:");
  group->setObjectName("GroupOppdater");
  // Makes a check box in the group and gives it a row at once, so the calls below set the order on
  // screen. The first caption also serves as the third language.
  auto check = [&](const char* Name, const char* Nb, const char* En, bool On) {
    TMyCheck* c = NamedCheck(group, Name, Nb, En, Nb);
    c->setChecked(On);
    f.WideRow(c);
    return c;
  };
  CPris = check("CPris", "Pris", "Price", true);
  CNavn = check("CNavn", "Varenavn", "Item name", true);
  CEnhet = check("CEnhet", "Enhet", "Unit", true);
  CLokasjon = check("CLokasjon", "Lokasjon", "Location", true);
  CKgPrEnhet = check("CKgPrEnhet", "Kg pr enhet", "Kg per unit", true);
  CMVA = check("CMVA", "MVA %", "VAT %", true);
  // Off from the start, unlike the others: the kg may have been weighed, and a computed figure
  // would take the place of the weighed one.
  CKg = check("CKg", "Kg", "Kg", false);
  CKg->SetHints("Om kg ikke er veid så kan den regnes ut på nytt",
                "When the kg were not weighed they can be computed again",
                "Om kg ikkje er vege så kan dei reknast ut på nytt");
  f.AddButtons({BtnCancel, BtnOK});
  f.Finish();
}

#include "moc_BestillingIkkeLevert.cpp"
