// The user edit forms and the users overview.

#include "shell/users/UserForms.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cstring>

#include "foundation/entity/MyList.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "shell/login/LoginSettings.h"
#include "shell/settings/SystemConfigForm.h"
#include "shell/users/UserAdminViews.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

QString Q(const std::string& Text) { return QString::fromStdString(Text); }
std::string S(const QString& Text) { return Text.toStdString(); }

TUserRecord UserOf(const void* Record) {
  TUserRecord u;
  std::memcpy(&u, Record, sizeof u);
  return u;
}

std::int32_t IntOf(const std::int32_t& Field) {
  std::int32_t v;
  std::memcpy(&v, &Field, sizeof v);
  return v;
}

TMyLabel* MakeLabel(const char* Bokmal, const char* English, const char* Nynorsk, QWidget* Parent) {
  auto* l = new TMyLabel(Bokmal, English, Nynorsk, Parent);
  l->SetLan(CurrentLan);
  return l;
}

TMyEdit* Edit(QWidget* Parent, const char* Name, int MaxLength) {
  auto* e = new TMyEdit(Parent);
  e->setObjectName(Name);
  if (MaxLength > 0) e->setMaxLength(MaxLength);
  return e;
}

TMyCheck* Check(const char* Bokmal, const char* English, const char* Nynorsk, QWidget* Parent,
                const char* Name) {
  auto* c = new TMyCheck(Bokmal, English, Nynorsk, Parent);
  c->setObjectName(Name);
  c->SetLan(CurrentLan);
  return c;
}

TMyBitBtn* Button(const char* Bokmal, const char* English, const char* Nynorsk, QWidget* Parent,
                  const char* Name) {
  auto* b = new TMyBitBtn(Bokmal, English, Nynorsk, Parent);
  b->setObjectName(Name);
  b->SetLan(CurrentLan);
  return b;
}

TMyGroup* Group(const char* Bokmal, const char* English, const char* Nynorsk, QWidget* Parent) {
  auto* g = new TMyGroup(Bokmal, English, Nynorsk, Parent);
  g->SetLan(CurrentLan);
  return g;
}

// The text of a list for its label: line breaks become ", "; blank: no
// limit.
std::string ListLabelText(const std::string& List) {
  std::string out;
  for (const auto& line : UserListLines(List)) {
    if (!out.empty()) out += ", ";
    out += line;
  }
  return out.empty() ? LanText("¦Ingen begrensning¦No limit¦¦") : out;
}

// Joins lines with CR LF.
std::string JoinLines(const std::vector<std::string>& Lines) {
  std::string out;
  for (const auto& l : Lines) {
    if (!out.empty()) out += "\r\n";
    out += l;
  }
  return out;
}

}  // namespace

TUserFormDialogs& UserFormDialogs() {
  static TUserFormDialogs dialogs;
  return dialogs;
}

// ---------------------------------------------------------------------------
// Rules

bool UserCodeRule(const std::string& Code, std::string& Message) {
  if (Utf8Length(Code) < 2) {
    Message = "¦Minimum to tegn¦Minimum to characters";
    return false;
  }
  Message = "OK";
  return true;
}

bool UserPasswordRule(const std::string& Code, const std::string& Password, bool StoredUser,
                      std::string& Message) {
  const bool developer = IsDeveloperUserCode(Code);
  if (Password.empty()) {
    Message = StoredUser ? "¦Passordet er uendret¦The password is unchanged¦Passordet er uendra¦¦"
                         : "¦Bruker setter passord ved pålogging¦Uses must enter password at login";
    return true;
  }
  // The minimum of the change-password dialog holds for every password
  // typed here.
  if (static_cast<int>(Utf8Length(Password)) < UserPasswordMinChars) {
    Message = "¦Passord må være minst tre tegn langt¦Password must be at least three charactes "
              "long¦¦";
    return false;
  }
  if (!developer && Password == Code) {
    Message = "¦Kan ikke være like brukerkode¦Must be different from user code";
    return false;
  }
  Message = "OK";
  return true;
}

std::string TrimUserText(const std::string& Text) {
  std::size_t b = 0, e = Text.size();
  while (b < e && (static_cast<unsigned char>(Text[b]) <= ' ' || Text[b] == ',')) ++b;
  while (e > b && static_cast<unsigned char>(Text[e - 1]) <= ' ') --e;
  return Text.substr(b, e - b);
}

// ---------------------------------------------------------------------------
// TUserEdit

