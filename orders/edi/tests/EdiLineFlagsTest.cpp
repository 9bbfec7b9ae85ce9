// A line's state letters as any server may send them: in either case, in
// any order, with a number that says whether the line is known.

#include "testsupport/LinkFixture.h"

#include <atomic>

#include "foundation/net/dBLink.h"
#include "orders/MyEDI.h"

namespace {

using linktest::Body;
using testsupport::PeerFrame;
using testsupport::PeerReply;
using testsupport::ScriptedPeer;

using EdiLineFlags = linktest::LinkFixture;

TEST_F(EdiLineFlags, LettersCountInEitherCase) {
  struct Case {
    const char* letters;
    std::int32_t number;
    bool known, L, E, C, S, A;
  } cases[] = {
      {"cs", 1, true, false, false, true, true, false},
      {"C", 1, true, false, false, true, false, false},
      {"sC", 1, true, false, false, true, true, false},
      {"lEa", 7, true, true, true, false, false, true},
      {"", 1, true, false, false, false, false, false},
      {"cs", 0, false, false, false, true, true, false},
  };
  std::atomic<std::size_t> next = 0;
  ScriptedPeer peer;
  peer.SetDefault(ScriptedPeer::Serve([&](const PeerFrame& req) {
    if (req.header.Command != rqQueryDataBase) return PeerReply::Of(1);
    const Case& c = cases[next.load()];
    return PeerReply::Of(1, Body().I32(c.number).I32(0).I32(0).Text(c.letters).Text("").Text(""));
  }));
  Connect(peer.Port());
  dBLink = link.get();
  TdBEDIItem lines(nullptr);
  lines.TableNo = 41;
  for (next = 0; next < std::size(cases); ++next) {
    const Case& c = cases[next.load()];
    SCOPED_TRACE(std::string(c.letters) + " " + std::to_string(c.number));
    TdBEDIItem::TLineFlags f;
    EXPECT_EQ(lines.GetLineFlags(12, f), c.known);
    EXPECT_EQ(f.Value, c.number);
    EXPECT_EQ(f.L, c.L);
    EXPECT_EQ(f.E, c.E);
    EXPECT_EQ(f.C, c.C);
    EXPECT_EQ(f.S, c.S);
    EXPECT_EQ(f.A, c.A);
  }
  // The line's record number went out as the number, under function 2002.
  const PeerFrame req = peer.Requests().back();
  linktest::Reader r(req.body);
  EXPECT_EQ(r.I16(), EDIItemFn::LineFlags);
  EXPECT_EQ(r.I32(), 12);
  dBLink = nullptr;
}

}  // namespace
