#pragma once
// XML without a document model: a line-oriented writer that emits one
// element per line, into a string or straight into a file, and a flat tag
// scanner that finds an element's value, an attribute or a whole element by
// searching the text. Record exports, backup files and the exchanges of the
// modules are built on these classes.
//
// The document text is held as the bytes of the file: in mode 2 (the mode
// every object starts in) these are UTF-8, so the document is the in-memory
// text itself; in 8-bit mode values are written and read as Windows-1252.
// Values handed to and returned by the operations are UTF-8 in either mode.
//
// The reader knows plain elements, attributes and text, the five standard
// entities and decimal character references; it expands nothing else, reads
// no other file and never fails: missing elements give the caller's default.

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

// The value encoding mode: 2 = values are UTF-8; any other value = 8-bit
// (Windows-1252).
inline constexpr std::uint8_t XmlModeUtf8 = 2;

// The declaration line written by the ordinary constructors.
inline constexpr std::string_view XmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

class TXMLBase {
 public:
  virtual ~TXMLBase() = default;
  // The size of the document in bytes.
  virtual std::int64_t DocSize() = 0;
  // Writes the whole document to the stream; true when all was written.
  virtual bool WriteToStream(std::ostream& stream) = 0;

  std::uint8_t Mode = XmlModeUtf8;
};

// ---------------------------------------------------------------------------

class TXMLBaseWriter : public TXMLBase {
 public:
  // Adds one line (the text and CR LF) to the document, as it stands.
  virtual void AddLine(std::string_view text) = 0;
  virtual std::string GetDocText() = 0;
  virtual void SetDocText(std::string_view text) = 0;

  // "  <" + Name + ">"; a closing tag is written as "/" + Name.
  void WriteTag(std::string_view name);
  // "    <Tag>" + Value (converted and escaped) + "</Tag>".
  void WriteElement(std::string_view tag, std::string_view value);
  // WriteElement after every control character except code 2 became a blank.
  void WriteTextElement(std::string_view tag, std::string_view text);
  void WriteIntElement(std::string_view tag, std::int32_t value);
  void WriteCardinalElement(std::string_view tag, std::uint32_t value);
  // "YES" or "NO".
  void WriteBoolElement(std::string_view tag, bool flag);
  // The day as dd.mm.yyyy, always with '.'.
  void WriteDateElement(std::string_view tag, std::int32_t dayNumber);
  // dd/mm/yyyy hh:nn; nothing at all unless 0 <= DateTime < 200,000.
  void WriteDateTimeElement(std::string_view tag, double dateTime);
  // Decimals decimals and '.', or without trailing decimal zeros when
  // StripZeros.
  void WriteFloatElement(std::string_view tag, int decimals, bool stripZeros, double value);
  // Decimals decimals and the given separator character.
  void WriteFloatSepElement(std::string_view tag, int decimals, char sepChar, double value);
  // Value / Divisor (Value itself when Divisor <= 0) as hours and minutes
  // with ':'; the quotient is a span in days.
  void WriteHoursMinutesElement(std::string_view tag, double divisor, double value);
  // An empty line (CR LF alone).
  void WriteNewLine();

  // &, <, >, double quote and apostrophe as "&amp;", "&lt;", "&gt;",
  // "&quot;", "&apos;".
  static std::string EscapeText(std::string_view text);
  // Every character below 32 that is not in Keep becomes a blank.
  static std::string BlankControlChars(std::string_view text, std::string_view keep = {});

 protected:
  // A value as it goes into the document: UTF-8 in mode 2, else
  // Windows-1252.
  std::string DocValue(std::string_view value) const;
};

// ---------------------------------------------------------------------------

class TXMLMemoryWriter : public TXMLBaseWriter {
 public:
  // Starts with the declaration line.
  TXMLMemoryWriter();
  // Starts empty (for fragments).
  static TXMLMemoryWriter CreateBare();

  void AddLine(std::string_view text) override;
  std::string GetDocText() override { return doc_; }
  void SetDocText(std::string_view text) override { doc_ = std::string(text); }
  std::int64_t DocSize() override { return static_cast<std::int64_t>(doc_.size()); }
  bool WriteToStream(std::ostream& stream) override;
  // Writes the document to a file (a path in the system's form or a local
  // path); true when written.
  bool SaveDocToFile(const std::string& path);

 private:
  struct BareTag {};
  explicit TXMLMemoryWriter(BareTag) {}
  std::string doc_;
};

// ---------------------------------------------------------------------------

class TXMLDiskWriter : public TXMLBaseWriter {
 public:
  // Opens the file (OpenFile) and writes the declaration line.
  TXMLDiskWriter(const std::string& path, bool overwrite);
  // Opens the file and writes nothing (for fragments).
  static TXMLDiskWriter CreateBare(const std::string& path, bool overwrite);
  // Closes the file.
  ~TXMLDiskWriter() override;
  TXMLDiskWriter(const TXMLDiskWriter&) = delete;
  TXMLDiskWriter& operator=(const TXMLDiskWriter&) = delete;

