// The spool folder of the virtual PDF printer: where a print job's PDF is published.
//
// The printer layer of Pelorin.PDF.Operate.so owns the folder "PrintSpool/" in the
// program folder. A print job is published there by its writer (the program's print
// path): the writer creates "job-<pid>-<seq>.pdf.part" exclusively, writes the whole
// PDF into it, closes it and renames it to "job-<pid>-<seq>.pdf". Only complete
// files ever carry the ".pdf" ending, so the printer layer never reads a job that is
// still being written.
#pragma once

#include <string>
#include <string_view>

namespace morvex::spool {

// The folder name of the spool inside the program folder, with its trailing "/".
inline constexpr std::string_view kFolderName = "PrintSpool/";

// The spool folder of a program folder (which ends with "/").
std::string SpoolFolder(const std::string& programFolder);

// The published name of a job: "job-<pid>-<seq>.pdf".
std::string JobFileName(long pid, unsigned long seq);

// True for a published job's name: "job-", at least one more character, then ".pdf".
bool IsJobFileName(std::string_view name);

// True for a writer's unfinished file: a name ending with ".part".
bool IsPartFileName(std::string_view name);

// Creates a new, empty part file "job-<pid>-<seq>.pdf.part" in `spoolFolder` with
// O_EXCL (mode 0600) and returns its path. The sequence number is the next free one
// of this process. Throws morvex::Error when the file cannot be created.
std::string CreateJobPart(const std::string& spoolFolder);

// Publishes a finished part file: flushes it to disk and renames "....pdf.part" to
// "....pdf". Returns the published path. Throws morvex::Error when `partPath` is not
// a part file or the rename fails; the part file is then removed.
std::string PublishJob(const std::string& partPath);

// Writes `pdfBytes` as a new job of `spoolFolder` (create part, write, publish) and
// returns the published path. Throws morvex::Error on failure and leaves no part.
std::string PublishJobBytes(const std::string& spoolFolder, std::string_view pdfBytes);

}  // namespace morvex::spool
