#pragma once
// Setting the share-editing password of the member form: asked twice,
// masked, and handed to the server, which keeps only a salted hash and lets
// only administrators of level 11 set it. An empty password clears it.

class QWidget;

// Asks for the new password and sets it; false when cancelled, when the two
// answers differ or when the server refused (a message says which).
bool AskSharePassword(QWidget* Owner);
