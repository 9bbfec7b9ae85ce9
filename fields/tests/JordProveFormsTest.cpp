// The soil samples against a real StandInServer: the sample record on known
// bytes, a sample added from a grower's overview carrying that grower, a new
// sample showing today, the member login's overview, the printout read back
// from its PDF, and the screens' layout.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fields/JordProveForms.h"
#include "fields/MyJordProve.h"
#include "fields/NotatForms.h"
#include "records/fields/JordProveRecord.h"
#include "fields/tests/CropNoteTestSupport.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PdfTools.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LayoutCheck.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"
#include "ui/print/PrintDialogs.h"

namespace {

using testsupport::Settle;

using croptest::PutText;
using croptest::PutValue;

// Fills a raw record by offset, reads it through the struct and writes it back. A field that is
// moved, resized or padded breaks the layout of stored records, and this test is meant to fail
// then.
TEST(JordProveRecord, ReadsEveryFieldAtItsOffset) {
  std::vector<unsigned char> bytes(590, 0);
  PutValue<std::int32_t>(bytes, 49, 1001);
  PutValue<std::int32_t>(bytes, 53, 17);
  PutValue<std::int32_t>(bytes, 57, 46100);
  PutValue<std::int32_t>(bytes, 61, 12);
  PutValue<std::int32_t>(bytes, 65, 5);
  // The first four texts begin 41 bytes apart (69, 110, 151, 192). The note begins at 233 and has
  // the 256 bytes up to the first measurement at 489.
  PutText(bytes, 69, "Nordre teig");
  PutText(bytes, 110, "Aasen Ola");
  PutText(bytes, 151, "Sand");
  PutText(bytes, 192, "Nedre del");
  PutText(bytes, 233, "Tatt etter regn");
  const double values[9] = {0.1234, 4.5, 6.2, 12.0, 15.5, 8.25, 120.0, 30.5, 2.75};
  // Nine doubles of 8 bytes from 489: the last begins at 553 and ends just before 561, where the
  // unused tail starts.
  for (int i = 0; i < 9; ++i) PutValue<double>(bytes, 489 + 8 * i, values[i]);
  // The tail gets a changing pattern, the low byte of each index (561 gives 49), since zeros could
  // not show whether these bytes survive the round trip.
  for (int i = 561; i < 590; ++i) bytes[i] = static_cast<unsigned char>(i);
  // Must hold before the memcpy below, which reads as many bytes as the struct has.
  ASSERT_EQ(bytes.size(), sizeof(TJordProveRecord));

  TJordProveRecord r;
  std::memcpy(&r, bytes.data(), sizeof r);
  EXPECT_EQ(r.MedlemsNr, 1001);
  EXPECT_EQ(r.MedlemFp, 17);
  EXPECT_EQ(r.Dato, 46100);
  EXPECT_EQ(r.ProveNr, 12);
  EXPECT_EQ(r.TeigFp, 5);
  EXPECT_EQ(r.TeigNavn.get(), "Nordre teig");
  EXPECT_EQ(r.MedlemNavn.get(), "Aasen Ola");
  EXPECT_EQ(r.Jordtype.get(), "Sand");
  EXPECT_EQ(r.Posisjon.get(), "Nedre del");
  EXPECT_EQ(r.Anmerk.get(), "Tatt etter regn");
  // Listed in the order of the offsets, so that index i means the same measurement as in values.
  const double read[9] = {r.Vekt, r.Mold, r.Ph, r.PAl, r.KAl, r.MgAl, r.CaAl, r.KHno3, r.NaAl};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(read[i], values[i]) << "measurement " << i;

  // And back: the same bytes, the unused ones carried as they were.
  std::vector<unsigned char> again(sizeof r);
  std::memcpy(again.data(), &r, sizeof r);
  EXPECT_EQ(again, bytes);
}

class JordProveForms : public croptest::TCropNoteSession {
 protected:
  // The base session's tables come first and the samples are added to them; AfterBind likewise
  // lets the base finish before it adds the print dialogs.
  void AddTables() override {
    TCropNoteSession::AddTables();
    UseTable(dBJordProve, samples_);
  }
  void AfterBind() override {
    TCropNoteSession::AfterBind();
    InstallPrintDialogs();
  }

