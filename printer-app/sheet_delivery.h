// Hands a sheet to the printer for a job, waiting while the printer cannot
// print: the job shows printer-stopped and the printer its reasons until the
// fault is cleared, then the sheet goes out. A sheet interrupted on its way
// (the printer unplugged) is sent again whole; a sheet the printer took is
// never sent twice.
#pragma once

#include <vector>

#include <pappl/pappl.h>

#include "printer-app/sheet.h"

namespace zelprintd {

// False when the job was cancelled or the printer refused the sheet for good
// (the job's message says why).
bool deliverSheet(pappl_job_t* job, pappl_device_t* device, const zelprint::Medium& medium,
                  const std::vector<zelprint::RgbImage>& panels, const SheetSettings& settings);

} // namespace zelprintd
