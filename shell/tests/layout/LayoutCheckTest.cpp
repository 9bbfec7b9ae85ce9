// The layout check of the client's windows on a 1366 x 768 screen in each of
// the three languages: every form of the form registry, every screen the
// main menu opens (against a real StandInServer, as administrator) and the
// record forms the overviews' "+" opens. Each fault names the form, the
// control and the language. The check itself is shown to find what it
// looks for on a form made wrong on purpose, and a form taller than the
// screen to scroll its fields while its buttons stay in sight.
//
// With BRIM_LAYOUT_GALLERY set to a folder, every checked window is also
// drawn there as a PNG file (for review; not kept in the repository).

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QScrollBar>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <map>

#include "sorting/celox/SorteringCelox.h"
#include "sorting/queue/SorteringBaseQueForm.h"
#include "sorting/MySortering.h"
#include "deliveries/MyLevering.h"
#include "deliveries/MyDeliveryTables.h"
#include "members/MyMedlem.h"
#include "foundation/lib/Clock.h"
#include "testsupport/ViewLines.h"
#include "ui/grid/MyView.h"
#include <cmath>
#include <cstring>
#include "sorting/quality/QualityScreens.h"
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "archive/ArchiveScreens.h"
#include "deliveries/SmallDialogs.h"
#include "deliveries/desk/LeveringOversikt.h"
#include "deliveries/receipt/ReceiptDialogs.h"
#include "deliveries/scale/ScaleScreens.h"
#include "deliveries/scale/ScaleFormScreens.h"
#include "deliveries/storeplace/StorePlaceForms.h"
#include "pallets/PalleItemEdit.h"
#include "records/shell/UserRecord.h"
#include "shell/users/UserForms.h"
#include "settlement/extra/AvreknExtraForms.h"
#include "settlement/trekk/PakkeTrekkForms.h"
#include "products/VareTools.h"
#include "products/VareSearch.h"
#include "pallets/direct/DirekteLevEdit.h"
#include "deliveries/DeliveredKgGraph.h"
#include "platform/charts/ChartWidget.h"
#include "testsupport/Widgets.h"
#include "staff/picking/HentingSkannKasser.h"
#include "staff/cert/AnsattSertOversikt.h"
#include "products/purchase/POLayout.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "shell/settings/uSystemConfig.h"
#include "shell/start/MainMenus.h"
#include "shell/start/MenuMap.h"
#include "shell/start/ShellScreens.h"
#include "shell/start/TableObjects.h"
#include "sorting/SortingScreens.h"
#include "sorting/edit/SorteringEditScreens.h"
#include "sorting/overview/SortingOverviewScreens.h"
#include "testsupport/AdminSession.h"
#include "testsupport/QtTestApp.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/FormFit.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/LayoutCheck.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/MyText.h"
#include "ui/forms/PasteImport.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/SmallDialogs.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/forms/UViewForm.h"
#include "ui/forms/UdBEdit.h"
#include "ui/forms/udBForm.h"
#include "ui/print/Print.h"
#include "codes/CodeTableForms2.h"
#include "deliveries/SiloForms.h"
#include "deliveries/receipt/ReceiptScreens.h"
#include "deliveries/scale/RampScreens.h"
#include "deliveries/crates/KasseForms.h"
#include "deliveries/split/DeliverySplitForms.h"
#include "pallets/split/PalleoversiktForEnLevering.h"
#include "fields/TeigForms.h"
#include "fields/FeltEdit.h"
#include "fields/middel/MiddelForms.h"
#include "fields/spray/SproytEdit.h"
#include "fields/spray/SproytViews.h"
#include "fields/spray/SproytEdit2.h"
#include "orders/OrderScreens.h"
#include "orders/OrderListScreens.h"
#include "orders/invoice/FakturaEditScreens.h"
#include "orders/invoice/FakturaOversikt.h"
#include "pallets/PalletScreens.h"
#include "settlement/payment/MedlemSearchLagForskudd.h"
#include "settlement/payment/PaymentOversikt.h"
#include "settlement/run/AvreknVelg.h"
#include "sorting/KontrollVegeScreens.h"
#include "ui/print/PrintDialogs.h"

