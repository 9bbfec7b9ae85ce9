#include "shell/login/LoginDialogs.h"

#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <initializer_list>

#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "shell/login/LoginSettings.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/NamedControls.h"

namespace {

QString Q(const std::string& Text) { return QString::fromStdString(Text); }
std::string S(const QString& Text) { return Text.toStdString(); }

std::size_t Chars(const std::string& Text) { return QString::fromStdString(Text).size(); }

// User codes and passwords lose surrounding white space only (a comma is a
// character of a password like any other).
std::string Trimmed(const QString& Text) { return Text.trimmed().toStdString(); }

TMyEdit* NewEdit(QWidget* Parent, const char* Name, int X, int Y, int Width, bool Masked) {
  auto* e = new TMyEdit(Parent);
  e->setObjectName(Name);
  e->setGeometry(X, Y, Width, 23);
  if (Masked) e->setEchoMode(QLineEdit::Password);
  return e;
}

// The keyboard order of a small OK/Cancel dialog: Tab goes through Fields,
// then OK and Cancel; the cursor starts in First (the first field when
// none is named) and Enter presses OK while it is enabled.
void KeyboardOrder(TMyLanForm2* Dialog, std::initializer_list<QWidget*> Fields,
                   QWidget* First = nullptr) {
  QWidget* previous = nullptr;
  for (QWidget* w : Fields) {
    if (previous != nullptr) QWidget::setTabOrder(previous, w);
    previous = w;
  }
  if (previous != nullptr) QWidget::setTabOrder(previous, Dialog->BtnOK);
  QWidget::setTabOrder(Dialog->BtnOK, Dialog->BtnCancel);
  Dialog->BtnOK->setDefault(true);
  if (First == nullptr && Fields.size() > 0) First = *Fields.begin();
  if (First != nullptr) First->setFocus(Qt::OtherFocusReason);
}

TMyBitBtn* NewButton(QWidget* Parent, const char* Name, const std::string& Bokmal,
                     const std::string& English, int X, int Y, int Width, std::int32_t Result) {
  auto* b = new TMyBitBtn(Bokmal, English, "", Parent);
  b->setObjectName(Name);
  b->setGeometry(X, Y, Width, 27);
  b->SetModalResult(Result);
  // The dialogs decide themselves when their buttons can be pressed.
  b->SetUserLevel(-2);
  return b;
}

// Lays out the OK/Cancel frame of a small dialog for a client size.
void SizeLanForm2(TMyLanForm2* Form, int Width, int Height) {
  Form->resize(Width, Height);
  Form->Panel1->setGeometry(8, 8, Width - 16, Height - 51);
  Form->BtnCancel->setGeometry(8, Height - 35, 90, 27);
  Form->BtnOK->setGeometry(104, Height - 35, 90, 27);
  // The anchors follow the form's later resizes from these places, not
  // from the places the base form had at its smaller size.
  SetAnchors(Form->Panel1, akAll);
  SetAnchors(Form->BtnCancel, akLeft | akBottom);
  SetAnchors(Form->BtnOK, akLeft | akBottom);
  Form->BtnOK->SetUserLevel(-2);
  Form->BtnCancel->SetUserLevel(-2);
}

}  // namespace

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

