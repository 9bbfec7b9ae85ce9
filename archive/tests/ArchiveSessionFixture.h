#pragma once
// The base of the archive's tests against a real StandInServer: an
// administrator logged in with the document table (of the test's own kind,
// TDocTable), its link table and the user table at hand, and the helpers
// every such test needs: the server's copy of a stored file, a record read
// back, and a user of any level and login kind.
//
// A fixture binds what it uses in its AddTables: AddDocTables() for the
// document table (and the link table when asked), then its own tables, and
// the user table with TableList.Add(&users_) where it needs one.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "archive/MyDoc.h"
#include "records/shell/TableCatalog.h"
#include "records/shell/UserRecord.h"
#include "testsupport/AdminSession.h"

namespace archivetest {

template <class TDocTable = TdbDoc>
class ArchiveSession : public testsupport::AdminSession {
 protected:
  // Binds the document table (dbDoc) and, with Links, the link table
  // (dbDocIdx).
  void AddDocTables(bool Links) {
    UseTable(dbDoc, doc_);
    if (Links) UseTable(dbDocIdx, idx_);
  }

  // The server's copy of a stored document's file ("DOCS\" + Name).
  std::string ServerFile(const std::string& Name) const {
    return server_.DataFolder() + "/DOCS/" + Name;
  }

  // The document record as the server holds it.
  TDocRecord StoredDoc(std::int32_t Fp) { return Stored<TDocRecord>(doc_, Fp); }

  // A user of the server with this level and login kind, password
  // "pw-" + Code.
  void AddUser(const std::string& Code, std::int32_t Level, std::int32_t Kind = 0) {
    auto u = std::make_unique<TUserRecord>();
    users_.InitRecord(u.get());
    u->Code.set(Code);
    u->Password.set("pw-" + Code);
    u->Name.set("User " + Code);
    u->Level = Level;
    u->LoginKind = Kind;
    ASSERT_TRUE(users_.WriteRecord(u.get())) << Code;
  }

  TDocTable doc_{nullptr};
  TdbDocIdx idx_{nullptr, &doc_};
  TdbView users_{nullptr, "USER", CatalogRecordSize("USER")};
};

}  // namespace archivetest
