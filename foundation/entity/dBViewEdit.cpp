// The table object's edit forms, overviews and deleting.

#include "foundation/entity/dBView.h"
#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>
#include "foundation/entity/MyList.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/uLogging.h"
#include "foundation/net/dBLink.h"

// ---------------------------------------------------------------------------
// Edit forms, overviews and deleting: defaults of the hooks

TRecordEditForm* TdbView::OpenFromView(TLinkView*, std::int32_t, std::int32_t, std::int32_t) {
  return nullptr;
}

void TdbView::CopySelectedRecord(TEntityViewForm*) {}

void TdbView::AddRecord(TEntityViewForm*) {}

void TdbView::AddRecordFromView(TLinkView*, std::int32_t, std::int32_t) {}

void TdbView::PrepareCopy(TLinkView*, void*, std::int32_t) {}

void TdbView::AfterCopySaved(void*, std::int32_t) {}

bool TdbView::CheckDeleteLocal(TStrFpList&, std::int32_t, bool& MayDelete, bool& Flag,
                               std::string& Message, std::int32_t) {
  MayDelete = true;
  Flag = false;
  Message.clear();
  return false;
}

void TdbView::CheckDeleteOnServer(std::int32_t Fp, std::string& Message, bool& MayDelete,
                                  bool& Flag) {
  Message.clear();
  MayDelete = false;
  Flag = false;
  if (Fp <= 0 || !CheckBound("CheckDeleteOnServer")) return;
  std::uint8_t flag = 0, may = 0;
  if (!dBLink->CheckDelete(TableNo, Fp, Message, flag, may)) return;
  MayDelete = may != 0;
  Flag = flag != 0;
}

void TdbView::DeleteMarked(TLinkView&, const TDeleteCallback&, void*) {}

TRecordEditForm* TdbView::CreateEditForm(TEntityWindow*, TLinkView*, std::int32_t, std::int32_t,
                                         std::int16_t, void*, const std::string&) {
  return nullptr;
}

void TdbView::EditCaption(const void*, std::string& Caption) {
  Caption = LanString(CurrentLan, Caption1);
}

void TdbView::SaveFromEditForm(TEntityWindow*, TRecordEditForm*) {}

void TdbView::CloseEditForm(TEntityWindow*, TRecordEditForm*) {}

TRecordEditForm* TdbView::CreateEditFormFor(TEntityWindow*, TEntityViewForm*, std::int32_t,
                                            std::int32_t, void*, const std::string&) {
  return nullptr;
}

TRecordEditForm* TdbView::OpenEditForm(TEntityWindow* Owner, TEntityViewForm* ViewForm,
                                       std::int32_t Top, std::int32_t Left, void* Record,
                                       const std::string& Caption) {
  TRecordEditForm* form = CreateEditFormFor(Owner, ViewForm, Top, Left, Record, Caption);
  if (form != nullptr) form->ShowForm();
  return form;
}

void TdbView::ShowIndexForm() {}

TEntityViewForm* TdbView::CreateOverviewForm(TEntityWindow*, std::int16_t, std::uint32_t,
                                             std::int32_t, std::int32_t, std::int32_t,
                                             const std::string&) {
  return nullptr;
}

TEntityViewForm* TdbView::CreateSelectForm(TEntityWindow*, std::int16_t, std::uint32_t,
                                           std::int32_t, std::int32_t, std::int32_t,
                                           const std::string&) {
  return nullptr;
}

void TdbView::BarcodeScanned(std::int32_t, const std::string& Code, const std::string& ExtraCode) {
  if (BarcodeTargetEdit != nullptr) BarcodeTargetEdit->SetScannedText(Code + ExtraCode);
}

