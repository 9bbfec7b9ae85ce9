// The sorting table against a real StandInServer: a record comes back byte
// for byte, the settled lock by user level, the packing house of a new
// sorting, the server functions about sortings and batch numbers, the list
// of a machine's sortings, the line status kept by machine, and the
// overweight and group changes over the marked lines of an overview.

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "deliveries/MyLevering.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "records/labels/GradingStatusRecord.h"
#include "sorting/MySortering.h"
#include "sorting/SorteringGroupDlg.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/RawRecords.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::MakeZeroed;
using testsupport::WhenModal;

// The delivery table with a switch that makes its writes fail as a write the
// server refuses does.
class TLeveringRefusingWrites : public TdBLevering {
 public:
  using TdBLevering::TdBLevering;
  // While Refuse is on, the call returns before the base class is reached, so nothing is sent and
  // the stored delivery stays as it was. With it off, this is the ordinary delivery table.
  bool WriteRecord(void* Record) override {
    return Refuse ? false : TdBLevering::WriteRecord(Record);
  }
  // Off at the start because AddDelivery writes through this same table. A test turns it on only
  // after its deliveries are stored.
  bool Refuse = false;
};

// The tests write through the table objects but check results with raw reads over the link, so
// they compare what the server holds and not what a table object remembers. A second client, made
// on demand, shows whether a record's lock is free.
class SorteringTable : public testsupport::AdminSession {
 protected:
  // The delivery table handed over is the one with the refusing switch, so sorting code that
  // stores deliveries meets the switch as well.
  void AddTables() override {
    UseTable(dBFK, fk_);
    UseTable(dBLevering, levering_);
    UseTable(dBSortering, sortering_);
  }

  // The raw reads and queries below pass TableNo themselves, so a table without a number would
  // make their results meaningless. The user level is noted here because tests change that global.
  void AfterBind() override {
    ASSERT_GT(sortering_.TableNo, 0);
    ASSERT_GT(levering_.TableNo, 0);
    savedLevel_ = CurrentUser.Level;
  }

  // The second link goes before the socket it was made on, and both go before the base class ends
  // the session. The user level is global and would otherwise carry over into the next test.
  void TearDown() override {
    CurrentUser.Level = savedLevel_;
    view_.reset();
    other_.reset();
    otherSocket_.reset();
    AdminSession::TearDown();
  }

  // Stores a delivery and returns its record number, which the sortings use as LeveringFp. That is
  // a different key from the delivery number given in.
  std::int32_t AddDelivery(std::int32_t Number, double OverweightPercent = 0) {
    auto l = std::make_unique<TLeveringRecord>();
    levering_.InitRecord(l.get());
    l->LeveringNr = Number;
    l->OvervektProsent = OverweightPercent;
    l->KgEstimert = 200;
    l->Enhet.set("STORKASSE");
    EXPECT_TRUE(levering_.WriteRecord(l.get())) << Number;
    return l->Header.RecNo;
  }

  // A sorting of the day with the deliveries (record number, number).
  std::int32_t AddSorting(std::int32_t Day, const std::string& Main, const std::string& Machine,
                          std::vector<std::pair<std::int32_t, std::int32_t>> Deliveries = {},
                          std::int32_t Payment = 0) {
    auto s = std::make_unique<TSorteringRecord>();
    sortering_.InitRecord(s.get());
    s->Dato = Day;
    s->Hovedgruppe.set(Main);
    s->Undergruppe.set("AROMA");
    s->Maskin.set(Machine);
    // Any payment number other than 0 makes the sorting settled; the tests use 1, 3 and 7 for
    // this. The default 0 leaves it open.
    s->AvrekningBetaling = Payment;
    s->KgInnveid = 100;
    for (std::size_t i = 0; i < Deliveries.size(); ++i) {
      s->Levering[i].LeveringFp = Deliveries[i].first;
      s->Levering[i].LeveringNr = Deliveries[i].second;
      // Each delivery row counts 100 kg, so a delivery placed in two sortings has 200 kg sorted in
      // all.
      s->Levering[i].Kg = 100;
    }
    EXPECT_TRUE(sortering_.WriteRecord(s.get()));
    return s->Header.RecNo;
  }

