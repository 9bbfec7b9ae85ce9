// Link tables (against a real StandInServer) and in-memory tables.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/LinkTables.h"
#include "foundation/entity/RecordHeader.h"
#include "testsupport/LinkFixture.h"
#include "testsupport/StandIn.h"

using linktest::FakeView;
using testsupport::ScriptedPeer;

namespace {

const std::string kAdminPassword = "Admin-Pw-1";
constexpr std::int32_t kMedlemSize = 3390;
constexpr std::int32_t kLeveringSize = 2662;
// The smallest stored record here, yet it still has room for the test name, which takes 11 bytes
// from offset 49 and so ends before offset 60.
constexpr std::int32_t kLinkSize = 65;
constexpr std::int32_t kVirtualSize = 80;
constexpr std::size_t kNameAt = 49;  // a short string of 10 characters in every test record

using Buffer = std::vector<std::uint8_t>;

// Both overloads return a copy of the header. Changing that copy does nothing to the record until
// PutRecordHeader stores it again.
TRecordHeader H(const Buffer& b) { return RecordHeaderOf(b.data()); }
TRecordHeader H(const void* b) { return RecordHeaderOf(b); }

// Works on a raw pointer, so the record must reach at least past the name field; its size is not
// checked.
std::string NameOf(const void* record) {
  ShortStr<10> s;
  std::memcpy(&s, static_cast<const std::uint8_t*>(record) + kNameAt, sizeof s);
  return s.get();
}

void SetName(void* record, const std::string& name) {
  ShortStr<10> s;
  s.set(name);
  std::memcpy(static_cast<std::uint8_t*>(record) + kNameAt, &s, sizeof s);
}

// An edit form as the table objects see it; its controls hold Name (when
// set).
class FakeEditForm : public TRecordEditForm {
 public:
  // Takes its own copy of the record, so later changes to the caller's buffer do not show in the
  // form.
  FakeEditForm(const void* record, std::int32_t size)
      : buffer(static_cast<const std::uint8_t*>(record),
               static_cast<const std::uint8_t*>(record) + size) {}
  // Hands out the form's own buffer for writing. The table stores into it, which is how the tests
  // later read the new record's number from the form.
  void* EditRecord() override { return buffer.data(); }
  // Applies the form's name to a copy and compares that with the original, so Record itself is
  // never modified. With an empty name the result is false, since nothing is applied.
  bool IsChanged(const void* Record) override {
    Buffer copy(static_cast<const std::uint8_t*>(Record),
                static_cast<const std::uint8_t*>(Record) + buffer.size());
    FormToRecord(copy.data());
    return std::memcmp(copy.data(), Record, copy.size()) != 0;
  }
  void FormToRecord(void* Record) override {
    // An empty name stands for a control the user did not touch, so the record keeps the name it
    // has.
    if (!name.empty()) SetName(Record, name);
  }
  void ShowForm() override { shown = true; }
  void SetTextButtonCaption(const std::string& Caption) override { textCaption = Caption; }

  Buffer buffer;
  std::string name;
  bool shown = false;
  std::string textCaption;
  std::int32_t top = 0, left = 0;
};

// A target table whose records open in fake edit forms, and whose full
// print records which record it printed.
class FormTable : public TdbView {
 public:
  using TdbView::TdbView;
  // The returned pointer is not owned by the caller; the forms vector keeps the object. Because it
  // holds unique_ptrs, earlier form pointers stay valid when the vector grows.
  TRecordEditForm* CreateEditFormFor(TEntityWindow*, TEntityViewForm*, std::int32_t Top,
                                     std::int32_t Left, void* Record,
                                     const std::string&) override {
    forms.push_back(std::make_unique<FakeEditForm>(Record, RecordSize));
    forms.back()->top = Top;
    forms.back()->left = Left;
    return forms.back().get();
  }
  bool PrintRecord(TEntityWindow*, TEntityPrint*, const void* Record, bool) override {
    // Keeps only the number, which is enough to show whether the link or its target was sent to
    // print.
    printed.push_back(HeaderRecNo(Record));
    return true;
  }
  std::vector<std::unique_ptr<FakeEditForm>> forms;
  std::vector<std::int32_t> printed;
};

// An overview over the link table.
class FakeViewForm : public TEntityViewForm {
 public:
  TLinkView* ViewGrid() override { return grid; }
  std::int32_t CurrentLineFp() override { return currentFp; }
  // Together with FormTop this gives the place that a form opened from the overview is offset
  // from: 100 and 50 become 120 and 70 in the copy test.
  std::int32_t FormLeft() override { return 100; }
  std::int32_t FormTop() override { return 50; }
  TLinkView* grid = nullptr;
  // Zero means that no line is current, and copying then does nothing.
  std::int32_t currentFp = 0;
};

}  // namespace