TLoginForm::TLoginForm(QWidget* Owner) : TMyLanForm(Owner) {
  setObjectName("LoginForm");
  SetLanCaptions("Login", "Login", "");
  resize(340, 210);

  LUser = PlaceLabel(NamedLabel(this, "", "Brukerkode", "User code", ""), 16, 20);
  EUser = NewEdit(this, "EUser", 130, 16, 190, false);
  LPassword = PlaceLabel(NamedLabel(this, "", "Passord", "Password", ""), 16, 52);
  EPassword = NewEdit(this, "EPassword", 130, 48, 190, true);
  LServer = PlaceLabel(NamedLabel(this, "", "Server", "Server", ""), 16, 84);
  EServerIP = NewEdit(this, "EServerIP", 130, 80, 155, false);
  EServerIP->setReadOnly(true);
  EServerIP->setFocusPolicy(Qt::NoFocus);
  BtnSelectIP = NewButton(this, "BtnSelectIP", "...", "...", 290, 79, 30, mrNone);
  BtnSelectIP->setFixedHeight(25);
  BtnSelectIP->SetHints("Endre IP adresse", "Change IP address", "");
  BtnSelectIP->setToolTip(Q(LanText("¦Endre IP adresse¦Change IP address")));
  BtnSelectIP->setFocusPolicy(Qt::NoFocus);
  LConnection = PlaceLabel(NamedLabel(this, "", "Tilkobling", "Connection", ""), 16, 116);
  ComboConnection = new QComboBox(this);
  ComboConnection->setObjectName("ComboConnection");
  ComboConnection->setGeometry(130, 112, 190, 24);

  LoginBtn = NewButton(this, "LoginBtn", "Logg Inn", "Login", 16, 164, 96, mrOk);
  LoginBtn->setEnabled(false);
  LoginBtn->setDefault(true);
  CancelBtn = NewButton(this, "CancelBtn", "Avbryt", "Cancel", 120, 164, 96, mrCancel);
  BtnAbout = NewButton(this, "BtnAbout", "Om ...", "About ...", 224, 164, 96, mrNone);

  SelectServerTimer = new QTimer(this);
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
    if (level < 1 || level > 3) level = 1;
    ComboConnection->setCurrentIndex(level);
  }

  connect(EUser, &QLineEdit::textChanged, this, [this] { UpdateLoginButton(); });
  connect(EPassword, &QLineEdit::textChanged, this, [this] { UpdateLoginButton(); });
  connect(BtnSelectIP, &QPushButton::clicked, this, [this] { SelectServer(); });
  connect(BtnAbout, &QPushButton::clicked, this, [this] {
    TAboutBox box(this);
    box.SetFreeOnClose(false);
    box.ShowModal();
  });
}

std::string TLoginForm::User() const { return Trimmed(EUser->text()); }
std::string TLoginForm::Password() const { return Trimmed(EPassword->text()); }
std::string TLoginForm::Address() const { return TrimText(S(EServerIP->text())); }
std::int32_t TLoginForm::CompressionLevel() const {
  return std::max(0, ComboConnection->currentIndex());
}
void TLoginForm::SetUser(const std::string& Text) { EUser->setText(Q(Text)); }
void TLoginForm::SetPassword(const std::string& Text) { EPassword->setText(Q(Text)); }
void TLoginForm::SetAddress(const std::string& Text) { EServerIP->setText(Q(Text)); }
void TLoginForm::SetPort(std::uint16_t Value) { Port = Value; }

void TLoginForm::UpdateLoginButton() {
  const std::string user = S(EUser->text());
  const std::string password = S(EPassword->text());
  const bool ok = (!user.empty() && Chars(password) > 2) ||
                  (user.empty() && IsSpecialLoginPassword(password));
  LoginBtn->setEnabled(ok);
}

void TLoginForm::SelectServer() {
  TSelectServer dlg(this);
  dlg.SetFreeOnClose(false);
  dlg.move(x() + 50, y() + 100);
  {
    TConfigFile ip(SettingsFolder + "ServerIP.cfg", 'R');
    for (const auto& line : ip.Lines)
      if (!TrimText(line).empty()) dlg.CSelectIP->addItem(Q(TrimText(line)));
  }
  dlg.CSelectIP->setEditText(EServerIP->text());
  dlg.EPort->setText(QString::number(Port));
  if (OnSelectServerShown) OnSelectServerShown(&dlg);
  if (dlg.ShowModal() == mrOk) {
    const std::string address = TrimText(S(dlg.CSelectIP->currentText()));
    if (!address.empty()) SetAddress(address);
    std::int32_t port = 0;
    if (ParseIntText(TrimText(S(dlg.EPort->text())), port) && port > 0 && port <= 65535 &&
        port != Port) {
      Port = static_cast<std::uint16_t>(port);
      SetCaption("Port " + std::to_string(Port));
      TConfigFile file(SettingsFolder + "ServerPort.CFG", 'C');
      file.AddInt(port);
    }
  }
  EUser->setFocus();
}

