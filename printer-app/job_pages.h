// A job's pages on the printer's sheets. Raster pages (PWG and Apple raster)
// arrive row by row; PDF pages are rendered by poppler; JPEG and PNG files are read
// here with zelprint's image reader, so a photo gives the printer exactly the
// bytes zelprint would send. Every page is checked against the chosen medium
// and fitted to it (never printed at another size). On a single-image medium
// each page is one sheet; on a panel medium the pages fill the panels of a
// sheet in turn, the first at the top.
#pragma once

#include <pappl/pappl.h>

namespace zelprintd {

// The driver's own format: the JPEG and PNG filters produce it.
inline constexpr const char* kSheetFormat = "application/vnd.zel-sheet";

bool startRasterJob(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device);
bool startRasterPage(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device, unsigned page);
bool writeRasterLine(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device, unsigned y,
                     const unsigned char* line);
bool endRasterPage(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device, unsigned page);
bool endRasterJob(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device);

// The filters for image/jpeg and image/png, and for application/pdf (its
// pages rendered at the printer's resolution).
bool printImageFile(pappl_job_t* job, pappl_device_t* device, void* data);
bool printPdfFile(pappl_job_t* job, pappl_device_t* device, void* data);

} // namespace zelprintd
