#pragma once
// The employee form's photo tab: one picture file (JPG, JPEG, BMP or PNG)
// dropped on the form becomes the employee's photo, a document under the
// employee's own node of the document archive. The employee record points
// to it (FotoDocFp) only after its file went up to the server completely.
// The tab shows the picture (fetched into "DOC/" when needed), deletes it
// and prints it on a page of its own.

#include <QObject>

#include <cstdint>
#include <string>
#include <vector>

#include "records/staff/AnsattRecord.h"

class QLabel;
class QWidget;
class TAnsattEdit;
class TEntityWindow;
class TMyBitBtn;
class TMyLabel;

class TAnsattPhoto : public QObject {
  Q_OBJECT
 public:
  // Fills Page (the photo tab) and takes the files dropped on Form.
  TAnsattPhoto(TAnsattEdit* Form, QWidget* Page);

  QLabel* Picture;          // the photo, its shape kept
  TMyLabel* LHint;          // "Dra og slipp et bilde", hidden while a picture shows
  TMyBitBtn* BtnDelete;     // "Slett bilde"
  TMyBitBtn* BtnPrint;      // "Skriv ut"

  // Whether a picture is shown now.
  bool PictureShown() const { return !shownFile_.empty(); }
  // The local file of the picture shown ("" when none).
  const std::string& ShownFile() const { return shownFile_; }

  // The form showed another record: the picture goes until the tab shows.
  void RecordShown();
  // The photo tab became visible: without a picture shown, the employee's
  // photo is fetched and shown.
  void PageShown();
  // Files dropped on the form: exactly one picture file is taken; false
  // (the user told why) otherwise, or when it did not go up.
  bool DropFiles(const std::vector<std::string>& Paths);
  // Deletes the photo's document; the record no longer points to it.
  void DeleteClick();
  // The photo on a page titled with the employee's name, in the print
  // preview (PdfFile: written there instead).
  bool PrintClick(const std::string& PdfFile = {});
  // Whether the form takes dropped files now (it may change its record).
  void UpdateState();

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  bool ShowFile(const std::string& Path);
  void ClearPicture();

  TAnsattEdit* form_;
  std::string shownFile_;
};

// The local file of the employee's photo, fetched into "DOC/" when there is
// no current copy (Fetch) ; "" when the employee has none or it could not be
// had.
std::string EmployeePhotoFile(TEntityWindow* Owner, const TAnsattRecord& Employee, bool Fetch);