void TLoginForm::FormShow() {
  const bool first = !Activated();
  TMyLanForm::FormShow();
  if (first) {
    // The compression texts in the language now current.
    const int index = ComboConnection->currentIndex();
    const auto texts = CompressionLevelTexts();
    for (int i = 0; i < ComboConnection->count() && i < static_cast<int>(texts.size()); ++i)
      ComboConnection->setItemText(i, Q(LanText(texts[static_cast<std::size_t>(i)])));
    ComboConnection->setCurrentIndex(index);
    BtnSelectIP->setToolTip(Q(LanText("¦Endre IP adresse¦Change IP address")));
  }
  repaint();
  if (OpenServerChoice) {
    OpenServerChoice = false;
    SelectServerTimer->start();
  }
  LoginBtn->setEnabled(!StrIsBlank(S(EUser->text())) && !StrIsBlank(S(EPassword->text())));
  if (EUser->text().isEmpty())
    EUser->setFocus();
  else
    EPassword->setFocus();
}

// ---------------------------------------------------------------------------
// TSelectServer

TSelectServer::TSelectServer(QWidget* Owner) : TMyLanForm2(Owner) {
  setObjectName("SelectServer");
  SetLanCaptions("Server", "Server", "");
  SizeLanForm2(this, 300, 160);
  LIP = PlaceLabel(NamedLabel(Panel1, "", "IP adresse", "IP address", ""), 12, 16);
  CSelectIP = new QComboBox(Panel1);
  CSelectIP->setObjectName("CSelectIP");
  CSelectIP->setEditable(true);
  CSelectIP->setGeometry(96, 12, 170, 24);
  CSelectIP->setToolTip("IP address or server name");
  LPort = PlaceLabel(NamedLabel(Panel1, "", "Port", "Port", ""), 12, 50);
  EPort = NewEdit(Panel1, "EPort", 96, 46, 70, false);
  LDefault = PlaceLabel(NamedLabel(Panel1, "", "standard er 5001", "default 5001", ""), 176, 50);
}

// ---------------------------------------------------------------------------
// TReLogin

TReLogin::TReLogin(QWidget* Owner) : TMyLanForm(Owner) {
  setObjectName("ReLogin");
  resize(340, 140);
  LUser = PlaceLabel(NamedLabel(this, "", "Brukerkode", "User code", ""), 16, 20);
  EUser = NewEdit(this, "EUser", 130, 16, 190, false);
  LPassword = PlaceLabel(NamedLabel(this, "", "Passord", "Password", ""), 16, 52);
  EPassword = NewEdit(this, "EPassword", 130, 48, 190, true);
  BtnOK = NewButton(this, "BtnOK", "Logg Inn", "Login", 16, 96, 96, mrOk);
  BtnOK->setDefault(true);
  BtnCancel = NewButton(this, "BtnCancel", "Avbryt", "Cancel", 120, 96, 96, mrCancel);
  BtnAbout = NewButton(this, "BtnAbout", "Om ...", "About ...", 224, 96, 96, mrNone);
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

void TReLogin::UpdateLoginButton() {
  const std::string user = S(EUser->text());
  const std::string password = S(EPassword->text());
  BtnOK->setEnabled(IsDeveloperUserCode(user) || (Chars(user) >= 3 && Chars(password) > 2));
}

void TReLogin::FormShow() {
  TMyLanForm::FormShow();
  BtnOK->setEnabled(false);
  if (EUser->text().isEmpty())
    EUser->setFocus();
  else
    EPassword->setFocus();
}

// ---------------------------------------------------------------------------
// TReloginShowInfo

TReloginShowInfo::TReloginShowInfo(QWidget* Owner) : TMyOverlappedForm(Owner) {
  setObjectName("ReloginShowInfo");
  resize(380, 200);
  LTitle = new TMyLabel("Ingen svar fra server !!", "No response from server !!",
                        "Ikkje svar frå server !!", this);
  LTitle->setGeometry(16, 12, 350, 24);
  QFont f = LTitle->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 2);
  LTitle->setFont(f);
  auto plain = [this](int y) {
    auto* l = new QLabel(this);
    l->setGeometry(16, y, 350, 20);
    return l;
  };
  LServer = plain(48);
  LPort = plain(70);
  LUser = plain(92);
  LInfo = plain(120);
  BtnCancel = NewButton(this, "BtnCancel", "Avbryt", "Cancel", 16, 156, 96, mrNone);
  connect(BtnCancel, &QPushButton::clicked, this, [this] { CancelPressed = true; });
}

// ---------------------------------------------------------------------------
// TChangePassword

