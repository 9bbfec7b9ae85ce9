/*
 * Gives the forms their common dialogs and control helpers: message boxes, input dialogs, language
 * switching, editable and read-only looks, month and year lists, and opening files. Texts are
 * picked for CurrentLan by LanText at the time of the call. The message routines build a
 * TMessageForm, replace its captions, size it and then place it. The Ask functions create a form
 * on the stack, Prepare it, centre it, run it modally and write the caller's value back only on
 * mrOk. The form given to SetMainForm is what dialogs are centred on when there is no visible
 * owner.
 */
#include "ui/forms/Felles1.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "foundation/lib/Clock.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/uLogging.h"
#include "ui/forms/DesktopOpen.h"
#include "ui/forms/NamedControls.h"

std::string DepartmentWord;

namespace {

// The QPointer turns null when the form is destroyed, so MainForm gives null afterwards instead of
// a dangling pointer.
QPointer<QWidget>& MainFormRef() {
  static QPointer<QWidget> form;
  return form;
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The outer rectangle of a widget in screen coordinates: a window as it
// reports its frame, a control mapped from its parent.
QRect ScreenRectOf(const QWidget* w) {
  if (w->isWindow()) return w->frameGeometry();
  return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

QSize OuterSizeOf(const QWidget* w) {
  const QRect frame = w->frameGeometry();
  // Without a valid frame rectangle the widget's own size has to do.
  return frame.isValid() ? frame.size() : w->size();
}

// Gives a control the editable or the read-only background.
void SetBackground(QWidget* w, TColorValue color) {
  // Works on a copy of the control's palette and changes the Base role alone, so its other colours
  // stay.
  QPalette pal = w->palette();
  pal.setColor(QPalette::Base, ToQColor(color));
  w->setPalette(pal);
}

// Client sizes of the input dialogs.
constexpr int kShortStrWidth = 346, kShortStrHeight = 130;
constexpr int kDateWidth = 285, kDateHeight = 128;
constexpr int kDateTimeWidth = 285, kDateTimeHeight = 127;
constexpr int kInputBoxWidth = 499, kInputBoxHeight = 216;

// The two buttons of an edit dialog placed 8 pixels above the bottom edge.
void PlaceEditButtons(TOverlappedEditForm* form, int clientHeight) {
  // For a client height of 130 the top is 130 - 25 - 8 = 97. Cancel ends at 8 + 92 = 100, which
  // leaves 4 pixels before OK at 104.
  const int top = clientHeight - 25 - 8;
  form->BtnCancel->setGeometry(8, top, 92, 25);
  form->BtnOK->setGeometry(104, top, 92, 25);
}

// A panel of an input dialog: from (8, 8) down to 8 pixels above the
// buttons, anchored on all sides.
QFrame* MakeInputPanel(QWidget* form, int width, int height) {
  auto* panel = new QFrame(form);
  panel->setObjectName("Panel1");
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setFrameShadow(QFrame::Sunken);
  // For a height of 130 the panel is 130 - 49 = 81 high and ends at 89, 8 pixels above buttons
  // that start at 97.
  panel->setGeometry(8, 8, width - 16, height - 8 - 25 - 8 - 8);
  SetAnchors(panel, akAll);
  return panel;
}

// Sets a label's text and sizes it to the text (an auto-sized label).
void SetAutoSizeText(QLabel* label, const std::string& text) {
  label->setText(Q(text));
  label->adjustSize();
}

// Sets a word-wrapped label's text and lets it grow downwards to hold it.
void SetWrappedText(QLabel* label, const std::string& text, int width) {
  label->setWordWrap(true);
  label->setText(Q(text));
  const int needed = label->heightForWidth(width);
  // The larger height wins, so a short text does not shrink the label below the height it was
  // given.
  label->resize(width, std::max(label->height(), needed));
}

}  // namespace

// ---------------------------------------------------------------------------
// Program-wide values

void CheckCurrentLanAtStart() {
  // Values 1 and 2 are kept; 0 and anything above 2 become 1.
  if (CurrentLan == 0 || CurrentLan > 2) CurrentLan = 1;
}

QWidget* MainForm() { return MainFormRef().data(); }
void SetMainForm(QWidget* Form) { MainFormRef() = Form; }

// Some texts pass here twice: TellOpenFailure in DesktopOpen.cpp hands LanMessageDlg a text that
// is already in the current language.
std::string LanText(std::string_view Text) { return LanString(CurrentLan, Text); }

// ---------------------------------------------------------------------------
// TMessageForm

namespace {

// One row of the button table: the bit that asks for the button, the result it ends the dialog
// with, its object name and its English caption.
struct ButtonInfo {
  TMsgDlgButtons button;
  std::int32_t result;
  const char* name;
  const char* caption;
};

// The class library's buttons in their order, with their names and captions.
const ButtonInfo kButtons[] = {
    {mbYes, mrYes, "Yes", "&Yes"},
    {mbNo, mrNo, "No", "&No"},
    {mbOK, mrOk, "OK", "OK"},
    {mbCancel, mrCancel, "Cancel", "Cancel"},
    {mbAbort, mrAbort, "Abort", "&Abort"},
    {mbRetry, mrRetry, "Retry", "&Retry"},
    {mbIgnore, mrIgnore, "Ignore", "&Ignore"},
    {mbAll, mrAll, "All", "&All"},
    {mbNoToAll, mrNoToAll, "NoToAll", "N&o to All"},
    {mbYesToAll, mrYesToAll, "YesToAll", "Yes to &All"},
    {mbHelp, mrNone, "Help", "&Help"},
};

}  // namespace

std::string TMessageForm::DefaultButtonCaption(TMsgDlgButtons Button) {
  // Button must be a single bit. A combined set such as mbYes | mbNo equals no row and gives an
  // empty caption.
  for (const auto& b : kButtons)
    if (b.button == Button) return b.caption;
  return {};
}

std::string TMessageForm::DefaultTitle(TMsgDlgType DialogType) {
  switch (DialogType) {
    case TMsgDlgType::Warning: return "Warning";
    case TMsgDlgType::Error: return "Error";
    case TMsgDlgType::Information: return "Information";
    case TMsgDlgType::Confirmation: return "Confirmation";
    case TMsgDlgType::Custom: break;
  }
  // Reached by Custom, which has no title of its own and shows the application's name.
  return QCoreApplication::applicationName().toStdString();
}

TMessageForm::TMessageForm(QWidget* Parent, const std::string& Text, TMsgDlgType DialogType,
                           TMsgDlgButtons Buttons)
    : QDialog(Parent), type_(DialogType), buttons_(Buttons) {
  setObjectName("MessageForm");
  // CustomizeWindowHint turns off the default title bar hints, so the dialog asks for just the
  // ones listed, without minimise and maximise.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::WindowStaysOnTopHint);
  setWindowTitle(Q(DefaultTitle(DialogType)));

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(16, 16, 16, 12);
  outer->setSpacing(16);
  // The dialog follows its layout's size hint: the user cannot resize it, and it adapts when a
  // caption is replaced after construction.
  outer->setSizeConstraint(QLayout::SetFixedSize);

  auto* top = new QHBoxLayout;
  top->setSpacing(14);
  // SP_CustomBase stands for no icon here; a Custom dialog keeps it and gets no image label.
  QStyle::StandardPixmap icon = QStyle::SP_CustomBase;
  switch (DialogType) {
    case TMsgDlgType::Warning: icon = QStyle::SP_MessageBoxWarning; break;
    case TMsgDlgType::Error: icon = QStyle::SP_MessageBoxCritical; break;
    case TMsgDlgType::Information: icon = QStyle::SP_MessageBoxInformation; break;
    case TMsgDlgType::Confirmation: icon = QStyle::SP_MessageBoxQuestion; break;
    case TMsgDlgType::Custom: break;
  }
  if (icon != QStyle::SP_CustomBase) {
    auto* image = new QLabel(this);
    image->setObjectName("Image");
    image->setPixmap(style()->standardIcon(icon, nullptr, this).pixmap(32, 32));
    image->setFixedSize(32, 32);
    top->addWidget(image, 0, Qt::AlignTop);
  }

  // The message: as wide as its longest line, wrapped at half the screen
  // width.
  message_ = new QLabel(this);
  message_->setObjectName("Message");
  message_->setTextFormat(Qt::PlainText);
  message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  const QString text = Q(Text);
  // Used when there is no screen. Otherwise half the available width counts, held within 200 to
  // 900: 1366 gives 683, while 1920 gives 960 and is cut to 900.
  int maxWidth = 600;
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    maxWidth = std::clamp(screen->availableGeometry().width() / 2, 200, 900);
  const QFontMetrics fm(message_->font());
  // The height of 100000 is only room to measure in; the rectangle that comes back is the one the
  // wrapped text takes.
  const QRect needed =
      fm.boundingRect(QRect(0, 0, maxWidth, 100000), Qt::TextWordWrap | Qt::AlignLeft, text);
  message_->setWordWrap(true);
  message_->setText(text);
  // The label's size is fixed, so a width slightly too small would wrap a line once more and cut
  // off the last one; 2 pixels are added against that. The least height of 32 matches the icon.
  message_->setFixedSize(std::max(needed.width() + 2, 60), std::max(needed.height(), 32));
  top->addWidget(message_, 1, Qt::AlignVCenter);
  outer->addLayout(top);

  // The buttons, centred below. A message always has one to answer with:
  // a set without any (or with Help alone) gets OK.
  if ((Buttons & ~mbHelp) == 0) {
    Buttons |= mbOK;
    buttons_ = Buttons;
  }
  // With none of OK, Yes and Retry in the set this stays 0, which matches no row of the table, and
  // the first button is made the default further down.
  TMsgDlgButtons defaultButton = 0;
  if (Buttons & mbOK)
    defaultButton = mbOK;
  else if (Buttons & mbYes)
    defaultButton = mbYes;
  else if (Buttons & mbRetry)
    defaultButton = mbRetry;
  // Escape: the cancelling answer, else the only answer the dialog has.
  if (Buttons & mbCancel)
    escapeResult_ = mrCancel;
  else if (Buttons & mbNo)
    escapeResult_ = mrNo;
  else if (Buttons & mbOK)
    escapeResult_ = mrOk;
  else if (Buttons & mbAbort)
    escapeResult_ = mrAbort;
  else if (Buttons & mbIgnore)
    escapeResult_ = mrIgnore;
  else if (Buttons & mbNoToAll)
    escapeResult_ = mrNoToAll;
  else
    escapeResult_ = FirstButtonResult(Buttons);

  auto* row = new QHBoxLayout;
  row->setSpacing(6);
  row->addStretch(1);
  QPushButton* focusButton = nullptr;
  // The buttons come in the order of the table, however the caller combined the bits.
  for (const auto& b : kButtons) {
    if (!(Buttons & b.button)) continue;
    auto* button = new QPushButton(Q(b.caption), this);
    button->setObjectName(b.name);
    button->setMinimumSize(75, 25);
    button->setProperty("ModalResult", b.result);
    if (b.button == defaultButton) {
      button->setDefault(true);
      focusButton = button;
    }
    const std::int32_t result = b.result;
    // Help is no answer: it is not connected to done and not entered in byResult_, so Button never
    // returns it.
    if (b.button != mbHelp) {
      connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
      byResult_[result] = button;
    }
    row->addWidget(button);
  }
  row->addStretch(1);
  if (!byResult_.empty()) outer->addLayout(row);
  if (!focusButton && !byResult_.empty()) {
    // Enter presses the first button when none of OK, Yes and Retry is there.
    for (const auto& b : kButtons)
      if (QPushButton* first = Button(b.result); first && b.button != mbHelp) {
        // Table order decides: for mbNo | mbCancel Enter presses No, while Escape answers
        // mrCancel.
        focusButton = first;
        break;
      }
    if (focusButton) focusButton->setDefault(true);
  }
  if (focusButton) focusButton->setFocus();
  adjustSize();
}

// Looks up by modal result, not by button bit. Null when the dialog lacks the button, so callers
// test the pointer before they change a caption.
QPushButton* TMessageForm::Button(std::int32_t ModalResult) const {
  const auto it = byResult_.find(ModalResult);
  return it == byResult_.end() ? nullptr : it->second;
}

void TMessageForm::keyPressEvent(QKeyEvent* Event) {
  // Taken here before QDialog sees it, as QDialog would call reject and answer mrCancel. With
  // mbYes | mbNo Escape must answer mrNo.
  if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
    // Escape presses the cancelling button, when the dialog has one.
    Event->accept();
    if (escapeResult_ != mrNone) done(escapeResult_);
    return;
  }
  QDialog::keyPressEvent(Event);
}

// The close button of the title bar ends up here through QDialog's close handling. It answers
// mrCancel even when the dialog has no Cancel button, unlike Escape.
void TMessageForm::reject() { done(mrCancel); }

// ---------------------------------------------------------------------------
// Message dialog routines

std::string LanMessageTitle(TMsgDlgType DialogType) {
  switch (DialogType) {
    case TMsgDlgType::Warning: return LanText("¦Advarsel¦Warning¦Åtvaring¦¦");
    case TMsgDlgType::Error: return LanText("¦Feil¦Error¦Feil¦¦");
    case TMsgDlgType::Information: return LanText("¦Informasjon¦Information¦Informasjon¦¦");
    case TMsgDlgType::Confirmation: return LanText("¦Bekreftelse¦Confirmation¦Stadfesting¦¦");
    case TMsgDlgType::Custom: break;
  }
  // Custom has no title; CreateLanMessageDlg takes the empty text as a sign to keep the title the
  // form gave itself.
  return std::string();
}

// Tries a visible owner first, then the main form, then the primary screen. Call it when the
// dialog has its final size, since the position is worked out from that.
void PlaceMessageDialog(QWidget* Dialog, QWidget* Owner) {
  if (!Dialog) return;
  const QSize size = OuterSizeOf(Dialog);
  int left = 0, top = 0;
  if (Owner && Owner->isVisible()) {
    const QRect owner = ScreenRectOf(Owner);
    // Keeps a dialog wider than its owner from starting left of it: an owner at 100, 200 wide,
    // with a dialog of 300 gives 100 + 100 - 150 = 50, which is raised to 100. The next line does
    // the same for the top.
    left = std::max(owner.left() + owner.width() / 2 - size.width() / 2, owner.left());
    top = std::max(owner.top() + owner.height() / 2 - size.height() / 2, owner.top());
  } else if (QWidget* main = MainForm()) {
    const QSize mainSize = OuterSizeOf(main);
    left = mainSize.width() / 2 - size.width() / 2;
    top = mainSize.height() / 2 - size.height() / 2;
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // The available area need not start at 0, for instance beside a desktop panel, so its corner
    // is added.
    left = area.left() + area.width() / 2 - size.width() / 2;
    top = area.top() + area.height() / 2 - size.height() / 2;
  }
  Dialog->move(left, top);
}

// The caller gets the dialog and sees to its deletion. When there is an owner, the owner's window
// is the parent and deletes the dialog with itself, so a caller that keeps the pointer must allow
// for that.
TMessageForm* CreateLanMessageDlg(QWidget* Owner, std::string_view Text, TMsgDlgType DialogType,
                                  TMsgDlgButtons Buttons) {
  auto* dialog = new TMessageForm(Owner ? Owner->window() : nullptr, LanText(Text), DialogType,
                                  Buttons);
  // Only Yes, No, Cancel and Yes to All get captions in the current language; the other buttons
  // keep those of the table.
  if (QPushButton* b = dialog->Button(mrYes)) b->setText(Q(LanText("¦Ja¦Yes")));
  if (QPushButton* b = dialog->Button(mrNo)) b->setText(Q(LanText("¦Nei¦No¦Nei")));
  if (QPushButton* b = dialog->Button(mrCancel)) b->setText(Q(LanText("¦Avbryt¦Cancel¦Avbryt")));
  if (QPushButton* b = dialog->Button(mrYesToAll))
    b->setText(Q(LanText("¦Fortsett¦Continue¦Fortsett")));
  const std::string title = LanMessageTitle(DialogType);
  if (!title.empty()) dialog->setWindowTitle(Q(title));
  // The new captions may need another width, so the size is settled before the dialog is placed.
  dialog->adjustSize();
  PlaceMessageDialog(dialog, Owner);
  return dialog;
}

std::int32_t LanMessageDlg(QWidget* Owner, std::string_view Text, TMsgDlgType DialogType,
                           TMsgDlgButtons Buttons, int /*HelpContext*/) {
  std::unique_ptr<TMessageForm> dialog(CreateLanMessageDlg(Owner, Text, DialogType, Buttons));
  // The owner may be freed while the dialog is open; the pointer then
  // follows it.
  QPointer<TMessageForm> guard(dialog.get());
  const int result = dialog->exec();
  // The parent window has already deleted the dialog. Releasing the pointer keeps the unique_ptr
  // from deleting it a second time, and the caller gets the cancelling answer.
  if (!guard) {
    (void)dialog.release();
    return mrCancel;
  }
  return result;
}

TMessageForm* ShowLanMessage(QWidget* Owner, std::string_view Text) {
  // An empty button set makes the form add OK.
  TMessageForm* dialog = CreateLanMessageDlg(Owner, Text, TMsgDlgType::Information, 0);
  // The dialog is not modal and deletes itself when it closes, so the returned pointer is good
  // only while the message is open.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->show();
  return dialog;
}

std::int32_t LanNoticeBox(QWidget* Owner, std::string_view Text, std::string_view Caption) {
  QDialog box(Owner ? Owner->window() : nullptr);
  box.setObjectName("NoticeBox");
  box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                     Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                     Qt::WindowStaysOnTopHint);
  box.setWindowTitle(Q(LanText(Caption)));
  auto* label = new QLabel(&box);
  label->setObjectName("Label");
  label->setTextFormat(Qt::PlainText);
  label->move(10, 10);
  SetAutoSizeText(label, LanText(Text));
  // A label lower than 40 counts as 40: the button then starts at 60 and the box is 40 + 20 + 25 +
  // 12 = 97 high.
  const int labelHeight = std::max(label->height(), 40);
  // The two cases meet at 160, where 160 + 40 = 200, so 200 is the least width.
  const int width = label->width() >= 160 ? label->width() + 40 : 200;
  auto* ok = new QPushButton("OK", &box);
  ok->setObjectName("OKButton");
  ok->setGeometry(10, labelHeight + 20, 75, 25);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &box, [&box] { box.done(mrOk); });
  // The window's frame lies outside the client area here, so the client
  // ends a margin below the button.
  box.setFixedSize(width, labelHeight + 20 + 25 + 12);
  CentreOnOwnerForm(&box, Owner);
  const int result = box.exec();
  // Escape and the title bar's close button end the box with QDialog's Rejected; callers get
  // mrCancel, as from the message dialogs.
  return result == QDialog::Rejected ? mrCancel : result;
}