// ---------------------------------------------------------------------------
// Link tables against a real StandInServer

class LinkTable : public linktest::LinkFixture {
 protected:
  // The parent and target tables are created first because the link table is given plain pointers
  // to both. All three must be in TableList before BindTableNumbers, which takes no arguments and
  // works on that list.
  void SetUp() override {
    LinkFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartProgramAsAdmin(server, kAdminPassword, 1));
    parents = std::make_unique<TdbView>(nullptr, "Medlem", kMedlemSize);
    targets = std::make_unique<FormTable>(nullptr, "Levering", kLeveringSize);
    links = std::make_unique<TdbTable>(nullptr, parents.get(), targets.get(), "SproytLink",
                                       kLinkSize);
    // The casts give the braced list one element type, as the three pointers have different
    // classes.
    for (TdbView* t : {parents.get(), static_cast<TdbView*>(targets.get()),
                       static_cast<TdbView*>(links.get())})
      TableList.Add(t);
    ASSERT_TRUE(TdbView::BindTableNumbers());
    ASSERT_GT(links->TableNo, 0);
    // A second connection, used only to ask about locks from the outside, so that the answer does
    // not come from the state of the link under test.
    ASSERT_TRUE(other.Open(server.Port(), kAdminPassword));
    grid.ctl.OversiktNr = 1;
  }

  // Undoes SetUp in reverse. The link table goes before the tables it points to, and the list is
  // cleared so the next test finds no pointers to destroyed tables. dBLink is reset before the
  // base class takes the link down.
  void TearDown() override {
    other.Close();
    links.reset();
    targets.reset();
    parents.reset();
    TableList.Clear();
    dBLink = nullptr;
    LinkFixture::TearDown();
  }

  // A stored record of a table, with a name.
  std::int32_t Add(TdbView& table, const std::string& name) {
    Buffer r(static_cast<std::size_t>(table.RecordSize));
    table.InitRecord(r.data());
    SetName(r.data(), name);
    // Stores the record and writes its new number into r, from where the next line returns it. An
    // EXPECT is used because the function returns a value.
    EXPECT_TRUE(table.WriteRecord(r.data()));
    return H(r).RecNo;
  }

  // A stored link record.
  std::int32_t AddLink(std::int32_t parentFp, std::int32_t targetFp) {
    Buffer l(kLinkSize);
    links->InitRecord(l.data());
    TRecordHeader h = H(l);
    // The header is changed in a copy and then put back. LinkKey1 names the parent record and
    // LinkKey2 the target.
    h.LinkKey1 = parentFp;
    h.LinkKey2 = targetFp;
    PutRecordHeader(l.data(), h);
    EXPECT_TRUE(links->WriteRecord(l.data()));
    return H(l).RecNo;
  }

  Buffer Read(TdbView& table, std::int32_t fp) {
    Buffer r(static_cast<std::size_t>(table.RecordSize));
    // Without this a record already in the cache could answer, and the test would not see what the
    // server holds. The result of the read is not checked, so use it for records that exist.
    table.Cache.Clear();
    table.GetRecord(fp, r.data());
    return r;
  }

  // Asks over the second connection, so the answer is the server's own view of the lock.
  bool Locked(const TdbView& table, std::int32_t fp) {
    return other.link->IsRecordLocked(table.TableNo, fp);
  }

  testsupport::StandIn server;
  linktest::SecondClient other;
  std::unique_ptr<TdbView> parents;
  std::unique_ptr<FormTable> targets;
  std::unique_ptr<TdbTable> links;
  FakeView grid;
};

