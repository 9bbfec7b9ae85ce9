// The record edit form base.

#include "ui/forms/UdBEdit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QScrollArea>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/entity/LinkTables.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/uLogging.h"
#include "foundation/net/dBLink.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/SmallDialogs.h"
#include "ui/forms/UViewForm.h"
#include "ui/grid/MyView.h"

namespace {

QString Q(const std::string& Text) { return QString::fromStdString(Text); }

constexpr const char* kFieldNotFilled =
    "¦Felt er ikke fyllt ut¦Field not filled in¦Felt er ikkje fyllt ut¦¦";
constexpr const char* kAllYellowFields =
    "¦Alle gule felt skal fylles ut¦All yellow fields to be filled in¦Alle gule felt skal fyllast "
    "ut¦¦";
// The property of a required field that says where its choices are kept.
constexpr const char* kRequiredWhere = "RequiredWhere";
constexpr const char* kSavedAfter =
    "¦Data er lagret og skriverettighet er fjernet etter¦Data is saved and write permission "
    "removed after¦Data er lagra og skriverettighet er fjerna etter¦¦ ";
constexpr const char* kNotChangedAfter =
    "¦Data er ikke endret og skriverettighet er fjernet etter¦Data is not changed and write "
    "permission removed after¦Data er ikkje endra og skriverettighet er fjerna etter¦¦ ";
constexpr const char* kNotSavedAfter =
    "¦Data er ikke lagret (felt mangler eller er feil) og skriverettighet er fjernet "
    "etter¦Data is not saved (fields missing or wrong) and write permission removed "
    "after¦Data er ikkje lagra (felt manglar eller er feil) og skriverettighet er fjerna "
    "etter¦¦ ";
constexpr const char* kMinutes = " ¦minutter¦minutes¦¦";

// The property that keeps a control's own colour while the form shows it
// read-only, so that the editable look brings back the required-field
// colour.
constexpr const char* kOwnColorProperty = "dBEditOwnColor";

// The window of a grid (the owner of forms opened from a bare grid).
QWidget* GridWindow(TLinkView* Grid) {
  auto* w = dynamic_cast<QWidget*>(Grid);
  return w != nullptr ? w->window() : nullptr;
}

// Every control of a form (at any depth, not those of other windows, not
// the parts of compound controls).
std::vector<QWidget*> FormControls(QWidget* Form) {
  std::vector<QWidget*> out;
  for (QWidget* w : Form->findChildren<QWidget*>()) {
    if (w->isWindow() || w->window() != Form) continue;
    bool part = false;
    for (QWidget* p = w->parentWidget(); p != nullptr && p != Form; p = p->parentWidget())
      if (qobject_cast<QComboBox*>(p) ||
          (qobject_cast<QAbstractScrollArea*>(p) && !qobject_cast<QScrollArea*>(p)) ||
          qobject_cast<QAbstractButton*>(p))
        part = true;
    if (!part) out.push_back(w);
  }
  return out;
}

// The background colour of a control, as the family's controls keep it or
// as its palette shows it.
TColorValue ColorOf(const QWidget* W) {
  if (auto* e = qobject_cast<const TMyEdit*>(W)) return e->Color();
  if (auto* m = qobject_cast<const TMyMaskEdit*>(W)) return m->Color();
  if (auto* mm = qobject_cast<const TMyMemo*>(W)) return mm->Color();
  if (auto* c = qobject_cast<const TMyCheck*>(W)) return c->Color();
  return W->palette().color(QPalette::Base).rgba();
}

void PaintControl(QWidget* W, TColorValue Color) {
  if (auto* e = qobject_cast<TMyEdit*>(W)) return e->SetColor(Color);
  if (auto* m = qobject_cast<TMyMaskEdit*>(W)) return m->SetColor(Color);
  if (auto* mm = qobject_cast<TMyMemo*>(W)) return mm->SetColor(Color);
  if (auto* c = qobject_cast<TMyCheck*>(W)) return c->SetColor(Color);
  QPalette p = W->palette();
  p.setColor(QPalette::Base, ToQColor(Color));
  p.setColor(QPalette::Button, ToQColor(Color));
  W->setPalette(p);
}

// Edit-like controls: made read-only. Choice controls: disabled.
bool IsEditLike(const QWidget* W) {
  return qobject_cast<const QLineEdit*>(W) != nullptr ||
         qobject_cast<const QPlainTextEdit*>(W) != nullptr ||
         qobject_cast<const QTextEdit*>(W) != nullptr;
}
bool IsChoiceLike(const QWidget* W) {
  return qobject_cast<const QComboBox*>(W) != nullptr ||
         qobject_cast<const QAbstractItemView*>(W) != nullptr ||
         qobject_cast<const QCheckBox*>(W) != nullptr ||
         qobject_cast<const QRadioButton*>(W) != nullptr;
}
bool EditReadOnly(const QWidget* W) {
  if (auto* e = qobject_cast<const QLineEdit*>(W)) return e->isReadOnly();
  if (auto* p = qobject_cast<const QPlainTextEdit*>(W)) return p->isReadOnly();
  if (auto* t = qobject_cast<const QTextEdit*>(W)) return t->isReadOnly();
  return false;
}
void SetEditReadOnly(QWidget* W, bool ReadOnly) {
  if (auto* e = qobject_cast<QLineEdit*>(W)) return e->setReadOnly(ReadOnly);
  if (auto* p = qobject_cast<QPlainTextEdit*>(W)) return p->setReadOnly(ReadOnly);
  if (auto* t = qobject_cast<QTextEdit*>(W)) return t->setReadOnly(ReadOnly);
}

// The value text of a control for the required-field check; false for a
// control that has no value of that kind.
bool ValueTextOf(const QWidget* W, std::string& Text) {
  if (auto* d = qobject_cast<const TMyDate*>(W)) {
    Text = d->GetDayNumber() == 0 ? std::string() : d->text().toStdString();
    return true;
  }
  if (auto* dt = qobject_cast<const TMyDateTime*>(W)) {
    Text = dt->GetDateTime() == 0 ? std::string() : dt->text().toStdString();
    return true;
  }
  if (auto* t = qobject_cast<const TMyTime*>(W)) {
    Text = t->GetMinutes() == 0 ? std::string() : t->text().toStdString();
    return true;
  }
  if (auto* m = qobject_cast<const TMyMaskEdit*>(W)) {
    // Another masked field: its text without the mask's blanks.
    Text = m->text().toStdString();
    return true;
  }
  if (auto* e = qobject_cast<const QLineEdit*>(W)) {
    Text = e->text().toStdString();
    return true;
  }
  if (auto* c = qobject_cast<const QComboBox*>(W)) {
    Text = c->currentText().toStdString();
    return true;
  }
  if (auto* p = qobject_cast<const QPlainTextEdit*>(W)) {
    Text = p->toPlainText().toStdString();
    return true;
  }
  if (auto* t = qobject_cast<const QTextEdit*>(W)) {
    Text = t->toPlainText().toStdString();
    return true;
  }
  return false;
}

// The first blank control painted in the required-field colour among the
// enabled, visible controls; null when every required field is filled.
QWidget* FirstBlankRequired(QWidget* Form) {
  for (QWidget* w : FormControls(Form)) {
    if (!w->isEnabled() || !w->isVisibleTo(Form)) continue;
    std::string text;
    if (!ValueTextOf(w, text)) continue;
    if (ColorOf(w) == RequiredFieldColor && StrIsBlank(text)) return w;
  }
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Creation

TdBEdit::TdBEdit(QWidget* Owner, TLinkView* Grid, TdbView* Table, std::int16_t TableNo,
                 const void* Record, const std::string& Caption)
    : TMyOverlappedForm(Owner != nullptr ? Owner : GridWindow(Grid)),
      table_(Table),
      tableNo_(TableNo),
      createCaption_(Caption) {
  const std::int32_t size = Table != nullptr ? Table->RecordSize : RecordHeaderSize;
  record_.assign(static_cast<std::size_t>(size), 0);
  if (Record != nullptr)
    std::memcpy(record_.data(), Record, record_.size());
  else if (Table != nullptr)
    Table->InitRecord(record_.data());

  SourceGrid = Grid;
  if (SourceGrid != nullptr) {
    SourceRow = GridCurrentRow();
    SourceLineFp = SourceGrid->LinkLines().GetFp(SourceRow);
  }
  const std::uint8_t flags = HeaderFlags(record_.data());
  IsNew = HeaderRecNo(record_.data()) <= 0 || (flags & RecFlagCopy) != 0;
  if (IsNew) SetHeaderFlags(record_.data(), static_cast<std::uint8_t>(flags | RecFlagNew));

  // Forms opened from a read-only edit form, or from an overview shown
  // read-only, are read-only.
  QWidget* owner = parentWidget();
  if (auto* ownerEdit = dynamic_cast<TdBEdit*>(owner); ownerEdit != nullptr)
    readOnlyOwner_ = ownerEdit->ReadOnly();
  else if (auto* ownerView = dynamic_cast<TViewForm*>(owner); ownerView != nullptr)
    readOnlyOwner_ = ownerView->ReadOnlyView;
  readOnly_ = readOnlyOwner_;

  SetKeyPreview(false);
  resize(265, 188);

  CloseBtn = new TMyBitBtn("&Avbryt", "&Cancel", "", this);
  CloseBtn->setObjectName("CloseBtn");
  CloseBtn->SetHints("Lukker uten å lagre", "Closes without saving", "");
  CloseBtn->setGeometry(8, 160, 75, 25);
  SetAnchors(CloseBtn, akLeft | akBottom);

  OKBtn = new TMyBitBtn("&Lagre", "&Save", "&Lagra", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->SetHints("Lagrer og lukker", "Save and close", "");
  OKBtn->setGeometry(88, 160, 75, 25);
  OKBtn->setDefault(true);
  OKBtn->setAutoDefault(true);
  OKBtn->SetUserLevel(3);
  SetAnchors(OKBtn, akLeft | akBottom);

  // The number fields are checked before the form's own save steps run
  // (those may already write to the server).
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    if (CheckNumberFields(this)) OKBtnClick(OKBtn);
  });
  connect(CloseBtn, &QPushButton::clicked, this, [this] { CloseBtnClick(); });

  IsRecLockedTimer = new QTimer(this);
  IsRecLockedTimer->setInterval(LockTimerInterval);
  connect(IsRecLockedTimer, &QTimer::timeout, this, [this] { IsRecLockedTimerTimer(); });

  lastBottomButton_ = OKBtn;
  editClock_ = NowDateTime();
  const std::string word = HeaderRecNo(record_.data()) > 0 ? "¦Forandre¦Edit¦Endre" : "¦Ny¦New¦Ny";
  baseCaption_ = LanString(CurrentLan, word) + " " +
                 (table_ != nullptr ? LanString(CurrentLan, table_->Caption1) : std::string());
  SetCaption(baseCaption_);
}

TdBEdit::~TdBEdit() {
  IsRecLockedTimer->stop();
  if (!closed_) {
    closed_ = true;
    try {
      EditDone(1);
    } catch (...) {
    }
    if (LinkSource != nullptr && LinkSource->LinkTable != nullptr)
      LinkSource->LinkTable->CloseLink(this);
    else if (table_ != nullptr)
      table_->CloseEditForm(this, this);
  }
}

void TdBEdit::FormCreated() {
  if (created_) return;
  created_ = true;
  AfterFormCreate();
  lastBottomButton_ = FindLastBottomButton();
  const std::string word = HeaderRecNo(record_.data()) > 0 ? "¦Forandre¦Edit¦Endre" : "¦Ny¦New¦Ny";
  baseCaption_ = LanString(CurrentLan, word) + " " +
                 (table_ != nullptr ? LanString(CurrentLan, table_->Caption1) : std::string());
  SetCaption(baseCaption_);
  if (table_ != nullptr && table_->TextKey > 0 && textButton_ == nullptr) AddTextButton();
}

TMyBitBtn* TdBEdit::FindLastBottomButton() const {
  TMyBitBtn* last = OKBtn;
  for (QWidget* w : DirectChildren(OKBtn->parentWidget())) {
    auto* b = qobject_cast<TMyBitBtn*>(w);
    if (b == nullptr || b->isHidden() || b->y() != OKBtn->y()) continue;
    if (b->x() > last->x()) last = b;
  }
  return last;
}

void TdBEdit::SetFormPosition(std::int32_t Left, std::int32_t Top) { move(Left, Top); }

void TdBEdit::RestartEditClock() { editClock_ = NowDateTime(); }

bool TdBEdit::ForceSaveOnClose(void*, std::string& Message) {
  Message.clear();
  return false;
}

// ---------------------------------------------------------------------------
// Buttons

TMyBitBtn* TdBEdit::AddButton(const std::string& Caption1, const std::string& Caption2,
                              const std::string& Caption3, int Tag, int Width) {
  TMyBitBtn* last = lastBottomButton_ != nullptr ? lastBottomButton_ : OKBtn;
  auto* b = new TMyBitBtn(Caption1, Caption2, Caption3, last->parentWidget());
  b->setAutoDefault(false);
  b->setDefault(false);
  b->SetTag(Tag);
  b->setObjectName(Q("Btn" + std::to_string(last->x() + last->width() + ButtonGap)));
  b->SetLan(CurrentLan);
  PlaceBottomButton(b, Width > 0 ? Width : ButtonWidth);
  connect(b, &QPushButton::clicked, this, [this, b] { ButtonClick(b); });
  return b;
}

TMyBitBtn* TdBEdit::AddFormButton(const std::string& Name, const char* Bokmal,
                                  const char* English, const char* Nynorsk,
                                  std::function<void()> OnClick, int MinWidth) {
  TMyBitBtn* last = lastBottomButton_ != nullptr ? lastBottomButton_ : OKBtn;
  auto* b = new TMyBitBtn(Bokmal, English, Nynorsk, last->parentWidget());
  b->setAutoDefault(false);
  b->setDefault(false);
  b->setObjectName(Q(Name));
  // As wide as the widest of its captions.
  int width = MinWidth > 0 ? MinWidth : ButtonWidth;
  for (int lan = 1; lan <= 3; ++lan) {
    b->SetLan(lan);
    width = std::max(width, b->sizeHint().width());
  }
  b->SetLan(CurrentLan);
  PlaceBottomButton(b, width);
  if (OnClick) connect(b, &QPushButton::clicked, this, std::move(OnClick));
  return b;
}

void TdBEdit::PlaceBottomButton(TMyBitBtn* B, int Width) {
  TMyBitBtn* last = lastBottomButton_ != nullptr ? lastBottomButton_ : OKBtn;
  B->setGeometry(last->x() + last->width() + ButtonGap, last->y(), Width, last->height());
  SetAnchors(B, AnchorsOf(last));
  B->show();
  lastBottomButton_ = B;
  // The form grows to hold its buttons.
  const int right = B->x() + B->width() + 8;
  if (right > width()) {
    const bool was = AdjustingSize();
    SetAdjustingSize(true);
    resize(right, height());
    SetAdjustingSize(was);
  }
}

void TdBEdit::ButtonClick(TMyBitBtn* Button) {
  if (Button == nullptr || table_ == nullptr) return;
  table_->ButtonMessage(Button->Tag(), this);
}

TMyBitBtn* TdBEdit::AddPrintButton() {
  printButton_ = AddButton("&Skriv", "&Print", "&Skriv", TdbView::TagPrintRecord, 68);
  return printButton_;
}

TMyBitBtn* TdBEdit::AddTextButton() {
  const std::int32_t fp = HeaderRecNo(record_.data());
  const bool hasText = fp > 0 && table_ != nullptr && CurrentUser.CompressionLevel != 3 &&
                       table_->HasText(fp);
  if (hasText)
    textButton_ = AddButton("&Tekst(*)", "&Text(*)", "&Tekst(*)", TdbView::TagTextFromEditForm, 0);
  else
    textButton_ = AddButton("&Tekst", "&Text", "&Tekst", TdbView::TagTextFromEditForm, 0);
  return textButton_;
}

void TdBEdit::SetTextButtonCaption(const std::string& Text) {
  if (textButton_ == nullptr) return;
  textButton_->setText(Q(Text));
}

bool TdBEdit::AddPrevNextButtons() {
  if (HeaderRecNo(record_.data()) <= 0 || SourceGrid == nullptr) return false;
  if (prevButton_ == nullptr) {
    prevButton_ = AddButton("&<", "&<", "&<", TagPrev, 24);
    prevButton_->SetUserLevel(-2);
    disconnect(prevButton_, &QPushButton::clicked, this, nullptr);
    connect(prevButton_, &QPushButton::clicked, this, [this] { PrevRecord(); });
  }
  if (nextButton_ == nullptr) {
    nextButton_ = AddButton("&>", "&>", "&>", TagNext, 24);
    nextButton_->SetUserLevel(-2);
    disconnect(nextButton_, &QPushButton::clicked, this, nullptr);
    connect(nextButton_, &QPushButton::clicked, this, [this] { NextRecord(); });
  }
  EnablePrevNext();
  return true;
}

void TdBEdit::EnablePrevNext() {
  if (prevButton_ == nullptr || nextButton_ == nullptr || SourceGrid == nullptr) return;
  const std::int32_t row = GridCurrentRow();
  const std::int32_t count = SourceGrid->LinkLines().Count();
  prevButton_->setEnabled(row > 0);
  nextButton_->setEnabled(row >= 0 && row < count - 1);
}

std::int32_t TdBEdit::GridCurrentRow() const {
  if (SourceGrid == nullptr) return -1;
  if (auto* view = dynamic_cast<TView*>(SourceGrid); view != nullptr && view->CurrentLine() >= 0)
    return view->CurrentLine();
  // A grid without a current line: the row the form remembered, else the
  // first selected line.
  const TStrFpList& lines = SourceGrid->LinkLines();
  if (SourceRow >= 0 && SourceRow < lines.Count()) return SourceRow;
  for (std::int32_t row = 0; row < lines.Count(); ++row)
    if (lines.IsSelected(row)) return row;
  return -1;
}

// ---------------------------------------------------------------------------
// The edit state

void TdBEdit::UpdateEditState() {
  void* record = record_.data();
  const TRecordHeader h = RecordHeaderOf(record);
  std::string baseText;
  if (table_ != nullptr) table_->EditCaption(record, baseText);
  baseText = LanString(CurrentLan, baseText);
  std::string reason;
  bool editable = true;
  const int level = CurrentUser.Level;

  if (table_ != nullptr && table_->OfficeOnly) {
    reason = "¦DATABASE LÅST¦DATBASE LOCKED - NO EDIT¦¦DATABASE LÅST¦¦";
    editable = false;
  } else if (readOnlyOwner_) {
    reason = "¦DATA KAN IKKE ENDRES HER¦NO EDIT HERE¦DATA KAN IKKJE ENDRAST HER¦¦";
    editable = false;
  } else if (h.RecNo > 0 && static_cast<std::uint32_t>(h.SysId) != SystemId &&
             (VersionInfo.LockOtherSystems ||
              (VersionInfo.ReadOnlySystemId != 0 && h.SysId == VersionInfo.ReadOnlySystemId))) {
    reason = VersionInfo.LockOtherSystems ? VersionInfo.OtherSystemText
                                          : VersionInfo.ReadOnlySystemText;
    readOnly_ = true;
    editable = false;
  } else if (h.RecNo > 0 && (h.Flags & RecFlagLocked) == 0) {
    std::string name, department, address;
    bool locked = false;
    if (table_ != nullptr) table_->GetLockedBy(h.RecNo, name, department, address, locked);
    reason = "¦LÅST AV¦LOCKED BY¦LÅST AV¦¦ " + name;
    if (address != "127.0.0.1" && !address.empty()) reason += " (" + address + ")";
    if (!StrIsBlank(department)) reason += " " + department;
    editable = false;
    if (level > 9) {
      OKBtn->hide();
      if (unlockButton_ == nullptr) {
        unlockButton_ = new TMyBitBtn("&Lås opp", "&Unlock", "", OKBtn->parentWidget());
        unlockButton_->setObjectName("BtnUnLock");
        unlockButton_->setAutoDefault(false);
        unlockButton_->setGeometry(OKBtn->x(), OKBtn->y(), OKBtn->width(), OKBtn->height());
        SetAnchors(unlockButton_, AnchorsOf(OKBtn));
        unlockButton_->SetTag(TdbView::TagLockInfo);
        unlockButton_->SetUserLevel(-2);
        connect(unlockButton_, &QPushButton::clicked, this, [this] { ButtonClick(unlockButton_); });
      }
      unlockButton_->SetLan(CurrentLan);
      unlockButton_->show();
    }
  } else if (level < std::abs(OKBtn->UserLevel())) {
    reason = "(¦Ikke brukernivå til å endre¦No edit permission¦Ikkje brukernivå til å endra¦¦)";
    editable = false;
  } else if (table_ != nullptr && !table_->CanEdit(this, SourceGrid, record, reason)) {
    editable = false;
  }

  if (level > 10)
    baseText += " (fp=" + std::to_string(h.RecNo) + " " + std::to_string(h.SysId) + "-" +
                std::to_string(h.RecId) + ")";

  if (editable) {
    if (unlockButton_ != nullptr) unlockButton_->hide();
    OKBtn->show();
    OKBtn->SetUserLevel(std::abs(OKBtn->UserLevel()));
    OKBtn->setEnabled(true);
    SetCaption(baseText);
    SetControlsEditable();
    readOnly_ = false;
  } else {
    OKBtn->setEnabled(false);
    if (OKBtn->UserLevel() > 0) OKBtn->SetUserLevel(-OKBtn->UserLevel());
    SetCaption(baseText + " - " + LanString(CurrentLan, reason));
    if (table_ != nullptr && TdbView::IsLockedByMe(record)) table_->UnlockRecord(record);
    SetControlsReadOnly();
    readOnly_ = true;
    CloseBtn->setEnabled(true);
  }
}

void TdBEdit::SetControlsReadOnly() {
  for (QWidget* w : FormControls(this)) {
    if (IsEditLike(w)) {
      if (EditReadOnly(w)) continue;
      SetEditReadOnly(w, true);
    } else if (IsChoiceLike(w)) {
      if (!w->isEnabled()) continue;
      w->setEnabled(false);
    } else {
      continue;
    }
    if (!w->property(kOwnColorProperty).isValid())
      w->setProperty(kOwnColorProperty, static_cast<unsigned>(ColorOf(w)));
    PaintControl(w, kEditReadOnlyColor);
  }
}

void TdBEdit::SetControlsEditable() {
  for (QWidget* w : FormControls(this)) {
    if (!IsEditLike(w) && !IsChoiceLike(w)) continue;
    if (ColorOf(w) != kEditReadOnlyColor) continue;
    if (IsEditLike(w))
      SetEditReadOnly(w, false);
    else
      w->setEnabled(true);
    // The control's own colour comes back (the required-field colour of a
    // required field); a control without one gets the window colour.
    const QVariant own = w->property(kOwnColorProperty);
    TColorValue color = own.isValid() ? static_cast<TColorValue>(own.toUInt()) : EditableColor;
    if (color == kParentColor || color == kEditReadOnlyColor) color = EditableColor;
    PaintControl(w, color);
    w->setProperty(kOwnColorProperty, QVariant());
  }
}

void TdBEdit::RememberShownState() {
  shownRecord_ = record_;
  shownForm_ = record_;
  FormToRecord(shownForm_.data());
}

bool TdBEdit::ChangedSinceShown() {
  if (forcedChanged_) return true;
  if (shownForm_.empty()) return IsChanged(record_.data());
  // The controls read into the record as shown: what the form itself makes
  // of a record (a default filled in, a value rounded to what a field
  // shows) is no change of the user's.
  std::vector<std::uint8_t> now = shownRecord_;
  FormToRecord(now.data());
  return now != shownForm_;
}

bool TdBEdit::IsChanged(const void* Record) {
  if (forcedChanged_) {
    changed_ = true;
    return true;
  }
  if (Record == nullptr) Record = record_.data();
  std::vector<std::uint8_t> scratch(static_cast<const std::uint8_t*>(Record),
                                    static_cast<const std::uint8_t*>(Record) + record_.size());
  FormToRecord(scratch.data());
  changed_ = std::memcmp(scratch.data(), Record, record_.size()) != 0;
  return changed_;
}

// ---------------------------------------------------------------------------
// Saving and cancelling

bool TdBEdit::CheckRequiredFields() {
  QWidget* blank = FirstBlankRequired(this);
  if (blank == nullptr) return true;
  // The field may lie on a tab page that is not shown.
  ShowPagesOf(blank);
  blank->setFocus();
  std::string text(kFieldNotFilled);
  text.append("\r\n");
  text.append(kAllYellowFields);
  const QString where = blank->property(kRequiredWhere).toString();
  if (!where.isEmpty()) text.append("\r\n").append(where.toStdString());
  UiBridge().MessageDlg(text, TMsgDlgType::Error, mbOK);
  return false;
}

void SetRequiredWhere(QWidget* Field, const std::string& Where) {
  if (Field != nullptr) Field->setProperty(kRequiredWhere, Q(Where));
}

void TdBEdit::OKBtnClick(QObject* Sender) {
  if (Sender != OKBtn) {
    OKBtn->click();
    return;
  }
  if (closed_ || !OKBtn->isEnabled()) return;
  // A number field holding something that is not a number stops the save:
  // its value would be stored as 0.
  if (!CheckNumberFields(this)) return;
  if (!CheckRequiredFields()) return;
  IsChanged(record_.data());
  if (CanSave()) SaveAndClose(OKBtn);
}

void TdBEdit::SaveAndClose(QObject* Button) {
  (void)Button;
  if (IsNew)
    SetHeaderFlags(record_.data(), static_cast<std::uint8_t>(HeaderFlags(record_.data()) | RecFlagNew));
  if (IsNew && SourceRow < 0) {
    // A new line goes after the line in the middle of the visible part of
    // the grid.
    if (auto* view = dynamic_cast<TView*>(SourceGrid); view != nullptr && view->LineCount() > 0)
      SourceRow = std::min(view->LineCount() - 1, view->TopLine + std::max(0, view->VisibleRows / 2));
  }
  saveFailed_ = false;
  if (LinkSource != nullptr && LinkSource->LinkTable != nullptr) {
    if (!LinkSource->LinkTable->SaveLink(this)) saveFailed_ = true;
  } else if (table_ != nullptr) {
    table_->SaveFromEditForm(this, this);
  }
  if (saveFailed_) return;  // the error was shown; the form stays open
  if (OnEditSaved) OnEditSaved(OKBtn, this);
  EndEdit(mrOk);
  try {
    EditDone(0);
  } catch (...) {
  }
  if (ShownModally())
    SetModalResult(mrOk);
  else
    close();
}

void TdBEdit::EndEdit(std::int32_t) {
  closed_ = true;
  IsRecLockedTimer->stop();
}

std::int32_t TdBEdit::AskKeepChange() {
  TEditKeepChange question(this);
  question.SetFreeOnClose(false);
  return question.ShowModal();
}

void TdBEdit::CloseBtnClick() {
  if (closed_) return;
  std::string message;
  const bool forceSave = ForceSaveOnClose(record_.data(), message);
  if (!forceSave) {
    // Asked whether or not the record can still be saved here: what the
    // form did on the server (a delivery queued or put in a silo) is undone
    // only on the user's yes, and "No" keeps the form and its record.
    if (!CanClose()) return;
    // Asked only when the user changed something: a new record left as it
    // was shown closes without a question.
    if (OKBtn->isEnabled() && IsChanged(record_.data()) && ChangedSinceShown()) {
      const std::int32_t answer = AskKeepChange();
      if (answer == mrYes) {
        if (CheckNumberFields(this)) OKBtnClick(OKBtn);
        return;
      }
      if (answer != mrNo) return;
    }
  }
  // Cancel.
  if (OnEditCancelled) OnEditCancelled(CloseBtn, this);
  if (LinkSource != nullptr && LinkSource->LinkTable != nullptr)
    LinkSource->LinkTable->CloseLink(this);
  else if (table_ != nullptr)
    table_->CloseEditForm(this, this);
  EndEdit(mrCancel);
  try {
    EditDone(1);
  } catch (...) {
  }
  if (ShownModally())
    SetModalResult(mrCancel);
  else
    close();
}

void TdBEdit::UnlockAndClose() {
  closed_ = true;
  closedByUnlock_ = true;
  IsRecLockedTimer->stop();
  if (table_ != nullptr && TdbView::IsLockedByMe(record_.data())) table_->UnlockRecord(record_.data());
  if (ShownModally())
    SetModalResult(mrCancel);
  else
    close();
}

void TdBEdit::FormClose(TCloseAction& Action) {
  if (!closedByUnlock_ && !closed_) {
    // Closed with the close box or Escape while the edit runs: the same
    // path as "&Avbryt", with the same questions. The edit ends only when
    // that path ends it (cancelled, or saved on the user's yes); a "No", a
    // Cancel or a save that failed keeps the form open with its record.
    CloseBtnClick();
    if (!closed_) {
      Action = TCloseAction::None;
      return;
    }
  }
  TMyOverlappedForm::FormClose(Action);
}

// ---------------------------------------------------------------------------
// Browsing

void TdBEdit::PrevRecord() { Browse(-1); }

void TdBEdit::NextRecord() { Browse(+1); }

void TdBEdit::Browse(int Step) {
  if (SourceGrid == nullptr || closed_) return;
  const std::int32_t current = GridCurrentRow();
  const std::int32_t count = SourceGrid->LinkLines().Count();
  const std::int32_t target = current + Step;
  if (current < 0 || target < 0 || target >= count) return;
  if (BrowseViaCaller()) {
    SetModalResult(Step > 0 ? mrBrowseNext : mrBrowsePrev);
    return;
  }

  // The record shown is finished first.
  void* record = record_.data();
  const bool isLink = LinkSource != nullptr && LinkSource->LinkTable != nullptr;
  if (IsChanged(record) && OKBtn->isEnabled() && TdbView::IsEditable(record)) {
    // The checks of every save the user starts.
    if (!CheckNumberFields(this) || !CheckRequiredFields() || !CanSave()) return;
    saveFailed_ = false;
    if (isLink) {
      if (!LinkSource->LinkTable->SaveLink(this)) saveFailed_ = true;
    } else if (table_ != nullptr) {
      table_->SaveFromEditForm(this, this);
    }
    if (saveFailed_) return;  // stays on this record
  } else if (isLink) {
    LinkSource->LinkTable->CloseLink(this);
  } else if (table_ != nullptr) {
    table_->CloseEditForm(this, this);
  }

  if (auto* view = dynamic_cast<TView*>(SourceGrid); view != nullptr) {
    view->SelectAndClick(target);
    view->PaintVisibleRows();
  } else {
    TStrFpList& lines = SourceGrid->LinkLines();
    SourceGrid->LinkHoldUpdates();
    lines.UnselectAll();
    lines.SelectLine(target);
    SourceGrid->LinkReleaseUpdates();
  }
  SourceRow = target;
  SourceLineFp = SourceGrid->LinkLines().GetFp(target);
  RestartEditClock();
  IsNew = false;
  NumberedOnOpen = false;

  bool read = false;
  if (isLink)
    read = LinkSource->LinkTable->LoadLinkAndTarget(SourceLineFp, this);
  else if (table_ != nullptr)
    read = table_->ReadAndLock(SourceLineFp, record);
  if (!read) LogError("Edit form: the record " + std::to_string(SourceLineFp) + " could not be read");
  InitLookups();
  RecordBrowsed(record);
  RecordLoaded(record);
  RecordToForm(record);
  if (table_ != nullptr) table_->UpdateTextButton(this, isLink ? LinkSource->LinkRecord.data() : record);
  UpdateEditState();
  RememberShownState();
  if (auto* e = qobject_cast<QLineEdit*>(focusWidget())) e->selectAll();
  if (auto* m = qobject_cast<QPlainTextEdit*>(focusWidget())) m->selectAll();
  EnablePrevNext();
}

void TdBEdit::InitLookups() {
  for (TDBLookup* l : findChildren<TDBLookup*>()) l->RunLookupInit();
}

bool TdBEdit::EnsureRecNo() {
  if (HeaderRecNo(record_.data()) > 0) return true;
  return AppendNewRecord();
}

bool TdBEdit::AppendNewRecord() {
  void* record = record_.data();
  if (table_ == nullptr || HeaderRecNo(record) > 0 || !IsNew) return false;
  SetHeaderFlags(record, static_cast<std::uint8_t>(HeaderFlags(record) | RecFlagNew));
  if (!table_->WriteKeepLock(record)) return false;
  appended_ = true;
  NumberedOnOpen = true;
  RestartEditClock();
  return true;
}

// ---------------------------------------------------------------------------
// The lock timer

void TdBEdit::IsRecLockedTimerTimer() {
  void* record = record_.data();
  if (closed_ || IsNew || table_ == nullptr) return;
  if (NowDateTime() - editClock_ <= LockMinutes / 1440.0) return;
  if (!TdbView::IsLockedByMe(record)) return;
  // A request refused because the link is busy leaves everything as it is:
  // the next tick tries again.
  std::string text;
  if (IsChanged(record)) {
    // Saved only when the record passes the checks a save by the user
    // passes; otherwise the lock is given up and the changes stay in the
    // controls only.
    if (FirstBlankRequired(this) == nullptr && FirstNonNumberField(this) == nullptr && CanSave()) {
      std::vector<std::uint8_t> work(record_);
      table_->PrepareSave(this, work.data());
      if (!table_->WriteRecord(work.data())) return;
      record_ = work;
      SetHeaderFlags(record_.data(),
                     static_cast<std::uint8_t>(HeaderFlags(record_.data()) & ~RecFlagLocked));
      text = kSavedAfter;
    } else {
      if (!table_->UnlockRecord(record)) return;
      text = kNotSavedAfter;
    }
  } else {
    if (!table_->UnlockRecord(record)) return;
    text = kNotChangedAfter;
  }
  SetCaption(LanString(CurrentLan, text + std::to_string(LockMinutes) + kMinutes));
  OKBtn->setEnabled(false);
  if (OKBtn->UserLevel() > 0) OKBtn->SetUserLevel(-OKBtn->UserLevel());
  IsRecLockedTimer->stop();
}

// ---------------------------------------------------------------------------
// Showing and keys

void TdBEdit::ShowForm() {
  show();
  raise();
  // The form the user opened takes the keyboard, in front of its owner.
  activateWindow();
}

void TdBEdit::showEvent(QShowEvent* Event) {
  TMyOverlappedForm::showEvent(Event);
  // The user cannot resize an edit form.
  if (!Event->spontaneous()) setFixedSize(size());
  // What the form shows once its show handlers ran is what the user starts
  // from.
  if (!Event->spontaneous() && shownForm_.empty()) RememberShownState();
}

void TdBEdit::FormShow() {
  const bool first = !stateShown_;
  TMyOverlappedForm::FormShow();
  if (first) {
    stateShown_ = true;
    if (!created_) FormCreated();
    UpdateEditState();
    EnablePrevNext();
    // The buttons and the size may have changed with the record's state
    // (the save button shown, buttons added): lined up and fitted again.
    ArrangeBottomButtons();
    FitToScreen();
  }
  if (!closed_) IsRecLockedTimer->start();
}

void TdBEdit::FormKeyUp(int Key, Qt::KeyboardModifiers) {
  if (Key == Qt::Key_PageUp)
    PrevRecord();
  else if (Key == Qt::Key_PageDown)
    NextRecord();
}

void TdBEdit::keyPressEvent(QKeyEvent* Event) {
  // Escape that no control used closes the form as the close box does
  // (FormKeyDown), also while a control has the focus.
  if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
    int key = Qt::Key_Escape;
    FormKeyDown(key, Event->modifiers());
    Event->accept();
    return;
  }
  TMyOverlappedForm::keyPressEvent(Event);
}