namespace {

// The screen of the check, set before the program's QApplication is made.
const bool kScreenSet = [] {
  UseOffscreenScreenSize(1366, 768);
  return true;
}();

QRect WorkArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// Draws the window into the gallery folder when one is asked for.
void Draw(QWidget* Window, const std::string& Name) {
  const QByteArray folder = qgetenv("BRIM_LAYOUT_GALLERY");
  if (folder.isEmpty() || !Window) return;
  QDir().mkpath(QString::fromLocal8Bit(folder));
  const QString file = QDir(QString::fromLocal8Bit(folder))
                           .filePath(QString::fromStdString(Name) + "-" +
                                     QString::number(CurrentLan) + ".png");
  Window->window()->grab().save(file, "PNG");
}

// Checks a shown window; every fault is reported.
void ExpectGoodLayout(QWidget* Window, const std::string& Name) {
  ASSERT_NE(Window, nullptr) << Name;
  Draw(Window, Name);
  for (const TLayoutFault& f : CheckFormLayout(Window, Name, WorkArea()))
    ADD_FAILURE() << f.Text();
}

// ExpectGoodLayout, and the window's title bar on the screen. The screen
// here draws no window frames, so the frame a desktop draws (at least its
// title bar and borders) is counted around the window: a window whose
// client area starts at the top of the screen has its title bar above it.
void ExpectGoodLayoutWithTitleBar(QWidget* Window, const std::string& Name) {
  ExpectGoodLayout(Window, Name);
  if (!Window) return;
  QWidget* window = Window->window();
  const QRect frame = window->geometry().marginsAdded(WindowFrameMargins(window));
  const QRect area = WorkArea();
  EXPECT_TRUE(frame.top() >= area.top() && frame.bottom() <= area.bottom())
      << Name << " [" << CurrentLan << "]: the window with its title bar (" << frame.x() << ","
      << frame.y() << " " << frame.width() << "x" << frame.height()
      << ") reaches above or below the screen's work area";
}

void RegisterUiForms() {
  RegisterSmallDialogForms();
  RegisterLookupComboForms();
  RegisterPasteImportForms();
  RegisterTextPageForms();
  RegisterPrintForms();
  RegisterViewForms();
  RegisterEditForms();
  RegisterPrintDialogForms();
  RegisterArchiveFormsForLayout();
  RegisterDeliveryDialogFormsForLayout();
  RegisterDeliveryDeskFormsForLayout();
  RegisterReceiptDialogFormsForLayout();
  RegisterKasserEnkelDlgForLayout();
  RegisterSiloFormsForLayout();
  RegisterReceiptFormsForLayout();
  RegisterCrateFormsForLayout();
  RegisterPlotFormsForLayout();
  RegisterFeltFormsForLayout();
  RegisterMiddelFormsForLayout();
  RegisterSproytEditFormsForLayout();
  RegisterSproytViewFormsForLayout();
  RegisterSproytEdit2FormsForLayout();
  RegisterScaleFormsForLayout();
  RegisterSortingFormsForLayout();
  RegisterSorteringEditFormsForLayout();
  RegisterSortingOverviewFormsForLayout();
  RegisterScaleFormsForLayoutCheck();
  RegisterRampFormsForLayoutCheck();
  RegisterOrderDialogFormsForLayout();
  RegisterFakturaEditFormsForLayout();
  RegisterPalletTableFormsForLayout();
  RegisterOrderListFormsForLayout();
  RegisterFakturaOversiktFormsForLayout();
  RegisterCeloxFormsForLayout();
  RegisterCheckWeighingFormsForLayout();
  RegisterQualityFormsForLayout();
  RegisterPalletFormsForLayout();
  RegisterCodeForms2ForLayout();
  RegisterDeliverySplitFormsForLayout();
  RegisterPalletSplitFormsForLayout();
  RegisterDeliveryStoreFormsForLayout();
  RegisterPurchaseFormsForLayout();
  RegisterPaymentFormsForLayout();
  RegisterPaymentFormFormsForLayout();
  RegisterAvreknVelgFormsForLayout();
  RegisterPakkeTrekkFormsForLayout();
  RegisterAvreknExtraFormsForLayout();
}

// ---------------------------------------------------------------------------
// The check on forms made for it

class LayoutCheckForms : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TestApp();
    CurrentLan = 2;
  }
  void TearDown() override { CurrentLan = 2; }
};

TEST_F(LayoutCheckForms, TheScreenIsALaptops) {
  testsupport::TestApp();
  EXPECT_EQ(WorkArea().size(), QSize(1366, 768));
}

