// The program's global state: folders, start-up settings, the edition record, the
// open project's attributes, shared flags, the log and the bill-row kind names.
//
// Everything here lives for the whole run and is used on the user-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace morvex {

// The edition record, allocated once at start-up.
struct TsetInfo {
  std::uint8_t MakSide = 0;  // 1 tender side, 0 bid side; readers treat non-zero as tender
  std::string MoBanType;     // Config.ini [MoBan] "Type"
  std::string Other_1;       // setinfo.ini [setting] "Other_1": application title when set
  std::string Other_2;
  std::string Other_3;       // three parts separated by "$", shown in the about box
  std::string AreaCode;
};

// The open project's attributes: nine texts in this order.
struct TPrjAttri {
  std::string OwnerUnit;       // 建设单位
  std::string ProjectName;     // 工程名称; names the package file ".SL"
  std::string ProjectPassword; // 工程密码
  std::string LockPassword;    // 清单锁定密码
  std::string StatusText;      // drawn into report watermarks
  std::string TenderFileId;    // a GUID text made when the tender side generates its file
  std::string SoftCode;        // the pricing-software code, set by the import
  std::string MachineIds;      // machine identifiers of the computer that wrote the bid file
  std::string GeneratedMark;   // "True" while a generated file is being written
};

// Folders; each ends with "/".
extern std::string g_AppPath;         // the program folder
extern std::string g_ProjectDir;      // g_AppPath + "我的工程/"
extern std::string g_TempDir;         // g_ProjectDir + "Temp/", the open project's working folder
extern std::string g_CheckDir;        // rule folder of the current check run
extern std::string g_CheckConfigFile; // rule file of the current check run
// The folder that stands for the Windows drive root "C:\" of the fixed paths
// (Setting.ini [Set] "DriveRoot", default the user's home folder), ending with "/".
extern std::string g_DriveRoot;

extern std::unique_ptr<TsetInfo> g_SetInfo;
extern std::unique_ptr<TPrjAttri> g_PrjAttri;

// Start-up settings (LoadIniSettings).
extern bool g_MustFix;
extern bool g_IsOutPDF;
extern std::int32_t g_WaterFontSize;
extern std::int32_t g_WaterCount;
extern bool g_CalAngle;
extern std::int32_t g_PDFConfig;
extern std::int32_t g_TimeOut;   // seconds
extern bool g_IsImportQDUnitPrice;
extern bool g_HDOnly;
extern bool g_IsImportQTXMQuantities;
extern bool g_IsDealDJZC;

// Watermark defaults of the reports.
extern std::uint32_t g_WaterColor;       // $00BBGGRR, initially 0x00808080
extern std::int32_t g_WaterTransparency; // 70

// Shared flags.
extern bool g_Busy;          // a check started from the result window is running
extern int g_HotKeyId;       // the project window's hot key
extern bool g_ConfigMode;    // configuration mode
extern bool g_PdfPrinting;   // printer-done flag: cleared before printing, set by the done callback
extern std::int32_t g_OutPdfCount;

// Sets the folders from the program folder (a trailing "/" is added when missing),
// allocates g_SetInfo and resets every setting and flag to its default. Creates no
// folder.
void InitGlobals(std::string_view appPath);

// Reads the start-up settings from "Config.ini" and "Setting.ini" in g_AppPath into
// the globals and g_SetInfo. Missing or unreadable files give the defaults.
void LoadIniSettings();

// True when `name` can name a project file: it holds none of \ / " : ? < > * | [ ].
bool IsValidProjectName(std::string_view name);

// Appends one line to g_AppPath + "Log.txt": "yyyymmdd hh:mm:ss", "  : ", the text,
// CR LF, in GBK. Throws morvex::Error when the log cannot be opened or written.
void WriteLog(std::string_view text);

// The short name of a bill-row kind given as text: 1 "根", 2 to 6 "部", 7 "暂",
// 8 "清", 9 "清费", 10 "定", 11 "定费"; anything else "".
std::string NodeKindShortName(std::string_view kind);

}  // namespace morvex