// Returns at once with the window open. The caller closes and deletes it when the work is done; an
// owner's window, being the parent, would delete it too.
QWidget* ShowWaitWindow(QWidget* Owner, std::string_view Caption, std::string_view Text) {
  auto* form = new QWidget(Owner ? Owner->window() : nullptr, Qt::Window);
  form->setObjectName("WaitWindow");
  form->setWindowTitle(Q(LanText(Caption)));
  form->setFixedSize(350, 100);
  auto* label = new QLabel(form);
  label->setObjectName("Label");
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label->setGeometry(10, 10, 330, 80);
  label->setText(Q(LanText(Text)));
  CentreOnOwnerForm(form, Owner);
  form->show();
  // Lets the window system show the window before the caller starts work that keeps the event loop
  // from running. Other waiting events are handled here as well, so their handlers may run before
  // this function returns.
  QCoreApplication::processEvents();
  form->repaint();
  QCoreApplication::processEvents();
  return form;
}

void AnchorAtCurrentSize(QWidget* Form) {
  if (!Form) return;
  const QWidget* window = Form->window();
  for (QWidget* w : Form->findChildren<QWidget*>()) {
    // Leaves out windows below Form and the controls inside them; they have a size of their own.
    if (w->isWindow() || w->window() != window) continue;
    const unsigned anchors = AnchorsOf(w);
    // The anchors are set again to the value they have, now at the current geometry. Controls held
    // by left and top alone do not follow the window's size and are passed over.
    if (anchors != (akLeft | akTop)) SetAnchors(w, anchors);
  }
}