// A form with one fault of each kind, and what the check says of each
// (the empty tab control as the item form had over its first group's
// caption).
TEST_F(LayoutCheckForms, FindsOverlapsCutCaptionsAndControlsOutside) {
  // A plain window: the form family would widen the cut caption itself.
  QWidget form;
  form.setObjectName("WrongOnPurpose");
  form.resize(300, 200);
  auto* name = new QLabel("Navn på medlemmet", &form);
  name->setObjectName("LName");
  name->setGeometry(10, 10, 150, 20);
  auto* number = new QLabel("Nummer", &form);
  number->setObjectName("LNumber");
  number->setGeometry(60, 12, 80, 20);  // over the name
  auto* show = new QCheckBox("Vis deaktiverte medlemmer", &form);
  show->setObjectName("CShow");
  show->setGeometry(10, 60, 120, 20);  // too narrow for its caption
  auto* far = new QPushButton("OK", &form);
  far->setObjectName("BtnFar");
  far->setGeometry(260, 170, 75, 25);  // past the right and bottom edges
  auto* empty = new QTabWidget(&form);
  empty->setObjectName("TEmpty");
  empty->setGeometry(150, 100, 100, 30);  // no pages: an empty box
  auto* apart = new QLabel("Alene", &form);
  apart->setObjectName("LApart");
  apart->setGeometry(10, 120, 100, 20);
  form.show();
  QApplication::processEvents();

  const std::vector<TLayoutFault> faults = CheckFormLayout(&form, "WrongOnPurpose", WorkArea());
  std::map<std::string, std::string> byControl;
  for (const TLayoutFault& f : faults) {
    EXPECT_EQ(f.Form, "WrongOnPurpose");
    EXPECT_EQ(f.Language, 2);
    byControl[f.Control] += f.What + ";";
  }
  struct TCase {
    std::string Control, Contains;
  };
  const std::vector<TCase> cases = {
      {"QLabel LName \"Navn på medlemmet\"", "overlaps QLabel LNumber"},
      {"QCheckBox CShow \"Vis deaktiverte medlemmer\"", "needs"},
      {"QPushButton BtnFar \"OK\"", "outside the window"},
      {"QTabWidget TEmpty", "tab control without pages"},
  };
  for (const TCase& c : cases) {
    std::string found;
    for (const auto& [control, what] : byControl)
      if (control.find(c.Control.substr(c.Control.find(' '))) != std::string::npos) found = what;
    EXPECT_NE(found.find(c.Contains), std::string::npos) << c.Control << ": " << found;
  }
  for (const auto& [control, what] : byControl)
    EXPECT_EQ(control.find("LApart"), std::string::npos) << what;
  ASSERT_FALSE(faults.empty());
  EXPECT_NE(faults.front().Text().find("WrongOnPurpose / "), std::string::npos);
  EXPECT_NE(faults.front().Text().find("[English]"), std::string::npos);
}

// A window beyond the work area is named as one fault of the window.
TEST_F(LayoutCheckForms, AWindowBeyondTheScreenIsAFault) {
  QWidget window;
  window.setGeometry(1200, 600, 400, 300);
  window.show();
  QApplication::processEvents();
  const std::vector<TLayoutFault> faults = CheckFormLayout(&window, "Beyond", WorkArea());
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].What.find("outside the screen's work area"), std::string::npos);
}

// A form by position, 899 x 1000 as the new-member form was, one built
// with the form builder taller than the screen, and one such opened right
// of and below its owner, so that no screen holds its centre (as the person
// form from its overview): each opens with its frame on the screen, its
// fields in a scroll area and its buttons in sight.
TEST_F(LayoutCheckForms, AFormTallerThanTheScreenScrollsItsFieldsAndKeepsItsButtons) {
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind == 0 ? "placed" : kind == 1 ? "built" : "built, opened below");
    auto form = std::make_unique<TOverlappedEditForm>();
    form->SetFreeOnClose(false);
    std::vector<QWidget*> fields;
    std::unique_ptr<TFormBuilder> builder;
    if (kind == 0) {
      form->resize(899, 1000);
      for (int i = 0; i < 30; ++i) {
        auto* e = new TMyEdit(form.get());
        e->setGeometry(120, 10 + i * 31, 200, 24);
        fields.push_back(e);
      }
      form->BtnCancel->move(8, 965);
      form->BtnOK->move(104, 965);
      AnchorAtCurrentSize(form.get());  // as a form placed by position does
    } else {
      builder = std::make_unique<TFormBuilder>(form.get());
      for (int i = 0; i < 40; ++i) {
        auto* e = new TMyEdit(form.get());
        builder->Row("¦Felt¦Field¦Felt¦¦", e);
        fields.push_back(e);
      }
      builder->AddButtons({form->BtnCancel, form->BtnOK});
      builder->Finish();
      ASSERT_GT(form->height(), 768);
      if (kind == 2) form->move(590, 383);
    }
    form->show();
    QApplication::processEvents();
    EXPECT_TRUE(WorkArea().contains(form->frameGeometry())) << form->frameGeometry().y();
    for (QWidget* b : {static_cast<QWidget*>(form->BtnCancel), static_cast<QWidget*>(form->BtnOK)}) {
      EXPECT_EQ(b->parentWidget(), form.get());
      EXPECT_TRUE(form->rect().contains(b->geometry())) << b->y() << " in " << form->height();
    }
    auto* scroll = form->findChild<QScrollArea*>("FitScrollArea");
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->isAncestorOf(fields.back()));
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(CheckFormLayout(form.get(), "Tall", WorkArea()).empty());
    // The fields in the scroll area are still the form's controls.
    form->SetEditableByTag(nullptr, 0, false, false);
    EXPECT_TRUE(static_cast<TMyEdit*>(fields.back())->isReadOnly());
  }
}

// A form that fits stays as it is.
TEST_F(LayoutCheckForms, AFormThatFitsGetsNoScrollArea) {
  TOverlappedEditForm form;
  form.SetFreeOnClose(false);
  form.resize(400, 300);
  form.show();
  QApplication::processEvents();
  EXPECT_EQ(form.findChild<QScrollArea*>("FitScrollArea"), nullptr);
  EXPECT_EQ(form.size(), QSize(400, 300));
}

