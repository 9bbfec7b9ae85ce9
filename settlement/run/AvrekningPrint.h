#pragma once
// What the settlement statement prints of the packing house: its name,
// address and numbers from the system settings. The statement asks the
// server for them each time it is drawn; a source set here answers instead
// (a run that has read them once, or a test).

#include <functional>
#include <string>

struct TAvreknPakkeri {
  std::string Navn;
  std::string Adresse;   // several lines, CR LF between them
  std::string OrgNr;
  std::string Telefon;
  std::string EPost;
};

// The packing house from the set source, else from the server's system
// settings; all blank when neither answers.
TAvreknPakkeri AvreknPakkeri();
// An empty function goes back to the server's system settings.
void SetAvreknPakkeriSource(std::function<TAvreknPakkeri()> Source);
