/*
 * Lets the user pick one member from a modal list, or tick several members or codes in a check
 * list. The caller's filter text is parsed into letters and a type code, which form both the list
 * request and the caption. TMedlemSearch then drops the lines a sub-packer's restriction does not
 * name and keeps the outcome in chosenRecNo_, which Execute reads after the dialog has ended. The
 * check lists share TDlgCheckList: a derived constructor fetches the lines, and Fill turns them
 * into check boxes whose texts serve both for matching earlier choices and as the result.
 */
#include "members/MedlemSearch.h"

#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "codes/MyFK.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/ShortStr.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "records/shell/UserRecord.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The user table, whose records keep the customer restriction (CustomerFps:
// the record numbers of the members a limited sub-packer may see, joined by
// ",").
constexpr const char* kUserTable = "USER";

// Whether a letter occurs in the letters (already upper case).
bool HasLetter(const std::string& Letters, char Letter) {
  return Letters.find(Letter) != std::string::npos;
}

// Whether a column is the attached-text mark ("T" in the view's header).
bool IsTextMark(const TColumnCtl* Column) {
  // A missing column definition gives false, so CheckItemText treats such a cell as an ordinary
  // one.
  return Column != nullptr && (Column->Code == "T" || Column->Code == "CT");
}

// The text a check list shows for a line: its first MaxColumns own cells
// joined by blanks, without the attached-text mark and without blank cells.
std::string CheckItemText(const TStrFpList& List, std::int32_t Row, std::int32_t MaxColumns) {
  const std::string_view line = List.LineTextView(Row);
  std::string out;
  std::int32_t taken = 0;
  for (std::int32_t col = 0; taken < MaxColumns; ++col) {
    // A negative position means that the line has no more cells, which ends the loop before
    // MaxColumns is reached.
    if (ColumnPosInLine(line, col) < 0) break;
    if (IsTextMark(List.Column(col))) continue;
    // A blank cell counts towards MaxColumns although it adds no text; only the mark is free. With
    // MaxColumns 3 and the cells mark, "12", "", "North Farm", "Oslo" the result is "12 North
    // Farm".
    ++taken;
    const std::string cell = TrimText(std::string(CellOfLine(line, col)));
    if (cell.empty()) continue;
    if (!out.empty()) out += ' ';
    out += cell;
  }
  return out;
}

// A member's line in the check list: its first three columns (number and
// names), which do not change when other data of the member do.
constexpr std::int32_t kMemberTextColumns = 3;

// The first column of a list that is not the attached-text mark.
std::int32_t FirstOwnColumn(const TStrFpList& List) {
  for (std::int32_t col = 0; col < List.ColumnCount(); ++col) {
    const TColumnCtl* c = List.Column(col);
    if (c != nullptr && !IsTextMark(c)) return col;
  }
  // A list without columns, or with nothing but marks, falls back to column 0.
  return 0;
}

// The lines of a chosen text (CR LF, LF or CR between them), trimmed, without
// blank lines.
std::vector<std::string> ChosenLinesOf(const std::string& Text) {
  std::vector<std::string> out;
  std::string line;
  // Dropping blank lines here is also what makes CR LF work: CR ends the line, and LF then flushes
  // an empty one that is not kept.
  auto flush = [&] {
    line = TrimText(line);
    if (!line.empty()) out.push_back(line);
    line.clear();
  };
  for (char c : Text) {
    if (c == '\r' || c == '\n')
      flush();
    else
      line += c;
  }
  // The last line usually has no break after it and would be lost without this call.
  flush();
  return out;
}

// Text without trailing blanks and line breaks.
std::string TrimTrailingBreaks(std::string Text) {
  while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\r' || Text.back() == '\n' ||
                           Text.back() == '\t'))
    Text.pop_back();
  return Text;
}

}  // namespace

// ---------------------------------------------------------------------------
// The filter text

TMedlemSearchFilter ParseMedlemSearchFilter(const std::string& Text) {
  TMedlemSearchFilter f;
  const std::size_t bar = Text.find('|');
  // Without a bar, find gives npos and substr takes the whole text as letters. "pv" becomes the
  // letters "PV" with type "PRODUSENT", while "|X" has blank letters and so becomes "A" with type
  // "X".
  f.Letters = UpperText(TrimText(Text.substr(0, bar)));
  if (bar != std::string::npos) f.TypeCode = TrimText(Text.substr(bar + 1));
  if (StrIsBlank(f.Letters)) f.Letters = "A";
  if (HasLetter(f.Letters, 'P')) f.TypeCode = "PRODUSENT";
  // This test comes after the one for P, so K decides the type when both letters are given. Either
  // letter overrides a type code written after the bar.
  if (HasLetter(f.Letters, 'K')) f.TypeCode = "KUNDE";
  f.ShowAll = HasLetter(f.Letters, 'V');
  f.Inactive = HasLetter(f.Letters, 'I');
  return f;
}

