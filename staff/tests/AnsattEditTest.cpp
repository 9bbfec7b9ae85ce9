// The employee edit forms against a real StandInServer, driven as a user
// does: who may change what (users of levels 5, 6, 7, 9 and 10, the
// staff-administration right, the employee linked to the user), the
// visitor's optional fields, passwords that are never shown, the leave
// checks of number, card and names, the photo dropped, shown, printed and
// kept, the work button, and a record saved, reopened and saved again.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "archive/MyDoc.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "platform/printkit/AllBoxDisplay.h"
#include "records/archive/DocRecord.h"
#include "records/shell/MyUser.h"
#include "records/shell/TableCatalog.h"
#include "records/shell/UserRecord.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/CrewItemRecord.h"
#include "records/staff/WorkRecord.h"
#include "staff/CrewItemEdit.h"
#include "staff/MyAnsatt.h"
#include "staff/MyWork.h"
#include "staff/edit/AnsattEdit.h"
#include "staff/edit/AnsattPhoto.h"
#include "staff/edit/AnsattWork.h"
#include "staff/overview/WorkOversikt.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/PdfTools.h"
#include "testsupport/SaveDialog.h"
#include "testsupport/Widgets.h"
#include "ui/forms/FormMakers.h"
#include "ui/grid/MyView.h"
#include "ui/print/Print.h"
#include "ui/print/PrintDialogs.h"

namespace {

using testsupport::Settle;

// Whether a user could change the widget. A read-only line or memo field still counts as enabled
// in Qt, so those two kinds are asked for their read-only state too; the other widgets, such as
// combo boxes, check boxes and buttons, are judged by the enabled state alone.
bool Editable(const QWidget* w) {
  if (!w->isEnabled()) return false;
  if (auto* line = qobject_cast<const QLineEdit*>(w)) return !line->isReadOnly();
  if (auto* memo = qobject_cast<const QPlainTextEdit*>(w)) return !memo->isReadOnly();
  return true;
}

// Whether the image list of a PDF (pdfimages -list) holds the test's
// picture of 300 x 200 pixels.
bool PhotoIn(const std::string& ImageList) {
  std::istringstream lines(ImageList);
  std::string line;
  // Picks the first five words of each line. The heading has the word "type" in the third column
  // and the dashed rule is a single word, so neither matches; a mask is listed under another type
  // than "image" and is passed over as well.
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string page, num, type, width, height;
    if (words >> page >> num >> type >> width >> height && type == "image" && width == "300" &&
        height == "200")
      return true;
  }
  return false;
}