  // Reads with 0 where LockedByOther passes 1, so looking at a sorting takes no lock and cannot
  // disturb the lock checks. A failed read fails the test and leaves a zeroed record.
  std::unique_ptr<TSorteringRecord> Sorting(std::int32_t Fp) {
    auto s = MakeZeroed<TSorteringRecord>();
    EXPECT_TRUE(link_->ReadRecord(sortering_.TableNo, Fp, 0, s.get(), sizeof *s));
    return s;
  }
  double DeliveryOverweight(std::int32_t Fp) {
    auto l = MakeZeroed<TLeveringRecord>();
    EXPECT_TRUE(link_->ReadRecord(levering_.TableNo, Fp, 0, l.get(), sizeof *l));
    return l->OvervektProsent;
  }

  // The second client is made at the first call and then kept, so locks it takes stay held between
  // calls. After both pointers are reset, the next call makes a new client.
  TLink& Other() {
    if (!other_) other_ = SecondLink(otherSocket_);
    EXPECT_NE(other_, nullptr);
    return *other_;
  }
  // This is more than a question: it tries to take the lock for the second client and keeps it
  // when it succeeds. True therefore means that nobody else held the record, and from then on the
  // first client finds it locked. Tests use it both to lock a record beforehand and to prove that
  // a lock was given back.
  bool LockedByOther(std::int32_t Fp) {
    auto s = MakeZeroed<TSorteringRecord>();
    return Other().ReadRecord(sortering_.TableNo, Fp, 1, s.get(), sizeof *s) &&
           (s->Header.Flags & RecFlagLocked) != 0;
  }

  // An overview grid with the sortings' lines, all marked.
  TView& Grid(const std::vector<std::int32_t>& Fps) {
    // The grid of an earlier call is destroyed here, so a reference from that call must not be
    // used afterwards.
    view_ = std::make_unique<TView>();
    // The same overview number is passed to GetViewLine when a test works out what a changed line
    // should look like.
    view_->ViewCtl.OversiktNr = 1;
    // The placeholder columns differ from a real sorting's line, so a line that was rewritten can
    // be told from one left alone.
    for (std::int32_t fp : Fps) view_->AddLine("old\told\told\told\told\told\told", fp);
    // Only the lines added so far are marked. A test that wants an unmarked line adds it to the
    // returned grid afterwards.
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(Fps.size()); ++i)
      view_->AddToSelection(i);
    return *view_;
  }

  std::int32_t savedLevel_ = 11;
  TdBFK fk_{nullptr};
  TLeveringRefusingWrites levering_{nullptr};
  TdBSortering sortering_{nullptr};
  std::unique_ptr<TView> view_;
  // Declared before the link that uses it, so that it is destroyed after that link.
  std::unique_ptr<TClientSocket> otherSocket_;
  std::unique_ptr<TLink> other_;
};

TEST_F(SorteringTable, EveryByteAfterTheHeaderComesBackFromTheServer) {
  auto s = std::make_unique<TSorteringRecord>();
  sortering_.InitRecord(s.get());
  auto* bytes = reinterpret_cast<std::uint8_t*>(s.get());
  // Neighbouring bytes get different values and the pattern repeats only after 256 bytes, so a
  // shifted or swapped field shows up. Byte 19 becomes 248 and byte 20 becomes 261 - 256 = 5. The
  // header is left out because it must keep what InitRecord set, and the write puts the record
  // number there.
  for (std::size_t i = sizeof(TRecordHeader); i < sizeof *s; ++i)
    bytes[i] = static_cast<std::uint8_t>(i * 13 + 1);
  // Texts the server lists must stay texts.
  s->MedlemNavn.set("Aas, Per");
  ASSERT_TRUE(sortering_.WriteRecord(s.get()));
  const auto back = Sorting(s->Header.RecNo);
  const auto* got = reinterpret_cast<const std::uint8_t*>(back.get());
  // The assertion stops at the first differing byte, which points to the field where the layouts
  // part instead of reporting every byte after it.
  for (std::size_t i = sizeof(TRecordHeader); i < sizeof *s; ++i)
    ASSERT_EQ(got[i], bytes[i]) << "byte " << i;
}