void CentreOnOwnerForm(QWidget* Form, QWidget* Owner) {
  if (!Form) return;
  QRect area;
  // The owner's whole window counts here, whereas PlaceMessageDialog centres on the owner control
  // itself.
  if (Owner && Owner->window()->isVisible())
    area = Owner->window()->frameGeometry();
  else if (QWidget* main = MainForm(); main && main->isVisible())
    area = main->frameGeometry();
  else if (const QScreen* screen = QGuiApplication::primaryScreen())
    area = screen->availableGeometry();
  else
    return;
  const QSize size = OuterSizeOf(Form);
  // A form larger than the area sticks out evenly on both sides: 200 against 300 gives an offset
  // of -50.
  Form->move(area.left() + (area.width() - size.width()) / 2,
             area.top() + (area.height() - size.height()) / 2);
}

// ---------------------------------------------------------------------------
// Input dialog forms

TMyInputShortStr::TMyInputShortStr(QWidget* Owner) : TOverlappedEditForm(Owner) {
  setObjectName("MyInputShortStr");
  resize(kShortStrWidth, kShortStrHeight);
  PlaceEditButtons(this, kShortStrHeight);
  Panel1 = MakeInputPanel(this, kShortStrWidth, kShortStrHeight);
  LInfo = PlaceLabel(NamedLabel(Panel1, "LInfo", "", "", ""), 16, 12);
  LInfo->setWordWrap(true);
  LInfo->resize(305, 37);
  LInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  LLabel = PlaceLabel(NamedLabel(Panel1, "LLabel", "", "", ""), 16, 60);
  MyEdit1 = new TMyEdit(Panel1);
  MyEdit1->setObjectName("MyEdit1");
  MyEdit1->setGeometry(104, 56, 145, 21);
  BtnOK->setDefault(true);
  BtnOK->setAutoDefault(true);
  // Comes last in the constructor, because it goes through the controls that exist when it is
  // called.
  AnchorAtCurrentSize(this);
}

