/*
 * Builds the dialogs around logging in: the login itself, the server choice, the renewed login,
 * the password change, the first administrator, the welcome and the about box. The dialogs that
 * take a password connect its text changes to a check that enables the OK button, and these checks
 * look only at the shape of the input, leaving the values for the caller to read. Dialogs with a
 * Panel1 must add all their rows before FitLanForm2, which measures the finished panel. The login
 * form fills its address and compression level from files under SettingsFolder and opens the
 * server choice from its button or a short timer.
 */
#include "shell/login/LoginDialogs.h"

#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "shell/login/LoginSettings.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/NamedControls.h"

namespace {

QString Q(const std::string& Text) { return QString::fromStdString(Text); }
std::string S(const QString& Text) { return Text.toStdString(); }

// Counts UTF-16 units, not the bytes of the UTF-8 text, so that a Norwegian letter counts once:
// "åse" gives 3 here but 4 with Text.size(). The length rules for passwords below depend on it.
std::size_t Chars(const std::string& Text) { return QString::fromStdString(Text).size(); }

// User codes and passwords lose surrounding white space only (a comma is a
// character of a password like any other).
std::string Trimmed(const QString& Text) { return Text.trimmed().toStdString(); }

// A field of a dialog's rows, at least Width wide.
TMyEdit* NewEdit(QWidget* Parent, const char* Name, int Width, bool Masked) {
  // The parent owns the field, so nothing here deletes it. The object name is set for all fields
  // made this way.
  auto* e = new TMyEdit(Parent);
  e->setObjectName(Name);
  e->setMinimumWidth(Width);
  if (Masked) e->setEchoMode(QLineEdit::Password);
  return e;
}

// The keyboard order of a small OK/Cancel dialog: Tab goes through Fields,
// then OK and Cancel; the cursor starts in First (the first field when
// none is named) and Enter presses OK while it is enabled.
void KeyboardOrder(TMyLanForm2* Dialog, std::initializer_list<QWidget*> Fields,
                   QWidget* First = nullptr) {
  // Qt takes the order in pairs, so each field is linked to the one before it. With the fields A,
  // B and C the calls are A-B, B-C, C-OK and OK-Cancel.
  QWidget* previous = nullptr;
  for (QWidget* w : Fields) {
    if (previous != nullptr) QWidget::setTabOrder(previous, w);
    previous = w;
  }
  // With an empty list there is no last field to link, and the order is just OK and then Cancel.
  if (previous != nullptr) QWidget::setTabOrder(previous, Dialog->BtnOK);
  QWidget::setTabOrder(Dialog->BtnOK, Dialog->BtnCancel);
  Dialog->BtnOK->setDefault(true);
  if (First == nullptr && Fields.size() > 0) First = *Fields.begin();
  // The dialog is not shown yet at this point; Qt remembers the widget and gives it the focus when
  // the window becomes active.
  if (First != nullptr) First->setFocus(Qt::OtherFocusReason);
}

// Result is what a modal dialog ends with when the button is pressed. Buttons that do their work
// in a click handler instead, such as "About ...", get mrNone.
TMyBitBtn* NewButton(QWidget* Parent, const char* Name, const std::string& Bokmal,
                     const std::string& English, std::int32_t Result) {
  auto* b = new TMyBitBtn(Bokmal, English, "", Parent);
  b->setObjectName(Name);
  b->setMinimumWidth(96);
  b->SetModalResult(Result);
  // The dialogs decide themselves when their buttons can be pressed.
  b->SetUserLevel(-2);
  return b;
}

// Fits the OK/Cancel frame of a small dialog around the rows of its panel,
// at least Width wide: the panel as large as its rows, the buttons below it.
void FitLanForm2(TMyLanForm2* Form, int Width) {
  // Must run after the last row is added: adjustSize measures the rows present now, and rows added
  // later would not be counted.
  QWidget* panel = Form->Panel1;
  panel->adjustSize();
  // The 16 is the margin of 8 on both sides. For Width 300 the panel becomes at least 284 wide,
  // and the form, which adds the 16 again, at least 300.
  panel->resize(std::max(panel->width(), Width - 16), panel->height());
  const int bottom = panel->geometry().bottom() + 8;
  for (TMyBitBtn* b : {Form->BtnCancel, Form->BtnOK}) b->resize(90, 27);
  // Cancel covers 8 to 98 and OK starts at 104, which leaves a gap of 6 between them.
  Form->BtnCancel->move(8, bottom);
  Form->BtnOK->move(104, bottom);
  // The height is the top of the buttons, their 27 and a margin of 8 below them.
  Form->resize(panel->width() + 16, bottom + 27 + 8);
  // The anchors follow the form's later resizes from these places, not
  // from the places the base form had at its smaller size.
  SetAnchors(Form->Panel1, akAll);
  SetAnchors(Form->BtnCancel, akLeft | akBottom);
  SetAnchors(Form->BtnOK, akLeft | akBottom);
  Form->BtnOK->SetUserLevel(-2);
  Form->BtnCancel->SetUserLevel(-2);
}

}  // namespace

