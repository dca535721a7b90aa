// The project data: table records and lists, the container file and the project
// database. The one header the other subsystems include for the project's tables.
#pragma once

#include "data/check_progress.h"
#include "data/container_format.h"
#include "data/mx_database.h"
#include "data/mx_errors.h"
#include "data/mx_file_io.h"
#include "data/mx_lists.h"
#include "data/mx_streams.h"
#include "data/record_fields.h"
#include "data/record_layouts.h"
#include "data/uMXVer.h"
