// Label pictures from the document archive against a real StandInServer: the
// designer's "Finn" takes the document the archive's picker chose, and a
// label whose picture is an archive document prints it, its file fetched
// from the server's stored name into DOC/ under the document's local name.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "archive/ArchiveLookups.h"
#include "archive/MyDoc.h"
#include "records/archive/DocRecord.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "labels/LabelScreens.h"
#include "labels/MyPrintEtikett.h"
#include "labels/PrintEtikettEdit.h"
#include "testsupport/AdminSession.h"
#include "testsupport/PdfTools.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/Myedits.h"
#include "ui/print/Print.h"

using namespace pdftest;

namespace {

using testsupport::Settle;

// A PNG of one colour.
std::string Png(int Width, int Height, QColor Color) {
  QImage image(Width, Height, QImage::Format_RGB32);
  image.fill(Color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

class LabelArchivePicture : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dbDoc, docs_);
    UseTable(dBPrintEtikett, layouts_);
  }
  void AfterBind() override {
    ASSERT_GT(docs_.TableNo, 0);
    ASSERT_GT(layouts_.TableNo, 0);
    RegisterLabels();
  }
  void BeforeClose() override { DocumentPicker().Reset(); }

  // A document whose file lies on the server as "DOCS\" + ServerName; its
  // record number.
  std::int32_t StoreDocument(const std::string& Title, const std::string& LocalName,
                             const std::string& ServerName, const std::string& Bytes) {
    TDocRecord r{};
    docs_.InitRecord(&r);
    r.Tittel.set(Title);
    r.Userfn.set(LocalName);
    r.ServerFileName.set(ServerName);
    r.FileSize = static_cast<std::int64_t>(Bytes.size());
    testsupport::WriteFile(server_.DataFolder() + "/DOCS/" + ServerName, Bytes);
    EXPECT_TRUE(docs_.WriteRecord(&r)) << Title;
    return r.Header.RecNo;
  }

  // The layout rendered into a PDF; its path.
  std::string Render(const TPrintEtikettRecord& Layout, const std::string& Name) {
    TPrint print;
    const std::string pdf = work_.file(Name + ".pdf");
    print.Document->OutputChannel = TAllBoxOutput::Pdf;
    print.Document->OutputFileName = QString::fromStdString(pdf);
    EXPECT_TRUE(layouts_.RenderLabel(&print, Layout, "", 0, "", nullptr, nullptr, nullptr, 1, 0, 0,
                                     "", ""));
    Keep(pdf);
    return pdf;
  }

  // Page 1 of a PDF as a picture at 72 dots per inch.
  QImage Page(const std::string& Pdf) {
    const std::string stem = Pdf + "-page";
    RunTool("pdftoppm", {"-r", "72", "-png", "-f", "1", "-l", "1", "-singlefile",
                         QString::fromStdString(Pdf), QString::fromStdString(stem)});
    return QImage(QString::fromStdString(stem + ".png"));
  }

  // The colour of the page at (X, Y) millimetres.
  static QColor At(const QImage& Page, double X, double Y) {
    return Page.pixelColor(static_cast<int>(X * 72 / 25.4), static_cast<int>(Y * 72 / 25.4));
  }

  testsupport::FixedFormat format_{'.'};
  TdbDoc docs_{nullptr};
  TdBPrintEtikett layouts_{nullptr};
};

}  // namespace

TEST_F(LabelArchivePicture, APictureFromTheArchivePrintsFromItsCopyInDOC) {
  const std::string png = Png(200, 100, QColor(220, 20, 20));
  // Stored under its time-stamp name; the workstation keeps it as logo.png.
  const std::int32_t fp = StoreDocument("Logo", "logo.png", "2026_03_01-08-00-00-000", png);
  ASSERT_GT(fp, 0);

  auto layout = std::make_unique<TPrintEtikettRecord>();
  layouts_.InitRecord(layout.get());
  layout->Width = 100;
  layout->Height = 50;
  layout->Pictures[0].DocFp = fp;
  layout->Pictures[0].DocName.set("Logo");
  layout->Pictures[0].X = 10;
  layout->Pictures[0].Y = 10;
  layout->Pictures[0].Width = 40;
  layout->Pictures[0].Height = 20;
  layout->Field(11).X = 60;
  layout->Field(11).Y = 40;
  layout->Field(11).Prefix.set("Fresh fruit");

  const std::string pdf = Render(*layout, "picture");
  EXPECT_EQ(testsupport::ReadFile(work_.file("DOC/logo.png")), png);
  EXPECT_TRUE(Has(PdfText(pdf), "Fresh fruit"));
  const QImage page = Page(pdf);
  ASSERT_FALSE(page.isNull());
  // Red inside the picture's place, white beside it.
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{15, 15}, {30, 20}, {45, 27}}) {
    const QColor c = At(page, x, y);
    EXPECT_TRUE(c.red() > 180 && c.green() < 80 && c.blue() < 80)
        << x << "," << y << " " << c.name().toStdString();
  }
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{5, 5}, {55, 15}, {30, 35}}) {
    EXPECT_EQ(At(page, x, y), QColor(Qt::white)) << x << "," << y;
  }

  // A picture whose document is gone prints nothing in its place; the rest
  // of the label prints.
  layout->Pictures[0].DocFp = fp + 1000;
  const std::string without = Render(*layout, "without");
  EXPECT_TRUE(Has(PdfText(without), "Fresh fruit"));
  EXPECT_EQ(At(Page(without), 30, 20), QColor(Qt::white));
}

TEST_F(LabelArchivePicture, FinnTakesTheDocumentTheArchivesPickerChose) {
  struct Answer {
    bool Chosen;
    std::int32_t Fp;
    std::string Title;
  };
  std::vector<Answer> answers = {{true, 812, "Logo"}, {false, 0, ""}};
  std::vector<std::pair<std::string, std::int32_t>> given;  // caption, start document
  std::size_t next = 0;
  DocumentPicker().Set([&](QWidget*, const std::string& Caption, std::int32_t StartFp,
                           std::int32_t& Fp, std::string& Title) {
    given.emplace_back(Caption, StartFp);
    const Answer& a = answers.at(next++);
    Fp = a.Fp;
    Title = a.Title;
    return a.Chosen;
  });
  auto fresh = std::make_unique<TPrintEtikettRecord>();
  layouts_.InitRecord(fresh.get());
  auto* form = dynamic_cast<TPrintEtikettEdit*>(
      layouts_.OpenEditForm(nullptr, nullptr, 0, 0, fresh.get(), ""));
  ASSERT_NE(form, nullptr);
  Settle();
  QPointer<TPrintEtikettEdit> guard(form);

  // Chosen: the second picture gets the document's number and title.
  form->Pictures[1].BtnFinn->click();
  EXPECT_EQ(form->Pictures[1].EDocFp->GetInt(), 812);
  EXPECT_EQ(form->Pictures[1].EDocName->GetStr(), "Logo");
  // Cancelled from there: the picture keeps it.
  form->Pictures[1].BtnFinn->click();
  EXPECT_EQ(form->Pictures[1].EDocFp->GetInt(), 812);
  EXPECT_EQ(form->Pictures[1].EDocName->GetStr(), "Logo");
  ASSERT_EQ(given.size(), 2u);
  EXPECT_NE(given[0].first.find("Select document position"), std::string::npos) << given[0].first;
  EXPECT_EQ(given[0].second, 0);
  EXPECT_EQ(given[1].second, 812) << "the picker starts on the picture's document";
  EXPECT_EQ(form->Pictures[0].EDocFp->GetInt(), 0);
  if (guard) delete guard.data();
}