TEST_F(SorteringTable, ASettledSortingMayBeChangedAtLevelElevenOnly) {
  const std::int32_t settled = AddSorting(45000, "EPLE", "M1", {}, 1);
  const std::int32_t open = AddSorting(45000, "EPLE", "M1");
  auto s = MakeZeroed<TSorteringRecord>();
  struct Case {
    std::int32_t Level;
    bool Settled;
    bool May;
  };
  // Levels 11 and 10 stand on either side of the limit for a settled sorting. The open sorting is
  // tried at low levels too, to show that the level matters only once it is settled.
  const Case cases[] = {{11, true, true},  {10, true, false}, {3, true, false},
                        {11, false, true}, {3, false, true},  {8, false, true}};
  CurrentLan = 2;
  for (const Case& c : cases) {
    ASSERT_TRUE(sortering_.GetRecord(c.Settled ? settled : open, s.get()));
    CurrentUser.Level = c.Level;
    // Starts with a text so that an allowed change must empty the reason, not merely leave it
    // alone.
    std::string reason = "x";
    EXPECT_EQ(sortering_.CanEdit(nullptr, nullptr, s.get(), reason), c.May)
        << "level " << c.Level << (c.Settled ? " settled" : " open");
    EXPECT_EQ(reason, c.May ? "" : TdBSortering::SettledSortingText) << c.Level;
  }
}

TEST_F(SorteringTable, ANewSortingCarriesThePackingHouse) {
  // The login profile is global and TearDown puts back only the user level, so this test keeps a
  // copy and restores it at the end.
  const TLoginProfile saved = LoginProfile;
  auto s = std::make_unique<TSorteringRecord>();
  LoginProfile.SubPacker = true;
  LoginProfile.OwnGLN = 7080009999991;
  sortering_.InitRecord(s.get());
  EXPECT_EQ(s->PakkeriGln, 7080009999991);
  EXPECT_EQ(s->PakkeriNavn.get(), "Administrator Account");
  LoginProfile.SubPacker = false;
  // The same record is initialised again, so the packing house from the first round must be
  // overwritten, not just filled in where empty.
  sortering_.InitRecord(s.get());
  EXPECT_EQ(s->PakkeriGln, OwnPakkeri().Gln);
  // The name is compared by its first 30 characters; a shorter name is compared whole.
  EXPECT_EQ(s->PakkeriNavn.get(), OwnPakkeri().Name.substr(0, 30));
  EXPECT_EQ(s->Header.Flags & RecFlagActive, RecFlagActive);
  LoginProfile = saved;
}