TUserEdit::TUserEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                     const void* Record, const std::string& Caption_)
    : TdBEdit(Owner, SourceGrid, Table, TableNo, Record, Caption_) {
  setObjectName("UserEdit");
  HeadPanel = new QWidget(this);
  HeadPanel->setObjectName("HeadPanel");
  HeadPanel->setGeometry(0, 0, 265, 150);
  auto* grid = new QGridLayout(HeadPanel);
  grid->setContentsMargins(8, 8, 8, 4);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(4);

  LabelCode = MakeLabel("Brukerkode", "User code", "Brukarkode", HeadPanel);
  ECode = Edit(HeadPanel, "ECode", 40);
  ECode->setFixedWidth(160);
  ECode->SetColor(RequiredFieldColor);
  LCode = new TMyLabel(HeadPanel);
  LCode->setObjectName("LCode");
  LabelName = MakeLabel("Navn", "Name", "Namn", HeadPanel);
  EName = Edit(HeadPanel, "EName", 40);
  EName->setMinimumWidth(260);
  LabelLevel = MakeLabel("Brukernivå", "User level", "Brukarnivå", HeadPanel);
  CLevel = new QComboBox(HeadPanel);
  CLevel->setObjectName("CLevel");
  CLevel->clear();
  for (const auto& item : UserLevelItems()) CLevel->addItem(Q(item));
  CLevel->setFixedWidth(60);
  BtnInfo = Button("Info brukernivå", "Info user level", "Info brukarnivå", HeadPanel, "BtnInfo");
  LabelPassWord = MakeLabel("Passord", "Password", "Passord", HeadPanel);
  EPassWord = Edit(HeadPanel, "EPassWord", 40);
  EPassWord->setEchoMode(QLineEdit::Password);
  EPassWord->setFixedWidth(160);
  LPassWord = new TMyLabel(HeadPanel);
  LPassWord->setObjectName("LPassWord");
  CUserSetPassword = Check("Bruker vel passord ved første innlogging",
                           "The user must enter password on first logon",
                           "Brukar vel passord ved første innlogging", HeadPanel,
                           "CUserSetPassword");
  LabelEmail = MakeLabel("E-post", "E-mail", "E-post", HeadPanel);
  EEmail = Edit(HeadPanel, "EEmail", 255);
  EEmail->setMinimumWidth(260);

  int row = 0;
  grid->addWidget(LabelCode, row, 0);
  grid->addWidget(ECode, row, 1);
  grid->addWidget(LCode, row++, 2, 1, 2);
  grid->addWidget(LabelName, row, 0);
  grid->addWidget(EName, row++, 1, 1, 3);
  grid->addWidget(LabelLevel, row, 0);
  {
    auto* box = new QHBoxLayout;
    box->addWidget(CLevel);
    box->addWidget(BtnInfo);
    box->addStretch(1);
    grid->addLayout(box, row++, 1, 1, 3);
  }
  grid->addWidget(LabelPassWord, row, 0);
  grid->addWidget(EPassWord, row, 1);
  grid->addWidget(LPassWord, row++, 2, 1, 2);
  grid->addWidget(CUserSetPassword, row++, 1, 1, 3);
  grid->addWidget(LabelEmail, row, 0);
  grid->addWidget(EEmail, row++, 1, 1, 3);
  grid->setColumnStretch(3, 1);

  connect(ECode, &QLineEdit::textChanged, this, [this] { CheckCode(); });
  connect(EPassWord, &QLineEdit::textChanged, this, [this] { CheckPassword(); });
  connect(CUserSetPassword, &QCheckBox::toggled, this, [this] { UserSetPasswordChanged(); });
  connect(BtnInfo, &QPushButton::clicked, this, [this] {
    UiBridge().MessageDlg(LevelInfoText(), TMsgDlgType::Information, mbOK);
  });
}

std::string TUserEdit::LevelInfoText() const { return UserLevelInfoText(CurrentLan); }

bool TUserEdit::StoredUser() const {
  return HeaderRecNo(const_cast<TUserEdit*>(this)->EditRecord()) > 0;
}

void TUserEdit::CheckCode() {
  std::string message;
  codeValid_ = UserCodeRule(S(ECode->text()), message);
  LCode->setText(Q(LanText(message)));
  // The password rule depends on the code.
  std::string pwMessage;
  passwordValid_ = UserPasswordRule(S(ECode->text()), S(EPassWord->text()), StoredUser(), pwMessage);
  LPassWord->setText(Q(LanText(pwMessage)));
  UpdateSaveButton();
}

void TUserEdit::CheckPassword() {
  std::string message;
  passwordValid_ = UserPasswordRule(S(ECode->text()), S(EPassWord->text()), StoredUser(), message);
  LPassWord->setText(Q(LanText(message)));
  UpdateSaveButton();
}

void TUserEdit::UserSetPasswordChanged() {
  if (CUserSetPassword->isChecked()) {
    EPassWord->clear();
    EPassWord->SetEditable(false);
  } else {
    EPassWord->SetEditable(!ReadOnly());
  }
  CheckPassword();
}

void TUserEdit::UpdateSaveButton() {
  OKBtn->setEnabled(!ReadOnly() && codeValid_ && passwordValid_);
}

void TUserEdit::UpdateEditState() {
  TdBEdit::UpdateEditState();
  if (CUserSetPassword->isChecked()) EPassWord->SetEditable(false);
  UpdateSaveButton();
}

void TUserEdit::RecordToForm(const void* Record) {
  loading_ = true;
  const TUserRecord u = UserOf(Record);
  EName->SetStr(u.Name.get());
  const std::string password = u.Password.get();
  const std::string code = u.Code.get();
  ECode->SetStr(code);
  EEmail->SetStr(u.EMail.get());
  const std::int32_t level = IntOf(u.Level);
  CLevel->setCurrentIndex(IsValidUserLevel(level) ? level : 0);
  // A record whose password is its code: the user chooses a password at
  // the first login.
  const bool firstLogin = !StrIsBlank(password) && password == code;
  CUserSetPassword->setChecked(firstLogin);
  EPassWord->SetStr(firstLogin ? std::string() : password);
  if (firstLogin) EPassWord->SetEditable(false);
  CheckCode();
  ExtraToForm(u);
  loading_ = false;
}

void TUserEdit::FormToRecord(void* Record) {
  TUserRecord u = UserOf(Record);
  u.Name.set(Utf8Left(TrimUserText(S(EName->text())), 40));
  u.Password.set(Utf8Left(TrimUserText(S(EPassWord->text())), 40));
  u.Code.set(Utf8Left(S(ECode->text()), 40));
  const std::int32_t level = CLevel->currentIndex() < 0 ? 0 : CLevel->currentIndex();
  std::memcpy(&u.Level, &level, sizeof level);
  u.EMail.set(S(EEmail->text()));
  if (CUserSetPassword->isChecked()) u.Password.set(u.Code.get());
  ExtraToRecord(u);
  std::memcpy(Record, &u, sizeof u);
}

