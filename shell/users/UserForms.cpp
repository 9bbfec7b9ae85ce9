// The user edit forms and the users overview.

#include "shell/users/UserForms.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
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
#include "ui/forms/NamedControls.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

// Qt converts from and to UTF-8 in these two helpers, so what S returns can go straight to the
// Utf8Left and Utf8Length calls below. Bytes that are not valid UTF-8 do not survive the way
// through a QString.
QString Q(const std::string& Text) { return QString::fromStdString(Text); }
std::string S(const QString& Text) { return Text.toStdString(); }

// Copies the record out of a raw buffer instead of casting the pointer, so the buffer's alignment
// does not matter. Record must hold at least sizeof(TUserRecord) bytes. The result is a copy:
// changes to it reach the buffer when the caller copies them back, as SetSms does.
TUserRecord UserOf(const void* Record) {
  TUserRecord u;
  std::memcpy(&u, Record, sizeof u);
  return u;
}

// Reads the number byte by byte, so the read does not depend on how the field is aligned in the
// record. The writers below use memcpy for the same reason.
std::int32_t IntOf(const std::int32_t& Field) {
  std::int32_t v;
  std::memcpy(&v, &Field, sizeof v);
  return v;
}

using R = TUserRecord;

// The pallet pool's default account is shown blank; a blank field keeps
// what the record holds when that is the default.
std::string ShownPoolText(const std::string& Stored, const std::string& Default) {
  // An empty Default hides nothing, since the account is then shown as stored.
  return !Default.empty() && Stored == Default ? std::string() : Stored;
}
// The counterpart of ShownPoolText when the form is written back. With "pool" stored and "pool" as
// default the field was shown blank, and a blank typed text gives "pool" again. With "abc" stored,
// the same blank text gives "", so an account of the user's own can be cleared.
std::string PoolTextToStore(const std::string& Typed, const std::string& Stored,
                            const std::string& Default) {
  return Typed.empty() && !Default.empty() && Stored == Default ? Stored : Typed;
}

// The text of a list for its label: line breaks become ", "; blank: no
// limit.
std::string ListLabelText(const std::string& List) {
  // The separator goes in front of a line once there is text before it, so the label neither
  // begins nor ends with a comma.
  std::string out;
  for (const auto& line : UserListLines(List)) {
    if (!out.empty()) out += ", ";
    out += line;
  }
  return out.empty() ? LanText("¦Ingen begrensning¦No limit¦¦") : out;
}

// Joins lines with CR LF.
std::string JoinLines(const std::vector<std::string>& Lines) {
  // The break stands between the lines and not after the last one: "A" and "B" give "A\r\nB", and
  // an empty list gives an empty text, which ListLabelText shows as no limit.
  std::string out;
  for (const auto& l : Lines) {
    if (!out.empty()) out += "\r\n";
    out += l;
  }
  return out;
}

}  // namespace

// One shared object, made at the first call and kept until the program ends. It is handed out by
// reference, so a change made to it through one call is seen by the later ones. The edit form
// reaches its selection dialogs and its member and employee lookups through it.
TUserFormDialogs& UserFormDialogs() {
  static TUserFormDialogs dialogs;
  return dialogs;
}

// ---------------------------------------------------------------------------
// Rules

bool UserCodeRule(const std::string& Code, std::string& Message) {
  // Message is filled on both outcomes with a text in several languages. The caller picks the
  // language with LanText and shows it beside the field, so "OK" appears there too.
  if (Utf8Length(Code) < 2) {
    Message = "¦Minimum to tegn¦Minimum to characters";
    return false;
  }
  Message = "OK";
  return true;
}

// The tests run from empty to length to equality, and the first that applies decides. An empty
// password passes here for new users too; OKBtnClick is what stops a new user who has neither a
// password nor the first-login box.
bool UserPasswordRule(const std::string& Code, const std::string& Password, bool StoredUser,
                      std::string& Message) {
  const bool developer = IsDeveloperUserCode(Code);
  if (Password.empty()) {
    // The empty field means two things: for a stored user the password stays as it is, for a new
    // one the user is to choose it at login. The label tells which.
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
  // A stored password equal to the code is how the record marks a first login (firstLogin in
  // BuildHead). An ordinary password must therefore differ from the code, or the box would be
  // ticked the next time the record is shown.
  if (!developer && Password == Code) {
    Message = "¦Kan ikke være like brukerkode¦Must be different from user code";
    return false;
  }
  Message = "OK";
  return true;
}

// Cuts from both ends, but commas at the start alone: " ,Ola, " becomes "Ola,". The cast to
// unsigned char matters where char is signed, because the bytes of letters such as "ø" would
// otherwise be negative and be cut as control characters. A text of blanks gives an empty text.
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
    : TUserEdit(Owner, SourceGrid, Table, TableNo, Record, Caption_, TMoreRows{}) {
  // The delegated constructor has built the head rows and stops short of the layout, so it is
  // finished here for the plain form. TUserEdit2 makes this call itself, after its own panels are
  // in place.
  FinishLayout();
}

// The variant for derived forms. The TMoreRows argument carries no data and just selects this
// constructor, which leaves FinishLayout to the caller so that more rows can be added first.
TUserEdit::TUserEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                     const void* Record, const std::string& Caption_, TMoreRows)
    : TBuiltEdit(Owner, SourceGrid, Table, TableNo, Record, Caption_) {
  setObjectName("UserEdit");
  Panel->setObjectName("Panel");
  // The controls connected below are created in BuildHead, so it has to run before the connections
  // are made.
  BuildHead();
  connect(ECode, &QLineEdit::textChanged, this, [this] { CheckCode(); });
  connect(EPassWord, &QLineEdit::textChanged, this, [this] { CheckPassword(); });
  connect(CUserSetPassword, &QCheckBox::toggled, this, [this] { UserSetPasswordChanged(); });
  connect(BtnInfo, &QPushButton::clicked, this, [this] {
    UiBridge().MessageDlg(LevelInfoText(), TMsgDlgType::Information, mbOK);
  });
}

