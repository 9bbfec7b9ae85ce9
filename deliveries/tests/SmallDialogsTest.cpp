// The small dialogs of the delivery overview's store actions and of the
// item overview's scrap action, shown offscreen and answered as a user
// would; and the price-group dialog with the real chooser of a main group
// against a real StandInServer: cancel keeps the group, "remove choice"
// clears it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include <cstring>
#include <memory>
#include <string>

#include "deliveries/LeveringSetPrisGrupper.h"
#include "deliveries/SmallDialogs.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "products/MyPrisGruppe.h"
#include "products/VareTools.h"
#include "records/products/PrisGruppeRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/Pickers.h"

namespace {

using testsupport::Settle;
using testsupport::WhenModal;

// Most of these tests need no more than a dialog object. The price-group test also lets the
// chooser read real records, so the fixture adds that one table to the administrator session.
class SmallDialogs : public testsupport::AdminSession {
 protected:
  // Set in the constructor, before a test body builds a dialog, because the tests compare captions
  // word for word. The refusal of the scrap dialog is expected in Norwegian all the same.
  SmallDialogs() { Language = 2; }

  void AddTables() override { UseTable(dBPrisGruppe, priceGroups_); }
  // The chooser is reached through a free function and not through the fixture, so it is reset
  // here while the session and its table still exist.
  void BeforeClose() override { LeveringPrisGruppeChooser().Reset(); }

  // Writes a home-packed group of main group EPLE and returns its record number, which the dialog
  // takes as the reference to the group. InitRecord comes first, so the fields set after it stand.
  std::int32_t HomePackedGroup(const std::string& Name, std::int32_t Klasse) {
    auto rec = std::make_unique<TPrisGruppeRecord>();
    priceGroups_.InitRecord(rec.get());
    rec->Hovedgruppe.set("EPLE");
    rec->Navn.set(Name);
    rec->Klasse = Klasse;
    rec->Hjemmepakket = 1;
    // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which a function
    // returning a number can't do.
    EXPECT_TRUE(priceGroups_.WriteRecord(rec.get()));
    return rec->Header.RecNo;
  }

  TdBPrisGruppe priceGroups_{nullptr};
};

// ---------------------------------------------------------------------------
// The in-store date

TEST_F(SmallDialogs, InStoreDateStartsWithTheDeliveryDateAndEnablesTheDateOnlyForItsRadio) {
  TLeveringInnPaLagerDato dlg(nullptr);
  dlg.show();
  EXPECT_TRUE(dlg.RDateCreated->isChecked());
  EXPECT_EQ(dlg.EDato->GetDayNumber(), TodayDayNumber());
  EXPECT_EQ(dlg.GDato->title().toStdString(), "Set date into store");
  // The order matters: the selected date comes before each of the other two choices, so both are
  // seen to switch an enabled date edit off, and it is enabled again from the "no date" state.
  const struct {
    TMyRadio* Radio;
    bool DateEnabled;
    TInnPaLagerValg Valg;
  } cases[] = {
      {dlg.RDateSelected, true, TInnPaLagerValg::SelectedDate},
      {dlg.RDateZero, false, TInnPaLagerValg::NoDate},
      {dlg.RDateSelected, true, TInnPaLagerValg::SelectedDate},
      {dlg.RDateCreated, false, TInnPaLagerValg::DeliveryDate},
  };
  EXPECT_FALSE(dlg.EDato->isEnabled());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Radio->objectName().toStdString());
    // The click lands 5 pixels from the left edge, on the radio's indicator. The default is the
    // middle of the widget, which can lie beyond the text, where a radio button ignores clicks.
    QTest::mouseClick(c.Radio, Qt::LeftButton, {}, QPoint(5, c.Radio->height() / 2));
    EXPECT_TRUE(c.Radio->isChecked());
    EXPECT_EQ(dlg.EDato->isEnabled(), c.DateEnabled);
    EXPECT_EQ(dlg.Valg(), c.Valg);
  }
}

TEST_F(SmallDialogs, InStoreDateOkGivesTheChosenDayAndAnInvalidDateKeepsItOpen) {
  TLeveringInnPaLagerDato dlg(nullptr);
  // The dialog is a local variable and is shown twice, so closing it must not delete it.
  dlg.SetFreeOnClose(false);
  dlg.SetCaption("3 selected");
  bool warned = false;
  // ShowModal doesn't return until the dialog closes, so the answers are registered beforehand and
  // run while it is open.
  WhenModal<TLeveringInnPaLagerDato>([&](TLeveringInnPaLagerDato* d) {
    d->RDateSelected->setChecked(true);
    d->EDato->setText("31.02.2025");
    // The warning is itself modal and blocks inside the click on OK, so its answer has to be in
    // place before that click.
    WhenModal<QMessageBox>([&](QMessageBox* box) {
      warned = true;
      box->accept();
    });
    d->BtnOK->click();
    Settle();
    EXPECT_TRUE(d->isVisible()) << "an invalid date keeps the dialog open";
    d->EDato->SetDayNumber(45000);
    d->BtnOK->click();
  });
  EXPECT_EQ(dlg.ShowModal(), mrOk);
  EXPECT_TRUE(warned);
  EXPECT_EQ(dlg.windowTitle().toStdString(), "3 selected");
  EXPECT_EQ(dlg.Valg(), TInnPaLagerValg::SelectedDate);
  EXPECT_EQ(dlg.SelectedDay(), 45000);

  // The same object is shown a second time: Cancel must win over the valid date left from the
  // first round.
  WhenModal<TLeveringInnPaLagerDato>([](TLeveringInnPaLagerDato* d) { d->BtnCancel->click(); });
  EXPECT_EQ(dlg.ShowModal(), mrCancel);
}

// ---------------------------------------------------------------------------
// The store position

