// Finishing a settlement and the accounting file against a real
// StandInServer with the document archive: the payment is written, the
// statement filed under "\AVREKNING\<member> AVREKNING\<year>" with its
// link to the payment, its bytes on the server; the accounting file is
// named by the accounting system and holds the payments between header and
// footer.

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QFile>

#include <filesystem>

#include "archive/MyDoc.h"
#include "records/archive/DocRecord.h"
#include "foundation/lib/Accounting.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/WorkFolder.h"
#include "records/settlement/PaymentRecord.h"
#include "settlement/tests/AvreknVelgFixture.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/UrlCatcher.h"

namespace {

using avrvelgtest::AvreknVelgFixture;

// Runs the settlement form on prepared replies and then checks what the run left behind in the
// tables, the work folder, the server's data folder and the URLs handed to the desktop. FormFor
// gives each test a form with all its lines selected, and RunSettlement is called with 6 to finish
// or 3 for the accounting file. After a finish, the payment record is read first, because its
// record number leads to the archived document, whose fields lead to the stored bytes.
class AvreknRunFinish : public AvreknVelgFixture {
 protected:
  void AddTables() override {
    UseTable(dbDoc, doc_);
    UseTable(dbDocIdx, idx_);
    AvreknVelgFixture::AddTables();
  }
  void AfterBind() override {
    AddCode("F1", "EPLE");
    aasen_ = AddGrower(201, "Aasen", "Kari", "", 4501);
    berg_ = AddGrower(202, "Berg", "Ola", "");
    // File URLs go to urls_ instead of the desktop. The handler points at a member of this
    // fixture, so BeforeClose must unset it.
    QDesktopServices::setUrlHandler("file", &urls_, "open");
  }
  void BeforeClose() override { QDesktopServices::unsetUrlHandler("file"); }

  std::unique_ptr<TAvreknVelg> FormFor(std::initializer_list<std::pair<std::int32_t, std::int32_t>> Lines) {
    auto form = OpenForm();
    // Stands in for the server's computation: Aasen gets 1000 kr and any other member 2000 kr,
    // both for 800 kg. The lambda captures the fixture, which must therefore outlive the form.
    form->Fetch = [this](TAvrekning& A) {
      const auto reply = Reply(A.Param.MedlemFp == aasen_ ? 1000 : 2000, 800);
      return A.ReadReply(reply.data(), reply.size());
    };
    form->ETittel->SetStr("Avregning");
    // The year of the settlement date is the last folder level of the archive path, here 2026.
    form->DAvrek->SetDayNumber(static_cast<std::int32_t>(EncodeDateValue(2026, 7, 10)));
    for (const auto& [nr, member] : Lines) AddListLine(*form, nr, member, "Dyrkar", 800);
    form->View1->SelectAll();
    return form;
  }

