// The .xls reader (BIFF in a compound file), an adapter over libfreexl.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/xlsx/workbook_reader.h"

namespace morvex {

// The largest .xls file read: libfreexl holds the whole file, and a sheet's whole cell
// rectangle, in memory.
inline constexpr std::uint64_t kXlsMaxFileBytes = 64ull << 20;

// Opens the .xls workbook at `path` with libfreexl (which reads only from a path). Texts
// come out in UTF-8; date, date-time and time cells as their serial number in the 1900
// date system, so that a sheet reads alike from .xls and .xlsx. Chart sheets are left
// out, as libfreexl lists worksheets only.
std::unique_ptr<Workbook> OpenXlsWorkbook(const std::string& path, WorkbookFailure& failure);

}  // namespace morvex
