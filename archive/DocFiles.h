#pragma once
// The workstation's copies of archive documents: where a document's file
// lies in the cache folder "DOC\", and handing such a file (or a web address)
// to the desktop.
//
// The local file name of a document record comes from the server and is
// never trusted as a path: only its last element is used, so the copy always
// lies directly in "DOC\".

#include <string>
#include <string_view>

// The plain file name of a record's local file name: the part after its last
// '/' or '\' (a name with folders, "..", a drive or a root keeps only its
// last element). Empty when nothing usable is left: an empty name, one that
// ends in a separator, ".", "..", or a name holding a NUL character.
std::string PlainDocFileName(std::string_view LocalName);

// The local path of a document's copy: "DOC\" below the working folder +
// the plain file name. False, Path empty and Message set (current language)
// when the record has no usable file name.
bool DocLocalPath(std::string_view LocalName, std::string& Path, std::string& Message);

// Documents and web addresses are handed to the desktop through the
// client's one opener (SetDesktopOpener, OpenOnDesktop), which tells the
// user why when nothing could open them.
#include "ui/forms/DesktopOpen.h"

class QUrl;
class QWidget;

// True when the file is a program, a script or a desktop entry: it starts
// like an executable or a script ("\x7fELF", "MZ", "#!"), its extension is
// one of a program, script or desktop entry, or the desktop's type database
// takes it for one.
bool IsProgramFile(const std::string& Path);

// Opens a local document with the desktop's program for its type (file
// address through the desktop services). The copy's execute permissions are
// cleared first: an archive file is never run as a program by itself. A
// program, script or desktop entry opens only after the user has answered
// Yes to a question naming it. False when nothing was opened (file missing,
// question answered No, or no program opens it: the user is told why).
bool OpenLocalDocument(QWidget* Owner, const std::string& Path);

// Opens a document's web address in the desktop's browser: only http and
// https addresses with a host are opened; any other address is refused with
// a message in the current language. False when nothing was opened.
bool OpenWebAddress(QWidget* Owner, const std::string& Address);
