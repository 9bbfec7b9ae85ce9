// The settlement extras' screens against a real StandInServer: the edit
// form's save checks, the locked state of settled and exported extras, the
// computed VAT and total, the overview's member and period, a new extra
// taking the overview's member, and a member's login kept to its own.

#include <gtest/gtest.h>

#include <QPointer>

#include <QPlainTextEdit>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "settlement/MyAvreknExtra.h"
#include "settlement/extra/AvreknExtraForms.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"
#include "settlement/tests/SettlementTestData.h"

namespace {

using testsupport::Settle;

// Opens the real edit form and overview on records saved through the tables and reads the result
// from their fields, from the messages shown or from the stored record. The fixture registers the
// screens and writes two members, and small helpers add extras, open a form and list the record
// numbers a grid shows. Settle follows each opening and most clicks, so that pending events have
// run before anything is checked. The forms have no parent, so a test deletes the ones it opens,
// except an edit form that was saved and frees itself.
class AvreknExtraForms : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBMedlem, members_);
    UseTable(dBAvreknExtra, extras_);
  }
  void AfterBind() override {
    // Comes before any form is opened; Open relies on getting a TAvreknExtraEdit back from
    // OpenEditFormByFp.
    RegisterAvreknExtraScreens();
    aasen_ = AddProducer(101, "Aasen", "Kari");
    berg_ = AddProducer(102, "Berg", "Ola");
  }
  // The login profile is global. Without this reset, a test that logs in as a member would limit
  // the tests after it to that member.
  void BeforeClose() override {
    LoginProfile.MemberLogin = false;
    LoginProfile.MemberFp = 0;
  }

  std::int32_t AddProducer(std::int32_t Nr, const char* Last, const char* First) {
    return settlementtest::WriteProducer(members_, Nr, Last, First);
  }

  // Saves an extra with a base amount of 100 and returns its record number. More may be left out;
  // when given, it runs last before the save and can override the defaults, as the VAT test does
  // with 200.
  std::int32_t AddExtra(std::int32_t Member, std::int32_t Day, const char* Title,
                        const std::function<void(TAvreknExtraRecord&)>& More = nullptr) {
    TAvreknExtraRecord e;
    extras_.InitRecord(&e);
    e.MedlemFp = Member;
    e.Dato = Day;
    e.Tittel.set(Title);
    e.Grunnlag = 100;
    if (More) More(e);
    std::string line;
    EXPECT_TRUE(extras_.SaveRecord(&e, 1, line));
    return e.Header.RecNo;
  }

  // The caller owns the form and deletes it.
  TAvreknExtraOversikt* Overview() {
    auto* form = new TAvreknExtraOversikt(nullptr, &extras_, AvreknExtraView::Extras, 1, 1, 0, 0,
                                          0, "");
    form->show();
    Settle();
    return form;
  }

  // Returns null when the form is missing or of another type. The EXPECT only records that, so
  // callers must stop with an ASSERT before using the result.
  TAvreknExtraEdit* Open(std::int32_t Fp) {
    auto* form = dynamic_cast<TAvreknExtraEdit*>(extras_.OpenEditFormByFp(nullptr, Fp, 0, 0, ""));
    EXPECT_NE(form, nullptr);
    if (form) form->ShowForm();
    Settle();
    return form;
  }

  // Lines without a positive record number are skipped. Sorting makes the comparison independent
  // of the grid's order; the expected lists are written in the order the extras were saved, which
  // relies on rising record numbers.
  static std::vector<std::int32_t> Fps(TAvreknExtraOversikt* O) {
    std::vector<std::int32_t> out;
    for (std::int32_t i = 0; i < O->View->LineCount(); ++i)
      if (O->View->LineFp(i) > 0) out.push_back(O->View->LineFp(i));
    std::sort(out.begin(), out.end());
    return out;
  }

  TdBMedlem members_{nullptr};
  TdBAvreknExtra extras_{nullptr};
  std::int32_t aasen_ = 0, berg_ = 0;
};