  // A blank Path becomes "TMP\Save.xml". With Overwrite an existing file is
  // deleted, otherwise the name moves on (NextNumberedFileName) until no
  // file of that name exists. The file is created empty and kept open; the
  // byte count starts at 0. False when the file cannot be created.
  bool OpenFile(const std::string& path, bool overwrite);

  void AddLine(std::string_view text) override;
  // Closes the file, reads it whole, reopens it for appending (empty when
  // the file is not open).
  std::string GetDocText() override;
  // Closes the file, rewrites it with Text, reopens it for appending; the
  // byte count becomes the size of Text. Nothing when the file is not open.
  void SetDocText(std::string_view text) override;
  std::int64_t DocSize() override { return byteCount_; }
  bool WriteToStream(std::ostream& stream) override;

  // The local path of the file actually used.
  const std::string& GetFileName() const { return fileName_; }
  // True while the file is open; false when it could not be created or a
  // write failed.
  bool IsOpen() const { return file_ != nullptr; }
  bool Failed() const { return failed_; }

 private:
  struct BareTag {};
  TXMLDiskWriter(BareTag, const std::string& path, bool overwrite);
  void CloseFile();
  bool Reopen();

  std::FILE* file_ = nullptr;
  std::string fileName_;
  std::int64_t byteCount_ = 0;
  bool failed_ = false;
};

// ---------------------------------------------------------------------------

// Scope: a part of the document to search in (for example an element from
// GetSection); a blank Scope means the whole document. Positions are 1-based
// like the walk of GetSection.
class TXMLReader : public TXMLBase {
 public:
  // An empty document.
  TXMLReader() = default;
  // Reads the whole file (a path in the system's form or a local path); a
  // missing file gives an empty document.
  explicit TXMLReader(const std::string& path);
  // The document is Text; a non-zero Encoding replaces the mode.
  static TXMLReader CreateFromText(std::string_view text, std::uint8_t encoding = 0);

  // The raw value after the first "<Tag>" (case-sensitive) up to the next
  // '<', with entities resolved once; false and empty when absent. Invalid
  // entities leave the value unresolved and send "XML ERROR: Invalid escape
  // data in " + the value to DebugError.
  bool FindValue(std::string_view scope, std::string_view tag, std::string& value) const;

  // Default when the element is missing; empty when its value is blank;
  // otherwise the value as text.
  void GetStr(std::string_view tag, std::string_view defaultText, std::string& result,
              std::string_view scope = {}) const;
  // GetStr as a result.
  std::string ReadStr(std::string_view tag, std::string_view defaultText = {},
                      std::string_view scope = {}) const;
  // ParseIntText of the value (0 when not a number); Default when missing.
  std::int32_t GetInt(std::string_view tag, std::int32_t defaultValue, std::string_view scope = {}) const;
  // ParseFloatText of the value (0 when not a number); Default when missing.
  double GetFloat(std::string_view tag, double defaultValue, std::string_view scope = {}) const;
  // True for "TRUE" or "YES" in any case; Default when missing.
  bool GetBool(std::string_view tag, bool defaultValue, std::string_view scope = {}) const;
  // d.m.yyyy or d/m/yyyy (a time after a blank is ignored) as a day number;
  // 0 when not a valid date; Default when missing.
  std::int32_t GetDate(std::string_view tag, std::int32_t defaultValue, std::string_view scope = {}) const;
  // The value of attribute Name in the first tag of Scope (the text before
  // its first '>'): the name as a whole word followed by '=' (blanks allowed
  // around it), the value in double quotes, apostrophes or up to a blank;
  // "&amp;" stands for '&', other entities are returned as written. Empty
  // when absent.
  std::string GetAttribute(std::string_view scope, std::string_view name) const;
  // The next whole element named Tag at or after Pos, for walking through
  // repeated elements: it starts at the first "<Tag>" (ignoring the case of
  // a-z and æ ø å) or "<Tag " (an element with attributes, exact case),
  // whichever comes first, and ends at the first "</Tag>" after its start
  // tag (ignoring case; nested elements of the same name are not supported).
  // Result is that part of the document, start and end tag included, to be
  // used as a Scope; Pos moves to the end tag's '>' (1-based byte position).
  // A Pos below 1 counts as 1; a Pos at or past the end of the scope, or no
  // further element, gives false and an empty Result.
  bool GetSection(std::int32_t& pos, std::string_view tag, std::string& result,
                  std::string_view scope = {}) const;

  std::int64_t DocSize() override { return static_cast<std::int64_t>(doc_.size()); }
  bool WriteToStream(std::ostream& stream) override;
  const std::string& DocText() const { return doc_; }

 private:
  std::string_view ScopeOf(std::string_view scope) const;
  // The value of the element as text (empty for a blank value); false when
  // the element is missing.
  bool ValueText(std::string_view tag, std::string_view scope, std::string& text) const;
  // Raw document bytes to an in-memory UTF-8 text, by mode.
  std::string TextOf(std::string_view raw) const;
  std::string doc_;
};
