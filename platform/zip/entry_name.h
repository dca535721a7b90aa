// Checking zip entry names before anything is written under a destination folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvex {

// A relative path inside a destination folder, made from an entry name.
struct EntryPath {
  std::vector<std::string> components;  // never empty; none is "", "." or "..", holds a
                                        // control byte or starts like a drive prefix
  bool isFolder = false;                // the entry names a folder

  // The components joined with "/" (no leading or trailing "/").
  std::string Joined() const;
};

// Normalises an entry name (UTF-8) for extraction: "\" becomes "/", empty and "."
// components are dropped, and a name ending with "/" (or with a "." component)
// names a folder. Returns nothing (the entry must not be extracted) when the name is
// absolute ("/x", "//host/x"), when a component holds a control byte (0x00 to 0x1F,
// 0x7F) or starts like a drive prefix ("C:", "C:\x", "C:x", "./C:x", "a/C:x"), when a
// component is ".." or when nothing is left after normalising.
std::optional<EntryPath> NormaliseEntryName(std::string_view name);

// The file name under which the setup archive extracts an entry into its folder
// without the stored folders: the last component of the normalised name. Returns
// nothing when NormaliseEntryName refuses the name or when its last component,
// after "\" becomes "/", is "", "." or "..".
std::optional<std::string> FlattenEntryName(std::string_view name);

}  // namespace morvex