TEST_F(AvreknExtraForms, SaveChecksTheMemberAndTheDate) {
  const std::int32_t fp = AddExtra(aasen_, TodayDayNumber(), "Premie");
  struct Case {
    const char* What;
    bool Member;
    int Y, M, D;
    const char* Message;  // empty: saved
  };
  // Each refused case breaks one rule only: the case without a member has a valid date, and the
  // bad dates have a member. The dates lie on both sides of the upper limit and one day below the
  // lower one.
  const Case cases[] = {
      {"no member", false, 2026, 5, 1, "Member not selected"},
      {"the last valid day", true, 2100, 12, 31, ""},
      {"after the last valid day", true, 2101, 1, 1, "Invalid date"},
      {"before 2000", true, 1999, 12, 31, "Invalid date"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Two cases expect the same message, so one left from an earlier round would make a later one
    // pass.
    ui_.Messages.clear();
    TAvreknExtraEdit* form = Open(fp);
    ASSERT_NE(form, nullptr);
    // QPointer turns null when the form is destroyed, which makes it the one way to ask about the
    // form after a successful save.
    const QPointer<TAvreknExtraEdit> guard(form);  // a saved form frees itself
    if (!c.Member) form->SetMember(0, 0, "");
    form->DDato->SetDayNumber(static_cast<std::int32_t>(EncodeDateValue(c.Y, c.M, c.D)));
    form->OKBtn->click();
    Settle();
    if (*c.Message) {
      EXPECT_TRUE(MessageShown(c.Message)) << LastMessage();
      EXPECT_FALSE(form->Closed());
      // A refused save leaves the form open, so it has to be deleted here. After a successful save
      // the same delete could hit a form that is already gone.
      delete form;
    } else {
      // The form may be destroyed already or merely closed. The null test must come first, as
      // Closed() may not be called on a destroyed form.
      EXPECT_TRUE(!guard || guard->Closed()) << LastMessage();
      EXPECT_EQ(Stored<TAvreknExtraRecord>(extras_, fp).Dato,
                static_cast<std::int32_t>(EncodeDateValue(c.Y, c.M, c.D)));
    }
  }
}

TEST_F(AvreknExtraForms, SettledAndExportedExtrasKeepTheirBusinessFields) {
  const std::int32_t open = AddExtra(aasen_, TodayDayNumber(), "Open");
  const std::int32_t settled = AddExtra(aasen_, TodayDayNumber(), "Settled", [](TAvreknExtraRecord& e) {
    e.PaymentFp = 4;
    e.AvreknNr = 2;
  });
  const std::int32_t exported = AddExtra(aasen_, TodayDayNumber(), "Exported", [](TAvreknExtraRecord& e) {
    e.ExportTid = 46000.5;
    e.ExportAv.set("Per");
  });
  // One below the level that may edit the export fields, so EExportBy is expected to be read-only
  // in all three rounds, the open extra included.
  CurrentUser.Level = 10;
  for (const auto& [fp, locked] : {std::pair{open, false}, {settled, true}, {exported, true}}) {
    SCOPED_TRACE(fp);
    TAvreknExtraEdit* form = Open(fp);
    ASSERT_NE(form, nullptr);
    for (TMyEdit* e : {form->ETittel, form->EGrunnlag, form->EMVAProsent, form->EKonto, form->EMVAKode})
      EXPECT_EQ(e->isReadOnly(), locked) << e->objectName().toStdString();
    EXPECT_EQ(form->DDato->isReadOnly(), locked);
    // Info and postpone stay open; the computed sums never are; the
    // settlement fields are the support user's, the export fields level 11's.
    EXPECT_FALSE(form->MInfo->isReadOnly());
    EXPECT_TRUE(form->CUtsett->isEnabled());
    EXPECT_TRUE(form->EMVA->isReadOnly());
    EXPECT_TRUE(form->ESum->isReadOnly());
    EXPECT_TRUE(form->EAvreknNr->isReadOnly());
    EXPECT_TRUE(form->EExportBy->isReadOnly());
    // A locked extra's member cannot be changed: a click on it opens no
    // member search; an open one's does.
    EXPECT_EQ(testsupport::OpensModal([&] { QTest::mouseClick(form->EMedlem, Qt::LeftButton); }),
              !locked);
    delete form;
  }
  // The form is opened anew after the level is raised, on the same exported extra that was
  // read-only at level 10.
  CurrentUser.Level = 11;
  TAvreknExtraEdit* form = Open(exported);
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->EExportBy->isReadOnly());
  delete form;
}

