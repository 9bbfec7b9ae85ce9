#pragma once
// The form bases every window of the client descends from.
//
//   TMyLanForm            language-aware form: caption per language; at its
//                         first showing it lines up its bottom buttons, fits
//                         itself to the monitor, translates its controls and
//                         enables its buttons by the current user's level
//   TMyLanForm2           adds an OK/Cancel frame for small dialogs
//   TMyOverlappedForm     free-standing window owned by the window that
//                         opened it; frees the windows it owns when destroyed
//   TOverlappedEditForm   adds a save/cancel pair that asks about unsaved
//                         changes (TEditKeepChange)
//   TEditKeepChange       the "Save changes ?" question
//   TMyResurs             the shared button pictures
//
// The application's main form is the one set with SetMainForm (Felles1.h).
//
// Forms are QDialogs: ShowModal (or exec) shows one modally and returns its
// modal result (mrOk, mrCancel ... of UiBridge.h); show() shows it without
// waiting. A form not shown modally frees itself when closed (FreeOnClose),
// so such forms are created with new.
//
// Controls laid out by pixel position may be anchored to the sides of their
// parent (SetAnchors); forms laid out by Qt layouts need no anchors.

#include <QDialog>
#include <QFrame>
#include <QPixmap>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "foundation/lib/UiBridge.h"
#include "ui/forms/Myedits.h"

class QComboBox;

// ---------------------------------------------------------------------------
// Anchors of controls placed by pixel position

enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
inline constexpr unsigned akAll = akLeft | akTop | akRight | akBottom;

// Keeps Control's distances to the anchored sides of its parent when the
// parent is resized: left+right stretches the width, right alone moves it;
// top+bottom stretches the height, bottom alone moves it. Left+top (the
// default) keeps it where it is.
void SetAnchors(QWidget* Control, unsigned Anchors);
unsigned AnchorsOf(const QWidget* Control);

// The editable or read-only look of one control, by its kind: the controls
// of the family through their own SetEditable; other edit boxes, memos and
// combo boxes through the plain-control helpers; check boxes, radio buttons,
// push buttons, group boxes and labels are enabled or disabled.
void SetControlEditable(QWidget* Control, bool Editable);

// ---------------------------------------------------------------------------
// Controls initialised at the first showing of their form

// A control that must be prepared when its form is first shown (the
// database lookups) derives from this as well; the form calls
// InitOnFormShow at its first showing, after translating its controls.
class TFormShowInit {
 public:
  virtual ~TFormShowInit() = default;
  virtual void InitOnFormShow() = 0;
};

// ---------------------------------------------------------------------------
// TMyLanForm

// What a form does when it is closed.
enum class TCloseAction { None, Hide, Free, Minimize };

class TMyLanForm : public QDialog {
  Q_OBJECT
 public:
  explicit TMyLanForm(QWidget* Owner = nullptr);
  ~TMyLanForm() override;

  int Tag() const { return TagOf(this); }
  void SetTag(int Tag) { SetTagOf(this, Tag); }

  // The caption per language (slot 1 bokmål, 2 English, 3 nynorsk, 4-6
  // never shown).
  const std::array<std::string, 6>& LanArray() const { return lanArray_; }
  // Stores Text in slot Lan, shows it when Lan is the current language and
  // clears the slots after it; so callers set bokmål, then English, then
  // nynorsk. A slot outside 1-6 is ignored.
  void SetLanCaption(int Lan, const std::string& Text);
  // Bokmål, English and nynorsk at once.
  void SetLanCaptions(const std::string& Bokmal, const std::string& English,
                      const std::string& Nynorsk);
  // The caption as shown.
  std::string Caption() const;
  // Sets the shown caption only (the design-time caption).
  void SetCaption(const std::string& Text);

  bool Activated() const { return activated_; }
  // True while the form itself changes its size.
  bool AdjustingSize() const { return adjustingSize_; }
  void SetAdjustingSize(bool Value) { adjustingSize_ = Value; }

