// The tab and button settings of the project window without the dialog: the rows the tab
// settings dialog "插页设置" shows for the pages of the page table, the warning about
// repeated page captions and the one rewrite of "Config.ini".
//
// For every page the dialog edits "TabCaption" and, as truth values, "ZbVisibel",
// "TbVisibel", "ZbAdd", "ZbInsert", "ZbDel", "ZbDelALL", "ZbImport", "ZbExport", "TbAdd",
// "TbInsert", "TbDel", "TbDelALL", "TbImport" and "TbExport", keyed by the page's name
// (the meaning of each is window_layout.h's).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "app/core/window_layout.h"
#include "app/grid/settings_rows.h"

namespace morvex {

class IniFile;

// The top row's title and name: the whole project window's page control.
inline constexpr std::string_view kTabTopTitle = "工程项目";
inline constexpr std::string_view kTabTopName = "TcxPageControl";

class TabSettingsEditor {
 public:
  // The columns of the dialog: CxTLCtip (title), CxTLCName (name), then the fourteen flag
  // columns in the order of their sections.
  enum Column { kTitle, kName, kFirstFlag };
  static std::span<const SettingsColumn> Columns();
  // The sections of the fourteen flag columns, in column order, spelled as written.
  static std::span<const std::string_view> FlagSections();

  // The top row, then under it every page of `pages` in order with the caption `shown`
  // gives it (its designed caption when `shown` does not hold the page), each page's inner
  // pages under it. Flags are read from `config` with the default true; the top row's stay
  // empty.
  TabSettingsEditor(std::span<const PageDesign> pages, const WindowLayout& shown,
                    const IniFile& config);

  SettingsRows& Rows() { return rows_; }
  const SettingsRows& Rows() const { return rows_; }

  // The question asked before saving when two pages of the main page control would carry
  // one caption (the navigation tree tells pages apart by caption); empty otherwise.
  std::string Warning() const;
  // Writes every row in depth-first order from the top row, each row's title into
  // "TabCaption" and its flags (ticked "1", anything else "0") into their sections in
  // order, into the file at `path` in one rewrite. Throws morvex::Error when the file
  // cannot be written; it is then unchanged.
  void Save(const std::string& path) const;

 private:
  void AddPages(int parent, std::span<const PageDesign> pages, const WindowLayout& shown,
                const IniFile& config);

  SettingsRows rows_;
};

}  // namespace morvex