// Fixture for both employee tables: TTable decides which form the table opens, TdBAnsatt or the
// pickers' TdBAnsatt2. The tests share savedFp_, which the form's save callback fills and Save()
// clears first.
template <class TTable>
class EmployeeForms : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    TableList.Add(&users_);
    TableList.Add(&members_);
    UseTable(dbDoc, doc_);
    UseTable(dBWork, workTable_);
    UseTable(dBAnsatt, ansatt_);
    UseTable(dBAnsattItem, items_);
  }
  // The current user is a global that outlives the fixture, so it is copied before being
  // overwritten and put back in BeforeClose. Tests that do not go through AsStaff run at level 11,
  // above the levels the rights tests try out.
  void AfterBind() override {
    RegisterEmployeeEdit();
    SetEditFormMaker<TAnsattItemEdit>(TdBAnsattItem::EditFormMaker());
    RegisterWorkOversikt();
    InstallPrintDialogs();
    savedUser_ = CurrentUser;
    CurrentUser.Level = 11;
    CurrentUser.Name.set("Admin");
  }
  // The forms are closed first, while the test's user is still the current one; only then does the
  // old user come back.
  void BeforeClose() override {
    testsupport::CloseClientForms();
    CurrentUser = savedUser_;
  }

  // A stored employee with every required field; its record number.
  std::int32_t Employee(std::int32_t Nr, const std::string& First, const std::string& Last,
                        std::int32_t Card = 0) {
    // InitRecord comes before the fields, as it prepares the whole record. The checks here are
    // EXPECT, not ASSERT, because gtest's ASSERT macros cannot be used in a function that returns
    // a value. The record number is read from the header after the write.
    auto a = std::make_unique<TAnsattRecord>();
    ansatt_.InitRecord(a.get());
    a->AnsattNr = Nr;
    a->ForNavn.set(First);
    a->EtterNavn.set(Last);
    a->KortNr = Card;
    a->Adresse.set("Storgata 1");
    a->Nationality.set("NO");
    a->PNr.set("010190");
    a->PersonNr.set("12345");
    a->Mobil.set("99887766");
    a->Email.set("x@example.org");
    a->Stilling.set("PAKKER");
    a->NextOfKinName.set("Kari");
    a->NextOfKinTlf.set("11223344");
    a->Status = 1;
    a->EmbarkDate = 45000;
    EXPECT_TRUE(ansatt_.WriteRecord(a.get())) << First;
    return a->Header.RecNo;
  }

  // A user of the server (password "pw-" + Code).
  void AddUser(const std::string& Code, std::int32_t Level, bool StaffAdmin,
               std::int32_t EmployeeFp) {
    // Stores the server's side of the user: level, linked employee and, on request, the
    // staff-administration right. A failed ASSERT leaves only this function, so AsStaff still goes
    // on to its login.
    auto u = std::make_unique<TUserRecord>();
    users_.InitRecord(u.get());
    u->Code.set(Code);
    u->Password.set("pw-" + Code);
    u->Name.set("User " + Code);
    u->Level = Level;
    u->EmployeeRecNo = EmployeeFp;
    if (StaffAdmin) SetUserAccess(*u, AnsattAdminArea, true);
    ASSERT_TRUE(users_.WriteRecord(u.get())) << Code;
  }

  // Runs Body logged in as a user of that level (the client's current user
  // set as the login sets it).
  void AsStaff(const std::string& Code, std::int32_t Level, bool StaffAdmin,
               std::int32_t EmployeeFp, const std::function<void()>& Body) {
    // The rights live in two places: the stored user record and the client's CurrentUser. Both get
    // the same values here, and all of level, right and employee are set on each call, so nothing
    // from the previous user of a loop carries over.
    AddUser(Code, Level, StaffAdmin, EmployeeFp);
    ASSERT_TRUE(AsUser(Code, "pw-" + Code, [&] {
      CurrentUser.Level = Level;
      CurrentUser.AccessArea28 = StaffAdmin;
      CurrentUser.EmployeeRecNo = EmployeeFp;
      CurrentUser.Name.set("User " + Code);
      Body();
    })) << Code;
  }

  // Common end of Open and OpenNew. The callback is set before the form is shown, so that a save
  // from the form reaches savedFp_. The window is made active because keyboard focus, which many
  // tests check, needs an active window. Gives null after a failed expectation; the callers assert
  // on it.
  TAnsattEdit* Show(TRecordEditForm* Made) {
    auto* f = dynamic_cast<TAnsattEdit*>(Made);
    EXPECT_NE(f, nullptr);
    if (!f) return nullptr;
    f->OnEditSaved = [this](QObject*, TdBEdit* e) { savedFp_ = HeaderRecNo(e->EditRecord()); };
    f->ShowForm();
    QApplication::setActiveWindow(f);
    Settle();
    return f;
  }
  TAnsattEdit* Open(std::int32_t Fp) { return Show(ansatt_.OpenEditFormByFp(nullptr, Fp, 0, 0, "")); }
  TAnsattEdit* OpenNew() {
    auto a = std::make_unique<TAnsattRecord>();
    ansatt_.InitRecord(a.get());
    return Show(ansatt_.OpenEditForm(nullptr, nullptr, 0, 0, a.get(), ""));
  }

  // Selects the old text first, so the typed text replaces it: "31" over "30" gives "31", not
  // "3031". An empty Text sends no keys and therefore leaves the field as it was.
  static void Type(QWidget* w, const std::string& Text) {
    w->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(w)) line->selectAll();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) memo->selectAll();
    QTest::keyClicks(w, QString::fromStdString(Text));
    Settle();
  }
  // Leaves the field for the next one, as Tab does.
  static void Leave(QWidget* From, QWidget* To) {
    // From gets the focus first, whatever had it before; without that no focus-out event would
    // reach From and its leave check would not run.
    From->setFocus();
    Settle();
    To->setFocus();
    Settle();
  }
  // Goes to the first item with Home and then Index steps down, so Choose(c, 6) sends six Down
  // keys. Real keys make the combo box report a choice by the user, which setting the index from
  // code does not do in the same way. A disabled item would be skipped and shift the count.
  static void Choose(QComboBox* c, int Index) {
    c->setFocus();
    QTest::keyClick(c, Qt::Key_Home);
    for (int k = 0; k < Index; ++k) QTest::keyClick(c, Qt::Key_Down);
    Settle();
  }
  // savedFp_ is cleared first, so 0 afterwards means the save was refused, and the number from an
  // earlier save cannot pass for a new one. After a refusal the form is still there to work on;
  // after a save the tests open a new one.
  void Save(TAnsattEdit* f) {
    savedFp_ = 0;
    QTest::mouseClick(f->OKBtn, Qt::LeftButton);
    Settle();
  }
  TAnsattRecord StoredEmployee(std::int32_t Fp) { return Stored<TAnsattRecord>(ansatt_, Fp); }
  // Asks the server whether a password exists, since a record read back has an empty password
  // field even when one is set.
  bool PasswordSet(std::int32_t Fp) {
    bool set = false;
    EXPECT_TRUE(ansatt_.PasswordIsSet(Fp, set));
    return set;
  }
  // Drops local files on the form as the desktop does.
  static void Drop(QWidget* Form, const std::vector<std::string>& Paths) {
    // The enter event goes before the drop, as in a real drag, where a widget first accepts the
    // drag. The events do not own the mime data, so it has to live through both and is deleted
    // here.
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const std::string& p : Paths) urls.append(QUrl::fromLocalFile(QString::fromStdString(p)));
    data->setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form, &drop);
    delete data;
    Settle();
  }
  // Makes the folder but not the file: the caller writes it. The folder lies in the test's work
  // folder, apart from the DOC folder that the photo test empties.
  std::string DeskFile(const std::string& Name) {
    const std::string folder = work_.path() + "/desk";
    std::filesystem::create_directories(folder);
    return folder + "/" + Name;
  }
  // A picture of 300 x 200 pixels, red left half, blue right half.
  std::string Picture(const std::string& Name) {
    // The size is the one PhotoIn looks for, and the two colours let a test check a single pixel
    // of the fetched copy. The format follows from the file name's suffix, also in capitals, as in
    // "anna.PNG".
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < 200; ++y)
      for (int x = 150; x < 300; ++x) image.setPixel(x, y, qRgb(0, 0, 255));
    const std::string path = DeskFile(Name);
    EXPECT_TRUE(image.save(QString::fromStdString(path)));
    return path;
  }

  TdbView users_{nullptr, "USER", CatalogRecordSize("USER")};
  TdbView members_{nullptr, "Medlem", CatalogRecordSize("Medlem")};
  TdbDoc doc_{nullptr};
  TdBWork workTable_{nullptr};
  TTable ansatt_{nullptr};
  TdBAnsattItem items_{nullptr};
  TCurrentUser savedUser_{};
  // Record number of the last save, 0 when the last try was refused.
  std::int32_t savedFp_ = 0;
};

using AnsattEditForms = EmployeeForms<TdBAnsatt>;
using AnsattEdit2Forms = EmployeeForms<TdBAnsatt2>;

// ---------------------------------------------------------------------------
// Rights