// Follows a new link through its whole life: the grid supplies the keys, the link table opens a
// form for the target, SaveLink stores both records, and the stored link is then loaded, changed
// and saved again.
TEST_F(LinkTable, ALinkWithoutTargetOpensANewTargetAndSavingStoresTargetThenLink) {
  const std::int32_t parentFp = Add(*parents, "Ola");
  // The grid's three values become the link keys of the new record. L2 as 0 says that there is no
  // target yet, and L3 is carried along unchanged into LinkKey3.
  grid.ctl.L1 = parentFp;
  grid.ctl.L2 = 0;
  grid.ctl.L3 = 4;
  grid.lines.SetHeader("AS0510Navn");
  // An existing line, so that the insertion after the form's row can be told from one at the top
  // or in an empty grid.
  grid.lines.AddLine("Gammel", 999);
  Buffer l(kLinkSize);
  ASSERT_TRUE(links->InitNewRecord("", l.data(), &grid));
  EXPECT_EQ(H(l).LinkKey1, parentFp);
  EXPECT_EQ(H(l).LinkKey2, 0);
  EXPECT_EQ(H(l).LinkKey3, 4);

  // The call is made on the link table, but the form comes from the target table and edits a
  // target record. The link itself travels along in LinkSource.
  TRecordEditForm* made = links->CreateEditFormFor(nullptr, nullptr, 10, 20, l.data(), "");
  ASSERT_NE(made, nullptr);
  // Valid because FormTable creates no other kind of form.
  auto* form = static_cast<FakeEditForm*>(made);
  EXPECT_EQ(H(form->EditRecord()).RecNo, 0);  // a new target record
  EXPECT_TRUE(TdbView::IsActive(form->EditRecord()));
  ASSERT_NE(form->LinkSource, nullptr);
  EXPECT_EQ(form->LinkSource->LinkTable, links.get());
  EXPECT_EQ(form->LinkSource->ParentFp, parentFp);
  EXPECT_EQ(NameOf(form->LinkSource->ParentRecord.data()), "Ola");
  // Still byte for byte the record that went in: opening the form stores nothing.
  EXPECT_EQ(form->LinkSource->LinkRecord, l);
  EXPECT_EQ(form->textCaption, "&Tekst");

  // Saved from the grid: the target first, then the link with its Fp.
  form->name = "Levert";
  // With IsNew set, saving inserts a line after SourceRow; the second save further down leaves it
  // unset and replaces the line instead.
  form->IsNew = true;
  form->SourceGrid = &grid;
  form->SourceRow = 0;
  // The target has to be stored first because the link needs its number: LinkKey2 is 0 until the
  // target's write has returned one.
  ASSERT_TRUE(links->SaveLink(form));
  const std::int32_t targetFp = H(form->EditRecord()).RecNo;
  ASSERT_GT(targetFp, 0);
  EXPECT_EQ(NameOf(Read(*targets, targetFp).data()), "Levert");
  EXPECT_FALSE(Locked(*targets, targetFp));

  const TRecordHeader saved = H(form->LinkSource->LinkRecord);
  ASSERT_GT(saved.RecNo, 0);
  const TRecordHeader stored = H(Read(*links, saved.RecNo));
  EXPECT_EQ(stored.LinkKey1, parentFp);
  EXPECT_EQ(stored.LinkKey2, targetFp);
  EXPECT_EQ(stored.LinkKey3, 4);
  EXPECT_TRUE(stored.Flags & RecFlagActive);
  EXPECT_FALSE(Locked(*links, saved.RecNo));

  // Its line went into the grid after the form's row, as the only selected one.
  ASSERT_EQ(grid.lines.Count(), 2);
  EXPECT_EQ(grid.lines.GetFp(1), saved.RecNo);
  EXPECT_NE(grid.lines.GetLineText(1).find(std::to_string(saved.RecNo)), std::string::npos);
  EXPECT_TRUE(grid.lines.IsSelected(1));
  EXPECT_EQ(grid.lines.SelectedCount(), 1);
  // The form now points at its own line, so that another save would find that line and not the old
  // one at row 0.
  EXPECT_EQ(form->SourceRow, 1);

  // The link opened again: browsing loads link and target with their locks;
  // saving replaces its line.
  FakeEditForm again(form->EditRecord(), kLeveringSize);
  // Fills the form's buffer with the target and builds a LinkSource with link and parent. Both
  // link and target are locked, since either may be changed by the save.
  ASSERT_TRUE(links->LoadLinkAndTarget(saved.RecNo, &again));
  EXPECT_TRUE(TdbView::IsLockedByMe(again.EditRecord()));
  EXPECT_EQ(NameOf(again.EditRecord()), "Levert");
  ASSERT_NE(again.LinkSource, nullptr);
  EXPECT_TRUE(TdbView::IsLockedByMe(again.LinkSource->LinkRecord.data()));
  EXPECT_EQ(NameOf(again.LinkSource->ParentRecord.data()), "Ola");
  EXPECT_TRUE(Locked(*links, saved.RecNo));
  EXPECT_TRUE(Locked(*targets, targetFp));
  again.name = "Endret";
  again.SourceGrid = &grid;
  again.SourceRow = 1;
  ASSERT_TRUE(links->SaveLink(&again));
  EXPECT_EQ(grid.lines.Count(), 2);
  EXPECT_EQ(grid.lines.GetFp(1), saved.RecNo);
  EXPECT_EQ(NameOf(Read(*targets, targetFp).data()), "Endret");
  EXPECT_FALSE(Locked(*links, saved.RecNo));
  EXPECT_FALSE(Locked(*targets, targetFp));

  // A link number that does not exist gives false instead of a half-filled form.
  EXPECT_FALSE(links->LoadLinkAndTarget(99999, &again));
}