  // Stores a sample and returns its record number. Nr and Grower must belong to the same member,
  // because nothing here checks one against the other. The sample number and pH are the same for
  // all samples, so tests tell them apart by day and note.
  std::int32_t Sample(std::int32_t Nr, std::int32_t Grower, std::int32_t Day,
                      const std::string& Note) {
    TJordProveRecord s;
    std::memset(&s, 0, sizeof s);
    samples_.InitRecord(&s);
    s.MedlemsNr = Nr;
    s.MedlemFp = Grower;
    s.Dato = Day;
    s.ProveNr = 7;
    s.Anmerk.set(Note);
    s.Ph = 6.2;
    EXPECT_TRUE(samples_.WriteRecord(&s));
    return s.Header.RecNo;
  }
  TdBJordProve samples_{nullptr};
};

TEST_F(JordProveForms, ASampleAddedFromAGrowersOverviewCarriesThatGrower) {
  const std::int32_t ola = Member("Ola", "Aasen", 1001);
  auto* f = new TJordProveOversikt(nullptr, &samples_, JordProveView::OverviewType, 2, 1, 1001,
                                   ola, 0, "Aasen Ola");
  f->show();
  Settle();
  EXPECT_EQ(f->Caption(), "Soil samples for Aasen Ola");
  // The edit form is not returned, so it is looked up among the visible forms afterwards.
  f->DoAdd();
  Settle();
  TJordProveEdit* e = croptest::VisibleForm<TJordProveEdit>();
  ASSERT_NE(e, nullptr);
  // A new sample shows today and its grower.
  EXPECT_EQ(e->DDate->GetDayNumber(), TodayDayNumber());
  EXPECT_EQ(e->LMedlem->text().toStdString(), "1001 Aasen Ola");
  e->EJordtype->SetStr("Morene");
  // Typed with a decimal comma, and expected as 6.4 in the stored record.
  e->EPh->SetStr("6,4");
  e->OKBtn->click();
  Settle();
  // No sample was stored before this one, so it is record 1.
  const TJordProveRecord s = Stored<TJordProveRecord>(samples_, 1);
  EXPECT_EQ(s.MedlemsNr, 1001);
  EXPECT_EQ(s.MedlemFp, ola);
  EXPECT_EQ(s.MedlemNavn.get(), "Aasen Ola");
  EXPECT_EQ(s.Dato, TodayDayNumber());
  EXPECT_EQ(s.Jordtype.get(), "Morene");
  EXPECT_DOUBLE_EQ(s.Ph, 6.4);
  // The overview lists it.
  ASSERT_EQ(f->View->Lines().Count(), 1);
  EXPECT_EQ(f->View->Lines().GetFp(0), 1);
  delete f;

  // From the overview of all growers a sample carries none.
  auto* all = new TJordProveOversikt(nullptr, &samples_, JordProveView::OverviewType, 2, 1, 0, 0,
                                     0, "");
  all->show();
  Settle();
  EXPECT_EQ(all->Caption(), "Soil samples for all members");
  TJordProveRecord r;
  samples_.InitRecord(&r);
  // The view is what tells the new record its grower. This one was opened with grower 0, so
  // number, record and name must all stay empty.
  samples_.InitNewRecord("", &r, all->View);
  EXPECT_EQ(r.MedlemsNr, 0);
  EXPECT_EQ(r.MedlemFp, 0);
  EXPECT_EQ(r.MedlemNavn.get(), "");
  delete all;
}

// Kari's sample has a day between Ola's two, so it would show up in the middle of the list if the
// filter let it through. The days 46010 and 46000 then show the order.
TEST_F(JordProveForms, TheOverviewOfOneGrowerListsOnlyThatGrowersSamples) {
  const std::int32_t ola = Member("Ola", "Aasen", 1001);
  const std::int32_t kari = Member("Kari", "Berg", 1002);
  const std::int32_t a = Sample(1001, ola, 46000, "Ola 1");
  Sample(1002, kari, 46001, "Kari 1");
  const std::int32_t b = Sample(1001, ola, 46010, "Ola 2");
  auto* f = new TJordProveOversikt(nullptr, &samples_, JordProveView::OverviewType, 2, 1, 1001,
                                   ola, 0, "Aasen Ola");
  f->show();
  Settle();
  const TStrFpList& lines = f->View->Lines();
  ASSERT_EQ(lines.Count(), 2);
  EXPECT_EQ(lines.GetFp(0), b) << "the newest first";
  EXPECT_EQ(lines.GetFp(1), a);
  delete f;
}

// The overview is asked for Kari while Ola is logged in, and the login must win.
TEST_F(JordProveForms, AMemberLoginHasNoMemberChooserAndShowsItself) {
  const std::int32_t ola = Member("Ola", "Aasen", 1001);
  const std::int32_t kari = Member("Kari", "Berg", 1002);
  // Starts from a default profile so that nothing from the session's own login remains, and does
  // so before the overview is built.
  LoginProfile = TLoginProfile{};
  LoginProfile.MemberLogin = true;
  LoginProfile.MemberFp = ola;
  LoginProfile.MemberNo = 1001;
  auto* f = new TJordProveOversikt(nullptr, &samples_, JordProveView::OverviewType, 1, 1, 1002,
                                   kari, 0, "Berg Kari");
  f->show();
  Settle();
  EXPECT_FALSE(f->BtnSelMedlem->isVisible());
  EXPECT_EQ(f->LProdusent->text().toStdString(), "1001 Ola Aasen");
  // The grower stands first in the filter row, where the choice would be.
  const QWidget* bar = f->LProdusent->parentWidget();
  ASSERT_NE(bar->layout(), nullptr);
  // The hidden button must not leave a gap, so the label begins exactly at the layout's left
  // margin.
  EXPECT_EQ(f->LProdusent->x(), bar->layout()->contentsMargins().left());
  EXPECT_EQ(f->Grower().MedlemFp, ola);
  EXPECT_EQ(f->View->ViewCtl.L1, ola);
  EXPECT_FALSE(f->TBtnAdd->isEnabled());
  delete f;
}

TEST_F(JordProveForms, ByttProdusentMovesTheSelectedSamplesToTheMemberTyped) {
  const std::int32_t ola = Member("Ola", "Aasen", 1001);
  const std::int32_t kari = Member("Kari", "Berg", 1002);
  const std::int32_t a = Sample(1001, ola, 46000, "a");
  const std::int32_t b = Sample(1001, ola, 46001, "b");
  const std::int32_t c = Sample(1001, ola, 46002, "c");
  auto* f = new TJordProveOversikt(nullptr, &samples_, JordProveView::OverviewType, 2, 1, 0, 0, 0,
                                   "");
  f->show();
  Settle();
  // Prepares the answer to the input box before it opens, because the call that opens it does not
  // return until the box is closed. Text is captured by value, since the handler runs after this
  // lambda has returned.
  auto answer = [](const std::string& Text) {
    testsupport::WhenModal<TMyInputShortStr>([Text](TMyInputShortStr* d) {
      d->MyEdit1->clear();
      QTest::keyClicks(d->MyEdit1, QString::fromStdString(Text));
      QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
  };
  // Three inputs that must move nothing and give a message, then the valid one. The valid one has
  // to be last, because it changes the growers the earlier rounds rely on. A null Told means that
  // no message is checked.
  struct TCase {
    const char* Typed;
    std::int32_t Moved;
    const char* Told;
  } cases[] = {{"12,5", 0, "'12,5' is not a valid integer value"}, {"", 0, "'' is not a valid integer value"}, {"9999", 0, "No member with number 9999"},
               {"1002", 2, nullptr}};
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Typed);
    // The selection is made anew in each round: all lines but sample b, which is thus the one that
    // must stay with Ola.
    f->View->UnselectAll();
    for (std::int32_t row = 0; row < f->View->Lines().Count(); ++row)
      if (f->View->Lines().GetFp(row) != b) f->View->Lines().SelectLine(row);
    answer(k.Typed);
    // Messages pile up over the rounds, so the count is taken first to prove that this round added
    // one.
    const std::size_t before = MessageTexts().size();
    EXPECT_EQ(f->ChangeProducer(), k.Moved);
    Settle();
    if (k.Told) {
      EXPECT_GT(MessageTexts().size(), before);
      EXPECT_TRUE(MessageShown(k.Told)) << LastMessage();
    }
  }
  for (std::int32_t fp : {a, c}) {
    const TJordProveRecord s = Stored<TJordProveRecord>(samples_, fp);
    EXPECT_EQ(s.MedlemsNr, 1002);
    EXPECT_EQ(s.MedlemFp, kari);
    EXPECT_EQ(s.Anmerk.get(), fp == a ? "a" : "c") << "nothing else changed";
  }
  // The sample that was not selected must still have both its old number and its old grower
  // record.
  const TJordProveRecord kept = Stored<TJordProveRecord>(samples_, b);
  EXPECT_EQ(kept.MedlemsNr, 1001);
  EXPECT_EQ(kept.MedlemFp, ola);
  delete f;
}

TEST_F(JordProveForms, TheSamplePrintoutReadsBackFromItsPdf) {
  const std::int32_t ola = Member("Ola", "Aasen", 1001);
  const std::int32_t fp = Sample(1001, ola, 46000, "Tatt ved nordre gjerde");
  TJordProveRecord s = Stored<TJordProveRecord>(samples_, fp);
  struct TCase {
    int Lan;
    const char* Title;
    const char* Name;
    const char* Text;
  } cases[] = {{1, "Tittel", "Jordprøve", "Tekst"}, {2, "Title", "Soil sample", "Text"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Lan);
    // The headings depend on the language, so it is set before printing.
    CurrentLan = static_cast<std::uint16_t>(c.Lan);
    // The language number is part of the name, so each round reads its own PDF.
    std::string file = "Jordprove" + std::to_string(c.Lan);
    ASSERT_TRUE(samples_.PrintRecordToPdf(nullptr, "Jordprøve", file, &s, false));
    const std::string text = pdftest::PdfText(file);
    EXPECT_NE(text.find(c.Title), std::string::npos) << text;
    EXPECT_NE(text.find(c.Name), std::string::npos) << text;
    EXPECT_NE(text.find("Ref"), std::string::npos) << text;
    EXPECT_NE(text.find(c.Text), std::string::npos) << text;
    EXPECT_NE(text.find("Tatt ved nordre gjerde"), std::string::npos) << text;
    // The record number stands on the reference's line.
    bool refLine = false;
    // Goes through each "Ref" in the text and looks for the record number between it and the end
    // of that line. On a last line without a line break, end is npos; substr then takes the rest,
    // and the next find stops the loop.
    std::size_t at = 0;
    while ((at = text.find("Ref", at)) != std::string::npos) {
      const std::size_t end = text.find('\n', at);
      if (text.substr(at, end - at).find(std::to_string(fp)) != std::string::npos) refLine = true;
      at = end;
    }
    EXPECT_TRUE(refLine) << text;
  }
  // CurrentLan is global, so it is put back to 2, the language of the English captions other tests
  // compare with.
  CurrentLan = 2;
}

TEST_F(JordProveForms, TheScreensFitTheScreenInEveryLanguage) {
  const std::int32_t ola = Member("Ola", "Aasen", 1001);
  const std::int32_t fp = Sample(1001, ola, 46000, "Prøve");
  for (int lan = 1; lan <= 3; ++lan) {
    // Set before the forms are built, since texts differ in length between languages and may push
    // a form past the screen edge.
    CurrentLan = static_cast<std::uint16_t>(lan);
    SCOPED_TRACE(lan);
    auto* overview = new TJordProveOversikt(nullptr, &samples_, JordProveView::OverviewType, 2, 1,
                                            1001, ola, 0, "Aasen Ola");
    overview->show();
    Settle();
    croptest::ExpectFitsScreen(overview, "JordProveOversikt");
    TJordProveRecord r = Stored<TJordProveRecord>(samples_, fp);
    // The cast gives null if some other form was opened, and the ASSERT stops the test before it
    // is used.
    auto* edit = dynamic_cast<TJordProveEdit*>(samples_.OpenEditForm(nullptr, nullptr, 0, 0, &r, ""));
    ASSERT_NE(edit, nullptr);
    edit->ShowForm();
    Settle();
    croptest::ExpectFitsScreen(edit, "JordProveEdit");
    // Both forms go before the next round, so no form in the previous language is left on the
    // screen.
    delete edit;
    delete overview;
  }
  CurrentLan = 2;
}

}  // namespace