TEST_F(SorteringTable, ServerFunctionsAboutSortingsAndBatchNumbers) {
  const std::int32_t d1 = AddDelivery(501);
  AddSorting(45000, "EPLE", "M1", {{d1, 501}});
  // Delivery 501 is in the second row here, so the functions must search past the first delivery
  // of a sorting.
  AddSorting(45010, "EPLE", "M1", {{AddDelivery(777), 777}, {d1, 501}});

  double kg = -1;
  EXPECT_TRUE(sortering_.GetSortedKg(d1, kg));
  EXPECT_DOUBLE_EQ(kg, 200);  // 100 kg in each sorting
  // Record number 0 gives false and also sets the kg to 0, replacing the 200 from the call before.
  // A delivery that exists but was never sorted gives false too.
  EXPECT_FALSE(sortering_.GetSortedKg(0, kg));
  EXPECT_EQ(kg, 0);
  EXPECT_FALSE(sortering_.GetSortedKg(AddDelivery(900), kg));

  struct Case {
    std::int32_t Number, First, Last;
    bool Sorted;
    std::int32_t Date;
  };
  // Delivery 501 was sorted on days 45000 and 45010. A period over both gives the later day, one
  // ending at 45005 gives 45000, and 45001 to 45009 falls between them and gives none. The 777
  // case ends on the sorting day itself, so the last day counts. Number 502 is in no sorting, and
  // the date is then 0.
  const Case cases[] = {{501, 44990, 45020, true, 45010}, {501, 44990, 45005, true, 45000},
                        {501, 45001, 45009, false, 0},    {777, 45000, 45010, true, 45010},
                        {502, 44000, 46000, false, 0}};
  for (const Case& c : cases) {
    std::int32_t i1 = 0, i2 = 0, i3 = 0;
    EXPECT_EQ(sortering_.IsDeliverySorted(c.Number, c.First, c.Last, i1, i2, i3), c.Sorted)
        << c.Number << " " << c.First << "-" << c.Last;
    EXPECT_EQ(i2, c.Date) << c.Number;
  }

  // With no batch number stored the first one is 1; after that it is the last stored number plus
  // one.
  EXPECT_EQ(sortering_.GetNextBatchNo(), 1);
  EXPECT_TRUE(sortering_.SetLastBatchNo(311829));
  EXPECT_EQ(sortering_.GetNextBatchNo(), 311830);
  EXPECT_EQ(sortering_.GetNextBatchNo(), 311830) << "asking does not use the number up";
  EXPECT_TRUE(sortering_.SetLastBatchNo(311830));
  EXPECT_EQ(sortering_.GetNextBatchNo(), 311831);
}

TEST_F(SorteringTable, TheListOfAMachinesSortingsByGroupAndPeriod) {
  // Each of the next three sortings misses the filter in one respect only: the group, the machine
  // or the day. The last one differs from this one just in letter case and must still be found.
  const std::int32_t a = AddSorting(45000, "EPLE", "CELOX1");
  AddSorting(45000, "PLOMME", "CELOX1");
  AddSorting(45000, "EPLE", "CELOX2");
  AddSorting(44999, "EPLE", "CELOX1");
  const std::int32_t b = AddSorting(45000, "eple", "celox1");
  TStrFpList list;
  ASSERT_TRUE(dBLink->RequestList(sortering_.TableNo, SorteringView::ListType, 1, 1, 0, 45000,
                                  45000, "||EPLE||CELOX1", list, false));
  std::vector<std::int32_t> fps;
  for (std::int32_t i = 0; i < list.Count(); ++i) fps.push_back(list.GetItem(i)->Fp);
  // Sorted because the order of the list is not what is tested; a was stored first and is expected
  // to have the lower record number.
  std::sort(fps.begin(), fps.end());
  EXPECT_EQ(fps, (std::vector<std::int32_t>{a, b}));
  const std::string header = list.GetHeader();
  for (const char* title : {"Tot", "Sortert", "Kl1", "Kl2", "Utkast"})
    EXPECT_NE(header.find(title), std::string::npos) << title << " in " << header;
  // Without a period every day of the machine and group.
  ASSERT_TRUE(dBLink->RequestList(sortering_.TableNo, SorteringView::ListType, 1, 1, 0, 0, 0,
                                  "||EPLE||CELOX1", list, false));
  // The sorting of day 44999 now joins the two from before, while the other group and the other
  // machine stay out.
  EXPECT_EQ(list.Count(), 3);
}

