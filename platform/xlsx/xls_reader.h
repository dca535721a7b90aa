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
// The most bytes of sheet names and cells the reading process may send back.
inline constexpr std::uint64_t kXlsMaxTransferBytes = 256ull << 20;

// Opens the .xls workbook at `path` with libfreexl (which reads only from a path), run in a
// forked child process that reads every sheet and sends names and cells back through a
// pipe: libfreexl's faults on crafted files stay in that process, whose death or excess
// output is a refusal. Every sheet is read at opening and kept. Texts
// come out in UTF-8; date, date-time and time cells as their serial number in the 1900
// date system, so that a sheet reads alike from .xls and .xlsx. Chart sheets are left
// out, as libfreexl lists worksheets only.
std::unique_ptr<Workbook> OpenXlsWorkbook(const std::string& path, WorkbookFailure& failure);

}  // namespace morvex