  // The form sees key presses before its controls (on at creation).
  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool Value);

  // Whether a form closed while not shown modally is freed (on at creation;
  // only a form that lives on the stack turns it off).
  bool FreeOnClose() const { return freeOnClose_; }
  void SetFreeOnClose(bool Value) { freeOnClose_ = Value; }

  // Optional close notification for the opener: called from FormClose with
  // the form and the close action (which it may change).
  std::function<void(TMyLanForm* Sender, TCloseAction& Action)> OnFormClosed;

  // Modal showing. ShowModal returns the modal result (mrCancel when closed
  // with the close box or Escape).
  int ShowModal();
  int exec() override;
  bool ShownModally() const { return shownModally_; }
  // The modal result; setting one other than mrNone on a form shown modally
  // closes it once the current event has been handled. mrOk does not while
  // a number field of the form holds something that is not a number: that
  // field is reported (CheckNumberFields) and the form stays open.
  std::int32_t ModalResult() const { return modalResult_; }
  void SetModalResult(std::int32_t Value);

  // The first-show work: bottom buttons, fit to the monitor, caption of the
  // current language, controls translated, buttons enabled by the user's
  // level, controls that need it initialised. Skipped once the form has been
  // activated.
  virtual void FormShow();
  // Key handling: Escape closes the form unless it is the application's main
  // form. Setting Key to 0 swallows the key.
  virtual void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift);
  virtual void FormActivate();
  // A form not shown modally gets the action that frees it; then
  // OnFormClosed is called when set.
  virtual void FormClose(TCloseAction& Action);

  // Lines up the visible TMyBitBtn near the bottom edge (bottom below the
  // client height minus 10): sorted by left edge, the left-most stays, each
  // following one goes 4 pixels right of the one before. Buttons placed by a
  // layout are left to it.
  void ArrangeBottomButtons();
  // Fits the form into the work area of the main form's monitor (its own
  // when there is no main form), frame included: a form larger than that
  // gets its fields into a scroll area above its bottom buttons. The first
  // showing does it; a form that grows after it does it again.
  void FitToScreen();
  // The largest bottom edge of the visible direct child controls (0 when
  // none).
  int ContentBottom() const;

  // Look-ups among the direct child controls of Container. Each returns
  // true and the control, or false and nullptr. A null Container means the
  // form itself only for the ones that say "or nil".
  bool FindEditByTag(QWidget* Container, int Tag, TMyEdit*& Edit) const;
  // Or nil. When no name matches, Edit still holds the last TMyEdit with the
  // tag (and the result is false).
  bool FindEditByTagName(QWidget* Container, int Tag, const std::string& NamePart,
                         TMyEdit*& Edit) const;
  bool FindEditByTagExactName(QWidget* Container, int Tag, const std::string& Name,
                              TMyEdit*& Edit) const;
  bool FindLabelByTag(QWidget* Container, int Tag, QLabel*& Label) const;
  bool FindMyLabelByTag(QWidget* Container, int Tag, TMyLabel*& Label) const;
  bool FindCheckBoxByTag(QWidget* Container, int Tag, QCheckBox*& Check) const;
  bool FindMyCheckByTag(QWidget* Container, int Tag, TMyCheck*& Check) const;
  bool FindRadioByTag(QWidget* Container, int Tag, QRadioButton*& Radio) const;
  bool FindComboByTag(QWidget* Container, int Tag, QComboBox*& Combo) const;
  bool FindComboByTagName(QWidget* Container, int Tag, const std::string& NamePart,
                          QComboBox*& Combo) const;
  bool FindMyTimeByTag(QWidget* Container, int Tag, TMyTime*& Time) const;
  bool FindBitBtnByTag(QWidget* Container, int Tag, TMyBitBtn*& Button) const;
  bool FindBitBtnByTagName(QWidget* Container, int Tag, const std::string& NamePart,
                           TMyBitBtn*& Button) const;
  // Among every control of the form, name equal (case-sensitive).
  bool FindBitBtnByName(const std::string& Name, TMyBitBtn*& Button) const;
  // Any control class (the lookups use these for TFKLookup).
  template <class T>
  bool FindControlByTag(QWidget* Container, int Tag, T*& Found) const;
  template <class T>
  bool FindControlByTagName(QWidget* Container, int Tag, const std::string& NamePart,
                            T*& Found) const;
  template <class TLookup>
  bool FindFKLookupByTag(QWidget* Container, int Tag, TLookup*& Lookup) const {
    return FindControlByTag(Container, Tag, Lookup);
  }
  template <class TLookup>
  bool FindFKLookupByTagName(QWidget* Container, int Tag, const std::string& NamePart,
                             TLookup*& Lookup) const {
    return FindControlByTagName(Container, Tag, NamePart, Lookup);
  }

  // Hide or show every direct child control of Container (or of the form)
  // with the tag.
  void HideByTag(QWidget* Container, int Tag);
  void ShowByTag(QWidget* Container, int Tag);
  // Gives the visible controls with the tag (all, for tag 0) the editable
  // or read-only look. With a container and Owned: every control inside the
  // container; with a container and not Owned: its direct child controls;
  // without a container: every control of the form.
  void SetEditableByTag(QWidget* Container, int Tag, bool Editable, bool Owned);

 protected:
  void showEvent(QShowEvent* Event) override;
  bool event(QEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void done(int Result) override;
  void reject() override;

  // The direct child widgets of Container (the form when null).
  std::vector<QWidget*> DirectChildren(const QWidget* Container) const;

 private:
  void EnableButtonsByLevel();
  bool HandlePreviewKey(QKeyEvent* Event);
  void CloseModal(int Result);
  void ScheduleModalEnd(int DelayMs);

  std::array<std::string, 6> lanArray_;
  bool activated_ = false;
  bool adjustingSize_ = false;
  bool keyPreview_ = true;
  bool freeOnClose_ = true;
  bool shownModally_ = false;
  bool inDone_ = false;
  std::int32_t modalResult_ = 0;
  // The event-loop level of this form's own modal loop while it runs.
  int modalLoopLevel_ = 0;
};

