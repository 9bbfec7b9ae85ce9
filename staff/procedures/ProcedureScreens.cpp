/*
 * Connects the archive's document group form with the employees' document links.
 * RegisterProcedures fills the hooks for redoing links, mailing employees and checking procedures
 * to do, and registers the list window. The handlers look at dBAnsattDocLink when they are called,
 * so registration may run before that table exists. The list window shows who has a document and
 * leads on to the employee's form.
 */
#include "staff/procedures/ProcedureScreens.h"

#include <string>

#include "archive/docgroup/ProcedureHooks.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "records/staff/AnsattDocLinkRecord.h"
#include "staff/MyAnsatt.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/output/mapimail.h"

TDocGroupShowUsageView::TDocGroupShowUsageView(QWidget* Owner, std::int32_t GroupFp,
                                               std::int32_t DocFp)
    : TdBForm(Owner, dBAnsattDocLink, AnsattDocLinkView::UsageType, AnsattDocLinkView::UsageNumber,
              1, GroupFp, DocFp, 0, "") {
  setObjectName("DocGroupShowUsageView");
  SetLanCaptions("Brukt av", "Used by", "Brukt av");
  AllowAdd = false;
}

void TDocGroupShowUsageView::ListDoubleClicked(std::int32_t, std::int32_t Fp) {
  if (dBAnsatt == nullptr || Fp <= 0) return;
  // The position goes in as top first, then left. No form may come back, so it is shown only when
  // there is one.
  if (TRecordEditForm* f = dBAnsatt->OpenEditFormByFp(this, Fp, y() + 50, x() + 50, ""))
    f->ShowForm();
}

void RegisterProcedures() {
  ProcedureRedo().Set([](const std::string& LinkFps) {
    return dBAnsattDocLink != nullptr && dBAnsattDocLink->RedoProcedures(LinkFps);
  });
  ProcedureMail().Set([](QWidget*, std::int32_t GroupFp, std::int32_t DocFp,
                         const std::string& Title) {
    std::string to;
    // A blank address list counts as failure, so no mail without a receiver is opened.
    if (dBAnsattDocLink == nullptr || !dBAnsattDocLink->GetProcedureEmails(GroupFp, DocFp, to) ||
        StrIsBlank(to))
      return false;
    // The mail program shows the message before it is sent.
    return SendEmail(to, "", "", "", "Prosedyre oppdatering",
                     Title + "\r\n\r\n" + CurrentUser.Name.get(), "", true);
  });
  ProcedureCheck().Set([](std::int32_t Day, bool Test, const std::string& LinkFps,
                          std::string& Answer) {
    if (dBAnsattDocLink == nullptr) return false;
    if (dBAnsattDocLink->CheckProceduresToDo(Day, Test, LinkFps, Answer)) return true;
    // Shown only when the failed check brought a text; without a connection CheckProceduresToDo
    // hands back an empty one. After a successful check the answer is left to the caller.
    if (!Answer.empty()) UiBridge().MessageDlg(Answer, TMsgDlgType::Warning, mbOK);
    return false;
  });
  RegisterScreen("TDocGroupShowUsageView", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    if (dBAnsattDocLink == nullptr) return nullptr;
    // P2 carries the group and P3 the document; whoever opens the screen by name must fill them in
    // that order.
    return new TDocGroupShowUsageView(Owner, a.P2, a.P3);
  });
}

#include "moc_ProcedureScreens.cpp"