TEST_F(AvreknExtraForms, VatAndTotalFollowTheBaseAndPercent) {
  const std::int32_t fp = AddExtra(aasen_, TodayDayNumber(), "Premie", [](TAvreknExtraRecord& e) {
    e.Grunnlag = 200;
    e.MvaProsent = 25;
  });
  TAvreknExtraEdit* form = Open(fp);
  ASSERT_NE(form, nullptr);
  // 25 % of 200 is 50, and the total is 250. FloatText writes the expected numbers, so the check
  // does not hang on a fixed decimal sign.
  EXPECT_EQ(form->EMVA->GetStr(), FloatText(2, 50));
  EXPECT_EQ(form->ESum->GetStr(), FloatText(2, 250));
  form->EGrunnlag->setFocus();
  form->EGrunnlag->SetStr("-80");
  // Called directly, so the sums are worked out without leaving the field. The sign follows the
  // base: 25 % of -80 is -20, and the total is -100.
  form->RecalcSums();
  EXPECT_EQ(form->EMVA->GetStr(), FloatText(2, -20));
  EXPECT_EQ(form->ESum->GetStr(), FloatText(2, -100));
  delete form;
}

TEST_F(AvreknExtraForms, OverviewListsThePeriodAndTheMember) {
  const std::int32_t today = TodayDayNumber();
  int y = 0, m = 0, d = 0;
  DecodeDateValue(today, y, m, d);
  const std::int32_t a = AddExtra(aasen_, today, "A");
  const std::int32_t b = AddExtra(berg_, today, "B");
  // Falls just outside the default period. If today is in 2026, the period starts on 1 January
  // 2025 and this extra is dated 1 June 2024.
  const std::int32_t old = AddExtra(aasen_, static_cast<std::int32_t>(EncodeDateValue(y - 2, 6, 1)), "Gammal");
  TAvreknExtraOversikt* o = Overview();
  // Default period: 1 January last year to 31 December this year.
  EXPECT_EQ(o->Date1->GetDayNumber(), static_cast<std::int32_t>(EncodeDateValue(y - 1, 1, 1)));
  EXPECT_EQ(o->Date2->GetDayNumber(), static_cast<std::int32_t>(EncodeDateValue(y, 12, 31)));
  EXPECT_EQ(Fps(o), (std::vector<std::int32_t>{a, b}));
  EXPECT_NE(o->EMedlem->GetStr().find("Click for member"), std::string::npos);
  o->SetMember(aasen_);
  o->Refresh();
  Settle();
  EXPECT_EQ(Fps(o), (std::vector<std::int32_t>{a}));
  EXPECT_NE(o->EMedlem->GetStr().find("Aasen"), std::string::npos);
  // Moves the start back far enough to take in the old extra. The member filter still holds, so
  // Berg's extra must stay out of the list.
  o->Date1->SetDayNumber(static_cast<std::int32_t>(EncodeDateValue(y - 3, 1, 1)));
  o->BtnUpdate->click();
  Settle();
  EXPECT_EQ(Fps(o), (std::vector<std::int32_t>{a, old}));
  // A new extra takes the overview's member.
  TAvreknExtraRecord r;
  extras_.InitRecord(&r);
  // Fills member number and name as well as the record number, with the last name first.
  o->BeforeNewRecordForm(&r);
  EXPECT_EQ(r.MedlemFp, aasen_);
  EXPECT_EQ(r.MedlemNr, 101);
  EXPECT_EQ(r.MedlemNavn.get(), "Aasen Kari");
  delete o;
}

TEST_F(AvreknExtraForms, MemberLoginSeesOnlyItsOwnAndCannotChooseAnother) {
  const std::int32_t a = AddExtra(aasen_, TodayDayNumber(), "A");
  AddExtra(berg_, TodayDayNumber(), "B");
  // Set before the overview is created, since the member is expected to be in place as soon as it
  // opens.
  LoginProfile.MemberLogin = true;
  LoginProfile.MemberFp = aasen_;
  TAvreknExtraOversikt* o = Overview();
  EXPECT_EQ(o->MedlemFp(), aasen_);
  EXPECT_EQ(Fps(o), (std::vector<std::int32_t>{a}));
  EXPECT_FALSE(
      testsupport::OpensModal([&] { QTest::mouseClick(o->EMedlem, Qt::LeftButton); }));
  EXPECT_EQ(o->MedlemFp(), aasen_);
  delete o;
}

}  // namespace
