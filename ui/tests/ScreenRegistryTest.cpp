// The screen registry: a registered opener serves its name (the last
// registration wins), a screen no module registered opens as the plain
// overview of its table against a real StandInServer with the caller's view
// values, a screen with neither shows a message and gives nothing, the
// standard options reach whatever overview an opener returns, and the
// observer sees every call.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/net/dBLink.h"
#include "testsupport/AdminSession.h"
#include "testsupport/LinkFixture.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"

namespace {

// One call of the observer. Window is kept only to be compared: the window may be gone by the time
// a test looks, so it must not be dereferenced.
struct TSeen {
  std::string Name;
  bool Registered = false;
  QWidget* Window = nullptr;
};

// The owner window on the screen and the observer noting every call, in
// bokmål, over a plain test or over a logged-in session.
template <class Base>
class ScreenRegistryFixture : public Base {
 protected:
  // A failed ASSERT in Base::SetUp() only leaves that function, so the fatal failure is asked for
  // before anything is built on a session that did not come up.
  void SetUp() override {
    Base::SetUp();
    if (this->HasFatalFailure()) return;
    testsupport::TestApp();
    CurrentLan = 1;
    owner_ = std::make_unique<QWidget>();
    owner_->setGeometry(120, 90, 400, 300);
    owner_->show();
    // The lambda writes to seen_ through this, so the observer has to be taken away before the
    // fixture dies; TearDown does that first.
    SetScreenObserver([this](const std::string& Name, bool Registered, QWidget* Window) {
      seen_.push_back({Name, Registered, Window});
    });
  }
  // Undoes the set-up from the outside in: the observer, the openers, the message boxes left on
  // the screen, the owner, and last the base with its session. The openers go because some of them
  // hold references to locals of a test body that has already ended.
  void TearDown() override {
    SetScreenObserver(nullptr);
    for (const std::string& name : registered_) RegisterScreen(name, nullptr);
    // topLevelWidgets() returns a list of its own, so deleting a box does not disturb the loop.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<TMessageForm*>(w)) delete w;
    owner_.reset();
    Base::TearDown();
  }
  // Notes the name so that TearDown can replace its opener with a null one. A name registered
  // twice is noted twice, which only repeats that step. The ASSERT leaves this helper, not the
  // calling test.
  void Register(const std::string& Name, TScreenOpener Opener) {
    ASSERT_TRUE(RegisterScreen(Name, std::move(Opener)));
    registered_.push_back(Name);
  }
  // The texts of the message boxes on the screen.
  static std::vector<std::string> Messages() {
    // Hidden boxes are left out, so a test counts just what the user would see at this moment.
    std::vector<std::string> texts;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<TMessageForm*>(w); m && m->isVisible())
        texts.push_back(m->MessageLabel()->text().toStdString());
    return texts;
  }

  std::unique_ptr<QWidget> owner_;
  std::vector<TSeen> seen_;
  std::vector<std::string> registered_;
};

class ScreenRegistryBase : public ScreenRegistryFixture<::testing::Test> {};

using ScreenRegistry = ScreenRegistryBase;

