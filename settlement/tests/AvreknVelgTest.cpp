// The settlement run form against a real StandInServer: the request record
// of a form with subgroups "A" and "B" ticked matches its golden bytes; the
// subgroups come from the code table under the main group; the advance
// choice switches title and debt; the lock refuses several deliveries at
// once; the message text file is read and written whole; the payment
// record is filled from a settlement.

#include <gtest/gtest.h>

#include <QListWidget>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Accounting.h"
#include "foundation/lib/MyString.h"
#include "records/settlement/PaymentRecord.h"
#include "settlement/tests/AvreknVelgFixture.h"
#include "testsupport/MessageDialogs.h"
#include "ui/forms/Felles1.h"
#include "testsupport/Widgets.h"
#include "ui/forms/NoteMemo.h"
#include "settlement/tests/SettlementTestData.h"

namespace {

using avrvelgtest::AvreknVelgFixture;

class AvreknVelgForm : public AvreknVelgFixture {
 protected:
  void AfterBind() override {
    AddCode("F1", "EPLE");
    AddCode("F2", "A", "F1", "EPLE");
    AddCode("F2", "B", "F1", "EPLE");
    AddCode("F2", "C", "F1", "EPLE");
    AddCode("F2", "X", "F1", "PERE");
  }
};

TEST_F(AvreknVelgForm, RequestOfSubgroupsAAndBMatchesItsGoldenBytes) {
  auto form = OpenForm();
  // The subgroups are the main group's, all ticked at first.
  ASSERT_EQ(form->CheckListBox1->count(), 3);
  EXPECT_TRUE(form->AlleUnderGrupper());
  EXPECT_EQ(form->UnderGruppeTekst("\t"), "\tA\tB\tC\t");
  form->CheckListBox1->item(2)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(form->AlleUnderGrupper());
  // Price parts: base, ecological, premium, historic, addition 5 and
  // deduct debt; by delivery number.
  for (int i = 0; i <= 10; ++i) form->CAvrekn[i]->setChecked(i <= 3 || i == 5);
  form->CTrekkAkonto->setChecked(true);
  form->CByDelivery->setChecked(true);
  form->CByDeliveryWithDateOutOnly->setChecked(false);
  form->RSalgsOrgProdusent->setChecked(true);

  TAvreknParam p;
  std::memset(&p, 0xEE, sizeof p);  // every byte the form leaves alone must come out 0
  form->FillAvreknParam(p);
  const std::string got(reinterpret_cast<const char*>(&p), sizeof p);
  const auto golden = settlementtest::GoldenDir() / "avrekn-request-ab.bin";
  const std::string want = settlementtest::ReadBytes(golden);
  ASSERT_EQ(want.size(), static_cast<std::size_t>(AvreknParamSize)) << golden;
  for (std::size_t i = 0; i < want.size(); ++i)
    ASSERT_EQ(static_cast<unsigned char>(got[i]), static_cast<unsigned char>(want[i])) << "byte " << i;

  // The pallet option goes only with a main group settled by pallets, and
  // the language follows the user's.
  form->CAllPalletsOnFraktBrev->setEnabled(true);
  form->CAllPalletsOnFraktBrev->setChecked(true);
  form->FillAvreknParam(p);
  EXPECT_EQ(p.Valg.get(), "DP");
}

// The price parts carry the names the settings give them, and keep them
// when the form is shown and switched to another language; a built-in title
// of the settings, chosen in whichever language, shows in the current one;
// a part without a name has its own caption ("Økologisk", "Premium",
// "Historisk", "Tillegg 4" ... "Tillegg 10") in each language.
TEST_F(AvreknVelgForm, PricePartsHaveTheirCaptionsInEveryLanguage) {
  EditSystemConfig([](TSystemConfigRecord& c) {
    c.Tillegg[0].set("Økopremie");
    c.Tillegg[6].set("Kvalitetstillegg");
    c.Tillegg[4].set("Ecological");
    c.Tillegg[5].set(" egenfrakt ");
    c.TilleggOn[0] = 1;
  });
  auto form = OpenForm();
  form->show();
  testsupport::Settle();
  const struct {
    int Part;
    const char* Captions[3];  // bokmål, English, nynorsk
  } cases[] = {
      {1, {"Økopremie", "Økopremie", "Økopremie"}},
      {2, {"Premium", "Premium", "Premium"}},
      {3, {"Historisk", "Historical", "Historisk"}},
      {4, {"Tillegg 4", "Addition 4", "Tillegg 4"}},
      {5, {"Økologisk", "Ecological", "Økologisk"}},
      {6, {"EgenFrakt", "OwnDelivery", "EgenFrakt"}},
      {7, {"Kvalitetstillegg", "Kvalitetstillegg", "Kvalitetstillegg"}},
      {10, {"Tillegg 10", "Addition 10", "Tillegg 10"}},
  };
  for (int lan : {2, 3, 1}) {
    SetMyControlsLanguage(form.get(), lan);
    for (const auto& c : cases)
      EXPECT_EQ(form->CAvrekn[c.Part]->text().toStdString(), c.Captions[lan - 1])
          << "part " << c.Part << ", language " << lan;
  }
  EXPECT_TRUE(form->CAvrekn[1]->isChecked());
  EXPECT_EQ(form->CAvrekn[0]->text().toStdString(), "Grunnpris");
}

TEST_F(AvreknVelgForm, AdvanceRunSwitchesTitleDebtAndEarlierSettledAndBack) {
  auto form = OpenForm();
  EXPECT_TRUE(form->CTrekkAkonto->isChecked());
  EXPECT_FALSE(form->EKrPrKg->isEnabled());
  form->CAkonto->click();
  ASSERT_TRUE(form->CAkonto->isChecked());
  EXPECT_EQ(form->ETittel->GetStr(), "AKonto utbetaling");
  EXPECT_FALSE(form->CTrekkAkonto->isChecked());
  EXPECT_TRUE(form->CIgnoreAvreknDay->isChecked());
  EXPECT_TRUE(form->EKrPrKg->isEnabled());
  // Kroner per kg and the fixed sum exclude each other.
  testsupport::TypeOver(form->EKrSum, "100");
  testsupport::TypeOver(form->EKrPrKg, "0,50");
  EXPECT_DOUBLE_EQ(form->EKrSum->GetFloat(), 0);
  TAvreknParam p;
  form->FillAvreknParam(p);
  EXPECT_DOUBLE_EQ(p.AKontoKrPrKg, 0.5);
  EXPECT_EQ(p.TidligereAvregnet, 1);
  EXPECT_EQ(p.PrisDeler[AvreknPrisDel::TrekkGjeld], 0);

  form->CAkonto->click();
  ASSERT_FALSE(form->CAkonto->isChecked());
  EXPECT_EQ(form->ETittel->GetStr(), "Avrekning");
  EXPECT_TRUE(form->CTrekkAkonto->isChecked());
  EXPECT_FALSE(form->CIgnoreAvreknDay->isChecked());
  EXPECT_FALSE(form->EKrPrKg->isEnabled());
  form->FillAvreknParam(p);
  EXPECT_DOUBLE_EQ(p.AKontoKrPrKg, 0);
}

TEST_F(AvreknVelgForm, LockRefusesSeveralDeliveriesAndExtrasRefusePriceParts) {
  auto form = OpenForm();
  // An office user who may lock and finish settlements.
  LoginProfile.Access[AvreknAccessArea] = true;
  AddListLine(*form, 0, 201, "Aasen", 100);
  AddListLine(*form, 0, 202, "Berg", 200);
  form->View1->SelectAll();
  form->CByDelivery->setChecked(true);
  {
    testsupport::MessageAnswerer ok(mrOk);
    form->BtnLock->click();
    ASSERT_EQ(ok.texts.size(), 1u);
    EXPECT_EQ(ok.texts[0], "Payment by delivery number: Only one at a time");
  }
  EXPECT_FALSE(form->Laast());

  // Posting an extra needs every price part off; the last one found is named.
  for (int i = 1; i <= 10; ++i) form->CAvrekn[i]->setChecked(false);
  form->CAvrekn[0]->setChecked(true);
  form->CTrekkAkonto->setChecked(false);
  {
    testsupport::MessageAnswerer ok(mrOk);
    form->BtnLagTrekk->click();
    ASSERT_EQ(ok.texts.size(), 1u);
    EXPECT_EQ(ok.texts[0], "Base price can not be activated to post an extra cost");
  }
  // A start without title is refused.
  testsupport::TypeOver(form->ETittel, "  ");
  {
    testsupport::MessageAnswerer ok(mrOk);
    form->BtnStart1->click();
    EXPECT_EQ(form->RunDone, 0);
    ASSERT_EQ(ok.texts.size(), 1u);
    EXPECT_EQ(ok.texts[0], "Mangler tittel");
  }
  testsupport::TypeOver(form->ETittel, "Avrekning");
  // Without growers the start button is off; a click that slips past it is
  // refused by its handler.
  form->View1->UnselectAll();
  EXPECT_FALSE(form->BtnStart1->isEnabled());
  {
    testsupport::MessageAnswerer ok(mrOk);
    EXPECT_EQ(form->BtnStartClick(true), 0);
    ASSERT_EQ(ok.texts.size(), 1u);
    EXPECT_EQ(ok.texts[0], "Ingen medlemer er merka");
  }
  // The final modes wait for a locked selection: their start button is off,
  // and a click that slips past it is refused by its handler.
  form->View1->SelectAll();
  form->RPrint->click();
  EXPECT_FALSE(form->BtnStart2->isEnabled());
  {
    testsupport::MessageAnswerer ok(mrOk);
    EXPECT_EQ(form->BtnStartClick(false), 0);
    ASSERT_EQ(ok.texts.size(), 1u);
    EXPECT_EQ(ok.texts[0], "The selection is not locked for payment");
  }
}

TEST_F(AvreknVelgForm, TheMessageTypedIsWrittenToItsFile) {
  auto form = OpenForm();
  form->show();
  form->RMsgText->click();
  EXPECT_EQ(testsupport::MemosNotTakingTyping(form.get()), std::vector<std::string>{});
  EXPECT_TRUE(testsupport::LeaveField(form->MNote));
  EXPECT_EQ(work_.read(kAvreknTextFile), "Linje en\nto");
}

TEST_F(AvreknVelgForm, MessageTextFileIsReadAndWrittenWhole) {
  auto form = OpenForm();
  form->show();
  form->RMsgText->click();
  EXPECT_EQ(form->MNote->Text(), "");  // no file yet
  form->MNote->SetText("Takk for leveransane.\nGod jul!");
  EXPECT_TRUE(testsupport::LeaveField(form->MNote));
  EXPECT_EQ(work_.read(kAvreknTextFile), "Takk for leveransane.\nGod jul!");
  // Both: the sales organisation's part in brackets, the file's after it;
  // only the part after the bracket is saved.
  form->RMsgBoth->click();
  EXPECT_EQ(form->MNote->Text(), "(Text will automatically be inserted)\nTakk for leveransane.\nGod jul!");
  form->MNote->SetText("(Text will automatically be inserted)\n  Ny tekst  ");
  EXPECT_TRUE(testsupport::LeaveField(form->MNote));
  EXPECT_EQ(work_.read(kAvreknTextFile), "Ny tekst");
  form->RMsgNone->click();
  EXPECT_EQ(form->MNote->Text(), "");
}

TEST_F(AvreknVelgForm, PaymentRecordIsFilledFromTheSettlementAndStored) {
  const std::int32_t aasen = AddGrower(201, "Aasen", "Kari", "kari@aasen.test", 4501);
  auto form = OpenForm();
  form->ETittel->SetStr("Avregning");
  form->DAvrek->SetDayNumber(static_cast<std::int32_t>(EncodeDateValue(2026, 7, 10)));
  form->DBank->SetDayNumber(static_cast<std::int32_t>(EncodeDateValue(2026, 7, 17)));
  form->CheckListBox1->item(2)->setCheckState(Qt::Unchecked);

  TAvreknParam p;
  form->FillAvreknParam(p);
  p.MedlemFp = aasen;
  TAvrekning a(p);
  a.AvrekningNr = 17;
  a.HovedGruppe = "EPLE";
  a.FruktMvaKode = "MVA15-FRUKT";  // longer than the payment keeps
  a.FruktKonto = "3010";
  std::vector<TAvreknTrekk> extras(2);
  std::memset(extras.data(), 0, extras.size() * sizeof(TAvreknTrekk));
  extras[0].TrekkId = 3;
  extras[0].Navn.set("Omsetningsavgift");
  extras[0].TrekkType = 0;
  extras[0].GrunnlagKind = 0x10009;
  extras[0].Sats = 1.5;
  extras[0].BaseKr = 1000;
  extras[0].Beloep = -15;
  extras[0].MvaKode.set("MVA25X");
  extras[0].Konto.set("7777777");
  extras[0].MvaProsent = 25;
  extras[1].TrekkId = 4;
  extras[1].Navn.set("Kvalitetstillegg");
  extras[1].TrekkType = 1;
  extras[1].BaseKg = 800;
  extras[1].Beloep = 40;
  extras[1].Tillegg = 1;
  const auto reply = Reply(1000, 800, extras);
  ASSERT_TRUE(a.ReadReply(reply.data(), reply.size()));

  auto member = std::make_unique<TMedlemRecord>();
  ASSERT_TRUE(members_.GetRecord(aasen, member.get()));
  auto pay = std::make_unique<TPaymentRecord>();
  std::memset(pay.get(), 0xEE, sizeof *pay);
  form->FillPayment(a, *member, *pay);
  ASSERT_TRUE(payments_.WriteRecord(pay.get()));
  ASSERT_GT(pay->Header.RecNo, 0);
  const auto s = Stored<TPaymentRecord>(payments_, pay->Header.RecNo);
  EXPECT_EQ(s.PaymentType, PaymentKind::Settlement);
  EXPECT_EQ(s.AKonto, 0);
  EXPECT_EQ(s.Dato, form->DAvrek->GetDayNumber());
  EXPECT_EQ(s.BankDato, form->DBank->GetDayNumber());
  EXPECT_EQ(s.AvrekNr, 17);
  EXPECT_EQ(s.MedlemFp, aasen);
  EXPECT_EQ(s.MedlemNr, 201);
  EXPECT_EQ(s.Navn.get(), "Aasen Kari");
  EXPECT_EQ(s.HovedGruppe.get(), "EPLE");
  EXPECT_EQ(s.RekKonto, AccAccountNo(201, 4501));
  EXPECT_EQ(s.RekKontoGjeld, s.RekKonto);
  EXPECT_EQ(s.RekKontoForskudd, s.RekKonto);
  EXPECT_EQ(s.Tittel.get(), "Avregning 201_00017 EPLE");
  EXPECT_DOUBLE_EQ(s.FruktMvaProsent, 15);
  EXPECT_EQ(s.FruktMvaKode.get(), "MVA15-");
  EXPECT_EQ(s.FruktMvaKonto.get(), "3010");
  EXPECT_DOUBLE_EQ(s.KgHeimepakka, 200);
  EXPECT_DOUBLE_EQ(s.KgSortert, 600);
  EXPECT_DOUBLE_EQ(s.Heimepakka, 250);
  EXPECT_DOUBLE_EQ(s.Sortert, 750);
  EXPECT_DOUBLE_EQ(s.MvaLevering, 150);
  EXPECT_DOUBLE_EQ(s.Trekk, a.KrTrekk());
  EXPECT_DOUBLE_EQ(s.MvaTrekk, a.MvaTrekk());
  EXPECT_DOUBLE_EQ(s.Tillegg, a.KrTillegg());
  EXPECT_DOUBLE_EQ(s.Ifco, 30);
  EXPECT_DOUBLE_EQ(s.MvaIfco, 7.5);
  EXPECT_DOUBLE_EQ(s.SumUtbetalt, a.Utbetalt());
  EXPECT_DOUBLE_EQ(s.AkontoBrukt, a.AkontoTrukket());
  EXPECT_DOUBLE_EQ(s.GjeldBrukt, a.GjeldTrukket());
  EXPECT_DOUBLE_EQ(s.AKontoUtBetalt, 0);
  EXPECT_EQ(s.TrekkLinjer[0].TrekkId, 3);
  EXPECT_EQ(s.TrekkLinjer[0].Tittel.get(), "Omsetningsavgift");
  EXPECT_EQ(s.TrekkLinjer[0].GrunnlagType, 9);  // the low 16 bits
  EXPECT_DOUBLE_EQ(s.TrekkLinjer[0].GrunnlagKr, 1000);
  EXPECT_DOUBLE_EQ(s.TrekkLinjer[0].Beloep, -15);
  EXPECT_EQ(s.TrekkLinjer[0].MvaKode.get(), "MVA25X");
  EXPECT_EQ(s.TrekkLinjer[0].Konto.get(), "777777");
  EXPECT_EQ(s.TrekkLinjer[1].ErTillegg, 1);
  EXPECT_DOUBLE_EQ(s.TrekkLinjer[1].GrunnlagKg, 800);
  EXPECT_EQ(s.TrekkLinjer[2].TrekkId, 0);
  EXPECT_EQ(s.IfcoLinjer[0].IfcoId, 7);
  EXPECT_EQ(s.IfcoLinjer[0].Tittel.get(), "IFCO 6410");
  EXPECT_EQ(std::memcmp(s.IfcoLinjer, a.Header.Emballasje, sizeof s.IfcoLinjer), 0);
  EXPECT_STREQ(s.Undergrupper, ",A,B,");

  // An advance run keeps only what was paid out.
  form->CAkonto->setChecked(true);
  form->FillPayment(a, *member, *pay);
  EXPECT_EQ(pay->PaymentType, PaymentKind::AKonto);
  EXPECT_EQ(pay->AKonto, 1);
  EXPECT_DOUBLE_EQ(pay->AKontoUtBetalt, a.Utbetalt());
  EXPECT_DOUBLE_EQ(pay->SumUtbetalt, a.Utbetalt());
  EXPECT_DOUBLE_EQ(pay->Heimepakka, 0);
  EXPECT_DOUBLE_EQ(pay->Trekk, 0);
  EXPECT_DOUBLE_EQ(pay->Ifco, 30);
}

}  // namespace