// Copying stores a copy of both records before the form opens, so cancelling has something to
// clean up. The link copy is removed, while the target copy remains as an ordinary active record.
TEST_F(LinkTable, CancellingACopiedLinkDeletesTheLinkCopyAndKeepsTheTargetCopy) {
  const std::int32_t parentFp = Add(*parents, "Ola");
  const std::int32_t targetFp = Add(*targets, "Original");
  const std::int32_t linkFp = AddLink(parentFp, targetFp);
  FakeViewForm overview;
  overview.grid = &grid;
  overview.currentFp = linkFp;

  // Starts from the overview's current line, which is a link, and ends with a shown form for the
  // copied target.
  links->CopySelectedRecord(&overview);
  ASSERT_EQ(targets->forms.size(), 1u);
  FakeEditForm& form = *targets->forms[0];
  EXPECT_TRUE(form.shown);
  EXPECT_TRUE(form.IsNew);
  // The form counts as new although its records already have numbers, because the copies were
  // stored before it opened.
  EXPECT_TRUE(form.NumberedOnOpen);
  EXPECT_EQ(form.SourceFp, linkFp);
  EXPECT_EQ(form.left, 120);
  EXPECT_EQ(form.top, 70);
  ASSERT_NE(form.LinkSource, nullptr);

  const TRecordHeader linkCopy = H(form.LinkSource->LinkRecord);
  ASSERT_GT(linkCopy.RecNo, 0);
  EXPECT_NE(linkCopy.RecNo, linkFp);
  EXPECT_TRUE(linkCopy.Flags & RecFlagCopy);
  EXPECT_EQ(linkCopy.LinkKey1, parentFp);
  // The copied link must point at the copied target. If it kept the old key, editing the copy
  // would change the original's target.
  const std::int32_t targetCopy = linkCopy.LinkKey2;
  ASSERT_GT(targetCopy, 0);
  EXPECT_NE(targetCopy, targetFp);
  EXPECT_EQ(H(form.EditRecord()).RecNo, targetCopy);
  EXPECT_TRUE(H(form.EditRecord()).Flags & RecFlagCopy);
  EXPECT_EQ(NameOf(form.EditRecord()), "Original");
  EXPECT_TRUE(Locked(*links, linkCopy.RecNo));  // stored keeping its lock
  EXPECT_TRUE(Locked(*targets, targetCopy));    // read with lock for the form

  // Called without a SaveLink before it, which is what makes this a cancel.
  links->CloseLink(&form);
  Buffer gone(static_cast<std::size_t>(links->RecordSize));
  // The copy could still be in the cache and be returned from there although the server has
  // deleted it.
  links->Cache.Clear();
  EXPECT_FALSE(links->GetRecord(linkCopy.RecNo, gone.data()));  // the link copy is gone
  const Buffer kept = Read(*targets, targetCopy);
  EXPECT_TRUE(TdbView::IsActive(kept.data()));  // the target copy stays
  EXPECT_EQ(NameOf(kept.data()), "Original");
  EXPECT_FALSE(Locked(*targets, targetCopy));
  EXPECT_TRUE(TdbView::IsActive(Read(*links, linkFp).data()));  // the original is untouched

  // Without a current line nothing is copied.
  overview.currentFp = 0;
  links->CopySelectedRecord(&overview);
  // The count is still the one form from the first copy.
  EXPECT_EQ(targets->forms.size(), 1u);
}

