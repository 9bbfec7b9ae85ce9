#pragma once
// The base of the tests of documents' local copies without a server: the
// test application, a fresh working folder (its "DOC" folder is the cache)
// and the English texts, the language put back after each test.

#include <gtest/gtest.h>

#include <cstdint>

#include "foundation/lib/MyLan.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TestSupport.h"

namespace archivetest {

class DocLocalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TestApp();
    savedLan_ = CurrentLan;
    CurrentLan = 2;
  }
  void TearDown() override { CurrentLan = savedLan_; }

  testsupport::TempWorkFolder folder;

 private:
  std::uint16_t savedLan_ = 1;
};

}  // namespace archivetest