void TUserEdit::OKBtnClick(QObject* Sender) {
  if (Sender != OKBtn) {
    OKBtn->click();
    return;
  }
  if (Closed() || !OKBtn->isEnabled()) return;
  if (!CheckBeforeSave()) return;
  // A new user needs a password, or the first-login box; a stored user
  // keeps the password the server holds when the field is left empty.
  if (EPassWord->text().isEmpty() && !CUserSetPassword->isChecked() && !StoredUser()) {
    UiBridge().MessageDlg("¦Passord mangler¦Password is missing¦Passord manglar¦¦",
                          TMsgDlgType::Error, mbOK);
    EPassWord->setFocus();
    return;
  }
  const std::int32_t level = CLevel->currentIndex();
  if (level > CurrentUser.Level) {
    UiBridge().MessageDlg("¦Kan ikke sette høyere nivå enn det du har¦Can not set higher userl "
                          "level than yourselve¦Kan ikkje setja høgare brukarnivå enn det du "
                          "har¦¦ (" +
                              std::to_string(CurrentUser.Level) + ")",
                          TMsgDlgType::Error, mbOK);
    CLevel->setFocus();
    return;
  }
  if (CUserSetPassword->isChecked()) {
    const std::string code = S(ECode->text());
    UiBridge().MessageDlg("¦Bruker logger inn med¦The user logs in vith¦Brukar loggar inn med¦¦:"
                          "\r\n\r\n¦Brukerkode¦Userkode¦Brukarkode¦¦ = " +
                              code + "\r\n¦Passord¦Password¦Passord¦¦ = " + code,
                          TMsgDlgType::Information, mbOK);
  }
  TdBEdit::OKBtnClick(OKBtn);
}

// ---------------------------------------------------------------------------
// TUserEdit2

TUserEdit2::TUserEdit2(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                       std::int16_t TableNo, const void* Record, const std::string& Caption_)
    : TUserEdit(Owner, SourceGrid, Table, TableNo, Record, Caption_) {
  setObjectName("UserEdit2");
  std::memset(&access_, 0, sizeof access_);
  auto* grid = static_cast<QGridLayout*>(HeadPanel->layout());
  int row = grid->rowCount();
  FKSalgOrg = new TFKLookup(HeadPanel);
  FKSalgOrg->setObjectName("FKSalgOrg");
  FKSalgOrg->SetFKCode("SS");
  FKSalgOrg->setMinimumWidth(200);
  grid->addWidget(MakeLabel("Salgsorganisasjon", "Sales organisation", "Salsorganisasjon", HeadPanel),
                  row, 0);
  grid->addWidget(FKSalgOrg, row++, 1, 1, 2);
  ComboBoxBakgrunn = new QComboBox(HeadPanel);
  ComboBoxBakgrunn->setObjectName("ComboBoxBakgrunn");
  ComboBoxBakgrunn->setMinimumWidth(200);
  grid->addWidget(MakeLabel("Overstyr bakgrunn", "Background file", "Overstyr bakgrunn", HeadPanel),
                  row, 0);
  grid->addWidget(ComboBoxBakgrunn, row++, 1, 1, 2);

  Tabs = new QTabWidget(this);
  Tabs->setObjectName("Tabs");
  BuildTabs();

  // The form: the head above the tabs, the buttons of the record form below.
  resize(800, 780);
  HeadPanel->setGeometry(0, 0, 800, 250);
  Tabs->setGeometry(8, 252, 784, 780 - 252 - 40);
  SetAnchors(HeadPanel, akLeft | akTop | akRight);
  SetAnchors(Tabs, akLeft | akTop | akRight | akBottom);
  CloseBtn->move(8, 780 - 32);
  OKBtn->move(88, 780 - 32);
  AnchorAtCurrentSize(this);

  connect(CCanSendPOAll, &QCheckBox::clicked, this, [this] { CanSendPOAllClicked(); });
  connect(BtnAdgangAll, &QPushButton::clicked, this, [this] { SetAllAccess(true); });
  connect(BtnAdgangNone, &QPushButton::clicked, this, [this] { SetAllAccess(false); });
  connect(BtnHovedGruppe, &QPushButton::clicked, this, [this] { BtnHovedGruppeClick(); });
  connect(BtnUnderGruppe, &QPushButton::clicked, this, [this] { BtnUnderGruppeClick(); });
  connect(BtnKunder, &QPushButton::clicked, this, [this] { BtnKunderClick(); });
  EMedlem->installEventFilter(this);
}