TEST_F(LinkTable, ALinkWhoseRecordsCannotBeReadOpensNoForm) {
  const std::int32_t parentFp = Add(*parents, "Ola");
  Buffer parent(kMedlemSize);
  // Locks the parent on purpose, through the same link, so that the failing call below has a lock
  // to give back.
  ASSERT_TRUE(parents->ReadAndLock(parentFp, parent.data()));
  // Removes the locked copy from the cache, so that the call below has to fetch the parent itself.
  parents->Cache.Clear();
  ASSERT_TRUE(Locked(*parents, parentFp));

  // The target does not exist: no form, and the parent's lock is given back.
  Buffer l(kLinkSize);
  links->InitRecord(l.data());
  TRecordHeader h = H(l);
  h.LinkKey1 = parentFp;
  h.LinkKey2 = 99999;
  PutRecordHeader(l.data(), h);
  // Returns null before any form is made. The lock check after it matters because a parent left
  // locked here would stay closed to other clients.
  EXPECT_EQ(links->CreateEditFormFor(nullptr, nullptr, 0, 0, l.data(), ""), nullptr);
  EXPECT_FALSE(Locked(*parents, parentFp));

  // The parent does not exist.
  h.LinkKey1 = 88888;
  // Key 0 asks for a new target, which needs no read, so the missing parent is the only thing that
  // can fail this time.
  h.LinkKey2 = 0;
  PutRecordHeader(l.data(), h);
  EXPECT_EQ(links->CreateEditFormFor(nullptr, nullptr, 0, 0, l.data(), ""), nullptr);
  EXPECT_TRUE(targets->forms.empty());
}

// Both operations receive a link record but follow its LinkKey2, so the caption and the printed
// number tell about the target.
TEST_F(LinkTable, TheTextButtonAndThePrintActOnTheTarget) {
  const std::int32_t parentFp = Add(*parents, "Ola");
  const std::int32_t plain = Add(*targets, "Uten");
  const std::int32_t withText = Add(*targets, "Med");
  std::string textRecord;
  // Gives a text record with a header for the target even though no text exists yet; only that
  // header is passed on to the write.
  ASSERT_TRUE(link->ReadRecordText(targets->TextKey, withText, 1, textRecord));
  std::string textHeader = textRecord.substr(0, RecordHeaderSize);
  ASSERT_TRUE(link->WriteRecordText(textHeader.data(), "Notat"));

  Buffer l1(kLinkSize), l2(kLinkSize);
  const std::int32_t link1 = AddLink(parentFp, plain);
  const std::int32_t link2 = AddLink(parentFp, withText);
  ASSERT_TRUE(links->GetRecord(link1, l1.data()));
  ASSERT_TRUE(links->GetRecord(link2, l2.data()));
  FakeEditForm form(l1.data(), kLinkSize);
  // The same form is used for both links, so the change of caption can only come from the record
  // passed in.
  links->UpdateTextButton(&form, l1.data());
  EXPECT_EQ(form.textCaption, "&Tekst");
  links->UpdateTextButton(&form, l2.data());
  EXPECT_EQ(form.textCaption, "&Tekst(*)");
  CurrentLan = 2;
  links->UpdateTextButton(&form, l2.data());
  EXPECT_EQ(form.textCaption, "&Text(*)");
  CurrentUser.CompressionLevel = 3;  // the question is not asked at level 3
  // The target still has its text, but the caption loses its (*): without asking, the button
  // cannot show that a text exists.
  links->UpdateTextButton(&form, l2.data());
  CurrentUser.CompressionLevel = 0;
  EXPECT_EQ(form.textCaption, "&Text");

  EXPECT_TRUE(links->PrintRecord(nullptr, nullptr, l2.data(), false));
  // One entry holding the target's number; the link's own number never reaches the print.
  EXPECT_EQ(targets->printed, std::vector<std::int32_t>{withText});
}

