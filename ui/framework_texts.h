// The application framework's own texts (standard English messages), the idle prompt and the
// document type's strings, each exactly as the user sees it.
#pragma once

namespace trellan::texts {

inline constexpr char kUntitled[] = "Untitled";
inline constexpr char kReady[] = "就绪";

// The document type. Its identifier "TrellanWin.Document" lives in the desktop entry.
inline constexpr char kFilterName[] = "Trellan工具文件 (*.tln)";
inline constexpr char kAllFilesFilter[] = "All Files (*.*)";
inline constexpr char kDefaultExtension[] = "tln";
inline constexpr char kFileTypeName[] = "Trellan Document";

// Message box buttons.
inline constexpr char kYes[] = "&Yes";
inline constexpr char kNo[] = "&No";
inline constexpr char kCancel[] = "Cancel";
inline constexpr char kOk[] = "OK";

// File dialogs and the save prompt; %1 is the document title.
inline constexpr char kOpenTitle[] = "Open";
inline constexpr char kSaveAsTitle[] = "Save As";
inline constexpr char kAskToSave[] = "Save changes to %1?";

// The prompt of the recent-file entries.
inline constexpr char kOpenThisDocument[] = "Open this document";

// File errors; %1 is the full path.
inline constexpr char kFileNotFound[] = "%1 was not found.";
inline constexpr char kFileBadPath[] = "%1 contains an invalid path.";
inline constexpr char kFileAccessDenied[] = "Access to %1 was denied.";
inline constexpr char kFileDiskFull[] = "Disk full while accessing %1.";
inline constexpr char kFileHardIo[] = "A hardware I/O error was reported while accessing %1.";
inline constexpr char kFileGeneric[] = "An unknown error occurred while accessing %1.";

}  // namespace trellan::texts