TChangePassword::TChangePassword(QWidget* Owner) : TMyLanForm2(Owner) {
  setObjectName("ChangePassword");
  SetLanCaptions("Bytt Passord", "Change password", "");
  SizeLanForm2(this, 400, 250);
  LInfo = new TMyLabel(
      "Du må bytte passord, det må være forskjellig fra din brukerkode og må være på minst "
      "tre tegn.",
      "You must change your password, it must be different from your user code, and at least "
      "three characters long",
      "", Panel1);
  LInfo->setWordWrap(true);
  LInfo->setGeometry(12, 8, 360, 40);
  LKode = PlaceLabel(NamedLabel(Panel1, "", "Brukerkode", "User code", ""), 12, 62);
  EKode = NewEdit(Panel1, "EKode", 150, 58, 200, false);
  LPassord1 = PlaceLabel(NamedLabel(Panel1, "", "Nytt passord", "New password", ""), 12, 94);
  EPassord1 = NewEdit(Panel1, "EPassord1", 150, 90, 200, true);
  LPassord2 = PlaceLabel(NamedLabel(Panel1, "", "Gjenta passord", "Repeat password", ""), 12, 126);
  EPassord2 = NewEdit(Panel1, "EPassord2", 150, 122, 200, true);
  LMsg = new QLabel(Panel1);
  LMsg->setObjectName("LMsg");
  LMsg->setGeometry(12, 160, 360, 20);
  BtnOK->setEnabled(false);
  connect(EPassord1, &QLineEdit::textChanged, this, [this] { CheckPasswords(); });
  connect(EPassord2, &QLineEdit::textChanged, this, [this] { CheckPasswords(); });
  // The code is filled in by the caller: the cursor starts in the new
  // password; Enter presses OK once the passwords are accepted.
  KeyboardOrder(this, {EKode, EPassord1, EPassord2}, EPassord1);
}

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
  setObjectName("WelcomeDlg");
  resize(420, 190);
  Panel = new QFrame(this);
  Panel->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  Panel->setGeometry(8, 8, 404, 134);
  SetAnchors(Panel, akAll);
  LTitle = new QLabel(Panel);
  LTitle->setObjectName("LTitle");
  LTitle->setGeometry(12, 12, 380, 24);
  QFont f = LTitle->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 2);
  LTitle->setFont(f);
  LSysMsg = new QLabel(Panel);
  LSysMsg->setObjectName("LSysMsg");
  LSysMsg->setGeometry(12, 44, 380, 17);
  LSysMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  BtnClose = NewButton(this, "BtnClose", "Lukk", "Close", 8, 152, 96, mrNone);
  SetAnchors(BtnClose, akLeft | akBottom);
  BtnShowDoc = NewButton(this, "BtnShowDoc", "Personvern", "GDPR", 112, 152, 96, mrNone);
  SetAnchors(BtnShowDoc, akLeft | akBottom);
  BtnShowDoc->setVisible(DocumentFp > 0);
  connect(BtnClose, &QPushButton::clicked, this, [this] { close(); });
  connect(BtnShowDoc, &QPushButton::clicked, this, [this] {
    if (OnShowDocument) OnShowDocument(this, documentFp_);
  });
}

void TWelcomeDlg::FormShow() {
  const bool first = !Activated();
  TMyLanForm::FormShow();
  if (!first) return;
  // Room for the texts: wider by the larger overflow of the two labels,
  // higher by the height of a system message of more than one line.
  const int room = Panel->width() - 16;
  const int overflow = std::max(LTitle->sizeHint().width(), LSysMsg->sizeHint().width()) - room;
  LSysMsg->adjustSize();
  const int msgHeight = LSysMsg->sizeHint().height();
  int w = width(), h = height();
  if (overflow > 0) w += overflow;
  if (msgHeight >= 17) h += msgHeight - 16;
  if (w != width() || h != height()) {
    resize(w, h);
    LTitle->resize(Panel->width() - 24, LTitle->height());
    LSysMsg->resize(Panel->width() - 24, std::max(17, msgHeight));
  }
}

// ---------------------------------------------------------------------------
// TAboutBox

