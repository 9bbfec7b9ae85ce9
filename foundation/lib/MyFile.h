#pragma once
// Files, folders and the workstation: file-name cleaning, file state,
// whole-file reads and writes, folder listings and clean-ups, time-stamped
// file names, the system name reported at login, and the working folders
// prepared at start.
//
// Paths: every routine that touches the file system takes a path in the
// system's own form ("TMP\Rapport.pdf", '\' separated, relative to the
// working folder) or a local path, and turns it into a local path with
// LocalPath() first. The name-cleaning routines are pure text routines: they
// work on the text as given and treat both '\' and '/' as folder separators
// where they split a path into folder and name.
//
// Texts are UTF-8; characters are counted and tested as characters.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

// ---------------------------------------------------------------------------
// File names

// True unless the character is a control character (0-31), a double quote
// or one of ! * / : ; < > ? |. Characters above 127 are allowed, and so is
// '\' (each routine below says what it does with it).
bool IsFileNameChar(char32_t ch);

// Æ Ø Å æ ø å become E O A e o a; every other disallowed character and every
// '\' becomes '_'; then the text is trimmed (TrimText).
std::string CleanFileName(std::string_view name);

// Cleans a folder path without a drive: '/' becomes '-', every other
// disallowed character (':' included) is removed, every blank directly
// before a '\' is removed, then the text is trimmed. Callers that hold a
// drive take it off first and put it back after.
std::string CleanDirPath(std::string_view folder);

// Makes a whole path safe to create: colons other than a drive colon become
// '-', the folder part is cleaned with CleanDirPath (a drive prefix stays),
// the name part as CleanFileName does (or, with dropBadChars, disallowed
// characters and '\' are removed). The folder part ends in '\' when it is not
// blank. The name part is what follows the last '\' or '/' of the text left
// after the colon step.
std::string CleanFilePath(std::string_view path, bool dropBadChars);

// Removes every disallowed character and every '\'.
std::string StripFileNameChars(std::string_view text);

// The next numbered variant of a file name: rapport.xml -> rapport_1.xml,
// rapport_3.xml -> rapport_4.xml, rapport -> rapport_1. The folder part
// (up to the last '\' or '/') is kept as given.
std::string NextNumberedFileName(std::string_view path);

// A file name that can be written now: creates the file's folders, then,
// while the file exists and is in use (CanOpenExclusive fails) and fewer than
// 120 tries were made, moves on to NextNumberedFileName. Returns the last
// name tried, in the form given. An existing file that is not in use is
// returned unchanged, for the caller to overwrite.
std::string UsableFileName(std::string_view path);

// ---------------------------------------------------------------------------
// File state

// True when the path names an existing folder.
bool IsDirectoryPath(std::string_view path);

// True when the file exists, can be opened for reading and writing, and no
// other open file holds a lock on it (it is then closed again). On this
// platform "in use by another program" means: another open file description
// holds an advisory lock (fcntl record lock or flock) on the file; the test
// takes a non-blocking exclusive flock and a non-blocking fcntl write lock.
bool CanOpenExclusive(std::string_view path);

// The read-only attribute: true when the owner's write permission is off.
bool IsReadOnlyFile(std::string_view path);

// Sets or clears the read-only attribute (the owner's write permission),
// keeping the other permissions. True when the file ends in the requested
// state (it already was, or the change succeeded); false when the change
// failed or the file does not exist.
bool SetReadOnlyFlag(std::string_view path, bool readOnly);

// The size in bytes; -1 when the file does not exist, -2 when it cannot be
// opened for reading.
int64_t FileByteSize(std::string_view path);

// The last-write date-time (local time); 0 when the file does not exist.
double FileModifiedTime(std::string_view path);

// A local date-time value as a time for the file system (seconds and
// nanoseconds since 1970 UTC), through the process time zone; tv_sec is -1
// when the system cannot place it.
timespec LocalDateTimeToTimespec(double dateTime);

// Sets a file's last-write (and last-access) time to a local date-time
// value; false when the value is no date or the system refuses.
bool SetFileDate(std::string_view path, double dateTime);

// "1024 bytes", "1,00 Kb", "1,50 Mb", "2,00 Gb" (decimals with the system
// separator): up to 1,024 bytes, up to 1,048,576 Kb, up to 1,073,741,824 Mb,
// above Gb.
std::string ByteSizeText(int64_t bytes);

// ByteSizeText of FileByteSize; ByteSizeText(0) when the file does not exist
// or cannot be opened.
std::string FileSizeText(std::string_view path);

// The byte count of a text such as "1,5 Mb": the number before the first
// blank times the unit after it (K, M, G, T by powers of 1,024; anything else
// 1), rounded; 0 when the unit is empty or the number does not parse. A text
// without a blank is both number and unit ("512" gives 512).
int64_t ParseByteSizeText(std::string_view text);

// ---------------------------------------------------------------------------
// Whole files and folders

// Creates or overwrites the file and writes the text byte for byte. True
// when every byte was written; false when the file cannot be created or
// written (nothing is thrown).
bool SaveStrToFile(std::string_view text, std::string_view path);

// The whole file as text (bytes as stored). False with an empty text when the
// file does not exist or cannot be opened; false when fewer bytes than the
// file's size were read.
bool LoadStrFromFile(std::string_view path, std::string& text);