void TMyInputShortStr::FitEditToLabel() {
  SetAdjustingSize(true);
  LLabel->adjustSize();
  // The label and the edit box share one line: centre the label on it.
  LLabel->move(LLabel->x(), MyEdit1->y() + (MyEdit1->height() - LLabel->height()) / 2);
  MyEdit1->move(LLabel->x() + LLabel->width() + 20, MyEdit1->y());
  const int editRight = MyEdit1->x() + MyEdit1->width();
  // With a label at 16 and 150 wide the edit box starts at 186 and ends at 331. As 346 - 30 = 316
  // is less than 361, the form becomes 391 wide and the panel 375. A label of 40 ends the edit box
  // at 221 and changes nothing; the form is never made narrower.
  if (width() - 30 < editRight + 30) {
    resize(editRight + 60, height());
    Panel1->resize(width() - 16, Panel1->height());
    // The form and panel have just changed size, so the anchors need the new geometry as their
    // base.
    AnchorAtCurrentSize(this);
  }
  SetAdjustingSize(false);
}

TMyInputDate::TMyInputDate(QWidget* Owner) : TOverlappedEditForm(Owner) {
  setObjectName("MyInputDate");
  resize(kDateWidth, kDateHeight);
  PlaceEditButtons(this, kDateHeight);
  Panel1 = MakeInputPanel(this, kDateWidth, kDateHeight);
  LInfo = PlaceLabel(NamedLabel(Panel1, "LInfo", "", "", ""), 16, 12);
  LLabel = PlaceLabel(NamedLabel(Panel1, "LLabel", "", "", ""), 16, 44);
  DDate = new TMyDate(Panel1);
  DDate->setObjectName("DDate");
  DDate->setGeometry(96, 40, 121, 21);
  BtnOK->setDefault(true);
  AnchorAtCurrentSize(this);
}