TEST_F(ScreenRegistry, RegisteredOpenerWinsAndTheLastRegistrationReplaces) {
  // An empty name is refused and RegisterScreen answers false. It is called directly here because
  // Register() would take that answer as a failure.
  EXPECT_FALSE(RegisterScreen("", [](QWidget*, const TScreenArgs&) { return nullptr; }));
  std::vector<std::string> calls;
  Register("TTestScreen", [&](QWidget* Owner, const TScreenArgs& Args) -> QWidget* {
    calls.push_back("first " + Args.Text);
    auto* w = new QWidget(Owner, Qt::Window);
    w->resize(100, 80);
    return w;
  });
  EXPECT_TRUE(IsScreenRegistered("TTestScreen"));
  TScreenArgs args;
  args.Text = "a";
  args.Left = 30;
  args.Top = 40;
  // The window is a child of owner_ but is held by the test. It is freed when the test body ends,
  // before TearDown deletes the owner; the other way round it would be deleted twice.
  std::unique_ptr<QWidget> first(OpenScreen("TTestScreen", owner_.get(), args));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  // Left and Top count from the owner's position, not from the screen: with the owner at (120,
  // 90), an offset of (30, 40) gives (150, 130).
  EXPECT_EQ(first->pos(), owner_->pos() + QPoint(30, 40));

  Register("TTestScreen", [&](QWidget* Owner, const TScreenArgs& Args) -> QWidget* {
    calls.push_back("second " + Args.Text);
    return new QWidget(Owner, Qt::Window);
  });
  args.Text = "b";
  args.Place = false;
  std::unique_ptr<QWidget> second(OpenScreen("TTestScreen", owner_.get(), args));
  ASSERT_NE(second, nullptr);
  // Each opener ran once with the text of its own call, so the second registration took the place
  // of the first and was not added beside it.
  EXPECT_EQ(calls, (std::vector<std::string>{"first a", "second b"}));
  // A fatal check, because the lines below index seen_.
  ASSERT_EQ(seen_.size(), 2u);
  EXPECT_EQ(seen_[0].Name, "TTestScreen");
  EXPECT_TRUE(seen_[0].Registered);
  EXPECT_EQ(seen_[0].Window, first.get());
  EXPECT_EQ(seen_[1].Window, second.get());
  const std::vector<std::string> names = RegisteredScreenNames();
  // Other modules may have registered screens too, so the test asks for membership and not for the
  // exact list.
  EXPECT_NE(std::find(names.begin(), names.end(), "TTestScreen"), names.end());
}

TEST_F(ScreenRegistry, WithoutOpenerAndTableNothingOpensAndTheUserIsTold) {
  TScreenArgs args;
  // The arguments carry no Table, so there is nothing to build a plain overview from. The observer
  // is still called, with Registered false and a null window.
  EXPECT_EQ(OpenScreen("TNobodysScreen", owner_.get(), args), nullptr);
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].Name, "TNobodysScreen");
  EXPECT_FALSE(seen_[0].Registered);
  EXPECT_EQ(seen_[0].Window, nullptr);
  // OpenScreen has already returned and the box is still visible, so the message is shown without
  // waiting for an answer.
  const std::vector<std::string> texts = Messages();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("ikke tilgjengelig"), std::string::npos) << texts[0];
  EXPECT_NE(texts[0].find("TNobodysScreen"), std::string::npos);

  // An opener that fails gives nothing as well, and throws nothing.
  Register("TFailingScreen", [](QWidget*, const TScreenArgs&) -> QWidget* {
    // OpenScreen must catch this itself. The observer then gets Registered true with a null
    // window, which sets a failing opener apart from a missing one.
    throw std::runtime_error("no data");
  });
  EXPECT_EQ(OpenScreen("TFailingScreen", owner_.get(), args), nullptr);
  ASSERT_EQ(seen_.size(), 2u);
  EXPECT_TRUE(seen_[1].Registered);
  EXPECT_EQ(seen_[1].Window, nullptr);
}

TEST_F(ScreenRegistry, ModalScreenIsWaitedFor) {
  Register("TModalScreen", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    auto* d = new QDialog(Owner);
    d->setAttribute(Qt::WA_DeleteOnClose);
    return d;
  });
  bool shownDuringWait = false;
  // OpenScreen does not return until the dialog is closed, so the answer has to be queued
  // beforehand. The timer fires inside the dialog's own event loop; without accept() the test
  // would hang there.
  QTimer::singleShot(20, [&] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    shownDuringWait = d != nullptr && d->isVisible();
    if (d) d->accept();
  });
  TScreenArgs args;
  args.Modal = true;
  // The dialog deleted itself on closing: nothing is handed back.
  EXPECT_EQ(OpenScreen("TModalScreen", owner_.get(), args), nullptr);
  EXPECT_TRUE(shownDuringWait);
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_TRUE(seen_[0].Registered);
  // The observer was given the dialog although the caller gets null. The pointer is stale by now
  // and is only compared with null.
  EXPECT_NE(seen_[0].Window, nullptr);
}

// ---------------------------------------------------------------------------
// The plain overview that stands in, against the stand-in server

class ScreenRegistryServer : public ScreenRegistryFixture<testsupport::AdminSession> {
 protected:
  // Set in the constructor so that the value is in place before SetUp() runs the session's set-up.
  ScreenRegistryServer() { Language = 1; }