// Copies the file, overwriting an existing target; true on success.
bool CopyFileOver(std::string_view from, std::string_view to);

// Creates a folder and every missing folder above it. True when the folder
// exists afterwards; false for a blank path or when a level cannot be
// created (or exists as a file).
bool CreateDirPath(std::string_view path);

// Deletes the files of Folder that match Mask, whose name does not begin
// with '.', and whose last write is not later than the start of the day
// `days` days before today (every matching file when days < 0). With
// recurse, subfolders matching Mask are handled the same way (their
// deletions are not counted), and with removeSubfolders they are then
// removed when empty. Returns the number of files deleted directly in Folder.
int DeleteFilesInDir(std::string_view folder, std::string_view mask, int days,
                     bool removeSubfolders, bool recurse);

// Moves the files (not folders) of From that match Mask and pass the age
// test of DeleteFilesInDir to To (copy with overwrite, then delete the
// source). Nothing happens (0) unless both folders, with a trailing '\', are
// at least 4 characters long and differ. Returns the number of sources
// deleted.
int MoveFilesInDir(std::string_view from, std::string_view mask, std::string_view to, int days);

// Appends to List the names of the files (not folders, not names beginning
// with '.') of Folder matching Mask, each followed by CR LF; with withDates a
// second line after each name holds its last-write date-time as a number with
// 4 decimals (FloatText; 0 when there is no valid stamp). A blank Folder is
// the working folder. Returns the number of files listed. Names come in
// sorted order.
int ListFilesInDir(std::string_view folder, std::string_view mask, bool withDates,
                   std::string& list);
int ListFilesWithDates(std::string_view folder, std::string_view mask, std::string& list);
int ListFileNames(std::string_view folder, std::string_view mask, std::string& list);

// Sets List to the names of the files matching Mask whose last-write
// date-time is after `after`, sorted by name (byName) or by date-time, joined
// by CR LF without a trailing line break. Returns the number of names.
int ListFilesNewerThan(std::string_view folder, std::string_view mask, bool byName,
                       std::string& list, double after);

// The number of files matching Mask in Folder (blank = the working folder);
// with recurse also in the subfolders that match Mask, and with countFolders
// each such subfolder counts one as well.
int CountFilesInDir(std::string_view folder, std::string_view mask, bool recurse,
                    bool countFolders);

// Masks: '*' takes any run of characters (none included) and '?' exactly
// one, in any number and order ("*?.txt", "2405??*.txt"); letters compare
// without regard to case. A mask ending in ".*" also takes a name without
// an extension, so "*.*" takes every name. An empty mask takes every name;
// an empty name matches nothing.
bool FileMaskMatches(std::string_view mask, std::string_view name);

// ---------------------------------------------------------------------------
// Time-stamped file names

// "2024-05-17 09-05" (+ "-" seconds and "-" milliseconds when asked, without
// padding). The date comes from `date` (today when 0), the time of day always
// from the clock.
std::string FileStampText(bool withSeconds, bool withMillis, double date = 0);

// FileStampText without seconds, "_", and a per-process counter as four
// digits; the counter counts 1 to 9,999 and then starts again at 1.
std::string StampCounterName();

// The current moment as yyyy DateSep mm DateSep dd DateTimeSep hh TimeSep nn
// TimeSep ss TimeSep zzz (milliseconds in three digits). Separators may be
// empty.
std::string NowStampText(std::string_view dateSep, std::string_view dateTimeSep,
                         std::string_view timeSep);

// Today as yyyy-mm-dd.
std::string TodayStampText();

// ---------------------------------------------------------------------------
// Workstation

// Whether a 32-bit program runs on a 64-bit system through a compatibility
// layer. There is no such layer on this platform: always false.
bool RunningUnderWow64();

// The name of the system this client runs on, sent to the server at login:
// "Linux " followed by the kernel release (uname); "Unknown" when the query
// fails.
std::string WindowsVersionName();

// Platform ids of the version table below.
constexpr uint32_t kVersionPlatform9x = 1;  // the 95/98/Me line
constexpr uint32_t kVersionPlatformNT = 2;  // the NT line

// The version name for a version query's answer: 9x line 4.0 "Win95", 4.10
// "Win98" ("Win98SE" when the service text's second character is 'A'), 4.90
// "WinMe"; NT line 3.51 "Windows NT 3.51", 4.0 "Windows NT 4", 5.0 "Win2000",
// 5.1 "WinXP", 5.2 "Win.NET Server", 6.0 "WinVista", 6.1 "Win7", 6.2 "Win8",
// 6.3 "Win8.1", major 10 "Win10"; anything else "Unknown".
std::string WindowsVersionName(uint32_t platformId, uint32_t major, uint32_t minor,
                               std::string_view serviceText);

// True when left <= x < right and top <= y < bottom.
bool PointInBox(int x, int y, int left, int top, int right, int bottom);
// The same with right = left + width and bottom = top + height.
bool PointInBoxSize(int x, int y, int left, int top, int width, int height);

// Creates the folder (below the working folder when relative) when it does
// not exist. True when it exists afterwards.
bool EnsureFolder(std::string_view name);

// Start-up: EnsureFolder for "CONFIG", "TMP" and "DOC", then deletes the
// files in "TMP" and its subfolders whose last change is not later than the
// start of the day 14 days ago; the folders stay.
void PrepareWorkFolders();
