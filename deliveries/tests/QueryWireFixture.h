#pragma once
// A link to a recording peer on loopback for the tests of a table's server
// functions (request 55): every query the peer reads is kept in the order
// it came, and the peer answers each with the result and values the test
// set last.

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/net/dBLink.h"
#include "testsupport/LinkFixture.h"

namespace querywire {

// One request 55 as the peer read it.
struct TSent {
  std::int16_t Function = 0;
  std::int32_t I1 = 0, I2 = 0, I3 = 0;
  std::string S1, S2, S3;
};

// What the peer answers to the next query: the result and the six values.
struct TAnswer {
  std::int32_t Result = 1;
  std::int32_t I1 = 0, I2 = 0, I3 = 0;
};

class TQueryWire : public linktest::LinkFixture {
 protected:
  // TableNo: the table number every query must name.
  explicit TQueryWire(int TableNo) : tableNo_(TableNo) {}

  void SetUp() override {
    LinkFixture::SetUp();
    peer_.SetDefault(testsupport::ScriptedPeer::Serve([this](const testsupport::PeerFrame& req) {
      if (req.header.Command != rqQueryDataBase) return testsupport::PeerReply::Of(1);
      std::lock_guard<std::mutex> lock(mutex_);
      return testsupport::PeerReply::Of(answer_.Result, linktest::Body()
                                                            .I32(answer_.I1)
                                                            .I32(answer_.I2)
                                                            .I32(answer_.I3)
                                                            .Text("")
                                                            .Text("")
                                                            .Text(""));
    }));
    Connect(peer_.Port());
    dBLink = link.get();
  }

  void TearDown() override {
    dBLink = nullptr;
    LinkFixture::TearDown();
  }

  void Answer(TAnswer A) {
    std::lock_guard<std::mutex> lock(mutex_);
    answer_ = A;
  }

  // The queries the peer has read, in order.
  std::vector<TSent> Sent() const {
    std::vector<TSent> out;
    for (const testsupport::PeerFrame& f : peer_.Requests()) {
      if (f.header.Command != rqQueryDataBase) continue;
      EXPECT_EQ(f.header.Table, tableNo_);
      linktest::Reader in(f.body);
      TSent s;
      s.Function = in.I16();
      s.I1 = in.I32();
      s.I2 = in.I32();
      s.I3 = in.I32();
      s.S1 = in.Text();
      s.S2 = in.Text();
      s.S3 = in.Text();
      out.push_back(s);
    }
    return out;
  }

  TSent LastSent() const {
    const std::vector<TSent> all = Sent();
    EXPECT_FALSE(all.empty());
    return all.empty() ? TSent() : all.back();
  }

  testsupport::ScriptedPeer peer_;
  std::mutex mutex_;
  TAnswer answer_;

 private:
  int tableNo_;
};

}  // namespace querywire