// Each Bind ties a control to two functions: the first shows the record's value, the second puts
// the control's value into the record. A field that depends on another must be bound after it.
void TUserEdit::BuildHead() {
  TUserFields& F = Fields;
  ECode = TextField(F, &R::Code, "ECode", 20);
  ECode->SetColor(RequiredFieldColor);
  LCode = Named(new TMyLabel(Panel), "LCode");
  F.Row("¦Brukerkode¦User code¦Brukarkode¦¦", {ECode, LCode});

  // The name is stored without leading blanks, commas and control
  // characters.
  EName = NamedEdit(Panel, "EName", F.CharWidth(40));
  EName->setMaxLength(40);
  F.Row("¦Navn¦Name¦Namn¦¦", EName);
  F.Bind(
      EName, [this](const R& u) { EName->SetStr(u.Name.get()); },
      [this](R& u) {
        // Trimmed first and cut afterwards, so that leading blanks do not use up part of the 40
        // places.
        u.Name.set(Utf8Left(TrimUserText(EName->GetStr()), 40));
        return true;
      });

  CLevel = Named(new QComboBox(Panel), "CLevel");
  // The position in the list is the level itself, both when shown and when stored. The items must
  // therefore stay in level order, starting at 0.
  for (const auto& item : UserLevelItems()) CLevel->addItem(Q(item));
  CLevel->setFixedWidth(60);
  BtnInfo = NamedButton(Panel, "BtnInfo", "Info brukernivå", "Info user level", "Info brukarnivå");
  F.Row("¦Brukernivå¦User level¦Brukarnivå¦¦", {CLevel, BtnInfo});
  F.Bind(
      CLevel,
      [this](const R& u) {
        const std::int32_t level = IntOf(u.Level);
        // A level that IsValidUserLevel refuses is shown as level 0 instead of leaving the box
        // without a selection.
        CLevel->setCurrentIndex(IsValidUserLevel(level) ? level : 0);
      },
      [this](R& u) {
        // A combo box without a selection has index -1, which is stored as level 0.
        const std::int32_t level = std::max(0, CLevel->currentIndex());
        std::memcpy(&u.Level, &level, sizeof level);
        return true;
      });

  // A record whose password is its code: the user chooses a password at
  // the first login. The box is bound before the password, which reads it.
  CUserSetPassword = NamedCheck(
      Panel, "CUserSetPassword", "Bruker vel passord ved første innlogging",
      "The user must enter password on first logon", "Brukar vel passord ved første innlogging");
  // The blank test keeps a new record, where code and password are both empty and thus equal, from
  // counting as a first login.
  auto firstLogin = [](const R& u) {
    return !StrIsBlank(u.Password.get()) && u.Password.get() == u.Code.get();
  };
  // The box has no field of its own. Its write function does nothing because the password's write
  // function below reads the box and stores the outcome.
  F.Bind(
      CUserSetPassword, [=, this](const R& u) { CUserSetPassword->setChecked(firstLogin(u)); },
      [](R&) { return true; });
  EPassWord = NamedEdit(Panel, "EPassWord", F.CharWidth(20));
  EPassWord->setMaxLength(40);
  EPassWord->setEchoMode(QLineEdit::Password);
  LPassWord = Named(new TMyLabel(Panel), "LPassWord");
  F.Row("¦Passord¦Password¦Passord¦¦", {EPassWord, LPassWord});
  F.Bind(
      EPassWord,
      [=, this](const R& u) {
        // For a first login the password is the code; it is left out of the field, which is locked
        // as long as the box is ticked.
        const bool first = firstLogin(u);
        EPassWord->SetStr(first ? std::string() : u.Password.get());
        if (first) EPassWord->SetEditable(false);
      },
      [this](R& u) {
        // With the box ticked the code becomes the password: code "anna" stores "anna". It is
        // taken from the record and not from ECode, so the code must be written before this field,
        // and that is why ECode comes first in BuildHead.
        u.Password.set(CUserSetPassword->isChecked()
                           ? u.Code.get()
                           : Utf8Left(TrimUserText(EPassWord->GetStr()), 40));
        return true;
      });
  F.WideRow(CUserSetPassword);
  EEmail = TextRow(F, "¦E-post¦E-mail¦E-post¦¦", &R::EMail, "EEmail", 40);
}

std::string TUserEdit::LevelInfoText() const { return UserLevelInfoText(CurrentLan); }

bool TUserEdit::StoredUser() const {
  // A record number above 0 in the record's header means that the server already holds the user.
  // The const_cast is there to call EditRecord from a const method, and the record is just read.
  return HeaderRecNo(const_cast<TUserEdit*>(this)->EditRecord()) > 0;
}

// Runs both rules, since a new code can make an unchanged password invalid: with password "anna",
// changing the code from "ann" to "anna" turns the password test from passed to failed.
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

// The code rule does not look at the password, so codeValid_ can stay as CheckCode left it.
void TUserEdit::CheckPassword() {
  std::string message;
  passwordValid_ = UserPasswordRule(S(ECode->text()), S(EPassWord->text()), StoredUser(), message);
  LPassWord->setText(Q(LanText(message)));
  UpdateSaveButton();
}

// The box and the password field exclude each other: ticking empties and locks the field,
// unticking opens it for typing.
void TUserEdit::UserSetPasswordChanged() {
  if (CUserSetPassword->isChecked()) {
    EPassWord->clear();
    EPassWord->SetEditable(false);
  } else {
    // Unticking must not open the field in a form that is read-only.
    EPassWord->SetEditable(!ReadOnly());
  }
  // Needed although clear() can start the same check through textChanged: a field that was already
  // empty sends no such signal.
  CheckPassword();
}