void TUserEdit2::BuildTabs() {
  // 1: purchase orders
  TabPO = new TMyTabSheet(Tabs, "¦Ordre Overstyring¦Purchase order override¦¦");
  TabPO->setObjectName("TabPO");
  {
    auto* outer = new QVBoxLayout(TabPO);
    auto* g = Group("Ordre oppsett / overstyring", "PO Setup / Overide", "", TabPO);
    outer->addWidget(g);
    outer->addStretch(1);
    auto* grid = new QGridLayout(g);
    EPOTel = Edit(g, "EPOTel", 255);
    FKPONr = new TFKLookup(g);
    FKPONr->setObjectName("FKPONr");
    FKPONr->SetFKCode("PO");
    MAddr = new QPlainTextEdit(g);
    MAddr->setObjectName("MAddr");
    MAddr->setTabChangesFocus(true);
    MAddr->setFixedHeight(70);
    EPOEpost = Edit(g, "EPOEpost", 200);
    CCanCreatePO = Check("Kan lage bestillingsordre (PO)", "Allowed to create PO", "", g,
                         "CCanCreatePO");
    CCanSendPOApproved = Check("Sende til godkjennte leverndører", "Send PO to approved vendor",
                               "", g, "CCanSendPOApproved");
    CCanSendPOAll = Check("Sende til alle leverndører", "Send PO to any vendor", "", g,
                          "CCanSendPOAll");
    int r = 0;
    grid->addWidget(MakeLabel("Telefon", "Telephone", "Telefon", g), r, 0);
    grid->addWidget(EPOTel, r++, 1);
    grid->addWidget(MakeLabel("Nummerserie", "Number series", "Nummerserie", g), r, 0);
    grid->addWidget(FKPONr, r++, 1);
    grid->addWidget(MakeLabel("Leveringsadresse", "Delivery address", "Leveringsadresse", g), r, 0,
                    Qt::AlignTop);
    grid->addWidget(MAddr, r++, 1);
    grid->addWidget(MakeLabel("E-post", "E-mail", "E-post", g), r, 0);
    grid->addWidget(EPOEpost, r++, 1);
    grid->addWidget(CCanCreatePO, r++, 1);
    grid->addWidget(CCanSendPOApproved, r++, 1);
    grid->addWidget(CCanSendPOAll, r++, 1);
  }

  // 2: access areas
  TabAccess = new TMyTabSheet(Tabs, "¦Adgang¦Access restriction¦¦");
  TabAccess->setObjectName("TabAccess");
  {
    auto* outer = new QVBoxLayout(TabAccess);
    GBegrensning = new TMyGroup(TabAccess);
    GBegrensning->setObjectName("GBegrensning");
    outer->addWidget(GBegrensning, 1);
    auto* v = new QVBoxLayout(GBegrensning);
    v->addWidget(MakeLabel("Tilgang til:", "Access to:", "Tilgang til:", GBegrensning));
    // The boxes scroll within the tab page when it is too low for them.
    auto* scroll = new QScrollArea(GBegrensning);
    scroll->setObjectName("AccessScroll");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* boxes = new QWidget(scroll);
    scroll->setWidget(boxes);
    v->addWidget(scroll, 1);
    auto* grid = new QGridLayout(boxes);
    grid->setVerticalSpacing(1);
    grid->setContentsMargins(0, 0, 0, 0);
    const int perColumn = (UserAccessAreas + 1) / 2;
    for (int k = 1; k <= UserAccessAreas; ++k) {
      auto* box = new TMyCheck(boxes);
      box->setObjectName(QString("CAdgang%1").arg(k));
      box->SetLanCaptions(AccessAreaCaption(k));
      box->SetLan(CurrentLan);
      box->SetTag(k);
      AccessBoxes[static_cast<std::size_t>(k)] = box;
      grid->addWidget(box, (k - 1) % perColumn, (k - 1) / perColumn);
      connect(box, &QCheckBox::clicked, this, [this, k](bool on) { AccessBoxClicked(k, on); });
    }
    auto* buttons = new QHBoxLayout;
    BtnAdgangAll = Button("Sett alle", "Set all", "", GBegrensning, "BtnAdgangAll");
    BtnAdgangAll->SetTag(1);
    BtnAdgangNone = Button("Fjern alle", "Remove all", "", GBegrensning, "BtnAdgangNone");
    BtnAdgangNone->SetTag(2);
    buttons->addWidget(BtnAdgangAll);
    buttons->addWidget(BtnAdgangNone);
    buttons->addStretch(1);
    v->addLayout(buttons);
  }

  // 3: sub-packer
  TabSubPacker = new TMyTabSheet(Tabs, "¦Underleverandør¦Sub-packer¦¦");
  TabSubPacker->setObjectName("TabSubPacker");
  {
    auto* cols = new QHBoxLayout(TabSubPacker);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    cols->addLayout(left, 2);
    cols->addLayout(right, 3);

    CIsUnderpakkeri = Check("Er underleverandør (pakker ferdig varer)",
                            "Is supplier (creates pallets for delivery)", "", TabSubPacker,
                            "CIsUnderpakkeri");
    left->addWidget(CIsUnderpakkeri);
    auto* grid = new QGridLayout;
    left->addLayout(grid);
    int r = 0;
    EPakkeriID = Edit(TabSubPacker, "EPakkeriID", 200);
    EPakkeriID->SetHints("Kan bli brukt for å finne GLN", "Can be used to find the GLN", "");
    grid->addWidget(MakeLabel("PakkeriID", "PakkeriID", "PakkeriID", TabSubPacker), r, 0);
    grid->addWidget(EPakkeriID, r++, 1);
    CBType = new QComboBox(TabSubPacker);
    CBType->setObjectName("CBType");
    CBType->addItem(Q(LanText("¦Standard¦Standard¦¦")));
    CBType->addItem(Q(LanText("¦Direktelevering¦Direct delivery¦¦")));
    grid->addWidget(MakeLabel("Type", "Type", "Type", TabSubPacker), r, 0);
    grid->addWidget(CBType, r++, 1);
    EMedlem = Edit(TabSubPacker, "EMedlem", 0);
    EMedlem->setReadOnly(true);
    EMedlem->setCursor(Qt::PointingHandCursor);
    grid->addWidget(MakeLabel("Er medlem", "Is member", "Er medlem", TabSubPacker), r, 0);
    grid->addWidget(EMedlem, r++, 1);
    BtnHovedGruppe = Button("Hovedgrupper", "Main groups", "", TabSubPacker, "BtnHovedGruppe");
    LHovedGruppe = new TMyLabel(TabSubPacker);
    LHovedGruppe->setObjectName("LHovedGruppe");
    BtnUnderGruppe = Button("Underdgrupper", "Sub groups", "", TabSubPacker, "BtnUnderGruppe");
    LUnderGruppe = new TMyLabel(TabSubPacker);
    LUnderGruppe->setObjectName("LUnderGruppe");
    BtnKunder = Button("Kunder", "Customers", "", TabSubPacker, "BtnKunder");
    LKunder = new TMyLabel(TabSubPacker);
    LKunder->setObjectName("LKunder");
    for (auto* l : {LHovedGruppe, LUnderGruppe, LKunder}) l->setWordWrap(true);
    grid->addWidget(BtnHovedGruppe, r, 0);
    grid->addWidget(LHovedGruppe, r++, 1);
    grid->addWidget(BtnUnderGruppe, r, 0);
    grid->addWidget(LUnderGruppe, r++, 1);
    grid->addWidget(BtnKunder, r, 0);
    grid->addWidget(LKunder, r++, 1);

    auto* gGln = Group("Paller merkes internt med GLN", "Pallets labelled internally with GLN", "",
                       TabSubPacker);
    EGLN = Edit(gGln, "EGLN", 13);
    EGLN->SetDataType(eInt);
    EGLN->SetAllowNegative(false);
    (new QHBoxLayout(gGln))->addWidget(EGLN);
    left->addWidget(gGln);
    auto* gGs1 = Group("Overstyr GS1 for palle SSCC", "Override GS1 of pallet SSCC", "",
                       TabSubPacker);
    EGS1 = Edit(gGs1, "EGS1", 10);
    EGS1->SetDataType(eInt);
    EGS1->SetAllowNegative(false);
    (new QHBoxLayout(gGs1))->addWidget(EGS1);
    left->addWidget(gGs1);
    CAdjustLevKasser = Check("Juster heimepakkede leveringer ihht paller/fraktbrev",
                             "Adjust home-packed deliveries to pallets/waybills", "", TabSubPacker,
                             "CAdjustLevKasser");
    left->addWidget(CAdjustLevKasser);
    left->addStretch(1);

    auto* gAdr = Group("Adresse", "Address", "Adresse", TabSubPacker);
    auto* ga = new QGridLayout(gAdr);
    EAdrName = Edit(gAdr, "EAdrName", 0);
    MAdr = new QPlainTextEdit(gAdr);
    MAdr->setObjectName("MAdr");
    MAdr->setTabChangesFocus(true);
    MAdr->setFixedHeight(54);
    EPostNr = Edit(gAdr, "EPostNr", 0);
    EPostNr->setFixedWidth(60);
    EPostSted = Edit(gAdr, "EPostSted", 0);
    RFraktbrevSenderAdrUnderpakkeri =
        new TMyRadio("Bruk denne adressen som avsender på fraktbrev",
                     "Use this address as sender on waybills", "", gAdr);
    RFraktbrevSenderAdrUnderpakkeri->setObjectName("RFraktbrevSenderAdrUnderpakkeri");
    RFraktbrevSenderHovedpakkeri =
        new TMyRadio("Bruk adressen til hovedpakkeriet som avsender på fraktbrev",
                     "Use the main packing house's address as sender on waybills", "", gAdr);
    RFraktbrevSenderHovedpakkeri->setObjectName("RFraktbrevSenderHovedpakkeri");
    RFraktbrevSenderAdrUnderpakkeri->SetLan(CurrentLan);
    RFraktbrevSenderHovedpakkeri->SetLan(CurrentLan);
    int a = 0;
    ga->addWidget(MakeLabel("Navn", "Name", "Namn", gAdr), a, 0);
    ga->addWidget(EAdrName, a++, 1, 1, 2);
    ga->addWidget(MakeLabel("Adresse", "Address", "Adresse", gAdr), a, 0, Qt::AlignTop);
    ga->addWidget(MAdr, a++, 1, 1, 2);
    ga->addWidget(MakeLabel("Postnr/sted", "Postcode/city", "Postnr/stad", gAdr), a, 0);
    ga->addWidget(EPostNr, a, 1);
    ga->addWidget(EPostSted, a++, 2);
    ga->addWidget(RFraktbrevSenderAdrUnderpakkeri, a++, 0, 1, 3);
    ga->addWidget(RFraktbrevSenderHovedpakkeri, a++, 0, 1, 3);
    right->addWidget(gAdr);

    auto* gNlp = Group("NLP - Norsk Lastbærer Pool", "NLP - Norsk Lastbærer Pool", "", TabSubPacker);
    auto* gn = new QGridLayout(gNlp);
    ENLP_User = Edit(gNlp, "ENLP_User", 20);
    ENLP_Passord = Edit(gNlp, "ENLP_Passord", 20);
    ENLP_Passord->setEchoMode(QLineEdit::Password);
    ENLP_Account = Edit(gNlp, "ENLP_Account", 20);
    gn->addWidget(MakeLabel("Bruker", "User", "Brukar", gNlp), 0, 0);
    gn->addWidget(ENLP_User, 0, 1);
    gn->addWidget(MakeLabel("Passord", "Password", "Passord", gNlp), 1, 0);
    gn->addWidget(ENLP_Passord, 1, 1);
    gn->addWidget(MakeLabel("Konto", "Account", "Konto", gNlp), 2, 0);
    gn->addWidget(ENLP_Account, 2, 1);
    right->addWidget(gNlp);

    auto* gZado = Group("ZADO EDI", "ZADO EDI", "ZADO EDI", TabSubPacker);
    auto* gz = new QGridLayout(gZado);
    EBAMA_Bruker = Edit(gZado, "EBAMA_Bruker", 20);
    EBAMA_Passwd = Edit(gZado, "EBAMA_Passwd", 20);
    EBAMA_Passwd->setEchoMode(QLineEdit::Password);
    gz->addWidget(MakeLabel("Bruker", "User", "Brukar", gZado), 0, 0);
    gz->addWidget(EBAMA_Bruker, 0, 1);
    gz->addWidget(MakeLabel("Passord", "Password", "Passord", gZado), 1, 0);
    gz->addWidget(EBAMA_Passwd, 1, 1);
    right->addWidget(gZado);
    right->addStretch(1);
  }

  // 4: the rest
  TabDiv = new TMyTabSheet(Tabs, "¦Div¦Misc¦Div¦¦");
  TabDiv->setObjectName("TabDiv");
  {
    auto* v = new QVBoxLayout(TabDiv);
    auto* row = new QHBoxLayout;
    row->addWidget(MakeLabel("Ansatt", "Employee", "Tilsett", TabDiv));
    DBLookupAnsatt = new TDBLookup(TabDiv);
    DBLookupAnsatt->setObjectName("DBLookupAnsatt");
    DBLookupAnsatt->setMinimumWidth(260);
    row->addWidget(DBLookupAnsatt);
    row->addStretch(1);
    v->addLayout(row);
    auto* note = new QLabel(Q("Gir adgang til å rapportere prosedyrer som utført, samt endre egne "
                              "data for brueknivå under 8. I tillegg kan en logge inn med vha sitt "
                              "mangetkort"),
                            TabDiv);
    note->setWordWrap(true);
    v->addWidget(note);
    CCanSendSMS = Check("Kan sende SMS", "Can send SMS", "Kan senda SMS", TabDiv, "CCanSendSMS");
    v->addWidget(CCanSendSMS);
    v->addStretch(1);
    DBLookupAnsatt->LookupInit = [this](TDBLookup*, std::int32_t& Table, std::string& Text,
                                        std::int32_t& Fp) {
      TdbView* employees = TableList.Find("Ansatt");
      Table = employees ? employees->TableNo : 0;
      Fp = employeeRecNo_;
      Text = employeeRecNo_ > 0 ? std::to_string(employeeNo_) + " " + employeeName_ : std::string();
    };
    DBLookupAnsatt->LookupChange = [this](TDBLookup*, const std::string&, std::int32_t Fp) {
      EmployeeChosen(Fp);
    };
  }
}