// The place in the list is the compression level, because the login form uses the combo box index
// as the level. A new text must therefore go at the end, and the order must not change.
std::vector<std::string> CompressionLevelTexts() {
  return {"0 - ¦Ingen¦No", "1 - ¦Standard¦Standard¦¦ (ADSL)", "2 - ¦Mer¦More¦¦ (Modem)",
          "3 - ¦Mest¦Most¦¦ (GSM)"};
}

bool IsIpAddressText(const std::string& Address) {
  if (Address.size() < 7) return false;
  return std::all_of(Address.begin(), Address.end(),
                     [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

// ---------------------------------------------------------------------------
// TLoginForm

std::function<void(TSelectServer*)> TLoginForm::OnSelectServerShown;

// The order matters in two places: the combo box must have its items before the stored level can
// be selected, and the text signals are connected last, when the button they update exists.
TLoginForm::TLoginForm(QWidget* Owner) : TMyLanForm(Owner) {
  setObjectName("LoginForm");
  SetLanCaptions("Login", "Login", "");

  TFormBuilder rows(this);
  EUser = NewEdit(this, "EUser", 190, false);
  LUser = rows.Row("¦Brukerkode¦User code¦¦", EUser);
  EPassword = NewEdit(this, "EPassword", 190, true);
  LPassword = rows.Row("¦Passord¦Password¦¦", EPassword);
  EServerIP = NewEdit(this, "EServerIP", 155, false);
  // The address is changed through the server choice or SetAddress, not typed here. Without focus
  // policy the field and its button are also left out of the Tab order, so Tab goes from the
  // password to the connection.
  EServerIP->setReadOnly(true);
  EServerIP->setFocusPolicy(Qt::NoFocus);
  BtnSelectIP = NewButton(this, "BtnSelectIP", "...", "...", mrNone);
  BtnSelectIP->setFixedSize(30, 25);
  BtnSelectIP->SetHints("Endre IP adresse", "Change IP address", "");
  BtnSelectIP->setToolTip(Q(LanText("¦Endre IP adresse¦Change IP address")));
  BtnSelectIP->setFocusPolicy(Qt::NoFocus);
  LServer = rows.Row("¦Server¦Server¦¦", {EServerIP, BtnSelectIP});
  ComboConnection = new QComboBox(this);
  ComboConnection->setObjectName("ComboConnection");
  ComboConnection->setMinimumWidth(190);
  LConnection = rows.Row("¦Tilkobling¦Connection¦¦", ComboConnection);

  LoginBtn = NewButton(this, "LoginBtn", "Logg Inn", "Login", mrOk);
  // Both fields start empty, so the button starts disabled; UpdateLoginButton takes over with the
  // first typed character.
  LoginBtn->setEnabled(false);
  LoginBtn->setDefault(true);
  CancelBtn = NewButton(this, "CancelBtn", "Avbryt", "Cancel", mrCancel);
  BtnAbout = NewButton(this, "BtnAbout", "Om ...", "About ...", mrNone);
  rows.AddButtons({LoginBtn, CancelBtn, BtnAbout});
  rows.Finish();

  SelectServerTimer = new QTimer(this);
  // Single shot, so one start opens the server choice once. FormShow starts it, and the delay lets
  // the login form finish its showing before a modal dialog opens on top of it.
  SelectServerTimer->setInterval(200);
  SelectServerTimer->setSingleShot(true);
  connect(SelectServerTimer, &QTimer::timeout, this, [this] { SelectServer(); });

  // The address, the compression levels and the level chosen last.
  {
    TConfigFile ip(SettingsFolder + "ServerIP.cfg", 'R');
    std::string address;
    ip.ReadNext(address, "127.0.0.1");
    SetAddress(TrimText(address).empty() ? "127.0.0.1" : TrimText(address));
  }
  for (const auto& t : CompressionLevelTexts()) ComboConnection->addItem(Q(LanText(t)));
  {
    TConfigFile conn(SettingsFolder + "Connection.cfg", 'R');
    std::int32_t level = 1;
    conn.ReadNextInt(level, 1);
    // Only 1 to 3 are taken over from the file. A stored 0 or 7 starts as level 1, while the user
    // can still choose 0 in the list for this login.
    if (level < 1 || level > 3) level = 1;
    ComboConnection->setCurrentIndex(level);
  }

  connect(EUser, &QLineEdit::textChanged, this, [this] { UpdateLoginButton(); });
  connect(EPassword, &QLineEdit::textChanged, this, [this] { UpdateLoginButton(); });
  connect(BtnSelectIP, &QPushButton::clicked, this, [this] { SelectServer(); });
  connect(BtnAbout, &QPushButton::clicked, this, [this] {
    // The box is a local object that ends with this block, so closing it must not free it as well.
    TAboutBox box(this);
    box.SetFreeOnClose(false);
    box.ShowModal();
  });
}

// The white space is removed when the value is read, so the field itself keeps what was typed: "
// per " is read as "per".
std::string TLoginForm::User() const { return Trimmed(EUser->text()); }
std::string TLoginForm::Password() const { return Trimmed(EPassword->text()); }
std::string TLoginForm::Address() const { return TrimText(S(EServerIP->text())); }
std::int32_t TLoginForm::CompressionLevel() const {
  // Qt gives index -1 when nothing is selected; that is read as level 0.
  return std::max(0, ComboConnection->currentIndex());
}
void TLoginForm::SetUser(const std::string& Text) { EUser->setText(Q(Text)); }
void TLoginForm::SetPassword(const std::string& Text) { EPassword->setText(Q(Text)); }
void TLoginForm::SetAddress(const std::string& Text) { EServerIP->setText(Q(Text)); }
// Sets only the number. The caption and the port file are changed in SelectServer, when the user
// enters another port.
void TLoginForm::SetPort(std::uint16_t Value) { Port = Value; }

// Runs at each change of either field. With a user code the password needs at least three
// characters: "ab" keeps the button disabled and "abc" enables it. Without a user code an ordinary
// password is not enough.
void TLoginForm::UpdateLoginButton() {
  const std::string user = S(EUser->text());
  const std::string password = S(EPassword->text());
  const bool ok = (!user.empty() && Chars(password) > 2) ||
                  (user.empty() && IsSpecialLoginPassword(password));
  LoginBtn->setEnabled(ok);
}

// Lets the user change address and port. Nothing is taken over unless the dialog ends with mrOk,
// and each of the two values is judged alone: a port that cannot be used does not stop a new
// address.
void TLoginForm::SelectServer() {
  TSelectServer dlg(this);
  // The dialog lives on the stack and its fields are read after ShowModal, so closing it must not
  // free it.
  dlg.SetFreeOnClose(false);
  dlg.move(x() + 50, y() + 100);
  {
    // Every line of the file that is not blank becomes a choice, not just the first one that the
    // constructor uses.
    TConfigFile ip(SettingsFolder + "ServerIP.cfg", 'R');
    for (const auto& line : ip.Lines)
      if (!TrimText(line).empty()) dlg.CSelectIP->addItem(Q(TrimText(line)));
  }
  // Must follow the addItem calls: an editable combo box takes over the first added item as its
  // text, which would hide the address now in use.
  dlg.CSelectIP->setEditText(EServerIP->text());
  dlg.EPort->setText(QString::number(Port));
  // The hook gets the dialog filled but not yet shown. It has to run before ShowModal, which
  // returns only when the dialog is closed.
  if (OnSelectServerShown) OnSelectServerShown(&dlg);
  if (dlg.ShowModal() == mrOk) {
    const std::string address = TrimText(S(dlg.CSelectIP->currentText()));
    // A blank entry keeps the old address. A new one goes into the field of the login form; the
    // address file is only read in this method.
    if (!address.empty()) SetAddress(address);
    std::int32_t port = 0;
    // A port counts when it is a number from 1 to 65535 and differs from the present one. With
    // 5001 in use, "5002" is taken and stored, while "70000", "abc" and "5001" leave both Port and
    // the file untouched.
    if (ParseIntText(TrimText(S(dlg.EPort->text())), port) && port > 0 && port <= 65535 &&
        port != Port) {
      // The range check above guarantees that the value fits in 16 bits.
      Port = static_cast<std::uint16_t>(port);
      SetCaption("Port " + std::to_string(Port));
      TConfigFile file(SettingsFolder + "ServerPort.CFG", 'C');
      file.AddInt(port);
    }
  }
  // Done after Cancel too, so the user continues at the user code in either case.
  EUser->setFocus();
}

void TLoginForm::FormShow() {
  // Asked before the base class handles the showing, since afterwards the form may already count
  // as activated.
  const bool first = !Activated();
  TMyLanForm::FormShow();
  if (first) {
    // The compression texts in the language now current.
    const int index = ComboConnection->currentIndex();
    // The constructor filled the list in the language of that moment. The texts are replaced in
    // place instead of being cleared and added again, so the number and order of the levels stay
    // as they were.
    const auto texts = CompressionLevelTexts();
    for (int i = 0; i < ComboConnection->count() && i < static_cast<int>(texts.size()); ++i)
      ComboConnection->setItemText(i, Q(LanText(texts[static_cast<std::size_t>(i)])));
    ComboConnection->setCurrentIndex(index);
    BtnSelectIP->setToolTip(Q(LanText("¦Endre IP adresse¦Change IP address")));
  }
  repaint();
  if (OpenServerChoice) {
    // Cleared before the timer starts, so that a later showing does not open the server choice
    // again.
    OpenServerChoice = false;
    SelectServerTimer->start();
  }
  LoginBtn->setEnabled(!StrIsBlank(S(EUser->text())) && !StrIsBlank(S(EPassword->text())));
  // The cursor goes to the first thing still to be typed: with a preset user code that is the
  // password.
  if (EUser->text().isEmpty())
    EUser->setFocus();
  else
    EPassword->setFocus();
}

// ---------------------------------------------------------------------------
// TSelectServer

TSelectServer::TSelectServer(QWidget* Owner) : TMyLanForm2(Owner) {
  // The combo box is editable, so an address or server name that is not in the list can be typed.
  // The caller fills in the choices, the current address and the port.
  setObjectName("SelectServer");
  SetLanCaptions("Server", "Server", "");
  TFormBuilder rows(Panel1);
  CSelectIP = new QComboBox(Panel1);
  CSelectIP->setObjectName("CSelectIP");
  CSelectIP->setEditable(true);
  CSelectIP->setMinimumWidth(170);
  CSelectIP->setToolTip("IP address or server name");
  LIP = rows.Row("¦IP adresse¦IP address¦¦", CSelectIP);
  EPort = NewEdit(Panel1, "EPort", 70, false);
  LDefault = NamedLabel(Panel1, "", "¦standard er 5001¦default 5001¦¦");
  LPort = rows.Row("Port", {EPort, LDefault});
  FitLanForm2(this, 300);
}

// ---------------------------------------------------------------------------
// TReLogin

TReLogin::TReLogin(QWidget* Owner) : TMyLanForm(Owner) {
  // Has the same two fields as the login form but no choice of server or connection. No caption is
  // set here.
  setObjectName("ReLogin");
  TFormBuilder rows(this);
  EUser = NewEdit(this, "EUser", 190, false);
  LUser = rows.Row("¦Brukerkode¦User code¦¦", EUser);
  EPassword = NewEdit(this, "EPassword", 190, true);
  LPassword = rows.Row("¦Passord¦Password¦¦", EPassword);
  BtnOK = NewButton(this, "BtnOK", "Logg Inn", "Login", mrOk);
  BtnOK->setDefault(true);
  BtnCancel = NewButton(this, "BtnCancel", "Avbryt", "Cancel", mrCancel);
  BtnAbout = NewButton(this, "BtnAbout", "Om ...", "About ...", mrNone);
  rows.AddButtons({BtnOK, BtnCancel, BtnAbout});
  rows.Finish();
  connect(EUser, &QLineEdit::textChanged, this, [this] { UpdateLoginButton(); });
  connect(EPassword, &QLineEdit::textChanged, this, [this] { UpdateLoginButton(); });
  connect(BtnAbout, &QPushButton::clicked, this, [this] {
    TAboutBox box(this);
    box.SetFreeOnClose(false);
    box.ShowModal();
  });
}

std::string TReLogin::User() const { return Trimmed(EUser->text()); }
std::string TReLogin::Password() const { return Trimmed(EPassword->text()); }

// An ordinary user code needs three characters here, where the login form is content with one, and
// the password needs three as well: "pe" with "abc" is refused, "per" with "abc" is accepted.
void TReLogin::UpdateLoginButton() {
  const std::string user = S(EUser->text());
  const std::string password = S(EPassword->text());
  BtnOK->setEnabled(IsDeveloperUserCode(user) || (Chars(user) >= 3 && Chars(password) > 2));
}

void TReLogin::FormShow() {
  TMyLanForm::FormShow();
  // Disabled at each showing, even if the fields hold text from before; the next change in a field
  // calls UpdateLoginButton, which decides again.
  BtnOK->setEnabled(false);
  if (EUser->text().isEmpty())
    EUser->setFocus();
  else
    EPassword->setFocus();
}

// ---------------------------------------------------------------------------
// TReloginShowInfo

TReloginShowInfo::TReloginShowInfo(QWidget* Owner) : TMyOverlappedForm(Owner) {
  // A status window, not a question: its code only builds the lines and records a press on Cancel,
  // and the caller writes the texts.
  setObjectName("ReloginShowInfo");
  TFormBuilder rows(this);
  LTitle = new TMyLabel("Ingen svar fra server !!", "No response from server !!",
                        "Ikkje svar frå server !!", this);
  QFont f = LTitle->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 2);
  LTitle->setFont(f);
  rows.WideRow(LTitle);
  // The server, port, user and what is being done, a line each.
  for (QLabel** line : {&LServer, &LPort, &LUser, &LInfo}) {
    *line = new QLabel(this);
    (*line)->setMinimumWidth(350);
    rows.WideRow(*line);
  }
  // The press only sets CancelPressed and does not close the window. Code that waits while this
  // window is up has to look at the flag itself.
  BtnCancel = NewButton(this, "BtnCancel", "Avbryt", "Cancel", mrNone);
  rows.AddButtons({BtnCancel});
  rows.Finish();
  connect(BtnCancel, &QPushButton::clicked, this, [this] { CancelPressed = true; });
}

// ---------------------------------------------------------------------------
// TChangePassword

TChangePassword::TChangePassword(QWidget* Owner) : TMyLanForm2(Owner) {
  // The caller fills in EKode, which CheckPasswords compares with the new password.
  setObjectName("ChangePassword");
  SetLanCaptions("Bytt Passord", "Change password", "");
  TFormBuilder rows(Panel1);
  LInfo = new TMyLabel(
      "Du må bytte passord, det må være forskjellig fra din brukerkode og må være på minst "
      "tre tegn.",
      "You must change your password, it must be different from your user code, and at least "
      "three characters long",
      "", Panel1);
  LInfo->setWordWrap(true);
  LInfo->setMinimumSize(360, 40);
  rows.WideRow(LInfo);
  EKode = NewEdit(Panel1, "EKode", 200, false);
  LKode = rows.Row("¦Brukerkode¦User code¦¦", EKode);
  EPassord1 = NewEdit(Panel1, "EPassord1", 200, true);
  LPassord1 = rows.Row("¦Nytt passord¦New password¦¦", EPassord1);
  EPassord2 = NewEdit(Panel1, "EPassord2", 200, true);
  LPassord2 = rows.Row("¦Gjenta passord¦Repeat password¦¦", EPassord2);
  LMsg = new QLabel(Panel1);
  LMsg->setObjectName("LMsg");
  LMsg->setMinimumSize(360, 20);
  rows.WideRow(LMsg);
  FitLanForm2(this, 400);
  // Comes after FitLanForm2, which sets the user level of the button, and holds until
  // CheckPasswords accepts the passwords.
  BtnOK->setEnabled(false);
  connect(EPassord1, &QLineEdit::textChanged, this, [this] { CheckPasswords(); });
  connect(EPassord2, &QLineEdit::textChanged, this, [this] { CheckPasswords(); });
  // The code is filled in by the caller: the cursor starts in the new
  // password; Enter presses OK once the passwords are accepted.
  KeyboardOrder(this, {EKode, EPassord1, EPassord2}, EPassord1);
}

// Shows the first rule that is broken, in the order length, user code, repetition. For the code
// "per" the entries "ab" and "ab" are too short, "per" twice equals the code, and "abc" with "abd"
// do not match.
void TChangePassword::CheckPasswords() {
  const std::string p1 = S(EPassord1->text());
  const std::string p2 = S(EPassord2->text());
  const std::string code = S(EKode->text());
  std::string msg = "OK";
  bool ok = false;
  if (Chars(p1) <= 2)
    msg = "¦Passord må være minst tre tegn langt¦Password must be at least three charactes long¦¦";
  else if (code == p2)
    msg = "¦Passordet må være forksjellig fra brukerkode¦The password must be different from "
          "the user code¦¦";
  else if (p1 != p2)
    msg = "¦Passordene er ikke like¦The passwords do not match¦¦";
  else
    ok = true;
  LMsg->setText(Q(LanText(msg)));
  BtnOK->setEnabled(ok);
}

// ---------------------------------------------------------------------------
// TWelcomeDlg

TWelcomeDlg::TWelcomeDlg(QWidget* Owner, std::int32_t DocumentFp)
    : TMyOverlappedForm(Owner), documentFp_(DocumentFp) {
  // The two text labels are created empty and filled by the caller, which is why the final size is
  // found in FormShow and not here.
  setObjectName("WelcomeDlg");
  // The greeting and the system message in a raised panel, the buttons
  // below it; the window grows with the texts.
  TFormBuilder rows(this);
  Panel = new QFrame(this);
  Panel->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  Panel->setMinimumSize(404, 134);
  auto* texts = new QVBoxLayout(Panel);
  LTitle = new QLabel(Panel);
  LTitle->setObjectName("LTitle");
  QFont f = LTitle->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 2);
  LTitle->setFont(f);
  LSysMsg = new QLabel(Panel);
  LSysMsg->setObjectName("LSysMsg");
  LSysMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  texts->addWidget(LTitle);
  texts->addWidget(LSysMsg, 1);
  rows.WideRow(Panel);
  BtnClose = NewButton(this, "BtnClose", "Lukk", "Close", mrNone);
  BtnShowDoc = NewButton(this, "BtnShowDoc", "Personvern", "GDPR", mrNone);
  // A document number of 0 or below means that there is nothing to show, and the button is hidden.
  BtnShowDoc->setVisible(DocumentFp > 0);
  rows.AddButtons({BtnClose, BtnShowDoc});
  rows.Finish();
  connect(BtnClose, &QPushButton::clicked, this, [this] { close(); });
  connect(BtnShowDoc, &QPushButton::clicked, this, [this] {
    // The hook may be unset, and the button then does nothing. The dialog stays open while the
    // hook runs.
    if (OnShowDocument) OnShowDocument(this, documentFp_);
  });
}

void TWelcomeDlg::FormShow() {
  // Read before the base class call, which may change the answer.
  const bool first = !Activated();
  TMyLanForm::FormShow();
  // The size is fitted at the first showing only, so a size the user has given the window since
  // then is kept.
  if (!first) return;
  // Room for the texts the caller set: the window fits them.
  adjustSize();
}

// ---------------------------------------------------------------------------
// TAboutBox

TAboutBox::TAboutBox(QWidget* Owner) : TMyLanForm(Owner) {
  // The texts are copied from VersionInfo while the box is built, so VersionInfo must be filled in
  // before that.
  setObjectName("AboutBox");
  SetLanCaptions("About ..", "About ..", "");
  // The texts of the installation, one a line; the support addresses in a
  // sunken box.
  TFormBuilder rows(this);
  LProgram = NamedLabel(this, "LProgram", VersionInfo.ProgramName);
  QFont big = LProgram->font();
  big.setBold(true);
  big.setPointSize(big.pointSize() + 2);
  LProgram->setFont(big);
  LProgram->setMinimumWidth(350);
  rows.WideRow(LProgram);
  LVersion = NamedLabel(this, "LVersion", "Ver " + VersionInfo.VersionText);
  rows.WideRow(LVersion);
  LCompany = NamedLabel(this, "LCompany", VersionInfo.CustomerText);
  rows.WideRow(LCompany);
  auto* group = new QFrame(this);
  group->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  auto* support = new QVBoxLayout(group);
  LEMail = NamedLabel(group, "LEMail", VersionInfo.SupportEMail);
  LWeb = NamedLabel(group, "LWeb", VersionInfo.SupportWeb);
  LPhone = NamedLabel(group, "LPhone", VersionInfo.SupportPhone);
  for (QLabel* l : {LEMail, LWeb, LPhone}) support->addWidget(l);
  rows.WideRow(group);
  for (QLabel* l : {LEMail, LWeb}) {
    l->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the mouse events of the two address labels are caught in
    // eventFilter.
    l->installEventFilter(this);
  }
  Comments = new QPlainTextEdit(this);
  Comments->setReadOnly(true);
  Comments->setMinimumSize(356, 96);
  rows.WideRow(Comments);
  BtnOK = NewButton(this, "BtnOK", "OK", "OK", mrOk);
  rows.AddButtons({BtnOK});
  rows.Finish();
  connect(BtnOK, &QPushButton::clicked, this, [this] {
    // Shown modally, the box ends through the mrOk of the button. Otherwise no modal loop is
    // waiting for a result, and the box has to close itself.
    if (!ShownModally()) close();
  });
}

// Makes the mail and web labels behave like links: bold and blue while the mouse is over them,
// opened when a mouse button is released.
bool TAboutBox::eventFilter(QObject* Watched, QEvent* Event) {
  auto* l = qobject_cast<QLabel*>(Watched);
  // The cast gives null for anything that is not a label, and other labels fall through to the
  // base class.
  if (l && (l == LEMail || l == LWeb)) {
    if (Event->type() == QEvent::Enter || Event->type() == QEvent::Leave) {
      const bool over = Event->type() == QEvent::Enter;
      QFont f = l->font();
      f.setBold(over);
      l->setFont(f);
      l->setStyleSheet(over ? "color: blue;" : "color: black;");
    } else if (Event->type() == QEvent::MouseButtonRelease) {
      if (l == LEMail && !VersionInfo.SupportEMail.empty())
        ShellOpenFile("MailTo:" + VersionInfo.SupportEMail);
      else if (l == LWeb && !VersionInfo.SupportWeb.empty())
        ShellOpenFile(VersionInfo.SupportWeb);
      // The release counts as handled even when the address is empty and nothing was opened. Enter
      // and Leave still go on to the base class, so its own handling is kept.
      return true;
    }
  }
  return TMyLanForm::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------------------
// TCreateAdmin

TCreateAdmin::TCreateAdmin(QWidget* Owner) : TMyLanForm2(Owner) {
  // Built like the password change, but with a preset user code that can be edited and a longer
  // minimum for the password.
  setObjectName("CreateAdmin");
  SetLanCaptions("Oppstart", "Startup", "");
  TFormBuilder rows(Panel1);
  LText1 = new TMyLabel("Første gang en bruker programmet må en legge inn en administrator konto",
                        "The first time the program is used, an admin account must be created",
                        "", Panel1);
  LText1->setWordWrap(true);
  LText1->setMinimumSize(400, 40);
  rows.WideRow(LText1);
  LText2 = new TMyLabel("Så starter en programmet på nytt og logger seg på som administrator og "
                        "lager sin egen konto i Fil, Oppsett brukere",
                        "Then start the program again, log in as the administrator and create "
                        "your own account in File, Set up users",
                        "", Panel1);
  LText2->setWordWrap(true);
  LText2->setMinimumSize(400, 40);
  rows.WideRow(LText2);
  EKode = NewEdit(Panel1, "EKode", 220, false);
  EKode->setText("Administrator");
  LKode = rows.Row("¦Brukerkode¦User code¦¦", EKode);
  EPassord1 = NewEdit(Panel1, "EPassord1", 220, true);
  LPassord1 = rows.Row("¦Passord¦Password¦¦", EPassord1);
  EPassord2 = NewEdit(Panel1, "EPassord2", 220, true);
  LPassord2 = rows.Row("¦Gjenta passord¦Repeat password¦¦", EPassord2);
  LMsg = new QLabel(Panel1);
  LMsg->setObjectName("LMsg");
  LMsg->setMinimumSize(400, 20);
  rows.WideRow(LMsg);
  FitLanForm2(this, 440);
  // Both password fields are empty at the start; CheckPasswords enables the button once they are
  // accepted.
  BtnOK->setEnabled(false);
  connect(EPassord1, &QLineEdit::textChanged, this, [this] { CheckPasswords(); });
  connect(EPassord2, &QLineEdit::textChanged, this, [this] { CheckPasswords(); });
  // The cursor starts in the code field with its preset text marked (typing
  // replaces it, Tab keeps it); Enter presses OK once the passwords agree.
  KeyboardOrder(this, {EKode, EPassord1, EPassord2});
  // Needed because a line edit marks its text by itself when Tab brings the focus, but not when
  // setFocus gives another reason, as KeyboardOrder does.
  EKode->selectAll();
}

// The length comes before the repetition: "abcd" is reported as too short whatever the second
// field holds, "abcde" with "abcdf" as not alike, and "abcde" twice enables OK.
void TCreateAdmin::CheckPasswords() {
  const std::string p1 = S(EPassord1->text());
  const std::string p2 = S(EPassord2->text());
  const char* why = "";
  if (Chars(p1) < 5)
    why = "¦Passord må være minst fem tegn langt¦Password must be at least five characters long¦"
          "Passord må vere minst fem teikn langt¦¦";
  else if (p1 != p2)
    why = "¦Passordene er ikke like¦The passwords do not match¦Passorda er ikkje like¦¦";
  // Nothing is said before anything is typed.
  LMsg->setText(p1.empty() && p2.empty() ? QString() : Q(LanText(why)));
  // States the whole rule again instead of relying on the message, because the message is also
  // empty while nothing has been typed, and OK must stay disabled then.
  BtnOK->setEnabled(Chars(p1) >= 5 && p1 == p2);
}

#include "moc_LoginDialogs.cpp"