void TUserEdit::UpdateSaveButton() {
  // Relies on the two flags from the latest checks, so whoever changes one of them has to call
  // this afterwards.
  OKBtn->setEnabled(!ReadOnly() && codeValid_ && passwordValid_);
}

// The base class goes first, and the password lock and the save button are set again after it. In
// the other order its general rule could undo them.
void TUserEdit::UpdateEditState() {
  TBuiltEdit::UpdateEditState();
  if (CUserSetPassword->isChecked()) EPassWord->SetEditable(false);
  UpdateSaveButton();
}

// While loading_ is set, AccessBoxClicked and EmployeeChosen in TUserEdit2 return at once, so that
// filling the form is not taken for a choice by the user.
void TUserEdit::RecordToForm(const void* Record) {
  loading_ = true;
  TBuiltEdit::RecordToForm(Record);
  loading_ = false;
}

// Filling a field with the text it already holds sends no textChanged, so the rules are run here
// once more. CheckCode covers the password as well.
void TUserEdit::AfterFill(const TUserRecord& /*User*/) { CheckCode(); }

// A call from another sender is sent through the button's own click. A disabled button ignores
// click(), so a form that breaks a rule is not saved that way either.
void TUserEdit::OKBtnClick(QObject* Sender) {
  if (Sender != OKBtn) {
    OKBtn->click();
    return;
  }
  // The button's state is tested again for calls that name OKBtn as sender without a real click.
  if (Closed() || !OKBtn->isEnabled()) return;
  // The place for a derived form's own conditions; TUserEdit2 checks the GLN here and has told the
  // user why when it returns false.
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
  // The index is the level, so an administrator at level 5 can save users at 0 to 5 but not at 6.
  // The test looks at the level in the form and not at whether it was changed, so a user above
  // one's own level cannot be saved at all.
  if (level > CurrentUser.Level) {
    UiBridge().MessageDlg("¦Kan ikke sette høyere nivå enn det du har¦Can not set higher userl "
                          "level than yourselve¦Kan ikkje setja høgare brukarnivå enn det du "
                          "har¦¦ (" +
                              std::to_string(CurrentUser.Level) + ")",
                          TMsgDlgType::Error, mbOK);
    CLevel->setFocus();
    return;
  }
  // Shown after the tests above have passed, because the administrator has to pass this login on.
  // The password equals the code, as the password's write function will store it.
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
// The panels of TUserEdit2

TUserOwnerRows::TUserOwnerRows(TUserFields& F) : TRecordPanel(F, TPanelBox::Here) {
  FKSalgOrg = Code("¦Salgsorganisasjon¦Sales organisation¦Salsorganisasjon¦¦", &R::SalesOrg, "SS",
                   "FKSalgOrg", 26);
  // Just placed here. The names come from the table, so TUserEdit2::BindKeptValues fills and binds
  // the box.
  ComboBoxBakgrunn = Add("¦Overstyr bakgrunn¦Background file¦Overstyr bakgrunn¦¦",
                         Named(new QComboBox(F.Target()), "ComboBoxBakgrunn"));
  ComboBoxBakgrunn->setMinimumWidth(200);
}

// These rows are tied to their fields by member pointers and need no code of their own in the
// form, except that ticking "any vendor" also ticks "approved vendor" (CanSendPOAllClicked).
TUserOrderPanel::TUserOrderPanel(TUserFields& F)
    : TRecordPanel(F, TPanelBox::Tab, "¦Ordre Overstyring¦Purchase order override¦¦", "TabPO") {
  Group("¦Ordre oppsett / overstyring¦PO Setup / Overide¦¦");
  EPOTel = Text("¦Telefon¦Telephone¦Telefon¦¦", &R::POPhone, "EPOTel", 30);
  FKPONr = Code("¦Nummerserie¦Number series¦Nummerserie¦¦", &R::PONumberSeries, "PO", "FKPONr");
  MAddr = Memo("¦Leveringsadresse¦Delivery address¦Leveringsadresse¦¦", &R::PODeliveryAddress,
               "MAddr", {.Width = 300, .Height = 70});
  EPOEpost = Text("¦E-post¦E-mail¦E-post¦¦", &R::POEmail, "EPOEpost", 40);
  CCanCreatePO = Check("¦Kan lage bestillingsordre (PO)¦Allowed to create PO¦¦", &R::MayCreatePO,
                       "CCanCreatePO");
  CCanSendPOApproved = Check("¦Sende til godkjennte leverndører¦Send PO to approved vendor¦¦",
                             &R::MaySendPOApproved, "CCanSendPOApproved");
  CCanSendPOAll = Check("¦Sende til alle leverndører¦Send PO to any vendor¦¦", &R::MaySendPOAll,
                        "CCanSendPOAll");
  EndGroup();
}

// The boxes are not bound one by one. Together they show a single access text, which TUserEdit2
// keeps in access_, binds to the group box and changes on each click.
TUserAccessPanel::TUserAccessPanel(TUserFields& F)
    : TRecordPanel(F, TPanelBox::Tab, "¦Adgang¦Access restriction¦¦", "TabAccess") {
  // The group fills the page; the boxes scroll within it when the page is
  // too low for them.
  GBegrensning = Named(new TMyGroup(Box()), "GBegrensning");
  // The cast requires that the page's layout is a QBoxLayout. The stretch factor gives the group
  // the page's spare height.
  static_cast<QBoxLayout*>(Box()->layout())->addWidget(GBegrensning, 1);
  auto* v = new QVBoxLayout(GBegrensning);
  v->addWidget(NamedLabel(GBegrensning, "", "Tilgang til:", "Access to:", "Tilgang til:"));
  auto* scroll = Named(new QScrollArea(GBegrensning), "AccessScroll");
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // The list runs down and scrolls down: it is as wide as its captions and
  // never scrolls sideways, and it takes the height the page has (a few
  // rows at least) rather than making the form taller than the screen.
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
  auto* boxes = new QWidget(scroll);
  scroll->setWidget(boxes);
  v->addWidget(scroll, 1);
  auto* grid = new QGridLayout(boxes);
  grid->setVerticalSpacing(1);
  grid->setContentsMargins(0, 0, 0, 0);
  // Rounded up, so that the left column takes the extra box when the number is odd: 5 areas give
  // (5 + 1) / 2 = 3 in the left column and 2 in the right.
  const int perColumn = (UserAccessAreas + 1) / 2;
  for (int k = 1; k <= UserAccessAreas; ++k) {
    auto* box = Own(Named(new TMyCheck(boxes), ("CAdgang" + std::to_string(k)).c_str()));
    box->SetLanCaptions(AccessAreaCaption(k));
    box->SetLan(CurrentLan);
    box->SetTag(k);
    // Indexed by area number from 1, so the array needs one element more than there are areas, and
    // element 0 is not filled.
    AccessBoxes[static_cast<std::size_t>(k)] = box;
    // Fills downwards first: with 3 to a column, area 3 lands in row 2 of column 0 and area 4 in
    // row 0 of column 1.
    grid->addWidget(box, (k - 1) % perColumn, (k - 1) / perColumn);
  }
  // Has to come after the loop, because the size hints depend on the boxes. The scroll bar's width
  // is added so that the captions stay whole when it appears, and the height is that of six boxes.
  scroll->setMinimumSize(boxes->sizeHint().width() + scroll->verticalScrollBar()->sizeHint().width(),
                         6 * AccessBoxes[1]->sizeHint().height());
  auto* buttons = new QHBoxLayout;
  BtnAdgangAll = Own(NamedButton(GBegrensning, "BtnAdgangAll", "Sett alle", "Set all", ""));
  BtnAdgangAll->SetTag(1);
  BtnAdgangNone = Own(NamedButton(GBegrensning, "BtnAdgangNone", "Fjern alle", "Remove all", ""));
  BtnAdgangNone->SetTag(2);
  buttons->addWidget(BtnAdgangAll);
  buttons->addWidget(BtnAdgangNone);
  buttons->addStretch(1);
  v->addLayout(buttons);
}

// The buttons and labels for groups and customers and the member field are made here without a
// binding. Their values are more than the controls can show, so TUserEdit2 keeps them and binds
// them in BindKeptValues.
TUserSubPackerPanel::TUserSubPackerPanel(TUserFields& F)
    : TRecordPanel(F, TPanelBox::Tab, "¦Underleverandør¦Sub-packer¦¦", "TabSubPacker") {
  CIsUnderpakkeri = Check(
      "¦Er underleverandør (pakker ferdig varer)¦Is supplier (creates "
      "pallets for delivery)¦¦",
      &R::IsSubPacker, "CIsUnderpakkeri");
  EPakkeriID = Text("PakkeriID", &R::PackingHouseId, "EPakkeriID", 24);
  EPakkeriID->SetHints("Kan bli brukt for å finne GLN", "Can be used to find the GLN", "");
  CBType = Choice("Type", &R::Type, {"¦Standard¦Standard¦¦", "¦Direktelevering¦Direct delivery¦¦"},
                  "CBType");
  EMedlem =
      Add("¦Er medlem¦Is member¦Er medlem¦¦", NamedEdit(F.Target(), "EMedlem", F.CharWidth(30)));
  // Adds a row with a button and a label for the chosen list. The label wraps, since a list can be
  // much longer than the column is wide.
  auto limit = [&](TMyBitBtn* Button, const char* LabelName) {
    auto* label = Named(new TMyLabel(F.Target()), LabelName);
    label->setWordWrap(true);
    label->setMinimumWidth(F.CharWidth(20));
    AddRow("", {Button, label});
    return label;
  };
  BtnHovedGruppe = NamedButton(F.Target(), "BtnHovedGruppe", "Hovedgrupper", "Main groups", "");
  LHovedGruppe = limit(BtnHovedGruppe, "LHovedGruppe");
  BtnUnderGruppe = NamedButton(F.Target(), "BtnUnderGruppe", "Underdgrupper", "Sub groups", "");
  LUnderGruppe = limit(BtnUnderGruppe, "LUnderGruppe");
  BtnKunder = NamedButton(F.Target(), "BtnKunder", "Kunder", "Customers", "");
  LKunder = limit(BtnKunder, "LKunder");

  Group("¦Paller merkes internt med GLN¦Pallets labelled internally with GLN¦¦");
  EGLN = NumberOrNone("EGLN", &R::GLN, 13);
  Group("¦Overstyr GS1 for palle SSCC¦Override GS1 of pallet SSCC¦¦");
  EGS1 = NumberOrNone("EGS1", &R::GS1PrefixOverride, 10);
  EndGroup();
  CAdjustLevKasser = Check(
      "¦Juster heimepakkede leveringer ihht paller/fraktbrev¦Adjust "
      "home-packed deliveries to pallets/waybills¦¦",
      &R::AdjustHomePacked, "CAdjustLevKasser");
  F.NextColumn();
  AddressRows();
  AccountRows();
}

// A GLN has 13 digits: more than a whole number row of the builder holds.
// The GLN and the GS1 prefix show blank for none; a blank text, or one that
// is no number the field holds, stores none.
template <class TInt>
TMyEdit* TUserSubPackerPanel::NumberOrNone(const char* Name, TInt R::*Field, int Digits) {
  // The caption is empty because the group heading above the field says what it is.
  TMyEdit* e = Add("", NamedEdit(F.Target(), Name, F.CharWidth(Digits + 1), eInt));
  e->setMaxLength(Digits);
  e->SetAllowNegative(false);
  F.Bind(
      e,
      [e, Field](const R& u) {
        TInt v = 0;
        std::memcpy(&v, &(u.*Field), sizeof v);
        // Zero stands for no number in the record, so it is shown as an empty field and not as
        // "0".
        e->SetStr(v != 0 ? std::to_string(v) : std::string());
      },
      [e, Field](R& u) {
        std::int64_t v = 0;
        // The text is read as 64 bits and then tested against the field's own type, so a number
        // too large is not cut to a wrong one. In a 32-bit signed field, for example, "3000000000"
        // would be stored as 0 and not as a negative number.
        if (!ParseInt64Text(TrimText(e->GetStr()), v) || !std::in_range<TInt>(v)) v = 0;
        const TInt stored = static_cast<TInt>(v);
        std::memcpy(&(u.*Field), &stored, sizeof stored);
        return true;
      });
  return e;
}

// One binding on EAdrName moves the whole address, so the other address controls have none. A new
// part must be added to both of its functions.
void TUserSubPackerPanel::AddressRows() {
  // The four parts share one field of the record, joined by "|".
  Group("¦Adresse¦Address¦Adresse¦¦");
  EAdrName = Add("¦Navn¦Name¦Namn¦¦", NamedEdit(F.Target(), "EAdrName", F.CharWidth(30)));
  MAdr = Add("¦Adresse¦Address¦Adresse¦¦", Named(new QPlainTextEdit(F.Target()), "MAdr"));
  MAdr->setTabChangesFocus(true);
  MAdr->setFixedSize(F.CharWidth(30), 54);
  EPostNr = NamedEdit(F.Target(), "EPostNr", F.CharWidth(6));
  EPostSted = NamedEdit(F.Target(), "EPostSted", F.CharWidth(22));
  AddRow("¦Postnr/sted¦Postcode/city¦Postnr/stad¦¦", {EPostNr, EPostSted});
  F.Bind(
      EAdrName,
      [this](const R& u) {
        const TSubPackerAddress adr = SplitSubPackerAddress(u.SubPackerAddress.get());
        EAdrName->SetStr(adr.Name);
        // MemoText and StoredLines belong together: the first prepares the stored lines for the
        // memo, the second turns the memo's text back into the stored form.
        MAdr->setPlainText(Q(MemoText(adr.Address)));
        EPostNr->SetStr(adr.PostCode);
        EPostSted->SetStr(adr.City);
      },
      [this](R& u) {
        TSubPackerAddress adr;
        adr.Name = EAdrName->GetStr();
        adr.Address = StoredLines(S(MAdr->toPlainText()));
        adr.PostCode = EPostNr->GetStr();
        adr.City = EPostSted->GetStr();
        // The limit of 200 applies to the joined text, so the parts and their separators share it
        // and a long street address leaves less for the others.
        u.SubPackerAddress.set(Utf8Left(JoinSubPackerAddress(adr), 200));
        return true;
      });
  // The buttons come back in the order of this list, so the indexes below must follow it: the
  // first stores 1, the second 0.
  const auto radios = Radios(
      "", &R::WaybillOwnAddress,
      {{"RFraktbrevSenderAdrUnderpakkeri",
        "¦Bruk denne adressen som avsender på fraktbrev¦Use this address as sender on waybills¦¦",
        1},
       {"RFraktbrevSenderHovedpakkeri",
        "¦Bruk adressen til hovedpakkeriet som avsender på fraktbrev¦Use the main packing house's "
        "address as sender on waybills¦¦",
        0}});
  RFraktbrevSenderAdrUnderpakkeri = radios[0];
  RFraktbrevSenderHovedpakkeri = radios[1];
}

void TUserSubPackerPanel::AccountRows() {
  // The pallet pool's default account is not shown (ShownPoolText).
  Group("¦NLP - Norsk Lastbærer Pool¦NLP - Norsk Lastbærer Pool¦¦");
  ENLP_User = Add("¦Bruker¦User¦Brukar¦¦", NamedEdit(F.Target(), "ENLP_User", F.CharWidth(20)));
  ENLP_Passord =
      Add("¦Passord¦Password¦Passord¦¦", NamedEdit(F.Target(), "ENLP_Passord", F.CharWidth(20)));
  ENLP_Passord->setEchoMode(QLineEdit::Password);
  for (TMyEdit* e : {ENLP_User, ENLP_Passord}) e->setMaxLength(20);
  F.Bind(
      ENLP_User,
      [this](const R& u) {
        ENLP_User->SetStr(ShownPoolText(u.EpcisUser.get(), ReadPalletPoolDefaults().UserName));
      },
      [this](R& u) {
        // The record still holds the old user name when the arguments are worked out, and
        // PoolTextToStore needs it to tell a hidden default from a field that was emptied.
        u.EpcisUser.set(PoolTextToStore(ENLP_User->GetStr(), u.EpcisUser.get(),
                                        ReadPalletPoolDefaults().UserName));
        return true;
      });
  F.Bind(
      ENLP_Passord,
      [this](const R& u) {
        ENLP_Passord->SetStr(
            ShownPoolText(u.EpcisPassword.get(), ReadPalletPoolDefaults().Password));
      },
      [this](R& u) {
        // Follows the same rule as the user name but is judged by itself: one of the two can be
        // the default while the other is the user's own.
        u.EpcisPassword.set(PoolTextToStore(ENLP_Passord->GetStr(), u.EpcisPassword.get(),
                                            ReadPalletPoolDefaults().Password));
        return true;
      });
  ENLP_Account = Text("¦Konto¦Account¦Konto¦¦", &R::PalletPoolAccount, "ENLP_Account", 20);
  Group("ZADO EDI");
  EBAMA_Bruker = Text("¦Bruker¦User¦Brukar¦¦", &R::ZadoUser, "EBAMA_Bruker", 20);
  EBAMA_Passwd = Text("¦Passord¦Password¦Passord¦¦", &R::ZadoPassword, "EBAMA_Passwd", 20);
  EBAMA_Passwd->setEchoMode(QLineEdit::Password);
  EndGroup();
}

// DBLookupAnsatt is just placed here; TUserEdit2 keeps the chosen employee, binds it in
// BindKeptValues and answers the lookup's questions in Connect.
TUserMiscPanel::TUserMiscPanel(TUserFields& F)
    : TRecordPanel(F, TPanelBox::Tab, "¦Div¦Misc¦Div¦¦", "TabDiv") {
  DBLookupAnsatt =
      Add("¦Ansatt¦Employee¦Tilsett¦¦", Named(new TDBLookup(F.Target()), "DBLookupAnsatt"));
  DBLookupAnsatt->setMinimumWidth(260);
  auto* note = Add("", NamedLabel(F.Target(), "",
                                  "Gir adgang til å rapportere prosedyrer som utført, samt endre "
                                  "egne data for brueknivå under 8. I tillegg kan en logge inn med "
                                  "vha sitt mangetkort"));
  note->setWordWrap(true);
  note->setMaximumWidth(F.CharWidth(60));
  CCanSendSMS = Check("¦Kan sende SMS¦Can send SMS¦Kan senda SMS¦¦", &R::MaySendSms, "CCanSendSMS");
}

// ---------------------------------------------------------------------------
// TUserEdit2

TUserEdit2::TUserEdit2(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                       const void* Record, const std::string& Caption_)
    : TUserEdit(Owner, SourceGrid, Table, TableNo, Record, Caption_, TMoreRows{}),
      HeadRows(Fields),
      Orders(Fields),
      Access(Fields),
      SubPacker(Fields),
      Misc(Fields) {
  setObjectName("UserEdit2");
  // The access text starts empty, so it is defined before the first record is shown.
  std::memset(&access_, 0, sizeof access_);
  // The casts hold because these four panels were made with TPanelBox::Tab, so their boxes are tab
  // pages. HeadRows uses TPanelBox::Here and is left out.
  TabPO = static_cast<TMyTabSheet*>(Orders.Box());
  TabAccess = static_cast<TMyTabSheet*>(Access.Box());
  TabSubPacker = static_cast<TMyTabSheet*>(SubPacker.Box());
  TabDiv = static_cast<TMyTabSheet*>(Misc.Box());
  // The tab control comes into being with the panels, so it can be looked up once the members are
  // constructed. CheckBeforeSave needs it to change page.
  Tabs = Named(Panel->findChild<QTabWidget*>(), "Tabs");
  // The bindings and connections come before FinishLayout, which ends the construction that the
  // base constructor left open.
  BindKeptValues();
  Connect();
  FinishLayout();
}

// Binds the values that are kept in the form's members because the control shows them in part or
// in another form. The show function copies them from the record, the click handlers change the
// copies, and the write function puts them back.
void TUserEdit2::BindKeptValues() {
  Fields.Bind(
      LHovedGruppe,
      [this](const R& u) {
        mainGroups_ = u.SubPackerMainGroups.get();
        subGroups_ = UserSubGroupsText(u);
        customerLines_ = UserCustomerLinesText(u);
        customerFps_ = u.CustomerFps.get();
        // The labels are built from the members, so they are refreshed after the lists have been
        // read.
        RefreshListLabels();
      },
      [this](R& u) {
        // One binding carries the main groups, the sub groups and both customer texts; the other
        // two labels have none.
        u.SubPackerMainGroups.set(Utf8Left(mainGroups_, 200));
        SetUserSubGroupsText(u, subGroups_);
        SetUserCustomerLinesText(u, customerLines_);
        u.CustomerFps.set(Utf8Left(customerFps_, 200));
        return true;
      });
  Fields.Bind(
      EMedlem,
      [this](const R& u) {
        memberText_ = u.MemberText.get();
        // The member's text and record number describe the same member, so they are read, changed
        // and written together.
        memberRecNo_ = IntOf(u.MemberRecNo);
        EMedlem->SetStr(memberText_);
      },
      [this](R& u) {
        u.MemberText.set(memberText_);
        std::memcpy(&u.MemberRecNo, &memberRecNo_, sizeof memberRecNo_);
        return true;
      });
  // The access string is shown at 23 positions at least.
  Fields.Bind(
      GBegrensning,
      [this](const R& u) {
        access_ = u.Access;
        // Shorter texts are also looked at up to position 23, while the capacity test below keeps
        // the index inside the field.
        const std::size_t shown = std::max<std::size_t>(access_.raw().size(), 23);
        for (int k = 1; k <= UserAccessAreas; ++k) {
          const auto at = static_cast<std::size_t>(k);
          // Area k is character k - 1, and "1" means granted: the text "101" ticks areas 1 and 3
          // and leaves 2 unticked.
          AccessBoxes[at]->setChecked(at <= shown && at <= access_.capacity() &&
                                      access_.data[k - 1] == '1');
        }
      },
      [this](R& u) {
        // The whole text goes back and is not rebuilt from the boxes, so positions without a box
        // keep what was stored.
        u.Access = access_;
        return true;
      });
  Fields.Bind(
      DBLookupAnsatt,
      [this](const R& u) {
        employeeRecNo_ = IntOf(u.EmployeeRecNo);
        employeeNo_ = IntOf(u.EmployeeNo);
        employeeName_ = u.Name.get();
        // Called last, because the LookupInit function set in Connect takes its answer from the
        // values stored just above.
        DBLookupAnsatt->Init();
      },
      [this](R& u) {
        std::memcpy(&u.EmployeeRecNo, &employeeRecNo_, sizeof employeeRecNo_);
        std::memcpy(&u.EmployeeNo, &employeeNo_, sizeof employeeNo_);
        return true;
      });
  // The background list: the names the server offers, once.
  Fields.Bind(
      ComboBoxBakgrunn,
      [this](const R& u) {
        // A filled list has the blank row and at least one name, so fewer than two rows means that
        // nothing has been fetched yet. If the table offers no names, it is asked again the next
        // time a record is shown.
        if (ComboBoxBakgrunn->count() < 2 && Table() != nullptr) {
          std::vector<std::string> names;
          Table()->GetBakgrunnList(names);
          ComboBoxBakgrunn->clear();
          // The blank row stands for no background of the user's own. It is also where a name that
          // is not in the list ends up, as index 0 below.
          ComboBoxBakgrunn->addItem(QString());
          for (const auto& n : names)
            if (!TrimText(n).empty()) ComboBoxBakgrunn->addItem(Q(n));
        }
        const int bg = ComboBoxBakgrunn->findText(Q(u.BackgroundName.get()), Qt::MatchExactly);
        ComboBoxBakgrunn->setCurrentIndex(bg >= 0 ? bg : 0);
      },
      [this](R& u) {
        u.BackgroundName.set(S(ComboBoxBakgrunn->currentText()));
        return true;
      });
}

void TUserEdit2::Connect() {
  // The clicked signal comes from the user's clicks and not from setChecked, so showing a record
  // and SetAllAccess do not run the handler box by box.
  for (int k = 1; k <= UserAccessAreas; ++k)
    connect(AccessBoxes[static_cast<std::size_t>(k)], &QCheckBox::clicked, this,
            [this, k](bool on) { AccessBoxClicked(k, on); });
  connect(CCanSendPOAll, &QCheckBox::clicked, this, [this] { CanSendPOAllClicked(); });
  connect(BtnAdgangAll, &QPushButton::clicked, this, [this] { SetAllAccess(true); });
  connect(BtnAdgangNone, &QPushButton::clicked, this, [this] { SetAllAccess(false); });
  connect(BtnHovedGruppe, &QPushButton::clicked, this, [this] { BtnHovedGruppeClick(); });
  connect(BtnUnderGruppe, &QPushButton::clicked, this, [this] { BtnUnderGruppeClick(); });
  connect(BtnKunder, &QPushButton::clicked, this, [this] { BtnKunderClick(); });
  ClickToChoose(EMedlem, [this] { EMedlemClick(); });
  // Tells the lookup which table to search and what to show at first: employee number 12 gives "12
  // " and the name, and no employee gives an empty text. The table number is 0 when the employee
  // table is not found.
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

// A sub-packer's pallets are labelled with the GLN, so the user cannot be saved as one while that
// field is blank.
bool TUserEdit2::CheckBeforeSave() {
  if (CIsUnderpakkeri->isChecked() && TrimText(S(EGLN->text())).empty()) {
    UiBridge().MessageDlg("¦For begrenset bruker må pallene merkes med GLN¦For limited users the "
                          "pallets must be labelled with GLN¦For begrensa brukar må pallar "
                          "merkast med GLN",
                          TMsgDlgType::Error, mbOK);
    // The page is brought forward first, since a field on a hidden page cannot show the cursor.
    Tabs->setCurrentWidget(TabSubPacker);
    EGLN->setFocus();
    return false;
  }
  return true;
}

// SetUserAccess works on a whole user record. The kept text is therefore put into a temporary
// copy, changed there and taken out again; the record being edited is not touched until the form
// is written back.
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
    // setChecked sends no clicked signal, so the text has to be changed here along with the box,
    // or the two would differ when the form is saved.
    AccessBoxes[static_cast<std::size_t>(k)]->setChecked(Granted);
    SetUserAccess(u, k, Granted);
  }
  access_ = u.Access;
}

