// The field and tree data for the fruit-plan service against a real
// StandInServer and a loopback HTTP peer: the document of a sales
// organisation's fields goes byte for byte into "TMP/BV_TREDATA_<day>.XML"
// and the memo, the info label counts the fields exported and skipped,
// "Kontroller felter" lists the fields left out with the reason, "Kopier"
// copies the memo, and "Eksporter til Zidezoreveduz" posts a SOAP 1.1
// envelope to the service's path and shows its result, or "Error" keeping
// the document.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "fields/MyFelt.h"
#include "fields/export/ExportScreens.h"
#include "fields/export/FruitPlanExport.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "records/codes/FKRecord.h"
#include "records/fields/FeltRecord.h"
#include "records/fields/FieldExportRecords.h"
#include "records/members/MedlemRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/HttpTestServer.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UViewForm.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::THttpTestServer;

// Binary mode keeps CR LF and the bytes of the document as they are, which the byte for byte
// comparison needs.
std::string ReadAll(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The length is counted in bytes of the body, so a reply such as "Kø" in UTF-8 has the right size.
// The connection is closed after each reply, so the next post has to open a new one.
std::string SoapReply(const std::string& Status, const std::string& Body) {
  return "HTTP/1.1 " + Status + "\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
         std::to_string(Body.size()) + "\r\nConnection: close\r\n\r\n" + Body;
}

// The result is put in as it stands, so the caller must escape it. "2 felt &amp; 420 tre" in the
// reply is read by the client as "2 felt & 420 tre".
std::string ResultEnvelope(const std::string& Result) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
         "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><dataResponse "
         "xmlns=\"http://fruktplan.example/\"><dataResult>" +
         Result + "</dataResult></dataResponse></soap:Body></soap:Envelope>";
}

// A well-formed SOAP fault. The tests send it with status 500 and with 200, because both must
// count as an error.
std::string FaultEnvelope(const std::string& Text) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
         "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><soap:Fault>"
         "<faultcode>soap:Server</faultcode><faultstring>" +
         Text + "</faultstring></soap:Fault></soap:Body></soap:Envelope>";
}

// Escapes one character at a time in a single pass, so an ampersand it has just written is not
// escaped again. A text that already holds "&lt;" becomes "&amp;lt;". Bytes outside ASCII pass
// through as they are.
std::string Escaped(const std::string& Text) {
  std::string out;
  for (char c : Text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else if (c == '\'') out += "&apos;";
    else out += c;
  }
  return out;
}