TEST_F(AnsattEditForms, TheFieldsFollowTheUsersLevelRightAndOwnEmployee) {
  const std::int32_t anna = Employee(12, "Anna", "Berg");
  struct TCase {
    const char* code;
    std::int32_t level;
    bool admin;
    bool own;
    bool form;        // the rest of the form may change (telephone)
    bool core;        // names, status, card, position, rotation, tax
    bool number;      // employee number
    bool type;        // employment type
    bool items;       // add crew items
    bool personNr;    // personal number shown
  };
  // Read a row against its neighbours: "l6" may change the names but not the number, the right in
  // "l6adm" adds number, type and personal number but not items, which start at level 7. Being
  // one's own employee cuts both ways: "l5own" gains the telephone, while "l9own" loses the core
  // fields, number and type that "l9" has.
  const TCase cases[] = {
      {"l5", 5, false, false, false, false, false, false, false, false},
      {"l5own", 5, false, true, true, false, false, false, false, true},
      {"l6", 6, false, false, true, true, false, false, false, false},
      {"l6adm", 6, true, false, true, true, true, true, false, true},
      {"l7", 7, false, false, true, true, false, false, true, false},
      {"l9", 9, false, false, true, true, true, true, true, true},
      {"l9own", 9, false, true, true, false, false, false, true, true},
      {"l10", 10, false, false, true, true, true, true, true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.code);
    // Numbers 105 and 109 for the two own cases, clear of Anna's 12. Without an employee of its
    // own the user is linked to record 0 and opens Anna instead.
    const std::int32_t own = c.own ? Employee(100 + c.level, std::string("Own") + c.code, "Person") : 0;
    AsStaff(c.code, c.level, c.admin, own, [&] {
      TAnsattEdit* f = Open(c.own ? own : anna);
      ASSERT_NE(f, nullptr);
      // Becomes null when the form is destroyed. It catches a form that closes itself while
      // opening, and below it keeps the test from deleting a form that the save has already
      // closed.
      QPointer<TAnsattEdit> alive(f);
      Settle();
      ASSERT_TRUE(alive) << "the form stays open";
      EXPECT_EQ(Editable(f->EMobil), c.form);
      EXPECT_EQ(Editable(f->ENextOfKinName), c.form);
      EXPECT_EQ(f->ReadOnly(), !c.form);
      for (QWidget* w : std::initializer_list<QWidget*>{
               f->EForNavn, f->EEtterNavn, f->CBStatus, f->EKortNr, f->FKStilling, f->EDagerOn,
               f->CAktiverTurnus, f->ESalaryPrKg, f->ESkatteProsent})
        EXPECT_EQ(Editable(w), c.core) << w->objectName().toStdString();
      EXPECT_EQ(Editable(f->EAnsattNr), c.number);
      EXPECT_EQ(Editable(f->CBForhold), c.type);
      EXPECT_EQ(f->BtnItemAdd->isEnabled(), c.items);
      EXPECT_EQ(f->EPersonNr->isVisibleTo(f), c.personNr);
      EXPECT_TRUE(f->TabGeneral->isVisibleTo(f) || f->Pages->currentIndex() == 0);
      EXPECT_EQ(f->Pages->currentWidget(), f->TabGeneral) << "the form opens on the general tab";
      EXPECT_FALSE(f->Pages->isTabVisible(f->Pages->indexOf(f->TabCrew))) << "the crew tab is hidden";
      if (c.own) {
        // The employee changes its own telephone and saves.
        Type(f->EMobil, "40404040");
        // Saved while logged in as this user, so the server has to accept the change as well, not
        // just the form.
        Save(f);
        EXPECT_EQ(savedFp_, own) << LastMessage();
        EXPECT_EQ(StoredEmployee(own).Mobil.get(), "40404040");
      }
      if (alive) delete f;
    });
  }
}

// ---------------------------------------------------------------------------
// Required fields and the visitor

TEST_F(AnsattEditForms, AVisitorNeedsNoPositionEmailOrPersonNumber) {
  // Types everything except e-mail, position and birth number, so a refusal can come only from
  // these, and then switches the employment type back and forth to see the demand go and return.
  TAnsattEdit* f = OpenNew();
  ASSERT_NE(f, nullptr);
  EXPECT_GT(f->EAnsattNr->GetInt(), 0) << "a new employee gets the next free number";
  Type(f->EForNavn, "Gina");
  Type(f->EEtterNavn, "Gjest");
  Type(f->MAdresse, "Vegen 2");
  f->FKNationality->SetItem("SE");
  Type(f->EMobil, "55555555");
  Type(f->ENextOfKinName, "Per");
  Type(f->ENextOfKinTlf, "66666666");

  // An employee without e-mail, position and person number is refused.
  Save(f);
  EXPECT_EQ(savedFp_, 0);
  EXPECT_TRUE(MessageShown("All yellow fields")) << LastMessage();
  // A missing field is recognised by its background: the palette's base colour is compared with
  // the required colour as a whole value.
  EXPECT_EQ(f->EPNr->palette().color(QPalette::Base).rgba(), RequiredFieldColor);

  // A visitor: the position says so, the three others may stay empty.
  Choose(f->CBForhold, 6);
  // Confirms that the six Down keys landed on item 6 before the effects of that choice are
  // checked.
  EXPECT_EQ(f->CBForhold->currentIndex(), 6);
  EXPECT_EQ(f->FKStilling->Text(), "VISITOR");
  EXPECT_NE(f->EPNr->palette().color(QPalette::Base).rgba(), RequiredFieldColor);
  EXPECT_NE(f->EEmail->palette().color(QPalette::Base).rgba(), RequiredFieldColor);

  // Back to an ordinary employee: required again.
  Choose(f->CBForhold, 1);
  Save(f);
  EXPECT_EQ(savedFp_, 0);
  EXPECT_EQ(f->EEmail->palette().color(QPalette::Base).rgba(), RequiredFieldColor);

  Choose(f->CBForhold, 6);
  Save(f);
  ASSERT_GT(savedFp_, 0) << LastMessage();
  const TAnsattRecord stored = StoredEmployee(savedFp_);
  EXPECT_EQ(stored.Forhold, 6);
  EXPECT_EQ(stored.Stilling.get(), "VISITOR");
  EXPECT_EQ(stored.Email.get(), "");
  // The test entered neither the 21 days nor the status 1, so these two check what a new employee
  // has by default when it is saved.
  EXPECT_EQ(stored.DagerOn, 21);
  EXPECT_EQ(stored.Status, 1);
}