TEST_F(LayoutCheckForms, EveryRegisteredFormInEveryLanguage) {
  RegisterUiForms();
  SetCurrentUserDefaults();
  const std::vector<std::string> names = RegisteredFormNames();
  ASSERT_GT(names.size(), 20u);
  for (const std::string& name : names) {
    for (int lan = 1; lan <= 3; ++lan) {
      CurrentLan = static_cast<std::uint16_t>(lan);
      QPointer<QWidget> form = CreateRegisteredForm(name);
      ASSERT_NE(form.data(), nullptr) << name;
      if (auto* lanForm = qobject_cast<TMyLanForm*>(form.data())) lanForm->SetFreeOnClose(false);
      form->show();
      QApplication::processEvents();
      ExpectGoodLayout(form, name);
      delete form.data();
    }
  }
}

// ---------------------------------------------------------------------------
// The screens of the main menu and the record forms of their overviews

class LayoutCheckScreens : public testsupport::AdminSession {
 protected:
  void SetUp() override {
    SetVersionDefaults();
    SystemConfig.MultiSystem = 0;
    AdminSession::SetUp();
    // The first administrator has every access area, so every overview
    // shows its "+" (the item overview only to those who administer items).
    LoginProfile.Access.fill(true);
  }

  void AddTables() override { tables_ = CreateGlobalTables(nullptr, false, false); }

  void AfterBind() override {
    main_ = std::make_unique<QWidget>();
    main_->setGeometry(0, 0, 1000, 680);
    main_->show();
    bar_ = new QMenuBar(main_.get());
    menus_ = std::make_unique<TMainMenus>(bar_, main_.get());
    actions_ = std::make_unique<TMainActions>(main_.get(), *menus_, tables_.get());
    RegisterAllScreens();
  }

  void TearDown() override {
    CloseAll();
    actions_.reset();
    menus_.reset();
    main_.reset();
    AdminSession::TearDown();
    CurrentLan = 2;
  }

  void BeforeClose() override { tables_.reset(); }

  void CloseAll() {
    // (Deleting a window deletes the windows it owns.)
    std::vector<QPointer<QWidget>> open;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != main_.get() && !qobject_cast<TMyResurs*>(w) && w->isVisible()) open.emplace_back(w);
    for (QPointer<QWidget>& w : open) delete w.data();
    QApplication::processEvents();
  }

  std::set<QWidget*> OpenWindows() const {
    std::set<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w != main_.get()) out.insert(w);
    return out;
  }

  std::unique_ptr<TGlobalTables> tables_;
  std::unique_ptr<QWidget> main_;
  QMenuBar* bar_ = nullptr;
  std::unique_ptr<TMainMenus> menus_;
  std::unique_ptr<TMainActions> actions_;
};

TEST_F(LayoutCheckScreens, EveryScreenOfTheMenuAndItsRecordFormInEveryLanguage) {
  // Whatever modal question a screen or "+" asks is answered with Cancel.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->done(mrCancel);
  });
  closer.start(5);

  // One row of the menu map for each registered screen, and one plain
  // overview of a table for the screens not yet built.
  std::map<std::string, const TMenuMapRow*> rows;
  const TMenuMapRow* plain = nullptr;
  for (const TMenuMapRow& row : MenuMapRows()) {
    if (row.Screen.empty() || !row.Handler.empty()) continue;
    if (IsScreenRegistered(row.Screen)) {
      rows.emplace(row.Screen, &row);
    } else if (!plain && !row.Table.empty() && tables_->Find(row.Table)) {
      plain = &row;
    }
  }
  ASSERT_GT(rows.size(), 15u);
  // When every screen of the map is built, a row of a table under a name no
  // screen has stands for the plain overview the menu falls back to.
  TMenuMapRow unbuilt;
  if (!plain) {
    for (const auto& [name, row] : rows) {
      if (row->Table.empty() || !tables_->Find(row->Table)) continue;
      unbuilt = *row;
      unbuilt.Screen = "TNoScreenOfItsOwn";
      plain = &unbuilt;
      break;
    }
  }
  ASSERT_NE(plain, nullptr);
  rows.emplace("(plain overview)", plain);

  for (const auto& [name, row] : rows) {
    for (int lan = 1; lan <= 3; ++lan) {
      CurrentLan = static_cast<std::uint16_t>(lan);
      SCOPED_TRACE(name + " " + std::to_string(lan));
      TScreenArgs args = actions_->RowArgs(*row);
      args.Modal = false;
      QPointer<QWidget> window = OpenScreen(row->Screen, main_.get(), args);
      QApplication::processEvents();
      if (!window) continue;  // said why in a message
      ExpectGoodLayout(window, name);
      // The record form "+" opens.
      if (auto* overview = qobject_cast<TViewForm*>(window.data());
          overview && overview->TBtnAdd->isVisible() && overview->TBtnAdd->isEnabled()) {
        const std::set<QWidget*> before = OpenWindows();
        overview->TBtnAdd->click();
        QApplication::processEvents();
        for (QWidget* w : OpenWindows())
          if (!before.count(w) && !qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            ExpectGoodLayout(w, name + "+" + w->metaObject()->className());
      }
      CloseAll();
    }
  }
  closer.stop();
}