TMyInputDateTime::TMyInputDateTime(QWidget* Owner) : TOverlappedEditForm(Owner) {
  setObjectName("MyInputDateTime");
  resize(kDateTimeWidth, kDateTimeHeight);
  PlaceEditButtons(this, kDateTimeHeight);
  Panel1 = MakeInputPanel(this, kDateTimeWidth, kDateTimeHeight);
  LInfo = PlaceLabel(NamedLabel(Panel1, "LInfo", "", "", ""), 16, 12);
  LLabel = PlaceLabel(NamedLabel(Panel1, "LLabel", "", "", ""), 16, 44);
  DDate = new TMyDateTime(Panel1);
  DDate->setObjectName("DDate");
  DDate->setGeometry(96, 40, 137, 21);
  BtnOK->setDefault(true);
  AnchorAtCurrentSize(this);
}

TMyInputBox::TMyInputBox(QWidget* Owner, int Width) : TMyLanForm2(Owner) {
  setObjectName("MyInputBox");
  // A Width of 0 or less asks for the standard width.
  const int width = Width > 0 ? Width : kInputBoxWidth;
  resize(width, kInputBoxHeight);
  // The panel and both buttons come from the base class and are only placed here. At the standard
  // width the panel is 483 by 167.
  Panel1->setGeometry(8, 8, width - 16, kInputBoxHeight - 8 - 25 - 8 - 8);
  BtnCancel->setGeometry(8, kInputBoxHeight - 25 - 8, 92, 25);
  BtnOK->setGeometry(104, kInputBoxHeight - 25 - 8, 92, 25);
  Prompt = new TMyLabel(Panel1);
  Prompt->setObjectName("Prompt");
  Prompt->move(16, 10);
  Memo = new QPlainTextEdit(Panel1);
  Memo->setObjectName("Memo");
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Starts at 32, below a prompt of one line, and leaves 8 pixels at the bottom: 451 by 127 in the
  // standard panel.
  Memo->setGeometry(16, 32, Panel1->width() - 32, Panel1->height() - 32 - 8);
  SetAnchors(Memo, akAll);
  AnchorAtCurrentSize(this);
}