// ---------------------------------------------------------------------------
// Passwords

TEST_F(AnsattEditForms, ShortPasswordsAreRefusedAndBlankKeepsTheStoredOne) {
  const std::int32_t anna = Employee(12, "Anna", "Berg");
  TAnsattEdit* f = Open(anna);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->LPasswordState->text().toStdString(), "Not set");
  EXPECT_FALSE(f->BtnRemovePassword->isEnabled());
  // One and two characters are refused; "abc" further down is the shortest one accepted, so both
  // sides of the limit of 3 are tried.
  for (const char* tooShort : {"a", "ab"}) {
    Type(f->EPassword, tooShort);
    Save(f);
    EXPECT_EQ(savedFp_, 0) << tooShort;
    EXPECT_EQ(LastMessage(), "Minimum 3 characters (empty = no logon)");
    // The form opens on the general tab, so in the first round the refusal itself must have turned
    // to this page and put the focus in the field.
    EXPECT_EQ(f->Pages->currentWidget(), f->TabMisc);
    EXPECT_TRUE(f->EPassword->hasFocus());
  }
  EXPECT_FALSE(PasswordSet(anna));
  Type(f->EPassword, "abc");
  Save(f);
  EXPECT_EQ(savedFp_, anna) << LastMessage();
  EXPECT_TRUE(PasswordSet(anna));

  // Opened again the field is empty; saving it blank keeps the password.
  f = Open(anna);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->EPassword->text(), "");
  EXPECT_EQ(f->EPassword->echoMode(), QLineEdit::Password);
  EXPECT_EQ(f->LPasswordState->text().toStdString(), "A password is set");
  // Another field is changed so that the save has something to store while the password field
  // stays blank.
  Type(f->EMobil, "12121212");
  Save(f);
  EXPECT_EQ(savedFp_, anna) << LastMessage();
  EXPECT_TRUE(PasswordSet(anna));
  EXPECT_EQ(StoredEmployee(anna).Password.get(), "") << "the server never sends it";

  // Its own button removes it.
  f = Open(anna);
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(f->BtnRemovePassword->isEnabled());
  // The button takes effect at once: no Save follows, and the server already answers that no
  // password is set.
  QTest::mouseClick(f->BtnRemovePassword, Qt::LeftButton);
  Settle();
  EXPECT_FALSE(PasswordSet(anna));
  EXPECT_EQ(f->LPasswordState->text().toStdString(), "Not set");
}

TEST_F(AnsattEdit2Forms, APickersPasswordHasFourCharactersAndIsUnique) {
  // Both pickers share number 7 on purpose. What must be unique is the number together with the
  // password, so 7 with "abcd" can belong to Per or Pål but not to both.
  const std::int32_t per = Employee(7, "Per", "Plukk");
  const std::int32_t pal = Employee(7, "Pål", "Plukk");
  TAnsattEdit* f = Open(per);
  ASSERT_NE(f, nullptr);
  ASSERT_NE(dynamic_cast<TAnsattEdit2*>(f), nullptr) << "the picker table opens the picker form";
  EXPECT_FALSE(f->GBelongs->isVisibleTo(f));
  // The page must be the current one before its groups are checked: a tab widget hides its other
  // pages, and everything on them would then count as not visible, letting the EXPECT_FALSE lines
  // pass for the wrong reason.
  f->Pages->setCurrentWidget(f->TabMisc);
  Settle();
  EXPECT_FALSE(f->GRotation->isVisibleTo(f));
  EXPECT_TRUE(f->GPassword->isVisibleTo(f));
  EXPECT_TRUE(f->GPieceWork->isVisibleTo(f));
  EXPECT_FALSE(f->CBSalarySetup->isVisibleTo(f));
  EXPECT_TRUE(f->EBaseSalary->isVisibleTo(f));
  ASSERT_NE(f->LookupHiredBy, nullptr);
  EXPECT_TRUE(Editable(f->LookupHiredBy)) << "level 11";
  // Three characters are enough in the ordinary form but one too few here.
  Type(f->EPassword, "abc");
  Save(f);
  EXPECT_EQ(savedFp_, 0);
  EXPECT_EQ(LastMessage(), "Minimum 4 characters (empty = no logon)");
  EXPECT_EQ(f->Pages->currentWidget(), f->TabMisc);
  Type(f->EPassword, "abcd");
  Save(f);
  EXPECT_EQ(savedFp_, per) << LastMessage();
  EXPECT_TRUE(PasswordSet(per));

  // The other picker of number 7 may not take the same password.
  f = Open(pal);
  ASSERT_NE(f, nullptr);
  Type(f->EPassword, "abcd");
  Save(f);
  EXPECT_EQ(savedFp_, 0);
  EXPECT_EQ(LastMessage(), "The employee number and password are not unique");
  EXPECT_EQ(f->Pages->currentWidget(), f->TabMisc);
  EXPECT_FALSE(PasswordSet(pal));
  // The refused save left the form open, so it is removed by hand before the next one is opened.
  delete f;

  // Only number and names are required of a picker.
  f = OpenNew();
  ASSERT_NE(f, nullptr);
  Type(f->EForNavn, "Ny");
  Type(f->EEtterNavn, "Plukker");
  Save(f);
  EXPECT_GT(savedFp_, 0) << LastMessage();
}