// Fixture with two sales organisations, a grower in each and five fields chosen so that each rule
// of the export has a case: two that go, one without trees, one of the other organisation and one
// whose grower does not exist.
class FruitPlanExport : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBMedlem, members_);
    UseTable(dBFelt, fields_);
  }
  void AfterBind() override {
    RegisterFieldExports();
    // The organisations must exist as codes before the dialog opens, since the tests pick them in
    // its chooser by code.
    for (const char* org : {"GRONT", "SOR"}) {
      TFKRecord code;
      codes_.InitRecord(&code);
      code.Category.set("SS");
      code.Code.set(org);
      code.Name.set(org);
      ASSERT_TRUE(codes_.WriteRecord(&code));
    }
    const std::int32_t berg = Member(501, "Berg", "GRONT");
    const std::int32_t dal = Member(502, "Dal & Sønn", "SOR");
    Field(berg, 501, "Nord", "AROMA", 300, 2.5);
    Field(berg, 501, "Sør <2>", "DISCOVERY", 120, 1.0);
    Field(berg, 501, "Uten tre", "AROMA", 0, 1.0);  // left out: no trees
    Field(dal, 502, "Li", "SUMMERRED", 80, 0.8);    // another sales organisation
    Field(9999, 777, "Foreldrelaus", "AROMA", 50, 0.5);  // left out: no grower
  }
  void TearDown() override {
    // The settings are global to the process. Without this reset the address of a finished test's
    // peer would remain, and the test that expects missing settings would depend on the order of
    // the tests.
    SetFruitPlanSettings(TFruitPlanSettings{});
    AdminSession::TearDown();
  }

  std::int32_t Member(std::int32_t Nr, const std::string& Name, const std::string& Org) {
    auto m = std::make_unique<TMedlemRecord>();
    std::memset(m.get(), 0, sizeof *m);
    members_.InitRecord(m.get());
    m->MedlemsNr = Nr;
    m->EtterNavn.set(Name);
    m->MedlemType.set("PRODUSENT");
    // The organisation is set on the grower and not on the field. A field reaches an export
    // through its grower, which is why one with no grower has no organisation at all.
    m->SalgsOrg.set(Org);
    m->ProdusentNr.set("P" + std::to_string(Nr));
    EXPECT_TRUE(members_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }
  // Returns nothing because ASSERT_TRUE leaves the function with a plain return, which is allowed
  // only in a void function. Member has a value to give back and uses EXPECT_TRUE instead.
  void Field(std::int32_t MemberFp, std::int32_t Nr, const std::string& Name,
             const std::string& Variety, std::int32_t Trees, double Area) {
    TFeltRecord r{};
    fields_.InitRecord(&r);
    r.MedlemFp = MemberFp;
    r.MedlemsNr = Nr;
    r.FeltNavn.set(Name);
    r.Hovedgruppe.set("EPLE");
    r.Undergruppe.set(Variety);
    r.Grunnstamme.set("M9");
    r.PlanteDato = EncodeDayNumber(1, 5, 2015);
    r.AntallTre = Trees;
    r.Areal = Area;
    ASSERT_TRUE(fields_.WriteRecord(&r));
  }

  // The dialog opened from the screen registry, with the sales
  // organisation chosen.
  TFeltEksportDlg* Open(const std::string& Org) {
    QWidget* w = OpenScreen("TFeltEksportDlg", nullptr, TScreenArgs{});
    auto* dlg = dynamic_cast<TFeltEksportDlg*>(w);
    // The function returns a pointer, so a fatal ASSERT cannot be used here. The failure is
    // recorded, null is returned, and each caller stops on its own ASSERT_NE.
    EXPECT_NE(dlg, nullptr);
    if (dlg == nullptr) return nullptr;
    testsupport::ChooseCode(dlg->FKSalgsOrg, Org);
    return dlg;
  }
  // The document the server composes for the sales organisation.
  std::string ServerDocument(const std::string& Org) {
    std::int32_t i1 = 0, i2 = 0, i3 = 0;
    // The organisation goes in through s1 and the document comes back in s2. The others are passed
    // because the call takes them all by reference.
    std::string s1 = Org, s2, s3;
    // The document is fetched straight from the server, past the dialog, so the comparison shows
    // that the screen changes nothing on the way. What the document should hold is checked
    // separately in the tests.
    EXPECT_TRUE(dBLink->QueryDataBase(fields_.TableNo, FieldExportFn::FruitPlanXml, i1, i2, i3, s1,
                                      s2, s3));
    return s2;
  }
  void UsePeer(const THttpTestServer& Peer) {
    TFruitPlanSettings s;
    // The address ends in a slash here and has none in the test of the service URL. Both must lead
    // to the same path with a single slash at the joint.
    s.Address = "http://" + Peer.HostAndPort() + "/";
    s.Namespace = "http://fruktplan.example/";
    s.ReceiveTimeoutMs = 10000;
    SetFruitPlanSettings(s);
  }

  TdBFK codes_{nullptr};
  TdBMedlem members_{nullptr};
  TdBFelt fields_{nullptr};
};