  void SetUp() override {
    SetVersionDefaults();
    ScreenRegistryFixture::SetUp();
  }
  // The table list gets a bare pointer while table_ keeps the ownership. Caption2 holds one text
  // per language between the bars; the first of them appears in the default caption of the
  // overview.
  void AddTables() override {
    table_ = std::make_unique<TdbView>(nullptr, "Notat", 1249);
    table_->Caption2 = "¦Medlemmer¦Members¦¦";
    TableList.Add(table_.get());
  }
  void AfterBind() override {
    ASSERT_GT(table_->TableNo, 0);
    // Error texts are gathered here so that a test can require that none came. The sink holds this
    // and is removed first in TearDown.
    SetDebugErrorSink([this](const std::string& Text) { errors_.push_back(Text); });
  }
  // The windows go before the base tears down, since that deletes owner_. Windows that are its
  // children would go with it, and deleting them here afterwards would free them twice.
  void TearDown() override {
    SetDebugErrorSink(nullptr);
    for (QWidget* w : windows_) delete w;
    ScreenRegistryFixture::TearDown();
  }

  // Opens a name that no test registers, which leads to the plain overview. The window is noted
  // for deletion before the cast, so it is freed even if it is some other kind of widget and the
  // result is null.
  TdBForm* Open(const TScreenArgs& Args) {
    QWidget* w = OpenScreen("TNotYetBuiltOversikt", owner_.get(), Args);
    if (w) windows_.push_back(w);
    return qobject_cast<TdBForm*>(w);
  }

  std::unique_ptr<TdbView> table_;
  std::vector<QWidget*> windows_;
  std::vector<std::string> errors_;
};

TEST_F(ScreenRegistryServer, FallbackIsTheTablesOverviewWithTheGivenValues) {
  TScreenArgs args;
  args.Table = table_.get();
  args.ViewType = 0;
  args.ViewNo = 5;
  args.P1 = 3;
  args.P2 = 7;
  args.P3 = 46000;
  args.P4 = 46030;
  args.Text = "SD";
  args.Caption = "¦Min oversikt¦My overview¦Mi oversikt";
  args.Left = 30;
  args.Top = 40;
  args.Options = {"NoAddCopyDelete"};
  TdBForm* form = Open(args);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->Table(), table_.get());
  // The values are shifted by one on their way into the view: P1 becomes RecMask, P2 becomes L1,
  // P3 becomes L2 and P4 becomes L3, while ViewNo lands in OversiktNr and Text in AStr.
  const TViewCtl& ctl = form->View->ViewCtl;
  EXPECT_EQ(ctl.ViewType, 0);
  EXPECT_EQ(ctl.OversiktNr, 5);
  EXPECT_EQ(ctl.RecMask, 3u);
  EXPECT_EQ(ctl.L1, 7);
  EXPECT_EQ(ctl.L2, 46000);
  EXPECT_EQ(ctl.L3, 46030);
  EXPECT_EQ(ctl.AStr, "SD");
  EXPECT_EQ(form->Caption(), "Min oversikt");
  EXPECT_EQ(form->pos(), owner_->pos() + QPoint(30, 40));
  EXPECT_FALSE(form->AllowAdd);
  EXPECT_FALSE(form->AllowCopy);
  EXPECT_FALSE(form->AllowDelete);
  // Losing the three rights is not the same as read-only: this flag stays off.
  EXPECT_FALSE(form->ReadOnlyView);
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_FALSE(seen_[0].Registered);
  EXPECT_EQ(seen_[0].Window, form);
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(ScreenRegistryServer, FallbackKeepsItsOwnCaptionAndReadsTheReadOnlySwitches) {
  TScreenArgs args;
  args.Table = table_.get();
  args.ViewNo = 5;
  TdBForm* plain = Open(args);
  ASSERT_NE(plain, nullptr);
  // Without a caption in the arguments the title is "Oversikt " followed by the table's Caption2
  // in the current language, here "Medlemmer".
  EXPECT_EQ(plain->Caption(), "Oversikt Medlemmer");
  EXPECT_TRUE(plain->AllowAdd);  // level 11
  EXPECT_FALSE(plain->ReadOnlyView);

  args.Options = {"ReadOnly"};
  TdBForm* readOnly = Open(args);
  ASSERT_NE(readOnly, nullptr);
  EXPECT_TRUE(readOnly->ReadOnlyView);

  // Read-only for members: staff may change, a member may not.
  args.Options = {"ReadOnlyForMembers"};
  TdBForm* staff = Open(args);
  ASSERT_NE(staff, nullptr);
  EXPECT_FALSE(staff->ReadOnlyView);
  // The same option gives the opposite result once this flag is set, so it is the login that
  // decides and not the arguments.
  LoginProfile.MemberLogin = true;
  TdBForm* member = Open(args);
  ASSERT_NE(member, nullptr);
  EXPECT_TRUE(member->ReadOnlyView);

  args.Options = {"NoAddCopy"};
  TdBForm* noAdd = Open(args);
  ASSERT_NE(noAdd, nullptr);
  EXPECT_FALSE(noAdd->AllowAdd);
  EXPECT_FALSE(noAdd->AllowCopy);
  EXPECT_TRUE(noAdd->AllowDelete);
}

