#pragma once
// TMyInternalFTP: a small window that delivers files to a folder of a
// file service (the server's own or another installation's). It opens its
// own connection to the given address and port, logs on, uploads one or
// more files (or downloads them) and shows every step as a line of its log,
// in the current language. Typical use: create, show, Connect, the
// uploads, ShowFinished; the window stays open for the user to read.

#include <cstdint>
#include <memory>
#include <string>

#include "ui/forms/UMyLanForm.h"

class QPlainTextEdit;
class TClientSocket;
class TLink2;

class TMyInternalFTP : public TMyOverlappedForm {
  Q_OBJECT
 public:
  TMyInternalFTP(QWidget* Owner, const std::string& Address, std::uint16_t Port);
  // A link that exists sends its ping once before it goes.
  ~TMyInternalFTP() override;

  QPlainTextEdit* Memo;  // the log, filling the window

  // Connects and logs on (module text "Replicate", the current language,
  // option 3). False when the connection or the log-on fails; the log says
  // which.
  bool Connect(const std::string& User, const std::string& Password);
  // Uploads LocalFile to RemotePath (a path on the service, '\' separated);
  // with MoveToUploaded the file is then moved to "UPLOADED\" below its
  // folder. 1 on success, 0 on failure (shown in a message box).
  std::int32_t UploadFile(const std::string& LocalFile, const std::string& RemotePath,
                          bool MoveToUploaded);
  // Uploads LocalFile to RemotePath and gives it the name NewRemoteName
  // there. 1 or 0.
  std::int32_t UploadAs(const std::string& LocalFile, const std::string& RemotePath,
                        const std::string& NewRemoteName);
  // Downloads RemotePath into LocalFile. 1 or 0 (shown in a message box).
  std::int32_t DownloadFile(const std::string& RemotePath, const std::string& LocalFile);
  // An empty line and "FERDIG" / "FINISH".
  void ShowFinished();
  // Adds a line (a triple-language text shown in the current language);
  // the window is repainted so the user sees progress.
  void AddLine(const std::string& Text);
  // The last line gets a blank and the word (nothing when the log is empty).
  void AppendToLastLine(const std::string& Word);
  // The log's lines.
  std::string LogText() const;

  const std::string& Address() const { return address_; }
  std::uint16_t Port() const { return port_; }
  TLink2* Link() const { return link_.get(); }

 private:
  std::int32_t Upload(const std::string& LocalFile, const std::string& RemotePath,
                      bool MoveToUploaded, const std::string& NewRemoteName);

  std::string address_;
  std::uint16_t port_;
  std::unique_ptr<TClientSocket> socket_;
  std::unique_ptr<TLink2> link_;
};
