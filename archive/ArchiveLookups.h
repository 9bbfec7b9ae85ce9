#pragma once
// What the rest of the program asks of the document archive outside its own
// windows: a document found by its title, and the choice of one document in
// the archive's tree.

#include <cstdint>
#include <string>

#include "foundation/lib/HookSlot.h"

class QWidget;

// The record number of the document (or folder) with that title: the
// server's search by path, which takes a bare title as the first node of
// that title anywhere in the tree (a title holding '\' is read as a path of
// titles). 0 when there is none, for a blank title, and while the document
// table is not there.
std::int32_t FindDocumentByTitle(const std::string& Title);

// Installs FindDocumentByTitle into a look-up slot of that form (the main
// window's command words use one).
void InstallFindDocumentByTitle(THookSlot<std::int32_t(const std::string& Title)>& Slot);

// Lets the user choose one document in the archive's tree, shown modally
// over Owner with Caption (a text of the three languages, '¦'-separated) and
// positioned on StartFp when it is above 0. True when a document was chosen:
// Fp is then its record number and Title its title; false (Fp 0, Title
// empty) when the user cancelled. The archive's tree window sets it; while
// it is unset the user is told that it is not available (HookSlot.h).
using TDocumentPickerSlot = THookSlot<bool(QWidget* Owner, const std::string& Caption,
                                           std::int32_t StartFp, std::int32_t& Fp,
                                           std::string& Title)>;
TDocumentPickerSlot& DocumentPicker();

// Runs DocumentPicker and makes its answer plain: true only with a record
// number above 0; Fp and Title are cleared otherwise.
bool PickDocument(QWidget* Owner, const std::string& Caption, std::int32_t StartFp,
                  std::int32_t& Fp, std::string& Title);