TEST_F(ScreenRegistryServer, TheStandardOptionsReachTheOverviewOfARegisteredOpener) {
  // The opener builds its overview from the arguments and reads no option.
  Register("TTestOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    auto* f = new TdBForm(Owner, a.Table, a.ViewType, a.ViewNo, a.P1, a.P2, a.P3, a.P4, a.Text);
    f->SetLanCaptions("Eigen", "Own", "Eigen");
    return f;
  });
  // One set of options and what the overview must show afterwards. An empty Caption leaves the
  // opener's own "Eigen" standing; a given one replaces it, and Shown is the text expected in the
  // current language.
  struct TCase {
    std::vector<std::string> Options;
    std::string Caption;
    bool Add, Copy, Delete, ReadOnly, Frozen;
    std::string Shown;
  };
  const std::vector<TCase> cases = {
      {{}, "", true, true, true, false, false, "Eigen"},
      {{"NoAddCopyDelete", "LinesFrozen"}, "¦Felt status¦Field status", false, false, false,
       false, true, "Felt status"},
      {{"NoAddCopy"}, "", false, false, true, false, false, "Eigen"},
      // Read-only: the show takes every right away.
      {{"ReadOnly"}, "¦Lese¦Read¦Lesa", false, false, false, true, false, "Lese"},
  };
  for (const TCase& c : cases) {
    // Two cases share the caption "Eigen", so the number of options is added to tell them apart:
    // "Eigen 0" and "Eigen 1".
    SCOPED_TRACE(c.Shown + " " + std::to_string(c.Options.size()));
    TScreenArgs args;
    args.Table = table_.get();
    args.ViewNo = 5;
    args.Options = c.Options;
    args.Caption = c.Caption;
    QWidget* w = OpenScreen("TTestOversikt", owner_.get(), args);
    windows_.push_back(w);
    auto* form = qobject_cast<TdBForm*>(w);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->AllowAdd, c.Add);
    EXPECT_EQ(form->AllowCopy, c.Copy);
    EXPECT_EQ(form->AllowDelete, c.Delete);
    EXPECT_EQ(form->ReadOnlyView, c.ReadOnly);
    EXPECT_EQ(form->View->LinesFrozen, c.Frozen);
    EXPECT_EQ(form->Caption(), c.Shown);
    // The tool buttons have to follow the final rights, so the options must take effect on the
    // buttons as well as on the flags.
    EXPECT_EQ(form->TBtnAdd->isEnabled(), c.Add);
    EXPECT_EQ(form->TBtnDelete->isEnabled(), c.Delete);
  }
  // A window that is no overview is shown as it is.
  Register("TTestWindow", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    auto* w = new QWidget(Owner, Qt::Window);
    w->setWindowTitle("Vindauge");
    return w;
  });
  TScreenArgs args;
  args.Caption = "¦Anna¦Other";
  args.Options = {"NoAddCopyDelete", "SortColumn=1"};
  // Caption and options are meant for overviews. Were the caption applied here, the title would be
  // "Anna" in place of "Vindauge".
  QWidget* w = OpenScreen("TTestWindow", owner_.get(), args);
  windows_.push_back(w);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle().toStdString(), "Vindauge");
}

}  // namespace