void TUserEdit2::ExtraToForm(const TUserRecord& u) {
  EPOTel->SetStr(u.POPhone.get());
  FKPONr->SetItem(u.PONumberSeries.get());
  MAddr->setPlainText(QString::fromStdString(u.PODeliveryAddress.get()));
  FKSalgOrg->SetItem(u.SalesOrg.get());
  EPakkeriID->SetStr(u.PackingHouseId.get());
  const TSubPackerAddress adr = SplitSubPackerAddress(u.SubPackerAddress.get());
  EAdrName->SetStr(adr.Name);
  MAdr->setPlainText(QString::fromStdString(adr.Address));
  EPostNr->SetStr(adr.PostCode);
  EPostSted->SetStr(adr.City);

  mainGroups_ = u.SubPackerMainGroups.get();
  subGroups_ = UserSubGroupsText(u);
  customerLines_ = UserCustomerLinesText(u);
  customerFps_ = u.CustomerFps.get();
  RefreshListLabels();

  EPOEpost->SetStr(u.POEmail.get());
  memberText_ = u.MemberText.get();
  memberRecNo_ = IntOf(u.MemberRecNo);
  EMedlem->SetStr(memberText_);

  // The access string is shown at 23 positions at least.
  access_ = u.Access;
  const std::size_t shown = std::max<std::size_t>(access_.raw().size(), 23);
  for (int k = 1; k <= UserAccessAreas; ++k) {
    const bool on = static_cast<std::size_t>(k) <= shown &&
                    static_cast<std::size_t>(k) <= access_.capacity() && access_.data[k - 1] == '1';
    AccessBoxes[static_cast<std::size_t>(k)]->setChecked(on);
  }

  // The pallet pool's default account is not shown.
  const TPalletPoolDefaults pool = ReadPalletPoolDefaults();
  const std::string nlpUser = u.EpcisUser.get();
  const std::string nlpPassword = u.EpcisPassword.get();
  ENLP_User->SetStr(!pool.UserName.empty() && nlpUser == pool.UserName ? std::string() : nlpUser);
  ENLP_Passord->SetStr(!pool.Password.empty() && nlpPassword == pool.Password ? std::string()
                                                                               : nlpPassword);
  ENLP_Account->SetStr(u.PalletPoolAccount.get());
  EBAMA_Bruker->SetStr(u.ZadoUser.get());
  EBAMA_Passwd->SetStr(u.ZadoPassword.get());

  CIsUnderpakkeri->setChecked(u.IsSubPacker == 1);
  CCanCreatePO->setChecked(u.MayCreatePO != 0);
  CCanSendPOApproved->setChecked(u.MaySendPOApproved != 0);
  CCanSendPOAll->setChecked(u.MaySendPOAll != 0);
  if (u.WaybillOwnAddress == 1)
    RFraktbrevSenderAdrUnderpakkeri->setChecked(true);
  else
    RFraktbrevSenderHovedpakkeri->setChecked(true);
  CAdjustLevKasser->setChecked(u.AdjustHomePacked != 0);
  const std::int32_t gs1 = IntOf(u.GS1PrefixOverride);
  EGS1->SetStr(gs1 != 0 ? std::to_string(gs1) : std::string());
  const std::int32_t type = IntOf(u.Type);
  if (type >= 0 && type < CBType->count()) CBType->setCurrentIndex(type);
  std::int64_t gln = 0;
  std::memcpy(&gln, &u.GLN, sizeof gln);
  EGLN->SetStr(gln != 0 ? std::to_string(gln) : std::string());
  CCanSendSMS->setChecked(u.MaySendSms == 1);

  employeeRecNo_ = IntOf(u.EmployeeRecNo);
  employeeNo_ = IntOf(u.EmployeeNo);
  employeeName_ = u.Name.get();
  DBLookupAnsatt->Init();

  // The background list: the names the server offers, once.
  if (ComboBoxBakgrunn->count() < 2 && Table() != nullptr) {
    std::vector<std::string> names;
    Table()->GetBakgrunnList(names);
    ComboBoxBakgrunn->clear();
    ComboBoxBakgrunn->addItem(QString());
    for (const auto& n : names)
      if (!TrimText(n).empty()) ComboBoxBakgrunn->addItem(Q(n));
  }
  const int bg = ComboBoxBakgrunn->findText(Q(u.BackgroundName.get()), Qt::MatchExactly);
  ComboBoxBakgrunn->setCurrentIndex(bg >= 0 ? bg : 0);
}