std::string TMedlemSearchFilter::RequestText() const { return Letters + "|" + TypeCode; }

std::string TMedlemSearchFilter::Caption(std::uint16_t Lan) const {
  std::string caption;
  if (HasLetter(Letters, 'A')) caption += LanString(Lan, "¦Alle¦All¦¦ ");
  if (HasLetter(Letters, 'I')) caption += LanString(Lan, "¦Inaktive¦Inactive¦¦ ");
  if (HasLetter(Letters, 'P')) caption += LanString(Lan, "¦produsenter¦producers¦¦ ");
  if (HasLetter(Letters, 'K')) caption += LanString(Lan, "¦kunder¦customers¦¦ ");
  return TrimTrailing(caption);
}

std::vector<std::int32_t> RestrictionRecNos(const std::string& Text) {
  std::vector<std::int32_t> out;
  std::size_t start = 0;
  // The comparison is <= because start equals the size after a trailing comma; substr then gives
  // an empty item and the loop ends. "12, 15," yields 12 and 15.
  while (start <= Text.size()) {
    const std::size_t comma = Text.find(',', start);
    const std::string item =
        TrimText(Text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    std::int32_t n = 0;
    // The digit test comes before the parsing, so signs, decimals and inner blanks rule an item
    // out. Zero is left out as well, as it is no record number.
    if (!item.empty() && item.find_first_not_of("0123456789") == std::string::npos &&
        ParseIntText(item, n) && n > 0)
      out.push_back(n);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

std::string CurrentUserCustomerRestriction() {
  if (!LoginProfile.SubPacker || CurrentUser.RecNo <= 0) return {};
  TdbView* users = TableList.Find(kUserTable);
  // GetRecord fills a TUserRecord through a plain pointer, so the table's record size must equal
  // the size of that struct before it is called.
  if (users == nullptr || users->RecordSize != static_cast<std::int32_t>(sizeof(TUserRecord)))
    return {};
  TUserRecord record{};
  if (!users->GetRecord(CurrentUser.RecNo, &record)) return {};
  const std::string text = record.CustomerFps.get();
  return StrIsBlank(text) ? std::string() : text;
}

// ---------------------------------------------------------------------------
// TMedlemSearch

TMedlemSearch::TMedlemSearch(QWidget* Owner, TdbView* Table, std::int16_t OversiktNr,
                             const std::string& Filter, std::int32_t PresetRecNo,
                             std::int32_t Param)
    : TdbSelectForm(Owner, Table, MedlemView::SearchType, OversiktNr, 1, Param, 0, PresetRecNo,
                    ParseMedlemSearchFilter(Filter).RequestText(), false, false),
      filter_(ParseMedlemSearchFilter(Filter)),
      chosenRecNo_(PresetRecNo) {
  // The filter text is parsed twice in the initialiser list because the base class needs the
  // request text before filter_ has been constructed.
  setObjectName("MedlemSearch");
  // One caption for all three languages: the current language's.
  const std::string caption = filter_.Caption(CurrentLan);
  SetLanCaptions(caption, caption, caption);

  BtnAlle = new TMyBitBtn("Alle", "All", "", MsgPanel);
  BtnAlle->setObjectName("BtnAlle");
  BtnAlle->setGeometry(BtnSelect->geometry().right() + 5, 4, 100, 25);
  // Qt lets Enter press an auto-default button in a dialog. Switching that off keeps Enter from
  // choosing "no member" by way of this button.
  BtnAlle->setAutoDefault(false);
  BtnAlle->SetModalResult(kMedlemSearchAllResult);
  // The button exists even without the letter V, so SetRemoveCaption can be called whatever the
  // filter was.
  BtnAlle->setVisible(filter_.ShowAll);
  connect(BtnAlle, &QPushButton::clicked, this, [this] { BtnAlleClick(); });

  // "Velg" gives the member of the current line.
  disconnect(BtnSelect, &QPushButton::clicked, this, nullptr);
  connect(BtnSelect, &QPushButton::clicked, this, [this] { BtnVelgClick(); });
  BtnHelp->hide();
  BtnSelectAll->hide();
  BtnRemove->hide();

  // A limited sub-packer sees only the members its user may deal with.
  ApplyRestriction(CurrentUserCustomerRestriction());

  View->PrintLayouts = "WE";
  ToolBar->hide();
  EText->clear();
  // Comes after the restriction, so the preset is looked up among the lines that remain.
  SelectPreset();
}

std::int32_t TMedlemSearch::Execute(QWidget* Owner, TdbView* Table, std::int16_t OversiktNr,
                                    const std::string& Filter, std::int32_t& RecNo,
                                    std::int32_t Param) {
  auto* form = new TMedlemSearch(Owner, Table, OversiktNr, Filter, RecNo, Param);
  // The form must outlive its closing, because ChosenRecNo is read after ShowModal returns. That
  // makes the delete below this function's duty.
  form->SetFreeOnClose(false);
  const std::int32_t result = form->ShowModal();
  // With any other result RecNo keeps the caller's value, even though the form was given it as the
  // preset.
  if (result == mrOk || result == kMedlemSearchAllResult) RecNo = form->ChosenRecNo();
  delete form;
  return result;
}

void TMedlemSearch::ApplyRestriction(const std::string& Restriction) {
  // A blank restriction leaves the list whole. A text that is not blank but holds no usable number
  // gives an empty allowed list, and then every line is removed.
  if (StrIsBlank(Restriction)) return;
  std::vector<std::int32_t> allowed = RestrictionRecNos(Restriction);
  // binary_search below needs the numbers in ascending order, and the restriction text may hold
  // them in any order.
  std::sort(allowed.begin(), allowed.end());
  View->HoldUpdates();
  // Runs from the bottom up, since deleting a line moves the ones after it and would make an
  // upward count skip lines.
  for (std::int32_t line = View->LineCount() - 1; line >= 0; --line) {
    if (!std::binary_search(allowed.begin(), allowed.end(), View->LineFp(line)))
      View->DeleteLine(line);
  }
  View->ReleaseUpdates();
}

void TMedlemSearch::SelectPreset() {
  // Zero and -1 both mean that there is no member to look for.
  if (chosenRecNo_ > 0) SelectFp(chosenRecNo_);
}

// Only the caption changes: the button still gives result 8 and record number -1, and it is still
// shown only with the letter V.
void TMedlemSearch::SetRemoveCaption() { BtnAlle->SetCaptions("Fjern", "Remove", ""); }

void TMedlemSearch::BtnVelgClick() {
  // Needs exactly one selected line, and one that stands for a record. Otherwise the click does
  // nothing and the dialog stays open.
  if (View->SelectedCount() != 1 || View->CurrentFp() <= 0) return;
  chosenRecNo_ = View->CurrentFp();
  SetModalResult(mrOk);
  // Setting the modal result is enough for a modal form; one shown in another way has to be closed
  // here.
  if (!ShownModally()) close();
}

void TMedlemSearch::BtnAlleClick() {
  // Replaces a preset number too, so a caller that reads ChosenRecNo after "Alle" does not get the
  // old member back.
  chosenRecNo_ = -1;
  SetModalResult(kMedlemSearchAllResult);
  if (!ShownModally()) close();
}

void TMedlemSearch::FormShow() {
  TdbSelectForm::FormShow();
  // Repeats the selection made in the constructor, so that the preset is current after the base
  // class's own show step as well.
  SelectPreset();
  ViewListSelChanged();
}

void TMedlemSearch::ListClicked(std::int32_t, std::int32_t) { ViewListSelChanged(); }

void TMedlemSearch::ListDoubleClicked(std::int32_t, std::int32_t Fp) {
  // Lines without a record number are ignored; the rest goes through the same checks as the "Velg"
  // button.
  if (Fp > 0) BtnVelgClick();
}

void InstallMedlemSearch() {
  // The handler reads dBMedlem when a search is started, not when it is installed. Its single
  // return value cannot tell "Alle" from a cancelled search: both give 0.
  TdBMedlem::Selector().Set([](TEntityWindow* Owner, const std::string& Filter,
                               std::int16_t ViewNo, std::int32_t Param) -> std::int32_t {
    if (!CheckWired(dBMedlem != nullptr, "the member table of the member search")) return 0;
    std::int32_t recNo = 0;
    const std::int32_t result =
        TMedlemSearch::Execute(WindowWidget(Owner), dBMedlem, ViewNo, Filter, recNo, Param);
    return result == mrOk && recNo > 0 ? recNo : 0;
  });
}

// ---------------------------------------------------------------------------
// The check lists

TDlgCheckList::TDlgCheckList(QWidget* Owner) : TMyLanForm2(Owner) {
  resize(420, 460);
  CheckList = new QListWidget(Panel1);
  CheckList->setObjectName("CheckList");
  auto* layout = new QVBoxLayout(Panel1);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(CheckList);
}

TDlgCheckList::~TDlgCheckList() = default;

void TDlgCheckList::Fill(std::unique_ptr<TStrFpList> Lines, const std::string& Chosen) {
  // The dialog takes over the list and keeps it, because ItemRecNo looks up record numbers in it
  // later.
  lines_ = std::move(Lines);
  CheckList->clear();
  rows_.clear();
  if (!lines_) return;
  if (lines_->Count() > 1) lines_->SortByColumn(FirstOwnColumn(*lines_), true);
  // A line is ticked when it is one of the chosen lines (a whole line, so
  // that member 1 is not ticked because member 11 was chosen).
  std::set<std::string> chosen;
  for (const std::string& line : ChosenLinesOf(Chosen)) chosen.insert(UpperText(line));
  for (std::int32_t row = 0; row < lines_->Count(); ++row) {
    // Skips separator lines, which carry no record. A line that has a record number is kept even
    // if the flag is set.
    if (lines_->GetFp(row) <= 0 && (lines_->GetFlags(row) & LineSeparatorFlag) != 0) continue;
    const std::string text = ItemTextOfRow(row);
    if (StrIsBlank(text)) continue;
    // Giving the list widget as parent appends the item to it and hands over ownership.
    auto* item = new QListWidgetItem(Q(text), CheckList);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(chosen.count(UpperText(TrimText(text))) ? Qt::Checked : Qt::Unchecked);
    // Must be done once for each item added, so that index i in the check list and in rows_ mean
    // the same line. If row 1 is skipped, the second check box maps to row 2.
    rows_.push_back(row);
  }
}

std::string TDlgCheckList::ItemTextOfRow(std::int32_t Row) const {
  // 1000 serves as "no limit": the loop in CheckItemText stops at the end of the line.
  return CheckItemText(*lines_, Row, 1000);
}

std::int32_t TDlgCheckList::Count() const { return CheckList->count(); }

std::string TDlgCheckList::ItemText(std::int32_t Index) const {
  // QListWidget::item gives null for an index out of range, so the accessors answer with an empty
  // text or false instead of failing.
  const QListWidgetItem* item = CheckList->item(Index);
  return item ? item->text().toStdString() : std::string();
}

std::int32_t TDlgCheckList::ItemRecNo(std::int32_t Index) const {
  if (Index < 0 || static_cast<std::size_t>(Index) >= rows_.size() || !lines_) return 0;
  return lines_->GetFp(rows_[static_cast<std::size_t>(Index)]);
}

bool TDlgCheckList::IsChecked(std::int32_t Index) const {
  const QListWidgetItem* item = CheckList->item(Index);
  return item && item->checkState() == Qt::Checked;
}

void TDlgCheckList::SetChecked(std::int32_t Index, bool Checked) {
  if (QListWidgetItem* item = CheckList->item(Index))
    item->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
}

std::string TDlgCheckList::CheckedTexts() const {
  std::string out;
  for (std::int32_t i = 0; i < Count(); ++i)
    if (IsChecked(i)) out += ItemText(i) + "\r\n";
  // Removes the CR LF after the last text. The result can be passed as Chosen the next time, since
  // Fill splits it into the same lines.
  return TrimTrailingBreaks(out);
}

// ---------------------------------------------------------------------------
// TDlgSelectMultiMedlem

TDlgSelectMultiMedlem::TDlgSelectMultiMedlem(QWidget* Owner, const std::string& ChosenLines,
                                             const std::string& MainGroup, const std::string& Area,
                                             const std::string& SalesOrg,
                                             const std::string& TypeCode)
    : TDlgCheckList(Owner) {
  setObjectName("DlgSelectMultiMedlem");
  SetLanCaptions("Velg medlemmer", "Select members", "Vel medlemer");
  // The layout of the member overview's filter: flags (none), type, sales
  // organisation, area and main group.
  const std::string filter = "|" + TrimText(TypeCode) + "|" + TrimText(SalesOrg) + "|" +
                             TrimText(Area) + "|" + TrimText(MainGroup);
  auto lines = std::make_unique<TStrFpList>();
  if (TdbView* members = TableList.Find("Medlem"))
    members->RequestList(MedlemView::SearchType, MedlemView::CheckList, 1, 0, 0, 0, filter, *lines);
  // Called from this constructor's body rather than the base class's, because only here does the
  // virtual ItemTextOfRow reach this class's version.
  Fill(std::move(lines), ChosenLines);
}

std::string TDlgSelectMultiMedlem::ItemTextOfRow(std::int32_t Row) const {
  // Chosen lines are matched by this text, so changing the number of columns would leave lines
  // stored earlier unticked.
  return CheckItemText(*lines_, Row, kMemberTextColumns);
}

void TDlgSelectMultiMedlem::GetCheckedLines(std::string& Text) const { Text = CheckedTexts(); }

void TDlgSelectMultiMedlem::GetCheckedRecNos(std::string& Text) const {
  Text.clear();
  // The numbers follow the order of the check boxes: ticking 12 and 15 gives a text such as
  // "12,15,", a form that RestrictionRecNos can read.
  for (std::int32_t i = 0; i < Count(); ++i)
    if (IsChecked(i)) Text += std::to_string(ItemRecNo(i)) + ",";
  Text = TrimTrailing(Text);
}

// ---------------------------------------------------------------------------
// TDlgSelectMultiFK

TDlgSelectMultiFK::TDlgSelectMultiFK(QWidget* Owner, const std::string& ChosenCodes,
                                     const std::string& Category)
    : TDlgCheckList(Owner) {
  setObjectName("DlgSelectMultiFK");
  SetLanCaptions("Velg koder", "Select codes", "Vel kodar");
  auto lines = std::make_unique<TStrFpList>();
  // The category is trimmed and cut to length 2 before the request. Without the code table the
  // list stays empty and the dialog shows no codes.
  if (dBFK != nullptr) dBFK->ListCodes(Utf8Left(TrimText(Category), 2), *lines, 101);
  Fill(std::move(lines), ChosenCodes);
}

void TDlgSelectMultiFK::GetCheckedCodes(std::string& Text) const { Text = CheckedTexts(); }

std::string TDlgSelectMultiFK::ItemTextOfRow(std::int32_t Row) const {
  // The title depends on the language, so both are tried before falling back to the first own
  // column. The text must be the bare code, as it is compared with ChosenCodes and returned by
  // GetCheckedCodes.
  std::int32_t col = lines_->FindColumnByTitle("Kode");
  if (col < 0) col = lines_->FindColumnByTitle("Code");
  if (col < 0) col = FirstOwnColumn(*lines_);
  return TrimText(lines_->SubString(Row, col));
}

std::int32_t SearchMedlem(QWidget* Owner, TdbView* Table, std::int16_t OversiktNr,
                          const std::string& Filter, std::int32_t& RecNo, std::int32_t Param) {
  return TMedlemSearch::Execute(Owner, Table, OversiktNr, Filter, RecNo, Param);
}

bool SearchMemberRecord(QWidget* Owner, TdbView* Table, std::int32_t CurrentFp,
                        const std::function<void(const TMedlemRecord* Chosen)>& Chosen,
                        const std::string& Filter) {
  if (!Table) return false;
  std::int32_t recNo = CurrentFp;
  const std::int32_t result = SearchMedlem(Owner, Table, MedlemView::SearchDialog, Filter, recNo);
  // Tested before the check on recNo, because "Alle" sets recNo to -1 and would otherwise look
  // like a cancelled search. A null record tells the callback that no member was chosen, and the
  // function still returns true.
  if (result == 8) {
    Chosen(nullptr);
    return true;
  }
  if (result != mrOk || recNo <= 0) return false;
  auto m = std::make_unique<TMedlemRecord>();
  std::memset(static_cast<void*>(m.get()), 0, sizeof *m);
  if (!Table->GetRecord(recNo, m.get())) return false;
  // The record is freed when this function returns, so the callback must copy what it needs and
  // not keep the pointer.
  Chosen(m.get());
  return true;
}

#include "moc_MedlemSearch.cpp"