void TMyInputBox::KeepMemoBelowPrompt() {
  Prompt->adjustSize();
  const int promptBottom = Prompt->y() + Prompt->height();
  // A prompt 34 high at y 10 ends at 44, so the memo moves from 32 to 50 and shrinks from 127 to
  // 109, its lower edge staying at 159. The memo is only moved down, and it keeps at least 20
  // pixels even if that takes it past its old edge.
  if (Memo->y() < promptBottom + 6) {
    const int bottom = Memo->y() + Memo->height();
    const int top = promptBottom + 6;
    Memo->setGeometry(Memo->x(), top, Memo->width(), std::max(bottom - top, 20));
  }
}

void TMyInputBox::FormShow() {
  TMyLanForm2::FormShow();
  // Waits until the form is shown, as Prepare sets the prompt's text without fitting the memo to
  // it.
  KeepMemoBelowPrompt();
}

void TMyInputShortStr::Prepare(std::string_view LabelText, std::string_view InfoText,
                               const std::string& Value) {
  SetLanCaptions("Velg", "Enter", "Velg");
  SetWrappedText(LInfo, LanText(InfoText), 305);
  LLabel->setText(Q(LanText(LabelText)));
  MyEdit1->SetStr(Value);
  // Needs the label's final text, and must come before AskShortStr centres the form, since it may
  // widen it.
  FitEditToLabel();
  BtnOK->SetCaptions("OK", "OK", "OK");
  BtnOK->SetLan(CurrentLan);
}

// InfoText comes before LabelText here, the reverse of TMyInputShortStr::Prepare. Both are string
// views, so swapped arguments still compile.
void TMyInputDate::Prepare(std::string_view InfoText, std::string_view LabelText,
                           std::int32_t DayNumber) {
  SetLanCaptions("Dato", "Date", "Dato");
  SetAutoSizeText(LInfo, LanText(InfoText));
  SetAutoSizeText(LLabel, LanText(LabelText));
  DDate->SetDayNumber(DayNumber);
}

void TMyInputDateTime::Prepare(std::string_view InfoText, std::string_view LabelText,
                               double DateTime) {
  SetLanCaptions("Dato", "Date", "Dato");
  SetAutoSizeText(LInfo, LanText(InfoText));
  SetAutoSizeText(LLabel, LanText(LabelText));
  DDate->SetDateTime(DateTime);
}

void TMyInputBox::Prepare(std::string_view Caption, std::string_view PromptText,
                          std::string_view Text) {
  const std::string caption = LanText(Caption);
  // The text is already picked for the current language and is given for all three, so a later
  // change of language leaves it as it is.
  SetLanCaptions(caption, caption, caption);
  const std::string prompt = LanText(PromptText);
  Prompt->SetCaptions(prompt, prompt, prompt);
  Prompt->setText(Q(prompt));
  Memo->setPlainText(Q(LanText(Text)));
}

// ---------------------------------------------------------------------------
// Input dialogs

bool AskShortStr(QWidget* Owner, std::string_view LabelText, std::string_view InfoText,
                 std::string& Value) {
  TMyInputShortStr form(Owner);
  // The form lives on the stack, so closing it must not free it. The other Ask functions do the
  // same.
  form.SetFreeOnClose(false);
  form.Prepare(LabelText, InfoText, Value);
  // Follows Prepare, which may have changed the form's width.
  CentreOnOwnerForm(&form, Owner);
  if (form.ShowModal() != mrOk) return false;
  Value = form.MyEdit1->GetStr();
  return true;
}

bool AskDate(QWidget* Owner, std::string_view InfoText, std::string_view LabelText,
             std::int32_t& DayNumber) {
  TMyInputDate form(Owner);
  form.SetFreeOnClose(false);
  // DayNumber is both the date shown at first and the result; after a cancel it is as the caller
  // left it.
  form.Prepare(InfoText, LabelText, DayNumber);
  CentreOnOwnerForm(&form, Owner);
  if (form.ShowModal() != mrOk) return false;
  DayNumber = form.DDate->GetDayNumber();
  return true;
}

