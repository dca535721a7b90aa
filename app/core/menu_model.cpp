// The main window's menu table.
#include "app/core/menu_model.h"

#include <algorithm>
#include <array>

namespace morvex {
namespace {

using K = MenuKind;
using C = MenuCommand;

// A default-constructed view is empty and its data() is a null pointer, so test it with empty()
// and don't hand data() to a call that expects a C string. The rows below depend on their order. A
// submenu stands before the entries that name it as parent, and siblings appear in the order they
// are listed. The profile engine numbers its states by the same order with the menu separators
// left out: TbxSave is row 9 counted from 0, but profile index 8, because one menu separator comes
// before it.
constexpr std::string_view kNoKey;

// clang-format off
constexpr std::array kEntries = std::to_array<MenuEntry>({
  // name                  kind                  parent              caption          shortcut   command                hidden
  {"SpTFile",              K::kSubmenu,          kMenuBarName,       "文件",          kNoKey,    C::kNone,              false},
  {"TbxNew",               K::kItem,             "SpTFile",          "新建",          "Ctrl+N",  C::kNew,               false},
  {"TbxOpen",              K::kItem,             "SpTFile",          "打开",          "Ctrl+O",  C::kOpen,              false},
  {"TbxMeunSet",           K::kItem,             "SpTFile",          "菜单设置",      kNoKey,    C::kMenuSet,           false},
  {"TbxFrmSet",            K::kItem,             "SpTFile",          "插页设置",      kNoKey,    C::kFrmSet,            false},
  {"TbxStyle",             K::kItem,             "SpTFile",          "风格设置",      kNoKey,    C::kNone,              true},
  {"TbxRowSet",            K::kItem,             "SpTFile",          "列设置",        kNoKey,    C::kRowSet,            false},
  {"TbxLock",              K::kItem,             "SpTFile",          "修改单元锁定内容", kNoKey, C::kNone,              true},
  {"",                     K::kMenuSeparator,    "SpTFile",          "",              kNoKey,    C::kNone,              false},
  {"TbxSave",              K::kItem,             "SpTFile",          "保存",          "Ctrl+S",  C::kSave,              false},
  {"TbxClose",             K::kItem,             "SpTFile",          "关闭",          kNoKey,    C::kClose,             false},
  {"",                     K::kMenuSeparator,    "SpTFile",          "",              kNoKey,    C::kNone,              false},
  {"TBXBS",                K::kItem,             "SpTFile",          "生成标书",      kNoKey,    C::kGenerateBid,       false},
  {"",                     K::kMenuSeparator,    "SpTFile",          "",              kNoKey,    C::kNone,              false},
  {"TbxSaveF",             K::kItem,             "SpTFile",          "保存标书",      kNoKey,    C::kSave,              true},
  {"TbxExport",            K::kItem,             "SpTFile",          "导出标书",      kNoKey,    C::kExportBid,         false},
  {"TbxImport",            K::kItem,             "SpTFile",          "导入标书",      kNoKey,    C::kImportBid,         false},
  {"",                     K::kMenuSeparator,    "SpTFile",          "",              kNoKey,    C::kNone,              false},
  {"TbxExit",              K::kItem,             "SpTFile",          "退出",          "Ctrl+Q",  C::kExit,              false},
  {"SpTBurn",              K::kSubmenu,          kMenuBarName,       "刻录",          kNoKey,    C::kNone,              false},
  {"TbxWrite",             K::kItem,             "SpTBurn",          "刻录",          kNoKey,    C::kBurn,              false},
  {"SpTReport",            K::kSubmenu,          kMenuBarName,       "报表",          kNoKey,    C::kNone,              false},
  {"SpTBXSubmenuItem1",    K::kSubmenu,          "SpTReport",        "招标报表",      kNoKey,    C::kNone,              false},
  {"SpTBXSubmenuItem2",    K::kSubmenu,          "SpTReport",        "投标报表",      kNoKey,    C::kNone,              false},
  {"SpTWindow",            K::kSubmenu,          kMenuBarName,       "窗口",          kNoKey,    C::kNone,              false},
  {"Tbxcascade",           K::kItem,             "SpTWindow",        "层叠窗口",      kNoKey,    C::kCascade,           false},
  {"TbxHorizontal",        K::kItem,             "SpTWindow",        "水平排列",      kNoKey,    C::kTileHorizontal,    false},
  {"TbxVertical",          K::kItem,             "SpTWindow",        "垂直排列",      kNoKey,    C::kTileVertical,      false},
  {"SpTHelp",              K::kSubmenu,          kMenuBarName,       "帮助",          kNoKey,    C::kNone,              false},
  {"TbxHelp",              K::kItem,             "SpTHelp",          "帮助",          "F1",      C::kHelp,              false},
  {"",                     K::kMenuSeparator,    "SpTHelp",          "",              kNoKey,    C::kNone,              false},
  {"TbxHomePage",          K::kItem,             "SpTHelp",          "公司主页",      "Ctrl+H",  C::kHomePage,          false},
  {"TbxUpdate",            K::kItem,             "SpTHelp",          "检查更新",      kNoKey,    C::kUpdate,            false},
  {"bx6",                  K::kItem,             "SpTHelp",          "关于",          "Ctrl+A",  C::kAbout,             false},

  {"TspNew",               K::kToolbarButton,    kToolbarName,       "新建",          kNoKey,    C::kNew,               false},
  {"TspOpen",              K::kToolbarButton,    kToolbarName,       "打开",          kNoKey,    C::kOpen,              false},
  {"TspSave",              K::kToolbarButton,    kToolbarName,       "保存",          kNoKey,    C::kSave,              false},
  {"TspColse",             K::kToolbarButton,    kToolbarName,       "关闭",          kNoKey,    C::kClose,             false},
  {"sptbxsprtrtm10",       K::kToolbarSeparator, kToolbarName,       "",              kNoKey,    C::kNone,              false},
  {"TspDH",                K::kToolbarButton,    kToolbarName,       "项目导航栏",    kNoKey,    C::kNavigation,        false},
  {"sptbxsprtrtm5",        K::kToolbarSeparator, kToolbarName,       "",              kNoKey,    C::kNone,              false},
  {"TspImport",            K::kToolbarButton,    kToolbarName,       "",              kNoKey,    C::kImportFile,        false},
  {"TspExport",            K::kToolbarButton,    kToolbarName,       "导出招标清单",  kNoKey,    C::kExportTenderBill,  false},
  {"sptbxsprtrtm6",        K::kToolbarSeparator, kToolbarName,       "",              kNoKey,    C::kNone,              false},
  {"TspSetPS",             K::kToolbarButton,    kToolbarName,       "设置评审",      kNoKey,    C::kSetEvaluate,       false},
  {"sptbxsprtrtm9",        K::kToolbarSeparator, kToolbarName,       "",              kNoKey,    C::kNone,              false},
  {"TspCalCheck",          K::kToolbarButton,    kToolbarName,       "计算性检查",    kNoKey,    C::kCalCheck,          false},
  {"TspCheck",             K::kToolbarButton,    kToolbarName,       "规范性检查",    kNoKey,    C::kCheck,             false},
  {"sptbxsprtrtm7",        K::kToolbarSeparator, kToolbarName,       "",              kNoKey,    C::kNone,              false},
  {"TspKL",                K::kToolbarButton,    kToolbarName,       "刻录",          kNoKey,    C::kBurn,              false},
  {"TspReport",            K::kToolbarButton,    kToolbarName,       "报表打印",      kNoKey,    C::kReport,            false},
  {"sptbxsprtrtm8",        K::kToolbarSeparator, kToolbarName,       "",              kNoKey,    C::kNone,              false},
  {"TspExit",              K::kToolbarButton,    kToolbarName,       "退出",          kNoKey,    C::kExit,              false},
});
// clang-format on

}  // namespace

// The span looks straight into the constant table, which has static storage, so the span and
// pointers taken to its entries stay valid for the whole run. Its length comes from the array, so
// a new row needs no count changed here. A new or moved named row does shift the indices of the
// profile states after it, so state vectors must be built against the same table they are later
// used with.
std::span<const MenuEntry> MainMenuEntries() { return kEntries; }

// Walks the table from the top and returns the first row whose name matches, so names must stay
// unique: a second row with the same name could never be reached through this function. The match
// is case-sensitive and takes spellings as they stand, so "TspColse" is found and "TspClose" gives
// nullptr. The result points into the table itself, the same address that the profile entries hold
// for that row, so callers may keep it and must not free it.
const MenuEntry* FindMenuEntry(std::string_view name) {
  // The menu separators carry an empty name, so without this test an empty argument would match
  // the first of them, the row after TbxLock, and the caller would get a separator instead of
  // nullptr.
  if (name.empty()) return nullptr;
  // The lambda copies only the view, a pointer and a length, so the caller's text has to live just
  // until the search ends. A linear scan is enough for a table this small: the worst case, TspExit
  // or an unknown name, compares all 53 rows.
  const auto found = std::find_if(kEntries.begin(), kEntries.end(),
                                  [name](const MenuEntry& entry) { return entry.name == name; });
  // The end test has to come before the dereference, because find_if returns the end iterator when
  // nothing matches and that must not be read. &* turns the iterator into a plain pointer, as a
  // std::array iterator need not be one.
  return found == kEntries.end() ? nullptr : &*found;
}

}  // namespace morvex