TAboutBox::TAboutBox(QWidget* Owner) : TMyLanForm(Owner) {
  setObjectName("AboutBox");
  SetLanCaptions("About ..", "About ..", "");
  resize(380, 330);
  // The texts of the installation, one a line.
  LProgram = PlaceLabel(NamedLabel(this, "LProgram", VersionInfo.ProgramName), 16, 12, 350);
  QFont big = LProgram->font();
  big.setBold(true);
  big.setPointSize(big.pointSize() + 2);
  LProgram->setFont(big);
  LProgram->resize(350, 24);
  LVersion =
      PlaceLabel(NamedLabel(this, "LVersion", "Ver " + VersionInfo.VersionText), 16, 40, 350);
  LCompany = PlaceLabel(NamedLabel(this, "LCompany", VersionInfo.CustomerText), 16, 62, 350);
  auto* group = new QFrame(this);
  group->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  group->setGeometry(12, 90, 356, 84);
  group->lower();
  LEMail = PlaceLabel(NamedLabel(this, "LEMail", VersionInfo.SupportEMail), 16, 98, 350);
  LWeb = PlaceLabel(NamedLabel(this, "LWeb", VersionInfo.SupportWeb), 16, 122, 350);
  LPhone = PlaceLabel(NamedLabel(this, "LPhone", VersionInfo.SupportPhone), 16, 146, 350);
  for (QLabel* l : {LEMail, LWeb}) {
    l->setCursor(Qt::PointingHandCursor);
    l->installEventFilter(this);
  }
  Comments = new QPlainTextEdit(this);
  Comments->setReadOnly(true);
  Comments->setGeometry(12, 184, 356, 96);
  BtnOK = NewButton(this, "BtnOK", "OK", "OK", 12, 290, 96, mrOk);
  connect(BtnOK, &QPushButton::clicked, this, [this] {
    if (!ShownModally()) close();
  });
}

bool TAboutBox::eventFilter(QObject* Watched, QEvent* Event) {
  auto* l = qobject_cast<QLabel*>(Watched);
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
      return true;
    }
  }
  return TMyLanForm::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------------------
// TCreateAdmin

TCreateAdmin::TCreateAdmin(QWidget* Owner) : TMyLanForm2(Owner) {
  setObjectName("CreateAdmin");
  SetLanCaptions("Oppstart", "Startup", "");
  SizeLanForm2(this, 440, 290);
  LText1 = new TMyLabel("Første gang en bruker programmet må en legge inn en administrator konto",
                        "The first time the program is used, an admin account must be created",
                        "", Panel1);
  LText1->setWordWrap(true);
  LText1->setGeometry(12, 8, 400, 40);
  LText2 = new TMyLabel("Så starter en programmet på nytt og logger seg på som administrator og "
                        "lager sin egen konto i Fil, Oppsett brukere",
                        "Then start the program again, log in as the administrator and create "
                        "your own account in File, Set up users",
                        "", Panel1);
  LText2->setWordWrap(true);
  LText2->setGeometry(12, 50, 400, 40);
  LKode = PlaceLabel(NamedLabel(Panel1, "", "Brukerkode", "User code", ""), 12, 106);
  EKode = NewEdit(Panel1, "EKode", 170, 102, 220, false);
  EKode->setText("Administrator");
  LPassord1 = PlaceLabel(NamedLabel(Panel1, "", "Passord", "Password", ""), 12, 138);
  EPassord1 = NewEdit(Panel1, "EPassord1", 170, 134, 220, true);
  LPassord2 = PlaceLabel(NamedLabel(Panel1, "", "Gjenta passord", "Repeat password", ""), 12, 170);
  EPassord2 = NewEdit(Panel1, "EPassord2", 170, 166, 220, true);
  BtnOK->setEnabled(false);
  connect(EPassord1, &QLineEdit::textChanged, this, [this] { CheckPasswords(); });
  connect(EPassord2, &QLineEdit::textChanged, this, [this] { CheckPasswords(); });
  // The cursor starts in the code field with its preset text marked (typing
  // replaces it, Tab keeps it); Enter presses OK once the passwords agree.
  KeyboardOrder(this, {EKode, EPassord1, EPassord2});
  EKode->selectAll();
}

void TCreateAdmin::CheckPasswords() {
  const std::string p1 = S(EPassord1->text());
  const std::string p2 = S(EPassord2->text());
  BtnOK->setEnabled(Chars(p1) >= 5 && p1 == p2);
}
