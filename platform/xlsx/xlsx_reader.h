// Our reader of Office Open XML workbooks (.xlsx), over the zip reader and pugixml.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/xlsx/workbook_reader.h"
#include "platform/zip/byte_source.h"

namespace morvex {

// The reading limits (docs/spreadsheets.md). A part is refused by the size its zip entry
// declares, before anything is inflated; counts are never trusted for allocation.
inline constexpr std::uint64_t kXlsxMaxSheetPartBytes = 64ull << 20;
inline constexpr std::uint64_t kXlsxMaxSharedStringsBytes = 64ull << 20;
inline constexpr std::size_t kXlsxMaxSharedStrings = 1048576;
inline constexpr std::uint64_t kXlsxMaxOtherPartBytes = 4ull << 20;

// Opens the .xlsx archive in `source` (standard zip signatures; ZIP64 refused): the
// workbook part found through "_rels/.rels", its worksheets and shared strings through the
// workbook's relationships. Part names are compared without ASCII case; elements,
// attributes and relationship types by the last part of their names, so that strict files
// and prefixed elements read. A part holding a DOCTYPE is damaged. Sheets are parsed when
// read; the shared strings with the first sheet that needs them.
std::unique_ptr<Workbook> OpenXlsxWorkbook(std::unique_ptr<ByteSource> source,
                                           WorkbookFailure& failure);

// Decodes the "_xHHHH_" escapes of a workbook text (UTF-16 code units, surrogate pairs
// joined; "_x005F_" is the underscore itself). A lone surrogate becomes U+FFFD.
std::string DecodeXlsxEscapes(std::string_view text);

}  // namespace morvex