void TdBEdit::keyReleaseEvent(QKeyEvent* Event) {
  if (!Event->isAutoRepeat()) FormKeyUp(Event->key(), Event->modifiers());
  TMyOverlappedForm::keyReleaseEvent(Event);
}

// ---------------------------------------------------------------------------
// Makers

TdBEdit* CreatePlainEditForm(TdbView& Table, TEntityWindow* Owner, TLinkView* View,
                             std::int16_t TableNo, void* Record, const std::string& Caption) {
  auto* form = new TdBEdit(dynamic_cast<QWidget*>(Owner), View, &Table, TableNo, Record, Caption);
  form->SourceViewForm = dynamic_cast<TEntityViewForm*>(Owner);
  // The plain form has no fields: a new record is stored only when saved.
  form->NumbersOnOpen = false;
  form->FormCreated();
  form->AddPrevNextButtons();
  return form;
}

void InstallEditForms() {
  TdbView::TEntityForms& forms = TdbView::Forms();
  forms.CreateEditForm = [](TdbView& Table, TEntityWindow* Owner, TLinkView* View,
                            std::int16_t TableNo, void* Record,
                            const std::string& Caption) -> TRecordEditForm* {
    return CreatePlainEditForm(Table, Owner, View, TableNo, Record, Caption);
  };
  forms.AskDelete = [](const std::string& Caption, const std::string& Message,
                       std::int32_t LinesLeft, bool MayDelete) -> std::int32_t {
    TDeleteForm dialog(MainForm(), Caption, Message, LinesLeft, MayDelete);
    dialog.SetFreeOnClose(false);
    return dialog.ShowModal();
  };
}

void RegisterEditForms() {
  RegisterForm(
      "TdBEdit",
      [](QWidget* Owner) -> QWidget* {
        auto* form = new TdBEdit(Owner, nullptr, nullptr, 0, nullptr, std::string());
        form->FormCreated();
        return form;
      },
      "the record edit form base: Cancel and Save");
}

#include "moc_UdBEdit.cpp"