TEST_F(AnsattEdit2Forms, TheHiringGrowerIsReadOnlyBelowLevelTen) {
  const std::int32_t per = Employee(7, "Per", "Plukk");
  AsStaff("l9", 9, false, 0, [&] {
    TAnsattEdit* f = Open(per);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(Editable(f->LookupHiredBy));
    // A field that can still be changed shows that the lookup is locked by itself and not because
    // the whole form is read-only.
    EXPECT_TRUE(Editable(f->CAccessMore));
    delete f;
  });
}

// ---------------------------------------------------------------------------
// Leave checks

TEST_F(AnsattEditForms, TheNumberCardAndNameChecksWarnOnlyForAChangedField) {
  const std::int32_t anna = Employee(12, "Anna", "Berg", 4711);
  const std::int32_t twin = Employee(30, "Tor", "Tvilling");
  // A second employee that already has number 30 (stored behind the form's
  // back): leaving the number unchanged asks nothing, so no warning.
  const std::int32_t clash = Employee(30, "Siri", "Samme");
  (void)twin;
  TAnsattEdit* f = Open(clash);
  ASSERT_NE(f, nullptr);
  // EFagforening serves throughout the test as the neutral field to go to, so that just the field
  // being left is checked.
  Leave(f->EAnsattNr, f->EFagforening);
  Leave(f->EKortNr, f->EFagforening);
  EXPECT_TRUE(MessageTexts().empty()) << LastMessage();

  // Its own number raises nothing either.
  Type(f->EAnsattNr, "31");
  Leave(f->EAnsattNr, f->EFagforening);
  Type(f->EAnsattNr, "30");
  Leave(f->EAnsattNr, f->EFagforening);
  EXPECT_TRUE(MessageShown("Worker no is already in use")) << "30 is Tor's too";
  // The same text was shown a moment ago, so searching the messages would prove nothing; the count
  // tells that exactly one more came.
  const std::size_t before = MessageTexts().size();
  Type(f->EAnsattNr, "12");
  Leave(f->EAnsattNr, f->EFagforening);
  EXPECT_EQ(MessageTexts().size(), before + 1);
  EXPECT_EQ(LastMessage(), "Worker no is already in use");
  // The focus comes back some time after the field was left, so the test waits for it, up to two
  // seconds, instead of looking once.
  EXPECT_TRUE(testsupport::WaitUntil([&] { return f->EAnsattNr->hasFocus(); }, 2000))
      << "the focus goes back to the number";
  // 44 is free, so the count stays where it was. It also leaves a valid number behind, and the
  // later checks of card and names are not disturbed by the number field.
  Type(f->EAnsattNr, "44");
  Leave(f->EAnsattNr, f->EFagforening);
  EXPECT_EQ(MessageTexts().size(), before + 1);

  // Anna's card.
  Type(f->EKortNr, "4711");
  Leave(f->EKortNr, f->EFagforening);
  EXPECT_EQ(LastMessage(), "Card number is already in use by employee number 12");
  EXPECT_TRUE(testsupport::WaitUntil([&] { return f->EKortNr->hasFocus(); }, 2000));

  // Anna's name.
  Type(f->EForNavn, "Anna");
  Leave(f->EForNavn, f->EEtterNavn);
  // Counted after the first name alone, when the form reads "Anna Samme". Only the last name
  // completes the pair "Anna Berg", so exactly one message more is expected. The focus then
  // returns to the first name, not to the field just left.
  const std::size_t afterFirst = MessageTexts().size();
  Type(f->EEtterNavn, "Berg");
  Leave(f->EEtterNavn, f->EFagforening);
  EXPECT_EQ(MessageTexts().size(), afterFirst + 1);
  EXPECT_EQ(LastMessage(), "Employee with this name already exists");
  EXPECT_TRUE(testsupport::WaitUntil([&] { return f->EForNavn->hasFocus(); }, 2000));
  (void)anna;
}

// ---------------------------------------------------------------------------
// Rotation