// Needs no server or link: AfterBind and the key setters work on the objects alone. The target is
// declared first so that it outlives the two link tables pointing to it.
TEST(LinkTableUnbound, AfterBindTakesTheTargetsDocKeyWhenItHasNone) {
  TdbView target(nullptr, "Levering", kLeveringSize);
  target.DocKey = 42;
  TdbTable withOwn(nullptr, nullptr, &target, "DocLink", kLinkSize);
  TdbTable without(nullptr, nullptr, &target, "DocLink2", kLinkSize);
  withOwn.DocKey = 5;
  // A table's own key wins, so 5 stays. The other table has none and takes 42 from the target.
  withOwn.AfterBind();
  without.AfterBind();
  EXPECT_EQ(withOwn.DocKey, 5);
  EXPECT_EQ(without.DocKey, 42);

  // InitNewRecord without a grid leaves the link keys 0; the link keys are
  // set by their own operations.
  Buffer l(kLinkSize);
  ASSERT_TRUE(without.InitNewRecord("", l.data(), nullptr));
  EXPECT_EQ(H(l).LinkKey1, 0);
  // SetParentFp writes LinkKey1 and SetTargetFp writes LinkKey2. The third key has to stay 0,
  // which shows that neither call touches its neighbours.
  without.SetParentFp(11, l.data());
  without.SetTargetFp(22, l.data());
  EXPECT_EQ(H(l).LinkKey1, 11);
  EXPECT_EQ(H(l).LinkKey2, 22);
  EXPECT_EQ(H(l).LinkKey3, 0);
}

// ---------------------------------------------------------------------------
// In-memory tables

class VirtualTable : public linktest::LinkFixture {
 protected:
  // Connects a real link to a scripted peer that counts requests. The tests can then prove that
  // the in-memory table never uses the link, instead of merely having none to use.
  void SetUp() override {
    LinkFixture::SetUp();
    CurrentUser.Name.set("Kari");
    Connect(peer.Port());
    dBLink = link.get();  // a link exists, but nothing may reach it
    table = std::make_unique<TVirtualdBView>(nullptr, "Arbeidsliste", kVirtualSize);
  }
  // The table is destroyed while the link still exists, and dBLink is cleared before the base
  // class removes the link it points to.
  void TearDown() override {
    table.reset();
    dBLink = nullptr;
    LinkFixture::TearDown();
  }

  // InitRecord leaves the number at 0, which asks the table for the first free entry; the number
  // chosen comes back in the buffer.
  std::int32_t WriteNew(const std::string& name) {
    Buffer r(kVirtualSize);
    table->InitRecord(r.data());
    SetName(r.data(), name);
    EXPECT_TRUE(table->WriteRecord(r.data()));
    return H(r).RecNo;
  }

  ScriptedPeer peer;
  std::unique_ptr<TVirtualdBView> table;
};