TEST_F(SorteringTable, TheLineStatusSentIsWhatTheMachineGivesBack) {
  auto sent = MakeZeroed<TGradingStatus>();
  auto* bytes = reinterpret_cast<std::uint8_t*>(sent.get());
  // Fills every field with a pattern, including the numbers with decimals, which may then hold
  // values that do not compare equal to themselves. That is why the blocks are compared by bytes
  // below. The machine and batch number are set afterwards, since the machine is the key the
  // status is kept under.
  for (std::size_t i = 0; i < sizeof *sent; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 5);
  sent->Maskin.set("CELOX1");
  sent->BatchNr.set("311830");
  std::int32_t i1 = 0, i2 = 0;
  std::string text;
  ASSERT_TRUE(dBLink->QueryDatabase2(sortering_.TableNo, SorteringFn::SendGradingStatus, i1, i2,
                                     text, sent.get(), sizeof *sent));
  // An empty text means the block was accepted. A refusal also returns true from the query, so the
  // text must be looked at to tell them apart.
  EXPECT_EQ(text, "");

  // Another screen asks by the machine's name (case and blanks aside).
  auto asked = MakeZeroed<TGradingStatus>();
  asked->Maskin.set(" celox1 ");
  i1 = i2 = 0;
  ASSERT_TRUE(dBLink->QueryDatabase2(sortering_.TableNo, SorteringFn::GradingStatus, i1, i2, text,
                                     asked.get(), sizeof *asked));
  // The whole block is compared, so the machine name asked with blanks and small letters must come
  // back as it was sent.
  EXPECT_EQ(std::memcmp(asked.get(), sent.get(), sizeof *sent), 0);

  // A machine that sent nothing: zeros but the machine asked for.
  auto none = MakeZeroed<TGradingStatus>();
  none->Maskin.set("CELOX2");
  ASSERT_TRUE(dBLink->QueryDatabase2(sortering_.TableNo, SorteringFn::GradingStatus, i1, i2, text,
                                     none.get(), sizeof *none));
  EXPECT_EQ(none->LeveringNr, 0);
  EXPECT_EQ(none->ProgressMax, 0);
  EXPECT_EQ(none->Utgang[0].Kg, 0);
  EXPECT_EQ(none->Maskin.get(), "CELOX2");

  // A block without machine is refused and stores nothing.
  auto blank = MakeZeroed<TGradingStatus>();
  // A number to recognise the block by: if it had been stored, the query for a blank machine below
  // would return 99 instead of 0.
  blank->LeveringNr = 99;
  ASSERT_TRUE(dBLink->QueryDatabase2(sortering_.TableNo, SorteringFn::SendGradingStatus, i1, i2,
                                     text, blank.get(), sizeof *blank));
  EXPECT_FALSE(text.empty()) << "refused with its reason";
  auto after = MakeZeroed<TGradingStatus>();
  ASSERT_TRUE(dBLink->QueryDatabase2(sortering_.TableNo, SorteringFn::GradingStatus, i1, i2, text,
                                     after.get(), sizeof *after));
  EXPECT_EQ(after->LeveringNr, 0);
}