  TdbDoc doc_{nullptr};
  // The index keeps a pointer to doc_, so doc_ is declared first and destroyed last.
  TdbDocIdx idx_{nullptr, &doc_};
  testsupport::UrlCatcher urls_;
  std::int32_t aasen_ = 0, berg_ = 0;
};

TEST_F(AvreknRunFinish, FinishWritesPaymentAndFilesTheStatementWithItsLink) {
  auto form = FormFor({{41, 201}});
  {
    testsupport::MessageAnswerer ok(mrOk);
    form->RunSettlement(6);
    ASSERT_FALSE(ok.texts.empty());
    EXPECT_EQ(ok.texts[0].rfind("Marked ", 0), 0u) << ok.texts[0];
    EXPECT_EQ(ok.texts.size(), 1u) << ok.texts.back();
  }
  EXPECT_FALSE(form->AskOnClose());
  EXPECT_EQ(form->RunDone, 1);
  auto pay = std::make_unique<TPaymentRecord>();
  // The finish is expected to write the table's first payment, hence record 1.
  ASSERT_TRUE(link_->ReadRecord(payments_.TableNo, 1, 0, pay.get(), sizeof *pay));
  EXPECT_EQ(pay->MedlemFp, aasen_);
  EXPECT_EQ(pay->AvrekNr, 41);
  EXPECT_EQ(pay->PaymentType, PaymentKind::Settlement);
  // Title from the form, member number, settlement number padded to five digits, then the main
  // group: 201 and 41 give 201_00041.
  EXPECT_EQ(pay->Tittel.get(), "Avregning 201_00041 EPLE");
  // The reply splits the 1000 kr into 250 home-packed and 750 sorted, so only the sum gives back
  // the whole amount.
  EXPECT_DOUBLE_EQ(pay->Heimepakka + pay->Sortert, 1000);

  std::int32_t node = 0;
  ASSERT_TRUE(doc_.FindNodeByPath("\\AVREKNING\\201 AVREKNING\\2026", false, "", node));
  ASSERT_GT(node, 0);
  std::int32_t docFp = 0;
  ASSERT_TRUE(idx_.FindFirstDoc(pay->Header.RecNo, 11203, docFp));
  const TDocRecord d = Stored<TDocRecord>(doc_, docFp);
  EXPECT_EQ(d.ParentFp, node);
  EXPECT_EQ(d.Tittel.get(), "Avregning 201_00041 EPLE");
  EXPECT_EQ(d.Userfn.get(), "00041 - 201.PDF");
  const std::string local = work_.read("AVREKNING/00041 - 201.PDF");
  ASSERT_EQ(local.rfind("%PDF", 0), 0u);
  EXPECT_EQ(d.FileSize, static_cast<std::int64_t>(local.size()));
  // The server stores the document under its own ServerFileName, not under the name the user sees.
  QFile stored(QString::fromStdString(server_.DataFolder() + "/DOCS/" + d.ServerFileName.get()));
  ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
  EXPECT_EQ(stored.readAll().toStdString(), local);
}

TEST_F(AvreknRunFinish, AccountingFileIsNamedByTheAccountingSystem) {
  const std::uint32_t before = AccountingType;
  struct TCase {
    std::uint32_t Type;
    const char* Ext;
  };
  for (const TCase& c : {TCase{kAccAgroOkonomi, ".csv"}, TCase{kAccVismaBusiness, ".txt"}}) {
    SCOPED_TRACE(c.Ext);
    AccountingType = c.Type;
    auto form = FormFor({{51, 201}, {52, 202}});
    form->RunSettlement(3);
    const std::string file = form->RunFile;
    // This must stay an ASSERT: it also guarantees a name long enough for the substr below, which
    // would throw on fewer than four characters.
    ASSERT_EQ(file.rfind("AVREKNING/Avrekning ", 0), 0u) << file;
    EXPECT_EQ(file.substr(file.size() - 4), c.Ext);
    const std::string text = work_.read(file);
    std::string head, footer;
    payments_.ExportHeader(head);
    payments_.ExportFooter(footer);
    // The header is cut at its unconverted length, so a match also needs the conversion to keep
    // that length; the footer is cut at its converted length.
    EXPECT_EQ(text.substr(0, head.size()), PaymentExportFileBytes(head));
    EXPECT_GT(text.size(), head.size() + footer.size());
    EXPECT_EQ(text.substr(text.size() - PaymentExportFileBytes(footer).size()), PaymentExportFileBytes(footer));
    // Unlike after a finish, closing still asks.
    EXPECT_TRUE(form->AskOnClose());
    // No payment is written by the accounting file.
    auto pay = std::make_unique<TPaymentRecord>();
    EXPECT_FALSE(link_->ReadRecord(payments_.TableNo, 1, 0, pay.get(), sizeof *pay));
    ASSERT_FALSE(urls_.urls.empty());
    // What is opened is the settlement folder, not the file itself.
    EXPECT_EQ(urls_.urls.back().toLocalFile().toStdString(), LocalPath(kAvreknFolder));
  }
  AccountingType = before;
}

}  // namespace
