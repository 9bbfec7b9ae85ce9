#pragma once
// Opening files, folders and web addresses with the desktop's program for
// their kind, and telling the user why when that could not be done.
//
// Every "Vis", "show the folder" and "open in the spreadsheet" of the client
// goes through here. The program opens with the desktop's opener program
// ("xdg-open", set at start by the main form): it is started with the file's
// path as its one argument (never through a shell), and its end is awaited
// for a short while, so that an opener that finds no program for the kind of
// file is told to the user instead of passing in silence. An opener still
// running after the wait has started the program in the foreground: the
// file is taken as opened, and the opener is left running.
//
// Without an opener program the addresses go to Qt's desktop services, and
// a test (or a desktop with a way of its own) may put an opener function in
// place of both (SetDesktopOpener).
//
// Failures are told in the current language: the file is missing, no
// program on this workstation opens that kind of file (with the kind and
// what was tried), the opener program is not installed, or it ended with an
// error. Nothing is changed or deleted when opening fails.
//
// User-interface thread only (waits with a local event loop that holds back
// the user's input).

#include <functional>
#include <string>

class QUrl;
class QWidget;

// What hands an address to the desktop in place of the opener program and
// the desktop services (a test, a desktop with a way of its own): true when
// it took the address. An empty one restores the default.
using TDesktopOpener = std::function<bool(const QUrl&)>;
void SetDesktopOpener(TDesktopOpener Opener);

// The desktop's opener program: a path, or a name looked up in PATH when an
// address is opened. Empty (the default until the main form sets it): Qt's
// desktop services.
void SetDesktopOpenProgram(const std::string& Program);
const std::string& DesktopOpenProgram();
// The opener program the client uses: "xdg-open".
inline constexpr const char* kDefaultDesktopOpenProgram = "xdg-open";

// How long an opener program is awaited, in milliseconds (default 3,000).
void SetDesktopOpenWaitMs(int Milliseconds);
int DesktopOpenWaitMs();

// Opens the address (a local file or folder as a file address, or a web or
// mail address) on the desktop. True when the desktop took it; otherwise the
// user has been told why (the message's owner is Owner) and false.
bool OpenOnDesktop(QWidget* Owner, const QUrl& Url);

// Opens a local file or folder (a path, relative to the current folder when
// not absolute). A path that does not exist is told as such and not handed
// on. True when the desktop took it.
bool OpenFileOnDesktop(QWidget* Owner, const std::string& Path);

// The text the user is shown when no program opens the address Url (the
// file's or folder's name, the kind of file, and, when an opener program
// ran, its name), in the current language.
std::string NoProgramText(const QUrl& Url, const std::string& Tried);
