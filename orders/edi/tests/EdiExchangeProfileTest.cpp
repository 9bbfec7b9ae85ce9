// The exchange's rules without a server: server paths, upload folders,
// remote names, file sorting and the settings text.

#include <gtest/gtest.h>

#include "orders/edi/EdiExchangeProfile.h"

namespace {

// Builds the path from a root, a folder and a file name, in two styles chosen by UseInternalFTP.
// With it set, the folder " ,fra_coop " loses its spaces and comma and the name "\x.edi" its
// backslash, giving "\FTP\7080000000011\fra_coop\x.edi".
TEST(EdiExchangeRules, ServerPathsOfTheFileServiceAndOfFtp) {
  TEdiProfile internal;
  internal.UseInternalFTP = true;
  internal.HomeDirectory = "7080000000011";
  // Left at its defaults, so the slash cases rely on UseInternalFTP starting as false. The root
  // "\FTP" is passed for this profile too and must not show up in its paths.
  TEdiProfile ftp;
  struct Case {
    const TEdiProfile* Profile;
    std::string Folder, Name, Want;
  } cases[] = {
      // A backslash and a name: directly below the root.
      {&internal, "\\til_coop\\ordsp", "a.edi", "\\FTP\\til_coop\\ordsp\\a.edi"},
      // Without the backslash: below the root, the home directory.
      {&internal, "fra_coop\\orders", "", "\\FTP\\7080000000011\\fra_coop\\orders"},
      {&internal, " ,fra_coop ", "\\x.edi", "\\FTP\\7080000000011\\fra_coop\\x.edi"},
      // FTP: slashes, one leading and one trailing.
      {&ftp, "\\\\out\\conf\\\\", "r.edi", "/out/conf/r.edi"},
      {&ftp, "", "r.edi", "/r.edi"},
      {&ftp, "in", "", "/in/"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EdiServerPath(*c.Profile, "\\FTP", c.Folder, c.Name), c.Want) << c.Folder;
}

TEST(EdiExchangeRules, UploadFoldersAreNormalised) {
  EXPECT_EQ(NormaliseUploadFolder("", false), "");
  EXPECT_EQ(NormaliseUploadFolder("\\\\ordsp\\\\", false), "ordsp");
  EXPECT_EQ(NormaliseUploadFolder("\\til_coop\\ordsp\\", true), "\\til_coop\\ordsp");
  // The only backslash here is both leading and trailing. With true it has to survive, or the root
  // would turn into an empty folder.
  EXPECT_EQ(NormaliseUploadFolder("\\", true), "\\");
}

TEST(EdiExchangeRules, RemoteNamesThatCouldLeaveTheFolderAreRefused) {
  for (const char* good : {"order1.edi", "ORDERS_20261217.xml", "a b.txt"})
    EXPECT_TRUE(IsSafeRemoteName(good)) << good;
  // "x..edi" holds no separator, yet two dots in a row are enough to refuse it. The literal
  // "a\x01" "b" is split because b is a hex digit and would otherwise be read as part of the
  // escape.
  for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "C:x.edi", "x..edi", "a\x01" "b",
                          "line\nbreak"})
    EXPECT_FALSE(IsSafeRemoteName(bad)) << bad;
}

// Message names match in either case, and ORDRSP wins even when DESADV stands earlier in the text.
// An OrderResponse element counts only inside an Interchange and only under its exact name, so
// OrderResponses stays Unknown.
TEST(EdiExchangeRules, OutgoingFilesAreSortedByContent) {
  struct Case {
    std::string Content;
    TEdiUploadKind Want;
  } cases[] = {
      // ORDRSP is checked first.
      {"UNH+1+DESADV:D:93A'UNH+2+ORDRSP:D:93A'", TEdiUploadKind::Confirmation},
      {"UNH+1+desadv:D:96A'", TEdiUploadKind::PackList},
      {"UNH+1+INVOIC", TEdiUploadKind::Invoice},
      {"<?xml version=\"1.0\"?><Interchange><OrderResponse Version=\"1.11\"/></Interchange>",
       TEdiUploadKind::Confirmation},
      {"<OrderResponse/>", TEdiUploadKind::Unknown},
      {"<Interchange><OrderResponses/></Interchange>", TEdiUploadKind::Unknown},
      {"hello", TEdiUploadKind::Unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(ClassifyUpload(c.Content), c.Want) << c.Content;
}

TEST(EdiExchangeRules, ProfilesGoThroughTheSettingsTextKeepingOtherKeys) {
  TEdiProfiles p;
  p[0].Name = "ORDER";
  p[0].Server = "ftp.example.no";
  p[0].Password = "s3cret";
  p[0].Passive = true;
  p[1].UseInternalFTP = true;
  p[1].InternalPort = 5501;
  p[3].HomeDirectory = "home";
  // The second argument is the settings text already stored; keys in it that belong to no profile
  // must be carried over.
  const std::string text = EdiProfilesToText(p, "Other=keep\r\n");
  const TEdiProfiles back = EdiProfilesFromText(text);
  EXPECT_NE(text.find("Other=keep"), std::string::npos);
  EXPECT_EQ(back[0].Name, "ORDER");
  EXPECT_EQ(back[0].Server, "ftp.example.no");
  EXPECT_EQ(back[0].Password, "s3cret");
  EXPECT_TRUE(back[0].Passive);
  EXPECT_TRUE(back[1].UseInternalFTP);
  EXPECT_EQ(back[1].InternalPort, 5501);
  EXPECT_EQ(back[3].HomeDirectory, "home");
  // Slot 2 was left unset between two filled ones, so a flag read into the wrong slot would show
  // here.
  EXPECT_FALSE(back[2].UseInternalFTP);
}

TEST(EdiExchangeRules, FileMasks) {
  EXPECT_TRUE(MatchesFileMask("a.edi", "*.*"));
  // An empty mask sets no limit.
  EXPECT_TRUE(MatchesFileMask("a.edi", ""));
  EXPECT_TRUE(MatchesFileMask("A.EDI", "*.edi"));
  EXPECT_FALSE(MatchesFileMask("a.xml", "*.edi"));
  EXPECT_TRUE(MatchesFileMask("ord1.xml", "ord?.xml"));
}

}  // namespace