void TUserEdit2::ExtraToRecord(TUserRecord& u) {
  u.POPhone.set(S(EPOTel->text()));
  u.PONumberSeries.set(FKPONr->Text());
  u.PODeliveryAddress.set(S(MAddr->toPlainText()));
  u.SalesOrg.set(FKSalgOrg->Text());
  u.PackingHouseId.set(S(EPakkeriID->text()));
  TSubPackerAddress adr;
  adr.Name = S(EAdrName->text());
  adr.Address = S(MAdr->toPlainText());
  adr.PostCode = S(EPostNr->text());
  adr.City = S(EPostSted->text());
  u.SubPackerAddress.set(Utf8Left(JoinSubPackerAddress(adr), 200));
  u.SubPackerMainGroups.set(Utf8Left(mainGroups_, 200));
  SetUserSubGroupsText(u, subGroups_);
  SetUserCustomerLinesText(u, customerLines_);
  u.CustomerFps.set(Utf8Left(customerFps_, 200));
  u.POEmail.set(S(EPOEpost->text()));
  u.MemberText.set(memberText_);
  std::memcpy(&u.MemberRecNo, &memberRecNo_, sizeof memberRecNo_);
  u.Access = access_;

  // A blank pallet-pool user or password keeps what the record holds when
  // that is the pool's default account (shown blank).
  const TPalletPoolDefaults pool = ReadPalletPoolDefaults();
  const std::string nlpUser = S(ENLP_User->text());
  const std::string nlpPassword = S(ENLP_Passord->text());
  if (!(nlpUser.empty() && !pool.UserName.empty() && u.EpcisUser.get() == pool.UserName))
    u.EpcisUser.set(nlpUser);
  if (!(nlpPassword.empty() && !pool.Password.empty() && u.EpcisPassword.get() == pool.Password))
    u.EpcisPassword.set(nlpPassword);
  u.PalletPoolAccount.set(S(ENLP_Account->text()));
  u.ZadoUser.set(S(EBAMA_Bruker->text()));
  u.ZadoPassword.set(S(EBAMA_Passwd->text()));

  u.IsSubPacker = CIsUnderpakkeri->isChecked() ? 1 : 0;
  u.MayCreatePO = CCanCreatePO->isChecked() ? 1 : 0;
  u.MaySendPOApproved = CCanSendPOApproved->isChecked() ? 1 : 0;
  u.MaySendPOAll = CCanSendPOAll->isChecked() ? 1 : 0;
  u.WaybillOwnAddress = RFraktbrevSenderAdrUnderpakkeri->isChecked() ? 1 : 0;
  u.AdjustHomePacked = CAdjustLevKasser->isChecked() ? 1 : 0;
  std::int32_t gs1 = 0;
  if (!ParseIntText(TrimText(S(EGS1->text())), gs1)) gs1 = 0;
  std::memcpy(&u.GS1PrefixOverride, &gs1, sizeof gs1);
  if (CBType->currentIndex() >= 0) {
    const std::int32_t type = CBType->currentIndex();
    std::memcpy(&u.Type, &type, sizeof type);
  }
  std::int64_t gln = 0;
  if (!ParseInt64Text(TrimText(S(EGLN->text())), gln)) gln = 0;
  std::memcpy(&u.GLN, &gln, sizeof gln);
  u.MaySendSms = CCanSendSMS->isChecked() ? 1 : 0;
  std::memcpy(&u.EmployeeRecNo, &employeeRecNo_, sizeof employeeRecNo_);
  std::memcpy(&u.EmployeeNo, &employeeNo_, sizeof employeeNo_);
  u.BackgroundName.set(S(ComboBoxBakgrunn->currentText()));
}