TEST_F(SmallDialogs, StorePositionGivesTheRoomCutTo12AndTheWholeNumberPosition) {
  TLeverEditRom dlg(nullptr);
  dlg.SetFreeOnClose(false);
  EXPECT_EQ(dlg.windowTitle().toStdString(), "New store position");
  EXPECT_EQ(dlg.FKRom1->FKCode(), "RM");
  EXPECT_EQ(dlg.FKRom1->Tag(), 1);
  EXPECT_EQ(dlg.EPos1->Tag(), 1);
  WhenModal<TLeverEditRom>([](TLeverEditRom* d) {
    d->FKRom1->setEditText("KJØLEROM-NORD-2");
    d->EPos1->setText("12a");
    d->BtnOK->click();
    Settle();
    EXPECT_TRUE(d->isVisible()) << "a position that is not a whole number keeps it open";
    // Blanks around the number are accepted and " 14 " gives 14, whereas the letter in "12a" was
    // refused.
    d->EPos1->setText(" 14 ");
    d->BtnOK->click();
  });
  EXPECT_EQ(dlg.ShowModal(), mrOk);
  EXPECT_TRUE(MessageShown("The position must be a whole number"));
  // Twelve characters are kept of fifteen. The Ø counts as one, although it takes two bytes in
  // UTF-8, so the cut goes by characters and not by bytes.
  EXPECT_EQ(dlg.RoomCode(), "KJØLEROM-NOR");
  EXPECT_EQ(dlg.Position(), 14);
}

// ---------------------------------------------------------------------------
// The scrap dialog

TEST_F(SmallDialogs, ScrapNeedsAReasonAndKeepsAtMost255Characters) {
  TKasserEnkelDlg dlg(nullptr);
  dlg.SetFreeOnClose(false);
  dlg.Preset("Kasser Eple Aroma", 1, "Kasse");
  EXPECT_EQ(dlg.windowTitle().toStdString(), "Kasser Eple Aroma");
  EXPECT_EQ(dlg.EAntall->GetInt(), 1);
  EXPECT_EQ(dlg.LUnit->text().toStdString(), "Kasse");
  EXPECT_EQ(dlg.LAnmerk->text().toStdString(), "Reason for scrapping");
  WhenModal<TKasserEnkelDlg>([](TKasserEnkelDlg* d) {
    // Empty, spaces only, and a mix of line break and tab: a reason of nothing but white space
    // counts as none.
    for (const char* blank : {"", "   ", " \n\t "}) {
      d->MAnmerk->setPlainText(blank);
      d->BtnOK->click();
      Settle();
      EXPECT_TRUE(d->isVisible()) << "reason \"" << blank << "\"";
    }
    d->MAnmerk->setPlainText(QString(300, QChar(u'å')));
    d->BtnOK->click();
  });
  EXPECT_EQ(dlg.ShowModal(), mrOk);
  // One message for each of the three blank reasons; the fourth click, with a real text, added
  // none.
  EXPECT_EQ(MessageTexts().size(), 3u);
  EXPECT_EQ(LastMessage(), "Du må fylle ut en grunn for kassering");
  // 300 characters typed, 255 kept. Each å is two bytes, so the returned string is 510 bytes long
  // and a cut by bytes would fail here.
  EXPECT_EQ(dlg.Reason(), QString(255, QChar(u'å')).toStdString());
}

// ---------------------------------------------------------------------------
// The price-group dialog and the real chooser of a main group

TEST_F(SmallDialogs, PriceGroupChooserCancelKeepsTheGroupAndRemoveChoiceClearsIt) {
  // The two groups differ in name and class, so a mix-up between main group and sub group would
  // show in the texts.
  const std::int32_t home = HomePackedGroup("Heime EPLE", 4);
  const std::int32_t other = HomePackedGroup("Heime EPLE 2", 5);
  TLeveringSetPrisGrupper dlg(nullptr, 60, home, other, "EPLE");
  dlg.show();
  ASSERT_EQ(dlg.PrisGruppe(0).Fp, home);

  // Cancel: the dialog keeps the group it showed, and OK passes it on.
  WhenModal<TdbSelectForm>([](TdbSelectForm* d) { d->CloseBtn->click(); });
  // A click on the edit opens the chooser, which is why its answer is registered one step earlier.
  QTest::mouseClick(dlg.EPrisGruppe1, Qt::LeftButton);
  Settle();
  EXPECT_EQ(dlg.PrisGruppe(0).Fp, home);
  EXPECT_EQ(dlg.PrisGruppe(0).Navn, "Heime EPLE");
  EXPECT_EQ(dlg.EPrisGruppe1->GetStr(), "Heime EPLE");
  // The label shows the class of the chosen group, 4 for this record, and must survive the cancel
  // along with the name.
  EXPECT_EQ(dlg.LSortering1->text().toStdString(), KlasseGroupText(CurrentLan, 4));

  // Remove choice: the group is cleared and the edit invites a click.
  WhenModal<TdbSelectForm>([](TdbSelectForm* d) {
    EXPECT_TRUE(d->BtnRemove->isVisible());
    d->BtnRemove->click();
  });
  QTest::mouseClick(dlg.EPrisGruppe1, Qt::LeftButton);
  Settle();
  EXPECT_EQ(dlg.PrisGruppe(0).Fp, 0);
  EXPECT_EQ(dlg.PrisGruppe(0).Navn, "");
  EXPECT_EQ(dlg.EPrisGruppe1->GetStr(), "(Click to select)");
  // The class text belongs to the group and goes when the group goes.
  EXPECT_EQ(dlg.LSortering1->text().toStdString(), "");
  // The sub group was not touched.
  EXPECT_EQ(dlg.PrisGruppe(1).Fp, other);
}

}  // namespace