TEST_F(AnsattEditForms, TheUnplannedRotationBoxLocksDaysAndStart) {
  const std::int32_t anna = Employee(12, "Anna", "Berg");
  TAnsattEdit* f = Open(anna);
  ASSERT_NE(f, nullptr);
  f->Pages->setCurrentWidget(f->TabMisc);
  Settle();
  EXPECT_TRUE(Editable(f->EDagerOn));
  QTest::mouseClick(f->BtnTurnusNow, Qt::LeftButton);
  Settle();
  // Date values count in days, so 2.0 / 1440 is two minutes: room for the time between the click
  // and the comparison.
  EXPECT_NEAR(f->DTTurnusFra->GetDateTime(), NowDateTime(), 2.0 / 1440);
  QTest::mouseClick(f->CTurnusUnplanned, Qt::LeftButton);
  Settle();
  ASSERT_TRUE(f->CTurnusUnplanned->isChecked());
  for (QWidget* w : std::initializer_list<QWidget*>{f->EDagerOn, f->EDagerFri, f->DTTurnusFra,
                                                   f->BtnTurnusNow})
    EXPECT_FALSE(Editable(w)) << w->objectName().toStdString();
  // A second click unticks the box, to see that the lock is lifted again and not just set.
  QTest::mouseClick(f->CTurnusUnplanned, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(Editable(f->EDagerOn));
  EXPECT_TRUE(Editable(f->BtnTurnusNow));
}

// ---------------------------------------------------------------------------
// Save, reopen, save again

TEST_F(AnsattEditForms, AnEmployeeIsSavedReopenedAndSavedAgain) {
  TAnsattEdit* f = OpenNew();
  ASSERT_NE(f, nullptr);
  Type(f->EAnsattNr, "501");
  Type(f->EForNavn, "Lise");
  Type(f->EEtterNavn, "Lund");
  Type(f->MAdresse, "Lia 3");
  // Return and plain key clicks add a second line; Type would select the memo's text and replace
  // the first. The line break is stored as "\r\n" but is a single "\n" when shown again.
  QTest::keyClick(f->MAdresse, Qt::Key_Return);
  QTest::keyClicks(f->MAdresse, "Bygd");
  f->FKNationality->SetItem("NO");
  Type(f->EPNr, "020280");
  Type(f->EMobil, "91919191");
  Type(f->EEmail, "lise@example.org");
  f->FKStilling->SetItem("PAKKER");
  Type(f->ENextOfKinName, "Leif");
  Type(f->ENextOfKinTlf, "92929292");
  QTest::mouseClick(f->RBFemale, Qt::LeftButton);
  Choose(f->CBStatus, 3);
  // Typed with a decimal comma and expected in the record as 212.5.
  Type(f->EBaseSalary, "212,5");
  Save(f);
  const std::int32_t fp = savedFp_;
  ASSERT_GT(fp, 0) << LastMessage();
  TAnsattRecord r = StoredEmployee(fp);
  EXPECT_EQ(r.AnsattNr, 501);
  EXPECT_EQ(r.Gender, 'F');
  EXPECT_EQ(r.Status, 3);
  EXPECT_EQ(r.Adresse.get(), "Lia 3\r\nBygd");
  EXPECT_DOUBLE_EQ(r.BaseSalary, 212.5);

  f = Open(fp);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->EForNavn->GetStr(), "Lise");
  EXPECT_TRUE(f->RBFemale->isChecked());
  EXPECT_EQ(f->CBStatus->currentIndex(), 3);
  EXPECT_EQ(f->MAdresse->toPlainText().toStdString(), "Lia 3\nBygd");
  Type(f->EEtterNavn, "Lund-Li");
  QTest::mouseClick(f->RBMale, Qt::LeftButton);
  // The names changed: the record goes to the server flagged so (64).
  std::uint8_t flags = 0;
  // Replaces the callback that Show() installed, so it must also set savedFp_, which the check
  // after Save reads. The flags are copied inside the callback because the form and its record may
  // be gone once the save is done; the local variable is caught by reference and has to outlive
  // the Save.
  f->OnEditSaved = [&](QObject*, TdBEdit* e) {
    savedFp_ = HeaderRecNo(e->EditRecord());
    flags = static_cast<const std::uint8_t*>(e->EditRecord())[1];
  };
  Save(f);
  ASSERT_EQ(savedFp_, fp) << LastMessage();
  // Bit 64 must be set since the last name went from "Lund" to "Lund-Li"; bit 128 must stay clear.
  // Each is tested by itself, so other bits in the byte do not matter.
  EXPECT_EQ(flags & 64, 64);
  EXPECT_EQ(flags & 128, 0) << "the department is unchanged";
  r = StoredEmployee(fp);
  EXPECT_EQ(r.EtterNavn.get(), "Lund-Li");
  EXPECT_EQ(r.Gender, 'M');
  EXPECT_EQ(r.AnsattNr, 501);
  EXPECT_EQ(r.Status, 3);
}

// ---------------------------------------------------------------------------
// Photo