bool TUserEdit2::CheckBeforeSave() {
  if (CIsUnderpakkeri->isChecked() && TrimText(S(EGLN->text())).empty()) {
    UiBridge().MessageDlg("¦For begrenset bruker må pallene merkes med GLN¦For limited users the "
                          "pallets must be labelled with GLN¦For begrensa brukar må pallar "
                          "merkast med GLN",
                          TMsgDlgType::Error, mbOK);
    Tabs->setCurrentWidget(TabSubPacker);
    EGLN->setFocus();
    return false;
  }
  return true;
}

void TUserEdit2::AccessBoxClicked(int Area, bool Checked) {
  if (loading_ || Area < 1 || Area > UserAccessAreas) return;
  TUserRecord u = UserOf(EditRecord());
  u.Access = access_;
  SetUserAccess(u, Area, Checked);
  access_ = u.Access;
}

void TUserEdit2::SetAllAccess(bool Granted) {
  TUserRecord u = UserOf(EditRecord());
  u.Access = access_;
  for (int k = 1; k <= UserAccessAreas; ++k) {
    AccessBoxes[static_cast<std::size_t>(k)]->setChecked(Granted);
    SetUserAccess(u, k, Granted);
  }
  access_ = u.Access;
}

void TUserEdit2::CanSendPOAllClicked() {
  if (CCanSendPOAll->isChecked()) CCanSendPOApproved->setChecked(true);
}

void TUserEdit2::RefreshListLabels() {
  LHovedGruppe->setText(Q(ListLabelText(mainGroups_)));
  LUnderGruppe->setText(Q(ListLabelText(subGroups_)));
  LKunder->setText(Q(ListLabelText(customerLines_)));
}

void TUserEdit2::BtnHovedGruppeClick() {
  std::string chosen;
  if (!UserFormDialogs().CodeMultiSelect(this, "F1", mainGroups_, chosen)) return;
  mainGroups_ = Utf8Left(JoinLines(UserListLines(chosen)), 200);
  RefreshListLabels();
}

void TUserEdit2::BtnUnderGruppeClick() {
  std::string chosen;
  if (!UserFormDialogs().CodeMultiSelect(this, "F2", subGroups_, chosen)) return;
  subGroups_ = Utf8Left(JoinLines(UserListLines(chosen)), UserSubGroupsBytes - 1);
  RefreshListLabels();
}

