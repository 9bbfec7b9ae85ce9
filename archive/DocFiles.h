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