TEST_F(VirtualTable, NewRecordsTakeTheFirstFreeNumber) {
  EXPECT_EQ(table->Count(), 1);  // the blank entry 0
  EXPECT_EQ(WriteNew("En"), 1);
  EXPECT_EQ(WriteNew("To"), 2);
  EXPECT_EQ(WriteNew("Tre"), 3);
  EXPECT_EQ(table->Count(), 4);

  Buffer r(kVirtualSize);
  ASSERT_TRUE(table->GetRecord(2, r.data()));
  // Frees the entry and also clears flags and number in the caller's buffer, so that the same
  // buffer no longer passes for a stored record.
  ASSERT_TRUE(table->DeleteRecordBuffer(r.data(), 0, 0));
  EXPECT_EQ(H(r).Flags, 0);
  EXPECT_EQ(H(r).RecNo, 0);
  EXPECT_FALSE(table->GetRecord(2, r.data()));  // freed
  // Entries 1 and 3 are in use, so the new record takes the gap at 2 and the list does not grow.
  EXPECT_EQ(WriteNew("Fire"), 2);
  EXPECT_EQ(table->Count(), 4);
  ASSERT_TRUE(table->GetRecord(2, r.data()));
  EXPECT_EQ(NameOf(r.data()), "Fire");

  // The blank entry, the position just past the last one, a negative number and one far outside.
  // All are refused alike, and the number in the buffer is cleared.
  for (std::int32_t fp : {0, 4, -1, 100}) {
    SCOPED_TRACE(fp);
    EXPECT_FALSE(table->GetRecord(fp, r.data()));
    EXPECT_EQ(H(r).RecNo, 0);
    EXPECT_FALSE(table->ReadAndLock(fp, r.data()));
  }
  EXPECT_EQ(peer.RequestCount(), 0u);
}

TEST_F(VirtualTable, TheLockBitFollowsReadsAndWrites) {
  const std::int32_t fp = WriteNew("En");
  Buffer r(kVirtualSize);
  ASSERT_TRUE(table->ReadAndLock(fp, r.data()));
  EXPECT_TRUE(TdbView::IsLockedByMe(r.data()));
  SetName(r.data(), "Endret");
  // Updates the entry but leaves the lock bit in the caller's buffer, unlike the WriteRecord that
  // follows.
  ASSERT_TRUE(table->WriteKeepLock(r.data()));
  EXPECT_TRUE(TdbView::IsLockedByMe(r.data()));
  ASSERT_TRUE(table->WriteRecord(r.data()));  // overwrites the entry
  EXPECT_FALSE(TdbView::IsLockedByMe(r.data()));
  Buffer g(kVirtualSize);
  ASSERT_TRUE(table->GetRecord(fp, g.data()));
  EXPECT_FALSE(TdbView::IsLockedByMe(g.data()));
  EXPECT_EQ(NameOf(g.data()), "Endret");
  // The blank entry and one record: writing with an existing number overwrites the entry instead
  // of adding another.
  EXPECT_EQ(table->Count(), 2);

  ASSERT_TRUE(table->ReadAndCheckLock(fp, r.data()));
  // Clears the lock bit in the caller's own buffer, which is where the next check looks.
  EXPECT_TRUE(table->UnlockRecord(r.data()));
  EXPECT_FALSE(TdbView::IsLockedByMe(r.data()));

  // A RecNo outside the list is refused and changes nothing.
  for (std::int32_t recNo : {2, 9, -1}) {
    SCOPED_TRACE(recNo);
    Buffer bad(kVirtualSize);
    table->InitRecord(bad.data());
    // With two entries the valid numbers are 0, for a new record, and 1. The value 2 is therefore
    // the nearest refused one, as a caller may not choose a new number itself.
    SetHeaderRecNo(bad.data(), recNo);
    EXPECT_FALSE(table->WriteRecord(bad.data()));
  }
  EXPECT_EQ(table->Count(), 2);

  std::string line;
  SetHeaderRecNo(r.data(), 0);
  // Number 0 appends here too, and the buffer gets 2. The line is a fixed text, as there is no
  // server to build a view line.
  ASSERT_TRUE(table->SaveRecord(r.data(), 1, line));
  EXPECT_EQ(H(r).RecNo, 2);
  EXPECT_EQ(line, "Hmmm");
  SetHeaderRecNo(r.data(), 7);
  EXPECT_FALSE(table->SaveRecord(r.data(), 1, line));
  EXPECT_EQ(line, "ERROR");
  EXPECT_EQ(peer.RequestCount(), 0u);
}

