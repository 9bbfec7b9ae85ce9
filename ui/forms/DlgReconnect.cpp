/*
 * Builds the reconnect window and ties it to the object the server link drives. Show and Changed
 * push the stored values into the form through ShowValues; the other way, the Cancel button and
 * the closing of the window go through Run to callbacks that call the bridge. Such a callback may
 * lead to the destruction of the TQtDlgReconnect that set it, so Run counts the handlers in
 * progress and the destructor reads that count to choose between deleting the form at once and
 * later.
 */
#include "ui/forms/DlgReconnect.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>

#include "foundation/lib/MyTime.h"
#include "ui/forms/Felles1.h"

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

QLineEdit* MakeReadOnlyField(QWidget* parent, const char* name, const QRect& geometry) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(name);
  field->setGeometry(geometry);
  SetMaskEditEditable(field, false);
  return field;
}

}  // namespace

// ---------------------------------------------------------------------------
// TDlgReconnectForm

TDlgReconnectForm::TDlgReconnectForm(QWidget* Owner) : TMyLanForm(Owner) {
  setObjectName("DlgReconnect");
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setModal(false);
  setFixedSize(340, 250);
  // Freed by its TQtDlgReconnect, never by closing.
  SetFreeOnClose(false);

  LLost = new TMyLabel("Mistet forbindelse", "Connection lost", "", this);
  LLost->setObjectName("LLost");
  LLost->setGeometry(12, 15, 120, 17);
  DFailed = MakeReadOnlyField(this, "DFailed", QRect(136, 12, 130, 21));

  LRetries = new TMyLabel("Forsøk", "Retries", "", this);
  LRetries->setObjectName("LRetries");
  LRetries->setGeometry(12, 42, 120, 17);
  ERetries = MakeReadOnlyField(this, "ERetries", QRect(136, 39, 60, 21));
  ERetries->setAlignment(Qt::AlignRight);

  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setGeometry(12, 70, 316, 132);
  ListBox1->setSelectionMode(QAbstractItemView::NoSelection);
  ListBox1->setFocusPolicy(Qt::NoFocus);

  BtnCancel = new TMyBitBtn("Avbryt", "Cancel", "", this);
  BtnCancel->setObjectName("BtnCancel");
  // Always available, whatever the user's level.
  BtnCancel->SetUserLevel(-2);
  BtnCancel->setGeometry(236, 213, 92, 25);
  connect(BtnCancel, &QPushButton::clicked, this, [this] { Run(OnCancel); });
}

void TDlgReconnectForm::Run(const std::function<void()>& Handler) {
  // A copy: the handler may free the object that set it.
  const std::function<void()> handler = Handler;
  if (!handler) return;
  // A count rather than a flag, so nested handlers keep InHandler true until the outermost
  // returns. The form must outlive the call, since the count is written again after it.
  ++inHandler_;
  handler();
  --inHandler_;
}

void TDlgReconnectForm::FormClose(TCloseAction& Action) {
  TMyLanForm::FormClose(Action);
  // Set after the base class has run, so that Hide is the action that stands.
  Action = TCloseAction::Hide;
  Run(OnUserClose);
}

void TDlgReconnectForm::ShowValues(double FailedAt, int Retries,
                                   const std::vector<std::string>& Lines) {
  // A time of 0 or below means no failure time and leaves the field empty.
  DFailed->setText(FailedAt > 0 ? Q(DateTimeTextWith('.', ':', FailedAt)) : QString());
  ERetries->setText(QString::number(Retries));
  ListBox1->clear();
  for (const std::string& line : Lines) ListBox1->addItem(Q(line));
  if (isVisible()) repaint();
}

// ---------------------------------------------------------------------------
// TQtDlgReconnect

TQtDlgReconnect::TQtDlgReconnect(TUiBridge& Bridge, const std::string& Caption)
    : TDlgReconnect(Caption), bridge_(Bridge) {
  form_ = new TDlgReconnectForm(nullptr);
  form_->SetLanCaptions(Caption, Caption, Caption);
  form_->OnCancel = [this] { bridge_.EndProgram(1); };
  form_->OnUserClose = [this] { bridge_.ReconnectDialogClosed(); };
}

TQtDlgReconnect::~TQtDlgReconnect() {
  // Qt may have deleted the form already (the QPointer is then null), and widgets cannot be
  // deleted after the application object.
  if (!form_ || !QCoreApplication::instance()) return;
  // Both callbacks capture this object; a form that lives on until deleteLater takes effect must
  // not call them.
  form_->OnCancel = nullptr;
  form_->OnUserClose = nullptr;
  if (form_->InHandler()) {
    // Inside the window's own handler: hidden now, deleted once it returns.
    form_->hide();
    form_->deleteLater();
  } else {
    delete form_.data();
  }
}

void TQtDlgReconnect::Show() {
  TDlgReconnect::Show();
  if (!form_) return;
  CentreOnOwnerForm(form_, MainForm());
  form_->show();
  // (A window system without stacking, as in tests, has nothing to raise.)
  if (QGuiApplication::platformName() != "offscreen") form_->raise();
  // Comes after show, because ShowValues repaints only a visible form.
  Changed();
}

void TQtDlgReconnect::Changed() {
  if (form_) form_->ShowValues(dFailed_, eRetries_, lines_);
}

#include "moc_DlgReconnect.cpp"