TEST_F(AnsattEditForms, ADroppedPhotoShowsPrintsAndSurvivesAReopen) {
  const std::int32_t anna = Employee(12, "Anna", "Berg");
  TAnsattEdit* f = Open(anna);
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(f->acceptDrops());
  f->Pages->setCurrentWidget(f->TabPhoto);
  Settle();
  EXPECT_TRUE(f->Photo->LHint->isVisibleTo(f));
  EXPECT_FALSE(f->Photo->BtnPrint->isEnabled());

  // Two files, or one that is no picture, are refused.
  const std::string png = Picture("anna.PNG");
  const std::string gif = DeskFile("anna.gif");
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // dropped.
  std::ofstream(gif) << "GIF89a";
  // Refused for the number of files, although the first of them is a valid picture.
  Drop(f, {png, gif});
  EXPECT_EQ(LastMessage(), "Select one file and try again");
  Drop(f, {gif});
  EXPECT_EQ(LastMessage(), "Not valid picture file");
  EXPECT_FALSE(f->Photo->PictureShown());
  EXPECT_EQ(f->Current().FotoDocFp, 0);

  // One picture: uploaded, shown, and the record points to it.
  f->Pages->setCurrentWidget(f->TabGeneral);
  Drop(f, {png});
  EXPECT_EQ(f->Pages->currentWidget(), f->TabPhoto);
  ASSERT_TRUE(f->Photo->PictureShown()) << LastMessage();
  EXPECT_FALSE(f->Photo->LHint->isVisibleTo(f));
  // So far only the form's own record points to the document; the stored employee gets the link
  // with the save further down.
  const std::int32_t photo = f->Current().FotoDocFp;
  ASSERT_GT(photo, 0);
  const TDocRecord doc = Stored<TDocRecord>(doc_, photo);
  EXPECT_EQ(doc.Tittel.get(), "Foto");
  EXPECT_TRUE(std::filesystem::exists(server_.DataFolder() + "/DOCS/" + doc.ServerFileName.get()));
  std::int32_t node = 0;
  ASSERT_TRUE(doc_.FindOwnerNode(anna, ansatt_.DocKey, node));
  EXPECT_EQ(doc.ParentFp, node) << "under the employee's own node";

  // Printed: a page with the name and the picture.
  QTest::mouseClick(f->Photo->BtnPrint, Qt::LeftButton);
  Settle();
  ASSERT_TRUE(testsupport::WaitUntil([] { return testsupport::OpenWindows<TPrint>().size() == 1; },
                                     5000))
      << LastMessage();
  std::vector<TPrint*> previews = testsupport::OpenWindows<TPrint>();
  TPrint* preview = previews.front();
  const std::string pdf = work_.path() + "/photo.pdf";
  // The answer is arranged before the click, because the click is what opens the save dialog.
  testsupport::AnswerSaveDialog(pdf);
  QToolButton* save = nullptr;
  // The tool buttons are told apart by the number in their action's data, so the test depends
  // neither on captions nor on the order in the tool bar.
  for (QToolButton* b : preview->Display()->findChildren<QToolButton*>())
    if (b->defaultAction() && b->defaultAction()->data().toInt() == kToolSavePdf) save = b;
  ASSERT_NE(save, nullptr);
  QTest::mouseClick(save, Qt::LeftButton);
  Settle();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return std::filesystem::exists(pdf); }, 10000));
  EXPECT_TRUE(pdftest::Has(pdftest::PdfText(pdf), "Anna Berg"));
  const std::string images = pdftest::RunTool("pdfimages", {"-list", QString::fromStdString(pdf)});
  EXPECT_TRUE(PhotoIn(images)) << images;
  preview->close();
  Settle();

  Save(f);
  ASSERT_EQ(savedFp_, anna) << LastMessage();
  EXPECT_EQ(StoredEmployee(anna).FotoDocFp, photo);

  // The employee's printout carries the photo too.
  {
    const std::string card = work_.path() + "/employee.pdf";
    // File name and output channel are set before StartDoc, and the PDF is read after FinishDoc
    // and the delete, when it is complete. The print object has no parent, so the test deletes it.
    auto* print = new TTablePrint(nullptr);
    std::string full;
    print->SetPdfFileName(card, full);
    print->Document->OutputChannel = TAllBoxOutput::Pdf;
    ASSERT_TRUE(print->StartDoc());
    const TAnsattRecord stored = StoredEmployee(anna);
    EXPECT_TRUE(ansatt_.PrintRecord(nullptr, print, &stored, false));
    ASSERT_TRUE(print->FinishDoc());
    delete print;
    EXPECT_TRUE(pdftest::Has(pdftest::PdfText(card), "Berg"));
    const std::string cardImages = pdftest::RunTool("pdfimages", {"-list", QString::fromStdString(card)});
    EXPECT_TRUE(PhotoIn(cardImages)) << cardImages;
  }

  // Reopened without the local copy: fetched from the server and shown.
  std::string local, message;
  // With the local copies gone, the picture can only come from the server. It is fetched when the
  // photo page is shown, not when the form opens, hence no picture before the page is turned.
  std::filesystem::remove_all(work_.path() + "/DOC");
  f = Open(anna);
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(f->Photo->PictureShown());
  f->Pages->setCurrentWidget(f->TabPhoto);
  Settle();
  ASSERT_TRUE(f->Photo->PictureShown());
  const QImage shown(QString::fromStdString(f->Photo->ShownFile()));
  EXPECT_EQ(shown.size(), QSize(300, 200));
  // Point (10, 10) lies in the left half, where x is below 150, and so must be red.
  EXPECT_EQ(shown.pixelColor(10, 10), QColor(Qt::red));

  // Deleted: the record no longer points to it, once saved.
  QTest::mouseClick(f->Photo->BtnDelete, Qt::LeftButton);
  Settle();
  EXPECT_FALSE(f->Photo->PictureShown());
  EXPECT_TRUE(f->Photo->LHint->isVisibleTo(f));
  Save(f);
  ASSERT_EQ(savedFp_, anna) << LastMessage();
  EXPECT_EQ(StoredEmployee(anna).FotoDocFp, 0);
}

TEST_F(AnsattEditForms, ThePhotoIsLeftAloneWhenItsUploadFails) {
  const std::int32_t anna = Employee(12, "Anna", "Berg");
  TAnsattEdit* f = Open(anna);
  ASSERT_NE(f, nullptr);
  // The server's document folder is a file: nothing can go up.
  std::filesystem::remove_all(server_.DataFolder() + "/DOCS");
  // A file with the folder's name keeps the server from storing anything below it, which makes the
  // upload fail without stopping the server.
  std::ofstream(server_.DataFolder() + "/DOCS") << "not a folder";
  // Answers the error message with OK for as long as it lives, so it must exist before the drop.
  testsupport::MessageAnswerer answers(mrOk);
  Drop(f, {Picture("anna.png")});
  EXPECT_FALSE(f->Photo->PictureShown());
  EXPECT_EQ(f->Current().FotoDocFp, 0);
  EXPECT_TRUE(MessageShown("not uploaded")) << LastMessage();
}

// ---------------------------------------------------------------------------
// Items

TEST_F(AnsattEditForms, ItemsAreHandedOutFromTheItemsTab) {
  const std::int32_t anna = Employee(12, "Anna", "Berg");
  TAnsattEdit* f = Open(anna);
  ASSERT_NE(f, nullptr);
  f->Pages->setCurrentWidget(f->TabItems);
  Settle();
  EXPECT_EQ(f->ItemView->LineCount(), 0);
  // With an empty list there is nothing to copy, so just adding is possible.
  EXPECT_FALSE(f->BtnItemCopy->isEnabled());
  QTest::mouseClick(f->BtnItemAdd, Qt::LeftButton);
  Settle();
  std::vector<TAnsattItemEdit*> items = testsupport::OpenWindows<TAnsattItemEdit>();
  ASSERT_EQ(items.size(), 1u);
  Type(items.front()->EArtikkel, "Regnjakke");
  QTest::mouseClick(items.front()->OKBtn, Qt::LeftButton);
  Settle();
  ASSERT_EQ(f->ItemView->LineCount(), 1) << "the list is fetched again after the save";
  std::int32_t fp = f->ItemView->LineFp(0);
  const TCrewItemRecord item = Stored<TCrewItemRecord>(items_, fp);
  EXPECT_EQ(item.AnsattFp, anna);
  EXPECT_EQ(item.Artikkel.get(), "Regnjakke");
  // Only the article was typed; the employee's number and name were filled in from the form the
  // item was added on.
  EXPECT_EQ(item.AnsattNavn.get(), "Anna Berg");

  // Below level 7 items are only shown.
  AsStaff("i6", 6, false, 0, [&] {
    // A second form on the same employee, opened as a level 6 user while the first one is still
    // open. The item must be listed there too, so the disabled Delete button is not simply due to
    // an empty list.
    TAnsattEdit* g = Open(anna);
    ASSERT_NE(g, nullptr);
    g->Pages->setCurrentWidget(g->TabItems);
    Settle();
    EXPECT_EQ(g->ItemView->LineCount(), 1);
    EXPECT_FALSE(g->BtnItemAdd->isEnabled());
    EXPECT_FALSE(g->BtnItemDelete->isEnabled());
    delete g;
  });
}