// The screens the menu places on the screen itself (the touch booking into
// store at the top-left corner) open with their title bar and border inside
// the work area, in every language.
TEST_F(LayoutCheckScreens, ScreensPlacedOnTheScreenKeepTheirTitleBarOnIt) {
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->done(mrCancel);
  });
  closer.start(5);
  actions_->ConnectMenuMap();
  int checked = 0;
  for (const TMenuMapRow& row : MenuMapRows()) {
    if (row.Name.empty() || row.Name[0] == '@' ||
        std::find(row.Options.begin(), row.Options.end(), "ScreenPos") == row.Options.end() ||
        !IsScreenRegistered(row.Screen))
      continue;
    QAction* item = menus_->Item(row.Name);
    ASSERT_NE(item, nullptr) << row.Name;
    for (int lan = 1; lan <= 3; ++lan) {
      CurrentLan = static_cast<std::uint16_t>(lan);
      SCOPED_TRACE(row.Name + " " + std::to_string(lan));
      actions_->LastWindow = nullptr;
      item->trigger();
      QApplication::processEvents();
      ASSERT_NE(actions_->LastWindow.data(), nullptr);
      ExpectGoodLayoutWithTitleBar(actions_->LastWindow.data(), row.Screen);
      CloseAll();
    }
    ++checked;
  }
  EXPECT_GE(checked, 1);
  closer.stop();
}

// The user form on the laptop's screen, in every language: its access-area
// list scrolls down (never sideways) to its last area with every caption
// whole, and the form keeps its title bar on the screen.
TEST_F(LayoutCheckScreens, UserFormFitsAndItsAccessListScrollsDown) {
  TdbView* users = TableList.Find("USER");
  ASSERT_NE(users, nullptr);
  for (int lan = 1; lan <= 3; ++lan) {
    CurrentLan = static_cast<std::uint16_t>(lan);
    SCOPED_TRACE(lan);
    std::vector<std::uint8_t> record(UserRecordSize);
    users->InitRecord(record.data());
    QPointer<TUserEdit2> form =
        dynamic_cast<TUserEdit2*>(users->OpenEditForm(nullptr, nullptr, 0, 0, record.data(), ""));
    ASSERT_FALSE(form.isNull());
    QApplication::processEvents();
    QTest::mouseClick(form->Tabs->tabBar(), Qt::LeftButton, Qt::NoModifier,
                      form->Tabs->tabBar()->tabRect(form->Tabs->indexOf(form->TabAccess)).center());
    QApplication::processEvents();
    ASSERT_EQ(form->Tabs->currentWidget(), form->TabAccess);
    ExpectGoodLayoutWithTitleBar(form, "TUserEdit2 access");
    auto* list = form->findChild<QScrollArea*>("AccessScroll");
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible()) << "the list scrolls sideways";
    QScrollBar* down = list->verticalScrollBar();
    ASSERT_TRUE(down->isVisible());
    ASSERT_GT(down->maximum(), 0);
    // Every caption lies whole inside the list's width.
    for (int k = 1; k <= UserAccessAreas; ++k) {
      TMyCheck* box = form->AccessBoxes[static_cast<std::size_t>(k)];
      EXPECT_LE(box->mapTo(list->viewport(), QPoint(box->width(), 0)).x(),
                list->viewport()->width()) << k;
      EXPECT_GE(box->width(), box->sizeHint().width()) << k;
    }
    // Paging down with the bar brings the last row of areas into sight.
    TMyCheck* last = form->AccessBoxes[static_cast<std::size_t>((UserAccessAreas + 1) / 2)];
    for (int i = 0; i < 20 && down->value() < down->maximum(); ++i) {
      QTest::mouseClick(down, Qt::LeftButton, Qt::NoModifier, QPoint(down->width() / 2, down->height() - 20));
      QApplication::processEvents();
    }
    EXPECT_EQ(down->value(), down->maximum());
    const QRect seen = list->viewport()->rect();
    const QRect box(last->mapTo(list->viewport(), QPoint(0, 0)), last->size());
    EXPECT_TRUE(seen.contains(box)) << "the last row is not in sight";
    delete form.data();
    QApplication::processEvents();
  }
}