// Works one way: the right to send to any vendor includes the approved ones, but unticking it
// leaves the approved box as it is.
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
  // The current list goes in as the selection to start from. A false result leaves the kept text
  // and the labels as they were.
  if (!UserFormDialogs().CodeMultiSelect(this, "F1", mainGroups_, chosen)) return;
  // Split and joined again, so that the kept text has CR LF between its lines whichever breaks the
  // dialog used, and then cut to the same 200 as in the write function.
  mainGroups_ = Utf8Left(JoinLines(UserListLines(chosen)), 200);
  RefreshListLabels();
}

void TUserEdit2::BtnUnderGruppeClick() {
  std::string chosen;
  if (!UserFormDialogs().CodeMultiSelect(this, "F2", subGroups_, chosen)) return;
  // Cut one short of UserSubGroupsBytes, so the text does not fill the whole space.
  subGroups_ = Utf8Left(JoinLines(UserListLines(chosen)), UserSubGroupsBytes - 1);
  RefreshListLabels();
}

// The dialog gives the customers twice, as lines to show and as record numbers. Both are replaced
// in the same call, so that they stay about the same choice.
void TUserEdit2::BtnKunderClick() {
  std::string lines;
  std::vector<std::int32_t> fps;
  if (!UserFormDialogs().MemberMultiSelect(this, "KUNDE", customerLines_, lines, fps)) return;
  customerLines_ = Utf8Left(JoinLines(UserListLines(lines)), UserCustomerLinesBytes - 1);
  std::string joined;
  // Record numbers 12 and 40 become "12,40". This text has its own limit of 200, apart from that
  // of the customer lines.
  for (auto fp : fps) {
    if (!joined.empty()) joined += ",";
    joined += std::to_string(fp);
  }
  customerFps_ = Utf8Left(joined, 200);
  RefreshListLabels();
}