bool AskDateTime(QWidget* Owner, std::string_view InfoText, std::string_view LabelText,
                 double& DateTime) {
  TMyInputDateTime form(Owner);
  form.SetFreeOnClose(false);
  form.Prepare(InfoText, LabelText, DateTime);
  CentreOnOwnerForm(&form, Owner);
  if (form.ShowModal() != mrOk) return false;
  DateTime = form.DDate->GetDateTime();
  return true;
}

bool AskText(QWidget* Owner, std::string_view Caption, std::string_view PromptText,
             std::string& Text, int Width) {
  TMyInputBox form(Owner, Width);
  form.SetFreeOnClose(false);
  form.Prepare(Caption, PromptText, Text);
  CentreOnOwnerForm(&form, Owner);
  if (form.ShowModal() != mrOk) return false;
  // toPlainText parts the lines with a single line feed, so a text that came in with carriage
  // returns as well comes back without them.
  Text = form.Memo->toPlainText().toStdString();
  return true;
}

// ---------------------------------------------------------------------------
// Control helpers

namespace {

// The objects Component holds at any depth, without those of the other
// windows it owns (their forms translate their own controls).
QList<QObject*> ControlsOwnedBy(QObject* Component) {
  QList<QObject*> result;
  const auto* widget = qobject_cast<QWidget*>(Component);
  // A Component that is no widget has no window, and then nothing below it is left out.
  const QWidget* window = widget ? widget->window() : nullptr;
  for (QObject* o : Component->findChildren<QObject*>()) {
    // Objects that are not widgets stay in the list; the callers pick out the classes they know by
    // cast.
    if (const auto* w = qobject_cast<QWidget*>(o); w && window && w->window() != window) continue;
    result.push_back(o);
  }
  return result;
}

}  // namespace

void TranslateMyControls(QObject* Component) {
  if (!Component) return;
  const int lan = CurrentLan;
  for (QObject* o : ControlsOwnedBy(Component)) {
    // Each object goes to the first class it matches, and an object of no listed class is left
    // alone. TMyEdit is not among them; SetMyControlsLanguage handles it.
    if (auto* b = qobject_cast<TMyButtonBase*>(o))
      b->SetLan(lan);  // TMyButton and TMyBitBtn
    else if (auto* l = qobject_cast<TMyLabel*>(o))
      l->SetLan(lan);
    else if (auto* g = qobject_cast<TMyGroup*>(o))
      g->SetLan(lan);
    else if (auto* r = qobject_cast<TMyRadio*>(o))
      r->SetLan(lan);
    else if (auto* c = qobject_cast<TMyCheck*>(o))
      c->SetLan(lan);
    else if (auto* dt = qobject_cast<TMyDateTime*>(o))
      dt->SetLan(lan);
    else if (auto* d = qobject_cast<TMyDate*>(o))
      d->SetLan(lan);
  }
}

// Takes the language as an argument instead of CurrentLan. It reaches TMyEdit as well, but leaves
// TMyDate and TMyDateTime untouched.
void SetMyControlsLanguage(QObject* Form, int Lan) {
  if (!Form) return;
  for (QObject* o : ControlsOwnedBy(Form)) {
    if (auto* e = qobject_cast<TMyEdit*>(o))
      e->SetLan(Lan);
    else if (auto* l = qobject_cast<TMyLabel*>(o))
      l->SetLan(Lan);
    else if (auto* b = qobject_cast<TMyButtonBase*>(o))
      b->SetLan(Lan);
    else if (auto* r = qobject_cast<TMyRadio*>(o))
      r->SetLan(Lan);
    else if (auto* c = qobject_cast<TMyCheck*>(o))
      c->SetLan(Lan);
    else if (auto* g = qobject_cast<TMyGroup*>(o))
      g->SetLan(Lan);
  }
}

void SetMemoEditable(QPlainTextEdit* Memo, bool Editable) {
  if (!Memo) return;
  Memo->setReadOnly(!Editable);
  // Stays enabled when read-only, so that the text can still be scrolled, marked and copied.
  // ClickFocus then only takes it out of the Tab order.
  Memo->setEnabled(true);
  SetBackground(Memo, Editable ? EditableColor : ReadOnlyColor);
  Memo->setFocusPolicy(Editable ? Qt::StrongFocus : Qt::ClickFocus);
}

// The same rules as for QPlainTextEdit; the two classes share no base class with setReadOnly,
// hence an overload for each.
void SetMemoEditable(QTextEdit* Memo, bool Editable) {
  if (!Memo) return;
  Memo->setReadOnly(!Editable);
  Memo->setEnabled(true);
  SetBackground(Memo, Editable ? EditableColor : ReadOnlyColor);
  Memo->setFocusPolicy(Editable ? Qt::StrongFocus : Qt::ClickFocus);
}

