#pragma once
// The fixture of the document forms' tests: an administrator logged in to a
// real StandInServer with the document and link tables bound (the archive's
// session, ArchiveSessionFixture.h), the forms' makers set, uploads going
// through the real upload dialog to the server's "DOCS\" folder, and
// helpers that write documents and links and read them back.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include <cstring>
#include <string>
#include <vector>

#include "archive/DocEdit.h"
#include "archive/DocFiles.h"
#include "archive/DocOversikt.h"
#include "archive/MyDoc.h"
#include "archive/UpDownLoad.h"
#include "foundation/entity/MyList.h"
#include "foundation/net/dBLink.h"
#include "archive/tests/ArchiveSessionFixture.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"

namespace docforms {

// Presses a button of a document form or overview as the user does; the
// test fails for a button the user cannot reach (hidden or off).
inline void Press(QAbstractButton* Button) {
  ASSERT_FALSE(Button->isHidden()) << Button->objectName().toStdString();
  ASSERT_TRUE(Button->isEnabled()) << Button->objectName().toStdString();
  Button->click();
  QApplication::processEvents();
}

// A document table whose local copies are current when "DOC\" holds the
// record's file (the download belongs to the table's own tests).
class TTestDocTable : public TdbDoc {
 public:
  using TdbDoc::TdbDoc;
  std::vector<std::int32_t> Ensured;
  bool EnsureLocalCopy(TEntityWindow*, const TDocRecord& Record) override {
    Ensured.push_back(Record.Header.RecNo);
    std::string path, message;
    return DocLocalPath(Record.Userfn.get(), path, message) &&
           QFileInfo::exists(QString::fromStdString(path));
  }
};

class DocFormsTest : public archivetest::ArchiveSession<TTestDocTable> {
 protected:
  void AddTables() override { AddDocTables(true); }

  void AfterBind() override {
    RegisterDocForms();
    // The real upload dialog against the session's server, counted.
    DocUploader().Set([this](TdbDoc&, TEntityWindow*, const std::string& Local,
                             const std::string& Server) {
      ++uploads_;
      documentsAtUpload_.push_back(DocumentCount());
      if (refuseUploads_) return false;
      TUpLoadFile up(nullptr, "DOCS\\" + Server, Local, "", false, true);
      QTimer::singleShot(5000, &up, [&up] {
        if (up.isVisible()) {
          ADD_FAILURE() << "the upload did not end by itself";
          up.BtnStop->click();
          up.close();
        }
      });
      return up.ShowModal() == mrOk;
    });
    SetDesktopOpener([this](const QUrl& Url) {
      opened_.push_back(Url.toLocalFile().toStdString());
      return true;
    });
  }

  void BeforeClose() override {
    testsupport::CloseClientForms();
    DocUploader().Reset();
    DocFileChooser().Reset();
    DocNodePicker().Reset();
    DocDocumentPicker().Reset();
    SetDesktopOpener({});
  }

  // A document record written to the server; its number.
  std::int32_t WriteDoc(const std::string& Title, const std::string& LocalName = "",
                        const std::string& ServerName = "", std::int32_t Parent = 0) {
    TDocRecord r{};
    doc_.InitRecord(&r);
    r.Tittel.set(Title);
    r.Userfn.set(LocalName);
    r.ServerFileName.set(ServerName);
    r.ParentFp = Parent;
    r.FileSize = 4;
    r.Registered = 46000.5;
    r.Changed = 46001.25;
    EXPECT_TRUE(doc_.WriteRecord(&r)) << Title;
    return r.Header.RecNo;
  }

  std::int32_t WriteLink(std::int32_t Owner, std::int32_t Key, std::int32_t Doc) {
    TDocIdxRecord l{};
    idx_.InitRecord(&l);
    l.OwnerFp = Owner;
    l.OwnerDocKey = Key;
    l.DocFp = Doc;
    EXPECT_TRUE(idx_.WriteRecord(&l));
    return l.Header.RecNo;
  }

  // The number of records of the document table (the tree list of every
  // node and the overview of every document).
  int DocumentCount() {
    TStrFpList list;
    EXPECT_TRUE(dBLink->RequestList(doc_.TableNo, DocView::OverviewType2, 1, 1, 0, 0, 0, "||",
                                    list, false));
    return list.Count();
  }

  // The links of the owner as the server holds them: their documents.
  std::vector<std::int32_t> LinkedDocs(std::int32_t Owner, std::int32_t Key) {
    std::vector<std::int32_t> docs;
    TStrFpList list;
    EXPECT_TRUE(dBLink->RequestList(doc_.TableNo, DocView::NodeDocsType, DocView::NodeDocsNumber,
                                    1, Owner, Key, 0, "F|||", list, false));
    for (std::int32_t row = 0; row < list.Count(); ++row) docs.push_back(list.GetFp(row));
    return docs;
  }

  int uploads_ = 0;
  bool refuseUploads_ = false;
  std::vector<int> documentsAtUpload_;
  std::vector<std::string> opened_;
};

}  // namespace docforms