TEST_F(SorteringTable, OverweightGoesToTheMarkedSortingsAndTheirDeliveries) {
  CurrentLan = 2;
  const std::int32_t d1 = AddDelivery(501), d2 = AddDelivery(502), d3 = AddDelivery(503);
  const std::int32_t free1 = AddSorting(45000, "EPLE", "M1", {{d1, 501}, {d2, 502}});
  const std::int32_t settled = AddSorting(45000, "EPLE", "M1", {{d3, 503}}, 7);
  const std::int32_t locked = AddSorting(45000, "EPLE", "M1");
  const std::int32_t unmarked = AddSorting(45000, "EPLE", "M1");
  TView& grid = Grid({free1, settled, locked});
  grid.AddLine("unmarked", unmarked);
  // The second client takes this lock before the change starts, so the first client must pass over
  // the sorting.
  ASSERT_TRUE(LockedByOther(locked));

  CurrentUser.Level = 10;
  // The result counts changed sortings, not deliveries: of the three marked, one is settled at
  // this level and one is locked, which leaves one.
  EXPECT_EQ(sortering_.SetOvervektProsent(nullptr, "EPLE", &grid, 2.5), 1);
  EXPECT_DOUBLE_EQ(Sorting(free1)->OvervektProsent, 2.5);
  EXPECT_DOUBLE_EQ(DeliveryOverweight(d1), 2.5);
  EXPECT_DOUBLE_EQ(DeliveryOverweight(d2), 2.5);
  EXPECT_DOUBLE_EQ(Sorting(settled)->OvervektProsent, 0);
  EXPECT_DOUBLE_EQ(DeliveryOverweight(d3), 0);
  EXPECT_DOUBLE_EQ(Sorting(locked)->OvervektProsent, 0);
  EXPECT_DOUBLE_EQ(Sorting(unmarked)->OvervektProsent, 0);
  // The user is told what was left.
  EXPECT_TRUE(MessageShown("1 sortings are settled and were not changed")) << LastMessage();
  EXPECT_TRUE(MessageShown("1 records were locked and not changed")) << LastMessage();
  // The changed line shows the stored record; the others as they were.
  std::string line;
  sortering_.GetViewLine(1, free1, line);
  EXPECT_EQ(grid.LineText(0), line);
  EXPECT_EQ(grid.LineText(1), "old\told\told\told\told\told\told");
  // No lock is left on the sortings this client read.
  EXPECT_TRUE(LockedByOther(free1));
  EXPECT_TRUE(LockedByOther(settled));

  // At level 11 the settled one is changed too. The other client lets go
  // of its locks first: the server frees a closed link's locks only when it
  // has noticed the close, which may come after the next request.
  ASSERT_TRUE(Other().UnlockRecord(sortering_.TableNo, free1));
  ASSERT_TRUE(Other().UnlockRecord(sortering_.TableNo, settled));
  other_.reset();
  otherSocket_.reset();
  CurrentUser.Level = 11;
  TView& again = Grid({settled});
  EXPECT_EQ(sortering_.SetOvervektProsent(nullptr, "EPLE", &again, 3), 1);
  EXPECT_DOUBLE_EQ(Sorting(settled)->OvervektProsent, 3);
  EXPECT_DOUBLE_EQ(DeliveryOverweight(d3), 3);
}

TEST_F(SorteringTable, OverweightAskedWhenNotGivenAndNothingWithoutMarks) {
  CurrentLan = 2;
  const std::int32_t fp = AddSorting(45000, "EPLE", "M1");
  // With no marks the call returns 0 without a dialog, since the percentage is given.
  TView& empty = Grid({});
  EXPECT_EQ(sortering_.SetOvervektProsent(nullptr, "EPLE", &empty, 2), 0);

  struct Case {
    const char* Typed;
    bool Ok;
    std::int32_t Count;
    double Stored;
  };
  // The cases build on each other, because the same sorting is used throughout. The first stores
  // 4.5, the next three must leave it there, and the last shows that a typed 0 is a real value and
  // is stored.
  const Case cases[] = {{"4.5", true, 1, 4.5}, {"abc", true, 0, 4.5}, {"", true, 0, 4.5},
                        {"9", false, 0, 4.5}, {"0", true, 1, 0}};
  for (const Case& c : cases) {
    TView& grid = Grid({fp});
    // The handler must be in place before the call, because the dialog holds the call until it is
    // closed.
    WhenModal<TMyInputShortStr>([&c](TMyInputShortStr* d) {
      EXPECT_EQ(d->LLabel->text(), "Prosent");
      d->MyEdit1->clear();
      QTest::keyClicks(d->MyEdit1, c.Typed);
      QTest::mouseClick(c.Ok ? d->BtnOK : d->BtnCancel, Qt::LeftButton);
    });
    // A percentage of 0 in the call means that the user is asked.
    EXPECT_EQ(sortering_.SetOvervektProsent(nullptr, "EPLE", &grid, 0), c.Count) << c.Typed;
    EXPECT_DOUBLE_EQ(Sorting(fp)->OvervektProsent, c.Stored) << c.Typed;
  }
  EXPECT_TRUE(MessageShown("The percentage is not a number")) << LastMessage();
  EXPECT_TRUE(LockedByOther(fp));
}