// The member is chosen in a dialog and not typed. The text, the record number and the field change
// together, or not at all when the dialog is cancelled or the member cannot be read.
void TUserEdit2::EMedlemClick() {
  if (ReadOnly()) return;
  std::int32_t chosen = 0;
  switch (UserFormDialogs().MemberSearch(this, memberRecNo_, chosen)) {
    case TUserMemberSearchResult::Chosen: {
      std::int32_t number = 0;
      std::string name1, name2;
      if (!UserFormDialogs().ReadMember(chosen, number, name1, name2)) return;
      // The choice lives in the form's members, so the form is told outright that it has changed.
      // Choosing the same member again does not count as a change.
      if (chosen != memberRecNo_) SetForcedChanged(true);
      memberRecNo_ = chosen;
      // Number 105 with the names "Berg" and "Gard" is shown and stored as "105 Berg Gard".
      memberText_ = std::to_string(number) + " " + name1 + " " + name2;
      EMedlem->SetStr(memberText_);
      break;
    }
    // Record number 0 stands for no member, so the number and the text are cleared together.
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

// Record numbers of 0 or less mean that no employee is chosen, and both kept numbers then become
// 0.
void TUserEdit2::EmployeeChosen(std::int32_t RecNo) {
  if (loading_) return;
  employeeRecNo_ = RecNo > 0 ? RecNo : 0;
  // Cleared before the lookup, so that a failed read leaves no number instead of the previous
  // employee's.
  employeeNo_ = 0;
  if (employeeRecNo_ > 0) {
    std::int32_t number = 0;
    if (UserFormDialogs().ReadEmployee(employeeRecNo_, number)) employeeNo_ = number;
  }
}

// ---------------------------------------------------------------------------
// TUserOversikt

TUserOversikt::TUserOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                             std::int16_t OversiktNr, std::uint32_t RecMask, std::int32_t L1,
                             std::int32_t L2, std::int32_t L3, const std::string& AStr)
    : TdBForm(Owner, Table, ViewType, OversiktNr, RecMask, L1, L2, L3, AStr),
      viewNo_(OversiktNr) {
  SetFormName("UserOversikt");
  TFilterRow bar(TopPanel, "FilterBar", 34, 400);
  ESeek = bar.Edit("ESeek", 200);
  bar.Finish();
  TopPanel->setFixedHeight(66);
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
  // The cast gives null for a table of another class, and the two SMS buttons are then hidden,
  // just as when the extended functions are off.
  const bool extended = users != nullptr && users->ExtendedFunctions == 1;
  BtnSetSMS->setVisible(extended);
  BtnRemoveSMS->setVisible(extended);
}

void TUserOversikt::ESeekChange() {
  const std::string text = S(ESeek->text());
  // An emptied search field leaves the list where it is instead of searching for nothing.
  if (!text.empty()) View->SearchLinesToTop(text);
}

// Handles the selected rows one at a time, each with its own read, lock and save. A row that fails
// is skipped and the rest go on, so the result can be lower than the number of rows selected.
int TUserOversikt::SetSms(bool MaySend) {
  TdbView* table = Table();
  if (!table) return 0;
  TStrFpList& lines = View->LinkLines();
  int changed = 0;
  for (std::int32_t row = 0; row < lines.Count(); ++row) {
    if (!lines.IsSelected(row)) continue;
    const std::int32_t fp = lines.GetFp(row);
    // Sized by the table's record and not by TUserRecord, because ReadAndLock fills a whole
    // record. It must be at least as large as TUserRecord, which is copied out of it and back
    // again; bytes beyond that are saved as they were read.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(table->RecordSize));
    // A record that could not be read and locked is passed over, and there is no lock of ours to
    // release.
    if (!table->ReadAndLock(fp, buffer.data())) continue;
    TUserRecord u = UserOf(buffer.data());
    u.MaySendSms = MaySend ? 1 : 0;
    std::memcpy(buffer.data(), &u, sizeof u);
    std::string lineText;
    if (table->SaveRecord(buffer.data(), viewNo_, lineText, 3)) {
      // The save returns the row's new text for this view, so the list is updated in place and
      // need not be fetched again.
      lines.SetLine(row, lineText, fp);
      ++changed;
    } else {
      // The lock was taken by ReadAndLock above. Without this call the record would stay locked
      // after a failed save.
      table->UnlockRecord(buffer.data());
    }
  }
  // Redrawn once after the loop and not for each row.
  View->InvalidateRows();
  return changed;
}

// The focus is set after the base class has shown the form, so that the user can start typing a
// search at once.
void TUserOversikt::FormShow() {
  TdBForm::FormShow();
  ESeek->setFocus();
}

// ---------------------------------------------------------------------------
// The screens

void RegisterUserScreens() {
  // The users overview over the table the menu names.
  RegisterScreen("TUserOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    // No table to fall back on is given here, unlike for the two overviews below, which name
    // theirs.
    return NewOverview<TUserOversikt>(Owner, a, nullptr, "TUserOversikt");
  });
  RegisterScreen("TUserLogOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TUserLogOversikt>(Owner, a, TableList.Find("UserLog"),
                                         "TUserLogOversikt");
  });
  RegisterScreen("TLoginGraph", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    // The graph is not made through NewOverview, so the choice between the menu's table and the
    // user log is made here.
    TdbView* table = a.Table ? a.Table : TableList.Find("UserLog");
    return new TLoginGraph(Owner, table);
  });
  RegisterScreen("TMeldingOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TMeldingOversikt>(Owner, a, TableList.Find("Melding"),
                                         "TMeldingOversikt");
  });
  // This window and the three after it leave the screen arguments unused, since their constructors
  // take just the owner.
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

#include "moc_UserForms.cpp"
