#pragma once
// What the tests of the crop notes and the soil samples share: record bytes
// put at their offsets, and a staff session against a real StandInServer
// with the member table, the crop-note screens and members made by name.

#include <gtest/gtest.h>

#include <QApplication>
#include <QRect>
#include <QWidget>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fields/NotatForms.h"
#include "foundation/entity/LoginProfile.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "testsupport/AdminSession.h"
#include "ui/forms/LayoutCheck.h"

namespace croptest {

template <class T>
void PutValue(std::vector<unsigned char>& Bytes, std::size_t Offset, T Value) {
  std::memcpy(Bytes.data() + Offset, &Value, sizeof Value);
}
// A short string: its length byte, then its characters.
inline void PutText(std::vector<unsigned char>& Bytes, std::size_t Offset,
                    const std::string& Text) {
  Bytes[Offset] = static_cast<unsigned char>(Text.size());
  std::memcpy(Bytes.data() + Offset + 1, Text.data(), Text.size());
}

// The visible form of type T, nullptr when none is shown.
template <class T>
T* VisibleForm() {
  for (QWidget* w : QApplication::allWidgets())
    if (auto* f = dynamic_cast<T*>(w); f && f->isVisible()) return f;
  return nullptr;
}

// Every layout fault of Form on a 1366 x 768 screen fails the test.
inline void ExpectFitsScreen(QWidget* Form, const char* Name) {
  for (const TLayoutFault& f : CheckFormLayout(Form, Name, QRect(0, 0, 1366, 768)))
    ADD_FAILURE() << f.Text();
}

// A staff login with the member table and the crop-note screens; the login
// profile is put back after the test.
class TCropNoteSession : public testsupport::AdminSession {
 protected:
  void AddTables() override { UseTable(dBMedlem, members_); }
  void AfterBind() override {
    RegisterCropNoteScreens();
    saved_ = LoginProfile;
    LoginProfile = TLoginProfile{};
    LoginProfile.StaffLogin = true;
  }
  void BeforeClose() override { LoginProfile = saved_; }

  // A member stored with its names and member number; its record number.
  std::int32_t Member(const std::string& First, const std::string& Last, std::int32_t Nr) {
    auto m = std::make_unique<TMedlemRecord>();
    std::memset(m.get(), 0, sizeof *m);
    members_.InitRecord(m.get());
    m->ForNavn.set(First);
    m->EtterNavn.set(Last);
    m->MedlemsNr = Nr;
    EXPECT_TRUE(members_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }

  TLoginProfile saved_;
  TdBMedlem members_{nullptr};
};

}  // namespace croptest
