#pragma once
// The members' privacy notice: a document of the archive that the system
// settings name. A producer who has not accepted it yet is shown it at login
// and asked to accept it; the welcome dialog and the settings form show it
// on request.

#include <cstdint>

class QWidget;

// Opens the privacy document (record number DocumentFp) with the desktop's
// program, fetching its file into "DOC\" when needed. A document that is
// not in the archive is reported in the current language. True when the
// document was opened.
bool ShowPrivacyDocument(QWidget* Owner, std::int32_t DocumentFp);

// Shows the privacy document, then asks the member whether he accepts it.
// True only when it was shown and the member answered Yes; a document that
// could not be shown is not asked about (the member is asked again at his
// next login).
bool AskPrivacyNotice(QWidget* Owner, std::int32_t DocumentFp);

// The question asked after the document was shown (three languages).
inline constexpr const char* kPrivacyNoticeQuestion =
    "¦Personvernerklæringen er åpnet i et eget vindu. Har du lest den, og godtar du den?"
    "¦The privacy notice has been opened in a window of its own. Have you read it, and do you "
    "accept it?"
    "¦Personvernerklæringa er opna i eit eige vindauge. Har du lese ho, og godtek du ho?¦¦";