// The windows as they stand with their data: a stored sorting opened from
// the sorting overview, the goods receipt of a stored delivery opened from
// the delivery overview, and a grading line grading a queued delivery.
// Buttons that appear only with a record, captions that grow with the data
// and the window's place on the screen are checked as a user meets them.
TEST_F(LayoutCheckScreens, FormsWithTheirDataLoadedInEveryLanguage) {
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->done(mrCancel);
  });
  closer.start(5);

  const double today = std::floor(NowDateTime());
  auto member = std::make_unique<TMedlemRecord>();
  dBMedlem->InitRecord(member.get());
  member->MedlemsNr = 1001;
  member->EtterNavn.set("Nordmann");
  member->ForNavn.set("Ola");
  ASSERT_TRUE(dBMedlem->WriteRecord(member.get()));
  auto delivery = std::make_unique<TLeveringRecord>();
  dBLevering->InitRecord(delivery.get());
  delivery->LeveringNr = 1;
  delivery->MedlemFp = member->Header.RecNo;
  delivery->MedlemNr = 1001;
  delivery->ProdusentNavn.set("Nordmann Ola");
  delivery->LeveringsDato = today;
  delivery->AntKasser = 10;
  delivery->KasserVegd = 10;
  delivery->KgEstimert = 400;
  delivery->KgVegd = 400;
  delivery->Hovedgruppe.set("EPLE");
  delivery->Undergruppe.set("AROMA");
  ASSERT_TRUE(dBLevering->WriteRecord(delivery.get()));
  auto sorting = std::make_unique<TSorteringRecord>();
  dBSortering->InitRecord(sorting.get());
  sorting->Dato = static_cast<std::int32_t>(today);
  sorting->MedlemsNr = 1001;
  sorting->MedlemFp = member->Header.RecNo;
  sorting->MedlemNavn.set("Nordmann Ola");
  sorting->Hovedgruppe.set("EPLE");
  sorting->Undergruppe.set("AROMA");
  sorting->Maskin.set("CELOX1");
  sorting->Levering[0].LeveringFp = delivery->Header.RecNo;
  sorting->Levering[0].LeveringNr = 1;
  sorting->Levering[0].Kassar = 10;
  sorting->Levering[0].Kg = 400;
  sorting->Utgang[0].PrisGruppeNavn.set("70-75 KL1");
  sorting->Utgang[0].Kg = 350;
  sorting->Utgang[0].Klasse = 1;
  sorting->Utgang[1].PrisGruppeNavn.set("Utkast");
  sorting->Utgang[1].Kg = 40;
  sorting->Utgang[1].Klasse = 13;
  sorting->KgSortert = 390;
  sorting->KgInnveid = 400;
  sorting->KassarInnveid = 10;
  sorting->StartTid = today + 0.4;
  sorting->SluttTid = today + 0.45;
  ASSERT_TRUE(dBSortering->WriteRecord(sorting.get()));

  // A record opened from its overview's line with a double click.
  const auto openFromOverview = [this](const std::string& MenuRow, std::int32_t Fp,
                                       const std::string& Name) {
    const TMenuMapRow* row = FindMenuMapRow(MenuRow);
    ASSERT_NE(row, nullptr) << MenuRow;
    TScreenArgs args = actions_->RowArgs(*row);
    args.Modal = false;
    QPointer<QWidget> window = OpenScreen(row->Screen, main_.get(), args);
    QApplication::processEvents();
    auto* overview = qobject_cast<TViewForm*>(window.data());
    ASSERT_NE(overview, nullptr) << MenuRow;
    ASSERT_TRUE(QTest::qWaitFor([&] {
      const std::vector<std::int32_t> fps = testsupport::LineFps(*overview->View);
      return std::find(fps.begin(), fps.end(), Fp) != fps.end();
    })) << MenuRow << ": the record is not listed";
    const std::set<QWidget*> before = OpenWindows();
    testsupport::DoubleClickLine(*overview->View, Fp);
    QApplication::processEvents();
    int opened = 0;
    for (QWidget* w : OpenWindows())
      if (!before.count(w)) {
        ++opened;
        ExpectGoodLayoutWithTitleBar(w, Name);
      }
    EXPECT_EQ(opened, 1) << Name;
  };

  for (int lan = 1; lan <= 3; ++lan) {
    CurrentLan = static_cast<std::uint16_t>(lan);
    SCOPED_TRACE(lan);
    openFromOverview("MenuVisSortert", sorting->Header.RecNo, "stored sorting");
    CloseAll();
    openFromOverview("MenuAlleLeveringer", delivery->Header.RecNo, "goods receipt");
    CloseAll();

    // The grading lines (the manual one and the Celox one) grading the
    // delivery queued for their machine.
    work_.write("CONFIG/EllipsCamelon.cfg", "MachineQueueName=CELOX1\r\n");
    for (const std::string menu : {"MenuSorterUtenMaskin", "MenuSortCelox"}) {
      ASSERT_TRUE(dBLeveringVegd->AddToQueue(delivery->Header.RecNo, "CELOX1", 400, 10, 0));
      const TMenuMapRow* row = FindMenuMapRow(menu);
      ASSERT_NE(row, nullptr) << menu;
      TScreenArgs args = actions_->RowArgs(*row);
      args.Modal = false;
      QPointer<QWidget> window = OpenScreen(row->Screen, main_.get(), args);
      QApplication::processEvents();
      auto* line = qobject_cast<TSorteringBaseQueForm*>(window.data());
      ASSERT_NE(line, nullptr) << menu;
      for (int i = 0; i < 3 && !line->LotRunning; ++i) line->RunOneTick();
      ASSERT_TRUE(line->LotRunning) << menu;
      EXPECT_EQ(line->ELeveringNr->text().toStdString(), "1");
      QApplication::processEvents();
      ExpectGoodLayoutWithTitleBar(line, menu + " grading");
      CloseAll();
      dBLeveringVegd->ClearQueue("CELOX1");
    }
  }
  closer.stop();
}