template <class T>
bool TMyLanForm::FindControlByTag(QWidget* Container, int Tag, T*& Found) const {
  Found = nullptr;
  if (!Container) return false;
  for (QWidget* w : DirectChildren(Container)) {
    if (auto* c = dynamic_cast<T*>(w); c && TagOf(w) == Tag) {
      Found = c;
      return true;
    }
  }
  return false;
}

bool HasTextInName(const QObject* Control, const std::string& NamePart);

template <class T>
bool TMyLanForm::FindControlByTagName(QWidget* Container, int Tag, const std::string& NamePart,
                                      T*& Found) const {
  Found = nullptr;
  if (!Container) return false;
  for (QWidget* w : DirectChildren(Container)) {
    auto* c = dynamic_cast<T*>(w);
    if (!c || TagOf(w) != Tag) continue;
    Found = c;
    if (HasTextInName(w, NamePart)) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// TMyLanForm2: small dialog with an OK/Cancel frame

class TMyLanForm2 : public TMyLanForm {
  Q_OBJECT
 public:
  explicit TMyLanForm2(QWidget* Owner = nullptr);

  QFrame* Panel1;       // 8, 8, 259 x 109, anchored on all sides
  TMyBitBtn* BtnCancel; // 8, 124, 75 x 25, "Avbryt"/"Cancel", modal result Cancel
  TMyBitBtn* BtnOK;     // 88, 124, 75 x 25, "OK", modal result OK

  // For a dialog whose rows are laid out in Panel1 (a TFormBuilder on it):
  // the panel as large as its rows, Cancel, OK and then Extra buttons in a
  // row below it, and the dialog around them, at least MinWidth wide (0:
  // as wide as it is). Called again after more rows are added, it fits
  // them too; the panel and buttons follow the dialog when it is resized.
  void FitToRows(int MinWidth = 0, std::initializer_list<QWidget*> Extra = {});
};

// ---------------------------------------------------------------------------
// TMyOverlappedForm

class TMyOverlappedForm : public TMyLanForm {
  Q_OBJECT
 public:
  // An owner that is itself an overlapped form keeps this form above it and
  // lists it among its own forms; any owner frees the form with itself.
  explicit TMyOverlappedForm(QWidget* Owner = nullptr);
  ~TMyOverlappedForm() override;

  TMyOverlappedForm* OwningForm() const { return owningForm_; }
  const std::vector<TMyOverlappedForm*>& OwnedForms() const { return ownedForms_; }
  void AddOwnedForm(TMyOverlappedForm* Form);
  void RemoveOwnedForm(TMyOverlappedForm* Form);
  // Hide or show every owned form and, recursively, the forms each owns.
  void HideOwnedForms();
  void ShowOwnedForms();

 private:
  TMyOverlappedForm* owningForm_ = nullptr;
  std::vector<TMyOverlappedForm*> ownedForms_;
};

// ---------------------------------------------------------------------------
// TOverlappedEditForm

class TOverlappedEditForm : public TMyOverlappedForm {
  Q_OBJECT
 public:
  explicit TOverlappedEditForm(QWidget* Owner = nullptr);

  TMyBitBtn* BtnCancel;  // 8, 120, 92 x 25, "Avbryt"/"Cancel", modal result Cancel
  TMyBitBtn* BtnOK;      // 104, 120, 92 x 25, "Lagre"/"Save", modal result OK

  // Called before DoSave and DoCancel when set.
  std::function<void(QObject* Sender)> OnExtraSave;
  std::function<void(QObject* Sender)> OnExtraCancel;

  // Whether the data were changed (false here).
  virtual bool IsChanged();
  virtual void DoSave();
  virtual void DoCancel();

  // OnExtraSave, DoSave, and (unless shown modally) close.
  void BtnOKClick();
  // When changed, asks whether to save: Cancel keeps the form open, Yes
  // saves, No discards; then OnExtraCancel, DoCancel and close.
  void BtnCancelClick();

  void FormClose(TCloseAction& Action) override;
  bool ClosedByButton() const { return closedByButton_; }

 private:
  enum class TCancelOutcome { Stay, Saved, Cancelled };
  // The cancel steps, with the question about unsaved changes.
  TCancelOutcome RunCancel();
  bool closedByButton_ = false;
};

// ---------------------------------------------------------------------------
// TEditKeepChange: "Save changes ?"

class TEditKeepChange : public TMyLanForm {
  Q_OBJECT
 public:
  explicit TEditKeepChange(QWidget* Owner = nullptr);

  TMyLabel* Label1;    // "Lagre endringer ?" / "Save changes ?"
  TMyBitBtn* BtnNo;    // "&Nei"/"&No", default button, modal result No
  TMyBitBtn* BtnYes;   // "&Ja"/"&Yes", modal result Yes
  TMyBitBtn* BtnClose; // "&Avbryt"/"&Close", modal result Cancel

 protected:
  void FormShow() override;
};

// ---------------------------------------------------------------------------
// TMyResurs: the shared button pictures

class TMyResurs : public TMyLanForm {
  Q_OBJECT
 public:
  explicit TMyResurs(QWidget* Owner = nullptr);

  QPixmap ImageHelp;    // 16 x 16
  QPixmap ImageClear;   // 16 x 16
  QPixmap ImageOK;      // 16 x 16
  QPixmap ImageSum;     // 16 x 16
  QPixmap ImageSummer;  // 32 x 16

  // '?' the help picture, 'N' and 'X' the clear picture, 'Y' the OK picture;
  // any other letter a null picture.
  virtual QPixmap GetGlyph(char Letter) const;
};

// The one picture form, created hidden at first use.
TMyResurs* MyResurs();