void SetComboEditable(QComboBox* Combo, bool Editable) {
  if (!Combo) return;
  // A combo box has no read-only state, so it is disabled instead.
  Combo->setEnabled(Editable);
  SetBackground(Combo, Editable ? EditableColor : ReadOnlyColor);
  // Fetched after SetBackground so that the new Base colour is kept. Many styles paint a closed
  // combo box with the Button colour, which is why that role is set too.
  QPalette pal = Combo->palette();
  pal.setColor(QPalette::Button, ToQColor(Editable ? EditableColor : ReadOnlyColor));
  Combo->setPalette(pal);
  Combo->setFocusPolicy(Editable ? Qt::StrongFocus : Qt::NoFocus);
}

void SetMaskEditEditable(QLineEdit* MaskEdit, bool Editable) {
  if (!MaskEdit) return;
  // Unlike SetMemoEditable this leaves the enabled state alone, so a disabled field stays
  // disabled.
  MaskEdit->setReadOnly(!Editable);
  SetBackground(MaskEdit, Editable ? EditableColor : ReadOnlyColor);
  MaskEdit->setFocusPolicy(Editable ? Qt::StrongFocus : Qt::ClickFocus);
}

void FillMonthCombo(QComboBox* Combo, int Month) {
  if (!Combo) return;
  for (int m = 1; m <= 12; ++m) Combo->addItem(Q(MonthNameLan(CurrentLan, m)));
  // Month 0 means December, which suits a caller that passes the current month less one in
  // January.
  if (Month <= 0) Month = 12;
  if (Month > 12) return;
  // Counted from the end, as the combo may have held items before the months. With one such item,
  // month 3 gives 13 - 12 + 3 - 1 = 3, which is March.
  Combo->setCurrentIndex(Combo->count() - 12 + Month - 1);
}

void FillYearCombo(int From, int To, QComboBox* Combo, int Year, bool PreviousYearInJanuary) {
  if (!Combo) return;
  int thisYear = 0, thisMonth = 0, day = 0;
  DecodeDateValue(NowDateTime(), thisYear, thisMonth, day);
  // Without limits the list runs from ten years back to this year: 2014 to 2024 in 2024, eleven
  // items.
  if (From <= 0) From = thisYear - 10;
  if (To == 0) To = thisYear;
  for (int y = From; y <= To; ++y) Combo->addItem(QString::number(y));
  // Year -1 asks for no year: an empty item is put first and chosen.
  if (Year == -1) {
    Combo->insertItem(0, QString());
    Combo->setCurrentIndex(0);
    return;
  }
  if (Year == 0) Year = thisYear;
  // In January 2024 both 0 and 2024 end as 2023; another year given by the caller is kept.
  if (PreviousYearInJanuary && thisMonth == 1 && Year == thisYear) Year = thisYear - 1;
  // A year outside the list is not found, and the combo's current choice then stands.
  const int index = Combo->findText(QString::number(Year), Qt::MatchExactly);
  if (index >= 0) Combo->setCurrentIndex(index);
}

std::int32_t ComboInt(const QComboBox* Combo) {
  if (!Combo) return 0;
  std::int32_t value = 0;
  // Null, and text that is not a number, give 0 as well, so a caller cannot tell them from a
  // chosen 0.
  if (!ParseIntText(Combo->currentText().toStdString(), value)) return 0;
  return value;
}

// ---------------------------------------------------------------------------
// Desktop helpers

bool ShowInExplorer(const std::string& FileName) {
  const QFileInfo info(Q(FileName));
  // Opens the folder that holds the file, not the file itself. The file need not exist, but a
  // missing folder is told to the user by OpenFileOnDesktop.
  return OpenFileOnDesktop(nullptr, info.absoluteDir().absolutePath().toStdString());
}

bool ShellOpenFile(const std::string& FileName, const std::string& Parameters) {
  const QString before = QDir::currentPath();
  const QString name = Q(FileName);
  QUrl url;
  const QUrl asUrl(name, QUrl::StrictMode);
  const QString scheme = asUrl.scheme().toLower();
  // Only these four schemes count as addresses. Everything else is a file name, including one such
  // as C:/x, whose drive letter QUrl reads as a scheme.
  if (scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "ftp")
    url = asUrl;
  else
    url = QUrl::fromLocalFile(QFileInfo(name).absoluteFilePath());
  if (!Parameters.empty())
    DebugTrace("ShellOpenFile: parameters not passed to the desktop: " + Parameters);
  // A file goes through OpenFileOnDesktop, which checks that it exists first; an address is handed
  // on directly.
  const bool ok = url.isLocalFile() ? OpenFileOnDesktop(nullptr, url.toLocalFile().toStdString())
                                    : OpenOnDesktop(nullptr, url);
  const QString after = QDir::currentPath();
  // Relative paths in the whole process depend on the current folder, so a change that happened
  // during the opening is logged and undone.
  if (after != before) {
    DebugError("DIR CHANGE: " + FileName + " changed to " + after.toStdString());
    QDir::setCurrent(before);
  }
  return ok;
}

void AcceptFileDrops(QWidget* Window) {
  // Only lets drops reach the window; it must still accept the drag and handle the drop in its own
  // event handlers.
  if (Window) Window->setAcceptDrops(true);
}

#include "moc_Felles1.cpp"