TEST_F(SorteringTable, OverweightErrorGivesTheLockBackWithoutStoringTheSorting) {
  CurrentLan = 2;
  const std::int32_t d1 = AddDelivery(501);
  const std::int32_t fp = AddSorting(45000, "EPLE", "M1", {{d1, 501}});
  TView& grid = Grid({fp});
  // Turned on after the delivery is stored, so the only write it stops is the one made by the
  // overweight change.
  levering_.Refuse = true;
  EXPECT_EQ(sortering_.SetOvervektProsent(nullptr, "EPLE", &grid, 5), 0);
  levering_.Refuse = false;
  EXPECT_DOUBLE_EQ(Sorting(fp)->OvervektProsent, 0);
  EXPECT_TRUE(MessageShown("1 records could not be saved")) << LastMessage();
  EXPECT_TRUE(LockedByOther(fp)) << "the sorting's lock was given back";
  auto l = MakeZeroed<TLeveringRecord>();
  // The change had locked both records by the time it failed, so the delivery is tried with a
  // locking read from the second client as well.
  EXPECT_TRUE(Other().ReadRecord(levering_.TableNo, d1, 1, l.get(), sizeof *l) &&
              (l->Header.Flags & RecFlagLocked) != 0)
      << "and the delivery's";
}

TEST_F(SorteringTable, GroupsOfTheMarkedSortingsSkippingSettledOnes) {
  CurrentLan = 2;
  const std::int32_t same = AddSorting(45000, "EPLE", "M1");      // EPLE / AROMA already
  const std::int32_t other = AddSorting(45000, "PLOMME", "M1");
  const std::int32_t settled = AddSorting(45000, "PLOMME", "M1", {}, 3);
  TView& grid = Grid({same, other, settled});
  CurrentUser.Level = 9;
  WhenModal<TSorteringGroupDlg>([](TSorteringGroupDlg* d) {
    d->FKHovedGruppe->SetItem("EPLE");
    d->FKUnderGruppe->SetItem("AROMA");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  // Only the second sorting counts: the first already has the chosen groups and the third is
  // settled at level 9.
  EXPECT_EQ(sortering_.SetGroups(nullptr, &grid), 1);
  EXPECT_EQ(Sorting(other)->Hovedgruppe.get(), "EPLE");
  EXPECT_EQ(Sorting(other)->Undergruppe.get(), "AROMA");
  EXPECT_EQ(Sorting(settled)->Hovedgruppe.get(), "PLOMME");
  EXPECT_TRUE(MessageShown("1 sortings are settled and were not changed")) << LastMessage();
  std::string line;
  sortering_.GetViewLine(1, other, line);
  EXPECT_EQ(grid.LineText(1), line);
  EXPECT_TRUE(LockedByOther(settled));

  // Cancel changes nothing.
  TView& again = Grid({same});
  WhenModal<TSorteringGroupDlg>([](TSorteringGroupDlg* d) {
    // A different group is chosen before cancelling, so a dialog that passed its choice on anyway
    // would be noticed.
    d->FKHovedGruppe->SetItem("PLOMME");
    QTest::mouseClick(d->BtnCancel, Qt::LeftButton);
  });
  EXPECT_EQ(sortering_.SetGroups(nullptr, &again), 0);
  EXPECT_EQ(Sorting(same)->Hovedgruppe.get(), "EPLE");
}

}  // namespace