TEST_F(VirtualTable, ReadNextWalksTheEntriesFromOne) {
  WriteNew("En");
  WriteNew("To");
  std::vector<std::string> names;
  // A start below the first entry is allowed; the walk then begins at entry 1.
  std::int32_t pos = -5;
  Buffer r(kVirtualSize);
  // Each call returns the entry at pos and leaves pos one past it, so after reading entry 2 the
  // position is 3. This differs from the server link, where the position stays at the record
  // found.
  while (table->ReadNext(pos, 0, 1, r.data())) {
    names.push_back(NameOf(r.data()));
    EXPECT_FALSE(TdbView::IsLockedByMe(r.data()));
    // Also stops the loop if the position ever failed to move forward.
    ASSERT_LE(names.size(), 2u);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"En", "To"}));
  EXPECT_EQ(pos, 3);
  pos = 2;
  // The second argument asks for the lock, so the same entry that came back unlocked in the loop
  // now carries the lock bit.
  ASSERT_TRUE(table->ReadNext(pos, 1, 1, r.data()));
  EXPECT_TRUE(TdbView::IsLockedByMe(r.data()));
  EXPECT_EQ(pos, 3);

  // An empty table: the blank entry 0 is never read.
  TVirtualdBView empty(nullptr, "Tom", kVirtualSize);
  pos = 0;
  EXPECT_FALSE(empty.ReadNext(pos, 0, 1, r.data()));
  EXPECT_EQ(peer.RequestCount(), 0u);
}

TEST_F(VirtualTable, DeletingARecordThatIsNotInTheListIsRefused) {
  const std::int32_t fp = WriteNew("En");
  Buffer r(kVirtualSize);
  // Unlike a write, a delete has no use for number 0, so it is refused together with numbers
  // outside the list.
  for (std::int32_t recNo : {0, 5, -2}) {
    SCOPED_TRACE(recNo);
    table->InitRecord(r.data());
    SetHeaderRecNo(r.data(), recNo);
    EXPECT_FALSE(table->DeleteRecordBuffer(r.data(), 0, 0));
    EXPECT_EQ(H(r).RecNo, recNo);  // the buffer is left as it was
  }
  ASSERT_NE(SystemErrorLog, nullptr);
  // Looks for the message about record 5, so a refused delete leaves a trace in the log as well as
  // returning false.
  EXPECT_NE(SystemErrorLog->GetMessages().find("record 5 is not in the in-memory table"),
            std::string::npos);

  ASSERT_TRUE(table->DeleteRecord(fp, 0, 0, 0, ""));
  EXPECT_FALSE(table->DeleteRecord(fp, 0, 0, 0, ""));  // already free
  std::string message = "x";
  // These start values, like the text above, are the opposite of what is expected, so the checks
  // show that the call sets all three.
  bool mayDelete = false, flag = true;
  // Says yes even though the record was deleted just above: the answer is given without looking
  // for the record.
  table->CheckDeleteOnServer(fp, message, mayDelete, flag);
  EXPECT_TRUE(mayDelete);
  EXPECT_FALSE(flag);
  EXPECT_TRUE(message.empty());
  EXPECT_EQ(peer.RequestCount(), 0u);
}

TEST_F(VirtualTable, NoRequestIsEverSentEvenWhenTheTableHasANumber) {
  // A number normally marks a table as bound to the server. Setting one shows that the in-memory
  // table stays local regardless of it.
  table->TableNo = 7;
  const std::int32_t fp = WriteNew("En");
  std::string text;
  std::int32_t a = 0, b = 0;
  EXPECT_FALSE(table->GetRecordXml(fp, text));
  EXPECT_FALSE(table->GetSysRecId(fp, a, b));
  // Zero although one record is stored: this is not the number of entries, which Count gives.
  EXPECT_EQ(table->RecordCount(), 0);
  // The temporary buffer lives until the end of the whole statement, so its pointer is valid
  // during the call.
  EXPECT_FALSE(table->ReadRecordMode2(fp, Buffer(kVirtualSize).data()));
  table->GetViewLine(1, fp, text);
  EXPECT_EQ(text, "Hmmm");
  TStrFpList list;
  EXPECT_FALSE(table->RequestList(1, 1, 1, 0, 0, 0, "", list, false));
  // The calls above only report failure or a fixed value; this count is what proves that none of
  // them reached the peer.
  EXPECT_EQ(peer.RequestCount(), 0u);
}
