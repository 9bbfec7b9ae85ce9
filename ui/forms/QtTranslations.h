#pragma once
// Qt's own texts (the standard buttons "Cancel", "Save", the file dialogs,
// the context menus of edit fields) in the user's language.

#include <cstdint>
#include <string>

// Loads Qt's own translation for the language Lan (1 bokmål, 2 English,
// 3 nynorsk) from the folder of Qt's translations and installs it in the
// application, in place of the one loaded before. Bokmål takes "qtbase_nb",
// else "qtbase_no"; nynorsk "qtbase_nn"; English none. Returns the base
// name of the file loaded, empty when none was (English, or no such file
// installed: Qt's texts then stay English).
std::string UseQtTranslation(std::uint16_t Lan);

// The same, from the folder Folder instead of Qt's own.
std::string UseQtTranslationFrom(std::uint16_t Lan, const std::string& Folder);