// ---------------------------------------------------------------------------
// Work

TEST_F(AnsattEditForms, TheWorkButtonOpensTheEmployeesWorkReadOnlyWithoutTheRight) {
  const std::int32_t anna = Employee(12, "Anna", "Berg");
  struct TCase {
    const char* code;
    std::int32_t level;
    bool admin;
    bool mayChange;
  };
  // Level 7 alone may only look. Either the staff-administration right at the same level or level
  // 10 without it is enough to change the work.
  for (const TCase& c : {TCase{"w7", 7, false, false}, TCase{"w7adm", 7, true, true},
                         TCase{"w10", 10, false, true}}) {
    SCOPED_TRACE(c.code);
    AsStaff(c.code, c.level, c.admin, 0, [&] {
      TAnsattEdit* f = Open(anna);
      ASSERT_NE(f, nullptr);
      ASSERT_NE(f->BtnWork, nullptr);
      QTest::mouseClick(f->BtnWork, Qt::LeftButton);
      Settle();
      std::vector<TWorkOversikt*> open = testsupport::OpenWindows<TWorkOversikt>();
      ASSERT_EQ(open.size(), 1u);
      TWorkOversikt* w = open.front();
      EXPECT_EQ(w->EmployeeFp(), anna);
      EXPECT_FALSE(w->LookupAnsatt->isVisible());
      EXPECT_EQ(w->AltView(), 1);
      // The list starts seven days back, the same period and view 1 that EmployeeWorkRange gives
      // an employee without rotation in the test below.
      EXPECT_EQ(w->Date1->GetDayNumber(), TodayDayNumber() - 7);
      EXPECT_EQ(w->AllowAdd, c.mayChange);
      EXPECT_EQ(w->AllowDelete && w->TBtnDelete->isVisible(), c.mayChange);
      w->close();
      delete f;
      // Lets the closing finish, so that the next round finds exactly one work list again.
      Settle();
    });
  }
}

// ---------------------------------------------------------------------------
// The work list's period

TEST(EmployeeWorkRangeTest, RotationEmployeesPickersAndOthersSeeTheirOwnPeriod) {
  auto day = [](int Y, int M, int D) { return static_cast<std::int32_t>(EncodeDateValue(Y, M, D)); };
  TAnsattRecord rotation{};
  rotation.AktiverTurnus = 1;
  // Value-initialised, so its AktiverTurnus is 0: an employee without rotation.
  const TAnsattRecord other{};
  struct TCase {
    TEmployeeWorkKind kind;
    const TAnsattRecord* employee;
    std::int32_t today;
    std::int32_t view, from, to, column;
  };
  // With rotation the period runs from the first of last month to the end of the month 13 months
  // ahead: 15 June 2026 gives 1 May 2026 to 31 July 2027, and 10 January crosses the year both
  // ways. Others get the last seven days. Pickers start on the first of the month three months
  // back, so 3 February gives 1 November, and rotation makes no difference to them.
  const TCase cases[] = {
      {TEmployeeWorkKind::Employee, &rotation, day(2026, 6, 15), 5, day(2026, 5, 1), day(2027, 7, 31), 5},
      {TEmployeeWorkKind::Employee, &rotation, day(2026, 1, 10), 5, day(2025, 12, 1), day(2027, 2, 28), 5},
      {TEmployeeWorkKind::Employee, &other, day(2026, 6, 15), 1, day(2026, 6, 8), day(2026, 6, 15), 2},
      {TEmployeeWorkKind::Picker, &rotation, day(2026, 6, 15), 26, day(2026, 3, 1), day(2026, 6, 15), 2},
      {TEmployeeWorkKind::Picker, &other, day(2026, 2, 3), 26, day(2025, 11, 1), day(2026, 2, 3), 2},
  };
  for (const TCase& c : cases) {
    const TEmployeeWorkRange r = EmployeeWorkRange(c.kind, *c.employee, c.today);
    EXPECT_EQ(r.View, c.view);
    EXPECT_EQ(r.FromDay, c.from) << DateText(true, true, r.FromDay);
    EXPECT_EQ(r.ToDay, c.to) << DateText(true, true, r.ToDay);
    EXPECT_EQ(r.SortColumn, c.column);
  }
}

TEST_F(AnsattEditForms, TheProceduresPageShowsItsListsWithRoomForLines) {
  TAnsattEdit* f = OpenNew();
  ASSERT_NE(f, nullptr);
  f->Pages->setCurrentWidget(f->TabProcedures);
  Settle();
  for (const char* name : {"ViewToDo"}) {  // the list shown first
    // Found by its object name, so renaming the widget in the form breaks this test. The page is
    // made current and settled first, since a list on a hidden page is not visible and may not
    // have its final height yet.
    auto* list = f->findChild<QWidget*>(name);
    ASSERT_NE(list, nullptr) << name;
    EXPECT_TRUE(list->isVisible()) << name;
    EXPECT_GE(list->height(), 100) << name << " has no room for its lines";
  }
}

}  // namespace
