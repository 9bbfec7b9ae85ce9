#pragma once
// Takes the addresses the desktop would open (files, folders, web pages) in
// place of the desktop, for the tests of what opens them. A test installs
// it for the schemes it needs with QDesktopServices::setUrlHandler(scheme,
// &catcher, "open") and removes it again with unsetUrlHandler.

#include <QObject>
#include <QUrl>

#include <functional>
#include <vector>

namespace testsupport {

class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  // The addresses opened, in order.
  std::vector<QUrl> urls;
  // Runs as each address is opened (when set).
  std::function<void()> whileOpening;

 public slots:
  void open(const QUrl& url) {
    urls.push_back(url);
    if (whileOpening) whileOpening();
  }
};

}  // namespace testsupport