TEST_F(FruitPlanExport, CreateExportDataWritesTheDocumentByteForByteAndCountsTheFields) {
  TFeltEksportDlg* dlg = Open("GRONT");
  ASSERT_NE(dlg, nullptr);
  QTest::mouseClick(dlg->BtnLagEksport, Qt::LeftButton);
  const std::string expected = ServerDocument("GRONT");
  // Two fields of the organisation's grower go; the one without trees and
  // the one without a grower are skipped; the other organisation's is not there.
  EXPECT_NE(expected.find("FELT=\"Nord\""), std::string::npos) << expected;
  // The angle brackets of the name must arrive escaped, or the document would not be valid XML.
  EXPECT_NE(expected.find("FELT=\"Sør &lt;2&gt;\""), std::string::npos) << expected;
  EXPECT_EQ(expected.find("Uten tre"), std::string::npos);
  EXPECT_EQ(expected.find("\"Li\""), std::string::npos);
  const std::string file = FruitPlanFileName(static_cast<std::int32_t>(DayNumberToday()));
  EXPECT_NE(file.find("TMP/BV_TREDATA_"), std::string::npos) << file;
  EXPECT_EQ(file.substr(file.size() - 4), ".XML");
  EXPECT_EQ(dlg->LastFile(), file);
  EXPECT_EQ(ReadAll(file), expected);
  // The memo shows the document (its CR LF as one line end).
  EXPECT_EQ(dlg->Memo->toPlainText().remove('\r'),
            QString::fromStdString(expected).remove('\r'));
  // "Nord" and "Sør <2>" are exported, "Uten tre" and "Foreldrelaus" are skipped. "Li" is in
  // neither figure, since it belongs to the other organisation.
  EXPECT_EQ(dlg->LInfo->text().toStdString(),
            "2 fields\n2 skipped because of error in field og members");

  // A second export of the day replaces the file: with another organisation.
  testsupport::ChooseCode(dlg->FKSalgsOrg, "SOR");
  QTest::mouseClick(dlg->BtnLagEksport, Qt::LeftButton);
  // The whole file is compared, so any remains of the first document after the end of the second
  // would fail here.
  EXPECT_EQ(ReadAll(file), ServerDocument("SOR"));
  EXPECT_NE(ReadAll(file).find("Dal &amp; Sønn"), std::string::npos);
  // "Li" is exported. The skipped one is "Foreldrelaus", which has no grower and so no
  // organisation, and is therefore counted again here. "Uten tre" belongs to the other
  // organisation and is not.
  EXPECT_EQ(dlg->LInfo->text().toStdString(),
            "1 fields\n1 skipped because of error in field og members");

  // "Kopier" puts the memo's text on the clipboard.
  QApplication::clipboard()->clear();
  QTest::mouseClick(dlg->BtnKopier, Qt::LeftButton);
  EXPECT_EQ(QApplication::clipboard()->text(), dlg->Memo->toPlainText());
  EXPECT_FALSE(QApplication::clipboard()->text().isEmpty());

  // "Lukk" closes the dialog.
  QPointer<TFeltEksportDlg> guard(dlg);
  QTest::mouseClick(dlg->BtnLukk, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(guard.isNull() || !guard->isVisible(), 5000);
}

TEST_F(FruitPlanExport, CheckFieldsListsTheFieldsLeftOutWithTheReason) {
  TFeltEksportDlg* dlg = Open("GRONT");
  ASSERT_NE(dlg, nullptr);
  // The dialog is moved to the left edge to leave room for the list, which opens to the right of
  // it and below.
  dlg->move(0, 100);
  QTest::mouseClick(dlg->BtnKontroller, Qt::LeftButton);
  TViewForm* list = nullptr;
  // The click gives no pointer to the list window, so the visible top-level windows are searched
  // again and again until one is found or five seconds have passed.
  QTRY_VERIFY_WITH_TIMEOUT(
      [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
          if (auto* v = qobject_cast<TViewForm*>(w); v != nullptr && v->isVisible()) list = v;
        return list != nullptr;
      }(),
      5000);
  EXPECT_EQ(list->windowTitle().toStdString(), "Fields not exported because errors");
  // The same two fields that the info label counts as skipped for this organisation.
  ASSERT_EQ(list->View->LineCount(), 2);
  std::string lines;
  for (int i = 0; i < list->View->LineCount(); ++i) lines += list->View->LineText(i) + "\n";
  EXPECT_NE(lines.find("Uten tre"), std::string::npos) << lines;
  // The reason in the language of the server's session.
  EXPECT_TRUE(lines.find("Number of trees missing") != std::string::npos ||
              lines.find("Antall tre mangler") != std::string::npos)
      << lines;
  EXPECT_NE(lines.find("Foreldrelaus"), std::string::npos) << lines;
  EXPECT_TRUE(lines.find("Member missing") != std::string::npos ||
              lines.find("Medlem mangler") != std::string::npos)
      << lines;
  EXPECT_EQ(lines.find("Nord"), std::string::npos) << "a field that goes is not listed";
  // 130 pixels right of and 120 below the dialog (moved left only as far as
  // the screen needs).
  const QPoint offset = list->pos() - dlg->pos();
  EXPECT_EQ(offset.y(), 120);
  EXPECT_TRUE(offset.x() == 130 ||
              (offset.x() < 130 &&
               list->frameGeometry().right() >= list->screen()->availableGeometry().right() - 1))
      << offset.x();
}

TEST_F(FruitPlanExport, SendingWithoutTheServiceSettingsSaysSoAndSendsNothing) {
  THttpTestServer peer;
  TFeltEksportDlg* dlg = Open("GRONT");
  ASSERT_NE(dlg, nullptr);
  // The button tells of the missing settings as soon as the dialog opens, before anything is sent.
  EXPECT_NE(dlg->BtnEksporter->toolTip().toStdString().find("missing in the settings"),
            std::string::npos);
  QTest::mouseClick(dlg->BtnLagEksport, Qt::LeftButton);
  const QString xml = dlg->Memo->toPlainText();
  QTest::mouseClick(dlg->BtnEksporter, Qt::LeftButton);
  EXPECT_NE(dlg->LInfo->text().toStdString().find("missing in the settings"), std::string::npos);
  // The refusal is shown in the info label alone, so the document made before it can still be
  // copied.
  EXPECT_EQ(dlg->Memo->toPlainText(), xml);
  EXPECT_TRUE(peer.Requests().empty());
  EXPECT_EQ(FruitPlanServiceUrl("https://frukt.example"),
            "https://frukt.example/menystyring/fruktplan/fruktplan/ws_fruktplan.asmx");
}

TEST_F(FruitPlanExport, TheServiceGetsTheEnvelopeAndItsAnswerOrErrorShows) {
  THttpTestServer peer;
  // The settings must be in place before the dialog opens, because the tooltip is checked right
  // after that.
  UsePeer(peer);
  TFeltEksportDlg* dlg = Open("GRONT");
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(dlg->BtnEksporter->toolTip().isEmpty());
  // The fields do not change during the test, so one copy of the document serves for all the
  // cases.
  const std::string document = ServerDocument("GRONT");
  struct TCase {
    const char* what;
    std::string reply;
    std::string memo;  // empty: "Error" and the document kept
  };
  // The status alone does not decide. 202 with a result is a success, while 200 with a fault is an
  // error. The empty reply makes the peer drop the connection without an answer.
  const std::vector<TCase> cases = {
      {"a result", SoapReply("200 OK", ResultEnvelope("Mottatt 2 felt &amp; 420 tre")),
       "Mottatt 2 felt & 420 tre"},
      {"202 with a result", SoapReply("202 Accepted", ResultEnvelope("Kø")), "Kø"},
      {"a SOAP fault", SoapReply("500 Internal Server Error", FaultEnvelope("Ugyldig xml")), ""},
      {"a SOAP fault with 200", SoapReply("200 OK", FaultEnvelope("Ugyldig xml")), ""},
      {"HTTP 500", SoapReply("500 Internal Server Error", "oops"), ""},
      {"a dropped connection", "", ""},
  };
  std::size_t sent = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The document is made anew in each round, because a successful case leaves the service's
    // answer in the memo instead of the document.
    QTest::mouseClick(dlg->BtnLagEksport, Qt::LeftButton);
    const QString shown = dlg->Memo->toPlainText();
    // The reply is laid ready before the click, since the request is made and answered within it.
    peer.Script(c.reply);
    QTest::mouseClick(dlg->BtnEksporter, Qt::LeftButton);
    const auto requests = peer.Requests();
    // One click gives exactly one request, also when the connection was dropped, so nothing is
    // sent a second time unasked. The test stops on a wrong count, which also makes sure that
    // there is a last request to look at.
    ASSERT_EQ(requests.size(), ++sent);
    const auto& r = requests.back();
    EXPECT_EQ(r.Method, "POST");
    EXPECT_EQ(r.Path, "/menystyring/fruktplan/fruktplan/ws_fruktplan.asmx");
    // The quotation marks are part of the header's value. Between them stands the namespace from
    // the settings followed by the name of the operation.
    EXPECT_EQ(r.SoapAction, "\"http://fruktplan.example/data\"");
    EXPECT_NE(r.ContentType.find("text/xml"), std::string::npos);
    EXPECT_NE(r.Body.find("<soap:Envelope"), std::string::npos);
    EXPECT_NE(r.Body.find("xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\""),
              std::string::npos);
    EXPECT_NE(r.Body.find("<data xmlns=\"http://fruktplan.example/\">"), std::string::npos)
        << r.Body;
    // The document travels as text inside the envelope, so what was escaped in it is escaped once
    // more. "Sør &lt;2&gt;" goes out as "Sør &amp;lt;2&amp;gt;" and becomes the original document
    // when the service reads the element.
    EXPECT_NE(r.Body.find("<xml>" + Escaped(document) + "</xml>"), std::string::npos)
        << "the document goes whole, as escaped text";
    if (!c.memo.empty()) {
      EXPECT_EQ(dlg->Memo->toPlainText().toStdString(), c.memo);
      EXPECT_NE(dlg->LInfo->text().toStdString(), "Error");
    } else {
      EXPECT_EQ(dlg->LInfo->text().toStdString(), "Error");
      // Compared with the text taken just before sending, so that after an error the user can copy
      // the document or try again.
      EXPECT_EQ(dlg->Memo->toPlainText(), shown) << "the document stays";
    }
  }
}

}  // namespace
