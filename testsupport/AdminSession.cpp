/*
 * Runs a test as a logged-in administrator against a server started for that test, and puts the
 * program's global state back afterwards. Setup starts the server, binds the table objects and
 * only then points the program's references at them; teardown closes the forms first, while link
 * and tables still stand. The globals dBLink and CurrentUser are shared by all of this, so each
 * login made along the way saves and restores what it may change. A link is built on its socket
 * and must go before it.
 */
#include "testsupport/AdminSession.h"

namespace testsupport {

void CloseClientForms() {
  // A form that deletes another as it goes is followed through the guarded
  // pointers.
  std::vector<QPointer<QWidget>> open;
  // The forms are gathered before the first is deleted, because deleting changes the set of open
  // widgets. The resource form is tested first so that no later match can pick it up.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (dynamic_cast<TMyResurs*>(w) != nullptr) continue;
    if (dynamic_cast<TMyLanForm*>(w) != nullptr || dynamic_cast<TPrintbase*>(w) != nullptr)
      open.emplace_back(w);
  }
  for (auto& w : open) delete w.data();
  Settle();
}

void AdminSession::SetUp() {
  TestApp();
  SetUiBridge(&ui_);
  SetCurrentUserDefaults();
  CurrentUser.CompressionLevel = 0;
  CurrentLan = Language;
  LoginProfile = TLoginProfile();
  LoginProfile.StaffLogin = true;
  ClearSavedCredentials();
  ASSERT_EQ(server_.StartWithAdminLink(AdminPassword, socket_, link_), "");
  dBLink = link_.get();
  CreateTableList();
  AddTables();
  // A fatal failure inside AddTables only returns from there, so it has to be asked for here.
  if (HasFatalFailure()) return;
  ASSERT_TRUE(TdbView::BindTableNumbers());
  CurrentUser.Name.set("Administrator Account");
  CurrentUser.Code.set("admin");
  CurrentUser.Level = 11;
  CurrentUser.RecNo = 1;
  for (auto& use : uses_) use.first();
  AfterBind();
}

void AdminSession::TearDown() {
  CloseClientForms();
  BeforeClose();
  // Each undo writes the value read when UseTable was called, so it also does no harm when setup
  // stopped before the references were set.
  for (auto it = uses_.rbegin(); it != uses_.rend(); ++it) it->second();
  uses_.clear();
  TableList.Clear();
  dBLink = nullptr;
  link_.reset();
  socket_.reset();
  SetUiBridge(nullptr);
  FreeSystemLogs();
  ClearSavedCredentials();
  SetCurrentUserDefaults();
  LoginProfile = TLoginProfile();
}

// Socket must outlive the returned link, and a link still using the old Socket must be gone before
// the call, since it is replaced.
std::unique_ptr<TLink> AdminSession::LogIn(std::unique_ptr<TClientSocket>& Socket,
                                           const std::string& Code, const std::string& Password,
                                           std::uint16_t Lan, const std::string& Workstation) {
  Socket = std::make_unique<TClientSocket>("127.0.0.1", server_.Port());
  if (!Socket->Open()) return nullptr;
  auto link = std::make_unique<TLink>(*Socket);
  std::string message, systemMessage;
  // Login may set dBLink to the new link, so the old value is put back whether or not the login
  // worked.
  TLink* const session = dBLink;
  const bool ok = link->Login(Code, Password, Workstation, Lan, 0, nullptr, message, systemMessage);
  dBLink = session;
  return ok ? std::move(link) : nullptr;
}

bool AdminSession::RestartServer(
    const std::function<void(const std::string& DataFolder)>& WhileStopped) {
  dBLink = nullptr;
  link_.reset();
  socket_.reset();
  server_.Stop();
  if (WhileStopped) WhileStopped(server_.DataFolder());
  if (!server_.Start(server_.DataFolder())) {
    ADD_FAILURE() << "the server did not start again: " << server_.LastError();
    return false;
  }
  // The login can overwrite CurrentUser, and the test's own values are wanted back even when it
  // fails.
  const TCurrentUser savedUser = CurrentUser;
  link_ = LogIn(socket_, "admin", AdminPassword, 1, "Login|test");
  CurrentUser = savedUser;
  if (!link_) {
    ADD_FAILURE() << "the server refused the administrator after its restart";
    return false;
  }
  dBLink = link_.get();
  TdbView::ClearAllRecordCaches();
  return true;
}

bool AdminSession::AsUser(const std::string& Code, const std::string& Password,
                          const std::function<void()>& Body) {
  const TCurrentUser savedUser = CurrentUser;
  // Declared before the link, so that the link is destroyed first on return.
  std::unique_ptr<TClientSocket> socket;
  std::unique_ptr<TLink> link = LogIn(socket, Code, Password);
  if (!link) {
    CurrentUser = savedUser;
    return false;
  }
  TLink* const saved = dBLink;
  dBLink = link.get();
  // A fatal assertion in Body returns only from Body, so the lines that restore the session still
  // run.
  Body();
  dBLink = saved;
  CurrentUser = savedUser;
  return true;
}

std::vector<std::string> AdminSession::BindByName(const std::string& Names) {
  // The same string takes the names out and brings the reply back.
  std::string reply = Names;
  if (!link_ || !link_->BindTables(reply)) return {};
  std::vector<std::string> lines;
  std::int32_t lineNo = 0;
  std::string line;
  while (NextLineOf(reply, lineNo, line)) lines.push_back(line);
  return lines;
}

std::vector<std::string> AdminSession::MessageTexts() const {
  std::vector<std::string> out;
  for (const auto& m : ui_.Messages) out.push_back(m.text);
  return out;
}

bool AdminSession::MessageShown(const std::string& Part) const {
  for (const auto& m : ui_.Messages)
    if (m.text.find(Part) != std::string::npos) return true;
  return false;
}

std::string AdminSession::LastMessage() const {
  return ui_.Messages.empty() ? std::string() : ui_.Messages.back().text;
}

}  // namespace testsupport