void TUserEdit2::BtnKunderClick() {
  std::string lines;
  std::vector<std::int32_t> fps;
  if (!UserFormDialogs().MemberMultiSelect(this, "KUNDE", customerLines_, lines, fps)) return;
  customerLines_ = Utf8Left(JoinLines(UserListLines(lines)), UserCustomerLinesBytes - 1);
  std::string joined;
  for (auto fp : fps) {
    if (!joined.empty()) joined += ",";
    joined += std::to_string(fp);
  }
  customerFps_ = Utf8Left(joined, 200);
  RefreshListLabels();
}

void TUserEdit2::EMedlemClick() {
  if (ReadOnly()) return;
  std::int32_t chosen = 0;
  switch (UserFormDialogs().MemberSearch(this, memberRecNo_, chosen)) {
    case TUserMemberSearchResult::Chosen: {
      std::int32_t number = 0;
      std::string name1, name2;
      if (!UserFormDialogs().ReadMember(chosen, number, name1, name2)) return;
      if (chosen != memberRecNo_) SetForcedChanged(true);
      memberRecNo_ = chosen;
      memberText_ = std::to_string(number) + " " + name1 + " " + name2;
      EMedlem->SetStr(memberText_);
      break;
    }
    case TUserMemberSearchResult::Removed:
      memberRecNo_ = 0;
      memberText_.clear();
      EMedlem->clear();
      SetForcedChanged(true);
      break;
    case TUserMemberSearchResult::Cancelled:
      break;
  }
}

void TUserEdit2::EmployeeChosen(std::int32_t RecNo) {
  if (loading_) return;
  employeeRecNo_ = RecNo > 0 ? RecNo : 0;
  employeeNo_ = 0;
  if (employeeRecNo_ > 0) {
    std::int32_t number = 0;
    if (UserFormDialogs().ReadEmployee(employeeRecNo_, number)) employeeNo_ = number;
  }
}

bool TUserEdit2::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == EMedlem && Event->type() == QEvent::MouseButtonRelease) {
    EMedlemClick();
    return true;
  }
  return TUserEdit::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------------------
// TUserOversikt

TUserOversikt::TUserOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                             std::int16_t OversiktNr, std::uint32_t RecMask, std::int32_t L1,
                             std::int32_t L2, std::int32_t L3, const std::string& AStr)
    : TdBForm(Owner, Table, ViewType, OversiktNr, RecMask, L1, L2, L3, AStr),
      viewNo_(OversiktNr) {
  SetFormName("UserOversikt");
  ESeek = new TMyEdit(TopPanel);
  ESeek->setObjectName("ESeek");
  ESeek->setGeometry(TopPanel->width() - 330, 5, 200, 22);
  SetAnchors(ESeek, akTop | akRight);
  connect(ESeek, &QLineEdit::textChanged, this, [this] { ESeekChange(); });
  BtnSetSMS = AddMsgButton("Sett SMS", "Set SMS", 1, 90, 3);
  BtnSetSMS->setObjectName("BtnSetSMS");
  BtnRemoveSMS = AddMsgButton("Fjern SMS", "Remove SMS", 2, 90, 3);
  BtnRemoveSMS->setObjectName("BtnRemoveSMS");
  // Their clicks are the form's own.
  disconnect(BtnSetSMS, &QPushButton::clicked, nullptr, nullptr);
  disconnect(BtnRemoveSMS, &QPushButton::clicked, nullptr, nullptr);
  connect(BtnSetSMS, &QPushButton::clicked, this, [this] { SetSms(true); });
  connect(BtnRemoveSMS, &QPushButton::clicked, this, [this] { SetSms(false); });
  auto* users = dynamic_cast<TdBUser*>(Table);
  const bool extended = users != nullptr && users->ExtendedFunctions == 1;
  BtnSetSMS->setVisible(extended);
  BtnRemoveSMS->setVisible(extended);
}

void TUserOversikt::ESeekChange() {
  const std::string text = S(ESeek->text());
  if (!text.empty()) View->SearchLinesToTop(text);
}

int TUserOversikt::SetSms(bool MaySend) {
  TdbView* table = Table();
  if (!table) return 0;
  TStrFpList& lines = View->LinkLines();
  int changed = 0;
  for (std::int32_t row = 0; row < lines.Count(); ++row) {
    if (!lines.IsSelected(row)) continue;
    const std::int32_t fp = lines.GetFp(row);
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(table->RecordSize));
    if (!table->ReadAndLock(fp, buffer.data())) continue;
    TUserRecord u = UserOf(buffer.data());
    u.MaySendSms = MaySend ? 1 : 0;
    std::memcpy(buffer.data(), &u, sizeof u);
    std::string lineText;
    if (table->SaveRecord(buffer.data(), viewNo_, lineText, 3)) {
      lines.SetLine(row, lineText, fp);
      ++changed;
    } else {
      table->UnlockRecord(buffer.data());
    }
  }
  View->InvalidateRows();
  return changed;
}

void TUserOversikt::FormShow() {
  TdBForm::FormShow();
  ESeek->setFocus();
}

// ---------------------------------------------------------------------------
// The screens

void RegisterUserScreens() {
  // The users overview over the table the menu names.
  RegisterScreen("TUserOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TUserOversikt>(Owner, a, nullptr, "TUserOversikt");
  });
  RegisterScreen("TUserLogOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TUserLogOversikt>(Owner, a, TableList.Find("UserLog"),
                                         "TUserLogOversikt");
  });
  RegisterScreen("TLoginGraph", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    TdbView* table = a.Table ? a.Table : TableList.Find("UserLog");
    return new TLoginGraph(Owner, table);
  });
  RegisterScreen("TMeldingOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TMeldingOversikt>(Owner, a, TableList.Find("Melding"),
                                         "TMeldingOversikt");
  });
  RegisterScreen("TAdminShowUsers", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TAdminShowUsers(Owner);
  });
  RegisterScreen("TAdminShowTransactions", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TAdminShowTransactions(Owner);
  });
  RegisterScreen("TAdminShowUserLog", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TAdminShowUserLog(Owner);
  });
  RegisterScreen("TAdminShowErrors", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TAdminShowErrors(Owner);
  });
}