// The windows a laptop user found past the screen, with a member and a
// delivery stored: the settlement run, a new price group, the item search
// opened from a form, the picking scale, the week's deliveries a click on
// the delivered-kg graph opens, "Lag paller" for the delivery, a new direct
// delivery with its lists shown ("Vis lister") and the certificate chart
// opened from its overview. Each keeps its title bar and frame on the
// screen and passes the check; the picking scale shows its weight beside
// its crate list, not under it; "Lag paller" shows its list; the lists'
// captions lie above their lists.
TEST_F(LayoutCheckScreens, WindowsFoundPastALaptopsScreenWithTheirData) {
  // A modal window (the item search) is checked as it shows, then closed.
  std::string modalName;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&modalName] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      if (!modalName.empty()) ExpectGoodLayoutWithTitleBar(d, modalName);
      modalName.clear();
      d->done(mrCancel);
    }
  });
  closer.start(5);
  auto member = std::make_unique<TMedlemRecord>();
  dBMedlem->InitRecord(member.get());
  member->MedlemsNr = 1001;
  member->EtterNavn.set("Nordmann");
  member->ForNavn.set("Ola");
  ASSERT_TRUE(dBMedlem->WriteRecord(member.get()));
  const double today = std::floor(NowDateTime());
  auto delivery = std::make_unique<TLeveringRecord>();
  dBLevering->InitRecord(delivery.get());
  delivery->LeveringNr = 1;
  delivery->MedlemFp = member->Header.RecNo;
  delivery->MedlemNr = 1001;
  delivery->ProdusentNavn.set("Nordmann Ola");
  delivery->LeveringsDato = today;
  delivery->AntKasser = 10;
  delivery->KasserVegd = 10;
  delivery->KgEstimert = 400;
  delivery->KgVegd = 400;
  delivery->Hovedgruppe.set("EPLE");
  delivery->Undergruppe.set("AROMA");
  ASSERT_TRUE(dBLevering->WriteRecord(delivery.get()));

  // The window a menu row opens, placed as the menu places it.
  const auto openRow = [this](const std::string& MenuRow) -> QPointer<QWidget> {
    const TMenuMapRow* row = FindMenuMapRow(MenuRow);
    if (!row) return nullptr;
    TScreenArgs args = actions_->RowArgs(*row);
    args.Modal = false;
    QPointer<QWidget> window = OpenScreen(row->Screen, main_.get(), args);
    QApplication::processEvents();
    return window;
  };
  const auto newWindow = [this](const std::set<QWidget*>& Before) -> QWidget* {
    for (QWidget* w : OpenWindows())
      if (!Before.count(w)) return w;
    return nullptr;
  };

  for (int lan = 1; lan <= 3; ++lan) {
    CurrentLan = static_cast<std::uint16_t>(lan);
    SCOPED_TRACE(lan);
    // The main window where the client puts it: the top-left corner.
    main_->move(0, 0);

    ExpectGoodLayoutWithTitleBar(openRow("MenuAvrekn"), "Avregning");
    CloseAll();

    // A new price group from the price groups' overview.
    if (QPointer<QWidget> groups = openRow("MenuOversiktPrisgrupper")) {
      auto* overview = qobject_cast<TViewForm*>(groups.data());
      ASSERT_NE(overview, nullptr);
      const std::set<QWidget*> before = OpenWindows();
      overview->TBtnAdd->click();
      QApplication::processEvents();
      ExpectGoodLayoutWithTitleBar(newWindow(before), "Ny PrisGruppe");
    }
    CloseAll();

    // The item search a form opens beside itself.
    {
      TOverlappedEditForm owner;
      owner.SetFreeOnClose(false);
      owner.setGeometry(300, 250, 700, 450);
      owner.show();
      QApplication::processEvents();
      modalName = "Søk etter varer";
      std::int32_t item = 0;
      TVareSearch::Execute(&owner, "", item, 0);
      EXPECT_TRUE(modalName.empty()) << "the item search did not show";
    }
    CloseAll();

    // The picking scale: its weight beside its crate list, not under it.
    {
      QPointer<QWidget> scale = openRow("MenuHentingSkannKasser");
      auto* picking = dynamic_cast<THentingSkannKasser*>(scale.data());
      ASSERT_NE(picking, nullptr);
      ExpectGoodLayoutWithTitleBar(picking, "picking scale");
      const QRect weight(picking->EBrutto->mapTo(picking, QPoint(0, 0)), picking->EBrutto->size());
      const QRect crates(picking->View1->mapTo(picking, QPoint(0, 0)), picking->View1->size());
      EXPECT_FALSE(weight.intersects(crates)) << "the crate list covers the weight box";
      EXPECT_TRUE(picking->EBrutto->isVisible());
    }
    CloseAll();

    // The week's deliveries a click on a point of the delivered-kg graph
    // opens beside the graph.
    {
      QPointer<QWidget> graphWindow = openRow("MenuLevertmengdeGrafisk");
      auto* graph = dynamic_cast<TLeveringKgGraf2*>(graphWindow.data());
      ASSERT_NE(graph, nullptr);
      testsupport::ChooseCode(graph->FKHovedGruppe, "EPLE");
      QApplication::processEvents();
      const TChart& chart = graph->Chart->Chart();
      ASSERT_FALSE(chart.Series.empty());
      ASSERT_FALSE(chart.Series[0].Points.empty());
      // The first pixel of the chart that hits a point of the first series.
      const QRectF box(graph->Chart->rect());
      QPoint at(-1, -1);
      for (int py = 0; py < graph->Chart->height() && at.x() < 0; py += 2)
        for (int px = 0; px < graph->Chart->width() && at.x() < 0; px += 2) {
          const TChartHit hit = chart.HitTest(box, QPointF(px, py));
          if (hit.Series == 0 && hit.Point >= 0) at = QPoint(px, py);
        }
      ASSERT_GE(at.x(), 0) << "no point of the graph to click";
      const std::set<QWidget*> before = OpenWindows();
      QTest::mouseClick(graph->Chart, Qt::LeftButton, Qt::NoModifier, at);
      QApplication::processEvents();
      ExpectGoodLayoutWithTitleBar(newWindow(before), "the week's deliveries");
    }
    CloseAll();

    // "Lag paller" for the delivery, as the delivery desk opens it: its
    // list of pallets has room for lines at once.
    {
      TScreenArgs args;
      args.Table = TableList.Find("Palle");
      args.P2 = delivery->Header.RecNo;
      args.Left = 200;
      args.Top = 200;
      args.Options.push_back("FromDelivery");
      QPointer<QWidget> window = OpenScreen("TPalleLagPaller", main_.get(), args);
      QApplication::processEvents();
      auto* pallets = dynamic_cast<TdBForm*>(window.data());
      ASSERT_NE(pallets, nullptr);
      ExpectGoodLayoutWithTitleBar(pallets, "Lag paller");
      EXPECT_GE(pallets->View->height(), 3 * pallets->View->RowHeight)
          << "the list of pallets has no height";
      EXPECT_TRUE(pallets->rect().contains(
          QRect(pallets->View->mapTo(pallets, QPoint(0, 0)), pallets->View->size())));
    }
    CloseAll();

    // A new direct delivery with its lists shown.
    if (QPointer<QWidget> direct = openRow("MenuDirekteLevering")) {
      auto* overview = qobject_cast<TViewForm*>(direct.data());
      ASSERT_NE(overview, nullptr);
      const std::set<QWidget*> before = OpenWindows();
      overview->TBtnAdd->click();
      QApplication::processEvents();
      auto* form = dynamic_cast<TDirekteLevEdit*>(newWindow(before));
      ASSERT_NE(form, nullptr);
      ASSERT_TRUE(form->BtnVisLister->isVisible());
      QTest::mouseClick(form->BtnVisLister, Qt::LeftButton);
      QApplication::processEvents();
      ASSERT_TRUE(form->ListPanel->isVisible());
      ExpectGoodLayoutWithTitleBar(form, "direct delivery, Vis lister");
      // And hidden again.
      QTest::mouseClick(form->BtnVisLister, Qt::LeftButton);
      QApplication::processEvents();
      EXPECT_FALSE(form->ListPanel->isVisible());
      ExpectGoodLayoutWithTitleBar(form, "direct delivery, lists hidden again");
      QTest::mouseClick(form->BtnVisLister, Qt::LeftButton);
      QApplication::processEvents();
      // The lists' captions lie above their lists, not over them.
      for (QLabel* caption : form->ListPanel->findChildren<QLabel*>()) {
        const QRect c(caption->mapTo(form->ListPanel, QPoint(0, 0)), caption->size());
        for (TView* list : form->ListPanel->findChildren<TView*>()) {
          const QRect l(list->mapTo(form->ListPanel, QPoint(0, 0)), list->size());
          EXPECT_FALSE(c.intersects(l)) << caption->text().toStdString() << " over "
                                        << list->objectName().toStdString();
        }
      }
    }
    CloseAll();

    // The certificate chart from the certificates' overview.
    {
      TScreenArgs args;
      args.Table = TableList.Find("AnsattSert");
      QPointer<QWidget> certs = OpenScreen("TAnsattSertOversikt", main_.get(), args);
      QApplication::processEvents();
      auto* overview = dynamic_cast<TAnsattSertOversikt*>(certs.data());
      ASSERT_NE(overview, nullptr);
      const std::set<QWidget*> before = OpenWindows();
      QTest::mouseClick(overview->BtnChart, Qt::LeftButton);
      QApplication::processEvents();
      ExpectGoodLayoutWithTitleBar(newWindow(before), "certificate chart");
    }
    CloseAll();
  }
  closer.stop();
}

}  // namespace
